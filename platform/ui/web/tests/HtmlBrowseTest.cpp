// The HTML frame on the web engine: GBK documents from text, wrapping, the initial blank
// document, internal command addresses caught before navigation, select-all and copy, and no
// way out to other addresses.
#include <gtest/gtest.h>

#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Face.h"
#include "platform/ui/UiApp.h"
#include "platform/ui/UiTesting.h"
#include "platform/ui/web/HtmlBrowse.h"
#include "platform/ui/web/HtmlTesting.h"
#include "platform/user/tests/UserTestSupport.h"
#include "platform/ui/web/tests/LoopbackPictures.h"
#include "tests/fakes/FakeHttpServer.h"
#include "tests/fakes/FakePictureHost.h"
#include "tests/support/TestWaits.h"

namespace html_browse_test {

namespace {

struct Seen {
  std::vector<std::pair<CString, CString>> commands;
};

void OnCommand(LPCSTR command, LPCSTR posted, DWORD_PTR user) {
  reinterpret_cast<Seen*>(user)->commands.emplace_back(command, posted);
}

// The page's text, asked until it is the one expected: a busy engine may not answer one
// asking in time, and that reads as an empty text.
::testing::AssertionResult ShowsText(const CHtmlView& view, const CString& expected) {
  CString text;
  if (UiPumpUntil([&] { return (text = view.GetDocumentPlainText()) == expected; }, kEventWaitMs))
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "the page shows \"" << text.GetString() << "\"";
}

// The same for a piece of the document's HTML.
::testing::AssertionResult HtmlHolds(const CHtmlView& view, const CString& part) {
  CString html;
  if (UiPumpUntil([&] { return (html = view.GetDocumentHtml()).Find(part) != -1; }, kEventWaitMs))
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "the document is " << html.GetString();
}

// How many pictures show, once the engine answers (-1 is no answer).
int ShownPictures(const CHtmlView& view) {
  int shown = -1;
  UiPumpUntil([&] { return (shown = view.GetShownPictureCount()) >= 0; }, kEventWaitMs);
  return shown;
}

// A preview in a window of its own.
CHtmlBrowse* NewFrame() {
  auto* frame = new CHtmlBrowse;  // deletes itself with its window
  RECT r{0, 0, 640, 400};
  if (!frame->Create(nullptr, "", WS_OVERLAPPEDWINDOW, r, nullptr)) return nullptr;
  frame->ShowWindow(SW_SHOW);
  return frame;
}

// One frame for every test of the suite, as the program's preview shows one document after
// another: making the engine's view is the dear part of a test. Each test starts with the
// frame's settings as a new frame has them and shows the documents it judges.
class HtmlBrowseTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    UiTestInitialize();
    s_frame = NewFrame();
  }
  static void TearDownTestSuite() {
    if (s_frame && ::IsWindow(s_frame->m_hWnd)) s_frame->DestroyWindow();
    s_frame = nullptr;
  }
  void SetUp() override {
    ASSERT_TRUE(frame && ::IsWindow(frame->m_hWnd));
    frame->SetWrapHtml(FALSE);
    frame->SetAllowPictures(FALSE);
  }
  void TearDown() override {
    if (frame && ::IsWindow(frame->m_hWnd)) frame->SetCallback(nullptr, 0);  // the test's callback goes with it
  }
  // Loads and waits until the engine has the document.
  void Show(LPCSTR html, CHtmlBrowse* in = nullptr) {
    if (!in) in = frame;
    ASSERT_TRUE(in->SetHtml(html));
    ASSERT_TRUE(UiPumpUntil([&] { return in->GetView()->IsDocumentComplete() == TRUE; }, kEventWaitMs));
  }
  static inline CHtmlBrowse* s_frame = nullptr;
  CHtmlBrowse*& frame = s_frame;
};

// A new frame of its own: the suite's has shown other documents.
TEST_F(HtmlBrowseTest, ShowsGbkTextWrappedAndStartsBlank) {
  Watchdog dog;
  CHtmlBrowse* fresh = NewFrame();
  ASSERT_NE(nullptr, fresh);
  CMyHtmlView* view = fresh->GetView();
  ASSERT_NE(nullptr, view);
  ASSERT_TRUE(UiPumpUntil([&] { return view->IsDocumentComplete() == TRUE; }, kEventWaitMs));
  EXPECT_TRUE(ShowsText(*view, ""));
  fresh->SetWrapHtml(1);
  // A title inside the wrapper's body stays in the body; loaded alone it goes to the head.
  Show("<title>标题</title><p>连衣裙 &amp; 半身裙</p>", fresh);
  EXPECT_TRUE(ShowsText(*view, "连衣裙 & 半身裙"));
  EXPECT_TRUE(HtmlHolds(*view, "<head></head><body><title>"));
  UiTestSaveHtmlViewPng(*view, "html_browse_gbk");
  // Loading disables the view until the pointer comes back over the frame.
  EXPECT_FALSE(view->IsWindowEnabled());
  fresh->SendMessage(WM_SETCURSOR, reinterpret_cast<WPARAM>(fresh->m_hWnd), 0);
  EXPECT_TRUE(view->IsWindowEnabled());
  EXPECT_FALSE(fresh->SetHtml(nullptr));
  fresh->SetWrapHtml(2);  // only 1 turns wrapping on
  Show("<title>标题</title><p>片段</p>", fresh);
  EXPECT_TRUE(HtmlHolds(*view, "<head><title>"));
  EXPECT_TRUE(ShowsText(*view, "片段"));
  fresh->DestroyWindow();
}

TEST_F(HtmlBrowseTest, CommandAddressesGoToTheCallbackAndOutsideAddressesAreRefused) {
  Watchdog dog;
  Seen seen;
  frame->SetCallback(&OnCommand, reinterpret_cast<DWORD_PTR>(&seen));
  CMyHtmlView* view = frame->GetView();
  frame->SetWrapHtml(1);
  Show("<p>stay</p>");
  const char form[] = "a=1\r\nb=2";
  view->Navigate2("about:TB_ZVKsave?id=7", 0, nullptr, nullptr, const_cast<char*>(form), sizeof(form) - 1);
  ASSERT_EQ(1u, seen.commands.size());
  EXPECT_EQ(CString("TB_ZVKsave?id=7"), seen.commands[0].first);
  EXPECT_EQ(CString("a=1\tb=2"), seen.commands[0].second);
  view->Navigate2("http://127.0.0.1:9/away");
  UiPumpFor(QuietMs(200));
  EXPECT_TRUE(ShowsText(*view, "stay"));
  EXPECT_EQ(1u, seen.commands.size());

  struct Case {
    const char* address;
    bool command;
  } cases[] = {{"about:tb_zvk", true}, {"ABOUT:Tb_ZvKx", true}, {"about:tb_zv", false},
               {"about:blank", false}, {"http://x/about:tb_zvk", false}, {nullptr, false}};
  for (const Case& c : cases) EXPECT_EQ(c.command, IsHtmlCommandAddress(c.address)) << (c.address ? c.address : "null");
}

// Records the addresses the page asks to go to, and lets them pass as far as the view does;
// marks its document in the program's world, so a document loaded again (a reload of the very
// same text) shows as a new one.
class NavigationView : public CHtmlView {
 public:
  std::vector<CString> asked;
  void OnBeforeNavigate2(LPCSTR url, DWORD, LPCSTR, CByteArray&, LPCSTR, BOOL* cancel) override {
    asked.push_back(url);
    *cancel = FALSE;
  }
  bool Mark() { return Ask(u"(window.__kept = '1', '1')") == "1"; }
  bool Marked() { return Ask(u"String(window.__kept)") == "1"; }
  // Clicks the element "go", as the seller would.
  bool Click() { return Ask(u"(document.getElementById('go').click(), '1')") == "1"; }

 private:
  CString Ask(const char16_t* script) {
    CStringW answer;
    UiPumpUntil([&] {
      BOOL ok = FALSE;
      answer = RunIsolatedScript(CStringW(script), &ok);
      return ok == TRUE;
    }, kEventWaitMs);
    return CString(answer);
  }
};

// Nothing a document holds has a say over the view's document: no refresh of any spelling
// (to its own address, to the blank page, to a command address or outside), no <base>, no
// script reloads, empties or replaces it, and the hook is never asked on its behalf; a link or
// a form the seller follows (the hook sees a link) leaves it where it is too. Half the cases
// at a time, each in a view of its own, all of them watched at once.
TEST_F(HtmlBrowseTest, APageNeverLeadsAwayFromItsDocument) {
  Watchdog dog;
  const char* const cases[] = {
      "<meta http-equiv=\"refresh\" content=\"0\">",
      "<meta http-equiv=\"refresh\" content=\"1\">",
      "<meta http-equiv=\"refresh\" content=\"0;url=about:blank\">",
      "<META HTTP-EQUIV=Refresh CONTENT=\"0; URL='about:blank'\">",
      "<meta content=\"0;url=about:blank\"http-equiv=\"refresh\">",
      "<meta/http-equiv=\"&#114;efresh\" content=\"0;url=about:blank\">",
      "<meta http-equiv=\"refresh\" content=\"0;url=http://127.0.0.1:9/away\">",
      "<meta http-equiv=\"refresh\" content=\"0;url=about:TB_ZVKgo?id=7\">",
      "<base href=\"//img.example/\">",
      "<script>location.href = 'about:blank'</script>",
      "<a id=\"go\" href=\"about:blank\">go</a>",
      "<a id=\"go\" target=\"_top\" href=\"about:blank\">go</a>",
      "<a id=\"go\" href=\"\">go</a>",
      "<form action=\"about:blank\"><button id=\"go\">go</button></form>",
  };
  // Each view shows one case's document and then another's, as a preview shows one
  // description after another.
  const size_t kViews = (std::size(cases) + 1) / 2;
  std::vector<std::unique_ptr<NavigationView>> views;
  for (size_t i = 0; i < kViews; ++i) {
    auto view = std::make_unique<NavigationView>();
    RECT r{0, 0, 300, 100};
    ASSERT_TRUE(view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, r, frame, 0x1235));
    view->Navigate2("about:blank");
    views.push_back(std::move(view));
  }
  for (size_t first = 0; first < std::size(cases); first += kViews) {
    const size_t count = std::min(kViews, std::size(cases) - first);
    for (size_t i = 0; i < count; ++i) {
      views[i]->asked.clear();  // the program's own navigation, or the case before
      ASSERT_TRUE(views[i]->LoadDocumentText(CString(cases[first + i]) + "<p>stay</p>"));
    }
    std::vector<CString> where;
    for (size_t i = 0; i < count; ++i) {
      EXPECT_TRUE(views[i]->Mark());
      where.push_back(views[i]->GetLocationURL());
    }
    std::vector<bool> clicked;
    for (size_t i = 0; i < count; ++i) {
      clicked.push_back(std::strstr(cases[first + i], "id=\"go\"") != nullptr);
      if (clicked[i]) EXPECT_TRUE(views[i]->Click()) << cases[first + i];
    }
    UiPumpFor(QuietMs(1500));  // past the one-second refresh
    for (size_t i = 0; i < count; ++i) {
      SCOPED_TRACE(cases[first + i]);
      NavigationView& view = *views[i];
      EXPECT_TRUE(view.Marked());
      EXPECT_NE(-1, view.GetDocumentPlainText().Find("stay"));
      EXPECT_EQ(where[i], view.GetLocationURL());
      if (!clicked[i]) EXPECT_TRUE(view.asked.empty()) << view.asked[0].GetString();
      EXPECT_EQ(-1, view.GetDocumentHtml().Find("merchora-off-")) << "the document reads as it was written";
    }
  }
  for (auto& view : views) view->DestroyWindow();
}

// Documents are not limited by the 2 MB an inline address may carry: a large query result
// shows in full. Each GBK byte above 127 counts three times in such an address.
TEST_F(HtmlBrowseTest, ADocumentBeyondTwoMegabytesShowsInFull) {
  Watchdog dog;
  frame->SetWrapHtml(1);
  CString line;
  for (int i = 0; i < 100; ++i) line += "夏季连衣裙半身裙";
  CString big;
  for (int i = 0; i < 500; ++i) big.AppendFormat("<p>%d%s</p>", i, line.GetString());
  big += "<p>末尾</p>";
  ASSERT_GT(big.GetLength() * 3, 2 * 1024 * 1024);
  Show(big);
  CString text;
  EXPECT_TRUE(UiPumpUntil([&] { return !(text = frame->GetView()->GetDocumentPlainText()).IsEmpty(); }, kEventWaitMs));
  EXPECT_NE(-1, text.Find("499夏季连衣裙"));
  EXPECT_NE(-1, text.Find("末尾"));
  // The next document replaces it.
  Show("<p>小</p>");
  EXPECT_TRUE(ShowsText(*frame->GetView(), "小"));
}

// Which picture sources name a local file: absolute paths and file addresses, quoted or not,
// entities and escapes decoded; never a network-path, a remote address or another attribute.
TEST(LocalPictureSourcesTest, OnlyImgSourcesNamingAnAbsolutePath) {
  Watchdog dog;
  struct Case {
    const char* html;
    std::vector<std::string> files;
  } cases[] = {
      {"<img src=\"/tmp/a b.jpg\">", {"/tmp/a b.jpg"}},
      {"<IMG alt=x SRC='/tmp/c.png'><img src=/d&amp;e.gif>", {"/tmp/c.png", "/d&e.gif"}},
      {"<img src=\"file:///tmp/a%20b.jpg\">", {"/tmp/a b.jpg"}},
      {"<img src=\"//cdn.example.com/x.jpg\"><img src=\"http://x/y.jpg\"><img src=\"rel.jpg\">", {}},
      {"<img data-src=\"/tmp/x.jpg\"><a href=\"/tmp/y.jpg\">", {}},
      {"<img src=\"/tmp/x.jpg", {}},  // no end of tag
  };
  for (const Case& c : cases) {
    std::vector<std::string> files;
    for (const LocalPictureSource& s : FindLocalPictureSources(c.html)) files.push_back(s.file.GetString());
    EXPECT_EQ(c.files, files) << c.html;
  }
}

// Remote pictures show as in every view; local picture files (an absolute path or a file
// address) only when the frame allows pictures, and never a local file that is no picture. The
// page still runs no script.
TEST_F(HtmlBrowseTest, LocalPicturesShowOnlyWhenAllowed) {
  Watchdog dog;
  LoopbackPictures pictures;  // the remote one is served here
  std::string jpeg = fakes::FakePictureHost::MakeJpeg(40, 20);
  std::atomic<int> fetched{0};
  fakes::HttpServer server([&](const fakes::HttpRequest&) {
    ++fetched;
    fakes::HttpReply reply;
    reply.contentType = "image/jpeg";
    reply.body = jpeg;
    return reply;
  });
  ASSERT_NE(0, server.Start());
  std::string dir = ::testing::TempDir() + "html_browse_pictures";
  std::string mkdir = "mkdir -p '" + dir + "'";
  ASSERT_EQ(0, std::system(mkdir.c_str()));
  std::string picture = dir + "/local pic.jpg", fake = dir + "/text.jpg";
  std::ofstream(picture, std::ios::binary) << jpeg;
  std::ofstream(fake, std::ios::binary) << "not a picture";

  CString page;
  page.Format("<p>图</p><img src=\"http://127.0.0.1:%d/a.jpg\"><IMG alt=x SRC='%s'>"
              "<img src=\"file://%s\"><img src=%s><img src=\"%s\">"
              "<script>document.title='ran'</script>",
              server.Port(), picture.c_str(), (dir + "/local%20pic.jpg").c_str(), fake.c_str(), (dir + "/none.jpg").c_str());
  CMyHtmlView* view = frame->GetView();
  frame->SetWrapHtml(1);
  Show(page);
  EXPECT_TRUE(UiPumpUntil([&] { return view->GetShownPictureCount() == 1; }, kEventWaitMs));
  UiPumpFor(QuietMs(300));
  EXPECT_EQ(1, ShownPictures(*view));

  frame->SetAllowPictures(TRUE);
  Show(page);
  // The remote one and the local one under both of its names.
  EXPECT_TRUE(UiPumpUntil([&] { return view->GetShownPictureCount() == 3; }, kEventWaitMs)) << ShownPictures(*view);
  EXPECT_GE(fetched.load(), 1);
  EXPECT_EQ(-1, view->GetDocumentHtml().Find("ran</title>"));
  UiTestSaveHtmlViewPng(*view, "html_browse_pictures");

  frame->SetAllowPictures(FALSE);
  Show(page);
  EXPECT_TRUE(UiPumpUntil([&] { return view->GetShownPictureCount() == 1; }, kEventWaitMs));
  UiPumpFor(QuietMs(300));
  EXPECT_EQ(1, ShownPictures(*view));
  server.Stop();
}

// The browser's own select-all and copy: the whole text is selected, then on the clipboard.
// In a new frame of its own, whose page has the focus as a preview just opened has it (the
// engine selects in the focused page; the suite's frame has had other tests' views in it).
TEST_F(HtmlBrowseTest, SelectAllThenCopyPutsTheTextOnTheClipboard) {
  Watchdog dog;
  CHtmlBrowse* fresh = NewFrame();
  ASSERT_NE(nullptr, fresh);
  fresh->SetWrapHtml(1);
  Show("<p>夏季连衣裙</p>", fresh);
  CMyHtmlView* view = fresh->GetView();
  fresh->SendMessage(WM_SETCURSOR, reinterpret_cast<WPARAM>(fresh->m_hWnd), 0);  // the pointer is back
  UiGuiWait([] { QGuiApplication::clipboard()->clear(); });
  ASSERT_TRUE(view->ExecWB(OLECMDID_SELECTALL, OLECMDEXECOPT_DODEFAULT));
  ASSERT_TRUE(UiPumpUntil([&] { return view->GetSelectedText() == "夏季连衣裙"; }, kEventWaitMs));
  ASSERT_TRUE(view->ExecWB(OLECMDID_COPY, OLECMDEXECOPT_DODEFAULT));
  QString copied;
  EXPECT_TRUE(UiPumpUntil([&] {
    UiGuiWait([&] { copied = QGuiApplication::clipboard()->text(); });
    return copied == QString::fromUtf8(u8"夏季连衣裙");
  }, kEventWaitMs)) << copied.toStdString();
  fresh->DestroyWindow();
}

// Records the browser commands the keys ask for.
class KeyView : public CMyHtmlView {
 public:
  std::vector<int> commands;
  BOOL ExecWB(int cmd, int opt, void* in, void* out) override {
    commands.push_back(cmd);
    return CMyHtmlView::ExecWB(cmd, opt, in, out);
  }
};

TEST_F(HtmlBrowseTest, CtrlAAndCtrlCRunSelectAllAndCopyOnlyWithCtrl) {
  Watchdog dog;
  KeyView view;
  RECT r{0, 0, 200, 100};
  ASSERT_TRUE(view.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, r, frame, 0x1234));
  static BOOL ctrl = FALSE;
  CMyHtmlView::SetCtrlKeyState([] { return ctrl; });
  MSG a{view.m_hWnd, WM_KEYDOWN, 'A', 0, 0, {0, 0}};
  MSG c{view.m_hWnd, WM_KEYDOWN, 'C', 0, 0, {0, 0}};
  view.PreTranslateMessage(&a);
  view.PreTranslateMessage(&c);
  EXPECT_TRUE(view.commands.empty());
  ctrl = TRUE;
  view.PreTranslateMessage(&a);
  view.PreTranslateMessage(&c);
  EXPECT_EQ((std::vector<int>{OLECMDID_SELECTALL, OLECMDID_COPY}), view.commands);
  CMyHtmlView::SetCtrlKeyState(nullptr);
  view.DestroyWindow();
}

}  // namespace

}  // namespace html_browse_test
