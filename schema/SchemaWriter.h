#pragma once
// Writes filled schema fields back as XML: the item-parameter document ("itemParam") of the
// publish and edit calls, one field's parameter content, and a rule document ("itemRule").
// Every text value is escaped once by the XML builder; callers hand plain values.

#include <string>

#include "schema/TopSchema.h"

namespace TopSchema {

class CSchemaWriter {
 public:
  // New trees owned by the caller (FreeXmlNodePtr).
  static tag_XMLElement* WriteParamXml(const FieldList& fields);
  static tag_XMLElement* WriteParamXml(const FieldMap& fields);
  static tag_XMLElement* WriteParamXml_V1(const FieldList& fields);
  static tag_XMLElement* WriteRuleXml(const FieldList& fields, int withValues);
  static tag_XMLElement* WriteRuleXml(const FieldMap& fields, int withValues);

  static std::string WriteParamString(const FieldList& fields);
  static std::string WriteParamString(const FieldMap& fields);
  static std::string WriteParamString_V1(const FieldList& fields);
  // flag not 0: the whole "field" element; 0: only its content.
  static std::string WriteFieldParamXml(const CField* field, int flag);

  // A buffer size that holds the tree's text, its terminating zero and a declaration.
  static long CalcXmlLength(tag_XMLElement* tree);
  // Writes the text and a zero (cut to fit a smaller buffer); the length written.
  static long GetXmlData(tag_XMLElement* tree, char* buffer, long size);
};

}  // namespace TopSchema
