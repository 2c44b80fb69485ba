/*
 * Implements what the field classes share: rules, properties, the opening XML element, and the
 * mapping between type numbers, type names and classes. Derived classes build on NewHead, which
 * returns null when the field has no id or no type name, and then append their own parts to it.
 * The Add methods store rules and properties in the field, which owns them until FreeField deletes
 * them.
 */
#include "schema/Field.h"

#include "schema/CheckField.h"
#include "schema/ComplexField.h"
#include "schema/InputField.h"
#include "schema/LabelField.h"
#include "schema/SchemaFactory.h"
#include "schema/XmlUtil.h"

namespace TopSchema {

namespace {
// Indexed by the numeric value of FieldTypeEnum, so the order must match the enum. A new type also
// needs a case in CreateField and higher limits in FreeFieldPtr, GetFieldType and ToType.
const char* const kFieldTypes[] = {"input",   "multiInput",   "multiCheck", "singleCheck",
                                   "complex", "multiComplex", "label"};
}

// Clearing the lists lets a second call find nothing to delete again.
void CField::FreeField() {
  for (CRule* rule : m_rules) CRuleTypeEnumHelper::FreeRulePtr(rule);
  m_rules.clear();
  for (CSchemaProperty* property : m_properties) delete property;
  m_properties.clear();
}

int CField::HasWritableHead() const {
  return !m_id.empty() && !CFieldTypeEnumHelper::ToType(m_type).empty() ? 1 : 0;
}

tag_XMLElement* CField::NewHead() const {
  if (!HasWritableHead()) return nullptr;
  tag_XMLElement* head = xml::NewElement("field");
  xml::AddAttr(head, "id", m_id);
  xml::AddAttr(head, "name", m_name);
  xml::AddAttr(head, "type", CFieldTypeEnumHelper::ToType(m_type));
  return head;
}

void CField::AppendRules(tag_XMLElement* head) const {
  // Returning here keeps an empty rules child out of the XML.
  if (m_rules.empty()) return;
  tag_XMLElement* rules = xml::AddChild(head, "rules");
  for (const CRule* rule : m_rules) xml::Insert(rules, rule->ToElement(m_id));
}

void CField::AppendProperties(tag_XMLElement* head) const {
  if (m_properties.empty()) return;
  tag_XMLElement* properties = xml::AddChild(head, "properties");
  for (const CSchemaProperty* p : m_properties) {
    tag_XMLElement* property = xml::AddChild(properties, "property");
    xml::AddAttr(property, "key", p->GetKey());
    xml::AddAttr(property, "value", p->GetValue());
  }
}

// This base form writes no values, so the flag has no effect; classes with values override the
// method.
tag_XMLElement* CField::ToElement(int /*withValues*/) const {
  tag_XMLElement* head = NewHead();
  if (!head) return nullptr;
  AppendRules(head);
  AppendProperties(head);
  return head;
}

// The field owns the returned rule; callers may adjust it but must not delete it.
CRule* CField::AddRule(RuleTypeEnum type) {
  CRule* rule = CSchemaFactory::CreateRule(type);
  m_rules.push_back(rule);
  return rule;
}

CRule* CField::AddRule(RuleTypeEnum type, const std::string& value) {
  CRule* rule = AddRule(type);
  rule->SetValue(value);
  return rule;
}

CRule* CField::AddRule(RuleTypeEnum type, const std::string& value, const std::string& exProperty) {
  CRule* rule = AddRule(type, value);
  rule->SetExProperty(exProperty);
  return rule;
}

// Any non-zero include stores kIncludeText as the extra property, and zero stores kNotIncludeText.
CRule* CField::AddIntervalRule(RuleTypeEnum type, const std::string& value, int include) {
  return AddRule(type, value, include ? kIncludeText : kNotIncludeText);
}

// Empty text adds no rule and gives null, so callers must check the result.
CRule* CField::AddValueTypeRule(const std::string& valueType) {
  if (valueType.empty()) return nullptr;
  CRule* rule = new CValueTypeRule(valueType);
  m_rules.push_back(rule);
  return rule;
}

CRule* CField::AddValueTypeRule(ValueTypeEnum type) {
  CRule* rule = new CValueTypeRule(CValueTypeEnumHelper::ToValue(type));
  m_rules.push_back(rule);
  return rule;
}

CRule* CField::AddCustomRule(const std::string& name, const std::string& value) {
  CRule* rule = CSchemaFactory::CreateCustomRule(name, value);
  m_rules.push_back(rule);
  return rule;
}

CRule* CField::AddCustomRule(const std::string& name, const std::string& value,
                             const std::string& exProperty) {
  CRule* rule = CSchemaFactory::CreateCustomRule(name, value, exProperty);
  m_rules.push_back(rule);
  return rule;
}

// The caller's list is emptied because the field takes over its rules.
void CField::AddRules(std::list<CRule*>& rules) {
  for (CRule* rule : rules) Add(rule);
  rules.clear();
}

CSchemaProperty* CField::AddProperty(const std::string& key, const std::string& value) {
  auto* property = new CSchemaProperty(key, value);
  m_properties.push_back(property);
  return property;
}

// Nothing here keeps rule names unique; the first match in list order is returned.
CRule* CField::GetRuleByName(const std::string& name) const {
  for (CRule* rule : m_rules)
    if (rule->GetName() == name) return rule;
  return nullptr;
}

CField* CFieldTypeEnumHelper::CreateField(FieldTypeEnum type) {
  switch (type) {
    case FIELD_TYPE_INPUT: return new CInputField();
    case FIELD_TYPE_MULTI_INPUT: return new CMultiInputField();
    case FIELD_TYPE_MULTI_CHECK: return new CMultiCheckField();
    case FIELD_TYPE_SINGLE_CHECK: return new CSingleCheckField();
    case FIELD_TYPE_COMPLEX: return new CComplexField();
    case FIELD_TYPE_MULTI_COMPLEX: return new CMultiComplexField();
    case FIELD_TYPE_LABEL: return new CLabelField();
    default: return nullptr;
  }
}

// The destructor is virtual, so the delete frees the whole derived object. Only type numbers 0 to
// 6 get that far.
void CFieldTypeEnumHelper::FreeFieldPtr(CField* field) {
  if (!field) return;
  int type = field->GetType();
  if (type < 0 || type > 6) return;
  try {
    delete field;
  } catch (...) {
  }
}

// The match is exact, case included: "multiCheck" gives the type numbered 2, "multicheck" gives
// FIELD_TYPE_UNKNOWN.
FieldTypeEnum CFieldTypeEnumHelper::GetFieldType(const std::string& name) {
  for (int i = 0; i < 7; ++i)
    if (name == kFieldTypes[i]) return static_cast<FieldTypeEnum>(i);
  return FIELD_TYPE_UNKNOWN;
}

// A number outside 0 to 6 gives empty text, which HasWritableHead reads as a field that cannot be
// written.
std::string CFieldTypeEnumHelper::ToType(FieldTypeEnum type) {
  int n = static_cast<int>(type);
  return n >= 0 && n < 7 ? kFieldTypes[n] : "";
}

// A custom rule is a CDefaultRule that carries its name as data, so new names need no new class.
CRule* CSchemaFactory::CreateCustomRule(const std::string& name, const std::string& value) {
  return new CDefaultRule(name, value);
}

CRule* CSchemaFactory::CreateCustomRule(const std::string& name, const std::string& value,
                                        const std::string& exProperty) {
  return new CDefaultRule(name, value, exProperty);
}

}  // namespace TopSchema
