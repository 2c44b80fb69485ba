// A frame with command bars, a status bar and a docked pane on a user-interface thread of its
// own, driven by a worker's posted messages while the GUI thread paints: texts and states
// change on the frame's thread, the bars' idle update follows, and nothing waits for the GUI.
#include <gtest/gtest.h>

#include <atomic>

#include "platform/base/String.h"
#include "platform/ui/CommandBars.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DockingPane.h"
#include "platform/ui/StatusBar.h"
#include "platform/ui/StringTable.h"
#include "platform/ui/UiApp.h"
#include "platform/ui/UiTesting.h"
#include "platform/ui/WinThread.h"
#include "platform/user/tests/UserTestSupport.h"
#include "tests/support/TestWaits.h"

namespace bars_thread_test {

namespace {

constexpr UINT kSetPaneText = WM_USER + 81, kAskState = WM_APP + 17, kPane = 7510, kStart = 7511, kTaskPane = 7512;
constexpr int kMessages = 200;

const StringTableEntry kStrings[] = {{kPane, "等待任务"}, {kStart, "开始上传"}};
REGISTER_STRING_TABLE(kStrings);

std::atomic<HWND> g_frame{nullptr};

class UploadFrame : public CXTPFrameWnd {
 public:
  CXTPStatusBar status;
  CXTPDockingPaneManager panes;
  CStatic tasks;
  CWnd view;
  int received = 0;
  int OnCreate(LPCREATESTRUCT cs) {
    if (CXTPFrameWnd::OnCreate(cs) == -1 || !InitCommandBars()) return -1;
    view.Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), this, AFX_IDW_PANE_FIRST);
    static const UINT indicators[] = {kPane};
    if (!status.Create(this) || !status.SetIndicators(indicators, 1)) return -1;
    CXTPToolBar* bar = GetCommandBars()->Add("上传", xtpBarTop);
    bar->GetControls()->Add(xtpControlButton, kStart)->SetStyle(xtpButtonIconAndCaption);
    panes.InstallDockingPanes(this);
    tasks.Create("上传任务", WS_CHILD, CRect(0, 0, 10, 10), this, kTaskPane);
    panes.CreatePane(kTaskPane, CRect(0, 0, 200, 100), xtpPaneDockBottom)->Attach(&tasks);
    RecalcLayout();
    return 0;
  }
  // A worker's text: a heap copy that the frame frees.
  LRESULT OnSetPaneText(WPARAM, LPARAM lParam) {
    auto* text = reinterpret_cast<CString*>(lParam);
    status.SetPaneText(0, text ? text->GetString() : "");
    delete text;
    ++received;
    return 0;
  }
  LRESULT OnAskState(WPARAM, LPARAM) {
    CXTPControl* start = GetCommandBars()->FindControl(xtpControlButton, kStart, FALSE, FALSE);
    bool done = received == kMessages && status.GetPaneText(0) == "已上传200个宝贝" && start && !start->GetEnabled() &&
                !panes.FindPane(kTaskPane)->GetPaneRect().IsRectEmpty();
    return done ? 1 : 0;
  }
  void OnUpdateStart(CCmdUI* ui) { ui->Enable(received < kMessages); }
  void OnStart() {}
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(UploadFrame, CXTPFrameWnd)
  ON_WM_CREATE()
  ON_MESSAGE(kSetPaneText, OnSetPaneText)
  ON_MESSAGE(kAskState, OnAskState)
  ON_COMMAND(kStart, OnStart)
  ON_UPDATE_COMMAND_UI(kStart, OnUpdateStart)
END_MESSAGE_MAP()

class UploadThread : public CWinThread {
 public:
  BOOL InitInstance() override {
    auto* frame = new UploadFrame;
    if (!frame->Create(nullptr, "上传任务", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(100, 100, 700, 500))) return FALSE;
    m_pMainWnd = frame;
    g_frame = frame->m_hWnd;
    return TRUE;
  }
  DECLARE_DYNCREATE(UploadThread)
};
IMPLEMENT_DYNCREATE(UploadThread, CWinThread)

UINT Worker(LPVOID) {
  for (int i = 1; i <= kMessages; ++i) {
    CString text;
    text.Format("已上传%d个宝贝", i);
    ::PostMessage(g_frame.load(), kSetPaneText, 0, reinterpret_cast<LPARAM>(new CString(text)));
  }
  return 0;
}

TEST(BarsThreadTest, FrameOnItsOwnThreadFollowsAWorkersMessages) {
  Watchdog dog;
  UiTestInitialize();
  CWinThread* thread = AfxBeginThread(RUNTIME_CLASS(UploadThread));
  ASSERT_NE(thread, nullptr);
  ASSERT_TRUE(UiPumpUntil([] { return g_frame.load() != nullptr; }, kEventWaitMs));
  AfxBeginThread(Worker, nullptr);
  // The GUI thread keeps painting while it asks the frame's thread about its state.
  ASSERT_TRUE(UiPumpUntil([] { return ::SendMessage(g_frame.load(), kAskState, 0, 0) == 1; }, kEventWaitMs));
  UiPumpFor(50);
  UiTestSavePng(g_frame.load(), "bars_on_ui_thread");
  ::PostMessage(g_frame.load(), WM_CLOSE, 0, 0);
  EXPECT_TRUE(UiPumpUntil([] { return !::IsWindow(g_frame.load()); }, kEventWaitMs));
}

}  // namespace

}  // namespace bars_thread_test
