#include "foundation/XmlTree.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <expat.h>
#include <new>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "foundation/HtmlEntityTable.h"
#include "foundation/XmlBuilder.h"

namespace xmltree {

const char kEmpty[] = "";

namespace {

// An element being built: its last child so far (appending is O(1)), the text of its own
// that came before its latest child, and the bytes its end tag takes.
struct OpenElement {
  tag_XMLElement* node = nullptr;
  tag_XMLElement* lastChild = nullptr;
  std::string text;
  size_t endTagBytes = 0;
};

// What a tree may cost: kCostPerByte times the text it comes from, and a first allowance.
// Replies and schema documents cost 3 to 8 times their text; a million elements nested
// in each other ("<a>" ... "</a>", 7 bytes each) cost 14 times theirs, a run of empty
// elements ("<a/>", 4 bytes each) 24 times, and are refused as soon as they pass the bound.
constexpr size_t kCostPerByte = 16;
constexpr size_t kCostAllowance = size_t(1) << 20;

// What the allocator takes for a block of n bytes (a 16-byte grain with its 8-byte header).
size_t BlockCost(size_t n) { return std::max<size_t>(32, (n + 8 + 15) & ~size_t(15)); }

// What the tree callbacks share while one document is parsed.
struct BuildContext {
  CXmlParser* parser = nullptr;
  bool convertAttValues = false;
  bool failed = false;  // memory ran out or the tree passed its bound: the parse fails
  tag_XMLElement* root = nullptr;
  std::vector<OpenElement> open;  // from the root down
  std::string run;  // character data since the last tag, start or end
  size_t cost = 0;           // what the tree's blocks take so far
  size_t pendingEndTags = 0; // bytes the open elements' end tags still take
};

// Counts a block of the tree; past the bound the parse stops as failed. The text the tree
// comes from is at least what was read so far and the end tags still due, so a document
// that passes the bound here would pass it whole.
void Charge(BuildContext& ctx, size_t bytes) {
  ctx.cost += BlockCost(bytes);
  size_t read = size_t(std::max(0L, ctx.parser->GetCurrentByteIndex())) + ctx.pendingEndTags;
  if (ctx.cost > kCostAllowance + kCostPerByte * read) {
    ctx.failed = true;
    ctx.parser->StopParser();
  }
}

bool IsBlank(const std::string& text) {
  return text.find_first_not_of(" \t\r\n") == std::string::npos;
}

// The run before a tag belongs to the open element, except layout (a run of white space
// only) around its children: a child's start tag ends the run with `leaf` false, the
// element's own end tag with `leaf` true while it has no children.
void TakeRun(BuildContext& ctx, OpenElement& element, bool leaf) {
  if (leaf || !IsBlank(ctx.run)) {
    if (element.text.empty()) element.text.swap(ctx.run);
    else element.text += ctx.run;
  }
  ctx.run.clear();
}

char* CopyText(const char* text) {
  size_t n = strlen(text);
  char* copy = new (std::nothrow) char[n + 1];
  if (copy) memcpy(copy, text, n + 1);
  return copy;
}

void OnStart(void* user, const char* name, const char** atts) {
  auto* ctx = static_cast<BuildContext*>(user);
  if (ctx->failed) return;
  tag_XMLElement* node = new (std::nothrow) tag_XMLElement{};
  if (!node || !(node->name = CopyText(name))) {
    delete node;
    ctx->failed = true;
    return;
  }
  size_t nameBytes = strlen(name) + 1;
  Charge(*ctx, sizeof(tag_XMLElement));
  Charge(*ctx, nameBytes);
  tag_XmlAtt** tail = &node->firstAtt;
  for (int i = 0; atts && atts[i]; i += 2) {
    tag_XmlAtt* att = new (std::nothrow) tag_XmlAtt{};
    if (att) {
      *tail = att;
      tail = &att->next;
      att->name = CopyText(atts[i]);
      att->value = ctx->convertAttValues ? CXmlParser::Utf8ToMultiByte(atts[i + 1]) : CopyText(atts[i + 1]);
    }
    if (!att || !att->name || !att->value) {
      FreeXmlNodePtr(node);
      ctx->failed = true;
      return;
    }
    Charge(*ctx, sizeof(tag_XmlAtt));
    Charge(*ctx, strlen(att->name) + 1);
    Charge(*ctx, strlen(att->value) + 1);
  }
  if (ctx->failed) {
    FreeXmlNodePtr(node);
    return;
  }
  if (!ctx->root) {
    ctx->root = node;
  } else if (!ctx->open.empty()) {
    OpenElement& parent = ctx->open.back();
    try {
      TakeRun(*ctx, parent, false);
    } catch (const std::bad_alloc&) {
      ctx->failed = true;
    }
    node->parent = parent.node;
    (parent.lastChild ? parent.lastChild->nextSib : parent.node->firstChild) = node;
    parent.lastChild = node;
    if (ctx->failed) return;
  } else {
    FreeXmlNodePtr(node);  // a second root cannot parse; never linked
    return;
  }
  try {
    // "</name>" is still to come.
    ctx->open.push_back(OpenElement{node, nullptr, std::string(), nameBytes + 2});
    ctx->pendingEndTags += nameBytes + 2;
  } catch (const std::bad_alloc&) {
    ctx->failed = true;
  }
}

void OnData(void* user, const char* text, int length) {
  auto* ctx = static_cast<BuildContext*>(user);
  if (ctx->failed || length <= 0) return;
  try {
    ctx->run.append(text, size_t(length));
  } catch (const std::bad_alloc&) {
    ctx->failed = true;
  }
}

void OnEnd(void* user, const char* name) {
  auto* ctx = static_cast<BuildContext*>(user);
  if (ctx->failed) return;
  if (!ctx->open.empty()) {
    OpenElement& current = ctx->open.back();
    try {
      TakeRun(*ctx, current, current.lastChild == nullptr);
    } catch (const std::bad_alloc&) {
      ctx->failed = true;
      return;
    }
    // A leaf keeps its text byte for byte; an element with children its own text only.
    ctx->pendingEndTags -= current.endTagBytes;
    if (!current.text.empty()) {
      delete[] current.node->value;
      current.node->value = CXmlParser::Utf8ToMultiByte(current.text.data(), int(current.text.size()));
      if (!current.node->value) ctx->failed = true;
      else Charge(*ctx, strlen(current.node->value) + 1);
    }
    ctx->open.pop_back();
  }
  ctx->run.clear();
}

tag_XMLElement* Finish(BuildContext& ctx, int parsed) {
  if (parsed && !ctx.failed && ctx.root) return ctx.root;
  FreeXmlNodePtr(ctx.root);
  return nullptr;
}

void Prepare(CXmlParser& parser, BuildContext& ctx) {
  ctx.parser = &parser;
  parser.SetUserData(&ctx);
  parser.SetCB(OnStart, OnEnd, OnData);
}

}  // namespace

namespace {

// Builds the tree of what feed(parser) hands the parser, read as UTF-8, or as ISO-8859-1
// when utf8Flag is 0.
template <class Feed>
tag_XMLElement* Build(int utf8Flag, bool convertAttValues, Feed feed, int* error = nullptr) {
  CXmlParser parser;
  if (!parser.InitParser(utf8Flag ? nullptr : "ISO-8859-1")) return nullptr;
  BuildContext ctx;
  ctx.convertAttValues = convertAttValues;
  Prepare(parser, ctx);
  tag_XMLElement* root = Finish(ctx, feed(parser));
  if (error) *error = root ? 0 : parser.GetErrorCode();
  return root;
}

bool IsEntityNameChar(char c) {
  return isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.' || c == '-' || c == ':';
}

// The text with every reference to an entity XML does not declare rewritten: an HTML 4
// entity ("&le;", "&nbsp;") as the character reference of its character, so it reads back
// as that character (converted to the system code page like any other); any other name as
// "&amp;name;", so it reads back as written. Character references, the five declared
// entities, comments and CDATA sections stay as they are; a text with a document type
// (where entities may be declared) is left alone: false.
bool RewriteUndeclaredEntities(const char* text, int length, std::string& out) {
  std::string_view in(text, size_t(length));
  if (in.find("<!DOCTYPE") != std::string_view::npos) return false;
  out.clear();
  out.reserve(in.size() + 64);
  bool changed = false;
  for (size_t i = 0; i < in.size();) {
    if (in.compare(i, 9, "<![CDATA[") == 0 || in.compare(i, 4, "<!--") == 0) {
      size_t end = in.find(in[i + 2] == '[' ? "]]>" : "-->", i);
      end = end == std::string_view::npos ? in.size() : end + 3;
      out.append(in.substr(i, end - i));
      i = end;
      continue;
    }
    if (in[i] == '&' && i + 1 < in.size() && in[i + 1] != '#') {
      size_t n = i + 1;
      while (n < in.size() && IsEntityNameChar(in[n])) ++n;
      std::string name(in.substr(i + 1, n - i - 1));
      if (n < in.size() && in[n] == ';' && !name.empty() && name != "amp" && name != "lt" &&
          name != "gt" && name != "quot" && name != "apos") {
        changed = true;
        if (unsigned long cp = HtmlEntityCodePoint(name.data(), name.size())) {
          out += "&#" + std::to_string(cp) + ";";
          i = n + 1;
        } else {
          out += "&amp;";
          ++i;
        }
        continue;
      }
    }
    out += in[i++];
  }
  return changed;
}

}  // namespace

// Replies of the platform now and then carry HTML entities XML does not declare; a text that
// fails on nothing else is read again with those rewritten.
tag_XMLElement* Parse(const char* text, int length, int utf8Flag, bool convertAttValues) {
  if (!text || length <= 0) return nullptr;
  int error = 0;
  tag_XMLElement* root = Build(
      utf8Flag, convertAttValues, [&](CXmlParser& parser) { return parser.ParseBuff(text, length); }, &error);
  std::string kept;
  if (root || error != XML_ERROR_UNDEFINED_ENTITY || !RewriteUndeclaredEntities(text, length, kept))
    return root;
  return Build(utf8Flag, convertAttValues,
               [&](CXmlParser& parser) { return parser.ParseBuff(kept.data(), int(kept.size())); });
}

tag_XMLElement* ParseFile(const char* path, int utf8Flag, bool convertAttValues) {
  return Build(utf8Flag, convertAttValues, [&](CXmlParser& parser) { return parser.ParseFile(path, 0, -1); });
}

// The search visits a node (testing it when asked), then its first child with depth - 1 and
// that child's following siblings, then (with siblings) its own following siblings, each
// with depth - 1. The budget is spent unevenly on purpose: the first child is searched with
// depth - 1 and each later child from its elder sibling's search, with one less again.
// Callers choose their depths against this rule. The walk keeps its own stack (a document
// may nest deeper than the thread's stack allows calls), in the order the rule visits.
tag_XMLElement* Search(tag_XMLElement* node, const char* name, int siblings, int self, int depth) {
  if (!node || !name) return nullptr;
  struct Step {
    tag_XMLElement* node;
    int depth;
    bool run;       // the node and its following siblings, each tested with its own subtree
    bool siblings;  // (a visit) then the node's following siblings
    bool self;
  };
  std::vector<Step> steps;
  steps.push_back({node, depth, false, siblings != 0, self != 0});
  while (!steps.empty()) {
    Step s = steps.back();
    steps.pop_back();
    if (s.run) {
      if (!s.node) continue;
      steps.push_back({s.node->nextSib, s.depth, true, false, false});
      steps.push_back({s.node, s.depth, false, false, true});
      continue;
    }
    tag_XMLElement* n = s.node;
    if (s.self && n->name && strcmp(n->name, name) == 0) return n;
    // Below 0 every budget behaves alike (the node alone is tested); clamping avoids overflow.
    if (s.siblings && n->nextSib) steps.push_back({n->nextSib, s.depth > 0 ? s.depth - 1 : -1, true, false, false});
    if (n->firstChild && s.depth > 0) steps.push_back({n->firstChild, s.depth - 1, false, true, true});
  }
  return nullptr;
}

int Depth(const tag_XMLElement* node, int limit) {
  if (!node) return 0;
  std::vector<std::pair<const tag_XMLElement*, int>> pending{{node, 1}};
  int deepest = 0;
  while (!pending.empty()) {
    auto [n, level] = pending.back();
    pending.pop_back();
    deepest = std::max(deepest, level);
    if (deepest > limit) return deepest;
    for (const tag_XMLElement* c = n->firstChild; c; c = c->nextSib) pending.push_back({c, level + 1});
  }
  return deepest;
}

DWORD ReadUnsigned32(const char* text) {
  if (!text) return 0;
  const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
  while (*p == ' ' || (*p >= '\t' && *p <= '\r')) ++p;
  bool negative = false;
  if (*p == '+' || *p == '-') negative = (*p++ == '-');
  uint64_t value = 0;
  bool overflow = false;
  for (; *p >= '0' && *p <= '9'; ++p) {
    value = value * 10 + (*p - '0');
    if (value > 0xFFFFFFFFull) {
      overflow = true;
      value = 0xFFFFFFFFull;
    }
  }
  if (overflow) return 0xFFFFFFFFu;
  return negative ? DWORD(0u - DWORD(value)) : DWORD(value);
}

int AsciiCompareNoCase(const char* a, const char* b) {
  for (;; ++a, ++b) {
    int ca = static_cast<unsigned char>(*a), cb = static_cast<unsigned char>(*b);
    if (ca >= 'A' && ca <= 'Z') ca += 32;
    if (cb >= 'A' && cb <= 'Z') cb += 32;
    if (ca != cb || !ca) return ca - cb;
  }
}

char* InnerText(const tag_XMLElement* node) {
  std::string text;
  if (node) {
    // Depth-first over the descendants without recursion, so deep trees cannot exhaust the stack.
    std::vector<const tag_XMLElement*> stack;
    if (node->firstChild) stack.push_back(node->firstChild);
    while (!stack.empty()) {
      const tag_XMLElement* n = stack.back();
      stack.pop_back();
      if (n->nextSib) stack.push_back(n->nextSib);
      if (n->firstChild) stack.push_back(n->firstChild);
      else if (n->value) text += n->value;
    }
  }
  char* buffer = new char[text.size() + 16]();
  memcpy(buffer, text.data(), text.size());
  return buffer;
}

}  // namespace xmltree

void FreeXmlNodePtr(tag_XMLElement* node) {
  // Iterative: a hostile document may nest deeper than the stack allows recursion.
  std::vector<tag_XMLElement*> pending;
  while (node || !pending.empty()) {
    if (!node) {
      node = pending.back();
      pending.pop_back();
    }
    if (node->firstChild) pending.push_back(node->firstChild);
    tag_XMLElement* next = node->nextSib;
    delete[] node->name;
    delete[] node->value;
    for (tag_XmlAtt* a = node->firstAtt; a;) {
      tag_XmlAtt* following = a->next;
      delete[] a->name;
      delete[] a->value;
      delete a;
      a = following;
    }
    delete node;
    node = next;
  }
}

tag_XMLElement* XML2Tree(const char* text, int length, int utf8Flag) {
  return xmltree::Parse(text, length, utf8Flag, false);
}

tag_XMLElement* XML2TreeFromFile(const char* path, int utf8Flag) {
  return xmltree::ParseFile(path, utf8Flag, false);
}

namespace TopSchema {

tag_XMLElement* XML2Tree(const char* text, int length, int utf8Flag) {
  return xmltree::Parse(text, length, utf8Flag, true);
}

tag_XMLElement* XML2Tree(const char* text, int length) {
  if (tag_XMLElement* root = XML2Tree(text, length, 1)) return root;
  if (!text || length <= 0) return nullptr;
  // Not UTF-8: taken as the system code page. (A NUL inside would not parse either way.)
  char* utf8 = CXmlBuilder::MultiByteToUtf8(text, length);
  tag_XMLElement* root = utf8 ? XML2Tree(utf8, int(strlen(utf8)), 1) : nullptr;
  delete[] utf8;
  return root;
}

tag_XMLElement* XML2Tree(const char* path) { return xmltree::ParseFile(path, 1, true); }

}  // namespace TopSchema
