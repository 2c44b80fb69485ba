// Reading schema documents, the reader's quirks, and read -> write -> read round trips.
#include <gtest/gtest.h>

#include <memory>

#include "schema/ItemSchemaHelper.h"
#include "schema/SchemaReader.h"
#include "schema/SchemaWriter.h"
#include "schema/TopSchemaUtil.h"
#include "schema/tests/SchemaTestUtil.h"

namespace schema_schema_reader_test {

using namespace TopSchema;
using schematest::ReadData;
using schematest::Xml;
using schematest::ListPtr;
using schematest::MapPtr;
using schematest::ReadList;
using schematest::ReadMap;

namespace {

// Puts the fragment in unchanged, so each caller must hand over well-formed XML with its attribute
// values already escaped.
std::string Wrap(const std::string& fields) { return "<itemRule>" + fields + "</itemRule>"; }

// The result is the base type and still belongs to the map. The tests cast it with dynamic_cast,
// so a null after the cast means either that the id is missing or that the field was read as
// another kind.
CField* Find(const FieldMap& map, const char* id) { return theItemSchemaHelper.FindSchemaField(&map, id); }

// Every field's full schema form with values, in list order.
std::vector<std::string> Forms(const FieldList& fields) {
  std::vector<std::string> forms;
  // ToElement builds a new tree for each field and Xml frees it after serialising, so the loop
  // leaves no tree behind.
  for (const CField* f : fields) forms.push_back(Xml(f->ToElement(1)));
  return forms;
}

// Reads a fixture, writes its rule document, reads that again and compares both models. An ASSERT
// that fails leaves only this helper, so the calling test still goes on to its next fixture.
void ExpectRoundTrip(const char* fixture, size_t fieldCount) {
  ListPtr first = ReadList(ReadData(fixture));
  ASSERT_TRUE(first);
  ASSERT_EQ(first->size(), fieldCount);
  // The writer gives the system code page; the wire carries UTF-8.
  std::string rules = Xml(CSchemaWriter::WriteRuleXml(*first, 1));
  // The converted text is an array the caller must release, hence the char[] form of unique_ptr.
  // ReadList takes a std::string made from it, so the second list does not depend on how the
  // buffer is passed.
  std::unique_ptr<char[]> utf8(TopSchema::CXmlBuilder::MultiByteToUtf8(rules.c_str(), -1));
  ListPtr second = ReadList(utf8.get());
  ASSERT_TRUE(second);
  // The forms compare definitions and values field by field, which shows the field that differs.
  // The parameter strings then compare the values once more in the shape that WriteParamString
  // gives.
  EXPECT_EQ(Forms(*first), Forms(*second));
  EXPECT_EQ(CSchemaWriter::WriteParamString(*first), CSchemaWriter::WriteParamString(*second));
}

}  // namespace

// Picks one field of several kinds out of the fixture and checks the class the reader chose as
// well as the content. The expected counts and texts come from taobao_rule.xml, so a change to
// that file has to be matched in this test.
TEST(SchemaReader, OrdinaryShopFixtureReadsEveryKind) {
  MapPtr map = ReadMap(ReadData("taobao_rule.xml"));
  ASSERT_TRUE(map);
  EXPECT_EQ(map->size(), 31u);
  auto* title = dynamic_cast<CInputField*>(Find(*map, "title"));
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->GetName(), "宝贝标题");
  EXPECT_EQ(title->GetValue(), "春装 <新款> 连衣裙 & 外套");  // plain text after reading
  ASSERT_EQ(title->GetRules().size(), 3u);
  // GetRuleByName returns the base rule. The cast proves that the reader picked the rule class by
  // the rule's name, and only that class gives access to the address.
  auto* tip = dynamic_cast<CTipRule*>(title->GetRuleByName("tipRule"));
  ASSERT_NE(tip, nullptr);
  EXPECT_EQ(tip->GetUrl(), "https://help.example.com/title?a=1&b=2");
  auto* length = dynamic_cast<CMaxLengthRule*>(title->GetRuleByName("maxLengthRule"));
  ASSERT_NE(length, nullptr);
  EXPECT_EQ(length->GetUnit(), "byte");  // a length rule takes no unit from the XML

  auto* shopcat = dynamic_cast<CMultiCheckField*>(Find(*map, "shopcat"));
  ASSERT_NE(shopcat, nullptr);
  EXPECT_EQ(shopcat->GetOptions().size(), 3u);
  std::list<std::string> chosen;
  // The return value is the number of values collected: two of the three options are chosen.
  EXPECT_EQ(CTopSchemaUtil::GetFieldStringValues(shopcat, chosen), 2);

  auto* seven = Find(*map, "sevenDaySupport");
  CDependGroup* group = seven->GetRuleByName("disableRule")->GetDependGroup();
  ASSERT_NE(group, nullptr);
  // Each expression starts with a space and the operator follows the value directly, so "aor" is
  // the value "a" followed by "or", and "6and" is "6" followed by "and". The nested group is set
  // in brackets.
  EXPECT_EQ(group->ToExpress(), " item_type==aor ( stuffStatus==6and price<10) ");
  // With "or" between the two sides, both have to fail for 0. The first fails because "b" is not
  // "a", and the nested "and" group fails on its first part, whatever the price is.
  EXPECT_EQ(group->ExcuteExpress(*map), 0);  // item_type is "b", stuffStatus has no value

  auto* sku = dynamic_cast<CMultiComplexField*>(Find(*map, "sku"));
  ASSERT_NE(sku, nullptr);
  // The field list holds the seven column definitions and the complex values hold the two filled
  // rows, so the two counts are independent of each other.
  EXPECT_EQ(sku->GetFieldList().size(), 7u);
  ASSERT_EQ(sku->GetComplexValues().size(), 2u);
  std::list<CValue*> none;
  CValue color;
  // GetValue reports by its return value whether the row has the field, and fills the object
  // passed in. Checking the 1 first keeps a missing field apart from an empty value.
  EXPECT_EQ(sku->GetComplexValues().front()->GetValue("prop_1627207", color), 1);
  EXPECT_EQ(color.GetValue(), "28326");

  auto* label = dynamic_cast<CLabelField*>(Find(*map, "descLabel"));
  ASSERT_NE(label, nullptr);
  ASSERT_NE(label->GetLabelGroup(), nullptr);
  EXPECT_EQ(label->GetLabelGroup()->GetLabelGroupList().size(), 1u);
  EXPECT_EQ(label->GetLabelGroup()->GetLabelList().size(), 1u);

  auto* desc = Find(*map, "desc");
  // A rule name such as customCheckRule is kept as a CDefaultRule instead of being dropped.
  EXPECT_NE(dynamic_cast<CDefaultRule*>(desc->GetRuleByName("customCheckRule")), nullptr);
}

TEST(SchemaReader, FixturesRoundTripFieldByField) {
  // The map read of this fixture also has 31 entries. As a map keeps one field for each id and a
  // list keeps duplicates, the equal counts mean that no id occurs twice in the fixture.
  ExpectRoundTrip("taobao_rule.xml", 31);
  ExpectRoundTrip("tmall_rule.xml", 28);
}

TEST(SchemaReader, TmallFixtureUsesSnakeCaseIds) {
  MapPtr map = ReadMap(ReadData("tmall_rule.xml"));
  ASSERT_TRUE(map);
  // Ids are matched exactly as written, the hyphen in "p-20509" included.
  for (const char* id : {"outer_id", "in_prop_1627207", "wireless_desc", "delivery_way", "p-20509"})
    EXPECT_NE(Find(*map, id), nullptr) << id;
  auto* colors = dynamic_cast<CMultiCheckField*>(Find(*map, "in_prop_1627207"));
  ASSERT_EQ(colors->GetValues().size(), 1u);
  // This has to be an ASSERT: the static_cast below is valid only when the value really is a
  // CAttrValue.
  ASSERT_TRUE(colors->GetValues().front()->IsAttrValue());
  EXPECT_EQ(static_cast<CAttrValue*>(colors->GetValues().front())->GetAttr().at("remark"), "主推");
}

TEST(SchemaReader, FieldsWithoutIdOrTypeAndDuplicates) {
  // Six elements go in and three fields come out. The empty id, the missing type and the type
  // "Input" each drop their element, the last because type names are case-sensitive. The element's
  // own name does not matter, so "other" is read like a field.
  std::string text = Wrap(
      "<field id=\"a\" name=\"A\" type=\"input\"><value>1</value></field>"
      "<field id=\"\" name=\"no id\" type=\"input\"/>"
      "<field id=\"b\" name=\"no type\"/>"
      "<field id=\"c\" type=\"Input\"/>"
      "<other id=\"d\" type=\"input\"/>"
      "<field id=\"a\" name=\"second\" type=\"input\"><value>2</value></field>");
  ListPtr list = ReadList(text);
  MapPtr map = ReadMap(text);
  ASSERT_EQ(list->size(), 3u);  // a, d (any element of the run), a again
  EXPECT_EQ(list->back()->GetName(), "second");
  // The map has only a and d, since the second a finds its id already taken.
  ASSERT_EQ(map->size(), 2u);
  EXPECT_EQ(map->at("a")->GetName(), "A");  // the first of an id stays
  EXPECT_EQ(CTopSchemaUtil::GetFieldStringValue(map->at("a")), "1");
  // Refused text gives a null pointer, not an empty container, for broken markup and for empty
  // text alike. Callers have to test the pointer before they use it.
  EXPECT_EQ(ReadList("<itemRule><field"), nullptr);
  EXPECT_EQ(ReadMap(""), nullptr);
  // A root that is itself a field counts as a run of one.
  ListPtr single = ReadList("<field id=\"x\" type=\"input\"/>");
  EXPECT_EQ(single->size(), 1u);
  // Wrappers that are each the first child of the one above still reach the fields.
  ListPtr wrapped = ReadList("<a><b><field id=\"x\" type=\"input\"/><field id=\"y\" type=\"input\"/></b></a>");
  EXPECT_EQ(wrapped->size(), 2u);
}

TEST(SchemaReader, RulesOptionsAndValuesDropWhatIsIncomplete) {
  // Every group below mixes complete and incomplete entries, so that the counts show which ones
  // are left out: a rule and an option without a value, and empty value elements under two
  // different field types.
  MapPtr map = ReadMap(Wrap(
      "<field id=\"s\" type=\"singleCheck\"><rules><rule name=\"requiredRule\"/>"
      "<rule name=\"myRule\" value=\"7\"/><rule name=\"maxTargetSizeRule\" value=\"5\" unit=\"mb\"/></rules>"
      "<options><option displayName=\"x\"/><option displayName=\"y\" value=\"1\"/></options><value></value></field>"
      "<field id=\"m\" type=\"multiCheck\"><values><value img=\"i.jpg\">1</value><value></value><value>2</value></values></field>"
      "<field id=\"mi\" type=\"multiInput\"><values><value></value><value>z</value></values></field>"));
  CField* s = map->at("s");
  // requiredRule has no value and is dropped. The other two keep their order, so myRule is at the
  // front and maxTargetSizeRule at the back.
  ASSERT_EQ(s->GetRules().size(), 2u);
  EXPECT_NE(dynamic_cast<CDefaultRule*>(s->GetRules().front()), nullptr);
  // A size rule does take its unit from the XML, unlike the length rule in the shop fixture.
  EXPECT_EQ(static_cast<CMaxTargetSizeRule*>(s->GetRules().back())->GetUnit(), "mb");
  EXPECT_EQ(dynamic_cast<CSingleCheckField*>(s)->GetOptions().size(), 1u);
  // The empty value element leaves the choice without a usable value.
  EXPECT_EQ(s->IsValidValue(), 0);
  auto* m = dynamic_cast<CMultiCheckField*>(map->at("m"));
  // The empty value in the middle is dropped, which leaves "1" and "2". The img attribute is what
  // turns the first one into an attribute value.
  ASSERT_EQ(m->GetValues().size(), 2u);
  EXPECT_TRUE(m->GetValues().front()->IsAttrValue());
  // A multiInput keeps its empty value, so both entries count. The multiCheck above drops such an
  // entry, and the two types must not be treated alike.
  EXPECT_EQ(dynamic_cast<CMultiInputField*>(map->at("mi"))->GetValues().size(), 2u);
}

TEST(SchemaReader, ComplexFieldTakesItsFirstSubFieldsRules) {
  MapPtr map = ReadMap(ReadData("taobao_rule.xml"));
  auto* images = dynamic_cast<CComplexField*>(map->at("images"));
  ASSERT_NE(images, nullptr);
  // The complex field and its first sub-field both show two rules, so code that looks for the size
  // limit can ask the complex field without going down to its sub-fields.
  ASSERT_EQ(images->GetRules().size(), 2u);
  EXPECT_EQ(images->GetRules().front()->GetName(), "maxTargetSizeRule");
  EXPECT_EQ(images->GetFieldList().front()->GetRules().size(), 2u);
  EXPECT_EQ(static_cast<CMaxTargetSizeRule*>(images->GetRules().front())->GetUnit(), "kb");
}

TEST(SchemaReader, DependGroupOfNestedGroupsOnly) {
  MapPtr map = ReadMap(Wrap(
      "<field id=\"f\" type=\"input\"><rules><rule name=\"requiredRule\" value=\"true\">"
      "<depend-group><depend-group operator=\"or\"><depend-express fieldId=\"a\" value=\"1\"/>"
      "<depend-express fieldId=\"b\" value=\"2\" symbol=\"!=\"/></depend-group>"
      "<depend-group><depend-express fieldId=\"c\" value=\"3\" symbol=\"==\"/></depend-group>"
      "</depend-group></rule></rules></field>"));
  CDependGroup* group = map->at("f")->GetRules().front()->GetDependGroup();
  ASSERT_NE(group, nullptr);
  // The outer group has no operator attribute and falls back to "and". It does not take over the
  // "or" of the nested group whose expressions it borrows.
  EXPECT_EQ(group->GetOperators(), "and");
  ASSERT_EQ(group->GetDependExpressList().size(), 2u);  // a and b, borrowed from the first nested group
  EXPECT_EQ(group->GetDependExpressList().front()->GetSymbol(), "");  // no symbol attribute
  // Borrowing takes nothing away from the nested groups: both are still listed, and the expression
  // on c is reached only through the second of them.
  EXPECT_EQ(group->GetDependGroupList().size(), 2u);
}

TEST(SchemaReader, DependAndLabelRunsStopAtTheOtherKind) {
  // The depend group lists two expressions, one group and one more expression, while the label
  // group lists one group, two labels and one more group. In both, the last entry comes after the
  // other kind has begun.
  MapPtr map = ReadMap(Wrap(
      "<field id=\"o\" type=\"singleCheck\"><options><option displayName=\"d\" value=\"v\">"
      "<depend-group operator=\"or\"><depend-express fieldId=\"a\" value=\"1\"/><depend-express fieldId=\"b\" value=\"2\"/>"
      "<depend-group><depend-express fieldId=\"c\" value=\"3\"/></depend-group>"
      "<depend-express fieldId=\"cut off\" value=\"4\"/></depend-group></option></options></field>"
      "<field id=\"l\" type=\"label\"><label-group name=\"g\"><label-group name=\"sub\"/>"
      "<label name=\"1\"/><label name=\"2\"/><label-group name=\"cut off\"/></label-group></field>"));
  CDependGroup* group = dynamic_cast<CSingleCheckField*>(map->at("o"))->GetOptions().front()->GetDependGroup();
  EXPECT_EQ(group->GetOperators(), "or");
  // Only a and b count. The expression after the nested group is not read, so a document has to
  // keep its expressions together in front of the groups.
  EXPECT_EQ(group->GetDependExpressList().size(), 2u);
  EXPECT_EQ(group->GetDependGroupList().size(), 1u);
  CLabelGroup* labels = dynamic_cast<CLabelField*>(map->at("l"))->GetLabelGroup();
  // Only "sub" is listed, since the labels ended the run of groups before the second one.
  EXPECT_EQ(labels->GetLabelGroupList().size(), 1u);
  EXPECT_EQ(labels->GetLabelList().size(), 2u);
}

TEST(SchemaReader, MultiComplexValuesStopAtAnInterruption) {
  MapPtr map = ReadMap(Wrap(
      "<field id=\"mc\" type=\"multiComplex\"><fields><field id=\"p\" type=\"input\"/></fields>"
      "<complex-values><field id=\"p\" type=\"input\"><value>1</value></field></complex-values>"
      "<complex-values><field id=\"p\" type=\"input\"><value>2</value></field>"
      "<field id=\"p\" type=\"input\"><value>2b</value></field></complex-values>"
      "<note/>"
      "<complex-values><field id=\"p\" type=\"input\"><value>3</value></field></complex-values></field>"));
  auto* mc = dynamic_cast<CMultiComplexField*>(map->at("mc"));
  // Two rows, not three: the note element ends the run, and the row behind it is lost without an
  // error.
  ASSERT_EQ(mc->GetComplexValues().size(), 2u);
  // The second row holds p twice, first "2" and then "2b". This is the reverse of reading a map of
  // fields, where the first of an id stays.
  EXPECT_EQ(mc->GetComplexValues().back()->GetInputFieldValue("p"), "2b");  // later one of an id wins
}

TEST(SchemaReader, BuildComplexValueAndFieldContent) {
  std::string text = "<r><complex-value><field id=\"a\" type=\"input\"><value>1</value></field></complex-value></r>";
  // The caller owns the returned value. The complex-value element is looked for below the root,
  // whose own name is free.
  std::unique_ptr<CComplexValue> value(CSchemaReader::BuildComplexValue(text.c_str(), text.size(), 1));
  ASSERT_TRUE(value);
  EXPECT_EQ(value->GetInputFieldValue("a"), "1");
  // A root without a complex-value gives null, although the text itself parses. The 4 is the
  // length of the text.
  EXPECT_EQ(CSchemaReader::BuildComplexValue("<r/>", 4, 1), nullptr);

  CSingleCheckField single;
  single.SetId("s");
  EXPECT_EQ(CSchemaReader::SetFieldContentStr(&single, "<value>红</value>"), 1);
  EXPECT_EQ(CTopSchemaUtil::GetFieldStringValue(&single), "红");
  // Content that does not parse still returns 1 and leaves the old value in place. The return
  // value therefore does not tell whether anything was taken over; of the calls in this test, only
  // the one with a null field gives 0.
  EXPECT_EQ(CSchemaReader::SetFieldContentStr(&single, "not <xml"), 1);
  EXPECT_EQ(CTopSchemaUtil::GetFieldStringValue(&single), "红");
  EXPECT_EQ(CSchemaReader::SetFieldContentStr(nullptr, "<value>1</value>"), 0);

  CMultiCheckField multi;
  multi.SetId("m");
  multi.AddValue("0");
  EXPECT_EQ(CSchemaReader::SetFieldContentStr(&multi, "<values><value>1</value><value>2</value></values>"), 1);
  // The new values are added behind the "0" that was already there, so a caller who wants to
  // replace the values has to clear them first.
  EXPECT_EQ(multi.GetValues().size(), 3u);

  // What the writer gives for one field goes back into another field of its type.
  MapPtr map = ReadMap(ReadData("taobao_rule.xml"));
  for (const char* id : {"title", "shopcat", "sku", "catProp", "item_type"}) {
    CField* source = map->at(id);
    // CreateField builds the class that matches the type, and the field has to go back through
    // FreeFieldPtr, which is why the pointer carries that function as its deleter.
    std::unique_ptr<CField, void (*)(CField*)> copy(CFieldTypeEnumHelper::CreateField(source->GetType()),
                                                    CFieldTypeEnumHelper::FreeFieldPtr);
    // With flag 0 the writer gives only the inner content, without id and name. They are copied by
    // hand because ToParamElement writes both, and the comparison would fail without them.
    copy->SetId(source->GetId());
    copy->SetName(source->GetName());
    EXPECT_EQ(CSchemaReader::SetFieldContentStr(copy.get(), CSchemaWriter::WriteFieldParamXml(source, 0)), 1);
    // This comparison is the real check, since the setter returns 1 even for content it could not
    // read. For sku the content is a run of complex-values elements without a common root.
    EXPECT_EQ(Xml(copy->ToParamElement()), Xml(source->ToParamElement())) << id;
  }
}

}  // namespace schema_schema_reader_test
