// Off-screen HTML documents for reading and editing item descriptions without showing them:
// CHtmlDocument parses a text, CHtmlElement and CHtmlElementCollection walk and change it.
//
// Every failure becomes an empty result (an empty wrapper, an empty text, 0); nothing throws
// and nothing is reported. Texts in and out are GBK. Each wrapper holds a reference of its
// own, so an element stays usable after the document object that produced it is gone.
#pragma once

#include <memory>

#include "platform/base/CodePage.h"
#include "platform/base/String.h"
#include "platform/html/Html.h"

class CHtmlElementCollection;

class CHtmlElement {
 public:
  CHtmlElement() = default;
  explicit CHtmlElement(std::shared_ptr<IHTMLElement> element) : m_element(std::move(element)) {}

  bool IsValid() const { return m_element != nullptr; }
  void Attach(std::shared_ptr<IHTMLElement> element) { m_element = std::move(element); }

  // The attribute's value; empty when the element has no such attribute.
  CString GetAttribute(LPCSTR name, LONG flags = 0) const;
  void SetAttribute(LPCSTR name, LPCSTR value);
  CString GetInnerHTML() const;
  void SetInnerHTML(LPCSTR html);
  CString GetInnerText() const;
  CString& GetInnerTextString(CString& text) const;
  // where: "beforeBegin", "afterBegin", "beforeEnd" or "afterEnd". 1 on success.
  BOOL InsertAdjacentHTML(LPCSTR where, LPCSTR html);
  // Removes the element; without `deep` its children stay in its place.
  void RemoveNode(BOOL deep);
  // 1 when one of the element's child nodes is text.
  BOOL HasTextChild() const;
  CHtmlElementCollection GetElementsByTagName(LPCSTR tag) const;
  // The first element below this one with the tag; with an attribute name and a value, the
  // first whose attribute equals the value exactly (case-sensitive).
  CHtmlElement FindElement(LPCSTR tag, LPCSTR attributeName = nullptr, LPCSTR value = nullptr) const;

 private:
  std::shared_ptr<IHTMLElement> m_element;
};

class CHtmlElementCollection {
 public:
  CHtmlElementCollection() = default;
  explicit CHtmlElementCollection(std::shared_ptr<IHTMLElementCollection> collection)
      : m_collection(std::move(collection)) {}

  bool IsValid() const { return m_collection != nullptr; }
  void Attach(std::shared_ptr<IHTMLElementCollection> collection) { m_collection = std::move(collection); }
  LONG GetLength() const;
  // The empty element for an index outside 0..length-1.
  CHtmlElement Item(LONG index) const;

 private:
  std::shared_ptr<IHTMLElementCollection> m_collection;
};

class CHtmlDocument {
 public:
  // Parses 8-bit text in the code page (0: the program's code page). length <= 0: up to the
  // text's NUL; otherwise it must be the text's full length. 1 on success.
  BOOL LoadHtmlText(LPCSTR text, int length = 0, UINT codePage = CP_ACP);
  BOOL Create(const char16_t* html);

  CHtmlElement GetBody() const;
  CHtmlElementCollection GetAll() const;
  CHtmlElementCollection GetImages() const;

 private:
  std::shared_ptr<IHTMLDocument2> m_document;
};
