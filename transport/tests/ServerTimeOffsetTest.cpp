// Requests from machines in other zones than the platform's, and from a machine whose clock
// is behind the platform's: every timestamp passes the gateway's check.
#include "foundation/TimeText.h"
#include "tests/fakes/FakeGateway.h"
#include "tests/support/MachineZone.h"
#include "tests/support/TestWaits.h"
#include "transport/RequestParams.h"
#include "transport/TBHttp.h"
#include "transport/TopResponse.h"
#include "transport/TransportContext.h"
#include "transport/tests/GatewaySettings.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>
#include <climits>
#include <ctime>
#include <memory>

namespace transport_server_time_offset_test {

namespace {

DWORD Post(CTBHttp& c, const char* method, tag_XMLElement** root) {
  CTOPRequestParams p;
  p.InitRequest(method, 1);
  if (strcmp(method, "taobao.items.onsale.get") == 0) p.AddParam("fields", "num_iid");
  CString body = p.BuildQuery();
  CString text;
  return c.PostSync(8, body, body.GetLength(), nullptr, root, text);
}

// The offset the program keeps from "taobao.time.get": the platform's time text less the
// program's own present.
int32_t OffsetFromTimeGet(CTBHttp& c) {
  tag_XMLElement* root = nullptr;
  if (Post(c, "taobao.time.get", &root) != 0u) return INT32_MIN;
  CXMLElement reply(root);
  reply.SetDestroyFlag(1);
  const char* serverTime = reply.GetChildValue("time", 1);
  return serverTime ? CompareTimeStrings(serverTime, GetNowTimeString()) : INT32_MIN;
}

class ServerTimeOffset : public testing::Test {
 protected:
  void SetUp() override {
    ctx.SetKeyPairs({"21000001", "secret-1"}, {"23000002", "secret-2"});
    ctx.SetSessionKey("6100s");
    ctx.serverTimeOffset = 0;
    gateway.AddApp("21000001", "secret-1");
    gateway.SetSession("6100s");
    gateway.Shop().MakeDemo(4);
    ASSERT_NE(0, gateway.Start());
    CTBHttpSettings s = SettingsForGateway(gateway.Port());
    s.threads = 1;
    s.requestTimeout = s.sessionTimeout = kEventWaitMs;
    http = std::make_unique<CTBHttp>(s);
  }
  void TearDown() override {
    http->StopPools();
    ctx.serverTimeOffset = 0;
  }
  bool Passes(const char* method) {
    tag_XMLElement* root = nullptr;
    DWORD code = Post(*http, method, &root);
    FreeXmlNodePtr(root);
    return code == 0u;
  }

  CTransportContext& ctx = CTransportContext::Get();
  fakes::FakeGateway gateway;
  std::unique_ptr<CTBHttp> http;
};

// The timestamp is the platform's GMT+8 on a machine in any zone: it passes the gateway's
// check with no offset at all, and the offset time.get gives is the clocks' true difference.
TEST_F(ServerTimeOffset, TimestampsPassInEveryZoneAndTheOffsetIsTheClocksDifference) {
  for (const char* zone : kMachineZones) {
    SCOPED_TRACE(zone);
    MachineZone machine(zone);
    ctx.serverTimeOffset = 0;
    const long long before = time(nullptr);
    CTOPRequestParams p;
    p.InitRequest("taobao.items.onsale.get", 1);
    const long long stamped = PlatformSeconds(p.GetParam("timestamp").GetString());
    EXPECT_GE(stamped, before);
    EXPECT_LE(stamped, static_cast<long long>(time(nullptr)) + 1);
    EXPECT_TRUE(Passes("taobao.items.onsale.get"));
    EXPECT_NEAR(0, OffsetFromTimeGet(*http), 60);
  }
}

// A platform clock that runs ahead of the machine's by more than the gateway allows: the
// offset from time.get makes every timestamp pass, in a zone far from the platform's.
TEST_F(ServerTimeOffset, TheOffsetFromTimeGetMakesEveryTimestampPass) {
  MachineZone machine("America/New_York");
  gateway.SetClockOffsetSeconds(1800);
  ctx.serverTimeOffset = OffsetFromTimeGet(*http);
  EXPECT_NEAR(1800, ctx.serverTimeOffset.load(), 60);
  gateway.ClearRequests();
  for (const char* method : {"taobao.items.onsale.get", "taobao.time.get", "taobao.items.inventory.get"})
    EXPECT_TRUE(Passes(method)) << method;
  EXPECT_EQ(3u, gateway.Requests().size());
}

// The machine's clock corrected by hours during a run (here: the platform's clock moved as
// far the other way): the first call refused for its timestamp measures the offset again and
// goes once more, freshly stamped and signed, on every road and whatever it does (the refusal
// says the platform did nothing); the calls after it pass at once.
TEST_F(ServerTimeOffset, ARefusedTimestampMeasuresTheClockAgainAndSendsOnceMore) {
  CTBHttpSettings s = SettingsForGateway(gateway.Port());
  s.threads = 1;
  s.requestTimeout = s.sessionTimeout = kEventWaitMs;
  s.syncRetryPause = s.syncRetryStep = s.syncRetrySleep = 10;
  http = std::make_unique<CTBHttp>(s);
  SetCallRepeatTest([](const char* method) {
    return strcmp(method, "test.item.create") == 0 ? CallRepeat::kOnce : CallRepeat::kRead;
  });
  auto form = [](const char* method) {
    CTOPRequestParams p;
    p.InitRequest(method, 1);
    return std::string(p.BuildQuery().GetString());
  };
  // The multipart layout of the picture uploads: the signed texts, then the file.
  auto multipart = [](const char* method) {
    CTOPRequestParams p;
    p.InitRequest(method, 1);
    p.BuildQuery();
    std::string body;
    for (auto& kv : p.Params())
      body += "----11e867f7b2b\r\nContent-Disposition: form-data; name=\"" + kv.first + "\"\r\n\r\n" + kv.second + "\r\n";
    return body +
           "----11e867f7b2b\r\nContent-Disposition: form-data; name=\"img\"; filename=\"a.jpg\"\r\n\r\n"
           "timestamp sign\r\n----11e867f7b2b--\r\n";
  };
  struct Replies {
    std::mutex m;
    std::condition_variable cv;
    std::vector<DWORD> codes;
  };
  auto onReply = [](DWORD code, tag_XMLElement* root, void* user, const char*) -> int32_t {
    FreeXmlNodePtr(root);
    auto* r = static_cast<Replies*>(user);
    std::lock_guard<std::mutex> lock(r->m);
    r->codes.push_back(code);
    r->cv.notify_all();
    return 0;
  };
  enum Road { Sync, SyncRetry, Queued, RunHere, MultipartSync, MultipartQueued };
  const char* roadNames[] = {"sync", "sync retry", "queued", "run here", "multipart sync", "multipart queued"};
  auto post = [&](Road road, const std::string& body) -> DWORD {
    tag_XMLElement* root = nullptr;
    CString text;
    const int32_t n = int32_t(body.size());
    Replies r;
    DWORD code = 0;
    switch (road) {
      case Sync: code = http->PostSync(8, body.data(), n, nullptr, &root, text); break;
      case SyncRetry: code = http->PostSyncRetry(8, body.data(), n, nullptr, &root, text); break;
      case MultipartSync: code = http->PostMultipartSyncRetry(1, body.data(), n, nullptr, &root, text); break;
      case Queued: http->PostAsync(8, body.c_str(), onReply, &r, nullptr, 0); break;
      case RunHere: http->PostAsync(8, body.c_str(), onReply, &r, nullptr, 1); break;
      case MultipartQueued: http->PostMultipartAsync(1, body.data(), n, onReply, &r, nullptr, 0); break;
    }
    FreeXmlNodePtr(root);
    if (road == Sync || road == SyncRetry || road == MultipartSync) return code;
    std::unique_lock<std::mutex> lock(r.m);
    EXPECT_TRUE(r.cv.wait_for(lock, std::chrono::milliseconds(kEventWaitMs), [&] { return !r.codes.empty(); }));
    return r.codes.empty() ? TOP_E_FAILED : r.codes[0];
  };
  gateway.SetMethod("test.item.create", [](fakes::FakeGateway&, const fakes::GatewayRequest&) {
    return fakes::MethodReply{"<test_item_create_response><id>1</id></test_item_create_response>"};
  });
  long long moved = 0;
  for (Road road : {Sync, SyncRetry, Queued, RunHere, MultipartSync, MultipartQueued}) {
    for (const char* method : {"taobao.items.onsale.get", "test.item.create"}) {
      SCOPED_TRACE(std::string(roadNames[road]) + " / " + method);
      const bool isMultipart = road == MultipartSync || road == MultipartQueued;
      const std::string body = isMultipart ? multipart(method) : form(method);
      moved += 3 * 3600;
      gateway.SetClockOffsetSeconds(moved);
      gateway.ClearRequests();
      EXPECT_EQ(0u, post(road, body));
      EXPECT_EQ(2, gateway.CountMethod(method));
      EXPECT_EQ(1, gateway.CountMethod("taobao.time.get"));
      EXPECT_NEAR(double(moved), double(ctx.serverTimeOffset.load()), 60);
      // Measured once: the next call passes at once.
      gateway.ClearRequests();
      EXPECT_TRUE(Passes("taobao.items.onsale.get"));
      EXPECT_EQ(1u, gateway.Requests().size());
    }
  }
  // A refusal that stands after the new measure ends the call: it goes once more, not again.
  fakes::GatewayFault refused =
      fakes::GatewayFault::Error("31", "Invalid timestamp", "", "\xe9\x9d\x9e\xe6\xb3\x95\xe7\x9a\x84\xe6\x97\xb6\xe9\x97\xb4\xe6\x88\xb3\xe5\x8f\x82\xe6\x95\xb0");
  refused.method = "taobao.items.onsale.get";
  for (Road road : {Sync, SyncRetry, Queued, RunHere, MultipartSync, MultipartQueued}) {
    SCOPED_TRACE(roadNames[road]);
    const bool isMultipart = road == MultipartSync || road == MultipartQueued;
    gateway.ClearRequests();
    gateway.ClearFaults();
    gateway.PushFault(refused, fakes::FakeGateway::kForever);
    EXPECT_EQ(TOP_E_TIMESTAMP, post(road, isMultipart ? multipart("taobao.items.onsale.get") : form("taobao.items.onsale.get")));
    EXPECT_EQ(2, gateway.CountMethod("taobao.items.onsale.get"));
    EXPECT_EQ(1, gateway.CountMethod("taobao.time.get"));
  }
  gateway.ClearFaults();
  SetCallRepeatTest(nullptr);
}

}  // namespace

}  // namespace transport_server_time_offset_test
