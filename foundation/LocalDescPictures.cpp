#include "foundation/LocalDescPictures.h"

#include <strings.h>

#include <cstring>
#include <string>

#include "foundation/HtmlDocument.h"
#include "foundation/UrlCoding.h"

namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f'; }

std::string Lower(const char* text) {
  std::string out(text ? text : "");
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  return out;
}

// Whether the HTML may hold a local picture at all, decided without parsing it (most
// descriptions hold none): a "file:" anywhere, an entity that could spell an address's first
// characters, or a src or background attribute whose value begins with '/'.
bool MayHoldLocalPicture(const char* html) {
  std::string text = Lower(html);
  if (text.find("file:") != std::string::npos || text.find("&#") != std::string::npos ||
      text.find("&sol") != std::string::npos)
    return true;
  for (const char* name : {"src", "background"}) {
    for (size_t at = text.find(name); at != std::string::npos; at = text.find(name, at + 1)) {
      size_t i = at + strlen(name);
      while (i < text.size() && IsSpace(text[i])) ++i;
      if (i >= text.size() || text[i] != '=') continue;
      ++i;
      while (i < text.size() && (IsSpace(text[i]) || text[i] == '"' || text[i] == '\'')) ++i;
      if (i < text.size() && (text[i] == '/' || text[i] == '\\')) return true;
    }
  }
  return false;
}

}  // namespace

bool IsLocalPictureAddress(const char* address) {
  if (!address) return false;
  while (IsSpace(*address)) ++address;
  if (strncasecmp(address, "file:", 5) == 0) return true;
  return address[0] == '/' && address[1] != '/';
}

namespace {

// One pass of the scrub over the parsed HTML; the HTML is written back when it dropped some.
int DropLocalDescPicturesOnce(CString& html, std::vector<CString>* dropped) {
  if (html.IsEmpty() || !MayHoldLocalPicture(html)) return 0;
  CHtmlDocument doc;
  if (!doc.LoadHtmlText(html, 0, CP_ACP)) return 0;
  int count = 0;
  CHtmlElementCollection images = doc.GetImages();
  for (LONG i = images.IsValid() ? images.GetLength() - 1 : -1; i >= 0; --i) {
    CHtmlElement img = images.Item(i);
    CString src = img.GetAttribute("src");
    if (!IsLocalPictureAddress(src)) continue;
    if (dropped) dropped->push_back(src);
    img.RemoveNode(TRUE);
    ++count;
  }
  CHtmlElementCollection all = doc.GetAll();
  for (LONG i = all.IsValid() ? all.GetLength() - 1 : -1; i >= 0; --i) {
    CHtmlElement element = all.Item(i);
    CString background = element.GetAttribute("background");
    if (!IsLocalPictureAddress(background)) continue;
    if (dropped) dropped->push_back(background);
    element.SetAttribute("background", "");
    ++count;
  }
  if (count == 0) return 0;
  CHtmlElement body = doc.GetBody();
  html = body.IsValid() ? body.GetInnerHTML() : CString();
  return count;
}

}  // namespace

// Writing the document back normalises what the parser kept as it came (control characters
// in an address go), which can make an address local that was not: the scrub runs again
// over what it wrote until nothing more goes (each pass drops at least one).
int DropLocalDescPictures(CString& html, std::vector<CString>* dropped) {
  int count = 0;
  for (int more; (more = DropLocalDescPicturesOnce(html, dropped)) > 0;) count += more;
  return count;
}

// The text of an element's value as the XML reader gives it: CDATA sections unwrapped and
// entities decoded (decoding inside CDATA too only ever drops more).
std::string WapValue(std::string value) {
  for (size_t at; (at = value.find("<![CDATA[")) != std::string::npos;) {
    size_t end = value.find("]]>", at);
    value = value.substr(0, at) + value.substr(at + 9, end == std::string::npos ? std::string::npos : end - at - 9) +
            (end == std::string::npos ? std::string() : value.substr(end + 3));
  }
  return HtmlEntityDecode(value.c_str());
}

// One pass over the mobile description; it is written back when the pass dropped some.
static int DropLocalWapDescPicturesOnce(CString& wapDesc, std::vector<CString>* dropped) {
  std::string text = wapDesc.GetString();
  std::string lower = Lower(text.c_str());
  int count = 0;
  size_t at = 0;
  while ((at = lower.find("<img", at)) != std::string::npos) {
    char next = at + 4 < lower.size() ? lower[at + 4] : '\0';
    size_t open = lower.find('>', at);
    if ((next != '>' && next != '/' && !IsSpace(next)) || open == std::string::npos || lower[open - 1] == '/') {
      at += 4;
      continue;
    }
    size_t close = lower.find("</img", open);
    size_t end = close == std::string::npos ? std::string::npos : lower.find('>', close);
    if (end == std::string::npos) break;
    std::string value = text.substr(open + 1, close - open - 1);
    if (!IsLocalPictureAddress(WapValue(value).c_str())) {
      at = end;
      continue;
    }
    if (dropped) dropped->push_back(CString(value.c_str()));
    text.erase(at, end + 1 - at);
    lower.erase(at, end + 1 - at);
    ++count;
  }
  if (count) wapDesc = text.c_str();
  return count;
}

// Taking an element out joins the texts around it, which can make a new picture element: the
// scrub runs again over what it wrote until nothing more goes (each pass drops at least one).
int DropLocalWapDescPictures(CString& wapDesc, std::vector<CString>* dropped) {
  int count = 0;
  for (int more; (more = DropLocalWapDescPicturesOnce(wapDesc, dropped)) > 0;) count += more;
  return count;
}
