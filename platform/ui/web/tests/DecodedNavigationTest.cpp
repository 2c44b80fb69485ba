// Where a page's link or form leads is judged as the engine reads it, in every document of a
// view: a link to the blank page spelled with a character reference, a tab or a newline inside
// "about", a control in front or "&colon;", in the document itself, in SVG, in an image map or
// in a frame of the document (a link or a form aimed at the top), never leads the view's
// document away when the seller clicks it, in a preview or in the editor, and the editor still
// reads what the seller made. The program's own command addresses reach it in any spelling.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/ui/FrameWnd.h"
#include "platform/ui/UiApp.h"
#include "platform/ui/UiTesting.h"
#include "platform/ui/web/HtmlBrowse.h"
#include "platform/ui/web/HtmlEditView.h"
#include "platform/ui/web/HtmlTesting.h"
#include "platform/ui/web/tests/EditorWindowFixture.h"
#include "platform/user/tests/UserTestSupport.h"
#include "tests/support/TestWaits.h"

namespace decoded_navigation_test {

// The blank page as a document's source may spell it.
const char* const kSpellings[] = {
    "&#97;bout:blank", "ab\tout:blank", "abo\nut:blank", "&#1;about:blank", "about&colon;blank", "about:blank",
};

// Each place holds the link as a 200 x 60 block at the top left, under the pointer at (40, 30);
// the address is written as the document's source writes it (a frame's document is an
// attribute's value, one level of references deeper).
CString Place(int place, const CString& address) {
  CString framed = address;
  framed.Replace("&", "&amp;");
  CString html;
  switch (place) {
    case 0:  // a link of the document, in a part not editable (links there stay live in design mode)
      html.Format("<div contenteditable=\"false\"><a href=\"%s\"><div style=\"height:60px;width:200px\">看大图</div></a></div>",
                  address.GetString());
      break;
    case 1:
      html.Format("<svg width=\"200\" height=\"60\" style=\"display:block\"><a href=\"%s\"><rect width=\"200\" "
                  "height=\"60\"/></a></svg>", address.GetString());
      break;
    case 2:
      html.Format("<map name=\"m\"><area shape=\"rect\" coords=\"0,0,200,60\" href=\"%s\"></map><img usemap=\"#m\" "
                  "width=\"200\" height=\"60\" style=\"display:block\" "
                  "src=\"data:image/gif;base64,R0lGODlhAQABAIAAAP///wAAACH5BAEAAAAALAAAAAABAAEAAAICRAEAOw==\">",
                  address.GetString());
      break;
    case 3:
      html.Format("<iframe width=\"200\" height=\"60\" frameborder=\"0\" srcdoc=\"<body style=margin:0><a target=_top "
                  "href=&quot;%s&quot;><div style=height:60px>看大图</div></a>\"></iframe>", framed.GetString());
      break;
    default:
      html.Format("<iframe width=\"200\" height=\"60\" frameborder=\"0\" srcdoc=\"<body style=margin:0><form "
                  "target=_top action=&quot;%s&quot;><button style=height:60px;width:200px>领券</button></form>\">"
                  "</iframe>", framed.GetString());
      break;
  }
  return "<body style=\"margin:0\">" + html + "<p>连衣裙</p></body>";
}
const int kPlaces = 5;

void OnCommand(LPCSTR command, LPCSTR, DWORD_PTR user) {
  reinterpret_cast<std::vector<CString>*>(user)->push_back(command);
}

class DecodedNavigation : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { UiTestInitialize(); }
};

// A preview in a window of its own, telling the program's commands to the list given.
CHtmlBrowse* NewPreview(std::vector<CString>* commands) {
  auto* preview = new CHtmlBrowse;  // deletes itself with its window
  if (!preview->Create(nullptr, "", WS_OVERLAPPEDWINDOW, CRect(0, 0, 640, 400), nullptr)) return nullptr;
  preview->ShowWindow(SW_SHOW);
  preview->SetCallback(&OnCommand, reinterpret_cast<DWORD_PTR>(commands));
  return preview;
}

// The view's document is complete: the engine ends a load only after its frames' documents
// have loaded, so a frame's link is there to be clicked too.
::testing::AssertionResult Complete(const CHtmlView& view) {
  if (UiPumpUntil([&] { return view.IsDocumentComplete() == TRUE; }, kEventWaitMs)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "the document did not complete";
}

// A preview: the frame that shows a description, one per place, all clicked at once. Each
// shows one spelling's description after another, as the program's preview shows the
// descriptions of one item after another.
TEST_F(DecodedNavigation, APreviewKeepsItsDocument) {
  Watchdog dog;
  std::vector<CString> commands;
  std::vector<CHtmlBrowse*> previews;
  for (int place = 0; place < kPlaces; ++place) {
    previews.push_back(NewPreview(&commands));
    ASSERT_NE(nullptr, previews.back());
  }
  for (const char* spelling : kSpellings) {
    SCOPED_TRACE(spelling);
    for (int place = 0; place < kPlaces; ++place) ASSERT_TRUE(previews[place]->SetHtml(Place(place, spelling)));
    std::vector<CString> where, written;
    for (CHtmlBrowse* preview : previews) {
      CMyHtmlView* view = preview->GetView();
      ASSERT_TRUE(Complete(*view));
      ASSERT_TRUE(UiPumpUntil([&] { return view->GetDocumentPlainText().Find("连衣裙") >= 0; }, kEventWaitMs));
      preview->SendMessage(WM_SETCURSOR, reinterpret_cast<WPARAM>(preview->m_hWnd), 0);  // the pointer is over it
    }
    for (CHtmlBrowse* preview : previews) {
      where.push_back(preview->GetView()->GetLocationURL());
      written.push_back(preview->GetView()->GetDocumentHtml());
      EXPECT_TRUE(UiTestClickHtmlView(*preview->GetView(), POINT{40, 30}));
    }
    UiPumpFor(QuietMs(1500));
    for (int place = 0; place < kPlaces; ++place) {
      SCOPED_TRACE(Place(place, spelling).GetString());
      CMyHtmlView* view = previews[place]->GetView();
      EXPECT_EQ(where[place], view->GetLocationURL());
      EXPECT_EQ(written[place], view->GetDocumentHtml());
      EXPECT_GE(view->GetDocumentPlainText().Find("连衣裙"), 0);
    }
    EXPECT_TRUE(commands.empty()) << commands[0].GetString();
    commands.clear();
  }
  for (CHtmlBrowse* preview : previews) preview->DestroyWindow();
}

// The description editor in design mode: the seller's edit stays, and reading the description
// (what a save stores) gives what it gave before the click. One editor per place, all clicked
// at once; each is given one spelling's description after another, as the item editor's is
// given one item's after another.
class DecodedNavigationInEditor : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { UiTestInitialize(); }
  void SetUp() override {
    for (int place = 0; place < kPlaces; ++place) ASSERT_TRUE(OpenEditorWindow(frames[place], views[place]));
  }
  void TearDown() override {
    for (int place = 0; place < kPlaces; ++place) CloseEditorWindow(frames[place], views[place]);
  }
  CFrameWnd* frames[kPlaces] = {};
  CHtmlEditView views[kPlaces];
};

TEST_F(DecodedNavigationInEditor, TheSellersEditStays) {
  Watchdog dog;
  for (const char* spelling : kSpellings) {
    SCOPED_TRACE(spelling);
    for (int place = 0; place < kPlaces; ++place) ASSERT_TRUE(views[place].SetDocumentHTML(Place(place, spelling)));
    CString saved[kPlaces], where[kPlaces];
    for (int place = 0; place < kPlaces; ++place) {
      SCOPED_TRACE(Place(place, spelling).GetString());
      CHtmlEditView& view = views[place];
      ASSERT_TRUE(UiPumpUntil([&] { return view.PasteHTML("<b>包邮</b>") == TRUE; }, kEventWaitMs));
      ASSERT_TRUE(Complete(view));
      ASSERT_TRUE(view.GetBodyInnerHTML(saved[place]));
      ASSERT_GE(saved[place].Find("包邮"), 0);
      where[place] = view.GetLocationURL();
    }
    for (int place = 0; place < kPlaces; ++place) EXPECT_TRUE(UiTestClickHtmlView(views[place], POINT{40, 30}));
    UiPumpFor(QuietMs(1500));
    for (int place = 0; place < kPlaces; ++place) {
      SCOPED_TRACE(Place(place, spelling).GetString());
      CHtmlEditView& view = views[place];
      EXPECT_EQ(where[place], view.GetLocationURL());
      CString html;
      EXPECT_TRUE(view.GetBodyInnerHTML(html));
      EXPECT_EQ(saved[place], html);
    }
  }
}

// The program's command addresses are the page's "about:" addresses as the engine reads them:
// spelled with a reference, or followed in a frame, they reach the program as a plain one does.
// One preview shows each link in turn.
TEST_F(DecodedNavigation, CommandAddressesReachTheProgramInAnySpelling) {
  Watchdog dog;
  const char* const links[] = {
      "<a href=\"about:TB_ZVKgo?id=7\"><div style=\"height:60px;width:200px\">领券</div></a>",
      "<a href=\"&#97;bout&colon;TB_ZVKgo?id=7\"><div style=\"height:60px;width:200px\">领券</div></a>",
      "<iframe width=\"200\" height=\"60\" frameborder=\"0\" srcdoc=\"<body style=margin:0><a "
      "href=&quot;ab&amp;#9;out:TB_ZVKgo?id=7&quot;><div style=height:60px>领券</div></a>\"></iframe>",
  };
  std::vector<CString> commands;
  CHtmlBrowse* preview = NewPreview(&commands);
  ASSERT_NE(nullptr, preview);
  CMyHtmlView* view = preview->GetView();
  for (const char* link : links) {
    SCOPED_TRACE(link);
    commands.clear();
    ASSERT_TRUE(preview->SetHtml(CString("<body style=\"margin:0\">") + link + "<p>连衣裙</p></body>"));
    ASSERT_TRUE(Complete(*view));
    ASSERT_TRUE(UiPumpUntil([&] { return view->GetDocumentPlainText().Find("连衣裙") >= 0; }, kEventWaitMs));
    preview->SendMessage(WM_SETCURSOR, reinterpret_cast<WPARAM>(preview->m_hWnd), 0);
    const CString where = view->GetLocationURL();
    EXPECT_TRUE(UiTestClickHtmlView(*view, POINT{40, 30}));
    EXPECT_TRUE(UiPumpUntil([&] { return !commands.empty(); }, kEventWaitMs));
    EXPECT_EQ(std::vector<CString>{"TB_ZVKgo?id=7"}, commands);
    EXPECT_EQ(where, view->GetLocationURL());
    EXPECT_GE(view->GetDocumentPlainText().Find("连衣裙"), 0);
  }
  preview->DestroyWindow();
}

}  // namespace decoded_navigation_test
