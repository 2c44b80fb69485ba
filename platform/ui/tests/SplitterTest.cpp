// Static splitters: pane sizes from ideal and minimum sizes, a bar dragged by real input,
// a replaced window procedure in front of the splitter (working, or making the bars inert by
// answering HTNOWHERE), the toolkit's styles, a hidden row, nesting and a control in a pane.
#include <gtest/gtest.h>

#include "platform/ui/Controls.h"
#include "platform/ui/NcHitTest.h"
#include "platform/ui/SplitterWnd.h"
#include "platform/ui/UiApp.h"
#include "platform/ui/UiTesting.h"
#include "platform/ui/View.h"
#include "platform/user/tests/UserTestSupport.h"
#include "tests/support/TestWaits.h"

namespace splitter_test {

namespace {

class PaneView : public CView {
 public:
  DECLARE_DYNCREATE(PaneView)
};
IMPLEMENT_DYNCREATE(PaneView, CView)

int g_clicks = 0;

class SplitFrame : public CFrameWnd {
 public:
  CSplitterWnd split;
  CXTPSplitterWnd inner;
  CButton button;
  BOOL OnCreateClient(LPCREATESTRUCT, CCreateContext* context) override {
    if (!split.CreateStatic(this, 1, 2)) return FALSE;
    if (!split.CreateView(0, 0, RUNTIME_CLASS(PaneView), CSize(200, 0), context)) return FALSE;
    if (!inner.CreateStatic(&split, 2, 1, WS_CHILD | WS_VISIBLE, split.IdFromRowCol(0, 1))) return FALSE;
    if (!inner.CreateView(0, 0, RUNTIME_CLASS(PaneView), CSize(0, 120), context)) return FALSE;
    // A control as a pane.
    return button.Create("保存", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, CRect(0, 0, 10, 10), &inner,
                         inner.IdFromRowCol(1, 0));
  }
  void OnSave() { ++g_clicks; }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(SplitFrame, CFrameWnd)
  ON_BN_CLICKED(AFX_IDW_PANE_FIRST + 16, OnSave)
END_MESSAGE_MAP()

WNDPROC g_previous = nullptr;
bool g_inert = false;
int g_seen = 0;

LRESULT ReplacedProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  ++g_seen;
  if (message == WM_NCHITTEST && g_inert) return HTNOWHERE;
  return CallWindowProc(g_previous, hwnd, message, wParam, lParam);
}

class SplitterTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { UiTestInitialize(); }
  void SetUp() override {
    g_clicks = 0;
    frame = new SplitFrame;
    ASSERT_TRUE(frame->Create(nullptr, "拆分", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 640, 480)));
  }
  void TearDown() override { frame->DestroyWindow(); }
  int Column0() const {
    int cur, min;
    frame->split.GetColumnInfo(0, cur, min);
    return cur;
  }
  CRect PaneRect(CWnd* pane, CWnd* in) const {
    CRect r;
    pane->GetWindowRect(&r);
    in->ScreenToClient(&r);
    return r;
  }
  // Drags the bar right of column 0 by dx.
  void DragBar(int dx) {
    int x = Column0() + frame->split.m_cxSplitterGap / 2;
    UiTestDrag(frame->split.m_hWnd, POINT{x, 100}, POINT{x + dx, 100});
    DrainInput();
  }
  // The pointer's messages are posted to this thread: once its queue is empty, all were seen.
  static void DrainInput() {
    ASSERT_TRUE(UiPumpUntil([] {
      MSG m;
      return !PeekMessage(&m, nullptr, 0, 0, PM_NOREMOVE);
    }, kEventWaitMs));
  }
  SplitFrame* frame = nullptr;
};

TEST_F(SplitterTest, PanesFollowIdealAndMinimumSizes) {
  Watchdog dog;
  CSplitterWnd& split = frame->split;
  CRect client;
  split.GetClientRect(&client);
  CRect left = PaneRect(split.GetPane(0, 0), &split);
  CRect right = PaneRect(split.GetPane(0, 1), &split);
  EXPECT_EQ(left.left, split.m_cxBorder);
  EXPECT_EQ(left.Width(), 200 - 2 * split.m_cxBorder);
  EXPECT_EQ(right.left, 200 + split.m_cxSplitterGap + split.m_cxBorder);
  EXPECT_EQ(right.right, client.right - split.m_cxBorder);
  split.SetColumnInfo(0, 30, 50);  // below its minimum: collapses
  split.RecalcLayout();
  EXPECT_EQ(Column0(), 0);
  int row0, min;
  frame->inner.GetRowInfo(0, row0, min);
  EXPECT_EQ(row0, 120);
  EXPECT_EQ(split.IdFromRowCol(0, 1), AFX_IDW_PANE_FIRST + 1);
  int row = -1, col = -1;
  EXPECT_TRUE(split.IsChildPane(split.GetPane(0, 1), &row, &col));
  EXPECT_EQ(col, 1);
}

TEST_F(SplitterTest, BarDraggedByThePointerResizesThePanes) {
  Watchdog dog;
  DragBar(60);
  EXPECT_EQ(Column0(), 260);
  EXPECT_EQ(PaneRect(frame->split.GetPane(0, 0), &frame->split).Width(), 260 - 2 * frame->split.m_cxBorder);
}

TEST_F(SplitterTest, ReplacedProcedureKeepsTheSplitterWorkingOrItsBarInert) {
  Watchdog dog;
  HWND h = frame->split.m_hWnd;
  g_previous = reinterpret_cast<WNDPROC>(SetWindowLongPtr(h, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&ReplacedProc)));
  g_seen = 0;
  g_inert = false;
  DragBar(40);
  EXPECT_EQ(Column0(), 240);
  EXPECT_GT(g_seen, 0);
  g_inert = true;
  DragBar(40);
  EXPECT_EQ(Column0(), 240);
  SetWindowLongPtr(h, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_previous));
  g_inert = false;
}

TEST_F(SplitterTest, ToolkitSplitterStylesAndHiddenRow) {
  Watchdog dog;
  CXTPSplitterWnd& inner = frame->inner;
  inner.SetSplitterStyle(XT_SPLIT_NOFULLDRAG | XT_SPLIT_NOBORDER | XT_SPLIT_NOSIZE);
  EXPECT_EQ(inner.m_cxBorder, 0);
  CRect client;
  inner.GetClientRect(&client);
  CRect top = PaneRect(inner.GetPane(0, 0), &inner);
  EXPECT_EQ(top.left, 0);
  EXPECT_EQ(top.Height(), 120);
  UiTestDrag(inner.m_hWnd, POINT{50, 121}, POINT{50, 200});
  DrainInput();
  int cur, min;
  inner.GetRowInfo(0, cur, min);
  EXPECT_EQ(cur, 120);  // no resizing
  inner.HideRow(1);
  EXPECT_FALSE(inner.GetPane(1, 0)->IsWindowVisible());
  EXPECT_EQ(PaneRect(inner.GetPane(0, 0), &inner).Height(), client.Height());
  inner.ShowRow();
  EXPECT_TRUE(inner.GetPane(1, 0)->IsWindowVisible());
  EXPECT_EQ(PaneRect(inner.GetPane(0, 0), &inner).Height(), 120);
}

TEST_F(SplitterTest, ControlPaneNotificationsReachTheFrame) {
  Watchdog dog;
  CWnd* pane = frame->inner.GetPane(1, 0);
  ASSERT_NE(pane, nullptr);
  frame->inner.SendMessage(WM_COMMAND, MAKEWPARAM(frame->inner.IdFromRowCol(1, 0), BN_CLICKED),
                           reinterpret_cast<LPARAM>(pane->m_hWnd));
  EXPECT_EQ(g_clicks, 1);
}

}  // namespace

}  // namespace splitter_test
