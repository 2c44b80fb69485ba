// Rule classes, their defaults and the rule element.
#include <gtest/gtest.h>

#include <memory>

#include "schema/tests/SchemaTestUtil.h"

namespace schema_rule_test {

using namespace TopSchema;
using schematest::Xml;

namespace {

// Checks the rule classes from creation to the XML they write. Rules come from the two factories
// or from new, get values through constructors or setters, and are then compared by name, value,
// exProperty, unit and element text. RulePtr owns a rule and, through this deleter, ends it with
// CRuleTypeEnumHelper::FreeRulePtr instead of a plain delete. The tests share no state, so they
// can run in any order.
struct RuleDeleter {
  void operator()(CRule* r) const { CRuleTypeEnumHelper::FreeRulePtr(r); }
};
using RulePtr = std::unique_ptr<CRule, RuleDeleter>;

// The using declarations give the two static helpers of CRule public access, so a test can call
// them without having a rule object.
struct ValuesOf : CRule {
  using CRule::GetFieldValues;
  using CRule::GetOptionValues;
};

}  // namespace

TEST(Rule, DefaultsOfEveryKind) {
  struct Case {
    RuleTypeEnum type;
    const char* name;
    const char* value;
    const char* exProperty;
  };
  // The interval rules start with exProperty "include"; the others start with none. Only
  // disableRule has a value from the start.
  const Case cases[] = {
      {MAX_LENGTH_RULE, "maxLengthRule", "", "include"},
      {MIN_LENGTH_RULE, "minLengthRule", "", "include"},
      {MAX_VALUE_RULE, "maxValueRule", "", "include"},
      {MIN_INPUT_NUM_RULE, "minInputNumRule", "", "include"},
      {VALUE_TYPE_RULE, "valueTypeRule", "", ""},
      {REQUIRED_RULE, "requiredRule", "", ""},
      {DISABLE_RULE, "disableRule", "false", ""},
      {MAX_DECIMAL_DIGITS_RULE, "maxDecimalDigitsRule", "", "include"},
      {REGEX_RULE, "regexRule", "", ""},
      {SET_RULE, "setRule", "", ""},
      {TIP_RULE, "tipRule", "", ""},
      {DEV_TIP_RULE, "devTipRule", "", ""},
      {READ_ONLY_RULE, "readOnlyRule", "", ""},
      {MAX_TARGET_SIZE_RULE, "maxTargetSizeRule", "", "include"},
      {MIN_IMAGE_SIZE_RULE, "minImageSizeRule", "", "include"},
  };
  for (const auto& c : cases) {
    RulePtr rule(CRuleTypeEnumHelper::CreateRule(c.type));
    EXPECT_EQ(rule->GetName(), c.name);
    EXPECT_EQ(rule->GetValue(), c.value) << c.name;
    EXPECT_EQ(rule->GetExProperty(), c.exProperty) << c.name;
    // Name and enum value must map to each other both ways, because the XML carries the name while
    // the code switches on the type.
    EXPECT_EQ(CRuleTypeEnumHelper::GetRuleType(c.name), c.type);
    EXPECT_EQ(CRuleTypeEnumHelper::ToType(c.type), c.name);
  }
  // Covers the enum values 0 to 19 by number, including those the table leaves out. A type whose
  // rule had no name, or shared one with another type, would not map back to t.
  for (int t = 0; t < 20; ++t) {
    RulePtr rule(CSchemaFactory::CreateRule(static_cast<RuleTypeEnum>(t)));
    EXPECT_EQ(CRuleTypeEnumHelper::GetRuleType(rule->GetName()), t);
    // Interval rules answer through their interface part.
    if (auto* interval = dynamic_cast<CIntervalRuleInterface*>(rule.get())) {
      // The cast gives null for rules without an interval, which are skipped. For the rest, a
      // change made through the interface must show in what CRule itself reports.
      interval->SetValueIntervalNotInclude();
      EXPECT_EQ(rule->GetExProperty(), "not include");
    }
  }
  EXPECT_EQ(CRuleTypeEnumHelper::GetRuleType(""), UNKNOWN_RULE);
  // The lookup is case sensitive: a capital M is enough to make the name unknown.
  EXPECT_EQ(CRuleTypeEnumHelper::GetRuleType("MaxLengthRule"), UNKNOWN_RULE);
  EXPECT_EQ(CRuleTypeEnumHelper::ToType(UNKNOWN_RULE), "");
  // 25 lies beyond the range looped over above. The factory still returns an object, but one
  // without a name, and such a rule writes no element.
  RulePtr plain(CRuleTypeEnumHelper::CreateRule(static_cast<RuleTypeEnum>(25)));
  EXPECT_EQ(plain->GetName(), "");
  EXPECT_EQ(plain->ToElement("f"), nullptr);
}

TEST(Rule, ConstructorsAndUnits) {
  CMaxLengthRule length;
  EXPECT_EQ(length.GetUnit(), "byte");
  length.SetUnitCharacter();
  EXPECT_EQ(length.GetUnit(), "character");
  EXPECT_EQ(CMinLengthRule("5", 0, "character").GetUnit(), "character");
  // The unit of a target size is fixed: the "mb" passed in is dropped and "kb" stays.
  EXPECT_EQ(CMaxTargetSizeRule("5", 1, "mb").GetUnit(), "kb");
  // The second argument chooses the interval: 0 gives "not include", while the 1 used for the
  // length rule in the next test gives "include".
  CMaxValueRule bound("100", 0);
  EXPECT_EQ(bound.GetExProperty(), "not include");
  static_cast<CIntervalRuleInterface&>(bound).SetValueIntervalInclude();
  EXPECT_EQ(bound.GetExProperty(), "include");
  EXPECT_EQ(CDisableRule().GetValue(), "false");
  EXPECT_EQ(CDisableRule("true").GetValue(), "true");
  EXPECT_EQ(CTipRule("see").GetUrl(), "");
}

// Unit only for target sizes, url only for tips, exProperty only when set, group as child.
TEST(Rule, ElementAttributes) {
  struct Case {
    RulePtr rule;
    const char* xml;
  };
  // Sets the value on a rule whose constructor got none and takes ownership of it in one step, so
  // it fits in a table row.
  auto make = [](CRule* r, const char* value) {
    r->SetValue(value);
    return RulePtr(r);
  };
  auto tip = new CTipRule("请填写");
  tip->SetUrl("https://x/?a=1&b=2");
  auto devTip = new CDevTipRule("d");
  auto size = new CMaxTargetSizeRule("3072");
  auto chars = new CMaxLengthRule("60", 1, "character");
  // The rows take over the raw pointers made above. The custom rule named maxTargetSizeRule gets
  // no unit and no exProperty, so these come from the class and not from the name. Text is
  // compared exactly, which also fixes the attribute order and the escaping of & and <.
  Case cases[] = {
      {make(new CRequiredRule(), "true"), "<rule name=\"requiredRule\" value=\"true\"></rule>"},
      {RulePtr(size), "<rule name=\"maxTargetSizeRule\" value=\"3072\" exProperty=\"include\" unit=\"kb\"></rule>"},
      {RulePtr(chars), "<rule name=\"maxLengthRule\" value=\"60\" exProperty=\"include\"></rule>"},
      {RulePtr(tip), "<rule name=\"tipRule\" value=\"请填写\" url=\"https://x/?a=1&amp;b=2\"></rule>"},
      {RulePtr(devTip), "<rule name=\"devTipRule\" value=\"d\"></rule>"},
      {RulePtr(CSchemaFactory::CreateCustomRule("maxTargetSizeRule", "5")),
       "<rule name=\"maxTargetSizeRule\" value=\"5\"></rule>"},
      {RulePtr(CSchemaFactory::CreateCustomRule("tipRule", "t", "x")),
       "<rule name=\"tipRule\" value=\"t\" exProperty=\"x\"></rule>"},
      {make(new CRegexRule(), "^[0-9]+<$"), "<rule name=\"regexRule\" value=\"^[0-9]+&lt;$\"></rule>"},
  };
  for (auto& c : cases) EXPECT_EQ(Xml(c.rule->ToElement("field")), c.xml);

  // Its value is still the empty default, and a rule without a value writes no element.
  CRequiredRule empty;
  EXPECT_EQ(empty.ToElement("f"), nullptr);
  // The pointer can be reused because the first tip already belongs to the table.
  tip = new CTipRule("t");
  tip->SetExProperty("e");
  tip->SetUrl("u");
  tip->SetDependGroup(new CDependGroup());
  tip->GetDependGroup()->AddDependExpress("a", "1");
  EXPECT_EQ(Xml(tip->ToElement("f")),
            "<rule name=\"tipRule\" value=\"t\" exProperty=\"e\" url=\"u\"><depend-group operator=\"and\">"
            "<depend-express fieldId=\"a\" value=\"1\" symbol=\"==\"></depend-express></depend-group></rule>");
  CRuleTypeEnumHelper::FreeRulePtr(tip);  // frees the group with it
  // Null must be accepted, since callers may free a rule they never got.
  CRuleTypeEnumHelper::FreeRulePtr(nullptr);
}

TEST(Rule, FieldAndOptionValuesForChecks) {
  std::list<std::string> texts{"kept"};
  CInputField input;
  // An input field without a value still counts as one empty string. Results are appended, so
  // "kept" stays in front.
  EXPECT_EQ(ValuesOf::GetFieldValues(&input, texts), 1);
  EXPECT_EQ(texts, (std::list<std::string>{"kept", ""}));
  CSingleCheckField single;
  single.AddOption("a", "1");
  single.AddOption("b", "2");
  // Having options is not enough: with none chosen, the field yields no value and the list is left
  // alone.
  EXPECT_EQ(ValuesOf::GetFieldValues(&single, texts), 0);
  EXPECT_EQ(ValuesOf::GetFieldValues(nullptr, texts), 0);
  CMultiInputField multi;
  multi.SetValues(std::list<std::string>{"x", "y"});
  texts.clear();
  EXPECT_EQ(ValuesOf::GetFieldValues(&multi, texts), 2);
  // Options contribute their values, not their display names, and land behind the "x" and "y"
  // already there.
  EXPECT_EQ(ValuesOf::GetOptionValues(&single, texts), 2);
  EXPECT_EQ(texts, (std::list<std::string>{"x", "y", "1", "2"}));
  EXPECT_EQ(ValuesOf::GetOptionValues(&multi, texts), 0);
  CComplexField complex;
  // A complex field has no plain value of its own to check, so it counts as 0.
  EXPECT_EQ(ValuesOf::GetFieldValues(&complex, texts), 0);
}

}  // namespace schema_rule_test
