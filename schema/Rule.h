/*
 * A class hierarchy that stores a rule as text: a name, a value, an optional exProperty and an
 * optional dependency group. Subclasses mainly fix the name and the defaults in their
 * constructors; some add a unit or a link. Interval rules keep the choice between an included and
 * an excluded bound as text in exProperty, not in a flag. CRuleTypeEnumHelper creates a rule from
 * its number, and CRule::ToElement writes it as XML, working out from name and class which
 * additions apply.
 */
#pragma once
// Rules a schema attaches to a field: bounds, flags, value types, tips. Within the library
// rules are data only: created, held, written and freed, never checked against a value.

#include <list>
#include <string>

struct tag_XMLElement;

namespace TopSchema {
// A forward declaration is enough for the pointers here, but code that deletes a group needs the
// full type, so that code stays in Rule.cpp.
class CDependGroup;
class CField;

// The numbers are indexes into the name table in Rule.cpp. A new rule type needs its number, its
// name at the same position, a case in CreateRule and a higher UNKNOWN_RULE.
enum RuleTypeEnum {
  MAX_LENGTH_RULE = 0,
  MIN_LENGTH_RULE = 1,
  MAX_VALUE_RULE = 2,
  MIN_VALUE_RULE = 3,
  MAX_INPUT_NUM_RULE = 4,
  MIN_INPUT_NUM_RULE = 5,
  VALUE_TYPE_RULE = 6,
  REQUIRED_RULE = 7,
  DISABLE_RULE = 8,
  MAX_DECIMAL_DIGITS_RULE = 9,
  MIN_DECIMAL_DIGITS_RULE = 10,
  REGEX_RULE = 11,
  SET_RULE = 12,
  TIP_RULE = 13,
  DEV_TIP_RULE = 14,
  READ_ONLY_RULE = 15,
  MAX_TARGET_SIZE_RULE = 16,
  MIN_TARGET_SIZE_RULE = 17,
  MAX_IMAGE_SIZE_RULE = 18,
  MIN_IMAGE_SIZE_RULE = 19,
  UNKNOWN_RULE = 20,
};

// Not copyable, because two copies would delete the same dependency group. The virtual destructor
// lets a subclass be deleted through a CRule pointer, as FreeRulePtr does.
class CRule {
 public:
  CRule() = default;
  CRule(std::string name, std::string value) : m_name(std::move(name)), m_value(std::move(value)) {}
  CRule(std::string name, std::string value, std::string exProperty)
      : m_name(std::move(name)), m_value(std::move(value)), m_exProperty(std::move(exProperty)) {}
  CRule(const CRule&) = delete;
  CRule& operator=(const CRule&) = delete;
  virtual ~CRule();

  const std::string& GetName() const { return m_name; }
  // The reference lets a caller change the value in place, without SetValue.
  std::string& GetValue() { return m_value; }
  const std::string& GetValue() const { return m_value; }
  void SetValue(std::string value) { m_value = std::move(value); }
  std::string& GetExProperty() { return m_exProperty; }
  const std::string& GetExProperty() const { return m_exProperty; }
  void SetExProperty(std::string exProperty) { m_exProperty = std::move(exProperty); }
  // The pointer stays owned by the rule and is nullptr when there is no group. It dangles once the
  // rule is destroyed or another group is set.
  CDependGroup* GetDependGroup() const { return m_dependGroup; }
  // The rule owns the group; a group it held before is freed.
  void SetDependGroup(CDependGroup* group);

  // Not virtual: a subclass with a further attribute has to be handled inside this method. The
  // result is nullptr when name or value is empty; fieldId has no effect.
  tag_XMLElement* ToElement(const std::string& fieldId) const;

 protected:
  // Both readers append to the list and return the number of strings added, 0 for a null field or
  // a type they do not handle.
  static long GetFieldValues(const CField* field, std::list<std::string>& values);
  static long GetOptionValues(const CField* field, std::list<std::string>& values);

 private:
  // Has no setter, because ToElement finds the rule type by this name; it is fixed by the
  // constructor.
  std::string m_name;
  std::string m_value;
  // Holds kIncludeText or kNotIncludeText for interval rules; when empty, the attribute is left
  // out of the XML.
  std::string m_exProperty;
  CDependGroup* m_dependGroup = nullptr;
};

// Rules whose value is a bound that may or may not belong to the allowed interval.
class CIntervalRuleInterface {
 public:
  virtual void SetValueIntervalInclude() = 0;
  virtual void SetValueIntervalNotInclude() = 0;

 protected:
  // Protected and not virtual, so a rule cannot be deleted through this interface; deletion goes
  // through CRule.
  ~CIntervalRuleInterface() = default;
};

// Takes its name from the caller, so it can hold a rule whose name is not in the table;
// GetRuleType gives UNKNOWN_RULE for such a name.
class CDefaultRule : public CRule {
 public:
  CDefaultRule(std::string name, std::string value) : CRule(std::move(name), std::move(value)) {}
  CDefaultRule(std::string name, std::string value, std::string exProperty)
      : CRule(std::move(name), std::move(value), std::move(exProperty)) {}
};

extern const char* const kIncludeText;     // "include"
extern const char* const kNotIncludeText;  // "not include"

// An interval rule without a member of its own.
class CIntervalRule : public CRule, public CIntervalRuleInterface {
 public:
  // The choice lives in exProperty alone, so a later SetExProperty call overwrites it.
  void SetValueIntervalInclude() override { SetExProperty(kIncludeText); }
  void SetValueIntervalNotInclude() override { SetExProperty(kNotIncludeText); }

 protected:
  // Any nonzero include means the bound itself is allowed.
  CIntervalRule(const char* name, std::string value, int include)
      : CRule(name, std::move(value), include ? kIncludeText : kNotIncludeText) {}
};

// Without an include argument the bound is included. CMaxValueRule("100", 0) holds the value "100"
// and the exProperty "not include".
#define TOPSCHEMA_INTERVAL_RULE(Class, Name)                                      \
  class Class : public CIntervalRule {                                            \
   public:                                                                        \
    Class() : CIntervalRule(Name, std::string(), 1) {}                            \
    explicit Class(std::string value) : CIntervalRule(Name, std::move(value), 1) {} \
    Class(std::string value, int include) : CIntervalRule(Name, std::move(value), include) {} \
  };

// Each name has to match the table in Rule.cpp letter for letter, or GetRuleType no longer
// recognises the rule.
TOPSCHEMA_INTERVAL_RULE(CMaxValueRule, "maxValueRule")
TOPSCHEMA_INTERVAL_RULE(CMinValueRule, "minValueRule")
TOPSCHEMA_INTERVAL_RULE(CMaxInputNumRule, "maxInputNumRule")
TOPSCHEMA_INTERVAL_RULE(CMinInputNumRule, "minInputNumRule")
TOPSCHEMA_INTERVAL_RULE(CMaxDecimalDigitsRule, "maxDecimalDigitsRule")
TOPSCHEMA_INTERVAL_RULE(CMinDecimalDigitsRule, "minDecimalDigitsRule")
TOPSCHEMA_INTERVAL_RULE(CMaxImageSizeRule, "maxImageSizeRule")
TOPSCHEMA_INTERVAL_RULE(CMinImageSizeRule, "minImageSizeRule")
#undef TOPSCHEMA_INTERVAL_RULE

// Interval rules that also carry a unit.
class CUnitIntervalRule : public CIntervalRule {
 public:
  std::string& GetUnit() { return m_unit; }
  const std::string& GetUnit() const { return m_unit; }
  void SetUnit(std::string unit) { m_unit = std::move(unit); }

 protected:
  CUnitIntervalRule(const char* name, std::string value, int include, std::string unit)
      : CIntervalRule(name, std::move(value), include), m_unit(std::move(unit)) {}

 private:
  // ToElement writes the unit for the two target size rules; for the length rules it is kept in
  // the object and does not reach the XML.
  std::string m_unit;
};

// The unit is bytes unless given. Changing it leaves the value alone: "60" bytes becomes "60"
// characters after SetUnitCharacter. The two UNIT_ constants are declared per class, so a further
// class made with this macro needs its own definitions in Rule.cpp.
#define TOPSCHEMA_LENGTH_RULE(Class, Name)                                                   \
  class Class : public CUnitIntervalRule {                                                   \
   public:                                                                                   \
    static const char* const UNIT_BYTE;                                                      \
    static const char* const UNIT_CHARACTER;                                                 \
    Class() : CUnitIntervalRule(Name, std::string(), 1, UNIT_BYTE) {}                        \
    explicit Class(std::string value) : CUnitIntervalRule(Name, std::move(value), 1, UNIT_BYTE) {} \
    Class(std::string value, int include, std::string unit)                                  \
        : CUnitIntervalRule(Name, std::move(value), include, std::move(unit)) {}             \
    void SetUnitByte() { SetUnit(UNIT_BYTE); }                                               \
    void SetUnitCharacter() { SetUnit(UNIT_CHARACTER); }                                     \
  };

TOPSCHEMA_LENGTH_RULE(CMaxLengthRule, "maxLengthRule")
TOPSCHEMA_LENGTH_RULE(CMinLengthRule, "minLengthRule")
#undef TOPSCHEMA_LENGTH_RULE

// Target sizes are always counted in kilobytes, whatever unit a caller passes.
#define TOPSCHEMA_TARGET_SIZE_RULE(Class, Name)                                            \
  class Class : public CUnitIntervalRule {                                                 \
   public:                                                                                 \
    Class() : CUnitIntervalRule(Name, std::string(), 1, "kb") {}                           \
    explicit Class(std::string value) : CUnitIntervalRule(Name, std::move(value), 1, "kb") {} \
    Class(std::string value, int include, std::string /*unit*/)                            \
        : CUnitIntervalRule(Name, std::move(value), include, "kb") {}                      \
  };

TOPSCHEMA_TARGET_SIZE_RULE(CMaxTargetSizeRule, "maxTargetSizeRule")
TOPSCHEMA_TARGET_SIZE_RULE(CMinTargetSizeRule, "minTargetSizeRule")
#undef TOPSCHEMA_TARGET_SIZE_RULE

#define TOPSCHEMA_PLAIN_RULE(Class, Name, Default)                                 \
  class Class : public CRule {                                                     \
   public:                                                                         \
    Class() : CRule(Name, Default) {}                                              \
    explicit Class(std::string value) : CRule(Name, std::move(value)) {}           \
  };

TOPSCHEMA_PLAIN_RULE(CValueTypeRule, "valueTypeRule", "")
TOPSCHEMA_PLAIN_RULE(CRequiredRule, "requiredRule", "")
TOPSCHEMA_PLAIN_RULE(CDisableRule, "disableRule", "false")
TOPSCHEMA_PLAIN_RULE(CRegexRule, "regexRule", "")
TOPSCHEMA_PLAIN_RULE(CSetRule, "setRule", "")
TOPSCHEMA_PLAIN_RULE(CReadOnlyRule, "readOnlyRule", "")
#undef TOPSCHEMA_PLAIN_RULE

// Tips for the seller or the developer, with an optional link.
class CUrlRule : public CRule {
 public:
  std::string& GetUrl() { return m_url; }
  const std::string& GetUrl() const { return m_url; }
  void SetUrl(std::string url) { m_url = std::move(url); }

 protected:
  // The link starts empty and is added later with SetUrl.
  CUrlRule(const char* name, std::string value) : CRule(name, std::move(value)) {}

 private:
  // Written as the "url" attribute when it is not empty.
  std::string m_url;
};

// Differs from CDevTipRule in name and class alone; ToElement asks for both to match before it
// writes the link.
class CTipRule : public CUrlRule {
 public:
  CTipRule() : CUrlRule("tipRule", std::string()) {}
  explicit CTipRule(std::string value) : CUrlRule("tipRule", std::move(value)) {}
};

class CDevTipRule : public CUrlRule {
 public:
  CDevTipRule() : CUrlRule("devTipRule", std::string()) {}
  explicit CDevTipRule(std::string value) : CUrlRule("devTipRule", std::move(value)) {}
};

class CRuleTypeEnumHelper {
 public:
  // The caller owns the new rule and frees it with FreeRulePtr or hands it to an owner.
  static CRule* CreateRule(RuleTypeEnum type);
  static void FreeRulePtr(CRule* rule);
  static RuleTypeEnum GetRuleType(const std::string& name);
  // The reverse of GetRuleType for the numbers 0 to 19; others give an empty string.
  static std::string ToType(RuleTypeEnum type);
};

}  // namespace TopSchema
