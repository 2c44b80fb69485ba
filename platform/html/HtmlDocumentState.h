// The libxml2 document behind one parsed HTML text, shared by every node, element and
// collection handed out for it (each holds a reference, so a result stays usable after the
// object that produced it is gone, as with MSHTML's reference-counted objects).
//
// Nodes are never freed while the document lives: a node that is removed or replaced is only
// unlinked and kept here, so a wrapper that still points at it stays valid instead of reading
// freed memory. Everything is freed with the document.
#pragma once

#include <libxml/HTMLparser.h>

#include <string>
#include <vector>

#include "platform/base/String.h"

class CHtmlDocumentState {
 public:
  // Parses a whole document (UTF-8). Text without <html> or <body> is taken as the body's
  // content, so leading text is not wrapped in a paragraph. Never fails: the worst input
  // gives an empty body.
  explicit CHtmlDocumentState(const std::string& utf8);
  ~CHtmlDocumentState();
  CHtmlDocumentState(const CHtmlDocumentState&) = delete;
  CHtmlDocumentState& operator=(const CHtmlDocumentState&) = delete;

  htmlDocPtr Doc() const { return m_doc; }
  xmlNodePtr Body() const { return m_body; }

  // Unlinks the node from its tree and keeps it until the document goes.
  void Detach(xmlNodePtr node);
  // Parses an HTML fragment (UTF-8) into new nodes of this document, not yet linked anywhere.
  std::vector<xmlNodePtr> ParseFragment(const std::string& utf8);

  // Link an unlinked node into the tree. Unlike libxml2's own calls these never merge a
  // text node into its neighbour (which frees it), so a wrapper holding it stays valid.
  static void LinkBefore(xmlNodePtr reference, xmlNodePtr node);
  static void LinkAfter(xmlNodePtr reference, xmlNodePtr node);
  static void AppendChild(xmlNodePtr parent, xmlNodePtr node);

  // The markup of the node's children (innerHTML) and of the node itself, in UTF-8.
  static std::string InnerHtml(xmlNodePtr node);
  static std::string OuterHtml(xmlNodePtr node);

  // Text conversions at the edge: the program's texts are GBK, libxml2's are UTF-8.
  static std::string Utf8FromGbk(const char* gbk);
  static std::string Utf8FromUtf16(const char16_t* utf16);
  static CString GbkFromUtf8(const std::string& utf8);
  // For markup: a character GBK lacks is written as a character reference (U+00A0 as
  // "&nbsp;") instead of '?', so descriptions keep every character through an edit.
  static CString GbkMarkupFromUtf8(const std::string& utf8);
  // For plain text: a no-break space reads as a space.
  static CString GbkTextFromUtf8(const std::string& utf8);

 private:
  htmlDocPtr m_doc = nullptr;
  xmlNodePtr m_body = nullptr;
  std::vector<xmlNodePtr> m_detached;
};
