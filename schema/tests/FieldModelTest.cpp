// The two XML forms of every field type, value flags and ownership of the field model.
#include <gtest/gtest.h>

#include "schema/tests/SchemaTestUtil.h"

namespace schema_field_model_test {

using namespace TopSchema;
using schematest::Xml;

namespace {

// A field of a type number that has no name.
struct NamelessField : CField {
  // Passes the type number whose name text is empty, which the test of missing ids and names
  // needs.
  NamelessField() : CField(FIELD_TYPE_UNKNOWN) {}
  // Returns just what NewHead gives, so a null seen by the test comes from the head being refused.
  tag_XMLElement* ToParamElement() const override { return NewHead(); }
};

}  // namespace

// The parameter form carries the head and the value only. The schema form adds rules and
// properties before the value, and its argument decides whether the value is written.
TEST(FieldModel, InputFieldBothForms) {
  CInputField f;
  f.SetId("title");
  f.SetName("标题");
  f.AddRule(REQUIRED_RULE, "true");
  f.AddProperty("k", "v");
  // No value has been set, so there is no value element; the rule and the property don't appear in
  // this form either.
  EXPECT_EQ(Xml(f.ToParamElement()), "<field id=\"title\" name=\"标题\" type=\"input\"></field>");
  // Mixes markup characters with Chinese text: the first must be escaped, the second must pass
  // unchanged.
  f.SetValue("红色 & <新款>");
  EXPECT_EQ(f.IsValidValue(), 1);
  EXPECT_EQ(Xml(f.ToParamElement()),
            "<field id=\"title\" name=\"标题\" type=\"input\"><value>红色 &amp; &lt;新款&gt;</value></field>");
  EXPECT_EQ(Xml(f.ToElement(1)),
            "<field id=\"title\" name=\"标题\" type=\"input\"><rules><rule name=\"requiredRule\" value=\"true\"></rule></rules>"
            "<properties><property key=\"k\" value=\"v\"></property></properties><value>红色 &amp; &lt;新款&gt;</value></field>");
  EXPECT_EQ(Xml(f.ToElement(0)),
            "<field id=\"title\" name=\"标题\" type=\"input\"><rules><rule name=\"requiredRule\" value=\"true\"></rule></rules>"
            "<properties><property key=\"k\" value=\"v\"></property></properties></field>");
  // An empty text takes the value flag back to 0, so the flag follows the last text set.
  f.SetValue("");
  EXPECT_EQ(f.IsValidValue(), 0);
}

TEST(FieldModel, NoFormWithoutIdOrTypeName) {
  CInputField noId;
  // With a value present, the missing id alone is what makes both forms null.
  noId.SetValue("x");
  EXPECT_EQ(noId.ToElement(1), nullptr);
  EXPECT_EQ(noId.ToParamElement(), nullptr);
  NamelessField nameless;
  nameless.SetId("a");
  EXPECT_EQ(nameless.ToElement(0), nullptr);
  EXPECT_EQ(nameless.ToParamElement(), nullptr);
  CComplexField complex;
  complex.SetComplexValue(new CComplexValue());
  // GetComplexValue returns the object the field holds, so it can still be filled after it was
  // handed over.
  complex.GetComplexValue()->SetInputFieldValue("x", "1");
  EXPECT_EQ(complex.IsValidValue(), 0);  // no id
}

TEST(FieldModel, MultiInputSkipsEmptyTextsWhenWriting) {
  CMultiInputField f;
  f.SetId("points");
  // The empty text stays in the list, which therefore has two entries, and is dropped only on
  // writing.
  f.SetValues(std::list<std::string>{"", "x"});
  EXPECT_EQ(f.GetValues().size(), 2u);
  EXPECT_EQ(Xml(f.ToParamElement()),
            "<field id=\"points\" name=\"\" type=\"multiInput\"><values><value>x</value></values></field>");
  // No third argument is given, yet the rule is written with exProperty "include", the default for
  // this rule type.
  f.AddRule(MAX_INPUT_NUM_RULE, "3");
  EXPECT_EQ(Xml(f.ToElement(1)),
            "<field id=\"points\" name=\"\" type=\"multiInput\"><rules>"
            "<rule name=\"maxInputNumRule\" value=\"3\" exProperty=\"include\"></rule></rules>"
            "<values><value>x</value></values></field>");
  std::list<CValue*> taken;
  // From here the caller owns the values, so the loop at the end has to delete them.
  f.DetachValues(taken);
  EXPECT_TRUE(f.GetValues().empty());
  EXPECT_EQ(f.IsValidValue(), 1);  // detaching leaves the flag alone
  for (CValue* v : taken) delete v;
}

TEST(FieldModel, MultiCheckWithOptionsAttributesAndEmptyValues) {
  CMultiCheckField f;
  f.SetId("color");
  f.SetName("颜色");
  // AddOption returns the new option, which lets the dependency be attached in the same statement.
  // Its expression gets the default "==".
  f.AddOption("红", "1")->AddDependGroup("size", "L");
  // An option with an empty value is left out on writing; the expected text holds only the first
  // one.
  f.AddOption("no value", "");
  auto* attr = new CAttrValue();
  attr->SetValue("1");
  // The attributes are set as remark, then img, but written in key order, img first.
  attr->SetAttKeyValue("remark", "主推");
  attr->SetAttKeyValue("img", "a&b.jpg");
  // This overload hands the object over to the field, so the test does not delete it. The text
  // overload below creates a plain value without attributes.
  f.AddValue(attr);
  f.AddValue("2");
  EXPECT_EQ(Xml(f.ToElement(1)),
            "<field id=\"color\" name=\"颜色\" type=\"multiCheck\"><options>"
            "<option displayName=\"红\" value=\"1\"><depend-group operator=\"and\">"
            "<depend-express fieldId=\"size\" value=\"L\" symbol=\"==\"></depend-express></depend-group></option>"
            "</options><values><value img=\"a&amp;b.jpg\" remark=\"主推\">1</value><value>2</value></values></field>");
  EXPECT_EQ(Xml(f.ToParamElement()),
            "<field id=\"color\" name=\"颜色\" type=\"multiCheck\"><values>"
            "<value img=\"a&amp;b.jpg\" remark=\"主推\">1</value><value>2</value></values></field>");

  CMultiCheckField empty;
  empty.SetId("e");
  // Unlike an input with an empty text, a list holding one empty text counts as a value. The flag
  // is 1, but the element is written with no children.
  empty.SetValues(std::list<std::string>{""});
  EXPECT_EQ(empty.IsValidValue(), 1);
  EXPECT_EQ(Xml(empty.ToParamElement()), "<field id=\"e\" name=\"\" type=\"multiCheck\"><values></values></field>");
  // The options element remains even when its only option is skipped.
  empty.AddOption("only name", "");
  EXPECT_EQ(Xml(empty.ToElement(0)), "<field id=\"e\" name=\"\" type=\"multiCheck\"><options></options></field>");
}

TEST(FieldModel, SingleCheckValueAndFlag) {
  CSingleCheckField f;
  f.SetId("s");
  f.AddOption("是", "true");
  f.SetValue(std::string());
  EXPECT_EQ(f.IsValidValue(), 0);
  f.SetValue("true");
  EXPECT_EQ(Xml(f.ToParamElement()), "<field id=\"s\" name=\"\" type=\"singleCheck\"><value>true</value></field>");
  const CValue* held = f.GetValue();
  // GetValue returns a const pointer, hence the const_cast. The setter has to recognize its own
  // value; freeing the old one first would leave the field holding a dead pointer.
  f.SetValue(const_cast<CValue*>(held));  // the same value stays
  EXPECT_EQ(f.GetValue(), held);
  f.SetValue(static_cast<CValue*>(nullptr));
  EXPECT_EQ(f.GetValue(), nullptr);
  EXPECT_EQ(f.IsValidValue(), 1);  // SetValue(NULL) frees but leaves the flag
  // ClearValue resets the flag, which the null setter left at 1. With the flag at 0 the schema
  // form below has options but no value.
  f.ClearValue();
  EXPECT_EQ(f.IsValidValue(), 0);
  EXPECT_EQ(Xml(f.ToElement(1)),
            "<field id=\"s\" name=\"\" type=\"singleCheck\"><options><option displayName=\"是\" value=\"true\"></option></options></field>");
}

// The schema form with values of a single choice: rules, options, properties, then the value.
TEST(FieldModel, SingleCheckSchemaFormWithValue) {
  CSingleCheckField f;
  f.SetId("prop_20000");
  f.SetName("品牌");
  // Shorthand for a requiredRule with the value "true", as the expected text shows.
  f.SetFieldRequired();
  f.AddOption("自有", "30111")->AddDependGroup("item_type", "b");
  f.AddProperty("default", "30111");
  auto* value = new CAttrValue();
  value->SetValue("30111");
  // The ampersand checks that attribute values are escaped just as element text is.
  value->SetAttKeyValue("inputValue", "自定义&1");
  f.SetValue(value);
  EXPECT_EQ(Xml(f.ToElement(1)),
            "<field id=\"prop_20000\" name=\"品牌\" type=\"singleCheck\">"
            "<rules><rule name=\"requiredRule\" value=\"true\"></rule></rules>"
            "<options><option displayName=\"自有\" value=\"30111\"><depend-group operator=\"and\">"
            "<depend-express fieldId=\"item_type\" value=\"b\" symbol=\"==\"></depend-express></depend-group></option></options>"
            "<properties><property key=\"default\" value=\"30111\"></property></properties>"
            "<value inputValue=\"自定义&amp;1\">30111</value></field>");
  // Rules, options and properties drop out of this form, but the attributes belong to the value
  // and stay.
  EXPECT_EQ(Xml(f.ToParamElement()),
            "<field id=\"prop_20000\" name=\"品牌\" type=\"singleCheck\"><value inputValue=\"自定义&amp;1\">30111</value></field>");
}

TEST(FieldModel, SetXmlElementOfCheckFields) {
  CSingleCheckField s;
  s.SetId("s");
  s.SetValue("keep");
  // An element with neither text nor attributes is accepted and still leaves the old value in
  // place.
  EXPECT_EQ(s.SetXmlElement(std::string("<value></value>")), 1);
  EXPECT_EQ(s.GetValue()->GetValue(), "keep");
  // Attributes alone are enough to replace the value, which then becomes one that carries
  // attributes.
  EXPECT_EQ(s.SetXmlElement(std::string("<value inputValue=\"自定义\"></value>")), 1);
  // The static_cast on the next line is only valid for a value with attributes, so the test stops
  // here otherwise.
  ASSERT_TRUE(s.GetValue()->IsAttrValue());
  EXPECT_EQ(static_cast<const CAttrValue*>(s.GetValue())->GetAttr().at("inputValue"), "自定义");
  // Text that can't be parsed returns 0, which sets it apart from the accepted but empty element
  // above.
  EXPECT_EQ(s.SetXmlElement(std::string("<value>not closed")), 0);

  CMultiCheckField m;
  m.SetId("m");
  EXPECT_EQ(m.SetXmlElement(std::string("<values><value a=\"1\" a=\"2\">x</value><other/></values>")), 0)
      << "duplicate attributes are not XML";
  // Each child becomes a value whatever its tag, so the other element counts as a second value
  // with an empty text.
  EXPECT_EQ(m.SetXmlElement(std::string("<values><value a=\"1\">x</value><other/></values>")), 1);
  ASSERT_EQ(m.GetValues().size(), 2u);
  EXPECT_EQ(m.GetValues().front()->GetValue(), "x");
  EXPECT_EQ(m.GetValues().back()->GetValue(), "");
  // A list without children is accepted too, but the field then has no valid value.
  EXPECT_EQ(m.SetXmlElement(std::string("<values></values>")), 1);
  EXPECT_EQ(m.IsValidValue(), 0);

  CInputField i;
  // The input takes the text of the first child and ignores the second; the tag names play no
  // part.
  EXPECT_EQ(i.SetXmlElement(std::string("<v><first>1</first><second>2</second></v>")), 1);
  EXPECT_EQ(i.GetValue(), "1");
}

TEST(FieldModel, ComplexFieldFormsFollowValueMapOrder) {
  CComplexField f;
  f.SetId("catProp");
  f.SetName("类目属性");
  // Declared sub-fields are separate from the complex value: "z" shows up under fields in the
  // schema form and not in the parameter form.
  f.AddField(FIELD_TYPE_INPUT)->SetId("z");
  // The number 9 matches no field type, so nothing is created or added.
  EXPECT_EQ(f.AddField(static_cast<FieldTypeEnum>(9)), nullptr);
  auto* value = new CComplexValue();
  // Inserted as b, a, B and written as B, a, b: the order is that of the map keys, where capitals
  // sort before small letters.
  value->SetInputFieldValue("b", "2");
  value->SetInputFieldValue("a", "1");
  value->SetInputFieldValue("B", "3");
  value->SetSingleCheckFieldValue("empty", std::string());  // entry without a value of its own
  f.SetComplexValue(value);
  EXPECT_EQ(Xml(f.ToParamElement()),
            "<field id=\"catProp\" name=\"类目属性\" type=\"complex\"><complex-value>"
            "<field id=\"B\" name=\"\" type=\"input\"><value>3</value></field>"
            "<field id=\"a\" name=\"\" type=\"input\"><value>1</value></field>"
            "<field id=\"b\" name=\"\" type=\"input\"><value>2</value></field>"
            "<field id=\"empty\" name=\"\" type=\"singleCheck\"></field></complex-value></field>");
  // The V1 form differs only in the tag around the values. 15 and 16 are the lengths of the
  // opening and closing tags being replaced.
  std::string v1 = Xml(f.ToParamElement());
  v1.replace(v1.find("<complex-value>"), 15, "<complex-values>");
  v1.replace(v1.find("</complex-value>"), 16, "</complex-values>");
  EXPECT_EQ(Xml(f.ToParamElement_V1()), v1);
  EXPECT_EQ(Xml(f.ToElement(0)),
            "<field id=\"catProp\" name=\"类目属性\" type=\"complex\"><fields>"
            "<field id=\"z\" name=\"\" type=\"input\"></field></fields></field>");

  auto* hollow = new CComplexValue();
  // The only entry has no value, so the whole complex value counts as empty and its element is
  // left out. Above, a similar entry was still written because its neighbours held values.
  hollow->SetSingleCheckFieldValue("x", std::string());
  f.SetComplexValue(hollow);
  EXPECT_EQ(f.IsValidValue(), 0);
  EXPECT_EQ(Xml(f.ToParamElement()), "<field id=\"catProp\" name=\"类目属性\" type=\"complex\"></field>");
  EXPECT_EQ(Xml(f.ToElement(1)),
            "<field id=\"catProp\" name=\"类目属性\" type=\"complex\"><fields>"
            "<field id=\"z\" name=\"\" type=\"input\"></field></fields></field>");
}

TEST(FieldModel, MultiComplexWritesOnlyValuesThatHoldSomething) {
  CMultiComplexField f;
  f.SetId("sku");
  f.AddField(FIELD_TYPE_INPUT)->SetId("price");
  // Builds three values, of which the middle one ends up holding nothing: its price is empty and
  // its tags are removed again. The other two keep both entries.
  for (const char* price : {"1", "", "2"}) {
    CComplexValue* v = f.AddComplexValue();
    v->SetInputFieldValue("price", price);
    v->SetMultiCheckFieldValues("tags", std::list<std::string>{"t"});
    if (!*price) v->Remove("tags");
  }
  EXPECT_EQ(f.IsValidValue(), 1);
  // Two of the three values are written, each in its own complex-values element.
  EXPECT_EQ(Xml(f.ToParamElement()),
            "<field id=\"sku\" name=\"\" type=\"multiComplex\">"
            "<complex-values><field id=\"price\" name=\"\" type=\"input\"><value>1</value></field>"
            "<field id=\"tags\" name=\"\" type=\"multiCheck\"><values><value>t</value></values></field></complex-values>"
            "<complex-values><field id=\"price\" name=\"\" type=\"input\"><value>2</value></field>"
            "<field id=\"tags\" name=\"\" type=\"multiCheck\"><values><value>t</value></values></field></complex-values>"
            "</field>");
  f.AddProperty("unit", "件");
  std::string schemaForm = Xml(f.ToElement(1));
  // The schema form is checked at both ends only: properties come before the values and the
  // declared sub-fields after them. The search from the back is needed because the closing tag
  // occurs once per value.
  EXPECT_EQ(schemaForm.substr(0, schemaForm.find("<complex-values>")),
            "<field id=\"sku\" name=\"\" type=\"multiComplex\"><properties>"
            "<property key=\"unit\" value=\"件\"></property></properties>");
  EXPECT_EQ(schemaForm.substr(schemaForm.rfind("</complex-values>")),
            "</complex-values><fields><field id=\"price\" name=\"\" type=\"input\"></field></fields></field>");
  EXPECT_EQ(Xml(f.ToElement(0)),
            "<field id=\"sku\" name=\"\" type=\"multiComplex\"><properties>"
            "<property key=\"unit\" value=\"件\"></property></properties>"
            "<fields><field id=\"price\" name=\"\" type=\"input\"></field></fields></field>");
  // Looks for the value whose price text is "2", which is the third and last one added.
  std::map<std::string, std::string> wanted{{"price", "2"}};
  EXPECT_EQ(f.GetComplexValue(wanted), f.GetComplexValues().back());
  f.ClearValue();
  EXPECT_EQ(f.IsValidValue(), 0);
  EXPECT_EQ(f.GetFieldList().size(), 1u);  // sub-fields stay
}

TEST(FieldModel, LabelFieldWritesGroupsBeforeLabels) {
  CLabelField f;
  f.SetId("tips");
  // Labels can be added without setting a group first; they land in an outer group with an empty
  // name.
  f.AddLabel("l1", "v1", "d1");
  // A label with no texts is still written, with three empty attributes.
  f.AddLabel(new CLabel());
  // Added last but written first, since nested groups precede the labels of their own group.
  f.AddSubLabelGroup("sub")->AddLabel("l2", "v2", "d2");
  EXPECT_EQ(Xml(f.ToElement(1)),
            "<field id=\"tips\" name=\"\" type=\"label\"><label-group name=\"\">"
            "<label-group name=\"sub\"><label name=\"l2\" value=\"v2\" desc=\"d2\"></label></label-group>"
            "<label name=\"l1\" value=\"v1\" desc=\"d1\"></label><label name=\"\" value=\"\" desc=\"\"></label>"
            "</label-group></field>");
  EXPECT_EQ(Xml(f.ToParamElement()), "<field id=\"tips\" name=\"\" type=\"label\"></field>");
}

TEST(FieldModel, FieldTypeNames) {
  // The lookup of field type names is case sensitive, so a capital letter is enough to miss
  // "input".
  EXPECT_EQ(CFieldTypeEnumHelper::GetFieldType("Input"), FIELD_TYPE_UNKNOWN);
  EXPECT_EQ(CFieldTypeEnumHelper::GetFieldType("multiComplex"), FIELD_TYPE_MULTI_COMPLEX);
  EXPECT_EQ(CFieldTypeEnumHelper::ToType(FIELD_TYPE_UNKNOWN), "");
  // Runs each number from 0 to 6 through creation, name and back to the number. The loop relies on
  // these enum values being contiguous, so renumbering them breaks it.
  for (int t = 0; t <= 6; ++t) {
    CField* f = CFieldTypeEnumHelper::CreateField(static_cast<FieldTypeEnum>(t));
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->GetType(), t);
    EXPECT_EQ(CFieldTypeEnumHelper::GetFieldType(CFieldTypeEnumHelper::ToType(f->GetType())), t);
    CFieldTypeEnumHelper::FreeFieldPtr(f);
  }
  EXPECT_EQ(CFieldTypeEnumHelper::CreateField(FIELD_TYPE_UNKNOWN), nullptr);
}

TEST(FieldModel, RuleHelpersOfTheField) {
  CInputField f;
  f.SetId("a");
  EXPECT_EQ(f.GetRuleByName("requiredRule"), nullptr);
  // The 0 asks for an open interval, written as "not include": 10 itself is outside the range.
  EXPECT_EQ(f.AddIntervalRule(MAX_VALUE_RULE, "10", 0)->GetExProperty(), "not include");
  // An empty type text is refused and adds no rule, whereas the unknown number on the next line
  // does add one.
  EXPECT_EQ(f.AddValueTypeRule(std::string()), nullptr);
  EXPECT_EQ(f.AddValueTypeRule(static_cast<ValueTypeEnum>(12))->GetValue(), "Unknown ValueTypeEnum");
  EXPECT_EQ(f.AddRule(static_cast<RuleTypeEnum>(25))->GetName(), "");  // written as nothing
  f.SetFieldRequired();
  // The list mixes a rule with a null. The null is skipped, the rule changes owner and the list is
  // emptied.
  std::list<CRule*> more{CSchemaFactory::CreateCustomRule("x", "1"), nullptr};
  f.AddRules(more);
  EXPECT_TRUE(more.empty());
  ASSERT_NE(f.GetRuleByName("requiredRule"), nullptr);
  // Counts the max value, value type, nameless, required and custom rules. The nameless one is in
  // the list but missing from the text below, which has four.
  EXPECT_EQ(f.GetRules().size(), 5u);
  EXPECT_EQ(Xml(f.ToElement(0)),
            "<field id=\"a\" name=\"\" type=\"input\"><rules>"
            "<rule name=\"maxValueRule\" value=\"10\" exProperty=\"not include\"></rule>"
            "<rule name=\"valueTypeRule\" value=\"Unknown ValueTypeEnum\"></rule>"
            "<rule name=\"requiredRule\" value=\"true\"></rule><rule name=\"x\" value=\"1\"></rule></rules></field>");
}

// Every object has one owner: setters that replace free what they replace, detach hands
// ownership over, and nothing is freed twice (AddressSanitizer watches this test).
TEST(FieldModel, OneOwnerForEveryObject) {
  CComplexField f;
  f.SetId("c");
  auto* first = new CComplexValue();
  f.SetComplexValue(first);
  f.SetComplexValue(first);  // same value: kept, not freed
  f.SetComplexValue(new CComplexValue());  // first is freed here
  // Detaching makes the field forget the pointer, so the delete below is the only one.
  CComplexValue* taken = f.DetachComplexValue();
  EXPECT_EQ(f.GetComplexValue(), nullptr);
  delete taken;

  COption option;
  option.AddDependGroup("a", "1");
  // An option holds one group, so the second call replaces the first instead of extending it. The
  // single expression "b" confirms this.
  CDependGroup* second = option.AddDependGroup("b", "2", "!=");
  EXPECT_EQ(option.GetDependGroup(), second);
  ASSERT_EQ(second->GetDependExpressList().size(), 1u);
  EXPECT_EQ(second->GetDependExpressList().front()->GetFieldId(), "b");

  CLabelField label;
  auto* group = new CLabelGroup("g");
  label.SetLabelGroup(group);
  // Setting the group already held must keep it; freeing it here would lead to a second free when
  // the next call replaces it.
  label.SetLabelGroup(group);
  label.SetLabelGroup(new CLabelGroup("h"));

  CComplexValue value;
  auto* in = new CInputField();
  // Put files the field under its own id, so the id is set beforehand.
  in->SetId("x");
  value.Put(in);
  value.Put(in);  // putting the field that is there changes nothing
  auto* replacement = new CInputField();
  // The same id is what makes the next Put replace the old field rather than add a second one.
  replacement->SetId("x");
  value.Put(replacement);  // frees in
  EXPECT_EQ(value.GetField("x"), replacement);

  CMultiComplexField multi;
  // The null is dropped, so two values arrive, and the emptied list shows that the caller no
  // longer owns them.
  std::list<CComplexValue*> values{new CComplexValue(), nullptr, new CComplexValue()};
  multi.SetComplexValues(values);
  EXPECT_TRUE(values.empty());
  EXPECT_EQ(multi.GetComplexValues().size(), 2u);
  std::list<CComplexValue*> out;
  // The values must be detached before they are deleted; otherwise the field would free them again
  // when it is destroyed.
  multi.DetachComplexValues(out);
  for (auto* v : out) delete v;
}

}  // namespace schema_field_model_test
