// The HTML editing view on the web engine, judged by the document it serialises: each
// editing command's effect and its undo, pasting over a selected picture, the element at the
// selection and wrapping it, the page's own scripts, event attributes and links left inert,
// characters outside GBK kept, and the link dialog answered as a person would. One program:
// the engine is slow to start.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <mutex>
#include <set>
#include <string>
#include <thread>

#include "platform/ui/Dialog.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/UiApp.h"
#include "platform/ui/UiTesting.h"
#include "platform/ui/web/HtmlEditDialogs.h"
#include "platform/ui/web/HtmlEditView.h"
#include "platform/ui/web/HtmlTesting.h"
#include "platform/ui/web/tests/EditorWindowFixture.h"
#include "platform/user/tests/UserTestSupport.h"
#include "platform/ui/web/tests/LoopbackPictures.h"
#include "tests/support/TestWaits.h"

namespace html_edit_view_test {

namespace {

// A web server on 127.0.0.1 that answers every request with an empty 200 and remembers the
// paths asked for: what a description made the engine fetch by itself.
class AskedPaths {
 public:
  AskedPaths() {
    m_fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t n = sizeof a;
    if (bind(m_fd, reinterpret_cast<sockaddr*>(&a), n) != 0 || listen(m_fd, 16) != 0 ||
        getsockname(m_fd, reinterpret_cast<sockaddr*>(&a), &n) != 0)
      return;
    m_port = ntohs(a.sin_port);
    m_thread = std::thread([this] {
      for (int c; (c = accept(m_fd, nullptr, nullptr)) >= 0; close(c)) {
        char request[2048];
        ssize_t got = read(c, request, sizeof request - 1);
        if (got <= 0) continue;
        std::string line(request, size_t(got));
        size_t a = line.find(' '), b = line.find(' ', a + 1);
        if (a != std::string::npos && b != std::string::npos) {
          std::lock_guard<std::mutex> lock(m_mutex);
          m_paths.insert(line.substr(a + 1, b - a - 1));
        }
        const char reply[] = "HTTP/1.0 200 OK\r\nContent-Length: 0\r\n\r\n";
        (void)!write(c, reply, sizeof reply - 1);
      }
    });
  }
  ~AskedPaths() {
    shutdown(m_fd, SHUT_RDWR);
    close(m_fd);
    if (m_thread.joinable()) m_thread.join();
  }
  CString Base() const {
    CString base;
    base.Format("http://127.0.0.1:%d", m_port);
    return base;
  }
  bool Asked(const std::string& path) {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_paths.count(path) != 0;
  }

 private:
  int m_fd = -1;
  int m_port = 0;
  std::thread m_thread;
  std::mutex m_mutex;
  std::set<std::string> m_paths;
};

// A 1 x 1 PNG in a file of its own; its path.
std::string TinyPngFile() {
  static const unsigned char png[] = {
      0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0x00, 0x00, 0x00, 0x0D, 0x49, 0x48, 0x44, 0x52, 0x00, 0x00,
      0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x08, 0x06, 0x00, 0x00, 0x00, 0x1F, 0x15, 0xC4, 0x89, 0x00, 0x00, 0x00,
      0x0D, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9C, 0x63, 0xF8, 0xCF, 0xC0, 0xF0, 0x1F, 0x00, 0x05, 0x00, 0x01, 0xFF,
      0x89, 0x99, 0x3D, 0x1D, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4E, 0x44, 0xAE, 0x42, 0x60, 0x82};
  char path[] = "/tmp/html_edit_pictureXXXXXX.png";
  int fd = mkstemps(path, 4);
  EXPECT_GE(fd, 0);
  EXPECT_EQ(write(fd, png, sizeof png), ssize_t(sizeof png));
  close(fd);
  return path;
}

// The editor with its script calls open to the tests.
class EditView : public CHtmlEditView {
 public:
  int reloaded = 0;  // the times the view said its document was loaded again
  void OnDocumentReloaded() override { ++reloaded; }

  // The expression's value, asked until the engine answers: a busy engine may not answer one
  // asking in time.
  CString Eval(const char16_t* expression) {
    CStringW value;
    UiPumpUntil([&] {
      BOOL ok = FALSE;
      value = Call(CStringW(expression), &ok);
      return ok == TRUE;
    }, kEventWaitMs);
    return CString(value);
  }
};

class HtmlEditViewTest : public SharedEditorWindowTest<EditView> {
 protected:
  void TearDown() override { UiSetModalDialogHook(nullptr); }
  // Read again while the engine gives no answer: a busy engine may not answer one reading in
  // time.
  CString Body() {
    CString html;
    EXPECT_TRUE(UiPumpUntil([&] { return view.GetBodyInnerHTML(html) == TRUE; }, kEventWaitMs));
    return html;
  }
  // The editor's calls wait for a load by themselves, but only as long as one call may take;
  // a busy machine's engine can take longer over a load, so the test waits for it.
  void Load(LPCSTR body) {
    CString document = CString("<html><head></head><body>") + body + "</body></html>";
    ASSERT_TRUE(view.SetDocumentHTML(document));
    ASSERT_TRUE(UiPumpUntil([&] { return view.IsDocumentComplete() == TRUE; }, kEventWaitMs));
  }
};

// Each command on the word 夏季 of one paragraph: what the document shows after it (a tag in
// the body, or a computed style of the text), and its undo giving the paragraph back.
TEST_F(HtmlEditViewTest, EachCommandChangesTheSelectionAndUndoes) {
  Watchdog dog;
  struct Case {
    long command;
    HtmlCommandArg arg;
    const char* tag;       // in the body after the command, or nullptr
    const char* property;  // a computed style of 夏季, or nullptr
    const char* value;
  } cases[] = {
      {IDM_BOLD, {}, nullptr, "font-weight", "700"},
      {IDM_ITALIC, {}, nullptr, "font-style", "italic"},
      {IDM_UNDERLINE, {}, nullptr, "text-decoration-line", "underline"},
      {IDM_STRIKETHROUGH, {}, nullptr, "text-decoration-line", "line-through"},
      {IDM_FORECOLOR, HtmlCommandArg("FF0000"), nullptr, "color", "rgb(255, 0, 0)"},
      {IDM_BACKCOLOR, HtmlCommandArg("00FF00"), nullptr, "background-color", "rgb(0, 255, 0)"},
      {IDM_FONTSIZE, HtmlCommandArg(7), nullptr, "font-size", "48px"},
      {IDM_FONTNAME, HtmlCommandArg("SimHei"), nullptr, "font-family", "SimHei"},
      {IDM_JUSTIFYCENTER, {}, nullptr, "text-align", "center"},
      {IDM_JUSTIFYRIGHT, {}, nullptr, "text-align", "right"},
      {IDM_ORDERLIST, {}, "<ol>", nullptr, nullptr},
      {IDM_UNORDERLIST, {}, "<ul>", nullptr, nullptr},
      {IDM_INDENT, {}, "<blockquote", nullptr, nullptr},
      {IDM_HORIZONTALLINE, {}, "<hr>", nullptr, nullptr},
      {IDM_DELETE, {}, "<p>连衣裙</p>", nullptr, nullptr},
  };
  const char original[] = "<p>夏季连衣裙</p>";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    Load(original);
    ASSERT_TRUE(view.SelectForTest("夏季"));
    long status = view.QueryStatus(c.command);
    ASSERT_EQ(status & (OLECMDF_SUPPORTED | OLECMDF_ENABLED), OLECMDF_SUPPORTED | OLECMDF_ENABLED);
    ASSERT_EQ(view.ExecCommand(c.command, OLECMDEXECOPT_DODEFAULT, c.arg), S_OK);
    CString body = Body();
    if (c.tag) EXPECT_NE(body.Find(c.tag), -1) << body.GetString();
    if (c.property) EXPECT_NE(view.ComputedStyleForTest("夏季", c.property).Find(c.value), -1) << body.GetString();
    EXPECT_TRUE(view.QueryStatus(IDM_UNDO) & OLECMDF_ENABLED);
    ASSERT_EQ(view.ExecCommand(IDM_UNDO), S_OK);
    EXPECT_EQ(Body(), CString(original));
  }
  // A fresh document has nothing to undo; a command the selection does not allow is not
  // enabled (no link to remove).
  Load(original);
  EXPECT_FALSE(view.QueryStatus(IDM_UNDO) & OLECMDF_ENABLED);
  EXPECT_EQ(view.QueryStatus(9999), 0);
  EXPECT_EQ(view.ExecCommand(9999), E_FAIL);
}

TEST_F(HtmlEditViewTest, LinksPicturesTypingAndTheSelectionsElement) {
  Watchdog dog;
  Load("<p id=\"p\">夏季<img id=\"pic\" src=\"x.jpg\">连衣裙</p>");
  ASSERT_TRUE(view.SelectForTest("pic"));
  EXPECT_EQ(view.GetSelectionElementTag(TRUE), CString("IMG"));
  ASSERT_TRUE(view.PasteHTML("<b>新款</b>"));
  CString body = Body();
  EXPECT_EQ(body.Find("<img"), -1) << body.GetString();
  EXPECT_NE(body.Find("夏季<b>新款</b>连衣裙"), -1) << body.GetString();

  ASSERT_TRUE(view.SelectForTest("连衣裙"));
  EXPECT_EQ(view.GetSelectionElementTag(FALSE), CString("P"));
  ASSERT_TRUE(view.WrapSelection("<span class=\"w\">", "</span>"));
  EXPECT_NE(Body().Find("<span class=\"w\">连衣裙</span>"), -1);
  ASSERT_EQ(view.ExecCommand(IDM_MARQUEE), S_OK);
  EXPECT_NE(Body().Find("<marquee>"), -1);

  // Typing: the engine's own insertion (the face takes no keys offscreen).
  Load("<p>裙</p>");
  ASSERT_TRUE(view.SelectForTest("裙"));
  ASSERT_TRUE(view.InsertTextForTest("长裙"));
  EXPECT_EQ(Body(), CString("<p>长裙</p>"));
  EXPECT_EQ(view.GetSelectionElementTag(TRUE), CString(""));  // a caret, no text

  // The link dialog, answered: the address becomes the selection's link.
  ASSERT_TRUE(view.SelectForTest("长裙"));
  UiSetModalDialogHook([](CDialog* dialog) {
    UiPumpFor(150);  // the faces painted
    UiTestSavePng(dialog->m_hWnd, "html_edit_link_dialog");
    dialog->SetDlgItemText(CHtmlLinkDlg::kAddress, "https://shop.example.com/item?id=7&a=1");
    dialog->SendMessage(WM_COMMAND, IDOK);
  });
  ASSERT_EQ(view.ExecCommand(IDM_HYPERLINK), S_OK);
  EXPECT_NE(Body().Find("<a href=\"https://shop.example.com/item?id=7&amp;a=1\">长裙</a>"), -1) << Body().GetString();
  ASSERT_EQ(view.ExecCommand(IDM_UNLINK), S_OK);
  EXPECT_EQ(Body().Find("<a "), -1);
  UiSetModalDialogHook([](CDialog* dialog) {
    UiPumpFor(150);  // the faces painted
    UiTestSavePng(dialog->m_hWnd, "html_edit_image_dialog");
    dialog->SetDlgItemText(CHtmlImageDlg::kSource, "/home/seller/pics/a 1.jpg");
    dialog->SendMessage(WM_COMMAND, IDOK);
  });
  ASSERT_EQ(view.ExecCommand(IDM_IMAGE), S_OK);
  EXPECT_NE(Body().Find("<img src=\"file:///home/seller/pics/a 1.jpg\">"), -1) << Body().GetString();
  UiSetModalDialogHook([](CDialog* dialog) { dialog->SendMessage(WM_COMMAND, IDCANCEL); });
  EXPECT_EQ(view.ExecCommand(IDM_HYPERLINK), E_FAIL);
}

// A description is the marketplace's and the seller's HTML: its scripts and event attributes
// never run, and its links never take the editor away; characters GBK lacks come back as
// character references.
TEST_F(HtmlEditViewTest, ThePagesScriptsAndLinksStayInertAndNothingIsLost) {
  Watchdog dog;
  Load("<p id=\"t\">静</p><script>document.getElementById('t').textContent = 'ran'</script>"
       "<img src=\"missing.png\" onerror=\"this.setAttribute('data-e', '1')\">"
       "<a id=\"out\" href=\"http://127.0.0.1:9/away\">店铺</a><p>欧元€ 笑&#x1F600;</p>");
  Body();
  UiPumpFor(QuietMs(300));  // time for a missing picture's error to fire
  CString url = view.GetLocationURL();
  ASSERT_TRUE(view.ClickForTest("out"));
  UiPumpFor(QuietMs(300));
  CString body = Body();
  EXPECT_NE(body.Find("<p id=\"t\">静</p>"), -1) << body.GetString();
  EXPECT_EQ(body.Find("data-e=\"1\""), -1) << body.GetString();
  EXPECT_EQ(view.GetLocationURL(), url);
  EXPECT_NE(body.Find("店铺"), -1);
  EXPECT_NE(body.Find("欧元€ 笑&#128512;"), -1) << body.GetString();
  EXPECT_EQ(UiGbkWithCharacterReferences(CStringW(u"a?\U0001F600b")), CString("a?&#128512;b"));
  UiTestSaveWindowWithHtmlViewPng(frame->m_hWnd, view, "html_edit_view");
}

// A link or a form of the description, followed (a click, a submit), never takes the editor's
// document away with the seller's edit in it: not to the blank page, not in another target,
// not to the document's own address (an empty address is that).
TEST_F(HtmlEditViewTest, ADescriptionsLinksAndFormsLeaveTheEditedDocument) {
  Watchdog dog;
  const char* const cases[] = {
      "<a id=\"go\" href=\"about:blank\">去</a>",
      "<a id=\"go\" target=\"_top\" href=\"about:blank\">去</a>",
      "<a id=\"go\" target=\"_blank\" href=\"about:blank\">去</a>",
      "<a id=\"go\" href=\"\">去</a>",
      "<form action=\"about:blank\"><button id=\"go\">去</button></form>",
      "<form><button id=\"go\">去</button></form>",
      "<form action=\"http://127.0.0.1:9/x\"><button id=\"go\">去</button></form>",
  };
  for (const char* links : cases) {
    SCOPED_TRACE(links);
    Load(CString("<p>连衣裙</p>") + links);
    CString url = view.GetLocationURL();
    ASSERT_TRUE(view.SelectForTest("连衣裙"));
    ASSERT_TRUE(view.InsertTextForTest("夏季"));
    ASSERT_TRUE(view.ClickForTest("go"));
    UiPumpFor(QuietMs(300));
    CString body = Body();
    EXPECT_NE(body.Find("夏季"), -1) << body.GetString();
    EXPECT_NE(body.Find(links), -1) << "the description reads as it was written: " << body.GetString();
    EXPECT_EQ(view.GetLocationURL(), url);
  }
}

}  // namespace

// The seller's own picture, put in with the picture command, shows in the editor and is read
// back as its file address; a file address the description itself holds shows nothing (the
// page loads no file of the disk), until the seller puts that very file in.
TEST_F(HtmlEditViewTest, OnlyTheLocalPicturesTheSellerInsertedShow) {
  Watchdog dog;
  const std::string picture = TinyPngFile(), other = TinyPngFile();
  const CString address = CString("file://") + picture.c_str();
  Load(CString("<p id=\"p\">x</p><img id=\"own\" src=\"file://") + other.c_str() + "\">");
  ASSERT_TRUE(view.SelectForTest("p"));
  ASSERT_EQ(view.ExecCommand(IDM_IMAGE, OLECMDEXECOPT_DONTPROMPTUSER, HtmlCommandArg(picture.c_str())), S_OK);
  auto widths = [&] {
    return view.Eval(u"Array.prototype.map.call(document.images, function(i){return i.complete ? i.naturalWidth : 'x';}).join()");
  };
  ASSERT_TRUE(UiPumpUntil([&] { return widths().Find('x') < 0; }, kEventWaitMs));
  EXPECT_EQ(view.Eval(u"String(document.getElementById('own').naturalWidth)"), CString("0"));
  EXPECT_EQ(view.Eval(u"String(document.querySelector('img:not(#own)').naturalWidth)"), CString("1"));
  CString body = Body();
  EXPECT_NE(body.Find("<img src=\"" + address + "\">"), -1) << body.GetString();
  EXPECT_EQ(body.Find("merchora-doc"), -1) << body.GetString();
  // The document given back (the source view, a saved description) shows the picture again.
  Load(body);
  ASSERT_TRUE(UiPumpUntil([&] { return widths().Find('x') < 0; }, kEventWaitMs));
  EXPECT_EQ(view.Eval(u"String(document.querySelector('img:not(#own)').naturalWidth)"), CString("1"));
  EXPECT_EQ(view.Eval(u"String(document.getElementById('own').naturalWidth)"), CString("0"));
  EXPECT_EQ(Body(), body);
  unlink(picture.c_str());
  unlink(other.c_str());
}

// What a description written by anyone makes the engine fetch by itself: its pictures; no
// style sheet, font or CSS address outside the marketplace's picture hosts, and those CSS
// addresses read back as written.
TEST_F(HtmlEditViewTest, ADescriptionFetchesPicturesButNoOutsideStylesOrFonts) {
  Watchdog dog;
  AskedPaths server;
  LoopbackPictures pictures;
  CHtmlView::SetTrustedAddressTest([](const CString& address) { return address.Find("/market/") >= 0; });
  const CString base = server.Base();
  const CString style = "<p style=\"background:url(" + base + "/style.png)\">b</p>";
  Load("<link rel=\"stylesheet\" href=\"" + base + "/sheet.css\">"
       "<link rel=\"stylesheet\" href=\"" + base + "/market/sheet.css\">"
       "<style>@font-face{font-family:far;src:url('" + base + "/font.woff')} p{font-family:far}</style>"
       "<img src=\"" + base + "/picture.jpg\">" + style +
       "<p style=\"background:url(" + base + "/market/bg.png)\">m</p>");
  UiPumpUntil([&] {
    return server.Asked("/picture.jpg") && server.Asked("/market/sheet.css") && server.Asked("/market/bg.png");
  }, kEventWaitMs);
  UiPumpFor(QuietMs(500));  // time for a fetch that must not come
  EXPECT_TRUE(server.Asked("/picture.jpg"));
  EXPECT_TRUE(server.Asked("/market/sheet.css"));
  EXPECT_TRUE(server.Asked("/market/bg.png"));
  for (const char* path : {"/sheet.css", "/font.woff", "/style.png"}) EXPECT_FALSE(server.Asked(path)) << path;
  CString body = Body();
  EXPECT_NE(body.Find(style), -1) << body.GetString();
  EXPECT_NE(body.Find("url('" + base + "/font.woff')"), -1) << body.GetString();
  CHtmlView::SetTrustedAddressTest(nullptr);
}

// A <base> of any spelling has no say over what the editor's document resolves against: one
// without a scheme of its own would resolve against the program's scheme to an address it
// cannot have, on which the renderer died and every question waited out its time-out. The
// description reads back with its <base> as written, and an edit goes in.
TEST_F(HtmlEditViewTest, AnyBaseLeavesTheDocumentItsOwnAddress) {
  for (const char* base : {"//img.example/", "///x/", "\\\\img.example\\", " //x/", "http://img.example/a/",
                           "merchora-doc://x/", "about:blank", ""}) {
    SCOPED_TRACE(base);
    const CString tag = CString("<base href=\"") + base + "\">";
    Load("<p>连衣裙</p>" + tag + "<p>夏季</p><base href=\"//y/\">");
    EXPECT_EQ(view.Eval(u"location.href"), view.Eval(u"document.baseURI"));
    ASSERT_TRUE(view.SelectForTest("夏季"));
    EXPECT_TRUE(view.PasteHTML("<b>包邮</b>"));
    CString body = Body();
    EXPECT_NE(body.Find(tag), -1) << body.GetString();
    EXPECT_NE(body.Find("<b>包邮</b>"), -1) << body.GetString();
  }
}

// A renderer that dies (killed, as by the system short of memory) takes its document with it:
// the view loads the document again in a new one, says so, and answers; when that one dies
// too, the view answers nothing more, at once, until it is given its next document.
TEST_F(HtmlEditViewTest, ADeadRendererIsReplacedOnceAndThenNotWaitedOn) {
  Load("<p>连衣裙</p>");
  view.reloaded = 0;  // the editor is the suite's: count from here
  ASSERT_LT(0, view.RendererProcessIdForTest());
  ASSERT_EQ(0, kill(view.RendererProcessIdForTest(), SIGKILL));
  EXPECT_EQ(CString("<p>连衣裙</p>"), Body());
  EXPECT_TRUE(UiPumpUntil([&] { return view.reloaded == 1; }, kEventWaitMs));
  const int second = view.RendererProcessIdForTest();
  ASSERT_LT(0, second);
  ASSERT_EQ(0, kill(second, SIGKILL));
  CString html;
  EXPECT_FALSE(UiPumpUntil([&] { return view.GetBodyInnerHTML(html) == TRUE; }, QuietMs(1000)));
  EXPECT_EQ(1, view.reloaded);
  Load("<p>夏季</p>");
  EXPECT_EQ(CString("<p>夏季</p>"), Body());
}

}  // namespace html_edit_view_test
