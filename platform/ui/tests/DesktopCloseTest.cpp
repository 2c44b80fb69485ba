// Goes to platform/ui/tests/DesktopCloseTest.cpp.
//
// The desktop's close (Alt+F4, the window manager's close button, a task bar's "close") reaches
// a window as the close event of its face. On Windows it arrives as WM_CLOSE: a modal dialog
// closed so ends its run as its cancel button would and gives its owner back enabled; a frame
// closed so runs its OnClose (which may ask and refuse). Today the face just hides: the modal
// run goes on with the owner disabled (the program answers nothing more), and a frame's
// OnClose never runs.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "platform/ui/Dialog.h"
#include "platform/ui/Face.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/UiApp.h"
#include "platform/ui/UiTesting.h"
#include "platform/user/tests/UserTestSupport.h"
#include "tests/support/TestWaits.h"

namespace desktop_close_test {
namespace {

constexpr UINT kDialog = 9711;
const DialogItemTemplate kItems[] = {
    {"Button", "开始下载", IDOK, 60, 40, 50, 14, BS_DEFPUSHBUTTON | WS_VISIBLE | WS_TABSTOP, 0},
    {"Button", "取消", IDCANCEL, 115, 40, 50, 14, WS_VISIBLE | WS_TABSTOP, 0},
};
const DialogTemplate kTemplate = {kDialog, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT, 0, 0, 0,
                                  180, 60, "下载网店商品", "MS Shell Dlg", 9, kItems, 2};
REGISTER_DIALOG_TEMPLATE(kTemplate);

// A dialog that a watchdog thread can end with IDABORT, so that a run that never ends is
// reported instead of hanging the test program.
class Dialog : public CDialog {
 public:
  explicit Dialog(CWnd* parent) : CDialog(kDialog, parent) {}
  void OnAbort() { EndDialog(IDABORT); }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(Dialog, CDialog)
  ON_COMMAND(IDABORT, OnAbort)
END_MESSAGE_MAP()

class Frame : public CFrameWnd {
 public:
  void PostNcDestroy() override {}
  void OnClose() {
    ++closes;
    if (!refuse) CFrameWnd::OnClose();
  }
  int closes = 0;
  bool refuse = false;  // as a frame that asks and hears "no"
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(Frame, CFrameWnd)
  ON_WM_CLOSE()
END_MESSAGE_MAP()

// What the window manager does on Alt+F4: a close event to the window's face.
void DesktopClose(HWND hwnd) {
  UiPostFace(UiFind(hwnd), [](QWidget* face) { face->close(); });
}

class DesktopClose_ : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { UiTestInitialize(1024, 768); }
};

}  // namespace

TEST_F(DesktopClose_, AModalDialogClosedByTheDesktopEndsAsCancelledAndGivesItsOwnerBack) {
  Frame owner;
  ASSERT_TRUE(owner.Create(nullptr, "Zarvik网店管理软件", WS_OVERLAPPEDWINDOW, CRect(0, 0, 800, 600)));
  owner.ShowWindow(SW_SHOWNORMAL);
  Dialog dialog(&owner);
  std::mutex m;
  std::condition_variable cv;
  bool ended = false;
  HWND shown = nullptr;
  std::thread watchdog;
  UiSetModalDialogHook([&](CDialog* d) {
    shown = d->m_hWnd;
    DesktopClose(shown);
    watchdog = std::thread([&, hwnd = shown] {
      std::unique_lock<std::mutex> lock(m);
      if (!cv.wait_for(lock, std::chrono::milliseconds(kEventWaitMs), [&] { return ended; }))
        ::PostMessage(hwnd, WM_COMMAND, MAKEWPARAM(IDABORT, BN_CLICKED), 0);
    });
  });
  const INT_PTR result = dialog.DoModal();
  UiSetModalDialogHook(nullptr);
  {
    std::lock_guard<std::mutex> lock(m);
    ended = true;
  }
  cv.notify_all();
  if (watchdog.joinable()) watchdog.join();
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(result, IDCANCEL) << "the modal run went on after the desktop closed its dialog";
  EXPECT_TRUE(owner.IsWindowEnabled());
  owner.DestroyWindow();
}

TEST_F(DesktopClose_, AFrameClosedByTheDesktopIsToldAsWmClose) {
  auto* frame = new Frame;
  ASSERT_TRUE(frame->Create(nullptr, "批量修改商品信息", WS_OVERLAPPEDWINDOW, CRect(0, 0, 800, 600)));
  frame->ShowWindow(SW_SHOWNORMAL);
  const HWND hwnd = frame->m_hWnd;
  DesktopClose(hwnd);
  EXPECT_TRUE(UiPumpUntil([&] { return frame->closes > 0 || !::IsWindow(hwnd); }, kEventWaitMs))
      << "the frame was hidden without its OnClose";
  if (::IsWindow(hwnd)) frame->DestroyWindow();
  delete frame;
}

namespace {

// A dialog whose cancel button is disabled: work under way that cannot be stopped.
class BusyDialog : public Dialog {
 public:
  using Dialog::Dialog;
  BOOL OnInitDialog() override {
    CDialog::OnInitDialog();
    GetDlgItem(IDCANCEL)->EnableWindow(FALSE);
    return TRUE;
  }
};

bool FaceShown(HWND hwnd) {
  UiFlushFaceCalls();
  UiRef w = UiFind(hwnd);
  return w && w->face && w->face->isVisible();
}

}  // namespace

// The dialog belongs to its thread: an upload task's dialog closed by the desktop ends there as
// cancelled, while the GUI thread only passed the close on.
TEST_F(DesktopClose_, AWorkerThreadsDialogEndsAsCancelledOnItsOwnThread) {
  Watchdog dog;
  std::atomic<INT_PTR> result{0};
  std::atomic<bool> done{false};
  UiSetModalDialogHook([](CDialog* d) { DesktopClose(d->m_hWnd); });
  std::thread task([&] {
    Dialog dialog(nullptr);
    result = dialog.DoModal();
    done = true;
  });
  EXPECT_TRUE(UiPumpUntil([&] { return done.load(); }, kEventWaitMs));
  task.join();
  UiSetModalDialogHook(nullptr);
  EXPECT_EQ(result.load(), IDCANCEL);
}

// What the window's thread answers holds: a frame that refuses stays, face and all; a window
// disabled under a modal dialog takes no close, as on Windows; a dialog whose cancel button is
// disabled runs on.
TEST_F(DesktopClose_, TheWindowsOwnAnswerHolds) {
  Watchdog dog;
  Frame frame;
  frame.refuse = true;
  ASSERT_TRUE(frame.Create(nullptr, "Zarvik网店管理软件", WS_OVERLAPPEDWINDOW, CRect(0, 0, 800, 600)));
  frame.ShowWindow(SW_SHOWNORMAL);
  DesktopClose(frame.m_hWnd);
  ASSERT_TRUE(UiPumpUntil([&] { return frame.closes > 0; }, kEventWaitMs));
  EXPECT_TRUE(frame.IsWindowVisible());
  EXPECT_TRUE(FaceShown(frame.m_hWnd)) << "the face went though the frame stayed";

  frame.EnableWindow(FALSE);
  DesktopClose(frame.m_hWnd);
  UiPumpUntil([] { return false; }, QuietMs(200));
  EXPECT_EQ(frame.closes, 1) << "a disabled frame heard the desktop's close";
  EXPECT_TRUE(FaceShown(frame.m_hWnd));
  frame.EnableWindow(TRUE);

  BusyDialog busy(&frame);
  UiSetModalDialogHook([](CDialog* d) {
    DesktopClose(d->m_hWnd);
    d->PostMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
  });
  EXPECT_EQ(busy.DoModal(), IDOK) << "the desktop's close cancelled a dialog whose cancel button is disabled";
  UiSetModalDialogHook(nullptr);
  frame.DestroyWindow();
}

}  // namespace desktop_close_test
