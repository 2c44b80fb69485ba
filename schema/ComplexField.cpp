/*
 * Writes fields built from sub-fields and manages the complex values they hold. The list in
 * CSubFieldHolder describes the schema, while each CComplexValue carries separate fields with the
 * actual data, so ToElement writes the first through AppendSubFields and the second through
 * AppendValueFields. A complex value is written only if at least one of its fields is valid. The
 * field classes own their values until a Detach call hands them over.
 */
#include "schema/ComplexField.h"

#include "schema/SchemaFactory.h"
#include "schema/XmlUtil.h"

namespace TopSchema {

namespace {

// The item-parameter forms of a complex value's sub-fields, in ascending id order.
void AppendValueFields(tag_XMLElement* parent, const CComplexValue& value) {
  xml::ChildAppender fields(parent);
  for (const auto& [id, field] : value.GetFieldMap()) fields.Insert(field->ToParamElement());
}

}  // namespace

CSubFieldHolder::~CSubFieldHolder() {
  for (CField* f : m_subFields) CFieldTypeEnumHelper::FreeFieldPtr(f);
  m_subFields.clear();
  m_fieldMap.clear();
}

// AddField drops null, so if the factory gives null the list stays unchanged and null is returned.
CField* CSubFieldHolder::AddField(FieldTypeEnum type) {
  CField* field = CSchemaFactory::CreateField(type);
  AddField(field);
  return field;
}

FieldMap& CSubFieldHolder::GetFieldMap() {
  // An id can change after its sub-field joins the list, so keys from an earlier call may be
  // stale.
  m_fieldMap.clear();
  for (CField* f : m_subFields)
    if (f) m_fieldMap[f->GetId()] = f;
  return m_fieldMap;
}

void CSubFieldHolder::AppendSubFields(tag_XMLElement* head) const {
  xml::ChildAppender fields(xml::AddChild(head, "fields"));
  for (const CField* f : m_subFields)
    if (f) fields.Insert(f->ToElement(0));
}

CComplexField::~CComplexField() { delete m_value; }

void CComplexField::SetComplexValue(CComplexValue* value) {
  if (value == m_value) return;
  delete m_value;
  m_value = value;
}

CComplexValue* CComplexField::DetachComplexValue() {
  CComplexValue* value = m_value;
  m_value = nullptr;
  return value;
}

void CComplexField::ClearValue() {
  SetComplexValue(nullptr);
  m_hasValue = 0;
}

int CComplexField::IsValidValue() const {
  if (!HasWritableHead() || !m_value) return 0;
  return m_value->IsValidValue();
}

tag_XMLElement* CComplexField::ToCompleValue(const char* elementName) const {
  // One valid field is enough: with three fields of which one is valid, all three go to
  // AppendValueFields.
  if (!IsValidValue()) return nullptr;
  tag_XMLElement* value = xml::NewElement(elementName);
  AppendValueFields(value, *m_value);
  return value;
}

tag_XMLElement* CComplexField::ToParam(const char* valueElement) const {
  tag_XMLElement* head = NewHead();
  if (head) xml::Insert(head, ToCompleValue(valueElement));
  return head;
}

tag_XMLElement* CComplexField::ToParamElement() const { return ToParam("complex-value"); }

tag_XMLElement* CComplexField::ToParamElement_V1() const { return ToParam("complex-values"); }

tag_XMLElement* CComplexField::ToElement(int withValues) const {
  tag_XMLElement* head = NewHead();
  if (!head) return nullptr;
  AppendRules(head);
  AppendProperties(head);
  if (withValues) xml::Insert(head, ToCompleValue("complex-value"));
  AppendSubFields(head);
  return head;
}

CMultiComplexField::~CMultiComplexField() { FreeValues(); }

void CMultiComplexField::FreeValues() {
  for (CComplexValue* v : m_values) delete v;
  m_values.clear();
}

void CMultiComplexField::ClearValue() {
  FreeValues();
  m_hasValue = 0;
}

int CMultiComplexField::IsValidValue() const {
  if (!HasWritableHead()) return 0;
  for (const CComplexValue* v : m_values)
    if (v->IsValidValue()) return 1;
  return 0;
}

CComplexValue* CMultiComplexField::AddComplexValue() {
  m_values.push_back(new CComplexValue());
  return m_values.back();
}

// Takes ownership of the entries and empties the caller's list. The held values are freed first,
// so the two lists must have no pointer in common.
void CMultiComplexField::SetComplexValues(std::list<CComplexValue*>& values) {
  FreeValues();
  for (CComplexValue* v : values)
    if (v) m_values.push_back(v);
  values.clear();
}

void CMultiComplexField::DetachComplexValues(std::list<CComplexValue*>& out) {
  // Moves the list nodes, so m_values ends up empty and the caller must delete the values.
  out.splice(out.end(), m_values);
}

// Returns the first match in list order, still owned by the field. An empty map matches the first
// value, as it asks for nothing.
CComplexValue* CMultiComplexField::GetComplexValue(
    const std::map<std::string, std::string>& values) const {
  for (CComplexValue* v : m_values)
    if (v->IsExistFieldValues(values)) return v;
  return nullptr;
}

void CMultiComplexField::ToCompleValues(tag_XMLElement* head) const {
  for (const CComplexValue* v : m_values) {
    // Invalid values leave no element: of three values with the second invalid, two complex-values
    // children are written.
    if (!v->IsValidValue()) continue;
    AppendValueFields(xml::AddChild(head, "complex-values"), *v);
  }
}

tag_XMLElement* CMultiComplexField::ToParamElement() const {
  tag_XMLElement* head = NewHead();
  if (head) ToCompleValues(head);
  return head;
}

tag_XMLElement* CMultiComplexField::ToElement(int withValues) const {
  tag_XMLElement* head = NewHead();
  if (!head) return nullptr;
  AppendRules(head);
  AppendProperties(head);
  if (withValues) ToCompleValues(head);
  AppendSubFields(head);
  return head;
}

}  // namespace TopSchema
