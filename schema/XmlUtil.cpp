/*
 * Builds, reads, parses and serialises XML trees for the rest of the schema code. Building and
 * writing go through a short-lived CXmlBuilder, while the read accessors pass NULL through, so
 * lookups can be chained on an element that may be absent. Both Parse functions hand back a tree
 * only after the nesting check.
 */
#include "schema/XmlUtil.h"

#include <vector>

#include "schema/SchemaLog.h"

namespace TopSchema {
namespace xml {

tag_XMLElement* NewElement(const char* name, const char* text) {
  CXmlBuilder builder;
  builder.CreateRootNode(name, text, nullptr);
  return builder.Detach();
}

tag_XMLElement* AddChild(tag_XMLElement* parent, const char* name, const char* text) {
  return CXmlBuilder::AddNode(parent, name, text, 0);
}

void AddAttr(tag_XMLElement* element, const char* name, const std::string& value) {
  CXmlBuilder::AddAtt(element, name, value.c_str());
}

void Insert(tag_XMLElement* parent, tag_XMLElement* child) {
  if (parent && child) CXmlBuilder::InsertNode(parent, child);
}

void ChildAppender::Insert(tag_XMLElement* child) {
  if (!m_parent || !child) return;
  // Later appends link straight behind m_last and set the parent here, since InsertNode is not
  // involved.
  if (m_last) {
    child->parent = m_parent;
    m_last->nextSib = child;
  } else {
    CXmlBuilder::InsertNode(m_parent, child);  // behind any children the parent had
  }
  // The child may bring siblings of its own, so m_last moves on to the end of that chain.
  for (m_last = child; m_last->nextSib; m_last = m_last->nextSib) {
  }
}

const char* Name(const tag_XMLElement* e) { return e ? e->name : nullptr; }
const char* Text(const tag_XMLElement* e) { return e ? e->value : nullptr; }
tag_XMLElement* FirstChild(const tag_XMLElement* e) { return e ? e->firstChild : nullptr; }
tag_XMLElement* NextSib(const tag_XMLElement* e) { return e ? e->nextSib : nullptr; }
tag_XmlAtt* FirstAtt(const tag_XMLElement* e) { return e ? e->firstAtt : nullptr; }
const char* AttName(const tag_XmlAtt* a) { return a ? a->name : nullptr; }
const char* AttValue(const tag_XmlAtt* a) { return a ? a->value : nullptr; }
tag_XmlAtt* NextAtt(const tag_XmlAtt* a) { return a ? a->next : nullptr; }

std::string Attr(const tag_XMLElement* e, const char* name) {
  // The first attribute of the name wins here, while ValueFromElement keeps the last one.
  for (const tag_XmlAtt* a = FirstAtt(e); a; a = a->next)
    if (a->name && std::string(a->name) == name) return a->value ? a->value : "";
  return std::string();
}

CValue* ValueFromElement(const tag_XMLElement* e) {
  const char* text = Text(e);
  if (!FirstAtt(e)) return new CValue(text ? text : "");
  auto* value = new CAttrValue();
  if (text) value->SetValue(text);
  for (const tag_XmlAtt* a = FirstAtt(e); a; a = a->next)
    if (a->name) value->SetAttKeyValue(a->name, a->value ? a->value : "");
  return value;
}

bool NestsDeeperThan(const tag_XMLElement* e, int levels) {
  // The sibling to go on with at each open level; never more than `levels` entries.
  std::vector<const tag_XMLElement*> resume;
  // level stays one above the number of entries in resume. With levels 1, an element with one
  // child pushes its sibling, goes to level 2 and returns true.
  int level = 1;
  for (;;) {
    while (e) {
      if (level > levels) return true;
      if (e->firstChild) {
        // Pushed even when NULL, so that each step down has one entry to pop on the way up.
        resume.push_back(e->nextSib);
        e = e->firstChild;
        ++level;
      } else {
        e = e->nextSib;
      }
    }
    if (resume.empty()) return false;
    e = resume.back();
    resume.pop_back();
    --level;
  }
}

bool RefuseTooDeep(const tag_XMLElement* e) {
  if (!NestsDeeperThan(e, kMaxNesting)) return false;
  SchemaLogError("Schema XML refused: elements nested deeper than " + std::to_string(kMaxNesting) +
                 " levels");
  return true;
}

Tree Parse(const char* text, long length, int flag) {
  Tree tree(XML2Tree(text, static_cast<int>(length), flag));
  // A failed parse is NULL here, which does not count as too deep, so it is returned without a log
  // entry.
  if (RefuseTooDeep(tree.get())) tree.reset();
  return tree;
}

Tree Parse(const std::string& text) {
  Tree tree(XML2Tree(text.c_str(), static_cast<int>(text.size())));
  if (RefuseTooDeep(tree.get())) tree.reset();
  return tree;
}

std::string Serialize(const tag_XMLElement* tree) {
  if (!tree) return std::string();
  CXmlBuilder builder;
  builder.Attach(const_cast<tag_XMLElement*>(tree), nullptr);
  std::vector<char> buffer(builder.CalcXmlLength() + 1, 0);
  builder.GetXmlData(buffer.data(), static_cast<int>(buffer.size()));
  // The builder only borrowed the tree; detaching it leaves the tree with the caller.
  builder.Detach();
  return std::string(buffer.data());
}

}  // namespace xml
}  // namespace TopSchema
