// One node of an off-screen HTML document (element, text or comment), with the node calls
// of MSHTML's object model. Results come back as HRESULTs; a missing neighbour is S_OK with
// an empty pointer, as MSHTML gives it.
#pragma once

#include <libxml/tree.h>

#include <memory>

#include "platform/html/HtmlDocumentState.h"

class IHTMLElement;

#ifndef E_POINTER
#define E_POINTER static_cast<HRESULT>(0x80004003u)
#endif

#define VARIANT_TRUE static_cast<VARIANT_BOOL>(-1)
#define VARIANT_FALSE static_cast<VARIANT_BOOL>(0)
typedef int16_t VARIANT_BOOL;

// Node types as the object model numbers them.
#define HTML_NODE_ELEMENT 1
#define HTML_NODE_TEXT 3
#define HTML_NODE_COMMENT 8

class IHTMLDOMNode {
 public:
  IHTMLDOMNode(std::shared_ptr<CHtmlDocumentState> document, xmlNodePtr node)
      : m_document(std::move(document)), m_node(node) {}
  virtual ~IHTMLDOMNode() = default;

  HRESULT get_nodeType(LONG* type) const;
  HRESULT get_firstChild(std::shared_ptr<IHTMLDOMNode>* child) const;
  HRESULT get_nextSibling(std::shared_ptr<IHTMLDOMNode>* sibling) const;
  HRESULT get_parentNode(std::shared_ptr<IHTMLDOMNode>* parent) const;
  // Takes the node out of the document; without `deep` its children stay where it was.
  HRESULT removeNode(VARIANT_BOOL deep, std::shared_ptr<IHTMLDOMNode>* removed);

  // The node as an element, or nullptr when it is not one (MSHTML's QueryInterface).
  std::shared_ptr<IHTMLElement> AsElement() const;

  xmlNodePtr RawNode() const { return m_node; }
  const std::shared_ptr<CHtmlDocumentState>& Document() const { return m_document; }

 protected:
  std::shared_ptr<IHTMLDOMNode> Wrap(xmlNodePtr node) const;

  std::shared_ptr<CHtmlDocumentState> m_document;
  xmlNodePtr m_node;
};
