/*
 * Joins one kind of option list to two kinds of value store. COptionsField is a mix-in that owns
 * its COption objects; CMultiCheckField adds it to CValueListField, while CSingleCheckField adds
 * it to CField and holds its one CValue itself. Both write a schema form and a parameter form and
 * read XML through SetXmlElement.
 */
#pragma once
// Fields whose values are chosen among options: one value or several.

#include "schema/InputField.h"

namespace TopSchema {

class COptionsField {
 public:
  COptionsField() = default;
  COptionsField(const COptionsField&) = delete;
  COptionsField& operator=(const COptionsField&) = delete;
  ~COptionsField();

  // Takes ownership. Null is dropped because the loops over m_options use their entries unchecked.
  void AddOption(COption* option) {
    if (option) m_options.push_back(option);
  }
  COption* AddOption();
  COption* AddOption(const std::string& displayName, const std::string& value);
  void SetOptions(std::list<COption*>& options);
  std::list<COption*>& GetOptions() { return m_options; }
  const std::list<COption*>& GetOptions() const { return m_options; }
  int IsExistOption(const std::string& value) const;

 protected:
  void AppendOptions(tag_XMLElement* head) const;

  std::list<COption*> m_options;
};

class CMultiCheckField : public CValueListField, public COptionsField {
 public:
  CMultiCheckField() : CValueListField(FIELD_TYPE_MULTI_CHECK) {}

  tag_XMLElement* ToElement(int withValues) const override;
  tag_XMLElement* ToParamElement() const override;

  int SetXmlElement(const tag_XMLElement* element);
  int SetXmlElement(const std::string& text);
};

class CSingleCheckField : public CField, public COptionsField {
 public:
  CSingleCheckField() : CField(FIELD_TYPE_SINGLE_CHECK) {}
  ~CSingleCheckField() override;

  tag_XMLElement* ToElement(int withValues) const override;
  tag_XMLElement* ToParamElement() const override;
  void ClearValue() override;

  // Takes ownership and does not compare the value with the options; a caller that cares must ask
  // IsExistOption.
  void SetValue(CValue* value);
  void SetValue(const std::string& value);
  const CValue* GetValue() const { return m_value; }
  CValue* DetachValue();

  int SetXmlElement(const tag_XMLElement* element);
  int SetXmlElement(const std::string& text);

 private:
  void AppendValue(tag_XMLElement* head) const;

  CValue* m_value = nullptr;
};

}  // namespace TopSchema
