// The task pane driven as a job drives it: messages 12930-12936 sent or posted to the frame
// through the notify context AddTask hands out, from worker threads as well; its progress
// cells' bars and close boxes as the seller sees and clicks them.
#include <gtest/gtest.h>

#include <QtWidgets/QTreeView>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "foundation/NotifyContext.h"
#include "platform/kernel/Kernel.h"
#include "platform/ui/Face.h"
#include "platform/ui/Menu.h"
#include "platform/ui/UiApp.h"
#include "platform/ui/UiTesting.h"
#include "platform/user/tests/UserTestSupport.h"
#include "service/ServiceMessages.h"
#include "shell/DownloadTaskFrame.h"
#include "shell/DownloadTaskReportCtrl.h"
#include "shell/TaskReportRecord.h"
#include "tests/support/TestWaits.h"

namespace task_pane_test {

namespace {

class TaskPaneTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { UiTestInitialize(); }
  void SetUp() override {
    CDownloadTaskFrame::SetShowTaskPaneHook([this] { ++shown; });
    frame = new CDownloadTaskFrame;  // deletes itself with its window
    ASSERT_TRUE(frame->Create(nullptr, "任务", WS_OVERLAPPEDWINDOW, CRect(0, 0, 1100, 300)));
    frame->ShowWindow(SW_SHOW);
    report = frame->GetReport();
    ASSERT_NE(report, nullptr);
  }
  void TearDown() override {
    CDownloadTaskFrame::SetShowTaskPaneHook(nullptr);
    UiSetPopupMenuHook(nullptr);
    frame->DestroyWindow();
  }
  // A context as a job holds it: one reference taken.
  CNotifyContext* Start(const char* name, DWORD mask) {
    CNotifyContext* c = frame->AddTask(name, mask);
    if (c) AddRefContext(c);
    return c;
  }
  static void Send(CNotifyContext* c, UINT message, LPARAM lParam) {
    CNotifyContext::SendNotify(c, message, lParam);
  }
  CTaskReportRecord* Task(CNotifyContext* c) { return report->FindTask(int(c->m_wParam)); }
  CTaskReportRecord* Task(int id) { return report->FindTask(id); }
  std::string Text(CTaskReportRecord* t) {
    return std::string(t->GetCellText(CTaskReportRecord::kColumnProgress));
  }
  QTreeView* View() { return static_cast<QTreeView*>(UiFind(report->m_hWnd)->face.data()); }
  // The middle of a row, where the report's hit test finds it.
  CPoint OverRow(int row) {
    QRect r = View()->visualRect(View()->model()->index(row, 1));
    return CPoint(r.center().x(), r.center().y());
  }
  // The progress cell of a shown row, once the row is there.
  QRect ProgressCell(int row) {
    UiPumpUntil([&] { return View()->model()->rowCount() > row; }, kEventWaitMs);
    return View()->visualRect(View()->model()->index(row, CTaskReportRecord::kColumnProgress));
  }
  QColor PixelAt(QPoint p) {
    View()->viewport()->repaint();
    return View()->viewport()->grab().toImage().pixelColor(p);
  }

  CDownloadTaskFrame* frame = nullptr;
  CDownloadTaskReportCtrl* report = nullptr;
  int shown = 0;
};

TEST_F(TaskPaneTest, TypeBitsAreRefusedOnlyWhileTheirRowRuns) {
  Watchdog dog;
  // Each way a row ends frees its bits.
  enum End { kFinished, kFailed, kClosed };
  for (End end : {kFinished, kFailed, kClosed}) {
    SCOPED_TRACE(int(end));
    CNotifyContext* job = Start("下载出售中的宝贝", 1024 | 2048);
    ASSERT_NE(job, nullptr);
    EXPECT_EQ(frame->AddTask("again", 2048), nullptr);
    int id = int(job->m_wParam);
    if (end == kFailed) Send(job, WM_TASK_ERROR, reinterpret_cast<LPARAM>("网络错误"));
    if (end == kClosed) Task(id)->GetProgress()->OnCloseButton();
    NotifyAndReleaseContext(job, WM_TASK_FINISHED);
    EXPECT_FALSE(Task(id)->IsRunning());
    EXPECT_FALSE(report->IsTypeBusy(2048));
  }
  CNotifyContext* a = Start("a", 0);
  CNotifyContext* b = Start("b", 0);
  EXPECT_NE(a, nullptr);
  EXPECT_NE(b, nullptr);
  EXPECT_EQ(shown, 5);
  NotifyAndReleaseContext(a, WM_TASK_FINISHED);
  NotifyAndReleaseContext(b, WM_TASK_FINISHED);
}

TEST_F(TaskPaneTest, CountsTextsAndEnds) {
  Watchdog dog;
  CNotifyContext* job = Start("下载", 1);
  CTaskReportRecord* t = Task(job);
  EXPECT_EQ(t->GetTaskId(), 1);
  EXPECT_EQ(std::string(t->GetCellText(CTaskReportRecord::kColumnEnd)), "进行中...");
  Send(job, WM_TASK_TOTAL, 4);
  Send(job, WM_TASK_ITEM_DONE, 0);
  Send(job, WM_TASK_ITEM_DONE, 1);
  EXPECT_EQ(std::string(t->GetCellText(CTaskReportRecord::kColumnTotal)), "4");
  EXPECT_EQ(std::string(t->GetCellText(CTaskReportRecord::kColumnDone)), "1");
  EXPECT_EQ(std::string(t->GetCellText(CTaskReportRecord::kColumnFailed)), "1");
  EXPECT_EQ(t->GetProgress()->GetPos(), 2);  // a failure still steps
  Send(job, WM_TASK_TEXT, reinterpret_cast<LPARAM>("第2页"));
  EXPECT_EQ(Text(t), "50% 第2页");
  // A posted 12930 from another thread arrives in order.
  std::thread([job] { CNotifyContext::PostNotify(job, WM_TASK_PROGRESS, 9); }).join();
  ASSERT_TRUE(UiPumpUntil([&] { return t->GetDoneCount() == 9; }, kEventWaitMs));
  EXPECT_EQ(t->GetProgress()->GetPos(), 4);  // clamped to the range
  EXPECT_TRUE(t->IsRunning());               // a full bar does not end the row

  Send(job, WM_TASK_ERROR, reinterpret_cast<LPARAM>("会话已过期"));
  EXPECT_FALSE(t->IsRunning());
  EXPECT_NE(std::string(t->GetCellText(CTaskReportRecord::kColumnEnd)), "进行中...");
  NotifyAndReleaseContext(job, WM_TASK_FINISHED);
  EXPECT_EQ(Text(t), "会话已过期");
  UiTestSavePng(frame->m_hWnd, "task_pane_failed");
}

// The done and failed counts are the job's reports, which count each item once: a total
// bounds neither, so a failure reported never takes a stored item off the done count.
TEST_F(TaskPaneTest, TheCountsAreTheReportsWhateverTheTotal) {
  Watchdog dog;
  const struct {
    const char* name;
    int total;  // -1: none given
    std::vector<int> reports;
    int done, failed;
  } cases[] = {
      {"each item once", 5, {0, 1, 0, 0}, 3, 1},
      {"a stop after a few", 5000, {0, 0, 1}, 2, 1},
      {"more failures than the total leaves", 5, {0, 0, 1, 1, 1, 1}, 2, 4},
      {"no total", -1, {0, 0, 0, 1}, 3, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CNotifyContext* job = Start("下载出售中的宝贝", 0);
    if (c.total >= 0) Send(job, WM_TASK_TOTAL, c.total);
    for (int failed : c.reports) Send(job, WM_TASK_ITEM_DONE, failed);
    CTaskReportRecord* t = Task(job);
    EXPECT_EQ(t->GetDoneCount(), c.done);
    EXPECT_EQ(std::string(t->GetCellText(CTaskReportRecord::kColumnDone)), std::to_string(c.done));
    EXPECT_EQ(t->GetFailedCount(), c.failed);
    NotifyAndReleaseContext(job, WM_TASK_FINISHED);
  }
}

TEST_F(TaskPaneTest, WithoutATotalTheRowRunsUntilItsEnd) {
  Watchdog dog;
  CNotifyContext* job = Start("walk", 4096);
  CTaskReportRecord* t = Task(job);
  for (int i = 0; i < 150; ++i) Send(job, WM_TASK_ITEM_DONE, 0);
  report->RedrawWindow();
  EXPECT_EQ(t->GetProgress()->GetPos(), 100);
  EXPECT_TRUE(t->IsRunning());
  EXPECT_EQ(frame->AddTask("again", 4096), nullptr);
  UiTestSavePng(frame->m_hWnd, "task_pane_running");
  NotifyAndReleaseContext(job, WM_TASK_FINISHED);
  EXPECT_EQ(Text(t), "任务完成");
  UiTestSavePng(frame->m_hWnd, "task_pane_finished");

  // A total of 0 is an empty range: 0% and no division.
  CNotifyContext* empty = Start("empty", 0);
  Send(empty, WM_TASK_TOTAL, 0);
  Send(empty, WM_TASK_ITEM_DONE, 0);
  EXPECT_EQ(Text(Task(empty)), "0%");
  NotifyAndReleaseContext(empty, WM_TASK_FINISHED);
}

TEST_F(TaskPaneTest, TheCloseButtonStopsAWaitingJob) {
  Watchdog dog;
  CNotifyContext* job = Start("下载", 8);
  int id = int(job->m_wParam);
  std::atomic<bool> released{false};
  std::thread worker([job, &released] {
    // The job waits for its cancel event, then stops and releases its context.
    WaitForSingleObject(job->m_hCancelEvent, INFINITE);
    NotifyAndReleaseContext(job, WM_TASK_FINISHED);
    released = true;
  });
  Task(id)->GetProgress()->OnCloseButton();
  // The release is sent to this thread's frame: keep its messages flowing meanwhile.
  EXPECT_TRUE(UiPumpUntil([&] { return released.load(); }, kEventWaitMs));
  worker.join();
  EXPECT_EQ(Text(Task(id)), "任务被中止");
  EXPECT_FALSE(report->IsTypeBusy(8));
  UiTestSavePng(frame->m_hWnd, "task_pane_cancelled");
}

TEST_F(TaskPaneTest, MenuRemovalAndIds) {
  Watchdog dog;
  CNotifyContext* done = Start("done", 0);
  CNotifyContext* running = Start("running", 0);
  NotifyAndReleaseContext(done, WM_TASK_FINISHED);
  std::vector<CString> shownItems;
  UiSetPopupMenuHook([&](HMENU menu, HWND) {
    CMenu* m = CMenu::FromHandle(menu);
    for (UINT i = 0; i < m->GetMenuItemCount(); ++i) {
      CString text;
      m->GetMenuString(i, text, MF_BYPOSITION);
      shownItems.push_back(text);
    }
    UiTestSaveOpenMenuPng("task_pane_menu");
    return UINT(ID_TASK_CLEAR);  // "清空" keeps the running row
  });
  ASSERT_TRUE(UiPumpUntil([&] { return View()->model()->rowCount() == 2; }, kEventWaitMs));
  CPoint overDone = OverRow(0), overRunning = OverRow(1);
  EXPECT_FALSE(report->ShowContextMenu(overRunning));
  EXPECT_TRUE(shownItems.empty());
  EXPECT_TRUE(report->ShowContextMenu(overDone));
  EXPECT_EQ(shownItems, (std::vector<CString>{"显示详细描述", "", "删除任务", "", "清空"}));
  ASSERT_TRUE(UiPumpUntil([&] { return report->GetRecords()->GetCount() == 1; }, kEventWaitMs));
  EXPECT_EQ(Task(2)->GetTaskId(), 2);
  frame->RemoveTask(2);
  // A message for a removed row is dropped; ids are not reused.
  Send(running, WM_TASK_ITEM_DONE, 0);
  CNotifyContext* next = Start("next", 0);
  EXPECT_EQ(next->m_wParam, 3u);
  NotifyAndReleaseContext(running, WM_TASK_FINISHED);
  NotifyAndReleaseContext(next, WM_TASK_FINISHED);
}

TEST_F(TaskPaneTest, BarsAreDrawnAndTheCloseBoxCancelsItsRowOnly) {
  Watchdog dog;
  CNotifyContext* half = Start("下载出售中的宝贝", 0);
  CNotifyContext* walk = Start("下载店铺分类", 0);
  CNotifyContext* done = Start("同步类目属性", 0);
  CNotifyContext::SendNotify(half, WM_TASK_TOTAL, 4);
  CNotifyContext::SendNotify(half, WM_TASK_ITEM_DONE, 0);
  CNotifyContext::SendNotify(half, WM_TASK_ITEM_DONE, 1);
  for (int i = 0; i < 150; ++i) CNotifyContext::SendNotify(walk, WM_TASK_ITEM_DONE, 0);
  NotifyAndReleaseContext(done, WM_TASK_FINISHED);
  report->Populate();
  QRect cell = ProgressCell(0);
  QRect full = ProgressCell(1);
  // Half a bar in the bar colour (blue), after the 30 pixels of the percentage.
  ASSERT_TRUE(UiPumpUntil([&] { return PixelAt(QPoint(cell.left() + 32, cell.top() + 4)) == QColor(0, 0, 255); }, kEventWaitMs));
  int room = cell.width() - 50;
  EXPECT_NE(PixelAt(QPoint(cell.left() + 30 + room / 2 + 4, cell.top() + 4)), QColor(0, 0, 255));
  // A bar drawn full ends nothing.
  EXPECT_EQ(PixelAt(QPoint(full.left() + 30 + room - 2, full.top() + 4)), QColor(0, 0, 255));
  EXPECT_TRUE(Task(walk)->IsRunning());
  UiTestSavePng(frame->m_hWnd, "task_pane_bars_and_close_boxes");

  // A click on the bar does nothing; a click on the close box cancels that row alone.
  UiTestClick(report->m_hWnd, POINT{cell.left() + 40, cell.center().y()});
  UiTestClick(report->m_hWnd, POINT{cell.right() - 10, cell.top() + cell.height() / 2});
  ASSERT_TRUE(UiPumpUntil([&] { return !Task(half)->IsRunning(); }, kEventWaitMs));
  EXPECT_EQ(std::string(Task(half)->GetCellText(CTaskReportRecord::kColumnProgress)), "任务被中止");
  EXPECT_EQ(WaitForSingleObject(Task(half)->GetCancelEvent(), 0), WAIT_OBJECT_0);
  EXPECT_TRUE(Task(walk)->IsRunning());
  EXPECT_EQ(WaitForSingleObject(Task(walk)->GetCancelEvent(), 0), static_cast<DWORD>(WAIT_TIMEOUT));
  // The ended row shows its text where the bar was.
  ASSERT_TRUE(UiPumpUntil([&] { return PixelAt(QPoint(cell.left() + 32, cell.top() + 4)) != QColor(0, 0, 255); }, kEventWaitMs));
  UiTestSavePng(frame->m_hWnd, "task_pane_close_box_clicked");
  NotifyAndReleaseContext(half, WM_TASK_FINISHED);
  NotifyAndReleaseContext(walk, WM_TASK_FINISHED);
}

}  // namespace

}  // namespace task_pane_test
