#pragma once
// Putting values into schema fields from text and XML fragments, reading them out, and
// freeing field lists, field maps and value collections.
//
// The value form of a complex value is an element named after the field's id with one
// child per sub-field, named after the sub-field's id (see SetComplexFieldValue).

#include <list>
#include <map>
#include <string>

#include "schema/TopSchema.h"

namespace TopSchema {

// Appends the non-empty pieces of text between separators; the list's new size.
int SplitString(char separator, const std::string& text, std::list<std::string>& out);
int CountChar(const std::string& text, char c);

class CTopSchemaUtil {
 public:
  // Plain text, a comma-separated list, or a fragment: a "value"/"values" element or an
  // element named after the field's id. Any other text is taken as a plain value.
  static long SetFieldValue(CField* field, const std::string& text);
  static long SetFieldValues(CField* field, const std::list<std::string>& values);
  static long SetListFieldValue(FieldList* fields, const std::string& id, FieldTypeEnum type,
                                const std::string& text);
  static long SetMapFieldValue(FieldMap* fields, const std::string& id, FieldTypeEnum type,
                               const std::string& text);
  static long SetComplexFieldValue(CField* field, const std::string& text);
  static long SetComplexFieldValueEx(CField* field, const std::string& text, int flag);
  static long UpdateComplexFieldValue(CField* field, const std::string& text);
  static long SetMultiComplexFieldValue(CField* field, const std::string& text);

  static long GetFieldValue(const CField* field, CValue& value);
  static std::string GetFieldStringValue(const CField* field);
  static long GetFieldValues(CField* field, std::list<CValue*>& values);
  static long GetFieldStringValues(CField* field, std::list<std::string>& values);

  static void FreeFieldList(FieldList& fields);
  static void FreeFieldListContent(const FieldList& fields);
  static void FreeFieldListPtr(FieldList* fields);
  static void FreeFieldMap(FieldMap& fields);
  static void FreeFieldMapPtr(FieldMap* fields);
  static void FreeValueList(std::list<CValue*>& values);
  static void FreeComplexValueList(std::list<CComplexValue*>& values);
  static void FreeValueMap(std::map<std::string, CValue*>& values);

 private:
  static CComplexValue* BuildComplexValue(CField* field, const tag_XMLElement* element, int flag);
  static CComplexValue* BuildMuliComplexValue(CField* field, const tag_XMLElement* element);
  static CComplexValue* BuildSizeComplexValue(CField* field, const tag_XMLElement* element);
  static void SetComplexValue(CComplexValue* value, CField* subField,
                              const tag_XMLElement* element);
  // Children that name no sub-field become custom check fields when this says so.
  static bool IsCustomSubField(const std::string& name, bool allowCustomPrefix);
  static CField* NewCustomSubField(const tag_XMLElement* element);
  static void FillComplexValue(CComplexValue* value, CSubFieldHolder& holder,
                               const tag_XMLElement* element, int flag, bool allowCustomPrefix);
};

}  // namespace TopSchema
