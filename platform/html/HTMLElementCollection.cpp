/*
 * Gathers elements below a node into a flat list of node pointers and answers length, index and
 * tag queries from it. The lists share the document state, which keeps the nodes alive.
 */
#include "platform/html/HTMLElementCollection.h"

#include <strings.h>

namespace {

// Stores an element before going into its children, which gives document order. Text and comments
// are passed over.
void CollectElements(xmlNodePtr node, std::vector<xmlNodePtr>* out) {
  for (xmlNodePtr c = node->children; c; c = c->next) {
    if (c->type != XML_ELEMENT_NODE) continue;
    out->push_back(c);
    CollectElements(c, out);
  }
}

}  // namespace

std::shared_ptr<IHTMLElementCollection> IHTMLElementCollection::Descendants(
    const std::shared_ptr<CHtmlDocumentState>& document, xmlNodePtr root) {
  std::vector<xmlNodePtr> nodes;
  CollectElements(root, &nodes);
  return std::make_shared<IHTMLElementCollection>(document, std::move(nodes));
}

HRESULT IHTMLElementCollection::get_length(LONG* length) const {
  if (!length) return E_POINTER;
  *length = static_cast<LONG>(m_nodes.size());
  return S_OK;
}

// Makes a new wrapper on each call, so two results for one index are different objects over the
// same node; compare RawNode to tell identity.
HRESULT IHTMLElementCollection::item(LONG index, std::shared_ptr<IHTMLElement>* element) const {
  if (!element) return E_POINTER;
  *element = nullptr;
  if (index >= 0 && static_cast<size_t>(index) < m_nodes.size())
    *element = std::make_shared<IHTMLElement>(m_document, m_nodes[static_cast<size_t>(index)]);
  return S_OK;
}

HRESULT IHTMLElementCollection::tags(LPCSTR tag, std::shared_ptr<IHTMLElementCollection>* subset) const {
  if (!subset) return E_POINTER;
  if (!tag) return E_INVALIDARG;
  std::vector<xmlNodePtr> nodes;
  for (xmlNodePtr n : m_nodes)
    if (strcasecmp(reinterpret_cast<const char*>(n->name), tag) == 0) nodes.push_back(n);
  *subset = std::make_shared<IHTMLElementCollection>(m_document, std::move(nodes));
  return S_OK;
}
