/*
 * Reads and edits one element of the libxml2 tree on behalf of callers that speak GBK. Readers
 * take from the node or its subtree and convert from UTF-8 on the way out; writers convert to
 * UTF-8 first, then change the tree. New markup is parsed by the shared document state and linked
 * in node by node, and replaced children are handed to that state instead of being freed.
 */
#include "platform/html/HTMLElement.h"

#include <strings.h>

#include "platform/html/HTMLElementCollection.h"

namespace {

std::string LowerAscii(const char* text) {
  std::string out(text ? text : "");
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

// Walks the children depth first, so the pieces come out in document order. An x, a br and a y
// give x, CR LF, y.
void AppendText(xmlNodePtr node, std::string* out) {
  for (xmlNodePtr c = node->children; c; c = c->next) {
    if (c->type == XML_TEXT_NODE || c->type == XML_CDATA_SECTION_NODE) {
      if (c->content) *out += reinterpret_cast<const char*>(c->content);
    } else if (c->type == XML_ELEMENT_NODE) {
      const char* name = reinterpret_cast<const char*>(c->name);
      if (strcasecmp(name, "br") == 0)
        *out += "\r\n";
      else if (strcasecmp(name, "script") != 0 && strcasecmp(name, "style") != 0)
        AppendText(c, out);
    }
  }
}

}  // namespace

HRESULT IHTMLElement::get_tagName(CString* name) const {
  if (!name) return E_POINTER;
  *name = CString(reinterpret_cast<const char*>(m_node->name));
  // libxml2's HTML parser stores tag names in lower case.
  name->MakeUpper();
  return S_OK;
}

HRESULT IHTMLElement::getAttribute(LPCSTR name, LONG, CString* value) const {
  if (!value) return E_POINTER;
  // Cleared before the name is checked, so a refused call leaves an empty text and no stale value.
  value->Empty();
  if (!name || !*name) return E_INVALIDARG;
  std::string key = LowerAscii(name);
  // Attribute names are ASCII in practice, but a parsed document may keep their case.
  for (xmlAttrPtr a = m_node->properties; a; a = a->next) {
    if (strcasecmp(reinterpret_cast<const char*>(a->name), key.c_str()) != 0) continue;
    // Joins the text and entity parts of the value into a newly allocated string, which has to be
    // freed here. An attribute written without a value can give null; it reads as empty, still
    // with S_OK.
    xmlChar* text = xmlNodeListGetString(m_node->doc, a->children, 1);
    *value = CHtmlDocumentState::GbkFromUtf8(text ? reinterpret_cast<const char*>(text) : "");
    xmlFree(text);
    return S_OK;
  }
  return S_FALSE;
}

HRESULT IHTMLElement::setAttribute(LPCSTR name, LPCSTR value, LONG) {
  if (!name || !*name) return E_INVALIDARG;
  std::string key = LowerAscii(name);
  // xmlSetProp compares names exactly. If the element had Title and the key stayed title, a second
  // attribute would be added beside the first.
  for (xmlAttrPtr a = m_node->properties; a; a = a->next) {
    if (strcasecmp(reinterpret_cast<const char*>(a->name), key.c_str()) == 0) {
      key = reinterpret_cast<const char*>(a->name);  // keep the spelling it has
      break;
    }
  }
  std::string text = CHtmlDocumentState::Utf8FromGbk(value);
  // The value is plain text; the writer escapes it.
  return xmlSetProp(m_node, BAD_CAST key.c_str(), BAD_CAST text.c_str()) ? S_OK : E_FAIL;
}

HRESULT IHTMLElement::get_className(CString* value) const {
  // An element without a class reads as an empty text with S_OK; only getAttribute tells missing
  // from empty.
  HRESULT hr = getAttribute("class", 0, value);
  return hr == S_FALSE ? S_OK : hr;
}

HRESULT IHTMLElement::get_id(CString* value) const {
  HRESULT hr = getAttribute("id", 0, value);
  return hr == S_FALSE ? S_OK : hr;
}

// Uses the markup conversion, so what is read here can be given back to put_innerHTML without
// losing characters.
HRESULT IHTMLElement::get_innerHTML(CString* html) const {
  if (!html) return E_POINTER;
  *html = CHtmlDocumentState::GbkMarkupFromUtf8(CHtmlDocumentState::InnerHtml(m_node));
  return S_OK;
}

HRESULT IHTMLElement::get_outerHTML(CString* html) const {
  if (!html) return E_POINTER;
  *html = CHtmlDocumentState::GbkMarkupFromUtf8(CHtmlDocumentState::OuterHtml(m_node));
  return S_OK;
}

// Each Detach moves the next child to the front, so the loop ends when none is left. A null or
// empty html then simply leaves the element empty.
HRESULT IHTMLElement::put_innerHTML(LPCSTR html) {
  while (xmlNodePtr child = m_node->children) m_document->Detach(child);
  for (xmlNodePtr node : m_document->ParseFragment(CHtmlDocumentState::Utf8FromGbk(html)))
    CHtmlDocumentState::AppendChild(m_node, node);
  return S_OK;
}

HRESULT IHTMLElement::get_innerText(CString* text) const {
  if (!text) return E_POINTER;
  std::string utf8;
  AppendText(m_node, &utf8);
  *text = CHtmlDocumentState::GbkTextFromUtf8(utf8);
  return S_OK;
}

HRESULT IHTMLElement::put_innerText(LPCSTR text) {
  while (xmlNodePtr child = m_node->children) m_document->Detach(child);
  std::string utf8 = CHtmlDocumentState::Utf8FromGbk(text);
  // An empty text makes no node at all, so the element ends up without children.
  if (!utf8.empty()) {
    xmlNodePtr node = xmlNewDocTextLen(m_node->doc, BAD_CAST utf8.data(), static_cast<int>(utf8.size()));
    if (!node) return E_OUTOFMEMORY;
    CHtmlDocumentState::AppendChild(m_node, node);
  }
  return S_OK;
}

HRESULT IHTMLElement::insertAdjacentHTML(LPCSTR where, LPCSTR html) {
  if (!where) return E_INVALIDARG;
  bool outside = strcasecmp(where, "beforeBegin") == 0 || strcasecmp(where, "afterEnd") == 0;
  bool inside = strcasecmp(where, "afterBegin") == 0 || strcasecmp(where, "beforeEnd") == 0;
  if (!outside && !inside) return E_INVALIDARG;
  // Tested before parsing, because parsed nodes that are never linked would have no owner. The
  // root's parent is the document node, not an element, so the root is refused here too.
  if (outside && (!m_node->parent || m_node->parent->type != XML_ELEMENT_NODE)) return E_FAIL;

  std::vector<xmlNodePtr> nodes = m_document->ParseFragment(CHtmlDocumentState::Utf8FromGbk(html));
  if (strcasecmp(where, "beforeBegin") == 0) {
    for (xmlNodePtr n : nodes) CHtmlDocumentState::LinkBefore(m_node, n);
  } else if (strcasecmp(where, "afterEnd") == 0) {
    // The anchor moves along to keep the order: a and b become element, a, b. With a fixed anchor
    // they would come out as element, b, a.
    xmlNodePtr anchor = m_node;
    for (xmlNodePtr n : nodes) {
      CHtmlDocumentState::LinkAfter(anchor, n);
      anchor = n;
    }
  } else if (strcasecmp(where, "afterBegin") == 0) {
    // The old first child stays the reference, so a and b land as a, b, first. In an empty element
    // it stays null throughout and each node is appended.
    xmlNodePtr first = m_node->children;
    for (xmlNodePtr n : nodes) {
      if (first)
        CHtmlDocumentState::LinkBefore(first, n);
      else
        CHtmlDocumentState::AppendChild(m_node, n);
    }
  } else {
    for (xmlNodePtr n : nodes) CHtmlDocumentState::AppendChild(m_node, n);
  }
  return S_OK;
}

HRESULT IHTMLElement::get_all(std::shared_ptr<IHTMLElementCollection>* all) const {
  if (!all) return E_POINTER;
  *all = IHTMLElementCollection::Descendants(m_document, m_node);
  return S_OK;
}
