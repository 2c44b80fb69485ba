// The XML tree library: plain node records, the navigator CXMLElement and XML2Tree.
//
// Two sets share the node records and one engine: the global set, through which every
// marketplace reply is read, and the TopSchema set of the item-schema library. They differ
// only in a few points, which the navigator takes from its policy:
//  - TopSchema trees hold attribute values in the system code page, global trees keep them
//    as the document's UTF-8 (element values are in the system code page in both);
//  - TopSchema GetEnum tests the start node only when asked to (self flag), and its
//    GetEnumValue does not search the start node's following siblings;
//  - TopSchema GetAttValue compares attribute names exactly, the global one ignores case.
// Values in trees are plain text: a writer escapes them, nobody else.
#pragma once

#include <cstring>
#include <string>

#include "foundation/XmlParser.h"
#include "platform/base/WinTypes.h"

struct tag_XmlAtt {
  char* name;   // owned
  char* value;  // owned, may be NULL for builder-made attributes
  tag_XmlAtt* next;
};

struct tag_XMLElement {
  char* name;                 // owned, UTF-8 as the parser reported it
  char* value;                // owned or NULL: the element's character data
  int isCData;                // nonzero: the builder writes the value as a CDATA section
  tag_XmlAtt* firstAtt;
  tag_XMLElement* parent;     // not owning
  tag_XMLElement* nextSib;
  tag_XMLElement* firstChild;
};

// Frees the node, its subtree and every following sibling with theirs; NULL does nothing.
void FreeXmlNodePtr(tag_XMLElement* node);

// Parses `length` bytes; flag nonzero reads them as UTF-8, 0 as ISO-8859-1. The root of a
// new tree owned by the caller, or NULL when the text does not parse. A tree costs at most
// 16 times the text it comes from: a document whose elements would cost more (runs of
// empty elements) is refused as one that does not parse.
tag_XMLElement* XML2Tree(const char* text, int length, int utf8Flag);
tag_XMLElement* XML2TreeFromFile(const char* path, int utf8Flag);

// The shared engine of both sets (kSchema selects the TopSchema behaviour).
namespace xmltree {

tag_XMLElement* Parse(const char* text, int length, int utf8Flag, bool convertAttValues);
tag_XMLElement* ParseFile(const char* path, int utf8Flag, bool convertAttValues);
// Every walk of a tree keeps its own stack, never one call per level: a document may nest
// deeper than the thread's stack allows.
tag_XMLElement* Search(tag_XMLElement* node, const char* name, int siblings, int self, int depth);
// The levels of elements from the node down (the node alone: 1; NULL: 0), its following
// siblings left out; stops counting once it passes limit.
int Depth(const tag_XMLElement* node, int limit);
// A value read as Windows' strtoul does (32-bit): sign accepted, 4294967295 on overflow.
DWORD ReadUnsigned32(const char* text);
int AsciiCompareNoCase(const char* a, const char* b);
char* InnerText(const tag_XMLElement* node);

extern const char kEmpty[];

template <bool kSchema>
class Navigator {
public:
  Navigator(tag_XMLElement* node = nullptr) : m_node(node), m_destroy(0) {}  // NOLINT
  Navigator(const Navigator& other) : m_node(other.m_node), m_destroy(0) {}
  ~Navigator() {
    if (m_destroy) FreeXmlNodePtr(m_node);
    m_node = nullptr;
  }
  Navigator& operator=(tag_XMLElement* node) {
    m_node = node;
    return *this;
  }
  Navigator& operator=(const Navigator& other) {
    m_node = other.m_node;
    return *this;
  }
  operator tag_XMLElement*() const { return m_node; }  // NOLINT

  void SetDestroyFlag(int flag) { m_destroy = flag; }
  int IsValid() const { return m_node ? 1 : 0; }

  const char* GetName() const { return m_node ? m_node->name : nullptr; }
  const char* GetValue() const { return m_node ? m_node->value : nullptr; }
  tag_XMLElement* GetNextSib() const { return m_node ? m_node->nextSib : nullptr; }
  tag_XMLElement* GetFirstChild() const { return m_node ? m_node->firstChild : nullptr; }
  tag_XMLElement* GetParent() const
    requires kSchema
  {
    return m_node ? m_node->parent : nullptr;
  }

  // Follows the first-child link n+1 times.
  tag_XMLElement* GetChild(int index) const {
    tag_XMLElement* n = m_node;
    for (int i = 0; n && i <= index; ++i) n = n->firstChild;
    return n;
  }
  // Follows the next-sibling link n+1 times.
  tag_XMLElement* GetSib(int index) const {
    tag_XMLElement* n = m_node;
    for (int i = 0; n && i <= index; ++i) n = n->nextSib;
    return n;
  }
  // The first node so named along self, first child, its first child, ...: not a search
  // among the node's children.
  tag_XMLElement* GetChild(const char* name) const {
    for (tag_XMLElement* n = m_node; n && name; n = n->firstChild)
      if (n->name && strcmp(n->name, name) == 0) return n;
    return nullptr;
  }
  // The first node so named along self and its following siblings.
  tag_XMLElement* GetSib(const char* name) const {
    for (tag_XMLElement* n = m_node; n && name; n = n->nextSib)
      if (n->name && strcmp(n->name, name) == 0) return n;
    return nullptr;
  }
  int GetChildCount() const {
    int count = 0;
    for (tag_XMLElement* n = GetFirstChild(); n; n = n->nextSib) ++count;
    return count;
  }

  // Depth-limited search (global form): the start node is always tested.
  tag_XMLElement* GetEnum(const char* name, int siblings, int depth) const
    requires(!kSchema)
  {
    return Search(m_node, name, siblings, 1, depth);
  }
  // Depth-limited search (TopSchema form): the start node is tested only with the self flag.
  tag_XMLElement* GetEnum(const char* name, int siblings, int self, int depth) const
    requires kSchema
  {
    return Search(m_node, name, siblings, self, depth);
  }

  const char* GetEnumValue(const char* name, int depth) const {
    return ValueOf(kSchema ? Search(m_node, name, 0, 1, depth) : Search(m_node, name, 1, 1, depth));
  }
  const char* GetChildValue(const char* name, int depth) const {
    return ValueOf(Search(m_node, name, 0, kSchema ? 0 : 1, depth));
  }
  DWORD GetEnumNumberValue(const char* name, int depth) const {
    return ReadUnsigned32(GetEnumValue(name, depth));
  }
  DWORD GetNumberValue() const { return ReadUnsigned32(GetValue()); }

  const char* GetAttValue(const char* name) const { return AttValue(m_node, name); }
  std::string GetAttValueT(const char* name) const
    requires kSchema
  {
    const char* v = AttValue(m_node, name);
    return v ? std::string(v) : std::string();
  }
  static const char* GetElementAttValue(tag_XMLElement* node, const char* name)
    requires kSchema
  {
    return AttValue(node, name);
  }

  // Case-insensitive comparison of the node's name: 0 when equal, -1 when anything is missing.
  int CompareName(const char* text) const {
    if (!text || !m_node || !m_node->name) return -1;
    return AsciiCompareNoCase(m_node->name, text);
  }

  // New[] buffer (caller frees) with the values of all leaf elements below the node.
  char* GetInnerText() const
    requires kSchema
  {
    return InnerText(m_node);
  }

  // Among the node's children the first named `element` whose attribute `att` has the value
  // `value` (all ignoring ASCII case); else the same one level down through the first child.
  tag_XMLElement* FindByAttValue(const char* element, const char* att, const char* value) const
    requires(!kSchema)
  {
    if (!element || !att || !value) return nullptr;
    for (tag_XMLElement* n = m_node; n; n = n->firstChild)
      for (tag_XMLElement* c = n->firstChild; c; c = c->nextSib) {
        if (!c->name || AsciiCompareNoCase(c->name, element) != 0) continue;
        for (tag_XmlAtt* a = c->firstAtt; a; a = a->next)
          if (a->name && a->value && AsciiCompareNoCase(a->name, att) == 0 &&
              AsciiCompareNoCase(a->value, value) == 0)
            return c;
      }
    return nullptr;
  }

private:
  static const char* ValueOf(const tag_XMLElement* n) { return (n && n->value) ? n->value : kEmpty; }
  static const char* AttValue(const tag_XMLElement* node, const char* name) {
    if (!node || !name) return nullptr;
    for (tag_XmlAtt* a = node->firstAtt; a; a = a->next) {
      if (!a->name) continue;
      if (kSchema ? strcmp(a->name, name) == 0 : AsciiCompareNoCase(a->name, name) == 0) return a->value;
    }
    return nullptr;
  }

  tag_XMLElement* m_node;
  int m_destroy;
};

}  // namespace xmltree

using CXMLElement = xmltree::Navigator<false>;

namespace TopSchema {

using ::tag_XMLElement;
using ::tag_XmlAtt;
using ::FreeXmlNodePtr;
using CXMLElement = xmltree::Navigator<true>;

tag_XMLElement* XML2Tree(const char* text, int length, int utf8Flag);
// First as UTF-8; when that fails, the text is taken as the system code page, converted to
// UTF-8 and parsed once more.
tag_XMLElement* XML2Tree(const char* text, int length);
tag_XMLElement* XML2Tree(const char* path);

}  // namespace TopSchema
