#pragma once
// Small helpers shared by the schema tests.

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "schema/TopSchema.h"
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

}  // namespace schematest
