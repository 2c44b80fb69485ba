#include "foundation/HtmlDocument.h"

#include <cstring>
#include <vector>

namespace {

// Runs one call on the document model; anything it throws becomes the empty result.
template <class T, class F>
T Guarded(T empty, F&& call) {
  try {
    return call();
  } catch (...) {
    return empty;
  }
}

}  // namespace

CString CHtmlElement::GetAttribute(LPCSTR name, LONG flags) const {
  return Guarded(CString(), [&] {
    CString value;
    if (!m_element || m_element->getAttribute(name, flags, &value) != S_OK) return CString();
    return value;
  });
}

void CHtmlElement::SetAttribute(LPCSTR name, LPCSTR value) {
  Guarded(0, [&] {
    if (m_element) m_element->setAttribute(name, value, 0);
    return 0;
  });
}

CString CHtmlElement::GetInnerHTML() const {
  return Guarded(CString(), [&] {
    CString html;
    if (!m_element || FAILED(m_element->get_innerHTML(&html))) return CString();
    return html;
  });
}

void CHtmlElement::SetInnerHTML(LPCSTR html) {
  Guarded(0, [&] {
    if (m_element) m_element->put_innerHTML(html);
    return 0;
  });
}

CString CHtmlElement::GetInnerText() const {
  return Guarded(CString(), [&] {
    CString text;
    if (!m_element || FAILED(m_element->get_innerText(&text))) return CString();
    return text;
  });
}

CString& CHtmlElement::GetInnerTextString(CString& text) const {
  text = GetInnerText();
  return text;
}

BOOL CHtmlElement::InsertAdjacentHTML(LPCSTR where, LPCSTR html) {
  return Guarded(FALSE, [&] {
    return m_element && SUCCEEDED(m_element->insertAdjacentHTML(where, html)) ? TRUE : FALSE;
  });
}

void CHtmlElement::RemoveNode(BOOL deep) {
  Guarded(0, [&] {
    if (m_element) m_element->removeNode(deep ? VARIANT_TRUE : VARIANT_FALSE, nullptr);
    return 0;
  });
}

BOOL CHtmlElement::HasTextChild() const {
  return Guarded(FALSE, [&] {
    if (!m_element) return FALSE;
    std::shared_ptr<IHTMLDOMNode> node;
    if (FAILED(m_element->get_firstChild(&node))) return FALSE;
    while (node) {
      LONG type = 0;
      if (FAILED(node->get_nodeType(&type))) return FALSE;
      if (type == HTML_NODE_TEXT) return TRUE;
      std::shared_ptr<IHTMLDOMNode> next;
      if (FAILED(node->get_nextSibling(&next))) return FALSE;
      node = std::move(next);
    }
    return FALSE;
  });
}

CHtmlElementCollection CHtmlElement::GetElementsByTagName(LPCSTR tag) const {
  return Guarded(CHtmlElementCollection(), [&] {
    std::shared_ptr<IHTMLElementCollection> all, tagged;
    if (!m_element || FAILED(m_element->get_all(&all)) || !all || FAILED(all->tags(tag, &tagged)))
      return CHtmlElementCollection();
    return CHtmlElementCollection(tagged);
  });
}

CHtmlElement CHtmlElement::FindElement(LPCSTR tag, LPCSTR attributeName, LPCSTR value) const {
  return Guarded(CHtmlElement(), [&] {
    CHtmlElementCollection tagged = GetElementsByTagName(tag);
    LONG length = tagged.GetLength();
    if (length <= 0) return CHtmlElement();
    if (!attributeName || !value) return tagged.Item(0);
    // "class" and "id" are read as the element's class name and id, any other name as an
    // attribute; an element without the attribute never matches, not even an empty value.
    for (LONG i = 0; i < length; ++i) {
      CHtmlElement member = tagged.Item(i);
      if (!member.IsValid()) return CHtmlElement();
      CString found;
      if (member.m_element->getAttribute(attributeName, 0, &found) != S_OK) continue;
      if (std::strcmp(found, value) == 0) return member;
    }
    return CHtmlElement();
  });
}

LONG CHtmlElementCollection::GetLength() const {
  return Guarded(LONG{0}, [&] {
    LONG length = 0;
    if (!m_collection || FAILED(m_collection->get_length(&length))) return LONG{0};
    return length;
  });
}

CHtmlElement CHtmlElementCollection::Item(LONG index) const {
  return Guarded(CHtmlElement(), [&] {
    std::shared_ptr<IHTMLElement> element;
    if (!m_collection || FAILED(m_collection->item(index, &element))) return CHtmlElement();
    return CHtmlElement(element);
  });
}

BOOL CHtmlDocument::LoadHtmlText(LPCSTR text, int length, UINT codePage) {
  return Guarded(FALSE, [&] {
    if (!text) return FALSE;
    if (length <= 0) length = static_cast<int>(std::strlen(text));
    std::vector<char16_t> wide(static_cast<size_t>(length) + 1);
    // A length shorter than the text makes the conversion fail; the document is then not
    // built from an unterminated, half-filled buffer.
    if (MultiByteToWideChar(codePage, 0, text, -1, wide.data(), length + 1) == 0) return FALSE;
    return Create(wide.data());
  });
}

BOOL CHtmlDocument::Create(const char16_t* html) {
  return Guarded(FALSE, [&] {
    m_document.reset();
    std::shared_ptr<IHTMLDocument2> document;
    if (FAILED(IHTMLDocument2::ParseString(html, &document)) || !document) return FALSE;
    m_document = std::move(document);
    return TRUE;
  });
}

CHtmlElement CHtmlDocument::GetBody() const {
  return Guarded(CHtmlElement(), [&] {
    std::shared_ptr<IHTMLElement> body;
    if (!m_document || FAILED(m_document->get_body(&body))) return CHtmlElement();
    return CHtmlElement(body);
  });
}

CHtmlElementCollection CHtmlDocument::GetAll() const {
  return Guarded(CHtmlElementCollection(), [&] {
    std::shared_ptr<IHTMLElementCollection> all;
    if (!m_document || FAILED(m_document->get_all(&all))) return CHtmlElementCollection();
    return CHtmlElementCollection(all);
  });
}

CHtmlElementCollection CHtmlDocument::GetImages() const {
  return Guarded(CHtmlElementCollection(), [&] {
    std::shared_ptr<IHTMLElementCollection> images;
    if (!m_document || FAILED(m_document->get_images(&images))) return CHtmlElementCollection();
    return CHtmlElementCollection(images);
  });
}
