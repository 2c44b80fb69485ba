#pragma once
// Small helpers shared by the schema tests.

#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "schema/SchemaReader.h"
#include "schema/TopSchema.h"
#include "schema/TopSchemaUtil.h"
#include "schema/XmlUtil.h"

namespace schematest {

// Serialises a tree and frees it; "" for NULL.
inline std::string Xml(tag_XMLElement* tree) {
  std::string text = TopSchema::xml::Serialize(tree);
  TopSchema::FreeXmlNodePtr(tree);
  return text;
}

inline std::string ReadData(const std::string& name) {
  const char* root = std::getenv("MERCHORA_TEST_DATA");
  std::ifstream in(std::string(root ? root : ".") + "/tests/data/" + name, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

struct ListDeleter {
  void operator()(TopSchema::FieldList* l) const { TopSchema::CTopSchemaUtil::FreeFieldListPtr(l); }
};
struct MapDeleter {
  void operator()(TopSchema::FieldMap* m) const { TopSchema::CTopSchemaUtil::FreeFieldMapPtr(m); }
};
using ListPtr = std::unique_ptr<TopSchema::FieldList, ListDeleter>;
using MapPtr = std::unique_ptr<TopSchema::FieldMap, MapDeleter>;

// A schema text (UTF-8) read into a list or a map; empty when the reader refuses it.
inline ListPtr ReadList(const std::string& text) {
  return ListPtr(TopSchema::CSchemaReader::ReadXmlForList(text.c_str(), static_cast<long>(text.size()), 1));
}
inline MapPtr ReadMap(const std::string& text) {
  return MapPtr(TopSchema::CSchemaReader::ReadXmlForMap(text.c_str(), static_cast<long>(text.size()), 1));
}

}  // namespace schematest
