/*
 * Builds an XML tree from heap nodes and turns it into text. The tree hangs from one root record,
 * which also holds the declaration and a cached last child, so appending to the root needs no full
 * walk of its children. Serialise walks a tree once with a Counter to size the buffer and again
 * with a Writer to fill it, so the tree must not change between the two passes. Names and values
 * are private copies, stored in the encoding given; converting to UTF-8 is a separate step for the
 * caller.
 */
#include "foundation/XmlBuilder.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "platform/base/CodePage.h"

namespace xmltree {

namespace {

// A null text stays null, so a null result means failure only when the text was not null. The copy
// is released with delete[].
char* Clone(const char* text) {
  if (!text) return nullptr;
  size_t n = strlen(text);
  char* copy = new (std::nothrow) char[n + 1];
  if (copy) memcpy(copy, text, n + 1);
  return copy;
}

// A new unlinked node with copies of name and value; NULL when memory cannot be had.
tag_XMLElement* NewNode(const char* name, const char* value, int cdata) {
  // The empty braces null every link, so FreeXmlNodePtr can take a node that is only half filled.
  auto* node = new (std::nothrow) tag_XMLElement{};
  if (!node) return nullptr;
  node->name = Clone(name);
  node->value = Clone(value);
  // A null name or value is allowed and stays null; only a copy that was asked for and not
  // obtained fails the node.
  if ((name && !node->name) || (value && !node->value)) {
    FreeXmlNodePtr(node);
    return nullptr;
  }
  node->isCData = cdata;
  return node;
}

tag_XMLElement* LastOfChain(tag_XMLElement* node) {
  while (node && node->nextSib) node = node->nextSib;
  return node;
}

// How many characters from s on need no escaping ('"' needs it inside attributes only).
size_t PlainRun(const char* s, bool attribute) {
  // The run also ends at the closing NUL, which callers test for first. Bytes of a multi-byte
  // UTF-8 character are all 0x80 or above, so none of them stops it.
  const char* p = s;
  while (*p && *p != '&' && *p != '<' && *p != '>' && (*p != '"' || !attribute)) ++p;
  return size_t(p - s);
}

// The escaped form of one character PlainRun stopped at.
const char* EscapeOf(char c) {
  switch (c) {
    case '&': return "&amp;";
    case '<': return "&lt;";
    case '>': return "&gt;";
    // Only the quote is left here, because PlainRun stops at no other character.
    default: return "&quot;";
  }
}

// Counts what the writer would write, without writing.
struct Counter {
  size_t length = 0;
  void Raw(const char* s) { length += strlen(s); }
  // For "a<b" the runs give 1 and 1 and the escape "&lt;" gives 4, so 6 is added. The steps must
  // mirror Writer::Escaped, or the buffer gets the wrong size.
  void Escaped(const char* s, bool attribute) {
    for (;;) {
      size_t n = PlainRun(s, attribute);
      length += n;
      s += n;
      if (!*s) return;
      Raw(EscapeOf(*s++));
    }
  }
};

struct Writer {
  // Next byte to write. The room must come from a Counter pass over the same tree, as the Writer
  // does not know where the buffer ends.
  char* out;
  void Raw(const char* s) {
    size_t n = strlen(s);
    memcpy(out, s, n);
    out += n;
  }
  // Plain runs are copied whole; escaping is the exception in real values.
  void Escaped(const char* s, bool attribute) {
    for (;;) {
      size_t n = PlainRun(s, attribute);
      memcpy(out, s, n);
      out += n;
      s += n;
      if (!*s) return;
      Raw(EscapeOf(*s++));
    }
  }
};

template <class Sink>
void OpenTag(Sink& sink, const tag_XMLElement* n) {
  sink.Raw("<");
  sink.Raw(n->name ? n->name : "");
  for (const tag_XmlAtt* a = n->firstAtt; a; a = a->next) {
    sink.Raw(" ");
    sink.Raw(a->name ? a->name : "");
    sink.Raw("=\"");
    // An attribute without a value is still written, as name="".
    if (a->value) sink.Escaped(a->value, true);
    sink.Raw("\"");
  }
  sink.Raw(">");
}

template <class Sink>
void CloseTag(Sink& sink, const tag_XMLElement* n) {
  sink.Raw("</");
  sink.Raw(n->name ? n->name : "");
  sink.Raw(">");
}

// Writes the node, its subtree and its following siblings, children before a value (a node
// with both writes only its children). Iterative, so nesting depth cannot exhaust the stack.
template <class Sink>
void Serialise(Sink& sink, const tag_XMLElement* node) {
  // Ancestors whose closing tags are still due, innermost last.
  std::vector<const tag_XMLElement*> open;
  const tag_XMLElement* n = node;
  for (;;) {
    // Each turn writes one sibling, or goes down a level and leaves the parent's closing tag for
    // later. For a with children b and c, a is pushed, b and c are written whole, then the chain
    // ends and a is popped and closed before its own next sibling is taken.
    while (n) {
      OpenTag(sink, n);
      if (n->firstChild) {
        open.push_back(n);
        n = n->firstChild;
        continue;
      }
      if (n->value) {
        // Inside a CDATA section & and < are ordinary characters, so the value goes out unescaped.
        if (n->isCData) {
          sink.Raw("<![CDATA[");
          sink.Raw(n->value);
          sink.Raw("]]>");
        } else {
          sink.Escaped(n->value, false);
        }
      }
      CloseTag(sink, n);
      n = n->nextSib;
    }
    // An empty stack means the chain of the starting node itself has ended. A null start gets here
    // at once with nothing written.
    if (open.empty()) break;
    const tag_XMLElement* parent = open.back();
    open.pop_back();
    CloseTag(sink, parent);
    n = parent->nextSib;
  }
}

// The longest int, -2147483648, takes 11 characters and a NUL, so 16 is enough. The result points
// into the caller's buffer and lives only as long as it.
char* DecimalText(int value, char (&buffer)[16]) {
  snprintf(buffer, sizeof(buffer), "%d", value);
  return buffer;
}

}  // namespace

std::string SystemPath(const char* gbkPath) {
  char* utf8 = Builder<false>::MultiByteToUtf8(gbkPath, -1);
  std::string path = utf8 ? utf8 : "";
  delete[] utf8;
  // After the conversion, so that a GBK trail byte 0x5C is never taken for a separator.
  std::replace(path.begin(), path.end(), '\\', '/');
  return path;
}

template <bool kSchema>
tag_XMLElement* Builder<kSchema>::CreateRootNode(const char* name, const char* value,
                                                 const char* declaration) {
  // An existing root is renamed and given the new value; its children and its declaration stay,
  // and the declaration argument is ignored.
  if (m_root) {
    SetNodeName(m_root->node, name);
    SetNodeValue(m_root->node, value);
    return m_root->node;
  }
  auto* record = new (std::nothrow) RootRecord{nullptr, nullptr, nullptr};
  tag_XMLElement* node = NewNode(name, value, 0);
  char* decl = Clone(declaration ? declaration : DefaultDeclaration());
  // The record is published only when all three allocations worked; otherwise each part is freed
  // and m_root stays null.
  if (record && node && decl) {
    record->node = node;
    record->declaration = decl;
    m_root = record;
    return node;
  }
  FreeXmlNodePtr(node);
  delete record;
  delete[] decl;
  return nullptr;
}

template <bool kSchema>
void Builder<kSchema>::Attach(tag_XMLElement* node, const char* declaration) {
  // With a root already in place nothing is taken over, and the same holds when memory runs out:
  // the node then still belongs to the caller.
  if (m_root) return;
  char* decl = Clone(declaration ? declaration : DefaultDeclaration());
  auto* record = new (std::nothrow) RootRecord{node, decl, nullptr};
  if (!record || !decl) {
    delete record;
    delete[] decl;
    return;
  }
  m_root = record;
}

template <bool kSchema>
tag_XMLElement* Builder<kSchema>::Detach() {
  // Frees the record and the declaration but not the tree, which passes to the caller.
  if (!m_root) return nullptr;
  tag_XMLElement* node = m_root->node;
  delete[] m_root->declaration;
  delete m_root;
  m_root = nullptr;
  return node;
}

template <bool kSchema>
void Builder<kSchema>::FreeRootNode() {
  if (!m_root) return;
  FreeXmlNodePtr(Detach());
}

template <bool kSchema>
int Builder<kSchema>::CalcXmlLength() const {
  if (!m_root) return 0;
  int n = CalcXmlNodeLength(m_root->node);
  if (n <= 0) return n;
  // Room for the declaration and the final NUL. With a declaration of 10 characters and a tree
  // written in 7, the result is 18. The schema variant counts the declaration too although
  // BuildXML leaves it out, so there the figure is an upper bound.
  return n + int(strlen(m_root->declaration)) + 1;
}

// Reads m_root unchecked, so callers first make sure that a tree exists. The result excludes the
// final NUL.
template <bool kSchema>
int Builder<kSchema>::BuildXML(char* buffer) const {
  char* out = buffer;
  if (!kSchema) {
    size_t n = strlen(m_root->declaration);
    memcpy(out, m_root->declaration, n);
    out += n;
  }
  out = BuildXmlNode(out, m_root->node);
  return int(out - buffer);
}

template <bool kSchema>
void Builder<kSchema>::GetXmlData(char* buffer, int size) const {
  if (!buffer) return;
  // Without a tree CalcXmlLength asked for no room, so not even the declaration is written.
  if (!m_root || !m_root->node) {
    *buffer = 0;
    return;
  }
  BuildXML(buffer);
}

template <bool kSchema>
int Builder<kSchema>::CreateXML(char** text) const {
  int length = CalcXmlLength();
  // Without a text pointer the answer is the buffer size, NUL included; otherwise it is the number
  // of characters written, NUL excluded. The caller frees the text with delete[].
  if (!text) return length;
  *text = nullptr;
  if (length <= 0) return length;
  char* buffer = new (std::nothrow) char[size_t(length)];  // every byte used is written
  if (!buffer) return -1;
  int written = BuildXML(buffer);
  *text = buffer;
  return written;
}

template <bool kSchema>
void Builder<kSchema>::ToFile(const char* path) const {
  if (!path) return;
  char* text = nullptr;
  int length = CreateXML(&text);
  const std::string systemPath = SystemPath(path);
  // With no tree, or no memory for the text, a file already at the path is removed, so no earlier
  // content stays behind.
  if (length <= 0) {
    delete[] text;
    remove(systemPath.c_str());
    return;
  }
  // Binary mode keeps line ends as they are in the text.
  if (FILE* f = fopen(systemPath.c_str(), "wb")) {
    fwrite(text, 1, size_t(length), f);
    fclose(f);
  }
  delete[] text;
}

template <bool kSchema>
void Builder<kSchema>::AppendToRoot(tag_XMLElement* node) {
  tag_XMLElement* root = m_root->node;
  node->parent = root;
  // The walk goes on from the cached child because InsertNode with the root as parent links nodes
  // behind it without updating the cache. The node may itself head a chain, so the cache then
  // moves to that chain's end.
  tag_XMLElement* last = LastOfChain(m_root->lastChild ? m_root->lastChild : root->firstChild);
  (last ? last->nextSib : root->firstChild) = node;
  m_root->lastChild = LastOfChain(node);
}

template <bool kSchema>
tag_XMLElement* Builder<kSchema>::AddNode(const char* name, const char* value, int cdata) {
  if (!m_root || !m_root->node) return nullptr;
  tag_XMLElement* node = NewNode(name, value, cdata);
  if (node) AppendToRoot(node);
  return node;
}

template <bool kSchema>
tag_XMLElement* Builder<kSchema>::AddNode(const char* name, int value) {
  char buffer[16];
  return AddNode(name, DecimalText(value, buffer), 0);
}

template <bool kSchema>
void Builder<kSchema>::InsertNode(tag_XMLElement* node) {
  if (m_root && m_root->node && node) AppendToRoot(node);
}

template <bool kSchema>
tag_XMLElement* Builder<kSchema>::AddNode(tag_XMLElement* parent, const char* name,
                                          const char* value, int cdata) {
  if (!parent) return nullptr;
  tag_XMLElement* node = NewNode(name, value, cdata);
  if (node) InsertNode(parent, node);
  return node;
}

template <bool kSchema>
tag_XMLElement* Builder<kSchema>::AddNode(tag_XMLElement* parent, const char* name, int value) {
  char buffer[16];
  return AddNode(parent, name, DecimalText(value, buffer), 0);
}

template <bool kSchema>
tag_XmlAtt* Builder<kSchema>::AddAtt(tag_XMLElement* node, const char* name, const char* value) {
  if (!node) return nullptr;
  auto* att = new (std::nothrow) tag_XmlAtt{};
  if (!att) return nullptr;
  att->name = U8CloneStr(name);
  att->value = U8CloneStr(value);
  if ((name && !att->name) || (value && !att->value)) {
    delete[] att->name;
    delete[] att->value;
    delete att;
    return nullptr;
  }
  // Appending at the tail keeps attributes in the order they were added. Names are not compared,
  // so adding one twice writes it twice.
  tag_XmlAtt** tail = &node->firstAtt;
  while (*tail) tail = &(*tail)->next;
  *tail = att;
  return att;
}

template <bool kSchema>
tag_XmlAtt* Builder<kSchema>::AddAtt(tag_XMLElement* node, const char* name, int value) {
  char buffer[16];
  return AddAtt(node, name, DecimalText(value, buffer));
}

template <bool kSchema>
void Builder<kSchema>::InsertNode(tag_XMLElement* parent, tag_XMLElement* node) {
  if (!parent || !node) return;
  node->parent = parent;
  // No cache exists for inner nodes, so each insertion walks all the parent's children.
  tag_XMLElement* last = LastOfChain(parent->firstChild);
  (last ? last->nextSib : parent->firstChild) = node;
}

template <bool kSchema>
void Builder<kSchema>::SetNodeName(tag_XMLElement* node, const char* text) {
  if (!node) return;
  delete[] node->name;
  node->name = U8CloneStr(text);
}

template <bool kSchema>
void Builder<kSchema>::SetNodeValue(tag_XMLElement* node, const char* text) {
  if (!node) return;
  // The old value goes before the new one is copied, so text must not point into it. A null text
  // clears the value.
  delete[] node->value;
  node->value = U8CloneStr(text);
}

// Needs CalcXmlNodeLength plus one byte. Returns the position of the NUL, from which BuildXML
// works out the length.
template <bool kSchema>
char* Builder<kSchema>::BuildXmlNode(char* out, const tag_XMLElement* node) {
  Writer writer{out};
  Serialise(writer, node);
  *writer.out = 0;
  return writer.out;
}

template <bool kSchema>
int Builder<kSchema>::CalcXmlNodeLength(const tag_XMLElement* node) {
  Counter counter;
  Serialise(counter, node);
  return int(counter.length);
}

template <bool kSchema>
char* Builder<kSchema>::U8CloneStr(const char* text) {
  return Clone(text);
}

template <bool kSchema>
char* Builder<kSchema>::MultiByteToUtf8(const char* text, int count) {
  if (!text) return nullptr;
  if (count < 0) count = int(strlen(text));
  char* result = nullptr;
  // The conversion call rejects a length of zero, so empty text is answered here.
  if (count == 0) {
    result = new (std::nothrow) char[1];
    if (result) *result = 0;
    return result;
  }
  // A character takes at least as many bytes as UTF-16 units, so count units are always enough.
  std::vector<WCHAR> wide(static_cast<size_t>(count));
  int units = MultiByteToWideChar(CP_ACP, 0, text, count, wide.data(), count);
  // The first call only measures. As an explicit length is passed, no NUL is counted, hence the
  // extra byte below. A failed conversion gives an empty string; null means null text or no
  // memory.
  int bytes = units > 0 ? WideCharToMultiByte(CP_UTF8, 0, wide.data(), units, nullptr, 0, nullptr, nullptr) : 0;
  result = new (std::nothrow) char[size_t(bytes > 0 ? bytes : 0) + 1];
  if (!result) return nullptr;
  if (bytes > 0) WideCharToMultiByte(CP_UTF8, 0, wide.data(), units, result, bytes, nullptr, nullptr);
  result[bytes > 0 ? bytes : 0] = 0;
  return result;
}

template <bool kSchema>
char* Builder<kSchema>::WideCharToUtf8(const WCHAR* text, int count) {
  if (!text) return nullptr;
  if (count < 0) count = int(std::char_traits<WCHAR>::length(text));
  int bytes = count ? WideCharToMultiByte(CP_UTF8, 0, text, count, nullptr, 0, nullptr, nullptr) : 0;
  char* result = new (std::nothrow) char[size_t(bytes > 0 ? bytes : 0) + 1];
  if (!result) return nullptr;
  if (bytes > 0) WideCharToMultiByte(CP_UTF8, 0, text, count, result, bytes, nullptr, nullptr);
  result[bytes > 0 ? bytes : 0] = 0;
  return result;
}

// For "abc" with -1 the plain variant gives 3 and the schema variant 4; with a count of 3 both
// give 3.
template <bool kSchema>
int Builder<kSchema>::MultiByteToUtf8Length(const char* text, int count) {
  if (!text) return 0;
  char* utf8 = MultiByteToUtf8(text, count);
  int n = utf8 ? int(strlen(utf8)) : 0;
  delete[] utf8;
  // The schema library's callers size buffers with room for the NUL when they pass -1.
  return (kSchema && count < 0) ? n + 1 : n;
}

template <bool kSchema>
int Builder<kSchema>::WideCharToUtf8Length(const WCHAR* text, int count) {
  if (!text) return 0;
  char* utf8 = WideCharToUtf8(text, count);
  int n = utf8 ? int(strlen(utf8)) : 0;
  delete[] utf8;
  return (kSchema && count < 0) ? n + 1 : n;
}

// The member templates are defined in this source file, so other sources can link only against the
// two variants instantiated here.
template class Builder<false>;
template class Builder<true>;

}  // namespace xmltree
