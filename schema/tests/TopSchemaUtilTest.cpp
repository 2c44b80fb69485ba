// Setting field values from text and value-form fragments, and reading them out.
#include <gtest/gtest.h>

#include <memory>

#include "schema/SchemaReader.h"
#include "schema/SchemaWriter.h"
#include "schema/TopSchemaUtil.h"
#include "schema/tests/SchemaTestUtil.h"

namespace schema_top_schema_util_test {

using namespace TopSchema;
using schematest::ReadData;
using schematest::Xml;
using schematest::MapPtr;

namespace {

// The complex property field of an ordinary shop with the sub-fields of every kind.
std::unique_ptr<CComplexField> CatProp() {
  // These sub-fields get ids but no names, so the expected forms in the table show an empty name
  // for them, while custom sub-fields made from a fragment use their id as name unless one is
  // given.
  auto f = std::make_unique<CComplexField>();
  f->SetId("catProp");
  f->AddField(FIELD_TYPE_INPUT)->SetId("prop_in");
  f->AddField(FIELD_TYPE_MULTI_INPUT)->SetId("prop_mi");
  f->AddField(FIELD_TYPE_MULTI_CHECK)->SetId("prop_mc");
  // AddField hands back the general field type, so the cast is needed to reach AddOption. The kind
  // in the call and the kind in the cast must agree, since static_cast checks nothing at run time.
  auto* single = static_cast<CSingleCheckField*>(f->AddField(FIELD_TYPE_SINGLE_CHECK));
  single->SetId("prop_sc");
  // The table relies on this being the only option: the bare text 28326 is accepted, the bare text
  // 99 is dropped.
  single->AddOption("红", "28326");
  auto* nested = static_cast<CComplexField*>(f->AddField(FIELD_TYPE_COMPLEX));
  nested->SetId("prop_cx");
  nested->AddField(FIELD_TYPE_INPUT)->SetId("inner");
  auto* rows = static_cast<CMultiComplexField*>(f->AddField(FIELD_TYPE_MULTI_COMPLEX));
  rows->SetId("prop_rows");
  rows->AddField(FIELD_TYPE_INPUT)->SetId("n");
  return f;
}

// Gives only the value part: the size test expects the text to start at the complex-value element,
// with no field element around it.
std::string ValueXml(const CField& f) { return CSchemaWriter::WriteFieldParamXml(&f, 0); }

// The parameter forms of a complex value's entries, also of entries without a value.
std::string EntriesXml(const CComplexValue& value) {
  std::string text;
  // The entries are joined without a separator. A value without entries gives an empty string,
  // which the row with the bare 99 expects.
  for (const auto& [id, field] : value.GetFieldMap()) text += Xml(field->ToParamElement());
  return text;
}

}  // namespace

// A result of 1 says that the root was accepted, not that every child was stored. The bare 99 and
// the child named unknown are both dropped, and their rows still return 1.
TEST(TopSchemaUtil, ComplexValueFormTable) {
  struct Case {
    const char* fragment;
    long result;
    const char* written;  // the field's complex-value content
  };
  // Bare text in a multi field is split at commas and empty pieces are left out, so "a,,b," gives
  // a and b. Child elements give one value each and bring their attributes along, as img does on
  // the first v. Repeated prop_rows elements become rows of one field, in the order of the
  // fragment.
  const Case cases[] = {
      {"<catProp><prop_in>abc</prop_in></catProp>", 1,
       "<field id=\"prop_in\" name=\"\" type=\"input\"><value>abc</value></field>"},
      {"<catProp><prop_in><x>from child</x></prop_in></catProp>", 1,
       "<field id=\"prop_in\" name=\"\" type=\"input\"><value>from child</value></field>"},
      {"<catProp><prop_mi>a,,b,</prop_mi></catProp>", 1,
       "<field id=\"prop_mi\" name=\"\" type=\"multiInput\"><values><value>a</value><value>b</value></values></field>"},
      {"<catProp><prop_mc><v img=\"1.jpg\">x</v><v>y</v></prop_mc></catProp>", 1,
       "<field id=\"prop_mc\" name=\"\" type=\"multiCheck\"><values><value img=\"1.jpg\">x</value><value>y</value></values></field>"},
      {"<catProp><prop_mc>p,q</prop_mc></catProp>", 1,
       "<field id=\"prop_mc\" name=\"\" type=\"multiCheck\"><values><value>p</value><value>q</value></values></field>"},
      {"<catProp><prop_sc>28326</prop_sc></catProp>", 1,
       "<field id=\"prop_sc\" name=\"\" type=\"singleCheck\"><value>28326</value></field>"},
      {"<catProp><prop_sc>99</prop_sc></catProp>", 1, ""},  // no such option
      {"<catProp><prop_sc><value>99</value></prop_sc></catProp>", 1,  // a child's text is taken as it is
       "<field id=\"prop_sc\" name=\"\" type=\"singleCheck\"><value>99</value></field>"},
      {"<catProp><prop_sc inputValue=\"自定义\">-1</prop_sc></catProp>", 1,
       "<field id=\"prop_sc\" name=\"\" type=\"singleCheck\"><value inputValue=\"自定义\">-1</value></field>"},
      {"<catProp><prop_cx><inner>1</inner></prop_cx></catProp>", 1,
       "<field id=\"prop_cx\" name=\"\" type=\"complex\"><complex-value>"
       "<field id=\"inner\" name=\"\" type=\"input\"><value>1</value></field></complex-value></field>"},
      {"<catProp><prop_rows><n>1</n></prop_rows><prop_rows><n>2</n></prop_rows></catProp>", 1,
       "<field id=\"prop_rows\" name=\"\" type=\"multiComplex\">"
       "<complex-values><field id=\"n\" name=\"\" type=\"input\"><value>1</value></field></complex-values>"
       "<complex-values><field id=\"n\" name=\"\" type=\"input\"><value>2</value></field></complex-values></field>"},
      // Custom sub-fields: two "-", a "~" or the prefix "custom_-"; a new field has no options.
      {"<catProp><p-1-2><v>text</v></p-1-2></catProp>", 1,
       "<field id=\"p-1-2\" name=\"p-1-2\" type=\"singleCheck\"><value>text</value></field>"},
      {"<catProp><p-1-2>own text</p-1-2></catProp>", 1, "<field id=\"p-1-2\" name=\"p-1-2\" type=\"singleCheck\"></field>"},
      {"<catProp><c-x-y type=\"multiCheck\" name=\"颜色\"><v>1</v><v>2</v></c-x-y></catProp>", 1,
       "<field id=\"c-x-y\" name=\"颜色\" type=\"multiCheck\"><values><value>1</value><value>2</value></values></field>"},
      {"<catProp><custom_-x><v>1</v></custom_-x></catProp>", 1,
       "<field id=\"custom_-x\" name=\"custom_-x\" type=\"singleCheck\"><value>1</value></field>"},
      {"<catProp><unknown>1</unknown><prop_in>k</prop_in></catProp>", 1,
       "<field id=\"prop_in\" name=\"\" type=\"input\"><value>k</value></field>"},
  };
  for (const auto& c : cases) {
    // Each row gets a new field, so no value can carry over from the row before.
    auto f = CatProp();
    EXPECT_EQ(CTopSchemaUtil::SetComplexFieldValue(f.get(), c.fragment), c.result) << c.fragment;
    // The value object has to exist even when nothing was stored in it. The check is fatal because
    // the next line dereferences the pointer.
    ASSERT_NE(f->GetComplexValue(), nullptr) << c.fragment;
    EXPECT_EQ(EntriesXml(*f->GetComplexValue()), c.written) << c.fragment;
  }
}

// A root with another name, a root without child elements, an unclosed root and an empty text all
// return 0 and leave the field's present value alone.
TEST(TopSchemaUtil, ComplexRootsThatBuildNothing) {
  auto f = CatProp();
  ASSERT_EQ(CTopSchemaUtil::SetComplexFieldValue(f.get(), "<catProp><prop_in>old</prop_in></catProp>"), 1);
  // Kept to compare the object itself after the failing calls, not just its content.
  CComplexValue* old = f->GetComplexValue();
  for (const char* text : {"<other><prop_in>x</prop_in></other>", "<catProp>no children</catProp>", "<catProp>",
                           ""})
    EXPECT_EQ(CTopSchemaUtil::SetComplexFieldValue(f.get(), text), 0) << text;
  EXPECT_EQ(f->GetComplexValue(), old);
  // A null field gives 0 too, even with well-formed markup.
  EXPECT_EQ(CTopSchemaUtil::SetComplexFieldValue(nullptr, "<x/>"), 0);
  // A plain name is a custom sub-field only with the flag.
  EXPECT_EQ(CTopSchemaUtil::SetComplexFieldValueEx(f.get(), "<catProp><plain><v>1</v></plain></catProp>", 0), 1);
  // The call returned 1 because the root matched, yet the child was skipped: plain has neither two
  // dashes, nor a "~", nor the custom prefix.
  EXPECT_EQ(f->GetComplexValue()->GetField("plain"), nullptr);
  // The same fragment with the flag set creates the sub-field. It names no type, so it becomes a
  // single-check field, as the custom rows of the table do.
  EXPECT_EQ(CTopSchemaUtil::SetComplexFieldValueEx(f.get(), "<catProp><plain><v>1</v></plain></catProp>", 1), 1);
  EXPECT_EQ(f->GetComplexValue()->GetSingleCheckFieldValue("plain"), "1");
}

// The first update starts on a field that was never given a value, the second adds to what the
// first built. So prop_in has to survive a fragment that doesn't mention it.
TEST(TopSchemaUtil, UpdateMergesIntoTheValue) {
  auto f = CatProp();
  EXPECT_EQ(CTopSchemaUtil::UpdateComplexFieldValue(f.get(), "<catProp><prop_in>a</prop_in><x-y-z><v>1</v></x-y-z></catProp>"), 1);
  // custom_-q holds only one dash, so the two-dash rule that let x-y-z in does not cover it.
  EXPECT_EQ(CTopSchemaUtil::UpdateComplexFieldValue(f.get(), "<catProp><prop_mi>m</prop_mi><custom_-q><v>1</v></custom_-q></catProp>"), 1);
  CComplexValue* v = f->GetComplexValue();
  EXPECT_EQ(v->GetInputFieldValue("prop_in"), "a");
  EXPECT_NE(v->GetField("x-y-z"), nullptr);
  EXPECT_EQ(v->GetField("custom_-q"), nullptr);  // no prefix rule when merging
  EXPECT_NE(v->GetField("prop_mi"), nullptr);
  EXPECT_EQ(CTopSchemaUtil::UpdateComplexFieldValue(f.get(), "<other><a>1</a></other>"), 0);
  // An entry of another kind under a complex sub-field's id keeps its place; nothing leaks.
  v->SetInputFieldValue("prop_cx", "plain");
  // The result is 1 because the root matched, although the nested value was not taken over: the
  // input entry set just before stays under prop_cx.
  EXPECT_EQ(CTopSchemaUtil::UpdateComplexFieldValue(f.get(), "<catProp><prop_cx><inner>1</inner></prop_cx></catProp>"), 1);
  EXPECT_EQ(v->GetInputFieldValue("prop_cx"), "plain");
}

// The root decides how rows are stored. An element named after the field appends one row, while a
// values element replaces the rows with its matching children. Two single calls give 2 rows, and
// the values fragment with two sku children then gives 2 again, not 4.
TEST(TopSchemaUtil, MultiComplexValues) {
  CMultiComplexField sku;
  sku.SetId("sku");
  sku.AddField(FIELD_TYPE_INPUT)->SetId("skuPrice");
  sku.AddField(FIELD_TYPE_INPUT)->SetId("skuStock");
  // The undeclared junk child is skipped, and the row is still added with its price.
  EXPECT_EQ(CTopSchemaUtil::SetMultiComplexFieldValue(&sku, "<sku><skuPrice>9</skuPrice><junk>1</junk></sku>"), 1);
  EXPECT_EQ(CTopSchemaUtil::SetMultiComplexFieldValue(&sku, "<sku><skuPrice>10</skuPrice></sku>"), 1);
  EXPECT_EQ(sku.GetComplexValues().size(), 2u);
  EXPECT_EQ(CTopSchemaUtil::SetMultiComplexFieldValue(
                &sku, "<values><sku><skuPrice>1</skuPrice></sku><sku><skuStock>2</skuStock></sku><other><x>1</x></other></values>"),
            1);
  ASSERT_EQ(sku.GetComplexValues().size(), 2u);
  // The first price is now 1 and no longer 9, which shows that the earlier rows are gone.
  EXPECT_EQ(sku.GetComplexValues().front()->GetInputFieldValue("skuPrice"), "1");
  EXPECT_EQ(sku.GetComplexValues().front()->GetField("junk"), nullptr);
  // A values element without a sku child does not count as an empty replacement: the call returns
  // 0 and the two rows stay, as the last line of the test checks.
  EXPECT_EQ(CTopSchemaUtil::SetMultiComplexFieldValue(&sku, "<values><x/></values>"), 0);
  EXPECT_EQ(CTopSchemaUtil::SetMultiComplexFieldValue(&sku, "<other><a>1</a></other>"), 0);
  EXPECT_EQ(CTopSchemaUtil::SetMultiComplexFieldValue(&sku, "not xml"), 0);
  EXPECT_EQ(sku.GetComplexValues().size(), 2u);
}

// The size group is chosen by the sizes given; the size-value field written into the value
// has one owner (the schema's sub-field is not shared), so freeing never happens twice.
TEST(TopSchemaUtil, SizePropertyChoosesItsGroupAndOwnsItsField) {
  // Both temporary strings live until the end of this initialisation, so the pointer stays valid
  // during the call. The second read only supplies the length.
  MapPtr map(CSchemaReader::ReadXmlForMap(ReadData("tmall_rule.xml").c_str(),
                                          static_cast<long>(ReadData("tmall_rule.xml").size()), 1));
  ASSERT_TRUE(map);
  // Points at a field inside the map, so it can be used only while the map lives.
  CField* size = map->at("p-20509");
  // The fragment names no group, so the sizes pick it: 165/84A and M together lead to china, and
  // both values land in the nested size-china field.
  EXPECT_EQ(CTopSchemaUtil::SetFieldValue(size, "<p-20509><v>165/84A</v><v>M</v></p-20509>"), 1);
  EXPECT_EQ(ValueXml(*size),
            "<complex-value><field id=\"p-20509-sizeGroup\" name=\"\" type=\"singleCheck\"><value>china</value></field>"
            "<field id=\"p-20509-sizeValue\" name=\"尺码值\" type=\"complex\"><complex-value>"
            "<field id=\"size-china\" name=\"\" type=\"multiCheck\"><values><value>165/84A</value><value>M</value></values>"
            "</field></complex-value></field></complex-value>");
  // Longest leading run when no group has all; the first group when nothing matches.
  CTopSchemaUtil::SetFieldValue(size, "<p-20509><v>M</v><v>XXL</v></p-20509>");
  EXPECT_EQ(size->GetType(), FIELD_TYPE_COMPLEX);
  auto* complex = static_cast<CComplexField*>(size);
  EXPECT_EQ(complex->GetComplexValue()->GetSingleCheckFieldValue("p-20509-sizeGroup"), "common");
  CTopSchemaUtil::SetFieldValue(size, "<p-20509><v>160/80A</v><v>XXL</v></p-20509>");
  // The order of the sizes counts: 160/80A comes first and leads to china, although M with XXL has
  // just chosen common.
  EXPECT_EQ(complex->GetComplexValue()->GetSingleCheckFieldValue("p-20509-sizeGroup"), "china");
  // The ordinary shop's form names its group and nests the sizes: the sizes are the nested
  // values, never the group's name.
  CTopSchemaUtil::SetFieldValue(size, "<p-20509><p-20509-sizeGroup>china</p-20509-sizeGroup><p-20509-sizeValue>"
                                      "<size-china><value>165/84A</value><value>M</value></size-china>"
                                      "</p-20509-sizeValue></p-20509>");
  // The nested spelling has to end in the same form, letter for letter, as the flat fragment at
  // the start of the test.
  EXPECT_EQ(ValueXml(*size),
            "<complex-value><field id=\"p-20509-sizeGroup\" name=\"\" type=\"singleCheck\"><value>china</value></field>"
            "<field id=\"p-20509-sizeValue\" name=\"尺码值\" type=\"complex\"><complex-value>"
            "<field id=\"size-china\" name=\"\" type=\"multiCheck\"><values><value>165/84A</value><value>M</value></values>"
            "</field></complex-value></field></complex-value>");
  // The schema's size-value sub-field stays intact through repeated replacements.
  EXPECT_EQ(complex->GetFieldMap().at("p-20509-sizeValue")->GetName(), "尺码值");
  // Freeing the value must leave the schema's sub-field alive. If both shared one object, the next
  // line would read freed memory.
  complex->ClearValue();
  EXPECT_EQ(static_cast<CComplexField*>(complex->GetFieldMap().at("p-20509-sizeValue"))->GetFieldList().size(), 2u);
}

TEST(TopSchemaUtil, SetFieldValueOfPlainTextsAndFragments) {
  CInputField outerId;
  outerId.SetId("outerId");
  struct Case {
    const char* text;
    const char* value;
  };
  // Only "value", "values" and the field's own element are markup; other texts are values.
  const Case inputs[] = {
      {"A-100", "A-100"},
      {"<abc>def</abc>", "<abc>def</abc>"},
      {"<value", "<value"},
      {"<b>not closed", "<b>not closed"},
      {"<value shelfTime=\"1700000000000\">1</value>", "1"},
      {"<outerId><template>5</template></outerId>", "5"},
      {"", ""},
  };
  // All rows run on one field, so each also shows that the earlier text is replaced. The empty
  // last row clears the 5 left by the row before it.
  for (const auto& c : inputs) {
    EXPECT_EQ(CTopSchemaUtil::SetFieldValue(&outerId, c.text), 1);
    EXPECT_EQ(outerId.GetValue(), c.value) << c.text;
  }

  CMultiCheckField multi;
  multi.SetId("m");
  CTopSchemaUtil::SetFieldValue(&multi, "a,,bb,");
  // A multi field has no single text to give, so this getter answers with an empty string although
  // two values are stored.
  EXPECT_EQ(CTopSchemaUtil::GetFieldStringValue(&multi), "");
  std::list<std::string> texts;
  EXPECT_EQ(CTopSchemaUtil::GetFieldStringValues(&multi, texts), 2);
  EXPECT_EQ(texts, (std::list<std::string>{"a", "bb"}));
  CTopSchemaUtil::SetFieldValue(&multi, "<values><value remark=\"r\">x</value></values>");
  ASSERT_EQ(multi.GetValues().size(), 1u);
  // The remark attribute is kept, which makes the stored value an attribute value and not a plain
  // one.
  EXPECT_TRUE(multi.GetValues().front()->IsAttrValue());
  CTopSchemaUtil::SetFieldValue(&multi, "<em>1</em>,2");
  // The em element is not one of the recognised names, so the whole text is split at its comma
  // into the em part and 2.
  EXPECT_EQ(multi.GetValues().size(), 2u);

  CSingleCheckField single;
  single.SetId("s");
  single.AddOption("是", "true");
  // The only option value is "true", so "maybe" is dropped while the call still returns 1. Callers
  // can't tell from the result whether a value was stored.
  EXPECT_EQ(CTopSchemaUtil::SetFieldValue(&single, "maybe"), 1);
  EXPECT_EQ(single.GetValue(), nullptr);
  // The list setter does not compare with the options, so the same text is stored here.
  EXPECT_EQ(CTopSchemaUtil::SetFieldValues(&single, {"maybe"}), 1);
  EXPECT_EQ(CTopSchemaUtil::GetFieldStringValue(&single), "maybe");
  // The element form skips the option check as well: 1 is no option value, yet it is stored
  // together with its attribute.
  CTopSchemaUtil::SetFieldValue(&single, "<value shelfTime=\"1\">1</value>");
  EXPECT_TRUE(single.GetValue()->IsAttrValue());

  // A label takes no value, so both setters refuse it with 0, as the first one does for a null
  // field.
  CLabelField label;
  EXPECT_EQ(CTopSchemaUtil::SetFieldValue(&label, "x"), 0);
  EXPECT_EQ(CTopSchemaUtil::SetFieldValue(nullptr, "x"), 0);
  EXPECT_EQ(CTopSchemaUtil::SetFieldValues(&label, {"x"}), 0);
}

TEST(TopSchemaUtil, ListAndMapSettersCreateMissingFields) {
  FieldMap map;
  // No field has this id yet, so one of the given type is created, and the id becomes its name.
  EXPECT_EQ(CTopSchemaUtil::SetMapFieldValue(&map, "title", FIELD_TYPE_INPUT, "t"), 1);
  ASSERT_EQ(map.size(), 1u);
  EXPECT_EQ(map["title"]->GetName(), "title");
  EXPECT_EQ(CTopSchemaUtil::GetFieldStringValue(map["title"]), "t");
  // No field can be created for the unknown type. The size check after it makes sure that no empty
  // entry is left behind under x.
  EXPECT_EQ(CTopSchemaUtil::SetMapFieldValue(&map, "x", FIELD_TYPE_UNKNOWN, "t"), 0);
  EXPECT_EQ(map.size(), 1u);
  FieldList list;
  EXPECT_EQ(CTopSchemaUtil::SetListFieldValue(&list, "m", FIELD_TYPE_MULTI_INPUT, "1,2"), 1);
  // The id is looked up first: m exists, so no second entry is added although another type is
  // asked for.
  EXPECT_EQ(CTopSchemaUtil::SetListFieldValue(&list, "m", FIELD_TYPE_INPUT, "3"), 1);
  ASSERT_EQ(list.size(), 1u);
  std::list<std::string> texts;
  // One text is left, so the 3 took the place of 1 and 2 and was not added to them.
  EXPECT_EQ(CTopSchemaUtil::GetFieldStringValues(list.front(), texts), 1);
  // The setters created these fields in containers local to the test, so the test has to free
  // them.
  CTopSchemaUtil::FreeFieldMap(map);
  CTopSchemaUtil::FreeFieldList(list);
  // The two pointer variants must accept null without doing anything.
  CTopSchemaUtil::FreeFieldMapPtr(nullptr);
  CTopSchemaUtil::FreeFieldListPtr(nullptr);
}

TEST(TopSchemaUtil, SplitAndCount) {
  std::list<std::string> out{"kept"};
  EXPECT_EQ(SplitString(',', "", out), 0);
  // The pieces are appended and kept stays in front. The result 3 matches the length of the list
  // afterwards, with kept in it, while only a and b were added.
  EXPECT_EQ(SplitString(',', ",a,,b,", out), 3);
  EXPECT_EQ(out, (std::list<std::string>{"kept", "a", "b"}));
  // This is the dash count that makes p-1-2 a custom sub-field in the table above.
  EXPECT_EQ(CountChar("p-1-2", '-'), 2);
}

}  // namespace schema_top_schema_util_test
