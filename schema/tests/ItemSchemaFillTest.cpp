// Filling fetched online schemas from a local item, for ordinary shops (camelCase ids, field
// mask) and Tmall shops (snake_case ids, prop_ fields): what reaches the itemParam the writer
// produces from the filled map, with the item's category, picture rows and property pictures
// in a scratch account.

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "foundation/CodePage.h"
#include "foundation/TextList.h"
#include "schema/ComplexField.h"
#include "schema/ComplexValue.h"
#include "schema/ItemSchemaHelper.h"
#include "schema/SchemaHost.h"
#include "schema/TmallItemSchema.h"
#include "schema/SchemaWriter.h"
#include "schema/tests/SchemaTestUtil.h"
#include "store/GoodsInfo.h"
#include "store/StoreHost.h"
#include "store/tests/StoreFixture.h"

namespace schema_item_schema_fill_test {

using namespace TopSchema;
using schematest::MapPtr;

namespace {

// Stands in for the real converter, so a test can tell from the filled map and the call count
// whether the fill made a mobile description out of the HTML one. The fixture holds one instance
// and registers its address with CSchemaHost. Each test gets a new fixture object, so calls starts
// at 0.
class FakeConverter : public CWapDescConverter {
 public:
  // Empty HTML gives an empty result, and any other HTML gives the same fixed answer. The call is
  // counted before that choice, so calls also includes attempts on empty HTML.
  std::string RunHtmlToWapDesc(const std::string& html, const std::string& picPath) override {
    ++calls;
    lastPicPath = picPath;
    return html.empty() ? std::string() : answer;
  }
  // The picture name w9.jpg occurs in no item record. Finding it in wirelessDesc therefore proves
  // that the text came from the converter and not from the item's own wireless_desc, which uses
  // w1.jpg and w2.jpg.
  std::string answer = "<wapDesc><img>https://img.example.com/w9.jpg</img></wapDesc>";
  std::string lastPicPath;
  int calls = 0;
};

// 2099-01-01 08:00:00 in Asia/Shanghai.
const char kFuture[] = "2099-01-01 08:00:00";
// 08:00 at UTC+8 is midnight UTC, which gives 4070908800 seconds. The Tmall start_time expects
// this number as it stands, while the ordinary shop's shelfTime expects milliseconds, so that case
// appends "000" and gets 4070908800000.
const char kFutureSeconds[] = "4070908800";

// Category 50010850: brand (single choice), article number (typed in), colour (sale, colour)
// and a season the Tmall fixture has no field for.
const char kCid[] = "50010850";

// Gives each test a scratch account holding one category and its four properties. The fill is
// handed only a map and an item, so it reaches the database and the converter through global
// pointers, which SetUp installs and TearDown withdraws. Tests choose the shop kind themselves
// with SetSellerType and add picture rows when they need them.
class SchemaFill : public storetest::StoreFixture {
 protected:
  // The order matters: the account database must be open before it is published as the store
  // database and before the property rows go in. Picture rows are left out because they belong to
  // single items, not to the category.
  void SetUp() override {
    StoreFixture::SetUp();
    OpenAccount(db);
    SetStoreLocalDB(&db);
    CSchemaHost::SetWapDescConverter(&converter);
    Property("20000", "品牌", 1, 0, 0, 1, {{"3275069", "耐克"}, {"3275070", "阿迪"}});
    Property("13021751", "货号", 0, 0, 0, 2, {});
    Property("1627207", "颜色分类", 1, 1, 1, 3, {{"28320", "白色"}, {"28321", "黑色"}});
    Property("122216347", "上市年份季节", 1, 0, 0, 4, {{"740132938", "2026年春季"}});
  }
  // Undoes SetUp in reverse. The global pointers refer to members of this fixture object, so they
  // are cleared before the base class cleans up and before the members are destroyed. The seller
  // type is static state too, and resetting it keeps a "B" from one test out of the next.
  void TearDown() override {
    CSchemaHost::SetWapDescConverter(nullptr);
    CSchemaHost::SetSellerType("");
    SetStoreLocalDB(nullptr);
    StoreFixture::TearDown();
  }

  // Adds one category property and its choices. The colour flag is written to both is_sale_prop
  // and is_color_prop, so a colour property here is also a sale property and belongs to saleProp
  // and the SKUs rather than to catProp. An empty value list makes a typed-in property such as
  // 13021751.
  void Property(const char* pid, const char* name, int isEnum, int multi, int colour, int sort,
                std::vector<std::pair<const char*, const char*>> values) {
    CString sql;
    sql.Format(
        "insert into itemprop(cid,pid,name,is_key_prop,is_sale_prop,is_color_prop,is_enum_prop,is_input_prop,"
        "child_template,must,multi,parent_pid,parent_vid,status,sort_order) values('%s','%s','%s',0,%d,%d,%d,0,'',0,%d,"
        "'0','0','normal',%d);",
        kCid, pid, Base64EncodeString(name).GetString(), colour, colour, isEnum, multi, sort);
    // Exactly one row must be inserted. A failed ASSERT leaves only this helper, with the failure
    // recorded, so SetUp itself carries on with the next property.
    ASSERT_EQ(db.SystemExecDML(sql), 1);
    int order = 0;
    for (auto& [vid, vname] : values) {
      // Names are stored Base64-encoded in both tables, while ids stay plain. The sort order
      // counts from 1 in the order the values were passed, so 28320 gets 1 and 28321 gets 2.
      sql.Format("insert into propvalue(cid,pid,vid,name,status,sort_order) values('%s','%s','%s','%s','normal',%d);", kCid,
                 pid, vid, Base64EncodeString(vname).GetString(), ++order);
      ASSERT_EQ(db.SystemExecDML(sql), 1);
    }
  }
  // Picture rows (position, address) of a local item.
  void Pictures(const CGoodsInfo& g, std::vector<std::pair<int, const char*>> rows) {
    // Row ids count from 1 independently of the position, so a list that starts at position 0
    // gives that row id 1. An empty address is stored as it is and plays the part of an upload
    // that failed.
    int id = 0;
    for (auto& [position, url] : rows) {
      CString sql;
      sql.Format("insert into local_itemimg(num_iid,position,url,id,state) values('%s',%d,'%s','%d',0);",
                 g.num_iid.ToString().GetString(), position, url, ++id);
      ASSERT_EQ(db.UserExecDML(sql), 1);
    }
  }
  // The properties text is a pid:vid pair such as 1627207:28320. The address is expected back as
  // the img attribute of exactly that colour's value in saleProp, while the other colour has no
  // img attribute.
  void PropertyPicture(const CGoodsInfo& g, const char* properties, const char* url) {
    CString sql;
    sql.Format("insert into local_itempropimg(num_iid,properties,url,id) values('%s','%s','%s','1');",
               g.num_iid.ToString().GetString(), properties, url);
    ASSERT_EQ(db.UserExecDML(sql), 1);
  }

  // The ordinary shop's full record: every group has a value.
  static CGoodsInfo ShopItem() {
    // Several values carry markup on purpose: the title, the outer ids, the country, the main
    // picture's address and a postage id containing a closing tag. If one were written unescaped,
    // or escaped twice, the exact texts and the read-back tests would differ.
    CGoodsInfo g;
    g.num_iid = 15;
    g.item_state = 1;
    g.type = "fixed";
    g.title = "A&B<童装>";
    g.desc = "<p>春装 &amp; <b>新款</b></p><img src=\"https://img.example.com/d1.jpg?a=1&amp;b=2\">";
    g.wireless_desc = "<wapDesc><img>https://img.example.com/w1.jpg</img><img>https://img.example.com/w2.jpg</img></wapDesc>";
    // The leading and trailing commas leave empty parts when the list is split. Only 1001 and 1003
    // may reach shopcat.
    g.seller_cids = ",1001,1003,";
    g.num = 12;
    g.stuff_status = "new";
    g.price = "99.00";
    g.postage_id = "T</template>1";
    g.approve_status = "instock";
    g.outer_id = "A&1";
    g.barcode = "6920001";
    g.has_invoice = "true";
    g.has_warranty = "false";
    g.sell_promise = 1;
    g.newprepay = 1;
    g.item_size = "0.5";
    g.item_weight = "1.5";
    g.delivery_type = 2;
    g.delivery_time = "7";
    g.global_stock_country = "日本&韩国";
    g.global_stock_type = "2";
    g.sub_stock = 1;
    g.pic_path = "https://img.example.com/main.jpg?x=1&y=2";
    g.cid = kCid;
    // One property string mixes both kinds. The category rows decide where each pair goes: 20000
    // is an ordinary property and ends in catProp, and the two 1627207 pairs are sale values and
    // end in saleProp.
    g.props = "20000:3275069;1627207:28320;1627207:28321";
    g.input_pids = "13021751";
    g.input_str = "货号A&1";
    // Renames colour 28320 for this item. The expected saleProp value and SKU colour then become
    // -1 with inputValue 米白, whereas 28321 has no custom name and keeps its id together with the
    // category's name 黑色.
    g.input_custom_cpv = "1627207:28320:米白";
    g.sku_num = 2;
    // The four SKU lists are parallel and split by comma, so entry n of each belongs to the same
    // SKU. The first is 28320 with stock 5, price 99.00 and outer id S&1; the second is 28321 with
    // 7, 109.00 and S2. sku_num has to agree with them.
    g.sku_properties = "1627207:28320,1627207:28321";
    g.sku_quantities = "5,7";
    g.sku_prices = "99.00,109.00";
    g.sku_outer_ids = "S&1,S2";
    return g;
  }

  // The Tmall shop's full record.
  static CGoodsInfo TmallItem() {
    // Starts from the ordinary record and changes what the Tmall rules look at. Postage "0"
    // together with three fees leads to itemised freight, a list time in the future to a scheduled
    // start, the empty part in seller_cids must be dropped, and item_size "0" must leave the
    // weight standing alone.
    CGoodsInfo g = ShopItem();
    // Differs from the ordinary record's 15, because the picture tables are looked up by this
    // number.
    g.num_iid = 16;
    g.freight_payer = "buyer";
    g.postage_id = "0";
    g.post_fee = "10.00";
    g.express_fee = "12&5";
    g.ems_fee = "20.00";
    g.approve_status = "onsale";
    g.list_time = kFuture;
    g.location_city = "杭州";
    g.location_state = "浙江";
    g.seller_cids = "101,,102";
    g.props += ";122216347:740132938";  // a property without a field in the Tmall schema
    g.input_str = "女装";
    g.sub_stock = 2;
    g.item_size = "0";
    return g;
  }

  // Parses the schema file anew on each call, so every fill starts from the fetched state and
  // cannot see what an earlier case wrote.
  static MapPtr Schema(const char* file) { return schematest::ReadMap(schematest::ReadData(file)); }

  // What the writer puts inside the field's element; "(absent)" without the field.
  static std::string Written(const FieldMap& map, const char* id) {
    // A missing field yields a text no writer output equals, so it can't be mistaken for a field
    // that is present but writes nothing.
    auto it = map.find(id);
    return it == map.end() ? "(absent)" : CSchemaWriter::WriteFieldParamXml(it->second, 0);
  }
  // The itemParam as the marketplace receives it (UTF-8), read back into fields.
  static MapPtr ReadBack(const FieldMap& map) {
    // Converts to UTF-8 before parsing, because the writer's text is in the program's own code
    // page. Comparing fields after this round trip checks escaping and encoding together, which
    // comparing the writer's text alone would not.
    CString wire = AnsiToUtf8String(CSchemaWriter::WriteParamString(map).c_str());
    return schematest::ReadMap(wire.GetString());
  }
  // For fields holding one plain value. The id has to be in the map, so use Written where a field
  // may be missing.
  static std::string Input(const FieldMap& map, const char* id) {
    return CTopSchemaUtil::GetFieldStringValue(map.at(id));
  }

  CLocalDB db;
  FakeConverter converter;
  // Refers to the one global helper, so unlike db and converter it is the same object in every
  // test.
  CItemSchemaHelper& helper = theItemSchemaHelper;
};

// Expected field contents shared by several cases.
const char kTemplateGolden[] =
    R"(<complex-value><field id="template" name="" type="input"><value>T&lt;/template&gt;1</value></field></complex-value>)";
// Child fields stand in id order, here ems_fee, express_fee, post_fee, and not in the order the
// item lists its fees. The same holds for the other expected texts, and a child added to one has
// to go in at its sorted place.
const char kFreightGolden[] =
    R"(<complex-value><field id="ems_fee" name="" type="input"><value>20.00</value></field><field id="express_fee" )"
    R"(name="" type="input"><value>12&amp;5</value></field><field id="post_fee" name="" type="input"><value>10.00)"
    R"(</value></field></complex-value>)";
// Expected whenever the size is "0" and the weight 1.5: a zero size must add no size child beside
// the weight.
const char kWeightOnlyGolden[] =
    R"(<complex-value><field id="item_weight" name="" type="input"><value>1.5</value></field></complex-value>)";

// Builds globalStock for an item with an overseas country. The country must be passed already
// escaped. The type is the value expected in the schema, not the item's own: the cases here pair
// item type "2" with 4674 and "1" with 4738.
std::string StockGolden(const std::string& country, const std::string& type) {
  return R"(<complex-value><field id="country" name="" type="input"><value>)" + country +
         R"(</value></field><field id="globalStockNav" name="" type="singleCheck"><value>1</value></field>)"
         R"(<field id="stockType" name="" type="singleCheck"><value>)" +
         type + "</value></field></complex-value>";
}

// One expected SKU of an ordinary shop. Arguments go in as given, so text with an ampersand must
// be passed escaped, as in S&amp;1. The colour name sits in the inputValue attribute and the
// colour id in the value, and each row also carries the fixed skuQuality.
std::string SkuRow(const std::string& colourName, const std::string& colour, const std::string& outerId,
                   const std::string& price, const std::string& stock) {
  return R"(<complex-values><field id="props" name="" type="complex"><complex-value><field id="p-1627207" name="" )"
         R"(type="singleCheck"><value inputValue=")" +
         colourName + "\">" + colour + R"(</value></field></complex-value></field><field id="skuOuterId" name="" )"
         R"(type="input"><value>)" + outerId + R"(</value></field><field id="skuPrice" name="" type="input"><value>)" +
         price + R"(</value></field><field id="skuQuality" name="" type="singleCheck"><value>mainSku</value></field>)"
         R"(<field id="skuStock" name="" type="input"><value>)" + stock + "</value></field></complex-values>";
}

// A Tmall SKU row; a colour the schema's options lack is not taken.
std::string TmallSkuRow(const std::string& colour, const std::string& outerId, const std::string& price,
                        const std::string& stock) {
  // An empty colour drops the whole prop_1627207 field, not just its value. The rest of the row
  // stays, so an SKU whose colour the schema doesn't offer still sends its outer id, price and
  // quantity.
  std::string colourField = colour.empty() ? std::string()
                                           : R"(<field id="prop_1627207" name="" type="singleCheck"><value>)" + colour +
                                                 "</value></field>";
  return "<complex-values>" + colourField + R"(<field id="sku_outerId" name="" type="input"><value>)" + outerId +
         R"(</value></field><field id="sku_price" name="" type="input"><value>)" + price +
         R"(</value></field><field id="sku_quantity" name="" type="input"><value>)" + stock +
         "</value></field></complex-values>";
}

// A picture module of the mobile description as the module writer fills it.
std::string HotArea(const std::string& id, const std::string& url, const std::string& name = "") {
  // The name attribute falls back to the id. The Tmall full record passes 热区图片 for its first
  // module only, while its second one and both ordinary modules carry their id as name.
  return R"(<field id=")" + id + R"(" name=")" + (name.empty() ? id : name) +
         R"(" type="complex"><complex-value><field id="countHeight" name="" type="singleCheck"><value>true</value>)"
         R"(</field><field id="enable" name="" type="singleCheck"><value>true</value></field><field id="image" )"
         R"(name="" type="complex"><complex-value><field id="height" name="" type="input"><value>1440</value>)"
         R"(</field><field id="url" name="" type="input"><value>)" +
         url + R"(</value></field><field id="width" name="" type="input"><value>1440</value></field>)"
         R"(</complex-value></field></complex-value></field>)";
}

// ---- lookups ----------------------------------------------------------------------------------

TEST_F(SchemaFill, LookupsTakeExactIdsAndSkipNullEntries) {
  // Lookups must match the whole id: "titl" finds nothing although "title" begins with it. A null
  // map gives a null result instead of a crash.
  MapPtr map = Schema("taobao_rule.xml");
  EXPECT_EQ(helper.FindSchemaField(map.get(), "title"), map->at("title"));
  EXPECT_EQ(helper.FindSchemaField(map.get(), "titl"), nullptr);
  EXPECT_EQ(helper.FindSchemaField(nullptr, "title"), nullptr);
  // The null comes first, so a search that looked at an entry's id without testing the pointer
  // would fail before reaching either field.
  FieldList list{nullptr, map->at("price"), map->at("title")};
  EXPECT_EQ(helper.FindFieldInList(list, "title"), map->at("title"));
  // The cast selects the overload for a constant list, which has to find the same field as the
  // other one. The lookup after it shows that ids are case-sensitive.
  EXPECT_EQ(helper.FindFieldInList(static_cast<const FieldList&>(list), "price"), map->at("price"));
  EXPECT_EQ(helper.FindFieldInList(list, "TITLE"), nullptr);
}

// ---- ordinary shops ----------------------------------------------------------------------------

TEST_F(SchemaFill, OrdinaryShopFullRecord) {
  // The shop kind is set before the fill in every test. "C" goes with FillCShopItemSchema and "B"
  // with FillBShopItemSchema.
  CSchemaHost::SetSellerType("C");
  CGoodsInfo g = ShopItem();
  // Seven rows: the main picture's row, an upload that failed, and two beyond the first five.
  Pictures(g, {{0, "https://img.example.com/p0.jpg"},
               {1, "https://img.example.com/p1.jpg?a=1&b=2"},
               {2, ""},
               {3, "https://img.example.com/p3.jpg"},
               {4, "https://img.example.com/p4.jpg"},
               {5, "https://img.example.com/p5.jpg"},
               {6, "https://img.example.com/p6.jpg"}});
  // Gives only the white value a picture, so the expected saleProp shows both forms side by side:
  // one value with an img attribute and one without.
  PropertyPicture(g, "1627207:28320", "https://img.example.com/white.jpg");
  MapPtr map = Schema("taobao_rule.xml");
  helper.FillCShopItemSchemaAllFields(map.get(), &g, 0);

  // The description is already HTML containing &amp;, and escaping it once more for XML gives
  // &amp;amp;. For images, rows 0 to 4 are the five considered: row 0 is replaced by pic_path and
  // row 2 has no address, which leaves p1, p3 and p4 as images_1 to images_3, numbered without a
  // gap.
  const std::vector<std::pair<const char*, std::string>> golden = {
      {"item_type", "<value>b</value>"},
      {"title", "<value>A&amp;B&lt;童装&gt;</value>"},
      {"desc",
       R"(<value>&lt;p&gt;春装 &amp;amp; &lt;b&gt;新款&lt;/b&gt;&lt;/p&gt;&lt;img )"
       R"(src="https://img.example.com/d1.jpg?a=1&amp;amp;b=2"&gt;</value>)"},
      {"shopcat", "<values><value>1001</value><value>1003</value></values>"},
      {"quantity", "<value>12</value>"},
      {"stuffStatus", "<value>5</value>"},
      {"price", "<value>99.00</value>"},
      {"tbExtractWay", kTemplateGolden},
      {"startTime", "<value>2</value>"},
      {"outerId", "<value>A&amp;1</value>"},
      {"barcode", "<value>6920001</value>"},
      {"invoice", "<value>1</value>"},
      {"warranty", "<value>0</value>"},
      {"sellPromise", "<value>1</value>"},
      {"sevenDaySupport", "<value>true</value>"},
      {"deliverVolumn", "<value>0.5</value>"},
      {"deliverWeight", "<value>1.5</value>"},
      {"deliveryTimeType", "<value>2</value>"},
      {"tbDeliveryTime", "<value>7</value>"},
      {"globalStock", StockGolden("日本&amp;韩国", "4674")},
      {"departurePlace", "<value>1</value>"},
      {"subStock", "<value>1</value>"},
      {"images", R"(<complex-value><field id="images_0" name="" type="input"><value>)"
                 R"(https://img.example.com/main.jpg?x=1&amp;y=2</value></field>)"
                 R"(<field id="images_1" name="" type="input"><value>https://img.example.com/p1.jpg?a=1&amp;b=2</value></field>)"
                 R"(<field id="images_2" name="" type="input"><value>https://img.example.com/p3.jpg</value></field>)"
                 R"(<field id="images_3" name="" type="input"><value>https://img.example.com/p4.jpg</value></field>)"
                 R"(</complex-value>)"},
      {"catProp", R"(<complex-value><field id="p-13021751" name="" type="input"><value>货号A&amp;1</value></field>)"
                  R"(<field id="p-20000" name="" type="singleCheck"><value>3275069</value></field></complex-value>)"},
      {"saleProp", R"(<complex-value><field id="p-1627207" name="" type="multiCheck"><values>)"
                   R"(<value img="https://img.example.com/white.jpg" inputValue="米白">-1</value>)"
                   R"(<value inputValue="黑色">28321</value></values></field></complex-value>)"},
      {"sku", SkuRow("米白", "-1", "S&amp;1", "99.00", "5") + SkuRow("黑色", "28321", "S2", "109.00", "7")},
      {"wirelessDesc", R"(<complex-value>)" + HotArea("image_hot_area_0", "https://img.example.com/w1.jpg") +
                           HotArea("image_hot_area_1", "https://img.example.com/w2.jpg") + "</complex-value>"},
  };
  // EXPECT lets the loop go on after a mismatch, so one run reports each wrong field by its id.
  for (const auto& [id, expected] : golden) EXPECT_EQ(Written(*map, id), expected) << id;
  EXPECT_EQ(converter.calls, 0);  // the record has its own mobile description
}

// Each case changes the full record, fills with a mask and checks what the listed fields
// write; fields named in `same` must write what the fetched schema held.
struct MaskCase {
  const char* name;
  DWORD mask;
  std::function<void(CGoodsInfo&)> change;
  std::vector<std::pair<const char*, std::string>> written;
  std::vector<const char*> same;
};

TEST_F(SchemaFill, OrdinaryShopGroupsByMask) {
  CSchemaHost::SetSellerType("C");
  auto none = [](CGoodsInfo&) {};
  // Pairs of cases mark the edges of each rule. A sale in the future gives 1 with a shelfTime,
  // while a past or unreadably short list time gives 0 and stock in the warehouse gives 2. A
  // property alias list takes the place of both props and typed values: catProp then holds only
  // 3275070, without the article number.
  const std::vector<MaskCase> cases = {
      {"title alone", 0x1, none, {{"title", "<value>A&amp;B&lt;童装&gt;</value>"}}, {"price", "quantity", "desc", "sku"}},
      {"price alone writes no SKU", 0x200, none, {{"price", "<value>99.00</value>"}}, {"sku", "catProp", "saleProp"}},
      {"SKUs without SKU count", 0x100, [](CGoodsInfo& g) { g.sku_num = 0; }, {}, {"sku"}},
      {"second-hand in capitals", 0x800000, [](CGoodsInfo& g) { g.stuff_status = "SECOND"; },
       {{"stuffStatus", "<value>6</value>"}}, {}},
      {"any other stuff status", 0x800000, [](CGoodsInfo& g) { g.stuff_status = "used"; },
       {{"stuffStatus", "<value>5</value>"}}, {}},
      {"auction", 0x1000000, [](CGoodsInfo& g) { g.type = "a"; }, {{"item_type", "<value>a</value>"}}, {}},
      {"postage 0", 0x10000, [](CGoodsInfo& g) { g.postage_id = "0"; }, {}, {"tbExtractWay"}},
      {"onsale, future", 0x100000,
       [](CGoodsInfo& g) {
         g.approve_status = "onsale";
         g.list_time = kFuture;
       },
       {{"startTime", std::string("<value shelfTime=\"") + kFutureSeconds + "000\">1</value>"}}, {}},
      {"ONSALE, past", 0x100000,
       [](CGoodsInfo& g) {
         g.approve_status = "ONSALE";
         g.list_time = "2001-09-09 09:46:40";
       },
       {{"startTime", "<value>0</value>"}}, {}},
      {"onsale, short list time", 0x100000,
       [](CGoodsInfo& g) {
         g.approve_status = "onsale";
         g.list_time = "2099-1";
       },
       {{"startTime", "<value>0</value>"}}, {}},
      {"instock", 0x100000, none, {{"startTime", "<value>2</value>"}}, {}},
      {"sell promise flags off", 0x80000,
       [](CGoodsInfo& g) {
         g.sell_promise = 2;
         g.newprepay = 0;
       },
       {}, {"sellPromise", "sevenDaySupport"}},
      {"size 0, weight set", 0x200000, [](CGoodsInfo& g) { g.item_size = "0"; }, {{"deliverWeight", "<value>1.5</value>"}},
       {"deliverVolumn"}},
      {"delivery type 1", 0x4000000, [](CGoodsInfo& g) { g.delivery_type = 1; }, {}, {"deliveryTimeType", "tbDeliveryTime"}},
      {"delivery type 2 without days", 0x4000000, [](CGoodsInfo& g) { g.delivery_time = ""; },
       {{"deliveryTimeType", "<value>2</value>"}}, {"tbDeliveryTime"}},
      {"delivery type 3", 0x4000000, [](CGoodsInfo& g) { g.delivery_type = 3; }, {{"deliveryTimeType", "<value>3</value>"}},
       {"tbDeliveryTime"}},
      {"no overseas stock", 0x10, [](CGoodsInfo& g) { g.global_stock_country = ""; }, {{"globalStock", R"(<complex-value><field id="globalStockNav" name="" type="singleCheck"><value>0</value></field></complex-value>)"},
        {"departurePlace", "<value>0</value>"}}, {}},
      {"overseas stock, type 1", 0x10, [](CGoodsInfo& g) { g.global_stock_type = "1"; }, {{"globalStock", StockGolden("日本&amp;韩国", "4738")}}, {}},
      {"sub-stock 2", 0x8000, [](CGoodsInfo& g) { g.sub_stock = 2; }, {{"subStock", "<value>0</value>"}}, {}},
      {"sub-stock 0", 0x8000, [](CGoodsInfo& g) { g.sub_stock = 0; }, {}, {"subStock"}},
      {"alias list names the values", 0x2, [](CGoodsInfo& g) { g.property_alias = "20000:3275070:品牌:阿迪"; },
       {{"catProp", R"(<complex-value><field id="p-20000" name="" type="singleCheck"><value>3275070</value></field>)"
                    R"(</complex-value>)"}},
       {}},
      {"no property value", 0x2 | 0x80 | 0x100, [](CGoodsInfo& g) { g.props = ""; }, {}, {"catProp", "saleProp", "sku"}},
      {"category without properties", 0x2 | 0x80 | 0x100, [](CGoodsInfo& g) { g.cid = "999"; }, {},
       {"catProp", "saleProp", "sku"}},
  };
  // Never filled, so it remains the reference for what the fetched fields wrote. Each case reads
  // its own map for filling.
  MapPtr fetched = Schema("taobao_rule.xml");
  for (const MaskCase& c : cases) {
    CGoodsInfo g = ShopItem();
    c.change(g);
    MapPtr map = Schema("taobao_rule.xml");
    helper.FillCShopItemSchema(c.mask, map.get(), &g, 0);
    for (const auto& [id, expected] : c.written) EXPECT_EQ(Written(*map, id), expected) << c.name << ": " << id;
    for (const char* id : c.same) EXPECT_EQ(Written(*map, id), Written(*fetched, id)) << c.name << ": " << id;
  }
}

TEST_F(SchemaFill, DescriptionBitsWriteBothDescriptions) {
  CSchemaHost::SetSellerType("C");
  MapPtr fetched = Schema("taobao_rule.xml");
  // The converted flag decides both how many converter calls are expected and which picture must
  // turn up. Either mask bit fills desc and wirelessDesc together, so both bits are tried with and
  // without a usable mobile form.
  struct Case {
    const char* name;
    DWORD mask;
    const char* wireless;
    const char* desc;
    bool converted;
  } cases[] = {
      {"0x2000 with own mobile form", 0x2000, "<wapDesc><img>https://img.example.com/w1.jpg</img></wapDesc>", "<p>x</p>", false},
      {"0x400000 with own mobile form", 0x400000, "<wapDesc><img>https://img.example.com/w1.jpg</img></wapDesc>", "<p>x</p>",
       false},
      {"empty mobile form: converted", 0x2000, "", "<p>x</p>", true},
      {"mobile form without content: converted", 0x400000, "<wapDesc></wapDesc>", "<p>x</p>", true},
  };
  for (const Case& c : cases) {
    CGoodsInfo g = ShopItem();
    g.wireless_desc = c.wireless;
    g.desc = c.desc;
    // The converter belongs to the fixture and lives through the whole loop, so its count has to
    // go back to 0 for each case.
    converter.calls = 0;
    MapPtr map = Schema("taobao_rule.xml");
    helper.FillCShopItemSchema(c.mask, map.get(), &g, 0);
    EXPECT_EQ(Input(*map, "desc"), c.desc) << c.name;
    EXPECT_EQ(converter.calls, c.converted ? 1 : 0) << c.name;
    std::string mobile = Written(*map, "wirelessDesc");
    EXPECT_NE(mobile, Written(*fetched, "wirelessDesc")) << c.name;
    // One picture name is enough to tell the sources apart: w9.jpg comes only from the converter
    // and w1.jpg only from the item.
    EXPECT_NE(mobile.find(c.converted ? "w9.jpg" : "w1.jpg"), std::string::npos) << c.name << ": " << mobile;
    EXPECT_EQ(Written(*map, "title"), Written(*fetched, "title")) << c.name;
    if (c.converted) {
      // The converter must be given the item's main picture. lastPicPath is checked only after a
      // conversion, because otherwise it holds a value from an earlier case or nothing.
      EXPECT_EQ(converter.lastPicPath, g.pic_path.GetString());
    }
  }
  // Neither description: the map keeps what it held; no converter at all: no conversion.
  CGoodsInfo empty = ShopItem();
  empty.desc = "";
  empty.wireless_desc = "";
  MapPtr map = Schema("taobao_rule.xml");
  helper.FillCShopItemSchema(0x2000, map.get(), &empty, 0);
  EXPECT_EQ(Written(*map, "wirelessDesc"), Written(*fetched, "wirelessDesc"));
  EXPECT_EQ(Written(*map, "desc"), Written(*fetched, "desc"));
  CSchemaHost::SetWapDescConverter(nullptr);
  CGoodsInfo pcOnly = ShopItem();
  pcOnly.wireless_desc = "";
  MapPtr unconverted = Schema("taobao_rule.xml");
  helper.FillCShopItemSchema(0x2000, unconverted.get(), &pcOnly, 0);
  // Without a converter the PC description is still written, and only the mobile one stays as
  // fetched. A missing converter must not stop the rest of the group.
  EXPECT_EQ(Input(*unconverted, "desc"), pcOnly.desc.GetString());
  EXPECT_EQ(Written(*unconverted, "wirelessDesc"), Written(*fetched, "wirelessDesc"));
}

TEST_F(SchemaFill, PictureListTakesTheFirstFiveRowsWithAnAddress) {
  CSchemaHost::SetSellerType("C");
  CGoodsInfo g = ShopItem();
  // There is no row at position 0 and no empty address, so all five places go to real pictures.
  // Positions 1 to 5 become images_1 to images_5, and 6 and 7 are left out.
  Pictures(g, {{1, "https://img.example.com/1.jpg"},
               {2, "https://img.example.com/2.jpg"},
               {3, "https://img.example.com/3.jpg"},
               {4, "https://img.example.com/4.jpg"},
               {5, "https://img.example.com/5.jpg"},
               {6, "https://img.example.com/6.jpg"},
               {7, "https://img.example.com/7.jpg"}});
  MapPtr map = Schema("taobao_rule.xml");
  helper.FillCShopItemSchema(0x1000, map.get(), &g, 0);
  auto* images = static_cast<CComplexField*>(map->at("images"));
  ASSERT_NE(images->GetComplexValue(), nullptr);
  EXPECT_EQ(images->GetComplexValue()->GetInputFieldValue("images_0"), g.pic_path.GetString());
  for (int n = 1; n <= 5; ++n) {
    std::string id = "images_" + std::to_string(n);
    EXPECT_EQ(images->GetComplexValue()->GetInputFieldValue(id), "https://img.example.com/" + std::to_string(n) + ".jpg");
  }
  // The main picture plus five rows makes six. This count is what proves that rows 6 and 7 added
  // nothing.
  EXPECT_EQ(images->GetComplexValue()->GetFieldMap().size(), 6u);

  // No picture rows at all: the main picture alone. No main picture: the field as fetched.
  CGoodsInfo other = ShopItem();
  // The rows above were stored under item 15, so item 77 has none in the same database.
  other.num_iid = 77;
  MapPtr alone = Schema("taobao_rule.xml");
  helper.FillCShopItemSchema(0x1000, alone.get(), &other, 0);
  EXPECT_EQ(static_cast<CComplexField*>(alone->at("images"))->GetComplexValue()->GetFieldMap().size(), 1u);
  // The main picture decides for the whole group: with neither a main picture nor rows, the
  // fetched images field has to stay as it was.
  other.pic_path = "";
  MapPtr untouched = Schema("taobao_rule.xml");
  helper.FillCShopItemSchema(0x1000, untouched.get(), &other, 0);
  EXPECT_EQ(Written(*untouched, "images"), Written(*Schema("taobao_rule.xml"), "images"));
}

TEST_F(SchemaFill, SkusGoToDarwinSkuWhenTheSchemaHasNoSku) {
  CSchemaHost::SetSellerType("C");
  CGoodsInfo g = ShopItem();
  MapPtr map = Schema("taobao_rule.xml");
  // The field is released before its entry is erased, as the pointer is needed for the release.
  // With the id gone from the map, the SKUs have to go to darwin_sku, which expects the same child
  // ids.
  CFieldTypeEnumHelper::FreeFieldPtr(map->at("sku"));
  map->erase("sku");
  helper.FillCShopItemSchema(0x100, map.get(), &g, 0);
  auto* darwin = static_cast<CMultiComplexField*>(map->at("darwin_sku"));
  ASSERT_EQ(darwin->GetComplexValues().size(), 2u);
  EXPECT_EQ(darwin->GetComplexValues().front()->GetInputFieldValue("skuPrice"), "99.00");
  EXPECT_EQ(darwin->GetComplexValues().back()->GetInputFieldValue("skuStock"), "7");
  EXPECT_EQ(darwin->GetComplexValues().front()->GetInputFieldValue("skuOuterId"), "S&1");
}

TEST_F(SchemaFill, EditModeUpdatesPropertiesAndReplacesSaleValues) {
  CSchemaHost::SetSellerType("C");
  CGoodsInfo g = ShopItem();
  // Publish mode: catProp becomes the item's properties alone.
  MapPtr publish = Schema("taobao_rule.xml");
  // The last argument selects the mode, 0 for publishing and 1 for editing an online item. The
  // mask covers catProp, saleProp and sku, the groups filled from the item's property strings.
  helper.FillCShopItemSchema(0x2 | 0x80 | 0x100, publish.get(), &g, 0);
  CComplexValue* cat = static_cast<CComplexField*>(publish->at("catProp"))->GetComplexValue();
  ASSERT_NE(cat, nullptr);
  EXPECT_EQ(cat->GetSingleCheckFieldValue("p-20000"), "3275069");
  // The fetched schema already holds prop_13021751 in catProp. In publish mode that online child
  // must vanish, since the item's own values replace the whole complex value.
  EXPECT_EQ(cat->GetField("prop_13021751"), nullptr);
  // Edit mode: the online values stay beside the item's.
  MapPtr edit = Schema("taobao_rule.xml");
  helper.FillCShopItemSchema(0x2 | 0x80 | 0x100, edit.get(), &g, 1);
  cat = static_cast<CComplexField*>(edit->at("catProp"))->GetComplexValue();
  ASSERT_NE(cat, nullptr);
  EXPECT_EQ(cat->GetSingleCheckFieldValue("p-20000"), "3275069");
  // A-100 is the online value from the schema file, kept next to the item's p-20000. The prefixes
  // differ, prop_ for the online child and p- for those the fill writes, so the two don't collide.
  EXPECT_EQ(cat->GetInputFieldValue("prop_13021751"), "A-100");
  auto* sku = static_cast<CMultiComplexField*>(edit->at("sku"));
  ASSERT_EQ(sku->GetComplexValues().size(), 2u);
  EXPECT_EQ(sku->GetComplexValues().front()->GetInputFieldValue("skuPrice"), "99.00");
  EXPECT_EQ(sku->GetComplexValues().front()->GetField("prop_1627207"), nullptr);  // the online rows are gone
  EXPECT_NE(static_cast<CComplexField*>(edit->at("saleProp"))->GetComplexValue(), nullptr);

  // Edit mode with nothing for catProp clears it; publish mode hands the empty text on.
  CGoodsInfo saleOnly = ShopItem();
  // Leaves only a sale value and no typed input, so nothing remains for catProp although props
  // isn't empty.
  saleOnly.props = "1627207:28320";
  saleOnly.input_pids = "";
  saleOnly.input_str = "";
  MapPtr cleared = Schema("taobao_rule.xml");
  helper.FillCShopItemSchema(0x2, cleared.get(), &saleOnly, 1);
  EXPECT_FALSE(cleared->at("catProp")->IsValidValue());
  // Clearing removes the complex value itself. Callers that fetch it after an edit fill must
  // therefore expect null.
  EXPECT_EQ(static_cast<CComplexField*>(cleared->at("catProp"))->GetComplexValue(), nullptr);
  MapPtr kept = Schema("taobao_rule.xml");
  helper.FillCShopItemSchema(0x2, kept.get(), &saleOnly, 0);
  EXPECT_EQ(Written(*kept, "catProp"), Written(*Schema("taobao_rule.xml"), "catProp"));
}

// The item's texts reach the marketplace escaped once and read back as they were.
TEST_F(SchemaFill, OrdinaryShopValuesSurviveTheWire) {
  CSchemaHost::SetSellerType("C");
  CGoodsInfo g = ShopItem();
  MapPtr map = Schema("taobao_rule.xml");
  helper.FillCShopItemSchemaAllFields(map.get(), &g, 0);
  // Reads the writer's output as a new map, so each comparison below is against what a receiver
  // would parse, not against the map just filled.
  MapPtr back = ReadBack(*map);
  ASSERT_TRUE(back);
  EXPECT_EQ(Input(*back, "title"), g.title.GetString());
  EXPECT_EQ(Input(*back, "desc"), g.desc.GetString());
  EXPECT_EQ(Input(*back, "outerId"), g.outer_id.GetString());
  auto* way = static_cast<CComplexField*>(back->at("tbExtractWay"));
  ASSERT_NE(way->GetComplexValue(), nullptr);
  // The hardest value to carry: T</template>1 would end an element early if its brackets weren't
  // escaped, and would come back with visible entities if they were escaped twice.
  EXPECT_EQ(way->GetComplexValue()->GetInputFieldValue("template"), g.postage_id.GetString());
  auto* stock = static_cast<CComplexField*>(back->at("globalStock"));
  ASSERT_NE(stock->GetComplexValue(), nullptr);
  EXPECT_EQ(stock->GetComplexValue()->GetInputFieldValue("country"), g.global_stock_country.GetString());
  auto* images = static_cast<CComplexField*>(back->at("images"));
  EXPECT_EQ(images->GetComplexValue()->GetInputFieldValue("images_0"), g.pic_path.GetString());
  CComplexValue* cat = static_cast<CComplexField*>(back->at("catProp"))->GetComplexValue();
  ASSERT_NE(cat, nullptr);
  EXPECT_EQ(cat->GetInputFieldValue("p-13021751"), g.input_str.GetString());
}

// ---- Tmall shops -------------------------------------------------------------------------------

TEST_F(SchemaFill, TmallShopFullRecord) {
  CSchemaHost::SetSellerType("B");
  CGoodsInfo g = TmallItem();
  g.item_state = 16;  // a listed item: the marketplace item's picture table
  CString sql;
  // Uses itemimg rather than local_itemimg, with 16 as the item's number. If the fill chose the
  // local table for this item_state, t1.jpg would be missing from item_images.
  sql.Format("insert into itemimg(num_iid,position,url,id,state) values('16',1,'https://img.example.com/t1.jpg','1',0);");
  ASSERT_EQ(db.UserExecDML(sql), 1);
  MapPtr map = Schema("tmall_rule.xml");
  helper.FillBShopItemSchema(map.get(), &g, 0);
  // The HTML description goes into a user module with a name and an order of 1, since description
  // is a complex field here. Colour 28320 isn't among this schema's options, so the first SKU row
  // has no colour field, while 28321 is kept. The custom name 米白 appears nowhere.
  const std::vector<std::pair<const char*, std::string>> golden = {
      {"item_type", "<value>b</value>"},
      {"title", "<value>A&amp;B&lt;童装&gt;</value>"},
      {"seller_cids", "<values><value>101</value><value>102</value></values>"},
      {"description", R"(<complex-value><field id="desc_module_user_mods" name="" type="multiComplex"><complex-values>)"
                      R"(<field id="desc_module_user_mod_content" name="" type="input"><value>&lt;p&gt;春装 &amp;amp; )"
                      R"(&lt;b&gt;新款&lt;/b&gt;&lt;/p&gt;&lt;img src="https://img.example.com/d1.jpg?a=1&amp;amp;b=2"&gt;)"
                      R"(</value></field><field id="desc_module_user_mod_name" name="" type="input"><value>description)"
                      R"(</value></field><field id="desc_module_user_mod_order" name="" type="input"><value>1</value>)"
                      R"(</field></complex-values></field></complex-value>)"},
      {"quantity", "<value>12</value>"},
      {"price", "<value>99.00</value>"},
      {"delivery_way", "<value>2</value>"},
      {"freight_payer", "<value>1</value>"},
      {"freight_by_buyer", "<value>freight_details</value>"},
      {"freight", kFreightGolden},
      {"item_status", "<value>1</value>"},
      {"start_time", std::string("<value>") + kFutureSeconds + "</value>"},
      {"outer_id", "<value>A&amp;1</value>"},
      {"barcode", "<value>6920001</value>"},
      {"has_invoice", "<value>true</value>"},
      {"has_warranty", "<value>false</value>"},
      {"sell_promise", "<value>true</value>"},
      {"item_size_weight", kWeightOnlyGolden},
      {"location", R"(<complex-value><field id="city" name="" type="input"><value>杭州</value></field>)"
                   R"(<field id="prov" name="" type="input"><value>浙江</value></field></complex-value>)"},
      {"sub_stock", "<value>false</value>"},
      {"item_images", R"(<complex-value><field id="item_image_0" name="" type="input"><value>)"
                      R"(https://img.example.com/main.jpg?x=1&amp;y=2</value></field><field id="item_image_1" name="" )"
                      R"(type="input"><value>https://img.example.com/t1.jpg</value></field></complex-value>)"},
      {"prop_20000", "<value>3275069</value>"},
      {"prop_13021751", "<value>女装</value>"},
      {"sku", TmallSkuRow("", "S&amp;1", "99.00", "5") + TmallSkuRow("28321", "S2", "109.00", "7")},
      {"wireless_desc", R"(<complex-value>)" + HotArea("image_hot_area_0", "https://img.example.com/w1.jpg", "热区图片") +
                            HotArea("image_hot_area_1", "https://img.example.com/w2.jpg") + "</complex-value>"},
  };
  for (const auto& [id, expected] : golden) EXPECT_EQ(Written(*map, id), expected) << id;
}

TEST_F(SchemaFill, TmallFreight) {
  CSchemaHost::SetSellerType("B");
  const char* freight = kFreightGolden;
  // A null expectation means the field must still write what was fetched. A "seller" payer gives 2
  // and stops there, whatever the postage and fees. Any other payer text gives 1, then a postage
  // id other than "0" or empty selects "postage", and otherwise the three fees select
  // "freight_details".
  struct Case {
    const char* payer;
    const char* postage;
    bool allFees;
    const char* payerValue;
    const char* byBuyer;  // NULL: left as fetched
    const char* postageId;
    bool details;
  } cases[] = {
      {"seller", "0", true, "2", nullptr, nullptr, false},
      {"seller", "123", true, "2", nullptr, nullptr, false},
      {"seller", "0", false, "2", nullptr, nullptr, false},
      {"buyer", "123", true, "1", "postage", "123", false},
      {"buyer", "123", false, "1", "postage", "123", false},
      {"buyer", "0", true, "1", "freight_details", nullptr, true},
      {"buyer", "0", false, "1", nullptr, nullptr, false},
      {"other", "123", false, "1", "postage", "123", false},
      {"other", "0", true, "1", "freight_details", nullptr, true},
      {"other", "", false, "1", nullptr, nullptr, false},
  };
  MapPtr fetched = Schema("tmall_rule.xml");
  for (const Case& c : cases) {
    CGoodsInfo g = TmallItem();
    g.freight_payer = c.payer;
    g.postage_id = c.postage;
    // One missing fee is enough to give up the itemised form. With buyer and postage "0",
    // freight_payer is then written as 1 while freight_by_buyer and freight stay as fetched.
    if (!c.allFees) g.ems_fee = "";
    MapPtr map = Schema("tmall_rule.xml");
    helper.FillBShopItemSchema(map.get(), &g, 0);
    // Names the combination in failure messages, for example buyer/0/fee missing, because the
    // cases have no name of their own.
    std::string label = std::string(c.payer) + "/" + c.postage + (c.allFees ? "/fees" : "/fee missing");
    EXPECT_EQ(Written(*map, "freight_payer"), std::string("<value>") + c.payerValue + "</value>") << label;
    EXPECT_EQ(Written(*map, "freight_by_buyer"),
              c.byBuyer ? std::string("<value>") + c.byBuyer + "</value>" : Written(*fetched, "freight_by_buyer"))
        << label;
    EXPECT_EQ(Written(*map, "postage_id"),
              c.postageId ? std::string("<value>") + c.postageId + "</value>" : Written(*fetched, "postage_id"))
        << label;
    EXPECT_EQ(Written(*map, "freight"), c.details ? std::string(freight) : Written(*fetched, "freight")) << label;
  }
  // No payer: no freight group at all.
  CGoodsInfo g = TmallItem();
  g.freight_payer = "";
  MapPtr map = Schema("tmall_rule.xml");
  helper.FillBShopItemSchema(map.get(), &g, 0);
  // An empty payer differs from an unknown one such as "other": it leaves the four freight fields
  // alone, although postage "0" and all the fees are present.
  for (const char* id : {"freight_payer", "freight_by_buyer", "postage_id", "freight"})
    EXPECT_EQ(Written(*map, id), Written(*fetched, id)) << id;
}

TEST_F(SchemaFill, TmallGroups) {
  CSchemaHost::SetSellerType("B");
  auto none = [](CGoodsInfo&) {};
  // The fill writes every group on each run, so a case differs only through its change to the
  // record. has_invoice is compared exactly, and "TRUE" gives false. A city needs its province,
  // otherwise location is left alone. start_time is written only for a sale in the future.
  const std::vector<MaskCase> cases = {
      {"instock", 0, [](CGoodsInfo& g) { g.approve_status = "instock"; }, {{"item_status", "<value>2</value>"}},
       {"start_time"}},
      {"onsale, past", 0, [](CGoodsInfo& g) { g.list_time = "2001-09-09 09:46:40"; }, {{"item_status", "<value>0</value>"}},
       {"start_time"}},
      {"onsale, short", 0, [](CGoodsInfo& g) { g.list_time = "2099"; }, {{"item_status", "<value>0</value>"}},
       {"start_time"}},
      {"size 0, weight 1.5", 0, none, {{"item_size_weight", kWeightOnlyGolden}}, {}},
      {"neither size nor weight", 0,
       [](CGoodsInfo& g) {
         g.item_size = "";
         g.item_weight = "0";
       },
       {}, {"item_size_weight"}},
      {"city without province", 0, [](CGoodsInfo& g) { g.location_state = ""; }, {}, {"location"}},
      {"sub-stock 1", 0, [](CGoodsInfo& g) { g.sub_stock = 1; }, {{"sub_stock", "<value>true</value>"}}, {}},
      {"invoice text other than true", 0, [](CGoodsInfo& g) { g.has_invoice = "TRUE"; },
       {{"has_invoice", "<value>false</value>"}}, {}},
      {"no sell promise", 0, [](CGoodsInfo& g) { g.sell_promise = 0; }, {}, {"sell_promise"}},
      {"no SKUs", 0, [](CGoodsInfo& g) { g.sku_num = 0; }, {}, {"sku"}},
      {"category without properties", 0, [](CGoodsInfo& g) { g.cid = "999"; }, {}, {"prop_20000", "prop_13021751", "sku"}},
  };
  MapPtr fetched = Schema("tmall_rule.xml");
  for (const MaskCase& c : cases) {
    CGoodsInfo g = TmallItem();
    c.change(g);
    MapPtr map = Schema("tmall_rule.xml");
    helper.FillBShopItemSchema(map.get(), &g, 0);
    for (const auto& [id, expected] : c.written) EXPECT_EQ(Written(*map, id), expected) << c.name << ": " << id;
    for (const char* id : c.same) EXPECT_EQ(Written(*map, id), Written(*fetched, id)) << c.name << ": " << id;
  }
}

TEST_F(SchemaFill, TmallDescriptionAsModuleOrAsText) {
  CSchemaHost::SetSellerType("B");
  CGoodsInfo g = TmallItem();
  MapPtr map = Schema("tmall_rule.xml");
  helper.FillBShopItemSchema(map.get(), &g, 0);
  MapPtr back = ReadBack(*map);
  ASSERT_TRUE(back);
  CComplexValue* description = static_cast<CComplexField*>(back->at("description"))->GetComplexValue();
  ASSERT_NE(description, nullptr);
  auto* mods = dynamic_cast<CMultiComplexField*>(description->GetField("desc_module_user_mods"));
  // Tests the cast and the size together before front() is used, since front() on an empty list is
  // undefined.
  ASSERT_TRUE(mods && mods->GetComplexValues().size() == 1u);
  EXPECT_EQ(mods->GetComplexValues().front()->GetInputFieldValue("desc_module_user_mod_content"), g.desc.GetString());
  EXPECT_EQ(mods->GetComplexValues().front()->GetInputFieldValue("desc_module_user_mod_name"), "description");

  // An input description takes the HTML itself.
  MapPtr plain = schematest::ReadMap(
      "<itemRule><field id=\"description\" type=\"input\"/><field id=\"title\" type=\"input\"/></itemRule>");
  helper.FillBShopItemSchema(plain.get(), &g, 0);
  EXPECT_EQ(Input(*plain, "description"), g.desc.GetString());
  // The item has values for many more groups, but a group without a field in the schema is skipped
  // and no field is created for it.
  EXPECT_EQ(plain->size(), 2u);  // nothing added
}

TEST_F(SchemaFill, TmallValuesSurviveTheWire) {
  CSchemaHost::SetSellerType("B");
  CGoodsInfo g = TmallItem();
  g.freight_payer = "buyer";
  // TmallItem has postage "0", which never writes postage_id. Another id is needed to send this
  // text through the writer, and it selects the "postage" form.
  g.postage_id = "T</template>1";
  MapPtr map = Schema("tmall_rule.xml");
  helper.FillBShopItemSchema(map.get(), &g, 0);
  MapPtr back = ReadBack(*map);
  ASSERT_TRUE(back);
  EXPECT_EQ(Input(*back, "title"), g.title.GetString());
  EXPECT_EQ(Input(*back, "postage_id"), g.postage_id.GetString());
  EXPECT_EQ(Input(*back, "prop_13021751"), "女装");
  CComplexValue* location = static_cast<CComplexField*>(back->at("location"))->GetComplexValue();
  ASSERT_NE(location, nullptr);
  EXPECT_EQ(location->GetInputFieldValue("city"), "杭州");
  EXPECT_EQ(location->GetInputFieldValue("prov"), "浙江");
  auto* sku = static_cast<CMultiComplexField*>(back->at("sku"));
  ASSERT_EQ(sku->GetComplexValues().size(), 2u);
  // Both SKUs come back in order, and the first keeps its outer id unescaped although its colour
  // was left out of the row.
  EXPECT_EQ(sku->GetComplexValues().front()->GetInputFieldValue("sku_outerId"), "S&1");
}

TEST(SchemaInputValue, FirstFieldWhoseIdBeginsWithTheName) {
  // The longer id product_id_x stands before the exact product_id. The result 8801 shows that a
  // matching beginning is enough and that the order in the text decides: an exact match, or a
  // search in sorted id order, would give 8802.
  const char* reply =
      "<itemRule><field id=\"title\" type=\"input\"><value>x</value></field>"
      "<field id=\"product_id_x\" type=\"input\"><value>8801</value></field>"
      "<field id=\"product_id\" type=\"input\"><value>8802</value></field></itemRule>";
  EXPECT_EQ(GetSchemaInputValue(reply, "product_id"), "8801");
  EXPECT_EQ(GetSchemaInputValue(reply, "brand"), "");
  // Broken XML and a null reply give an empty text, the same result as a name that isn't found, so
  // a caller can't tell these cases apart.
  EXPECT_EQ(GetSchemaInputValue("<itemRule><field", "product_id"), "");
  EXPECT_EQ(GetSchemaInputValue(nullptr, "product_id"), "");
}

}  // namespace

}  // namespace schema_item_schema_fill_test
