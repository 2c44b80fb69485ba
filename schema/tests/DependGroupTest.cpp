// Dependency expressions against a field map, groups, their element and text form.
#include <gtest/gtest.h>

#include "schema/tests/SchemaTestUtil.h"
#include "schema/TopSchemaUtil.h"

namespace schema_depend_group_test {

using namespace TopSchema;
using schematest::Xml;

namespace {

// Holds one field for each state the evaluation tells apart: an empty input, several values, one
// chosen value, nothing chosen, plain text, and an id mapped to null. Each test gets a fresh map
// of raw pointers that the fixture must free.
class DependFields : public ::testing::Test {
 protected:
  void SetUp() override {
    auto* input = new CInputField();
    input->SetId("emptyInput");
    fields["emptyInput"] = input;
    auto* multiIn = new CMultiInputField();
    multiIn->SetId("nums");
    multiIn->SetValues(std::list<std::string>{"5", "12"});
    fields["nums"] = multiIn;
    auto* single = new CSingleCheckField();
    single->SetId("color");
    single->SetValue("red");
    fields["color"] = single;
    auto* unchosen = new CMultiCheckField();
    unchosen->SetId("tags");
    fields["tags"] = unchosen;
    auto* text = new CInputField();
    text->SetId("word");
    text->SetValue("abc");
    fields["word"] = text;
    // The id is found but there is no field behind it, so both the evaluation and FreeFieldMap
    // have to cope with null.
    fields["nothing"] = nullptr;
  }
  void TearDown() override { CTopSchemaUtil::FreeFieldMap(fields); }

  // Evaluates one expression on its own, without a group, and returns 1 or 0.
  int Eval(const char* fieldId, const char* symbol, const char* value) {
    CDependExpress e;
    e.SetFieldId(fieldId);
    e.SetSymbol(symbol);
    e.SetValue(value);
    return e.ExcuteExpress(fields);
  }

  FieldMap fields;
};

}  // namespace

TEST_F(DependFields, SymbolTruthTable) {
  struct Case {
    const char* field;
    const char* symbol;
    const char* value;
    int expected;
  };
  // Traced on "nums", which holds 5 and 12: "> 4" holds for both, "> 5" fails on 5, and "== 5"
  // fails on 12. Over no values the comparisons give 0 while "not contains" gives 1. In the last
  // row the leading blank and the trailing letters are ignored, so 1.3e2 reads as 130 and both
  // numbers are below it.
  const Case cases[] = {
      // A missing field, or one mapped to nothing, is false for every symbol.
      {"absent", "is null", "", 0},
      {"absent", "not contains", "x", 0},
      {"nothing", "is null", "", 0},
      {"", "==", "", 0},
      // An input field always has a value text, even an empty one.
      {"emptyInput", "is null", "", 1},
      {"emptyInput", "==", "", 1},
      {"emptyInput", "contains", "x", 0},
      // No chosen values.
      {"tags", "is null", "", 1},
      {"tags", "not contains", "x", 1},
      {"tags", "!=", "x", 0},
      {"tags", "==", "", 0},
      {"tags", "", "", 0},
      {"tags", "whatever", "", 0},
      {"color", "is null", "", 1},
      {"color", "==", "red", 1},
      {"color", "!=", "red", 0},
      {"color", "", "", 1},
      {"color", "this field's value in fieldOptions", "", 1},
      // Several values: every one must hold for the comparisons, one for contains.
      {"nums", ">", "4", 1},
      {"nums", ">", "5", 0},
      {"nums", ">=", "5", 1},
      {"nums", "<", "12", 0},
      {"nums", "<=", "12", 1},
      {"nums", "contains", "12", 1},
      {"nums", "not contains", "12", 0},
      {"nums", "==", "5", 0},
      {"nums", "!=", "7", 1},
      {"nums", "!=", "5", 0},
      // Texts that are no numbers read as 0.
      {"word", ">=", "0", 1},
      {"word", ">", "0", 0},
      {"nums", "<", " 1.3e2xyz", 1},
  };
  // The streamed text names the failing row, since all rows share this one check.
  for (const auto& c : cases)
    EXPECT_EQ(Eval(c.field, c.symbol, c.value), c.expected)
        << c.field << " " << c.symbol << " " << c.value;
}

TEST_F(DependFields, AndOrGroups) {
  CDependGroup group;
  EXPECT_EQ(group.IsEmpty(), 1);
  // With no members an "and" group is true and an "or" group is false, so the default operator
  // lets an empty group pass.
  EXPECT_EQ(group.ExcuteExpress(fields), 1);
  group.SetOperators("or");
  EXPECT_EQ(group.ExcuteExpress(fields), 0);

  CDependGroup both;
  both.AddDependExpress("color", "red");
  // The new expression starts with "==" and is returned, so the symbol can be changed after it was
  // added.
  both.AddDependExpress("nums", "12")->SetSymbol("contains");
  EXPECT_EQ(both.ExcuteExpress(fields), 1);
  // The operator text is compared exactly. "AND" and " and" count as neither operator and give 0,
  // although both expressions hold.
  both.SetOperators("AND");
  EXPECT_EQ(both.ExcuteExpress(fields), 0);
  both.SetOperators(" and");
  EXPECT_EQ(both.ExcuteExpress(fields), 0);

  CDependGroup either;
  either.SetOperators("or");
  either.AddDependExpress("color", "blue");
  // The nested group counts as one more member of the "or". The color is not blue, but 5 and 12
  // are above 4 and "tags" has no choice, so the nested "and" carries the result.
  CDependGroup* nested = either.AddDependGroup();
  nested->AddDependExpress("nums", "4")->SetSymbol(">");
  nested->AddDependExpress("tags", "")->SetSymbol("is null");
  EXPECT_EQ(either.ExcuteExpress(fields), 1);
  // A missing field is false, which fails the nested "and" and leaves the outer "or" with no true
  // member.
  nested->AddDependExpress("absent", "");
  EXPECT_EQ(either.ExcuteExpress(fields), 0);
  // The casts choose between the two overloads; a null is dropped, so the list still holds only
  // the color expression.
  either.Add(static_cast<CDependExpress*>(nullptr));
  either.Add(static_cast<CDependGroup*>(nullptr));
  EXPECT_EQ(either.GetDependExpressList().size(), 1u);
}

TEST(DependGroup, ElementAndTextForm) {
  CDependGroup group;
  // A group without members is still written, with its default operator.
  EXPECT_EQ(Xml(group.ToElement()), "<depend-group operator=\"and\"></depend-group>");
  CDependGroup* nested = group.AddDependGroup();  // added first, written after the expressions
  nested->SetOperators("or");
  nested->AddDependExpress("c", "3")->SetSymbol(">");
  nested->AddDependExpress("d", "4")->SetSymbol("<");
  group.AddDependExpress("a", "1");
  group.AddDependExpress("b", "2")->SetSymbol("!=");
  EXPECT_EQ(Xml(group.ToElement()),
            "<depend-group operator=\"and\">"
            "<depend-express fieldId=\"a\" value=\"1\" symbol=\"==\"></depend-express>"
            "<depend-express fieldId=\"b\" value=\"2\" symbol=\"!=\"></depend-express>"
            "<depend-group operator=\"or\">"
            "<depend-express fieldId=\"c\" value=\"3\" symbol=\"&gt;\"></depend-express>"
            "<depend-express fieldId=\"d\" value=\"4\" symbol=\"&lt;\"></depend-express>"
            "</depend-group></depend-group>");
  // Each expression is a blank, the id, the symbol and the value; the operator follows the value
  // directly. A nested group adds " (" before its members and ") " after them, so the blanks are
  // part of the expected text.
  EXPECT_EQ(group.ToExpress(), " a==1and b!=2and ( c>3or d<4) ");
  CDependGroup blank;
  // An empty operator is written as it stands, and so is an expression with no id or value; only
  // the symbol has a default.
  blank.SetOperators("");
  blank.AddDependExpress();
  EXPECT_EQ(Xml(blank.ToElement()),
            "<depend-group operator=\"\"><depend-express fieldId=\"\" value=\"\" symbol=\"==\"></depend-express></depend-group>");
}

}  // namespace schema_depend_group_test
