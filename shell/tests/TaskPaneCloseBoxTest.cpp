// The task pane's progress cells as the seller sees and uses them: bars drawn by the cells,
// a full bar that ends nothing, and the close box clicked through the report.
#include <gtest/gtest.h>

#include <QtWidgets/QTreeView>

#include "foundation/NotifyContext.h"
#include "platform/kernel/Kernel.h"
#include "platform/ui/Face.h"
#include "platform/ui/UiApp.h"
#include "platform/ui/UiTesting.h"
#include "service/ServiceMessages.h"
#include "shell/DownloadTaskFrame.h"
#include "shell/DownloadTaskReportCtrl.h"
#include "shell/TaskReportRecord.h"

namespace {

class TaskPaneCloseBoxTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { UiTestInitialize(); }
  void SetUp() override {
    CDownloadTaskFrame::SetShowTaskPaneHook([] {});
    frame = new CDownloadTaskFrame;  // deletes itself with its window
    ASSERT_TRUE(frame->Create(nullptr, "任务", WS_OVERLAPPEDWINDOW, CRect(0, 0, 1100, 300)));
    frame->ShowWindow(SW_SHOW);
    report = frame->GetReport();
    ASSERT_NE(report, nullptr);
  }
  void TearDown() override {
    CDownloadTaskFrame::SetShowTaskPaneHook(nullptr);
    frame->DestroyWindow();
  }
  CNotifyContext* Start(const char* name) {
    CNotifyContext* c = frame->AddTask(name, 0);
    if (c) AddRefContext(c);
    return c;
  }
  CTaskReportRecord* Task(CNotifyContext* c) { return report->FindTask(int(c->m_wParam)); }
  QTreeView* View() { return static_cast<QTreeView*>(UiFind(report->m_hWnd)->face.data()); }
  // The progress cell of a shown row, once the row is there.
  QRect ProgressCell(int row) {
    UiPumpUntil([&] { return View()->model()->rowCount() > row; }, 10000);
    return View()->visualRect(View()->model()->index(row, CTaskReportRecord::kColumnProgress));
  }
  QColor PixelAt(QPoint p) {
    View()->viewport()->repaint();
    return View()->viewport()->grab().toImage().pixelColor(p);
  }

  CDownloadTaskFrame* frame = nullptr;
  CDownloadTaskReportCtrl* report = nullptr;
};

TEST_F(TaskPaneCloseBoxTest, BarsAreDrawnAndTheCloseBoxCancelsItsRowOnly) {
  CNotifyContext* half = Start("下载出售中的宝贝");
  CNotifyContext* walk = Start("下载店铺分类");
  CNotifyContext* done = Start("同步类目属性");
  CNotifyContext::SendNotify(half, WM_TASK_TOTAL, 4);
  CNotifyContext::SendNotify(half, WM_TASK_ITEM_DONE, 0);
  CNotifyContext::SendNotify(half, WM_TASK_ITEM_DONE, 1);
  for (int i = 0; i < 150; ++i) CNotifyContext::SendNotify(walk, WM_TASK_ITEM_DONE, 0);
  NotifyAndReleaseContext(done, WM_TASK_FINISHED);
  report->Populate();
  QRect cell = ProgressCell(0);
  QRect full = ProgressCell(1);
  // Half a bar in the bar colour (blue), after the 30 pixels of the percentage.
  ASSERT_TRUE(UiPumpUntil([&] { return PixelAt(QPoint(cell.left() + 32, cell.top() + 4)) == QColor(0, 0, 255); }, 10000));
  int room = cell.width() - 50;
  EXPECT_NE(PixelAt(QPoint(cell.left() + 30 + room / 2 + 4, cell.top() + 4)), QColor(0, 0, 255));
  // A bar drawn full ends nothing.
  EXPECT_EQ(PixelAt(QPoint(full.left() + 30 + room - 2, full.top() + 4)), QColor(0, 0, 255));
  EXPECT_TRUE(Task(walk)->IsRunning());
  UiTestSavePng(frame->m_hWnd, "task_pane_bars_and_close_boxes");

  // A click on the bar does nothing; a click on the close box cancels that row alone.
  UiTestClick(report->m_hWnd, POINT{cell.left() + 40, cell.center().y()});
  UiTestClick(report->m_hWnd, POINT{cell.right() - 10, cell.top() + cell.height() / 2});
  ASSERT_TRUE(UiPumpUntil([&] { return !Task(half)->IsRunning(); }, 10000));
  EXPECT_EQ(std::string(Task(half)->GetCellText(CTaskReportRecord::kColumnProgress)), "任务被中止");
  EXPECT_EQ(WaitForSingleObject(Task(half)->GetCancelEvent(), 0), WAIT_OBJECT_0);
  EXPECT_TRUE(Task(walk)->IsRunning());
  EXPECT_EQ(WaitForSingleObject(Task(walk)->GetCancelEvent(), 0), static_cast<DWORD>(WAIT_TIMEOUT));
  // The ended row shows its text where the bar was.
  ASSERT_TRUE(UiPumpUntil([&] { return PixelAt(QPoint(cell.left() + 32, cell.top() + 4)) != QColor(0, 0, 255); }, 10000));
  UiTestSavePng(frame->m_hWnd, "task_pane_close_box_clicked");
  NotifyAndReleaseContext(half, WM_TASK_FINISHED);
  NotifyAndReleaseContext(walk, WM_TASK_FINISHED);
}

}  // namespace
