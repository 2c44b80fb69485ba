/*
 * Stores a custom CSV configuration as UTF-8 XML and reads it back as a node tree. Writing escapes
 * nothing, so values must pass through CustomCsvXmlText before they are placed between tags. A
 * failed read tells the user and gives null, which the lookups accept as a node without matches.
 */
#include "csvexchange/CustomCsvConfig.h"

#include <cstring>
#include <string>

#include "foundation/CodePage.h"
#include "foundation/FileUtil.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/UiMessages.h"

namespace {

// A configuration holds a few hundred short names: anything larger is no configuration.
constexpr DWORD kMaxCustomConfigBytes = 1u << 20;

void TellCustomConfigProblem(const char* text) { AfxMessageBox(text, MB_ICONINFORMATION); }

bool CustomConfigNameIs(const char* actual, const char* name, bool anyCase) {
  if (!actual || !name) return false;
  return anyCase ? xmltree::AsciiCompareNoCase(actual, name) == 0 : strcmp(actual, name) == 0;
}

}  // namespace

// Works byte by byte: GBK trail bytes start at 0x40, above all three characters replaced, so no
// double-byte character is split. Quotes stay as they are, so the result suits element text, not
// attribute values.
CString CustomCsvXmlText(const CString& text) {
  std::string out;
  for (char c : text.str()) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      default: out += c;
    }
  }
  return CString(out);
}

void WriteCustomCsvConfig(const char* path, const CString& text) {
  CString utf8 = AnsiToUtf8String(text);
  WriteFileData(utf8.GetString(), DWORD(utf8.GetLength()), path, FALSE);
}

// The caller owns the returned tree and releases it with FreeXmlNodePtr.
tag_XMLElement* ReadCustomCsvConfig(const char* path, const char* rootName, bool anyCase, const char* notOurs) {
  DWORD size = path ? GetFileSizeByName(path) : 0;
  // The size is checked before reading, so an oversized file is never loaded, and again afterwards
  // in case it grew meanwhile.
  std::string text = size > 0 && size <= kMaxCustomConfigBytes ? ReadFileToString(path) : std::string();
  if (text.empty() || text.size() > kMaxCustomConfigBytes) {
    TellCustomConfigProblem("读取配置文件内容出错");
    return nullptr;
  }
  tag_XMLElement* root = XML2Tree(text.data(), int(text.size()), 1);
  if (!root) {
    TellCustomConfigProblem("配置文件解析出错");
    return nullptr;
  }
  if (!CustomConfigNameIs(root->name, rootName, anyCase)) {
    FreeXmlNodePtr(root);
    TellCustomConfigProblem(notOurs);
    return nullptr;
  }
  return root;
}

// The first matching child wins; a missing child and one without a value both give an empty
// string.
CString CustomCsvConfigChild(const tag_XMLElement* node, const char* name, bool anyCase) {
  for (const tag_XMLElement* c = node ? node->firstChild : nullptr; c; c = c->nextSib)
    if (CustomConfigNameIs(c->name, name, anyCase)) return c->value ? CString(c->value) : CString();
  return CString();
}

bool IsCustomCsvConfigNode(const tag_XMLElement* node, const char* name, bool anyCase) {
  return node && CustomConfigNameIs(node->name, name, anyCase);
}
