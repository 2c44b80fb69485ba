// The complex value: lookups, typed getters and setters, and removal by substring.
#include <gtest/gtest.h>

#include "schema/tests/SchemaTestUtil.h"
#include "schema/TopSchemaUtil.h"

namespace schema_complex_value_test {

using namespace TopSchema;

// Asks for absent ids and for entries of another kind: the answer is empty text, null or 0, and
// the map gains no entry.
TEST(ComplexValue, TypedGettersLeaveTheMapAlone) {
  CComplexValue v;
  v.SetSingleCheckFieldValue("s", "red");
  v.SetInputFieldValue("i", "x");
  EXPECT_EQ(v.GetInputFieldValue("absent"), "");
  EXPECT_EQ(v.GetInputFieldValue("s"), "");
  EXPECT_EQ(v.GetSingleCheckFieldValue("s"), "red");
  // Still only "s" and "i": looking up "absent" must not create an entry, as operator[] on a map
  // would.
  EXPECT_EQ(v.GetFieldMap().size(), 2u);
  // The starting text shows that a failed lookup leaves the out value untouched.
  CValue out("keep");
  EXPECT_EQ(v.GetSingleCheckFieldValue("i", out), 0);
  EXPECT_EQ(out.GetValue(), "keep");
  EXPECT_EQ(v.GetSingleCheckFieldValue("s", out), 1);
  EXPECT_EQ(out.GetValue(), "red");
  EXPECT_EQ(v.GetStringValue("s"), "red");
  EXPECT_EQ(v.GetStringValue("i"), "x");
  EXPECT_TRUE(v.GetComplexFieldValues("absent").empty());
  EXPECT_EQ(v.GetComplexFieldValue("i"), nullptr);
  std::list<CValue*> values;
  EXPECT_EQ(v.GetMultiCheckValues("i", values), 0);
  v.SetMultiCheckFieldValues("m", std::list<std::string>{"a", "b"});
  EXPECT_EQ(v.GetMultiCheckValues("m", values), 1);
  EXPECT_EQ(values.size(), 2u);
  std::list<std::string> texts;
  v.SetMultiInputFieldValues("mi", std::list<std::string>{"1", "2"});
  // This getter returns 2 for two texts, while GetMultiCheckValues returned 1 for two values, so
  // the results can't be read alike.
  EXPECT_EQ(v.GetMultiInputFieldValues("mi", texts), 2);
}

TEST(ComplexValue, SettersReplaceOtherKinds) {
  CComplexValue v;
  v.SetMultiCheckFieldValues("a", std::list<std::string>{"1"});
  v.SetInputFieldValue("a", "x");  // the multi-check sub-field is freed
  // The cast reveals which kind of sub-field now sits under "a"; it would be null had the
  // multi-check field stayed.
  auto* input = dynamic_cast<CInputField*>(v.GetField("a"));
  ASSERT_NE(input, nullptr);
  EXPECT_EQ(input->GetValue(), "x");
  EXPECT_EQ(input->IsValidValue(), 1);
  EXPECT_EQ(input->GetId(), "a");

  auto* mine = new CComplexValue();
  v.SetComplexFieldValue("a", mine);  // "a" is an input: nothing changes, the caller keeps it
  EXPECT_EQ(v.GetComplexFieldValue("a"), nullptr);
  v.SetComplexFieldValue("c", mine);
  EXPECT_EQ(v.GetComplexFieldValue("c"), mine);
  v.SetComplexFieldValue("c", new CComplexValue());  // frees mine

  // The setter takes over the pointers and empties the caller's list, so each row keeps a single
  // owner.
  std::list<CComplexValue*> rows{new CComplexValue()};
  v.SetMultiComplexFieldValues("rows", rows);
  EXPECT_TRUE(rows.empty());
  EXPECT_EQ(v.GetComplexFieldValues("rows").size(), 1u);
}

TEST(ComplexValue, RemoveLikeFindLikeAndValueTests) {
  CComplexValue v;
  v.SetInputFieldValue("image_text_0", "1");
  v.SetInputFieldValue("image_hot_area_0", "2");
  v.SetInputFieldValue("text_0", "3");
  std::list<CField*> found;
  // Matching is by substring, not prefix: "text_" hits "image_text_0" and "text_0" but not
  // "image_hot_area_0".
  EXPECT_EQ(v.FindFieldLike("text_", found), 2);
  EXPECT_EQ(found.front()->GetId(), "image_text_0");
  EXPECT_EQ(v.FindFieldLike("text_")->GetId(), "image_text_0");
  EXPECT_EQ(v.FindFieldLike("nope"), nullptr);
  std::map<std::string, std::string> wanted;
  // An empty map sets no condition, so it holds; after that the text under the id must be equal.
  EXPECT_EQ(v.IsExistFieldValues(wanted), 1);
  wanted["text_0"] = "3";
  EXPECT_EQ(v.IsExistFieldValues(wanted), 1);
  wanted["text_0"] = "4";
  EXPECT_EQ(v.IsExistFieldValues(wanted), 0);
  v.RemoveLike("text_");
  EXPECT_EQ(v.GetFieldMap().size(), 1u);
  v.Remove("absent");
  // The empty text is part of any id, so this clears the one entry that was left.
  v.RemoveLike("");
  EXPECT_TRUE(v.GetFieldMap().empty());
  EXPECT_EQ(v.IsValidValue(), 0);
}

TEST(Value, CopiesAndTypeNames) {
  CAttrValue a;
  a.SetId("id");
  a.SetValue("v");
  a.SetAttKeyValue("img", "1");
  a.SetAttKeyValue("img", "2");
  // Dup hands a new object to the caller, hence the unique_ptr. The copy is a plain value: the
  // text survives, the attributes don't.
  std::unique_ptr<CValue> dup(a.Dup());
  EXPECT_EQ(dup->IsAttrValue(), 0);
  EXPECT_EQ(dup->GetValue(), "v");
  CAttrValue b;
  // "old" must be gone after the copy: attributes are replaced, not merged.
  b.SetAttKeyValue("old", "x");
  b.CopyFrom(&a);
  EXPECT_EQ(b.GetAttr(), (CAttrValue::AttrMap{{"img", "2"}}));
  // The cast picks the overload. A null source changes nothing, so the id from the previous copy
  // remains.
  b.CopyFrom(static_cast<CAttrValue*>(nullptr));
  EXPECT_EQ(b.GetId(), "id");
  CValue plain("p");
  b.CopyFrom(&plain);  // a plain value: id and text only, the attributes stay
  EXPECT_EQ(b.GetValue(), "p");
  EXPECT_EQ(b.GetAttr().size(), 1u);
  EXPECT_EQ(CValueTypeEnumHelper::GetValueType("TEXT"), VALUE_TYPE_TEXT);
  EXPECT_EQ(CValueTypeEnumHelper::GetValueType("url"), VALUE_TYPE_URL);
  EXPECT_EQ(CValueTypeEnumHelper::ToValue(static_cast<ValueTypeEnum>(9)), "Unknown ValueTypeEnum");
}

}  // namespace schema_complex_value_test
