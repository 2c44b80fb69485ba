// `fake_gateway --demo` as run.sh starts it: it prints its port, answers a signed call with
// the built-in key pair and the same session every run, and shows the authorisation page
// with the shop and a ready code; with --items a big shop that logs in the same way. The
// demo seed agrees with itself: every item's properties and SKUs are values of its
// category's catalogue, named in Chinese, priced as the marketplace prices SKU items, and
// listed in the week up to today.
#include "tests/fakes/FakeDemo.h"
#include "tests/fakes/FakeMakerServer.h"
#include "tests/fakes/FakeUtf8.h"
#include "tests/fakes/tests/RawHttp.h"
#include "tests/support/TestWaits.h"

#include <gtest/gtest.h>

#include <cmath>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <initializer_list>
#include <map>
#include <sstream>
#include <sys/wait.h>
#include <vector>

namespace fake_demo_test {

namespace {

// The program running with --demo; its first lines read from its standard output.
class DemoProcess {
 public:
  explicit DemoProcess(std::initializer_list<const char*> more = {}) {
    std::vector<const char*> argv = {FAKE_GATEWAY_PROGRAM, "--demo"};
    argv.insert(argv.end(), more.begin(), more.end());
    argv.push_back(nullptr);
    int out[2];
    if (pipe(out) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      dup2(out[1], 1);
      close(out[0]);
      close(out[1]);
      execv(FAKE_GATEWAY_PROGRAM, const_cast<char* const*>(argv.data()));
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
  // The port of the first line ("fake_gateway listening on 127.0.0.1:<port>"); 0 when none.
  int Port() {
    const std::string prefix = "fake_gateway listening on 127.0.0.1:";
    std::string line = Line();
    return line.rfind(prefix, 0) == 0 ? atoi(line.c_str() + prefix.size()) : 0;
  }
  // The next line of output; empty when none came within the wait for an event (a big shop
  // under the sanitizers on a busy machine takes a while to make).
  std::string Line() {
    while (buffer_.find('\n') == std::string::npos) {
      pollfd p{fd_, POLLIN, 0};
      char chunk[512];
      if (fd_ < 0 || poll(&p, 1, int(kEventWaitMs)) <= 0) return std::string();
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

std::vector<std::pair<std::string, std::string>> Pairs(const std::string& props) {
  std::vector<std::pair<std::string, std::string>> out;
  std::stringstream in(props);
  std::string pair;
  while (std::getline(in, pair, ';')) out.emplace_back(pair.substr(0, pair.find(':')), pair.substr(pair.find(':') + 1));
  return out;
}

long long Cents(const std::string& price) { return llround(strtod(price.c_str(), nullptr) * 100); }

bool Chinese(const std::string& text) {
  for (char c : text)
    if (static_cast<unsigned char>(c) >= 0x80) return true;
  return false;
}

TEST(FakeDemoTest, ItemsAgreeWithTheirCatalogueAndToday) {
  const std::string now = "2026-03-10 12:00:00";
  fakes::FakeShopSeed seed = fakes::FakeShop::DemoSeed(fakes::FakeShop::kDemoItems, now);
  // Property names are Chinese; values are Chinese or sizes and amounts, never English words.
  for (const fakes::FakeSeedCategory& c : seed.categories) {
    EXPECT_EQ(c.isParent, c.props.empty()) << c.cid;
    for (const fakes::FakeSeedProp& p : c.props) {
      EXPECT_TRUE(Chinese(p.name)) << p.name;
      for (const fakes::FakeSeedPropValue& v : p.values) {
        bool word = !v.name.empty() && v.name.find_first_not_of("abcdefghijklmnopqrstuvwxyz") == std::string::npos;
        EXPECT_FALSE(word || v.name.empty()) << p.name << ":" << v.name;
      }
    }
  }
  int withSkus = 0;
  for (const fakes::FakeItem& it : seed.items) {
    SCOPED_TRACE(it.title);
    const fakes::FakeSeedCategory* c = fakes::FakeShop::SeedCategory(seed, std::to_string(it.cid));
    ASSERT_TRUE(c && !c->isParent);
    for (const auto& [pid, vid] : Pairs(it.props)) EXPECT_NE("", c->ValueName(pid, vid)) << pid << ":" << vid;
    EXPECT_EQ(c->NameProps(it.props), it.propsName);
    EXPECT_NE(std::string::npos, it.propsName.find(std::string(":") + fakes::U8(u8"品牌") + ":"));
    EXPECT_TRUE(it.listTime <= now && it.listTime >= fakes::TimeBefore(now, 7 * 86400)) << it.listTime;
    EXPECT_EQ(fakes::TimeBefore(it.listTime, -7 * 86400), it.delistTime);
    EXPECT_TRUE(it.modified >= it.listTime && it.modified <= now) << it.modified;
    if (it.skus.empty()) continue;
    ++withSkus;
    long long lowest = Cents(it.skus.front().price);
    int total = 0;
    for (const fakes::FakeItemSku& s : it.skus) {
      for (const auto& [pid, vid] : Pairs(s.properties)) {
        ASSERT_NE(nullptr, c->Prop(pid));
        EXPECT_TRUE(c->Prop(pid)->sale) << pid;
        EXPECT_NE("", c->ValueName(pid, vid)) << pid << ":" << vid;
        EXPECT_NE(std::string::npos, (";" + it.props + ";").find(";" + pid + ":" + vid + ";")) << "listed in props";
      }
      EXPECT_EQ(c->NameProps(s.properties), s.propertiesName);
      lowest = std::min(lowest, Cents(s.price));
      total += s.quantity;
    }
    EXPECT_EQ(6u, it.skus.size());
    EXPECT_EQ(lowest, Cents(it.price));  // the marketplace's price of an item sold in SKUs
    EXPECT_GT(lowest, 0);
    EXPECT_EQ(total, it.num);
  }
  EXPECT_GE(withSkus, seed.items.size() / 3);
}

// The big shop: the same seller, key pairs and session, the code of the authorisation page
// logs in, and the lists page through 50,000 items.
TEST(FakeDemoTest, BigShopLogsInAndLists) {
  fakes::FakeShopSeed seed = fakes::FakeShop::DemoSeed(0);
  DemoProcess demo({"--items", "50000"});
  int port = demo.Port();
  ASSERT_GT(port, 0);
  rawhttp::Reply page = rawhttp::Exchange(port, "GET", "/authorize?response_type=code&client_id=" + seed.appKey +
                                                           "&redirect_uri=urn:ietf:wg:oauth:2.0:oob");
  size_t at = page.body.find("<code id=\"ready-code\">");
  ASSERT_NE(std::string::npos, at) << page.body;
  at += strlen("<code id=\"ready-code\">");
  std::string code = page.body.substr(at, page.body.find('<', at) - at);
  rawhttp::Reply token = rawhttp::Call(port, PlatformNow(), {{"method", "taobao.top.auth.token.create"},
                                       {"app_key", seed.appKey}, {"code", code}}, seed.appSecret);
  EXPECT_NE(std::string::npos, token.body.find(seed.session)) << token.body;
  std::map<std::string, std::string> call = {{"app_key", seed.appKey}, {"session", seed.session}};
  call["method"] = "taobao.user.seller.get";
  call["fields"] = "user_id,nick,type";
  EXPECT_NE(std::string::npos, rawhttp::Call(port, PlatformNow(), call, seed.appSecret).body.find(seed.nick));
  struct Case {
    const char* method;
    int total;
  } cases[] = {{"taobao.items.onsale.get", 33334}, {"taobao.items.inventory.get", 16666}};
  for (const Case& c : cases) {
    call = {{"app_key", seed.appKey}, {"session", seed.session}, {"method", c.method},
            {"fields", "num_iid,title,price"}, {"page_size", "200"}, {"page_no", "50"}};
    std::string body = rawhttp::Call(port, PlatformNow(), call, seed.appSecret).body;
    EXPECT_NE(std::string::npos, body.find("<total_results>" + std::to_string(c.total) + "</total_results>"))
        << c.method;
    size_t items = 0;
    for (size_t p = body.find("<num_iid>"); p != std::string::npos; p = body.find("<num_iid>", p + 1)) ++items;
    EXPECT_EQ(200u, items) << c.method;
  }
}

}  // namespace

}  // namespace fake_demo_test
