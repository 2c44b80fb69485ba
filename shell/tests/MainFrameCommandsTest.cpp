// The main window's messages and commands without the marketplace: status texts, task
// completions, routing and enabling, the boxes of finished commands, the session watcher, and
// the shop frame's panes and shortcut messages.
#include <ctime>
#include <thread>

#include "itemeditor/windows/GoodsDescModeManageFrame.h"
#include "platform/user/tests/UserTestSupport.h"
#include "service/ServiceMessages.h"
#include "shell/tests/MainFrameFixture.h"
#include "store/windows/CatsTreeCtrl.h"

namespace main_frame_commands_test {

using namespace mainframetest;

namespace {

class MainFrameCommandsTest : public MainFrameTest {};

TEST_F(MainFrameCommandsTest, PaneTextsAreCopiedAndAlwaysFreed) {
  Watchdog dog;
  Open();
  char text[] = "正在下载";
  frame->SetPaneText(ID_PANE_SHOWCASE, text);
  text[0] = 'X';  // the caller keeps its own text
  frame->SetPaneText(ID_PANE_RATING, nullptr);
  frame->SetPaneText(40000, "无此栏");  // dropped, its copy freed
  ASSERT_TRUE(UiPumpUntil([&] { return frame->GetPaneText(ID_PANE_RATING).IsEmpty(); }, kEventWaitMs));
  EXPECT_EQ(frame->GetPaneText(ID_PANE_SHOWCASE), "正在下载");
  // From another thread, through the application as the service reaches it.
  std::thread([&] { app.SetStatusPaneText(ID_PANE_LIST_TIME, "自动调整上架时间运行中..."); }).join();
  EXPECT_TRUE(UiPumpUntil([&] { return frame->GetPaneText(ID_PANE_LIST_TIME) == "自动调整上架时间运行中..."; }, kEventWaitMs));
  // Texts still queued when the window goes, and texts for a window that went: no leak.
  frame->SetPaneText(ID_PANE_SHOWCASE, "排队中");
  frame->DestroyWindow();
  CMainFrame::PostPaneText(hwnd, ID_PANE_SHOWCASE, "窗口已关闭");
}

TEST_F(MainFrameCommandsTest, TaskCompletionsRefreshWhatTheyNameAndNothingElse) {
  Watchdog dog;
  Open();
  struct Case {
    LPARAM code;
    int postageRefreshes;
    std::vector<std::pair<UINT, WPARAM>> messages;
  };
  const Case cases[] = {
      {TASK_DELIVERY_TEMPLATES, 1, {}},
      {TASK_ONSALE_CHANGED, 0, {{WM_GOODS_RELOAD_VIEWS, 8192}, {WM_GOODS_RELOAD_VIEWS, 0x4000}}},
      {TASK_ITEM_CATEGORIES, 0, {}},
      {TASK_SHOP_CATEGORIES, 0, {}},
      {16, 0, {}},
      {0, 0, {}},
  };
  ASSERT_TRUE(UiPumpUntil([&] { return goods->GetPostageRefreshCount() == 1; }, kEventWaitMs));  // the start-up jobs
  WatchGoodsFrame();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    int refreshes = goods->GetPostageRefreshCount();
    g_goodsMessages.clear();
    EXPECT_EQ(frame->SendMessage(WM_TASK_FINISHED, 0, c.code), 0);
    EXPECT_EQ(goods->GetPostageRefreshCount() - refreshes, c.postageRefreshes);
    EXPECT_EQ(g_goodsMessages, c.messages);
  }
}

// A category download that ends while the window goes (its end arrives while the shop frame's
// windows are destroyed) reloads no tree: the service's worker has stopped by then.
TEST_F(MainFrameCommandsTest, ACategoryDownloadEndingWhileTheWindowGoesReloadsNothing) {
  Watchdog dog;
  Open();
  int reloads = 0;
  CCatsTreeCtrl::SetReloadJob([&](CCatsTreeCtrl*) { ++reloads; });
  frame->SendMessage(WM_TASK_FINISHED, 0, TASK_ITEM_CATEGORIES);
  EXPECT_EQ(reloads, 1);
  HWND main = hwnd;
  ::Handler ending = [main](HWND, UINT message, WPARAM, LPARAM) -> LRESULT {
    if (message == WM_DESTROY) ::SendMessage(main, WM_TASK_FINISHED, 0, TASK_ITEM_CATEGORIES);
    return -2;
  };
  ASSERT_NE(MakeWindow(&ending, shop->GetSafeHwnd(), WS_CHILD), nullptr);
  frame->DestroyWindow();
  EXPECT_EQ(reloads, 1);
  CCatsTreeCtrl::SetReloadJob(nullptr);
}

TEST_F(MainFrameCommandsTest, RoutingKeepsTheFramesOwnCommandsAndEnablingFollowsTheLogin) {
  Watchdog dog;
  Open();
  for (UINT id : {33029u, 33030u, 33031u, 33048u, 9150u}) {
    SCOPED_TRACE(id);
    EXPECT_EQ(Handler(id), frame);
  }
  EXPECT_NE(Handler(ID_TOOLKIT_CUSTOMIZE), shop);
  for (UINT id : {32990u, 32991u, 33087u, 33099u, 33102u, 33118u, 32992u}) {
    SCOPED_TRACE(id);
    EXPECT_EQ(Handler(id), shop);
  }
  const UINT onlineOnly[] = {32991, 33043, 33080, 33081, 33082, 33083, 33084, 33124};
  for (int online : {0, 1}) {
    app.m_nOnlineLogin = online;
    for (UINT id : onlineOnly) EXPECT_EQ(Update(id).enabled, online) << id;
    EXPECT_NE(Update(33087).enabled, 0);
    EXPECT_NE(Update(33126).enabled, 0);
  }
  // A debug command shows its id in a box without caption.
  frame->SendMessage(WM_COMMAND, 9123);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0], CString("错误|9123"));  // Windows' caption for a box without one
}

// Commands that end by saying they are done say it in an information box, not an error box.
TEST_F(MainFrameCommandsTest, DoneBoxesAreInformation) {
  Watchdog dog;
  app.m_nOnlineLogin = 1;  // face verification is an online command
  Open();
  const std::pair<UINT, const char*> commands[] = {{33077, "提示|重置系统完成！"}, {33153, "提示|人脸核验完成！"}};
  for (const auto& [id, box] : commands) {
    SCOPED_TRACE(id);
    boxes.clear();
    boxTypes.clear();
    frame->SendMessage(WM_COMMAND, id);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], CString(box));
    EXPECT_EQ(boxTypes[0], static_cast<UINT>(MB_OK | MB_ICONINFORMATION));
  }
}

TEST_F(MainFrameCommandsTest, SessionWatcherByState) {
  Watchdog dog;
  Open();
  CXTPTrayIcon& tray = frame->GetTrayIcon();
  int now = static_cast<int>(time(nullptr));
  struct Case {
    int state, lastRequestAgo, stateAfter;
    bool balloon;
  };
  const Case cases[] = {
      {2, 10, 2, false}, {2, 1000, 2, false}, {3, 10, 3, false}, {3, 1000, 2, false},
      {0, 10, 0, true},  {5, 10, 5, true},    {4, 10, 5, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.state);
    app.m_nSessionState = c.state;
    app.m_nLastRequestTime = now - c.lastRequestAgo;
    tray.ShowBalloonTip("", "", NIIF_NONE, 0);
    frame->WatchSession();
    EXPECT_EQ(app.m_nSessionState, c.stateAfter);
    EXPECT_EQ(tray.GetBalloonText() == "用户session失效,如果进行网络数据操作,请重新登录", c.balloon);
    if (c.balloon) {
      EXPECT_EQ(tray.GetBalloonTitle(), "错误提示");
      EXPECT_EQ(tray.GetBalloonFlags(), static_cast<DWORD>(NIIF_ERROR));
      EXPECT_EQ(tray.GetBalloonTimeout(), 20000u);
    }
    // Only the step from 4 stops the animation and names the lost session.
    EXPECT_EQ(tray.IsAnimating(), c.state != 4);
  }
  EXPECT_EQ(tray.GetTooltipText(), "Zarvik网店管理软件(演示卖家)用户session失效");
}

TEST_F(MainFrameCommandsTest, ShopFramePanesAndShortcutMessages) {
  Watchdog dog;
  Open();
  // The log pane gets its edit the first time it is shown.
  CXTPDockingPaneManager* panes = shop->GetDockingPaneManager();
  EXPECT_FALSE(::IsWindow(shop->GetLogEdit().GetSafeHwnd()));
  panes->ShowPane(ID_PANE_LOG);
  ASSERT_TRUE(::IsWindow(shop->GetLogEdit().GetSafeHwnd()));
  EXPECT_EQ(shop->GetLogEdit().GetDlgCtrlID(), IDC_LOG_EDIT);
  EXPECT_EQ(panes->FindPane(ID_PANE_LOG)->GetChild(), &shop->GetLogEdit());
  // 32992 opens the task pane and checks its menu item.
  EXPECT_EQ(Update(32992).checked, 0);
  frame->SendMessage(WM_COMMAND, 32992);
  EXPECT_FALSE(panes->IsPaneClosed(ID_PANE_TASKS));
  EXPECT_EQ(Update(32992).checked, 1);
  // 0x1212 selects the item and picks the operation menu; ids outside 32846-32850 do nothing.
  struct Case {
    UINT id;
    int menu;
    UINT selected;
  };
  const Case cases[] = {{32848, 16, 32848}, {32849, 4096, 32849}, {32850, 0, 32850}, {32847, 1, 32847},
                        {32845, 1, 32847},  {32851, 1, 32847}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    EXPECT_EQ(shop->SendMessage(WM_SELECT_SHORTCUT, c.id), 0);
    EXPECT_EQ(goods->GetOperationMenuView(), c.menu);
    EXPECT_EQ(shop->GetShortcutBar().GetSelectedItem()->GetID(), c.selected);
  }
  // The shortcut items' views, a mapping nothing calls yet.
  const UINT mapping[][2] = {{32846, 32861}, {32847, 32859}, {32848, 32851}, {32849, 32860}, {32850, 0}};
  for (const auto& m : mapping) EXPECT_EQ(CShopManageFrame::ViewOfShortcut(m[0]), m[1]);
  // 32990: the local view, then a new local item.
  shop->GetShortcutBar().SelectItem(shop->GetShortcutBar().FindItem(32849));
  WatchGoodsFrame();
  frame->SendMessage(WM_COMMAND, 32990);
  EXPECT_EQ(shop->GetShortcutBar().GetSelectedItem()->GetID(), 32847u);
  EXPECT_EQ(goods->GetCurrentView(), 1);
  EXPECT_EQ(CurrentTabCaption(), "库存宝贝");
  EXPECT_TRUE(Sent(WM_GOODS_OPENDETAIL, 0));  // the detail pane opens on a new local item
  // 33073 shows and hides the template frame.
  frame->SendMessage(WM_COMMAND, 33073);
  EXPECT_TRUE(shop->GetDescModeFrame()->IsWindowVisible());
  EXPECT_EQ(Update(33073).checked, 1);
  frame->SendMessage(WM_COMMAND, 33073);
  EXPECT_FALSE(shop->GetDescModeFrame()->IsWindowVisible());
}

}  // namespace

}  // namespace main_frame_commands_test
