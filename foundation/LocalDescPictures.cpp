#include "foundation/LocalDescPictures.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>

#include "foundation/HtmlDocument.h"
#include "foundation/HtmlPictureAttributes.h"
#include "foundation/UrlCoding.h"
#include "foundation/WapDescTree.h"
#include "platform/base/LocalFileAddress.h"

namespace {

std::string Lower(const std::string& text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  return out;
}

// Entities that some HTML reader decodes into a character that can make an address local (a
// separator, a colon, a blank): numeric ones, and the names a newer reader knows. Such a text
// is always parsed.
const char* const kAddressEntities[] = {"&#", "&sol", "&bsol", "&colon", "&tab", "&newline"};

// Whether the HTML may hold a local picture at all, decided without parsing it (most
// descriptions hold none). The text is looked at as the reader and the address rule see it
// (the entities this program decodes, then percent escapes): a "file:" anywhere, or a src or
// background attribute whose value begins with a separator behind blanks, control characters
// and quotes.
bool MayHoldLocalPicture(const char* html) {
  std::string raw = Lower(html ? html : "");
  for (const char* entity : kAddressEntities)
    if (raw.find(entity) != std::string::npos) return true;
  std::string text = Lower(UrlDecode(HtmlEntityDecode(html).c_str()).str());
  if (text.find("file:") != std::string::npos) return true;
  for (const char* name : {"src", "background"}) {
    for (size_t at = text.find(name); at != std::string::npos; at = text.find(name, at + 1)) {
      size_t i = at + strlen(name);
      while (i < text.size() && IsAddressBlank(text[i])) ++i;
      if (i >= text.size() || text[i] != '=') continue;
      ++i;
      while (i < text.size() && (IsAddressBlank(text[i]) || text[i] == '"' || text[i] == '\'')) ++i;
      if (i < text.size() && (text[i] == '/' || text[i] == '\\')) return true;
    }
  }
  return false;
}

}  // namespace

bool IsLocalPictureAddress(const char* address, CString* file) { return IsLocalFileAddress(address, file); }

namespace {

// The pictures as the editor's browser engine reads them, and those of the text it writes
// back as it was (the text of an xmp, say, which it shows as text), cut out of the text where
// they name local files (an img's whole start tag, a background attribute from its name to its
// value's end); the rest of the text stays byte for byte.
int DropLocalPicturesAsBrowserReads(CString& html, std::vector<CString>* dropped) {
  const std::string text = html.GetString();
  // A tag the description leaves open at its end is no picture in the editor, but text put
  // after the description (a template's, say) may finish it.
  std::vector<HtmlPictureAttribute> pictures = ReadHtmlPictureAttributes(text, true);
  std::vector<HtmlPictureAttribute> writtenBack = ReadWrittenBackPictureAttributes(text);
  if (!writtenBack.empty()) {
    pictures.insert(pictures.end(), writtenBack.begin(), writtenBack.end());
    std::stable_sort(pictures.begin(), pictures.end(),
                     [](const HtmlPictureAttribute& a, const HtmlPictureAttribute& b) { return a.begin < b.begin; });
  }
  std::string kept;
  size_t from = 0;
  int count = 0;
  for (const HtmlPictureAttribute& picture : pictures) {
    // A background inside an img that already went goes with it.
    if (picture.begin < from || !IsLocalPictureAddress(picture.value.c_str())) continue;
    if (dropped) dropped->push_back(CString(picture.value.c_str()));
    kept.append(text, from, picture.begin - from);
    from = picture.end;
    ++count;
  }
  if (count == 0) return 0;
  kept.append(text, from, std::string::npos);
  html = kept.c_str();
  return count;
}

// The pictures as the program's own HTML reader (the mover's) reads them; the HTML is written
// back from the parsed document when some went.
int DropLocalPicturesAsMoverReads(CString& html, std::vector<CString>* dropped) {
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

// The text the engine writes back as it was (an xmp's, say) read alone as the mover's reader
// reads it, as it does once a comment before it is written whole; each such text that held a
// local picture is replaced by the one the reader writes back without it.
int DropLocalPicturesOfWrittenBackText(CString& html, std::vector<CString>* dropped) {
  std::string text = html.GetString();
  std::vector<HtmlTextSpan> spans = HtmlTextWrittenBack(text);
  int count = 0;
  for (auto span = spans.rbegin(); span != spans.rend(); ++span) {
    CString part(text.substr(span->begin, span->end - span->begin).c_str());
    int more = DropLocalPicturesAsMoverReads(part, dropped);
    if (more == 0) continue;
    text.replace(span->begin, span->end - span->begin, part.GetString());
    count += more;
  }
  if (count > 0) html = text.c_str();
  return count;
}

}  // namespace

// A description is read twice: as the editor's browser engine reads it (a description from
// outside is what the seller opens there, and the editor saves what the engine read), and as
// the mover's own reader reads it, which also reads what the engine leaves as text (an img
// inside a textarea, say). Both read what the other wrote, and writing the document back
// normalises what the parser kept as it came (control characters in an address go), which can
// make an address local that was not. The text the engine shows as text but writes back as it
// was is read both ways too. The scrub runs again until no reading drops any more (each pass
// drops at least one).
int DropLocalDescPictures(CString& html, std::vector<CString>* dropped) {
  int count = 0;
  for (;;) {
    int more = DropLocalPicturesAsBrowserReads(html, dropped);
    if (more == 0) more = DropLocalPicturesAsMoverReads(html, dropped);
    if (more == 0) more = DropLocalPicturesOfWrittenBackText(html, dropped);
    if (more == 0) return count;
    count += more;
  }
}

namespace {

// The value of a digit in the base, or -1.
int ReferenceDigit(char c, unsigned base) {
  if (c >= '0' && c <= '9') return c - '0';
  if (base == 16 && c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (base == 16 && c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The character references of ASCII characters, decimal or hexadecimal and with any number
// of leading zeros ("&#47;", "&#00047;", "&#x000002F;"), as the XML reader decodes them:
// only ASCII can make an address local.
std::string DecodeAsciiCharacterReferences(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    size_t at = i + 2;
    unsigned base = 10;
    if (text.compare(i, 2, "&#") == 0 && at < text.size() && (text[at] == 'x' || text[at] == 'X')) {
      base = 16;
      ++at;
    }
    const size_t first = at;
    unsigned value = 0;
    for (int d; text.compare(i, 2, "&#") == 0 && at < text.size() && (d = ReferenceDigit(text[at], base)) >= 0; ++at)
      value = std::min(value * base + unsigned(d), 0x110000u);  // past Unicode it stays past
    if (at > first && value < 0x80 && at < text.size() && text[at] == ';') {
      out += char(value);
      i = at;
    } else {
      out += text[i];
    }
  }
  return out;
}

// The text of an element's value as the XML reader gives it: CDATA sections unwrapped and
// entities decoded (decoding inside CDATA too only ever drops more).
std::string WapValue(std::string value) {
  for (size_t at; (at = value.find("<![CDATA[")) != std::string::npos;) {
    size_t end = value.find("]]>", at);
    value = value.substr(0, at) + value.substr(at + 9, end == std::string::npos ? std::string::npos : end - at - 9) +
            (end == std::string::npos ? std::string() : value.substr(end + 3));
  }
  // The ASCII references first: HtmlEntityDecode stops after six hexadecimal digits, where
  // the XML reader reads "&#x000002F;" whole. Decoding more than the reader does only drops more.
  return HtmlEntityDecode(DecodeAsciiCharacterReferences(value).c_str());
}

// Whether the value of a picture element names a local file as the mover reads it: the text
// as it stands, or, when that does not read as XML, with its entities decoded first, which
// decodes the value twice.
bool IsLocalWapValue(const std::string& value) {
  return IsLocalPictureAddress(WapValue(value).c_str()) ||
         IsLocalPictureAddress(WapValue(HtmlEntityDecode(value.c_str())).c_str());
}

// One pass over the mobile description; it is written back when the pass dropped some.
int DropLocalWapDescPicturesOnce(CString& wapDesc, std::vector<CString>* dropped) {
  std::string text = wapDesc.GetString();
  std::string lower = Lower(text);
  int count = 0;
  size_t at = 0;
  while ((at = lower.find("<img", at)) != std::string::npos) {
    char next = at + 4 < lower.size() ? lower[at + 4] : '\0';
    size_t open = lower.find('>', at);
    if ((next != '>' && next != '/' && !IsAddressBlank(next)) || open == std::string::npos || lower[open - 1] == '/') {
      at += 4;
      continue;
    }
    size_t close = lower.find("</img", open);
    size_t end = close == std::string::npos ? std::string::npos : lower.find('>', close);
    if (end == std::string::npos) break;
    std::string value = text.substr(open + 1, close - open - 1);
    if (!IsLocalWapValue(value)) {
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

// The mover reads a mobile description that does not read as XML with its entities decoded,
// which can make picture elements of escaped markup. When that decoded text shows a local
// picture, it stands for the description from here on and is scrubbed in turn.
bool DecodeWhenItShowsLocalPictures(CString& wapDesc) {
  CString decoded = HtmlEntityDecodeCString(wapDesc);
  if (decoded == wapDesc) return false;
  CString probe = decoded;
  if (DropLocalWapDescPicturesOnce(probe, nullptr) == 0) return false;
  wapDesc = decoded;
  return true;
}

// A child the description is written again with: a plain ASCII name, which reads back as
// written (no reader looks at any other).
bool IsPlainElementName(const char* name) {
  if (!name || !(std::isalpha(static_cast<unsigned char>(*name)) || *name == '_')) return false;
  for (; *name; ++name)
    if (!std::isalnum(static_cast<unsigned char>(*name)) && !strchr("_.-", *name)) return false;
  return true;
}

// Whether the text declares a document type, as written or with its entities decoded (the
// reader's second reading).
bool DeclaresDocumentType(const CString& wapDesc) {
  return wapDesc.Find("<!DOCTYPE") >= 0 || HtmlEntityDecode(wapDesc).find("<!DOCTYPE") != std::string::npos;
}

// The description as its readers read it (ParseWapDescTree, the same reading): when a picture
// element they read names a local file, the description is written again as they read it,
// its children in order with their values, without those pictures. What the readers do not
// read goes with it: markup inside a child, comments and instructions, and a document type,
// whose entities are expanded in the values (so a description that declares one is always
// written again, and no document type is kept).
int DropLocalWapPicturesAsRead(CString& wapDesc, std::vector<CString>* dropped) {
  tag_XMLElement* tree = nullptr;
  const tag_XMLElement* root = TopSchema::ParseWapDescTree(wapDesc, &tree);
  if (!root) {
    FreeXmlNodePtr(tree);
    return 0;
  }
  CString text = "<wapDesc>";
  int count = 0;
  for (const tag_XMLElement* c = root->firstChild; c; c = c->nextSib) {
    CString value = c->value ? c->value : "";
    if (strcmp(c->name, "img") == 0 && IsLocalPictureAddress(value)) {
      if (dropped) dropped->push_back(value);
      ++count;
    } else if (IsPlainElementName(c->name)) {
      text += CString("<") + c->name + ">" + HtmlEntityEncode(value) + "</" + c->name + ">";
    }
  }
  text += "</wapDesc>";
  FreeXmlNodePtr(tree);
  if (count > 0 || DeclaresDocumentType(wapDesc)) wapDesc = text;
  return count;
}

}  // namespace

// The description's own text is scanned first, which keeps everything but the dropped
// elements as it was; then it is read as its readers read it. Taking an element out joins
// the texts around it, which can make a new picture element: the scrub runs again over what
// it wrote until nothing more goes (each pass drops at least one, and each decoding makes the
// text shorter).
int DropLocalWapDescPictures(CString& wapDesc, std::vector<CString>* dropped) {
  int count = 0;
  for (;;) {
    int more = DropLocalWapDescPicturesOnce(wapDesc, dropped);
    if (more == 0) more = DropLocalWapPicturesAsRead(wapDesc, dropped);
    count += more;
    if (more == 0 && !DecodeWhenItShowsLocalPictures(wapDesc)) return count;
  }
}
