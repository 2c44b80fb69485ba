// Where the web engine fetches a description's pictures from: straight from the picture's
// host (never through the environment's proxy), and from this machine only while the seller's
// settings open loopback, whichever way the address spells it. One fake server stands for a
// proxy program and for a service of this machine, another on 198.51.100.7 for a picture host
// of the open web. That address stands on loopback only in the tests' network namespace
// (scripts/netns.sh): elsewhere the test is skipped, so it sends nothing off this machine.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <mutex>
#include <set>
#include <string>

#include "platform/net/NetDestinationGuard.h"
#include "platform/ui/UiApp.h"
#include "platform/ui/UiTesting.h"
#include "platform/ui/web/HtmlBrowse.h"
#include "platform/user/tests/UserTestSupport.h"
#include "tests/fakes/FakeHttpServer.h"
#include "tests/fakes/FakePictureHost.h"
#include "tests/support/TestWaits.h"

namespace engine_destinations_test {

class Asked {
 public:
  void Note(const std::string& target) {
    std::lock_guard<std::mutex> hold(m_lock);
    m_targets.insert(target);
  }
  std::set<std::string> Targets() {
    std::lock_guard<std::mutex> hold(m_lock);
    return m_targets;
  }
  void Clear() {
    std::lock_guard<std::mutex> hold(m_lock);
    m_targets.clear();
  }

 private:
  std::mutex m_lock;
  std::set<std::string> m_targets;
};

// Shows the page in a new browser and waits until its document is complete and the time a
// fetch would take has passed.
void ShowAndSettle(const std::string& page, const std::function<bool()>& until) {
  auto* frame = new CHtmlBrowse;  // deletes itself with its window
  RECT r{0, 0, 640, 400};
  ASSERT_TRUE(frame->Create(nullptr, "", WS_OVERLAPPEDWINDOW, r, nullptr));
  frame->ShowWindow(SW_SHOW);
  frame->SetWrapHtml(1);
  ASSERT_TRUE(frame->SetHtml(page.c_str()));
  ASSERT_TRUE(UiPumpUntil([&] { return frame->GetView()->IsDocumentComplete() == TRUE; }, kEventWaitMs));
  if (until) UiPumpUntil(until, kEventWaitMs);
  UiPumpFor(QuietMs(2000));
  frame->DestroyWindow();
}

TEST(EngineDestinations, LoopbackOnlyWhenTheSettingsOpenItAndNeverThroughAProxy) {
  const char* inside = std::getenv("MERCHORA_NETNS");
  if (!inside || std::string(inside) != "1") GTEST_SKIP() << "needs the tests' network namespace (scripts/netns.sh)";
  Watchdog dog;
  Asked asked;
  const std::string jpeg = fakes::FakePictureHost::MakeJpeg(40, 20);
  fakes::HttpServer server([&](const fakes::HttpRequest& r) {
    asked.Note(r.target);
    fakes::HttpReply reply;
    reply.contentType = "image/jpeg";
    reply.body = jpeg;
    return reply;
  });
  ASSERT_NE(0, server.Start());
  const std::string port = std::to_string(server.Port());
  Asked openWebAsked;
  fakes::HttpServer openWeb([&](const fakes::HttpRequest& r) {
    openWebAsked.Note(r.target);
    fakes::HttpReply reply;
    reply.contentType = "image/jpeg";
    reply.body = jpeg;
    return reply;
  });
  const std::string openWebHost = "http://198.51.100.7:" + std::to_string(openWeb.Start(0, "198.51.100.7"));
  ASSERT_NE(0, openWeb.Port());
  const std::string proxy = "http://127.0.0.1:" + port;
  for (const char* name : {"http_proxy", "https_proxy", "all_proxy", "HTTP_PROXY", "HTTPS_PROXY", "ALL_PROXY"})
    setenv(name, proxy.c_str(), 1);
  UiTestInitialize();
  // This machine in several spellings, and a picture of the open web.
  const std::string page = "<p>desc</p><img src=\"http://127.0.0.1:" + port + "/dotted.jpg\">" +
                           "<img src=\"http://127.1:" + port + "/short.jpg\">" +
                           "<img src=\"http://2130706433:" + port + "/number.jpg\">" +
                           "<img src=\"http://localhost:" + port + "/name.jpg\">" +
                           "<img src=\"http://[::ffff:127.0.0.1]:" + port + "/mapped.jpg\">" +
                           "<img src=\"" + openWebHost + "/open-web.jpg\">";
  const std::set<std::string> openWebDirect = {"/open-web.jpg"};

  ShowAndSettle(page, [&] { return !openWebAsked.Targets().empty(); });
  for (const std::string& target : asked.Targets()) ADD_FAILURE() << "with loopback shut the engine asked for " << target;
  // The open web is reached straight, as a host is asked (a proxy is asked with the whole address).
  EXPECT_EQ(openWebDirect, openWebAsked.Targets());

  SetOutsideFetchesMayUseLoopback(true);
  asked.Clear();
  const std::set<std::string> direct = {"/dotted.jpg", "/short.jpg", "/number.jpg", "/name.jpg", "/mapped.jpg"};
  ShowAndSettle(page, [&] { return asked.Targets().size() >= direct.size(); });
  SetOutsideFetchesMayUseLoopback(false);
  // Asked for straight, as a server is asked (a proxy is asked with the whole address).
  EXPECT_EQ(direct, asked.Targets());

  server.Stop();
  openWeb.Stop();
  for (const char* name : {"http_proxy", "https_proxy", "all_proxy", "HTTP_PROXY", "HTTPS_PROXY", "ALL_PROXY"})
    unsetenv(name);
}

}  // namespace engine_destinations_test
