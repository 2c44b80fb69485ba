#pragma once
// Looking fields up in schema maps and lists, filling an online item schema from a local
// item, copying field values between two schemas of one item, and writing the item's mobile
// ("wireless") description into a schema.
// The program keeps one instance (theItemSchemaHelper); the class holds no data.

#include <string>
#include <vector>

#include "foundation/WapDescTree.h"  // ParseWapDescTree, the reading of a <wapDesc> text
#include "platform/base/WinTypes.h"
#include "schema/TopSchema.h"

class CGoodsInfo;

namespace TopSchema {

class CItemSchemaHelper {
 public:
  CField* FindSchemaField(const FieldMap* fields, const char* id) const;
  CField* FindFieldInList(const FieldList& fields, const char* id) const;
  CField* FindFieldInList(FieldList& fields, const char* id) const;

  // Writes the local item into a fetched schema, group by group; a group whose field the
  // schema lacks or whose item value is empty is left as the map holds it. editMode 1: the
  // map is an online item's edit schema carrying its current values; 0: an empty publish
  // schema. Ordinary shops (camelCase ids), only the groups the field mask selects:
  void FillCShopItemSchema(DWORD mask, FieldMap* fields, const CGoodsInfo* goods, int editMode) const;
  void FillCShopItemSchemaAllFields(FieldMap* fields, const CGoodsInfo* goods, int editMode) const;
  // Tmall shops (snake_case ids, one "prop_<pid>" field per property), every group.
  void FillBShopItemSchema(FieldMap* fields, const CGoodsInfo* goods, int editMode) const;

  // Deep copies of the source's values into target fields of the same id and type; an
  // empty source value leaves the target's as it was. 0.
  int CopySchemaFieldValue(CField* target, const CField* source) const;
  int CopySchemaFieldValues(FieldMap& target, const FieldMap& source) const;
  // The same, passing over every field whose id stands in `excluded` as ",<id>,". 0.
  int CopySchemaFieldValuesExcept(FieldMap& target, const FieldMap& source, const char* excluded) const;
  // Clears the values of the fields whose ids begin with the prefix; how many there were.
  int ClearFieldValuesByIdPrefix(FieldMap& fields, const std::string& prefix) const;

  // The <wapDesc> text: ordered "img" (picture link or local file) and "txt" blocks.
  int HasWapDescContent(const char* wapDesc) const;
  int ParseWapDescLists(const char* wapDesc, std::vector<std::string>& pictures,
                        std::vector<std::string>& texts) const;
  // 0 no field, 1 input, 2 complex without "version", 3 with "rich_text_0",
  // 5 with "image_text_0", 100 "version" only; 0 for any other field type.
  int DetectWirelessDescFormat(const FieldMap& fields) const;
  // 0x10 module form written, 1 older form written, 0 nothing (or an input field).
  int BuildWirelessDescModules(CField* field, const char* wapDesc, int editMode) const;
  int BuildBShopWirelessDescModules(CField* field, const char* wapDesc, int editMode) const;
  // 1 written; -1 when the text could not be turned into a picture.
  int WriteTextModule(CComplexValue* value, const std::string& text) const;
  void DisableWirelessDescModules(CField* field) const;
  void RemoveWirelessDescModules(CField* field) const;
  void DisableLegacyWirelessDescModules(CField* field) const;
};

extern CItemSchemaHelper theItemSchemaHelper;

// The field of that id in a map, or NULL; the lookup the publishing code uses everywhere.
inline CField* FindSchemaField(const FieldMap* fields, const char* id) {
  return theItemSchemaHelper.FindSchemaField(fields, id);
}

}  // namespace TopSchema
