/*
 * Answers the profile calls by parsing the whole INI file into a list of classified lines on each
 * call; nothing is cached in between. A lookup finds the section's header, then the key between it
 * and the next header, and copies the result into the caller's buffer. A write edits the same kind
 * of list under one mutex and puts the file back through a temporary file and a rename. Readers
 * take no lock: they open either the old file or the new one.
 */
#include "platform/base/Profile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "platform/base/CodePage.h"
#include "platform/base/FileApi.h"
#include "platform/base/LastError.h"

namespace {

std::mutex g_writeMutex;  // one writer at a time per process, for all files

// Only text goes back into the file, so untouched lines keep their spelling, spacing and quotes;
// name and value serve the lookups.
struct Line {
  enum Kind { Other, Section, Entry } kind = Other;
  std::string name;   // section or key name, trimmed
  std::string value;  // entry value, trimmed and unquoted
  std::string text;   // the line as in the file, without its line end
};

std::string Trim(const std::string& s) {
  size_t b = s.find_first_not_of(" \t\r\n");
  if (b == std::string::npos) return std::string();
  size_t e = s.find_last_not_of(" \t\r\n");
  return s.substr(b, e - b + 1);
}

// ASCII case only, whatever the process locale; GBK bytes compare as they are.
bool SameName(const std::string& a, const char* b) {
  auto fold = [](unsigned char c) { return (c >= 'A' && c <= 'Z') ? c + 32 : c; };
  size_t i = 0;
  for (; i < a.size() && b[i]; ++i)
    if (fold(static_cast<unsigned char>(a[i])) != fold(static_cast<unsigned char>(b[i]))) return false;
  // Both must end together, or "Key" would match "Key1".
  return i == a.size() && b[i] == '\0';
}

// A line such as [Name = "a b"] without the brackets becomes an Entry with name Name and value a
// b. Blank lines, comments and lines without '=' stay Other: lookups pass over them, and a rewrite
// still carries them along.
Line ParseLine(const std::string& text) {
  Line line;
  line.text = text;
  std::string t = Trim(text);
  if (t.empty() || t[0] == ';') return line;
  if (t[0] == '[') {
    size_t close = t.find(']');
    line.kind = Line::Section;
    // close - 1 is the length between the brackets: in "[ab]" close is 3 and the name has 2
    // characters. Without a ']' the rest of the line is the name.
    line.name = Trim(t.substr(1, close == std::string::npos ? std::string::npos : close - 1));
    return line;
  }
  size_t eq = t.find('=');
  if (eq == std::string::npos) return line;
  line.kind = Line::Entry;
  line.name = Trim(t.substr(0, eq));
  line.value = Trim(t.substr(eq + 1));
  // The size test keeps a lone quote from being taken for both ends of a pair. Trimming came
  // first, so blanks inside the quotes survive.
  if (line.value.size() >= 2 && (line.value[0] == '"' || line.value[0] == '\'') &&
      line.value.back() == line.value[0])
    line.value = line.value.substr(1, line.value.size() - 2);
  return line;
}

bool ReadLines(LPCSTR fileName, std::vector<Line>* lines) {
  std::string path = ToSystemPath(fileName);
  if (path.empty()) return false;
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  std::string content;
  char buf[8192];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof(buf), f)) > 0) content.append(buf, n);
  std::fclose(f);
  if (content.compare(0, 3, "\xEF\xBB\xBF") == 0) content.erase(0, 3);
  size_t start = 0;
  // A last line without a line end is still read, while a final '\n' adds no empty line after it.
  while (start < content.size()) {
    size_t end = content.find('\n', start);
    if (end == std::string::npos) end = content.size();
    std::string text = content.substr(start, end - start);
    // The '\r' must go, since WriteLines puts "\r\n" after each line and would otherwise double
    // it.
    if (!text.empty() && text.back() == '\r') text.pop_back();
    lines->push_back(ParseLine(text));
    start = end + 1;
  }
  return true;
}

// Index of the section's header line, or -1.
int FindSection(const std::vector<Line>& lines, const char* section) {
  for (size_t i = 0; i < lines.size(); ++i)
    if (lines[i].kind == Line::Section && SameName(lines[i].name, section)) return static_cast<int>(i);
  return -1;
}

// One past the section's last line (the next header or the end).
size_t SectionEnd(const std::vector<Line>& lines, int header) {
  size_t i = static_cast<size_t>(header) + 1;
  while (i < lines.size() && lines[i].kind != Line::Section) ++i;
  return i;
}

// header must be a valid index from FindSection. The search stops at the next header, so keys in a
// later section of the same name are not found.
int FindKey(const std::vector<Line>& lines, int header, const char* key) {
  size_t end = SectionEnd(lines, header);
  for (size_t i = static_cast<size_t>(header) + 1; i < end; ++i)
    if (lines[i].kind == Line::Entry && SameName(lines[i].name, key)) return static_cast<int>(i);
  return -1;
}

// Length of the longest prefix of s within limit bytes that does not end inside a GBK
// double-byte character.
size_t CutAtCharacter(const std::string& s, size_t limit) {
  // Walks from the start because a byte's role depends on those before it. For the bytes B0 A1 41
  // a limit of 1 gives 0, as the pair does not fit, and a limit of 2 gives 2.
  size_t i = 0;
  while (i < s.size()) {
    size_t step = (IsDBCSLeadByte(static_cast<BYTE>(s[i])) && i + 1 < s.size() &&
                   IsGbkTrailByte(static_cast<unsigned char>(s[i + 1]))) ? 2 : 1;
    if (i + step > limit) break;
    i += step;
  }
  return i;
}

// nSize must be at least 1, or nSize - 1 would wrap around. A value of exactly nSize bytes is cut
// too, since the NUL needs a place: "abcd" with nSize 4 gives "abc" and 3.
DWORD CopyValue(const std::string& value, LPSTR out, DWORD nSize) {
  size_t n = value.size() < nSize ? value.size() : CutAtCharacter(value, nSize - 1);
  std::memcpy(out, value.data(), n);
  out[n] = '\0';
  return static_cast<DWORD>(n);
}

// Names, each ending in NUL, and a final NUL; Windows' rule for a buffer that is too small.
DWORD CopyNames(const std::vector<std::string>& names, LPSTR out, DWORD nSize) {
  if (nSize < 2) {
    if (nSize == 1) out[0] = '\0';
    return 0;
  }
  size_t pos = 0;
  for (const std::string& name : names) {
    if (pos + name.size() + 1 > nSize - 1) {
      size_t room = nSize - 2 - pos;
      std::memcpy(out + pos, name.data(), room);
      out[nSize - 2] = '\0';
      out[nSize - 1] = '\0';
      return nSize - 2;
    }
    std::memcpy(out + pos, name.c_str(), name.size() + 1);
    pos += name.size() + 1;
  }
  // With no names this is the first byte, and the result is 0.
  out[pos] = '\0';
  return static_cast<DWORD>(pos);
}

bool WriteLines(LPCSTR fileName, const std::vector<Line>& lines) {
  std::string path = ToSystemPath(fileName);
  if (path.empty()) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return false;
  }
  std::string content;
  for (const Line& line : lines) content += line.text + "\r\n";
  struct stat st;
  mode_t mode = stat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0644;
  // The temporary file lies beside the target, so the rename stays within one file system and can
  // replace it in one step.
  std::string temp = path + ".tmp-XXXXXX";
  int fd = mkstemp(temp.data());
  if (fd < 0) {
    SetLastError(Win32ErrorFromErrno(errno));
    return false;
  }
  bool ok = fchmod(fd, mode) == 0;  // mkstemp makes 0600; keep the file's own mode
  size_t done = 0;
  // write may take only part of the data, so the loop goes on from done; a call interrupted by a
  // signal is repeated.
  while (ok && done < content.size()) {
    ssize_t w = write(fd, content.data() + done, content.size() - done);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) ok = false;
    else done += static_cast<size_t>(w);
  }
  // Kept now, because close and unlink below may change errno.
  int err = ok ? 0 : errno;
  // Some file systems report a failed write only at close, so the old file is not replaced before
  // close has succeeded.
  if (close(fd) != 0 && ok) {
    ok = false;
    err = errno;
  }
  if (ok && rename(temp.c_str(), path.c_str()) != 0) {
    ok = false;
    err = errno;
  }
  if (!ok) {
    unlink(temp.c_str());
    // A write that returned 0 may leave errno at zero; EIO then makes sure that an error is
    // reported.
    SetLastError(Win32ErrorFromErrno(err ? err : EIO));
  }
  return ok;
}

}  // namespace

DWORD GetPrivateProfileString(LPCSTR lpAppName, LPCSTR lpKeyName, LPCSTR lpDefault,
                              LPSTR lpReturnedString, DWORD nSize, LPCSTR lpFileName) {
  if (!lpReturnedString || nSize == 0) return 0;
  std::vector<Line> lines;
  bool haveFile = ReadLines(lpFileName, &lines);
  // A missing file leaves the list empty, so the caller gets an empty list of names and 0.
  if (!lpAppName) {
    std::vector<std::string> names;
    for (const Line& line : lines)
      if (line.kind == Line::Section) names.push_back(line.name);
    return CopyNames(names, lpReturnedString, nSize);
  }
  int header = haveFile ? FindSection(lines, lpAppName) : -1;
  if (!lpKeyName) {
    std::vector<std::string> names;
    if (header >= 0) {
      size_t end = SectionEnd(lines, header);
      for (size_t i = static_cast<size_t>(header) + 1; i < end; ++i)
        if (lines[i].kind == Line::Entry) names.push_back(lines[i].name);
    }
    return CopyNames(names, lpReturnedString, nSize);
  }
  int key = header >= 0 ? FindKey(lines, header, lpKeyName) : -1;
  if (key >= 0) return CopyValue(lines[static_cast<size_t>(key)].value, lpReturnedString, nSize);
  std::string def = lpDefault ? lpDefault : "";
  // Only spaces are cut from the default; unlike a value from the file it keeps its tabs and
  // quotes.
  size_t end = def.find_last_not_of(' ');
  def.erase(end == std::string::npos ? 0 : end + 1);
  SetLastError(ERROR_FILE_NOT_FOUND);
  return CopyValue(def, lpReturnedString, nSize);
}

// The empty default makes a missing key and an empty value both return 0 characters, and so
// nDefault. A value that is there but starts with no digit gives 0 instead: "abc" is 0, "12px" is
// 12.
UINT GetPrivateProfileInt(LPCSTR lpAppName, LPCSTR lpKeyName, INT nDefault, LPCSTR lpFileName) {
  char buf[64];
  if (!lpAppName || !lpKeyName ||
      GetPrivateProfileString(lpAppName, lpKeyName, "", buf, sizeof(buf), lpFileName) == 0)
    return static_cast<UINT>(nDefault);
  const char* p = buf;
  bool negative = *p == '-';
  if (negative || *p == '+') ++p;
  uint32_t value = 0;
  for (; *p >= '0' && *p <= '9'; ++p) value = value * 10 + static_cast<uint32_t>(*p - '0');
  // Unsigned arithmetic wraps without undefined behaviour: "-5" gives 0xFFFFFFFB, which is -5
  // again when the caller stores it in an INT.
  return negative ? 0u - value : value;
}

namespace {

// A line break in a name or value would write lines of its own (a new section, another
// key) into the file; other control characters could not be read back as written.
bool HasControlCharacter(LPCSTR text) {
  // NULL counts as having none, since a NULL key or value is how a deletion is asked for. Bytes
  // are compared unsigned, so GBK bytes from 0x80 up are not taken for control characters.
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); p && *p; ++p)
    if (*p < 0x20 || *p == 0x7F) return true;
  return false;
}

}  // namespace

BOOL WritePrivateProfileString(LPCSTR lpAppName, LPCSTR lpKeyName, LPCSTR lpString,
                               LPCSTR lpFileName) {
  if (!lpAppName) return !lpKeyName && !lpString;  // (NULL, NULL, NULL) only flushes
  if (!lpFileName || !*lpFileName || HasControlCharacter(lpAppName) || HasControlCharacter(lpKeyName) ||
      HasControlCharacter(lpString)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // Held from the read to the rename: two threads that both read before either wrote would lose
  // one of the changes.
  std::lock_guard<std::mutex> lock(g_writeMutex);
  std::vector<Line> lines;
  ReadLines(lpFileName, &lines);
  int header = FindSection(lines, lpAppName);
  if (!lpKeyName) {
    // Deleting what is not there succeeds without rewriting the file.
    if (header < 0) return TRUE;
    // Everything up to the next header goes, including the section's comments and blank lines.
    lines.erase(lines.begin() + header, lines.begin() + static_cast<long>(SectionEnd(lines, header)));
    return WriteLines(lpFileName, lines);
  }
  int key = header >= 0 ? FindKey(lines, header, lpKeyName) : -1;
  if (!lpString) {
    if (key < 0) return TRUE;
    lines.erase(lines.begin() + key);
    return WriteLines(lpFileName, lines);
  }
  // The new line is built as key=value without blanks, so a replaced entry takes the caller's
  // spelling of the key and loses the old spacing.
  Line entry = ParseLine(std::string(lpKeyName) + "=" + lpString);
  if (key >= 0) {
    lines[static_cast<size_t>(key)] = entry;
  } else if (header >= 0) {
    // After the section's last entry, before the blank lines that part it from the next.
    size_t at = SectionEnd(lines, header);
    while (at > static_cast<size_t>(header) + 1 && Trim(lines[at - 1].text).empty()) --at;
    // With the header at 0, entries at 1 and 2, a blank line at 3 and the next header at 4, at
    // goes from 4 back to 3 and the blank line stays last.
    lines.insert(lines.begin() + static_cast<long>(at), entry);
  } else {
    lines.push_back(ParseLine(std::string("[") + lpAppName + "]"));
    lines.push_back(entry);
  }
  return WriteLines(lpFileName, lines);
}
