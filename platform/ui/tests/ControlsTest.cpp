// The common controls' messages as the program sends them, with Chinese text crossing into
// Qt and back unchanged.
#include <gtest/gtest.h>

#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QSlider>
#include <QtWidgets/QTreeWidget>

#include <atomic>
#include <vector>

#include "platform/ui/Controls.h"
#include "platform/ui/Face.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/RichEditCtrl.h"
#include "platform/ui/UiApp.h"
#include "platform/ui/UiTesting.h"
#include "platform/ui/UiText.h"
#include "platform/user/tests/UserTestSupport.h"
#include "tests/support/TestWaits.h"

namespace controls_test {

namespace {

// Creates MFC controls under a host frame, changes them either through the window calls a program
// makes or on the Qt widget behind them, the face, and checks that both sides agree. Host's
// message map counts the notifications that come from certain child ids, and the fixture creates a
// fresh Host for each test. Updates of a face can be pending, so tests flush or pump before they
// read the widget. Some tests also check that a counter stands still when the change came from the
// program.
class Host : public CFrameWnd {
 public:
  int editChanges = 0;
  int tabChanges = 0;
  int focusGained = 0;
  int expansions = 0;
  UINT lastAction = 0;
  void OnEditChange() { ++editChanges; }
  void OnItemExpanded(NMHDR* hdr, LRESULT*) {
    ++expansions;
    lastAction = reinterpret_cast<NMTREEVIEW*>(hdr)->action;
  }
  void OnEditFocus() { ++focusGained; }
  void OnTabChange(NMHDR*, LRESULT*) { ++tabChanges; }
  // Host is a member of the fixture, and the base class would delete the object here as MFC frames
  // do, so the override must stay empty.
  void PostNcDestroy() override {}
  DECLARE_MESSAGE_MAP()
};
// These ids tie the counters to the tests: a control is counted only if it is created with 10, 15,
// 21 or 30.
BEGIN_MESSAGE_MAP(Host, CFrameWnd)
  ON_EN_CHANGE(10, OnEditChange)
  ON_CONTROL(EN_SETFOCUS, 21, OnEditFocus)
  ON_NOTIFY(TVN_ITEMEXPANDED, 30, OnItemExpanded)
  ON_NOTIFY(TCN_SELCHANGE, 15, OnTabChange)
END_MESSAGE_MAP()

class ControlsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { UiTestInitialize(); }
  void SetUp() override { ASSERT_TRUE(host.Create(nullptr, "controls", WS_OVERLAPPEDWINDOW, CRect(0, 0, 500, 400))); }
  void TearDown() override { host.DestroyWindow(); }
  Host host;
};

TEST_F(ControlsTest, EditKeepsGbkTextAndWindowsLineBreaks) {
  Watchdog dog;
  CEdit single, multi;
  ASSERT_TRUE(single.Create(WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, CRect(0, 0, 200, 24), &host, 10));
  ASSERT_TRUE(multi.Create(WS_CHILD | WS_VISIBLE | ES_MULTILINE | ES_WANTRETURN, CRect(0, 30, 200, 120), &host, 11));
  single.SetWindowText("宝贝标题：夏季新款");
  EXPECT_EQ(host.editChanges, 1);  // a set text is a change, as on Windows
  CString text;
  single.GetWindowText(text);
  EXPECT_EQ(text, CString("宝贝标题：夏季新款"));
  multi.SetWindowText("第一行\r\n第二行");
  multi.GetWindowText(text);
  EXPECT_EQ(text, CString("第一行\r\n第二行"));
  EXPECT_EQ(multi.GetLineCount(), 2);
  // The same text again leaves the box as a new text would: caret and view at the start.
  auto* lines = static_cast<QPlainTextEdit*>(UiFind(multi.m_hWnd)->face.data());
  // Moves the caret in the widget itself, so that setting the identical text has something to
  // reset.
  lines->moveCursor(QTextCursor::End);
  multi.SetWindowText("第一行\r\n第二行");
  UiFlushFaceCalls();
  EXPECT_EQ(lines->textCursor().position(), 0);
  // The window side keeps CR LF while the Qt document holds a bare line feed, so the text is
  // converted in both directions.
  EXPECT_EQ(lines->toPlainText(), QStringLiteral("第一行\n第二行"));
  single.SetReadOnly(TRUE);
  single.SetSel(0, -1);
  single.ReplaceSel("x");
  single.GetWindowText(text);
  EXPECT_EQ(text, CString("x"));  // read-only keeps the user out, not the program
}

TEST_F(ControlsTest, ComboAndListKeepItemsAndData) {
  Watchdog dog;
  CComboBox combo;
  ASSERT_TRUE(combo.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST, CRect(0, 0, 200, 200), &host, 12));
  EXPECT_EQ(combo.AddString("一口价"), 0);
  EXPECT_EQ(combo.AddString("拍卖"), 1);
  combo.SetItemData(1, 77);
  EXPECT_EQ(combo.GetCurSel(), CB_ERR);
  EXPECT_EQ(combo.SelectString(-1, "拍卖"), 1);
  EXPECT_EQ(combo.GetCurSel(), 1);
  EXPECT_EQ(combo.GetItemData(1), 77u);
  CString item;
  combo.GetLBText(0, item);
  EXPECT_EQ(item, CString("一口价"));
  EXPECT_EQ(combo.FindStringExact(-1, "没有"), CB_ERR);

  CListBox list;
  ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 200, 200), &host, 13));
  list.AddString("甲");
  list.AddString("乙");
  list.SetItemData(0, 5);
  list.SetCurSel(1);
  EXPECT_EQ(list.GetCurSel(), 1);
  EXPECT_EQ(list.GetItemData(0), 5u);
  list.DeleteString(0);
  EXPECT_EQ(list.GetCount(), 1);
  list.GetText(0, item);
  EXPECT_EQ(item, CString("乙"));
}

TEST_F(ControlsTest, ProgressButtonAndTab) {
  Watchdog dog;
  CProgressCtrl bar;
  ASSERT_TRUE(bar.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 200, 20), &host, 14));
  bar.SetRange32(0, 10);
  bar.SetStep(4);
  bar.StepIt();
  bar.StepIt();
  EXPECT_EQ(bar.GetPos(), 8);
  bar.StepIt();  // past the end: starts over from the beginning
  // 8 + 4 is 12, which passes 10 by 2, and that rest is the new position.
  EXPECT_EQ(bar.GetPos(), 2);
  EXPECT_EQ(bar.SetPos(50), 2);
  EXPECT_EQ(bar.GetPos(), 10);  // kept in the range

  CButton check;
  ASSERT_TRUE(check.Create("同步库存", WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX, CRect(0, 30, 200, 50), &host, 16));
  EXPECT_EQ(check.GetCheck(), BST_UNCHECKED);
  check.SetCheck(BST_CHECKED);
  EXPECT_EQ(check.GetCheck(), BST_CHECKED);

  CTabCtrl tab;
  ASSERT_TRUE(tab.Create(WS_CHILD | WS_VISIBLE, CRect(0, 60, 300, 200), &host, 15));
  tab.InsertItem(0, "基本信息");
  tab.InsertItem(1, "宝贝描述");
  EXPECT_EQ(tab.GetItemCount(), 2);
  // The return value is the previous selection: the first inserted tab had become current by
  // itself.
  EXPECT_EQ(tab.SetCurSel(1), 0);
  EXPECT_EQ(tab.GetCurSel(), 1);
  EXPECT_EQ(host.tabChanges, 0);  // a change by the program is not announced
  CRect page(0, 0, 300, 140);
  // FALSE asks for the page area inside a tab window of this size, so the top moves down by the
  // height of the tab row.
  tab.AdjustRect(FALSE, &page);
  EXPECT_GT(page.top, 10);
  host.ShowWindow(SW_SHOW);
  UiTestSavePng(host.m_hWnd, "common_controls");
}

std::atomic<int> g_sliderClicks{0};

LRESULT SliderProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_LBUTTONDOWN) ++g_sliderClicks;
  return UiDefWindowProc(hwnd, message, wParam, lParam);
}

TEST_F(ControlsTest, LaterControlsBringTheirOwnWidget) {
  Watchdog dog;
  // The class name, window procedure and widget maker must be registered before CreateWindowEx
  // names the class; the maker's QSlider then becomes the window's face.
  UiRegisterFaceFactory("TestSlider", SliderProc, [](UiWindow*, QWidget* parent, LONG) -> QWidget* {
    return new QSlider(Qt::Horizontal, parent);
  });
  HWND slider = CreateWindowEx(0, "TestSlider", "", WS_CHILD | WS_VISIBLE, 10, 10, 200, 24, host.m_hWnd,
                               reinterpret_cast<HMENU>(17), nullptr, nullptr);
  ASSERT_NE(slider, nullptr);
  ASSERT_NE(qobject_cast<QSlider*>(UiFind(slider)->face), nullptr);
  UiTestClick(slider, POINT{20, 12});
  EXPECT_TRUE(UiPumpUntil([] { return g_sliderClicks.load() == 1; }, kEventWaitMs));
  DestroyWindow(slider);
}

// A child made without WS_VISIBLE (a dialog's error pane) stays hidden when its parent comes
// up, whatever its kind, until it is shown itself.
TEST_F(ControlsTest, AChildMadeHiddenStaysHiddenWhenItsParentShows) {
  Watchdog dog;
  std::vector<HWND> children;
  int id = 50;
  for (const char* cls : {RICHEDIT_CLASS, "Edit", "Static", "Button"})
    children.push_back(CreateWindowEx(0, cls, "", WS_CHILD | WS_BORDER | ES_MULTILINE, 10, 10 + 30 * (id - 50), 200, 24,
                                      host.m_hWnd, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id++)), nullptr, nullptr));
  // Qt shows child widgets along with their parent unless they were hidden explicitly, which is
  // how a hidden child could wrongly appear here.
  host.ShowWindow(SW_SHOW);
  UiPumpFor(QuietMs(50));
  for (HWND child : children) {
    ASSERT_NE(nullptr, child);
    ASSERT_NE(nullptr, UiFind(child)->face.data());
    EXPECT_FALSE(UiFind(child)->face->isVisible()) << "child " << ::GetDlgCtrlID(child);
  }
  ::ShowWindow(children[0], SW_SHOW);
  // isVisible also needs the parents to be visible, so this confirms that the host was showing and
  // the earlier false came from the child.
  EXPECT_TRUE(UiPumpUntil([&] { return UiFind(children[0])->face->isVisible(); }, kEventWaitMs));
  for (HWND child : children) ::DestroyWindow(child);
}

// A static shows network text (a nick, a server's message) as it is: markup is neither
// rendered nor made a link of any scheme.
TEST_F(ControlsTest, StaticTextIsPlainText) {
  Watchdog dog;
  CStatic label;
  const char kText[] = "<a href=\"file:///etc/passwd\">点这里</a><b>粗</b>";
  ASSERT_TRUE(label.Create(kText, WS_CHILD | WS_VISIBLE | SS_LEFT, CRect(0, 0, 300, 40), &host, 40));
  auto* face = qobject_cast<QLabel*>(UiFind(label.m_hWnd)->face);
  ASSERT_NE(face, nullptr);
  // QLabel's default, Qt::AutoText, would take this string for rich text, so the format has to be
  // set explicitly.
  EXPECT_EQ(Qt::PlainText, face->textFormat());
  EXPECT_EQ(QString::fromUtf8(u8"<a href=\"file:///etc/passwd\">点这里</a><b>粗</b>"), face->text());
  label.DestroyWindow();
}

// A form showing the next record gives its labels and buttons the texts they show already:
// their faces are left alone then, and any other text reaches them.
TEST_F(ControlsTest, ALabelOrButtonGivenItsOwnTextIsLeftAlone) {
  Watchdog dog;
  CStatic label;
  CButton check;
  ASSERT_TRUE(label.Create("一口价:", WS_CHILD | WS_VISIBLE | SS_LEFT, CRect(0, 0, 300, 20), &host, 41));
  ASSERT_TRUE(check.Create("一口价:", WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX, CRect(0, 30, 300, 50), &host, 42));
  auto* labelFace = qobject_cast<QLabel*>(UiFind(label.m_hWnd)->face);
  auto* checkFace = qobject_cast<QAbstractButton*>(UiFind(check.m_hWnd)->face);
  ASSERT_NE(labelFace, nullptr);
  ASSERT_NE(checkFace, nullptr);
  // The case table stores bare pointers, so this string must live as long as the table.
  const CString longText(static_cast<char>('a'), 300);
  // The rows build on each other and on the text given at creation: each is judged against the
  // text set before it. The 300-character text reaches the face both times, so an unchanged text
  // is not skipped at that length.
  struct Case {
    const char* text;
    bool faceCalled;
  } cases[] = {{"一口价:", false}, {"起拍价:", true}, {"起拍价:", false}, {"", true}, {"", false}, {longText, true},
               {longText, true}};
  for (CWnd* control : {static_cast<CWnd*>(&label), static_cast<CWnd*>(&check)}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(control == &label ? "label " : "check ") + c.text);
      UiFlushFaceCalls();
      // Counted after the flush and compared right after SetWindowText, so the difference belongs
      // to that one call.
      const LONG before = UiFaceCallCount();
      control->SetWindowText(c.text);
      EXPECT_EQ(UiFaceCallCount() != before, c.faceCalled);
      UiFlushFaceCalls();
      const QString shown = control == &label ? labelFace->text() : checkFace->text();
      EXPECT_EQ(shown, UiQString(c.text));
      CString text;
      control->GetWindowText(text);
      EXPECT_EQ(text, CString(c.text));
    }
  }
  label.DestroyWindow();
  check.DestroyWindow();
}

class MovingFrame : public CFrameWnd {
 public:
  int moves = 0;
  int sizes = 0;
  // Points at a flag in the test, because the frame object no longer exists when the test asks. It
  // must be set before the window is destroyed, as PostNcDestroy writes through it.
  bool* gone = nullptr;
  LRESULT OnMoveMessage(WPARAM, LPARAM) {
    ++moves;
    return 0;
  }
  void OnSize(UINT type, int cx, int cy) {
    ++sizes;
    CFrameWnd::OnSize(type, cx, cy);
  }
  // The flag is written first, since the base class deletes the frame.
  void PostNcDestroy() override {
    *gone = true;
    CFrameWnd::PostNcDestroy();
  }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(MovingFrame, CFrameWnd)
  ON_MESSAGE(WM_MOVE, OnMoveMessage)
  ON_WM_SIZE()
END_MESSAGE_MAP()

TEST_F(ControlsTest, DesktopMovesReachTheWindowAndTheCloseBoxCloses) {
  Watchdog dog;
  bool gone = false;
  auto* frame = new MovingFrame;
  frame->gone = &gone;
  ASSERT_TRUE(frame->Create(nullptr, "可移动", WS_OVERLAPPEDWINDOW, CRect(100, 100, 500, 400)));
  frame->ShowWindow(SW_SHOW);
  HWND hwnd = frame->m_hWnd;
  // Creating and showing the frame may already have sent sizes, so the wait looks for one more.
  int sizesBefore = frame->sizes;
  // The desktop moves and sizes the window (a drag on its caption or border).
  UiFind(hwnd)->face->setGeometry(300, 200, 420, 320);
  ASSERT_TRUE(UiPumpUntil([&] { return frame->moves > 0 && frame->sizes > sizesBefore; }, kEventWaitMs));
  CRect r;
  frame->GetWindowRect(&r);
  // The widget stands for the whole window, borders included: 300 + 420 gives 720 and 200 + 320
  // gives 520.
  EXPECT_EQ(r, CRect(300, 200, 720, 520));
  // Moves the program makes are not reported back as news.
  int moves = frame->moves;
  frame->MoveWindow(50, 60, 420, 320);
  UiPumpFor(QuietMs(30));
  EXPECT_EQ(frame->moves, moves);
  // A click on the close box at the caption's right end.
  RECT insets = UiNonClientInsets(static_cast<LONG>(frame->GetStyle()), static_cast<LONG>(frame->GetExStyle()));
  // The top inset is the border plus the caption and the left inset the border alone, so the
  // difference is the caption height.
  int caption = insets.top - insets.left;
  // The click point is in client coordinates, hence the subtracted insets and a negative y on the
  // caption. With insets of 4 left and right and 27 on top, for example, the caption is 23 high
  // and the point is (401, -12).
  POINT box{420 - insets.right - caption / 2 - insets.left, insets.left + caption / 2 - insets.top};
  UiTestClick(hwnd, box);
  EXPECT_TRUE(UiPumpUntil([&] { return gone; }, kEventWaitMs));
  EXPECT_FALSE(IsWindow(hwnd));
}

TEST_F(ControlsTest, FocusMovedByTheUserReachesTheWindows) {
  Watchdog dog;
  CEdit first, second;
  ASSERT_TRUE(first.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 100, 24), &host, 20));
  // Id 21 is the one in Host's map for EN_SETFOCUS, so focus on the first box is not counted.
  ASSERT_TRUE(second.Create(WS_CHILD | WS_VISIBLE, CRect(0, 30, 100, 54), &host, 21));
  host.ShowWindow(SW_SHOW);
  first.SetFocus();
  EXPECT_EQ(::GetFocus(), first.m_hWnd);
  // Qt gives keyboard focus within the active window, so the host's face is activated before
  // setFocus acts for the user.
  QApplication::setActiveWindow(UiFind(host.m_hWnd)->face);
  UiFind(second.m_hWnd)->face->setFocus(Qt::MouseFocusReason);
  ASSERT_TRUE(UiPumpUntil([&] { return host.focusGained == 1; }, kEventWaitMs));
  EXPECT_EQ(::GetFocus(), second.m_hWnd);
}

TEST_F(ControlsTest, TreeTellsTheParentWhenTheUserOpensAnItem) {
  Watchdog dog;
  CTreeCtrl tree;
  ASSERT_TRUE(tree.Create(WS_CHILD | WS_VISIBLE | TVS_HASBUTTONS | TVS_LINESATROOT, CRect(0, 0, 200, 200), &host, 30));
  HTREEITEM parent = tree.InsertItem("女装");
  tree.InsertItem("连衣裙", parent);
  tree.Expand(parent, TVE_EXPAND);  // the program's expansion is not announced
  UiPumpFor(QuietMs(30));
  EXPECT_EQ(host.expansions, 0);
  auto* face = static_cast<QTreeWidget*>(UiFind(tree.m_hWnd)->face.data());
  face->collapseItem(face->topLevelItem(0));  // the user closes it
  ASSERT_TRUE(UiPumpUntil([&] { return host.expansions == 1; }, kEventWaitMs));
  EXPECT_EQ(host.lastAction, static_cast<UINT>(TVE_COLLAPSE));
  EXPECT_FALSE(tree.GetItemState(parent, TVIS_EXPANDED) & TVIS_EXPANDED);
}

TEST_F(ControlsTest, CenterWindowCentresAPopupOnTheScreen) {
  Watchdog dog;
  CWnd popup;
  ASSERT_TRUE(popup.CreateEx(0, AfxRegisterWndClass(0), "", WS_POPUP, 0, 0, 200, 100, nullptr, nullptr));
  popup.CenterWindow();
  CRect r;
  popup.GetWindowRect(&r);
  // 200 by 100 centred on 1920 by 1080: (1920 - 200) / 2 is 860 and (1080 - 100) / 2 is 490. The
  // expected rectangle therefore holds for a screen of that size.
  EXPECT_EQ(r, CRect(860, 490, 1060, 590));
  popup.DestroyWindow();
}

}  // namespace

}  // namespace controls_test
