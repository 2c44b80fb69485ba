// The transfer layer against the fake gateway on 127.0.0.1.
#include "platform/net/NetSession.h"
#include "platform/net/WorkWhileWaiting.h"
#include "tests/fakes/FakeGateway.h"
#include "tests/support/TestWaits.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>  // std::chrono; <chrono> holds a literal GBK cannot encode
#include <cstdlib>
#include <functional>
#include <thread>
#include <fstream>
#include <sstream>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>
#include <string>
#include <vector>

namespace net_session_test {

namespace {

class NetSessionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(0, gateway.Start());
    ASSERT_TRUE(session.Open(timeouts, "top-sdk-c"));
  }
  void TearDown() override {
    session.Close();
    gateway.Stop();
  }
  std::string Url(const std::string& path) { return gateway.BaseUrl() + path; }
  // A POST to the gateway's method address.
  NetRequest GatewayPost() {
    NetRequest r;
    r.post = true;
    r.url = Url("/top/rest2");
    return r;
  }

  // Starts, waits for the end and returns the transfer (to be released by the caller).
  CNetTransfer* Run(const NetRequest& request, uint32_t* code) {
    uint32_t error = 0;
    CNetTransfer* t = session.Start(request, nullptr, &error);
    EXPECT_NE(nullptr, t) << "set-up failed with " << error;
    if (!t) return nullptr;
    EXPECT_EQ(0, t->WaitFinished(kEventWaitMs));
    *code = t->Code();
    return t;
  }

  // Ordinary exchanges: no pause of a slow machine may count as the peer's silence.
  NetTimeouts timeouts{kEventWaitMs, kEventWaitMs, kEventWaitMs};
  fakes::FakeGateway gateway;
  CNetSession session;
};

TEST_F(NetSessionTest, PostsBodyWithKnownLengthAndGrowsEngineBuffer) {
  std::string big(10000, 'x');
  gateway.SetResource("/big", 200, "text/plain", big);
  std::string body = "a=1&b=%E4%B8%AD";
  NetRequest r;
  r.post = true;
  r.url = Url("/big");
  r.headers = {"Content-Type: application/x-www-form-urlencoded"};
  r.body = body.data();
  r.bodyLength = body.size();
  uint32_t code = 1;
  CNetTransfer* t = Run(r, &code);
  ASSERT_NE(nullptr, t);
  EXPECT_EQ(0u, code);
  EXPECT_EQ(10000u, t->ReplyLength());
  EXPECT_EQ(10000u, t->ReceivedTotal());
  EXPECT_TRUE(t->ReplyGrowable());
  EXPECT_EQ('\0', t->ReplyBuffer()[10000]);
  EXPECT_EQ(big, std::string(t->ReplyBuffer(), t->ReplyLength()));
  session.Release(t);

  auto reqs = gateway.Requests();
  ASSERT_EQ(1u, reqs.size());
  EXPECT_EQ(body, reqs[0].rawBody);
  EXPECT_EQ(std::to_string(body.size()), reqs[0].headers["content-length"]);
  EXPECT_EQ(0u, reqs[0].headers.count("expect"));
  EXPECT_EQ(0u, reqs[0].headers.count("transfer-encoding"));
  EXPECT_EQ(0u, reqs[0].headers.count("accept-encoding"));
}

TEST_F(NetSessionTest, CallerBufferKeepsWhatFitsAndCountsEverything) {
  gateway.SetResource("/big", 200, "text/plain", std::string(10000, 'y'));
  std::vector<char> buffer(4096);
  NetRequest r;
  r.url = Url("/big");
  r.replyBuffer = buffer.data();
  r.replyCapacity = buffer.size();
  uint32_t code = 1;
  CNetTransfer* t = Run(r, &code);
  ASSERT_NE(nullptr, t);
  EXPECT_EQ(4096u, t->ReplyLength());
  EXPECT_EQ(10000u, t->ReceivedTotal());
  EXPECT_FALSE(t->ReplyGrowable());
  session.Release(t);
}

TEST_F(NetSessionTest, EmptyReplyFinishesWithANulOnlyBuffer) {
  gateway.SetResource("/empty", 200, "text/plain", "");
  NetRequest r;
  r.url = Url("/empty");
  uint32_t code = 1;
  CNetTransfer* t = Run(r, &code);
  ASSERT_NE(nullptr, t);
  EXPECT_EQ(0u, code);
  EXPECT_EQ(0u, t->ReplyLength());
  EXPECT_EQ('\0', t->ReplyBuffer()[0]);
  session.Release(t);
}

// A request's own limits end a reply that keeps dripping, whatever the inactivity limits
// say; a body cut short is handed over and marked; a big reply arrives whole.
TEST_F(NetSessionTest, OwnLimitsEndDripsAndCutBodiesAreMarked) {
  std::string body(4u << 20, 'b');
  gateway.SetResource("/body", 200, "text/plain", body);
  NetRequest r;
  r.url = Url("/body");
  uint32_t code = 1;
  CNetTransfer* t = Run(r, &code);
  ASSERT_NE(nullptr, t);
  EXPECT_EQ(0u, code);
  EXPECT_FALSE(t->Truncated());
  EXPECT_EQ(body, std::string(t->ReplyBuffer(), t->ReplyLength()));
  session.Release(t);

  gateway.PushFault(fakes::GatewayFault::Of(fakes::GatewayFault::Kind::Truncated));
  t = Run(r, &code);
  ASSERT_NE(nullptr, t);
  EXPECT_EQ(0u, code);
  EXPECT_TRUE(t->Truncated());
  EXPECT_EQ(body.size() / 2, t->ReplyLength());
  session.Release(t);

  struct Case {
    uint32_t overallMs, lowSpeedBytes, lowSpeedMs;
  } cases[] = {{800, 0, 0}, {0, 1000, 1000}};
  for (const Case& c : cases) {
    gateway.PushFault(fakes::GatewayFault::Drip(50));
    r.overallMs = c.overallMs;
    r.lowSpeedBytesPerSecond = c.lowSpeedBytes;
    r.lowSpeedMs = c.lowSpeedMs;
    t = Run(r, &code);  // the drip would last a minute
    ASSERT_NE(nullptr, t);
    EXPECT_EQ(uint32_t(NET_ERROR_INTERNET_TIMEOUT), code) << c.overallMs;
    session.Release(t);
  }
}

// A reply that keeps moving is never ended by a low-speed window of one second, whenever its
// bytes begin: here the transfer starts just before a second of the monotonic clock ends (when
// libcurl takes its speed measures), the head comes after that second began and the first body
// byte later still, after which a byte comes every 20 ms (50 a second against a limit of 1).
TEST_F(NetSessionTest, AMovingReplyOutlastsAOneSecondLowSpeedWindowWheneverItStarts) {
  int listener = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t l = sizeof a;
  ASSERT_EQ(0, bind(listener, reinterpret_cast<sockaddr*>(&a), sizeof a));
  ASSERT_EQ(0, listen(listener, 1));
  ASSERT_EQ(0, getsockname(listener, reinterpret_cast<sockaddr*>(&a), &l));
  const std::string body(100, 'm');
  std::thread server([&] {
    int fd = accept(listener, nullptr, nullptr);
    if (fd < 0) return;
    std::string request;
    char chunk[1024];
    while (request.find("\r\n\r\n") == std::string::npos) {
      ssize_t n = recv(fd, chunk, sizeof chunk, 0);
      if (n <= 0) break;
      request.append(chunk, size_t(n));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(250));
    std::string head = "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n";
    send(fd, head.data(), head.size(), MSG_NOSIGNAL);
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    for (char c : body) {
      if (send(fd, &c, 1, MSG_NOSIGNAL) != 1) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    close(fd);
  });
  // 150 ms before the monotonic clock's next whole second.
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  long wait = (1000000000L - now.tv_nsec) / 1000000 - 150;
  std::this_thread::sleep_for(std::chrono::milliseconds(wait < 0 ? wait + 1000 : wait));
  NetRequest r;
  r.url = "http://127.0.0.1:" + std::to_string(ntohs(a.sin_port)) + "/moving";
  r.lowSpeedBytesPerSecond = 1;
  r.lowSpeedMs = 1000;
  uint32_t code = 1;
  CNetTransfer* t = Run(r, &code);
  server.join();
  close(listener);
  ASSERT_NE(nullptr, t);
  EXPECT_EQ(0u, code);
  EXPECT_EQ(body, std::string(t->ReplyBuffer(), t->ReplyLength()));
  session.Release(t);
}

TEST_F(NetSessionTest, ErrorStatusIsAReplyLikeAnyOther) {
  NetRequest r;
  r.url = Url("/nowhere");  // the gateway answers every other path with an error reply
  gateway.SetResource("/missing", 404, "text/html", "<html>not found</html>");
  r.url = Url("/missing");
  uint32_t code = 1;
  CNetTransfer* t = Run(r, &code);
  ASSERT_NE(nullptr, t);
  EXPECT_EQ(0u, code);
  EXPECT_EQ(404, t->HttpStatus());
  EXPECT_EQ("<html>not found</html>", std::string(t->ReplyBuffer(), t->ReplyLength()));
  session.Release(t);
}

TEST_F(NetSessionTest, BodyFromFileAndReplyIntoFile) {
  char dir[] = "/tmp/netsessionXXXXXX";
  ASSERT_NE(nullptr, mkdtemp(dir));
  std::string in = std::string(dir) + "/in.bin", out = std::string(dir) + "/out.bin";
  std::string payload(9000, '\0');
  for (size_t i = 0; i < payload.size(); ++i) payload[i] = char(i * 31);
  std::ofstream(in, std::ios::binary) << payload;
  gateway.SetResource("/pic", 200, "image/jpeg", payload);
  NetRequest r;
  r.post = true;
  r.url = Url("/pic");
  r.inputFile = in;
  r.outputFile = out;
  uint32_t code = 1;
  CNetTransfer* t = Run(r, &code);
  ASSERT_NE(nullptr, t);
  EXPECT_EQ(0u, code);
  EXPECT_EQ(9000u, t->InputLength());
  EXPECT_EQ(9000u, t->ReplyLength());
  EXPECT_EQ(nullptr, t->ReplyBuffer());
  session.Release(t);
  std::stringstream got;
  got << std::ifstream(out, std::ios::binary).rdbuf();
  EXPECT_EQ(payload, got.str());
  EXPECT_EQ(payload, gateway.Requests().at(0).rawBody);

  NetRequest bad;
  bad.url = Url("/pic");
  bad.outputFile = std::string(dir) + "/no/such/folder/out.bin";
  uint32_t error = 0;
  EXPECT_EQ(nullptr, session.Start(bad, nullptr, &error));
  EXPECT_EQ(3u, error);
  unlink(in.c_str());
  unlink(out.c_str());
  rmdir(dir);
}

TEST_F(NetSessionTest, RedirectsAreFollowedAndTheLastAddressKept) {
  gateway.SetResource("/a", 302, "text/plain", "", {{"Location", "/b"}});
  gateway.SetResource("/b", 302, "text/plain", "", {{"Location", Url("/c?code=42")}});
  gateway.SetResource("/c", 200, "text/plain", "landed");
  NetRequest r;
  r.url = Url("/a");
  uint32_t code = 1;
  CNetTransfer* t = Run(r, &code);
  ASSERT_NE(nullptr, t);
  EXPECT_EQ("landed", std::string(t->ReplyBuffer(), t->ReplyLength()));
  EXPECT_EQ(Url("/c?code=42"), t->RedirectAddress());
  session.Release(t);
}

// A request sent once may go over a kept connection, but when that connection dies without a
// byte of reply (the server may have acted on the request) the engine never sends it again,
// as it does an ordinary request over a fresh connection. A redirect is followed as ever.
TEST_F(NetSessionTest, ARequestSentOnceIsNeverSentAgainByTheEngine) {
  for (bool once : {false, true}) {
    SCOPED_TRACE(once ? "sent once" : "ordinary");
    uint32_t code = 1;
    session.Release(Run(GatewayPost(), &code));  // its connection is kept
    ASSERT_EQ(0u, code);
    gateway.ClearRequests();
    gateway.PushFault(fakes::GatewayFault::Of(fakes::GatewayFault::Kind::Drop));
    NetRequest r = GatewayPost();
    r.sendOnce = once;
    CNetTransfer* t = Run(r, &code);
    ASSERT_NE(nullptr, t);
    EXPECT_EQ(once ? 1u : 2u, gateway.Requests().size());
    EXPECT_EQ(once ? uint32_t(NET_ERROR_INTERNET_CONNECTION_RESET) : 0u, code);
    session.Release(t);
  }
  gateway.SetResource("/moved", 307, "text/plain", "", {{"Location", "/top/rest2"}});
  NetRequest moved = GatewayPost();
  moved.url = Url("/moved");
  moved.sendOnce = true;
  uint32_t code = 1;
  CNetTransfer* t = Run(moved, &code);
  ASSERT_NE(nullptr, t);
  EXPECT_EQ(0u, code);
  EXPECT_EQ(Url("/top/rest2"), t->RedirectAddress());
  EXPECT_GT(t->ReplyLength(), 0u);
  session.Release(t);
}

TEST_F(NetSessionTest, OnlyHttpAndHttpsAreAllowedAlsoForRedirects) {
  uint32_t error = 0;
  NetRequest r;
  r.url = "file:///etc/passwd";
  EXPECT_EQ(nullptr, session.Start(r, nullptr, &error));
  EXPECT_EQ(uint32_t(NET_ERROR_INTERNET_UNRECOGNIZED_SCHEME), error);

  gateway.SetResource("/evil", 302, "text/plain", "", {{"Location", "file:///etc/passwd"}});
  r.url = Url("/evil");
  uint32_t code = 0;
  CNetTransfer* t = Run(r, &code);
  ASSERT_NE(nullptr, t);
  EXPECT_NE(0u, code);
  EXPECT_EQ(std::string::npos, std::string(t->ReplyBuffer(), t->ReplyLength()).find("root:"));
  session.Release(t);
}

TEST_F(NetSessionTest, SessionKeepsCookiesUnlessTheRequestBringsItsOwn) {
  gateway.SetResource("/login", 200, "text/plain", "ok", {{"Set-Cookie", "sid=abc; Path=/"}});
  gateway.SetResource("/page", 200, "text/plain", "page");
  NetRequest r;
  uint32_t code;
  r.url = Url("/login");
  session.Release(Run(r, &code));
  r.url = Url("/page");
  session.Release(Run(r, &code));
  r.cookieHeader = "Cookie: mine=1";
  session.Release(Run(r, &code));
  auto reqs = gateway.Requests();
  ASSERT_EQ(3u, reqs.size());
  EXPECT_EQ("sid=abc", reqs[1].headers["cookie"]);
  EXPECT_EQ("mine=1", reqs[2].headers["cookie"]);
}

TEST_F(NetSessionTest, ProxiesFromTheEnvironmentAreIgnored) {
  setenv("http_proxy", "http://127.0.0.1:1", 1);
  setenv("HTTP_PROXY", "http://127.0.0.1:1", 1);
  gateway.SetResource("/direct", 200, "text/plain", "direct");
  NetRequest r;
  r.url = Url("/direct");
  uint32_t code = 1;
  CNetTransfer* t = Run(r, &code);
  unsetenv("http_proxy");
  unsetenv("HTTP_PROXY");
  ASSERT_NE(nullptr, t);
  EXPECT_EQ(0u, code);
  EXPECT_EQ("direct", std::string(t->ReplyBuffer(), t->ReplyLength()));
  session.Release(t);
}

TEST_F(NetSessionTest, ReceiveInactivityEndsTheTransfer) {
  CNetSession quick;
  ASSERT_TRUE(quick.Open(NetTimeouts{kEventWaitMs, kEventWaitMs, 300}, "t"));
  // The reply is held past the 300 ms of silence the session allows, until the gateway stops.
  gateway.PushFault(fakes::GatewayFault::Of(fakes::GatewayFault::Kind::Held));
  NetRequest r = GatewayPost();
  CNetTransfer* t = quick.Start(r, nullptr, nullptr);
  ASSERT_NE(nullptr, t);
  EXPECT_EQ(0, t->WaitFinished(kEventWaitMs));
  EXPECT_EQ(uint32_t(NET_ERROR_INTERNET_TIMEOUT), t->Code());
  quick.Release(t);
}

TEST_F(NetSessionTest, ReleaseAbortsARunningTransferAndReportsOnce) {
  gateway.PushFault(fakes::GatewayFault::Of(fakes::GatewayFault::Kind::Held));
  std::atomic<int> calls{0};
  std::atomic<uint32_t> seen{0};
  NetRequest r = GatewayPost();
  CNetTransfer* t = session.Start(r, [&](uint32_t code, CNetTransfer&) {
    calls++;
    seen = code;
  }, nullptr);
  ASSERT_NE(nullptr, t);
  EXPECT_EQ(258, t->WaitFinished(QuietMs(200)));
  session.Release(t);  // returns while the reply is still held
  EXPECT_EQ(1, calls.load());
  EXPECT_EQ(uint32_t(NET_ERROR_OPERATION_ABORTED), seen.load());
  EXPECT_EQ(0, session.RunningCount());
}

TEST_F(NetSessionTest, TruncatedReplyIsHandedOverAsItArrived) {
  gateway.PushFault(fakes::GatewayFault::Of(fakes::GatewayFault::Kind::Truncated));
  std::string body = "method=taobao.time.get";
  NetRequest r = GatewayPost();
  r.body = body.data();
  r.bodyLength = body.size();
  uint32_t code = 1;
  CNetTransfer* t = Run(r, &code);
  ASSERT_NE(nullptr, t);
  EXPECT_EQ(0u, code);
  EXPECT_GT(t->ReplyLength(), 0u);
  session.Release(t);
}

TEST_F(NetSessionTest, ClosedSessionRefusesNewTransfers) {
  session.Close();
  NetRequest r;
  r.url = Url("/x");
  uint32_t error = 0;
  EXPECT_EQ(nullptr, session.Start(r, nullptr, &error));
  EXPECT_EQ(uint32_t(NET_ERROR_INVALID_HANDLE), error);
}

// A transfer the waiting thread runs itself: the completion comes on that thread; a cancel or
// the wait's limit stops it at once, unfinished, and the release reports it once with 995; a
// prepared transfer that never ran is reported so as well; the session's cookies are the
// same on either road.
TEST_F(NetSessionTest, RunHereEndsByReplyCancelOrWaitAndReleaseReportsOnce) {
  struct Case {
    const char* name;
    bool delayed;
    int cancelAfterMs;  // -1: never
    uint32_t waitMs;
    int expected;
  };
  const Case cases[] = {
      {"reply", false, -1, 0xFFFFFFFFu, 0},
      {"cancel", true, 100, 0xFFFFFFFFu, 1},
      {"cancelled before the start", false, 0, 0xFFFFFFFFu, 1},
      {"wait limit", true, -1, 200, 258},
  };
  for (const Case& c : cases) {
    // A delayed reply is held until the case is over: only the cancel or the wait's limit can
    // end the wait for it.
    if (c.delayed) gateway.PushFault(fakes::GatewayFault::Of(fakes::GatewayFault::Kind::Held));
    std::atomic<int> calls{0};
    std::atomic<uint32_t> seen{1};
    std::thread::id completedOn;
    NetRequest r = GatewayPost();
    CNetTransfer* t = session.Prepare(r, [&](uint32_t code, CNetTransfer&) {
      calls++;
      seen = code;
      completedOn = std::this_thread::get_id();
    }, nullptr);
    ASSERT_NE(nullptr, t) << c.name;
    auto start = std::chrono::steady_clock::now();
    std::function<bool()> cancelled;
    if (c.cancelAfterMs >= 0)
      cancelled = [&] { return std::chrono::steady_clock::now() - start >= std::chrono::milliseconds(c.cancelAfterMs); };
    const size_t sent = gateway.Requests().size();
    EXPECT_EQ(c.expected, session.RunHere(t, cancelled, c.waitMs)) << c.name;
    if (c.cancelAfterMs == 0) EXPECT_EQ(sent, gateway.Requests().size()) << c.name << ": nothing leaves";
    EXPECT_EQ(c.expected == 0 ? 1 : 0, calls.load()) << c.name;
    if (c.expected == 0) {
      EXPECT_EQ(0u, seen.load()) << c.name;
      EXPECT_EQ(std::this_thread::get_id(), completedOn) << c.name;
      EXPECT_GT(t->ReplyLength(), 0u) << c.name;
    }
    session.Release(t);
    EXPECT_EQ(1, calls.load()) << c.name;
    if (c.expected != 0) EXPECT_EQ(uint32_t(NET_ERROR_OPERATION_ABORTED), seen.load()) << c.name;
    EXPECT_EQ(0, session.RunningCount()) << c.name;
    gateway.ReleaseHeld();
  }

  std::atomic<int> calls{0};
  NetRequest never;
  never.url = Url("/x");
  CNetTransfer* t = session.Prepare(never, [&](uint32_t code, CNetTransfer&) {
    calls++;
    EXPECT_EQ(uint32_t(NET_ERROR_OPERATION_ABORTED), code);
  }, nullptr);
  ASSERT_NE(nullptr, t);
  session.Release(t);
  EXPECT_EQ(1, calls.load());
  EXPECT_EQ(0, session.RunningCount());

  gateway.SetResource("/login", 200, "text/plain", "ok", {{"Set-Cookie", "sid=here; Path=/"}});
  gateway.SetResource("/page", 200, "text/plain", "page");
  NetRequest login;
  login.url = Url("/login");
  t = session.Prepare(login, nullptr, nullptr);
  ASSERT_NE(nullptr, t);
  EXPECT_EQ(0, session.RunHere(t, nullptr, kEventWaitMs));
  session.Release(t);
  NetRequest page;
  page.url = Url("/page");
  uint32_t code = 1;
  session.Release(Run(page, &code));
  auto reqs = gateway.Requests();
  ASSERT_FALSE(reqs.empty());
  EXPECT_EQ("sid=here", reqs.back().headers["cookie"]);
}

// Closing the session ends a transfer another thread runs itself, as it ends the engine's.
TEST_F(NetSessionTest, CloseEndsATransferRunOnItsOwnThread) {
  gateway.PushFault(fakes::GatewayFault::Of(fakes::GatewayFault::Kind::Held));
  NetRequest r = GatewayPost();
  std::atomic<uint32_t> seen{1};
  CNetTransfer* t = session.Prepare(r, [&](uint32_t code, CNetTransfer&) { seen = code; }, nullptr);
  ASSERT_NE(nullptr, t);
  std::atomic<int> result{-5};
  std::thread runner([&] { result = session.RunHere(t, nullptr, 0xFFFFFFFFu); });
  // The reply is held until the gateway stops: only the close can end the runner's wait.
  while (gateway.HeldCount() == 0) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  session.Close();
  runner.join();
  EXPECT_EQ(0, result.load());
  EXPECT_EQ(uint32_t(NET_ERROR_OPERATION_ABORTED), seen.load());
  session.Release(t);
  EXPECT_EQ(0, session.RunningCount());
}

// A thread's work for its wait runs once, in the wait of its transfer and before the reply is
// handed over; it belongs to its scope: an inner scope's work runs first and the outer one's is
// pending again after it, and work whose scope ended runs nowhere.
TEST_F(NetSessionTest, WorkWhileWaitingRunsOnceInTheWaitOfItsScope) {
  std::vector<std::string> log;
  auto run = [&](const char* name) {
    gateway.PushFault(fakes::GatewayFault::Of(fakes::GatewayFault::Kind::Delay, 100));
    CNetTransfer* t = session.Prepare(GatewayPost(), [&, name](uint32_t, CNetTransfer&) {
      log.push_back(std::string("reply ") + name);
    }, nullptr);
    ASSERT_NE(nullptr, t);
    EXPECT_EQ(0, session.RunHere(t, nullptr, kEventWaitMs));
    session.Release(t);
  };
  {
    CWorkWhileWaiting outer([&] { log.push_back("outer work"); });
    {
      CWorkWhileWaiting inner([&] { log.push_back("inner work"); });
      run("1");
      run("2");
    }
    run("3");
  }
  { CWorkWhileWaiting gone([&] { log.push_back("gone"); }); }
  run("4");
  CWorkWhileWaiting::RunPending();
  const std::vector<std::string> expected = {"inner work", "reply 1", "reply 2", "outer work", "reply 3", "reply 4"};
  EXPECT_EQ(expected, log);
}

}  // namespace

}  // namespace net_session_test
