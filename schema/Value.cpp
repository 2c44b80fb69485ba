/*
 * Copies ids, texts and attributes between values, writes a value's attributes onto an XML
 * element, and turns value-type names into enum numbers and back through one shared table.
 */
#include "schema/Value.h"

#include "schema/ComplexValue.h"
#include "schema/XmlUtil.h"

namespace TopSchema {

void CValue::CopyFrom(const CValue* other) {
  if (!other) return;
  m_id = other->m_id;
  m_value = other->m_value;
}

void CAttrValue::CopyFrom(const CAttrValue* other) {
  if (!other) return;
  CValue::CopyFrom(other);
  m_attrs = other->m_attrs;
}

void CAttrValue::WriteAttToXMLPtr(tag_XMLElement* element) const {
  if (!element) return;
  for (const auto& [name, value] : m_attrs) xml::AddAttr(element, name.c_str(), value);
}

namespace {
// The order must follow ValueTypeEnum, because the index is cast to it: "date" at index 5 is
// VALUE_TYPE_DATE.
const char* const kValueTypes[] = {"text", "textarea", "decimal", "integer", "long",
                                   "date", "time",     "url",     "html"};
}

ValueTypeEnum CValueTypeEnumHelper::GetValueType(const std::string& text) {
  for (int i = 0; i < 9; ++i)
    if (text == kValueTypes[i]) return static_cast<ValueTypeEnum>(i);
  // The comparison is case-sensitive, so "Date" also ends up here as plain text.
  return VALUE_TYPE_TEXT;
}

std::string CValueTypeEnumHelper::ToValue(ValueTypeEnum type) {
  int n = static_cast<int>(type);
  if (n < 0 || n > 8) return "Unknown ValueTypeEnum";
  return kValueTypes[n];
}

CComplexValue* CValueTypeEnumHelper::CreateComplexValue() { return new CComplexValue(); }

}  // namespace TopSchema
