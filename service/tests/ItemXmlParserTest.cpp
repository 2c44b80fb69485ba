// The item parser on small hand-written item elements, and the check before an upload.
#include "service/tests/AccountFixture.h"

#include "foundation/FileUtil.h"
#include "foundation/XmlBuilder.h"
#include "service/ItemXmlParser.h"

namespace item_xml_parser_test {

namespace {

class ItemXmlTest : public AccountTest {
 protected:
  // Parses `inner` as the children of an element `name` (UTF-8 XML) into the record.
  int Parse(const std::string& inner, CGoodsInfo& goods, const std::string& name = "item") {
    std::string xml = "<" + name + ">" + inner + "</" + name + ">";
    CXMLElement root(XML2Tree(xml.c_str(), int(xml.size()), 1));
    root.SetDestroyFlag(1);
    return Service().ParseItemXml(0, root, &goods, nullptr);
  }
};

const char8_t kPropsItem[] =
    u8"<num_iid>600000000001</num_iid><title>a &amp;amp;lt; b</title><nick>demo</nick>"
    u8"<props>20000:123;-1:-2</props>"
    u8"<props_name>20000:123:品牌:X;-1:-2:颜色:红;20021:2:材质:棉</props_name>"
    u8"<desc>&lt;p&gt;好&amp;amp;&lt;/p&gt;</desc><num>5</num><price>12.50</price>"
    u8"<location><city>杭州</city><state>浙江</state></location>"
    u8"<sell_promise>false</sell_promise><violation>true</violation><sold_quantity>7</sold_quantity>"
    u8"<wireless_desc>&amp;lt;wapDesc&amp;gt;</wireless_desc><property_alias>1627207:-1:大红</property_alias>";

}  // namespace

TEST_F(ItemXmlTest, TextsPropsBrandAndMaterial) {
  CGoodsInfo g;
  ASSERT_EQ(Parse(U8(kPropsItem), g), 1);
  EXPECT_EQ(g.num_iid.GetValue(), 600000000001LL);
  EXPECT_EQ(g.title, "a < b");  // escaped twice in the reply
  EXPECT_EQ(g.desc, "<p>好&</p>");
  EXPECT_EQ(g.wireless_desc, "<wapDesc>");
  EXPECT_EQ(g.props, "20000:123;$颜色:红");
  EXPECT_EQ(g.property_alias, "20000:123:品牌:X;-1:-2:颜色:红;20021:2:材质:棉");
  EXPECT_EQ(g.reply_property_alias, "1627207:-1:大红");
  EXPECT_EQ(g.brand, "X");
  EXPECT_EQ(g.material, "棉");
  EXPECT_EQ(g.location_city + g.location_state, "杭州浙江");
  EXPECT_EQ(g.num, 5);
  EXPECT_EQ(g.sold_quantity, 7);
  EXPECT_EQ(g.sell_promise, 0);
  EXPECT_EQ(g.newprepay, 1);  // missing counts as set
  EXPECT_EQ(g.violation, 1);
  EXPECT_EQ(g.delivery_type, 100);
  EXPECT_EQ(g.sku_num, 0);  // no "skus": no lists and no SKU text
  EXPECT_EQ(g.sku_ids + g.sku_properties, "");
  EXPECT_EQ(db.GetItemSku("600000000001"), "");
}

// A description read from the marketplace (an item to copy, say) naming a file of this machine
// loses that picture: publishing would upload the file to the public picture space.
TEST_F(ItemXmlTest, ADescriptionKeepsNoLocalPicture) {
  CGoodsInfo g;
  ASSERT_EQ(Parse("<num_iid>600000000002</num_iid>"
                  "<desc>&lt;p&gt;x&lt;/p&gt;&lt;img src=\"file:///home/seller/id.jpg\"&gt;"
                  "&lt;img src=\"https://img.example/a.jpg\"&gt;</desc>"
                  "<wireless_desc>&lt;wapDesc&gt;&lt;img&gt;/home/seller/b.jpg&lt;/img&gt;&lt;/wapDesc&gt;</wireless_desc>",
                  g),
            1);
  EXPECT_EQ(g.desc.Find("file:"), -1) << g.desc.GetString();
  EXPECT_NE(g.desc.Find("<p>x</p>"), -1) << g.desc.GetString();
  EXPECT_NE(g.desc.Find("https://img.example/a.jpg"), -1) << g.desc.GetString();
  EXPECT_EQ(g.wireless_desc, "<wapDesc></wapDesc>");
}

TEST(ItemXmlRules, PropsBrandAndCustomValues) {
  struct {
    const char* props;
    const char* propsName;
    const char* expected;
  } const props[] = {
      {"20000:123;-1:-2", "20000:123:品牌:X;-1:-2:颜色:红", "20000:123;$颜色:红"},
      {"1627207:-1001", "1627207:-1001:颜色:藏青", "1627207:-1001"},  // a custom value only
      {"-1:-2;20000:123", "-1:-2:尺码:大;20000:123:品牌:X", "$尺码:大;20000:123"},
      {"20000:123", "20000:123:品牌:X", "20000:123"},
  };
  for (const auto& c : props) EXPECT_EQ(RewriteCustomProps(c.props, c.propsName), c.expected) << c.props;
  EXPECT_EQ(PropsNameValue(":品牌:X;20021:2:材质:棉", "品牌"), "");  // leading marker: no brand
  EXPECT_EQ(PropsNameValue(":品牌:X;20021:2:材质:棉", "材质"), "棉");
  EXPECT_EQ(PropsNameValue("20000:1:品牌:Apple", "品牌"), "Apple");
  EXPECT_EQ(BuildInputCustomCpv("20000,13021751", "MyBrand,A1;货号",
                                "20000:-5:品牌:MyBrand;13021751:-6:货号:A1;1627207:28341:颜色:黑"),
            "20000:-5:MyBrand;13021751:-6:A1");
  EXPECT_EQ(BuildInputCustomCpv("", "MyBrand", "20000:-5:品牌:MyBrand"), "");
  EXPECT_EQ(BuildInputCustomCpv("20000", "Other", "20000:-5:品牌:MyBrand"), "");
}

// Three SKUs: typed values become "$name:value", and every list has two separators.
TEST_F(ItemXmlTest, SkusPicturesAndTheStoredSkuText) {
  const char8_t skus[] =
      u8"<num_iid>600000000002</num_iid><title>t</title>"
      u8"<input_pids>20000</input_pids><input_str>MyBrand</input_str>"
      u8"<props_name>20000:-5:品牌:MyBrand</props_name>"
      u8"<item_imgs><item_img><id>11</id><url>https://img.example/0.jpg</url><position>0</position></item_img>"
      u8"<item_img><id>12</id><url>https://img.example/1.jpg</url><position>1</position></item_img>"
      u8"<item_img><id>13</id><position>2</position></item_img></item_imgs>"
      u8"<prop_imgs><prop_img><id>21</id><url>https://img.example/p.jpg</url><position>0</position>"
      u8"<properties>1627207:-1</properties></prop_img>"
      u8"<prop_img><id>22</id><url>https://img.example/q.jpg</url></prop_img></prop_imgs>"
      u8"<skus><sku><sku_id>1</sku_id><properties>1627207:-1</properties><quantity>3</quantity><price>9.90</price>"
      u8"<outer_id>A</outer_id><properties_name>1627207:-1:颜色分类:红色</properties_name></sku>"
      u8"<sku><sku_id>2</sku_id><properties>1627207:28341;20509:28314</properties><quantity>4</quantity>"
      u8"<price>10.00</price><outer_id>B</outer_id>"
      u8"<properties_name>1627207:28341:颜色分类:黑色;20509:28314:尺码:S</properties_name></sku>"
      u8"<sku><sku_id>3</sku_id><properties>1627207:-2;20509:-3</properties><quantity>5</quantity>"
      u8"<price>11.00</price><outer_id></outer_id>"
      u8"<properties_name>1627207:-2:颜色分类:$蓝;20509:-3:尺码:均码</properties_name></sku></skus>";
  CGoodsInfo g;
  ASSERT_EQ(Parse(U8(skus), g), 1);
  EXPECT_EQ(g.sku_num, 3);
  EXPECT_EQ(g.sku_ids, "1,2,3");
  EXPECT_EQ(g.sku_quantities, "3,4,5");
  EXPECT_EQ(g.sku_prices, "9.90,10.00,11.00");
  EXPECT_EQ(g.sku_outer_ids, "A,B,");
  EXPECT_EQ(g.sku_properties, "$颜色分类:红色,1627207:28341;20509:28314,$颜色分类:$蓝;$尺码:均码");
  EXPECT_EQ(g.input_custom_cpv, "20000:-5:MyBrand");
  EXPECT_EQ(g.brand, "MyBrand");
  CString stored = db.GetItemSku("600000000002");
  EXPECT_EQ(stored.Find("<skus>"), 0);
  EXPECT_NE(stored.Find("颜色分类:黑色"), -1);

  // Rows with an address and an id are stored; a property picture also needs its properties.
  EXPECT_EQ(g.img_num, 3);
  EXPECT_EQ(g.propimg_num, 2);
  EXPECT_EQ(UserValue("select group_concat(id||'@'||position, ',') from itemimg where num_iid='600000000002';"),
            "11@0,12@1");
  EXPECT_EQ(UserValue("select id||properties from itempropimg where num_iid='600000000002';"), "211627207:-1");
}

// An item as the platform writes it: children in alphabetical order (the SKUs before
// "sub_stock", "title" and "type"), no outer_id, barcode, modified or price of its own while
// its SKU has them, an HTML entity XML does not declare inside props_name, and once more
// indented. Every field comes from the item itself, entities read as their characters, and
// the stored SKU text is the "skus" element alone.
TEST_F(ItemXmlTest, AnItemAsThePlatformWritesIt) {
  const std::string sku =
      U8(u8"<sku><barcode>6920001</barcode><created>2025-12-01 10:00:00</created>"
         u8"<modified>2026-01-02 10:00:00</modified><outer_id>SKU-1</outer_id><price>10.00</price>"
         u8"<properties>-1:-2;-3:-4</properties><properties_name>-1:-2:颜色:红;-3:-4:尺码:均码</properties_name>"
         u8"<quantity>3</quantity><sku_id>31</sku_id><with_hold_quantity>0</with_hold_quantity></sku>");
  const std::vector<std::string> children = {
      "<approve_status>instock</approve_status>",
      "<item_imgs list=\"true\"><item_img><id>0</id><position>0</position>"
      "<url>https://img.example/0.jpg</url></item_img></item_imgs>",
      "<num_iid>600000000003</num_iid>",
      "<props>-1:-2;-3:-4</props>",
      U8(u8"<props_name>-1:-2:颜色:65cm&lt;衣长&le;80cm;-3:-4:尺码:均码</props_name>"),
      "<skus list=\"true\">" + sku + "</skus>",
      "<sub_stock>0</sub_stock>",
      "<title>a&amp;le;b &amp;times; 2</title>",
      "<type>fixed</type>",
      "<violation>false</violation>",
  };
  struct Case {
    const char* what;
    const char* before;  // written before each child of the item and before its end tag
  } const cases[] = {{"in one line", ""}, {"indented", "\n\t\t"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string inner;
    for (const std::string& child : children) inner += c.before + child;
    CGoodsInfo g;
    ASSERT_EQ(Parse(inner + c.before, g), 1);
    EXPECT_EQ(g.approve_status, "instock");
    EXPECT_EQ(g.outer_id + "|" + g.barcode + "|" + g.modified + "|" + g.price, "|||");
    EXPECT_EQ(g.title, "a≤b × 2");
    EXPECT_EQ(g.type, "fixed");
    EXPECT_EQ(g.props, "$颜色:65cm<衣长≤80cm;$尺码:均码");
    EXPECT_EQ(g.sku_ids + "|" + g.sku_outer_ids + "|" + g.sku_prices + "|" + g.sku_quantities, "31|SKU-1|10.00|3");
    EXPECT_EQ(g.sku_properties, "$颜色:红;$尺码:均码");
    CString stored = db.GetItemSku("600000000003");
    char* utf8 = CXmlBuilder::MultiByteToUtf8(stored);
    EXPECT_EQ(std::string(utf8), "<skus list=\"true\">" + sku + "</skus>");
    delete[] utf8;
    EXPECT_EQ(UserValue("select id||'@'||position from itemimg where num_iid='600000000003';"), "0@0");
  }
}

TEST_F(ItemXmlTest, AnElementNotNamedItemIsLeftAlone) {
  CGoodsInfo g;
  g.title = "kept";
  g.delivery_type = 3;
  EXPECT_EQ(Parse(U8(kPropsItem), g, "items"), 0);
  EXPECT_EQ(g.title, "kept");
  EXPECT_EQ(g.delivery_type, 3);
  EXPECT_EQ(Service().ParseItemXml(0, nullptr, &g, nullptr), 0);
}

namespace {

// A record that passes every test of the check.
CGoodsInfo Uploadable() {
  CGoodsInfo g;
  g.edit_state = 1;
  g.item_state = 1;
  g.approve_status = "onsale";
  g.cid = "50010850";
  g.desc = "一二三四五";  // 10 bytes
  g.freight_payer = "buyer";
  g.postage_id = "701";
  g.num = 3;
  g.stuff_status = "new";
  g.title = "连衣裙";
  g.type = "fixed";
  g.picfilepath = "https://img.example/0.jpg";
  return g;
}

}  // namespace

TEST_F(ItemXmlTest, TheCheckRefusesInOrderAndNormalises) {
  CTBService& s = Service();
  std::string existing = dir_ + "主图.jpg";
  WriteFileData("jpg", 3, existing.c_str(), FALSE);
  struct Case {
    const char* name;
    std::function<void(CGoodsInfo&)> change;
    const char* error;  // "" passes
  } const cases[] = {
      {"uploadable", [](CGoodsInfo&) {}, ""},
      {"deleted first", [](CGoodsInfo& g) { g.edit_state = 0; g.cid.Empty(); g.title.Empty(); }, "该宝贝已在淘宝网删除"},
      {"deleted on the marketplace", [](CGoodsInfo& g) { g.item_state = 0x8000; }, "该宝贝已在淘宝网删除"},
      {"no category", [](CGoodsInfo& g) { g.cid.Empty(); }, "【宝贝类目】未设置"},
      {"9 bytes", [](CGoodsInfo& g) { g.desc = "一二三四5"; }, "【宝贝描述】最少10字节"},
      {"no postage", [](CGoodsInfo& g) { g.postage_id.Empty(); }, "【邮费模版】未设置"},
      {"no title", [](CGoodsInfo& g) { g.title.Empty(); }, "【宝贝标题】不能为空"},
      {"http picture", [](CGoodsInfo& g) { g.picfilepath = "http://img.example/0.jpg"; }, ""},
      {"https picture not on disk", [](CGoodsInfo& g) { g.picfilepath = "https:/nothing"; }, "【宝贝图片】指定文件不存在"},
      {"missing file", [&](CGoodsInfo& g) { g.picfilepath = (dir_ + "无.jpg").c_str(); }, "【宝贝图片】指定文件不存在"},
      {"existing file", [&](CGoodsInfo& g) { g.picfilepath = existing.c_str(); }, ""},
  };
  for (const Case& c : cases) {
    CGoodsInfo g = Uploadable();
    c.change(g);
    CString error;
    EXPECT_EQ(s.CheckItemBeforeUpload(&g, error), *c.error ? 0 : 1) << c.name;
    EXPECT_EQ(error, c.error) << c.name;
  }

  CGoodsInfo g = Uploadable();
  g.approve_status = "draft";
  g.freight_payer = "SELLER";
  g.num = -2;
  g.stuff_status = "used";
  g.type = "";
  CString error;
  EXPECT_EQ(s.CheckItemBeforeUpload(&g, error, CTBService::UploadOf::NewItem), 1);
  EXPECT_EQ(g.approve_status + "|" + g.freight_payer + "|" + g.stuff_status + "|" + g.type,
            "instock|SELLER|new|fixed");
  EXPECT_EQ(g.num, 999);

  // A refusal keeps the normalisations made before it, and only those.
  CGoodsInfo partial = Uploadable();
  partial.approve_status = "x";
  partial.freight_payer = "x";
  partial.cid.Empty();
  EXPECT_EQ(s.CheckItemBeforeUpload(&partial, error), 0);
  EXPECT_EQ(partial.approve_status + "|" + partial.freight_payer, "instock|x");
}

}  // namespace item_xml_parser_test

namespace item_xml_parser_test {
namespace {

// A listed item's quantity is the seller's: 0 (an item the seller stopped selling) passes as
// 0 and one below 0 is refused naming the field; only a new item without a quantity takes 999.
TEST_F(ItemXmlTest, OnlyANewItemTakesTheDefaultQuantity) {
  using UploadOf = CTBService::UploadOf;
  struct Case {
    UploadOf upload;
    int num;
    int after;
    const char* error;  // "" passes
  } const cases[] = {
      {UploadOf::ListedItem, 0, 0, ""},   {UploadOf::ListedItem, -67, -67, "【宝贝数量】不能小于0"},
      {UploadOf::ListedItem, 5, 5, ""},   {UploadOf::NewItem, 0, 999, ""},
      {UploadOf::NewItem, -67, 999, ""},  {UploadOf::NewItem, 5, 5, ""},
  };
  for (const Case& c : cases) {
    CGoodsInfo g = Uploadable();
    g.num_iid = 680000000004LL;
    g.num = c.num;
    CString error;
    EXPECT_EQ(Service().CheckItemBeforeUpload(&g, error, c.upload), *c.error ? 0 : 1) << c.num;
    EXPECT_EQ(error, c.error) << c.num;
    EXPECT_EQ(g.num, c.after) << c.num;
  }
  // An edit is what a caller gets unless it says it publishes.
  CGoodsInfo g = Uploadable();
  g.num = 0;
  CString error;
  EXPECT_EQ(Service().CheckItemBeforeUpload(&g, error), 1);
  EXPECT_EQ(g.num, 0);
}

}  // namespace
}  // namespace item_xml_parser_test
