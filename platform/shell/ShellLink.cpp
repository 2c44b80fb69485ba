/*
 * Builds a desktop entry from GBK texts and writes it to a file. The setters store each text as
 * UTF-8; Save needs a target set before it, takes the entry's name from the file name and writes
 * what EntryText composes. The target alone decides between a link and an application entry.
 */
#include "platform/shell/ShellLink.h"

#include <fcntl.h>
#include <strings.h>
#include <unistd.h>

#include "platform/shell/ShellText.h"

namespace {

// A string value of a desktop entry: backslash and control characters escaped.
std::string EscapeValue(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default: out += c;
    }
  }
  return out;
}

// One argument of an Exec line: quoted, with the characters that are special inside quotes
// escaped, and '%' doubled so it is no field code.
std::string QuoteExecArgument(const std::string& arg) {
  std::string out = "\"";
  for (char c : arg) {
    if (c == '"' || c == '`' || c == '$' || c == '\\') out += '\\';
    if (c == '%') out += '%';
    out += c;
  }
  return out + "\"";
}

bool IsWebAddress(const std::string& target) {
  return strncasecmp(target.c_str(), "http://", 7) == 0 || strncasecmp(target.c_str(), "https://", 8) == 0;
}

std::string EntryName(const std::string& path) {
  size_t slash = path.find_last_of("/\\");
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  size_t dot = name.rfind('.');
  // Only the last extension goes: Shop.v2.desktop gives Shop.v2. A name whose only dot comes
  // first, such as .desktop, is kept whole.
  if (dot != std::string::npos && dot > 0) name.resize(dot);
  return name;
}

}  // namespace

HRESULT CShellLink::SetPath(LPCSTR target) {
  m_target = ShellUtf8FromGbk(target);
  return S_OK;
}

HRESULT CShellLink::SetWorkingDirectory(LPCSTR folder) {
  m_folder = ShellUtf8FromGbk(folder);
  return S_OK;
}

HRESULT CShellLink::SetDescription(LPCSTR description) {
  m_description = ShellUtf8FromGbk(description);
  return S_OK;
}

std::string CShellLink::EntryText(const std::string& name) const {
  std::string text = "[Desktop Entry]\nVersion=1.0\n";
  text += "Name=" + EscapeValue(name) + "\n";
  if (!m_description.empty()) text += "Comment=" + EscapeValue(m_description) + "\n";
  if (IsWebAddress(m_target)) {
    text += "Type=Link\nURL=" + EscapeValue(m_target) + "\n";
  } else {
    // The order matters: a reader undoes the string escapes first and the Exec quoting second. One
    // backslash in the target therefore becomes two in the quoted argument and four in the file.
    text += "Type=Application\nExec=" + EscapeValue(QuoteExecArgument(m_target)) + "\n";
    if (!m_folder.empty()) text += "Path=" + EscapeValue(m_folder) + "\n";
    text += "Terminal=false\n";
  }
  return text;
}

HRESULT CShellLink::Save(LPCSTR shortcutPath) const {
  std::string path = ShellUtf8FromGbk(shortcutPath);
  if (m_target.empty() || path.empty()) return E_FAIL;
  std::string text = EntryText(EntryName(path));
  // Launchers on the desktop must be executable to be started.
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0755);
  if (fd < 0) return E_FAIL;
  // A short write counts as failure. close runs whether or not the write succeeded, so the
  // descriptor is not leaked, and its result counts because some file systems report write errors
  // only then.
  bool written = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  bool closed = close(fd) == 0;
  return written && closed ? S_OK : E_FAIL;
}
