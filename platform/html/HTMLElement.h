// One element of an off-screen HTML document: attributes, inner markup and text, adjacent
// insertion and the element's descendants. Texts in and out are GBK.
#pragma once

#include "platform/html/HTMLDOMNode.h"

class IHTMLElementCollection;

class IHTMLElement : public IHTMLDOMNode {
 public:
  using IHTMLDOMNode::IHTMLDOMNode;

  // The tag name in capitals ("DIV"), as MSHTML reports it.
  HRESULT get_tagName(CString* name) const;
  // S_OK with the value, or S_FALSE with an empty value when the element has no such
  // attribute. Attribute names are not case-sensitive in HTML.
  HRESULT getAttribute(LPCSTR name, LONG flags, CString* value) const;
  HRESULT setAttribute(LPCSTR name, LPCSTR value, LONG flags);
  HRESULT get_className(CString* value) const;
  HRESULT get_id(CString* value) const;

  HRESULT get_innerHTML(CString* html) const;
  HRESULT put_innerHTML(LPCSTR html);
  HRESULT get_outerHTML(CString* html) const;
  // The element's text without markup; a <br> reads as a line break, script and style text
  // and comments are left out.
  HRESULT get_innerText(CString* text) const;
  // Replaces the element's content with the text, taken as text (no markup).
  HRESULT put_innerText(LPCSTR text);
  // where: "beforeBegin", "afterBegin", "beforeEnd" or "afterEnd" (any letter case).
  // Outside positions need a parent: E_FAIL for a detached element or the root.
  HRESULT insertAdjacentHTML(LPCSTR where, LPCSTR html);

  // Every element below this one, in document order.
  HRESULT get_all(std::shared_ptr<IHTMLElementCollection>* all) const;
};
