// Fuzz target: any bytes as a schema document. Whatever the reader makes of them is written
// back (rule and parameter documents) and must parse again, every field takes the bytes as a
// value and as a content fragment, and everything is freed once (the sanitizers watch).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "schema/SchemaLog.h"
#include "schema/SchemaReader.h"
#include "schema/SchemaWriter.h"
#include "schema/TopSchemaUtil.h"
#include "schema/XmlUtil.h"

using namespace TopSchema;

namespace {

// The reader's refusals go nowhere (the fuzz program has no program log).
void IgnoreRefusal(const char*) {}

// The writer gives the system code page; parsing it back goes through UTF-8 as the wire does.
void MustParse(tag_XMLElement* tree) {
  std::string text = xml::Serialize(tree);
  FreeXmlNodePtr(tree);
  std::unique_ptr<char[]> utf8(TopSchema::CXmlBuilder::MultiByteToUtf8(text.c_str(), -1));
  tag_XMLElement* back = TopSchema::XML2Tree(utf8.get(), static_cast<int>(std::strlen(utf8.get())), 1);
  if (!back) abort();
  FieldList* again = CSchemaReader::ReadXmlForList(back);
  FreeXmlNodePtr(back);
  CTopSchemaUtil::FreeFieldListPtr(again);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  TopSchema::SchemaSetErrorSink(IgnoreRefusal);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const char* text = reinterpret_cast<const char*>(data);
  FieldList* list = CSchemaReader::ReadXmlForList(text, static_cast<long>(size), 1);
  FieldMap* map = CSchemaReader::ReadXmlForMap(text, static_cast<long>(size), 0);
  if (list) {
    MustParse(CSchemaWriter::WriteRuleXml(*list, 1));
    MustParse(CSchemaWriter::WriteParamXml(*list));
    std::string fragment(text, size);
    for (CField* f : *list) {
      CSchemaReader::SetFieldContentStr(f, fragment);
      CTopSchemaUtil::SetFieldValue(f, fragment);
      CTopSchemaUtil::UpdateComplexFieldValue(f, fragment);
      CSchemaWriter::WriteFieldParamXml(f, 0);
    }
    MustParse(CSchemaWriter::WriteParamXml_V1(*list));
  }
  if (map) MustParse(CSchemaWriter::WriteParamXml(*map));
  CTopSchemaUtil::FreeFieldListPtr(list);
  CTopSchemaUtil::FreeFieldMapPtr(map);
  return 0;
}
