/*
 * Keeps a label field's single root group and builds the field's XML. The group is created on
 * first use, so a field without labels has none, and each add goes through EnsureGroup.
 */
#include "schema/LabelField.h"

#include "schema/XmlUtil.h"

namespace TopSchema {

CLabelField::~CLabelField() { delete m_group; }

// Without the identity check, passing the group already held would delete it and keep a dangling
// pointer.
void CLabelField::SetLabelGroup(CLabelGroup* group) {
  if (group == m_group) return;
  delete m_group;
  m_group = group;
}

CLabelGroup* CLabelField::EnsureGroup() {
  if (!m_group) m_group = new CLabelGroup();
  return m_group;
}

CLabel* CLabelField::AddLabel(const std::string& name, const std::string& value,
                              const std::string& desc) {
  auto* label = new CLabel(name, value, desc);
  EnsureGroup()->Add(label);
  return label;
}

// Takes ownership; a null label creates no group.
void CLabelField::AddLabel(CLabel* label) {
  if (label) EnsureGroup()->Add(label);
}

CLabelGroup* CLabelField::AddSubLabelGroup(const std::string& name) {
  auto* group = new CLabelGroup(name);
  EnsureGroup()->Add(group);
  return group;
}

tag_XMLElement* CLabelField::ToElement(int /*withValues*/) const {
  tag_XMLElement* head = NewHead();
  if (!head) return nullptr;
  AppendRules(head);
  AppendProperties(head);
  // Labels follow rules and properties.
  if (m_group) xml::Insert(head, m_group->ToElement());
  return head;
}

tag_XMLElement* CLabelField::ToParamElement() const { return NewHead(); }

}  // namespace TopSchema
