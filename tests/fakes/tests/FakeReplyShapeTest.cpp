// The fake gateway's replies in the platform's shape: records' children in alphabetical
// order with unset fields left out, list wrappers marked, errors echoing the request, a
// comment after the root, and the faults of that shape (indented replies, undeclared
// entities inside lists, pages that stay busy).
#include "tests/fakes/FakeCatalogueMethods.h"
#include "tests/fakes/FakeItemWalkMethods.h"
#include "tests/fakes/FakeUtf8.h"
#include "tests/fakes/tests/RawHttp.h"

#include <gtest/gtest.h>

namespace fake_reply_shape_test {

namespace {

using fakes::FakeGateway;
using fakes::GatewayFault;

class FakeReplyShapeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gateway.AddApp("12345678", "secret-1");
    fakes::AddCatalogueMethods(gateway, catalogue);
    fakes::AddItemWalkMethods(gateway, walks);
    walks.Add(1, 700000000001LL, "2026-03-01 12:00:00", false);
    fakes::FakeWalkItem& it = walks.items[0];
    it.price.clear();  // an item with SKUs: prices, outer ids and barcodes are the SKUs'
    it.outerId.clear();
    it.propsName = "1627207:28320:" + std::string(fakes::U8(u8"颜色")) + ":W;20509:28314:S:S";
    it.itemImgs = {{"0", "https://img.example/0.jpg", "", 0}};
    fakes::FakeWalkSku sku;
    sku.skuId = "31001";
    sku.properties = "1627207:28320";
    sku.price = "10.00";
    sku.outerId = "SKU-1";
    sku.barcode = "6920001";
    sku.quantity = 3;
    it.skus = {sku};
    ASSERT_NE(0, gateway.Start());
  }

  std::string Call(std::map<std::string, std::string> params) {
    params.emplace("app_key", "12345678");
    params.emplace("session", "6100s");
    return rawhttp::Call(gateway.Port(), gateway.PlatformNowText(), params, "secret-1").body;
  }
  std::string Item(const char* fields) {
    return Call({{"method", "taobao.item.seller.get"}, {"num_iid", "700000000001"}, {"fields", fields}});
  }
  // Each text is found, each after the one before it.
  static void ExpectInOrder(const std::string& body, std::initializer_list<const char*> texts) {
    size_t at = 0;
    for (const char* t : texts) {
      size_t found = body.find(t, at);
      ASSERT_NE(std::string::npos, found) << t << " after " << at << " in " << body;
      at = found + 1;
    }
  }

  FakeGateway gateway;
  fakes::FakeCatalogue catalogue;
  fakes::FakeItemWalks walks;
};

const char kDetailFields[] = "title,type,violation,sub_stock,sku,outer_id,price,barcode,list_time,item_img,num_iid,"
                             "props_name,modified";

TEST_F(FakeReplyShapeTest, RecordsListTheirSetFieldsAlphabetically) {
  std::string item = Item(kDetailFields);
  struct Case {
    const char* what;
    std::initializer_list<const char*> order;
  } const cases[] = {
      {"item", {"<item>", "<item_imgs list=\"true\">", "<list_time>", "<modified>", "<num_iid>", "<props_name>",
                "<skus list=\"true\">", "<sub_stock>", "<title>", "<type>", "<violation>", "</item>"}},
      {"picture", {"<item_img><id>0</id><position>0</position><url>", "</item_img>"}},
      {"sku", {"<sku><barcode>6920001</barcode><created>", "<modified>", "<outer_id>SKU-1</outer_id>",
               "<price>10.00</price>", "<properties>", "<quantity>3</quantity>", "<sku_id>",
               "<with_hold_quantity>0</with_hold_quantity></sku>"}},
      {"after the root", {"</item_seller_get_response><!--", "-->"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ExpectInOrder(item, c.order);
  }
  // The item's own price, outer id and barcode are not set: left out, not written empty.
  EXPECT_LT(item.find("<skus"), item.find("<price>"));
  EXPECT_LT(item.find("<skus"), item.find("<outer_id>"));
  EXPECT_LT(item.find("<skus"), item.find("<barcode>"));

  std::string props = Call({{"method", "taobao.itemprops.get"}, {"cid", "16"}, {"fields", "pid,name,prop_values"}});
  ExpectInOrder(props, {"<item_props list=\"true\"><item_prop><is_color_prop>", "<prop_values list=\"true\">",
                        "<prop_value><is_parent>", "<vid>", "</prop_values><sort_order>", "<status>", "</item_prop>"});
}

// An error echoes the request's arguments (its signature and session left out) before its code.
TEST_F(FakeReplyShapeTest, ErrorsCarryTheRequestsArguments) {
  std::string error = Call({{"method", "taobao.no.such"}});
  ExpectInOrder(error, {"<error_response><args list=\"true\"><arg><name>app_key</name><value>12345678</value></arg>",
                        "<name>method</name><value>taobao.no.such</value>", "</args><code>22</code>",
                        "</error_response><!--"});
  EXPECT_EQ(std::string::npos, error.find("<name>sign</name>"));
  EXPECT_EQ(std::string::npos, error.find("6100s"));
  EXPECT_NE(std::string::npos, error.find("<name>sign_method</name>"));
}

TEST_F(FakeReplyShapeTest, IndentedRepliesKeepTheirTexts) {
  gateway.PushFault(GatewayFault::Of(GatewayFault::Kind::Indented), 2);
  ExpectInOrder(Item("title,sku"), {"<item_seller_get_response>\n\t<item>\n\t\t<skus list=\"true\">\n\t\t\t<sku>\n"
                                    "\t\t\t\t<barcode>6920001</barcode>\n",
                                    "\n\t\t<title>", "</title>\n\t</item>\n</item_seller_get_response>\n<!--"});
  ExpectInOrder(Call({{"method", "taobao.no.such"}}), {"<error_response>\n\t<args", "\n\t<code>22</code>\n\t<msg>"});
}

// The entity's ';' lands among the entries of props_name as well as in the title.
TEST_F(FakeReplyShapeTest, UndeclaredEntitiesGoIntoPropsNameAndTitle) {
  gateway.PushFault(GatewayFault::Of(GatewayFault::Kind::UndeclaredEntity));
  std::string item = Item("title,props_name");
  EXPECT_NE(std::string::npos, item.find(":W&le;&nbsp;;20509:28314:S:S</props_name>")) << item;
  EXPECT_NE(std::string::npos, item.find("<title>&le;&nbsp;")) << item;
}

TEST_F(FakeReplyShapeTest, BusyForEverOrTwiceThenAPage) {
  GatewayFault busy = GatewayFault::Busy();
  busy.method = "taobao.items.inventory.get";
  gateway.PushFault(busy, FakeGateway::kForever);
  std::map<std::string, std::string> page{{"method", "taobao.items.inventory.get"}, {"fields", "num_iid"}};
  for (int i = 0; i < 3; ++i)
    EXPECT_NE(std::string::npos, Call(page).find("<sub_code>isp.top-remote-connection-timeout</sub_code>"));
  EXPECT_NE(std::string::npos, Call({{"method", "taobao.time.get"}}).find("<time>"));
  gateway.ClearFaults();
  gateway.PushFault(GatewayFault::CallLimited(), 2);
  std::string replies;
  for (int i = 0; i < 3; ++i) replies += Call(page).find("<code>7</code>") != std::string::npos ? "7 " : "page ";
  EXPECT_EQ("7 7 page ", replies);
}

}  // namespace

}  // namespace fake_reply_shape_test
