/*
 * Declares the label field, which owns one unnamed or caller-supplied root group holding every
 * label and subgroup.
 */
#pragma once
// A field that only shows labels, in nested label groups.

#include "schema/Field.h"

namespace TopSchema {

class CLabelField : public CField {
 public:
  CLabelField() : CField(FIELD_TYPE_LABEL) {}
  ~CLabelField() override;

  tag_XMLElement* ToElement(int withValues) const override;
  tag_XMLElement* ToParamElement() const override;

  CLabelGroup* GetLabelGroup() const { return m_group; }
  // Takes ownership and deletes the previous group, so pointers into that one become invalid.
  void SetLabelGroup(CLabelGroup* group);
  CLabel* AddLabel(const std::string& name, const std::string& value, const std::string& desc);
  void AddLabel(CLabel* label);
  CLabelGroup* AddSubLabelGroup(const std::string& name);

 private:
  CLabelGroup* EnsureGroup();

  CLabelGroup* m_group = nullptr;
};

}  // namespace TopSchema
