// The main window without the marketplace: title and place, panes, tray, the ways out
// (WM_CLOSE, the exit command), status texts, task completions, routing and enabling, the
// session watcher, the shop frame's panes and shortcut messages, the ribbon and the about box.
// Pictures for review are written when MERCHORA_PNG_DIR is set.
#include <gtest/gtest.h>

#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMessageBox>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <thread>
#include <typeinfo>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <vector>

#include "foundation/NotifyContext.h"
#include "platform/base/FileApi.h"
#include "platform/ui/WinApp.h"
#include "platform/ui/WinThread.h"
#include "service/ServiceMessages.h"
#include "service/TBService.h"
#include "pictures/windows/TaobaoPictureManageFrame.h"
#include "batch/SystemSetDlg.h"
#include "platform/ui/Menu.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/RibbonBar.h"
#include "platform/ui/UiApp.h"
#include "platform/ui/UiTesting.h"
#include "pictures/ImageMarkWaterDlg.h"
#include "pictures/ImageSize234Dlg.h"
#include "pictures/ImgFolderBuilder.h"
#include "pictures/MarkWaterImgDirDlg.h"
#include "shell/AboutDlg.h"
#include "shell/AppPicturesHost.h"
#include "shell/DownloadTaskFrame.h"
#include "shell/MainFrame.h"
#include "shell/MerchoraApp.h"
#include "shell/ShopManageFrame.h"
#include "autoservices/AutoServiceFrame.h"
#include "itemeditor/windows/GoodsDescModeManageFrame.h"
#include "itemlists/GoodsFrame.h"
#include "itemlists/GoodsReportFrame.h"
#include "itemlists/ItemListMessages.h"
#include "store/windows/CatsTreeCtrl.h"
#include "tests/support/TestWaits.h"

namespace main_frame_test {

namespace {

// A main frame whose tray the test decides (offscreen there is none) and that counts the
// version notices it asks for.
class TestMainFrame : public CMainFrame {
 public:
  using CMainFrame::CMainFrame;
  bool tray = true;
  int versionAsks = 0;

 protected:
  BOOL HasTray() const override { return tray; }
  void AskVersionNotice() override { ++versionAsks; }
};

// The state a command-update request leaves.
struct UpdateProbe : CCmdUI {
  int enabled = -1, checked = -1;
  void Enable(BOOL bOn) override { enabled = bOn ? 1 : 0; }
  void SetCheck(int nCheck) override { checked = nCheck; }
};

class MainFrameTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    UiTestInitialize();
    AfxInitRichEdit2();
  }
  void SetUp() override {
    app.SetSeller("演示卖家", "2200001", "C");
    app.m_supportQQGroup = "12345678";
    app.m_supportEmail = "support@example.com";
    UiSetMessageBoxHook([this](HWND, const CString& text, const CString& caption, UINT type) {
      boxes.push_back(caption + "|" + text);
      boxTypes.push_back(type);
      return answer;
    });
  }
  void TearDown() override {
    UiSetMessageBoxHook(nullptr);
    UiSetPopupMenuHook(nullptr);
    if (hwnd && ::IsWindow(hwnd)) ::DestroyWindow(hwnd);
  }
  TestMainFrame* Open() {
    frame = new TestMainFrame(app);  // deletes itself with its window
    app.SetMainFrame(frame);
    EXPECT_TRUE(frame->LoadFrame(IDR_MAINFRAME, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE));
    hwnd = frame->GetSafeHwnd();
    frame->ShowWindow(SW_SHOW);
    frame->UpdateWindow();
    shop = frame->GetShopFrame();
    EXPECT_NE(shop, nullptr);
    goods = shop ? shop->GetGoodsFrame() : nullptr;
    return frame;
  }
  bool Gone() { return UiPumpUntil([&] { return !::IsWindow(hwnd); }, kEventWaitMs); }
  // Who would handle the command: the shop frame, the main frame, or nobody.
  CCmdTarget* Handler(UINT id) {
    AFX_CMDHANDLERINFO info{nullptr};
    return frame->OnCmdMsg(id, CN_COMMAND, nullptr, &info) ? info.pTarget : nullptr;
  }
  UpdateProbe Update(UINT id) {
    UpdateProbe probe;
    probe.m_nID = id;
    probe.DoUpdate(frame, TRUE);
    return probe;
  }
  bool Sent(UINT message, WPARAM wParam) {
    for (auto& m : g_goodsMessages)
      if (m.first == message && m.second == wParam) return true;
    return false;
  }
  // From now on the goods frame's messages 0x3332 and 0x3337 are kept in g_goodsMessages.
  void WatchGoodsFrame() {
    g_goodsMessages.clear();
    g_goodsProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtr(goods->GetSafeHwnd(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&GoodsSpyProc)));
  }
  static LRESULT GoodsSpyProc(HWND h, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_GOODS_OPENDETAIL || message == WM_GOODS_RELOAD_VIEWS) g_goodsMessages.push_back({message, wParam});
    return CallWindowProc(g_goodsProc, h, message, wParam, lParam);
  }
  static inline std::vector<std::pair<UINT, WPARAM>> g_goodsMessages;
  static inline WNDPROC g_goodsProc = nullptr;
  CString CurrentTabCaption() {
    CXTPTabManagerItem* tab = goods->GetReportFrame()->GetTabControl().GetSelectedItem();
    return tab ? tab->GetCaption() : CString();
  }

  CMerchoraApp app;
  TestMainFrame* frame = nullptr;
  CShopManageFrame* shop = nullptr;
  CGoodsFrame* goods = nullptr;
  HWND hwnd = nullptr;
  std::vector<CString> boxes;
  std::vector<UINT> boxTypes;
  int answer = IDYES;
};

TEST_F(MainFrameTest, OpensWithTitlePlacePanesTrayAndTheShopFrame) {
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
  Open();
  frame->SendMessage(WM_CLOSE);
  EXPECT_TRUE(frame->IsHiddenInTray());
  EXPECT_FALSE(frame->IsWindowVisible());
  frame->SendMessage(WM_CLOSE);
  EXPECT_FALSE(frame->IsHiddenInTray());
  EXPECT_TRUE(frame->IsWindowVisible());
  EXPECT_FALSE(app.IsExiting());
  // Without a tray the hidden window could never come back.
  frame->tray = false;
  frame->PostMessage(WM_CLOSE);
  EXPECT_TRUE(Gone());
  EXPECT_TRUE(app.IsExiting());
  EXPECT_TRUE(boxes.empty());  // nothing in flight: no question
}

TEST_F(MainFrameTest, TrayMenuRunsItsCommandsOnTheMainFrame) {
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
  Open();
  frame->PostMessage(WM_COMMAND, ID_APP_EXIT_LOGIN);
  EXPECT_TRUE(Gone());
  EXPECT_TRUE(app.IsExiting());
  EXPECT_TRUE(boxes.empty());
}

// The end a worker thread asks for (the version notice) takes the exit road without asking,
// from whatever thread it comes.
TEST_F(MainFrameTest, ExitProgramFromAnotherThreadClosesWithoutAQuestion) {
  Open();
  std::thread([this] { app.ExitProgram(); }).join();
  EXPECT_TRUE(Gone());
  EXPECT_TRUE(app.IsExiting());
  EXPECT_TRUE(boxes.empty());
}

TEST_F(MainFrameTest, PaneTextsAreCopiedAndAlwaysFreed) {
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

TEST_F(MainFrameTest, TaskCompletionsRefreshWhatTheyNameAndNothingElse) {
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

TEST_F(MainFrameTest, RoutingKeepsTheFramesOwnCommandsAndEnablingFollowsTheLogin) {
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
TEST_F(MainFrameTest, DoneBoxesAreInformation) {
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

TEST_F(MainFrameTest, SessionWatcherByState) {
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

TEST_F(MainFrameTest, ShopFramePanesAndShortcutMessages) {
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

// The two service frames open one cascade step apart, not exactly one over the other.
TEST_F(MainFrameTest, ServiceFramesOpenACascadeStepApart) {
  Open();
  frame->SendMessage(WM_COMMAND, 33083);
  frame->SendMessage(WM_COMMAND, 33084);
  ASSERT_TRUE(shop->GetListTimeFrame()->IsWindowVisible());
  ASSERT_TRUE(shop->GetRateFrame()->IsWindowVisible());
  CRect listTime, rate;
  shop->GetListTimeFrame()->GetWindowRect(&listTime);
  shop->GetRateFrame()->GetWindowRect(&rate);
  const int step = GetSystemMetrics(SM_CYCAPTION) + GetSystemMetrics(SM_CYFRAME);
  EXPECT_EQ(rate.left, listTime.left + step);
  EXPECT_EQ(rate.top, listTime.top + step);
  EXPECT_EQ(rate.Width(), listTime.Width());
  UiTestSavePng(shop->GetListTimeFrame()->GetSafeHwnd(), "service_frame_list_time");
  UiTestSavePng(shop->GetRateFrame()->GetSafeHwnd(), "service_frame_rating");
}

// The tools menu's local picture tools and the folder builder open without a parent: the main
// window owns them, and each closes by its close box.
TEST_F(MainFrameTest, PictureToolCommandsOpenTheToolsOwnedByTheMainWindow) {
  Open();
  RegisterAppPicturesHost(&app);
  struct Tool {
    UINT command;
    const char* caption;
    const std::type_info& type;
  } tools[] = {
      {33138, "本地图片变更为1：1", typeid(CImageSize211Dlg)},
      {33139, "本地图片变更为3：4", typeid(CImageSize234Dlg)},
      {33120, "本地图片水印处理", typeid(CImageMarkWaterDlg)},
      {33134, "本地文件夹图片水印处理", typeid(CMarkWaterImgDirDlg)},
      {33146, "定制功能（模板+产品图片生成）", typeid(CImgFolderBuilder)},
  };
  for (const Tool& t : tools) {
    SCOPED_TRACE(t.command);
    int opened = 0;
    UiSetModalDialogHook([&](CDialog* d) {
      ++opened;
      EXPECT_TRUE(typeid(*d) == t.type);
      EXPECT_EQ(::GetWindow(d->m_hWnd, GW_OWNER), frame->m_hWnd);
      CString caption;
      d->GetWindowText(caption);
      EXPECT_EQ(caption, t.caption);
      d->SendMessage(WM_CLOSE);
    });
    frame->SendMessage(WM_COMMAND, t.command);
    EXPECT_EQ(opened, 1);
  }
  UiSetModalDialogHook(nullptr);
  RegisterAppPicturesHost(nullptr);
}

// "配置" opens the server-channel dialog over the application's service: a new channel holds
// at once, also when the dialog is cancelled.
TEST_F(MainFrameTest, TheSettingsCommandChangesTheServiceChannel) {
  Open();
  CTBHttpSettings settings;
  settings.threads = 1;
  CTBService service(settings);
  app.SetService(&service);
  int opened = 0;
  UiSetModalDialogHook([&](CDialog* d) {
    ++opened;
    EXPECT_TRUE(typeid(*d) == typeid(CSystemSetDlg));
    HWND channel = ::GetDlgItem(d->m_hWnd, CSystemSetDlg::kChannel);
    EXPECT_EQ(::SendMessage(channel, CB_GETCURSEL, 0, 0), 0);
    ::SendMessage(channel, CB_SETCURSEL, 1, 0);
    d->SendMessage(WM_COMMAND, MAKEWPARAM(CSystemSetDlg::kChannel, CBN_SELCHANGE), LPARAM(channel));
    d->PostMessage(WM_COMMAND, IDCANCEL);
  });
  frame->SendMessage(WM_COMMAND, 33076);
  UiSetModalDialogHook(nullptr);
  EXPECT_EQ(opened, 1);
  EXPECT_EQ(service.ServerChoice(), 1);
  app.SetService(nullptr);
  service.StopService();
}

// The tools that make items from pictures (33151) and upload pictures (33140) open on the
// shop frame, owned by the main window; the hidden picture-space window shows on 33124 and
// the command is checked while it is visible.
TEST_F(MainFrameTest, PictureSpaceCommandsOpenTheirWindows) {
  app.m_nOnlineLogin = 1;
  Open();
  RegisterAppPicturesHost(&app);
  const std::pair<UINT, const char*> tools[] = {{33151, "图片批量生成淘宝信息保存到本地库存"},
                                                {33140, "本地图片批量上传到淘宝图片空间"}};
  for (const auto& [command, caption] : tools) {
    SCOPED_TRACE(command);
    std::vector<CString> captions;
    UiSetModalDialogHook([&](CDialog* d) {
      EXPECT_EQ(::GetAncestor(d->m_hWnd, GA_ROOTOWNER), frame->m_hWnd);
      CString text;
      d->GetWindowText(text);
      captions.push_back(text);
      d->SendMessage(WM_CLOSE);
    });
    frame->SendMessage(WM_COMMAND, command);
    EXPECT_EQ(captions, std::vector<CString>{caption});
  }
  UiSetModalDialogHook(nullptr);
  RegisterAppPicturesHost(nullptr);

  CTaobaoPictureManageFrame* pictures = frame->GetPictureFrame();
  ASSERT_NE(pictures, nullptr);
  EXPECT_EQ(Update(33124).checked, 0);
  frame->SendMessage(WM_COMMAND, 33124);
  EXPECT_TRUE(pictures->IsWindowVisible());
  EXPECT_EQ(Update(33124).checked, 1);
  pictures->SendMessage(WM_CLOSE);  // hides it
  EXPECT_TRUE(::IsWindow(pictures->m_hWnd));
  EXPECT_EQ(Update(33124).checked, 0);
}

// The ribbon's controls and menus; each drop-down is pictured.
class RibbonTest : public MainFrameTest {
 protected:
  CXTPRibbonBar* Ribbon() { return frame->GetRibbon(); }
  std::vector<UINT> MenuIds(CXTPControl* c) {
    std::vector<UINT> ids;
    for (int i = 0; i < ::GetMenuItemCount(c->GetMenu()); ++i) ids.push_back(::GetMenuItemID(c->GetMenu(), i));
    return ids;
  }
};

TEST_F(RibbonTest, RowMenusAndTheSellerLabel) {
  app.m_nOnlineLogin = 1;  // the download and service drop-downs open only then
  Open();
  CXTPRibbonBar* ribbon = Ribbon();
  ASSERT_NE(ribbon, nullptr);
  EXPECT_EQ(ribbon->GetTitle(), "zarvikware Ribbon");
  EXPECT_EQ(ribbon->GetQuickAccessControls()->GetAt(0)->GetCaption(), "演示卖家");
  EXPECT_FALSE(ribbon->IsQuickAccessCustomizeVisible());
  EXPECT_TRUE(ribbon->IsFrameThemeEnabled());
  std::vector<CString> captions;
  CXTPControls* row = ribbon->GetControls();
  for (int i = 0; i < row->GetCount(); ++i) captions.push_back(row->GetAt(i)->GetCaption());
  EXPECT_EQ(captions, (std::vector<CString>{"新建宝贝", "下载宝贝", "导入CSV文件", "视图", "自动管理", "工具", "人脸核验",
                                            "重置系统", "配置", "淘宝入口", "帮助"}));
  CXTPControl* download = row->GetAt(1);
  EXPECT_EQ(download->GetType(), xtpControlSplitButtonPopup);
  EXPECT_EQ(download->GetID(), 32991);
  EXPECT_EQ(MenuIds(download)[0], 32991u);  // the button and its first item run one command
  EXPECT_EQ(download->GetDescription(), "下载淘宝网店宝贝到本地");
  for (int i = 0; i < row->GetCount(); ++i) {
    CXTPControl* c = row->GetAt(i);
    EXPECT_EQ(c->GetHeight(), 36);
    EXPECT_TRUE(c->GetBeginGroup());
    EXPECT_EQ(c->GetWidth(), i < 6 ? 120 : 80) << i;
    EXPECT_EQ((c->GetFlags() & xtpFlagRightAlign) != 0, i >= 6) << i;
    std::vector<UINT> ids = c->GetMenu() ? MenuIds(c) : std::vector<UINT>();
    EXPECT_EQ(std::count(ids.begin(), ids.end(), 33103u), 0);  // the home page has no item
  }
  EXPECT_EQ(MenuIds(row->GetAt(9)).size(), 16u);
  EXPECT_EQ(MenuIds(row->GetAt(10)).back(), 57664u);
  EXPECT_EQ(::GetMenuItemID(ribbon->GetSystemButton()->GetMenu(), 0), static_cast<UINT>(ID_APP_EXIT_LOGIN));
  // Each drop-down, opened by a click on it (the split button's on its arrow).
  const char* names[] = {nullptr, "ribbon_download", "ribbon_import", "ribbon_view", "ribbon_auto", "ribbon_tools",
                         nullptr, nullptr, nullptr, "ribbon_market", "ribbon_help"};
  AfxIdleUpdateWindow(frame);
  for (int i = 0; i < row->GetCount(); ++i) {
    if (!names[i]) continue;
    const char* name = names[i];
    int opened = 0;
    UiSetPopupMenuHook([name, &opened](HMENU, HWND) -> UINT {
      UiTestSaveOpenMenuPng(name);
      ++opened;
      return 0;
    });
    CRect place = row->GetAt(i)->GetRect();
    UiTestClick(ribbon->m_hWnd, i == 1 ? CPoint(place.right - 4, place.CenterPoint().y) : place.CenterPoint());
    EXPECT_TRUE(UiPumpUntil([&] { return opened == 1; }, kEventWaitMs)) << name;
  }
}

TEST_F(RibbonTest, KeyFileCredentialsNameTheKeyAndDropTheSettings) {
  app.m_bKeyFileCredentials = true;
  app.m_appKey = "21000001";
  Open();
  EXPECT_EQ(Ribbon()->GetQuickAccessControls()->GetAt(0)->GetCaption(), "演示卖家[定制21000001]");
  EXPECT_EQ(Ribbon()->GetControls()->FindControl(33076), nullptr);
  EXPECT_EQ(Ribbon()->GetControls()->GetCount(), 10);
}

TEST(AboutBox, IdentityTexts) {
  UiTestInitialize();
  EXPECT_EQ(CAboutDlg::ReleaseDate("2025091311301235"), "2025-09-13 11:30:12 35");
  CMerchoraApp app;
  EXPECT_EQ(app.GetVersionText(), "3.8.1.0");
  char self[1024] = {};
  ::GetModuleFileName(nullptr, self, sizeof(self));
  EXPECT_EQ(GetFileVersionString(self), "3,8,1,0");
  EXPECT_EQ(GetFileVersionString("/etc/hostname"), "");  // no version block
  EXPECT_EQ(CAboutDlg::IdentityText("", "abc", "2025091311301235", ""),
            "Zarvik网店管理软件\r\n版本: \r\n文件md5:abc\r\n发布日期:2025-09-13 11:30:12 35\r\n应用内部号:");

  // The MD5 is read once: a later change of the file is not seen.
  std::filesystem::path copy = std::filesystem::temp_directory_path() / ("merchora_md5_" + std::to_string(getpid()));
  std::ofstream(copy) << "first";
  SetModuleFileNameOverride(copy.string().c_str());
  CMerchoraApp other;
  CString md5 = other.GetProgramFileMd5();
  EXPECT_EQ(md5, "8b04d5e3775d298e78455efc5ca404d5");
  std::ofstream(copy) << "second";
  EXPECT_EQ(other.GetProgramFileMd5(), md5);
  SetModuleFileNameOverride(nullptr);
  std::filesystem::remove(copy);

  app.m_homeAddress = "https://zarvik.example/";
  app.m_helpAddress = "https://zarvik.example/help";
  app.m_appKey = "21000001";
  CAboutDlg dlg(app);
  ASSERT_TRUE(dlg.Create(IDD_ABOUTBOX));
  CString identity, home;
  dlg.GetDlgItem(IDC_ABOUT_IDENTITY)->GetWindowText(identity);
  dlg.m_homeLink.GetWindowText(home);
  std::string text = identity.GetString();
  EXPECT_EQ(text.rfind("Zarvik网店管理软件\r\n版本:3.8.1.0 \r\n文件md5:", 0), 0u) << text;
  EXPECT_EQ(text.substr(text.size() - std::string("应用内部号:21000001").size()), "应用内部号:21000001");
  EXPECT_EQ(home, "软件网址 https://zarvik.example/");
  EXPECT_EQ(dlg.m_helpLink.GetURL(), "https://zarvik.example/help");
  EXPECT_EQ(dlg.m_helpLink.GetTipText(), "Zarvik网店管理软件帮派");
  dlg.ShowWindow(SW_SHOW);
  UiPumpFor(50);
  UiTestSavePng(dlg.m_hWnd, "about_box");
  dlg.DestroyWindow();
}

}  // namespace

// The navigation bar shows its panes as soon as the frame first shows, before any other pane
// opens and relays the frame out.
TEST_F(MainFrameTest, NavigationBarShowsItsPanesAtFirstShow) {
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

}  // namespace main_frame_test
