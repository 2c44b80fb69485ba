// The demo marketplace over the wire, as the program meets it: the lists, details, property
// methods and publishing schemas name the same values; an edit, a new item, a delisting,
// quantities and pictures change what the later replies show; refusals carry Chinese
// sub_msg texts.
#include "tests/fakes/FakeDemo.h"
#include "tests/fakes/FakeMiniXml.h"
#include "tests/fakes/FakeReplyXml.h"
#include "tests/fakes/FakeUtf8.h"
#include "tests/fakes/tests/RawHttp.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace fake_demo_items_test {

namespace {

using fakes::U8;
using Fields = std::map<std::string, std::string>;

// Plays the program's part against a whole demo shop: each test starts a gateway with its own
// FakeDemo, sends signed calls and reads the XML replies back into maps. The usual path is to read
// the shop's state, send a change, then read it again through other methods, so that a change has
// to reach the lists, details and SKUs alike. Refused calls are judged by this function, which
// takes any byte of 0x80 or above as a sign of Chinese text and is false for an empty one. Seed
// data supplies the expected values.
bool Chinese(const std::string& text) {
  for (char c : text)
    if (static_cast<unsigned char>(c) >= 0x80) return true;
  return false;
}

std::string Esc(const std::string& text) { return fakes::FakeGateway::XmlEscape(text); }

std::string SubMsg(const std::string& reply) { return fakes::TextBetween(reply, "<sub_msg>", "</sub_msg>"); }

// The inner text goes in as markup, unescaped, so that fields can nest; plain text has to pass
// through Value first, which escapes it.
std::string Field(const std::string& id, const char* type, const std::string& inner) {
  return "<field id=\"" + id + "\" type=\"" + type + "\">" + inner + "</field>";
}
std::string Value(const std::string& text) { return "<value>" + Esc(text) + "</value>"; }

class DemoMarketTest : public ::testing::Test {
 protected:
  // The demo is built on the gateway before the start, and Started follows once the port is known.
  // Tests change the shop, so each gets a fresh one.
  void SetUp() override {
    demo = std::make_unique<fakes::FakeDemo>(gateway);
    ASSERT_GT(gateway.Start(0), 0);
    demo->Started();
  }
  // These three assignments overwrite what the caller passed, so a test cannot send another
  // session or app key through here; refusals therefore have to come from the other parameters.
  std::string Call(const std::string& method, Fields params) {
    const fakes::FakeShopSeed& seed = demo->Seed();
    params["method"] = method;
    params["app_key"] = seed.appKey;
    params["session"] = seed.session;
    return rawhttp::Call(gateway.Port(), gateway.PlatformNowText(), params, seed.appSecret).body;
  }
  // The elements of the reply's element `name` with their texts (first level).
  static Fields Texts(const std::string& reply, const char* name) {
    // Stays empty when the reply does not parse or lacks the element, so a missing field later
    // reads as an empty string instead of failing here. Of children with the same name the last
    // one wins.
    Fields out;
    std::unique_ptr<fakes::XmlNode> root = fakes::ParseMiniXml(reply);
    const fakes::XmlNode* node = root ? root->Child(name) : nullptr;
    if (node)
      for (const auto& c : node->children) out[c->name] = c->text;
    return out;
  }
  // Asks for a fixed set of fields; a test that needs another one, such as desc, makes the call
  // itself.
  Fields Item(long long numIid) {
    return Texts(Call("taobao.item.seller.get", {{"num_iid", std::to_string(numIid)},
                                                 {"fields", "num_iid,title,price,num,props,props_name,nick,approve_status"}}),
                 "item");
  }
  // Keeps the order of the reply, on which tests rely when they compare SKUs by index. The call
  // names just sku_id, yet callers also read properties and quantity from the result.
  std::vector<Fields> Skus(long long numIid) {
    std::string reply = Call("taobao.item.skus.get", {{"num_iids", std::to_string(numIid)}, {"fields", "sku_id"}});
    std::vector<Fields> out;
    std::unique_ptr<fakes::XmlNode> root = fakes::ParseMiniXml(reply);
    if (const fakes::XmlNode* skus = root ? root->Child("skus") : nullptr)
      for (const auto& sku : skus->children) {
        Fields f;
        for (const auto& c : sku->children) f[c->name] = c->text;
        out.push_back(f);
      }
    return out;
  }
  // One item per page keeps the reply small, as total_results counts the whole list. The -1 for a
  // missing total differs from the 0 of an empty list.
  int Total(const char* method) {
    std::string reply = Call(method, {{"fields", "num_iid"}, {"page_size", "1"}});
    std::unique_ptr<fakes::XmlNode> root = fakes::ParseMiniXml(reply);
    const fakes::XmlNode* total = root ? root->Child("total_results") : nullptr;
    return total ? atoi(total->text.c_str()) : -1;
  }
  // The schema document a schema method answers (entity-escaped twice in "result").
  static std::unique_ptr<fakes::XmlNode> Schema(const std::string& reply) {
    std::unique_ptr<fakes::XmlNode> root = fakes::ParseMiniXml(reply);
    const fakes::XmlNode* result = root ? root->Child("result") : nullptr;
    if (!result) return nullptr;
    // The first parse removed one level of escaping, which leaves text without a root element. The
    // wrapper gives it one, so this parse can remove the second level and the next line can read
    // the schema itself.
    std::unique_ptr<fakes::XmlNode> once = fakes::ParseMiniXml("<r>" + result->text + "</r>");
    return once ? fakes::ParseMiniXml(once->text) : nullptr;
  }
  // The first dress sold in SKUs.
  const fakes::FakeItem& Dress() {
    // The reference points into the seed, which keeps its first values: after an edit, dress.title
    // is still the old title, and tests compare against it.
    for (const fakes::FakeItem& it : demo->Seed().items)
      if (it.cid == 50010850 && !it.skus.empty() && it.approveStatus == "onsale") return it;
    // A function that returns a value cannot use ASSERT, so a missing dress ends the test by
    // exception.
    throw std::runtime_error("no dress");
  }

  fakes::FakeGateway gateway;
  std::unique_ptr<fakes::FakeDemo> demo;
};

// Every "p-<pid>" option value anywhere under the node, as pid:vid.
void OptionValues(const fakes::XmlNode& node, const std::string& pid, std::set<std::string>& out) {
  // Starts from the enclosing property, so options inside nested fields that are not properties
  // themselves still count towards it.
  std::string own = pid;
  if (node.name == "field" && node.Attr("id").rfind("p-", 0) == 0) {
    std::string id = node.Attr("id").substr(2);
    // Cuts a suffix off the id: "p-20000" gives 20000, and "p-20000-1" gives 20000 as well,
    // because a find without a hit makes substr take the whole text.
    own = id.substr(0, id.find('-'));
  }
  // Options outside any property field have no pid and are left out.
  if (node.name == "option" && !pid.empty()) out.insert(pid + ":" + node.Attr("value"));
  for (const auto& c : node.children) OptionValues(*c, own, out);
}

TEST_F(DemoMarketTest, ListsDetailsPropertiesAndSchemasNameTheSameValues) {
  const fakes::FakeItem& dress = Dress();
  Fields item = Item(dress.numIid);
  EXPECT_EQ(dress.props, item["props"]);
  EXPECT_EQ(demo->Seed().nick, item["nick"]);
  // The colons on both sides make sure the name stands as a part of its own in props_name, not
  // inside a longer one.
  EXPECT_NE(std::string::npos, item["props_name"].find(std::string(":") + U8(u8"颜色分类") + ":"));
  std::unique_ptr<fakes::XmlNode> schema = Schema(Call(
      "alibaba.item.publish.schema.distribute.get", {{"market", "taobao"}, {"cat_id", "50010850"}, {"item_type", "b"}}));
  ASSERT_NE(nullptr, schema);
  std::set<std::string> offered;
  OptionValues(*schema, "", offered);
  std::stringstream props(item["props"]);
  // Each pid:vid pair of the item has to be an option of the publishing schema, otherwise the
  // program could not show the item's own values in its form. A closing semicolon yields no empty
  // pair, since getline then finds nothing more to read.
  for (std::string pair; std::getline(props, pair, ';');) EXPECT_TRUE(offered.count(pair)) << pair;
  std::string names = Call("taobao.itemprops.get", {{"cid", "50010850"}, {"fields", "pid,name,prop_values"}});
  for (const char* name : {U8(u8"品牌"), U8(u8"颜色分类"), U8(u8"尺码"), U8(u8"适用季节")})
    EXPECT_NE(std::string::npos, names.find(std::string("<name>") + name + "</name>")) << name;
  EXPECT_EQ(std::string::npos, names.find("<name>black</name>"));
  // An item sold in SKUs lists at its lowest SKU price.
  std::string list = Call("taobao.items.onsale.get", {{"fields", "num_iid,price"}, {"page_size", "200"}});
  EXPECT_EQ(std::string::npos, list.find("<price>0.00</price>"));
  EXPECT_NE(std::string::npos, list.find("<price>" + dress.price + "</price>"));
}

// One item on sale shows a picture of another site in its description, a picture the seller
// can move into the picture space: the site serves it as a JPEG.
TEST_F(DemoMarketTest, OneDescriptionShowsAPictureOfAnotherSite) {
  const long long number = fakes::FakeDemo::kForeignPictureItem;
  Fields item = Texts(Call("taobao.item.seller.get",
                           {{"num_iid", std::to_string(number)}, {"fields", "num_iid,desc,approve_status"}}),
                      "item");
  EXPECT_EQ("onsale", item["approve_status"]);
  std::string address = demo->ForeignPictureAddress();
  // The "other site" is served by the same gateway, so the address can be fetched below once the
  // base URL is cut off.
  ASSERT_EQ(0u, address.find(gateway.BaseUrl() + "/"));
  EXPECT_NE(std::string::npos, item["desc"].find("<img src=\"" + address + "\">")) << item["desc"];
  rawhttp::Reply picture = rawhttp::Exchange(gateway.Port(), "GET", address.substr(gateway.BaseUrl().size()));
  EXPECT_EQ(200, picture.status);
  // The three bytes with which a JPEG file begins.
  EXPECT_EQ("\xff\xd8\xff", picture.body.substr(0, 3));
  int described = 0;
  // Adds 1 for each item whose description holds the address, so the final count shows that no
  // second item carries it.
  for (const fakes::FakeWalkItem& w : demo->Items()) described += w.desc.find(address) != std::string::npos;
  EXPECT_EQ(1, described);
}

// The edit schema carries the item's values; an edit of title, season, prices and one
// quantity lands on the listed item, its SKUs keeping their ids.
TEST_F(DemoMarketTest, AnEditReachesTheListedItem) {
  const fakes::FakeItem& dress = Dress();
  std::unique_ptr<fakes::XmlNode> schema = Schema(Call("alibaba.item.edit.schema.get", {{"item_id", std::to_string(dress.numIid)}}));
  ASSERT_NE(nullptr, schema);
  std::string title;
  for (const auto& f : schema->children)
    if (f->Attr("id") == "title") title = f->Child("value")->text;
  EXPECT_EQ(dress.title, title);
  std::vector<Fields> before = Skus(dress.numIid);
  // Fatal, because the submitted schema and the checks below index into these SKUs.
  ASSERT_EQ(6u, before.size());
  // Builds the whole submission from the SKUs read before the edit and varies just the season, so
  // the refused and the accepted call differ in nothing else.
  auto param = [&](const std::string& season) {
    std::string cat = Field("p-20000", "singleCheck", Value("3275069")) + Field("p-122216347", "singleCheck", Value(season));
    std::string skus;
    for (size_t i = 0; i < before.size(); ++i) {
      std::string pairs;
      // Turns each pair of the SKU into a property field: "1:2" becomes field "p-1" with value
      // "2". The pairs are what ties a submitted row to an existing SKU, as no sku_id is sent.
      std::stringstream in(before[i]["properties"]);
      for (std::string pair; std::getline(in, pair, ';');)
        pairs += Field("p-" + pair.substr(0, pair.find(':')), "singleCheck", Value(pair.substr(pair.find(':') + 1)));
      // Every SKU gets the same price, but just the first a new quantity of 9; the others send
      // back what they had.
      skus += "<complex-values>" + Field("skuPrice", "input", Value("88.00")) +
              Field("skuStock", "input", Value(i == 0 ? "9" : before[i]["quantity"])) +
              Field("props", "complex", "<complex-value>" + pairs + "</complex-value>") + "</complex-values>";
    }
    return "<itemParam>" + Field("title", "input", Value(std::string(U8(u8"秋冬新款 ")) + dress.title)) +
           Field("catProp", "complex", "<complex-value>" + cat + "</complex-value>") + Field("sku", "multiComplex", skus) +
           "</itemParam>";
  };
  // A season the catalogue does not have is refused in Chinese and changes nothing.
  std::string refused = Call("alibaba.item.edit.submit", {{"item_id", std::to_string(dress.numIid)}, {"schema", param("999")}});
  EXPECT_TRUE(Chinese(SubMsg(refused))) << refused;
  // The refused call also carried a new title, so the old one shows that nothing of the submission
  // was applied.
  EXPECT_EQ(dress.title, Item(dress.numIid)["title"]);
  std::string done = Call("alibaba.item.edit.submit", {{"item_id", std::to_string(dress.numIid)}, {"schema", param("740132940")}});
  EXPECT_NE(std::string::npos, done.find("<item_id>" + std::to_string(dress.numIid) + "</item_id>")) << done;
  Fields item = Item(dress.numIid);
  EXPECT_EQ(std::string(U8(u8"秋冬新款 ")) + dress.title, item["title"]);
  // No item price was submitted; 88.00 follows from the SKUs, which all cost that much now.
  EXPECT_EQ("88.00", item["price"]);
  EXPECT_NE(std::string::npos, item["props_name"].find(std::string("122216347:740132940:") + U8(u8"适用季节:秋季")));
  std::vector<Fields> after = Skus(dress.numIid);
  ASSERT_EQ(before.size(), after.size());
  int total = 0;
  for (size_t i = 0; i < after.size(); ++i) {
    // The same ids in the same places mean the edit updated the SKUs instead of replacing them.
    EXPECT_EQ(before[i]["sku_id"], after[i]["sku_id"]);
    total += atoi(after[i]["quantity"].c_str());
  }
  EXPECT_EQ("9", after[0]["quantity"]);
  // The item's own quantity has to equal the sum over its SKUs, including the changed 9.
  EXPECT_EQ(std::to_string(total), item["num"]);
}

TEST_F(DemoMarketTest, APublishedItemIsListedAndTheProbeIsRefusedInChinese) {
  int onsale = Total("taobao.items.onsale.get");
  std::string pictureUrl = gateway.BaseUrl() + "/demo/img/1.jpg";
  // The title is a parameter so that the refusal below can send the same submission with an empty
  // one. It is used in the description too, whose tags Value escapes.
  auto param = [&](const std::string& title) {
    return "<itemParam>" + Field("title", "input", Value(title)) + Field("price", "input", Value("59.90")) +
           Field("quantity", "input", Value("12")) + Field("desc", "input", Value("<p>" + title + "</p>")) +
           Field("images", "complex", "<complex-value>" + Field("images_0", "input", Value(pictureUrl)) + "</complex-value>") +
           Field("catProp", "complex", "<complex-value>" + Field("p-20000", "singleCheck", Value("3275081")) +
                                           Field("p-122276111", "singleCheck", Value("20214")) + "</complex-value>") +
           Field("startTime", "singleCheck", Value("0")) + "</itemParam>";
  };
  std::string title = U8(u8"青川蓝牙机械键盘 新品");
  std::string reply = Call("alibaba.item.publish.distribute.submit",
                           {{"market", "taobao"}, {"cat_id", "110502"}, {"schema", param(title)}});
  std::string id = fakes::TextBetween(reply, "<item_id>", "</item_id>");
  ASSERT_NE("", id) << reply;
  // Listed at once: the new item counts as on sale without a further call.
  EXPECT_EQ(onsale + 1, Total("taobao.items.onsale.get"));
  Fields item = Item(atoll(id.c_str()));
  EXPECT_EQ(title, item["title"]);
  EXPECT_EQ("59.90", item["price"]);
  EXPECT_EQ(demo->Seed().nick, item["nick"]);
  EXPECT_NE(std::string::npos, item["props_name"].find(std::string(U8(u8"品牌:青川"))));
  // Refusals: no title; the platform's verification probe (an empty itemParam in a category
  // of its own); a field the schema does not know.
  struct Case {
    const char* cat;
    std::string schema;
  } cases[] = {{"110502", param("")}, {"50023725", "<itemParam></itemParam>"},
               {"110502", "<itemParam>" + Field("nonsense", "input", Value("1")) + "</itemParam>"}};
  for (const Case& c : cases) {
    std::string refusal =
        Call("alibaba.item.publish.distribute.submit", {{"market", "taobao"}, {"cat_id", c.cat}, {"schema", c.schema}});
    EXPECT_TRUE(Chinese(SubMsg(refusal))) << refusal;
  }
  // Still one more than at the start, so none of the three refused submissions left an item on
  // sale.
  EXPECT_EQ(onsale + 1, Total("taobao.items.onsale.get"));
}

// Delisting moves an item to the warehouse; SKU quantities add up; an uploaded picture is
// served at the address the upload answered; the picture space has Chinese categories.
TEST_F(DemoMarketTest, DelistingQuantitiesAndPicturesChangeTheShop) {
  const fakes::FakeItem& dress = Dress();
  // Both totals are taken before the delisting, as the checks below expect one to fall and the
  // other to rise by exactly 1.
  int onsale = Total("taobao.items.onsale.get"), instock = Total("taobao.items.inventory.get");
  Call("alibaba.item.operate.downshelf", {{"item_id", std::to_string(dress.numIid)}});
  EXPECT_EQ(onsale - 1, Total("taobao.items.onsale.get"));
  EXPECT_EQ(instock + 1, Total("taobao.items.inventory.get"));
  EXPECT_EQ("instock", Item(dress.numIid)["approve_status"]);
  std::vector<Fields> skus = Skus(dress.numIid);
  // Pairs of sku_id and quantity, joined by semicolons. The 0 checks that a sold-out SKU is
  // accepted and simply adds nothing to the sum.
  Call("taobao.skus.quantity.update",
       {{"num_iid", std::to_string(dress.numIid)}, {"skuid_quantities", skus[0]["sku_id"] + ":20;" + skus[1]["sku_id"] + ":0"}});
  int total = 0;
  for (const Fields& s : Skus(dress.numIid)) total += atoi(s.at("quantity").c_str());
  EXPECT_EQ(std::to_string(total), Item(dress.numIid)["num"]);
  EXPECT_EQ("20", Skus(dress.numIid)[0]["quantity"]);

  // A picture as the program uploads it: a signed multipart form with the file part.
  const fakes::FakeShopSeed& seed = demo->Seed();
  Fields form = {{"method", "taobao.picture.upload"}, {"app_key", seed.appKey}, {"session", seed.session},
                 {"picture_category_id", "7002"}, {"image_input_title", "a.jpg"},
                 {"timestamp", gateway.PlatformNowText()}, {"v", "2.0"}, {"format", "xml"}, {"sign_method", "md5"}};
  // The right side is evaluated before form["sign"] creates its entry, so the signature covers the
  // other fields and not itself. The file's bytes are not in the map and stay unsigned.
  form["sign"] = fakes::TopSignature(form, seed.appSecret);
  std::string jpeg = fakes::DemoJpeg(3), body;
  for (const auto& [name, value] : form)
    body += "--B\r\nContent-Disposition: form-data; name=\"" + name + "\"\r\n\r\n" + value + "\r\n";
  // The file part comes last with its raw bytes. The line break after them belongs to the closing
  // boundary, not to the picture, which is why the picture read back below can equal the sent one
  // byte for byte.
  body += "--B\r\nContent-Disposition: form-data; name=\"img\"; filename=\"a.jpg\"\r\nContent-Type: image/jpeg\r\n\r\n" +
          jpeg + "\r\n--B--\r\n";
  // Sent through Exchange because Call has no way to attach a file; the boundary named here has to
  // match the "--B" lines of the body.
  std::string reply = rawhttp::Exchange(gateway.Port(), "POST", "/router/rest", body, "multipart/form-data; boundary=B").body;
  std::string url = fakes::TextBetween(reply, "<picture_path>", "</picture_path>");
  ASSERT_EQ(0u, url.find(gateway.BaseUrl())) << reply;
  EXPECT_EQ(jpeg, rawhttp::Exchange(gateway.Port(), "GET", url.substr(gateway.BaseUrl().size())).body);
  EXPECT_NE(std::string::npos, Call("taobao.picture.pictures.get", {{"picture_category_id", "7002"}}).find(url));
  std::string categories = Call("taobao.picture.category.get", {});
  EXPECT_NE(std::string::npos, categories.find(U8(u8"宝贝主图"))) << categories;
}

// The demo's finished trades as the automatic rating reads them: a trade the seller rated
// leaves the lists of trades the seller has not rated (their totals and pages counted without
// it) and is found among those both sides rated; unfiltered, all stay.
TEST_F(DemoMarketTest, ASellersRatingTakesTheTradeOutOfTheUnratedLists) {
  struct Page {
    std::vector<std::string> tids;
    int total = -1;
  };
  // An empty rateStatus sends no filter at all. A reply that does not parse gives an empty page
  // with total -1, which no check below mistakes for a real total.
  auto sold = [&](const char* rateStatus, int pageNo = 1, int pageSize = 40) {
    Fields params = {{"fields", "tid"}, {"status", "TRADE_FINISHED"}, {"page_no", std::to_string(pageNo)},
                     {"page_size", std::to_string(pageSize)}};
    if (*rateStatus) params["rate_status"] = rateStatus;
    std::unique_ptr<fakes::XmlNode> root = fakes::ParseMiniXml(Call("taobao.trades.sold.get", params));
    Page page;
    if (!root) return page;
    if (const fakes::XmlNode* total = root->Child("total_results")) page.total = atoi(total->text.c_str());
    if (const fakes::XmlNode* trades = root->Child("trades"))
      for (const auto& t : trades->children)
        if (const fakes::XmlNode* tid = t->Child("tid")) page.tids.push_back(tid->text);
    return page;
  };
  const std::vector<std::string> all = sold("RATE_UNSELLER").tids;
  // Fatal, because all[0] to all[2] are used below.
  ASSERT_EQ(all.size(), 3u);
  // Both filters give the same trades at first, since the buyers have rated all three and the
  // seller none.
  EXPECT_EQ(sold("RATE_BUYER_UNSELLER").tids, all);
  EXPECT_TRUE(sold("RATE_BUYER_SELLER").tids.empty());

  std::string reply = Call("taobao.traderate.add",
                           {{"tid", all[0]}, {"role", "seller"}, {"result", "good"}, {"content", "x"}});
  ASSERT_NE(std::string::npos, reply.find("<trade_rate>")) << reply;
  for (const char* unrated : {"RATE_UNSELLER", "RATE_BUYER_UNSELLER"}) {
    SCOPED_TRACE(unrated);
    Page left = sold(unrated);
    EXPECT_EQ(left.tids, (std::vector<std::string>{all[1], all[2]}));
    EXPECT_EQ(left.total, 2);
    // The page is cut after filtering: with two trades left, page 2 of size 1 holds all[2]. Paging
    // over the full list would give all[1] instead.
    EXPECT_EQ(sold(unrated, 2, 1).tids, std::vector<std::string>{all[2]});
  }
  EXPECT_EQ(sold("RATE_BUYER_SELLER").tids, std::vector<std::string>{all[0]});
  // Without a filter the rated trade is still there, in its old place.
  EXPECT_EQ(sold("").tids, all);
}

TEST_F(DemoMarketTest, RefusalsCarryChineseTexts) {
  // Each call is signed and carries the shop's valid session, so the refusal comes from the
  // parameters: item number 1, for instance, or a refresh token other than the shop's.
  struct Case {
    const char* method;
    Fields params;
  } cases[] = {
      {"taobao.item.seller.get", {{"num_iid", "1"}, {"fields", "title"}}},
      {"alibaba.item.edit.schema.get", {{"item_id", "1"}}},
      {"taobao.top.secret.get", {{"secret_version", "9"}, {"random_num", "x"}}},
      {"taobao.item.sku.update", {{"num_iid", std::to_string(Dress().numIid)}, {"properties", "1627207:1"}}},
      {"taobao.top.auth.token.refresh", {{"refresh_token", "other"}}},
  };
  for (const Case& c : cases) {
    std::string reply = Call(c.method, c.params);
    EXPECT_TRUE(Chinese(SubMsg(reply))) << c.method << " " << reply;
  }
}

}  // namespace

}  // namespace fake_demo_items_test
