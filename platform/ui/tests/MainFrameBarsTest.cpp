// The main window's bars together: the ribbon (system menu, quick-access label, split button),
// the navigation bar with its sections, the docked panes and the tray icon. Pictures of the
// demo frame are written for review when MERCHORA_PNG_DIR is set.
#include <gtest/gtest.h>
#include <QtGui/QCursor>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMenu>
#include <QtWidgets/QSystemTrayIcon>
#include <cstdlib>

#include <vector>

#include "platform/ui/Controls.h"
#include "platform/ui/DockingPane.h"
#include "platform/ui/Drawing.h"
#include "platform/ui/Menu.h"
#include "platform/ui/RibbonBar.h"
#include "platform/ui/ShortcutBar.h"
#include "platform/ui/StatusBar.h"
#include "platform/ui/StringTable.h"
#include "platform/ui/TrayIcon.h"
#include "platform/ui/UiApp.h"
#include "platform/ui/UiTesting.h"
#include "platform/ui/WinThread.h"
#include "platform/user/tests/UserTestSupport.h"
#include "tests/support/TestWaits.h"

namespace main_frame_bars_test {

namespace {

constexpr UINT kNew = 32990, kDownload = 32991, kListOnly = 33126, kExit = 33031, kToggle = 33029, kAbout = 33030,
               kTrayMenu = 231, kRibbonIcons = 202, kLocal = 32847, kOnSale = 32849, kStock = 32848, kSystem = 32850,
               kNav = 32828, kLog = 32829;
const UINT kPanes[] = {33067, 33068, 33069, 33070, 33071};

const StringTableEntry kStrings[] = {
    {33067, " "}, {33068, "自动橱窗推荐未启动"}, {33069, "线上智能调整上架未启动"}, {33070, "自动评价未启动"},
    {33071, "自动急速上下架未启动"},
};
REGISTER_STRING_TABLE(kStrings);
const MenuTemplateItem kTrayItems[] = {
    {MF_POPUP, 0, "托盘弹出菜单"}, {MF_STRING, kToggle, "显示/隐藏界面"}, {MF_SEPARATOR, 0, nullptr},
    {MF_STRING, kAbout, "关于"},    {MF_SEPARATOR, 0, nullptr},         {MF_STRING, kExit, "退出"},
    {MF_END, 0, nullptr},
};
const MenuTemplate kTray = {kTrayMenu, kTrayItems, 7};
REGISTER_MENU_TEMPLATE(kTray);
const UINT kIcons[] = {kNew, kDownload};
const ToolBarTemplate kRibbonBar = {kRibbonIcons, 16, 15, kIcons, 2};
REGISTER_TOOLBAR_TEMPLATE(kRibbonBar);

std::vector<UINT> g_commands;

class DemoMainFrame : public CXTPFrameWnd {
 public:
  CXTPStatusBar status;
  CXTPRibbonBar* ribbon = nullptr;
  CXTPDockingPaneManager panes;
  CXTPShortcutBar shortcuts;
  CXTPShortcutBarPane sections[4];
  CTreeCtrl trees[4];
  CStatic log;
  CWnd view;
  CXTPTrayIcon tray;
  std::vector<UINT> selections;

  int OnCreate(LPCREATESTRUCT cs) {
    if (CXTPFrameWnd::OnCreate(cs) == -1) return -1;
    view.Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), this, AFX_IDW_PANE_FIRST);
    if (!status.Create(this) || !status.SetIndicators(kPanes, 5)) return -1;
    status.SetPaneInfo(0, 33067, SBPS_STRETCH, 0);
    status.SetPaneText(0, "客服联系 旺旺:Zarvik软件 QQ群:12345678  邮箱:support@example.com  ");
    if (!InitCommandBars()) return -1;
    ribbon = static_cast<CXTPRibbonBar*>(GetCommandBars()->Add("zarvikware Ribbon", xtpBarTop, RUNTIME_CLASS(CXTPRibbonBar)));
    if (!ribbon) return -1;
    GetCommandBars()->GetImageManager()->SetIcons(kRibbonIcons);
    CMenu system;
    system.CreatePopupMenu();
    system.AppendMenu(MF_STRING, kExit, "退出登录");
    ribbon->AddSystemButton()->SetCommandBar(&system);
    ribbon->GetQuickAccessControls()->Add(xtpControlLabel, 0, "demo_seller");
    ribbon->ShowQuickAccessCustomizeButton(FALSE);
    CXTPControl* add = ribbon->GetControls()->Add(xtpControlButton, kNew, "新建宝贝");
    CXTPControl* download = ribbon->GetControls()->Add(xtpControlSplitButtonPopup, kDownload, "下载宝贝");
    CMenu menu;
    menu.CreatePopupMenu();
    menu.AppendMenu(MF_STRING, kDownload, "下载网店宝贝(高级)");
    menu.AppendMenu(MF_SEPARATOR);
    menu.AppendMenu(MF_STRING, kListOnly, "仅下载宝贝列表");
    download->SetCommandBar(&menu);
    download->SetDescription("下载淘宝网店宝贝到本地");
    for (CXTPControl* c : {add, download}) {
      c->SetStyle(xtpButtonIconAndCaption);
      c->SetWidth(120);
      c->SetHeight(36);
      c->SetBeginGroup(TRUE);
    }
    CXTPControl* help = ribbon->GetControls()->Add(xtpControlButton, 33077, "重置系统");
    help->SetFlags(xtpFlagRightAlign);
    help->SetWidth(80);
    help->SetHeight(36);
    ribbon->EnableFrameTheme();
    if (!panes.InstallDockingPanes(this)) return -1;
    panes.SetClientMargin(2);
    CXTPDockingPane* nav = panes.CreatePane(kNav, CRect(0, 0, 200, 120), xtpPaneDockLeft);
    nav->SetTitle("    导航栏    ");
    nav->SetOptions(xtpPaneNoCloseable | xtpPaneNoFloatable);
    panes.CreatePane(kLog, CRect(0, 0, 250, 120), xtpPaneDockBottom)->SetTitle("    操作日志    ");
    BuildShortcuts();
    nav->Attach(&shortcuts);
    log.Create("2026-12-14 12:00:00 下载宝贝完成", WS_CHILD, CRect(0, 0, 10, 10), this, kLog);
    panes.FindPane(kLog)->Attach(&log);
    return tray.Create("Zarvik网店管理软件(demo_seller)", 0, this, ::CreateSolidIcon(16, 16, RGB(230, 80, 0)), kTrayMenu, kToggle)
               ? 0
               : -1;
  }
  void BuildShortcuts() {
    shortcuts.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 200, 400), this, 32881);
    static const char* captions[] = {"　库存宝贝　", "　出售中　", "　线上仓库　", "  系统管理  "};
    static const UINT ids[] = {kLocal, kOnSale, kStock, kSystem};
    for (int i = 0; i < 4; ++i) {
      sections[i].Create(captions[i], &shortcuts);
      trees[i].Create(WS_CHILD | WS_VISIBLE | TVS_HASBUTTONS | TVS_HASLINES, CRect(0, 0, 10, 10), &sections[i], 32787 + i);
      trees[i].InsertItem(i == 0 ? "库存的所有宝贝" : "线上出售中宝贝");
      sections[i].AddItem(i == 0 ? "本地宝贝" : "宝贝分类", &trees[i], 120);
      CXTPShortcutBarItem* item = shortcuts.AddItem(ids[i], &sections[i]);
      item->SetCaption(captions[i]);
      shortcuts.GetImageManager()->SetIcon(UiMakeCommandIcon(ids[i], 24), ids[i], 24);
    }
    shortcuts.SelectItem(shortcuts.FindItem(kLocal));
  }
  BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pInfo) override {
    bool ours = nID == kNew || nID == kDownload || nID == kListOnly || nID == kToggle || nID == kExit || nID == 33077;
    if (nCode == CN_COMMAND && ours) {
      if (!pInfo) g_commands.push_back(nID);
      return TRUE;
    }
    return CXTPFrameWnd::OnCmdMsg(nID, nCode, pExtra, pInfo);
  }
  LRESULT OnShortcut(WPARAM code, LPARAM lParam) {
    if (code == XTP_SBN_SELECTION_CHANGED) selections.push_back(reinterpret_cast<CXTPShortcutBarItem*>(lParam)->GetID());
    return 0;
  }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(DemoMainFrame, CXTPFrameWnd)
  ON_WM_CREATE()
  ON_MESSAGE(XTPWM_SHORTCUTBAR_NOTIFY, OnShortcut)
END_MESSAGE_MAP()

class MainFrameBarsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { UiTestInitialize(); }
  void SetUp() override {
    g_commands.clear();
    frame = new DemoMainFrame;
    ASSERT_TRUE(frame->Create(nullptr, "Zarvik网店管理软件-1.0", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 1280, 810)));
    AfxIdleUpdateWindow(frame);
    UiPumpFor(50);
  }
  void TearDown() override {
    UiSetPopupMenuHook(nullptr);
    if (::IsWindow(frame->m_hWnd)) frame->DestroyWindow();
  }
  DemoMainFrame* frame = nullptr;
};

TEST_F(MainFrameBarsTest, RibbonSystemMenuAndSplitButtonSendTheirCommands) {
  Watchdog dog;
  CXTPRibbonBar* ribbon = frame->ribbon;
  EXPECT_EQ(ribbon->GetQuickAccessControls()->GetAt(0)->GetCaption(), "demo_seller");
  EXPECT_FALSE(ribbon->IsQuickAccessCustomizeVisible());
  UiTestSavePng(frame->m_hWnd, "mainframe_demo");
  UiSetPopupMenuHook([](HMENU menu, HWND) -> UINT {
    UiTestSaveOpenMenuPng(::GetMenuItemCount(menu) == 1 ? "mainframe_system_menu" : "mainframe_ribbon_menu");
    return ::GetMenuItemID(menu, 0);
  });
  CRect system = ribbon->GetSystemButton()->GetRect();
  UiTestClick(ribbon->m_hWnd, system.CenterPoint());
  ASSERT_TRUE(UiPumpUntil([] { return g_commands.size() == 1; }, kEventWaitMs));
  EXPECT_EQ(g_commands[0], kExit);
  CRect split = ribbon->GetControls()->FindControl(static_cast<int>(kDownload))->GetRect();
  UiTestClick(ribbon->m_hWnd, CPoint(split.right - 4, split.CenterPoint().y));
  UiTestClick(ribbon->m_hWnd, CPoint(split.left + 10, split.CenterPoint().y));
  ASSERT_TRUE(UiPumpUntil([] { return g_commands.size() == 3; }, kEventWaitMs));
  EXPECT_EQ(g_commands[1], kDownload);  // the menu's first item runs the same command
  EXPECT_EQ(g_commands[2], kDownload);
  // The right-aligned button ends at the right of the row, left of the window buttons.
  CRect reset = ribbon->GetControls()->FindControl(33077)->GetRect();
  CRect client;
  ribbon->GetClientRect(&client);
  EXPECT_GT(reset.left, client.Width() / 2);
}

// A width set for a control widens it but never cuts its icon, caption or arrow ("淘宝入" of
// "淘宝入口" in an 80-pixel drop-down).
TEST_F(MainFrameBarsTest, ASetWidthNeverCutsTheCaption) {
  Watchdog dog;
  CXTPRibbonBar* ribbon = frame->ribbon;
  CXTPControl* narrow = ribbon->GetControls()->Add(xtpControlPopup, 33090, "淘宝入口网店宝贝管理");
  CXTPControl* natural = ribbon->GetControls()->Add(xtpControlPopup, 33091, "淘宝入口网店宝贝管理");
  CXTPControl* wide = ribbon->GetControls()->Add(xtpControlButton, 33092, "帮助");
  for (CXTPControl* c : {narrow, natural, wide}) {
    c->SetStyle(xtpButtonIconAndCaption);
    c->SetHeight(36);
  }
  narrow->SetWidth(80);
  wide->SetWidth(120);
  ribbon->OnRecalcLayout();
  EXPECT_GT(natural->GetRect().Width(), 80);
  EXPECT_EQ(natural->GetRect().Width(), narrow->GetRect().Width());
  EXPECT_EQ(120, wide->GetRect().Width());
}

// With the frame theme the ribbon is the caption: the frame keeps only its borders, and a
// drag on the ribbon's title area moves the frame without reaching the ribbon as a click.
TEST_F(MainFrameBarsTest, FrameThemeTakesTheCaptionAndMovesByTheTitleArea) {
  Watchdog dog;
  CXTPRibbonBar* ribbon = frame->ribbon;
  auto topInset = [&] {
    CRect window;
    frame->GetWindowRect(&window);
    CPoint origin(0, 0);
    frame->ClientToScreen(&origin);
    return CSize(origin.x - window.left, origin.y - window.top);
  };
  CSize themed = topInset();
  EXPECT_EQ(themed.cy, themed.cx);  // no caption above the client area
  CRect ribbonRect;
  ribbon->GetWindowRect(&ribbonRect);
  CPoint clientTop(0, 0);
  frame->ClientToScreen(&clientTop);
  EXPECT_EQ(ribbonRect.top, clientTop.y);

  CRect title = ribbon->GetTitleRect();
  ASSERT_FALSE(title.IsRectEmpty());
  EXPECT_LT(title.right, ribbon->GetWindowButtonRect(SC_MINIMIZE).left + 1);
  CRect before;
  frame->GetWindowRect(&before);
  CPoint from = title.CenterPoint();
  UiTestDrag(ribbon->m_hWnd, from, CPoint(from.x + 40, from.y + 30));
  CRect after;
  ASSERT_TRUE(UiPumpUntil([&] {
    frame->GetWindowRect(&after);
    return after.left == before.left + 40 && after.top == before.top + 30;
  }, kEventWaitMs)) << after.left << "," << after.top;
  EXPECT_EQ(after.Width(), before.Width());
  EXPECT_EQ(after.Height(), before.Height());
  UiPumpFor(QuietMs(50));
  EXPECT_TRUE(g_commands.empty());
  UiTestSavePng(frame->m_hWnd, "mainframe_frame_theme");

  // Off again, the frame's own caption comes back.
  ribbon->EnableFrameTheme(FALSE);
  EXPECT_GT(topInset().cy, themed.cy + 10);
  EXPECT_TRUE(ribbon->GetTitleRect().IsRectEmpty());
}

// A ribbon too narrow for its controls lists the rest under an overflow button at its end
// (the right-aligned ones first to go), and a pick there reaches the frame.
TEST_F(MainFrameBarsTest, ControlsWithoutRoomGoUnderTheOverflowButton) {
  Watchdog dog;
  CXTPRibbonBar* ribbon = frame->ribbon;
  EXPECT_TRUE(ribbon->GetOverflowRect().IsRectEmpty());
  frame->MoveWindow(0, 0, 290, 600);
  UiPumpFor(30);
  CXTPControl* reset = ribbon->GetControls()->FindControl(33077);
  const std::vector<CXTPControl*>& overflow = ribbon->GetOverflowControls();
  ASSERT_FALSE(overflow.empty());
  EXPECT_EQ(overflow.back(), reset);
  EXPECT_TRUE(reset->GetRect().IsRectEmpty());
  CRect client, more = ribbon->GetOverflowRect();
  ribbon->GetClientRect(&client);
  EXPECT_LE(more.right, client.right);
  for (int i = 0; i < ribbon->GetControls()->GetCount(); ++i) EXPECT_LE(ribbon->GetControls()->GetAt(i)->GetRect().right, more.left);
  UiTestSavePng(frame->m_hWnd, "mainframe_ribbon_overflow");
  std::vector<CString> listed;
  UiSetPopupMenuHook([&](HMENU menu, HWND) -> UINT {
    UiTestSaveOpenMenuPng("mainframe_ribbon_overflow_menu");
    UINT pick = 0;
    for (int i = 0; i < ::GetMenuItemCount(menu); ++i) {
      char text[64] = {0};
      ::GetMenuString(menu, static_cast<UINT>(i), text, sizeof(text), MF_BYPOSITION);
      listed.push_back(text);
      if (CString(text) == "重置系统") pick = ::GetMenuItemID(menu, i);
    }
    return pick;
  });
  UiTestClick(ribbon->m_hWnd, more.CenterPoint());
  ASSERT_TRUE(UiPumpUntil([] { return !g_commands.empty(); }, kEventWaitMs));
  EXPECT_EQ(g_commands.back(), 33077u);
  EXPECT_EQ(listed.back(), "重置系统");
  // Wide again, every control is back on the bar.
  frame->MoveWindow(0, 0, 1280, 810);
  EXPECT_TRUE(ribbon->GetOverflowControls().empty());
  EXPECT_FALSE(reset->GetRect().IsRectEmpty());
}

// The ribbon's maximise button and a double click on its title area fill the work area, and
// restore the window's place the second time.
TEST_F(MainFrameBarsTest, MaximiseButtonAndTitleDoubleClickMaximiseAndRestore) {
  Watchdog dog;
  CXTPRibbonBar* ribbon = frame->ribbon;
  frame->MoveWindow(40, 30, 1024, 700);
  CRect normal, work, now;
  frame->GetWindowRect(&normal);
  ASSERT_TRUE(::SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0));
  UiTestClick(ribbon->m_hWnd, ribbon->GetWindowButtonRect(SC_MAXIMIZE).CenterPoint());
  ASSERT_TRUE(UiPumpUntil([&] { return (frame->GetStyle() & WS_MAXIMIZE) != 0; }, kEventWaitMs));
  frame->GetWindowRect(&now);
  EXPECT_EQ(now, work);
  UiTestClick(ribbon->m_hWnd, ribbon->GetTitleRect().CenterPoint(), TRUE);
  ASSERT_TRUE(UiPumpUntil([&] { return (frame->GetStyle() & WS_MAXIMIZE) == 0; }, kEventWaitMs));
  frame->GetWindowRect(&now);
  EXPECT_EQ(now, normal);
  UiTestClick(ribbon->m_hWnd, ribbon->GetTitleRect().CenterPoint(), TRUE);
  ASSERT_TRUE(UiPumpUntil([&] { return (frame->GetStyle() & WS_MAXIMIZE) != 0; }, kEventWaitMs));
  frame->GetWindowRect(&now);
  EXPECT_EQ(now, work);
  EXPECT_TRUE(g_commands.empty());
}

TEST_F(MainFrameBarsTest, ShortcutSelectionNotifiesAndSectionsKeepTheirMinimumHeights) {
  Watchdog dog;
  CXTPShortcutBar& bar = frame->shortcuts;
  EXPECT_EQ(bar.GetSelectedItem()->GetID(), kLocal);
  CRect onSale = bar.FindItem(kOnSale)->GetItemRect();
  ASSERT_FALSE(onSale.IsRectEmpty());
  UiTestClick(bar.m_hWnd, onSale.CenterPoint());
  ASSERT_TRUE(UiPumpUntil([&] { return !frame->selections.empty() && frame->selections.back() == kOnSale; }, kEventWaitMs));
  EXPECT_TRUE(frame->sections[1].IsWindowVisible());
  EXPECT_FALSE(frame->sections[0].IsWindowVisible());
  // A second section on a short pane: each keeps its minimum height.
  CTreeCtrl extra;
  extra.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 10), &frame->sections[1], 32800);
  frame->sections[1].AddItem("店铺分类", &extra, 200);
  frame->sections[1].MoveWindow(0, 0, 200, 300);
  EXPECT_EQ(frame->sections[1].GetItem(0)->GetClientRect().Height(), 120);
  EXPECT_EQ(frame->sections[1].GetItem(1)->GetClientRect().Height(), 200);
  frame->sections[1].MoveWindow(0, 0, 200, 700);
  EXPECT_EQ(frame->sections[1].GetItem(0)->GetClientRect().Height(), 120);
  EXPECT_GT(frame->sections[1].GetItem(1)->GetClientRect().Height(), 200);
}

TEST_F(MainFrameBarsTest, TrayDoubleClickRunsTheDefaultItemAndRightClickTracksTheMenu) {
  Watchdog dog;
  CXTPTrayIcon& tray = frame->tray;
  EXPECT_EQ(tray.GetTooltipText(), "Zarvik网店管理软件(demo_seller)");
  EXPECT_TRUE(tray.ShowIcon());
  // Offscreen there is no tray: the icon is made anyway and says so.
  ASSERT_TRUE(UiPumpUntil([&] { return tray.IsTrayAvailable() >= 0; }, kEventWaitMs));
  EXPECT_EQ(tray.IsTrayAvailable(), 0);
  tray.PostMessage(WM_XTP_TRAYICONNOTIFY, 0, WM_LBUTTONDBLCLK);
  ASSERT_TRUE(UiPumpUntil([] { return g_commands.size() == 1; }, kEventWaitMs));
  EXPECT_EQ(g_commands[0], kToggle);
  UINT shownDefault = 0;
  QRect shownAt;
  UiSetPopupMenuHook([&](HMENU menu, HWND) -> UINT {
    shownDefault = ::GetMenuState(menu, kToggle, MF_BYCOMMAND) & MF_DEFAULT;
    UiPumpUntil([&] {
      for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<QMenu*>(w) && w->isVisible()) shownAt = w->geometry();
      return shownAt.isValid();
    }, kEventWaitMs);
    UiTestSaveOpenMenuPng("mainframe_tray_menu");
    return kExit;
  });
  // The seller right-clicks the icon, far from any window of the program (whose input last
  // put the pointer at the screen's corner): the menu opens at the icon, above and left of the
  // pointer, as a tray at the bottom right wants it.
  QList<QSystemTrayIcon*> icons = qApp->findChildren<QSystemTrayIcon*>();
  ASSERT_FALSE(icons.isEmpty());
  ::SetCursorPos(0, 0);
  const QPoint click(700, 560);
  QCursor::setPos(click);
  icons.last()->activated(QSystemTrayIcon::Context);
  ASSERT_TRUE(UiPumpUntil([] { return g_commands.size() == 2; }, kEventWaitMs));
  EXPECT_EQ(g_commands[1], kExit);
  EXPECT_NE(shownDefault, 0u);
  ASSERT_TRUE(shownAt.isValid());
  EXPECT_LE(std::abs(shownAt.right() + 1 - click.x()), 2) << shownAt.x() << "," << shownAt.y();
  EXPECT_LE(std::abs(shownAt.bottom() + 1 - click.y()), 2) << shownAt.x() << "," << shownAt.y();
  EXPECT_TRUE(tray.ShowBalloonTip("用户session失效,如果进行网络数据操作,请重新登录", "错误提示", NIIF_ERROR, 20000));
  EXPECT_EQ(tray.GetBalloonTitle(), "错误提示");
  EXPECT_EQ(tray.GetBalloonTimeout(), 20000u);
  tray.MinimizeToTray(frame);
  EXPECT_FALSE(frame->IsWindowVisible());
  tray.MaximizeFromTray(frame);
  EXPECT_TRUE(frame->IsWindowVisible());
}

TEST_F(MainFrameBarsTest, PicturesOfFloatingAndAutoHiddenPanes) {
  Watchdog dog;
  frame->panes.FloatPane(frame->panes.FindPane(kLog), CRect(400, 300, 800, 500));
  UiPumpFor(50);
  UiTestSavePng(frame->m_hWnd, "mainframe_floating_main");
  UiTestSavePng(frame->panes.FindPane(kLog)->GetChild()->GetParent()->m_hWnd, "mainframe_floating_pane");
  frame->panes.DockPane(frame->panes.FindPane(kLog), xtpPaneDockBottom);
  frame->panes.HidePane(kLog);
  frame->panes.ShowPane(kLog, FALSE);
  UiPumpFor(50);
  EXPECT_TRUE(frame->panes.IsPaneHidden(kLog));
  UiTestSavePng(frame->m_hWnd, "mainframe_autohide");
}

}  // namespace

}  // namespace main_frame_bars_test
