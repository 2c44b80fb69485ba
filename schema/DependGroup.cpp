/*
 * Evaluates conditions on field values and writes them as XML or as one line of text. A
 * CDependExpress looks up its field by id, gathers the field's value texts and compares them with
 * its own value under its symbol. A CDependGroup joins expressions and nested groups with one
 * operator, taking the expressions first and calling itself for the groups. A group owns what is
 * added to it, so deleting the top one frees the tree.
 */
#include "schema/DependGroup.h"

#include <cstdlib>
#include <functional>

#include "schema/Rule.h"
#include "schema/XmlUtil.h"

namespace TopSchema {

namespace {

// CRule keeps the one collection of a field's value texts; expressions use it too.
struct FieldValueTexts : CRule {
  static long Collect(const CField* field, std::list<std::string>& values) {
    return GetFieldValues(field, values);
  }
};

// Every text must pass: for values 5 and 12 against 10, neither ">" nor "<" holds. strtod gives 0
// for text that does not start with a number.
bool AllNumbers(const std::list<std::string>& texts, const std::string& value,
                const std::function<bool(double, double)>& holds) {
  double bound = std::strtod(value.c_str(), nullptr);
  for (const auto& text : texts)
    if (!holds(std::strtod(text.c_str(), nullptr), bound)) return false;
  return true;
}

bool AnyEquals(const std::list<std::string>& texts, const std::string& value) {
  for (const auto& text : texts)
    if (text == value) return true;
  return false;
}

}  // namespace

long CDependExpress::GetFieldValues(const CField* field, std::list<std::string>& values) {
  return FieldValueTexts::Collect(field, values);
}

int CDependExpress::ExcuteExpress(const std::map<std::string, CField*>& fields) const {
  auto it = fields.find(m_fieldId);
  // An id that is not in the map makes the expression false whatever the symbol, "is null"
  // included.
  if (it == fields.end() || !it->second) return 0;
  std::list<std::string> texts;
  GetFieldValues(it->second, texts);
  // Settles the case of no values before the comparisons, because AllNumbers and the "==" loop
  // would be true for an empty list.
  if (texts.empty()) return m_symbol == "is null" || m_symbol == "not contains" ? 1 : 0;
  if (m_symbol == "==") {
    for (const auto& text : texts)
      if (text != m_value) return 0;
    return 1;
  }
  // With the values a and b, "==" a and "!=" a are both false: the first needs all texts to match,
  // the second none.
  if (m_symbol == "!=") return AnyEquals(texts, m_value) ? 0 : 1;
  if (m_symbol == ">") return AllNumbers(texts, m_value, std::greater<double>()) ? 1 : 0;
  if (m_symbol == "<") return AllNumbers(texts, m_value, std::less<double>()) ? 1 : 0;
  if (m_symbol == ">=") return AllNumbers(texts, m_value, std::greater_equal<double>()) ? 1 : 0;
  if (m_symbol == "<=") return AllNumbers(texts, m_value, std::less_equal<double>()) ? 1 : 0;
  if (m_symbol == "contains") return AnyEquals(texts, m_value) ? 1 : 0;
  if (m_symbol == "not contains") return AnyEquals(texts, m_value) ? 0 : 1;
  return 1;  // "is null" and symbols without a meaning of their own
}

CDependGroup::~CDependGroup() {
  for (auto* e : m_expressions) delete e;
  for (auto* g : m_groups) delete g;
  m_expressions.clear();
  m_groups.clear();
}

// The group will delete the expression, so the same pointer must not be added twice or to another
// group.
void CDependGroup::Add(CDependExpress* express) {
  if (express) m_expressions.push_back(express);
}

void CDependGroup::Add(CDependGroup* group) {
  if (group) m_groups.push_back(group);
}

CDependExpress* CDependGroup::AddDependExpress() {
  m_expressions.push_back(new CDependExpress());
  return m_expressions.back();
}

CDependExpress* CDependGroup::AddDependExpress(const std::string& fieldId, const std::string& value) {
  CDependExpress* e = AddDependExpress();
  e->SetFieldId(fieldId);
  e->SetValue(value);
  return e;
}

CDependGroup* CDependGroup::AddDependGroup() {
  m_groups.push_back(new CDependGroup());
  return m_groups.back();
}

// With no parts, "and" gives 1 and "or" gives 0. Any other operator gives 0 before a part is
// looked at.
int CDependGroup::ExcuteExpress(const std::map<std::string, CField*>& fields) const {
  bool isAnd = m_operator == "and";
  if (!isAnd && m_operator != "or") return 0;
  // "and" stops at the first false part, "or" at the first true one.
  for (const auto* e : m_expressions)
    if ((e->ExcuteExpress(fields) != 0) != isAnd) return isAnd ? 0 : 1;
  for (const auto* g : m_groups)
    if ((g->ExcuteExpress(fields) != 0) != isAnd) return isAnd ? 0 : 1;
  return isAnd ? 1 : 0;
}

tag_XMLElement* CDependGroup::ToElement() const {
  tag_XMLElement* group = xml::NewElement("depend-group");
  xml::AddAttr(group, "operator", m_operator);
  for (const auto* e : m_expressions) {
    tag_XMLElement* express = xml::AddChild(group, "depend-express");
    xml::AddAttr(express, "fieldId", e->GetFieldId());
    xml::AddAttr(express, "value", e->GetValue());
    xml::AddAttr(express, "symbol", e->GetSymbol());
  }
  for (const auto* g : m_groups) xml::Insert(group, g->ToElement());
  return group;
}

// The operator is added only once text is non-empty, so it does not lead the line. Nested groups
// go in parentheses to keep their grouping visible.
std::string CDependGroup::ToExpress() const {
  std::string text;
  for (const auto* e : m_expressions) {
    if (!text.empty()) text += m_operator;
    text += " " + e->GetFieldId() + e->GetSymbol() + e->GetValue();
  }
  for (const auto* g : m_groups) {
    if (!text.empty()) text += m_operator;
    text += " (" + g->ToExpress() + ") ";
  }
  return text;
}

}  // namespace TopSchema
