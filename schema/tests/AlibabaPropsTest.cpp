// The property set's writers: golden texts of the field form and the element form for both
// seller types, every text well-formed XML, and the element form filling a fetched schema
// through the schema library's value setters with the same values.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "foundation/CodePage.h"
#include "foundation/XmlTree.h"
#include "schema/AlibabaProps.h"
#include "schema/CheckField.h"
#include "schema/ComplexField.h"
#include "schema/ComplexValue.h"
#include "schema/InputField.h"
#include "schema/SchemaHost.h"
#include "schema/SchemaReader.h"
#include "schema/TBBlackProps.h"
#include "schema/TopSchemaUtil.h"

namespace schema_alibaba_props_test {

using TopSchema::CSchemaHost;

namespace {

// The & must come out as &amp; in the golden texts and be a plain & again once the element form
// has been read into a schema.
const char kUrl[] = "https://img.example.com/a.jpg?w=1&h=2";

// CreateNode does not list the node, so it is pushed here; the order of m_nodes is the order in
// which the properties are written. A child property is created the same way but goes into its
// parent's m_children instead.
CAlibabaPropNode* AddNode(CAlibabaProps& set, int kind, const char* pid, const char* name = "")
{
    auto* node = static_cast<CAlibabaPropNode*>(set.CreateNode(kind, 50010, name, pid));
    set.m_nodes.push_back(node);
    return node;
}

// Makes value ids and their names known without choosing any. The colour's 28341 is later written
// with its name as inputValue, whereas the single choice 3271, named ACME, is written bare.
void Catalogue(CAlibabaPropNode* node, std::vector<std::pair<const char*, const char*>> values)
{
    for (auto& [vid, name] : values)
        node->AddCatalogueValue(vid, name);
}

// Values are written in the order they are selected. An id need not be in the catalogue: "-1"
// stands for a custom value whose text comes from ApplyCustomValues, and "77" is simply written as
// it is.
void Select(CAlibabaPropNode* node, std::vector<const char*> vids)
{
    for (const char* v : vids)
        node->AddSelectedValue(v);
}

// The colour sale property of the examples: 28341 black, 28332 white.
CAlibabaPropNode* Colour(CAlibabaProps& set)
{
    CAlibabaPropNode* node = AddNode(set, CATPROP_MULTI, "1627207", "颜色分类");
    // Nothing is selected here. Each case picks its values on the returned node, and one case
    // leaves the node without any on purpose.
    node->SetColor(1);
    node->SetSale(1);
    Catalogue(node, {{"28341", "黑色"}, {"28332", "白色"}});
    return node;
}

// The pid is a parameter because the size group in the output depends on it: in the golden texts
// 20509 leads to a group ending in men_tops and 20518 to one ending in women_bottoms.
CAlibabaPropNode* Size(CAlibabaProps& set, const char* pid, std::vector<std::pair<const char*, const char*>> values)
{
    CAlibabaPropNode* node = AddNode(set, CATPROP_MULTI, pid, "尺码");
    node->SetSale(1);
    Catalogue(node, values);
    return node;
}

// Text well-formed as XML once wrapped in one element.
bool ParsesAsXml(const CString& text)
{
    // The wrapper element lets an empty text or several elements side by side pass as one
    // document. The writers' text is in the system code page, so it is converted to UTF-8 before
    // it is parsed.
    CString utf8 = AnsiToUtf8String("<r>" + text + "</r>");
    tag_XMLElement* root = XML2Tree(utf8.GetString(), utf8.GetLength(), 1);
    FreeXmlNodePtr(root);
    return root != nullptr;
}

// One golden text: the seller type is set first, load then fills a fresh set, and write gives the
// text to compare. The type changes the ids in some writers only: under "B" the colour is
// prop_1627207 in WriteSalePropValues, but WriteSkuFieldXml still writes p-1627207.
struct WriterCase {
    const char* name;
    const char* sellerType;
    std::function<void(CAlibabaProps&)> load;
    std::function<CString(const CAlibabaProps&)> write;
    std::string expected;
};

class AlibabaPropsTest : public ::testing::Test {
protected:
    // The seller type is static state shared by the whole process. gtest runs TearDown even after
    // an ASSERT_ has ended a test early, so no test starts with the type of the one before.
    void TearDown() override { CSchemaHost::SetSellerType(""); }
};

// Lets gtest compare with the std::string and literal expectations and print both texts when they
// differ.
std::string S(const CString& s) { return s.GetString(); }

const std::vector<WriterCase>& Cases()
{
    // Built once, on the first call. A case that checks several writers joins their texts with
    // "|", so that one expected string covers them all and shows where each begins.
    static const std::vector<WriterCase> cases = {
        {"no nodes: catProp", "C", [](CAlibabaProps&) {}, [](const CAlibabaProps& s) { return s.WriteCatPropField(); },
         "<field id=\"catProp\" type=\"complex\"><complex-value></complex-value></field>"},
        {"no nodes: saleProp", "C", [](CAlibabaProps&) {},
         [](const CAlibabaProps& s) { return s.WriteSalePropField(); }, "<field id=\"saleProp\" type=\"complex\"></field>"},
        {"no nodes: customSaleProp", "C", [](CAlibabaProps&) {},
         [](const CAlibabaProps& s) { return s.WriteCustomSalePropField(); },
         "<field id=\"customSaleProp\" type=\"complex\"></field>"},
        {"no nodes: Tmall fields", "B", [](CAlibabaProps&) {},
         [](const CAlibabaProps& s) { return s.WriteTmallPropFields(); }, ""},
        {"SetSkus 0", "C", [](CAlibabaProps& s) { s.SetSkus(0, "1627207:28341", "1", "2", "3"); },
         [](const CAlibabaProps& s) { return s.WriteSkuFieldXml(); }, "<field id=\"sku\" type=\"multiComplex\"></field>"},
        {"no nodes: element wrappers and SKU lists", "C", [](CAlibabaProps&) {},
         [](const CAlibabaProps& s) {
             // With no nodes the element form writes no wrapper at all, unlike the field form
             // above, which keeps an empty field. The five texts are joined without a separator,
             // so a single stray character from one of them fails the case.
             return s.WriteCatPropValues() + s.WriteSalePropValues() + s.WriteCustomSalePropValues() +
                    s.WriteSkuValueXml() + s.WriteTmallSkuValueXml();
         },
         ""},
        {"colour with picture and custom value (ordinary shop)", "C",
         [](CAlibabaProps& s) {
             // 28341 takes its inputValue from the catalogue, while -1 has no name until
             // ApplyCustomValues supplies one. The picture is keyed by pid:vid and so reaches only
             // the 28341 value, where img stands before inputValue.
             Select(Colour(s), {"28341", "-1"});
             s.SetPropImage("1627207:28341", kUrl);
             s.ApplyCustomValues("1627207:-1:深红");
         },
         [](const CAlibabaProps& s) { return s.WriteSalePropField(); },
         "<field id=\"saleProp\" type=\"complex\"><complex-value><field id=\"p-1627207\" type=\"multiCheck\"><values>"
         "<value img=\"https://img.example.com/a.jpg?w=1&amp;h=2\" inputValue=\"黑色\">28341</value>"
         "<value inputValue=\"深红\">-1</value></values></field></complex-value></field>"},
        {"colour in the element form (Tmall shop)", "B",
         [](CAlibabaProps& s) {
             // Only 28332 gets a remark and an alias. The alias turns its id into -1 with
             // inputValue 米白, and the remark, though keyed by 28332, stays with it; 28341 keeps
             // its id and catalogue name.
             Select(Colour(s), {"28341", "28332"});
             s.ApplyValueRemarks("1627207:28332:主推");
             s.ApplyCustomValues("1627207:28332:米白");
         },
         [](const CAlibabaProps& s) { return s.WriteSalePropValues(); },
         "<saleProp><prop_1627207><value inputValue=\"黑色\">28341</value>"
         "<value remark=\"主推\" inputValue=\"米白\">-1</value></prop_1627207></saleProp>"},
        {"custom numbers count a broken first entry", "C",
         [](CAlibabaProps& s) {
             // The entry "x" cannot be read but still takes the first number, so the second
             // entry's value is written as -2 and not as -1. The number comes from the place in
             // the string, not from the count of usable entries.
             Select(Colour(s), {"-1"});
             s.ApplyCustomValues("x;1627207:-1:Red");
         },
         [](const CAlibabaProps& s) { return CAlibabaProps::WritePropFieldXml(s.m_nodes[0]); },
         "<field id=\"p-1627207\" type=\"multiCheck\"><values><value inputValue=\"Red\">-2</value></values></field>"},
        {"alias with an ampersand and a quote is escaped", "C",
         [](CAlibabaProps& s) {
             Select(Colour(s), {"28341"});
             // The alias text is "红&""" with its quotes. None of the quotes reach the output; the
             // & does, as &amp;. As 28341 now has an alias, it is written as -1.
             s.ApplyCustomValues("1627207:28341:\"红&\"\"\"");
         },
         [](const CAlibabaProps& s) { return CAlibabaProps::WritePropFieldXml(s.m_nodes[0]); },
         "<field id=\"p-1627207\" type=\"multiCheck\"><values><value inputValue=\"红&amp;\">-1</value></values></field>"},
        {"single choice 0 and -1, field and element form", "C",
         [](CAlibabaProps& s) {
             // Neither property has a catalogue. The field form gives 0 and -1 the inputValue 其他,
             // while the element form writes the bare ids without attributes.
             Select(AddNode(s, CATPROP_SINGLE, "20000"), {"0"});
             Select(AddNode(s, CATPROP_SINGLE, "20021"), {"-1"});
         },
         [](const CAlibabaProps& s) { return s.WriteCatPropField() + "|" + s.WriteCatPropValues(); },
         "<field id=\"catProp\" type=\"complex\"><complex-value>"
         "<field id=\"p-20000\" type=\"singleCheck\"><value inputValue=\"其他\">0</value></field>"
         "<field id=\"p-20021\" type=\"singleCheck\"><value inputValue=\"其他\">-1</value></field>"
         "</complex-value></field>|<catProp><p-20000><value>0</value></p-20000><p-20021><value>-1</value></p-20021></catProp>"},
        {"input text with an ampersand and a quote", "C",
         [](CAlibabaProps& s) {
             // An input text on a single-choice property is written as value -1 with the text in
             // inputValue, although nothing was selected. On a CATPROP_INPUT property the text is
             // the value itself. Here a quote survives as &quot;, unlike the quotes of an alias.
             CAlibabaPropNode* n = AddNode(s, CATPROP_SINGLE, "13021751");
             n->SetInput(1);
             n->m_inputText = "A&B\"C";
             CAlibabaPropNode* plain = AddNode(s, CATPROP_INPUT, "20022");
             plain->SetInput(1);
             plain->m_inputText = "<5>";
         },
         [](const CAlibabaProps& s) { return s.WriteCatPropField() + "|" + s.WriteCatPropValues(); },
         "<field id=\"catProp\" type=\"complex\"><complex-value>"
         "<field id=\"p-13021751\" type=\"singleCheck\"><value inputValue=\"A&amp;B&quot;C\">-1</value></field>"
         "<field id=\"p-20022\" type=\"input\"><value>&lt;5&gt;</value></field></complex-value></field>|"
         "<catProp><p-13021751><value inputValue=\"A&amp;B&quot;C\">-1</value></p-13021751>"
         "<p-20022><value>&lt;5&gt;</value></p-20022></catProp>"},
        {"children after a catalogue value: template only in the p- form, always in Tmall and elements", "B",
         [](CAlibabaProps& s) {
             CAlibabaPropNode* brand = AddNode(s, CATPROP_SINGLE, "20000");
             Catalogue(brand, {{"3271", "ACME"}});
             Select(brand, {"3271"});
             // The child is not in m_nodes and is written under the id given by SetId, not its
             // pid. WriteCatPropField leaves it out behind the catalogue value 3271;
             // WriteTmallPropFields and WriteCatPropValues place it directly after its parent, as
             // a sibling named prop_20000-12345.
             auto* series = static_cast<CAlibabaPropNode*>(s.CreateNode(CATPROP_SINGLE, 50010, "", "12345"));
             series->SetId("20000-12345");
             Select(series, {"77"});
             brand->m_children.push_back(series);
         },
         [](const CAlibabaProps& s) { return s.WriteCatPropField() + "|" + s.WriteTmallPropFields() + "|" + s.WriteCatPropValues(); },
         "<field id=\"catProp\" type=\"complex\"><complex-value><field id=\"p-20000\" type=\"singleCheck\"><value>3271</value>"
         "</field></complex-value></field>|<field id=\"prop_20000\" type=\"singleCheck\"><value>3271</value></field>"
         "<field id=\"prop_20000-12345\" type=\"singleCheck\"><value>77</value></field>|"
         "<catProp><prop_20000><value>3271</value></prop_20000><prop_20000-12345><value>77</value></prop_20000-12345></catProp>"},
        {"size group from a name with a slash", "C",
         [](CAlibabaProps& s) { Select(Size(s, "20518", {{"1", "36/38"}}), {"1"}); },
         [](const CAlibabaProps& s) { return CAlibabaProps::WritePropFieldXml(s.m_nodes[0]); },
         "<field id=\"p-20518\" type=\"complex\"><complex-value><field id=\"p-20518-sizeGroup\" type=\"singleCheck\">"
         "<value>136553091-women_bottoms</value></field><field id=\"p-20518-sizeValue\" type=\"complex\"><complex-value>"
         "<field id=\"size-136553091-women_bottoms\" type=\"multiCheck\"><values><value inputValue=\"36/38\">1</value>"
         "</values></field></complex-value></field></complex-value></field>"},
        {"size group from a name beginning with a slash, element form", "C",
         [](CAlibabaProps& s) { Select(Size(s, "20518", {{"1", "/38"}}), {"1"}); },
         [](const CAlibabaProps& s) { return CAlibabaProps::WritePropValueXml(s.m_nodes[0]); },
         "<p-20518><p-20518-sizeGroup>27013-women_bottoms</p-20518-sizeGroup><p-20518-sizeValue>"
         "<size-27013-women_bottoms><value inputValue=\"/38\">1</value></size-27013-women_bottoms></p-20518-sizeValue></p-20518>"},
        {"size without values", "B", [](CAlibabaProps& s) { Size(s, "20549", {{"1", "35"}}); },
         [](const CAlibabaProps& s) {
             // A catalogue value alone is not enough: with nothing selected, neither a size group
             // nor a size value is written. The field form keeps an empty complex-value and the
             // element form an empty element.
             return CAlibabaProps::WritePropFieldXml(s.m_nodes[0]) + "|" + CAlibabaProps::WritePropValueXml(s.m_nodes[0]);
         },
         "<field id=\"prop_20549\" type=\"complex\"><complex-value></complex-value></field>|<prop_20549></prop_20549>"},
        {"three size values, only the second with an alias", "C",
         [](CAlibabaProps& s) {
             // Only the value with an alias changes: 4 becomes -1 with inputValue Medium, while 3
             // and 5 keep their ids and the names S and L. It is -1 although it is the second
             // value, because its alias is the first entry of the string.
             Select(Size(s, "20509", {{"3", "S"}, {"4", "M"}, {"5", "L"}}), {"3", "4", "5"});
             s.ApplyCustomValues("20509:4:Medium");
         },
         [](const CAlibabaProps& s) { return CAlibabaProps::WritePropFieldXml(s.m_nodes[0]); },
         "<field id=\"p-20509\" type=\"complex\"><complex-value><field id=\"p-20509-sizeGroup\" type=\"singleCheck\">"
         "<value>27013-men_tops</value></field><field id=\"p-20509-sizeValue\" type=\"complex\"><complex-value>"
         "<field id=\"size-27013-men_tops\" type=\"multiCheck\"><values><value inputValue=\"S\">3</value>"
         "<value inputValue=\"Medium\">-1</value><value inputValue=\"L\">5</value></values></field></complex-value>"
         "</field></complex-value></field>"},
        {"custom sale properties numbered by those that wrote", "C",
         [](CAlibabaProps& s) {
             Colour(s);  // a sale property with catalogue values: no custom field, no number
             // Both ";" and "," separate the entries. The two 尺寸 entries share custom_-1 and
             // number their values -1 and -2, though another property stands between them. The
             // entry without a value still writes custom_-2 with a bare -1.
             s.ApplyCustomProps("$尺寸:大号;$empty:,$尺寸:小号");
             // For a custom property the picture key is the $name:value pair itself. Only the
             // field form shows the picture, as img on 大号; the element form of the custom
             // properties leaves it out.
             s.SetPropImage("$尺寸:大号", kUrl);
         },
         [](const CAlibabaProps& s) { return s.WriteCustomSalePropField() + "|" + s.WriteCustomSalePropValues(); },
         "<field id=\"customSaleProp\" type=\"complex\"><complex-value><field id=\"custom_-1\" name=\"尺寸\" "
         "type = \"multiCheck\"><values><value img=\"https://img.example.com/a.jpg?w=1&amp;h=2\" inputValue=\"大号\">-1"
         "</value><value inputValue=\"小号\">-2</value></values></field><field id=\"custom_-2\" name=\"empty\" "
         "type = \"multiCheck\"><values><value>-1</value></values></field></complex-value></field>|"
         "<customSaleProp><custom_-1 name=\"尺寸\" type=\"multiCheck\"><value inputValue=\"大号\">-1</value>"
         "<value inputValue=\"小号\">-2</value></custom_-1><custom_-2 name=\"empty\" type=\"multiCheck\">"
         "<value>-1</value></custom_-2></customSaleProp>"},
        {"SKUs: $ pairs, named values, broken pairs skipped (field form)", "B",
         [](CAlibabaProps& s) {
             Select(Colour(s), {"28341"});
             // A comma ends a SKU and a semicolon ends a pair; the lists after it are stock, price
             // and outer id, matched by position. In the second SKU "20509:" lacks a value and
             // ":28341" a pid, so only 1627207:28332 is written. Its name comes from the catalogue
             // although 28332 was not selected, and its empty outer id leaves the skuOuterId field
             // out.
             s.SetSkus(2, "$颜色:红;1627207:28341,20509:;:28341;1627207:28332", "5,6", "10.00,12.50", "A&1,");
         },
         [](const CAlibabaProps& s) { return s.WriteSkuFieldXml(); },
         "<field id=\"sku\" type=\"multiComplex\"><complex-values><field id=\"skuPrice\" type=\"input\"><value>10.00</value>"
         "</field><field id=\"skuStock\" type=\"input\"><value>5</value></field><field id=\"skuOuterId\" type=\"input\">"
         "<value>A&amp;1</value></field><field id=\"skuQuality\" type=\"singleCheck\"><value>mainSku</value></field>"
         "<field id=\"props\" type=\"complex\"><complex-value><field id=\"custom_-1\" type=\"singleCheck\">"
         "<value inputValue=\"红\">-1</value></field><field id=\"p-1627207\" type=\"singleCheck\">"
         "<value inputValue=\"黑色\">28341</value></field></complex-value></field></complex-values><complex-values>"
         "<field id=\"skuPrice\" type=\"input\"><value>12.50</value></field><field id=\"skuStock\" type=\"input\">"
         "<value>6</value></field><field id=\"skuQuality\" type=\"singleCheck\"><value>mainSku</value></field>"
         "<field id=\"props\" type=\"complex\"><complex-value><field id=\"p-1627207\" type=\"singleCheck\">"
         "<value inputValue=\"白色\">28332</value></field></complex-value></field></complex-values></field>"},
        {"SKUs in the camelCase list", "C",
         [](CAlibabaProps& s) {
             Select(Colour(s), {"28341"});
             // Here the first SKU has no outer id and the second has B2. The custom pair gives its
             // name 颜色 as an attribute and -1 as value, so the text 红 does not appear, while the
             // field form above writes the text and not the name.
             s.SetSkus(2, "$颜色:红;1627207:28341,1627207:28332", "5,6", "10.00,12.50", ",B2");
         },
         [](const CAlibabaProps& s) { return s.WriteSkuValueXml(); },
         "<values><sku><skuPrice>10.00</skuPrice><skuStock>5</skuStock><skuQuality>mainSku</skuQuality><props>"
         "<custom_-1 name=\"颜色\"><value>-1</value></custom_-1><p-1627207><value inputValue=\"黑色\">28341</value>"
         "</p-1627207></props></sku><sku><skuPrice>12.50</skuPrice><skuStock>6</skuStock><skuOuterId>B2</skuOuterId>"
         "<skuQuality>mainSku</skuQuality><props><p-1627207><value inputValue=\"白色\">28332</value></p-1627207>"
         "</props></sku></values>"},
        {"SKUs in the snake_case list: aliases and the custom pair's place", "B",
         [](CAlibabaProps& s) {
             Select(Colour(s), {"28341", "28332"});
             // The alias makes the second SKU write -1 in prop_1627207 and adds in_prop_1627207,
             // which holds the real id 28332 with the alias as inputValue.
             s.ApplyCustomValues("1627207:28332:米白");
             // The custom pairs stand second and third in their SKU, which gives the values -2 and
             // -3; the element is named custom_-1 both times. With no outer ids, neither SKU gets
             // an element for one.
             s.SetSkus(2, "1627207:28341;$a:x;$b:y,1627207:28332", "5,6", "10,12", "");
         },
         [](const CAlibabaProps& s) { return s.WriteTmallSkuValueXml(); },
         "<values><sku><sku_price>10</sku_price><sku_quantity>5</sku_quantity><prop_1627207>28341</prop_1627207>"
         "<custom_-1><value>-2</value></custom_-1><custom_-1><value>-3</value></custom_-1></sku><sku>"
         "<sku_price>12</sku_price><sku_quantity>6</sku_quantity><prop_1627207>-1</prop_1627207><in_prop_1627207>"
         "<value inputValue=\"米白\">28332</value></in_prop_1627207></sku></values>"},
    };
    return cases;
}

TEST_F(AlibabaPropsTest, WritersGiveTheGoldenTexts)
{
    for (const WriterCase& c : Cases()) {
        SCOPED_TRACE(c.name);
        // Set anew for each case, since the table mixes both seller types, and before load and
        // write, so that the whole case runs under one type.
        CSchemaHost::SetSellerType(c.sellerType);
        CAlibabaProps set;
        c.load(set);
        CString text = c.write(set);
        // EXPECT_ lets the loop go on after a mismatch, so one wrong text does not hide the later
        // cases; the trace above names the case that failed.
        EXPECT_EQ(c.expected, S(text));
        CString whole = text;
        // The separators were put in by the cases, not by the writers, so they are taken out
        // before the text is parsed.
        whole.Replace("|", "");
        EXPECT_TRUE(ParsesAsXml(whole)) << S(whole);
    }
}

// ---- the element form fills a fetched schema ---------------------------------------------------------

const char kSchema[] =
    "<itemRule>"
    "<field id=\"catProp\" name=\"c\" type=\"complex\"><fields>"
    "<field id=\"p-20000\" name=\"b\" type=\"singleCheck\"><options><option displayName=\"x\" value=\"3271\"/></options></field>"
    "<field id=\"p-13021751\" name=\"n\" type=\"singleCheck\"/></fields></field>"
    "<field id=\"saleProp\" name=\"s\" type=\"complex\"><fields>"
    "<field id=\"p-1627207\" name=\"c\" type=\"multiCheck\"><options><option displayName=\"b\" value=\"28341\"/>"
    "<option displayName=\"w\" value=\"28332\"/></options></field></fields></field>"
    "<field id=\"sku\" name=\"k\" type=\"multiComplex\"><fields><field id=\"skuPrice\" name=\"p\" type=\"input\"/>"
    "<field id=\"skuStock\" name=\"q\" type=\"input\"/><field id=\"skuOuterId\" name=\"o\" type=\"input\"/>"
    "<field id=\"skuQuality\" name=\"u\" type=\"singleCheck\"/><field id=\"props\" name=\"r\" type=\"complex\"><fields>"
    "<field id=\"p-1627207\" name=\"c\" type=\"singleCheck\"/></fields></field></fields></field>"
    "</itemRule>";

// Gives "" both for a plain CValue, which the cast turns into NULL, and for a CAttrValue without
// the key, so a check against a non-empty text fails in either case without a crash.
std::string AttrOf(const TopSchema::CValue* v, const char* key)
{
    auto* a = dynamic_cast<const TopSchema::CAttrValue*>(v);
    if (!a)
        return "";
    auto it = a->GetAttr().find(key);
    return it == a->GetAttr().end() ? "" : it->second;
}

TEST_F(AlibabaPropsTest, ElementFormFillsAFetchedSchemaWithTheSameValues)
{
    using namespace TopSchema;
    // The ids in kSchema begin with p-, which is what the element form writes for this seller
    // type. Under "B" the colour would be named prop_1627207 and would not match its sub-field.
    CSchemaHost::SetSellerType("C");
    CAlibabaProps set;
    CAlibabaPropNode* brand = AddNode(set, CATPROP_SINGLE, "20000");
    Select(brand, {"3271"});
    // Nothing is selected on this property; the input text alone makes the writer give value -1
    // with the text as inputValue, which is checked below.
    CAlibabaPropNode* model = AddNode(set, CATPROP_SINGLE, "13021751");
    model->SetInput(1);
    model->m_inputText = "A&B\"C";
    Select(Colour(set), {"28341", "-1"});
    set.SetPropImage("1627207:28341", kUrl);
    set.ApplyCustomValues("1627207:-1:深红");
    // The second SKU names the custom colour -1 instead of a catalogue id, so the test also
    // follows a custom value down into the nested props field.
    set.SetSkus(2, "1627207:28341,1627207:-1", "5,6", "10.00,12.50", "A&1,");

    // The array's size counts the terminating zero, which is not part of the document, hence the 1
    // taken off.
    FieldMap* map = CSchemaReader::ReadXmlForMap(kSchema, sizeof kSchema - 1, 1);
    ASSERT_NE(map, nullptr);
    // Each writer's text goes to a setter as one fragment. The first two are elements named after
    // the field, catProp and saleProp, with children named after the sub-fields; the SKU list is a
    // values element with one sku child per complex value. The results are asserted because the
    // checks below read what the setters stored.
    ASSERT_EQ(1, CTopSchemaUtil::UpdateComplexFieldValue((*map)["catProp"], set.WriteCatPropValues().GetString()));
    ASSERT_EQ(1, CTopSchemaUtil::SetComplexFieldValue((*map)["saleProp"], set.WriteSalePropValues().GetString()));
    ASSERT_EQ(1, CTopSchemaUtil::SetMultiComplexFieldValue((*map)["sku"], set.WriteSkuValueXml().GetString()));

    // The static_cast relies on kSchema, which declares catProp as complex; a change of type there
    // has to be followed here.
    CComplexValue* cat = static_cast<CComplexField*>((*map)["catProp"])->GetComplexValue();
    ASSERT_NE(cat, nullptr);
    EXPECT_EQ("3271", cat->GetSingleCheckFieldValue("p-20000"));
    // The cast gives NULL when the field is missing or is of another type, and the assertion also
    // covers a field without a value, so the next lines can read it.
    auto* modelField = dynamic_cast<CSingleCheckField*>(cat->GetField("p-13021751"));
    ASSERT_TRUE(modelField && modelField->GetValue());
    EXPECT_EQ("-1", modelField->GetValue()->GetValue());
    // Written as A&amp;B&quot;C and decoded once by the parser, the text is back to what
    // m_inputText held. A second escaping in the writer would show up here.
    EXPECT_EQ("A&B\"C", AttrOf(modelField->GetValue(), "inputValue"));

    CComplexValue* sale = static_cast<CComplexField*>((*map)["saleProp"])->GetComplexValue();
    ASSERT_NE(sale, nullptr);
    std::list<CValue*> colours;
    sale->GetMultiCheckValues("p-1627207", colours);
    // Asserted before front and back are used, which are undefined on an empty list. The order of
    // selection is kept: 28341 first, the custom value last.
    ASSERT_EQ(2u, colours.size());
    EXPECT_EQ("28341", colours.front()->GetValue());
    EXPECT_EQ(kUrl, AttrOf(colours.front(), "img"));
    EXPECT_EQ("-1", colours.back()->GetValue());
    EXPECT_EQ("深红", AttrOf(colours.back(), "inputValue"));

    auto* sku = static_cast<CMultiComplexField*>((*map)["sku"]);
    const auto& skus = sku->GetComplexValues();
    // The two SKUs become two complex values in the order of the list, so front is the one at
    // 10.00 and back the one with stock 6.
    ASSERT_EQ(2u, skus.size());
    EXPECT_EQ("10.00", skus.front()->GetInputFieldValue("skuPrice"));
    EXPECT_EQ("A&1", skus.front()->GetInputFieldValue("skuOuterId"));
    EXPECT_EQ("6", skus.back()->GetInputFieldValue("skuStock"));
    // props is a complex field inside each SKU's complex value, so the colour is reached through
    // two levels.
    CComplexValue* props = skus.back()->GetComplexFieldValue("props");
    ASSERT_NE(props, nullptr);
    CValue secondColour;
    ASSERT_EQ(1, props->GetSingleCheckFieldValue("p-1627207", secondColour));
    EXPECT_EQ("-1", secondColour.GetValue());
    // Must stay last, since the checks above read fields that belong to this map.
    CTopSchemaUtil::FreeFieldMapPtr(map);
}

// ---- the set built from the item's own strings ------------------------------------------------------

TEST_F(AlibabaPropsTest, BlackPropsFromPropsWriteCategoryPropertiesUnlessSkusNameThem)
{
    CSchemaHost::SetSellerType("C");
    CTBBlackProps set;
    // Three pairs give two nodes: both 1627207 pairs go into one node of kind CATPROP_MULTI, while
    // 20000 with its single value becomes CATPROP_SINGLE.
    set.LoadFromItemProps("20000:3271;1627207:28341;1627207:28332");
    ASSERT_EQ(2u, set.m_nodes.size());
    EXPECT_EQ(CATPROP_SINGLE, set.m_nodes[0]->GetKind());
    EXPECT_EQ(CATPROP_MULTI, set.m_nodes[1]->GetKind());
    // No SKUs are loaded, so the colour is written among the category properties. The props string
    // holds ids only, which is why no value has an inputValue.
    EXPECT_EQ("<field id=\"catProp\" type=\"complex\"><complex-value><field id=\"p-20000\" type=\"singleCheck\">"
              "<value>3271</value></field><field id=\"p-1627207\" type=\"multiCheck\"><values><value>28341</value>"
              "<value>28332</value></values></field></complex-value></field>",
              S(set.WriteCatPropField()));

    CTBBlackProps withSkus;
    withSkus.LoadFromItemProps("20000:3271;1627207:28341;1627207:28332");
    // Loaded after the props, the SKUs name 1627207 and so move it from catProp to saleProp, as
    // the two checks below show; 20000 is in no SKU and stays in catProp.
    withSkus.LoadSkuProps(2, "1627207:28341,1627207:28332", "1,2", "3,4", "");
    EXPECT_EQ("<field id=\"catProp\" type=\"complex\"><complex-value><field id=\"p-20000\" type=\"singleCheck\">"
              "<value>3271</value></field></complex-value></field>",
              S(withSkus.WriteCatPropField()));
    EXPECT_EQ("<field id=\"saleProp\" type=\"complex\"><complex-value><field id=\"p-1627207\" type=\"multiCheck\">"
              "<values><value>28341</value><value>28332</value></values></field></complex-value></field>",
              S(withSkus.WriteSalePropField()));
}

TEST_F(AlibabaPropsTest, BlackPropsFromPropsNameCarryTheValueNames)
{
    CSchemaHost::SetSellerType("C");
    CTBBlackProps set;
    // A usable entry has four parts: pid, value id, property name and value name. "broken:entry"
    // has two and leaves no node behind, as the count of two below confirms.
    set.LoadFromPropsName("1627207:28341:颜色分类:黑色;broken:entry");
    // 20509 is not in the names string, so the SKU itself adds the second node.
    set.LoadSkuProps(1, "1627207:28341;20509:3", "1", "9.9", "");
    ASSERT_EQ(2u, set.m_nodes.size());
    EXPECT_EQ("颜色分类", S(set.m_nodes[0]->GetName()));
    // The colour carries its value name, whereas size 3 has none and is written bare. The size
    // property still gets a group, the same 27013-men_tops as the named sizes S, M and L of that
    // pid.
    EXPECT_EQ("<field id=\"saleProp\" type=\"complex\"><complex-value><field id=\"p-1627207\" type=\"multiCheck\">"
              "<values><value inputValue=\"黑色\">28341</value></values></field><field id=\"p-20509\" type=\"complex\">"
              "<complex-value><field id=\"p-20509-sizeGroup\" type=\"singleCheck\"><value>27013-men_tops</value></field>"
              "<field id=\"p-20509-sizeValue\" type=\"complex\"><complex-value><field id=\"size-27013-men_tops\" "
              "type=\"multiCheck\"><values><value>3</value></values></field></complex-value></field></complex-value>"
              "</field></complex-value></field>",
              S(set.WriteSalePropField()));
}

TEST_F(AlibabaPropsTest, BlackPropsInputListsAndCustomPids)
{
    CTBBlackProps unequal;
    // Two pids but only one text: the whole list is dropped, not just the pid without a partner.
    // No writer is called on this set, so it needs no seller type.
    unequal.LoadInputProps("20000,20021", "only one");
    EXPECT_TRUE(unequal.m_nodes.empty());

    CSchemaHost::SetSellerType("C");
    CTBBlackProps set;
    // A pid beginning with $ gives a custom-pid node whose value is free text. It is written as a
    // single choice holding abc itself, without a -1 or an inputValue.
    set.LoadFromItemProps("$自定义:abc");
    // Pids and texts are paired by position, 20021 with x&y and 13021751 with A1, and added behind
    // the custom node. Both become input fields, so 13021751 holds its text as the value here, not
    // as the inputValue of a -1.
    set.LoadInputProps("20021,13021751", "x&y,A1");
    ASSERT_EQ(3u, set.m_nodes.size());
    EXPECT_EQ(CATPROP_CUSTOM_PID, set.m_nodes[0]->GetKind());
    EXPECT_EQ(1, set.m_nodes[0]->IsFreeValued());
    EXPECT_EQ("<field id=\"catProp\" type=\"complex\"><complex-value><field id=\"p-$自定义\" type=\"singleCheck\">"
              "<value>abc</value></field><field id=\"p-20021\" type=\"input\"><value>x&amp;y</value></field>"
              "<field id=\"p-13021751\" type=\"input\"><value>A1</value></field></complex-value></field>",
              S(set.WriteCatPropField()));
}

}  // namespace

}  // namespace schema_alibaba_props_test
