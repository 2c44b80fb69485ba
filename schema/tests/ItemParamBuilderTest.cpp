// The item-parameter XML of a stored item, for both shop kinds: golden texts of each field
// group, the listing time read as local time, the picture rows, and every document read
// back with the schema reader giving the item's plain values.

#include <gtest/gtest.h>

#include <ctime>
#include <string>
#include <vector>

#include "foundation/CodePage.h"
#include "foundation/TextList.h"
#include "foundation/tests/ScratchProgramDir.h"
#include "schema/ComplexField.h"
#include "schema/ComplexValue.h"
#include "schema/InputField.h"
#include "schema/ItemParamBuilder.h"
#include "schema/SchemaReader.h"
#include "schema/tests/SchemaTestUtil.h"
#include "store/GoodsInfo.h"
#include "store/LocalDB.h"
#include "store/StoreHost.h"
#include "tests/support/MachineZone.h"

namespace schema_item_param_builder_test {

namespace {

// Both shop kinds share this opening and kTail, so the expected texts below hold only what stands
// between them and Doc puts the frame around. The builders put no line break or blank between
// fields, and the comparisons are exact to the character.
const char kHead[] = "<?xml version=\"1.0\" encoding=\"utf-8\" ?><itemParam>";
const char kTail[] = "</itemParam>";
// The fields a Tmall document carries whatever the mask says, but only when partial is 0.
// EmptyMaskAndFixedTmallFields compares them with mask 0, where nothing else can hide a change in
// their order.
const char kFixed[] =
    "<field id=\"service_version\" type=\"singleCheck\"><value>11100</value></field>"
    "<field id=\"image_video_type\" type=\"singleCheck\"><value>0</value></field>"
    "<field id=\"main_video\" type=\"complex\"><complex-value><field id=\"interactive_id\" type=\"input\">"
    "<value>0</value></field></complex-value></field>"
    "<field id=\"scene_image_video_switch\" type=\"singleCheck\"><value>0</value></field>";
// The one category that Catalogue fills. Items carry it as cid, so changing it on an item, as the
// unknown category test does with 777, cuts that item off from the stored properties.
const char kCid[] = "50010";
const char kMain[] = "https://img.example/m.jpg?a=1&b=2";

std::string Doc(const std::string& inner) { return kHead + inner + kTail; }

// The builder fills a CString, which is turned into a std::string before it goes out of scope, so
// a failing comparison prints both texts in full.
std::string Taobao(DWORD mask, const CGoodsInfo& g) {
  CString out;
  BuildItemParamXml(out, mask, &g);
  return out.GetString();
}

// partial is 1 unless a test says otherwise. That keeps the kFixed fields and the auction point
// out of the result, so a single mask bit can be compared with just its own fields.
std::string Tmall(DWORD mask, const CGoodsInfo& g, int partial = 1) {
  CString out;
  BuildItemSchemaParamXml(out, mask, &g, partial);
  return out.GetString();
}

// A time as the item tables keep it (the marketplace's), `days` from now.
CString LocalTime(int days) { return PlatformText(time(nullptr) + days * 86400LL).c_str(); }

// The builders are handed a mask and an item but no database, so this fixture fills a real one and
// registers it through SetStoreLocalDB. The test framework makes a new fixture for each test, so a
// test may change the rows, local or online without touching the next one.
class ItemParamBuilderTest : public ScratchProgramDirTest {
 protected:
  ItemParamBuilderTest() : ScratchProgramDirTest("merchora_itemparam_") {}

  // The order matters: the scratch directory first, then the two databases inside it, then the
  // registration, then the rows. A failed ASSERT here leaves SetUp at once and the test body is
  // not run, though TearDown still is.
  void SetUp() override {
    ScratchProgramDirTest::SetUp();
    ASSERT_EQ(1, db.OpenSystemDB((dir_ + "tbsystem312.db").c_str()));
    ASSERT_EQ(1, db.OpenUserDB((dir_ + "userm312.db").c_str()));
    SetStoreLocalDB(&db);
    Catalogue();
    // Item 1001 has its rows in local_itemimg and item 2002 in itemimg. Each number is present in
    // one table only, so a builder reading the wrong table would find no list pictures.
    Pictures("local_itemimg", "1001");
    Pictures("itemimg", "2002");
    // A picture for the black colour only, of item 1001 only. It is the source of the img
    // attribute on value 28341 in the sale properties, while 28332 has no row and is expected
    // without the attribute.
    db.UserExecDML("insert into local_itempropimg(id,num_iid,url,properties,position) values"
                   "('9','1001','https://img.example/black.jpg?x=1&y=2','1627207:28341',0);");
    // The same values under two numbers and two states: 1 for the local item, 16 for the
    // downloaded one. Differences between the two expected texts therefore come from the shop kind
    // and the item's kind, not from the other values.
    local = Item(1001, 1);
    online = Item(2002, 16);
  }
  void TearDown() override {
    // The registered pointer leads to a member of this fixture, so it is cleared before the
    // databases close and the member goes away. Otherwise the next user of the store would follow
    // a dangling pointer.
    SetStoreLocalDB(nullptr);
    db.CloseUserDB();
    db.CloseSystemDB();
    ScratchProgramDirTest::TearDown();
  }

  // Category 50010: a brand (single choice) and the colour (a multiple-choice sale property).
  void Catalogue() {
    // Stores one property of category 50010. Names go in as Base64 while the expected inputValue
    // texts are plain, so a row added here with a plain name would not match how the others are
    // stored. The four numbers are, in order, sale, colour, multiple choice and sort order.
    auto prop = [&](const char* pid, const char* name, int sale, int color, int multi, int order) {
      CString sql;
      sql.Format("insert into itemprop(cid,pid,name,is_key_prop,is_sale_prop,is_color_prop,is_enum_prop,"
                 "is_input_prop,child_template,must,multi,parent_pid,parent_vid,status,sort_order) values"
                 "('%s','%s','%s',0,%d,%d,1,0,'',0,%d,'0','0','normal',%d);",
                 kCid, pid, Base64EncodeString(name).GetString(), sale, color, multi, order);
      db.SystemExecDML(sql);
    };
    // Stores one choice of a property. The pid must be one given to prop, and the vid is what the
    // item's props string refers to after the colon.
    auto value = [&](const char* pid, const char* vid, const char* name, int order) {
      CString sql;
      sql.Format("insert into propvalue(cid,pid,prop_name,vid,name,is_parent,status,sort_order) values"
                 "('%s','%s','%s','%s','%s',0,'normal',%d);",
                 kCid, pid, Base64EncodeString(name).GetString(), vid, Base64EncodeString(name).GetString(), order);
      db.SystemExecDML(sql);
    };
    // The flags decide where a property lands. 20000 is no sale property and turns up in catProp
    // as a singleCheck; 1627207 is a multiple-choice sale property and turns up in saleProp as a
    // multiCheck with both of its values.
    prop("20000", "品牌", 0, 0, 0, 1);
    prop("1627207", "颜色分类", 1, 1, 1, 2);
    value("20000", "3271", "ACME", 1);
    value("1627207", "28341", "黑色", 1);
    value("1627207", "28332", "白色", 2);
  }
  // Seven rows: a main picture at position 0 first, then positions 1 to 6.
  void Pictures(const char* table, const char* numIid) {
    // The number in each address equals the row's position, so an expected text shows which row it
    // came from. Row 0 must not appear, because picture 0 is the item's pic_path. Rows 5 and 6 are
    // there to prove the cut: the document ends with picture 4.
    for (int i = 0; i < 7; ++i) {
      CString sql;
      // The address holds an ampersand, so the list pictures are checked for escaping too: row 2
      // is stored as 2.jpg?s=2&t=1 and written as 2.jpg?s=2&amp;t=1.
      sql.Format("insert into %s(id,num_iid,url,position) values('%d','%s','https://img.example/%d.jpg?s=%d&t=1',%d);",
                 table, i + 1, numIid, i, i, i);
      db.UserExecDML(sql);
    }
  }
  // The item all expected texts are worked out from. Many values carry a markup character on
  // purpose, even where a real item would have none, so a field written without escaping shows up
  // as a mismatch. Changing a value here means changing the texts in BitCases and often in the
  // later tests.
  static CGoodsInfo Item(long long numIid, int itemState) {
    CGoodsInfo g;
    g.num_iid = CGoodsNumIID(numIid);
    g.item_state = itemState;
    g.title = "童装 A&B <新>";
    g.type = "fixed";
    g.cid = kCid;
    g.stuff_status = "new";
    // Pairs of property and value, split by semicolons: one brand and two colours. The colour
    // pairs repeat the property number, and the sale property field gathers them into one list of
    // values.
    g.props = "20000:3271;1627207:28341;1627207:28332";
    // The builders write the price as text and do not turn it into a number: the ampersand is
    // expected to come through, escaped.
    g.price = "12.50&";
    g.num = 7;
    g.outer_id = "OX&1";
    g.barcode = "690<1";
    g.pic_path = kMain;
    // This text already holds an entity, and it must be escaped once more: &amp; becomes
    // &amp;amp;. Only then does reading the document back give the description with its own entity
    // intact.
    g.desc = "<p>说明 &amp; \"more\"</p>";
    // Two pictures with a text between them. An ordinary shop gets the whole markup as one escaped
    // string; a Tmall shop gets only the first picture's address, with the entity in it resolved
    // and then escaped again for the new document.
    g.wireless_desc =
        "<wapDesc><img>https://img.example/w1.jpg?a=1&amp;b=2</img><txt>文字</txt>"
        "<img>https://img.example/w2.jpg</img></wapDesc>";
    // The commas at both ends must not produce empty values: the expected list is exactly 101 and
    // 102.
    g.seller_cids = ",101,102,";
    g.sub_stock = 1;
    // A template number other than 0 makes the Tmall freight fields name the template. The three
    // fees further down are then left out; they are written only when this is empty or 0, which
    // two rows of ItemValuesDecideTheFields cover.
    g.postage_id = "123&4";
    g.has_invoice = "true";
    g.has_warranty = "false";
    g.sell_promise = 1;
    g.newprepay = 1;
    g.approve_status = "instock";
    g.global_stock_country = "日本&";
    // Not written as it stands: type 2 is expected as stockType 4674.
    g.global_stock_type = "2";
    // Type 2 writes the kind of delivery and the time from the next line, 7. With type 1 the kind
    // is written as 0 and the time is left out.
    g.delivery_type = 2;
    g.delivery_time = "7";
    g.location_state = "浙江";
    g.location_city = "杭州<";
    g.freight_payer = "seller";
    g.post_fee = "5.00";
    g.ems_fee = "20.00";
    g.express_fee = "10.00";
    g.sell_point = "卖点 & 'x'";
    g.item_size = "bulk:0.5";
    g.item_weight = "1.5";
    // Written as a tenth of the stored number, so 5 becomes 0.5. It has no mask bit of its own in
    // these tests and appears with the fixed Tmall fields when partial is 0.
    g.auction_point = "5";
    g.sku_num = 2;
    // The four SKU lists run in parallel and are matched by place: the first SKU is colour 28341
    // at 12.50 with stock 3 and outer id s1, the second is 28332 at 13.00 with stock 4 and s2.
    // They must keep the same length as sku_num.
    g.sku_properties = "1627207:28341,1627207:28332";
    g.sku_prices = "12.50,13.00";
    g.sku_quantities = "3,4";
    g.sku_outer_ids = "s1,s2";
    return g;
  }

  CLocalDB db;
  // The item for the ordinary shop and the one for the Tmall shop. They are filled in SetUp, and
  // tests may change them directly.
  CGoodsInfo local, online;
};

// The main picture followed by the rows at positions 1 to 4, five in all, under the ids of an
// ordinary shop. TmallImages derives the other spelling from this text, so both stay in step.
const std::string kImages =
    "<field id=\"images_0\" type=\"input\"><value>https://img.example/m.jpg?a=1&amp;b=2</value></field>"
    "<field id=\"images_1\" type=\"input\"><value>https://img.example/1.jpg?s=1&amp;t=1</value></field>"
    "<field id=\"images_2\" type=\"input\"><value>https://img.example/2.jpg?s=2&amp;t=1</value></field>"
    "<field id=\"images_3\" type=\"input\"><value>https://img.example/3.jpg?s=3&amp;t=1</value></field>"
    "<field id=\"images_4\" type=\"input\"><value>https://img.example/4.jpg?s=4&amp;t=1</value></field>";

// The two SKUs of the item, with the colour names of the catalogue (or none).
std::string Skus(const char* black, const char* white) {
  // Builds one SKU entry from its plain parts. Nothing is escaped here, so the arguments must be
  // free of markup characters.
  auto sku = [](const char* price, const char* stock, const char* outer, const char* vid, const char* name) {
    // An empty name drops the inputValue attribute altogether; it is not written as an empty
    // attribute. That is the form expected for a category whose names are not stored.
    std::string value = *name ? std::string("<value inputValue=\"") + name + "\">" + vid + "</value>"
                              : std::string("<value>") + vid + "</value>";
    return std::string("<complex-values><field id=\"skuPrice\" type=\"input\"><value>") + price +
           "</value></field><field id=\"skuStock\" type=\"input\"><value>" + stock +
           "</value></field><field id=\"skuOuterId\" type=\"input\"><value>" + outer +
           "</value></field><field id=\"skuQuality\" type=\"singleCheck\"><value>mainSku</value></field>"
           "<field id=\"props\" type=\"complex\"><complex-value><field id=\"p-1627207\" type=\"singleCheck\">" +
           value + "</field></complex-value></field></complex-values>";
  };
  return "<field id=\"sku\" type=\"multiComplex\">" + sku("12.50", "3", "s1", "28341", black) +
         sku("13.00", "4", "s2", "28332", white) + "</field>";
}
const std::string kSkus = Skus("黑色", "白色");

std::string TmallImages() {
  std::string text = kImages;
  // The search includes the opening quote, 8 characters in all, so only the start of an id is
  // matched. The replacement does not contain the searched text, so starting again at the same
  // place moves on to the next id and the loop ends.
  for (size_t at = 0; (at = text.find("\"images_", at)) != std::string::npos;) text.replace(at, 8, "\"item_image_");
  return text;
}

// One mask bit with the text each shop kind gives for it. An empty text is an expectation too: the
// bit must then leave the document with no field at all.
struct BitCase {
  DWORD bit;
  std::string taobao;  // the fields written between the bounding texts
  std::string tmall;
};

// Each field group alone, for an instock local item (ordinary shop) and the same values on
// a downloaded item (Tmall shop).
const std::vector<BitCase>& BitCases() {
  // Built on the first call, after the namespace strings it uses are ready. Every bit from 0x1 to
  // 0x8000000 has a row, and 0x4, 0x40 and 0x8000000 write nothing for either kind. The kinds
  // differ in more than ids: the ordinary shop writes 1 for the invoice where Tmall writes true,
  // wraps the brand in catProp where Tmall writes prop_20000 directly, and has sale property and
  // SKU fields where Tmall has none.
  static const std::vector<BitCase> cases = {
      {0x1, "<field id=\"title\" type=\"input\"><value>童装 A&amp;B &lt;新&gt;</value></field>",
       "<field id=\"title\" type=\"input\"><value>童装 A&amp;B &lt;新&gt;</value></field>"
       "<field id=\"sell_points\" type=\"complex\"><complex-value><field id=\"sell_point_0\" type=\"input\">"
       "<value>卖点 &amp; &apos;x&apos;</value></field></complex-value></field>"},
      {0x2,
       "<field id=\"catProp\" type=\"complex\"><complex-value><field id=\"p-20000\" type=\"singleCheck\">"
       "<value>3271</value></field></complex-value></field>",
       "<field id=\"prop_20000\" type=\"singleCheck\"><value>3271</value></field>"},
      {0x4, "", ""},
      {0x8,
       "<field id=\"customize\" type=\"complex\"><complex-value><field id=\"customizeNav\" type=\"singleCheck\">"
       "<value>0</value></field></complex-value></field>",
       ""},
      {0x10,
       "<field id=\"globalStock\" type=\"complex\"><complex-value><field id=\"globalStockNav\" type=\"singleCheck\">"
       "<value>1</value></field><field id=\"country\" type=\"singleCheck\"><value>日本&amp;</value></field>"
       "<field id=\"stockType\" type=\"singleCheck\"><value>4674</value></field></complex-value></field>",
       "<field id=\"location\" type=\"complex\"><complex-value><field id=\"prov\" type=\"input\"><value>浙江</value>"
       "</field><field id=\"city\" type=\"input\"><value>杭州&lt;</value></field></complex-value></field>"},
      {0x20, "<field id=\"departurePlace\" type=\"singleCheck\"><value>1</value></field>", ""},
      {0x40, "", ""},
      {0x80,
       "<field id=\"saleProp\" type=\"complex\"><complex-value><field id=\"prop_1627207\" type=\"multiCheck\">"
       "<values><value img=\"https://img.example/black.jpg?x=1&amp;y=2\" inputValue=\"黑色\">28341</value>"
       "<value inputValue=\"白色\">28332</value></values></field></complex-value></field>",
       ""},
      {0x100, kSkus, ""},
      {0x200, "<field id=\"price\" type=\"input\"><value>12.50&amp;</value></field>",
       "<field id=\"price\" type=\"input\"><value>12.50&amp;</value></field>"},
      {0x400, "<field id=\"quantity\" type=\"input\"><value>7</value></field>",
       "<field id=\"quantity\" type=\"input\"><value>7</value></field>"},
      {0x800, "<field id=\"outerId\" type=\"input\"><value>OX&amp;1</value></field>",
       "<field id=\"outer_id\" type=\"input\"><value>OX&amp;1</value></field>"},
      {0x1000, "<field id=\"images\" type=\"complex\"><complex-value>" + kImages + "</complex-value></field>",
       "<field id=\"item_images\" type=\"complex\"><complex-value>" + TmallImages() + "</complex-value></field>"},
      {0x2000, "<field id=\"desc\" type=\"input\"><value>&lt;p&gt;说明 &amp;amp; &quot;more&quot;&lt;/p&gt;</value></field>",
       "<field id=\"description\" type=\"input\"><value>&lt;p&gt;说明 &amp;amp; &quot;more&quot;&lt;/p&gt;</value></field>"},
      {0x4000, "<field id=\"shopcat\" type=\"multiCheck\"><values><value>101</value><value>102</value></values></field>",
       "<field id=\"seller_cids\" type=\"multiCheck\"><values><value>101</value><value>102</value></values></field>"},
      {0x8000, "<field id=\"subStock\" type=\"singleCheck\"><value>1</value></field>",
       "<field id=\"sub_stock\" type=\"singleCheck\"><value>true</value></field>"},
      {0x10000,
       "<field id=\"tbExtractWay\" type=\"complex\"><complex-value><field id=\"template\" type=\"input\">"
       "<value>123&amp;4</value></field></complex-value></field>",
       "<field id=\"delivery_way\" type=\"multiCheck\"><values><value>2</value></values></field>"
       "<field id=\"freight_payer\" type=\"singleCheck\"><value>2</value></field>"
       "<field id=\"freight_by_buyer\" type=\"singleCheck\"><value>postage</value></field>"
       "<field id=\"postage_id\" type=\"input\"><value>123&amp;4</value></field>"},
      {0x20000, "<field id=\"invoice\" type=\"singleCheck\"><value>1</value></field>",
       "<field id=\"has_invoice\" type=\"singleCheck\"><value>true</value></field>"},
      {0x40000, "<field id=\"warranty\" type=\"singleCheck\"><value>0</value></field>",
       "<field id=\"has_warranty\" type=\"singleCheck\"><value>false</value></field>"},
      {0x80000,
       "<field id=\"sellPromise\" type=\"singleCheck\"><value>1</value></field>"
       "<field id=\"sevenDaySupport\" type=\"singleCheck\"><value>true</value></field>"
       "<field id=\"sevenDayOptional\" type=\"singleCheck\"><value>true</value></field>",
       "<field id=\"sell_promise\" type=\"singleCheck\"><value>true</value></field>"},
      {0x100000, "<field id=\"startTime\" type=\"singleCheck\"><value>2</value></field>",
       "<field id=\"item_status\" type=\"singleCheck\"><value>2</value></field>"},
      {0x200000, "",
       "<field id=\"item_size_weight\" type=\"complex\"><complex-value><field id=\"item_size\" type=\"input\">"
       "<value>bulk:0.5</value></field><field id=\"item_weight\" type=\"input\"><value>1.5</value></field>"
       "</complex-value></field>"},
      {0x400000,
       "<field id=\"wirelessDesc\" type=\"input\"><value>&lt;wapDesc&gt;&lt;img&gt;https://img.example/w1.jpg?a=1"
       "&amp;amp;b=2&lt;/img&gt;&lt;txt&gt;文字&lt;/txt&gt;&lt;img&gt;https://img.example/w2.jpg&lt;/img&gt;"
       "&lt;/wapDesc&gt;</value></field>",
       "<field id=\"wap_desc\" type=\"complex\"><complex-value><field id=\"wap_desc_content\" type=\"complex\">"
       "<complex-value><field id=\"wap_desc_content_content\" type=\"input\"><value>https://img.example/w1.jpg?a=1"
       "&amp;b=2</value></field><field id=\"wap_desc_content_type\" type=\"singleCheck\"><value>image</value>"
       "</field></complex-value></field></complex-value></field>"},
      {0x800000, "<field id=\"stuffStatus\" type=\"singleCheck\"><value>5</value></field>", ""},
      {0x1000000, "<field id=\"item_type\" type=\"singleCheck\"><value>b</value></field>",
       "<field id=\"item_type\" type=\"singleCheck\"><value>b</value></field>"},
      {0x2000000, "<field id=\"barcode\" type=\"input\"><value>690&lt;1</value></field>",
       "<field id=\"barcode\" type=\"input\"><value>690&lt;1</value></field>"},
      {0x4000000,
       "<field id=\"deliveryTimeType\" type=\"singleCheck\"><value>2</value></field>"
       "<field id=\"tbDeliveryTime\" type=\"singleCheck\"><value>7</value></field>",
       ""},
      {0x8000000, "", ""},
  };
  return cases;
}

}  // namespace

TEST_F(ItemParamBuilderTest, EmptyMaskAndFixedTmallFields) {
  // With no bit set the frame must still be complete, since the result is read as a document
  // either way.
  EXPECT_EQ(Doc(""), Taobao(0, local));
  EXPECT_EQ(Doc(""), Tmall(0, online, 1));
  // partial 0 adds the fixed fields even though the mask is 0, and the auction point comes after
  // them.
  EXPECT_EQ(Doc(std::string(kFixed) + "<field id=\"auction_point\" type=\"input\"><value>0.5</value></field>"),
            Tmall(0, online, 0));
  // Without a stored auction point the field is left out, not written as an empty or zero value.
  online.auction_point.Empty();
  EXPECT_EQ(Doc(kFixed), Tmall(0, online, 0));
  CString none;
  // A null item with every bit set must give the empty document, not a crash and not an empty
  // string.
  BuildItemParamXml(none, 0xFFFFFFFF, nullptr);
  EXPECT_EQ(Doc(""), none.GetString());
}

TEST_F(ItemParamBuilderTest, EachGroupAlone) {
  for (const BitCase& c : BitCases()) {
    // Puts the bit in hex into any failure message, since the loop would otherwise not tell which
    // row went wrong.
    SCOPED_TRACE(testing::Message() << std::hex << "bit 0x" << c.bit);
    // The whole document is compared, so this also proves that a bit does not bring in fields of
    // another group.
    EXPECT_EQ(Doc(c.taobao), Taobao(c.bit, local));
    EXPECT_EQ(Doc(c.tmall), Tmall(c.bit, online));
  }
}

// The groups stand in the builders' own order, the edit mask leaving out the stuff status
// and the item type.
TEST_F(ItemParamBuilderTest, EveryGroupInOrderAndTheEditMask) {
  std::string all = Taobao(0xFFFFFFFF, local);
  // This mask is 0xFFFFFFFF without 0x800000 and 0x1000000, the bits of the stuff status and the
  // item type.
  std::string edit = Taobao(0xFE7FFFFF, local);
  EXPECT_NE(all.find("stuffStatus"), std::string::npos);
  EXPECT_EQ(edit.find("stuffStatus"), std::string::npos);
  EXPECT_EQ(edit.find("item_type"), std::string::npos);
  EXPECT_EQ(Tmall(0xFE7FFFFF, online, 0).find("item_type"), std::string::npos);
  // The order is not that of the bits: the stuff status, bit 0x800000, comes first, and the
  // barcode, bit 0x2000000, stands between the outer id and the pictures. Some ids are quoted to
  // match the whole id; a bare images would also fit images_0, and a bare sku would fit skuPrice.
  std::vector<std::string> order = {"stuffStatus", "item_type", "\"title\"", "catProp", "saleProp",
                                    "\"sku\"", "customize", "globalStock", "departurePlace", "\"price\"",
                                    "quantity", "outerId", "\"barcode\"", "\"images\"", "\"desc\"",
                                    "wirelessDesc", "shopcat", "subStock", "tbExtractWay", "invoice",
                                    "warranty", "sellPromise", "startTime", "deliveryTimeType"};
  size_t at = 0;
  for (const std::string& id : order) {
    // Each search starts where the last one hit, so an id that stands too early is not found and
    // counts as a failure.
    size_t found = all.find(id, at);
    EXPECT_NE(found, std::string::npos) << id;
    // A miss leaves the place unchanged. Taking over npos would make every later search fail as
    // well and hide which id is the wrong one.
    if (found != std::string::npos) at = found;
  }
}

// A Tmall shop writes its category properties only: no sale properties, SKUs or pictures.
TEST_F(ItemParamBuilderTest, TmallWritesNoSalePropertiesOrSkus) {
  EXPECT_EQ(Doc(""), Tmall(0x80 | 0x100, online));
  // Adding the sale property and SKU bits must change nothing, even beside a group that does write
  // fields.
  EXPECT_EQ(Tmall(0x2, online), Tmall(0x2 | 0x80 | 0x100, online));
}

// A category without stored properties that cannot be fetched: an ordinary shop writes its
// properties from the item's props, a Tmall shop none.
TEST_F(ItemParamBuilderTest, UnknownCategoryWritesFromTheItemsStrings) {
  // Catalogue stores nothing for 777. The expected text keeps the split between brand and colour
  // and the picture of the black value, which comes from the item's own rows, but has no
  // inputValue because the names are known only from the catalogue.
  local.cid = online.cid = "777";
  EXPECT_EQ(Doc("<field id=\"catProp\" type=\"complex\"><complex-value><field id=\"p-20000\" type=\"singleCheck\">"
                "<value>3271</value></field></complex-value></field>"
                "<field id=\"saleProp\" type=\"complex\"><complex-value><field id=\"prop_1627207\" "
                "type=\"multiCheck\"><values><value img=\"https://img.example/black.jpg?x=1&amp;y=2\">28341</value>"
                "<value>28332</value></values></field></complex-value></field>" +
                Skus("", "")),
            Taobao(0x2 | 0x80 | 0x100, local));
  EXPECT_EQ(Doc(""), Tmall(0x2 | 0x80 | 0x100, online));
}

// One change to the base item, applied to a copy for each shop kind, with the mask to build and
// the two inner texts expected. The name is only for the failure message.
struct ItemCase {
  const char* name;
  std::function<void(CGoodsInfo&)> change;
  DWORD mask;
  std::string taobao;
  std::string tmall;
};

TEST_F(ItemParamBuilderTest, ItemValuesDecideTheFields) {
  // Relative to the clock, so that the time still lies ahead whenever the tests run. The expected
  // number of seconds can therefore not be a fixed text.
  CString future = LocalTime(3);
  long long futureSeconds = 0;
  {
    CGoodsInfo probe;
    probe.approve_status = "onsale";
    probe.list_time = future;
    // The seconds come from the same conversion the listing fields rest on, and the result 1
    // confirms that an onsale item with this time counts as listed later. If this fails, the rows
    // that use the seconds would mean nothing, so the test stops.
    ASSERT_EQ(1, ItemListingTime(probe, &futureSeconds));
  }
  std::string seconds = std::to_string(futureSeconds);
  // In the listing rows, instock gives 2 whatever the time; onsale gives 0 for a past time or one
  // without a clock part, even in 2099, and 1 for a full future time. Ordinary shops then get the
  // seconds with 000 appended, which makes milliseconds, and Tmall shops get plain seconds. An
  // empty outer id or barcode is an empty value for one kind and a field without a value for the
  // other. Lambdas may hold future by reference because it outlives this list.
  const std::vector<ItemCase> cases = {
      {"second-hand", [](CGoodsInfo& g) { g.stuff_status = "second"; }, 0x800000,
       "<field id=\"stuffStatus\" type=\"singleCheck\"><value>6</value></field>", ""},
      {"empty stuff status", [](CGoodsInfo& g) { g.stuff_status.Empty(); }, 0x800000,
       "<field id=\"stuffStatus\" type=\"singleCheck\"><value>5</value></field>", ""},
      {"auction", [](CGoodsInfo& g) { g.type = "a"; }, 0x1000000,
       "<field id=\"item_type\" type=\"singleCheck\"><value>a</value></field>",
       "<field id=\"item_type\" type=\"singleCheck\"><value>b</value></field>"},
      {"no shop categories", [](CGoodsInfo& g) { g.seller_cids.Empty(); }, 0x4000,
       "<field id=\"shopcat\" type=\"multiCheck\"></field>", "<field id=\"seller_cids\" type=\"multiCheck\"></field>"},
      {"empty outer id", [](CGoodsInfo& g) { g.outer_id.Empty(); }, 0x800,
       "<field id=\"outerId\" type=\"input\"><value></value></field>", "<field id=\"outer_id\" type=\"input\"></field>"},
      {"empty barcode", [](CGoodsInfo& g) { g.barcode.Empty(); }, 0x2000000,
       "<field id=\"barcode\" type=\"input\"><value></value></field>", "<field id=\"barcode\" type=\"input\"></field>"},
      {"postage 0", [](CGoodsInfo& g) { g.postage_id = "0"; g.freight_payer = "buyer"; }, 0x10000,
       "<field id=\"tbExtractWay\" type=\"complex\"><complex-value><field id=\"template\" type=\"input\">"
       "<value>0</value></field></complex-value></field>",
       "<field id=\"delivery_way\" type=\"multiCheck\"><values><value>2</value></values></field>"
       "<field id=\"freight_payer\" type=\"singleCheck\"><value>1</value></field>"
       "<field id=\"freight_by_buyer\" type=\"singleCheck\"><value>freight_details</value></field>"
       "<field id=\"freight\" type=\"complex\"><complex-value><field id=\"post_fee\" type=\"input\"><value>5.00</value>"
       "</field><field id=\"ems_fee\" type=\"input\"><value>20.00</value></field><field id=\"express_fee\" "
       "type=\"input\"><value>10.00</value></field></complex-value></field>"},
      {"no postage template", [](CGoodsInfo& g) { g.postage_id.Empty(); }, 0x10000, "",
       "<field id=\"delivery_way\" type=\"multiCheck\"><values><value>2</value></values></field>"
       "<field id=\"freight_payer\" type=\"singleCheck\"><value>2</value></field>"
       "<field id=\"freight_by_buyer\" type=\"singleCheck\"><value>freight_details</value></field>"
       "<field id=\"freight\" type=\"complex\"><complex-value><field id=\"post_fee\" type=\"input\"><value>5.00</value>"
       "</field><field id=\"ems_fee\" type=\"input\"><value>20.00</value></field><field id=\"express_fee\" "
       "type=\"input\"><value>10.00</value></field></complex-value></field>"},
      {"ONSALE with a past list time", [](CGoodsInfo& g) { g.approve_status = "ONSALE"; g.list_time = LocalTime(-3); },
       0x100000, "<field id=\"startTime\" type=\"singleCheck\"><value>0</value></field>",
       "<field id=\"item_status\" type=\"singleCheck\"><value>0</value></field>"},
      {"onsale with a short list time", [](CGoodsInfo& g) { g.approve_status = "onsale"; g.list_time = "2099-01-01"; },
       0x100000, "<field id=\"startTime\" type=\"singleCheck\"><value>0</value></field>",
       "<field id=\"item_status\" type=\"singleCheck\"><value>0</value></field>"},
      {"instock with a future list time", [&](CGoodsInfo& g) { g.list_time = future; }, 0x100000,
       "<field id=\"startTime\" type=\"singleCheck\"><value>2</value></field>",
       "<field id=\"item_status\" type=\"singleCheck\"><value>2</value></field>"},
      {"onsale with a future list time", [&](CGoodsInfo& g) { g.approve_status = "onsale"; g.list_time = future; },
       0x100000, "<field id=\"startTime\" type=\"singleCheck\"><value shelfTime=\"" + seconds + "000\">1</value></field>",
       "<field id=\"item_status\" type=\"singleCheck\"><value>1</value></field><field id=\"start_time\" "
       "type=\"input\"><value>" + seconds + "</value></field>"},
      {"delivery type 1", [](CGoodsInfo& g) { g.delivery_type = 1; }, 0x4000000,
       "<field id=\"deliveryTimeType\" type=\"singleCheck\"><value>0</value></field>", ""},
      {"size 0 with a weight", [](CGoodsInfo& g) { g.item_size = "0"; }, 0x200000, "",
       "<field id=\"item_size_weight\" type=\"complex\"><complex-value><field id=\"item_weight\" type=\"input\">"
       "<value>1.5</value></field></complex-value></field>"},
      {"neither size nor weight", [](CGoodsInfo& g) { g.item_size = "0"; g.item_weight.Empty(); }, 0x200000, "", ""},
      {"no country", [](CGoodsInfo& g) { g.global_stock_country.Empty(); }, 0x30,
       "<field id=\"globalStock\" type=\"complex\"><complex-value><field id=\"globalStockNav\" type=\"singleCheck\">"
       "<value>0</value></field></complex-value></field><field id=\"departurePlace\" type=\"singleCheck\">"
       "<value>0</value></field>",
       "<field id=\"location\" type=\"complex\"><complex-value><field id=\"prov\" type=\"input\"><value>浙江</value>"
       "</field><field id=\"city\" type=\"input\"><value>杭州&lt;</value></field></complex-value></field>"},
      {"wireless text only", [](CGoodsInfo& g) { g.wireless_desc = "<wapDesc><txt>文字</txt></wapDesc>"; }, 0x400000,
       "<field id=\"wirelessDesc\" type=\"input\"><value>&lt;wapDesc&gt;&lt;txt&gt;文字&lt;/txt&gt;&lt;/wapDesc&gt;"
       "</value></field>",
       ""},
      {"wireless not parsable", [](CGoodsInfo& g) { g.wireless_desc = "<wapDesc><img>x"; }, 0x400000,
       "<field id=\"wirelessDesc\" type=\"input\"><value>&lt;wapDesc&gt;&lt;img&gt;x</value></field>", ""},
      // A picture of this machine is never written, in any spelling: the address after it is
      // (the roads move such pictures first and fail the item when one stays).
      {"wireless with local pictures",
       [](CGoodsInfo& g) {
         // One picture is a bare path, the other a file address with a leading blank and capital
         // letters. Both must go together with their img elements, while the text and the web
         // picture stay in order. The Tmall field then takes the web picture, the first one left.
         g.wireless_desc = "<wapDesc><img>/home/卖家/chosen_image/4ed6.jpg</img><img> FILE:///tmp/a.jpg</img>"
                           "<txt>文字</txt><img>https://img.example/w2.jpg</img></wapDesc>";
       },
       0x400000,
       "<field id=\"wirelessDesc\" type=\"input\"><value>&lt;wapDesc&gt;&lt;txt&gt;文字&lt;/txt&gt;&lt;img&gt;"
       "https://img.example/w2.jpg&lt;/img&gt;&lt;/wapDesc&gt;</value></field>",
       "<field id=\"wap_desc\" type=\"complex\"><complex-value><field id=\"wap_desc_content\" type=\"complex\">"
       "<complex-value><field id=\"wap_desc_content_content\" type=\"input\"><value>https://img.example/w2.jpg"
       "</value></field><field id=\"wap_desc_content_type\" type=\"singleCheck\"><value>image</value>"
       "</field></complex-value></field></complex-value></field>"},
      {"no main picture", [](CGoodsInfo& g) { g.pic_path.Empty(); g.num_iid = CGoodsNumIID(5); }, 0x1000,
       "<field id=\"images\" type=\"complex\"><complex-value><field id=\"images_0\" type=\"input\"><value></value>"
       "</field></complex-value></field>",
       "<field id=\"item_images\" type=\"complex\"><complex-value><field id=\"item_image_0\" type=\"input\"><value>"
       "</value></field></complex-value></field>"},
  };
  for (const ItemCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Fresh copies for each row, so a change made by one row does not carry over into the next and
    // the fixture's items stay as they were.
    CGoodsInfo taobao, tmall;
    taobao.CopyFrom(local);
    tmall.CopyFrom(online);
    c.change(taobao);
    c.change(tmall);
    EXPECT_EQ(Doc(c.taobao), Taobao(c.mask, taobao));
    EXPECT_EQ(Doc(c.tmall), Tmall(c.mask, tmall));
  }
}

// The list pictures come from the table of the item's kind: the first five rows, the row
// at position 0 passed over.
TEST_F(ItemParamBuilderTest, PictureRowsOfTheItemsOwnTable) {
  db.UserExecDML("delete from itemimg;");
  // The only row has position 3 but is expected as item_image_1: the ids count the pictures
  // written and do not repeat the stored position.
  db.UserExecDML("insert into itemimg(id,num_iid,url,position) values('1','2002','https://img.example/x.jpg',3);");
  EXPECT_EQ(Doc("<field id=\"item_images\" type=\"complex\"><complex-value><field id=\"item_image_0\" type=\"input\">"
                "<value>https://img.example/m.jpg?a=1&amp;b=2</value></field><field id=\"item_image_1\" "
                "type=\"input\"><value>https://img.example/x.jpg</value></field></complex-value></field>"),
            Tmall(0x1000, online));
  // The other table was not touched, so the local item still has its full set. It ends at images_4
  // although rows for positions 5 and 6 exist.
  EXPECT_NE(Taobao(0x1000, local).find("images_4"), std::string::npos);
  EXPECT_EQ(Taobao(0x1000, local).find("images_5"), std::string::npos);
}

// Every document parses, and the schema reader gives back the item's plain values.
TEST_F(ItemParamBuilderTest, DocumentsReadBackToThePlainValues) {
  struct Read {
    const char* id;
    CString expected;
  };
  // The ASSERT lines return from this lambda only, which therefore must give back nothing. A
  // failure in the first document does not stop the second from being checked.
  auto check = [](const std::string& doc, const std::vector<Read>& reads) {
    // The reader is given bytes and their length, and the document declares itself as utf-8, so
    // the text is converted before it is parsed.
    CString utf8 = AnsiToUtf8String(doc.c_str());
    schematest::MapPtr map(TopSchema::CSchemaReader::ReadXmlForMap(utf8.GetString(), utf8.GetLength(), 1));
    ASSERT_TRUE(map) << doc;
    for (const Read& r : reads) {
      auto it = map->find(r.id);
      // Has to stop here when the id is missing, because the next line looks into the entry found.
      ASSERT_NE(it, map->end()) << r.id;
      EXPECT_EQ(std::string(r.expected.GetString()), TopSchema::CTopSchemaUtil::GetFieldStringValue(it->second)) << r.id;
    }
  };
  // All bits at once, so the values must survive in a full document. The wireless description
  // comes back as the same markup string, with its inner entities unresolved, because the ordinary
  // shop writes it as one escaped text.
  check(Taobao(0xFFFFFFFF, local), {{"title", local.title},
                                    {"price", local.price},
                                    {"outerId", local.outer_id},
                                    {"barcode", local.barcode},
                                    {"desc", local.desc},
                                    {"wirelessDesc", local.wireless_desc}});
  // partial 0 brings in the fixed fields too, so this reads the largest Tmall document. The
  // wireless description is not compared, since here it is split into address and type and no
  // longer equals the stored string.
  check(Tmall(0xFFFFFFFF, online, 0), {{"title", online.title},
                                       {"description", online.desc},
                                       {"outer_id", online.outer_id},
                                       {"postage_id", online.postage_id},
                                       {"price", online.price}});
}

}  // namespace schema_item_param_builder_test
