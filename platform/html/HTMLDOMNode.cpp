/*
 * Offers browser-style navigation and node removal over a libxml2 tree. Each step picks a raw node
 * and passes it to Wrap, which makes a new object sharing the same m_document, an IHTMLElement
 * where the node is an element. Removal changes the tree itself, so other wrappers of the same
 * document see it too.
 */
#include "platform/html/HTMLDOMNode.h"

#include "platform/html/HTMLElement.h"

namespace {

// The nodes a page script could see; libxml2's DTD and entity nodes are skipped.
bool IsVisibleNode(xmlNodePtr node) {
  switch (node->type) {
    case XML_ELEMENT_NODE:
    case XML_TEXT_NODE:
    case XML_CDATA_SECTION_NODE:
    case XML_COMMENT_NODE:
      return true;
    default:
      return false;
  }
}

// The starting node is itself a candidate, so callers pass the first child or the next sibling.
xmlNodePtr NextVisible(xmlNodePtr node) {
  while (node && !IsVisibleNode(node)) node = node->next;
  return node;
}

}  // namespace

// Two calls for one node give two objects, so comparing the pointers does not tell whether the
// nodes are the same.
std::shared_ptr<IHTMLDOMNode> IHTMLDOMNode::Wrap(xmlNodePtr node) const {
  if (!node) return nullptr;
  if (node->type == XML_ELEMENT_NODE) return std::make_shared<IHTMLElement>(m_document, node);
  return std::make_shared<IHTMLDOMNode>(m_document, node);
}

std::shared_ptr<IHTMLElement> IHTMLDOMNode::AsElement() const {
  if (m_node->type != XML_ELEMENT_NODE) return nullptr;
  return std::make_shared<IHTMLElement>(m_document, m_node);
}

HRESULT IHTMLDOMNode::get_nodeType(LONG* type) const {
  if (!type) return E_POINTER;
  switch (m_node->type) {
    case XML_ELEMENT_NODE:
      *type = HTML_NODE_ELEMENT;
      break;
    case XML_TEXT_NODE:
    case XML_CDATA_SECTION_NODE:
      *type = HTML_NODE_TEXT;
      break;
    case XML_COMMENT_NODE:
      *type = HTML_NODE_COMMENT;
      break;
    default:
      *type = 0;
  }
  return S_OK;
}

HRESULT IHTMLDOMNode::get_firstChild(std::shared_ptr<IHTMLDOMNode>* child) const {
  if (!child) return E_POINTER;
  *child = Wrap(NextVisible(m_node->children));
  return S_OK;
}

HRESULT IHTMLDOMNode::get_nextSibling(std::shared_ptr<IHTMLDOMNode>* sibling) const {
  if (!sibling) return E_POINTER;
  *sibling = Wrap(NextVisible(m_node->next));
  return S_OK;
}

HRESULT IHTMLDOMNode::get_parentNode(std::shared_ptr<IHTMLDOMNode>* parent) const {
  if (!parent) return E_POINTER;
  // The root element's parent is the libxml2 document node, which is not an element; the root
  // therefore reports a null parent with S_OK.
  xmlNodePtr p = m_node->parent;
  *parent = (p && p->type == XML_ELEMENT_NODE) ? Wrap(p) : nullptr;
  return S_OK;
}

HRESULT IHTMLDOMNode::removeNode(VARIANT_BOOL deep, std::shared_ptr<IHTMLDOMNode>* removed) {
  if (removed) *removed = nullptr;
  // A node that is no longer in the tree, and the document's root, cannot be removed.
  if (!m_node->parent || m_node->parent->type != XML_ELEMENT_NODE) return E_FAIL;
  // A shallow removal keeps the children by moving them, first one first, to the place before this
  // node. This has to come before Detach, while the node still marks that place.
  if (!deep) {
    while (xmlNodePtr child = m_node->children) {
      xmlUnlinkNode(child);
      CHtmlDocumentState::LinkBefore(m_node, child);
    }
  }
  // m_node is wrapped again below, so Detach must leave it allocated.
  m_document->Detach(m_node);
  if (removed) *removed = Wrap(m_node);
  return S_OK;
}
