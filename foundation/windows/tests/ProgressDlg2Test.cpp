// The progress dialog: a job that ends closes it with IDOK, a cancel waits for the job and
// ends it with IDCANCEL, and the job's control updates reach the dialog from the worker.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "foundation/windows/ProgressDlg2.h"
#include "platform/kernel/Kernel.h"
#include "platform/ui/UiApp.h"
#include "platform/ui/UiTesting.h"
#include "platform/user/tests/UserTestSupport.h"
#include "tests/support/TestWaits.h"

namespace progress_dlg2_test {

namespace {

class ProgressDlg2Test : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { UiTestInitialize(); }
};

// A job that sets the status line and the bar, then returns.
class QuickJobDlg : public CProgressDlg2 {
 public:
  DWORD prepareThread = 0;
  DWORD workThread = 0;
  CString statusOnOk = "unread";
  int posOnOk = -1;
  bool throwInJob = false;
  bool savePicture = false;

 protected:
  void OnPrepareWork() override { prepareThread = GetCurrentThreadId(); }
  void DoWork() override {
    workThread = GetCurrentThreadId();
    SetStatusText("正在下载商品图片：3/10");
    SetRange(0, 10);
    SetPos(3);
    if (savePicture) UiTestSavePng(m_hWnd, "progress_dlg2");
    SetStatusText(nullptr);
    StepIt();
    if (throwInJob) throw 42;
  }
  void OnOK() override {
    GetDlgItem(IDC_PROGRESS_STATUS)->GetWindowText(statusOnOk);
    posOnOk = static_cast<int>(GetDlgItem(IDC_PROGRESS_BAR)->SendMessage(PBM_GETPOS));
    CProgressDlg2::OnOK();
  }
};

TEST_F(ProgressDlg2Test, JobThatReturnsAtOnceClosesWithOk) {
  Watchdog dog;
  QuickJobDlg dlg;
  dlg.savePicture = true;
  EXPECT_EQ(dlg.DoModal(), IDOK);
  EXPECT_EQ(dlg.prepareThread, GetCurrentThreadId());
  EXPECT_NE(dlg.workThread, 0u);
  EXPECT_NE(dlg.workThread, GetCurrentThreadId());
  // SetStatusText(NULL) cleared the line; the bar stepped by 1 from 3.
  EXPECT_EQ(dlg.statusOnOk, CString(""));
  EXPECT_EQ(dlg.posOnOk, 4);
}

TEST_F(ProgressDlg2Test, ThrowingJobIsTreatedAsFinished) {
  Watchdog dog;
  QuickJobDlg dlg;
  dlg.throwInJob = true;
  EXPECT_EQ(dlg.DoModal(), IDOK);
}

// A job that runs until it sees the cancel event, then still talks to the dialog.
class WatchingJobDlg : public CProgressDlg2 {
 public:
  HANDLE started = CreateEvent(nullptr, TRUE, FALSE, nullptr);
  std::atomic<bool> jobReturned{false};
  std::atomic<bool> returnedBeforeEnd{false};
  std::atomic<int> steps{0};
  ~WatchingJobDlg() override { CloseHandle(started); }

 protected:
  void OnPrepareWork() override { SetRange(0, 1000); }
  void DoWork() override {
    SetEvent(started);
    while (WaitForSingleObject(m_hCancelEvent, 5) != WAIT_OBJECT_0) {
      StepIt();
      ++steps;
    }
    // The dialog's thread is inside the cancel's wait now and still serves this.
    SetStatusText("已取消");
    jobReturned = true;
  }
  void OnCancel() override {
    CProgressDlg2::OnCancel();
    returnedBeforeEnd = jobReturned.load();
  }
};

TEST_F(ProgressDlg2Test, CancelWaitsForTheJobAndEndsWithCancel) {
  Watchdog dog;
  WatchingJobDlg dlg;
  std::thread user([&] {
    WaitForSingleObject(dlg.started, INFINITE);
    // Once the job has got a step through to the dialog (however slowly the threads run).
    while (dlg.steps.load() == 0) Sleep(1);
    // The user presses the cancel button.
    ::PostMessage(dlg.m_hWnd, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                  reinterpret_cast<LPARAM>(::GetDlgItem(dlg.m_hWnd, IDCANCEL)));
  });
  INT_PTR result = dlg.DoModal();
  user.join();
  EXPECT_EQ(result, IDCANCEL);
  EXPECT_TRUE(dlg.returnedBeforeEnd);
  EXPECT_GT(dlg.steps.load(), 0);
}

TEST_F(ProgressDlg2Test, DialogOpenedByAWorkerThreadRunsThere) {
  Watchdog dog;
  INT_PTR result = 0;
  std::atomic<DWORD> dialogThread{0};  // read by this thread while the worker runs
  std::thread worker([&] {
    QuickJobDlg dlg;
    result = dlg.DoModal();
    dialogThread = dlg.prepareThread;
  });
  // The GUI thread keeps serving the dialog's face meanwhile.
  bool done = UiPumpUntil([&] { return dialogThread != 0; }, kEventWaitMs);
  worker.join();
  EXPECT_TRUE(done);
  EXPECT_EQ(result, IDOK);
  EXPECT_NE(dialogThread.load(), GetCurrentThreadId());
}

}  // namespace

}  // namespace progress_dlg2_test
