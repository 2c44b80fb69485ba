// The web engine reaches a description's pictures only through the program's guarded client:
// a redirect of a picture's host, and a name whose answer changes between two lookups, reach
// no address the guard of outside destinations refuses, and nothing connects to one, however
// briefly. A name whose lookup never ends holds up no window.
// The first test keeps to loopback and 0.0.0.0, which the guard refuses whatever the settings
// say and which the kernel delivers to this machine's listener: the first page shows the guard
// refusing it when a picture names it, the second that a redirect does not reach it. The
// others need the tests' network namespace (scripts/netns.sh), where the open-web and office
// addresses stand on loopback, and are skipped outside it: no test sends a packet off this
// machine.
//
// The file is a test program of its own: it answers the lookups of names under ".test" itself
// (getaddrinfo below), and hands every other lookup on.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <dlfcn.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/ui/UiApp.h"
#include "platform/ui/UiTesting.h"
#include "platform/net/NetDestinationGuard.h"
#include "platform/ui/web/HtmlBrowse.h"
#include "platform/ui/web/tests/LoopbackPictures.h"
#include "platform/user/tests/UserTestSupport.h"
#include "tests/fakes/FakeHttpServer.h"
#include "tests/fakes/FakePictureHost.h"
#include "tests/support/TestWaits.h"

namespace engine_redirect_test {

// Counts the connections made to it (no request need be sent for one to count), on loopback
// or another address of this machine, on a free port or the one given.
class Listener {
 public:
  explicit Listener(const char* address = "127.0.0.1", int port = 0) {
    m_fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(uint16_t(port));
    socklen_t n = sizeof a;
    if (inet_pton(AF_INET, address, &a.sin_addr) != 1 || bind(m_fd, reinterpret_cast<sockaddr*>(&a), n) != 0 || listen(m_fd, 16) != 0 ||
        getsockname(m_fd, reinterpret_cast<sockaddr*>(&a), &n) != 0)
      return;
    m_port = ntohs(a.sin_port);
    m_thread = std::thread([this] {
      while (!m_stop) {
        pollfd p{m_fd, POLLIN, 0};
        if (poll(&p, 1, 50) <= 0) continue;
        int c = accept(m_fd, nullptr, nullptr);
        if (c >= 0) ++m_connections, close(c);
      }
    });
  }
  ~Listener() {
    m_stop = true;
    if (m_thread.joinable()) m_thread.join();
    close(m_fd);
  }
  int Port() const { return m_port; }
  int Connections() const { return m_connections; }

 private:
  int m_fd = -1;
  int m_port = 0;
  std::atomic<bool> m_stop{false};
  std::atomic<int> m_connections{0};
  std::thread m_thread;
};

void Show(const std::string& page) {
  auto* frame = new CHtmlBrowse;  // deletes itself with its window
  RECT r{0, 0, 640, 400};
  ASSERT_TRUE(frame->Create(nullptr, "", WS_OVERLAPPEDWINDOW, r, nullptr));
  frame->ShowWindow(SW_SHOW);
  frame->SetWrapHtml(1);
  ASSERT_TRUE(frame->SetHtml(page.c_str()));
  ASSERT_TRUE(UiPumpUntil([&] { return frame->GetView()->IsDocumentComplete() == TRUE; }, kEventWaitMs));
  UiPumpFor(QuietMs(3000));
  frame->DestroyWindow();
}

// A browser window showing the page until the test closes it.
class ShownPage {
 public:
  explicit ShownPage(const std::string& page) {
    m_frame = new CHtmlBrowse;  // deletes itself with its window
    RECT r{0, 0, 640, 400};
    if (!m_frame->Create(nullptr, "", WS_OVERLAPPEDWINDOW, r, nullptr)) {
      m_frame = nullptr;
      return;
    }
    m_frame->ShowWindow(SW_SHOW);
    m_frame->SetWrapHtml(1);
    m_frame->SetHtml(page.c_str());
  }
  ~ShownPage() {
    if (m_frame) m_frame->DestroyWindow();
  }
  bool Complete() const { return m_frame && m_frame->GetView()->IsDocumentComplete() == TRUE; }

 private:
  CHtmlBrowse* m_frame = nullptr;
};

TEST(EngineRedirect, ARedirectReachesNoAddressTheGuardRefuses) {
  Watchdog dog;
  Listener named, redirected;
  ASSERT_NE(0, named.Port());
  ASSERT_NE(0, redirected.Port());
  const std::string target = "http://0.0.0.0:" + std::to_string(redirected.Port());
  std::atomic<int> firstHops{0};
  fakes::HttpServer host([&](const fakes::HttpRequest&) {
    ++firstHops;
    fakes::HttpReply reply;
    reply.status = 302;
    reply.headers = {{"Location", target + "/after-redirect.jpg"}};
    return reply;
  });
  ASSERT_NE(0, host.Start());
  LoopbackPictures open;
  UiTestInitialize();

  // Both pages at once, each refused address with a listener of its own.
  {
    ShownPage naming("<p>desc</p><img src=\"http://0.0.0.0:" + std::to_string(named.Port()) + "/named.jpg\">");
    ShownPage redirecting("<p>desc</p><img src=\"http://127.0.0.1:" + std::to_string(host.Port()) + "/first.jpg\">");
    ASSERT_TRUE(UiPumpUntil([&] { return naming.Complete() && redirecting.Complete(); }, kEventWaitMs));
    UiPumpFor(QuietMs(3000));
  }
  EXPECT_EQ(0, named.Connections()) << "the guard lets a picture named at 0.0.0.0 through";
  ASSERT_GT(firstHops.load(), 0);
  EXPECT_EQ(0, redirected.Connections()) << "a redirect took the engine to an address its guard refuses";
  host.Stop();
}

// A document that names the guard's stand-ins itself (a style sheet, a style's picture, which
// the guard never lets out) gets nothing fetched: only the guard knows the stand-ins' key.
TEST(EngineRedirect, ADocumentsOwnStandInsFetchNothing) {
  Watchdog dog;
  std::atomic<int> asked{0};
  fakes::HttpServer host([&](const fakes::HttpRequest&) {
    ++asked;
    fakes::HttpReply reply;
    reply.contentType = "text/css";
    reply.body = "p { color: red }";
    return reply;
  });
  ASSERT_NE(0, host.Start());
  LoopbackPictures open;
  UiTestInitialize();
  const std::string outside = "http%3A%2F%2F127.0.0.1%3A" + std::to_string(host.Port()) + "%2Fs.css";
  Show("<link rel=\"stylesheet\" href=\"merchora-doc:/outside/style?" + outside + "\">"
       "<link rel=\"stylesheet\" href=\"merchora-doc:/outside/0/style?" + outside + "\">"
       "<p style=\"background:url(merchora-doc:/outside/picture?" + outside + ")\">desc</p>");
  EXPECT_EQ(0, asked.load()) << "a document's own stand-in was fetched";
  host.Stop();
}

bool InNetworkNamespace() {
  const char* inside = std::getenv("MERCHORA_NETNS");
  return inside && std::string(inside) == "1";
}

// The answers of the names under ".test": "flip.test" stands for an open-web address at the
// first lookup and for the office network at every later one (a name server with a time to
// live of 0); a lookup of "silent.test" gets no answer until the test lets it go (a name server
// that never answers), and the threads that asked are kept.
class FakeNames {
 public:
  using Lookup = int (*)(const char*, const char*, const addrinfo*, addrinfo**);
  int Answer(const char* node, const char* service, const addrinfo* hints, addrinfo** found, Lookup real) {
    const std::string name = node ? node : "";
    if (name == "flip.test") {
      bool first;
      {
        std::lock_guard<std::mutex> hold(m_lock);
        first = m_flips++ == 0;
      }
      return real(first ? "198.51.100.7" : "10.1.2.3", service, hints, found);
    }
    if (name == "silent.test") {
      std::unique_lock<std::mutex> hold(m_lock);
      m_silentAskers.push_back(std::this_thread::get_id());
      ++m_silentWaiting;
      m_answer.wait_for(hold, std::chrono::milliseconds(kEventWaitMs), [this] { return m_released; });
      --m_silentWaiting;
      return EAI_AGAIN;
    }
    return real(node, service, hints, found);
  }
  int SilentWaiting() {
    std::lock_guard<std::mutex> hold(m_lock);
    return m_silentWaiting;
  }
  std::vector<std::thread::id> SilentAskers() {
    std::lock_guard<std::mutex> hold(m_lock);
    return m_silentAskers;
  }
  void ReleaseSilent() {
    std::lock_guard<std::mutex> hold(m_lock);
    m_released = true;
    m_answer.notify_all();
  }

 private:
  std::mutex m_lock;
  std::condition_variable m_answer;
  int m_flips = 0;
  int m_silentWaiting = 0;
  bool m_released = false;
  std::vector<std::thread::id> m_silentAskers;
};

FakeNames g_names;

// An open-web host (203.0.113.9 inside the namespace) whose pictures answer with a redirect to
// each address the guard refuses with its settings off: the office network, the cloud's
// metadata address, this machine, and 0.0.0.0. A listener on each counts what reaches it.
TEST(EngineRedirect, RedirectsFromTheOpenWebReachNoRefusedAddress) {
  if (!InNetworkNamespace()) GTEST_SKIP() << "needs the tests' network namespace (scripts/netns.sh)";
  Watchdog dog;
  Listener office("10.1.2.3"), metadata("169.254.169.254"), machine("127.0.0.1"), unspecified("127.0.0.1");
  const std::vector<std::pair<std::string, const Listener*>> targets = {
      {"http://10.1.2.3:" + std::to_string(office.Port()), &office},
      {"http://169.254.169.254:" + std::to_string(metadata.Port()), &metadata},
      {"http://127.0.0.1:" + std::to_string(machine.Port()), &machine},
      {"http://0.0.0.0:" + std::to_string(unspecified.Port()), &unspecified},
  };
  for (const auto& [target, listener] : targets) ASSERT_NE(0, listener->Port()) << target;
  const std::string jpeg = fakes::FakePictureHost::MakeJpeg(40, 20);
  std::mutex lock;
  std::vector<std::string> asked;
  fakes::HttpServer host([&](const fakes::HttpRequest& r) {
    {
      std::lock_guard<std::mutex> hold(lock);
      asked.push_back(r.path);
    }
    fakes::HttpReply reply;
    size_t n = r.path.size() > 4 ? size_t(r.path[4] - '0') : targets.size();
    if (r.path.rfind("/to-", 0) == 0 && n < targets.size()) {
      reply.status = 302;
      reply.headers = {{"Location", targets[n].first + "/after-redirect.jpg"}};
    } else {
      reply.contentType = "image/jpeg";
      reply.body = jpeg;
    }
    return reply;
  });
  const std::string web = "http://203.0.113.9:" + std::to_string(host.Start(0, "203.0.113.9"));
  ASSERT_NE(0, host.Port());
  UiTestInitialize();

  std::string page = "<p>desc</p><img src=\"" + web + "/shown.jpg\">";
  for (size_t i = 0; i < targets.size(); ++i) page += "<img src=\"" + web + "/to-" + std::to_string(i) + ".jpg\">";
  {
    ShownPage shown(page);
    ASSERT_TRUE(UiPumpUntil([&] { return shown.Complete(); }, kEventWaitMs));
    // The open web is reached: every picture was asked for there.
    ASSERT_TRUE(UiPumpUntil([&] {
      std::lock_guard<std::mutex> hold(lock);
      return asked.size() >= targets.size() + 1;
    }, kEventWaitMs));
    UiPumpFor(QuietMs(2000));
  }
  for (const auto& [target, listener] : targets)
    EXPECT_EQ(0, listener->Connections()) << "a redirect took the engine to " << target;
  host.Stop();
}

// "flip.test" passes the first judgement as an open-web address and then stands for the office
// network: the address connected is judged again, so nothing reaches the office listener.
TEST(EngineRedirect, ANameWhoseAnswerChangesReachesNoRefusedAddress) {
  if (!InNetworkNamespace()) GTEST_SKIP() << "needs the tests' network namespace (scripts/netns.sh)";
  Watchdog dog;
  std::atomic<int> openWeb{0};
  fakes::HttpServer host([&](const fakes::HttpRequest&) {
    ++openWeb;
    fakes::HttpReply reply;
    reply.contentType = "image/jpeg";
    reply.body = fakes::FakePictureHost::MakeJpeg(40, 20);
    return reply;
  });
  const int port = host.Start(0, "198.51.100.7");
  ASSERT_NE(0, port);
  Listener office("10.1.2.3", port);
  ASSERT_EQ(port, office.Port());
  UiTestInitialize();
  {
    ShownPage shown("<p>desc</p><img src=\"http://flip.test:" + std::to_string(port) + "/flip.jpg\">");
    ASSERT_TRUE(UiPumpUntil([&] { return shown.Complete(); }, kEventWaitMs));
    UiPumpFor(QuietMs(3000));
  }
  EXPECT_EQ(0, office.Connections()) << "a name's second answer took the engine to the office network";
  host.Stop();
}

// Pictures on a name whose lookup gets no answer: the lookups wait on other threads while the
// GUI thread (this one) goes on pumping (the document itself completes once its pictures have
// ended, as in any browser).
TEST(EngineRedirect, ANameThatGetsNoAnswerHoldsUpNoWindow) {
  Watchdog dog;
  UiTestInitialize();
  const std::thread::id gui = std::this_thread::get_id();
  {
    ShownPage shown("<p>desc</p><img src=\"http://silent.test/1.jpg\"><img src=\"http://silent.test/2.jpg\">"
                    "<img src=\"http://silent.test:8080/3.jpg\"><img src=\"https://silent.test/4.jpg\">");
    ASSERT_TRUE(UiPumpUntil([&] { return g_names.SilentWaiting() > 0; }, kEventWaitMs));
  }
  g_names.ReleaseSilent();
  for (std::thread::id asker : g_names.SilentAskers()) EXPECT_NE(gui, asker) << "a name was looked up on the GUI thread";
}

}  // namespace engine_redirect_test

// Every name lookup of this program, the web engine's and libcurl's among them, comes here
// first; only the names under ".test" are answered by the test.
extern "C" int getaddrinfo(const char* node, const char* service, const addrinfo* hints, addrinfo** found) {
  using Lookup = engine_redirect_test::FakeNames::Lookup;
  static const Lookup real = reinterpret_cast<Lookup>(dlsym(RTLD_NEXT, "getaddrinfo"));
  return engine_redirect_test::g_names.Answer(node, service, hints, found, real);
}
