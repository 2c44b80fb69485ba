// Field lookups, copying values between two schemas of one item, and clearing by id prefix.
#include <gtest/gtest.h>

#include "schema/ItemSchemaHelper.h"
#include "schema/TopSchemaUtil.h"
#include "schema/tests/SchemaTestUtil.h"

namespace schema_item_schema_helper_test {

using namespace TopSchema;

namespace {

template <class T>
T* Add(FieldMap& map, const char* id) {
  auto* f = new T();
  f->SetId(id);
  map[id] = f;
  return f;
}

class CopyValues : public ::testing::Test {
 protected:
  void TearDown() override {
    CTopSchemaUtil::FreeFieldMap(target);
    CTopSchemaUtil::FreeFieldMap(source);
  }
  FieldMap target, source;
  CItemSchemaHelper& helper = theItemSchemaHelper;
};

}  // namespace

TEST_F(CopyValues, PlainFieldsAndTypes) {
  Add<CInputField>(target, "title")->SetValue("old");
  Add<CInputField>(source, "title");  // empty source: target keeps its value
  Add<CSingleCheckField>(target, "s")->SetValue("keep");
  Add<CSingleCheckField>(source, "s");
  Add<CInputField>(target, "other")->SetValue("t");
  Add<CSingleCheckField>(source, "other")->SetValue("x");  // another type: untouched
  Add<CMultiCheckField>(target, "m")->AddValue("c");
  auto* m = Add<CMultiCheckField>(source, "m");
  m->AddValue("a");
  auto* attr = new CAttrValue();
  attr->SetValue("b");
  attr->SetAttKeyValue("inputValue", "自定义");
  m->AddValue(attr);
  Add<CMultiCheckField>(target, "empty")->AddValue("c");
  Add<CMultiCheckField>(source, "empty");
  Add<CInputField>(source, "onlySource")->SetValue("v");

  EXPECT_EQ(helper.CopySchemaFieldValues(target, source), 0);
  EXPECT_EQ(CTopSchemaUtil::GetFieldStringValue(target["title"]), "old");
  EXPECT_EQ(CTopSchemaUtil::GetFieldStringValue(target["s"]), "keep");
  EXPECT_EQ(CTopSchemaUtil::GetFieldStringValue(target["other"]), "t");
  auto* copied = static_cast<CMultiCheckField*>(target["m"]);
  ASSERT_EQ(copied->GetValues().size(), 2u);
  ASSERT_TRUE(copied->GetValues().back()->IsAttrValue());
  EXPECT_NE(copied->GetValues().back(), attr);  // a copy, never shared
  EXPECT_EQ(static_cast<CAttrValue*>(copied->GetValues().back())->GetAttr().at("inputValue"), "自定义");
  EXPECT_EQ(static_cast<CMultiCheckField*>(target["empty"])->GetValues().size(), 1u);
  EXPECT_EQ(target.count("onlySource"), 0u);
}

TEST_F(CopyValues, ComplexAndMultiComplexDeep) {
  auto* to = Add<CComplexField>(target, "catProp");
  auto* from = Add<CComplexField>(source, "catProp");
  from->SetComplexValue(new CComplexValue());
  from->GetComplexValue()->SetInputFieldValue("x", "1");
  from->GetComplexValue()->SetSingleCheckFieldValue("y", "2");
  helper.CopySchemaFieldValues(target, source);
  ASSERT_NE(to->GetComplexValue(), nullptr);
  EXPECT_EQ(to->GetComplexValue()->GetField("x")->GetName(), "x");
  EXPECT_EQ(to->GetComplexValue()->GetInputFieldValue("x"), "1");
  EXPECT_EQ(to->GetComplexValue()->GetSingleCheckFieldValue("y"), "2");

  auto* rowsTo = Add<CMultiComplexField>(target, "sku");
  rowsTo->AddComplexValue()->SetInputFieldValue("p", "old");
  auto* rowsFrom = Add<CMultiComplexField>(source, "sku");
  rowsFrom->AddComplexValue()->SetInputFieldValue("p", "1");
  rowsFrom->AddComplexValue()->SetInputFieldValue("p", "2");
  helper.CopySchemaFieldValues(target, source);
  ASSERT_EQ(rowsTo->GetComplexValues().size(), 2u);
  EXPECT_EQ(rowsTo->GetComplexValues().back()->GetInputFieldValue("p"), "2");
  // Freeing the source leaves the target whole (AddressSanitizer watches).
  CTopSchemaUtil::FreeFieldMap(source);
  EXPECT_EQ(rowsTo->GetComplexValues().front()->GetInputFieldValue("p"), "1");
}

// Ids named in the excluded list (",id,") keep their values; a mere prefix of a named id
// does not count.
TEST_F(CopyValues, ExceptPassesOverNamedIds) {
  for (const char* id : {"title", "price", "pri"}) {
    Add<CInputField>(target, id)->SetValue("old");
    Add<CInputField>(source, id)->SetValue("new");
  }
  EXPECT_EQ(helper.CopySchemaFieldValuesExcept(target, source, ",title,price,"), 0);
  EXPECT_EQ(CTopSchemaUtil::GetFieldStringValue(target["title"]), "old");
  EXPECT_EQ(CTopSchemaUtil::GetFieldStringValue(target["price"]), "old");
  EXPECT_EQ(CTopSchemaUtil::GetFieldStringValue(target["pri"]), "new");
}

TEST(ItemSchemaHelper, LookupsAndClearing) {
  FieldMap map;
  Add<CInputField>(map, "prop_20000")->SetValue("1");
  Add<CInputField>(map, "prop_1627207")->SetValue("2");
  Add<CInputField>(map, "in_prop_5")->SetValue("3");
  CItemSchemaHelper& helper = theItemSchemaHelper;
  EXPECT_EQ(helper.FindSchemaField(&map, "in_prop_5"), map["in_prop_5"]);
  EXPECT_EQ(helper.FindSchemaField(&map, "absent"), nullptr);
  EXPECT_EQ(helper.FindSchemaField(nullptr, "absent"), nullptr);
  EXPECT_EQ(FindSchemaField(&map, "prop_20000"), map["prop_20000"]);
  FieldList list{nullptr, map["prop_20000"]};
  EXPECT_EQ(helper.FindFieldInList(list, "prop_20000"), map["prop_20000"]);
  EXPECT_EQ(helper.FindFieldInList(list, "x"), nullptr);
  EXPECT_EQ(helper.ClearFieldValuesByIdPrefix(map, "prop_"), 2);
  EXPECT_EQ(map["prop_20000"]->IsValidValue(), 0);
  EXPECT_EQ(map["in_prop_5"]->IsValidValue(), 1);
  CTopSchemaUtil::FreeFieldMap(map);
}

}  // namespace schema_item_schema_helper_test
