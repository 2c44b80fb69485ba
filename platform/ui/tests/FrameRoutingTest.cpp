// Frames: resources of LoadFrame, bar layout, command routing (view, frame, application,
// ranges, no handler), menu items and windows updated through command-update routing, the
// active view chosen by the pointer, minimise and restore.
#include <gtest/gtest.h>

#include <vector>

#include "platform/ui/Face.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/Menu.h"
#include "platform/ui/NcHitTest.h"
#include "platform/ui/StringTable.h"
#include "platform/ui/UiApp.h"
#include "platform/ui/UiTesting.h"
#include "platform/ui/View.h"
#include "platform/ui/WinApp.h"
#include "platform/user/tests/UserTestSupport.h"
#include "tests/support/TestWaits.h"

namespace frame_routing_test {

namespace {

// The string, menu and accelerator tables below are registered under this one id, so a single
// LoadFrame call can find them together.
constexpr UINT kFrameId = 7100;
// The range is inclusive, 7210 to 7219, so kRangeLast + 1 (7220) falls just outside it and must
// stay unhandled. Keep new ids clear of that value.
constexpr UINT kViewCmd = 7201, kFrameCmd = 7202, kAppCmd = 7203, kRangeFirst = 7210, kRangeLast = 7219,
               kNoHandlerCmd = 7230, kUpdateOnlyCmd = 7231;

// The text before the line break becomes the window title, which the first test reads back without
// the second part.
const StringTableEntry kStrings[] = {{kFrameId, "宝贝管理\n宝贝"}};
REGISTER_STRING_TABLE(kStrings);
const MenuTemplateItem kMenuItems[] = {
    {MF_POPUP, 0, "编辑"},
    {MF_STRING, kViewCmd, "编辑宝贝"},
    {MF_STRING, kNoHandlerCmd, "上架宝贝"},
    {MF_SEPARATOR, 0, nullptr},
    {MF_STRING, kUpdateOnlyCmd, "显示缩略图"},
    {MF_END, 0, nullptr},
};
// The 6 counts the closing MF_END entry too, so it has to change together with kMenuItems.
const MenuTemplate kMenu = {kFrameId, kMenuItems, 6};
REGISTER_MENU_TEMPLATE(kMenu);
const ACCEL kAccels[] = {{FVIRTKEY, VK_F5, static_cast<WORD>(kFrameCmd)}};
const AcceleratorTemplate kAccelTable = {kFrameId, kAccels, 1};
REGISTER_ACCELERATOR_TEMPLATE(kAccelTable);

// The handlers append their name here, so a test can see who ran and how often. SetUp empties it,
// and tests that send several commands clear it between them.
std::vector<CString> g_calls;

class TestApp : public CWinApp {
 public:
  void OnAppCmd() { g_calls.push_back("app"); }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(TestApp, CWinApp)
  ON_COMMAND(kAppCmd, OnAppCmd)
END_MESSAGE_MAP()

class ListView : public CView {
 public:
  void OnViewCmd() { g_calls.push_back("view"); }
  // With kRangeFirst at 7210, id 7213 records "range+3" and the rest of the range records "range",
  // which proves that the handler receives the actual id.
  void OnRange(UINT id) { g_calls.push_back(id == kRangeFirst + 3 ? "range+3" : "range"); }
  // Sets the check mark only. It never calls Enable, so the enabled state seen in the menu test
  // comes from the routing itself.
  void OnUpdateShow(CCmdUI* ui) { ui->SetCheck(1); }
  int answer = 0;  // WM_MOUSEACTIVATE answer to give instead of the default one (0: default)
  // A non-zero answer returns before the base class runs, so its activation of the view is
  // skipped. Zero can mean "no override" because the MA_ values start at 1.
  int OnMouseActivate(CWnd* desktop, UINT hit, UINT message) {
    if (answer) return answer;
    return CView::OnMouseActivate(desktop, hit, message);
  }
  DECLARE_DYNCREATE(ListView)
  DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(ListView, CView)
BEGIN_MESSAGE_MAP(ListView, CView)
  ON_WM_MOUSEACTIVATE()
  ON_COMMAND(kViewCmd, OnViewCmd)
  ON_COMMAND_RANGE(kRangeFirst, kRangeLast, OnRange)
  ON_UPDATE_COMMAND_UI(kUpdateOnlyCmd, OnUpdateShow)
END_MESSAGE_MAP()

// A bar that takes a strip at the top of its frame (as the status and command bars do).
class TopBar : public CWnd {
 public:
  int height = 30;
  // The rectangle in layout is the space still free. With height 30 and a free top of 0, the bar
  // takes 0 to 30 and leaves a top of 30 for whoever is laid out next. The bar's own rectangle
  // must be computed before the top is moved down.
  LRESULT OnSizeParent(WPARAM, LPARAM lParam) {
    auto* layout = reinterpret_cast<AFX_SIZEPARENTPARAMS*>(lParam);
    RECT mine{layout->rect.left, layout->rect.top, layout->rect.right, layout->rect.top + height};
    layout->rect.top += height;
    layout->sizeTotal.cy += height;
    AfxRepositionWindow(layout, m_hWnd, &mine);
    return 0;
  }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(TopBar, CWnd)
  ON_MESSAGE(WM_SIZEPARENT, OnSizeParent)
END_MESSAGE_MAP()

class ListFrame : public CFrameWnd {
 public:
  TopBar bar;
  void OnFrameCmd() { g_calls.push_back("frame"); }
  int OnCreate(LPCREATESTRUCT cs) {
    // The base class goes first, and its -1 is passed on so that creation of the window is
    // abandoned.
    if (CFrameWnd::OnCreate(cs) == -1) return -1;
    bar.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 10), this, 0xE81B);
    // The bar's 10 x 10 rectangle is only a placeholder; this layout pass sends it WM_SIZEPARENT,
    // where it takes its real strip.
    RecalcLayout();
    return 0;
  }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(ListFrame, CFrameWnd)
  ON_WM_CREATE()
  ON_COMMAND(kFrameCmd, OnFrameCmd)
END_MESSAGE_MAP()

class FrameRoutingTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { UiTestInitialize(); }
  void SetUp() override {
    g_calls.clear();
    CCreateContext context;
    context.m_pNewViewClass = RUNTIME_CLASS(ListView);
    // Allocated with new and never deleted by the fixture: a CFrameWnd deletes itself when its
    // window is destroyed, so TearDown only destroys the window.
    frame = new ListFrame;
    ASSERT_TRUE(frame->LoadFrame(kFrameId, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE, nullptr, &context));
    frame->MoveWindow(100, 100, 600, 400);
    // Must come before GetActiveView below, since it is this step that makes the newly created
    // view the active one.
    frame->InitialUpdateFrame(nullptr, TRUE);
    view = static_cast<ListView*>(frame->GetActiveView());
    ASSERT_NE(view, nullptr);
  }
  void TearDown() override {
    if (::IsWindow(hwnd())) frame->DestroyWindow();
  }
  HWND hwnd() const { return frame ? frame->m_hWnd : nullptr; }
  // Constructing a CWinApp makes it the current application, which is where a command ends up when
  // neither view nor frame takes it.
  TestApp app;
  ListFrame* frame = nullptr;
  ListView* view = nullptr;
};

TEST_F(FrameRoutingTest, LoadFrameTakesTitleMenuAndAcceleratorsOfTheId) {
  Watchdog dog;
  CString title;
  frame->GetWindowText(title);
  EXPECT_EQ(title, "宝贝管理");
  ASSERT_TRUE(::IsMenu(frame->GetMenu()));
  EXPECT_EQ(::GetMenuItemID(::GetSubMenu(frame->GetMenu(), 0), 0), kViewCmd);
  MSG key{view->m_hWnd, WM_KEYDOWN, VK_F5, 0, 0, {0, 0}};
  EXPECT_TRUE(AfxPreTranslateMessage(&key));  // the view's key, the frame's accelerator
  EXPECT_EQ(g_calls, std::vector<CString>{"frame"});
  MSG other{view->m_hWnd, WM_KEYDOWN, 'A', 0, 0, {0, 0}};
  EXPECT_FALSE(AfxPreTranslateMessage(&other));
}

TEST_F(FrameRoutingTest, PreTranslateHookSeesKeysBeforeTheAccelerators) {
  Watchdog dog;
  int seen = 0;
  // The hook returns true for a key press, since ++seen is already above zero. That marks the
  // message as consumed, so F5 never becomes kFrameCmd and g_calls stays empty.
  frame->SetPreTranslateHook([&](MSG* msg) { return msg->message == WM_KEYDOWN && ++seen > 0; });
  MSG key{view->m_hWnd, WM_KEYDOWN, VK_F5, 0, 0, {0, 0}};
  EXPECT_TRUE(AfxPreTranslateMessage(&key));
  EXPECT_EQ(seen, 1);
  EXPECT_TRUE(g_calls.empty());
}

TEST_F(FrameRoutingTest, CommandsGoToViewFrameApplicationInTurn) {
  Watchdog dog;
  struct Case {
    UINT id;
    const char* handler;  // nullptr: nobody takes it
  } cases[] = {{kViewCmd, "view"}, {kFrameCmd, "frame"}, {kAppCmd, "app"}, {kRangeFirst, "range"},
               {kRangeFirst + 3, "range+3"}, {kRangeLast + 1, nullptr}, {kNoHandlerCmd, nullptr}};
  for (const Case& c : cases) {
    g_calls.clear();
    // A zero high word and a zero lParam make this look like a menu choice. The result is non-zero
    // only if some handler took the command.
    LRESULT taken = frame->SendMessage(WM_COMMAND, c.id, 0);
    EXPECT_EQ(taken != 0, c.handler != nullptr) << c.id;
    EXPECT_EQ(g_calls.size(), c.handler ? 1u : 0u) << c.id;
    if (c.handler && !g_calls.empty()) EXPECT_EQ(g_calls[0], c.handler);
  }
}

TEST_F(FrameRoutingTest, MenuItemsWithoutHandlersAreGreyedWhenThePopupOpens) {
  Watchdog dog;
  HMENU popup = ::GetSubMenu(frame->GetMenu(), 0);
  frame->SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(popup), 0);
  EXPECT_EQ(::GetMenuState(popup, kViewCmd, MF_BYCOMMAND) & MF_GRAYED, 0u);
  EXPECT_EQ(::GetMenuState(popup, kNoHandlerCmd, MF_BYCOMMAND) & MF_GRAYED, static_cast<UINT>(MF_GRAYED));
  EXPECT_EQ(::GetMenuState(popup, kUpdateOnlyCmd, MF_BYCOMMAND) & MF_CHECKED, static_cast<UINT>(MF_CHECKED));
  // The update handler enables its item although no command handler exists.
  EXPECT_EQ(::GetMenuState(popup, kUpdateOnlyCmd, MF_BYCOMMAND) & MF_GRAYED, 0u);
  // With automatic enabling off, items without a handler are left as they are. The first opening
  // greyed this one, so it is enabled by hand before the popup opens again.
  frame->m_bAutoMenuEnable = FALSE;
  ::EnableMenuItem(popup, kNoHandlerCmd, MF_ENABLED);
  frame->SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(popup), 0);
  EXPECT_EQ(::GetMenuState(popup, kNoHandlerCmd, MF_BYCOMMAND) & MF_GRAYED, 0u);
}

TEST_F(FrameRoutingTest, BarsTakeTheirStripAndTheViewGetsTheRest) {
  Watchdog dog;
  RECT client, viewRect, barRect;
  frame->GetClientRect(&client);
  view->GetWindowRect(&viewRect);
  frame->ScreenToClient(&viewRect);
  frame->bar.GetWindowRect(&barRect);
  frame->ScreenToClient(&barRect);
  EXPECT_EQ(barRect.top, 0);
  EXPECT_EQ(barRect.bottom, 30);
  EXPECT_EQ(viewRect.top, 30);
  EXPECT_EQ(viewRect.bottom, client.bottom);
  EXPECT_EQ(viewRect.right - viewRect.left, client.right);
  // A query moves nothing and tells what is left.
  frame->bar.height = 50;
  RECT left{};
  // The id range covers all the children, and the pane's id marks the one that gets the remainder.
  // The bar's new height of 50 shows in the result, while the view stays at 30 until RecalcLayout.
  frame->RepositionBars(0, 0xFFFF, AFX_IDW_PANE_FIRST, reposQuery, &left);
  EXPECT_EQ(left.top, 50);
  view->GetWindowRect(&viewRect);
  frame->ScreenToClient(&viewRect);
  EXPECT_EQ(viewRect.top, 30);
  frame->RecalcLayout();
  view->GetWindowRect(&viewRect);
  frame->ScreenToClient(&viewRect);
  EXPECT_EQ(viewRect.top, 50);
}

TEST_F(FrameRoutingTest, APressMakesAViewActiveUnlessItDeclines) {
  Watchdog dog;
  auto* second = new ListView;
  ASSERT_TRUE(second->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 60, 100, 160), frame, 0x2001));
  ASSERT_EQ(frame->GetActiveView(), view);
  second->answer = MA_NOACTIVATE;
  UiTestClick(second->m_hWnd, POINT{10, 10});
  // Nothing signals that an activation did not happen, so the test pumps for a fixed quiet time
  // before checking.
  UiPumpFor(QuietMs(50));
  EXPECT_EQ(frame->GetActiveView(), view);
  second->answer = 0;
  UiTestClick(second->m_hWnd, POINT{10, 10});
  ASSERT_TRUE(UiPumpUntil([&] { return frame->GetActiveView() == second; }, kEventWaitMs));
  g_calls.clear();
  frame->SendMessage(WM_COMMAND, kViewCmd, 0);
  // Both views would record the same "view", so the count is what shows that only one of them
  // received the command.
  EXPECT_EQ(g_calls.size(), 1u);
  second->DestroyWindow();  // deletes itself; the frame forgets it
  EXPECT_EQ(frame->GetActiveView(), nullptr);
}

TEST_F(FrameRoutingTest, InnerFrameIsThePaneOfItsFrame) {
  Watchdog dog;
  CCreateContext context;
  context.m_pNewViewClass = RUNTIME_CLASS(ListView);
  // In the view's place.
  view->DestroyWindow();
  auto* inner = new CFrameWnd;
  ASSERT_TRUE(inner->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 10), frame, nullptr, 0, &context));
  ::SetWindowLongPtr(inner->m_hWnd, GWLP_ID, AFX_IDW_PANE_FIRST);
  // The layout finds the pane by its id, so the inner frame must carry AFX_IDW_PANE_FIRST before
  // this call to be given the space below the 30-pixel bar.
  frame->RecalcLayout();
  inner->InitialUpdateFrame(nullptr, FALSE);
  CRect client, innerRect;
  frame->GetClientRect(&client);
  inner->GetWindowRect(&innerRect);
  frame->ScreenToClient(&innerRect);
  EXPECT_EQ(innerRect, CRect(0, 30, client.right, client.bottom));
  EXPECT_EQ(inner->GetParentFrame(), frame);
  // The nearest frame of this view is the inner one; the top-level search has to climb past it to
  // the outer frame.
  EXPECT_EQ(inner->GetActiveView()->GetTopLevelFrame(), frame);
  g_calls.clear();
  inner->SendMessage(WM_COMMAND, kViewCmd, 0);
  EXPECT_EQ(g_calls, std::vector<CString>{"view"});
}

TEST_F(FrameRoutingTest, MinimisedFrameComesBackWithRestore) {
  Watchdog dog;
  frame->ShowWindow(SW_MINIMIZE);
  EXPECT_TRUE(::IsIconic(hwnd()));
  frame->ShowWindow(SW_RESTORE);
  EXPECT_FALSE(::IsIconic(hwnd()));
  EXPECT_TRUE(frame->IsWindowVisible());
  // SW_RESTORE must also show a window that was hidden without being minimised.
  frame->ShowWindow(SW_HIDE);
  frame->ShowWindow(SW_RESTORE);
  EXPECT_TRUE(frame->IsWindowVisible());
}

}  // namespace

}  // namespace frame_routing_test
