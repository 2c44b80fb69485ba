// The balloon tip: shown 200 ms after the pointer rests on a registered control, hidden when
// the pointer moves off the spot, leaves for an unregistered control or a button is pressed;
// its region is the rounded body united with its pointer, whose tip lies on the pointer.
#include <gtest/gtest.h>

#include "foundation/windows/XInfoTip.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dc.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/UiApp.h"
#include "platform/ui/UiTesting.h"
#include "platform/user/tests/UserTestSupport.h"
#include "tests/support/TestWaits.h"

namespace x_info_tip_test {

namespace {

// Counts the checks of the shown tip (timer 101), so a test can tell "hidden at the first
// check after the move" from "hidden some time later" without looking at the clock.
class CountingTip : public CXInfoTip {
 public:
  int checks = 0;
  void OnTimer(UINT_PTR nIDEvent) {
    if (nIDEvent == 101) ++checks;
    CXInfoTip::OnTimer(nIDEvent);
  }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CountingTip, CXInfoTip)
  ON_WM_TIMER()
END_MESSAGE_MAP()

class TipHost : public CFrameWnd {
 public:
  CountingTip tip;
  CEdit account;
  CEdit password;
  CStatic plain;
  int relayedMoves = 0;
  BOOL PreTranslateMessage(MSG* pMsg) override {
    if (::IsWindow(tip.m_hWnd)) tip.RelayEvent(pMsg);
    if (pMsg->message == WM_MOUSEMOVE) ++relayedMoves;
    return CFrameWnd::PreTranslateMessage(pMsg);
  }
  void PostNcDestroy() override {}
};

class XInfoTipTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { UiTestInitialize(); }
  void SetUp() override {
    ASSERT_TRUE(host.Create(nullptr, "登录", WS_OVERLAPPED | WS_CAPTION, CRect(600, 400, 1000, 600)));
    host.account.Create(WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(20, 20, 220, 44), &host, 101);
    host.password.Create(WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(20, 60, 220, 84), &host, 102);
    host.plain.Create("说明", WS_CHILD | WS_VISIBLE, CRect(20, 100, 220, 124), &host, 103);
    ASSERT_TRUE(host.tip.Create(&host));
    icon = CreateSolidIcon(32, 32, RGB(30, 144, 255));
    host.tip.AddTool(&host.account, "请输入淘宝账号");
    host.tip.AddTool(&host.account, "请输入淘宝会员名\n(不是邮箱或手机号)", icon);
    host.tip.AddTool(&host.password, "请输入密码");
    host.ShowWindow(SW_SHOW);
  }
  void TearDown() override {
    host.DestroyWindow();
    DestroyIcon(icon);
  }

  // Moves the pointer onto a point of a control (client coordinates) as the user would, and
  // returns once the move has been relayed to the tip (and no later, so the show delay has
  // not run out yet however slow the machine is).
  void MoveTo(CWnd& control, CPoint p) {
    int before = host.relayedMoves;
    UiTestMouseMove(control.m_hWnd, p);
    ASSERT_TRUE(UiPumpUntil([&] { return host.relayedMoves > before; }, kEventWaitMs));
  }
  bool TipVisible() const { return host.tip.IsWindowVisible() != FALSE; }

  TipHost host;
  HICON icon = nullptr;
};

TEST_F(XInfoTipTest, RestingPointerShowsTheTipWithItsPointerOnTheSpot) {
  Watchdog dog;
  MoveTo(host.account, CPoint(50, 10));
  EXPECT_FALSE(TipVisible());  // not before the delay
  ASSERT_TRUE(UiPumpUntil([&] { return TipVisible(); }, kEventWaitMs));
  POINT cursor;
  GetCursorPos(&cursor);
  CRect window;
  host.tip.GetWindowRect(&window);
  // The pointer's tip (width - 12, height - 10 of the body) lies on the anchor.
  EXPECT_EQ(window.right - 12, cursor.x);
  EXPECT_EQ(window.bottom - 10, cursor.y);
  UiTestSavePng(host.tip.m_hWnd, "balloon_tip");

  // Moving one pixel on the same control starts the delay again; moving off hides the tip.
  MoveTo(host.plain, CPoint(5, 5));
  EXPECT_FALSE(TipVisible());
}

TEST_F(XInfoTipTest, RegionIsRoundedBodyUnitedWithPointer) {
  Watchdog dog;
  host.tip.SetIcon(icon);
  MoveTo(host.account, CPoint(60, 12));
  ASSERT_TRUE(UiPumpUntil([&] { return TipVisible(); }, kEventWaitMs));
  CRect window;
  host.tip.GetWindowRect(&window);
  int w = window.Width();
  int h = window.Height() - 25;
  // Body: the two-line text plus 10 above and below, at least the icon's 32 pixels.
  CClientDC dc(&host.tip);
  dc.SelectObject(GetStockObject(DEFAULT_GUI_FONT));
  CRect text(0, 0, 0, 0);
  dc.DrawText("请输入淘宝会员名\n(不是邮箱或手机号)", -1, &text, DT_CALCRECT);
  EXPECT_EQ(h, std::max(text.Height() + 20, 32));
  EXPECT_EQ(w, text.Width() + 24 + 32 + 5);

  CRgn expected, body, pointer, actual;
  body.CreateRoundRectRgn(0, 0, w, h, 12, 10);
  POINT tri[3] = {{w - 12, h - 10}, {w - 12, h + 15}, {w - 37, h - 10}};
  pointer.CreatePolygonRgn(tri, 3, ALTERNATE);
  expected.CreateRectRgn(0, 0, 0, 0);
  expected.CombineRgn(&body, &pointer, RGN_OR);
  actual.CreateRectRgn(0, 0, 0, 0);
  ASSERT_NE(GetWindowRgn(host.tip.m_hWnd, actual), RGN_ERROR);
  EXPECT_TRUE(actual.EqualRgn(&expected));
  EXPECT_TRUE(actual.PtInRegion(w - 14, h + 8));   // inside the pointer
  EXPECT_FALSE(actual.PtInRegion(4, h + 8));       // below the body, beside the pointer
  EXPECT_FALSE(actual.PtInRegion(0, 0));           // the rounded corner
}

TEST_F(XInfoTipTest, PointerMoveOfOnePixelHidesWithinTheCheckInterval) {
  Watchdog dog;
  MoveTo(host.password, CPoint(30, 10));
  ASSERT_TRUE(UiPumpUntil([&] { return TipVisible(); }, kEventWaitMs));
  // The pointer moves by one pixel without a message reaching the owner.
  POINT cursor;
  GetCursorPos(&cursor);
  int checksBefore = host.tip.checks;
  SetCursorPos(cursor.x + 1, cursor.y);
  // Hidden by the first check after the move: within one 200 ms interval.
  ASSERT_TRUE(UiPumpUntil([&] { return !TipVisible(); }, kEventWaitMs));
  EXPECT_EQ(host.tip.checks, checksBefore + 1);
}

TEST_F(XInfoTipTest, ButtonPressHidesAndSecondRegistrationWins) {
  Watchdog dog;
  MoveTo(host.account, CPoint(40, 8));
  ASSERT_TRUE(UiPumpUntil([&] { return TipVisible(); }, kEventWaitMs));
  MSG press{host.account.m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(40, 8), 0, {0, 0}};
  host.tip.RelayEvent(&press);
  EXPECT_FALSE(TipVisible());
  // The text shown is that of the second AddTool for the control (two lines, so taller than
  // the one-line tip of the password field).
  CRect twoLines, oneLine;
  host.tip.GetWindowRect(&twoLines);
  MoveTo(host.password, CPoint(40, 8));
  ASSERT_TRUE(UiPumpUntil([&] { return TipVisible(); }, kEventWaitMs));
  host.tip.GetWindowRect(&oneLine);
  EXPECT_GT(twoLines.Height(), oneLine.Height());
}

}  // namespace

}  // namespace x_info_tip_test
