/*
 * Holds what the kinds of schema field have in common and leaves the value itself to subclasses. A
 * subclass passes its type to the protected constructor, keeps m_hasValue up to date as its value
 * changes, and overrides the two writers. Those start from NewHead, stop when it gives NULL, and
 * hang rules, properties or values below the head. Rules and properties are kept as raw pointers
 * in the order they were added.
 */
#pragma once
// The abstract schema field: id, name, type, rules and properties, and the two XML forms
// in which every field writes itself (schema form and item-parameter form).

#include <list>
#include <map>
#include <string>

#include "schema/Option.h"
#include "schema/Rule.h"
#include "schema/Value.h"

// Named here without its definition, since this header handles XML nodes by pointer.
struct tag_XMLElement;

namespace TopSchema {

enum FieldTypeEnum {
  FIELD_TYPE_INPUT = 0,
  FIELD_TYPE_MULTI_INPUT = 1,
  FIELD_TYPE_MULTI_CHECK = 2,
  FIELD_TYPE_SINGLE_CHECK = 3,
  FIELD_TYPE_COMPLEX = 4,
  FIELD_TYPE_MULTI_COMPLEX = 5,
  FIELD_TYPE_LABEL = 6,
  FIELD_TYPE_UNKNOWN = 7,
};

// Declared early so that the two containers can name it. They hold plain pointers, so clearing a
// FieldList or FieldMap does not delete the fields in it.
class CField;
using FieldList = std::list<CField*>;
using FieldMap = std::map<std::string, CField*>;

class CField {
 public:
  // A copy would hold the same rule and property pointers as its source, so copying is ruled out.
  CField(const CField&) = delete;
  CField& operator=(const CField&) = delete;
  // Virtual because fields are held as CField pointers and must be destroyed as their real kind.
  virtual ~CField() { FreeField(); }

  virtual tag_XMLElement* ToElement(int withValues) const;
  virtual tag_XMLElement* ToParamElement() const = 0;
  virtual int IsValidValue() const { return m_hasValue; }
  virtual void ClearValue() { m_hasValue = 0; }

  void SetId(const std::string& id) { m_id = id; }
  void SetName(const std::string& name) { m_name = name; }
  std::string& GetId() { return m_id; }
  const std::string& GetId() const { return m_id; }
  std::string& GetName() { return m_name; }
  const std::string& GetName() const { return m_name; }
  FieldTypeEnum GetType() const { return m_type; }

  std::list<CRule*>& GetRules() { return m_rules; }
  const std::list<CRule*>& GetRules() const { return m_rules; }
  std::list<CSchemaProperty*>& GetProperties() { return m_properties; }
  const std::list<CSchemaProperty*>& GetProperties() const { return m_properties; }

  // Stores the pointer itself, not a copy, and ignores NULL.
  void Add(CRule* rule) {
    if (rule) m_rules.push_back(rule);
  }
  void Add(CSchemaProperty* property) {
    if (property) m_properties.push_back(property);
  }
  CRule* AddRule(RuleTypeEnum type);
  CRule* AddRule(RuleTypeEnum type, const std::string& value);
  CRule* AddRule(RuleTypeEnum type, const std::string& value, const std::string& exProperty);
  CRule* AddIntervalRule(RuleTypeEnum type, const std::string& value, int include);
  CRule* AddValueTypeRule(const std::string& valueType);
  CRule* AddValueTypeRule(ValueTypeEnum type);
  CRule* AddCustomRule(const std::string& name, const std::string& value);
  CRule* AddCustomRule(const std::string& name, const std::string& value,
                       const std::string& exProperty);
  void AddRules(std::list<CRule*>& rules);
  CSchemaProperty* AddProperty(const std::string& key, const std::string& value);
  CRule* GetRuleByName(const std::string& name) const;
  void SetFieldRequired() { AddRule(REQUIRED_RULE, "true"); }

 protected:
  explicit CField(FieldTypeEnum type) : m_type(type) {}

  // The "field" element with id, name and type, or NULL when the field cannot be written.
  tag_XMLElement* NewHead() const;
  // Rules and then (for check fields, inserted by the caller) options and properties.
  void AppendRules(tag_XMLElement* head) const;
  void AppendProperties(tag_XMLElement* head) const;
  int HasWritableHead() const;

  // Reported by IsValidValue. The base class does not look at the value, so a subclass that
  // changes its value must set this too.
  int m_hasValue = 0;

 private:
  void FreeField();

  std::string m_id;
  std::string m_name;
  // There is no setter: code may cast or branch on the type because it stays as constructed.
  FieldTypeEnum m_type;
  std::list<CRule*> m_rules;
  std::list<CSchemaProperty*> m_properties;
};

class CFieldTypeEnumHelper {
 public:
  static CField* CreateField(FieldTypeEnum type);
  static void FreeFieldPtr(CField* field);
  static FieldTypeEnum GetFieldType(const std::string& name);
  static std::string ToType(FieldTypeEnum type);
};

}  // namespace TopSchema
