// Schema XML at scale: nested deeper than the reader's limit it is refused whole, with the
// reason logged, instead of being read recursively until the stack runs out; documents up
// to the limit still read to their innermost level; many sibling fields and options are
// written complete and in order.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "schema/SchemaLog.h"
#include "schema/SchemaWriter.h"
#include "schema/tests/SchemaTestUtil.h"

namespace schema_schema_scale_test {

using namespace TopSchema;
using schematest::ListPtr;
using schematest::ReadList;
using schematest::ReadMap;

namespace {

std::string Repeat(const std::string& piece, int n) {
  std::string out;
  out.reserve(piece.size() * size_t(n));
  for (int i = 0; i < n; ++i) out += piece;
  return out;
}

// n complex fields, each inside the one before: 1 + 2n element levels.
std::string NestedComplexFields(int n) {
  return "<itemRule>" + Repeat("<field id=\"c\" name=\"c\" type=\"complex\"><fields>", n) +
         Repeat("</fields></field>", n) + "</itemRule>";
}

std::vector<std::string> g_reports;
void Collect(const char* text) { g_reports.push_back(text); }

class SchemaScale : public ::testing::Test {
 protected:
  void SetUp() override {
    g_reports.clear();
    SchemaSetErrorSink(Collect);
  }
  void TearDown() override { SchemaSetErrorSink(nullptr); }
};

}  // namespace

// Depths that once overflowed the stack of a sanitizer build, in every recursive shape.
TEST_F(SchemaScale, DeepDocumentsAreRefusedWithTheReasonLogged) {
  struct Case {
    const char* shape;
    std::string text;
  };
  const int n = 20000;
  const Case cases[] = {
      {"complex fields", NestedComplexFields(n)},
      {"complex values",
       "<itemRule><field id=\"c\" name=\"c\" type=\"complex\">" +
           Repeat("<complex-value><field id=\"c\" type=\"complex\">", n) +
           Repeat("</field></complex-value>", n) + "</field></itemRule>"},
      {"depend groups",
       "<itemRule><field id=\"i\" name=\"i\" type=\"input\"><rules><rule name=\"requiredRule\" "
       "value=\"true\">" +
           Repeat("<depend-group operator=\"or\">", n) + Repeat("</depend-group>", n) +
           "</rule></rules></field></itemRule>"},
      {"label groups",
       "<itemRule><field id=\"l\" name=\"l\" type=\"label\">" + Repeat("<label-group name=\"g\">", n) +
           Repeat("</label-group>", n) + "</field></itemRule>"},
      {"plain elements", Repeat("<a>", n) + "x" + Repeat("</a>", n)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shape);
    g_reports.clear();
    EXPECT_FALSE(ReadList(c.text));
    EXPECT_FALSE(ReadMap(c.text));
    ASSERT_EQ(g_reports.size(), 2u);
    EXPECT_NE(g_reports[0].find("nested deeper than 64 levels"), std::string::npos) << g_reports[0];
  }
}

TEST_F(SchemaScale, ReadingStopsExactlyAtTheLimit) {
  // 31 nested complex fields are 63 levels: read down to the innermost field.
  ListPtr list = ReadList(NestedComplexFields(31));
  ASSERT_TRUE(list);
  ASSERT_EQ(list->size(), 1u);
  int depth = 0;
  for (CField* f = list->front(); f; ++depth) {
    auto* complex = dynamic_cast<CComplexField*>(f);
    ASSERT_NE(complex, nullptr);
    f = complex->GetFieldList().empty() ? nullptr : complex->GetFieldList().front();
  }
  EXPECT_EQ(depth, 31);
  EXPECT_TRUE(g_reports.empty());
  // One more is 65 levels.
  EXPECT_FALSE(ReadList(NestedComplexFields(32)));
  EXPECT_EQ(g_reports.size(), 1u);
}

// Trees handed in, and values and fragments put into fields, meet the same limit.
TEST_F(SchemaScale, TreesValuesAndFragmentsMeetTheSameLimit) {
  const int n = 20000;
  std::string deepField = Repeat("<field id=\"c\" name=\"c\" type=\"complex\"><fields>", n) +
                          Repeat("</fields></field>", n);
  tag_XMLElement* tree = TopSchema::XML2Tree(deepField.c_str(), int(deepField.size()), 1);
  ASSERT_NE(tree, nullptr);
  EXPECT_EQ(CSchemaReader::ElementToField(tree), nullptr);
  EXPECT_EQ(CSchemaReader::ReadXmlForList(tree), nullptr);
  CComplexField holder;
  holder.SetId("c");
  CSchemaReader::SetFieldContent(&holder, tree);
  EXPECT_TRUE(holder.GetFieldList().empty());
  FreeXmlNodePtr(tree);

  std::string deepValue = "<r><complex-value>" + Repeat("<field id=\"c\" type=\"complex\"><complex-value>", n) +
                          Repeat("</complex-value></field>", n) + "</complex-value></r>";
  EXPECT_EQ(CSchemaReader::BuildComplexValue(deepValue.c_str(), long(deepValue.size()), 1), nullptr);

  CInputField input;
  input.SetId("i");
  input.SetValue("kept");
  std::string deepFragment = "<i>" + Repeat("<i>", n) + Repeat("</i>", n) + "</i>";
  EXPECT_EQ(CSchemaReader::SetFieldContentStr(&input, deepFragment), 1);
  EXPECT_EQ(CTopSchemaUtil::GetFieldStringValue(&input), "kept");
  CTopSchemaUtil::SetComplexFieldValue(&holder, "<c>" + deepFragment + "</c>");
  EXPECT_EQ(holder.GetComplexValue(), nullptr);
  EXPECT_FALSE(g_reports.empty());
}

// Documents of many fields are built by appending behind the kept last child; the fields
// come out complete and in order.
TEST_F(SchemaScale, ManySiblingFieldsAreReadAndWrittenInOrder) {
  const int n = 50000;
  std::string text = "<itemRule>";
  for (int i = 0; i < n; ++i)
    text += "<field id=\"f" + std::to_string(i) + "\" name=\"n\" type=\"input\"><value>" + std::to_string(i) +
            "</value></field>";
  text += "</itemRule>";
  ListPtr list = ReadList(text);
  ASSERT_TRUE(list);
  ASSERT_EQ(list->size(), size_t(n));
  std::string param = CSchemaWriter::WriteParamString(*list);
  std::string expected = "<itemParam>";
  for (int i = 0; i < n; ++i)
    expected += "<field id=\"f" + std::to_string(i) + "\" name=\"n\" type=\"input\"><value>" + std::to_string(i) +
                "</value></field>";
  expected += "</itemParam>";
  EXPECT_TRUE(param == expected) << "the documents differ (" << param.size() << " and " << expected.size()
                                 << " bytes)";
}

TEST_F(SchemaScale, ThousandsOfOptionsAreWrittenInOrder) {
  const int n = 20000;
  std::string text = "<itemRule><field id=\"brand\" name=\"b\" type=\"singleCheck\"><options>";
  for (int i = 0; i < n; ++i)
    text += "<option displayName=\"d" + std::to_string(i) + "\" value=\"" + std::to_string(i) + "\"/>";
  text += "</options></field></itemRule>";
  ListPtr list = ReadList(text);
  ASSERT_TRUE(list);
  std::string rules = schematest::Xml(CSchemaWriter::WriteRuleXml(*list, 0));
  ListPtr again = ReadList(rules);
  ASSERT_TRUE(again);
  auto* brand = dynamic_cast<CSingleCheckField*>(again->front());
  ASSERT_NE(brand, nullptr);
  ASSERT_EQ(brand->GetOptions().size(), size_t(n));
  int expected = 0;
  for (const COption* o : brand->GetOptions()) {
    if (o->GetValue() != std::to_string(expected)) break;
    ++expected;
  }
  EXPECT_EQ(expected, n) << "options out of order from here";
}

}  // namespace schema_schema_scale_test
