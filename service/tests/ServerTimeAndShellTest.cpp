// The server-time offset, what reaches the desktop's opener, and the small routines nothing
// in the program calls yet (authorisation pages, the code exchange, pages shown in the
// browser, the release-only callback, the source remover, the messenger address).
#include "service/tests/ServiceFixture.h"

#include <dirent.h>

#include "foundation/FileUtil.h"
#include "platform/shell/ShellExecute.h"
#include "service/MessengerWebLogin.h"
#include "service/ShellOpen.h"
#include "service/TopQuery.h"
#include "tests/fakes/FakeServiceMethods.h"
#include "transport/TopResponse.h"

namespace server_time_and_shell_test {

namespace {

using fakes::GatewayFault;

// The opener "true" starts and ends at once: a result above 32 means the text reached it.
class OpenerScope {
 public:
  OpenerScope() { SetShellOpenProgram("true"); }
  ~OpenerScope() { SetShellOpenProgram(nullptr); }
};

std::vector<std::string> HtmlFilesIn(const std::string& folder) {
  std::vector<std::string> names;
  if (DIR* d = opendir(folder.c_str())) {
    while (dirent* e = readdir(d)) {
      std::string n = e->d_name;
      if (n.size() > 5 && n.compare(n.size() - 5, 5, ".html") == 0) names.push_back(folder + n);
    }
    closedir(d);
  }
  return names;
}

}  // namespace

class ServerTimeAndShellTest : public ServiceTest {};

TEST_F(ServerTimeAndShellTest, ServerTimeIsTheMarketplaceClockMinusTheLocalOne) {
  CTBService& s = Service();
  fakes::SetServerClock(gateway, 90);
  int32_t ahead = s.GetServerTime();
  EXPECT_TRUE(ahead == 90 || ahead == 89) << ahead;  // a second may tick between the clocks
  fakes::SetServerClock(gateway, -90);
  int32_t behind = s.GetServerTime();
  EXPECT_TRUE(behind == -90 || behind == -91) << behind;
  EXPECT_EQ(gateway.Requests().back().Param("method"), "taobao.time.get");
  fakes::SetServerClock(gateway, 90, false);
  EXPECT_EQ(s.GetServerTime(), 0);
  fakes::SetServerClock(gateway, 90);
  gateway.PushFault(GatewayFault::Error("15", "Remote service error", "isv.time-unavailable"));
  EXPECT_EQ(s.GetServerTime(), 0);
}

TEST_F(ServerTimeAndShellTest, OnlyWebAddressesAndExistingLocalPathsReachTheOpener) {
  OpenerScope opener;
  std::string existing = dir_ + "说明.txt";
  WriteFileData("x", 1, existing.c_str(), FALSE);
  struct Case {
    std::string target;
    int expected;  // 0: reaches the opener
  };
  std::vector<Case> cases = {
      {"http://www.merchora.example/help", 0},
      {"HTTPS://shop.example/item?id=1&a=b", 0},
      {existing, 0},
      {dir_, 0},
      {dir_ + "missing.html", SE_ERR_FNF},
      {"", SE_ERR_FNF},
      {"file:///etc/passwd", SE_ERR_ACCESSDENIED},
      {"javascript:alert(1)", SE_ERR_ACCESSDENIED},
      {"ftp://files.example/a", SE_ERR_ACCESSDENIED},
      {"--help", SE_ERR_ACCESSDENIED},
      {"notes.txt", SE_ERR_ACCESSDENIED},
      {"C:\\Windows\\notepad.exe", SE_ERR_ACCESSDENIED},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target);
    int r = ShellOpen(c.target.c_str());
    if (c.expected == 0)
      EXPECT_GT(r, 32);
    else
      EXPECT_EQ(r, c.expected);
  }
}

TEST_F(ServerTimeAndShellTest, AuthorisationPagesAndTheCodeExchange) {
  OpenerScope opener;
  CTBService& s = Service();
  EXPECT_EQ(s.MakeAuthorizeAddress(0),
            "https://oauth.example/authorize?response_type=code&client_id=21000001"
            "&redirect_uri=urn:ietf:wg:oauth:2.0:oob");
  EXPECT_EQ(s.MakeAuthorizeAddress(1),
            "https://oauth.example/authorize?response_type=token&client_id=21000001"
            "&state=1212&view=web");
  EXPECT_GT(s.OpenAuthorizeCodePage(), 32);
  EXPECT_GT(s.OpenAuthorizeTokenPage(), 32);

  fakes::AddContainerPage(gateway, "/container", "top_appkey=21000001&code=XK9a2&state=1");
  host.containerAddress = CString(gateway.BaseUrl().c_str()) + "/container";
  EXPECT_EQ(s.GetContainerParams("abc123"), "top_appkey=21000001&code=XK9a2&state=1");
  std::vector<fakes::GatewayRequest> seen = gateway.Requests();
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(seen.front().path, "/container");
  EXPECT_EQ(s.GetContainerParams(""), "");
}

TEST_F(ServerTimeAndShellTest, PagesShownInTheBrowserAreWrittenEscaped) {
  OpenerScope opener;
  CTBService& s = Service();
  EXPECT_GT(s.ShowHtmlInBrowser("<p>宝贝描述</p>"), 32);
  std::vector<std::string> pages = HtmlFilesIn(dir_ + "temp/");
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_EQ(ReadWhole(pages[0]), std::string(CString("<p>宝贝描述</p>").GetString()));

  EXPECT_GT(s.OpenPostInBrowser("https://shop.example/login", "nick=%E5%8D%96&memo=%3Cb%3E\"x"), 32);
  pages = HtmlFilesIn(dir_ + "temp/");
  ASSERT_EQ(pages.size(), 2u);
  std::string form = ReadWhole(pages[0]).find("<form") != std::string::npos ? ReadWhole(pages[0])
                                                                               : ReadWhole(pages[1]);
  EXPECT_NE(form.find("action=\"https://shop.example/login\""), std::string::npos);
  EXPECT_NE(form.find("name=\"memo\" value=\"&lt;b&gt;&quot;x\""), std::string::npos) << form;
  EXPECT_EQ(form.find("<b>"), std::string::npos);
  EXPECT_EQ(s.OpenPostInBrowser("javascript:alert(1)", "a=1"), SE_ERR_ACCESSDENIED);
}

TEST_F(ServerTimeAndShellTest, TheReleaseOnlyCallbackReportsNothingButTheEnd) {
  Watchdog dog;
  CTBService& s = Service();
  TaskWindows w;
  gateway.PushFault(GatewayFault::Error("15", "Remote service error", "isv.invalid"));
  CTopRequest r;
  r.notify = w.MakeContext();
  r.runHere = 1;
  s.SendTopRequest(r, [] { return CTopQuery("taobao.time.get", 1).Build(); }, new CTopCallbackParam,
                   OnTopReplyReleaseOnly);
  EXPECT_EQ(w.Log(), (std::vector<std::string>{"notify 12934 4", "owner 12934 4"}));
}

TEST_F(ServerTimeAndShellTest, SourceElementsAreRemovedFromADescription) {
  CTBService& s = Service();
  CString html = "<p>看<img src=\"http://img.example/a.jpg\">这里</p><iframe src=\"x.html\"></iframe>"
                 "<img src=\"\"><div>留下</div>";
  EXPECT_EQ(s.RemoveSrcElements(html), 1);
  EXPECT_EQ(html.Find("a.jpg"), -1);
  EXPECT_EQ(html.Find("iframe"), -1);
  EXPECT_NE(html.Find("留下"), -1);
  EXPECT_NE(html.Find("这里"), -1);
  CString plain = "<p>没有图片</p>";
  EXPECT_EQ(s.RemoveSrcElements(plain), 0);
  EXPECT_EQ(plain, "<p>没有图片</p>");
}

TEST_F(ServerTimeAndShellTest, MessengerWebLoginAddress) {
  CMessengerWebLogin login("https://im.example/weblogin");
  EXPECT_EQ(login.MakeAddress("卖家", "t0k&n"),
            "https://im.example/weblogin?uid=%E5%8D%96%E5%AE%B6&token=t0k%26n");
  EXPECT_EQ(login.MakeAddress("", "t"), "");
  EXPECT_EQ(CMessengerWebLogin(nullptr).MakeAddress("a", "t"), "");
}

}  // namespace server_time_and_shell_test
