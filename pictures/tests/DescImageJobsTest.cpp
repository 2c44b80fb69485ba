// The description picture manager and jobs against the fake marketplace: the address rules,
// the PC modes on a description holding every class of picture, the mobile modes and the
// conversion, cancelling, and jobs on several threads.
#include "service/tests/AccountFixture.h"

#include <vips/vips.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <thread>

#include "foundation/FileUtil.h"
#include "foundation/HtmlDocument.h"
#include "pictures/DescImageManager.h"
#include "pictures/ImageHelper.h"
#include "pictures/MoveImagesOfGoodsDescWorkProcDlg.h"
#include "pictures/PicturesHost.h"
#include "platform/net/NetDestinationGuard.h"
#include "platform/ui/UiApp.h"
#include "platform/ui/UiTesting.h"
#include "platform/user/tests/UserTestSupport.h"
#include "tests/fakes/FakePictureSpaceMethods.h"
#include "tests/support/TestWaits.h"

namespace desc_image_jobs_test {

using namespace TBGoodsDescImageManage;

namespace {

// A PNG of w x h pixels.
std::string PngBytes(int w, int h) {
  VipsImage* black = nullptr;
  void* buffer = nullptr;
  size_t length = 0;
  EXPECT_EQ(0, vips_black(&black, w, h, nullptr));
  EXPECT_EQ(0, vips_pngsave_buffer(black, &buffer, &length, nullptr));
  std::string bytes(static_cast<char*>(buffer), length);
  g_free(buffer);
  g_object_unref(black);
  return bytes;
}

class TestPicturesHost : public IPicturesHost {
 public:
  CTBService* Service() override { return service; }
  CString PictureCategoryId() const override { return "0"; }
  int WaitWithMessageLoop(HANDLE object, DWORD timeoutMs) override {
    // At the chosen check the user cancels: the dialog sets the event.
    if (++checks == cancelAfter) {
      SetEvent(reached);
      timeoutMs = kEventWaitMs;
    }
    return WaitForSingleObject(object, timeoutMs) == WAIT_OBJECT_0 ? 1 : 0;
  }
  CTBService* service = nullptr;
  std::atomic<int> checks{0};
  int cancelAfter = 0;  // the cancel check during which the user cancels
  HANDLE reached = nullptr;
};

class DescImageJobsTest : public AccountTest {
 protected:
  static void SetUpTestSuite() { UiTestInitialize(); }
  void SetUp() override {
    AccountTest::SetUp();
    // The fake servers serve the pictures on this machine, which outside addresses may reach
    // only so.
    SetOutsideFetchesMayUseLoopback(true);
    account.dataDir = (dir_ + "seller").c_str();  // ASCII, so the test can list it
    CTBHttpSettings s = SettingsForGateway(gateway.Port());
    s.threads = 2;
    service = std::make_unique<CTBService>(s);
    pictures.service = service.get();
    SetPicturesHost(&pictures);
    port = std::to_string(gateway.Port());
    base = "http://127.0.0.1:" + port;
    std::string ini = dir_ + "tbsystem.ini";
    WritePrivateProfileString("system", "desccdnmark1", (".0.0.1:" + port + "/cdn/").c_str(), ini.c_str());
    WritePrivateProfileString("system", "desccdnmark2", (".0.0.1:" + port + "/cdn2/").c_str(), ini.c_str());
    WritePrivateProfileString("system", "descpichostmark", ("127.0.0.1:" + port + "/ph/").c_str(), ini.c_str());
    space.SetPictureFolder(base + "/cdn/2200001/");
    fits = PngBytes(800, 300);
    small = PngBytes(300, 200);
    gateway.SetResource("/cdn/777/other.png", 200, "image/png", fits);
    gateway.SetResource("/cdn/2200001/own.png", 200, "image/png", fits);
    gateway.SetResource("/cdn/2200001/small.png", 200, "image/png", small);
    gateway.SetResource("/web/f.png", 200, "image/png", small);
    gateway.SetResource("/web/text.png", 200, "text/html", "<html>no picture</html>");
    gateway.SetResource("/a/1.jpg", 200, "image/png", fits);
    gateway.SetResource("/b/1.jpg", 200, "image/png", small);
    std::filesystem::create_directories(dir_ + "pics");
    // The seller's own picture: a copy the editor kept in the account's picture folder.
    std::filesystem::create_directories(dir_ + "seller/chosen_image");
    local = dir_ + "seller/chosen_image/a.png";
    WriteFile(local, small);
    WriteFile(dir_ + "pics/note.png", "just text");
  }
  void TearDown() override {
    SetPicturesHost(nullptr);
    SetOutsideFetchesMayUseLoopback(false);
    AccountTest::TearDown();
  }
  static void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
  }
  // The src of each img of an HTML text, in document order.
  static std::vector<std::string> Sources(const CString& html) {
    CHtmlDocument doc;
    std::vector<std::string> out;
    if (!doc.LoadHtmlText(html)) return out;
    CHtmlElementCollection images = doc.GetImages();
    for (LONG i = 0; i < images.GetLength(); ++i) out.push_back(images.Item(i).GetAttribute("src").GetString());
    return out;
  }
  std::string Uploaded(int n) { return base + "/cdn/2200001/" + std::to_string(8001 + n) + ".jpg"; }
  std::vector<std::string> UploadedBytes() {
    std::vector<std::string> out;
    for (const auto& u : space.Uploads()) out.push_back(u.bytes);
    return out;
  }

  fakes::FakePictureSpaceMethods space{gateway};
  TestPicturesHost pictures;
  std::string port, base, local, fits, small;
  CDescImageManager& manager = g_descImageManager;
};

TEST_F(DescImageJobsTest, AddressRules) {
  Watchdog dog;
  struct {
    const char* url;
    int named;
    const char* name;
  } names[] = {
      {"http://h.example/p/q/x.jpg?w=1", 1, "x.jpg"},
      {"http://h.example/p/?w=1", 1, "?w=1"},
      {"HTTP://h.example/p/x.jpg", 0, ""},
      {"", 0, ""},
      {"http://h.example/p/", 0, ""},
      {"http://h.example/p/..", 0, ""},
      {"http://h.example/p/.", 0, ""},
      {"http://h.example/p/a\\..\\b.jpg", 1, "b.jpg"},
      {"http://h.example/p/..\\..", 0, ""},
      // 0xFF ends no GBK character: the '/' after it separates; a real trail byte 0x5C does not.
      {"http://h.example/p\xff/x.jpg", 1, "x.jpg"},
      {"http://h.example/p/\x81\\x.jpg", 1, "\x81\\x.jpg"},
  };
  for (const auto& c : names) {
    CString name;
    EXPECT_EQ(c.named, CDescImageManager::GetUrlFileName(c.url, name)) << c.url;
    if (c.named) {
      EXPECT_EQ(CString(c.name), name) << c.url;
    }
  }

  std::string cdn = base + "/cdn/", ph = base + "/ph/";
  struct {
    std::string url;
    int parsed;
    const char* owner;
    const char* name;
    DescImageClass kind;
  } owners[] = {
      {cdn + "x/123/O1.jpg_400x400.jpg?v=2", 1, "123", "O1.jpg_400x400.jpg", DescImageClass::OtherSeller},
      {cdn + "i4/O1.jpg", 0, "", "", DescImageClass::Other},
      {cdn + "-12/a.jpg", 1, "-12", "a.jpg", DescImageClass::OtherSeller},
      {cdn + "2200001/a.jpg", 1, "2200001", "a.jpg", DescImageClass::Own},
      {base + "/cdn2/55/b.jpg", 1, "55", "b.jpg", DescImageClass::OtherSeller},
      {ph + "a_b_99.summ.jpg", 1, "99", "a_b_99.summ.jpg", DescImageClass::OtherSeller},
      {ph + "ab.jpg", 0, "", "", DescImageClass::Foreign},
      {"http://other.example/a.jpg", 0, "", "", DescImageClass::Foreign},
      {"http://a/bc", 0, "", "", DescImageClass::Foreign},   // 11 characters
      {"http://a/b", 0, "", "", DescImageClass::Other},        // 10 characters
      {"/tmp/ab.jpg", 0, "", "", DescImageClass::Local},       // 11 characters
      {"/tmp/a.jpg", 0, "", "", DescImageClass::Other},        // 10 characters
      {"//host.example/a.jpg", 0, "", "", DescImageClass::Foreign},
      {"FILE:///pic/a%20b.jpg", 0, "", "", DescImageClass::Local},
  };
  for (const auto& c : owners) {
    CString owner, name;
    EXPECT_EQ(c.parsed, manager.ParseCdnImageUrl(c.url.c_str(), owner, name)) << c.url;
    if (c.parsed) {
      EXPECT_EQ(CString(c.owner), owner) << c.url;
      EXPECT_EQ(CString(c.name), name) << c.url;
    }
    EXPECT_EQ(c.kind, manager.Classify(c.url.c_str(), "2200001")) << c.url;
  }
  EXPECT_EQ(1, manager.IsMarketplaceImageUrl((ph + "ab.jpg").c_str()));
  // The marker standing in the path of another host's address (what the engine's style sheets
  // and the CSV import ask) makes no marketplace address.
  EXPECT_EQ(0, manager.IsMarketplaceImageUrl(("http://10.1.2.3/" + ph.substr(7) + "a_b_99.jpg").c_str()));
  EXPECT_EQ(DescImageClass::Foreign, manager.Classify(("http://10.1.2.3/" + cdn.substr(7) + "2200001/a.jpg").c_str(), "2200001"));
  EXPECT_EQ(0, manager.IsMarketplaceImageUrl(""));

  CString path;
  EXPECT_EQ(1, IsLocalImageUrl("FILE:///pic/a%20b.jpg", &path));
  EXPECT_EQ(CString("/pic/a b.jpg"), path);
  EXPECT_EQ(1, IsLocalImageUrl("/pic/x%41.jpg", &path));
  EXPECT_EQ(CString("/pic/xA.jpg"), path);
  EXPECT_EQ(CString("https://h.example/a.jpg"), DecodeAndRepairUrl("about://h.example/a.jpg"));
  EXPECT_EQ(CString("https://h.example/a.jpg"), DecodeAndRepairUrl("//h.example/a.jpg"));
  EXPECT_EQ(CString("http://h.example/about:x y"), DecodeAndRepairUrl("http://h.example/about:x%20y"));
}

// The marketplace's address is known by its host as a browser reads it, never by a marker
// standing elsewhere in the text; a marker's port and path only narrow the match.
TEST(MarketplaceHost, TheMarkerDecidesByTheHostAlone) {
  struct {
    const char* marker;
    const char* url;
    bool under;
  } cases[] = {
      {".mercdn.net/", "http://img.mercdn.net/a.jpg", true},
      {".mercdn.net/", "https://IMG.MerCdn.NET/a.jpg", true},
      {".mercdn.net/", "http://mercdn.net/a.jpg", true},
      {".mercdn.net/", "//img.mercdn.net/a.jpg", true},
      {".mercdn.net/", "http://img.mercdn.net./a.jpg", true},
      {".mercdn.net/", "http://img.mercdn.net:8080/a.jpg", true},
      {".mercdn.net/", "http://img.mercdn.net", true},
      {".mercdn.net/", " http://img.mer\ncdn.net/a.jpg", true},  // a browser drops the line break
      {".mercdn.net/", "http://10.1.2.3/x.mercdn.net/cam.jpg", false},
      {".mercdn.net/", "http://10.1.2.3?.mercdn.net/", false},
      {".mercdn.net/", "http://10.1.2.3#.mercdn.net/", false},
      {".mercdn.net/", "http://10.1.2.3\\x.mercdn.net/a.jpg", false},
      {".mercdn.net/", "http://img.mercdn.net@10.1.2.3/a.jpg", false},
      {".mercdn.net/", "http://img.mercdn.net.evil.example/a.jpg", false},
      {".mercdn.net/", "http://evilmercdn.net/a.jpg", false},
      {".mercdn.net/", "http://img.mercdn%2enet/a.jpg", false},
      {".mercdn.net/", "ftp://img.mercdn.net/a.jpg", false},
      {".mercdn.net/", "img.mercdn.net/a.jpg", false},
      {".mercdn.net/", "", false},
      {"", "http://img.mercdn.net/a.jpg", false},
      {"127.0.0.1:8080/ph/", "http://127.0.0.1:8080/ph/a.jpg", true},
      {"127.0.0.1:8080/ph/", "http://127.0.0.1:8080/x/ph/a.jpg", false},
      {"127.0.0.1:8080/ph/", "http://127.0.0.1:9090/ph/a.jpg", false},
      {"127.0.0.1:8080/ph/", "http://10.1.2.3/127.0.0.1:8080/ph/a.jpg", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(c.under, TBGoodsDescImageManage::AddressHostIsUnder(c.url, c.marker)) << c.marker << " " << c.url;
}

// What the interactive mover lists: img addresses first, then background values, decoded
// but never repaired, each occurrence, nothing of the seller's own.
TEST_F(DescImageJobsTest, ListPicturesToMove) {
  Watchdog dog;
  std::string cdn = base + "/cdn/";
  struct {
    std::string html;
    std::vector<std::string> listed;
  } cases[] = {
      {"<img src=\"" + cdn + "2200001/own.png\"><p>text</p>", {}},
      {"<img src=\" /tmp/pic/a%20b.jpg \"><img src=\"FILE:///pic/x%41.jpg\">", {"/tmp/pic/a b.jpg", "/pic/xA.jpg"}},
      {"<img src=\"" + cdn + "777/o%20p.png\"><img src=\"http://other.example/f%2Fg.jpg\">" +
           "<img src=\"about://h.example/a.jpg\">",
       {cdn + "777/o p.png", "http://other.example/f/g.jpg", "about://h.example/a.jpg"}},
      // Backgrounds after the pictures: 11 characters local, 10 left alone, a padded one
      // classified trimmed, a foreign one decoded.
      {"<table background=\"/tmp/ab.jpg\"><tr><td background=\"/tmp/a.jpg\">x</td>"
       "<td background=\" /tmp/abc.jpg\">y</td><td background=\"http://bg.example/b%31.jpg\">z</td></tr></table>"
       "<img src=\"http://other.example/1.jpg\"><img src=\"http://other.example/1.jpg\">",
       {"http://other.example/1.jpg", "http://other.example/1.jpg", "/tmp/ab.jpg", "/tmp/abc.jpg",
        "http://bg.example/b1.jpg"}},
  };
  for (const auto& c : cases) {
    CStringArray list;
    list.Add("kept");
    int count = manager.ListPicturesToMove("2200001", c.html.c_str(), list);
    std::vector<std::string> got;
    for (INT_PTR i = 1; i < list.GetSize(); ++i) got.push_back(list[i].GetString());
    EXPECT_EQ(c.listed, got) << c.html;
    EXPECT_EQ(static_cast<int>(c.listed.size()) + 1, count) << c.html;
  }
  CStringArray none;
  EXPECT_EQ(-1, manager.ListPicturesToMove("2200001", nullptr, none));
}

TEST_F(DescImageJobsTest, PcDescMovesEveryClassAsItShould) {
  Watchdog dog;
  std::string own = base + "/cdn/2200001/own.png";
  std::string other = base + "/cdn/777/other.png";
  std::string gone = base + "/cdn/777/gone.png";
  std::string foreign = "http://localhost:" + port + "/web/f.png";
  std::string nameless = "http://localhost:" + port + "/web/";
  std::string html = "<p>x</p><table background=\"" + dir_ + "pics/missing.png\"><tr><td>cell</td></tr></table>" +
                     "<img src=\"" + own + "\"><img src=\"" + other + "\"><img src=\"" + gone + "\">" +
                     "<img src=\"" + foreign + "\"><img src=\"" + nameless + "\"><img src=\"" + foreign +
                     "\"><img src=\"a.jpg\"><img src=\" file://" + local + " \">";
  CString out;
  ASSERT_EQ(1, manager.RunMovePcDesc(nullptr, "101", html.c_str(), out));
  // Visited last to first: the local file, the foreign one (once for both), the other seller's.
  EXPECT_EQ((std::vector<std::string>{own, Uploaded(2), Uploaded(1), nameless, Uploaded(1), "a.jpg", Uploaded(0)}),
            Sources(out));
  EXPECT_EQ((std::vector<std::string>{small, small, fits}), UploadedBytes());
  EXPECT_EQ("101", space.Uploads()[0].categoryId);
  EXPECT_NE(std::string::npos, std::string(out.GetString()).find("missing.png"));
  EXPECT_NE(std::string::npos, std::string(out.GetString()).find("cell"));
  EXPECT_TRUE(std::filesystem::is_empty(std::string(account.dataDir.GetString()) + "/tmp_image"));

  // The cache holds for the run: the same description uploads nothing more.
  ASSERT_EQ(1, manager.RunMovePcDesc(nullptr, "101", html.c_str(), out));
  EXPECT_EQ(3u, space.Uploads().size());
  // Nothing to move, and an empty description shows no dialog.
  CString untouched = "kept";
  EXPECT_EQ(0, manager.RunMovePcDesc(nullptr, "101", ("<img src=\"" + own + "\">").c_str(), untouched));
  EXPECT_EQ(0, manager.RunMovePcDesc(nullptr, "101", "", untouched));
  EXPECT_EQ(CString("kept"), untouched);
}

TEST_F(DescImageJobsTest, PcDescFailsOnAMissingOrFalseLocalFile) {
  Watchdog dog;
  struct {
    std::string file;
  } cases[] = {{dir_ + "pics/missing.png"}, {dir_ + "pics/note.png"}};
  for (const auto& c : cases) {
    CString out = "kept";
    EXPECT_EQ(-1, manager.RunMovePcDesc(nullptr, "0", ("<img src=\"" + c.file + "\">").c_str(), out));
    EXPECT_EQ(CString((c.file + "文件不存在").c_str()), manager.GetLastErrorText());
    EXPECT_EQ(CString("kept"), out);
  }
  EXPECT_EQ(0u, space.Uploads().size());
  // A refused upload ends the job with the service's reason.
  space.SetSpaceFull(true);
  CString out;
  EXPECT_EQ(-1, manager.RunMovePcDesc(nullptr, "0", ("<img src=\"" + local + "\">").c_str(), out));
  EXPECT_FALSE(manager.GetLastErrorText().IsEmpty());
}

TEST_F(DescImageJobsTest, FittedPcDescKeepsTheSellersFileAndOwnPicturesThatFit) {
  Watchdog dog;
  std::string own = base + "/cdn/2200001/own.png";
  std::string ownSmall = base + "/cdn/2200001/small.png";
  std::string html = "<img src=\"" + own + "\"><img src=\"" + ownSmall + "\"><img src=\"" + local + "\">" +
                     "<img src=\"" + dir_ + "pics/missing.png\"><img src=\"http://localhost:" + port + "/web/\">";
  CString out;
  ASSERT_EQ(1, manager.RunMovePcDescFitted(nullptr, "0", html.c_str(), out));
  // The missing file and the nameless foreign picture are removed; own.png fits already.
  EXPECT_EQ((std::vector<std::string>{own, Uploaded(1), Uploaded(0)}), Sources(out));
  EXPECT_EQ(small, ReadFileToString(local.c_str()));
  ASSERT_EQ(2u, space.Uploads().size());
  EXPECT_NE(small, space.Uploads()[0].bytes);  // the local picture went up fitted
  CString untouched;
  EXPECT_EQ(0, manager.RunMovePcDescFitted(nullptr, "0", ("<img src=\"" + own + "\">").c_str(), untouched));
}

// The job dialog as the user sees it while its worker waits in a cancel check: drawn on the
// dialog's own thread (a timer of its modal loop), then 取消 pressed there.
class MidJobDialog : public CMoveImagesOfGoodsDescWorkProcDlg {
 public:
  MidJobDialog(const char* desc, HANDLE reached)
      : CMoveImagesOfGoodsDescWorkProcDlg(1, nullptr, &g_descImageManager, "0", desc) {
    s_reached = reached;
  }
  int progressAtCancel = -1;

 protected:
  BOOL OnInitDialog() override {
    BOOL result = CMoveImagesOfGoodsDescWorkProcDlg::OnInitDialog();
    s_dialog = this;
    ::SetTimer(m_hWnd, kTimer, 10, &OnTimer);
    return result;
  }

 private:
  static void OnTimer(HWND hwnd, UINT, UINT_PTR id, DWORD) {
    if (WaitForSingleObject(s_reached, 0) != WAIT_OBJECT_0) return;
    ::KillTimer(hwnd, id);
    s_dialog->progressAtCancel = s_dialog->m_progress.GetPos();
    UiTestSavePng(hwnd, "desc_image_job_mid_job");
    ::PostMessage(hwnd, WM_COMMAND, IDCANCEL, 0);
  }
  static constexpr UINT_PTR kTimer = 0x260;
  static inline HANDLE s_reached = nullptr;
  static inline MidJobDialog* s_dialog = nullptr;
};

// The user presses 取消 while the second picture's cancel check runs.
TEST_F(DescImageJobsTest, CancelAfterTwoPicturesKeepsWhatWasDone) {
  Watchdog dog;
  std::string html;
  for (const char* f : {"/a/1.jpg", "/b/1.jpg", "/web/f.png"})
    html += "<img src=\"http://localhost:" + port + f + "\">";
  HANDLE reached = CreateEvent(nullptr, TRUE, FALSE, nullptr);
  pictures.cancelAfter = 2;
  pictures.reached = reached;
  MidJobDialog dlg(html.c_str(), reached);
  EXPECT_EQ(IDCANCEL, dlg.DoModal());
  CloseHandle(reached);
  EXPECT_EQ(2, dlg.progressAtCancel) << "two of three pictures done when the user cancels";
  ASSERT_EQ(1, dlg.Result());
  EXPECT_EQ((std::vector<std::string>{"http://localhost:" + port + "/a/1.jpg", Uploaded(1), Uploaded(0)}),
            Sources(dlg.Output()));
}

TEST_F(DescImageJobsTest, TwoJobsOnTwoThreadsFetchingOneNameSendTheirOwnPicture) {
  Watchdog dog;
  std::string a = "<img src=\"http://localhost:" + port + "/a/1.jpg\">";
  std::string b = "<img src=\"http://localhost:" + port + "/b/1.jpg\">";
  CString outA, outB;
  int ra = 0, rb = 0;
  std::atomic<int> done{0};
  std::thread ta([&] { ra = manager.RunMovePcDesc(nullptr, "0", a.c_str(), outA); ++done; });
  std::thread tb([&] { rb = manager.RunMovePcDesc(nullptr, "0", b.c_str(), outB); ++done; });
  UiPumpUntil([&] { return done.load() == 2; }, kEventWaitMs);
  ta.join();
  tb.join();
  ASSERT_EQ(1, ra);
  ASSERT_EQ(1, rb);
  auto bytesOf = [&](const CString& out) {
    std::string url = Sources(out).at(0);
    int n = std::stoi(url.substr(url.rfind('/') + 1)) - 8001;
    return space.Uploads().at(n).bytes;
  };
  EXPECT_EQ(fits, bytesOf(outA));
  EXPECT_EQ(small, bytesOf(outB));
}

TEST_F(DescImageJobsTest, MobileModesAndTheConversion) {
  Watchdog dog;
  std::string own = base + "/cdn/2200001/own.png";
  std::string other = base + "/cdn/777/other.png";
  struct {
    int mode;  // 2, 4, or 0 for the conversion
    std::string in;
    int result;
    std::string out;
  } cases[] = {
      // Entity-encoded markup; the text stays in mode 2, the other seller's picture moves.
      {2, "&lt;wapDesc&gt;&lt;txt&gt;a &amp;amp; b&lt;/txt&gt;&lt;img&gt;" + other + "&lt;/img&gt;&lt;/wapDesc&gt;", 1,
       "<wapDesc><txt>a &amp; b</txt><img>" + Uploaded(0) + "</img></wapDesc>"},
      {2, "<wapDesc><img>" + own + "</img></wapDesc>", 0, ""},
      {2, "not xml", 0, ""},
      // Mode 4: text to a picture, once for a repeated text; an empty text dropped; an own
      // picture that fits stays.
      {4, "<wapDesc><txt>x &lt; y</txt><txt> </txt><img>" + own + "</img><txt>x &lt; y</txt><foo>k</foo></wapDesc>", 1,
       "<wapDesc><img>" + Uploaded(1) + "</img><img>" + own + "</img><img>" + Uploaded(1) +
           "</img><foo>k</foo></wapDesc>"},
      {0, "<p>Hello &amp; bye</p><img src=\"" + other + "\"><img src=\"/tmp/x.jpg\"><img src=\"//h.example/b.jpg\">" +
              "<img src=\"/tmp/abcdef.jpg\">",
       1,
       "<wapDesc><txt>Hello &amp; bye</txt><img>" + other +
           "</img><img>https://h.example/b.jpg</img><img>/tmp/abcdef.jpg</img></wapDesc>"},
      {0, "<p></p>", 1, "<wapDesc><img>http://fall.back/m.jpg</img></wapDesc>"},
  };
  for (const auto& c : cases) {
    CString out;
    int result = 0;
    if (c.mode == 2) result = manager.RunMoveWapDesc(nullptr, "0", c.in.c_str(), out);
    if (c.mode == 4) result = manager.RunMoveWapDescFitted(nullptr, "0", c.in.c_str(), out);
    if (c.mode == 0) {
      out = manager.RunHtmlToWapDesc(c.in.c_str(), "http://fall.back/m.jpg");
      result = out.IsEmpty() ? 0 : 1;
    }
    EXPECT_EQ(c.result, result) << c.in;
    EXPECT_EQ(c.out, std::string(out.GetString())) << c.in;
  }
  EXPECT_EQ(2u, space.Uploads().size());
  EXPECT_EQ(CString(), manager.RunHtmlToWapDesc("", "http://fall.back/m.jpg"));
}

}  // namespace

}  // namespace desc_image_jobs_test
