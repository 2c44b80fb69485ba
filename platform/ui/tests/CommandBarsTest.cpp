// Command bars, toolbars and the status bar on a frame: idle update of their items, clicks and
// menus as WM_COMMAND on the frame, keys seen by the command bars first, tooltips, indicators
// and panes hosting windows, and a frame that fails when its command bars cannot be made.
#include <gtest/gtest.h>

#include <vector>

#include "platform/ui/CommandBars.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Face.h"
#include "platform/ui/StatusBar.h"
#include "platform/ui/StringTable.h"
#include "platform/ui/ToolBar.h"
#include "platform/ui/UiApp.h"
#include "platform/ui/UiTesting.h"
#include "platform/ui/WinThread.h"
#include "platform/user/tests/UserTestSupport.h"
#include "tests/support/TestWaits.h"

namespace command_bars_test {

namespace {

// Builds frames with toolbars and a status bar from registered string and toolbar tables, drives
// them with idle updates, clicks and key messages, and compares the items with the expected state.
// BarsFrame makes its bars in OnCreate and catches commands in OnCmdMsg, which appends them to two
// shared vectors that the fixture clears before it creates a new frame. Its update handlers copy
// public fields into the items, so a test sets a field and runs the idle update before it looks.
// EditorFrame takes the plain CToolBar through a similar path with its own command list.
constexpr UINT kToolBarId = 7400, kExportCmd = 7401, kDeleteCmd = 7402, kRefreshCmd = 7403, kSplitCmd = 7404,
               kMenuCmd = 7405, kPaneNotice = 7410, kPaneState = 7411, kPaneProgress = 7412;

// The part before the line break becomes the caption and the part after it the tooltip; an entry
// without a break, such as the one for kDeleteCmd, supplies its whole text as the tooltip.
const StringTableEntry kStrings[] = {
    {kExportCmd, "导出CSV文件\n导出选中的宝贝到CSV文件"},
    {kDeleteCmd, "删除宝贝"},
    {kRefreshCmd, "刷新"},
    {kPaneNotice, " "},
    {kPaneState, "自动评价未启动"},
    {kPaneProgress, "                "},
    {7420, "加粗\n把选中的文字加粗显示，再点一次取消加粗；所选文字中既有加粗又有普通文字时全部加粗显示"},
};
REGISTER_STRING_TABLE(kStrings);
// The zero marks a group: the control after it, kDeleteCmd, reports GetBeginGroup. The template
// repeats the array's length, 4 with the zero, so the two must change together.
const UINT kButtons[] = {kExportCmd, 0, kDeleteCmd, kRefreshCmd};
const ToolBarTemplate kToolBar = {kToolBarId, 16, 15, kButtons, 4};
REGISTER_TOOLBAR_TEMPLATE(kToolBar);
// Zeros take a position of their own in a CToolBar, so 7422 has index 4 and the second zero, at
// index 3, is the slot that EditorFrame turns into the place for its font box.
const UINT kEditButtons[] = {7420, 0, 7421, 0, 7422};
const ToolBarTemplate kEditToolBar = {7419, 16, 15, kEditButtons, 5};
REGISTER_TOOLBAR_TEMPLATE(kEditToolBar);

std::vector<UINT> g_commands;
std::vector<DWORD> g_commandThreads;

class BarsFrame : public CXTPFrameWnd {
 public:
  // Read in OnCreate, so it has to be set before Create. Being static it outlives a frame, and a
  // test that sets it must put it back or later frames fail too.
  static bool failCommandBars;
  CXTPStatusBar status;
  CXTPToolBar* toolBar = nullptr;
  CXTPControl* split = nullptr;
  BOOL exportEnabled = TRUE;
  int deleteChecked = 0;
  CString stateText = "自动评价未启动";

  // The toolbar is added to the command bars, so those come first, and the layout runs once the
  // bars exist. A return of -1 makes the window creation fail.
  int OnCreate(LPCREATESTRUCT cs) {
    if (CXTPFrameWnd::OnCreate(cs) == -1) return -1;
    // CWnd is no command bars class, so asking for it makes InitCommandBars fail on purpose.
    if (!InitCommandBars(failCommandBars ? RUNTIME_CLASS(CWnd) : nullptr)) return -1;
    static const UINT indicators[] = {kPaneNotice, kPaneState, kPaneProgress};
    if (!status.Create(this) || !status.SetIndicators(indicators, 3)) return -1;
    toolBar = GetCommandBars()->Add("报表操作工具栏", xtpBarTop);
    if (!toolBar || !toolBar->LoadToolBar(kToolBarId)) return -1;
    split = toolBar->GetControls()->Add(xtpControlSplitButtonPopup, kSplitCmd, "下载宝贝(&D)");
    // The menu is local and ends with this method. Its first item has the button's own id, so that
    // choice and a click on the button part give the same command.
    CMenu menu;
    menu.CreatePopupMenu();
    menu.AppendMenu(MF_STRING, kSplitCmd, "下载网店宝贝(高级)");
    menu.AppendMenu(MF_STRING, kMenuCmd, "仅下载宝贝列表");
    split->SetCommandBar(&menu);  // the control keeps a copy
    RecalcLayout();
    return 0;
  }
  // MFC routes two questions through here with CN_COMMAND: without pInfo the command is to be
  // carried out, with pInfo the caller asks whether a handler exists. Update requests carry
  // another code and go on to the base class and the message map.
  BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pInfo) override {
    if (nCode == CN_COMMAND && !pInfo && nID >= kExportCmd && nID <= kMenuCmd) {
      g_commands.push_back(nID);
      g_commandThreads.push_back(::GetCurrentThreadId());
      return TRUE;
    }
    // Claiming a handler for the range except kRefreshCmd lets the idle update enable items
    // without an update handler, such as the split button, while the refresh button goes disabled.
    if (nCode == CN_COMMAND && pInfo && nID >= kExportCmd && nID <= kMenuCmd && nID != kRefreshCmd) return TRUE;
    return CXTPFrameWnd::OnCmdMsg(nID, nCode, pExtra, pInfo);
  }
  void OnUpdateExport(CCmdUI* ui) { ui->Enable(exportEnabled); }
  void OnUpdateDelete(CCmdUI* ui) { ui->SetCheck(deleteChecked); }
  void OnUpdateState(CCmdUI* ui) { ui->SetText(stateText); }
  DECLARE_MESSAGE_MAP()
};
bool BarsFrame::failCommandBars = false;
BEGIN_MESSAGE_MAP(BarsFrame, CXTPFrameWnd)
  ON_WM_CREATE()
  ON_UPDATE_COMMAND_UI(kExportCmd, OnUpdateExport)
  ON_UPDATE_COMMAND_UI(kDeleteCmd, OnUpdateDelete)
  ON_UPDATE_COMMAND_UI(kPaneState, OnUpdateState)
END_MESSAGE_MAP()

class CommandBarsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { UiTestInitialize(); }
  void SetUp() override {
    g_commands.clear();
    g_commandThreads.clear();
    frame = new BarsFrame;
    ASSERT_TRUE(frame->Create(nullptr, "宝贝管理", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(50, 50, 850, 550)));
  }
  void TearDown() override {
    // The click test installs a hook that captures its locals by reference, so the hook must be
    // gone before the next test.
    UiSetPopupMenuHook(nullptr);
    if (frame && ::IsWindow(frame->m_hWnd)) frame->DestroyWindow();
  }
  CXTPControl* Control(UINT id) { return frame->toolBar->GetControls()->FindControl(static_cast<int>(id)); }
  BarsFrame* frame = nullptr;
};

TEST_F(CommandBarsTest, IdleUpdateSetsToolbarAndStatusItemsAndIsSilentWhenNothingChanges) {
  Watchdog dog;
  struct Case {
    BOOL exportEnabled;
    int deleteChecked;
    // The first row differs from the frame's initial fields in all three values, the second
    // changes all three again and the third changes the check alone.
    const char* state;
  } cases[] = {{FALSE, 1, "自动评价运行中..."}, {TRUE, 0, "自动评价关闭"}, {TRUE, 1, "自动评价关闭"}};
  int statePane = frame->status.CommandToIndex(kPaneState);
  for (const Case& c : cases) {
    frame->exportEnabled = c.exportEnabled;
    frame->deleteChecked = c.deleteChecked;
    frame->stateText = c.state;
    AfxIdleUpdateWindow(frame);
    EXPECT_EQ(Control(kExportCmd)->GetEnabled(), c.exportEnabled);
    EXPECT_EQ(Control(kDeleteCmd)->GetChecked(), c.deleteChecked);
    EXPECT_EQ(frame->status.GetPaneText(statePane), c.state);
  }
  // No update handler: disabled unless a command handler exists.
  EXPECT_FALSE(Control(kRefreshCmd)->GetEnabled());
  EXPECT_TRUE(Control(kSplitCmd)->GetEnabled());
  UiPumpFor(50);
  // Calls left over from the loop must have run out before the count is taken; the second idle
  // update then finds equal values and must cause no new face call.
  LONG before = UiFaceCallCount();
  AfxIdleUpdateWindow(frame);
  UiPumpFor(QuietMs(50));
  EXPECT_EQ(UiFaceCallCount(), before);
}

TEST_F(CommandBarsTest, ClicksAndMenuChoicesArriveAsCommandsOnTheFrame) {
  Watchdog dog;
  AfxIdleUpdateWindow(frame);
  UiPumpFor(30);
  CRect split = frame->split->GetRect();
  ASSERT_FALSE(split.IsRectEmpty());
  // A split button has two zones: 8 pixels from the left edge falls on the button itself, 4 pixels
  // from the right edge on the arrow that opens the menu.
  UiTestClick(frame->toolBar->m_hWnd, CPoint(split.left + 8, split.CenterPoint().y));
  ASSERT_TRUE(UiPumpUntil([] { return g_commands.size() == 1; }, kEventWaitMs));
  EXPECT_EQ(g_commands[0], kSplitCmd);
  int menus = 0;
  // Stands in for the popup: it gets the menu and the owner, and the id it returns counts as the
  // user's choice, so no window has to be operated.
  UiSetPopupMenuHook([&](HMENU menu, HWND owner) -> UINT {
    ++menus;
    EXPECT_EQ(owner, frame->m_hWnd);
    EXPECT_EQ(::GetMenuItemCount(menu), 2);
    return kMenuCmd;
  });
  UiTestClick(frame->toolBar->m_hWnd, CPoint(split.right - 4, split.CenterPoint().y));
  ASSERT_TRUE(UiPumpUntil([] { return g_commands.size() == 2; }, kEventWaitMs));
  EXPECT_EQ(menus, 1);
  EXPECT_EQ(g_commands[1], kMenuCmd);
  EXPECT_EQ(g_commandThreads[1], ::GetCurrentThreadId());
  // A disabled button sends nothing.
  frame->exportEnabled = FALSE;
  AfxIdleUpdateWindow(frame);
  CRect exportRect = Control(kExportCmd)->GetRect();
  UiTestClick(frame->toolBar->m_hWnd, exportRect.CenterPoint());
  UiPumpFor(QuietMs(50));
  EXPECT_EQ(g_commands.size(), 2u);
}

TEST_F(CommandBarsTest, CommandBarsSeeKeysBeforeTheFrame) {
  Watchdog dog;
  MSG alt{frame->toolBar->m_hWnd, WM_SYSKEYDOWN, 'D', 0, 0, {0, 0}};
  EXPECT_TRUE(AfxPreTranslateMessage(&alt));
  EXPECT_EQ(g_commands, std::vector<UINT>{kSplitCmd});
  MSG other{frame->toolBar->m_hWnd, WM_SYSKEYDOWN, 'Q', 0, 0, {0, 0}};
  EXPECT_FALSE(AfxPreTranslateMessage(&other));
}

TEST_F(CommandBarsTest, CaptionsTooltipsAndDescriptionsComeFromTheStringTable) {
  Watchdog dog;
  EXPECT_EQ(Control(kExportCmd)->GetCaption(), "导出CSV文件");
  EXPECT_EQ(Control(kExportCmd)->GetTooltip(), "导出选中的宝贝到CSV文件");
  EXPECT_EQ(Control(kDeleteCmd)->GetTooltip(), "删除宝贝");
  EXPECT_TRUE(Control(kDeleteCmd)->GetBeginGroup());
  Control(kDeleteCmd)->SetCaption("删除选中宝贝");
  EXPECT_EQ(Control(kDeleteCmd)->GetCaption(), "删除选中宝贝");
  EXPECT_EQ(Control(kDeleteCmd)->GetDescription(), "删除宝贝");
  // Tooltips are cut at 80 bytes, never inside a character: 1 + 45 * 2 bytes give 79.
  CString tip = "a";
  // The text has 91 bytes. After the single-byte a, 39 characters reach byte 79 and a 40th would
  // end at 81, so the cut falls at 79.
  for (int i = 0; i < 45; ++i) tip += "宝";
  EXPECT_EQ(UiCutTooltip(tip).GetLength(), 79);
  EXPECT_EQ(UiCutTooltip("短").GetLength(), 2);
  EXPECT_NE(frame->GetCommandBars()->GetImageManager()->GetImage(kExportCmd, 16), nullptr);
}

TEST_F(CommandBarsTest, StatusBarIndicatorsPanesAndHostedProgressBar) {
  Watchdog dog;
  CXTPStatusBar& bar = frame->status;
  EXPECT_EQ(bar.GetCount(), 3);
  EXPECT_EQ(bar.CommandToIndex(kPaneState), 1);
  EXPECT_EQ(bar.CommandToIndex(9999), -1);
  EXPECT_EQ(bar.GetPaneText(1), "自动评价未启动");
  EXPECT_FALSE(bar.SetPaneText(7, "x"));
  bar.SetPaneInfo(0, kPaneNotice, SBPS_STRETCH, 0);
  auto* progress = new CProgressCtrl;
  ASSERT_TRUE(progress->Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 10), &bar, kPaneProgress));
  progress->SetRange32(0, 100);
  progress->SetPos(40);
  ASSERT_TRUE(bar.AddControl(progress, kPaneProgress, TRUE));
  CRect pane, hosted, client;
  bar.GetItemRect(2, &pane);
  progress->GetWindowRect(&hosted);
  bar.ScreenToClient(&hosted);
  EXPECT_TRUE(pane.PtInRect(hosted.CenterPoint()));
  EXPECT_EQ(progress->GetPos(), 40);
  // The stretch pane takes what the others leave; hiding a pane gives it its room.
  bar.GetClientRect(&client);
  CRect stretch;
  bar.GetItemRect(0, &stretch);
  bar.SetPaneVisible(1, FALSE);
  CRect wider;
  bar.GetItemRect(0, &wider);
  EXPECT_GT(wider.Width(), stretch.Width());
  bar.GetItemRect(1, &pane);
  EXPECT_TRUE(pane.IsRectEmpty());
  // The bar sits at the bottom of the frame.
  CRect frameClient, barRect;
  frame->GetClientRect(&frameClient);
  bar.GetWindowRect(&barRect);
  frame->ScreenToClient(&barRect);
  EXPECT_EQ(barRect.bottom, frameClient.bottom);
  UiTestSavePng(frame->m_hWnd, "commandbars_child_frame");
}

TEST_F(CommandBarsTest, FrameFailsWhenItsCommandBarsCannotBeMade) {
  Watchdog dog;
  BarsFrame::failCommandBars = true;
  // MFC frames delete themselves after a failed creation too, so the pointer must not be used or
  // deleted after Create.
  auto* failing = new BarsFrame;
  EXPECT_FALSE(failing->Create(nullptr, "x", WS_OVERLAPPEDWINDOW, CRect(0, 0, 300, 200)));
  BarsFrame::failCommandBars = false;
}

class EditorFrame : public CFrameWnd {
 public:
  CToolBar toolBar;
  CComboBox fonts;
  std::vector<UINT> commands;
  int OnCreate(LPCREATESTRUCT cs) {
    if (CFrameWnd::OnCreate(cs) == -1) return -1;
    if (!toolBar.CreateEx(this) || !toolBar.LoadToolBar(7419)) return -1;
    // The placeholder at index 3 becomes a separator carrying the font box.
    toolBar.SetButtonInfo(3, 9473, TBBS_SEPARATOR, 150);
    CRect r;
    toolBar.GetItemRect(3, &r);
    // For a combo box the height given at creation includes the dropped list, so 200 is room for
    // the list rather than for the closed box.
    r.bottom = r.top + 200;
    fonts.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST, r, &toolBar, 9473);
    RecalcLayout();
    return 0;
  }
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
    if (LOWORD(wParam) >= 7420 && LOWORD(wParam) <= 7422) commands.push_back(LOWORD(wParam));
    return CFrameWnd::OnCommand(wParam, lParam);
  }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(EditorFrame, CFrameWnd)
  ON_WM_CREATE()
END_MESSAGE_MAP()

TEST(ToolBarTest, ResourceButtonsSeparatorsCarryingControlsAndCutTooltips) {
  Watchdog dog;
  UiTestInitialize();
  auto* frame = new EditorFrame;
  ASSERT_TRUE(frame->Create(nullptr, "描述编辑", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 700, 400)));
  CToolBar& bar = frame->toolBar;
  EXPECT_EQ(bar.GetCount(), 5);
  EXPECT_EQ(bar.CommandToIndex(7422), 4);
  EXPECT_EQ(bar.GetButtonStyle(3), static_cast<UINT>(TBBS_SEPARATOR));
  CRect item, combo, barRect;
  bar.GetItemRect(3, &item);
  EXPECT_EQ(item.Width(), 150);
  frame->fonts.GetWindowRect(&combo);
  bar.ScreenToClient(&combo);
  EXPECT_EQ(combo.left, item.left);
  bar.GetWindowRect(&barRect);
  frame->ScreenToClient(&barRect);
  EXPECT_EQ(barRect.top, 0);  // docked at the top
  CString tip = bar.GetButtonTooltip(0);
  // The tooltip part has 42 two-byte characters, 84 bytes, so the cut leaves 40 whole characters.
  EXPECT_EQ(tip.GetLength(), 80);
  EXPECT_EQ(tip, CString("把选中的文字加粗显示，再点一次取消加粗；所选文字中既有加粗又有普通文字时全部加粗显示").Left(80));
  CRect button;
  bar.GetItemRect(4, &button);
  UiTestClick(bar.m_hWnd, button.CenterPoint());
  EXPECT_TRUE(UiPumpUntil([&] { return frame->commands.size() == 1; }, kEventWaitMs));
  frame->DestroyWindow();
}

}  // namespace

}  // namespace command_bars_test
