// CXmlBuilder: builds a tree of tag_XMLElement nodes or adopts one, and writes it as one
// line of XML. Names are written as given; element and attribute values are plain text and
// are escaped here, once ('&', '<', '>', and '"' inside attributes), except a value marked
// CDATA, which goes into a CDATA section unchanged. No code page is converted.
//
// The TopSchema builder writes the tree only; the global builder writes its declaration
// first. The global serialiser (BuildXmlNode / CalcXmlNodeLength) renders parsed subtrees.
#pragma once

#include <string>

#include "foundation/XmlTree.h"

namespace xmltree {

template <bool kSchema>
class Builder {
public:
  Builder() = default;
  Builder(const Builder&) = delete;
  Builder& operator=(const Builder&) = delete;
  virtual ~Builder() { FreeRootNode(); }

  static const char* DefaultDeclaration() { return "<?xml version=\"1.0\" encoding=\"utf-8\" ?>"; }

  // On an empty builder creates the root; otherwise renames the root and replaces its value.
  tag_XMLElement* CreateRootNode(const char* name, const char* value = nullptr,
                                 const char* declaration = nullptr);
  // Adopts the tree when the builder is empty; does nothing otherwise.
  void Attach(tag_XMLElement* node, const char* declaration = nullptr);
  // Hands the tree to the caller and empties the builder (NULL when empty).
  tag_XMLElement* Detach();
  void FreeRootNode();
  tag_XMLElement* GetRootNode() const { return m_root ? m_root->node : nullptr; }

  // The root's children are appended behind the last one the builder keeps, so adding many
  // siblings costs no walk along them. Nothing may unlink a child of the root while the
  // builder holds the tree (appending through the static forms is fine).
  tag_XMLElement* AddNode(const char* name, const char* value, int cdata = 0);
  tag_XMLElement* AddNode(const char* name, int value);
  tag_XmlAtt* AddAtt(const char* name, const char* value) {
    return m_root ? AddAtt(m_root->node, name, value) : nullptr;
  }
  tag_XmlAtt* AddAtt(const char* name, int value) {
    return m_root ? AddAtt(m_root->node, name, value) : nullptr;
  }
  void InsertNode(tag_XMLElement* node);
  void SetNodeName(const char* text) {
    if (m_root) SetNodeName(m_root->node, text);
  }
  void SetNodeValue(const char* text) {
    if (m_root) SetNodeValue(m_root->node, text);
  }

  // Bytes GetXmlData needs: the tree, the declaration and the NUL; 0 when empty.
  int CalcXmlLength() const;
  // Writes the text, NUL-terminated; the buffer must hold CalcXmlLength bytes.
  void GetXmlData(char* buffer, int size) const;
  // With NULL returns CalcXmlLength; else a new[] text (caller frees) and its length, -1
  // when memory cannot be had.
  int CreateXML(char** text) const;
  void ToFile(const char* path) const;

  static tag_XMLElement* AddNode(tag_XMLElement* parent, const char* name, const char* value,
                                 int cdata = 0);
  static tag_XMLElement* AddNode(tag_XMLElement* parent, const char* name, int value);
  static tag_XmlAtt* AddAtt(tag_XMLElement* node, const char* name, const char* value);
  static tag_XmlAtt* AddAtt(tag_XMLElement* node, const char* name, int value);
  // Appends the node (with any siblings chained behind it) to the parent's children.
  static void InsertNode(tag_XMLElement* parent, tag_XMLElement* node);
  static void SetNodeName(tag_XMLElement* node, const char* text);
  static void SetNodeValue(tag_XMLElement* node, const char* text);
  static void FreeXmlNode(tag_XMLElement* node) { FreeXmlNodePtr(node); }
  // Writes the node and its following siblings at `out`, NUL-terminated; returns the end.
  static char* BuildXmlNode(char* out, const tag_XMLElement* node);
  // Exactly the number of characters BuildXmlNode writes (without the NUL).
  static int CalcXmlNodeLength(const tag_XMLElement* node);

  static char* U8CloneStr(const char* text);
  static char* U8CloneStrA(const char* text) { return MultiByteToUtf8(text, -1); }
  static char* U8CloneStrW(const WCHAR* text) { return WideCharToUtf8(text, -1); }
  static char* MultiByteToUtf8(const char* text, int count = -1);
  static char* WideCharToUtf8(const WCHAR* text, int count = -1);
  static int MultiByteToUtf8Length(const char* text, int count = -1);
  static int WideCharToUtf8Length(const WCHAR* text, int count = -1);

private:
  struct RootRecord {
    tag_XMLElement* node;
    char* declaration;
    // The root's last child as the builder last appended it, or NULL. Children appended
    // through the static forms since then lie behind it, so the true end is found from here.
    tag_XMLElement* lastChild;
  };
  int BuildXML(char* buffer) const;
  // Links the node (and the chain behind it) after the root's last child.
  void AppendToRoot(tag_XMLElement* node);

  RootRecord* m_root = nullptr;
};

// A program path (GBK, either separator) as the file system takes it: UTF-8 with '/'. The
// XML files are opened through it, so the library needs the code pages but no file layer.
std::string SystemPath(const char* gbkPath);

extern template class Builder<false>;
extern template class Builder<true>;

}  // namespace xmltree

using CXmlBuilder = xmltree::Builder<false>;

namespace TopSchema {
using CXmlBuilder = xmltree::Builder<true>;
}
