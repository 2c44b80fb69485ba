// The main window without the marketplace: title and place, panes, tray, the ways out
// (WM_CLOSE, the exit command) and the navigation bar at the first show.
#include <functional>
#include <thread>

#include <QtWidgets/QWidget>

#include "autoservices/AutoServiceFrame.h"
#include "foundation/NotifyContext.h"
#include "itemeditor/windows/GoodsDescModeManageFrame.h"
#include "pictures/windows/TaobaoPictureManageFrame.h"
#include "platform/ui/CloseQuestions.h"
#include "platform/ui/Face.h"
#include "platform/ui/RibbonBar.h"
#include "platform/user/tests/UserTestSupport.h"
#include "shell/DownloadTaskFrame.h"
#include "shell/tests/MainFrameFixture.h"
#include "store/windows/CatsTreeCtrl.h"

namespace main_frame_test {

using namespace mainframetest;

namespace {

// Notes at the main window's WM_DESTROY whether the event was set by then.
WNDPROC g_destroyProc = nullptr;
bool* g_destroySeen = nullptr;
HANDLE g_destroyEvent = nullptr;
LRESULT DestroySpy(HWND h, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_DESTROY) *g_destroySeen = WaitForSingleObject(g_destroyEvent, 0) == WAIT_OBJECT_0;
  return CallWindowProc(g_destroyProc, h, message, wParam, lParam);
}

// A window holding unsaved work, asking before it goes.
class PendingEditor : public CFrameWnd {
 public:
  LRESULT OnQueryClose(WPARAM, LPARAM) {
    return MessageBox("宝贝已修改，是否放弃修改？", "操作提示", MB_YESNO) == IDYES;
  }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(PendingEditor, CFrameWnd)
  ON_MESSAGE(WM_QUERYCLOSE, OnQueryClose)
END_MESSAGE_MAP()

TEST_F(MainFrameTest, OpensWithTitlePlacePanesTrayAndTheShopFrame) {
  Watchdog dog;
  Open();
  CString title;
  frame->GetWindowText(title);
  EXPECT_EQ(title, "Zarvik网店管理软件-3.8.1.0");
  CRect r;
  frame->GetWindowRect(&r);
  int w = ::GetSystemMetrics(SM_CXFULLSCREEN), h = ::GetSystemMetrics(SM_CYFULLSCREEN);
  EXPECT_EQ(r, CRect((w - w * 2 / 3) / 2, (h - h * 3 / 4) / 2, (w - w * 2 / 3) / 2 + w * 2 / 3,
                     (h - h * 3 / 4) / 2 + h * 3 / 4));
  EXPECT_EQ(frame->GetPaneText(ID_PANE_SHOWCASE), "自动橱窗推荐未启动");
  EXPECT_EQ(frame->GetPaneText(ID_PANE_FAST_RELIST), "自动急速上下架未启动");
  ASSERT_TRUE(UiPumpUntil([&] { return frame->GetPaneText(ID_PANE_NOTICE) != " "; }, kEventWaitMs));
  EXPECT_EQ(frame->GetPaneText(ID_PANE_NOTICE), "客服联系 旺旺:Zarvik软件 QQ群:12345678  邮箱:support@example.com  ");
  CXTPTrayIcon& tray = frame->GetTrayIcon();
  EXPECT_EQ(tray.GetTooltipText(), "Zarvik网店管理软件(演示卖家)");
  EXPECT_TRUE(tray.IsIconVisible());
  EXPECT_TRUE(tray.IsAnimating());
  // The hidden category tree and the picture-space frame.
  ASSERT_NE(frame->GetCategoryTree(), nullptr);
  EXPECT_EQ(frame->GetCategoryTree()->GetDlgCtrlID(), IDC_CATS_TREE);
  EXPECT_FALSE(frame->GetCategoryTree()->IsWindowVisible());
  ASSERT_NE(frame->GetPictureFrame(), nullptr);
  EXPECT_FALSE(frame->GetPictureFrame()->IsWindowVisible());

  // The shop frame fills what the ribbon and the status bar leave.
  CRect client, shopRect, ribbonRect, statusRect;
  shop->GetWindowRect(&shopRect);
  frame->GetRibbon()->GetWindowRect(&ribbonRect);
  frame->GetStatusBar().GetWindowRect(&statusRect);
  EXPECT_EQ(shopRect.top, ribbonRect.bottom);
  EXPECT_EQ(shopRect.bottom, statusRect.top);
  EXPECT_EQ(shop->GetDlgCtrlID(), ID_SHOP_FRAME);
  // At the start: the navigation pane with the local items, log and task panes closed, the
  // service and template frames made and hidden.
  CXTPDockingPaneManager* panes = shop->GetDockingPaneManager();
  EXPECT_FALSE(panes->IsPaneClosed(ID_PANE_NAVIGATION));
  EXPECT_EQ(panes->FindPane(ID_PANE_NAVIGATION)->GetChild(), &shop->GetShortcutBar());
  EXPECT_EQ(shop->GetShortcutBar().GetSelectedItem()->GetID(), ID_SHORTCUT_LOCAL);
  EXPECT_EQ(shop->GetShortcutBar().GetItemCount(), 4);
  EXPECT_TRUE(panes->IsPaneClosed(ID_PANE_LOG));
  EXPECT_TRUE(panes->IsPaneClosed(ID_PANE_TASKS));
  for (CWnd* hidden : std::initializer_list<CWnd*>{shop->GetRateFrame(), shop->GetListTimeFrame(), shop->GetDescModeFrame()}) {
    ASSERT_NE(hidden, nullptr);
    EXPECT_TRUE(::IsWindow(hidden->GetSafeHwnd()));
    EXPECT_FALSE(hidden->IsWindowVisible());
  }
  EXPECT_EQ(goods->GetDlgCtrlID(), ID_GOODS_FRAME);

  // A task row opens the task pane.
  CNotifyContext* job = shop->GetTaskFrame()->AddTask("下载出售中的宝贝", 1024);
  ASSERT_NE(job, nullptr);
  EXPECT_FALSE(panes->IsPaneClosed(ID_PANE_TASKS));
  EXPECT_EQ(Update(32992).checked, 1);
  AfxIdleUpdateWindow(frame);
  UiPumpFor(100);
  UiTestSavePng(hwnd, "main_frame");
  AddRefContext(job);
  NotifyAndReleaseContext(job, 12934);
}

TEST_F(MainFrameTest, CloseHidesAndShowsWhileATrayShowsAndExitsOtherwise) {
  Watchdog dog;
  Open();
  frame->SendMessage(WM_CLOSE);
  EXPECT_TRUE(frame->IsHiddenInTray());
  EXPECT_FALSE(frame->IsWindowVisible());
  frame->SendMessage(WM_CLOSE);
  EXPECT_FALSE(frame->IsHiddenInTray());
  EXPECT_TRUE(frame->IsWindowVisible());
  EXPECT_FALSE(app.IsExiting());
  // The desktop's close (Alt+F4, the window manager's button) is the same close, run by the
  // window: it hides the window into the tray, and its face goes only with it.
  auto desktopClose = [this] { UiPostFace(UiFind(hwnd), [](QWidget* face) { face->close(); }); };
  desktopClose();
  EXPECT_TRUE(UiPumpUntil([&] { return frame->IsHiddenInTray(); }, kEventWaitMs));
  frame->SendMessage(WM_CLOSE);
  EXPECT_TRUE(frame->IsWindowVisible());
  // Without a tray the hidden window could never come back: the program ends.
  frame->tray = false;
  desktopClose();
  EXPECT_TRUE(Gone());
  EXPECT_TRUE(app.IsExiting());
  EXPECT_TRUE(boxes.empty());  // nothing in flight: no question
}

TEST_F(MainFrameTest, TrayMenuRunsItsCommandsOnTheMainFrame) {
  Watchdog dog;
  Open();
  std::vector<CString> items;
  UiSetPopupMenuHook([&](HMENU menu, HWND) -> UINT {
    for (int i = 0; i < ::GetMenuItemCount(menu); ++i) {
      char text[64] = {};
      ::GetMenuString(menu, i, text, sizeof(text), MF_BYPOSITION);
      items.push_back(text);
    }
    EXPECT_NE(::GetMenuState(menu, ID_SHOW_AUTO_RATE, MF_BYCOMMAND) & MF_GRAYED, 0u);
    UiTestSaveOpenMenuPng("main_frame_tray_menu");
    return ID_TRAY_TOGGLE_SHOW;
  });
  frame->GetTrayIcon().PostMessage(WM_XTP_TRAYICONNOTIFY, 0, WM_RBUTTONUP);
  ASSERT_TRUE(UiPumpUntil([&] { return frame->IsHiddenInTray(); }, kEventWaitMs));
  EXPECT_EQ(items, (std::vector<CString>{"显示/隐藏界面", "", "关于", "", "自动评价管理", "", "退出"}));
  frame->GetTrayIcon().PostMessage(WM_XTP_TRAYICONNOTIFY, 0, WM_LBUTTONDBLCLK);
  EXPECT_TRUE(UiPumpUntil([&] { return !frame->IsHiddenInTray(); }, kEventWaitMs));
}

TEST_F(MainFrameTest, ExitWithNothingInFlightAsksNothing) {
  Watchdog dog;
  Open();
  frame->PostMessage(WM_COMMAND, ID_APP_EXIT_LOGIN);
  EXPECT_TRUE(Gone());
  EXPECT_TRUE(app.IsExiting());
  EXPECT_TRUE(boxes.empty());
}

// The end a worker thread asks for (the version notice) takes the exit road without asking,
// from whatever thread it comes.
TEST_F(MainFrameTest, ExitProgramFromAnotherThreadClosesWithoutAQuestion) {
  Watchdog dog;
  Open();
  std::thread([this] { app.ExitProgram(); }).join();
  EXPECT_TRUE(Gone());
  EXPECT_TRUE(app.IsExiting());
  EXPECT_TRUE(boxes.empty());
}

// Every road out of the program asks the windows that hold unsaved work before anything
// else, each with its own question, whether the main window owns them or not (an item window
// opened on its own): the exit command, the close without a tray, the desktop's session end
// and an end a worker asks for. "否" keeps the window, the main window and the program (no
// longer ending); "是" on the exit lets the program go.
TEST_F(MainFrameTest, EveryRoadOutAsksTheWindowsHoldingUnsavedWorkFirst) {
  Watchdog dog;
  Open();
  frame->tray = false;
  auto* editor = new PendingEditor;  // deletes itself with its window
  ASSERT_TRUE(editor->Create(nullptr, "宝贝详情", WS_OVERLAPPEDWINDOW, CRect(0, 0, 400, 300)));
  HWND editorHwnd = editor->m_hWnd;
  struct Road {
    const char* name;
    std::function<void()> close;
  } const roads[] = {
      {"the exit command", [&] { frame->SendMessage(WM_COMMAND, ID_APP_EXIT_LOGIN); }},
      {"the close without a tray", [&] { frame->SendMessage(WM_CLOSE); }},
      {"the session's end", [] { UiEndSession(UiQueryEndSession()); }},
      {"an end a worker asks for", [&] {
         std::thread([this] { app.ExitProgram(); }).join();
         UiPumpUntil([&] { return !boxes.empty(); }, kEventWaitMs);
       }},
  };
  answer = IDNO;
  for (const Road& road : roads) {
    SCOPED_TRACE(road.name);
    boxes.clear();
    road.close();
    EXPECT_EQ(boxes, std::vector<CString>{"操作提示|宝贝已修改，是否放弃修改？"});
    EXPECT_TRUE(::IsWindow(editorHwnd));
    EXPECT_TRUE(::IsWindow(hwnd));
    EXPECT_FALSE(app.IsExiting());
  }
  boxes.clear();
  answer = IDYES;
  frame->SendMessage(WM_COMMAND, ID_APP_EXIT_LOGIN);
  EXPECT_EQ(boxes.size(), 1u);
  EXPECT_TRUE(Gone());
  ::DestroyWindow(editorHwnd);
}

// A download running in the task pane is work in progress for the exit's question, though no
// request is on the wire at the moment; the exit agreed ends the row (its job's cancel event
// set) before the window goes.
TEST_F(MainFrameTest, ARunningDownloadIsAskedAboutAndEndedByTheExit) {
  Watchdog dog;
  Open();
  CNotifyContext* job = shop->GetTaskFrame()->AddTask("强制下载商品明细", 1024);
  ASSERT_NE(job, nullptr);
  AddRefContext(job);
  HANDLE cancel = job->m_hCancelEvent;
  answer = IDNO;
  frame->SendMessage(WM_COMMAND, ID_APP_EXIT_LOGIN);
  EXPECT_EQ(boxes, std::vector<CString>{"操作提示|共有1个网络业务正在处理，你是否要强行关闭？"});
  EXPECT_TRUE(::IsWindow(hwnd));
  EXPECT_EQ(WaitForSingleObject(cancel, 0), WAIT_TIMEOUT);
  bool cancelledWhileTheWindowLived = false;
  answer = IDYES;
  g_destroySeen = &cancelledWhileTheWindowLived;
  g_destroyEvent = cancel;
  g_destroyProc = reinterpret_cast<WNDPROC>(SetWindowLongPtr(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&DestroySpy)));
  frame->SendMessage(WM_COMMAND, ID_APP_EXIT_LOGIN);
  EXPECT_TRUE(Gone());
  EXPECT_TRUE(cancelledWhileTheWindowLived);
  NotifyAndReleaseContext(job, 12934);
}

// The navigation bar shows its panes as soon as the frame first shows, before any other pane
// opens and relays the frame out.
TEST_F(MainFrameTest, NavigationBarShowsItsPanesAtFirstShow) {
  Watchdog dog;
  Open();
  ASSERT_NE(shop, nullptr);
  CRect r;
  UiPumpUntil([&] {
    shop->GetShortcutBar().GetClientRect(&r);
    return r.Width() > 100 && r.Height() > 100;
  }, kEventWaitMs);
  EXPECT_GT(r.Width(), 100);
  EXPECT_GT(r.Height(), 100);
  UiTestSavePng(hwnd, "main_frame_first_show");
}

}  // namespace

}  // namespace main_frame_test
