// The progress frame: placement on the screen, driven by a worker's posted messages, closed
// by 2025 or DestroyWindow, deleting itself either way.
#include <gtest/gtest.h>

#include <thread>

#include "foundation/windows/ProgressFrame.h"
#include "platform/kernel/Kernel.h"
#include "platform/ui/UiApp.h"
#include "platform/ui/UiTesting.h"
#include "platform/user/tests/UserTestSupport.h"
#include "tests/support/TestWaits.h"

namespace progress_frame_test {

namespace {

class ProgressFrameTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { UiTestInitialize(); }
};

TEST_F(ProgressFrameTest, CentredThirdOfTheScreenWithTheBarOverTheClientArea) {
  Watchdog dog;
  ASSERT_EQ(GetSystemMetrics(SM_CXSCREEN), 1920);
  ASSERT_EQ(GetSystemMetrics(SM_CYSCREEN), 1080);
  CProgressFrame* frame = ShowProgressFrame("正在导出商品", nullptr);
  ASSERT_NE(frame, nullptr);
  CRect window;
  frame->GetWindowRect(&window);
  EXPECT_EQ(window, CRect(640, 510, 1280, 570));
  EXPECT_TRUE(frame->IsWindowVisible());
  CRect client, bar;
  frame->GetClientRect(&client);
  frame->m_progress.GetWindowRect(&bar);
  frame->ScreenToClient(&bar);
  EXPECT_EQ(bar, client);
  EXPECT_EQ(frame->m_progress.GetDlgCtrlID(), IDC_PROGRESS_FRAME_BAR);
  bool deleted = false;
  frame->m_pbDeleted = &deleted;
  HWND hwnd = frame->m_hWnd;
  ::DestroyWindow(hwnd);
  EXPECT_FALSE(::IsWindow(hwnd));
  EXPECT_TRUE(deleted);
}

TEST_F(ProgressFrameTest, WorkerFillsTheBarAndClosesTheFrameWith2025) {
  Watchdog dog;
  CProgressFrame* frame = ShowProgressFrame("正在导出 CSV 文件", nullptr);
  ASSERT_NE(frame, nullptr);
  bool deleted = false;
  frame->m_pbDeleted = &deleted;
  HWND hwnd = frame->m_hWnd;
  HWND bar = frame->m_progress.m_hWnd;
  HANDLE mayClose = CreateEvent(nullptr, TRUE, FALSE, nullptr);
  std::thread worker([&] {
    PostMessage(hwnd, PBM_SETRANGE32, 0, 250);
    PostMessage(hwnd, PBM_SETSTEP, 1, 0);
    for (int i = 0; i < 250; ++i) PostMessage(hwnd, PBM_STEPIT, 0, 0);
    WaitForSingleObject(mayClose, INFINITE);
    PostMessage(hwnd, WM_CLOSE_PROGRESS_FRAME, 0, 0);
  });
  EXPECT_TRUE(UiPumpUntil([&] { return SendMessage(bar, PBM_GETPOS, 0, 0) == 250; }, kEventWaitMs));
  PBRANGE range{};
  SendMessage(bar, PBM_GETRANGE, TRUE, reinterpret_cast<LPARAM>(&range));
  EXPECT_EQ(range.iLow, 0);
  EXPECT_EQ(range.iHigh, 250);
  UiTestSavePng(hwnd, "progress_frame_full");
  SetEvent(mayClose);
  EXPECT_TRUE(UiPumpUntil([&] { return !::IsWindow(hwnd); }, kEventWaitMs));
  worker.join();
  CloseHandle(mayClose);
  EXPECT_TRUE(deleted);
}

TEST_F(ProgressFrameTest, CancelCommandSetsTheEventAndBarlessMessagesDoNothing) {
  Watchdog dog;
  CProgressFrame* frame = ShowProgressFrame("下载", nullptr);
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(WaitForSingleObject(frame->m_hCancelEvent, 0), static_cast<DWORD>(WAIT_TIMEOUT));
  frame->SendMessage(WM_COMMAND, ID_PROGRESS_FRAME_CANCEL, 0);
  EXPECT_EQ(WaitForSingleObject(frame->m_hCancelEvent, 0), static_cast<DWORD>(WAIT_OBJECT_0));
  frame->m_progress.DestroyWindow();
  EXPECT_EQ(frame->SendMessage(PBM_SETPOS, 10, 0), 0);
  frame->DestroyWindow();
}

}  // namespace

}  // namespace progress_frame_test
