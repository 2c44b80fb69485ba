// The vendor fake over https: the update list's shape as the vendor writes it, each file's
// way of being served reaching the client through the TLS listener, and the client options
// the updater relies on (the test authority from a file, https only for the request and each
// redirect, a cap on the reply's size).
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "platform/net/NetSession.h"
#include "tests/fakes/FakeMakerServer.h"
#include "tests/fakes/tests/RawHttp.h"
#include "tests/support/TestWaits.h"

namespace fake_maker_updates_test {

namespace {

using fakes::FakeUpdateFile;

class FakeMakerUpdates : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(0, gateway.Start());
    maker = std::make_unique<fakes::FakeMakerServer>(gateway);
    ASSERT_NE(0, maker->StartTls());
    ASSERT_TRUE(session.Open(NetTimeouts{kEventWaitMs, kEventWaitMs, kEventWaitMs}, "t"));
  }
  void TearDown() override {
    session.Close();
    maker.reset();
    gateway.Stop();
  }
  // A request trusting the test authority.
  static NetRequest Request(const std::string& url) {
    NetRequest r;
    r.url = url;
    r.caFile = fakes::FakeMakerServer::CaFile();
    return r;
  }
  // Runs the request: its code (12030 for a cut body, the set-up's code when it did not
  // start), with the body and the redirect followed.
  uint32_t Get(const NetRequest& r, std::string* body = nullptr, std::string* redirect = nullptr) {
    uint32_t error = 0;
    CNetTransfer* t = session.Start(r, nullptr, &error);
    if (!t) return error;
    EXPECT_EQ(0, t->WaitFinished(kEventWaitMs));
    uint32_t code = t->Truncated() ? 12030u : t->Code();
    if (body) body->assign(t->ReplyBuffer() ? t->ReplyBuffer() : "", t->ReplyLength());
    if (redirect) *redirect = t->RedirectAddress();
    session.Release(t);
    return code;
  }
  // A list of one file served as asked.
  void ServeOne(const std::string& content, FakeUpdateFile::Serve serve = FakeUpdateFile::Serve::Whole) {
    fakes::FakeUpdateList list;
    FakeUpdateFile f;
    f.localpath = "a.dll";
    f.content = content;
    f.serve = serve;
    list.files.push_back(f);
    maker->SetUpdateList(list);
  }

  fakes::FakeGateway gateway;
  std::unique_ptr<fakes::FakeMakerServer> maker;
  CNetSession session;
};

TEST_F(FakeMakerUpdates, TheListNamesEachFileInAsciiWithItsDigest) {
  fakes::FakeUpdateList list;
  FakeUpdateFile f;
  f.name = fakes::U8(u8"商品.dll");
  f.localpath = "bin\\a.dll";
  f.type = "2";
  f.content = std::string(1500, 'x');
  f.md5 = FakeUpdateFile::Md5::UpperCase;
  list.files.push_back(f);
  FakeUpdateFile g = f;
  g.md5 = FakeUpdateFile::Md5::Missing;
  g.serve = FakeUpdateFile::Serve::HttpUrl;
  list.files.push_back(g);
  maker->SetUpdateList(list);
  std::string xml;
  ASSERT_EQ(0u, Get(Request(maker->UpdateListUrl()), &xml));
  std::string md5 = fakes::Md5Hex(f.content);
  for (char& c : md5) c = char(toupper(static_cast<unsigned char>(c)));
  EXPECT_NE(std::string::npos, xml.find("<total_filesizes>4</total_filesizes>"));
  EXPECT_NE(std::string::npos, xml.find("<name>&#x5546;&#x54C1;.dll</name><url>" + maker->UpdateFileUrl(0) + "</url>"
                                        "<localpath>bin\\a.dll</localpath><type>2</type>"));
  EXPECT_NE(std::string::npos, xml.find("<size>2</size><md5>" + md5 + "</md5></file>"));
  EXPECT_NE(std::string::npos, xml.find("<url>" + gateway.BaseUrl() + "/soft/update/plain/1</url>"));
  EXPECT_EQ(xml.find("<md5>"), xml.rfind("<md5>"));  // the second entry has none
  std::string body;
  ASSERT_EQ(0u, Get(Request(maker->UpdateFileUrl(0)), &body));
  EXPECT_EQ(f.content, body);
}

TEST_F(FakeMakerUpdates, FaultsReachTheClientOverTls) {
  fakes::FakeUpdateList list;
  FakeUpdateFile f;
  f.localpath = "a.dll";
  f.content = std::string(4000, 'y');
  for (auto serve : {FakeUpdateFile::Serve::DropMidBody, FakeUpdateFile::Serve::RedirectToHttp, FakeUpdateFile::Serve::Stall}) {
    f.serve = serve;
    list.files.push_back(f);
  }
  maker->SetUpdateList(list);
  std::string body, redirect;
  EXPECT_EQ(12030u, Get(Request(maker->UpdateFileUrl(0)), &body));
  EXPECT_LT(body.size(), 4000u);
  EXPECT_EQ(0u, Get(Request(maker->UpdateFileUrl(1)), &body, &redirect));
  EXPECT_EQ(gateway.BaseUrl() + "/soft/update/plain/1", redirect);
  EXPECT_EQ(f.content, body);
  // The stalled file ends by the client's limit on silence.
  session.Close();
  ASSERT_TRUE(session.Open(NetTimeouts{kEventWaitMs, kEventWaitMs, 2000}, "t"));
  EXPECT_EQ(uint32_t(NET_ERROR_INTERNET_TIMEOUT), Get(Request(maker->UpdateFileUrl(2))));
  EXPECT_EQ(3 + 1, maker->UpdateFileRequests());  // the redirect's plain request too
}

TEST_F(FakeMakerUpdates, OnlyTheNamedAuthorityIsTrusted) {
  ServeOne("z");
  // Reading the system's certificate store takes seconds under the sanitizers on a busy
  // machine: the refusal, not the clock, must end this request (the session's limits allow
  // for it).
  NetRequest r = Request(maker->UpdateFileUrl(0));
  r.caFile.clear();  // the system's store does not know the test authority
  EXPECT_EQ(uint32_t(NET_ERROR_INTERNET_SECURITY_FAILURE), Get(r));
  EXPECT_EQ(0, maker->UpdateFileRequests());
}

TEST_F(FakeMakerUpdates, HttpsOnlyRefusesPlainAddressesAndRedirectsToThem) {
  ServeOne("z", FakeUpdateFile::Serve::RedirectToHttp);
  NetRequest r = Request(gateway.BaseUrl() + "/soft/update/plain/0");
  r.httpsOnly = true;
  EXPECT_EQ(uint32_t(NET_ERROR_INTERNET_UNRECOGNIZED_SCHEME), Get(r));
  r.url = maker->UpdateFileUrl(0);
  EXPECT_EQ(uint32_t(NET_ERROR_INTERNET_UNRECOGNIZED_SCHEME), Get(r));
  EXPECT_EQ(1, maker->UpdateFileRequests());  // the redirect was not followed
}

TEST_F(FakeMakerUpdates, ALongerReplyThanTheCapFails) {
  ServeOne(std::string(5000, 'd'));
  NetRequest r = Request(maker->UpdateFileUrl(0));
  r.maxReplyBytes = 4999;
  EXPECT_EQ(uint32_t(NET_ERROR_FILE_TOO_LARGE), Get(r));
  r.maxReplyBytes = 5000;
  EXPECT_EQ(uint32_t(NET_OK), Get(r));
}

// Clients still asking for a long list while the server goes: every reply being made is
// finished from the server's documents before they go, and afterwards its pages are gone
// from the gateway, which runs on.
TEST_F(FakeMakerUpdates, DestroyedMidReplyItFinishesTheReplyAndServesNoMore) {
  fakes::FakeUpdateList list;
  for (int i = 0; i < 2000; ++i) {
    FakeUpdateFile f;
    f.localpath = "lib" + std::to_string(i) + ".dll";
    f.content = "x";
    list.files.push_back(f);
  }
  maker->SetUpdateList(list);
  int port = gateway.Port();
  std::atomic<bool> done{false};
  std::atomic<int> whole{0}, broken{0};
  std::vector<std::thread> clients;
  for (int c = 0; c < 3; ++c) {
    clients.emplace_back([&] {
      while (!done) {
        rawhttp::Reply r = rawhttp::Exchange(port, "GET", fakes::FakeMakerServer::kUpdateListPath);
        bool isList = r.body.find("<update_response>") != std::string::npos;
        if (isList && r.body.find("</update_response>") == std::string::npos) ++broken;
        if (isList) ++whole;
      }
    });
  }
  while (maker->UpdateListRequests() < 3) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  maker.reset();
  done = true;
  for (std::thread& t : clients) t.join();
  EXPECT_GE(whole.load(), 1);
  EXPECT_EQ(broken.load(), 0);
  for (const char* path : {fakes::FakeMakerServer::kUpdateListPath, fakes::FakeMakerServer::kNoticePath,
                           "/soft/update/plain/0"}) {
    rawhttp::Reply r = rawhttp::Exchange(port, "GET", path);
    EXPECT_NE(r.status, 0) << path;
    EXPECT_NE(r.body, "x") << path;
    EXPECT_EQ(r.body.find("update_response"), std::string::npos) << path;
    EXPECT_EQ(r.body.find("soft_version_response"), std::string::npos) << path;
  }
}

}  // namespace

}  // namespace fake_maker_updates_test
