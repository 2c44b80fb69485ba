// The even list-time service against the fake marketplace, with the clock stopped and the
// timer's ticks delivered by hand: which tasks a tick hands to the worker and in what order,
// the late and invalid ones, the timer armed for the next task (a day or weeks ahead), the
// halt when none is left, failed delists and relists, and the program ending in the middle of
// a cycle; then the task list dialog with its buttons and the item picker behind "添加任务".
#include "autoservices/tests/MarketServicesFixture.h"

#include "autoservices/IntelligentGoodsListTimeManageDlg.h"
#include "autoservices/IntelligentGoodsListTimeServiceFrame.h"
#include "autoservices/UpdateGoodsListTimeBaseDlg.h"
#include "batch/SelectGoodsReportDlg.h"
#include "batch/SelectGoodsReportFrame.h"
#include "itemlists/tests/ShopItems.h"
#include "tests/support/MachineZone.h"
#include "platform/user/tests/UserTestSupport.h"

#include <thread>

namespace list_time_service_test {

using namespace autoservices_market;

namespace {

struct Task {
  const char* number;
  int64_t offset;  // seconds from the test's present
  int status;
};

class ListTimeServiceTest : public MarketServicesTest {
 protected:
  void SetUp() override {
    MarketServicesTest::SetUp();
    SetServiceClock(kNow);
  }
  void AddTasks(const std::vector<Task>& tasks) {
    for (const Task& t : tasks) {
      CString sql;
      sql.Format("insert into intelligentgoodslisttime(num_iid,createtime,listtime,status,result) "
                 "values('%s',%lld,%lld,%d,0);",
                 t.number, static_cast<long long>(kNow - 86400), static_cast<long long>(kNow + t.offset), t.status);
      ASSERT_EQ(db.UserExecDML(sql), 1);
    }
  }
  std::vector<int> Statuses() {
    std::vector<int> out;
    CppSQLite3Table t = db.UserGetTable("select status from intelligentgoodslisttime order by id;");
    for (int row = 0; row < t.NumRows(); ++row) {
      t.SetRow(row);
      out.push_back(t.GetIntField(0, -1));
    }
    return out;
  }
  // Waits for the cycle's operations and log lines (one line an operation).
  bool WaitCycle(CAutoServiceFrame* frame, size_t operations, size_t lines) {
    return UiPumpUntil([&] { return OperationCount() >= operations && LogLines(frame).size() >= lines; }, kEventWaitMs);
  }

  const int64_t kNow = At(2024, 6, 3, 10, 20);
};

// Each case: the tasks, a start and one tick; what was done, what the table then says and what
// the service waits for.
TEST_F(ListTimeServiceTest, ATickOverClockAndTasks) {
  Watchdog dog;
  struct Case {
    const char* name;
    std::vector<Task> tasks;
    std::vector<std::string> operations;
    std::vector<int> statuses;
    UINT armed;  // 0: the service halted itself
    const char* statusText;
  };
  const Case cases[] = {
      {"two due at one second, in the query's order",
       {{"1002", 0, 0}, {"1001", 0, 0}, {"1003", 3600, 0}},
       {"down 1002", "up 1002", "down 1001", "up 1001"},
       {1, 1, 0},
       3600000u,
       "下个任务时间:2024-06-03 11:20:00"},
      {"30 s late runs, 61 s late is invalid",
       {{"1001", -30, 0}, {"1002", -61, 0}, {"1003", -7200, 1}},
       {"down 1001", "up 1001"},
       {1, 2, 1},
       0,
       "任务完成"},
      {"no waiting task", {{"1001", -7200, 2}}, {}, {2}, 0, "任务完成"},
      {"an hour ahead", {{"1001", 3600, 0}}, {}, {0}, 3600000u, "下个任务时间:2024-06-03 11:20:00"},
      {"forty days ahead",
       {{"1001", 40LL * 86400, 0}},
       {},
       {0},
       UINT(USER_TIMER_MAXIMUM),
       "下个任务时间:2024-07-13 10:20:00"},
      {"a task without a number is done without a cycle", {{"", 0, 0}, {"1001", 0, 0}}, {"down 1001", "up 1001"},
       {1, 1}, 0, "任务完成"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    db.UserExecDML("delete from intelligentgoodslisttime;");
    {
      std::lock_guard<std::mutex> lock(walks.mutex);
      walks.operations.clear();
    }
    AddTasks(c.tasks);
    auto* frame = Make<CIntelligentGoodsListTimeServiceFrame>();
    ASSERT_EQ(frame->StartService(), 1);
    EXPECT_EQ(IntOf("select status from autoservice where servicetype=2;"), 1);
    Tick(frame);
    ASSERT_TRUE(WaitCycle(frame, c.operations.size(), c.operations.size()));
    EXPECT_EQ(Operations(), c.operations);
    EXPECT_EQ(Statuses(), c.statuses);
    EXPECT_EQ(std::string(frame->GetStatusText()), c.statusText);
    if (c.armed) {
      EXPECT_TRUE(frame->IsServiceRunning());
      EXPECT_EQ(frame->GetArmedPeriod(), c.armed);
    } else {
      EXPECT_FALSE(frame->IsServiceRunning());
      EXPECT_EQ(StateText(frame), " 服务状态：任务完成\t");
      EXPECT_EQ(IntOf("select status from autoservice where servicetype=2;"), 2);
      EXPECT_EQ(Panes().back(), "33069 自动调整上架时间关闭");
    }
    std::vector<std::string> lines = LogLines(frame);
    for (size_t i = 0; i < c.operations.size(); ++i) {
      const std::string& op = c.operations[i];
      const bool down = op.compare(0, 5, "down ") == 0;
      EXPECT_EQ(lines[i], (down ? "下架宝贝编号" : "上架宝贝编号") + op.substr(op.find(' ') + 1) + "成功");
    }
    frame->DestroyWindow();
  }
  EXPECT_EQ(Panes().front(), "33069 自动调整上架时间运行中...");
}

// The same tick on a machine in New York: the tasks are due and the next one is named on the
// marketplace's clock.
TEST_F(ListTimeServiceTest, ATickOnAMachineInAnotherZone) {
  MachineZone machine("America/New_York");
  AddTasks({{"1002", 0, 0}, {"1001", 0, 0}, {"1003", 3600, 0}});
  auto* frame = Make<CIntelligentGoodsListTimeServiceFrame>();
  ASSERT_EQ(frame->StartService(), 1);
  Tick(frame);
  ASSERT_TRUE(WaitCycle(frame, 4, 4));
  EXPECT_EQ(Operations(), (std::vector<std::string>{"down 1002", "up 1002", "down 1001", "up 1001"}));
  EXPECT_EQ(Statuses(), (std::vector<int>{1, 1, 0}));
  EXPECT_EQ(std::string(frame->GetStatusText()), "下个任务时间:2024-06-03 11:20:00");
  EXPECT_EQ(frame->GetArmedPeriod(), 3600000u);
  frame->DestroyWindow();
}

// A refused delist leaves the item on sale and is not followed by a listing; a refused
// listing is logged as such; the next items go on.
TEST_F(ListTimeServiceTest, FailedDelistAndFailedRelist) {
  Watchdog dog;
  {
    std::lock_guard<std::mutex> lock(walks.mutex);
    walks.refusals.insert({"alibaba.item.operate.downshelf", 1001});
    walks.refusals.insert({"alibaba.item.operate.upshelf", 1002});
  }
  AddTasks({{"1001", 0, 0}, {"1002", 0, 0}, {"1003", 0, 0}});
  auto* frame = Make<CIntelligentGoodsListTimeServiceFrame>();
  frame->StartService();
  Tick(frame);
  ASSERT_TRUE(WaitCycle(frame, 5, 5));
  EXPECT_EQ(Operations(), (std::vector<std::string>{"down 1001", "down 1002", "up 1002", "down 1003", "up 1003"}));
  EXPECT_EQ(LogLines(frame), (std::vector<std::string>{"下架宝贝编号1001失败", "下架宝贝编号1002成功",
                                                       "上架宝贝编号1002失败", "下架宝贝编号1003成功",
                                                       "上架宝贝编号1003成功"}));
  EXPECT_EQ(Statuses(), (std::vector<int>{1, 1, 1}));
}

// The program ends while an item's delist is on its way: that item is listed again, the next
// one is not touched.
TEST_F(ListTimeServiceTest, ExitDuringACycleCompletesThePair) {
  Watchdog dog;
  HoldNext("alibaba.item.operate.downshelf");
  AddTasks({{"1001", 0, 0}, {"1002", 0, 0}, {"1003", 3600, 0}});
  auto* frame = Make<CIntelligentGoodsListTimeServiceFrame>();
  frame->StartService();
  Tick(frame);
  ASSERT_TRUE(WaitHeld());
  // The destruction waits for the cycle, which waits for the delist's reply: it goes once the
  // program's end has been seen.
  std::thread replier([this, stop = frame->GetStopEvent()] {
    if (WaitForSingleObject(stop, kEventWaitMs) == WAIT_OBJECT_0) gateway.ReleaseHeld();
  });
  frame->DestroyWindow();
  replier.join();
  EXPECT_EQ(Operations(), (std::vector<std::string>{"down 1001", "up 1001"}));
  // The service was running when the program ended: it starts again with the next run.
  EXPECT_EQ(IntOf("select status from autoservice where servicetype=2;"), 1);
}

class ListTimeTasksDialogTest : public ListTimeServiceTest {
 protected:
  void SetUp() override {
    ListTimeServiceTest::SetUp();
    for (int i = 0; i < 4; ++i) {
      CGoodsInfo g = liststest::ShopItem(i, 8192);
      ASSERT_GE(db.UserExecDML(db.InsertItem(&g)), 0);
    }
  }
  static std::string Number(int i) { return liststest::ShopItem(i).num_iid.ToString().GetString(); }
  void Open(CIntelligentGoodsListTimeManageDlg& dlg) {
    ASSERT_TRUE(dlg.Create(IDD_LISTTIME_TASKS, nullptr));
    dlg.SendMessage(WM_TIMER, LISTTIME_TASKS_LOAD_TIMER);
  }
  static std::vector<std::string> Rows(CIntelligentGoodsListTimeManageDlg& dlg, int column) {
    std::vector<std::string> out;
    CListCtrl& list = dlg.GetTaskList();
    for (int row = 0; row < list.GetItemCount(); ++row) out.push_back(list.GetItemText(row, column).GetString());
    return out;
  }
  int TaskCount() { return IntOf("select count(*) from intelligentgoodslisttime;"); }
};

TEST_F(ListTimeTasksDialogTest, TheListAndItsButtons) {
  Watchdog dog;
  AddTasks({{Number(0).c_str(), 600, 0}, {Number(1).c_str(), -3600, 1}, {Number(2).c_str(), -7200, 2},
            {"1234", 1200, 0}});
  CIntelligentGoodsListTimeManageDlg dlg;
  Open(dlg);
  EXPECT_EQ(Rows(dlg, 0), (std::vector<std::string>{Number(2), Number(1), Number(0), "1234"}));
  EXPECT_EQ(Rows(dlg, 1)[0], std::string(liststest::ShopItem(2).title));
  EXPECT_EQ(Rows(dlg, 1)[3], "");
  EXPECT_EQ(Rows(dlg, 2)[0], "2024-06-02 10:20:00");
  EXPECT_EQ(Rows(dlg, 3)[0], "2024-06-03 08:20:00");
  EXPECT_EQ(Rows(dlg, 4), (std::vector<std::string>{"失效任务", "执行完成", "等待执行", "等待执行"}));

  // Nothing selected: a box; the selected row goes from the list and the table.
  Click(dlg, IDC_LISTTIME_TASKS_SELECTED);
  EXPECT_EQ(boxes, (std::vector<std::string>{"请选择你要删除的任务"}));
  dlg.GetTaskList().SetItemState(3, LVIS_SELECTED, LVIS_SELECTED);
  Click(dlg, IDC_LISTTIME_TASKS_SELECTED);
  EXPECT_EQ(Rows(dlg, 0), (std::vector<std::string>{Number(2), Number(1), Number(0)}));
  EXPECT_EQ(TaskCount(), 3);

  Click(dlg, IDC_LISTTIME_TASKS_HISTORY);
  EXPECT_EQ(Rows(dlg, 0), (std::vector<std::string>{Number(0)}));
  EXPECT_EQ(TaskCount(), 1);
  Click(dlg, IDC_LISTTIME_TASKS_CLEAR);
  EXPECT_EQ(dlg.GetTaskList().GetItemCount(), 0);
  EXPECT_EQ(TaskCount(), 0);
  EXPECT_EQ(boxes.size(), 1u);

  // The list follows the dialog's size.
  dlg.MoveWindow(0, 0, 900, 500);
  CRect client, list;
  dlg.GetClientRect(&client);
  dlg.GetTaskList().GetWindowRect(&list);
  dlg.ScreenToClient(&list);
  EXPECT_EQ(list.right, client.right - 5);
  EXPECT_EQ(list.bottom, client.bottom - 10);
  dlg.DestroyWindow();
}

// "添加任务": the picker over the items on sale, owned by the dialog; the ticked items get
// waiting tasks through the list-time dialog, and the list shows them. A picker left without
// a save adds nothing.
TEST_F(ListTimeTasksDialogTest, AddingTasksThroughThePicker) {
  Watchdog dog;
  CIntelligentGoodsListTimeManageDlg dlg;
  Open(dlg);
  std::string askedQuery, askedCaption;
  HWND askedOwner = nullptr;
  host.selectGoods = [&](CWnd* owner, const char* sql, const char* caption, CArray<CGoodsNumIID>& chosen) {
    askedQuery = sql;
    askedCaption = caption;
    askedOwner = owner ? owner->m_hWnd : nullptr;
    CSelectGoodsReportDlg picker;
    picker.SetQuery(sql);
    if (!picker.Create(nullptr, caption, WS_POPUP | WS_CAPTION, CRect(0, 0, 800, 600), owner)) return 0;
    CSelectGoodsReportFrame* frame = picker.GetChildFrame();
    auto rows = [&] {
      CArray<CGoodsNumIID> all;
      return frame->GetAllItems(all);
    };
    if (!UiPumpUntil([&] { return rows() == 4; }, kEventWaitMs)) return 0;
    CArray<CGoodsNumIID> tick;
    tick.Add(liststest::ShopItem(3).num_iid);
    tick.Add(liststest::ShopItem(1).num_iid);
    frame->CheckItems(tick, 1);
    picker.SendMessage(WM_COMMAND, ID_SELECTGOODS_SAVE);
    chosen.Copy(picker.GetSelectedItems());
    return 1;
  };
  int listTimeDialogs = 0;
  UiSetModalDialogHook([&](CDialog* d) {
    ++listTimeDialogs;
    Click(*d, IDC_LISTTIME_SAVE);
  });
  Click(dlg, IDC_LISTTIME_TASKS_ADD);
  EXPECT_EQ(askedQuery, "select * from items where item_state>=8192;");
  EXPECT_EQ(askedCaption, "选择添加到线上在售宝贝智能调整上架时间的宝贝");
  EXPECT_EQ(askedOwner, dlg.m_hWnd);
  EXPECT_EQ(listTimeDialogs, 1);
  std::vector<std::string> numbers = Rows(dlg, 0);
  std::sort(numbers.begin(), numbers.end());
  EXPECT_EQ(numbers, (std::vector<std::string>{Number(1), Number(3)}));
  EXPECT_EQ(Rows(dlg, 4), (std::vector<std::string>{"等待执行", "等待执行"}));

  host.selectGoods = [](CWnd*, const char*, const char*, CArray<CGoodsNumIID>&) { return 0; };
  Click(dlg, IDC_LISTTIME_TASKS_ADD);
  EXPECT_EQ(listTimeDialogs, 1);
  EXPECT_EQ(TaskCount(), 2);
  dlg.DestroyWindow();
}

TEST_F(ListTimeTasksDialogTest, Pictures) {
  Watchdog dog;
  AddTasks({{Number(0).c_str(), 600, 0}, {Number(1).c_str(), -3600, 1}, {Number(2).c_str(), -7200, 2},
            {Number(3).c_str(), 1800, 0}});
  CIntelligentGoodsListTimeManageDlg dlg;
  Open(dlg);
  dlg.ShowWindow(SW_SHOW);
  UiPumpFor(150);
  UiTestSavePng(dlg.m_hWnd, "list_time_tasks_dialog");
  dlg.DestroyWindow();

  // The service's frame while it waits for the next task.
  auto* frame = Make<CIntelligentGoodsListTimeServiceFrame>("线上在售宝贝智能调整上架时间服务");
  frame->MoveWindow(0, 0, 900, 420);
  frame->ShowWindow(SW_SHOW);
  AddTasks({{"1001", 0, 0}});
  frame->StartService();
  Tick(frame);
  ASSERT_TRUE(WaitCycle(frame, 2, 2));
  UiPumpFor(150);
  UiTestSavePng(frame->m_hWnd, "list_time_service_frame");
}

}  // namespace
}  // namespace list_time_service_test
