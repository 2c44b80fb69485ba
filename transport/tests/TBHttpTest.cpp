// The marketplace client against the fake gateway: pools, repetitions of transient replies,
// faults, cancellation, stopping, logging.
#include "platform/kernel/Kernel.h"
#include "platform/net/NetDestinationGuard.h"
#include "tests/fakes/FakeGateway.h"
#include "transport/RequestParams.h"
#include "transport/TBHttp.h"
#include "transport/TopResponse.h"
#include "transport/TransportContext.h"
#include "transport/TransportLog.h"
#include "transport/tests/GatewaySettings.h"
#include "tests/support/TestWaits.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <condition_variable>
#include <dirent.h>
#include <functional>
#include <unistd.h>
#include <mutex>
#include <thread>

namespace transport_tbhttp_test {

namespace {

using fakes::GatewayFault;

// What the reply callbacks of one test saw.
struct Replies {
  std::mutex mutex;
  std::condition_variable cv;
  std::vector<DWORD> codes;
  std::vector<int> pools;
  std::vector<std::string> texts;
  std::vector<intptr_t> tags;
  std::vector<std::thread::id> threads;

  bool WaitFor(size_t n) {
    std::unique_lock<std::mutex> lock(mutex);
    return cv.wait_for(lock, std::chrono::milliseconds(kEventWaitMs), [&] { return codes.size() >= n; });
  }
};

struct Tagged {
  Replies* replies;
  intptr_t tag;
};

int32_t OnReply(DWORD code, tag_XMLElement* root, void* user, const char* text) {
  Tagged* t = static_cast<Tagged*>(user);
  FreeXmlNodePtr(root);
  std::lock_guard<std::mutex> lock(t->replies->mutex);
  t->replies->codes.push_back(code);
  t->replies->pools.push_back(CTBHttp::CurrentPool());
  t->replies->texts.push_back(text ? text : "");
  t->replies->tags.push_back(t->tag);
  t->replies->threads.push_back(std::this_thread::get_id());
  t->replies->cv.notify_all();
  return 4242;
}

// Polls the condition until it holds or the time is up; the bound only keeps a broken build
// from hanging.
bool WaitUntil(const std::function<bool()>& condition) {
  for (uint32_t waited = 0; !condition(); waited += 5) {
    if (waited >= kEventWaitMs) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

int CountThreads() {
  int n = 0;
  DIR* d = opendir("/proc/self/task");
  while (dirent* e = readdir(d)) n += e->d_name[0] != '.';
  closedir(d);
  return n;
}

class TBHttpTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gateway.AddApp("21000001", "current-secret");
    gateway.AddApp("23000002", "second-secret");
    gateway.Shop().MakeDemo(10);
    ASSERT_NE(0, gateway.Start());
    CTransportContext& ctx = CTransportContext::Get();
    ctx.SetKeyPairs({"21000001", "current-secret"}, {"23000002", "second-secret"});
    ctx.SetSessionKey("6100session");
    ctx.netSleepTime = 20;
    ctx.ResetSessionInvalid();
  }
  void TearDown() override {
    SetOutsideFetchesMayUseLoopback(false);
    client.reset();
    gateway.Stop();
    CTransportContext::Get().netSleepTime = 6000;
  }

  CTBHttpSettings Settings() {
    CTBHttpSettings s = SettingsForGateway(gateway.Port());
    s.threads = 2;
    // No test of the ordinary client is about its time-outs: a slow machine never reaches them.
    s.requestTimeout = kEventWaitMs;
    s.sessionTimeout = kEventWaitMs;
    return s;
  }
  CTBHttp& Client(CTBHttpSettings s) {
    client = std::make_unique<CTBHttp>(s);
    return *client;
  }
  CTBHttp& Client() { return Client(Settings()); }

  static CString TimeGetBody(const char* title = nullptr) {
    CTOPRequestParams p;
    p.InitRequest("taobao.time.get", 1);
    if (title) p.AddParam("title", title);
    return p.BuildQuery();
  }

  fakes::FakeGateway gateway;
  std::unique_ptr<CTBHttp> client;
  Replies replies;
};

TEST(SplitUrlTest, OnlyALeadingSchemeCounts) {
  struct Case {
    const char* address;
    const char* host;
    int port;
    const char* path;
    int https;
  } cases[] = {
      {"https://shop.example.com:8443/a/b?x=1&y=2", "shop.example.com", 8443, "/a/b?x=1&y=2", 1},
      {"example.com/pic/1.jpg", "example.com", 0, "/pic/1.jpg", 0},
      {"example.com", "example.com", 0, "/", 0},
      {"HTTP://Example.com:81", "Example.com", 81, "/", 0},
      {"example.com/go?to=https://evil.example:99/x", "example.com", 0, "/go?to=https://evil.example:99/x", 0},
      {"http://a.example/r?u=https://b.example/", "a.example", 0, "/r?u=https://b.example/", 0},
  };
  for (const Case& c : cases) {
    CString host, path;
    int32_t port = -1, https = -1;
    SplitUrl(c.address, host, port, path, https);
    EXPECT_EQ(CString(c.host), host) << c.address;
    EXPECT_EQ(c.port, port) << c.address;
    EXPECT_EQ(CString(c.path), path) << c.address;
    EXPECT_EQ(c.https, https) << c.address;
  }
}

TEST_F(TBHttpTest, GatewayTableFollowsKindAndHttpsSetting) {
  CTBHttpSettings s = Settings();
  s.https = 1;
  s.gatewayPort = 30002;
  s.gatewayHttpsPort = 30004;
  s.mockPort = 30001;
  s.relayHost[0] = "relay0";
  s.relayHost[2] = "relay2";
  CTBHttp& c = Client(s);
  HttpRequestParam r;
  c.ResolveGateway(r, 1);
  EXPECT_EQ(CString("relay0"), r.host);
  EXPECT_EQ(30004, r.port);
  EXPECT_EQ(CString("/top/rest2"), r.path);
  EXPECT_EQ(1, r.https);
  c.ResolveGateway(r, 4);
  EXPECT_EQ(30001, r.port);
  EXPECT_EQ(CString("/mockgw/gw?"), r.path);
  EXPECT_EQ(0, r.https);
  c.ResolveGateway(r, 11);
  EXPECT_EQ(CString("top/rest"), r.path);
  c.ResolveGateway(r, 3);
  EXPECT_EQ(CString("/kep/rest"), r.path);
  c.SelectGateway(2);
  c.ResolveGateway(r, 8);
  EXPECT_EQ(CString("relay2"), r.host);
  EXPECT_EQ(2, c.ServerChoice());
}

// The settings dialog changes the gateway while pool threads resolve their requests.
TEST_F(TBHttpTest, GatewayChoiceChangesSafelyWhileSendersResolve) {
  CTBHttpSettings s = Settings();
  s.relayHost[0] = "relay-zero.gateway.example";
  s.relayHost[1] = "relay-one.gateway.example";
  s.relayHost[2] = "relay-two.gateway.example";
  CTBHttp& c = Client(s);
  std::atomic<bool> stop{false};
  std::thread dialog([&] {
    for (int i = 0; !stop; ++i) c.SelectGateway(i % 3);
  });
  int wrong = 0;
  for (int i = 0; i < 20000; ++i) {
    HttpRequestParam r;
    c.ResolveGateway(r, 1);
    wrong += r.host != s.relayHost[0] && r.host != s.relayHost[1] && r.host != s.relayHost[2];
  }
  stop = true;
  dialog.join();
  EXPECT_EQ(0, wrong);
}

TEST_F(TBHttpTest, QueuedPostsRunOnThePoolOfTheirPriority) {
  CTBHttp& c = Client();
  CString body = TimeGetBody();
  Tagged t{&replies, 0};
  EXPECT_EQ(192, c.PostAsync(8, body, OnReply, &t, nullptr, 0));
  ASSERT_TRUE(replies.WaitFor(1));
  EXPECT_EQ(192, c.PostAsyncSecondPool(8, body, OnReply, &t, nullptr, 0));
  ASSERT_TRUE(replies.WaitFor(2));
  EXPECT_EQ(192, c.PostAsyncSerial(8, body, OnReply, &t, nullptr, 0));
  ASSERT_TRUE(replies.WaitFor(3));
  EXPECT_EQ((std::vector<int>{1, 2, 3}), replies.pools);
  EXPECT_EQ((std::vector<DWORD>{0, 0, 0}), replies.codes);

  // The raw senders: negative priorities go to pool 2, 1000 to the serial lane.
  struct Seen {
    std::mutex m;
    std::vector<int> pools;
  } seen;
  auto raw = [](int32_t, HttpTransferData* d, void* u) -> int32_t {
    Seen* s = static_cast<Seen*>(u);
    std::lock_guard<std::mutex> lock(s->m);
    s->pools.push_back(d ? CTBHttp::CurrentPool() : -1);
    return 0;
  };
  c.SendFormQueued(8, body, body.GetLength(), raw, &seen, nullptr, -5);
  c.SendFormQueued(8, body, body.GetLength(), raw, &seen, nullptr, 99);
  c.SendFormQueued(8, body, body.GetLength(), raw, &seen, nullptr, 1000);
  c.StopPools();
  std::sort(seen.pools.begin(), seen.pools.end());
  EXPECT_EQ((std::vector<int>{2, 2, 3}), seen.pools);
}

TEST_F(TBHttpTest, SerialLaneKeepsQueueingOrder) {
  CTBHttp& c = Client();
  CString body = TimeGetBody();
  std::vector<Tagged> tags;
  for (int i = 0; i < 8; ++i) tags.push_back({&replies, i});
  gateway.PushFault(GatewayFault::Of(GatewayFault::Kind::Delay, 150));
  for (int i = 0; i < 8; ++i) EXPECT_EQ(192, c.PostAsyncSerial(8, body, OnReply, &tags[size_t(i)], nullptr, 0));
  ASSERT_TRUE(replies.WaitFor(8));
  EXPECT_EQ((std::vector<intptr_t>{0, 1, 2, 3, 4, 5, 6, 7}), replies.tags);
}

TEST_F(TBHttpTest, ChineseValuesPassTheGatewaysOwnSignatureCheck) {
  CTBHttp& c = Client();
  Tagged t{&replies, 0};
  EXPECT_EQ(4242, c.PostAsync(8, TimeGetBody("春季 新款+~"), OnReply, &t, nullptr, 1));
  ASSERT_EQ(1u, replies.codes.size());
  EXPECT_EQ(0u, replies.codes[0]);
  auto reqs = gateway.Requests();
  ASSERT_EQ(1u, reqs.size());
  EXPECT_TRUE(reqs[0].signatureOk);
  EXPECT_EQ("\xe6\x98\xa5\xe5\xad\xa3 \xe6\x96\xb0\xe6\xac\xbe+~", reqs[0].Param("title"));
}

TEST_F(TBHttpTest, TransientRepliesAreRepeatedFreshlySignedUntilGood) {
  CTransportContext::Get().netSleepTime = 600;  // two pauses span a second of time stamps
  CTBHttp& c = Client();
  gateway.PushFault(GatewayFault::Error("7", "App Call Limited", "accesscontrol.limited-by-app-access-count"));
  gateway.PushFault(GatewayFault::Error("15", "Remote service error", "isp.top-remote-connection-timeout"));
  Tagged t{&replies, 0};
  EXPECT_EQ(192, c.PostAsync(8, TimeGetBody(), OnReply, &t, nullptr, 0));
  ASSERT_TRUE(replies.WaitFor(1));
  std::this_thread::sleep_for(std::chrono::milliseconds(QuietMs(100)));
  EXPECT_EQ(1u, replies.codes.size());
  EXPECT_EQ(0u, replies.codes[0]);
  auto reqs = gateway.Requests();
  ASSERT_EQ(3u, reqs.size());
  for (auto& r : reqs) EXPECT_TRUE(r.signatureOk);
  EXPECT_GT(reqs[2].Param("timestamp"), reqs[0].Param("timestamp"));
  EXPECT_NE(reqs[2].Param("sign"), reqs[0].Param("sign"));
}

TEST_F(TBHttpTest, RepetitionsStopWhenTheBudgetIsSpent) {
  CTBHttpSettings s = Settings();
  s.repetitions = 2;
  CTBHttp& c = Client(s);
  gateway.PushFault(GatewayFault::Error("7", "App Call Limited"), 10);
  Tagged t{&replies, 0};
  EXPECT_EQ(4242, c.PostAsync(8, TimeGetBody(), OnReply, &t, nullptr, 1));
  ASSERT_EQ(1u, replies.codes.size());
  EXPECT_EQ(TOP_E_CALL_LIMIT, replies.codes[0]);
  EXPECT_EQ("(7)App Call Limited()", replies.texts[0]);
  EXPECT_EQ(3, gateway.CountMethod("taobao.time.get"));
  gateway.ClearFaults();
}

TEST_F(TBHttpTest, ZeroBudgetReportsTheTransientCodeAtOnce) {
  CTBHttpSettings s = Settings();
  s.repetitions = 0;
  CTBHttp& c = Client(s);
  gateway.PushFault(GatewayFault::Error("7", "App Call Limited"));
  Tagged t{&replies, 0};
  c.PostAsync(8, TimeGetBody(), OnReply, &t, nullptr, 1);
  EXPECT_EQ((std::vector<DWORD>{TOP_E_CALL_LIMIT}), replies.codes);
  EXPECT_EQ(1, gateway.CountMethod("taobao.time.get"));
}

TEST_F(TBHttpTest, MultipartPostIsSentSevenTimesUnchanged) {
  CTBHttp& c = Client();
  CTOPRequestParams p;
  p.InitRequest("taobao.time.get", 1);
  p.BuildQuery();
  std::string body;
  for (auto& kv : p.Params())
    body += "----11e867f7b2b\r\nContent-Disposition: form-data; name=\"" + kv.first + "\"\r\n\r\n" +
            kv.second + "\r\n";
  body += "----11e867f7b2b--\r\n";
  gateway.PushFault(GatewayFault::Error("7", "App Call Limited"), 20);
  Tagged t{&replies, 0};
  EXPECT_EQ(192, c.PostMultipartAsync(1, body.data(), int32_t(body.size()), OnReply, &t, nullptr, 0));
  ASSERT_TRUE(replies.WaitFor(1));
  EXPECT_EQ(TOP_E_CALL_LIMIT, replies.codes[0]);
  auto reqs = gateway.Requests();
  ASSERT_EQ(7u, reqs.size());
  for (auto& r : reqs) {
    EXPECT_TRUE(r.multipart);
    EXPECT_EQ(body, r.rawBody);
  }
  gateway.ClearFaults();
}

TEST_F(TBHttpTest, KepBodiesStayValidWhenRepeated) {
  CTBHttp& c = Client();
  CKEPRequestParams p;
  p.InitRequest("taobao.time.get", 1);
  gateway.PushFault(GatewayFault::Error("7", "App Call Limited"));
  Tagged t{&replies, 0};
  c.PostAsync(3, p.BuildQuery(), OnReply, &t, nullptr, 1);
  EXPECT_EQ((std::vector<DWORD>{0}), replies.codes);
  auto reqs = gateway.Requests();
  ASSERT_EQ(2u, reqs.size());
  EXPECT_EQ("/kep/rest", reqs[1].path);
  EXPECT_EQ("23000002", reqs[1].Param("app_key"));
  EXPECT_TRUE(reqs[1].signatureOk);
}

TEST_F(TBHttpTest, CancelDuringThePauseEndsWithTheTransientCode) {
  // A pause longer than any wait of the test: only the cancel can end it in time.
  CTransportContext::Get().netSleepTime = int32_t(2 * kEventWaitMs);
  CTBHttp& c = Client();
  HANDLE cancel = CreateEvent(nullptr, TRUE, FALSE, nullptr);
  gateway.PushFault(GatewayFault::Error("15", "Remote service error", "isp.item.edit-error"));
  Tagged t{&replies, 0};
  EXPECT_EQ(192, c.PostAsync(1, TimeGetBody(), OnReply, &t, cancel, 0));
  // Cancelled only once the reply is in: a cancel while the transfer still runs would end
  // it without a reply instead of during the pause.
  ASSERT_TRUE(WaitUntil([&] { return !gateway.Requests().empty(); }));
  ASSERT_TRUE(WaitUntil([&] { return c.InFlightCount() == 0; }));
  SetEvent(cancel);
  ASSERT_TRUE(replies.WaitFor(1));
  EXPECT_EQ(TOP_E_PLATFORM, replies.codes[0]);
  EXPECT_EQ(1u, gateway.Requests().size());
  CloseHandle(cancel);
}

// Every fault of the gateway ends in exactly one callback. A read whose reply broke is asked
// again until it comes whole; a call that creates something is sent once and hears the
// fault's code; the platform's refusals end both at once.
TEST_F(TBHttpTest, EachFaultEndsInOneCallbackWithItsCode) {
  // Replies come well within the waits of the ordinary client; the delayed ones always
  // outlast the short waits of the second.
  CTBHttp& c = Client();
  CTBHttpSettings quick = Settings();
  quick.requestTimeout = 400;
  CTBHttp impatient(quick);
  SetCallRepeatTest([](const char* method) {
    return strcmp(method, "test.item.create") == 0 ? CallRepeat::kOnce : CallRepeat::kRead;
  });
  CTOPRequestParams create;
  create.InitRequest("test.item.create", 1);
  CString createBody = create.BuildQuery();
  struct Case {
    GatewayFault fault;
    int times;
    DWORD read;      // the read's code, and its requests
    int readRequests;
    DWORD created;   // the creating call's code (always one request)
  } cases[] = {
      {GatewayFault::Of(GatewayFault::Kind::Truncated), 1, 0, 2, TOP_E_NOT_XML},
      {GatewayFault::Of(GatewayFault::Kind::NotXml), 1, 0, 2, TOP_E_NOT_XML},
      {GatewayFault::Of(GatewayFault::Kind::Http500), 1, 0, 2, TOP_E_UNEXPECTED_ROOT},
      {GatewayFault::Of(GatewayFault::Kind::UnknownRoot), 1, 0, 2, TOP_E_UNEXPECTED_ROOT},
      {GatewayFault::Of(GatewayFault::Kind::Empty), 3, 0, 4, TOP_E_FAILED},
      {GatewayFault::Of(GatewayFault::Kind::Delay, 1500), 3, 0, 4, TOP_E_FAILED},
      {GatewayFault::Error("530", "x", "isv.invalid-parameter:image-type"), 1, TOP_E_PARAMETER, 1, TOP_E_PARAMETER},
      {GatewayFault::Error("49", "Platform Block", "needs_verification"), 1, TOP_E_NEEDS_VERIFICATION, 1,
       TOP_E_NEEDS_VERIFICATION},
      {GatewayFault::Error("15", "Remote service error", "isv.trade-hold:x"), 1, TOP_E_TRADE_HOLD, 1,
       TOP_E_TRADE_HOLD},
  };
  int index = 0;
  for (Case& k : cases) {
    for (bool creating : {false, true}) {
      SCOPED_TRACE(std::to_string(index) + (creating ? " creating" : " read"));
      const char* method = creating ? "test.item.create" : "taobao.time.get";
      gateway.ClearRequests();
      gateway.ClearFaults();
      GatewayFault fault = k.fault;
      fault.method = method;
      gateway.PushFault(fault, creating ? 1 : k.times);
      Replies local;
      Tagged t{&local, index};
      CTBHttp& sender = k.fault.kind == GatewayFault::Kind::Delay ? impatient : c;
      sender.PostAsync(8, creating ? createBody : TimeGetBody(), OnReply, &t, nullptr, 0);
      ASSERT_TRUE(local.WaitFor(1));
      int requests = creating ? 1 : k.readRequests;
      // The gateway may record an abandoned attempt a moment after the client gave up on it.
      WaitUntil([&] { return gateway.CountMethod(method) >= requests; });
      std::this_thread::sleep_for(std::chrono::milliseconds(QuietMs(50)));
      EXPECT_EQ(1u, local.codes.size());
      EXPECT_EQ(creating ? k.created : k.read, local.codes[0]);
      if (creating && k.created == TOP_E_FAILED) {
        EXPECT_EQ(CTBHttp::kNoReplyText, local.texts[0]);
      }
      // A broken reply is told in words, never in its bytes.
      if (creating) EXPECT_EQ(std::string::npos, local.texts[0].find('<'));
      // How many times a read is asked again past the delayed replies is the time-out's to
      // decide: on a busy machine the reply after them may outlast it too. A creating call is
      // sent once whatever the time.
      if (k.fault.kind == GatewayFault::Kind::Delay && !creating)
        EXPECT_GE(gateway.CountMethod(method), requests);
      else
        EXPECT_EQ(requests, gateway.CountMethod(method));
    }
    ++index;
  }
  SetCallRepeatTest(nullptr);
  // Connections that die unanswered: a read goes on asking within its budget until one
  // answers; with no budget left it ends without a reply.
  gateway.ClearFaults();
  gateway.PushFault(GatewayFault::Of(GatewayFault::Kind::Drop), 10);
  Replies dropped;
  Tagged t{&dropped, 0};
  c.PostAsync(8, TimeGetBody(), OnReply, &t, nullptr, 1);
  EXPECT_EQ((std::vector<DWORD>{0}), dropped.codes);
  CTBHttpSettings none = Settings();
  none.repetitions = 0;
  CTBHttp spent(none);
  gateway.ClearFaults();
  gateway.PushFault(GatewayFault::Of(GatewayFault::Kind::Drop), 10);
  Replies unanswered;
  Tagged u{&unanswered, 0};
  spent.PostAsync(8, TimeGetBody(), OnReply, &u, nullptr, 1);
  EXPECT_EQ((std::vector<DWORD>{TOP_E_FAILED}), unanswered.codes);
  gateway.ClearFaults();
}

// The platform's answers on every road of the client: a read is asked again after any
// transient answer; a call that creates something seen or settled online only after an
// answer saying the platform did not act on it (its call limits, too fast, flow control). A
// time-out, a system error or a failure of its remote service may come after the item was
// made: that call is sent once and its caller hears the answer, to settle the outcome
// itself. A call whose spare copy nothing uses is asked again as a read is.
TEST_F(TBHttpTest, OnlyAnUnactedAnswerRepeatsACallThatCreates) {
  CTBHttpSettings s = Settings();
  s.syncRetryPause = s.syncRetryStep = s.syncRetrySleep = 10;
  CTBHttp& c = Client(s);
  SetCallRepeatTest([](const char* method) {
    return strcmp(method, "test.item.create") == 0     ? CallRepeat::kOnce
           : strcmp(method, "test.picture.create") == 0 ? CallRepeat::kSpareCopy
                                                       : CallRepeat::kRead;
  });
  struct Answer {
    GatewayFault fault;
    bool unacted;  // the platform says it did nothing: a creating call may go again
  } answers[] = {
      {GatewayFault::Error("7", "App Call Limited", "accesscontrol.limited-by-app-access-count"), true},
      {GatewayFault::Error("15", "Remote service error", "isv.SYS_REQUEST_TOO_FAST"), true},
      {GatewayFault::Error("15", "Remote service error", "isp.platform.request-limit"), true},
      {GatewayFault::Error("520", "x", "isv.x", "\xe7\xb3\xbb\xe7\xbb\x9f\xe7\xb9\x81\xe5\xbf\x99"), true},
      {GatewayFault::Error("520", "x", "IC_OPTIMISTIC_LOCKING_CONFLICT"), true},
      {GatewayFault::Error("15", "Remote service error", "isp.top-remote-connection-timeout"), false},
      {GatewayFault::Error("15", "Remote service error", "isp.remote-service-timeout"), false},
      {GatewayFault::Error("15", "Remote service error", "isp.item.publish-error"), false},
      {GatewayFault::Error("15", "Remote service error", "isp.item.operate-error"), false},
      {GatewayFault::Error("15", "Remote service error", "isv.item:SYS_ERROR"), false},
      {GatewayFault::Error("15", "Remote service error", "isp.unknown-error"), false},
      {GatewayFault::Error("11", "x", "isp.remote"), false},
      {GatewayFault::Error("520", "x", "isp.top-remote-connection-timeout"), false},
      {GatewayFault::Error("520", "x", "isp.remote-service-error", "\xe7\xb3\xbb\xe7\xbb\x9f\xe7\xb9\x81\xe5\xbf\x99"),
       false},
      {GatewayFault::Error("520", "x", "isv.x:SYS_ERROR"), false},
  };
  auto form = [](const char* method) {
    CTOPRequestParams p;
    p.InitRequest(method, 1);
    return std::string(p.BuildQuery().GetString());
  };
  auto multipart = [](const char* method) {
    CTOPRequestParams p;
    p.InitRequest(method, 1);
    p.BuildQuery();
    std::string body;
    for (auto& kv : p.Params())
      body += "----11e867f7b2b\r\nContent-Disposition: form-data; name=\"" + kv.first + "\"\r\n\r\n" + kv.second + "\r\n";
    return body + "----11e867f7b2b--\r\n";
  };
  enum Road { Queued, RunHere, WholeTransfers, MultipartQueued, Sync, MultipartSync };
  const char* roadNames[] = {"queued", "run here", "whole transfers", "multipart queued", "sync", "multipart sync"};
  // One road's post of the body: the code its caller heard.
  auto post = [&](Road road, const std::string& body) -> DWORD {
    Replies local;
    Tagged t{&local, 0};
    tag_XMLElement* root = nullptr;
    CString text;
    DWORD code = 0;
    const int32_t n = int32_t(body.size());
    switch (road) {
      case Queued: c.PostAsync(8, body.c_str(), OnReply, &t, nullptr, 0); break;
      case RunHere: c.PostAsync(8, body.c_str(), OnReply, &t, nullptr, 1); break;
      case WholeTransfers: c.PostAsyncWholeTransfers(8, body.c_str(), OnReply, &t, nullptr, 0); break;
      case MultipartQueued: c.PostMultipartAsync(1, body.data(), n, OnReply, &t, nullptr, 0); break;
      case Sync: code = c.PostSyncRetry(8, body.data(), n, nullptr, &root, text); break;
      case MultipartSync: code = c.PostMultipartSyncRetry(1, body.data(), n, nullptr, &root, text); break;
    }
    FreeXmlNodePtr(root);
    if (road == Sync || road == MultipartSync) return code;
    EXPECT_TRUE(local.WaitFor(1));
    return local.codes.empty() ? TOP_E_FAILED : local.codes[0];
  };
  for (const Answer& a : answers) {
    for (Road road : {Queued, RunHere, WholeTransfers, MultipartQueued, Sync, MultipartSync}) {
      for (const char* method : {"taobao.time.get", "test.item.create", "test.picture.create"}) {
        const bool once = strcmp(method, "test.item.create") == 0;
        SCOPED_TRACE(a.fault.code + " " + a.fault.subCode + " / " + roadNames[road] + " / " + method);
        bool isMultipart = road == MultipartQueued || road == MultipartSync;
        gateway.ClearRequests();
        gateway.ClearFaults();
        gateway.PushFault(a.fault);
        DWORD code = post(road, isMultipart ? multipart(method) : form(method));
        const int sent = int(gateway.Requests().size());
        if (once && !a.unacted) {
          EXPECT_EQ(1, sent) << "sent again after an answer that may follow its effect";
          EXPECT_EQ(TOP_E_PLATFORM, code);
        } else {
          EXPECT_EQ(2, sent);
          if (!strcmp(method, "taobao.time.get")) EXPECT_EQ(0u, code);
        }
      }
    }
  }
  SetCallRepeatTest(nullptr);
  gateway.ClearFaults();
}

TEST_F(TBHttpTest, RefusedSessionIsNotRepeatedAndTakesTheExitRoadOnce) {
  CTBHttp& c = Client();
  int calls = 0;
  CTransportContext::Get().SetSessionInvalidHandler([&](const CString&) { ++calls; });
  gateway.PushFault(GatewayFault::Error("27", "Invalid session", "invalid-sessionkey"), 2);
  Tagged t{&replies, 0};
  c.PostAsync(8, TimeGetBody(), OnReply, &t, nullptr, 1);
  c.PostAsync(8, TimeGetBody(), OnReply, &t, nullptr, 1);
  EXPECT_EQ((std::vector<DWORD>{TOP_E_FAILED, TOP_E_FAILED}), replies.codes);
  EXPECT_EQ(1, calls);
  EXPECT_EQ(2, gateway.CountMethod("taobao.time.get"));
  CTransportContext::Get().SetSessionInvalidHandler(nullptr);
}

TEST_F(TBHttpTest, RunHerePostRepeatsInTheCallingThread) {
  CTBHttp& c = Client();
  gateway.PushFault(GatewayFault::Error("7", "App Call Limited"), 50);
  Tagged t{&replies, 0};
  EXPECT_EQ(4242, c.PostAsync(8, TimeGetBody(), OnReply, &t, nullptr, 1));
  ASSERT_EQ(1u, replies.codes.size());
  EXPECT_EQ(0u, replies.codes[0]);
  EXPECT_EQ(std::this_thread::get_id(), replies.threads[0]);
  EXPECT_EQ(51, gateway.CountMethod("taobao.time.get"));
}

TEST_F(TBHttpTest, StoppingRunsQueuedRequestsFirstAndLeavesNoThread) {
  int before = CountThreads();
  CTBHttp& c = Client();
  gateway.PushFault(GatewayFault::Of(GatewayFault::Kind::Delay, 100), 6);
  std::vector<Tagged> tags(12, Tagged{&replies, 0});
  for (int i = 0; i < 12; ++i) c.PostAsync(8, TimeGetBody(), OnReply, &tags[size_t(i)], nullptr, 0);
  c.StopPools();
  EXPECT_EQ(12u, replies.codes.size());
  // A post after the stop still hears, once, that no reply came.
  Tagged late{&replies, 99};
  EXPECT_EQ(0, c.PostAsync(8, TimeGetBody(), OnReply, &late, nullptr, 0));
  ASSERT_EQ(13u, replies.codes.size());
  EXPECT_EQ(TOP_E_FAILED, replies.codes[12]);
  client.reset();
  // The fake's connection threads notice the closed connections within a poll period.
  WaitUntil([&] { return CountThreads() == before; });
  EXPECT_EQ(before, CountThreads());
}

TEST_F(TBHttpTest, FailedExchangesAreLoggedWithSecretsMasked) {
  std::vector<std::string> lines;
  std::mutex m;
  SetTransportLogSink({[&](int, const CString& t) {
                         std::lock_guard<std::mutex> lock(m);
                         lines.push_back(t.str());
                       },
                       [] { return false; }});
  CTBHttp& c = Client();
  gateway.PushFault(GatewayFault::Error("40", "Missing required arguments"));
  Tagged t{&replies, 0};
  c.PostAsync(8, TimeGetBody(), OnReply, &t, nullptr, 0);  // queued: the transfer carries the body
  ASSERT_TRUE(replies.WaitFor(1));
  SetTransportLogSink({});
  EXPECT_EQ((std::vector<DWORD>{TOP_E_PARAMETER}), replies.codes);
  bool sawBody = false;
  for (auto& l : lines) {
    EXPECT_EQ(std::string::npos, l.find("6100session"));
    if (l.find("session=***") != std::string::npos && l.find("sign=***") != std::string::npos) sawBody = true;
  }
  EXPECT_TRUE(sawBody);
}

TEST_F(TBHttpTest, SyncPostsClassifyAndLeaveTheTextAloneWithoutReply) {
  CTBHttpSettings s = Settings();
  s.syncRetryPause = 10;
  s.syncRetryStep = 10;
  CTBHttp& c = Client(s);
  CString body = TimeGetBody();
  tag_XMLElement* root = nullptr;
  CString text = "before";
  EXPECT_EQ(0u, c.PostSync(8, body, body.GetLength(), nullptr, &root, text));
  ASSERT_NE(nullptr, root);
  FreeXmlNodePtr(root);
  root = nullptr;

  gateway.PushFault(GatewayFault::Of(GatewayFault::Kind::Empty), 3);
  text = "before";
  EXPECT_EQ(TOP_E_FAILED, c.PostSync(8, body, body.GetLength(), nullptr, &root, text));
  EXPECT_EQ(CString("before"), text);

  HANDLE cancel = CreateEvent(nullptr, TRUE, FALSE, nullptr);
  gateway.ClearRequests();
  gateway.PushFault(GatewayFault::Error("7", "App Call Limited"), 20);
  EXPECT_EQ(TOP_E_CALL_LIMIT, c.PostSyncRetry(8, body, body.GetLength(), cancel, &root, text));
  EXPECT_EQ(8, gateway.CountMethod("taobao.time.get"));
  gateway.ClearFaults();
  CloseHandle(cancel);
}

// The body file holds the signed request (the session with it): it goes when the request
// ends, whether the reply came or the connection broke.
TEST_F(TBHttpTest, LargeQueuedMultipartGoesOutFromATemporaryFileThatIsRemoved) {
  enum class End { Reply, Broken };
  for (End end : {End::Reply, End::Broken}) {
    SCOPED_TRACE(int(end));
    char dir[] = "/tmp/tbhttpXXXXXX";
    ASSERT_NE(nullptr, mkdtemp(dir));
    CTBHttp& c = Client();
    c.SetTempFolder((std::string(dir) + "/").c_str());
    std::string picture(9000, '\x5a');
    std::string body = "----11e867f7b2b\r\nContent-Disposition: form-data; name=\"image\"; filename=\"a.jpg\"\r\n\r\n" +
                       picture + "\r\n----11e867f7b2b--\r\n";
    struct Seen {
      int calls = 0;
      DWORD length = 0;
    } seen;
    auto raw = [](int32_t, HttpTransferData* d, void* u) -> int32_t {
      Seen* s = static_cast<Seen*>(u);
      s->calls++;
      if (d && d->inputLength) s->length = d->inputLength;
      return 0;
    };
    if (end == End::Broken) gateway.PushFault(GatewayFault::Of(GatewayFault::Kind::Truncated, 0), 10);
    EXPECT_EQ(192, c.SendMultipartQueued(1, body.data(), int32_t(body.size()), raw, &seen, nullptr, 0));
    c.StopPools();
    gateway.ClearFaults();
    EXPECT_LE(1, seen.calls);
    if (end == End::Reply) {
      EXPECT_EQ(DWORD(body.size()), seen.length);
      EXPECT_EQ(body, gateway.Requests().at(0).rawBody);
    }
    DIR* d = opendir(dir);
    int files = 0;
    while (dirent* e = readdir(d)) files += e->d_name[0] != '.';
    closedir(d);
    EXPECT_EQ(0, files) << "the request's body stayed behind";
    rmdir(dir);
    client.reset();
  }
}

TEST_F(TBHttpTest, DownloadsAndPlainGetsWithRedirects) {
  CTBHttp& c = Client();
  gateway.SetResource("/pic/1.jpg", 200, "image/jpeg", std::string("\xff\xd8\xff\xe0jpeg", 8));
  gateway.SetResource("/auth", 302, "text/plain", "", {{"Location", "/container?code=abc&state=1"}});
  gateway.SetResource("/container", 200, "text/html", "<html>ok</html>");
  std::string base = "http://127.0.0.1:" + std::to_string(gateway.Port());
  std::string file = "/tmp/tbhttp_download_" + std::to_string(getpid()) + ".jpg";
  EXPECT_EQ(0u, c.DownloadFileSync((base + "/pic/1.jpg").c_str(), file.c_str(), nullptr));
  FILE* f = fopen(file.c_str(), "rb");
  ASSERT_NE(nullptr, f);
  char got[16] = {0};
  EXPECT_EQ(8u, fread(got, 1, sizeof got, f));
  fclose(f);

  // Queued on pool 2, and run here with the callback on the transfer itself.
  struct Seen {
    std::mutex m;
    std::vector<std::pair<int, DWORD>> calls;  // pool, reply length
  } seen;
  auto onFile = [](int32_t, HttpTransferData* d, void* u) -> int32_t {
    Seen* s = static_cast<Seen*>(u);
    std::lock_guard<std::mutex> lock(s->m);
    s->calls.push_back({CTBHttp::CurrentPool(), d ? d->replyLength : 0});
    return 0;
  };
  EXPECT_EQ(192, c.DownloadFile((base + "/pic/1.jpg").c_str(), file.c_str(), onFile, &seen, nullptr, 0));
  EXPECT_EQ(0, c.DownloadFile((base + "/pic/1.jpg").c_str(), file.c_str(), onFile, &seen, nullptr, 1));
  EXPECT_EQ(int32_t(TOP_E_FAILED),
            c.DownloadFile((base + "/pic/1.jpg").c_str(), "/tmp/no/such/dir/x.jpg", onFile, &seen, nullptr, 1));
  c.StopPools();
  ASSERT_EQ(2u, seen.calls.size());
  std::sort(seen.calls.begin(), seen.calls.end());
  EXPECT_EQ((std::pair<int, DWORD>{0, 8}), seen.calls[0]);  // the engine's own thread
  EXPECT_EQ((std::pair<int, DWORD>{2, 8}), seen.calls[1]);
  unlink(file.c_str());

  CTBHttp& c2 = Client();
  char buffer[64];
  HttpTransferData reply;
  reply.replyBuffer = buffer;
  reply.replyCapacity = sizeof buffer;
  CString redirect;
  EXPECT_EQ(0u, c2.GetUrlSync((base + "/auth").c_str(), reply, redirect, nullptr));
  EXPECT_EQ(CString((base + "/container?code=abc&state=1").c_str()), redirect);
  EXPECT_EQ("<html>ok</html>", std::string(buffer, reply.replyLength));
}

// A foreign picture of a description names this machine (the fake gateway on 127.0.0.1):
// refused unless loopback is allowed; and a picture that drips ends at the outside low-speed
// limit, or at once when cancelled.
TEST_F(TBHttpTest, OutsideDownloadsReachOnlyTheOpenWebAndEndWhenSlow) {
  // Without the ends under test the drip would end by itself, from the server's side, long
  // before the request time-out's own limits: so a drip the client cut can only have been cut
  // by the end under test, whatever the machine's speed.
  CTBHttpSettings settings = Settings();
  settings.requestTimeout = 10 * kEventWaitMs;
  CTBHttp& c = Client(settings);
  HANDLE cancel = CreateEvent(nullptr, TRUE, FALSE, nullptr);
  std::atomic<bool> cancelWhenAsked{false};
  gateway.SetResource("/pic/1.jpg", 200, "image/jpeg", std::string("\xff\xd8\xff\xe0jpeg", 8));
  gateway.SetPage("/pic/slow.jpg", [&](fakes::FakeGateway&, const fakes::GatewayRequest&) {
    // The cancel comes while the download is under way.
    if (cancelWhenAsked) SetEvent(cancel);
    fakes::HttpReply r;
    r.contentType = "image/jpeg";
    r.body = std::string(4000, 'x');
    r.fault = fakes::HttpReply::Fault::Drip;
    r.dripMs = 1000;
    r.dripLimitMs = int(2 * kEventWaitMs);
    return r;
  });
  std::string base = "http://127.0.0.1:" + std::to_string(gateway.Port());
  std::string file = "/tmp/tbhttp_outside_" + std::to_string(getpid()) + ".jpg";
  EXPECT_EQ(DWORD(TOP_E_FAILED), c.DownloadOutsideFileSync((base + "/pic/1.jpg").c_str(), file.c_str(), nullptr));
  EXPECT_TRUE(gateway.Requests().empty());
  EXPECT_NE(0, access(file.c_str(), F_OK));

  SetOutsideFetchesMayUseLoopback(true);
  EXPECT_EQ(0u, c.DownloadOutsideFileSync((base + "/pic/1.jpg").c_str(), file.c_str(), nullptr));
  EXPECT_EQ(0, access(file.c_str(), F_OK));
  unlink(file.c_str());

  HttpTransferLimits limits = GetHttpTransferLimits(), quick = limits;
  quick.outsideLowSpeedMs = 1000;
  SetHttpTransferLimits(quick);
  EXPECT_EQ(DWORD(TOP_E_FAILED), c.DownloadOutsideFileSync((base + "/pic/slow.jpg").c_str(), file.c_str(), nullptr));
  EXPECT_TRUE(WaitUntil([&] { return gateway.DripsCutByClient() == 1; })) << "the low-speed limit cut the drip";
  SetHttpTransferLimits(limits);

  quick.outsideLowSpeedMs = 10 * kEventWaitMs;  // only the cancel cuts this one
  SetHttpTransferLimits(quick);
  cancelWhenAsked = true;
  EXPECT_EQ(DWORD(TOP_E_FAILED), c.DownloadOutsideFileSync((base + "/pic/slow.jpg").c_str(), file.c_str(), cancel));
  EXPECT_TRUE(WaitUntil([&] { return gateway.DripsCutByClient() == 2; })) << "the cancel cut the drip";
  SetHttpTransferLimits(limits);
  CloseHandle(cancel);
  EXPECT_NE(0, access(file.c_str(), F_OK));
}

TEST_F(TBHttpTest, InFlightCountFollowsRunningTransfers) {
  CTBHttp& c = Client();
  gateway.PushFault(GatewayFault::Of(GatewayFault::Kind::Held));
  Tagged t{&replies, 0};
  c.PostAsync(8, TimeGetBody(), OnReply, &t, nullptr, 0);
  ASSERT_TRUE(WaitUntil([&] { return gateway.HeldCount() == 1; }));
  EXPECT_EQ(1, c.InFlightCount());
  gateway.ReleaseHeld();
  ASSERT_TRUE(replies.WaitFor(1));
  c.StopPools();
  EXPECT_EQ(0, c.InFlightCount());
}

TEST_F(TBHttpTest, SyncRetryStopsWhenCancelledDuringAPause) {
  CTBHttpSettings s = Settings();
  s.syncRetryPause = 20;
  s.syncRetryStep = 2 * kEventWaitMs;
  CTBHttp& c = Client(s);
  HANDLE cancel = CreateEvent(nullptr, TRUE, FALSE, nullptr);
  gateway.PushFault(GatewayFault::Error("7", "App Call Limited"), 20);
  // Pauses of 20 ms and then longer than any wait: signalled once the second reply is in, so
  // in the second pause (or just before it, which ends it at once). A cancel while a transfer
  // runs would end that transfer instead.
  std::thread canceller([&] {
    WaitUntil([&] { return gateway.CountMethod("taobao.time.get") >= 2; });
    WaitUntil([&] { return c.InFlightCount() == 0; });
    SetEvent(cancel);
  });
  CString body = TimeGetBody(), text;
  tag_XMLElement* root = nullptr;
  EXPECT_EQ(TOP_E_CALL_LIMIT, c.PostSyncRetry(8, body, body.GetLength(), cancel, &root, text));
  canceller.join();
  EXPECT_EQ(2, gateway.CountMethod("taobao.time.get"));
  gateway.ClearFaults();
  CloseHandle(cancel);
}

TEST(TBHttpSettingsTest, ReadFromTheSystemIni) {
  std::string path = "/tmp/tbsystem_" + std::to_string(getpid()) + ".ini";
  FILE* f = fopen(path.c_str(), "w");
  ASSERT_NE(nullptr, f);
  fputs("[system]\nmulthreadnum=3\nhttps=1\nhttp_post_repetitions_num=5\nmax_reply_mb=8\n"
        "[gateway]\nrelay_host1=relay.example\nfixed_host=fixed.example\nport=8080\n", f);
  fclose(f);
  CTBHttpSettings s = CTBHttpSettings::FromIni(path.c_str());
  unlink(path.c_str());
  EXPECT_EQ(3, s.threads);
  EXPECT_EQ(1, s.https);
  EXPECT_EQ(5, s.repetitions);
  EXPECT_EQ(uint64_t(8) << 20, s.maxReplyBytes);
  EXPECT_EQ(CString("relay.example"), s.relayHost[1]);
  EXPECT_EQ(CString("fixed.example"), s.fixedHost);
  EXPECT_EQ(CString("fixed.example"), s.kepHost);  // the KEP host follows the fixed server
  EXPECT_EQ(8080, s.gatewayPort);
  EXPECT_EQ(30004, s.gatewayHttpsPort);
  CTBHttpSettings none = CTBHttpSettings::FromIni("/tmp/no/such/tbsystem.ini");
  EXPECT_EQ(0, none.threads);
  EXPECT_EQ(9999, none.repetitions);
  EXPECT_EQ(uint64_t(64) << 20, none.maxReplyBytes);  // replies of 64 MiB at most
}

}  // namespace

}  // namespace transport_tbhttp_test
