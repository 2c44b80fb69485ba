// A list of elements of one document, in document order. The list is taken when the
// collection is made (MSHTML's collections follow later changes; the program reads its
// collections before it changes the document).
#pragma once

#include <memory>
#include <vector>

#include "platform/html/HTMLElement.h"

class IHTMLElementCollection {
 public:
  IHTMLElementCollection(std::shared_ptr<CHtmlDocumentState> document, std::vector<xmlNodePtr> nodes)
      : m_document(std::move(document)), m_nodes(std::move(nodes)) {}

  // Every element below `root` in document order (root itself not included).
  static std::shared_ptr<IHTMLElementCollection> Descendants(
      const std::shared_ptr<CHtmlDocumentState>& document, xmlNodePtr root);

  HRESULT get_length(LONG* length) const;
  // S_OK with an empty pointer for an index outside 0..length-1.
  HRESULT item(LONG index, std::shared_ptr<IHTMLElement>* element) const;
  // The members whose tag name is `tag` (any letter case).
  HRESULT tags(LPCSTR tag, std::shared_ptr<IHTMLElementCollection>* subset) const;

 private:
  std::shared_ptr<CHtmlDocumentState> m_document;
  std::vector<xmlNodePtr> m_nodes;
};
