/*
 * Stores option-based values and converts them to and from XML. ToElement writes the schema form
 * with rules, options, properties and, on request, values; ToParamElement writes just the head and
 * values. SetXmlElement goes the other way, filling the values from a parsed element or from XML
 * text. Both field classes take their options from COptionsField, which owns its COption objects,
 * and the single-value class also owns one CValue.
 */
#include "schema/CheckField.h"

#include "schema/XmlUtil.h"

namespace TopSchema {

namespace {

// Returns 0 only when the text does not parse, otherwise 1. The tree is freed right after apply,
// so apply must not keep a pointer into it.
template <class F>
int ParseAndApply(const std::string& text, F apply) {
  tag_XMLElement* root = XML2Tree(text.c_str(), static_cast<long>(text.size()));
  if (!root) return 0;
  apply(root);
  FreeXmlNodePtr(root);
  return 1;
}

}  // namespace

COptionsField::~COptionsField() {
  for (COption* o : m_options) delete o;
}

COption* COptionsField::AddOption() {
  m_options.push_back(new COption());
  return m_options.back();
}

COption* COptionsField::AddOption(const std::string& displayName, const std::string& value) {
  COption* option = AddOption();
  option->SetDisplayName(displayName);
  option->SetValue(value);
  return option;
}

// Takes ownership of the entries and empties the caller's list. The old options are deleted first,
// so the two lists must not share a pointer.
void COptionsField::SetOptions(std::list<COption*>& options) {
  for (COption* o : m_options) delete o;
  m_options.clear();
  for (COption* o : options)
    if (o) m_options.push_back(o);
  options.clear();
}

int COptionsField::IsExistOption(const std::string& value) const {
  for (const COption* o : m_options)
    if (o->GetValue() == value) return 1;
  return 0;
}

void COptionsField::AppendOptions(tag_XMLElement* head) const {
  if (m_options.empty()) return;
  xml::ChildAppender options(xml::AddChild(head, "options"));
  for (const COption* o : m_options) options.Insert(o->ToElement());
}

tag_XMLElement* CMultiCheckField::ToElement(int withValues) const {
  tag_XMLElement* head = NewHead();
  if (!head) return nullptr;
  AppendRules(head);
  AppendOptions(head);
  AppendProperties(head);
  if (withValues) AppendValues(head);
  return head;
}

tag_XMLElement* CMultiCheckField::ToParamElement() const {
  tag_XMLElement* head = NewHead();
  if (head) AppendValues(head);
  return head;
}

// Accepts children, each read as one value, or else attributes, where the element itself is the
// value, or else bare text. Two children pass two values to SetValues; an element with none of
// these passes an empty list.
int CMultiCheckField::SetXmlElement(const tag_XMLElement* element) {
  if (!element) return 1;
  std::list<CValue*> values;
  if (const tag_XMLElement* child = xml::FirstChild(element)) {
    for (; child; child = xml::NextSib(child)) values.push_back(xml::ValueFromElement(child));
  } else if (xml::FirstAtt(element)) {
    values.push_back(xml::ValueFromElement(element));
  } else if (xml::Text(element)) {
    values.push_back(new CValue(xml::Text(element)));
  }
  SetValues(values);
  return 1;
}

int CMultiCheckField::SetXmlElement(const std::string& text) {
  return ParseAndApply(text, [this](tag_XMLElement* root) { SetXmlElement(root); });
}

CSingleCheckField::~CSingleCheckField() { delete m_value; }

void CSingleCheckField::ClearValue() {
  delete m_value;
  m_value = nullptr;
  m_hasValue = 0;
}

void CSingleCheckField::SetValue(CValue* value) {
  // Setting the pointer already held must not reach the delete below, or the field would keep a
  // freed value.
  if (value == m_value) {
    if (value) m_hasValue = 1;
    return;
  }
  delete m_value;
  m_value = value;
  if (value) m_hasValue = 1;
}

void CSingleCheckField::SetValue(const std::string& value) {
  // Empty text leaves the old value in place; ClearValue is the way to remove it.
  if (value.empty()) return;
  if (!m_value) m_value = new CValue();
  m_value->SetValue(value);
  m_hasValue = 1;
}

CValue* CSingleCheckField::DetachValue() {
  CValue* value = m_value;
  m_value = nullptr;
  return value;
}

void CSingleCheckField::AppendValue(tag_XMLElement* head) const {
  if (!m_value || m_value->GetValue().empty()) return;
  tag_XMLElement* value = xml::AddChild(head, "value", m_value->GetValue());
  // The cast relies on IsAttrValue being true for CAttrValue objects alone.
  if (m_value->IsAttrValue()) static_cast<const CAttrValue*>(m_value)->WriteAttToXMLPtr(value);
}

tag_XMLElement* CSingleCheckField::ToElement(int withValues) const {
  tag_XMLElement* head = NewHead();
  if (!head) return nullptr;
  AppendRules(head);
  AppendOptions(head);
  AppendProperties(head);
  if (withValues) AppendValue(head);
  return head;
}

tag_XMLElement* CSingleCheckField::ToParamElement() const {
  tag_XMLElement* head = NewHead();
  if (head) AppendValue(head);
  return head;
}

int CSingleCheckField::SetXmlElement(const tag_XMLElement* element) {
  if (!element) return 1;
  // Only the first child counts, and an element without children is its own source. A source with
  // neither attributes nor text leaves the current value as it is.
  const tag_XMLElement* source = xml::FirstChild(element);
  if (!source) source = element;
  if (xml::FirstAtt(source)) {
    SetValue(xml::ValueFromElement(source));
  } else if (const char* text = xml::Text(source)) {
    SetValue(std::string(text));
  }
  return 1;
}

int CSingleCheckField::SetXmlElement(const std::string& text) {
  return ParseAndApply(text, [this](tag_XMLElement* root) { SetXmlElement(root); });
}

}  // namespace TopSchema
