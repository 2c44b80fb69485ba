// The client against unlucky and hostile servers: failed and cut downloads, replies that
// drip, huge replies, undeclared entities in a page of items, and what reaches a real log
// file when replies are cut.
#include "foundation/ProgramLog.h"
#include "platform/kernel/Kernel.h"
#include "tests/fakes/FakeGateway.h"
#include "transport/RequestParams.h"
#include "transport/TBHttp.h"
#include "transport/TopResponse.h"
#include "transport/TransportContext.h"
#include "transport/TransportLog.h"
#include "transport/tests/GatewaySettings.h"
#include "tests/support/TestWaits.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <condition_variable>
#include <dirent.h>
#include <fstream>
#include <iterator>
#include <mutex>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace transport_hostile_reply_test {

namespace {

using fakes::GatewayFault;

double SecondsSince(std::chrono::steady_clock::time_point t) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t).count();
}

// Binary mode keeps the bytes as they are, so the result can be compared with what the gateway
// served. A file that cannot be opened reads as an empty string.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFile(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// Skips each name that begins with a dot, which covers "." and "..". The order is the one readdir
// gives, so the comparisons with a whole list here expect a single name.
std::vector<std::string> FolderNames(const std::string& folder) {
  std::vector<std::string> names;
  if (DIR* d = opendir(folder.c_str())) {
    while (dirent* e = readdir(d))
      if (e->d_name[0] != '.') names.push_back(e->d_name);
    closedir(d);
  }
  return names;
}

// A port on 127.0.0.1 where nothing listens.
int FreePort() {
  int s = socket(AF_INET, SOCK_STREAM, 0);
  // The port stays 0, which makes bind pick a free one; getsockname then reads which it was. Once
  // the socket is closed, a connection to that port is refused.
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
  socklen_t l = sizeof a;
  getsockname(s, reinterpret_cast<sockaddr*>(&a), &l);
  close(s);
  return ntohs(a.sin_port);
}

// The code a queued download's callback heard.
struct Heard {
  std::mutex m;
  std::condition_variable cv;
  std::vector<int32_t> codes;
  // Waits until at least n codes have come in, or returns false after kEventWaitMs. The condition
  // is tested before sleeping, so a callback that ran before this call is not missed.
  bool Wait(size_t n) {
    std::unique_lock<std::mutex> l(m);
    return cv.wait_for(l, std::chrono::milliseconds(kEventWaitMs), [&] { return codes.size() >= n; });
  }
};
int32_t OnDownloaded(int32_t code, HttpTransferData*, void* user) {
  Heard* h = static_cast<Heard*>(user);
  std::lock_guard<std::mutex> l(h->m);
  h->codes.push_back(code);
  // Notified with the lock still held: the waiter cannot return, and so end the life of a Heard on
  // its stack, before notify_all is done.
  h->cv.notify_all();
  return 0;
}
int32_t Ignore(int32_t, HttpTransferData*, void*) { return 0; }

// Gives each test a fresh fake gateway and an empty folder of its own. Client settings come from
// Quick, signed bodies from Body, and Post sends them synchronously. The transport context, the
// transfer limits and the log sink are process-wide, so SetUp and TearDown put them into a known
// state.
class HostileReplyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CTransportContext& ctx = CTransportContext::Get();
    // The same two key pairs and the same session key are given to the client's context and,
    // below, to the gateway. The two sides must agree, so a change to one value belongs in both
    // places.
    ctx.SetKeyPairs({"21000001", "current-secret-VALUE"}, {"23000002", "second-secret-VALUE"});
    ctx.SetSessionKey("6100SESSIONKEYSECRET");
    ctx.ResetSessionInvalid();
    gateway.AddApp("21000001", "current-secret-VALUE");
    gateway.AddApp("23000002", "second-secret-VALUE");
    gateway.SetSession("6100SESSIONKEYSECRET");
    ASSERT_NE(0, gateway.Start());
    // An array and not a pointer to the literal, because mkdtemp writes the chosen name over the
    // six X characters.
    char folder[] = "/tmp/hostile_XXXXXX";
    ASSERT_NE(nullptr, mkdtemp(folder));
    dir = folder;
  }
  void TearDown() override {
    SetHttpTransferLimits(HttpTransferLimits{});
    SetTransportLogSink({});
    gateway.Stop();
    // rmdir removes only an empty folder, so the files go first.
    for (const std::string& n : FolderNames(dir)) unlink((dir + "/" + n).c_str());
    rmdir(dir.c_str());
  }
  // Time-outs that only a test about them makes short: a slow machine never reaches the others.
  CTBHttpSettings Quick(DWORD requestTimeout = kEventWaitMs) {
    CTBHttpSettings s = SettingsForGateway(gateway.Port());
    s.threads = 2;
    s.requestTimeout = requestTimeout;
    s.sessionTimeout = kEventWaitMs;
    return s;
  }
  // The extra step runs after InitRequest and before BuildQuery, so the parameters it adds are
  // part of the body that is built.
  static CString Body(const char* method, std::function<void(CRequestParams&)> extra = nullptr) {
    CTOPRequestParams p;
    p.InitRequest(method, 1);
    if (extra) extra(p);
    return p.BuildQuery();
  }
  // A tree returned through root belongs to the caller, who frees it with FreeXmlNodePtr or hands
  // it to a CXMLElement with the destroy flag set.
  DWORD Post(CTBHttp& c, const CString& body, tag_XMLElement** root, CString& text) {
    return c.PostSync(8, body, body.GetLength(), nullptr, root, text);
  }
  std::string Url(const char* path) const { return gateway.BaseUrl() + path; }

  fakes::FakeGateway gateway;
  std::string dir;
};

// Takes four bad addresses (404, 500, refused connection, cut reply) through four roads: the
// synchronous download, the download run here, the queued download and the fetch into a buffer.
// Each must report failure, leave the old file's content alone and leave no partial file in the
// folder.
TEST_F(HostileReplyTest, FailedDownloadsAreFailuresAndLeaveTheTargetAsItWas) {
  gateway.SetResource("/missing.jpg", 404, "text/html", "<html>not found</html>");
  gateway.SetResource("/err.jpg", 500, "text/html", "<html>oops</html>");
  gateway.SetResource("/pic.jpg", 200, "image/jpeg", std::string(100000, 'J'));
  std::string refused = "http://127.0.0.1:" + std::to_string(FreePort()) + "/x.jpg";
  CTBHttp c(Quick());
  std::string target = dir + "/item.jpg";
  struct Case {
    std::string url;
    bool truncate;
  } cases[] = {{Url("/missing.jpg"), false}, {Url("/err.jpg"), false}, {refused, false}, {Url("/pic.jpg"), true}};
  for (const Case& k : cases) {
    WriteFile(target, "OLD");
    // Called again before each of the four fetches, since one pushed fault spoils one reply. None
    // is left over, which the whole download after the loop relies on.
    auto fault = [&] {
      if (k.truncate) gateway.PushFault(GatewayFault::Of(GatewayFault::Kind::Truncated));
    };
    fault();
    EXPECT_NE(0u, c.DownloadFileSync(k.url.c_str(), target.c_str(), nullptr)) << k.url;
    fault();
    EXPECT_NE(0, c.DownloadFile(k.url.c_str(), target.c_str(), Ignore, nullptr, nullptr, 1)) << k.url;
    fault();
    Heard heard;
    // With 0 as the last argument the download is queued and its result comes only through the
    // callback, hence the wait. With 1, as above, the return value already tells.
    c.DownloadFile(k.url.c_str(), target.c_str(), OnDownloaded, &heard, nullptr, 0);
    ASSERT_TRUE(heard.Wait(1));
    EXPECT_NE(0, heard.codes[0]) << k.url;
    fault();
    // The 404 and 500 pages are far shorter than 256 bytes, so a lack of room is not what makes
    // those two fetches fail.
    char buffer[256];
    HttpTransferData reply;
    reply.replyBuffer = buffer;
    reply.replyCapacity = sizeof buffer;
    CString redirect;
    EXPECT_NE(0u, c.GetUrlSync(k.url.c_str(), reply, redirect, nullptr)) << k.url;
    EXPECT_EQ("OLD", ReadFile(target)) << k.url;
    EXPECT_EQ(std::vector<std::string>{"item.jpg"}, FolderNames(dir)) << k.url;
  }
  // A whole download replaces the target; nothing else is left beside it.
  EXPECT_EQ(0u, c.DownloadFileSync(Url("/pic.jpg").c_str(), target.c_str(), nullptr));
  EXPECT_EQ(std::string(100000, 'J'), ReadFile(target));
  EXPECT_EQ(std::vector<std::string>{"item.jpg"}, FolderNames(dir));
  c.StopPools();
}

// A reply that keeps moving finishes even past the request time-out; one that drips below
// the low-speed limit is ended by that limit, for every sender, the run-here download with a
// callback included. The overall limit (here 1200 times the time-out) lies beyond the drip's
// own end, which the server reaches by itself: a drip the client cut was cut by the low-speed
// limit, whatever the machine's speed.
TEST_F(HostileReplyTest, DrippingRepliesEndAtTheLimitsAndSlowProgressFinishes) {
  // The drips below lie on either side of the 16 bytes a second set here: about 200 must pass and
  // 2 must be cut. With a request time-out of 1000 ms, the overall limit is 1200 seconds.
  SetHttpTransferLimits(HttpTransferLimits{1200, 16, kEventWaitMs});
  CTBHttp c(Quick(1000));
  // The length matters: 300 bytes at 5 ms each take about 1.5 s, longer than the 1000 ms request
  // time-out. A much shorter picture would finish in time and prove nothing.
  const std::string picture(300, 'P');
  gateway.SetResource("/slow.jpg", 200, "image/jpeg", picture);
  std::string target = dir + "/slow.jpg";
  gateway.PushFault(GatewayFault::Drip(5));  // about 200 bytes a second: slow but moving
  auto t0 = std::chrono::steady_clock::now();
  EXPECT_EQ(0u, c.DownloadFileSync(Url("/slow.jpg").c_str(), target.c_str(), nullptr));
  EXPECT_EQ(picture, ReadFile(target));
  EXPECT_GT(SecondsSince(t0), 1.0) << "the drip outlasted the request time-out";

  // Runs one call against dripping replies and checks both that it failed and that the client was
  // the side that closed the connection. The attempts argument is the number of requests the call
  // is expected to make; each of them gets its own drip.
  auto bounded = [&](const char* what, const std::function<bool()>& call, int attempts = 1) {
    gateway.PushFault(GatewayFault::Drip(500, int(2 * kEventWaitMs)), attempts);  // 2 bytes a second
    // The gateway's counter runs on through the whole test, so the goal is relative to its value
    // before the call. With 2 cuts so far and 3 attempts the goal is 5.
    const int cut = gateway.DripsCutByClient() + attempts;
    EXPECT_TRUE(call()) << what;
    // The server notices the closed connection at its next byte.
    bool seen = false;
    for (uint32_t waited = 0; !(seen = gateway.DripsCutByClient() >= cut) && waited < kEventWaitMs; waited += 10)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_TRUE(seen) << what << ": the low-speed limit cut the drip";
  };
  bounded("run-here download with a callback", [&] {
    return c.DownloadFile(Url("/slow.jpg").c_str(), target.c_str(), Ignore, nullptr, nullptr, 1) != 0;
  });
  bounded("download", [&] { return c.DownloadFileSync(Url("/slow.jpg").c_str(), target.c_str(), nullptr) != 0; });
  // Both downloads cut above were aimed at this file, and the picture fetched whole at the start
  // is still there.
  EXPECT_EQ(picture, ReadFile(target));
  // The synchronous post tries three times before it gives up, so three drips are pushed and three
  // cuts awaited. With a single drip the second try would get a normal reply.
  bounded("synchronous post", [&] {
    tag_XMLElement* root = nullptr;
    CString text;
    DWORD code = Post(c, Body("taobao.time.get"), &root, text);
    FreeXmlNodePtr(root);
    return code != 0;
  }, 3);
  c.StopPools();
}

TEST_F(HostileReplyTest, HugeRepliesGrowQuicklyAndAreLoggedOnceAndCapped) {
  std::mutex m;
  std::vector<std::string> lines;
  // The sink locks because a line may be logged from a thread other than the test's.
  SetTransportLogSink({[&](int, const CString& t) {
                         std::lock_guard<std::mutex> l(m);
                         lines.push_back(t.str());
                       },
                       [] { return false; }});
  const size_t big = size_t(8) << 20;
  gateway.SetMethod("taobao.time.get", [&](fakes::FakeGateway&, const fakes::GatewayRequest&) {
    // The br element is never closed, so the reply is not well-formed XML and the post ends with
    // TOP_E_NOT_XML.
    return fakes::MethodReply{"<html><br>" + std::string(big, 'x') + "</html>"};
  });
  CTBHttp c(Quick());
  tag_XMLElement* root = nullptr;
  CString text;
  EXPECT_EQ(TOP_E_NOT_XML, Post(c, Body("taobao.time.get"), &root, text));
  // The caller reads words; the log keeps the reply, capped, once.
  EXPECT_EQ(CString(CTBHttp::kUnreadableReplyText), text);
  size_t replyLines = 0, logged = 0, capped = 0;
  for (const std::string& l : lines) {
    replyLines += l.find("<html>") != std::string::npos;
    // The number is the full length of the reply: 8 << 20 is 8388608, and the tags around the
    // filler add 10 + 7 = 17, which makes 8388625. Changing the markup or the size above changes
    // it.
    capped += l.find("8388625 bytes in all") != std::string::npos;
    logged += l.size();
  }
  EXPECT_EQ(1u, replyLines) << "the reply is logged once";
  EXPECT_EQ(1u, capped);
  // All lines together must stay under 16384 characters, though the reply itself has more than 8
  // million.
  EXPECT_LT(logged, size_t(16) << 10);

  // A well-formed reply of 48 MB arrives whole and parses (growth by single chunks took
  // minutes for this).
  gateway.PushFault(GatewayFault::Huge(size_t(48) << 20));
  // The method handler set above is still in place; the pushed fault takes its turn first, so this
  // post gets the huge well-formed reply.
  EXPECT_EQ(0u, Post(c, Body("taobao.time.get"), &root, text)) << text.GetString();
  CXMLElement nav(root);
  // From here nav owns the tree and frees it at the end of the test, so data must not be used
  // after that.
  nav.SetDestroyFlag(1);
  const char* data = CXMLElement(nav.GetChild("data")).GetValue();
  ASSERT_NE(nullptr, data);
  EXPECT_EQ(size_t(48) << 20, strlen(data));
  c.StopPools();
}

// A marketplace reply longer than the cap (a setting) fails in words, asked for once, by
// the synchronous and the reply-callback roads; one within the cap reads.
TEST_F(HostileReplyTest, RepliesPastTheCapFailInWords) {
  CTBHttpSettings s = Quick();
  // The cap is 1048576 bytes. The replies below are twice that and, at the end, half of it
  // (524288), so both sides are covered.
  s.maxReplyBytes = size_t(1) << 20;
  CTBHttp c(s);
  // The sentence names the cap as 1MB, so it has to change together with maxReplyBytes.
  const CString said = "淘宝服务器返回的数据超过1MB，已停止接收";
  gateway.PushFault(GatewayFault::Huge(size_t(2) << 20));
  tag_XMLElement* root = nullptr;
  CString text;
  EXPECT_EQ(TOP_E_FAILED, Post(c, Body("taobao.time.get"), &root, text));
  EXPECT_EQ(nullptr, root);
  EXPECT_EQ(said, text);
  // A reply over the cap is not asked for again, unlike the dripping post, which is tried three
  // times. Counted here, before the next post raises the number.
  EXPECT_EQ(1, gateway.CountMethod("taobao.time.get"));

  // Hides the Heard of the whole file and has no lock: the last argument of PostAsync is 1, so the
  // callback has run on this thread by the time the call returns.
  struct Heard {
    DWORD code = 0;
    CString text;
  } heard;
  gateway.PushFault(GatewayFault::Huge(size_t(2) << 20));
  // The lambda captures nothing, so it can serve as a plain function pointer; its state travels
  // through the user pointer. The callback owns the tree it is given and frees it.
  c.PostAsync(8, Body("taobao.time.get"), [](DWORD code, tag_XMLElement* r, void* user, const char* error) -> int32_t {
    static_cast<Heard*>(user)->code = code;
    static_cast<Heard*>(user)->text = error ? error : "";
    FreeXmlNodePtr(r);
    return 0;
  }, &heard, nullptr, 1);
  EXPECT_EQ(TOP_E_FAILED, heard.code);
  EXPECT_EQ(said, heard.text);

  gateway.PushFault(GatewayFault::Huge(size_t(512) << 10));
  EXPECT_EQ(0u, Post(c, Body("taobao.time.get"), &root, text)) << text.GetString();
  FreeXmlNodePtr(root);
  c.StopPools();
}

TEST_F(HostileReplyTest, APageWithAnUndeclaredEntityReadsEveryItem) {
  gateway.Shop().MakeDemo(40);  // 20 on sale
  gateway.PushFault(GatewayFault::Of(GatewayFault::Kind::UndeclaredEntity));
  CTBHttp c(Quick());
  tag_XMLElement* root = nullptr;
  CString text;
  CString body = Body("taobao.items.onsale.get", [](CRequestParams& p) {
    p.AddParam("fields", "num_iid,title");
    // A page of 20 holds all the items on sale, so one request must bring every one of them.
    p.AddParam("page_size", "20");
  });
  // Stops the test on failure, since the steps below walk the tree in root.
  ASSERT_EQ(0u, Post(c, body, &root, text)) << text.GetString();
  CXMLElement nav(root);
  nav.SetDestroyFlag(1);
  int items = 0;
  bool kept = false;
  for (tag_XMLElement* n = nav.GetChild("item"); n; n = n->nextSib) {
    ++items;
    const char* title = CXMLElement(n).GetChildValue("title", 1);
    // Compares three bytes, a two-byte character and a space. One title that begins so is enough;
    // the count below shows that no item was lost.
    kept = kept || (title && strncmp(title, "\xA1\xDC ", 3) == 0);
  }
  EXPECT_EQ(20, items);
  EXPECT_TRUE(kept) << "the entities read as their characters (in GBK; the no-break space a space)";
  c.StopPools();
}

// Cut and otherwise shaped replies and requests through the real log file: no session
// key, token, secret, random code or signature reaches it.
TEST_F(HostileReplyTest, NoSecretReachesTheLogFile) {
  std::string logPath = dir + "/transport.log";
  CProgramLog::Open(logPath.c_str(), 700);  // INFO: every exchange is written
  // The same value is sent as random_num in the last post, so it passes through the logged request
  // as well.
  CTransportContext::Get().SetSecurityRandomCode("RANDOMCODE777");
  const std::string tokenJson =
      "{\"w1_expires_in\":86400,\"refresh_token\":\"6201REFRESHTOKENSECRETVALUE0123456789\","
      "\"access_token\":\"6200ACCESSTOKENSECRETVALUE0123456789\",\"taobao_user_nick\":\"nick\"}";
  gateway.SetMethod("taobao.top.auth.token.create", [&](fakes::FakeGateway&, const fakes::GatewayRequest&) {
    return fakes::MethodReply{"<?xml version=\"1.0\" encoding=\"utf-8\"?><top_auth_token_create_response>"
                              "<result>" + fakes::FakeGateway::XmlEscape(tokenJson) +
                              "</result></top_auth_token_create_response>"};
  });
  gateway.SetMethod("taobao.user.seller.get", [&](fakes::FakeGateway&, const fakes::GatewayRequest&) {
    return fakes::MethodReply{"<?xml version=\"1.0\" encoding=\"utf-8\"?><user_seller_get_response><user>"
                              "<session_key type=\"s\">6100SESSIONINREPLYSECRET</session_key>"
                              "<top_session>6100TOPSESSIONSECRETX</top_session><nick>n</nick>"
                              "</user></user_seller_get_response>"};
  });
  CTBHttp c(Quick());
  std::vector<std::string> signs;
  // Builds the body itself instead of calling Body, because the signature can be read only from
  // the parameter object after BuildQuery. Each one is kept for the search at the end.
  auto post = [&](const char* method, std::function<void(CRequestParams&)> extra = nullptr) {
    CTOPRequestParams p;
    p.InitRequest(method, 1);
    if (extra) extra(p);
    CString body = p.BuildQuery();
    signs.push_back(p.LastSignature().str());
    tag_XMLElement* root = nullptr;
    CString text;
    c.PostSync(8, body, body.GetLength(), nullptr, &root, text);
    FreeXmlNodePtr(root);
  };
  auto code = [](CRequestParams& p) { p.AddParam("code", "AUTHCODE"); };
  // The first round gets whole replies and the second cut ones, where a secret may stand in an
  // element or a JSON text that never closes. Hiding must not depend on a complete reply.
  for (int truncated = 0; truncated < 2; ++truncated) {
    if (truncated) gateway.PushFault(GatewayFault::Of(GatewayFault::Kind::Truncated));
    post("taobao.top.auth.token.create", code);
    if (truncated) gateway.PushFault(GatewayFault::Of(GatewayFault::Kind::Truncated));
    post("taobao.user.seller.get");
  }
  gateway.PushFault(GatewayFault::Error("40", "Missing"));
  post("taobao.time.get", [](CRequestParams& p) {
    p.AddParam("random_num", "RANDOMCODE777");
    // Here the token is in the request, inside a JSON parameter, and the gateway answers with an
    // error.
    p.AddParam("param_json", "{\"refresh_token\":\"6201REFRESHTOKENSECRETVALUE0123456789\"}");
  });
  c.StopPools();
  // The pools are stopped and the log closed before the file is read, so that what was written is
  // in it.
  CProgramLog::Close();
  std::string log = ReadFile(logPath);
  // Without this check an empty log would pass all the searches below.
  ASSERT_NE(std::string::npos, log.find("user_seller_get_response")) << "the exchanges were logged";
  // Beginnings of the secrets and not their whole values, so that one written only in part is
  // found as well.
  for (const char* s : {"6100SESSIONKEY", "current-secret", "6201REFRESH", "6200ACCESS", "6100SESSIONIN",
                        "6100TOPSES", "RANDOMCODE777"}) {
    size_t at = log.find(s);
    // On a hit the message shows up to 160 characters around it: found at 200, it prints from 120;
    // found at 50, from the start.
    EXPECT_EQ(std::string::npos, at) << s << " in: " << (at == std::string::npos ? "" : log.substr(at > 80 ? at - 80 : 0, 160));
  }
  // Covers all five posts, two in each round and the last one. An empty signature would be found
  // at position 0 and fail too.
  for (const std::string& sign : signs) EXPECT_EQ(std::string::npos, log.find(sign)) << "sign " << sign;
}

}  // namespace

}  // namespace transport_hostile_reply_test
