// Replies that leave a call's outcome unclear (cut, dropped, empty, an error page, a reply of
// no known shape): reads are asked again until they come whole, calls that create something
// on the marketplace are sent once; the row says in words what failed; a download meeting a
// full disk stops, names the folder and keeps what it stored.
#include "service/tests/ItemDownloadFixture.h"

#include <atomic>

#include "service/CallEffects.h"
#include "service/TopQuery.h"
#include "transport/RequestParams.h"
#include "transport/TopResponse.h"

namespace unclear_replies_test {

namespace {

using Kind = fakes::GatewayFault::Kind;

struct FaultCase {
  const char* name;
  fakes::GatewayFault fault;
};

fakes::GatewayFault Of(Kind k, int ms = 0) { return fakes::GatewayFault::Of(k, ms); }

// Every way a reply can leave the outcome unclear, the platform having acted or not.
const FaultCase kUnclear[] = {
    {"cut", Of(Kind::Truncated)},        {"dropped", Of(Kind::Drop)},         {"empty", Of(Kind::Empty)},
    {"http502", Of(Kind::NotXml)},       {"http500", Of(Kind::Http500)},      {"unknown_root", Of(Kind::UnknownRoot)},
    {"cut_in_item_id", Of(Kind::CutInItemId)},
};

struct Outcome {
  DWORD code = 0;
  std::string text;
};

int32_t Record(DWORD code, tag_XMLElement* root, void* user, const char* errorText) {
  auto* o = static_cast<Outcome*>(user);
  o->code = code;
  o->text = errorText ? errorText : "";
  FreeXmlNodePtr(root);
  return 0;
}

class UnclearReplies : public ItemDownloadTest {};

TEST_F(UnclearReplies, TheCatalogueMarksTheCallsThatCreateSomething) {
  CTBService& s = Service();
  CProductInfo product;
  product.name = "p";
  product.cid = "50010";
  struct Case {
    CString body;
    bool creates;
  } cases[] = {
      {s.MakePublishDistributeSubmitRequest("taobao", "50010", "", "", "<itemParam/>", "{}"), true},
      {s.MakePublishSubmitRequest("taobao", "50010", "", "", "<itemParam/>"), true},
      {s.MakeItemSkuAddRequest(601, "1:2", "3", "9.9", ""), true},
      {s.MakeProductAddRequest(product), true},
      {s.MakeProductSchemaAddRequest("50010", "1", "x"), true},
      {s.MakeEditSubmitRequest("601", "<itemParam/>", "50010", ""), false},
      {s.MakeItemSkuUpdateRequest(601, "1:2", "3", "9.9", ""), false},
      {s.MakeOperateDownshelfRequest("601"), false},
      // Listing an item already on sale creates nothing: a lost listing is asked again.
      {s.MakeOperateUpshelfRequest("601", 1), false},
      {s.MakeItemsSellerListGetRequest("title", "601"), false},
      {s.MakeTimeGetRequest(), false},
  };
  for (const Case& c : cases) {
    std::string method = RequestMethodOf(c.body, size_t(c.body.GetLength()));
    EXPECT_EQ(c.creates, CreatesOnMarketplace(method.c_str())) << method;
    EXPECT_EQ(c.creates, IsOnceOnlyRequest(c.body, size_t(c.body.GetLength()))) << method;
  }
  // A picture's multipart body names its method in a part of its own.
  std::string multipart = "--b\r\nContent-Disposition: form-data; name=\"method\"\r\n\r\ntaobao.picture.upload\r\n--b--";
  EXPECT_TRUE(IsOnceOnlyRequest(multipart.data(), multipart.size()));
}

// A read meeting the fault once is asked again and succeeds; a call that creates something
// is sent once and its caller hears that the outcome is unclear, in words.
TEST_F(UnclearReplies, ReadsAreAskedAgainCreatingCallsSentOnce) {
  CTBService& s = Service();
  for (const FaultCase& c : kUnclear) {
    SCOPED_TRACE(c.name);
    gateway.ClearRequests();
    gateway.ClearFaults();
    gateway.PushFault(c.fault);
    Outcome read;
    s.PostAsync(kGatewayTop, s.MakeTimeGetRequest(), Record, &read, nullptr, 1);
    EXPECT_EQ(0u, read.code) << read.text;
    EXPECT_EQ(2, gateway.CountMethod("taobao.time.get"));

    gateway.ClearFaults();
    gateway.PushFault(c.fault);
    Outcome create;
    CString body = s.MakeItemSkuAddRequest(601, "1627207:28341", "3", "9.90", "");
    s.PostAsync(kGatewayTop, body, Record, &create, nullptr, 1);
    EXPECT_NE(0u, create.code);
    EXPECT_TRUE(CTBHttp::IsBrokenReply(create.code, create.text.c_str())) << create.text;
    EXPECT_EQ(std::string::npos, create.text.find('<')) << create.text;
    EXPECT_EQ(1, gateway.CountMethod("taobao.item.sku.add"));
  }
  gateway.ClearFaults();
}

// The gateway's own time-outs and system errors may come after the platform made what the
// call asked for: every creating call of the catalogue is sent once and its caller hears an
// unclear outcome; the platform's refusal of an unacted call sends it again.
TEST_F(UnclearReplies, AGatewayTimeOutLeavesEveryCreatingCallUnclear) {
  CTBService& s = Service();
  CProductInfo product;
  product.name = "p";
  product.cid = "50010";
  const CString bodies[] = {
      s.MakePublishDistributeSubmitRequest("taobao", "50010", "", "", "<itemParam/>", "{}"),
      s.MakePublishSubmitRequest("taobao", "50010", "", "", "<itemParam/>"),
      s.MakeItemSkuAddRequest(601, "1627207:28341", "3", "9.90", ""),
      s.MakeProductAddRequest(product),
      s.MakeProductSchemaAddRequest("50010", "1", "x"),
  };
  const char* unclear[] = {"isp.top-remote-connection-timeout", "isp.remote-service-timeout", "isp.item.publish-error",
                           "isp.item.operate-error", "isv.item:SYS_ERROR"};
  for (const CString& body : bodies) {
    std::string method = RequestMethodOf(body, size_t(body.GetLength()));
    for (const char* subCode : unclear) {
      SCOPED_TRACE(method + " " + subCode);
      gateway.ClearRequests();
      gateway.ClearFaults();
      gateway.PushFault(fakes::GatewayFault::Error("15", "Remote service error", subCode));
      Outcome o;
      s.PostAsync(kGatewayTop, body, Record, &o, nullptr, 1);
      EXPECT_TRUE(CTBHttp::IsUnclearOutcome(o.code, o.text.c_str())) << o.code << " " << o.text;
      EXPECT_EQ(1, gateway.CountMethod(method.c_str()));
    }
    gateway.ClearRequests();
    gateway.PushFault(fakes::GatewayFault::Error("15", "Remote service error", "isv.SYS_REQUEST_TOO_FAST"));
    Outcome refused;
    s.PostAsync(kGatewayTop, body, Record, &refused, nullptr, 1);
    EXPECT_FALSE(CTBHttp::IsUnclearOutcome(refused.code, refused.text.c_str())) << method;
    EXPECT_EQ(2, gateway.CountMethod(method.c_str())) << method;
  }
  gateway.ClearFaults();
}

// Every creating call of the catalogue against the platform's answers. One that says the
// platform did not act sends any call again; a time-out, a system error or its remote service
// failing may come after the platform acted, so only a picture for the picture space (whose
// spare copy nothing names) goes again, as a read does; a broken reply sends none again.
TEST_F(UnclearReplies, EachCreatingCallGoesAgainAsItsSecondCopyAllows) {
  CTBService& s = Service();
  struct Answer {
    const char* name;
    fakes::GatewayFault fault;
    bool unacted;  // the platform says it did nothing
    bool broken;   // no whole reply came
  } answers[] = {
      {"too fast", fakes::GatewayFault::Error("15", "Remote service error", "isv.SYS_REQUEST_TOO_FAST"), true, false},
      {"remote time-out", fakes::GatewayFault::Busy(), false, false},
      {"system error", fakes::GatewayFault::Error("15", "Remote service error", "isp.system-service-error:SYS_ERROR"),
       false, false},
      {"remote service", fakes::GatewayFault::Error("520", "Remote service error", "isp.remote-service-error"), false,
       false},
      {"cut reply", Of(Kind::Truncated), false, true},
  };
  struct Call {
    const char* method;
    bool spareCopy;  // a second copy lies unused: platform failures repeat it
  } calls[] = {
      {"alibaba.item.publish.submit", false},  {"alibaba.item.publish.distribute.submit", false},
      {"taobao.product.add", false},           {"tmall.product.schema.add", false},
      {"taobao.picture.upload", true},         {"taobao.item.img.upload", false},
      {"taobao.item.img.upload.tmall", false}, {"taobao.item.joint.img", false},
      {"taobao.item.joint.img.tmall", false},  {"taobao.item.propimg.upload", false},
      {"taobao.item.joint.propimg", false},    {"taobao.item.sku.add", false},
      {"taobao.traderate.add", false},         {"taobao.traderate.list.add", false},
  };
  for (const Call& call : calls) {
    EXPECT_TRUE(CreatesOnMarketplace(call.method)) << call.method;
    const CString body = CTopQuery(call.method, 1).Build();
    for (const Answer& a : answers) {
      SCOPED_TRACE(std::string(call.method) + " / " + a.name);
      gateway.ClearRequests();
      gateway.ClearFaults();
      gateway.PushFault(a.fault);
      Outcome o;
      s.PostAsync(kGatewayTop, body, Record, &o, nullptr, 1);
      const bool again = !a.broken && (a.unacted || call.spareCopy);
      EXPECT_EQ(again ? 2 : 1, gateway.CountMethod(call.method));
      // A call not sent again leaves its outcome to its caller, who hears it unclear.
      if (!again) EXPECT_TRUE(CTBHttp::IsUnclearOutcome(o.code, o.text.c_str())) << o.code << " " << o.text;
    }
  }
  gateway.ClearFaults();
}

// When every attempt of a read breaks, the reason is words, never the reply's bytes.
TEST_F(UnclearReplies, ARetriedReadThatNeverComesWholeSaysWhyInWords) {
  CTransportContext::Get().netSleepTime = 1;
  CTBHttpSettings settings = SettingsForGateway(gateway.Port());
  settings.repetitions = 3;
  service = std::make_unique<CTBService>(settings);
  struct Case {
    fakes::GatewayFault fault;
    std::string text;
  } cases[] = {
      {Of(Kind::Truncated), CTBHttp::kCutReplyText},
      {Of(Kind::NotXml), "淘宝服务器返回错误（HTTP 502）"},
      {Of(Kind::Http500), "淘宝服务器返回错误（HTTP 500）"},
      {Of(Kind::UnknownRoot), CTBHttp::kUnreadableReplyText},
      {Of(Kind::Empty), CTBHttp::kNoReplyText},
  };
  for (const Case& c : cases) {
    gateway.ClearFaults();
    gateway.PushFault(c.fault, fakes::FakeGateway::kForever);
    Outcome o;
    service->PostAsync(kGatewayTop, service->MakeTimeGetRequest(), Record, &o, nullptr, 1);
    EXPECT_EQ(c.text, o.text);
  }
  gateway.ClearFaults();
}

// A shop of a few hundred items downloaded while one call of the walk in ten breaks: every
// item is stored whole on the first run, and no error reaches the row.
TEST_F(UnclearReplies, DownloadsCompleteWhileOneCallInTenBreaks) {
  const int kItems = 300;
  for (const FaultCase& c : kUnclear) {
    SCOPED_TRACE(c.name);
    db.UserExecDML("delete from items;");
    walks.items.clear();
    walks.Add(kItems, 710000000001LL, "2026-03-01 12:00:00", false);
    auto calls = std::make_shared<std::atomic<int>>(0);
    fakes::GatewayFault fault = c.fault;
    auto list = [this, calls, fault](fakes::FakeGateway&, const fakes::GatewayRequest& r) {
      if (++*calls % 10 == 0) gateway.PushFault(fault);
      return fakes::MethodReply{r.Param("method") == "taobao.items.seller.list.get" ? walks.SellerListXml(r)
                                                                                   : walks.ListXml(r)};
    };
    using Rule = fakes::FakeGateway::SessionRule;
    gateway.SetMethod("taobao.items.onsale.get", list, Rule::Needed);
    gateway.SetMethod("taobao.items.seller.list.get", list, Rule::Needed);
    CTBHttpSettings settings = SettingsForGateway(gateway.Port());
    settings.threads = 4;
    settings.requestTimeout = settings.sessionTimeout = kEventWaitMs;
    service = std::make_unique<CTBService>(settings);
    SetStoreService(service.get());
    TaskWindows row;
    service->GetItemsList(8192, 1, nullptr, row.MakeContext(), 1);
    ASSERT_TRUE(row.WaitFor("owner 12934 4"));
    gateway.ClearFaults();
    EXPECT_EQ(kItems, UserCount("select count(*) from items;"));
    EXPECT_EQ(0, row.Count("notify 12932 1"));
    for (const std::string& l : row.Log()) EXPECT_NE(0u, l.rfind("notify 12936 ", 0)) << l;
  }
}

// The disk fills up during the download: it stops, the row names the folder whose disk is
// full, the items counted stored are the ones stored, and a second run completes the shop.
TEST_F(UnclearReplies, ADownloadMeetingAFullDiskStopsAndSaysWhere) {
  const int kItems = 400;
  walks.Add(kItems, 710000000001LL, "2026-03-01 12:00:00", false);
  for (fakes::FakeWalkItem& it : walks.items) it.desc = "<p>" + std::string(2000, 'd') + "</p>";
  int pages = UserCount("PRAGMA page_count;");
  db.UserExecDML(("PRAGMA max_page_count=" + std::to_string(pages + 60) + ";").c_str());
  CTBService& s = Service();
  SetStoreService(&s);
  HANDLE cancel = CreateEvent(nullptr, TRUE, FALSE, nullptr);
  TaskWindows row;
  s.GetItemsList(8192, 1, nullptr, row.MakeContext(cancel), 1);
  ASSERT_TRUE(row.WaitFor("owner 12934 4"));
  int stored = UserCount("select count(*) from items;");
  EXPECT_GT(stored, 0);
  EXPECT_LT(stored, kItems);
  EXPECT_EQ(stored, row.Count("notify 12932 0"));
  std::vector<std::string> errors;
  for (const std::string& l : row.Log())
    if (l.rfind("notify 12936 ", 0) == 0) errors.push_back(l.substr(13));
  ASSERT_EQ(1u, errors.size());
  EXPECT_NE(std::string::npos, errors[0].find("磁盘已满")) << errors[0];
  std::string folder = db.GetUserDBPath().GetString();
  folder = folder.substr(0, folder.rfind('/') + 1);
  EXPECT_NE(std::string::npos, errors[0].find(folder)) << errors[0];
  EXPECT_EQ("ok", UserValue("PRAGMA integrity_check;"));
  CloseHandle(cancel);

  db.UserExecDML("PRAGMA max_page_count=1073741823;");
  TaskWindows again;
  s.GetItemsList(8192, 1, nullptr, again.MakeContext(), 1);
  ASSERT_TRUE(again.WaitFor("owner 12934 4"));
  EXPECT_EQ(kItems, UserCount("select count(*) from items;"));
}

}  // namespace

}  // namespace unclear_replies_test
