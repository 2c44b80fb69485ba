/*
 * Owns the libxml2 tree behind a document and does the parsing, linking, serializing and text
 * conversion for the wrapper classes. The constructor settles the tree's shape once, with an html
 * root and a body below it. Fragments are parsed in a temporary document and copied into this one,
 * after which the caller links them. Nodes taken out go to a list that the destructor frees. Text
 * passes through UTF-16 on its way between GBK and UTF-8.
 */
#include "platform/html/HtmlDocumentState.h"

#include <libxml/HTMLtree.h>
#include <libxml/tree.h>
#include <strings.h>

#include "platform/base/CodePage.h"

namespace {

const int kParseOptions = HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING | HTML_PARSE_NONET;

bool IsElement(xmlNodePtr node, const char* name) {
  return node && node->type == XML_ELEMENT_NODE &&
         strcasecmp(reinterpret_cast<const char*>(node->name), name) == 0;
}

xmlNodePtr FindChildElement(xmlNodePtr parent, const char* name) {
  for (xmlNodePtr n = parent ? parent->children : nullptr; n; n = n->next)
    if (IsElement(n, name)) return n;
  return nullptr;
}

// Text without a document frame is parsed inside one, so that libxml2 treats it as body
// content (it would otherwise wrap leading text in a <p>).
htmlDocPtr ParseFramed(const std::string& utf8) {
  std::string framed = "<html><body>" + utf8 + "</body></html>";
  // Naming the encoding keeps a meta charset inside the text from changing how the bytes are
  // decoded.
  return htmlReadMemory(framed.data(), static_cast<int>(framed.size()), nullptr, "UTF-8",
                        kParseOptions);
}

// Tries every opening bracket, in any letter case, so a doctype or comment ahead of the html tag
// does not hide it.
bool HasDocumentFrame(const std::string& text) {
  for (size_t i = text.find('<'); i != std::string::npos; i = text.find('<', i + 1)) {
    if (strncasecmp(text.c_str() + i, "<html", 5) == 0 || strncasecmp(text.c_str() + i, "<body", 5) == 0)
      return true;
  }
  return false;
}

std::string Dump(xmlNodePtr node) {
  xmlBufferPtr buffer = xmlBufferCreate();
  xmlOutputBufferPtr out = xmlOutputBufferCreateBuffer(buffer, nullptr);
  // The last argument turns formatting off, so no line breaks are added that would later read back
  // as text.
  htmlNodeDumpFormatOutput(out, node->doc, node, "UTF-8", 0);
  // The flush must come before the buffer is read. Closing the output does not free the buffer
  // behind it, so both are released, and only after the text has been copied.
  xmlOutputBufferFlush(out);
  std::string text(reinterpret_cast<const char*>(xmlBufferContent(buffer)),
                   static_cast<size_t>(xmlBufferLength(buffer)));
  xmlOutputBufferClose(out);
  xmlBufferFree(buffer);
  return text;
}

}  // namespace

CHtmlDocumentState::CHtmlDocumentState(const std::string& utf8) {
  m_doc = HasDocumentFrame(utf8)
              ? htmlReadMemory(utf8.data(), static_cast<int>(utf8.size()), nullptr, "UTF-8", kParseOptions)
              : ParseFramed(utf8);
  // With no parse result an empty document stands in; it has no root, so both html and body are
  // made below.
  if (!m_doc) m_doc = htmlNewDocNoDtD(nullptr, nullptr);
  // Every document has <html> and <body>, as in the browser.
  xmlNodePtr root = xmlDocGetRootElement(m_doc);
  if (!IsElement(root, "html")) {
    xmlNodePtr html = xmlNewDocNode(m_doc, nullptr, BAD_CAST "html", nullptr);
    if (root) {
      // Replacing comes first: it unlinks the old root, which can then go below the new html. If
      // that root was itself a body, the search below finds it as html's child.
      xmlReplaceNode(root, html);
      xmlAddChild(html, root);
    } else {
      xmlDocSetRootElement(m_doc, html);
    }
    root = html;
  }
  m_body = FindChildElement(root, "body");
  if (!m_body) m_body = xmlNewChild(root, nullptr, BAD_CAST "body", nullptr);
}

CHtmlDocumentState::~CHtmlDocumentState() {
  // Detached subtrees first: their names may live in the document's dictionary.
  for (xmlNodePtr node : m_detached) xmlFreeNode(node);
  xmlFreeDoc(m_doc);
}

// From here on the list owns the subtree, since xmlFreeDoc reaches linked nodes only. A node must
// be listed once and not be linked back in, or the destructor would free it twice.
void CHtmlDocumentState::Detach(xmlNodePtr node) {
  xmlUnlinkNode(node);
  m_detached.push_back(node);
}

// Copies the nodes into this document because the temporary one is freed before returning. Nothing
// here keeps the copies, so the caller has to link them.
std::vector<xmlNodePtr> CHtmlDocumentState::ParseFragment(const std::string& utf8) {
  std::vector<xmlNodePtr> nodes;
  htmlDocPtr fragment = ParseFramed(utf8);
  if (!fragment) return nodes;
  xmlNodePtr body = FindChildElement(xmlDocGetRootElement(fragment), "body");
  // Content after a stray </body> lands behind the body; it belongs to the fragment too.
  for (xmlNodePtr n = body; n; n = n->next) {
    if (n == body) {
      for (xmlNodePtr c = body->children; c; c = c->next) nodes.push_back(xmlDocCopyNode(c, m_doc, 1));
    } else {
      nodes.push_back(xmlDocCopyNode(n, m_doc, 1));
    }
  }
  xmlFreeDoc(fragment);
  // A failed copy comes back null; dropping it lets callers link every result without a test.
  std::erase(nodes, nullptr);
  return nodes;
}

// Overwrites the node's own links, so it must not be in a tree. When the reference was the first
// child, the parent's children pointer has to move to the node, or the node would be skipped by
// every walk.
void CHtmlDocumentState::LinkBefore(xmlNodePtr reference, xmlNodePtr node) {
  node->parent = reference->parent;
  node->prev = reference->prev;
  node->next = reference;
  if (reference->prev)
    reference->prev->next = node;
  else if (reference->parent)
    reference->parent->children = node;
  reference->prev = node;
}

// The mirror case: behind the last child, the parent's last pointer must follow, because
// AppendChild continues from it.
void CHtmlDocumentState::LinkAfter(xmlNodePtr reference, xmlNodePtr node) {
  node->parent = reference->parent;
  node->prev = reference;
  node->next = reference->next;
  if (reference->next)
    reference->next->prev = node;
  else if (reference->parent)
    reference->parent->last = node;
  reference->next = node;
}

void CHtmlDocumentState::AppendChild(xmlNodePtr parent, xmlNodePtr node) {
  node->parent = parent;
  node->prev = parent->last;
  node->next = nullptr;
  if (parent->last)
    parent->last->next = node;
  else
    parent->children = node;
  parent->last = node;
}

std::string CHtmlDocumentState::InnerHtml(xmlNodePtr node) {
  std::string html;
  for (xmlNodePtr c = node->children; c; c = c->next) html += Dump(c);
  return html;
}

std::string CHtmlDocumentState::OuterHtml(xmlNodePtr node) { return Dump(node); }

std::string CHtmlDocumentState::Utf8FromGbk(const char* gbk) {
  if (!gbk || !*gbk) return std::string();
  // A length of -1 makes the count include the terminating zero; c_str below then stops at that
  // zero.
  int wide = MultiByteToWideChar(CP_ACP, 0, gbk, -1, nullptr, 0);
  std::u16string utf16(static_cast<size_t>(wide), u'\0');
  MultiByteToWideChar(CP_ACP, 0, gbk, -1, utf16.data(), wide);
  return Utf8FromUtf16(utf16.c_str());
}

std::string CHtmlDocumentState::Utf8FromUtf16(const char16_t* utf16) {
  if (!utf16 || !*utf16) return std::string();
  int bytes = WideCharToMultiByte(CP_UTF8, 0, utf16, -1, nullptr, 0, nullptr, nullptr);
  std::string utf8(static_cast<size_t>(bytes), '\0');
  WideCharToMultiByte(CP_UTF8, 0, utf16, -1, utf8.data(), bytes, nullptr, nullptr);
  // Cuts off the terminator that was counted: one Chinese character takes 3 bytes, the call
  // reports 4, and 3 remain.
  utf8.resize(static_cast<size_t>(bytes > 0 ? bytes - 1 : 0));
  return utf8;
}

namespace {

// Passes the length explicitly, so no terminator is counted and nothing has to be cut off.
std::u16string Utf16FromUtf8(const std::string& utf8) {
  if (utf8.empty()) return std::u16string();
  int wide = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::u16string utf16(static_cast<size_t>(wide > 0 ? wide : 0), u'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), utf16.data(), wide);
  return utf16;
}

// GBK of the units; *lost tells whether any of them had no GBK character.
std::string GbkFromUtf16(const char16_t* units, size_t count, bool* lost) {
  BOOL usedDefault = FALSE;
  std::string gbk;
  if (count > 0) {
    int bytes = WideCharToMultiByte(CP_ACP, 0, units, static_cast<int>(count), nullptr, 0, nullptr, nullptr);
    gbk.resize(static_cast<size_t>(bytes > 0 ? bytes : 0));
    // The first call only measures; this one converts and reports whether a replacement character
    // was used.
    WideCharToMultiByte(CP_ACP, 0, units, static_cast<int>(count), gbk.data(), bytes, nullptr, &usedDefault);
  }
  if (lost) *lost = usedDefault != FALSE;
  return gbk;
}

}  // namespace

CString CHtmlDocumentState::GbkFromUtf8(const std::string& utf8) {
  std::u16string utf16 = Utf16FromUtf8(utf8);
  return CString(GbkFromUtf16(utf16.data(), utf16.size(), nullptr));
}

CString CHtmlDocumentState::GbkMarkupFromUtf8(const std::string& utf8) {
  std::u16string utf16 = Utf16FromUtf8(utf8);
  bool lost = false;
  std::string gbk = GbkFromUtf16(utf16.data(), utf16.size(), &lost);
  // The usual case ends here; the slow pass runs only when something was lost.
  if (!lost) return CString(gbk);
  // Character by character (a surrogate pair as one), references for what GBK lacks.
  gbk.clear();
  for (size_t i = 0; i < utf16.size();) {
    // A pair has to be converted together, as half of it is no character. U+1F600 is D83D DE00:
    // 0x10000 + (0x3D shifted left by 10) + 0x200 = 0x1F600, written as 128512.
    size_t n = (utf16[i] >= 0xD800 && utf16[i] <= 0xDBFF && i + 1 < utf16.size()) ? 2 : 1;
    std::string one = GbkFromUtf16(utf16.data() + i, n, &lost);
    if (!lost) {
      gbk += one;
    } else if (utf16[i] == 0x00A0) {
      gbk += "&nbsp;";
    } else {
      char32_t cp = n == 2 ? 0x10000 + ((utf16[i] - 0xD800) << 10) + (utf16[i + 1] - 0xDC00) : utf16[i];
      gbk += "&#" + std::to_string(static_cast<uint32_t>(cp)) + ";";
    }
    i += n;
  }
  return CString(gbk);
}

CString CHtmlDocumentState::GbkTextFromUtf8(const std::string& utf8) {
  std::u16string utf16 = Utf16FromUtf8(utf8);
  // Done before the conversion, which would otherwise turn the no-break space into a question
  // mark.
  for (char16_t& c : utf16)
    if (c == 0x00A0) c = u' ';
  return CString(GbkFromUtf16(utf16.data(), utf16.size(), nullptr));
}
