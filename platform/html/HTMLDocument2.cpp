/*
 * Parses UTF-16 markup into a document state, then hands out the body, the element list and the
 * images, which all share that state and so outlive the object they came from.
 */
#include "platform/html/HTMLDocument2.h"

HRESULT IHTMLDocument2::ParseString(const char16_t* html, std::shared_ptr<IHTMLDocument2>* document) {
  if (!document) return E_POINTER;
  *document = nullptr;
  if (!html) return E_INVALIDARG;
  auto state = std::make_shared<CHtmlDocumentState>(CHtmlDocumentState::Utf8FromUtf16(html));
  *document = std::make_shared<IHTMLDocument2>(std::move(state));
  return S_OK;
}

HRESULT IHTMLDocument2::get_body(std::shared_ptr<IHTMLElement>* body) const {
  if (!body) return E_POINTER;
  *body = std::make_shared<IHTMLElement>(m_document, m_document->Body());
  return S_OK;
}

// Starts at the document node rather than the root element, which is how html itself gets into the
// list.
HRESULT IHTMLDocument2::get_all(std::shared_ptr<IHTMLElementCollection>* all) const {
  if (!all) return E_POINTER;
  *all = IHTMLElementCollection::Descendants(m_document, reinterpret_cast<xmlNodePtr>(m_document->Doc()));
  return S_OK;
}

HRESULT IHTMLDocument2::get_images(std::shared_ptr<IHTMLElementCollection>* images) const {
  std::shared_ptr<IHTMLElementCollection> all;
  HRESULT hr = get_all(&all);
  if (FAILED(hr)) return hr;
  return all->tags("img", images);
}
