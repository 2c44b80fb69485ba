// A task pane's row driving the download of a large shop whose disk fills part-way: the row
// stops at the first item that cannot be stored, says which folder's disk is full, and shows
// as done the items stored, each counted once.
#include "service/tests/ItemDownloadFixture.h"

#include "platform/ui/UiApp.h"
#include "platform/ui/UiTesting.h"
#include "shell/DownloadTaskFrame.h"
#include "shell/DownloadTaskReportCtrl.h"
#include "shell/TaskReportRecord.h"

#include <memory>

namespace task_row_full_disk_test {

namespace {

class TaskRowFullDiskTest : public ItemDownloadTest {
 protected:
  static void SetUpTestSuite() { UiTestInitialize(); }
  void SetUp() override {
    ItemDownloadTest::SetUp();
    CDownloadTaskFrame::SetShowTaskPaneHook([] {});
    frame = new CDownloadTaskFrame;  // deletes itself with its window
    ASSERT_TRUE(frame->Create(nullptr, "网络下载任务", WS_OVERLAPPEDWINDOW, CRect(0, 0, 1100, 260)));
    frame->ShowWindow(SW_SHOW);
  }
  void TearDown() override {
    if (frame) frame->DestroyWindow();
    CDownloadTaskFrame::SetShowTaskPaneHook(nullptr);
    ItemDownloadTest::TearDown();
  }
  std::string Cell(CTaskReportRecord* row, int column) { return std::string(row->GetCellText(column)); }

  CDownloadTaskFrame* frame = nullptr;
};

TEST_F(TaskRowFullDiskTest, TheRowStopsAndCountsWhatWasStored) {
  walks.Add(3000, 760000000001LL, "2026-03-01 12:00:00", false);
  for (fakes::FakeWalkItem& it : walks.items) it.desc = "<p>" + std::string(2000, 'd') + "</p>";
  const int pages = UserCount("PRAGMA page_count;");
  db.UserExecDML(("PRAGMA max_page_count=" + std::to_string(pages + 60) + ";").c_str());
  CTBService& service = WalkService();
  CNotifyContext* context = frame->AddTask("下载出售中的宝贝", 8192);
  ASSERT_NE(context, nullptr);
  const int id = int(context->m_wParam);
  // The job's end (12934 to the owner, as the launchers set it) comes after the row's error.
  std::unique_ptr<CNotifyContext> probe(task.MakeContext());
  context->m_hOwnerWnd = probe->m_hOwnerWnd;
  service.GetItemsList(8192, 1, nullptr, context, 1);
  ASSERT_TRUE(UiPumpUntil([&] { return task.Count("owner 12934 8192") == 1; }, kEventWaitMs));
  CDownloadTaskReportCtrl* report = frame->GetReport();
  EXPECT_FALSE(report->FindTask(id)->IsRunning());
  CTaskReportRecord* row = report->FindTask(id);
  const int stored = UserCount("select count(*) from items;");
  EXPECT_GT(stored, 0);
  EXPECT_EQ(Cell(row, CTaskReportRecord::kColumnTotal), "3000");
  EXPECT_EQ(Cell(row, CTaskReportRecord::kColumnDone), std::to_string(stored));
  EXPECT_EQ(Cell(row, CTaskReportRecord::kColumnFailed), "1");
  const std::string text = Cell(row, CTaskReportRecord::kColumnProgress);
  EXPECT_NE(text.find("磁盘已满"), std::string::npos) << text;
  EXPECT_NE(text.find(dir_), std::string::npos) << text;
  db.UserExecDML("PRAGMA max_page_count=1073741823;");
  report->RedrawWindow();
  UiTestSavePng(frame->m_hWnd, "task_row_full_disk");
}

}  // namespace

}  // namespace task_row_full_disk_test
