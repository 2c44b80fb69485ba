#pragma once
// Fields made of sub-fields: one complex value, or a list of them.

#include "schema/ComplexValue.h"
#include "schema/Field.h"

namespace TopSchema {

// The sub-field list and its id index, shared by complex and multi-complex fields.
class CSubFieldHolder {
 public:
  CSubFieldHolder() = default;
  CSubFieldHolder(const CSubFieldHolder&) = delete;
  CSubFieldHolder& operator=(const CSubFieldHolder&) = delete;
  ~CSubFieldHolder();

  CField* AddField(FieldTypeEnum type);
  void AddField(CField* field) {
    if (field) m_subFields.push_back(field);
  }
  FieldList& GetFieldList() { return m_subFields; }
  const FieldList& GetFieldList() const { return m_subFields; }
  // Rebuilt on every call; of two sub-fields with one id the later one is indexed.
  FieldMap& GetFieldMap();

 protected:
  // The "fields" child: every sub-field's schema form without values.
  void AppendSubFields(tag_XMLElement* head) const;

  FieldList m_subFields;
  FieldMap m_fieldMap;
};

class CComplexField : public CField, public CSubFieldHolder {
 public:
  CComplexField() : CField(FIELD_TYPE_COMPLEX) {}
  ~CComplexField() override;

  tag_XMLElement* ToElement(int withValues) const override;
  tag_XMLElement* ToParamElement() const override;
  tag_XMLElement* ToParamElement_V1() const;
  int IsValidValue() const override;
  void ClearValue() override;

  CComplexValue* GetComplexValue() const { return m_value; }
  void SetComplexValue(CComplexValue* value);
  CComplexValue* DetachComplexValue();

 private:
  tag_XMLElement* ToParam(const char* valueElement) const;
  tag_XMLElement* ToCompleValue(const char* elementName) const;

  CComplexValue* m_value = nullptr;
};

class CMultiComplexField : public CField, public CSubFieldHolder {
 public:
  CMultiComplexField() : CField(FIELD_TYPE_MULTI_COMPLEX) {}
  ~CMultiComplexField() override;

  tag_XMLElement* ToElement(int withValues) const override;
  tag_XMLElement* ToParamElement() const override;
  int IsValidValue() const override;
  void ClearValue() override;

  CComplexValue* AddComplexValue();
  void AddComplexValue(CComplexValue* value) {
    if (value) m_values.push_back(value);
  }
  std::list<CComplexValue*>& GetComplexValues() { return m_values; }
  const std::list<CComplexValue*>& GetComplexValues() const { return m_values; }
  void SetComplexValues(std::list<CComplexValue*>& values);
  void DetachComplexValues(std::list<CComplexValue*>& out);
  CComplexValue* GetComplexValue(const std::map<std::string, std::string>& values) const;

 private:
  void FreeValues();
  void ToCompleValues(tag_XMLElement* head) const;

  std::list<CComplexValue*> m_values;
};

}  // namespace TopSchema
