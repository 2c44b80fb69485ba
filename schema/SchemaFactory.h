#pragma once
// Creation of rules, fields and field lists.

#include "schema/Field.h"

namespace TopSchema {

class CSchemaFactory {
 public:
  static CRule* CreateRule(RuleTypeEnum type) { return CRuleTypeEnumHelper::CreateRule(type); }
  static CRule* CreateCustomRule(const std::string& name, const std::string& value);
  static CRule* CreateCustomRule(const std::string& name, const std::string& value,
                                 const std::string& exProperty);
  static CField* CreateField(FieldTypeEnum type) { return CFieldTypeEnumHelper::CreateField(type); }
  static FieldList* CreateEmptyFieldList() { return new FieldList(); }
};

}  // namespace TopSchema
