// Fuzz target: any bytes through XML2Tree (both sets, both encodings). A tree that parsed is
// searched, written back with the serialiser and must parse again: values are escaped by the
// writer, so nothing a reply can hold may make the written text malformed.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "foundation/XmlBuilder.h"
#include "foundation/XmlTree.h"

namespace {

bool IsAscii(const char* s) {
  for (; *s; ++s)
    if (static_cast<unsigned char>(*s) >= 0x80) return false;
  return true;
}

// Element and attribute names stay in the document's UTF-8 while values are in the system
// code page; a written tree is one encoding again only when its names are ASCII, as every
// reply's are.
bool NamesAreAscii(const tag_XMLElement* n) {
  for (; n; n = n->nextSib) {
    if (!IsAscii(n->name) || !NamesAreAscii(n->firstChild)) return false;
    for (const tag_XmlAtt* a = n->firstAtt; a; a = a->next)
      if (!IsAscii(a->name)) return false;
  }
  return true;
}

void Check(tag_XMLElement* root) {
  if (!root) return;
  CXMLElement nav(root);
  nav.GetEnumValue("item", 15);
  nav.GetEnumNumberValue("num_iid", 15);
  nav.GetChild("a");
  nav.FindByAttValue("field", "id", "x");
  int length = CXmlBuilder::CalcXmlNodeLength(root);
  char* text = new char[size_t(length) + 1];
  char* end = CXmlBuilder::BuildXmlNode(text, root);
  if (end - text != length) abort();
  // The written text is in the system code page; the schema parse retries it as such.
  tag_XMLElement* again = TopSchema::XML2Tree(text, length);
  if (!again && NamesAreAscii(root)) abort();
  TopSchema::CXMLElement schema(again);
  schema.SetDestroyFlag(1);
  char* inner = schema.GetInnerText();
  delete[] inner;
  delete[] text;
  FreeXmlNodePtr(root);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const char* text = reinterpret_cast<const char*>(data);
  Check(XML2Tree(text, int(size), 1));
  Check(XML2Tree(text, int(size), 0));
  Check(TopSchema::XML2Tree(text, int(size)));
  return 0;
}
