// Publishing a local item of a Tmall shop through its standard product, against the fake
// marketplace's product methods. The schema cache, the schema filling, the picture upload and
// the distribute submit belong to other work; here they are doubles that behave as their
// contracts say (the schema caches fetch through the service's own product senders).
#include "service/tests/AccountFixture.h"

#include <filesystem>
#include <fstream>

#include "foundation/CodePage.h"
#include "foundation/FileUtil.h"
#include "service/TmallProducts.h"
#include "tests/fakes/FakeTmallProductMethods.h"

namespace tmall_publish_test {

namespace {

const int64_t kItem = 5001;
const char kCid[] = "50010850";

class TmallService : public CTBService {
 public:
  using CTBService::CTBService;

  // The schema caches: the cache file when present, else fetched into it by the sender.
  CString GetProductMatchSchemaXml(const char* cid) override {
    return Cached(GetModuleDir() + "rule/tmall/pm_" + cid + ".xml",
                  [&](const CString& path) { return GetProductMatchSchema(cid, 0, path, nullptr, 1); });
  }
  CString GetProductAddSchemaXml(const char* cid, const char* brand) override {
    return Cached(GetModuleDir() + "rule/tmall/ap_" + cid + "_" + brand + ".xml",
                  [&](const CString& path) { return GetProductAddSchema(cid, brand, 0, path, nullptr, 1); });
  }
  CString FillMatchSchema(const char*, const CGoodsInfo* goods) const override {
    seen.push_back(std::string(goods->list_time.GetString()) + "|" + goods->auto_repost.GetString());
    return filledMatch;
  }
  CString FillProductSchema(const char*, const CGoodsInfo*) const override { return "<itemParam/>"; }
  TopSchema::FieldMap* GetPublishSchemaFieldMap(const char*, const char*, CNotifyContext*) override {
    return withMap ? new TopSchema::FieldMap : nullptr;
  }
  int UploadPictureFile(const char*, const char* path, HANDLE, CString& url) override {
    uploads.push_back(ReadFileToString(path));
    url = uploadedUrl;
    return 1;
  }
  int32_t SubmitPublishDistribute(const CPublishSubmitParams& params, const char*, CNotifyContext*,
                                  int) override {
    submits.push_back(params);
    return 77;
  }

  CString filledMatch = "prop_20000:3223";
  bool withMap = true;
  CString uploadedUrl = "https://img.fake.example/o'k.jpg";
  mutable std::vector<std::string> seen;
  std::vector<std::string> uploads;
  std::vector<CPublishSubmitParams> submits;

 private:
  template <class Fetch>
  CString Cached(const CString& path, Fetch fetch) {
    if (!FileExists(path) && fetch(path) != 1) return CString();
    return Utf8ToAnsiString(ReadFileToString(path).c_str());
  }
};

class TmallPublishTest : public AccountTest {
 protected:
  void SetUp() override {
    AccountTest::SetUp();
    account.shopType = "B";
    account.seller.type = "B";
    CTBHttpSettings s = SettingsForGateway(gateway.Port());
    s.threads = 2;
    tmall = std::make_unique<TmallService>(s);
    // A picture the seller chose: in the account's picture folder (GBK path, UTF-8 on disk).
    picture = std::string(host.dataDir.GetString()) + "/local_image/main.jpg";
    const std::string onDisk = AnsiToUtf8String(picture.c_str()).GetString();
    std::filesystem::create_directories(std::filesystem::path(onDisk).parent_path());
    std::ofstream(onDisk, std::ios::binary) << "\xff\xd8\xff\xe0jpeg";
    StoreItem("", picture.c_str(), "");
    CItemSourceInfo source;
    source.num_iid = "5001";
    source.item_id = "6021";
    source.item_url = "https://detail.example/6021";
    db.AddItemSource(&source);
    products.SetCanPublish("111", "true");
    products.SetCanPublish("333", "true");
  }
  void TearDown() override {
    tmall.reset();
    AccountTest::TearDown();
  }
  void StoreItem(const char* picPath, const char* picFile, const char* listTime) {
    db.UserExecDML("delete from local_items;");
    CGoodsInfo item;
    item.num_iid = CGoodsNumIID(kItem);
    item.item_state = 1;
    item.edit_state = 1;
    item.cid = kCid;
    item.title = "T";
    item.desc = "<p>a description</p>";
    item.postage_id = "1";
    item.props = "20000:3223;1632501:88";
    item.pic_path = picPath;
    item.picfilepath = picFile;
    item.list_time = listTime;
    item.auto_repost = "true";
    item.barcode = "6901";
    db.UserExecDML(db.InsertItem(&item));
  }
  // One publish as the upload task runs it: the task holds its own reference meanwhile.
  int32_t Publish() {
    CNotifyContext* c = w.MakeContext();
    AddRefContext(c);
    int32_t r = tmall->PublishTmallItem(CGoodsNumIID(kItem), 0xFFFFFF, 0, 0, c);
    NotifyAndReleaseContext(c, WM_UPLOAD_STEP_FINISHED);
    return r;
  }
  int ProductRequests() {
    int n = 0;
    for (const auto& r : gateway.Requests()) n += r.Param("method").rfind("tmall.product.", 0) == 0;
    return n;
  }
  std::string LocalValue(const char* column) {
    return UserValue(("select " + std::string(column) + " from local_items where num_iid='5001';").c_str());
  }

  std::unique_ptr<TmallService> tmall;
  fakes::FakeTmallProductMethods products{gateway};
  TaskWindows w;
  std::string picture;
};

TEST_F(TmallPublishTest, AMatchedProductThatAcceptsItemsIsPublishedWithItsId) {
  Watchdog dog;
  for (const char* match : {"111,222", "111"}) {
    SCOPED_TRACE(match);
    products.SetMatchResult(match);
    tmall->submits.clear();
    EXPECT_EQ(77, Publish());
    ASSERT_EQ(1u, tmall->submits.size());
    const CPublishSubmitParams& p = tmall->submits[0];
    EXPECT_EQ(CString("tmall"), p.market);
    EXPECT_EQ(CString("111"), p.spu_id);
    EXPECT_EQ(CString(kCid), p.cat_id);
    EXPECT_EQ(CString("6901"), p.barcode);
    EXPECT_EQ(CString("{\"item_highest_price\":0,\"item_id\":\"6021\",\"item_lowest_price\":0,"
                      "\"item_url\":\"https://detail.example/6021\"}\n"),
              p.source_item_info);
  }
  EXPECT_EQ("111", LastOf("tmall.product.schema.get").Param("product_id"));
  // The match schema was fetched once and then read from its cache file.
  EXPECT_EQ(1, gateway.CountMethod("tmall.product.match.schema.get"));
  EXPECT_EQ(std::string(fakes::FakeTmallProductMethods::kMatchSchema),
            ReadWhole(dir_ + "rule/tmall/pm_50010850.xml"));
  // The local main picture went up once; its address, quote and all, is the item's now.
  // A copy of the seller's file goes up; the file itself stays.
  EXPECT_EQ((std::vector<std::string>{"\xff\xd8\xff\xe0jpeg"}), tmall->uploads);
  EXPECT_EQ("https://img.fake.example/o'k.jpg", LocalValue("pic_path"));
  EXPECT_EQ("", LocalValue("picfilepath"));
}

TEST_F(TmallPublishTest, AProductMustAcceptItems) {
  Watchdog dog;
  struct Case {
    const char* value;  // NULL: the product's schema has no such field
    bool published;
  } const cases[] = {{"true", true}, {"yes", false}, {"TRUE ", false}, {nullptr, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value ? c.value : "none");
    std::string id = std::to_string(400 + (&c - cases));
    products.SetMatchResult(id);
    if (c.value) products.SetCanPublish(id, c.value);
    tmall->submits.clear();
    int32_t r = Publish();
    EXPECT_EQ(c.published ? 77 : int32_t(0x80000000), r);
    EXPECT_EQ(c.published ? 1u : 0u, tmall->submits.size());
  }
}

// No product matches: one is created; an add reply naming none publishes with product "0".
TEST_F(TmallPublishTest, NoMatchCreatesAProduct) {
  Watchdog dog;
  products.SetMatchResult("");
  products.SetAddedProductId("-");
  EXPECT_EQ(77, Publish());
  ASSERT_EQ(1u, tmall->submits.size());
  EXPECT_EQ(CString("0"), tmall->submits[0].spu_id);
  EXPECT_EQ("3223", LastOf("tmall.product.add.schema.get").Param("brand_id"));
  EXPECT_EQ("<itemParam/>", LastOf("tmall.product.schema.add").Param("xml_data"));
}

// An empty add schema refuses the item without a reason and lists the category: the next
// item of it goes out with product "0" and no product request.
TEST_F(TmallPublishTest, AnEmptyAddSchemaListsTheCategory) {
  Watchdog dog;
  products.SetMatchResult("");
  products.AddCategoryWithoutAddSchema(kCid);
  EXPECT_EQ(int32_t(0x80000000), Publish());
  EXPECT_EQ(1, w.Count("notify 12856 "));
  EXPECT_EQ(1, w.Count("notify 12857 中断传输"));
  EXPECT_EQ("14", LocalValue("edit_state"));
  EXPECT_TRUE(tmall->submits.empty());
  EXPECT_EQ(1, tmall->CTmallProductCategoryManage::Contains(kCid));

  gateway.ClearRequests();
  EXPECT_EQ(77, Publish());
  EXPECT_EQ(0, ProductRequests());
  ASSERT_EQ(1u, tmall->submits.size());
  EXPECT_EQ(CString("0"), tmall->submits[0].spu_id);
}

TEST_F(TmallPublishTest, ACategoryWithoutProductsIsPublishedWithProductZero) {
  Watchdog dog;
  products.AddCategoryWithoutProducts(kCid);
  EXPECT_EQ(77, Publish());
  EXPECT_EQ(1, gateway.CountMethod("tmall.product.match.schema.get"));
  EXPECT_EQ(CString("0"), tmall->submits.at(0).spu_id);
  gateway.ClearRequests();
  EXPECT_EQ(77, Publish());
  EXPECT_EQ(0, ProductRequests());
}

TEST_F(TmallPublishTest, TheMainPictureAndTheListTime) {
  Watchdog dog;
  // An address that is not https and no local file: refused before any product request.
  StoreItem("http://img.example/a.jpg", "", "");
  EXPECT_EQ(int32_t(0x80000000), Publish());
  EXPECT_EQ(1, w.Count("notify 12856 至少一张主图"));
  EXPECT_EQ(0, ProductRequests());
  // An https address passes without an upload.
  StoreItem("https://img.example/a.jpg", "", "2099-01-01 10:00:00");
  tmall->uploads.clear();
  EXPECT_EQ(77, Publish());
  EXPECT_TRUE(tmall->uploads.empty());
  // A future list time keeps the item from being relisted; a past one is dropped.
  StoreItem("https://img.example/a.jpg", "", "2001-01-01 10:00:00");
  EXPECT_EQ(77, Publish());
  EXPECT_EQ((std::vector<std::string>{"2099-01-01 10:00:00|false", "|true"}), tmall->seen);
}

// A blocked account is refused before the item is read: nothing is recorded on it.
TEST_F(TmallPublishTest, ARefusalBeforeTheItemIsReadRecordsNothing) {
  Watchdog dog;
  tmall->m_bNoPermission = 1;
  EXPECT_EQ(int32_t(0x80000000), Publish());
  EXPECT_EQ((std::vector<std::string>{
                "12856 您没有登陆权限，或未通过认证或已被处罚，请去检查自己的权限问题并核实；修正后请重新登录软件！",
                "12857 中断传输", "12854 4"}),
            w.Of("notify"));
  EXPECT_EQ("1", LocalValue("edit_state"));
  EXPECT_EQ(0, ProductRequests());
}

// The schema library reaches the product-schema requests through its host.
TEST_F(TmallPublishTest, TheSchemaLibraryFetchesProductSchemasThroughTheService) {
  TopSchema::CSchemaHost::SetProductSchemaRequests(tmall.get());
  TopSchema::CProductSchemaRequests* requests = TopSchema::CSchemaHost::GetProductSchemaRequests();
  std::string match = dir_ + "rule/tmall/pm_50010850.xml";
  std::string add = dir_ + "rule/tmall/ap_50010850_3223.xml";
  EXPECT_EQ(1, requests->FetchProductMatchSchema(kCid, 0, match));
  EXPECT_EQ(1, requests->FetchProductAddSchema(kCid, "3223", 0, add));
  EXPECT_EQ(std::string(fakes::FakeTmallProductMethods::kAddSchema), ReadWhole(add));
  products.AddCategoryWithoutProducts("99");
  EXPECT_EQ(0, requests->FetchProductMatchSchema("99", 0, dir_ + "rule/tmall/pm_99.xml"));
  EXPECT_FALSE(std::filesystem::exists(dir_ + "rule/tmall/pm_99.xml"));
  EXPECT_EQ(1, tmall->CTmallProductCategoryManage::Contains("99"));
  TopSchema::CSchemaHost::SetProductSchemaRequests(nullptr);
}

// The cache file writer keeps to the program folder's rule/ and replaces files whole.
TEST_F(TmallPublishTest, ReplyFilesAreWrittenOnlyBelowTheRuleFolder) {
  std::string rule = dir_ + "rule/tmall/pm_1.xml";
  EXPECT_TRUE(SaveReplyToFile(rule.c_str(), "&lt;a&gt;中&lt;/a&gt;"));
  EXPECT_EQ(AnsiToUtf8String("<a>中</a>").GetString(), ReadWhole(rule));
  EXPECT_TRUE(SaveReplyToFile(rule.c_str(), "b"));
  EXPECT_EQ("b", ReadWhole(rule));
  for (std::string bad : {dir_ + "rule/../escape.xml", dir_ + "other/x.xml", std::string("/tmp/x.xml"),
                          dir_ + "rule/"}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(SaveReplyToFile(bad.c_str(), "x"));
  }
  EXPECT_FALSE(std::filesystem::exists(dir_ + "escape.xml"));
  EXPECT_EQ(1u, std::distance(std::filesystem::directory_iterator(dir_ + "rule/tmall"),
                              std::filesystem::directory_iterator()));
}

}  // namespace

}  // namespace tmall_publish_test
