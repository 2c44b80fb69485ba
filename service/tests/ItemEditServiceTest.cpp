// The edit submits of online items and the schema requests against the fake marketplace:
// what each reply does to the record and the task row, the choice of the fast method, the
// schema requests' buffers and cache files with the names the path makers give, and the two
// small senders nothing calls yet.
#include "service/tests/ItemDownloadFixture.h"

#include <filesystem>
#include <thread>

#include "foundation/ResponseBuffer.h"
#include "schema/SchemaCache.h"
#include "schema/TopSchemaUtil.h"
#include "tests/fakes/FakeEditMethods.h"
#include "tests/fakes/FakeSchemaMethods.h"

namespace item_edit_service_test {

namespace {

const int64_t kItem = 900000000001LL;
const char kItemText[] = "900000000001";
const char kParam[] =
    "<?xml version=\"1.0\" encoding=\"utf-8\" ?><itemParam><field id=\"title\" type=\"input\"><value>"
    "New &amp; better</value></field><field id=\"price\" type=\"input\"><value>12.50</value></field></itemParam>";

class ItemEditService : public ItemDownloadTest {
 protected:
  void SetUp() override {
    ItemDownloadTest::SetUp();
    fakes::FakeOnlineItem item;
    item.numIid = kItemText;
    item.title = "old";
    edits.SetItem(item);
    StoreItem(kItem, "2026-01-01 10:00:00", 16);
    WalkService();
  }
  std::string ReadAll(const std::string& path) { return ReadFile(path); }

  fakes::FakeEditMethods edits{gateway};
};

// A buffer of the response-buffer list for the length of a test step.
struct HeldBuffer {
  CResponseBuffer* buffer = GetResponseBufferList().Create();
  ~HeldBuffer() { GetResponseBufferList().Remove(buffer->GetId()); }
  int Id() const { return buffer->GetId(); }
};

}  // namespace

// Each reply of both submits, to a row whose context counts (enabled flag 0) or not.
TEST_F(ItemEditService, RepliesOfBothSubmits) {
  struct Case {
    const char* name;
    bool fast;
    int reply;  // 0 success, 1 success without item_id, 2 code-15 refusal
    LONG enabled;
    std::vector<std::string> heard;
    const char* editState;
  };
  const Case cases[] = {
      {"submit", false, 0, 1, {"12932 0", "12848 0", "12854 4"}, "2"},
      {"submit counted", false, 0, 0, {"12932 0", "12932 0", "12848 0", "12854 4"}, "2"},
      {"submit no item_id", false, 1, 0, {"12932 1", "12856 ", "12854 4"}, "14"},
      {"submit refused", false, 2, 1, {"12856 (15)Remote service error(isv.x)refused", "12854 4"}, "14"},
      {"fast", true, 0, 0, {"12932 0", "12848 0", "12854 4"}, "2"},
      {"fast no item_id", true, 1, 0, {"12856 ", "12854 4"}, "14"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    db.UserExecDML("update items set edit_state=1,modified='2026-01-01 10:00:00';");
    if (k.reply == 1) edits.OmitItemIdWhen("better");
    if (k.reply == 2)
      edits.RefuseWhen("better", fakes::GatewayFault::Error("15", "Remote service error", "isv.x", "refused"));
    TaskWindows row;
    CNotifyContext* c = row.MakeContext();
    c->m_bEnabled = k.enabled;
    if (k.fast)
      service->SubmitItemEditFast(kItemText, "50010", nullptr, kParam, c, 0);
    else
      service->SubmitItemEdit(kItemText, "50010", nullptr, kParam, c, 0);
    ASSERT_TRUE(row.WaitEnded("owner 12854 4"));
    std::vector<std::string> heard = row.Of("notify");
    heard.pop_back();  // the end marker
    EXPECT_EQ(k.heard, heard);
    EXPECT_EQ(k.editState, ItemValue(kItem, "edit_state"));
    if (k.reply == 0) EXPECT_NE("2026-01-01 10:00:00", ItemValue(kItem, "modified"));
  }
  EXPECT_EQ("New & better", edits.Item(kItemText).title);
  EXPECT_EQ("12.50", edits.Item(kItemText).price);
}

// [system] use_edit_fast_update chooses the fast method; missing counts as on.
TEST_F(ItemEditService, FastUpdateSettingChoosesTheMethod) {
  const std::string ini = dir_ + "tbsystem.ini";
  const std::pair<const char*, const char*> cases[] = {
      {nullptr, "alibaba.item.edit.fastupdate"},
      {"1", "alibaba.item.edit.fastupdate"},
      {"0", "alibaba.item.edit.submit"},
  };
  for (const auto& [value, method] : cases) {
    SCOPED_TRACE(value ? value : "missing");
    WritePrivateProfileString("system", "use_edit_fast_update", value, ini.c_str());
    TaskWindows row;
    EXPECT_EQ(1, service->SubmitItemEditFast(kItemText, nullptr, nullptr, kParam, row.MakeContext(), 1));
    EXPECT_EQ(method, edits.Edits().back().method);
    EXPECT_EQ(kItemText, edits.Edits().back().params.at("item_id"));
  }
}

TEST_F(ItemEditService, TitleUpdateInTheCallingThread) {
  EXPECT_EQ(0, service->UpdateItemTitleSync(kItemText, "标题 & 更新"));
  EXPECT_EQ(U8(u8"标题 & 更新"), edits.Item(kItemText).title);
  EXPECT_NE(0, service->UpdateItemTitleSync("900000000999", "x"));
}

// ---- schema requests and cache files ----------------------------------------------------------

TEST_F(ItemEditService, CacheFileNames) {
  struct Case {
    const char* shop;
    const char* spu;
    const char* publishTail;  // after the program folder; "" for no file
  };
  const Case cases[] = {
      {"B", "", "rule/tmall/ai_1512.xml"},
      {"B", "0", "rule/tmall/ai_1512.xml"},
      {"B", "123", "rule/tmall/ai_1512_123.xml"},
      {"C", "", "rule/taobao/ai_1512.xml"},
      {"C", "0", "rule/taobao/ai_1512.xml"},
      {"C", "123", "rule/taobao/ai_1512_123.xml"},
      {"C", "../x", ""},
      {"B", "12a", ""},
  };
  std::string folder = GetModuleDir().GetString();
  for (const Case& k : cases) {
    SCOPED_TRACE(std::string(k.shop) + "/" + k.spu);
    walkHost.shopType = k.shop;
    std::string expected = *k.publishTail ? folder + k.publishTail : "";
    EXPECT_EQ(expected, std::string(service->MakePublishRulePath("1512", k.spu).GetString()));
  }
  const std::pair<const char*, const char*> brands[] = {
      {"", "rule/tmall/ap_1512.xml"}, {"88", "rule/tmall/ap_1512_88.xml"}, {"../x", ""}};
  for (const auto& [brand, tail] : brands)
    EXPECT_EQ(*tail ? folder + tail : "", std::string(service->MakeProductAddRulePath("1512", brand).GetString()));
  EXPECT_EQ(folder + "rule/tmall/pm_1512.xml", std::string(service->MakeProductMatchRulePath("1512").GetString()));
  for (const char* cid : {"", "15/12", "../1512", "1512 "}) {
    SCOPED_TRACE(cid);
    EXPECT_EQ("", std::string(service->MakeProductMatchRulePath(cid).GetString()));
    EXPECT_EQ("", std::string(service->MakePublishRulePath(cid, "").GetString()));
  }
}

// The publish-schema reply: the buffer and the file; a short file name is no file; an empty
// result leaves both alone and reports nothing; a failure reaches the buffer and the row.
TEST_F(ItemEditService, PublishSchemaReplies) {
  fakes::FakeSchemaMethods schemas(gateway);
  schemas.SetSchema("taobao", "1512", "<itemRule><field id=\"title\" name=\"t\" type=\"input\"/></itemRule>");
  std::string file = std::string(service->MakePublishRulePath("1512", "").GetString());
  auto request = [&](const char* cid, int bufferId, const std::string& path, CNotifyContext* c) {
    CPublishSchemaParams p;
    p.market = "taobao";
    p.item_type = "b";
    p.cat_id = cid;
    p.cachePath = path.c_str();
    p.flag = bufferId;
    return service->RequestPublishSchema(p, c, 1);
  };
  {
    HeldBuffer buffer;
    EXPECT_EQ(1, request("1512", buffer.Id(), file, nullptr));
    EXPECT_EQ(1, buffer.buffer->GetStatus());
    EXPECT_NE(std::string::npos, ReadAll(file).find("<field id=\"title\""));
    EXPECT_EQ(ReadAll(file), buffer.buffer->GetTextUtf8());
  }
  {
    std::filesystem::remove(file);
    HeldBuffer buffer;
    EXPECT_EQ(1, request("1512", buffer.Id(), "a.xml", nullptr));  // five characters: no file
    EXPECT_EQ(1, buffer.buffer->GetStatus());
    EXPECT_FALSE(std::filesystem::exists(dir_ + "a.xml"));
  }
  {
    schemas.PushBroken(fakes::FakeSchemaMethods::Broken::EmptyResult);
    TaskWindows row;
    HeldBuffer buffer;
    EXPECT_EQ(0, request("1512", buffer.Id(), file, row.MakeContext()));
    ASSERT_TRUE(row.WaitEnded());
    EXPECT_EQ(0, buffer.buffer->GetStatus());
    EXPECT_EQ(nullptr, buffer.buffer->GetText());
    EXPECT_FALSE(std::filesystem::exists(file));
    EXPECT_EQ(0, row.Count("notify 12856 "));
  }
  {
    gateway.PushFault(fakes::GatewayFault::Error("15", "Remote service error", "isv.cat-invalid", "bad category"));
    TaskWindows row;
    CNotifyContext* c = row.MakeContext();
    c->m_bEnabled = 0;
    HeldBuffer buffer;
    EXPECT_NE(1, request("1512", buffer.Id(), file, c));
    ASSERT_TRUE(row.WaitEnded());
    EXPECT_NE(0, buffer.buffer->GetStatus());
    EXPECT_NE(1, buffer.buffer->GetStatus());
    EXPECT_FALSE(std::filesystem::exists(file));
    std::vector<std::string> heard = row.Of("notify");
    ASSERT_GE(heard.size(), 2u);
    EXPECT_EQ("12932 1", heard[0]);
    EXPECT_EQ(0u, heard[1].rfind("12856 ", 0));
  }
}

// The edit-schema reply: a schema reaches the buffer; a failure leaves the buffer unset and
// tells the row.
TEST_F(ItemEditService, EditSchemaReplies) {
  {
    HeldBuffer buffer;
    TaskWindows row;
    EXPECT_EQ(1, service->GetEditSchema(kItemText, buffer.Id(), nullptr, row.MakeContext(), 1));
    ASSERT_TRUE(row.WaitEnded());
    EXPECT_EQ(1, buffer.buffer->GetStatus());
    EXPECT_NE(std::string::npos, buffer.buffer->GetTextUtf8().find("<value>old</value>"));
    EXPECT_EQ("12932 0", row.Of("notify").at(0));
    EXPECT_EQ(1, row.Count("owner 12934 4"));
  }
  {
    HeldBuffer buffer;
    TaskWindows row;
    EXPECT_NE(1, service->GetEditSchema("900000000999", buffer.Id(), nullptr, row.MakeContext(), 1));
    ASSERT_TRUE(row.WaitEnded());
    EXPECT_EQ(0, buffer.buffer->GetStatus());
    std::vector<std::string> heard = row.Of("notify");
    ASSERT_GE(heard.size(), 2u);
    EXPECT_EQ("12932 1", heard[0]);
    EXPECT_EQ(0u, heard[1].rfind("12856 ", 0));
  }
}

// Two threads asking for one category's schema at once through the schema library: one
// request, one whole file, both get the map.
TEST_F(ItemEditService, TwoThreadsOneCategoryOneWholeFile) {
  fakes::FakeSchemaMethods schemas(gateway);
  std::string fields;
  for (int i = 0; i < 400; ++i) fields += "<field id=\"f" + std::to_string(i) + "\" name=\"n\" type=\"input\"/>";
  schemas.SetSchema("taobao", "1512", "<itemRule>" + fields + "</itemRule>");
  gateway.PushFault(fakes::GatewayFault::Of(fakes::GatewayFault::Kind::Delay, 300));
  TopSchema::CSchemaHost::SetProductSchemaRequests(service.get());
  TopSchema::CSchemaHost::SetSellerType("C");
  std::atomic<int> maps{0};
  auto fetch = [&] {
    TopSchema::FieldMap* map = service->GetPublishSchemaFieldMap("1512", nullptr, nullptr);
    if (map && map->size() == 400) ++maps;
    TopSchema::CTopSchemaUtil::FreeFieldMapPtr(map);
  };
  std::thread a(fetch), b(fetch);
  a.join();
  b.join();
  TopSchema::CSchemaHost::SetProductSchemaRequests(nullptr);
  EXPECT_EQ(2, maps.load());
  EXPECT_EQ(1, gateway.CountMethod("alibaba.item.publish.schema.distribute.get"));
  std::string file = std::string(service->MakePublishRulePath("1512", "").GetString());
  EXPECT_EQ(std::string::npos, ReadAll(file).find("<itemRule>", 1));
  EXPECT_NE(std::string::npos, ReadAll(file).find("f399"));
  int leftovers = 0;
  for (const auto& e : std::filesystem::directory_iterator(dir_ + "rule/taobao"))
    leftovers += e.path().extension() == ".tmp";
  EXPECT_EQ(0, leftovers);
}

// ---- senders nothing calls yet -------------------------------------------------------------------

TEST_F(ItemEditService, DisplayConfSendsNothing) {
  gateway.ClearRequests();
  EXPECT_EQ(0, service->GetItemDisplayConf(kItemText, nullptr, 0));
  EXPECT_TRUE(gateway.Requests().empty());
}

TEST_F(ItemEditService, JsonPostHandsTheBodyOn) {
  std::string body;
  int calls = 0;
  DWORD result = service->PostJsonSync((gateway.BaseUrl() + "/json/echo").c_str(), "{\"a\":1}",
                                       [&](const char* text, DWORD length) {
                                         ++calls;
                                         if (text) body.assign(text, length);
                                       });
  EXPECT_EQ(0u, result);
  EXPECT_EQ(1, calls);
  EXPECT_NE(std::string::npos, body.find("\"body\":\"{\\\"a\\\":1}\""));
  EXPECT_NE(std::string::npos, body.find("\"content-type\":\"application/json\""));
  EXPECT_NE(std::string::npos, body.find("MSIE 6.0"));
  calls = 0;
  EXPECT_NE(0u, service->PostJsonSync("http://127.0.0.1:1/none", "{}", [&](const char* text, DWORD) {
    ++calls;
    EXPECT_EQ(nullptr, text);
  }));
  EXPECT_EQ(1, calls);
}

}  // namespace item_edit_service_test
