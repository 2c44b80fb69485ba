// The request catalogue: what each builder puts into its query (read back the way the
// platform reads it), which builders refuse, and that every query the catalogue can build
// passes the fake gateway's signature check with Chinese values.
#include "service/tests/ServiceFixture.h"

#include <functional>
#include <map>
#include <set>

#include "foundation/CodePage.h"
#include "transport/TopResponse.h"

namespace request_catalogue_test {

namespace {

using Params = std::map<std::string, std::string>;
using Build = std::function<CString(CTBService&)>;

// Goes through the fake's form parser, so the tests compare decoded values and not escaped text.
// Being a map, the result has one value per key and keeps no parameter order.
Params Parse(const CString& query) { return fakes::ParseForm(query.GetString()); }

// Reduces a query to its parameter names, so that comparing two sets catches an extra parameter as
// well as a missing one, whatever the values are.
std::set<std::string> Keys(const Params& p) {
  std::set<std::string> keys;
  for (const auto& kv : p) keys.insert(kv.first);
  return keys;
}

// One builder call and what its query must (and must not) hold; an empty query when
// `present` is empty.
struct BuilderCase {
  // Shown through SCOPED_TRACE when a check of this case fails, so it should tell the cases apart.
  const char* name;
  // Runs inside the loop and not when the table is filled, so a record captured by reference is
  // read in the state it has then.
  Build build;
  // Also selects the kind of check: with no entries the builder has to refuse, and `absent` is not
  // looked at.
  Params present;
  // Tested by key, so a parameter sent with an empty value still counts as present and fails the
  // case.
  std::vector<std::string> absent;
};

// Sets only the field list and leaves the other members at their defaults, which lets the tests
// see what the builder does with a page size and page number nobody chose.
CItemsOnsaleQuery OnsaleFields() {
  CItemsOnsaleQuery q;
  q.fields = "num_iid,modified";
  return q;
}

// The ampersand and the spaces matter as much as the Chinese text: an unescaped "&" would end the
// value early when the form is split. The bytes are in the local code page, so they are converted
// with AnsiToUtf8String before being searched for in a request.
const char* const kChinese = "中文 & 值";

}  // namespace

class RequestCatalogueTest : public ServiceTest {};

TEST_F(RequestCatalogueTest, FieldsOnlyOnsaleQueryCarriesTheCommonParametersAndNothingElse) {
  CTBService& s = Service();
  CItemsOnsaleQuery q = OnsaleFields();
  // Seven of these names come with the request itself; "fields" is the one the record adds. With a
  // session key set, "session" makes nine.
  std::set<std::string> common = {"app_key", "fields", "format", "method", "sign", "sign_method",
                                  "timestamp", "v"};
  Params withSession = Parse(s.MakeItemsOnsaleGetRequest(&q));
  std::set<std::string> expected = common;
  expected.insert("session");
  EXPECT_EQ(Keys(withSession), expected);
  EXPECT_EQ(withSession["method"], "taobao.items.onsale.get");
  EXPECT_EQ(withSession["session"], "6100session");
  EXPECT_EQ(withSession["format"], "xml");
  EXPECT_EQ(withSession["sign_method"], "md5");
  EXPECT_EQ(withSession["v"], "2.0");
  // The signature is computed again from the decoded parameters, so it holds only if the builder
  // signed the plain values and not their escaped form. The timestamp is taken from the query too,
  // so the check does not depend on the clock.
  EXPECT_EQ(withSession["sign"], fakes::TopSignature(withSession, "current-secret"));

  // An empty session key must drop the parameter altogether, not send it empty, because the key
  // sets are compared exactly. The key lives in a shared context, so it is put back afterwards;
  // the check in between is an EXPECT, which carries on after a failure and lets the last line
  // run.
  CTransportContext::Get().SetSessionKey("");
  EXPECT_EQ(Keys(Parse(s.MakeItemsOnsaleGetRequest(&q))), common);
  CTransportContext::Get().SetSessionKey("6100session");
}

TEST_F(RequestCatalogueTest, BuildersFollowTheCatalogue) {
  CTBService& s = Service();
  // The table's lambdas capture these records by reference, so they have to stay alive and
  // unchanged until the loop below has run.
  CItemsOnsaleQuery onsale = OnsaleFields();
  CItemsInventoryQuery inventory;
  inventory.fields = "num_iid";
  // Left at its defaults on purpose: the picture list sends its zero page size and page number,
  // whereas the two item lists leave theirs out.
  CPictureListQuery pictures;
  // Has a nick but no field list, so the refusal expected of it can only come from the missing
  // fields.
  CTradesQuery tradesWithoutFields;
  tradesWithoutFields.nick = "买家";
  // page_size stays unset here, and the case expects it to be missing while page_no 2 is sent.
  CTradesQuery sold;
  sold.fields = "tid";
  sold.nick = "买家";
  sold.page_no = 2;
  CProductInfo product;
  // Written in the local code page, while the expected value in the table is spelled as UTF-8
  // bytes, so this case covers the conversion as well as the key's spelling.
  product.property_alias = "20509:28314:大号";

  // Each row gives a name, a call, the parameters expected and the keys that must be missing. Some
  // rows pin a choice between arguments: a product id of 88 is sent alone although a category and
  // props are passed too, and without an id those two go out instead. A quantity of "0", "abc" or
  // "" leaves item_num out, while "3" is sent. The last argument of the brand request turns 0 into
  // provider 8 and 1 into provider 0.
  std::vector<BuilderCase> cases = {
      {"page_size 0 is left out by the on-sale list",
       [&](CTBService& s) { return s.MakeItemsOnsaleGetRequest(&onsale); },
       {{"fields", "num_iid,modified"}}, {"page_size", "page_no"}},
      {"page_size 0 is left out by the inventory list",
       [&](CTBService& s) { return s.MakeItemsInventoryGetRequest(&inventory); },
       {{"fields", "num_iid"}}, {"page_size", "page_no", "banner"}},
      {"page_size 0 is sent by the picture list",
       [&](CTBService& s) { return s.MakePicturePicturesGetRequest(&pictures); },
       {{"page_size", "0"}, {"current_page", "0"}}, {"start_modified_date"}},
      {"tri-state 2 sends false, 1 true, 0 nothing",
       [](CTBService& s) {
         // The five numbers at the end are the tri-state flags: 2 gives is_key_prop=false, 1 gives
         // is_sale_prop=true, and the three zeros send nothing. The 0 after the category is no
         // such flag and goes out as type=0. The null arguments leave pid out.
         return s.MakeItemPropsGetRequest("pid,name", "50010", 0, nullptr, nullptr, 2, 1, 0, 0, 0);
       },
       {{"is_key_prop", "false"}, {"is_sale_prop", "true"}, {"type", "0"}, {"cid", "50010"}},
       {"is_color_prop", "is_enum_prop", "is_input_prop", "session", "pid"}},
      {"joint position -1 sends no position",
       [](CTBService& s) { return s.MakeJointImgRequest("601", "", "i1/a.jpg", 1, 0, -1, 0); },
       {{"method", "taobao.item.joint.img"}, {"is_major", "true"}, {"is_rectangle", "false"}},
       {"position", "id"}},
      {"joint position 0 is sent, Tmall method",
       [](CTBService& s) { return s.MakeJointImgRequest("601", "77", "i1/a.jpg", 0, 1, 0, 1); },
       {{"method", "taobao.item.joint.img.tmall"}, {"position", "0"}, {"id", "77"}}, {}},
      {"item_num 0", [](CTBService& s) { return s.MakeItemSkuDeleteRequest(601, "1:2", "9.9", "0"); },
       {{"num_iid", "601"}, {"ignorewarning", ",ifd_warning,FakeCredit_Warning,"}}, {"item_num"}},
      {"item_num abc", [](CTBService& s) { return s.MakeItemSkuDeleteRequest(601, "1:2", "9.9", "abc"); },
       {{"properties", "1:2"}}, {"item_num"}},
      {"item_num empty", [](CTBService& s) { return s.MakeItemSkuDeleteRequest(601, "1:2", "9.9", ""); },
       {{"item_price", "9.9"}}, {"item_num"}},
      {"item_num 3", [](CTBService& s) { return s.MakeItemSkuDeleteRequest(601, "1:2", "9.9", "3"); },
       {{"item_num", "3"}}, {}},
      {"the user query sends fields but not the nick",
       [](CTBService& s) { return s.MakeUserSellerGetRequest("nick,type", "卖家"); },
       {{"fields", "nick,type"}, {"session", "6100session"}}, {"nick"}},
      {"the user query by session sends the given session",
       [](CTBService& s) { return s.MakeUserSellerGetBySessionRequest("6200other"); },
       {{"session", "6200other"}, {"method", "taobao.user.seller.get"}}, {}},
      {"catalogue brands of an ordinary shop",
       [](CTBService& s) { return s.MakeCatBrandSchemaGetRequest("1512", 0); },
       {{"provider_id", "8"}, {"leaf_cat_id", "1512"}}, {}},
      {"catalogue brands of a Tmall shop",
       [](CTBService& s) { return s.MakeCatBrandSchemaGetRequest("1512", 1); }, {{"provider_id", "0"}}, {}},
      {"areas: fixed fields, no session", [](CTBService& s) { return s.MakeAreasGetRequest(); },
       {{"fields", "id,type,name,parent_id,zip"}}, {"session"}},
      {"server time", [](CTBService& s) { return s.MakeTimeGetRequest(); },
       {{"fields", "time"}, {"session", "6100session"}}, {}},
      {"sold trades name the buyer",
       [&](CTBService& s) { return s.MakeTradesSoldGetRequest(&sold); },
       {{"buyer_nick", "\xe4\xb9\xb0\xe5\xae\xb6"}, {"page_no", "2"}}, {"seller_nick", "page_size"}},
      {"diagnosis list pasted into its JSON",
       [](CTBService& s) { return s.MakeItemDiagnoseListGetRequest("601,602"); },
       {{"req", "{ item_id_list: [601,602]}"}}, {}},
      {"the platform's own key spellings",
       [&](CTBService& s) { return s.MakeProductAddRequest(product); },
       {{"propderty_alias", "20509:28314:\xe5\xa4\xa7\xe5\x8f\xb7"}}, {"property_alias", "session"}},
      {"the keyword search's key", [](CTBService& s) { return s.MakeKfcKeywordSearchRequest("n", "c", "1"); },
       {{"appley", "1"}}, {"apply"}},
      {"the single picture names its date modified_time",
       [](CTBService& s) {
         // Unlike the shared records above, this one lives inside the lambda, which is enough
         // because the query text is finished before the call returns. The record type is the one
         // the picture list uses, but here the date goes out under another key.
         CPictureListQuery q;
         q.modified_date = "2026-01-01 00:00:00";
         return s.MakePictureGetRequest(&q);
       },
       {{"modified_time", "2026-01-01 00:00:00"}}, {"start_modified_date"}},
      {"schema distribute without item_type",
       [](CTBService& s) { return s.MakeSchemaDistributeGetRequest("taobao", "50010", nullptr, nullptr); },
       {{"method", "alibaba.item.publish.schema.distribute.get"}, {"market", "taobao"}}, {"item_type", "spu_id"}},
      {"upshelf always sends its quantity",
       [](CTBService& s) { return s.MakeOperateUpshelfRequest("601", 0); }, {{"quantity", "0"}}, {}},
      {"product by id leaves cid and props out",
       [](CTBService& s) { return s.MakeProductGetRequest("name", "88", "50010", "1:2"); },
       {{"product_id", "88"}}, {"cid", "props", "session"}},
      {"product without id asks by cid and props",
       [](CTBService& s) { return s.MakeProductGetRequest("name", "", "50010", "1:2"); },
       {{"cid", "50010"}, {"props", "1:2"}}, {"product_id"}},
      // Missing records and required arguments: an empty query.
      {"sold trades without a record", [](CTBService& s) { return s.MakeTradesSoldGetRequest(nullptr); }, {}, {}},
      {"sold trades without fields",
       [&](CTBService& s) { return s.MakeTradesSoldGetRequest(&tradesWithoutFields); }, {}, {}},
      {"on-sale list without a record", [](CTBService& s) { return s.MakeItemsOnsaleGetRequest(nullptr); }, {}, {}},
      {"the user query without a nick",
       [](CTBService& s) { return s.MakeUserSellerGetRequest("nick", nullptr); }, {}, {}},
      {"item detail without iid or num_iid",
       [](CTBService& s) { return s.MakeItemSellerGetRequest("title", "", nullptr); }, {}, {}},
      {"picture delete without an id", [](CTBService& s) { return s.MakeItemImgDeleteRequest(601, nullptr); }, {}, {}},
      {"shop update with nothing to change",
       [](CTBService& s) { return s.MakeShopUpdateRequest(nullptr, nullptr, nullptr); }, {}, {}},
  };
  for (const BuilderCase& c : cases) {
    // The checks in the loop are EXPECTs, so one failing case does not hide the later ones, and
    // this trace tells which case a message belongs to.
    SCOPED_TRACE(c.name);
    CString query = c.build(s);
    // A refused call returns an empty string, so there is nothing to parse and the remaining
    // checks are skipped.
    if (c.present.empty()) {
      EXPECT_TRUE(query.IsEmpty()) << query.GetString();
      continue;
    }
    Params p = Parse(query);
    // operator[] adds a missing key with an empty value, so a missing parameter shows up as a
    // mismatch. That works because the expected values in the table are not empty; an expected ""
    // would also match a parameter that was never sent.
    for (const auto& kv : c.present) EXPECT_EQ(p[kv.first], kv.second) << kv.first;
    // count() does not insert, so looking for an absent key leaves the map as it is. A key must
    // not be listed as both present and absent.
    for (const std::string& key : c.absent) EXPECT_EQ(p.count(key), 0u) << key;
  }
}

// Every builder that builds, with Chinese text in its values, against the gateway: the
// signature always holds; a method the fake does not know is answered with code 22.
TEST_F(RequestCatalogueTest, EveryBuiltQueryPassesTheSignatureCheckWithChineseValues) {
  CTBService& s = Service();
  const char* t = kChinese;
  // Each record below gets the fields its builder needs to avoid a refusal, plus the Chinese text
  // in a free-text member. Several are shared: `pictures` serves the list and the single picture,
  // `trades` the bought and sold lists, and `rate` both rating requests.
  CItemsOnsaleQuery onsale;
  onsale.fields = "num_iid";
  onsale.q = t;
  onsale.page_size = 20;
  CItemsInventoryQuery inventory;
  inventory.fields = "num_iid";
  inventory.q = t;
  inventory.banner = "for_shelved";
  CFenxiaoProductsQuery fenxiao;
  fenxiao.fields = "pid";
  fenxiao.outer_id = t;
  CPictureListQuery pictures;
  pictures.title = t;
  pictures.page_size = 40;
  pictures.current_page = 1;
  CPictureCountQuery count;
  count.title = t;
  CShippingsQuery shippings;
  shippings.fields = "tid";
  shippings.buyer_nick = t;
  CTradesQuery trades;
  trades.fields = "tid";
  trades.nick = t;
  CTradeRateRequest rate;
  rate.tid = "1";
  rate.role = "seller";
  rate.result = "good";
  rate.content = t;
  CProductInfo product;
  product.name = t;
  product.cid = "50010";

  // The order matters at the end: a check after the loop expects the last request to be the
  // product schema update, so new builders go before it. Ten of the 87 entries pass no Chinese
  // text, for instance the server time and the areas, and are here for their signature alone.
  std::vector<Build> builds = {
      [&](CTBService& s) { return s.MakeOperateDeleteRequest(t); },
      [&](CTBService& s) { return s.MakeOperateUpshelfRequest(t, 3); },
      [&](CTBService& s) { return s.MakeOperateDownshelfRequest(t); },
      [&](CTBService& s) { return s.MakePublishSubmitRequest("taobao", "50010", "", "", t); },
      [&](CTBService& s) { return s.MakePublishSchemaGetRequest("taobao", "b", "50010", t, ""); },
      [&](CTBService& s) { return s.MakeSchemaDistributeGetRequest("taobao", "50010", t, ""); },
      [&](CTBService& s) { return s.MakePublishPropsGetRequest("taobao", "50010", "", t, "20000"); },
      [&](CTBService& s) { return s.MakePropsDistributeGetRequest("taobao", "50010", "", t, "20000"); },
      [&](CTBService& s) { return s.MakePublishMarketGetRequest(); },
      [&](CTBService& s) { return s.MakeEditSchemaGetRequest(t); },
      [&](CTBService& s) { return s.MakeEditSubmitRequest("601", t, "50010", ""); },
      [&](CTBService& s) { return s.MakeEditFastUpdateRequest("601", t, "50010", ""); },
      [&](CTBService& s) { return s.MakePublishDistributeSubmitRequest("taobao", "50010", "", "", t, t); },
      [&](CTBService& s) { return s.MakeItemCatsGetRequest("cid,name", "0", "", t); },
      [&](CTBService& s) { return s.MakeItemPropsGetRequest(t, "50010", 1, "", "", 1, 2, 0, 1, 2); },
      [&](CTBService& s) { return s.MakeItemPropValuesGetRequest("vid", "50010", 1, t); },
      [&](CTBService& s) { return s.MakeItemCatsListGetRequest("0", t); },
      [&](CTBService& s) { return s.MakeSellerCatsListGetRequest(t); },
      [&](CTBService& s) { return s.MakeSpuGetRequest("id", "50010", t); },
      [&](CTBService& s) { return s.MakeItemPropGetRequest("50010", "20000", t); },
      [&](CTBService& s) { return s.MakeItemPropListGetRequest("50010", "20000", t); },
      [&](CTBService& s) { return s.MakeTimeGetRequest(); },
      [&](CTBService& s) { return s.MakeAreasGetRequest(); },
      [&](CTBService& s) { return s.MakeQualificationDisplayGetRequest(t, "601", "50010"); },
      [&](CTBService& s) { return s.MakeKfcKeywordSearchRequest(t, t, "1"); },
      [&](CTBService& s) { return s.MakeWholesaleCategoryGetRequest(); },
      [&](CTBService& s) { return s.MakeFenxiaoProductsGetRequest(&fenxiao); },
      [&](CTBService& s) { return s.MakeItemsOnsaleGetRequest(&onsale); },
      [&](CTBService& s) { return s.MakeItemsInventoryGetRequest(&inventory); },
      [&](CTBService& s) { return s.MakeItemSellerGetRequest(t, "", "601"); },
      [&](CTBService& s) { return s.MakeItemImgDeleteRequest(601, t); },
      [&](CTBService& s) { return s.MakePropImgDeleteRequest(601, t); },
      [&](CTBService& s) { return s.MakeItemSkuGetRequest("sku_id", t, "5"); },
      [&](CTBService& s) { return s.MakeItemSkuAddRequest(601, "1:2", "3", "9.9", t); },
      [&](CTBService& s) { return s.MakeItemSkusGetRequest("601", t); },
      [&](CTBService& s) { return s.MakeItemSkuUpdateRequest(601, "1:2", "3", "9.9", t); },
      [&](CTBService& s) { return s.MakeItemSkuDeleteRequest(601, t, "9.9", "2"); },
      [&](CTBService& s) { return s.MakeDeliveryTemplatesGetRequest(t); },
      [&](CTBService& s) { return s.MakeAftersaleGetRequest(); },
      [&](CTBService& s) { return s.MakeItemsSellerListGetRequest("title", "601,602"); },
      [&](CTBService& s) { return s.MakeJointImgRequest("601", t, "i1/a.jpg", 1, 1, 2, 0); },
      [&](CTBService& s) { return s.MakeJointPropImgRequest("601", "", t, "i1/a.jpg", 0); },
      [&](CTBService& s) { return s.MakeItemQuantityUpdateRequest("601", "", t, 5); },
      [&](CTBService& s) { return s.MakeSkusQuantityUpdateRequest("601", t); },
      [&](CTBService& s) { return s.MakeWirelessPictureCheckRequest(t); },
      [&](CTBService& s) { return s.MakeWirelessContentCheckRequest(t); },
      [&](CTBService& s) { return s.MakeItemUpdateTitleRequest("601", t); },
      [&](CTBService& s) { return s.MakePictureCategoryGetRequest("", t, "sys", "0"); },
      [&](CTBService& s) { return s.MakePicturePicturesGetRequest(&pictures); },
      [&](CTBService& s) { return s.MakePicturePicturesCountRequest(&count); },
      [&](CTBService& s) { return s.MakePictureGetRequest(&pictures); },
      [&](CTBService& s) { return s.MakePictureDeleteRequest(t); },
      [&](CTBService& s) { return s.MakePictureIsReferencedGetRequest(t); },
      [&](CTBService& s) { return s.MakePictureUserInfoGetRequest(); },
      [&](CTBService& s) { return s.MakeProductsSearchRequest("name", t, "", "", 10, 1); },
      [&](CTBService& s) { return s.MakeProductGetRequest("name", "", "50010", t); },
      [&](CTBService& s) { return s.MakeProductAddRequest(product); },
      [&](CTBService& s) { return s.MakeCatBrandSchemaGetRequest(t, 1); },
      [&](CTBService& s) { return s.MakeTopSecretGetRequest(1, "rnd", t); },
      [&](CTBService& s) { return s.MakeSecTokenGetRequest(t, "", ""); },
      [&](CTBService& s) { return s.MakeClientTokenGetRequest(t); },
      [&](CTBService& s) { return s.MakeItemDiagnoseListGetRequest("601"); },
      [&](CTBService& s) { return s.MakeShippingsSendGetRequest(&shippings); },
      [&](CTBService& s) { return s.MakeShopSellerGetRequest(t); },
      [&](CTBService& s) { return s.MakeShopUpdateRequest(t, t, t); },
      [&](CTBService& s) { return s.MakeShopRemainShowcaseGetRequest(); },
      [&](CTBService& s) { return s.MakeShopCatsListGetRequest(t); },
      [&](CTBService& s) { return s.MakeTradesBoughtGetRequest(&trades); },
      [&](CTBService& s) { return s.MakeTradesSoldGetRequest(&trades); },
      [&](CTBService& s) { return s.MakeTradeFullinfoGetRequest("1", t); },
      [&](CTBService& s) { return s.MakeTradeGetRequest("1", t); },
      [&](CTBService& s) { return s.MakeTradesGetRequest("601", t, "n", 10, 1); },
      [&](CTBService& s) { return s.MakeOrdersGetRequest(t, "601", "n", 10, 1); },
      [&](CTBService& s) { return s.MakeTradeRateListAddRequest(&rate); },
      [&](CTBService& s) { return s.MakeTradeRatesGetRequest("tid", "seller", "get", t, 10, 1); },
      [&](CTBService& s) { return s.MakeTradeRateAddRequest(&rate); },
      [&](CTBService& s) { return s.MakeUserSellerGetBySessionRequest("6100session"); },
      [&](CTBService& s) { return s.MakeUserSellerGetRequest("nick", t); },
      [&](CTBService& s) { return s.MakeAuthTokenRefreshRequest(t); },
      [&](CTBService& s) { return s.MakeAuthTokenCreateRequest(t, "u"); },
      [&](CTBService& s) { return s.MakeProductMatchSchemaGetRequest(t); },
      [&](CTBService& s) { return s.MakeProductSchemaMatchRequest("50010", t); },
      [&](CTBService& s) { return s.MakeProductSchemaGetRequest(t); },
      [&](CTBService& s) { return s.MakeProductAddSchemaGetRequest("50010", t); },
      [&](CTBService& s) { return s.MakeProductSchemaAddRequest("50010", "1", t); },
      [&](CTBService& s) { return s.MakeProductUpdateSchemaGetRequest(t); },
      [&](CTBService& s) { return s.MakeProductSchemaUpdateRequest("88", t); },
  };
  // The gateway's parameters are searched as UTF-8, so the text is converted once here.
  std::string chineseUtf8 = AnsiToUtf8String(t).GetString();
  // Counts parameters, not requests: a call that sends the text in two parameters adds two.
  int withChinese = 0;
  for (size_t i = 0; i < builds.size(); ++i) {
    // The number is the zero-based position in `builds`, so "builder #0" is the delete request.
    SCOPED_TRACE("builder #" + std::to_string(i));
    CString body = builds[i](s);
    // An ASSERT, because the code below takes the newest request as the one just sent. Without a
    // body to post there would be nothing valid to inspect, so the whole test stops.
    ASSERT_FALSE(body.IsEmpty());
    tag_XMLElement* root = nullptr;
    CString errorText;
    // The result code is ignored on purpose, since a method without a handler is an error here but
    // its signature is still checked. The root pointer and the error text are new in each round,
    // so nothing carries over from the previous builder.
    s.PostSync(kGatewayTop, body, body.GetLength(), nullptr, &root, errorText);
    FreeXmlNodePtr(root);
    // PostSync has returned by now, so the last entry in the log is the request of this round. It
    // is copied out of the log.
    fakes::GatewayRequest seen = gateway.Requests().back();
    EXPECT_TRUE(seen.signatureOk) << seen.Param("method");
    // Find returns -1 when the text does not occur. Code 25 is the platform's answer to an invalid
    // signature, so this checks the reply as the client sees it, next to the gateway's own verdict
    // above.
    EXPECT_EQ(errorText.Find("(25)"), -1) << errorText.GetString();
    // Each comparison adds 0 or 1. The whole text has to be found, so a value cut off at its
    // ampersand would not count.
    for (const auto& kv : seen.params) withChinese += kv.second.find(chineseUtf8) != std::string::npos;
  }
  // Guards against the loop passing without really testing Chinese values, for example if the
  // builders dropped them. It is a lower bound, so a builder added to the list does not upset it.
  EXPECT_GE(withChinese, 70);
  // A method the gateway has no handler for.
  EXPECT_EQ(gateway.Requests().back().Param("method"), "tmall.product.schema.update");
  // Fresh variables, so the code checked below can only come from this call.
  tag_XMLElement* root = nullptr;
  CString errorText;
  CString body = s.MakeShopRemainShowcaseGetRequest();
  // Here the result code does matter: the platform's code 22 has to reach the caller as
  // TOP_E_PARAMETER. The error text starts with the code in brackets, and "(22)" is exactly the
  // four characters that Left(4) takes.
  EXPECT_EQ(s.PostSync(kGatewayTop, body, body.GetLength(), nullptr, &root, errorText), TOP_E_PARAMETER);
  EXPECT_EQ(errorText.Left(4), "(22)");
}

}  // namespace request_catalogue_test
