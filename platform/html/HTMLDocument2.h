// An off-screen HTML document: parsed from a text, never shown, with no script run and
// nothing fetched (no network access, no navigation).
#pragma once

#include <memory>

#include "platform/html/HTMLElementCollection.h"

class IHTMLDocument2 {
 public:
  explicit IHTMLDocument2(std::shared_ptr<CHtmlDocumentState> document)
      : m_document(std::move(document)) {}

  // Parses UTF-16 markup (a whole page or only body content) into a new document.
  static HRESULT ParseString(const char16_t* html, std::shared_ptr<IHTMLDocument2>* document);

  HRESULT get_body(std::shared_ptr<IHTMLElement>* body) const;
  // Every element of the document, <html> included, in document order.
  HRESULT get_all(std::shared_ptr<IHTMLElementCollection>* all) const;
  HRESULT get_images(std::shared_ptr<IHTMLElementCollection>* images) const;

 private:
  std::shared_ptr<CHtmlDocumentState> m_document;
};
