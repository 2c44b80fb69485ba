#pragma once
// The schema library's few ways of touching XML trees, over the TopSchema set of the
// XML library (tree, navigator, builder). Private to the library.

#include <memory>
#include <string>

#include "foundation/XmlBuilder.h"
#include "foundation/XmlTree.h"
#include "schema/Value.h"

namespace TopSchema {
namespace xml {

// A new stand-alone element owned by the caller.
tag_XMLElement* NewElement(const char* name, const char* text = nullptr);
inline tag_XMLElement* NewElement(const char* name, const std::string& text) {
  return NewElement(name, text.c_str());
}
tag_XMLElement* AddChild(tag_XMLElement* parent, const char* name, const char* text = nullptr);
inline tag_XMLElement* AddChild(tag_XMLElement* parent, const char* name, const std::string& text) {
  return AddChild(parent, name, text.c_str());
}
void AddAttr(tag_XMLElement* element, const char* name, const std::string& value);
// Appends a finished tree under the parent; a NULL child is left out.
void Insert(tag_XMLElement* parent, tag_XMLElement* child);

// Appends children to one parent behind the last one it appended, so long runs (thousands
// of options) cost no walk along the children already there. Only children
// appended through it may be appended to the parent while it is in use.
class ChildAppender {
 public:
  explicit ChildAppender(tag_XMLElement* parent) : m_parent(parent) {}
  // Appends a finished tree (with any chain behind it); a NULL child is left out.
  void Insert(tag_XMLElement* child);

 private:
  tag_XMLElement* m_parent;
  tag_XMLElement* m_last = nullptr;  // NULL until the first append
};

const char* Name(const tag_XMLElement* e);
const char* Text(const tag_XMLElement* e);  // NULL when the element has none
tag_XMLElement* FirstChild(const tag_XMLElement* e);
tag_XMLElement* NextSib(const tag_XMLElement* e);
tag_XmlAtt* FirstAtt(const tag_XMLElement* e);
const char* AttName(const tag_XmlAtt* a);
const char* AttValue(const tag_XmlAtt* a);
tag_XmlAtt* NextAtt(const tag_XmlAtt* a);
std::string Attr(const tag_XMLElement* e, const char* name);  // "" when absent
inline bool NameIs(const tag_XMLElement* e, const char* name) {
  const char* n = Name(e);
  return n && std::string(n) == name;
}

// A value read from an element: with attributes a CAttrValue carrying them (a later
// attribute of one name replacing an earlier one), without them a plain CValue; the text
// is the element's own, empty when it has none. The caller owns the result.
CValue* ValueFromElement(const tag_XMLElement* e);

// Schema documents and value fragments nest a handful of element levels (a complex field in
// a complex field adds two); the reader and the value utilities walk them recursively, so a
// text nested deeper than this is refused instead of read.
constexpr int kMaxNesting = 64;

// Whether the element, its subtree or a following sibling's reaches deeper than `levels`
// element levels, the element itself being level 1. Counted without recursion.
bool NestsDeeperThan(const tag_XMLElement* e, int levels);
// NestsDeeperThan(e, kMaxNesting), with the refusal written to the program log.
bool RefuseTooDeep(const tag_XMLElement* e);

struct TreeDeleter {
  void operator()(tag_XMLElement* tree) const { FreeXmlNodePtr(tree); }
};
using Tree = std::unique_ptr<tag_XMLElement, TreeDeleter>;

// A schema text or fragment parsed as XML2Tree does (with and without flag); NULL when it
// does not parse or nests deeper than kMaxNesting.
Tree Parse(const char* text, long length, int flag);
Tree Parse(const std::string& text);

// The serialised element and its following siblings, as the builder writes them.
std::string Serialize(const tag_XMLElement* tree);

}  // namespace xml
}  // namespace TopSchema
