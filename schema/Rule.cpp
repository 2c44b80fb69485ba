/*
 * Writes rules as XML elements and converts between a rule's name, its number and its class.
 * CreateRule picks the class from the number, the constructor gives the rule its name, and
 * ToElement turns that name back into the number to decide which extra attributes to write. The
 * name table and RuleTypeEnum therefore have to stay in step. Two readers collect a field's
 * current values or its offered options as strings for the rule classes.
 */
#include "schema/Rule.h"

#include "schema/CheckField.h"
#include "schema/DependGroup.h"
#include "schema/XmlUtil.h"

namespace TopSchema {

// The extern declarations in the header give these constants external linkage; a const at
// namespace level would otherwise be local to this source.
const char* const kIncludeText = "include";
const char* const kNotIncludeText = "not include";
const char* const CMaxLengthRule::UNIT_BYTE = "byte";
const char* const CMaxLengthRule::UNIT_CHARACTER = "character";
const char* const CMinLengthRule::UNIT_BYTE = "byte";
const char* const CMinLengthRule::UNIT_CHARACTER = "character";

namespace {
// The position is the RuleTypeEnum number: READ_ONLY_RULE, 15, finds "readOnlyRule". A name
// inserted in the middle shifts those after it, and the count 20 in GetRuleType and ToType has to
// follow the table.
const char* const kRuleNames[] = {
    "maxLengthRule",        "minLengthRule",        "maxValueRule",     "minValueRule",
    "maxInputNumRule",      "minInputNumRule",      "valueTypeRule",    "requiredRule",
    "disableRule",          "maxDecimalDigitsRule", "minDecimalDigitsRule", "regexRule",
    "setRule",              "tipRule",              "devTipRule",       "readOnlyRule",
    "maxTargetSizeRule",    "minTargetSizeRule",    "maxImageSizeRule", "minImageSizeRule"};
}

// Frees the owned group. It has to stand here, where CDependGroup is a complete type.
CRule::~CRule() { SetDependGroup(nullptr); }

void CRule::SetDependGroup(CDependGroup* group) {
  // Setting the group already held must not free it, or m_dependGroup would point to deleted
  // memory.
  if (m_dependGroup == group) return;
  delete m_dependGroup;
  m_dependGroup = group;
}

tag_XMLElement* CRule::ToElement(const std::string& /*fieldId*/) const {
  // A rule without a name or value gives no element: a default CRequiredRule has an empty value
  // and yields nullptr, while a default CDisableRule holds "false" and is written.
  if (m_name.empty() || m_value.empty()) return nullptr;
  tag_XMLElement* rule = xml::NewElement("rule");
  xml::AddAttr(rule, "name", m_name);
  xml::AddAttr(rule, "value", m_value);
  if (!m_exProperty.empty()) xml::AddAttr(rule, "exProperty", m_exProperty);
  RuleTypeEnum type = CRuleTypeEnumHelper::GetRuleType(m_name);
  // Name and class both have to match, since a CDefaultRule may carry the name "maxTargetSizeRule"
  // without having a unit; the static_cast below relies on this.
  bool targetSize = (type == MAX_TARGET_SIZE_RULE && dynamic_cast<const CMaxTargetSizeRule*>(this)) ||
                    (type == MIN_TARGET_SIZE_RULE && dynamic_cast<const CMinTargetSizeRule*>(this));
  if (targetSize) {
    const auto& unit = static_cast<const CUnitIntervalRule*>(this)->GetUnit();
    if (!unit.empty()) xml::AddAttr(rule, "unit", unit);
  }
  bool tip = (type == TIP_RULE && dynamic_cast<const CTipRule*>(this)) ||
             (type == DEV_TIP_RULE && dynamic_cast<const CDevTipRule*>(this));
  if (tip) {
    const auto& url = static_cast<const CUrlRule*>(this)->GetUrl();
    if (!url.empty()) xml::AddAttr(rule, "url", url);
  }
  if (m_dependGroup) xml::Insert(rule, m_dependGroup->ToElement());
  return rule;
}

// Appends to values without clearing it and returns the number added. An input field counts as 1
// even when its value is empty; a single check with nothing chosen gives 0.
long CRule::GetFieldValues(const CField* field, std::list<std::string>& values) {
  if (!field) return 0;
  switch (field->GetType()) {
    case FIELD_TYPE_INPUT:
      if (auto* f = dynamic_cast<const CInputField*>(field)) {
        values.push_back(f->GetValue());
        return 1;
      }
      return 0;
    case FIELD_TYPE_MULTI_INPUT:
    case FIELD_TYPE_MULTI_CHECK:
      if (field->GetType() == FIELD_TYPE_MULTI_INPUT ? !dynamic_cast<const CMultiInputField*>(field)
                                                     : !dynamic_cast<const CMultiCheckField*>(field))
        return 0;
      return static_cast<const CValueListField*>(field)->GetStringValues(values);
    case FIELD_TYPE_SINGLE_CHECK:
      if (auto* f = dynamic_cast<const CSingleCheckField*>(field); f && f->GetValue()) {
        values.push_back(f->GetValue()->GetValue());
        return 1;
      }
      return 0;
    default:
      return 0;
  }
}

// Collects the options a check field offers, chosen or not; fields of other types give 0.
long CRule::GetOptionValues(const CField* field, std::list<std::string>& values) {
  if (!field) return 0;
  const COptionsField* options = nullptr;
  if (field->GetType() == FIELD_TYPE_MULTI_CHECK)
    options = dynamic_cast<const CMultiCheckField*>(field);
  else if (field->GetType() == FIELD_TYPE_SINGLE_CHECK)
    options = dynamic_cast<const CSingleCheckField*>(field);
  if (!options) return 0;
  long n = 0;
  for (const COption* option : options->GetOptions()) {
    values.push_back(option->GetValue());
    ++n;
  }
  return n;
}

CRule* CRuleTypeEnumHelper::CreateRule(RuleTypeEnum type) {
  switch (type) {
    case MAX_LENGTH_RULE: return new CMaxLengthRule();
    case MIN_LENGTH_RULE: return new CMinLengthRule();
    case MAX_VALUE_RULE: return new CMaxValueRule();
    case MIN_VALUE_RULE: return new CMinValueRule();
    case MAX_INPUT_NUM_RULE: return new CMaxInputNumRule();
    case MIN_INPUT_NUM_RULE: return new CMinInputNumRule();
    case VALUE_TYPE_RULE: return new CValueTypeRule();
    case REQUIRED_RULE: return new CRequiredRule();
    case DISABLE_RULE: return new CDisableRule();
    case MAX_DECIMAL_DIGITS_RULE: return new CMaxDecimalDigitsRule();
    case MIN_DECIMAL_DIGITS_RULE: return new CMinDecimalDigitsRule();
    case REGEX_RULE: return new CRegexRule();
    case SET_RULE: return new CSetRule();
    case TIP_RULE: return new CTipRule();
    case DEV_TIP_RULE: return new CDevTipRule();
    case READ_ONLY_RULE: return new CReadOnlyRule();
    case MAX_TARGET_SIZE_RULE: return new CMaxTargetSizeRule();
    case MIN_TARGET_SIZE_RULE: return new CMinTargetSizeRule();
    case MAX_IMAGE_SIZE_RULE: return new CMaxImageSizeRule();
    case MIN_IMAGE_SIZE_RULE: return new CMinImageSizeRule();
    // UNKNOWN_RULE ends here as a rule with an empty name, which ToElement does not write until it
    // is replaced by a named one.
    default: return new CRule();
  }
}

void CRuleTypeEnumHelper::FreeRulePtr(CRule* rule) {
  try {
    delete rule;
  } catch (...) {
  }
}

// The comparison is exact and case-sensitive; a name not in the table gives UNKNOWN_RULE.
RuleTypeEnum CRuleTypeEnumHelper::GetRuleType(const std::string& name) {
  for (int i = 0; i < 20; ++i)
    if (name == kRuleNames[i]) return static_cast<RuleTypeEnum>(i);
  return UNKNOWN_RULE;
}

std::string CRuleTypeEnumHelper::ToType(RuleTypeEnum type) {
  int n = static_cast<int>(type);
  // The range check keeps UNKNOWN_RULE, 20, from reading past the last name, index 19.
  return n >= 0 && n < 20 ? kRuleNames[n] : "";
}

}  // namespace TopSchema
