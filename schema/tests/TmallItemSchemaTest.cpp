// The Tmall product-schema fillers and the input-value reader: each schema field filled from
// the item's props, typed-in values, title, barcode, main picture and materials, checked on
// the written text read back with the schema reader.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "foundation/CodePage.h"
#include "schema/ComplexField.h"
#include "schema/ComplexValue.h"
#include "schema/SchemaReader.h"
#include "schema/TmallItemSchema.h"
#include "schema/tests/SchemaTestUtil.h"
#include "store/GoodsInfo.h"

namespace schema_tmall_item_schema_test {

using namespace TopSchema;

namespace {

// The id serves as the name too, and inner goes in as it stands, so nested fields and options must
// already be XML.
std::string F(const char* id, const char* type, const std::string& inner = "") {
  return std::string("<field id=\"") + id + "\" name=\"" + id + "\" type=\"" + type + "\">" + inner + "</field>";
}

// A schema document as the marketplace sends it: UTF-8.
std::string Schema(const std::string& fields) {
  // The literals are in the system code page and have to be converted before the reader sees them.
  // The returned string is built before the temporary conversion result is destroyed.
  return AnsiToUtf8String(("<itemRule>" + fields + "</itemRule>").c_str()).GetString();
}

// The fillers return text in the system code page, so it is converted back to UTF-8 first. The
// length must come from the converted string, because Chinese characters take a different number
// of bytes there.
schematest::MapPtr ReadBack(const CString& written) {
  CString utf8 = AnsiToUtf8String(written);
  return schematest::MapPtr(CSchemaReader::ReadXmlForMap(utf8.GetString(), utf8.GetLength(), 1));
}

std::string Value(const schematest::MapPtr& map, const char* id) {
  auto it = map->find(id);
  return it == map->end() ? "<none>" : CTopSchemaUtil::GetFieldStringValue(it->second);
}

std::string Values(const schematest::MapPtr& map, const char* id) {
  auto it = map->find(id);
  if (it == map->end()) return "<none>";
  std::list<std::string> values;
  CTopSchemaUtil::GetFieldStringValues(it->second, values);
  std::string joined;
  for (const std::string& v : values) joined += (joined.empty() ? "" : ",") + v;
  return joined;
}

// input_pids and input_str belong together by position: 20000 has "x", 20021 has "y" and 31611 has
// "棉95%". In props a pid may repeat, so 20000 has the values 11, 22 and 5, and 1627207 has 1 and
// 2.
CGoodsInfo Item() {
  CGoodsInfo g;
  g.title = "T&1";
  g.barcode = "690";
  g.props = "20000:11;20000:22;1627207:1;20000:5;1627207:2";
  g.input_pids = "20000,20021,31611";
  g.input_str = "x,y,棉95%";
  g.pic_path = "https://img.example/p.jpg?a=1&b=2";
  return g;
}

struct FillCase {
  const char* name;
  bool product;  // the add schema, else the match schema
  std::string fields;
  // Alters the sample item before the fill; a null entry leaves it as it is.
  std::function<void(CGoodsInfo&)> change;
  const char* id;
  std::string expected;  // the field's value(s) read back, "," between several
};

}  // namespace

TEST(TmallItemSchema, FieldsFilledFromTheItem) {
  const std::string options = "<options><option displayName=\"a\" value=\"11\"/><option displayName=\"b\" "
                              "value=\"22\"/></options>";
  // The choice on 20000 expects "11", the first of its three props values, although the item also
  // has typed-in text for that pid. The case with a missing pid swaps 20021 for 20022, so the near
  // match must not be used and the field stays empty. The appended cases ask for an id that their
  // own schema does not contain.
  const std::vector<FillCase> cases = {
      {"match choice takes the first value", false, F("prop_20000", "singleCheck", options), nullptr, "prop_20000", "11"},
      {"match input takes the typed-in value", false, F("prop_20021", "input"), nullptr, "prop_20021", "y"},
      {"match in_prop", false, F("in_prop_20021", "input"), nullptr, "in_prop_20021", "y"},
      {"match multiCheck is left alone", false, F("prop_1627207", "multiCheck"), nullptr, "prop_1627207", ""},
      {"product multiCheck takes every value in order", true, F("prop_1627207", "multiCheck"), nullptr, "prop_1627207",
       "1,2"},
      {"product choice", true, F("prop_20000", "singleCheck", options), nullptr, "prop_20000", "11"},
      {"product in_prop", true, F("in_prop_20021", "input"), nullptr, "in_prop_20021", "y"},
      {"typed-in pid missing", true, F("in_prop_20021", "input"),
       [](CGoodsInfo& g) { g.input_pids = "20000,20022"; }, "in_prop_20021", ""},
      {"title and barcode set", true, F("title", "input") + F("barcode", "input"), nullptr, "title", "T&1"},
      {"missing title appended", true, F("prop_20000", "singleCheck"), nullptr, "title", "T&1"},
      {"missing title appended empty", true, F("prop_20000", "singleCheck"), [](CGoodsInfo& g) { g.title.Empty(); },
       "title", ""},
      {"missing barcode appended", true, F("title", "input"), nullptr, "barcode", "690"},
      {"title that looks like markup", true, "", [](CGoodsInfo& g) { g.title = "<value>x</value>"; }, "title",
       "<value>x</value>"},
      {"product_images as input left alone", true, F("product_images", "input"), nullptr, "product_images", ""},
  };
  for (const FillCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh item for each case keeps one case's change from reaching the next.
    CGoodsInfo g = Item();
    // The test is needed because calling an empty std::function throws.
    if (c.change) c.change(g);
    std::string schema = Schema(c.fields);
    CString written = c.product ? FillTmallProductSchema(schema.c_str(), &g) : FillTmallMatchSchema(schema.c_str(), &g);
    schematest::MapPtr map = ReadBack(written);
    // A failure at this point ends the whole test, so later cases do not run. The trace above
    // names the case that stopped it.
    ASSERT_TRUE(map) << written.GetString();
    // Only the product schema fills a multiCheck, and its values are compared as one joined text
    // such as "1,2". The match case with a multiCheck goes through Value and expects "", the sign
    // that the field was left alone.
    std::string actual = c.product && c.fields.find("multiCheck") != std::string::npos ? Values(map, c.id)
                                                                                        : Value(map, c.id);
    EXPECT_EQ(c.expected, actual) << written.GetString();
  }
}

TEST(TmallItemSchema, UnparsableSchemaGivesNothing) {
  CGoodsInfo g = Item();
  // Broken and empty text both give an empty string and no partly filled document, and the value
  // reader behaves the same way.
  EXPECT_TRUE(FillTmallMatchSchema("<itemRule><field", &g).IsEmpty());
  EXPECT_TRUE(FillTmallProductSchema("", &g).IsEmpty());
  EXPECT_TRUE(GetSchemaInputValue("<x", "product_id").IsEmpty());
}

// The main picture goes into product_images as one value, its "&" kept.
TEST(TmallItemSchema, ProductImagesKeepTheWholeAddress) {
  CGoodsInfo g = Item();
  // The picture address belongs in the sub-field, so the schema nests one input inside the complex
  // field. The case table covers the same id as a plain input, which stays empty.
  std::string schema = Schema(F("product_images", "complex", "<fields>" + F("product_image_0", "input") + "</fields>"));
  std::string written = FillTmallProductSchema(schema.c_str(), &g).GetString();
  // The full form writes the value as complex-values, which the reader does not take back.
  EXPECT_NE(std::string::npos, written.find("<field id=\"product_image_0\" name=\"\" type=\"input\"><value>"
                                            "https://img.example/p.jpg?a=1&amp;b=2</value></field>"))
      << written;
}

// A material's typed-in text shared out: the choice takes 棉, an input after it the rest,
// an input before it the whole text.
TEST(TmallItemSchema, MaterialsShareOutTheTypedInText) {
  CGoodsInfo g = Item();
  // Built apart from the schema so that it can be placed between two inputs; the result depends on
  // that order.
  std::string choice = F("material_prop_name", "singleCheck",
                         "<options><option displayName=\"丝\" value=\"丝\"/><option displayName=\"棉\" "
                         "value=\"棉\"/></options>");
  // The number at the end of the field id selects the pid. 31611 has the typed-in text "棉95%",
  // while 99 does not occur in the item at all.
  std::string schema = Schema(F("material_prop_31611", "multiComplex",
                                "<fields>" + F("before", "input") + choice + F("material_prop_content", "input") +
                                    "</fields>") +
                              F("material_prop_99", "multiComplex", "<fields>" + F("x", "input") + "</fields>"));
  CString written = FillTmallProductSchema(schema.c_str(), &g);
  schematest::MapPtr map = ReadBack(written);
  ASSERT_TRUE(map) << written.GetString();
  auto* material = dynamic_cast<CMultiComplexField*>(map->at("material_prop_31611"));
  ASSERT_TRUE(material) << written.GetString();
  // One typed-in text makes one row.
  ASSERT_EQ(1u, material->GetComplexValues().size()) << written.GetString();
  CComplexValue* value = material->GetComplexValues().front();
  // This input stands before the choice, when nothing has been taken from the text yet.
  EXPECT_EQ("棉95%", value->GetInputFieldValue("before"));
  // Of the two options only 棉 occurs in "棉95%". It becomes the choice, and "95%" is left for the
  // input that follows.
  EXPECT_EQ("棉", value->GetSingleCheckFieldValue("material_prop_name"));
  EXPECT_EQ("95%", value->GetInputFieldValue("material_prop_content"));
  auto* untyped = dynamic_cast<CMultiComplexField*>(map->at("material_prop_99"));
  ASSERT_TRUE(untyped);
  // Without typed-in text the field is still written, but it gets no row.
  EXPECT_TRUE(untyped->GetComplexValues().empty());
}

TEST(TmallItemSchema, InputValueOfTheFirstFieldWithThePrefix) {
  // Two ids begin with product_id. The longer one is placed first, so the test can tell a prefix
  // match in document order, which gives 777, from an exact match, which would give 8.
  std::string reply = "<itemRule>" + F("other", "input", "<value>1</value>") +
                      F("product_id_x", "input", "<value>777</value>") + F("product_id", "input", "<value>8</value>") +
                      "</itemRule>";
  EXPECT_EQ("777", std::string(GetSchemaInputValue(reply.c_str(), "product_id").GetString()));
  // No match gives an empty string, the same as text that does not parse, so a caller cannot tell
  // the two apart by the result.
  EXPECT_EQ("", std::string(GetSchemaInputValue(reply.c_str(), "absent").GetString()));
}

}  // namespace schema_tmall_item_schema_test
