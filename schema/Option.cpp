/*
 * Frees what options and label groups own and turns both into XML elements. A label group writes
 * itself recursively, while an option adds its depend group when it has one.
 */
#include "schema/Option.h"

#include "schema/DependGroup.h"
#include "schema/XmlUtil.h"

namespace TopSchema {

COption::~COption() { SetDependGroup(nullptr); }

void COption::SetDependGroup(CDependGroup* group) {
  if (m_dependGroup == group) return;
  delete m_dependGroup;
  m_dependGroup = group;
}

// Builds a new group with one expression and replaces any earlier group. The returned pointer
// stays owned by the option.
CDependGroup* COption::AddDependGroup(const std::string& fieldId, const std::string& value,
                                      const std::string& symbol) {
  auto* group = new CDependGroup();
  group->AddDependExpress(fieldId, value)->SetSymbol(symbol);
  SetDependGroup(group);
  return group;
}

CDependGroup* COption::AddDependGroup(const std::string& fieldId, const std::string& value) {
  auto* group = new CDependGroup();
  group->AddDependExpress(fieldId, value);
  SetDependGroup(group);
  return group;
}

tag_XMLElement* COption::ToElement() const {
  // An option lacking either text yields null, so callers must expect that.
  if (m_displayName.empty() || m_value.empty()) return nullptr;
  tag_XMLElement* option = xml::NewElement("option");
  xml::AddAttr(option, "displayName", m_displayName);
  xml::AddAttr(option, "value", m_value);
  if (m_dependGroup) xml::Insert(option, m_dependGroup->ToElement());
  return option;
}

tag_XMLElement* CLabel::ToElement() const {
  tag_XMLElement* label = xml::NewElement("label");
  xml::AddAttr(label, "name", m_name);
  xml::AddAttr(label, "value", m_value);
  xml::AddAttr(label, "desc", m_desc);
  return label;
}

// Deleting a subgroup runs this destructor again, so a label or group may sit in only one parent,
// once.
CLabelGroup::~CLabelGroup() {
  for (auto* l : m_labels) delete l;
  for (auto* g : m_groups) delete g;
}

tag_XMLElement* CLabelGroup::ToElement() const {
  tag_XMLElement* group = xml::NewElement("label-group");
  xml::AddAttr(group, "name", m_name);
  // Subgroups are written before labels, whatever order they were added in.
  for (const auto* g : m_groups) xml::Insert(group, g->ToElement());
  for (const auto* l : m_labels) xml::Insert(group, l->ToElement());
  return group;
}

}  // namespace TopSchema
