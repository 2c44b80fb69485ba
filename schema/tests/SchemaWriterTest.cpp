// The item-parameter document, one field's parameter content, and the text buffers.
#include <gtest/gtest.h>

#include <memory>

#include "schema/SchemaReader.h"
#include "schema/SchemaWriter.h"
#include "schema/TopSchemaUtil.h"
#include "schema/tests/SchemaTestUtil.h"

namespace schema_schema_writer_test {

using namespace TopSchema;
using schematest::Xml;

namespace {

// The field is allocated with new and belongs to whoever calls. Each test puts it into a map or
// list and frees it through that container. No name is set, which is why the expected texts show
// an empty name attribute.
CField* Input(const char* id, const char* value) {
  auto* f = new CInputField();
  f->SetId(id);
  f->SetValue(value);
  return f;
}

}  // namespace

TEST(SchemaWriter, ParamDocumentFromListAndMap) {
  FieldMap map;
  // The ids go in as b, then a, so that the expected text shows the map's own order and not the
  // order of insertion.
  map["b"] = Input("b", "2");
  map["a"] = Input("a", "1");
  auto* label = new CLabelField();
  label->SetId("l");
  map["l"] = label;
  auto* noId = new CInputField();
  map["x"] = noId;
  // The map form leaves out both the label and the field without an id, although both are in the
  // map.
  EXPECT_EQ(CSchemaWriter::WriteParamString(map),
            "<itemParam><field id=\"a\" name=\"\" type=\"input\"><value>1</value></field>"
            "<field id=\"b\" name=\"\" type=\"input\"><value>2</value></field></itemParam>");
  // The list only borrows its pointers from the map. In this form the null entry is skipped and
  // the label is written as an empty element.
  FieldList list{map["l"], nullptr, map["b"]};
  EXPECT_EQ(CSchemaWriter::WriteParamString(list),
            "<itemParam><field id=\"l\" name=\"\" type=\"label\"></field>"
            "<field id=\"b\" name=\"\" type=\"input\"><value>2</value></field></itemParam>");
  EXPECT_EQ(CSchemaWriter::WriteParamString(FieldList()), "<itemParam></itemParam>");
  // Frees each field once, through the map. Freeing the list as well would release l and b a
  // second time.
  CTopSchemaUtil::FreeFieldMap(map);
}

// Values are plain text in the model; the document escapes them once and reads back equal.
TEST(SchemaWriter, SpecialCharactersMakeWellFormedXml) {
  // The second text already looks escaped. Its ampersands must be escaped again, giving
  // "&amp;lt;", or it would come back as "<p>" and no longer equal the original.
  FieldList list{Input("title", "a & b < c > \"d\" 中文"), Input("desc", "&lt;p&gt;")};
  std::string text = CSchemaWriter::WriteParamString(list);
  EXPECT_EQ(text,
            "<itemParam><field id=\"title\" name=\"\" type=\"input\"><value>a &amp; b &lt; c &gt; \"d\" 中文</value></field>"
            "<field id=\"desc\" name=\"\" type=\"input\"><value>&amp;lt;p&amp;gt;</value></field></itemParam>");
  // GBK text parses through the second try of the two-argument parser.
  tag_XMLElement* tree = XML2Tree(text.c_str(), static_cast<int>(text.size()));
  ASSERT_NE(tree, nullptr);
  std::unique_ptr<FieldList, void (*)(FieldList*)> back(CSchemaReader::ReadXmlForList(tree),
                                                         CTopSchemaUtil::FreeFieldListPtr);
  // The tree goes before the list is examined, so the checks below also show that the fields do
  // not depend on the tree they were read from.
  FreeXmlNodePtr(tree);
  ASSERT_EQ(back->size(), 2u);
  EXPECT_EQ(CTopSchemaUtil::GetFieldStringValue(back->front()), "a & b < c > \"d\" 中文");
  EXPECT_EQ(CTopSchemaUtil::GetFieldStringValue(back->back()), "&lt;p&gt;");
  // The list object lives on the stack, so only its fields are freed. The list held by back was
  // allocated by the reader and needs FreeFieldListPtr.
  CTopSchemaUtil::FreeFieldList(list);
}

TEST(SchemaWriter, V1FormAndRuleDocument) {
  auto* complex = new CComplexField();
  complex->SetId("c");
  // The sub-field a is only the definition. Its value "1" sits in the complex value under the same
  // id, and the two documents below each show one of these sides.
  complex->AddField(FIELD_TYPE_INPUT)->SetId("a");
  complex->SetComplexValue(new CComplexValue());
  complex->GetComplexValue()->SetInputFieldValue("a", "1");
  complex->SetFieldRequired();
  FieldList list{complex};
  // This form wraps a single complex value in a complex-values element, the tag that multiComplex
  // rows also use.
  EXPECT_EQ(CSchemaWriter::WriteParamString_V1(list),
            "<itemParam><field id=\"c\" name=\"\" type=\"complex\"><complex-values>"
            "<field id=\"a\" name=\"\" type=\"input\"><value>1</value></field></complex-values></field></itemParam>");
  // With flag 0 the values stay out: the sub-field appears without its "1". The required rule is
  // the one that SetFieldRequired added.
  EXPECT_EQ(Xml(CSchemaWriter::WriteRuleXml(list, 0)),
            "<itemRule><field id=\"c\" name=\"\" type=\"complex\"><rules><rule name=\"requiredRule\" value=\"true\"></rule></rules>"
            "<fields><field id=\"a\" name=\"\" type=\"input\"></field></fields></field></itemRule>");
  CTopSchemaUtil::FreeFieldList(list);
}

TEST(SchemaWriter, FieldParamContent) {
  CMultiComplexField sku;
  sku.SetId("sku");
  // AddComplexValue returns the new row, which is filled at once. The field has no sub-field
  // definitions, and its rows are written all the same.
  for (const char* p : {"1", "2"}) sku.AddComplexValue()->SetInputFieldValue("price", p);
  const std::string values =
      "<complex-values><field id=\"price\" name=\"\" type=\"input\"><value>1</value></field></complex-values>"
      "<complex-values><field id=\"price\" name=\"\" type=\"input\"><value>2</value></field></complex-values>";
  // Flag 0 gives the content alone and flag 1 the same content inside the field element.
  EXPECT_EQ(CSchemaWriter::WriteFieldParamXml(&sku, 0), values);
  EXPECT_EQ(CSchemaWriter::WriteFieldParamXml(&sku, 1),
            "<field id=\"sku\" name=\"\" type=\"multiComplex\">" + values + "</field>");
  CInputField noId;
  noId.SetValue("x");
  // Without an id nothing is written, even though the field has a value.
  EXPECT_EQ(CSchemaWriter::WriteFieldParamXml(&noId, 1), "");
  EXPECT_EQ(CSchemaWriter::WriteFieldParamXml(nullptr, 1), "");
  CInputField empty;
  empty.SetId("e");
  EXPECT_EQ(CSchemaWriter::WriteFieldParamXml(&empty, 0), "");
}

TEST(SchemaWriter, LengthAndBuffer) {
  FieldList none;
  tag_XMLElement* tree = CSchemaWriter::WriteParamXml(none);
  // The text itself has 23 characters, so the 63 is a size to reserve and not the length of the
  // result.
  EXPECT_EQ(CSchemaWriter::CalcXmlLength(tree), 63);
  char buffer[64];
  EXPECT_EQ(CSchemaWriter::GetXmlData(tree, buffer, sizeof buffer), 23);
  EXPECT_STREQ(buffer, "<itemParam></itemParam>");
  // A size of 6 leaves room for five characters and the terminating zero. The return value counts
  // the characters without that zero.
  EXPECT_EQ(CSchemaWriter::GetXmlData(tree, buffer, 6), 5);  // cut to fit, never past the end
  EXPECT_STREQ(buffer, "<item");
  FreeXmlNodePtr(tree);
  EXPECT_EQ(CSchemaWriter::CalcXmlLength(nullptr), 0);
}

}  // namespace schema_schema_writer_test
