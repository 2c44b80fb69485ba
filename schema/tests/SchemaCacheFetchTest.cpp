// The schema cache against the fake gateway, through a schema host whose requests count:
// a cached schema is fetched once per run, the catalogue-brand request of each shop kind, a
// reply without a schema, ids that give no file name, two threads wanting one missing
// schema, a file cut short, and the edit schema fetched every time.

#include <gtest/gtest.h>

#include <atomic>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "foundation/FileUtil.h"
#include "foundation/ResponseBuffer.h"
#include "foundation/tests/ScratchProgramDir.h"
#include "schema/SchemaCache.h"
#include "schema/SchemaHost.h"
#include "schema/SchemaReplyText.h"
#include "schema/tests/SchemaGateway.h"
#include "schema/tests/SchemaTaskWindow.h"
#include "schema/tests/SchemaTestUtil.h"
#include "tests/fakes/FakeGateway.h"
#include "tests/fakes/FakeSchemaMethods.h"
#include "tests/fakes/FakeTmallProductMethods.h"
#include "transport/RequestParams.h"
#include "transport/TBHttp.h"
#include "transport/TransportContext.h"
#include "transport/tests/GatewaySettings.h"

namespace schema_schema_cache_fetch_test {

using TopSchema::CSchemaHost;
using fakes::FakeGateway;

namespace {

// Runs CSchemaCache against a local gateway and judges it by the requests counted, the parameters
// sent and the files left in a scratch directory. On a miss the cache calls the TestRequests
// object installed in CSchemaHost, which posts over CTBHttp; the reply handler puts the schema
// text into a response buffer and, given a path, into a file that later calls read. The seller
// type is also held by CSchemaHost and selects market and folder, so it has to be set before a
// schema is asked for. The fixture installs both and clears them again.
const char kCid[] = "50010";
const char kPublishMethod[] = "alibaba.item.publish.schema.distribute.get";
const char kCatBrandMethod[] = "alibaba.gpu.schema.catbrand.get";
const char kBrandSchema[] =
    "<itemRule><field id=\"brand\" name=\"b\" type=\"singleCheck\"><options><option displayName=\"A &amp; B\" "
    "value=\"3223\"/></options></field></itemRule>";

// An empty text is not a number here, so callers that allow an empty id test for that first.
bool Digits(const std::string& text) {
  if (text.empty()) return false;
  // isdigit is undefined for negative values, which bytes above 127 would be where char is signed;
  // hence the cast.
  for (char c : text)
    if (!isdigit(static_cast<unsigned char>(c))) return false;
  return true;
}

// The reply of a test request: the text of one element into the buffer and the cache file.
struct CTestRequest {
  int bufferId = 0;
  std::string path;
  // Name of the reply element whose text is the schema, such as "match_result".
  std::string element;
};

// Returns 1 when a schema was stored, 0 when the reply holds none, and the error code otherwise.
// It owns both root and userData and frees them on every path.
int32_t OnTestReply(DWORD code, tag_XMLElement* root, void* userData, const char* errorText) {
  auto* r = static_cast<CTestRequest*>(userData);
  int32_t result = int32_t(code);
  if (code == 0) {
    CXMLElement reply(root);
    CXMLElement e = reply.IsValid() ? reply.GetEnum(r->element.c_str(), 0, 15) : nullptr;
    const char* text = e.IsValid() ? e.GetValue() : nullptr;
    // An element with empty text counts as no schema, so neither buffer nor file is touched.
    result = text && *text ? 1 : 0;
    if (result == 1) {
      SetReplyBufferText(r->bufferId, 1, text);
      // An empty path means the schema is not to be kept, as for the edit schema and for ids that
      // give no file name.
      if (r->path.size() > 5) SaveReplyToFile(r->path.c_str(), text);
    }
  } else {
    // On failure the buffer carries the code as its status and the reason as its text.
    SetReplyBufferText(r->bufferId, int(code), errorText);
  }
  // Freed only here, after the buffer and the file have received the text read from the tree.
  FreeXmlNodePtr(root);
  delete r;
  return result;
}

// The service's part, played over the transport: signed requests in the calling thread and
// the cache paths the publishing work makes (digits only).
class TestRequests : public TopSchema::CProductSchemaRequests {
 public:
  // Keeps only a reference, so the CTBHttp object must outlive this one.
  explicit TestRequests(CTBHttp& http) : m_http(http) {}

  int FetchProductMatchSchema(const std::string& cid, int bufferId, const std::string& path) override {
    return Post("tmall.product.match.schema.get", {{"category_id", cid}}, "match_result", bufferId, path);
  }
  int FetchProductAddSchema(const std::string& cid, const std::string& brand, int bufferId,
                            const std::string& path) override {
    return Post("tmall.product.add.schema.get", {{"category_id", cid}, {"brand_id", brand}}, "add_product_rule",
                bufferId, path);
  }
  // The notify context is left unused: Post passes none on to the transport.
  int FetchPublishSchema(const std::string& market, const std::string& cid, const std::string& spu, int bufferId,
                         const std::string& path, CNotifyContext*) override {
    return Post(kPublishMethod, {{"market", market}, {"item_type", "b"}, {"cat_id", cid}, {"spu_id", spu}}, "result",
                bufferId, path);
  }
  // The empty path keeps the edit schema out of the cache files.
  int FetchEditSchema(const std::string& itemId, int bufferId) override {
    return Post("alibaba.item.edit.schema.get", {{"item_id", itemId}}, "result", bufferId, "");
  }
  // Unlike the other fetches, this one goes through PostCatBrandSchemaGet, so the cache's own
  // handling of the reply is tested and not OnTestReply. A Tmall shop asks with provider "0", any
  // other with "8".
  int FetchCatBrandSchema(const std::string& leaf, int tmall, int bufferId, const std::string& path,
                          CNotifyContext* notify) override {
    CString body = Body(kCatBrandMethod, {{"leaf_cat_id", leaf}, {"provider_id", tmall ? "0" : "8"}});
    return CSchemaCache::PostCatBrandSchemaGet(m_http, body, bufferId, path.c_str(), notify, 1);
  }
  // For a seller type "C", cid 50010 with SPU 123 gives rule/taobao/ai_50010_123.xml; an SPU of ""
  // or "0" gives ai_50010.xml. An id with other characters gives no path at all, so it can't lead
  // out of the folder.
  std::string PublishSchemaCachePath(const std::string& cid, const std::string& spu) override {
    if (!Digits(cid) || (!spu.empty() && !Digits(spu))) return "";
    // rfind with position 0 is a prefix test: every seller type starting with B uses the Tmall
    // folder.
    std::string folder = CSchemaHost::GetSellerType().rfind("B", 0) == 0 ? "rule/tmall/ai_" : "rule/taobao/ai_";
    return GetModuleDir().GetString() + folder + cid + (spu.empty() || spu == "0" ? "" : "_" + spu) + ".xml";
  }
  // Product schemas lie in rule/tmall whatever the seller type is.
  std::string ProductMatchSchemaCachePath(const std::string& cid) override {
    return Digits(cid) ? GetModuleDir().GetString() + std::string("rule/tmall/pm_") + cid + ".xml" : "";
  }
  std::string ProductAddSchemaCachePath(const std::string& cid, const std::string& brand) override {
    // A bad brand voids the whole path. Dropping just the suffix would store that brand's schema
    // under the name of the category's own file.
    if (!Digits(cid) || (!brand.empty() && !Digits(brand))) return "";
    return GetModuleDir().GetString() + std::string("rule/tmall/ap_") + cid + (brand.empty() ? "" : "_" + brand) +
           ".xml";
  }

  // Static and public, so a test can build the same request body and call PostCatBrandSchemaGet
  // directly.
  static CString Body(const char* method, std::initializer_list<std::pair<const char*, std::string>> params) {
    CTOPRequestParams p;
    p.InitRequest(method, 1);
    for (const auto& [name, value] : params) p.AddParam(name, value.c_str());
    return p.BuildQuery();
  }

 private:
  int Post(const char* method, std::initializer_list<std::pair<const char*, std::string>> params,
           const char* element, int bufferId, const std::string& path) {
    // Ownership passes to OnTestReply, which deletes the record once the reply is handled.
    auto* r = new CTestRequest{bufferId, path, element};
    return m_http.PostAsync(1, Body(method, params), OnTestReply, r, nullptr, 1);
  }

  CTBHttp& m_http;
};

class SchemaCacheFetchTest : public ScratchProgramDirTest {
 protected:
  SchemaCacheFetchTest() : ScratchProgramDirTest("merchora_schemacache_") {}

  void SetUp() override {
    ScratchProgramDirTest::SetUp();
    // A failure here ends SetUp and skips the test body, but TearDown still runs, with http and
    // requests null.
    ASSERT_NE(0, schematest::StartGateway(gateway));
    http = schematest::GatewayHttp(gateway, 4);
    requests = std::make_unique<TestRequests>(*http);
    CSchemaHost::SetProductSchemaRequests(requests.get());
    // Tests start as a Taobao shop; those about Tmall switch to "B" themselves.
    CSchemaHost::SetSellerType("C");
  }
  void TearDown() override {
    // The host holds a plain pointer, so it is cleared before the object goes. After that requests
    // is released before http, which it refers to, and http before the gateway stops.
    CSchemaHost::SetProductSchemaRequests(nullptr);
    CSchemaHost::SetSellerType("");
    requests.reset();
    http.reset();
    schematest::StopGateway(gateway);
    ScratchProgramDirTest::TearDown();
  }
  bool Exists(const std::string& relative) { return std::filesystem::exists(dir_ + relative); }
  int Count(const char* method) { return gateway.CountMethod(method); }
  std::string LastParam(const char* method, const char* name) {
    std::string value = "<none>";
    for (const auto& r : gateway.Requests())
      if (r.Param("method") == method) value = r.Param(name);
    return value;
  }

  // Declared before the two fakes because they are built on it; members are destroyed in reverse
  // order, so it also outlives them.
  FakeGateway gateway;
  fakes::FakeSchemaMethods schemas{gateway};
  fakes::FakeTmallProductMethods products{gateway};
  std::unique_ptr<CTBHttp> http;
  std::unique_ptr<TestRequests> requests;
};

}  // namespace

// A publishing schema is fetched once per file; its SPU id names a file of its own.
TEST_F(SchemaCacheFetchTest, PublishSchemaIsFetchedOncePerFile) {
  schematest::MapPtr first(CSchemaCache::GetPublishSchemaFieldMap(kCid, "0", nullptr));
  ASSERT_TRUE(first);
  EXPECT_TRUE(first->count("catProp"));
  EXPECT_TRUE(Exists("rule/taobao/ai_50010.xml"));
  EXPECT_EQ("taobao", LastParam(kPublishMethod, "market"));
  // "" and "0" both lead to ai_50010.xml, so this call finds the file and the count stays at 1.
  schematest::MapPtr again(CSchemaCache::GetPublishSchemaFieldMap(kCid, "", nullptr));
  ASSERT_TRUE(again);
  EXPECT_EQ(1, Count(kPublishMethod));
  schematest::MapPtr spu(CSchemaCache::GetPublishSchemaFieldMap(kCid, "123", nullptr));
  ASSERT_TRUE(spu);
  EXPECT_TRUE(Exists("rule/taobao/ai_50010_123.xml"));
  EXPECT_EQ(2, Count(kPublishMethod));
}

// A Tmall shop asks for the Tmall form with spu_id "0" and keeps it in rule/tmall/.
TEST_F(SchemaCacheFetchTest, TmallShopAsksWithSpuZero) {
  CSchemaHost::SetSellerType("B");
  // A null SPU id must go out as "0", and it adds no suffix to the file name.
  schematest::MapPtr map(CSchemaCache::GetPublishSchemaFieldMap(kCid, nullptr, nullptr));
  ASSERT_TRUE(map);
  EXPECT_TRUE(map->count("prop_20000"));
  EXPECT_EQ("0", LastParam(kPublishMethod, "spu_id"));
  EXPECT_EQ("tmall", LastParam(kPublishMethod, "market"));
  EXPECT_TRUE(Exists("rule/tmall/ai_50010.xml"));
}

TEST_F(SchemaCacheFetchTest, CatBrandSchemaOfEachShopKind) {
  // The same schema is registered for both providers, so only the parameter and the folder can
  // tell the two shop kinds apart.
  schemas.SetCatBrandSchema("1512", "0", kBrandSchema);
  schemas.SetCatBrandSchema("1512", "8", kBrandSchema);
  CSchemaHost::SetSellerType("B");
  schematest::MapPtr tmall(CSchemaCache::LoadCatBrandSchema("1512", nullptr));
  ASSERT_TRUE(tmall);
  EXPECT_TRUE(tmall->count("brand"));
  EXPECT_EQ("0", LastParam(kCatBrandMethod, "provider_id"));
  EXPECT_TRUE(Exists("rule/tmall/gpu_1512.xml"));
  // The file just stored lies in the Tmall folder, so switching the shop kind must cause a second
  // request.
  CSchemaHost::SetSellerType("C");
  schematest::MapPtr taobao(CSchemaCache::LoadCatBrandSchema("1512", nullptr));
  ASSERT_TRUE(taobao);
  EXPECT_EQ("8", LastParam(kCatBrandMethod, "provider_id"));
  EXPECT_TRUE(Exists("rule/taobao/gpu_1512.xml"));
  // The third load finds the Taobao file, which leaves the count at 2.
  schematest::MapPtr cached(CSchemaCache::LoadCatBrandSchema("1512", nullptr));
  EXPECT_TRUE(cached);
  EXPECT_EQ(2, Count(kCatBrandMethod));
}

// A reply without "model" stores nothing; a failed reply leaves its reason in the buffer;
// both report to the context and end it.
TEST_F(SchemaCacheFetchTest, CatBrandReplyWithoutSchemaOrWithAnError) {
  // No schema was registered for 1513, so the reply comes without one.
  EXPECT_FALSE(schematest::MapPtr(CSchemaCache::LoadCatBrandSchema("1513", nullptr)));
  EXPECT_FALSE(Exists("rule/taobao/gpu_1513.xml"));

  TaskWindow window;
  CString body = TestRequests::Body(kCatBrandMethod, {{"leaf_cat_id", "1513"}, {"provider_id", "8"}});
  std::string path = dir_ + "rule/taobao/gpu_1513.xml";
  // 12932 goes only to a context whose enabled flag is 0.
  CNotifyContext* none = window.MakeContext();
  none->m_bEnabled = 0;
  EXPECT_EQ(0, CSchemaCache::PostCatBrandSchemaGet(*http, body, 0, path.c_str(), none, 1));
  // The whole log is compared, so the order counts too: 12934 comes last.
  EXPECT_EQ((std::vector<std::string>{"12932 1", "12934 0"}), window.Log());

  auto refusal = fakes::GatewayFault::Error("40", "Missing required arguments:leaf_cat_id");
  // Limits the fault to this method, so that no other request can use it up.
  refusal.method = kCatBrandMethod;
  gateway.PushFault(refusal);
  CResponseBuffer* buffer = GetResponseBufferList().Create();
  TaskWindow failed;
  int32_t result = CSchemaCache::PostCatBrandSchemaGet(*http, body, buffer->GetId(), path.c_str(), failed.MakeContext(), 1);
  // 0 and 1 already stand for "no schema" and "stored", so an error must return something else,
  // and the buffer must show the same code.
  EXPECT_NE(0, result);
  EXPECT_NE(1, result);
  EXPECT_EQ(result, buffer->GetStatus());
  EXPECT_FALSE(Exists("rule/taobao/gpu_1513.xml"));
  std::vector<std::string> log = failed.Log();
  // Must be an ASSERT: the lines below index the log and would read past its end if it were
  // shorter.
  ASSERT_EQ(2u, log.size());
  // Only the start is compared, as the rest of the entry depends on the error.
  EXPECT_EQ(0u, log[0].rfind("12856 ", 0));
  EXPECT_EQ("12934 0", log[1]);
  // The list is not part of the fixture, so the buffer would stay in it after the test.
  GetResponseBufferList().Remove(buffer->GetId());
}

// Ids that are not all digits give no file: the schema is fetched each time and still read.
TEST_F(SchemaCacheFetchTest, NonDigitIdsAreFetchedWithoutAFile) {
  schemas.SetCatBrandSchema("15a", "8", kBrandSchema);
  EXPECT_TRUE(schematest::MapPtr(CSchemaCache::LoadCatBrandSchema("15a", nullptr)));
  EXPECT_TRUE(schematest::MapPtr(CSchemaCache::LoadCatBrandSchema("15a", nullptr)));
  // With no file to find, the second load has to ask again, yet both still yield a map.
  EXPECT_EQ(2, Count(kCatBrandMethod));
  EXPECT_TRUE(CSchemaCache::CatBrandSchemaCachePath("../1").IsEmpty());
  // The category is valid and only the brand is not; the text must still arrive, through the
  // buffer alone.
  EXPECT_FALSE(CSchemaCache::GetProductAddSchemaXml("50010850", "../x").IsEmpty());
  EXPECT_FALSE(CSchemaCache::GetProductAddSchemaXml("50010850", "../x").IsEmpty());
  EXPECT_EQ(2, Count("tmall.product.add.schema.get"));
  // "../x" taken as a name below rule/tmall would end up here.
  EXPECT_FALSE(std::filesystem::exists(dir_ + "rule/x.xml"));
}

// Two workers wanting one missing schema: one request, and both get a map.
TEST_F(SchemaCacheFetchTest, TwoThreadsShareOneFetch) {
  // Holds back the reply so that the second worker arrives while the first fetch is still under
  // way.
  auto delay = fakes::GatewayFault::Of(fakes::GatewayFault::Kind::Delay, 300);
  delay.method = kPublishMethod;
  gateway.PushFault(delay);
  // Atomic because both workers may raise it at the same moment.
  std::atomic<int> maps{0};
  std::vector<std::thread> workers;
  for (int i = 0; i < 2; ++i)
    workers.emplace_back([&] {
      schematest::MapPtr map(CSchemaCache::GetPublishSchemaFieldMap(kCid, "0", nullptr));
      if (map) ++maps;
    });
  for (auto& w : workers) w.join();
  EXPECT_EQ(2, maps.load());
  // The worker that comes second must wait for the running fetch or read its file, not send a
  // request of its own.
  EXPECT_EQ(1, Count(kPublishMethod));
}

// A file cut short yields no map: it is fetched once more and replaced whole.
TEST_F(SchemaCacheFetchTest, TruncatedFileIsFetchedAgain) {
  // An output stream creates the file but not the folders above it.
  std::filesystem::create_directories(dir_ + "rule/taobao");
  // Breaks off inside an attribute. The file exists and isn't empty, so only parsing can show that
  // it is unusable. The temporary stream closes at the end of the statement, before the cache
  // reads the file.
  std::ofstream(dir_ + "rule/taobao/ai_50010.xml") << "<itemRule><field id=\"catProp\" name=\"cat\" type=\"com";
  schematest::MapPtr map(CSchemaCache::GetPublishSchemaFieldMap(kCid, "0", nullptr));
  ASSERT_TRUE(map);
  EXPECT_EQ(1, Count(kPublishMethod));
  // Comparing the whole content shows that the new text replaced the old one and was not written
  // behind or over part of it.
  EXPECT_EQ(fakes::FakeSchemaMethods::TaobaoSample(), ReadWhole(dir_ + "rule/taobao/ai_50010.xml"));
  // The repaired file now serves the next call, so the count stays at 1.
  EXPECT_TRUE(schematest::MapPtr(CSchemaCache::GetPublishSchemaFieldMap(kCid, "0", nullptr)));
  EXPECT_EQ(1, Count(kPublishMethod));
}

// The product schemas come back as the file holds them (UTF-8) and are fetched once.
TEST_F(SchemaCacheFetchTest, ProductSchemaTexts) {
  CString match = CSchemaCache::GetProductMatchSchemaXml("50010850");
  EXPECT_EQ(fakes::FakeTmallProductMethods::kMatchSchema, std::string(match.GetString()));
  // The second call is answered from the file and must give the very same text.
  EXPECT_EQ(match, CSchemaCache::GetProductMatchSchemaXml("50010850"));
  EXPECT_EQ(1, Count("tmall.product.match.schema.get"));
  // The seller type is still "C" here, yet the file goes to the Tmall folder.
  EXPECT_TRUE(Exists("rule/tmall/pm_50010850.xml"));
  EXPECT_FALSE(CSchemaCache::GetProductAddSchemaXml("50010850", "").IsEmpty());
  EXPECT_TRUE(Exists("rule/tmall/ap_50010850.xml"));
  products.AddCategoryWithoutProducts("99");
  // A reply without a schema gives an empty text and leaves no file, so a later call can ask
  // again.
  EXPECT_TRUE(CSchemaCache::GetProductMatchSchemaXml("99").IsEmpty());
  EXPECT_FALSE(Exists("rule/tmall/pm_99.xml"));
}

// The edit schema of a listed item is never cached; an unknown item or an empty result
// gives no map.
TEST_F(SchemaCacheFetchTest, EditSchemaIsFetchedEveryTime) {
  // The value is escaped in the schema and must come out of the map as plain "A & B".
  schemas.SetEditSchema("6001", "<itemRule><field id=\"title\" name=\"t\" type=\"input\"><value>A &amp; B</value>"
                                "</field></itemRule>");
  schemas.SetEditSchema("6002", "");
  for (int i = 0; i < 2; ++i) {
    schematest::MapPtr map(CSchemaCache::GetEditSchemaFieldMap("6001"));
    ASSERT_TRUE(map);
    EXPECT_EQ("A & B", TopSchema::CTopSchemaUtil::GetFieldStringValue(map->at("title")));
  }
  EXPECT_EQ(2, Count("alibaba.item.edit.schema.get"));
  EXPECT_FALSE(schematest::MapPtr(CSchemaCache::GetEditSchemaFieldMap("6002")));
  EXPECT_FALSE(schematest::MapPtr(CSchemaCache::GetEditSchemaFieldMap("404")));
  // Not even the folder may exist: this test fetches edit schemas only, and they are passed on
  // without a path.
  EXPECT_FALSE(std::filesystem::exists(dir_ + "rule"));
}

TEST_F(SchemaCacheFetchTest, NoHostNoSchema) {
  // With no requests object the cache can't fetch. As no file exists either, both calls must come
  // back empty without sending anything. TearDown sets null once more, which does no harm.
  CSchemaHost::SetProductSchemaRequests(nullptr);
  EXPECT_FALSE(schematest::MapPtr(CSchemaCache::GetPublishSchemaFieldMap(kCid, "0", nullptr)));
  EXPECT_TRUE(CSchemaCache::GetProductMatchSchemaXml(kCid).IsEmpty());
  EXPECT_EQ(0, Count(kPublishMethod));
}

}  // namespace schema_schema_cache_fetch_test
