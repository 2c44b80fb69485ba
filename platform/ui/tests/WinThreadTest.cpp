// Application and threads: user-interface threads from a run-time class, workers, the idle
// update after each burst of messages (silent otherwise, touching no face when nothing
// changed), and the end of a thread's loop when its main window goes.
#include <gtest/gtest.h>

#include <atomic>

#include "platform/kernel/Kernel.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Face.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/UiApp.h"
#include "platform/ui/UiTesting.h"
#include "platform/ui/WinApp.h"
#include "platform/user/tests/UserTestSupport.h"
#include "tests/support/TestWaits.h"

namespace win_thread_test {

namespace {

constexpr UINT kToggleCmd = 7301;
constexpr UINT kPing = WM_USER + 1;
constexpr UINT kFromWorker = WM_USER + 2;

std::atomic<int> g_idle{0};
std::atomic<bool> g_enableToggle{true};
std::atomic<int> g_workerMessages{0};
std::atomic<bool> g_exited{false};
HANDLE g_initDone = nullptr;
std::atomic<HWND> g_threadFrame{nullptr};

// A frame whose button takes part in the idle update, as the toolkit's bars do.
class IdleFrame : public CFrameWnd {
 public:
  CButton button;
  int OnCreate(LPCREATESTRUCT cs) {
    if (CFrameWnd::OnCreate(cs) == -1) return -1;
    button.Create("切换", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, CRect(10, 10, 90, 40), this, kToggleCmd);
    return 0;
  }
  LRESULT OnIdleUpdate(WPARAM wParam, LPARAM lParam) {
    ++g_idle;
    UpdateDialogControls(this, TRUE);
    return CFrameWnd::OnIdleUpdateCmdUI(wParam, lParam);
  }
  void OnToggle() {}
  void OnUpdateToggle(CCmdUI* ui) { ui->Enable(g_enableToggle.load()); }
  LRESULT OnPing(WPARAM, LPARAM) { return 0; }
  LRESULT OnFromWorker(WPARAM, LPARAM) {
    ++g_workerMessages;
    return 0;
  }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(IdleFrame, CFrameWnd)
  ON_WM_CREATE()
  ON_MESSAGE(WM_IDLEUPDATECMDUI, OnIdleUpdate)
  ON_COMMAND(kToggleCmd, OnToggle)
  ON_UPDATE_COMMAND_UI(kToggleCmd, OnUpdateToggle)
  ON_MESSAGE(kPing, OnPing)
  ON_MESSAGE(kFromWorker, OnFromWorker)
END_MESSAGE_MAP()

class UiThread : public CWinThread {
 public:
  BOOL InitInstance() override {
    auto* frame = new IdleFrame;
    if (!frame->Create(nullptr, "界面线程", WS_OVERLAPPEDWINDOW, CRect(50, 50, 450, 350))) return FALSE;
    m_pMainWnd = frame;
    frame->ShowWindow(SW_SHOW);
    g_threadFrame = frame->m_hWnd;
    SetEvent(g_initDone);
    return TRUE;
  }
  int ExitInstance() override {
    g_exited = true;
    return CWinThread::ExitInstance();
  }
  DECLARE_DYNCREATE(UiThread)
};
IMPLEMENT_DYNCREATE(UiThread, CWinThread)

UINT PostFromWorker(LPVOID param) {
  auto hwnd = static_cast<HWND>(param);
  for (int i = 0; i < 5; ++i) PostMessage(hwnd, kFromWorker, i, 0);
  return 42;
}

bool Signalled(HANDLE h) { return WaitForSingleObject(h, 0) == WAIT_OBJECT_0; }

class WinThreadTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { UiTestInitialize(); }
  void SetUp() override {
    g_idle = 0;
    g_enableToggle = true;
    g_workerMessages = 0;
    g_exited = false;
    g_initDone = CreateEvent(nullptr, TRUE, FALSE, nullptr);
  }
  void TearDown() override { CloseHandle(g_initDone); }
};

TEST_F(WinThreadTest, UserInterfaceThreadRunsIdlesAndEndsWithItsMainWindow) {
  Watchdog dog;
  CWinThread* thread = AfxBeginThread(RUNTIME_CLASS(UiThread), THREAD_PRIORITY_BELOW_NORMAL, 0, CREATE_SUSPENDED);
  ASSERT_NE(thread, nullptr);
  thread->m_bAutoDelete = FALSE;
  EXPECT_EQ(thread->GetThreadPriority(), THREAD_PRIORITY_BELOW_NORMAL);
  EXPECT_FALSE(Signalled(g_initDone));  // suspended: nothing ran yet
  thread->ResumeThread();
  ASSERT_TRUE(UiPumpUntil([] { return Signalled(g_initDone); }, kEventWaitMs));
  HWND frame = g_threadFrame;
  HWND button = GetDlgItem(frame, kToggleCmd);

  // Each burst of messages is followed by one idle update.
  ASSERT_TRUE(UiPumpUntil([] { return g_idle >= 1; }, kEventWaitMs));
  int idles = g_idle;
  LONG faceCalls = UiFaceCallCount();
  PostMessage(frame, kPing, 0, 0);
  ASSERT_TRUE(UiPumpUntil([&] { return g_idle > idles; }, kEventWaitMs));
  EXPECT_EQ(UiFaceCallCount(), faceCalls) << "an idle update without changes reached the face";
  EXPECT_TRUE(IsWindowEnabled(button));

  // Nothing arrives: no idle work either.
  idles = g_idle;
  UiPumpFor(QuietMs(150));
  EXPECT_EQ(g_idle, idles);

  // A change reaches the button at the next idle update.
  g_enableToggle = false;
  PostMessage(frame, kPing, 0, 0);
  ASSERT_TRUE(UiPumpUntil([&] { return !IsWindowEnabled(button); }, kEventWaitMs));
  EXPECT_GT(UiFaceCallCount(), faceCalls);

  // A worker drives the window with posted messages.
  CWinThread* worker = AfxBeginThread(PostFromWorker, frame, THREAD_PRIORITY_NORMAL, 0, CREATE_SUSPENDED);
  ASSERT_NE(worker, nullptr);
  worker->m_bAutoDelete = FALSE;
  ASSERT_NE(worker->m_hThread, nullptr);
  worker->ResumeThread();
  ASSERT_TRUE(UiPumpUntil([&] { return Signalled(worker->m_hThread) && g_workerMessages == 5; }, kEventWaitMs));
  DWORD workerCode = 0;
  GetExitCodeThread(worker->m_hThread, &workerCode);
  EXPECT_EQ(workerCode, 42u);
  delete worker;

  // The main window's end ends the thread's loop.
  PostMessage(frame, WM_CLOSE, 0, 0);
  ASSERT_TRUE(UiPumpUntil([&] { return Signalled(thread->m_hThread); }, kEventWaitMs));
  EXPECT_TRUE(g_exited);
  EXPECT_FALSE(IsWindow(frame));
  delete thread;
}

// The application's loop on the GUI thread: idle work inside Qt's loop, and WM_QUIT when
// the main window is destroyed.
class QuitAfterIdleFrame : public CFrameWnd {
 public:
  LRESULT OnIdleUpdate(WPARAM, LPARAM) {
    if (++g_idle == 1) PostMessage(WM_CLOSE);
    return 0;
  }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(QuitAfterIdleFrame, CFrameWnd)
  ON_MESSAGE(WM_IDLEUPDATECMDUI, OnIdleUpdate)
END_MESSAGE_MAP()

class ExitApp : public CWinApp {
 public:
  int exitCalls = 0;
  int ExitInstance() override {
    ++exitCalls;
    return CWinApp::ExitInstance();
  }
};

TEST_F(WinThreadTest, ApplicationLoopIdlesAndEndsWithTheMainWindow) {
  Watchdog dog;
  ExitApp app;
  EXPECT_EQ(AfxGetApp(), &app);
  auto* frame = new QuitAfterIdleFrame;
  ASSERT_TRUE(frame->Create(nullptr, "主窗口", WS_OVERLAPPEDWINDOW, CRect(0, 0, 300, 200)));
  app.m_pMainWnd = frame;
  EXPECT_EQ(AfxGetMainWnd(), frame);
  frame->ShowWindow(SW_SHOW);
  PostMessage(frame->m_hWnd, WM_NULL, 0, 0);
  EXPECT_EQ(app.Run(), 0);
  EXPECT_EQ(app.exitCalls, 1);
  EXPECT_GE(g_idle, 1);
  EXPECT_EQ(app.m_pMainWnd, nullptr);
}

// A frame beside the main window (a tool frame it owns) takes part in the idle update as the
// main window does; a hidden one does not.
std::atomic<int> g_toolIdle{0}, g_hiddenIdle{0};
class CountingFrame : public CFrameWnd {
 public:
  explicit CountingFrame(std::atomic<int>* counter) : m_counter(counter) {}
  LRESULT OnIdleUpdate(WPARAM, LPARAM) {
    ++*m_counter;
    return 0;
  }
  std::atomic<int>* m_counter;
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CountingFrame, CFrameWnd)
  ON_MESSAGE(WM_IDLEUPDATECMDUI, OnIdleUpdate)
END_MESSAGE_MAP()

TEST_F(WinThreadTest, OwnedFramesTakePartInTheIdleUpdate) {
  Watchdog dog;
  ExitApp app;
  auto* frame = new QuitAfterIdleFrame;
  ASSERT_TRUE(frame->Create(nullptr, "主窗口", WS_OVERLAPPEDWINDOW, CRect(0, 0, 300, 200)));
  app.m_pMainWnd = frame;
  auto* tool = new CountingFrame(&g_toolIdle);
  ASSERT_TRUE(tool->Create(nullptr, "工具", WS_OVERLAPPEDWINDOW, CRect(20, 20, 200, 150), frame));
  tool->ShowWindow(SW_SHOW);
  auto* hidden = new CountingFrame(&g_hiddenIdle);
  ASSERT_TRUE(hidden->Create(nullptr, "隐藏", WS_OVERLAPPEDWINDOW, CRect(40, 40, 200, 150), frame));
  frame->ShowWindow(SW_SHOW);
  PostMessage(frame->m_hWnd, WM_NULL, 0, 0);
  EXPECT_EQ(app.Run(), 0);
  EXPECT_GE(g_toolIdle, 1);
  EXPECT_EQ(g_hiddenIdle, 0);
}

TEST_F(WinThreadTest, StartUpCallsOfTheDesignSucceed) {
  Watchdog dog;
  INITCOMMONCONTROLSEX icc{8, ICC_WIN95_CLASSES};
  EXPECT_TRUE(InitCommonControlsEx(&icc));
  EXPECT_TRUE(AfxInitRichEdit2());
  EXPECT_TRUE(AfxOleInit());
  AfxEnableControlContainer();
  EXPECT_TRUE(SetProcessDPIAware());
}

}  // namespace

}  // namespace win_thread_test
