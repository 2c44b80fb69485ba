// A real task pane driving the download of a shop whose seller ticked three item states: each
// state's walk reports to its own row through the fake marketplace, and each row ends with
// its counts once the walk has stored its items.
#include "service/tests/ItemDownloadFixture.h"

#include "platform/ui/UiApp.h"
#include "platform/ui/UiTesting.h"
#include "platform/user/tests/UserTestSupport.h"
#include "shell/DownloadTaskFrame.h"
#include "shell/DownloadTaskReportCtrl.h"
#include "shell/TaskReportRecord.h"
#include "tests/support/TestWaits.h"

namespace task_row_download_test {

namespace {

const char kNewest[] = "2026-03-01 12:00:00";

class TaskRowDownloadTest : public ItemDownloadTest {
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
    // The walks are over (every row ended): nothing reports to the pane any more.
    if (frame) frame->DestroyWindow();
    CDownloadTaskFrame::SetShowTaskPaneHook(nullptr);
    ItemDownloadTest::TearDown();
  }
  std::string Cell(CTaskReportRecord* row, int column) { return std::string(row->GetCellText(column)); }

  CDownloadTaskFrame* frame = nullptr;
};

TEST_F(TaskRowDownloadTest, EachStateEndsItsRowWithItsCounts) {
  Watchdog dog;
  walks.Add(30, 700000100001LL, kNewest, false);
  walks.Add(12, 700000200001LL, fakes::TimeBefore(kNewest, 100), false, "instock", "sold_out");
  walks.Add(5, 700000300001LL, fakes::TimeBefore(kNewest, 200), false, "instock", "off_shelf");
  struct State {
    int itemState;
    const char* name;
    int items;
  } const states[] = {{8192, "下载出售中的宝贝", 30}, {1024, "下载已售完的宝贝", 12}, {128, "下载已下架的宝贝", 5}};
  CTBService& service = WalkService();
  std::vector<int> ids;
  for (const State& s : states) {
    CNotifyContext* row = frame->AddTask(s.name, DWORD(s.itemState));
    ASSERT_NE(row, nullptr);
    ids.push_back(int(row->m_wParam));
    service.GetItemsList(s.itemState, 1, nullptr, row, 1);
  }
  // While they run, a second download of a ticked state is refused.
  CDownloadTaskReportCtrl* report = frame->GetReport();
  if (report->FindTask(ids[0])->IsRunning()) EXPECT_EQ(frame->AddTask("again", 8192), nullptr);

  ASSERT_TRUE(UiPumpUntil(
      [&] {
        for (int id : ids)
          if (report->FindTask(id)->IsRunning()) return false;
        return true;
      },
      kEventWaitMs));
  for (size_t i = 0; i < ids.size(); ++i) {
    SCOPED_TRACE(states[i].name);
    CTaskReportRecord* row = report->FindTask(ids[i]);
    const std::string items = std::to_string(states[i].items);
    EXPECT_EQ(Cell(row, CTaskReportRecord::kColumnTotal), items);
    EXPECT_EQ(Cell(row, CTaskReportRecord::kColumnDone), items);
    EXPECT_EQ(Cell(row, CTaskReportRecord::kColumnFailed), "0");
    EXPECT_EQ(Cell(row, CTaskReportRecord::kColumnProgress), "任务完成");
    EXPECT_FALSE(report->IsTypeBusy(DWORD(states[i].itemState)));
  }
  EXPECT_EQ(30, UserCount("select count(*) from items where item_state=8192;"));
  EXPECT_EQ(12, UserCount("select count(*) from items where item_state=1024;"));
  EXPECT_EQ(5, UserCount("select count(*) from items where item_state=128;"));
  report->RedrawWindow();
  UiTestSavePng(frame->m_hWnd, "task_pane_three_state_download");
}

// The walk moves a time window whose edge it reads again, so an item on the edge of two pages
// is stored twice; the row counts what was stored, in a first run and in a second one over the
// stored shop.
TEST_F(TaskRowDownloadTest, TheDoneCountIsWhatWasStored) {
  Watchdog dog;
  walkHost.itemsPageSize = 10;
  walks.Add(45, 700000400001LL, kNewest, false);
  CTBService& service = WalkService();
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(run);
    CNotifyContext* context = frame->AddTask("下载出售中的宝贝", 8192);
    ASSERT_NE(context, nullptr);
    const int id = int(context->m_wParam);
    service.GetItemsList(8192, 1, nullptr, context, 1);
    CDownloadTaskReportCtrl* report = frame->GetReport();
    ASSERT_TRUE(UiPumpUntil([&] { return !report->FindTask(id)->IsRunning(); }, kEventWaitMs));
    CTaskReportRecord* row = report->FindTask(id);
    EXPECT_EQ(Cell(row, CTaskReportRecord::kColumnTotal), "45");
    EXPECT_EQ(Cell(row, CTaskReportRecord::kColumnDone), "45");
    EXPECT_EQ(Cell(row, CTaskReportRecord::kColumnFailed), "0");
    EXPECT_EQ(45, UserCount("select count(*) from items;"));
  }
}

}  // namespace

}  // namespace task_row_download_test

namespace task_row_download_test {

namespace {

// The disk fills part-way through a large shop: the row stops at the first item that cannot be
// stored, says which folder's disk is full, and shows as done the items stored, each once.
TEST_F(TaskRowDownloadTest, AFullDiskStopsTheRowWhichCountsWhatWasStored) {
  Watchdog dog;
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

}  // namespace task_row_download_test
