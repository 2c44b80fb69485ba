#include "foundation/HtmlPictureAttributes.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <optional>
#include <unordered_map>

#include "foundation/HtmlNamedReferences.h"
#include "platform/base/CodePage.h"

// A namespace of its own: the folder is compiled as one unit, where other files' helpers have
// the same names.
namespace html_pictures {
namespace {

// ---- characters ---------------------------------------------------------------------------

// The tokenizer's white space; a CR is read as an LF before the tokenizer sees it. None of the
// bytes the tokenizer tests is a GBK trail byte (those are 0x40 and above), and letters only
// count after such a byte or another letter, so the text is read byte by byte.
bool IsSpace(char c) { return c == '\t' || c == '\n' || c == '\f' || c == '\r' || c == ' '; }
bool IsAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsAlnum(char c) { return IsAlpha(c) || (c >= '0' && c <= '9'); }
char Lower(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

bool EqualsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (Lower(a[i]) != Lower(b[i])) return false;
  return true;
}

bool In(std::string_view name, std::initializer_list<std::string_view> names) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

// ---- character references in attribute values ---------------------------------------------

// What a numeric reference of 0x80 to 0x9F stands for (windows-1252); 0 where it stands for
// itself.
const char16_t kWindows1252[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

char32_t NumericReferenceCharacter(uint32_t value) {
  if (value == 0 || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return 0xFFFD;
  if (value >= 0x80 && value <= 0x9F && kWindows1252[value - 0x80]) return kWindows1252[value - 0x80];
  return value;
}

// The character as the editor writes it back and the program's HTML reader reads it again: in
// GBK, a character GBK lacks (the no-break space too) as '?'.
void AppendCharacter(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += char(c);
    return;
  }
  char16_t units[2] = {char16_t(c), 0};
  int count = 1;
  if (c > 0xFFFF) {
    units[0] = char16_t(0xD800 + ((c - 0x10000) >> 10));
    units[1] = char16_t(0xDC00 + ((c - 0x10000) & 0x3FF));
    count = 2;
  }
  char bytes[8];
  int written = WideCharToMultiByte(CP_ACP, 0, units, count, bytes, sizeof bytes, nullptr, nullptr);
  out.append(bytes, size_t(std::max(written, 0)));
}

int Digit(char c, bool hex) {
  if (c >= '0' && c <= '9') return c - '0';
  if (hex && c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (hex && c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// "&#" digits, decimal or after 'x' hexadecimal, with or without ';'. The bytes read from the
// '&', or 0 where no digit follows (the text stays as it is).
size_t DecodeNumericReference(std::string_view raw, size_t at, std::string& out) {
  size_t i = at + 2;
  bool hex = i < raw.size() && (raw[i] == 'x' || raw[i] == 'X');
  if (hex) ++i;
  const size_t first = i;
  uint32_t value = 0;
  for (int d; i < raw.size() && (d = Digit(raw[i], hex)) >= 0; ++i)
    value = std::min<uint32_t>(value * (hex ? 16 : 10) + uint32_t(d), 0x110000);  // past Unicode it stays past
  if (i == first) return 0;
  if (i < raw.size() && raw[i] == ';') ++i;
  AppendCharacter(out, NumericReferenceCharacter(value));
  return i - at;
}

// The longest named reference; in an attribute, one without its ';' that a letter, a digit or
// '=' follows stays text (as in "?a=1&copy=2").
size_t DecodeNamedReference(std::string_view raw, size_t at, std::string& out) {
  const HtmlNamedReference* reference = LongestHtmlNamedReference(raw.data() + at + 1, raw.size() - at - 1);
  if (!reference) return 0;
  size_t length = strlen(reference->name);
  size_t next = at + 1 + length;
  if (reference->name[length - 1] != ';' && next < raw.size() && (raw[next] == '=' || IsAlnum(raw[next]))) return 0;
  AppendCharacter(out, reference->codePoints[0]);
  if (reference->codePoints[1]) AppendCharacter(out, reference->codePoints[1]);
  return next - at;
}

std::string DecodeAttributeValue(std::string_view raw) {
  std::string out;
  for (size_t i = 0; i < raw.size();) {
    size_t used = 0;
    if (raw[i] == '&')
      used = i + 1 < raw.size() && raw[i + 1] == '#' ? DecodeNumericReference(raw, i, out) : DecodeNamedReference(raw, i, out);
    if (used) {
      i += used;
    } else {
      out += raw[i] == '\0' ? '?' : raw[i];
      ++i;
    }
  }
  return out;
}

// ---- tags ---------------------------------------------------------------------------------

struct Attribute {
  size_t begin = 0, end = 0;  // from the name to the end of the value
  std::string_view raw;       // the value as written
};

// A tag as the tokenizer hands it on, with the attributes that matter here (the first of each
// name, as the tokenizer drops the others).
struct Tag {
  std::string name;
  size_t begin = 0, end = 0;
  bool selfClosing = false;
  bool cut = false;  // the text ends before the tag does
  std::optional<Attribute> src, background, encoding;
  bool fontAttributes = false;  // color, face or size: a font that leaves foreign content

  void Add(std::string_view name, const Attribute& a) {
    if (name == "src" && !src) src = a;
    if (name == "background" && !background) background = a;
    if (name == "encoding" && !encoding) encoding = a;
    if (name == "color" || name == "face" || name == "size") fontAttributes = true;
  }
};

// ---- the tree builder, as far as it decides how the text is tokenized ----------------------

enum class Ns : uint8_t { kHtml, kSvg, kMath };

struct Element {
  std::string name;
  Ns ns = Ns::kHtml;
  bool htmlPoint = false;      // an HTML integration point: its start tags are HTML
  bool textPoint = false;      // a MathML text integration point: likewise, but mglyph, malignmark
  bool annotationXml = false;  // an svg start tag in it is HTML
  bool dead = false;           // taken off the stack by a formatting element's repair
  uint32_t id = 0;             // which element it is, once the stack has moved on
};

// The kinds of element that the tree builder looks for on the stack.
enum Kind { kScope, kButtonScope, kListScope, kTableScope, kSpecial, kHtmlElement, kSelect, kTemplate, kTable, kKinds };

bool IsScopeBoundary(const Element& e) {
  switch (e.ns) {
    case Ns::kHtml:
      return In(e.name, {"applet", "caption", "html", "table", "td", "th", "marquee", "object", "template"});
    case Ns::kMath:
      return In(e.name, {"mi", "mo", "mn", "ms", "mtext", "annotation-xml"});
    case Ns::kSvg:
      return In(e.name, {"foreignobject", "desc", "title"});
  }
  return false;
}

bool IsSpecial(const Element& e) {
  if (e.ns != Ns::kHtml) return IsScopeBoundary(e);
  return In(e.name, {"address", "applet", "area", "article", "aside", "base", "basefont", "bgsound", "blockquote",
                     "body", "br", "button", "caption", "center", "col", "colgroup", "dd", "details", "dir", "div",
                     "dl", "dt", "embed", "fieldset", "figcaption", "figure", "footer", "form", "frame", "frameset",
                     "h1", "h2", "h3", "h4", "h5", "h6", "head", "header", "hgroup", "hr", "html", "iframe", "img",
                     "input", "keygen", "li", "link", "listing", "main", "marquee", "menu", "meta", "nav",
                     "noembed", "noframes", "noscript", "object", "ol", "p", "param", "plaintext", "pre",
                     "script", "section", "select", "source", "style", "summary", "table", "tbody", "td",
                     "template", "textarea", "tfoot", "th", "thead", "title", "tr", "track", "ul", "wbr", "xmp"});
}

bool IsKind(const Element& e, Kind kind) {
  const bool html = e.ns == Ns::kHtml;
  switch (kind) {
    case kScope: return IsScopeBoundary(e);
    case kButtonScope: return IsScopeBoundary(e) || (html && e.name == "button");
    case kListScope: return IsScopeBoundary(e) || (html && In(e.name, {"ol", "ul"}));
    case kTableScope: return html && In(e.name, {"html", "table", "template"});
    case kSpecial: return IsSpecial(e);
    case kHtmlElement: return html;
    case kSelect: return html && e.name == "select";
    case kTemplate: return html && e.name == "template";
    case kTable: return html && e.name == "table";
    case kKinds: break;
  }
  return false;
}

// The stack of open elements, with the positions of each kind and name kept beside it, so that
// no end tag walks the stack: a hostile text may open elements by the hundred thousand.
class OpenElements {
 public:
  OpenElements() {
    Push({"html"});
    Push({"body"});
  }
  const Element& Current() const { return stack_.back(); }
  const Element& BelowCurrent() const { return stack_[stack_.size() - 2]; }

  // The element's index.
  int Push(Element e) {
    const int index = int(stack_.size());
    for (int k = 0; k < kKinds; ++k)
      if (IsKind(e, Kind(k))) kinds_[k].push_back(index);
    Names(e.ns)[e.name].push_back(index);
    e.id = ++lastId_;
    stack_.push_back(std::move(e));
    return index;
  }
  uint32_t IdAt(int index) const { return stack_[size_t(index)].id; }
  // Whether the element of that id is still open at the index.
  bool IsOpen(int index, uint32_t id) const {
    return index >= 0 && size_t(index) < stack_.size() && stack_[size_t(index)].id == id && !stack_[size_t(index)].dead;
  }
  // Pops the current element, and the dead ones it uncovers.
  void Pop() {
    PopOne();
    while (stack_.size() > 2 && stack_.back().dead) PopOne();
  }
  // Pops until the element at the index is gone.
  void PopThrough(int index) {
    while (index >= 2 && int(stack_.size()) > index) Pop();
  }
  // The topmost element of the kind (-1: none).
  int Nearest(Kind kind) const { return kinds_[kind].empty() ? -1 : kinds_[kind].back(); }
  // The topmost element of the kind below the index.
  int NearestBelow(Kind kind, int index) const {
    const auto& positions = kinds_[kind];
    auto at = std::lower_bound(positions.begin(), positions.end(), index);
    return at == positions.begin() ? -1 : *(at - 1);
  }
  // How many elements of the kind lie above the index.
  int CountAbove(Kind kind, int index) const {
    const auto& positions = kinds_[kind];
    return int(positions.end() - std::upper_bound(positions.begin(), positions.end(), index));
  }
  // The topmost live element of the name in the namespace (HTML, or any foreign one).
  int Topmost(std::string_view name, bool html) const {
    const auto& names = html ? html_ : foreign_;
    auto at = names.find(std::string(name));
    return at == names.end() || at->second.empty() ? -1 : at->second.back();
  }
  // The formatting element a repair took off the stack; it is popped with what lies above it.
  void Kill(int index) {
    Element& e = stack_[size_t(index)];
    auto& positions = Names(e.ns)[e.name];
    auto at = std::lower_bound(positions.begin(), positions.end(), index);
    if (at != positions.end() && *at == index) positions.erase(at);
    e.dead = true;
  }

 private:
  void PopOne() {
    if (stack_.size() <= 2) return;  // html and body stay
    const int index = int(stack_.size()) - 1;
    for (auto& positions : kinds_)
      if (!positions.empty() && positions.back() == index) positions.pop_back();
    const Element& e = stack_.back();
    if (!e.dead) {
      auto& positions = Names(e.ns)[e.name];
      if (!positions.empty() && positions.back() == index) positions.pop_back();
    }
    stack_.pop_back();
  }

  std::unordered_map<std::string, std::vector<int>>& Names(Ns ns) { return ns == Ns::kHtml ? html_ : foreign_; }

  std::vector<Element> stack_;
  uint32_t lastId_ = 0;
  std::vector<int> kinds_[kKinds];
  std::unordered_map<std::string, std::vector<int>> html_, foreign_;
};

// How the tokenizer reads the text after a start tag.
enum class Text { kData, kRaw, kScript, kPlain };

bool IsVoid(std::string_view name) {
  return In(name, {"area", "base", "basefont", "bgsound", "br", "col", "embed", "frame", "hr", "image", "img", "input",
                   "keygen", "link", "meta", "param", "source", "track", "wbr"});
}

// The tags that end a select inside a table and are read again after it.
bool EndsSelectInTable(std::string_view name) {
  return In(name, {"caption", "table", "tbody", "tfoot", "thead", "tr", "td", "th"});
}

bool IsTablePart(std::string_view name) {
  return In(name, {"caption", "col", "colgroup", "tbody", "td", "tfoot", "th", "thead", "tr"});
}

// The start tags that take foreign content back to HTML.
bool LeavesForeignContent(const Tag& tag) {
  return In(tag.name, {"b", "big", "blockquote", "body", "br", "center", "code", "dd", "div", "dl", "dt", "em",
                       "embed", "h1", "h2", "h3", "h4", "h5", "h6", "head", "hr", "i", "img", "li", "listing",
                       "menu", "meta", "nobr", "ol", "p", "pre", "ruby", "s", "small", "span", "strong", "strike",
                       "sub", "sup", "table", "tt", "u", "ul", "var"}) ||
         (tag.name == "font" && tag.fontAttributes);
}

bool IsFormatting(std::string_view name) {
  return In(name, {"a", "b", "big", "code", "em", "font", "i", "nobr", "s", "small", "strike", "strong", "tt", "u"});
}

// The end tags of the body that close their element only within the default scope.
bool IsScopedBlock(std::string_view name) {
  return In(name, {"address", "applet", "article", "aside", "blockquote", "button", "center", "dd", "details",
                   "dialog", "dir", "div", "dl", "dt", "fieldset", "figcaption", "figure", "footer", "form",
                   "header", "hgroup", "listing", "main", "marquee", "menu", "nav", "object", "ol", "pre",
                   "section", "summary", "ul"});
}

// The start tags of the body that first reopen the formatting elements a misnested end tag
// closed ("<p><b></p>x" puts the x in a new b): all but these.
bool KeepsFormattingClosed(std::string_view name) {
  return In(name, {"address", "article", "aside", "base", "basefont", "bgsound", "blockquote", "body", "caption",
                   "center", "col", "colgroup", "dd", "details", "dialog", "dir", "div", "dl", "dt", "fieldset",
                   "figcaption", "figure", "footer", "form", "frame", "frameset", "h1", "h2", "h3", "h4", "h5", "h6",
                   "head", "header", "hgroup", "hr", "html", "iframe", "li", "link", "listing", "main", "menu",
                   "meta", "nav", "noembed", "noframes", "ol", "p", "plaintext", "pre", "script", "section",
                   "style", "summary", "table", "tbody", "td", "template", "textarea", "tfoot", "th", "thead",
                   "title", "tr", "ul"});
}

// The elements that start a new run of formatting elements (a marker).
bool IsFormattingBoundary(std::string_view name) {
  return In(name, {"applet", "object", "marquee", "td", "th", "caption", "template"});
}

class TreeBuilder {
 public:
  explicit TreeBuilder(std::vector<HtmlPictureAttribute>& found) : found_(found) {}

  // Whether a CDATA section is one (in foreign content, where text is foreign too: not at an
  // integration point) or a bogus comment.
  bool InForeignContent() const { return !IsHtmlContext(open_.Current()); }

  Text Start(const Tag& tag) {
    for (;;) {
      if (!IsHtmlStart(open_.Current(), tag.name)) {
        if (!LeavesForeignContent(tag)) return ForeignStart(tag);
        LeaveForeignContent();
      }
      bool again = false;
      Text text = InSelect() ? SelectStart(tag, again) : BodyStart(tag);
      if (!again) return text;
    }
  }

  void End(std::string_view name) {
    if (open_.Current().ns != Ns::kHtml) {
      if (name == "br" || name == "p") {
        LeaveForeignContent();
      } else {
        int foreign = open_.Topmost(name, false);
        if (foreign > open_.Nearest(kHtmlElement)) {
          open_.PopThrough(foreign);
          return;
        }
      }
    }
    InSelect() ? SelectEnd(name) : BodyEnd(name);
  }

  // Text other than white space between tags.
  void Characters() {
    if (IsHtmlContext(open_.Current()) && !InSelect()) Reconstruct();
  }

 private:
  struct Formatting {
    std::string name;
    uint32_t id = 0;
    int index = 0;
    bool marker = false;
  };

  static bool IsHtmlContext(const Element& e) { return e.ns == Ns::kHtml || e.textPoint || e.htmlPoint; }
  static bool IsHtmlStart(const Element& current, std::string_view name) {
    return current.ns == Ns::kHtml || current.htmlPoint || (current.annotationXml && name == "svg") ||
           (current.textPoint && name != "mglyph" && name != "malignmark");
  }
  void LeaveForeignContent() {
    while (!IsHtmlContext(open_.Current())) open_.Pop();
  }

  bool InSelect() const { return open_.Nearest(kSelect) > open_.Nearest(kTemplate); }
  bool InSelectInTable() const {
    return open_.NearestBelow(kTable, open_.Nearest(kSelect)) > open_.Nearest(kTemplate);
  }
  bool InScope(std::string_view name, Kind scope) const {
    int at = open_.Topmost(name, true);
    return at >= 0 && at >= open_.Nearest(scope);
  }

  // A tag the engine makes an element of: its picture attributes.
  void See(const Tag& tag, bool image) {
    if (image && tag.src)
      found_.push_back({true, tag.begin, tag.end, DecodeAttributeValue(tag.src->raw)});
    if (tag.background)
      found_.push_back({false, tag.background->begin, tag.background->end, DecodeAttributeValue(tag.background->raw)});
  }

  Text ForeignStart(const Tag& tag) {
    See(tag, false);
    Element e{tag.name, open_.Current().ns};
    if (e.ns == Ns::kSvg) e.htmlPoint = In(e.name, {"foreignobject", "desc", "title"});
    if (e.ns == Ns::kMath) {
      e.textPoint = In(e.name, {"mi", "mo", "mn", "ms", "mtext"});
      e.annotationXml = e.name == "annotation-xml";
      if (e.annotationXml && tag.encoding) {
        std::string encoding = DecodeAttributeValue(tag.encoding->raw);
        e.htmlPoint = EqualsNoCase(encoding, "text/html") || EqualsNoCase(encoding, "application/xhtml+xml");
      }
    }
    open_.Push(std::move(e));
    if (tag.selfClosing) open_.Pop();
    return Text::kData;
  }

  Text BodyStart(const Tag& tag) {
    const std::string& name = tag.name;
    if (In(name, {"head", "frameset", "frame"})) return Text::kData;  // dropped inside a body
    if (IsTablePart(name) && open_.Nearest(kTable) < 0 && open_.Nearest(kTemplate) < 0) return Text::kData;
    if (name == "a") CloseOpenAnchor();
    if (!KeepsFormattingClosed(name)) Reconstruct();
    See(tag, name == "img" || name == "image");
    if (IsVoid(name) || name == "html" || name == "body") return Text::kData;
    if (In(name, {"title", "textarea", "style", "xmp", "iframe", "noembed", "noframes"})) return Text::kRaw;
    if (name == "script") return Text::kScript;
    if (name == "plaintext") return Text::kPlain;
    if (name == "svg" || name == "math") {
      if (!tag.selfClosing) open_.Push({name, name == "svg" ? Ns::kSvg : Ns::kMath});
      return Text::kData;
    }
    PushHtml(name);
    return Text::kData;
  }

  void PushHtml(const std::string& name) {
    const int index = open_.Push({name});
    if (IsFormatting(name)) AddFormatting(name, index);
    if (IsFormattingBoundary(name)) formatting_.push_back({name, open_.IdAt(index), index, true});
  }

  // In a select most tags are dropped; a few end it and are read again after it.
  Text SelectStart(const Tag& tag, bool& again) {
    const std::string& name = tag.name;
    if (name == "select" || In(name, {"input", "keygen", "textarea"}) || (InSelectInTable() && EndsSelectInTable(name))) {
      open_.PopThrough(open_.Nearest(kSelect));
      again = name != "select";
      return Text::kData;
    }
    if (name == "option" || name == "optgroup") {
      if (open_.Current().name == "option") open_.Pop();
      if (name == "optgroup" && open_.Current().name == "optgroup") open_.Pop();
      See(tag, false);
      open_.Push({name});
      return Text::kData;
    }
    if (name == "script") {
      See(tag, false);
      return Text::kScript;
    }
    if (name == "template") {
      See(tag, false);
      PushHtml(name);
    }
    return Text::kData;
  }

  void SelectEnd(std::string_view name) {
    const int select = open_.Nearest(kSelect);
    if (name == "select") {
      open_.PopThrough(select);
    } else if (name == "option" || name == "optgroup") {
      if (name == "optgroup" && open_.Current().name == "option" && open_.BelowCurrent().name == "optgroup")
        open_.Pop();
      if (open_.Current().name == name) open_.Pop();
    } else if (name == "template") {
      open_.PopThrough(open_.Nearest(kTemplate));
    } else if (InSelectInTable() && EndsSelectInTable(name) && InScope(name, kTableScope)) {
      open_.PopThrough(select);
      End(name);
    }
  }

  void BodyEnd(std::string_view name) {
    if (name == "template") {
      open_.PopThrough(open_.Nearest(kTemplate));
    } else if (In(name, {"body", "html", "br"})) {
    } else if (name == "table" || IsTablePart(name)) {
      if (InScope(name, kTableScope)) open_.PopThrough(open_.Topmost(name, true));
    } else if (name == "p" || name == "li") {
      if (InScope(name, name == "p" ? kButtonScope : kListScope)) open_.PopThrough(open_.Topmost(name, true));
    } else if (In(name, {"h1", "h2", "h3", "h4", "h5", "h6"})) {
      int heading = -1;
      for (const char* h : {"h1", "h2", "h3", "h4", "h5", "h6"}) heading = std::max(heading, open_.Topmost(h, true));
      if (heading >= 0 && heading >= open_.Nearest(kScope)) open_.PopThrough(heading);
    } else if (IsFormatting(name)) {
      Repair(name);
    } else if (IsScopedBlock(name)) {
      if (InScope(name, kScope)) open_.PopThrough(open_.Topmost(name, true));
    } else {
      AnyOtherEnd(name);
    }
  }

  void AnyOtherEnd(std::string_view name) {
    int at = open_.Topmost(name, true);
    if (at >= 0 && at >= open_.Nearest(kSpecial)) open_.PopThrough(at);
  }

  // ---- formatting elements (the list of active formatting elements)

  bool IsOpen(const Formatting& f) const { return open_.IsOpen(f.index, f.id); }

  // A run ends with its marker's element.
  void DropClosedRuns() {
    for (;;) {
      size_t marker = formatting_.size();
      while (marker > 0 && !formatting_[marker - 1].marker) --marker;
      if (marker == 0 || IsOpen(formatting_[marker - 1])) return;
      formatting_.resize(marker - 1);
    }
  }

  // The entry of the name in the current run, or -1.
  int FindFormatting(std::string_view name) {
    DropClosedRuns();
    for (int k = int(formatting_.size()) - 1; k >= 0 && !formatting_[size_t(k)].marker; --k)
      if (formatting_[size_t(k)].name == name) return k;
    return -1;
  }

  // At most three of a name in a run: the earliest goes.
  void AddFormatting(const std::string& name, int index) {
    DropClosedRuns();
    int same = 0, earliest = -1;
    for (int k = int(formatting_.size()) - 1; k >= 0 && !formatting_[size_t(k)].marker; --k)
      if (formatting_[size_t(k)].name == name && ++same >= 3) earliest = k;
    if (earliest >= 0) formatting_.erase(formatting_.begin() + earliest);
    formatting_.push_back({name, open_.IdAt(index), index, false});
  }

  // The formatting elements of the run that are no longer open are opened again.
  void Reconstruct() {
    DropClosedRuns();
    size_t k = formatting_.size();
    while (k > 0 && !formatting_[k - 1].marker && !IsOpen(formatting_[k - 1])) --k;
    for (; k < formatting_.size(); ++k) {
      formatting_[k].index = open_.Push({formatting_[k].name});
      formatting_[k].id = open_.IdAt(formatting_[k].index);
    }
  }

  // "<a>" while an a is still in the run closes that one first.
  void CloseOpenAnchor() {
    int k = FindFormatting("a");
    if (k < 0) return;
    const Formatting anchor = formatting_[size_t(k)];
    Repair("a");
    k = FindFormatting("a");
    if (k >= 0 && formatting_[size_t(k)].id == anchor.id) formatting_.erase(formatting_.begin() + k);
    if (IsOpen(anchor)) open_.Kill(anchor.index);
  }

  // The end tag of a formatting element. With special elements above it the engine moves it
  // below each of them in turn, up to eight times, and pops what lies above the last one;
  // the stack is kept as that leaves it, without the copies the repair makes.
  void Repair(std::string_view name) {
    const int k = FindFormatting(name);
    if (k < 0) return AnyOtherEnd(name);
    const Formatting entry = formatting_[size_t(k)];
    if (!IsOpen(entry)) {
      formatting_.erase(formatting_.begin() + k);
      return;
    }
    if (entry.index < open_.Nearest(kScope)) return;
    formatting_.erase(formatting_.begin() + k);
    const int specials = open_.CountAbove(kSpecial, entry.index);
    if (specials == 0) return open_.PopThrough(entry.index);
    if (specials < 8) open_.PopThrough(open_.Nearest(kSpecial) + 1);
    open_.Kill(entry.index);
  }

  OpenElements open_;
  std::vector<Formatting> formatting_;
  std::vector<HtmlPictureAttribute>& found_;
};

// ---- the tokenizer ------------------------------------------------------------------------

class Tokenizer {
 public:
  // markupOnly: every tag is read as markup, in no raw text, and every img's src and every
  // background counts, whatever the tree builder would make of the tag (the reading of a
  // text the engine writes back as it was, by the program's own reader or any other).
  // cutTagsCount: a tag the end of the text leaves open is read as if it ended there.
  Tokenizer(std::string_view html, bool markupOnly, bool cutTagsCount)
      : s_(html), markupOnly_(markupOnly), cutTagsCount_(cutTagsCount), tree_(found_) {}

  // The text of each element that the engine writes back as it is, unescaped, found by Run.
  const std::vector<HtmlTextSpan>& WrittenBack() const { return writtenBack_; }

  std::vector<HtmlPictureAttribute> Run() {
    while (i_ < s_.size()) {
      switch (text_) {
        case Text::kData: Data(); break;
        case Text::kRaw: RawText(); break;
        case Text::kScript: ScriptData(); break;
        case Text::kPlain:
          writtenBack_.push_back({i_, s_.size()});
          i_ = s_.size();
          break;
      }
    }
    return std::move(found_);
  }

 private:
  static constexpr size_t npos = std::string_view::npos;

  // Past the first `what` from `from`, or the end of the text.
  size_t After(std::string_view what, size_t from) const {
    size_t at = s_.find(what, from);
    return at == npos ? s_.size() : at + what.size();
  }

  void Data() {
    const size_t lt = s_.find('<', i_);
    if (HoldsCharacters(i_, lt == npos ? s_.size() : lt)) tree_.Characters();
    if (lt == npos || lt + 1 >= s_.size()) {
      i_ = s_.size();
      return;
    }
    i_ = lt + 1;
    const char c = s_[lt + 1];
    if (c != '!' && c != '/' && c != '?' && !IsAlpha(c)) tree_.Characters();  // a '<' that is text
    if (c == '!') {
      MarkupDeclaration(lt);
    } else if (c == '/') {
      EndTagOpen(lt);
    } else if (IsAlpha(c)) {
      Tag tag;
      tag.begin = lt;
      ReadTag(lt + 1, tag);
      if (markupOnly_) return SeeAnyPicture(tag);
      if (tag.cut && !cutTagsCount_) return;
      Text next = tree_.Start(tag);
      if (next == Text::kRaw || next == Text::kScript) rawName_ = tag.name;
      rawWrittenBack_ = next == Text::kRaw && In(tag.name, {"xmp", "iframe", "noembed", "noframes"});
      text_ = next;
    } else if (c == '?') {
      i_ = After(">", lt + 2);  // a bogus comment
    }
  }

  void SeeAnyPicture(const Tag& tag) {
    if ((tag.name == "img" || tag.name == "image") && tag.src)
      found_.push_back({true, tag.begin, tag.end, DecodeAttributeValue(tag.src->raw)});
    if (tag.background)
      found_.push_back({false, tag.background->begin, tag.background->end, DecodeAttributeValue(tag.background->raw)});
  }

  bool HoldsCharacters(size_t from, size_t to) const {
    for (size_t i = from; i < to; ++i)
      if (!IsSpace(s_[i])) return true;
    return false;
  }

  // "<!": a comment, a doctype, a CDATA section in foreign content, else a bogus comment. A
  // comment ends at the first "-->" or "--!>", the dashes of its own "<!--" included: "<!-->"
  // and "<!--->" are whole comments.
  void MarkupDeclaration(size_t lt) {
    const size_t from = lt + 2;
    if (s_.compare(from, 2, "--") == 0) {
      i_ = std::min(After("-->", from), After("--!>", from + 2));
    } else if (s_.compare(from, 7, "[CDATA[") == 0 && tree_.InForeignContent()) {
      i_ = After("]]>", from + 7);
    } else {
      i_ = After(">", from);  // a doctype, which ends at its first '>' even inside quotes
    }
  }

  void EndTagOpen(size_t lt) {
    const size_t from = lt + 2;
    if (from >= s_.size()) {
      i_ = s_.size();
    } else if (IsAlpha(s_[from])) {
      Tag tag;
      ReadTag(from, tag);
      if (!markupOnly_) tree_.End(tag.name);
    } else {
      i_ = s_[from] == '>' ? from + 1 : After(">", from);  // "</>" is nothing, else a bogus comment
    }
  }

  // The tag name from `at`, then its attributes. A tag the text leaves open (no '>' before the
  // end, a value still open) is cut short: the editor's document ends with the description,
  // and the engine drops such a tag. Where more may follow, it is read as if it ended there.
  void ReadTag(size_t at, Tag& tag) {
    size_t j = at;
    while (j < s_.size() && !IsSpace(s_[j]) && s_[j] != '/' && s_[j] != '>') tag.name += Lower(s_[j++]);
    ReadAttributes(j, tag);
  }

  void ReadAttributes(size_t j, Tag& tag) {
    const size_t n = s_.size();
    for (;;) {
      while (j < n && IsSpace(s_[j])) ++j;
      if (j < n && s_[j] == '/') {
        if (++j < n && s_[j] == '>') tag.selfClosing = true;
        if (j >= n || tag.selfClosing) return Finish(j, tag);
        continue;
      }
      if (j >= n || s_[j] == '>') return Finish(j, tag);
      // A name runs to a space, '/', '>' or '='; its first byte may be '='.
      Attribute a;
      a.begin = j;
      std::string name(1, Lower(s_[j++]));
      while (j < n && !IsSpace(s_[j]) && s_[j] != '/' && s_[j] != '>' && s_[j] != '=') name += Lower(s_[j++]);
      a.end = j;
      size_t k = j;
      while (k < n && IsSpace(s_[k])) ++k;
      if (k < n && s_[k] == '=') {
        ++k;
        while (k < n && IsSpace(s_[k])) ++k;
        if (k < n && (s_[k] == '"' || s_[k] == '\'')) {
          size_t close = std::min(s_.find(s_[k], k + 1), n);
          a.raw = s_.substr(k + 1, close - k - 1);
          k = a.end = std::min(close + 1, n);
        } else if (k < n && s_[k] != '>') {
          size_t e = k;
          while (e < n && !IsSpace(s_[e]) && s_[e] != '>') ++e;
          a.raw = s_.substr(k, e - k);
          k = a.end = e;
        }
      }
      j = k;
      tag.Add(name, a);
    }
  }

  // The tag ends with the '>' at `gt`, or with the text.
  void Finish(size_t gt, Tag& tag) {
    tag.cut = gt >= s_.size();
    tag.end = i_ = std::min(gt + 1, s_.size());
  }

  // Whether "</" and the raw element's name, then a space, '/' or '>', stand at `at`.
  bool EndTagOfRawElementAt(size_t at) const {
    const size_t after = at + 2 + rawName_.size();
    return after < s_.size() && s_.compare(at, 2, "</") == 0 &&
           EqualsNoCase(s_.substr(at + 2, rawName_.size()), rawName_) &&
           (IsSpace(s_[after]) || s_[after] == '/' || s_[after] == '>');
  }
  // The end tag of the raw element (its attributes read as any tag's); then markup again.
  void EndRawText(size_t at) {
    Tag tag;
    if (rawWrittenBack_) writtenBack_.push_back({i_, at});
    rawWrittenBack_ = false;
    text_ = Text::kData;
    ReadAttributes(at + 2 + rawName_.size(), tag);
  }

  // Text up to the element's end tag: title, textarea, style, xmp, iframe, noembed, noframes.
  void RawText() {
    for (size_t from = i_;;) {
      size_t at = s_.find("</", from);
      if (at == npos) {
        if (rawWrittenBack_) writtenBack_.push_back({i_, s_.size()});
        i_ = s_.size();
        return;
      }
      if (EndTagOfRawElementAt(at)) return EndRawText(at);
      from = at + 1;
    }
  }

  // Whether `name` (any case), then a space, '/' or '>', stands at `at`.
  bool NameAt(size_t at, std::string_view name) const {
    const size_t after = at + name.size();
    return after < s_.size() && EqualsNoCase(s_.substr(at, name.size()), name) &&
           (IsSpace(s_[after]) || s_[after] == '/' || s_[after] == '>');
  }

  // A script's text, with its escapes: inside "<!--" ... "-->" a "<script" starts a nested
  // script whose "</script>" does not end the outer one.
  void ScriptData() {
    enum { kPlain, kEscaped, kDoubleEscaped } state = kPlain;
    int dashes = 0;
    for (size_t j = i_; j < s_.size();) {
      const char c = s_[j];
      if (c == '-') {
        if (state != kPlain) ++dashes;
        ++j;
        continue;
      }
      if (c == '>' && state != kPlain && dashes >= 2) state = kPlain;
      dashes = 0;
      if (c != '<') {
        ++j;
        continue;
      }
      if (state != kDoubleEscaped && EndTagOfRawElementAt(j)) return EndRawText(j);
      if (state == kPlain && s_.compare(j, 4, "<!--") == 0) {
        state = kEscaped;
        dashes = 2;
        j += 4;
      } else if (state == kEscaped && NameAt(j + 1, "script")) {
        state = kDoubleEscaped;
        j += 7;
      } else if (state == kDoubleEscaped && s_.compare(j, 2, "</") == 0 && NameAt(j + 2, "script")) {
        state = kEscaped;
        j += 8;
      } else {
        ++j;
      }
    }
    i_ = s_.size();
  }

  std::string_view s_;
  const bool markupOnly_;
  const bool cutTagsCount_;
  size_t i_ = 0;
  Text text_ = Text::kData;
  std::string rawName_;
  bool rawWrittenBack_ = false;  // the raw text now read is written back as it is
  std::vector<HtmlTextSpan> writtenBack_;
  std::vector<HtmlPictureAttribute> found_;
  TreeBuilder tree_;
};

}  // namespace
}  // namespace html_pictures

std::vector<HtmlPictureAttribute> ReadHtmlPictureAttributes(std::string_view html, bool cutTagsCount) {
  return html_pictures::Tokenizer(html, false, cutTagsCount).Run();
}

std::vector<HtmlTextSpan> HtmlTextWrittenBack(std::string_view html) {
  html_pictures::Tokenizer browser(html, false, false);
  browser.Run();
  return browser.WrittenBack();
}

// The spans are apart and each is read once, so the whole costs one more pass over the text.
std::vector<HtmlPictureAttribute> ReadWrittenBackPictureAttributes(std::string_view html) {
  std::vector<HtmlPictureAttribute> found;
  for (const HtmlTextSpan& span : HtmlTextWrittenBack(html)) {
    for (HtmlPictureAttribute& picture :
         html_pictures::Tokenizer(html.substr(span.begin, span.end - span.begin), true, true).Run()) {
      picture.begin += span.begin;
      picture.end += span.begin;
      found.push_back(std::move(picture));
    }
  }
  return found;
}
