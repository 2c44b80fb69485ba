// Docking panes on a frame: the rectangle left to the frame's pane, close / show / float /
// dock back / auto-hide with the site's notifications in order, options that forbid closing
// and floating, panes sharing a side as tabs, and the resizable edge.
#include <gtest/gtest.h>

#include <vector>

#include "platform/ui/Controls.h"
#include "platform/ui/DockingPane.h"
#include "platform/ui/UiApp.h"
#include "platform/ui/UiTesting.h"
#include "platform/user/tests/UserTestSupport.h"
#include "tests/support/TestWaits.h"

namespace docking_pane_test {

namespace {

constexpr UINT kNavPane = 32828, kLogPane = 32829, kTaskPane = 32830;

struct Note {
  UINT code;
  int action;  // -1 for XTP_DPN_SHOWWINDOW
  int pane;
  bool operator==(const Note& o) const { return code == o.code && action == o.action && pane == o.pane; }
};

class PaneFrame : public CFrameWnd {
 public:
  CXTPDockingPaneManager panes;
  CWnd client;
  CStatic log, task;
  std::vector<Note> notes;
  bool cancelClose = false;
  int OnCreate(LPCREATESTRUCT cs) {
    if (CFrameWnd::OnCreate(cs) == -1) return -1;
    client.Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), this, AFX_IDW_PANE_FIRST);
    return panes.InstallDockingPanes(this) ? 0 : -1;
  }
  LRESULT OnPaneNotify(WPARAM code, LPARAM lParam) {
    if (code == XTP_DPN_SHOWWINDOW) {
      auto* pane = reinterpret_cast<CXTPDockingPane*>(lParam);
      notes.push_back({XTP_DPN_SHOWWINDOW, -1, pane->GetID()});
      // A pane without content gets it now.
      if (!pane->GetChild() && pane->GetID() == static_cast<int>(kLogPane)) {
        log.Create("操作日志", WS_CHILD, CRect(0, 0, 10, 10), this, kLogPane);
        pane->Attach(&log);
      }
      return 1;
    }
    auto* action = reinterpret_cast<XTP_DOCKINGPANE_ACTION*>(lParam);
    if (action->action == xtpPaneActionClosing && cancelClose) action->bCancel = TRUE;
    if (action->action % 2 == 1) notes.push_back({XTP_DPN_ACTION, action->action, action->pPane->GetID()});
    return 0;
  }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(PaneFrame, CFrameWnd)
  ON_WM_CREATE()
  ON_MESSAGE(XTPWM_DOCKINGPANE_NOTIFY, OnPaneNotify)
END_MESSAGE_MAP()

class DockingPaneTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { UiTestInitialize(); }
  void SetUp() override {
    frame = new PaneFrame;
    ASSERT_TRUE(frame->Create(nullptr, "网店管理", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 900, 640)));
    m = &frame->panes;
    m->SetClientMargin(2);
    nav = m->CreatePane(kNavPane, CRect(0, 0, 200, 120), xtpPaneDockLeft);
    nav->SetTitle("    导航栏    ");
    nav->SetOptions(xtpPaneNoCloseable | xtpPaneNoFloatable);
    logPane = m->CreatePane(kLogPane, CRect(0, 0, 250, 120), xtpPaneDockBottom);
    logPane->SetTitle("    操作日志    ");
    taskPane = m->CreatePane(kTaskPane, CRect(0, 0, 250, 120), xtpPaneDockBottom, logPane);
    taskPane->SetTitle("    网络下载任务    ");
    frame->notes.clear();
  }
  void TearDown() override {
    if (::IsWindow(frame->m_hWnd)) frame->DestroyWindow();
  }
  CRect LeftOver() {
    CRect r;
    frame->client.GetWindowRect(&r);
    frame->ScreenToClient(&r);
    return r;
  }
  PaneFrame* frame = nullptr;
  CXTPDockingPaneManager* m = nullptr;
  CXTPDockingPane *nav = nullptr, *logPane = nullptr, *taskPane = nullptr;
};

TEST_F(DockingPaneTest, DockedPanesTakeTheirSidesAndTheMarginIsLeftFree) {
  Watchdog dog;
  CRect client;
  frame->GetClientRect(&client);
  EXPECT_EQ(LeftOver(), CRect(200 + 2, 2, client.right - 2, client.bottom - 120 - 120 - 2));
  EXPECT_EQ(nav->GetPaneRect(), CRect(0, 0, 200, client.bottom));
  EXPECT_TRUE(nav->IsVisible());
  // Closing both bottom panes gives their room back.
  m->ClosePane(kLogPane);
  m->ClosePane(kTaskPane);
  EXPECT_EQ(LeftOver(), CRect(202, 2, client.right - 2, client.bottom - 2));
  EXPECT_TRUE(m->IsPaneClosed(kTaskPane));
  EXPECT_TRUE(logPane->GetPaneRect().IsRectEmpty());
}

TEST_F(DockingPaneTest, ActionsNotifyTheSiteInOrder) {
  Watchdog dog;
  m->ClosePane(kLogPane);
  m->ShowPane(kLogPane);
  EXPECT_TRUE(frame->log.IsWindowVisible());  // content given at the show notification
  m->FloatPane(logPane, CRect(100, 100, 400, 300));
  EXPECT_TRUE(m->IsPaneFloating(kLogPane));
  m->DockPane(logPane, xtpPaneDockBottom);
  m->HidePane(kLogPane);       // auto-hide: a tab on the side
  EXPECT_TRUE(m->IsPaneHidden(kLogPane));
  m->ShowPane(kLogPane, FALSE);  // slides out
  EXPECT_EQ(m->GetExpandedPane(), logPane);
  m->HidePane(kLogPane);         // and back
  m->ToggleAutoHide(logPane);    // pinned again
  const int L = static_cast<int>(kLogPane);
  std::vector<Note> expected = {
      {XTP_DPN_ACTION, xtpPaneActionClosed, L},    {XTP_DPN_SHOWWINDOW, -1, L},
      {XTP_DPN_ACTION, xtpPaneActionShown, L},     {XTP_DPN_SHOWWINDOW, -1, L},
      {XTP_DPN_ACTION, xtpPaneActionFloated, L},   {XTP_DPN_SHOWWINDOW, -1, L},
      {XTP_DPN_ACTION, xtpPaneActionDocked, L},    {XTP_DPN_ACTION, xtpPaneActionUnpinned, L},
      {XTP_DPN_SHOWWINDOW, -1, L},                 {XTP_DPN_ACTION, xtpPaneActionExpanded, L},
      {XTP_DPN_ACTION, xtpPaneActionCollapsed, L}, {XTP_DPN_ACTION, xtpPaneActionPinned, L},
  };
  EXPECT_EQ(frame->notes, expected);
  EXPECT_FALSE(m->IsPaneHidden(kLogPane));
  EXPECT_FALSE(logPane->GetPaneRect().IsRectEmpty());
}

TEST_F(DockingPaneTest, OptionsAndTheSiteCanRefuseActions) {
  Watchdog dog;
  m->ClosePane(kNavPane);
  m->FloatPane(nav, CRect(0, 0, 200, 200));
  EXPECT_FALSE(m->IsPaneClosed(kNavPane));
  EXPECT_FALSE(m->IsPaneFloating(kNavPane));
  frame->cancelClose = true;
  m->ClosePane(kTaskPane);
  EXPECT_FALSE(m->IsPaneClosed(kTaskPane));
  EXPECT_TRUE(frame->notes.empty());
}

TEST_F(DockingPaneTest, PanesAttachedToANeighbourShareItsPlaceAsTabs) {
  Watchdog dog;
  CRect client;
  frame->GetClientRect(&client);
  m->AttachPane(taskPane, logPane);
  EXPECT_EQ(frame->notes.back(), (Note{XTP_DPN_ACTION, xtpPaneActionAttached, static_cast<int>(kTaskPane)}));
  EXPECT_EQ(LeftOver().bottom, client.bottom - 120 - 2);
  EXPECT_TRUE(taskPane->IsVisible());
  EXPECT_FALSE(logPane->IsVisible());
  m->ShowPane(logPane, FALSE);
  EXPECT_TRUE(logPane->IsVisible());
  EXPECT_FALSE(taskPane->IsVisible());
}

// A pane sized for a large screen on a small one (the docked item pane at 400 pixels in a
// frame a 1024 x 768 screen leaves some 450 high): the frame's own view keeps a third of the
// room across each side, however the panes ask or are dragged.
TEST_F(DockingPaneTest, TheFramesOwnViewKeepsAThirdOfTheRoom) {
  Watchdog dog;
  m->ClosePane(kTaskPane);
  m->ClosePane(kLogPane);
  CXTPDockingPane* detail = m->CreatePane(kTaskPane + 1, CRect(0, 0, 600, 400), xtpPaneDockBottom);
  ASSERT_NE(detail, nullptr);
  frame->MoveWindow(0, 0, 1000, 450);
  CRect client;
  frame->GetClientRect(&client);
  CRect left = LeftOver();
  EXPECT_GE(left.Height() + 4, client.Height() / 3) << UiTestRectText(left);
  EXPECT_GT(detail->GetPaneRect().Height(), client.Height() / 2);
  // Where the room is enough the pane keeps the size it asks for.
  frame->MoveWindow(0, 0, 1000, 1000);
  EXPECT_EQ(detail->GetPaneRect().Height(), 400);
}

TEST_F(DockingPaneTest, DraggingTheEdgeResizesThePane) {
  Watchdog dog;
  CRect before = nav->GetPaneRect();
  UiPumpFor(30);
  CPoint edge(before.right - 2, 300);
  frame->ClientToScreen(&edge);
  HWND group = ::WindowFromPoint(edge);
  ASSERT_NE(group, nullptr);
  UiTestDrag(group, CPoint(before.Width() - 2, 300), CPoint(before.Width() + 58, 300));
  ASSERT_TRUE(UiPumpUntil([&] { return nav->GetPaneRect().Width() >= 250; }, kEventWaitMs));
  EXPECT_EQ(LeftOver().left, nav->GetPaneRect().right + 2);
}

}  // namespace

}  // namespace docking_pane_test
