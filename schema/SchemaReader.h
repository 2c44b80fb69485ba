#pragma once
// Turns the marketplace's item-schema XML into schema fields. Elements that lack what a
// model object needs are dropped without a word; nothing is validated against rules. A
// document or element nested deeper than xml::kMaxNesting levels is refused whole (NULL,
// nothing read), with the reason in the program log: the reading recurses per level.

#include <string>

#include "schema/TopSchema.h"

namespace TopSchema {

class CSchemaReader {
 public:
  // A new list (NULL when the text does not parse or nests too deep) owned by the caller,
  // freed with CTopSchemaUtil::FreeFieldListPtr.
  static FieldList* ReadXmlForList(const tag_XMLElement* root);
  static FieldList* ReadXmlForList(const char* text, long length, int flag);
  // The same keyed by id; of two fields with one id the first stays.
  static FieldMap* ReadXmlForMap(const tag_XMLElement* root);
  static FieldMap* ReadXmlForMap(const char* text, long length, int flag);
  static CField* ElementToField(const tag_XMLElement* element);
  static CComplexValue* BuildComplexValue(const char* text, long length, int flag);
  // Adds the element's content to what the field holds; nothing when it nests too deep.
  static void SetFieldContent(CField* field, const tag_XMLElement* element);
  // 1 done (also when the fragment does not parse), 0 no field, -1 not convertible.
  static long SetFieldContentStr(CField* field, const std::string& fragment);

 private:
  // ElementToField without the depth check, for elements inside a checked tree.
  static CField* ReadField(const tag_XMLElement* element);
  static CField* ElementToInputField(const tag_XMLElement* e, std::string id, std::string name);
  static CField* ElementToMultiInputField(const tag_XMLElement* e, std::string id, std::string name);
  static CField* ElementToMultiCheckField(const tag_XMLElement* e, std::string id, std::string name);
  static CField* ElementToSingleCheckField(const tag_XMLElement* e, std::string id, std::string name);
  static CField* ElementToComplexField(const tag_XMLElement* e, std::string id, std::string name);
  static CField* ElementToMultiComplexField(const tag_XMLElement* e, std::string id, std::string name);
  static CField* ElementToLabelField(const tag_XMLElement* e, std::string id, std::string name);
  static CRule* ElementToRule(const tag_XMLElement* e, const std::string& fieldId);
  static COption* ElementToOption(const tag_XMLElement* e, const std::string& fieldId);
  static CSchemaProperty* ElementToProperty(const tag_XMLElement* e, const std::string& fieldId);
  static CDependGroup* ElementToDependGroup(const tag_XMLElement* e, const std::string& fieldId);
  static CLabelGroup* ElementToLabelGroup(const tag_XMLElement* e, const std::string& fieldId);

  static void SetInputFieldContent(CInputField* field, const tag_XMLElement* e);
  static void SetMultiInputFieldContent(CMultiInputField* field, const tag_XMLElement* e);
  static void SetMultiCheckFieldContent(CMultiCheckField* field, const tag_XMLElement* e);
  static void SetSingleCheckFieldContent(CSingleCheckField* field, const tag_XMLElement* e);
  static void SetComplexFieldContent(CComplexField* field, const tag_XMLElement* e);
  static void SetMultiComplexFieldContent(CMultiComplexField* field, const tag_XMLElement* e);

  static void ReadRules(CField* field, const tag_XMLElement* e);
  static void ReadProperties(CField* field, const tag_XMLElement* e);
  static void ReadOptions(COptionsField* field, const std::string& fieldId, const tag_XMLElement* e);
  static void ReadSubFields(CSubFieldHolder* holder, const tag_XMLElement* e);
  // The fields of the run from the start of "field" below e, put into a new value.
  static CComplexValue* ReadComplexValue(const tag_XMLElement* e);
  template <class T, class Reader>
  static CField* MakeField(std::string id, std::string name, const tag_XMLElement* e, Reader read);
};

}  // namespace TopSchema
