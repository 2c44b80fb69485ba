/*
 * Keeps typed-in text in fields and writes it as child elements. The schema form appends rules,
 * then properties, then values if asked for; the parameter form puts the values straight under the
 * head. The setters update the inherited m_hasValue along with the text or list. In the list
 * classes the values are heap objects owned by the field until they are detached.
 */
#include "schema/InputField.h"

#include "schema/XmlUtil.h"

namespace TopSchema {

void CInputField::SetValue(const std::string& value) {
  m_value = value;
  // An empty text counts as no value, so SetValue("") leaves the same state as ClearValue.
  m_hasValue = value.empty() ? 0 : 1;
}

void CInputField::ClearValue() {
  m_value.clear();
  m_hasValue = 0;
}

void CInputField::AppendValue(tag_XMLElement* head) const {
  // An empty text adds no "value" child, so the head goes out without one.
  if (!m_value.empty()) xml::AddChild(head, "value", m_value);
}

tag_XMLElement* CInputField::ToElement(int withValues) const {
  tag_XMLElement* head = NewHead();
  if (!head) return nullptr;
  AppendRules(head);
  AppendProperties(head);
  if (withValues) AppendValue(head);
  return head;
}

tag_XMLElement* CInputField::ToParamElement() const {
  tag_XMLElement* head = NewHead();
  if (head) AppendValue(head);
  return head;
}

int CInputField::SetXmlElement(const tag_XMLElement* element) {
  if (!element) return 1;
  // A first child, when there is one, is read in place of the element itself. If no text is found,
  // the earlier value stays.
  const tag_XMLElement* child = xml::FirstChild(element);
  const char* text = xml::Text(child ? child : element);
  if (text) SetValue(std::string(text));
  return 1;
}

int CInputField::SetXmlElement(const std::string& text) {
  tag_XMLElement* root = XML2Tree(text.c_str(), static_cast<long>(text.size()));
  if (!root) return 0;
  SetXmlElement(root);
  // SetValue has copied the text by now, so the tree can go. The result 1 means that the text
  // parsed, not that a value was found.
  FreeXmlNodePtr(root);
  return 1;
}

CValueListField::~CValueListField() { FreeValues(); }

void CValueListField::FreeValues() {
  for (CValue* v : m_values) delete v;
  m_values.clear();
}

void CValueListField::ClearValue() {
  FreeValues();
  m_hasValue = 0;
}

void CValueListField::AddValue(CValue* value) {
  if (!value) return;
  // The field now owns the pointer and FreeValues will delete it, so it must come from new and be
  // added once.
  m_values.push_back(value);
  m_hasValue = 1;
}

void CValueListField::AddValue(const std::string& value) {
  if (value.empty()) return;
  AddValue(new CValue(value));
}

void CValueListField::SetValues(std::list<CValue*>& values) {
  // The old values die first, so the incoming list must not hold pointers this field already owns.
  FreeValues();
  m_hasValue = values.empty() ? 0 : 1;
  for (CValue* v : values)
    if (v) m_values.push_back(v);
  // Emptying the caller's list completes the handover of ownership.
  values.clear();
}

void CValueListField::SetValues(const std::list<std::string>& values) {
  FreeValues();
  m_hasValue = values.empty() ? 0 : 1;
  for (const auto& text : values) m_values.push_back(new CValue(text));
}

long CValueListField::GetStringValues(std::list<std::string>& out) const {
  // Appends without clearing: if out holds 2 texts and the field 3, out ends with 5 and the result
  // is 3.
  for (const CValue* v : m_values) out.push_back(v->GetValue());
  return static_cast<long>(m_values.size());
}

void CValueListField::DetachValues(std::list<CValue*>& out) {
  // Moves the list nodes, so the caller must now delete the values and the destructor no longer
  // will.
  out.splice(out.end(), m_values);
}

void CValueListField::AppendValues(tag_XMLElement* head) const {
  if (m_values.empty()) return;
  tag_XMLElement* values = xml::AddChild(head, "values");
  bool withAttrs = GetType() == FIELD_TYPE_MULTI_CHECK;
  for (const CValue* v : m_values) {
    if (v->GetValue().empty()) continue;
    tag_XMLElement* value = xml::AddChild(values, "value", v->GetValue());
    // The downcast relies on IsAttrValue being tested first.
    if (withAttrs && v->IsAttrValue()) static_cast<const CAttrValue*>(v)->WriteAttToXMLPtr(value);
  }
}

tag_XMLElement* CMultiInputField::ToElement(int withValues) const {
  tag_XMLElement* head = NewHead();
  if (!head) return nullptr;
  AppendRules(head);
  AppendProperties(head);
  if (withValues) AppendValues(head);
  return head;
}

tag_XMLElement* CMultiInputField::ToParamElement() const {
  tag_XMLElement* head = NewHead();
  if (head) AppendValues(head);
  return head;
}

}  // namespace TopSchema
