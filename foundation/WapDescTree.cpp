#include "foundation/WapDescTree.h"

#include <cctype>
#include <cstring>
#include <memory>
#include <string>

#include "foundation/UrlCoding.h"
#include "foundation/XmlBuilder.h"

namespace TopSchema {

namespace {

// An ampersand that starts no character or entity reference becomes "&amp;".
std::string EscapeBareAmpersands(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '&') {
      out += text[i];
      continue;
    }
    size_t j = i + 1;
    while (j < text.size() && j - i <= 10 && (std::isalnum(static_cast<unsigned char>(text[j])) || text[j] == '#')) ++j;
    bool reference = j > i + 1 && j < text.size() && text[j] == ';';
    out += reference ? "&" : "&amp;";
  }
  return out;
}

// The "wapDesc" element of the text parsed as UTF-8, or NULL; *tree gets what to free.
const tag_XMLElement* ParseWapDescElement(const std::string& text, tag_XMLElement** tree) {
  std::unique_ptr<char[]> utf8(CXmlBuilder::MultiByteToUtf8(text.c_str(), -1));
  *tree = utf8 ? XML2Tree(utf8.get(), static_cast<int>(std::strlen(utf8.get())), 1) : nullptr;
  return *tree ? CXMLElement(*tree).GetEnum("wapDesc", 0, 1, 15) : nullptr;
}

}  // namespace

// The markup may itself be entity-escaped, and links may carry their ampersands escaped,
// bare, or both; the text is read as it stands first, so an escaped ampersand in a plain
// text survives.
const tag_XMLElement* ParseWapDescTree(const char* wapDesc, tag_XMLElement** tree) {
  *tree = nullptr;
  if (!wapDesc || !*wapDesc) return nullptr;
  std::string decoded = HtmlEntityDecode(wapDesc);
  for (const std::string& candidate : {std::string(wapDesc), decoded, EscapeBareAmpersands(decoded)}) {
    const tag_XMLElement* root = ParseWapDescElement(candidate, tree);
    if (root) return root;
    FreeXmlNodePtr(*tree);
    *tree = nullptr;
  }
  return nullptr;
}

}  // namespace TopSchema
