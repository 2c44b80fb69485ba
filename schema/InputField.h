/*
 * Splits text fields by how they store their value: CInputField keeps one string, while
 * CValueListField keeps a list of heap values that it owns and deletes. CMultiInputField adds the
 * two writers to that list, and both branches report through the flag inherited from CField.
 */
#pragma once
// Fields that hold typed-in text: one value, or a list of values.

#include "schema/Field.h"

namespace TopSchema {

class CInputField : public CField {
 public:
  CInputField() : CField(FIELD_TYPE_INPUT) {}

  tag_XMLElement* ToElement(int withValues) const override;
  tag_XMLElement* ToParamElement() const override;
  void ClearValue() override;

  void SetValue(const std::string& value);
  // A std::string must not be built from NULL, so a NULL text is ignored and the present value
  // stays.
  void SetValue(const char* value) {
    if (value) SetValue(std::string(value));
  }
  // Writing through this reference bypasses SetValue and does not touch m_hasValue.
  std::string& GetValue() { return m_value; }
  const std::string& GetValue() const { return m_value; }

  int SetXmlElement(const tag_XMLElement* element);
  int SetXmlElement(const std::string& text);

 private:
  void AppendValue(tag_XMLElement* head) const;

  std::string m_value;
};

// The value list shared by multi-input and multi-check fields.
class CValueListField : public CField {
 public:
  ~CValueListField() override;
  void ClearValue() override;

  void AddValue(CValue* value);
  void AddValue(const std::string& value);
  void AddValue(const char* value) {
    if (value) AddValue(std::string(value));
  }
  void SetValues(std::list<CValue*>& values);
  void SetValues(const std::list<std::string>& values);
  // The field still owns the pointers in this list; DetachValues is the way to take them over.
  std::list<CValue*>& GetValues() { return m_values; }
  const std::list<CValue*>& GetValues() const { return m_values; }
  long GetStringValues(std::list<std::string>& out) const;
  void DetachValues(std::list<CValue*>& out);

 protected:
  explicit CValueListField(FieldTypeEnum type) : CField(type) {}
  void FreeValues();
  // The "values" child; attribute values carry their attributes.
  void AppendValues(tag_XMLElement* head) const;

  // Owned: FreeValues deletes the values, both on clearing and on destruction.
  std::list<CValue*> m_values;
};

class CMultiInputField : public CValueListField {
 public:
  CMultiInputField() : CValueListField(FIELD_TYPE_MULTI_INPUT) {}

  tag_XMLElement* ToElement(int withValues) const override;
  tag_XMLElement* ToParamElement() const override;
};

}  // namespace TopSchema
