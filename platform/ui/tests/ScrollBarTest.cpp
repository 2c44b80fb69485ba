// Window scroll bars: the SB_ codes of presses on their parts (real input), the thumb dragged
// over a range wider than 16 bits, bars hidden when nothing can scroll, children and picture
// moved by ScrollWindow, the wheel passed to the parent, and the scrolled view.
#include <gtest/gtest.h>

#include <vector>

#include "platform/ui/NcHitTest.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/UiApp.h"
#include "platform/ui/UiTesting.h"
#include "platform/user/tests/UserTestSupport.h"
#include "tests/support/TestWaits.h"

namespace scroll_bar_test {

namespace {

struct Scroll {
  UINT code;
  UINT hiword;
  int trackPos;
};

class ScrolledWnd : public CWnd {
 public:
  std::vector<Scroll> scrolls;
  int wheels = 0;
  void OnVScroll(UINT code, UINT pos, CScrollBar*) {
    SCROLLINFO si{sizeof(si), SIF_TRACKPOS, 0, 0, 0, 0, 0};
    ::GetScrollInfo(m_hWnd, SB_VERT, &si);
    scrolls.push_back({code, pos, si.nTrackPos});
    if (code == SB_THUMBTRACK || code == SB_THUMBPOSITION) SetScrollPos(SB_VERT, si.nTrackPos);
  }
  BOOL OnMouseWheel(UINT, short delta, CPoint) {
    wheels += delta;
    return TRUE;
  }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(ScrolledWnd, CWnd)
  ON_WM_VSCROLL()
  ON_WM_MOUSEWHEEL()
END_MESSAGE_MAP()

class ScrollBarTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { UiTestInitialize(); }
  void SetUp() override {
    ASSERT_TRUE(top.CreateEx(0, AfxRegisterWndClass(0), "滚动", WS_OVERLAPPED | WS_CAPTION | WS_VISIBLE, 100, 100,
                             420, 340, nullptr, nullptr));
    ASSERT_TRUE(wnd.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE | WS_VSCROLL, CRect(10, 10, 310, 210), &top, 1));
  }
  void TearDown() override { top.DestroyWindow(); }
  // A point on the vertical bar, in the window's client coordinates (right of the client area).
  POINT OnBar(int y) const {
    CRect client;
    wnd.GetClientRect(&client);
    return POINT{client.right + 8, y};
  }
  CWnd top;
  ScrolledWnd wnd;
};

TEST_F(ScrollBarTest, PressesOnTheBarsPartsSendTheirCodes) {
  Watchdog dog;
  SCROLLINFO si{sizeof(si), SIF_RANGE | SIF_PAGE | SIF_POS, 0, 999, 100, 300, 0};
  wnd.SetScrollInfo(SB_VERT, &si);
  CRect client;
  wnd.GetClientRect(&client);
  EXPECT_EQ(client.right, 300 - GetSystemMetrics(SM_CXVSCROLL));
  struct Case {
    int y;
    UINT code;
  } cases[] = {{5, SB_LINEUP}, {client.bottom - 5, SB_LINEDOWN}, {client.bottom - 30, SB_PAGEDOWN}, {25, SB_PAGEUP}};
  for (const Case& c : cases) {
    wnd.scrolls.clear();
    UiTestClick(wnd.m_hWnd, OnBar(c.y));
    ASSERT_TRUE(UiPumpUntil([&] { return wnd.scrolls.size() >= 2; }, kEventWaitMs)) << c.y;
    EXPECT_EQ(wnd.scrolls[0].code, c.code) << c.y;
    EXPECT_EQ(wnd.scrolls[1].code, static_cast<UINT>(SB_ENDSCROLL));
  }
}

TEST_F(ScrollBarTest, ThumbDragCarriesSixteenBitsInTheMessageAndAllInTheTrackPosition) {
  Watchdog dog;
  SCROLLINFO si{sizeof(si), SIF_RANGE | SIF_PAGE | SIF_POS, 0, 99999, 1000, 0, 0};
  wnd.SetScrollInfo(SB_VERT, &si);
  CRect client;
  wnd.GetClientRect(&client);
  int arrow = GetSystemMetrics(SM_CXVSCROLL);
  UiTestDrag(wnd.m_hWnd, OnBar(arrow + 3), OnBar(client.bottom + 50));
  ASSERT_TRUE(UiPumpUntil([&] { return !wnd.scrolls.empty() && wnd.scrolls.back().code == SB_ENDSCROLL; }, kEventWaitMs));
  const Scroll* done = nullptr;
  for (const Scroll& s : wnd.scrolls) {
    if (s.code == SB_THUMBPOSITION) done = &s;
  }
  ASSERT_NE(done, nullptr);
  EXPECT_EQ(done->trackPos, 99999 - 999);  // dragged to the end
  EXPECT_EQ(done->hiword, static_cast<UINT>(done->trackPos & 0xFFFF));
  EXPECT_EQ(wnd.scrolls.front().code, static_cast<UINT>(SB_THUMBTRACK));
  EXPECT_EQ(wnd.GetScrollPos(SB_VERT), 99999 - 999);
  EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(ScrollBarTest, BarThatCannotScrollIsHiddenUnlessKept) {
  Watchdog dog;
  CRect before;
  wnd.GetClientRect(&before);
  SCROLLINFO fits{sizeof(fits), SIF_RANGE | SIF_PAGE, 0, 99, 200, 0, 0};
  wnd.SetScrollInfo(SB_VERT, &fits);
  EXPECT_FALSE(wnd.GetStyle() & WS_VSCROLL);
  CRect after;
  wnd.GetClientRect(&after);
  EXPECT_EQ(after.right, before.right + GetSystemMetrics(SM_CXVSCROLL));
  fits.fMask |= SIF_DISABLENOSCROLL;
  wnd.SetScrollInfo(SB_VERT, &fits);
  EXPECT_TRUE(wnd.GetStyle() & WS_VSCROLL);
  SCROLLINFO pos{sizeof(pos), SIF_POS, 0, 0, 0, 5000, 0};
  EXPECT_EQ(::SetScrollInfo(wnd.m_hWnd, SB_VERT, &pos, TRUE), 0);  // clamped into the range
}

TEST_F(ScrollBarTest, ScrollWindowMovesChildrenAndTheWheelGoesToTheParent) {
  Watchdog dog;
  CWnd child;
  ASSERT_TRUE(child.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(10, 20, 60, 50), &wnd, 2));
  wnd.ScrollWindow(0, -15);
  CRect r;
  child.GetWindowRect(&r);
  wnd.ScreenToClient(&r);
  EXPECT_EQ(r.left, 10);
  EXPECT_EQ(r.top, 5);
  child.SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-WHEEL_DELTA)), 0);
  EXPECT_EQ(wnd.wheels, -WHEEL_DELTA);
  child.DestroyWindow();
}

class BigView : public CScrollView {
 public:
  DECLARE_DYNCREATE(BigView)
};
IMPLEMENT_DYNCREATE(BigView, CScrollView)

TEST_F(ScrollBarTest, ScrolledViewShowsBarsOnlyForWhatDoesNotFit) {
  Watchdog dog;
  auto* view = new BigView;
  ASSERT_TRUE(view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 220, 300, 320), &top, 3));
  view->SetScrollSizes(MM_TEXT, CSize(200, 1000), CSize(100, 80), CSize(10, 16));
  EXPECT_TRUE(view->GetStyle() & WS_VSCROLL);
  EXPECT_FALSE(view->GetStyle() & WS_HSCROLL);
  view->SendMessage(WM_VSCROLL, MAKEWPARAM(SB_LINEDOWN, 0), 0);
  EXPECT_EQ(view->GetScrollPosition().y, 16);
  view->SendMessage(WM_VSCROLL, MAKEWPARAM(SB_PAGEDOWN, 0), 0);
  EXPECT_EQ(view->GetScrollPosition().y, 96);
  view->ScrollToPosition(CPoint(0, 5000));
  CRect client;
  view->GetClientRect(&client);
  EXPECT_EQ(view->GetScrollPosition().y, 1000 - client.Height());
  view->SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(WHEEL_DELTA)), 0);
  EXPECT_EQ(view->GetScrollPosition().y, 1000 - client.Height() - 3 * 16);
  view->SetScrollSizes(MM_TEXT, CSize(100, 50));
  EXPECT_FALSE(view->GetStyle() & WS_VSCROLL);
  EXPECT_EQ(view->GetScrollPosition().y, 0);
  view->DestroyWindow();
}

}  // namespace

}  // namespace scroll_bar_test
