/*
 * Builds XML trees from filled schema fields and turns such trees into text. The tree functions
 * share one loop that asks each field for its own element; they differ in the root name and in the
 * element form they request. The string functions build the same tree, serialize it and free it
 * before returning, so only the text leaves them.
 */
#include "schema/SchemaWriter.h"

#include <algorithm>
#include <cstring>
#include <type_traits>

#include "schema/XmlUtil.h"

namespace TopSchema {

namespace {

template <class Fields, class Element>
tag_XMLElement* WriteDocument(const char* rootName, const Fields& fields, Element element) {
  // Through a builder object, which keeps the root's last child: documents of many fields
  // are written without walking the fields already there.
  CXmlBuilder builder;
  if (!builder.CreateRootNode(rootName)) return nullptr;
  for (const auto& entry : fields) {
    const CField* field = nullptr;
    // A map entry is an id and field pair, a list entry is the pointer itself. The choice must be
    // made at compile time, because entry.second does not compile for a list.
    if constexpr (std::is_same_v<Fields, FieldMap>)
      field = entry.second;
    else
      field = entry;
    if (field) builder.InsertNode(element(field));
  }
  return builder.Detach();
}

std::string TreeToString(tag_XMLElement* tree) {
  std::string text = xml::Serialize(tree);
  FreeXmlNodePtr(tree);
  return text;
}

}  // namespace

tag_XMLElement* CSchemaWriter::WriteParamXml(const FieldList& fields) {
  return WriteDocument("itemParam", fields, [](const CField* f) { return f->ToParamElement(); });
}

tag_XMLElement* CSchemaWriter::WriteParamXml(const FieldMap& fields) {
  return WriteDocument("itemParam", fields, [](const CField* f) -> tag_XMLElement* {
    // Label fields carry nothing to submit.
    int type = f->GetType();
    // The null result goes on to InsertNode as it is, so the builder has to accept a null node.
    return type >= FIELD_TYPE_INPUT && type <= FIELD_TYPE_MULTI_COMPLEX ? f->ToParamElement() : nullptr;
  });
}

tag_XMLElement* CSchemaWriter::WriteParamXml_V1(const FieldList& fields) {
  return WriteDocument("itemParam", fields, [](const CField* f) {
    // Only complex fields have a V1 form; the others fall back to their ordinary parameter
    // element.
    auto* complex = dynamic_cast<const CComplexField*>(f);
    return complex ? complex->ToParamElement_V1() : f->ToParamElement();
  });
}

tag_XMLElement* CSchemaWriter::WriteRuleXml(const FieldList& fields, int withValues) {
  return WriteDocument("itemRule", fields, [withValues](const CField* f) { return f->ToElement(withValues); });
}

tag_XMLElement* CSchemaWriter::WriteRuleXml(const FieldMap& fields, int withValues) {
  return WriteDocument("itemRule", fields, [withValues](const CField* f) { return f->ToElement(withValues); });
}

std::string CSchemaWriter::WriteParamString(const FieldList& fields) {
  return TreeToString(WriteParamXml(fields));
}

std::string CSchemaWriter::WriteParamString(const FieldMap& fields) {
  return TreeToString(WriteParamXml(fields));
}

std::string CSchemaWriter::WriteParamString_V1(const FieldList& fields) {
  return TreeToString(WriteParamXml_V1(fields));
}

std::string CSchemaWriter::WriteFieldParamXml(const CField* field, int flag) {
  if (!field) return std::string();
  tag_XMLElement* element = field->ToParamElement();
  if (!element) return std::string();
  // The child belongs to the element, so its text has to be taken before the element is freed.
  std::string text = xml::Serialize(flag ? element : xml::FirstChild(element));
  FreeXmlNodePtr(element);
  return text;
}

long CSchemaWriter::CalcXmlLength(tag_XMLElement* tree) {
  if (!tree) return 0;
  CXmlBuilder builder;
  // The builder only borrows the tree for measuring. Detach has to run before the builder goes out
  // of scope, so that the tree stays with the caller.
  builder.Attach(tree, nullptr);
  long length = builder.CalcXmlLength();
  builder.Detach();
  return length;
}

long CSchemaWriter::GetXmlData(tag_XMLElement* tree, char* buffer, long size) {
  if (!buffer || size <= 0) return 0;
  std::string text = xml::Serialize(tree);
  // One byte is kept for the zero: a text of 25 characters with size 10 copies 9 and returns 9. A
  // result of size - 1 can therefore mean an exact fit or a cut text.
  long n = std::min<long>(static_cast<long>(text.size()), size - 1);
  std::memcpy(buffer, text.data(), n);
  buffer[n] = '\0';
  return n;
}

}  // namespace TopSchema
