// `fake_gateway --demo` as run.sh starts it: it prints its port, answers a signed call with
// the built-in key pair and the same session every run, and shows the authorisation page
// with the shop and a ready code.
#include "tests/fakes/FakeDemo.h"
#include "tests/fakes/FakeMakerServer.h"
#include "tests/fakes/tests/RawHttp.h"

#include <gtest/gtest.h>

#include <csignal>
#include <ctime>
#include <sys/wait.h>

namespace {

// The program running with --demo; its first lines read from its standard output.
class DemoProcess {
 public:
  DemoProcess() {
    int out[2];
    if (pipe(out) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      dup2(out[1], 1);
      close(out[0]);
      close(out[1]);
      execl(FAKE_GATEWAY_PROGRAM, FAKE_GATEWAY_PROGRAM, "--demo", static_cast<char*>(nullptr));
      _exit(127);
    }
    close(out[1]);
    fd_ = out[0];
  }
  ~DemoProcess() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      int status;
      waitpid(pid_, &status, 0);
    }
    if (fd_ >= 0) close(fd_);
  }
  // The next line of output; empty when none came within 60 s.
  std::string Line() {
    while (buffer_.find('\n') == std::string::npos) {
      pollfd p{fd_, POLLIN, 0};
      char chunk[512];
      if (fd_ < 0 || poll(&p, 1, 60000) <= 0) return std::string();
      ssize_t n = read(fd_, chunk, sizeof chunk);
      if (n <= 0) return std::string();
      buffer_.append(chunk, size_t(n));
    }
    size_t end = buffer_.find('\n');
    std::string line = buffer_.substr(0, end);
    buffer_.erase(0, end + 1);
    return line;
  }

 private:
  pid_t pid_ = -1;
  int fd_ = -1;
  std::string buffer_;
};

// The gateway's clock now, as a signed call must carry it (GMT+8).
std::string PlatformNow() {
  time_t t = time(nullptr) + 8 * 3600;
  struct tm tm;
  gmtime_r(&t, &tm);
  char text[32];
  strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &tm);
  return text;
}

TEST(FakeDemoTest, DemoStartsAndAnswersTheClientAndTheBrowser) {
  fakes::FakeShopSeed seed = fakes::FakeShop::DemoSeed();
  DemoProcess demo;
  std::string listening = demo.Line();
  const std::string prefix = "fake_gateway listening on 127.0.0.1:";
  ASSERT_EQ(0u, listening.find(prefix)) << listening;
  int port = atoi(listening.c_str() + prefix.size());
  ASSERT_GT(port, 0);
  std::string authorize = demo.Line();
  EXPECT_NE(std::string::npos, authorize.find("/authorize?response_type=code&client_id=" + seed.appKey));

  rawhttp::Reply time = rawhttp::Call(port, PlatformNow(), {{"method", "taobao.time.get"}, {"app_key", seed.appKey}},
                                      seed.appSecret);
  EXPECT_NE(std::string::npos, time.body.find("<time_get_response><time>")) << time.body;
  // The session is the same every run: a call with it passes, another is refused.
  std::map<std::string, std::string> list = {{"method", "taobao.items.onsale.get"}, {"app_key", seed.appKey},
                                             {"fields", "num_iid,title"}, {"session", seed.session}};
  rawhttp::Reply items = rawhttp::Call(port, PlatformNow(), list, seed.appSecret);
  EXPECT_NE(std::string::npos, items.body.find("<total_results>24</total_results>")) << items.body;
  // The catalogue methods answer from the same seed.
  rawhttp::Reply shop = rawhttp::Call(port, PlatformNow(), {{"method", "taobao.shop.seller.get"}, {"app_key", seed.appKey},
                                      {"fields", "sid,title"}, {"session", seed.session}}, seed.appSecret);
  EXPECT_NE(std::string::npos, shop.body.find("<title>" + seed.shopTitle + "</title>")) << shop.body;
  list["session"] = "6100other";
  EXPECT_NE(std::string::npos, rawhttp::Call(port, PlatformNow(), list, seed.appSecret).body.find("<code>27</code>"));

  rawhttp::Reply page = rawhttp::Exchange(port, "GET", "/authorize?response_type=code&client_id=" + seed.appKey +
                                                           "&redirect_uri=urn:ietf:wg:oauth:2.0:oob");
  EXPECT_EQ(200, page.status);
  EXPECT_NE(std::string::npos, page.body.find(seed.shopTitle));
  EXPECT_NE(std::string::npos, page.body.find("<code id=\"ready-code\">"));
  EXPECT_EQ(400, rawhttp::Exchange(port, "GET", "/authorize?client_id=1").status);

  rawhttp::Reply picture = rawhttp::Exchange(port, "GET", "/demo/img/0.jpg");
  EXPECT_EQ(200, picture.status);
  ASSERT_GT(picture.body.size(), 100u);
  EXPECT_EQ("\xff\xd8\xff", picture.body.substr(0, 3));

  // The maker's notice names the build beside it: the demo offers no upgrade.
  rawhttp::Reply notice = rawhttp::Exchange(port, "GET", fakes::FakeMakerServer::kNoticePath);
  EXPECT_EQ(200, notice.status);
  EXPECT_NE(std::string::npos, notice.body.find(std::string(">") + MERCHORA_BUILD_ID + "<")) << notice.body;
}

// The seed is a shop worth looking at: Chinese nick, ordinary shop, dozens of items both on
// sale and in stock, nested shop categories, every item's category a leaf of the catalogue.
TEST(FakeDemoTest, SeedIsAWholeShop) {
  fakes::FakeShopSeed seed = fakes::FakeShop::DemoSeed();
  EXPECT_EQ("C", seed.shopType);
  EXPECT_GT(static_cast<unsigned char>(seed.nick[0]), 0x7f);
  int onsale = 0, instock = 0;
  for (const fakes::FakeItem& it : seed.items) {
    onsale += it.approveStatus == "onsale";
    instock += it.approveStatus == "instock";
    bool leaf = false;
    for (const fakes::FakeSeedCategory& c : seed.categories) leaf |= c.cid == std::to_string(it.cid) && !c.isParent;
    EXPECT_TRUE(leaf) << it.cid;
  }
  EXPECT_GE(onsale, 20);
  EXPECT_GE(instock, 10);
  bool nested = false;
  for (const fakes::FakeSeedSellerCat& c : seed.sellerCats) nested |= c.parentCid != "0";
  EXPECT_TRUE(nested);
  EXPECT_FALSE(seed.deliveryTemplates.empty());
  EXPECT_FALSE(seed.areas.empty());
}

}  // namespace
