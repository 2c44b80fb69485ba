/*
 * Models a condition as a tree with CDependExpress objects as leaves and CDependGroup objects as
 * inner nodes. A leaf holds plain strings and can be copied; a group owns its children by pointer
 * and cannot. Evaluation starts at the top group's ExcuteExpress with a map from field id to field
 * and runs down the tree to a 0 or 1. ToElement and ToExpress walk the same tree to write it out.
 */
#pragma once
// Conditions on the values of other fields under which a rule applies or an option is
// offered: expressions and nested groups combined by "and" or "or".

#include <list>
#include <map>
#include <string>

struct tag_XMLElement;

namespace TopSchema {
class CField;

class CDependExpress {
 public:
  CDependExpress() = default;
  CDependExpress(const CDependExpress&) = default;
  CDependExpress& operator=(const CDependExpress&) = default;
  virtual ~CDependExpress() = default;

  // The non-const getters return live references, so writing through one changes the expression.
  std::string& GetFieldId() { return m_fieldId; }
  const std::string& GetFieldId() const { return m_fieldId; }
  std::string& GetValue() { return m_value; }
  const std::string& GetValue() const { return m_value; }
  std::string& GetSymbol() { return m_symbol; }
  const std::string& GetSymbol() const { return m_symbol; }
  void SetFieldId(std::string id) { m_fieldId = std::move(id); }
  void SetValue(std::string value) { m_value = std::move(value); }
  void SetSymbol(std::string symbol) { m_symbol = std::move(symbol); }

  int ExcuteExpress(const std::map<std::string, CField*>& fields) const;

 protected:
  static long GetFieldValues(const CField* field, std::list<std::string>& values);

 private:
  std::string m_fieldId;
  std::string m_value;
  std::string m_symbol = "==";
};

class CDependGroup {
 public:
  CDependGroup() = default;
  // A copied group would delete the same children a second time.
  CDependGroup(const CDependGroup&) = delete;
  CDependGroup& operator=(const CDependGroup&) = delete;
  virtual ~CDependGroup();

  void Add(CDependExpress* express);
  void Add(CDependGroup* group);
  CDependExpress* AddDependExpress();
  CDependExpress* AddDependExpress(const std::string& fieldId, const std::string& value);
  CDependGroup* AddDependGroup();

  std::string& GetOperators() { return m_operator; }
  const std::string& GetOperators() const { return m_operator; }
  // Any text is stored, but a group whose operator is neither "and" nor "or" evaluates to 0.
  void SetOperators(std::string op) { m_operator = std::move(op); }
  const std::list<CDependExpress*>& GetDependExpressList() const { return m_expressions; }
  const std::list<CDependGroup*>& GetDependGroupList() const { return m_groups; }
  int IsEmpty() const { return m_expressions.empty() && m_groups.empty() ? 1 : 0; }

  int ExcuteExpress(const std::map<std::string, CField*>& fields) const;
  tag_XMLElement* ToElement() const;
  std::string ToExpress() const;

 private:
  std::list<CDependExpress*> m_expressions;
  std::list<CDependGroup*> m_groups;
  std::string m_operator = "and";
};

}  // namespace TopSchema
