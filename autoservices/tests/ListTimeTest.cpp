// The list-time dialogs (240) with the services' clock stopped: where the placing begins and
// how it walks the plan's slots and days, the refused start dates, the plan values that place
// nothing, the records written by the dialog of command 32017 with its upload and the reload
// it asks for, and the tasks of command 32033.
#include "autoservices/tests/AutoServicesFixture.h"

#include "autoservices/IntelligentGoodsListTimeDlg.h"
#include "autoservices/PlanTimeDlg.h"
#include "autoservices/UpdateGoodsListTimeDlg.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DateTimeCtrl.h"
#include "platform/ui/Dialog.h"
#include "platform/user/tests/UserTestSupport.h"
#include "store/GoodsInfo.h"
#include "tests/support/MachineZone.h"

namespace list_time_test {

using namespace autoservices_fixture;

namespace {

// The base dialog with the placed records kept as "<list_time> <num_iid> <approve_status>
// <edit_state>".
class RecordingDlg : public CUpdateGoodsListTimeBaseDlg {
 public:
  explicit RecordingDlg(int planType) : CUpdateGoodsListTimeBaseDlg(planType, nullptr) {}
  std::vector<std::string> placed;
  int applied = 0;

 protected:
  void PlaceItem(CGoodsInfo& record) override {
    placed.push_back(std::string(record.list_time) + " " + record.num_iid.ToString().GetString() + " " +
                     record.approve_status.GetString() + " " + std::to_string(record.edit_state));
  }
  void OnPlanApplied() override { ++applied; }
};

CArray<CGoodsNumIID> Items(int count, long long first = 1001) {
  CArray<CGoodsNumIID> items;
  for (int i = 0; i < count; ++i) items.Add(CGoodsNumIID(first + i));
  return items;
}

// Monday 3 June 2024.
const int kYear = 2024, kMonth = 6, kMonday = 3;

class ListTimeTest : public AutoServicesTest {
 protected:
  void TearDown() override {
    UiSetModalDialogHook(nullptr);
    owned_.clear();
    AutoServicesTest::TearDown();
  }
  // The dialog made modeless over the items.
  template <class Dialog>
  Dialog& Open(Dialog& dlg, const CArray<CGoodsNumIID>& items, int itemState) {
    dlg.SetGoods(items, itemState);
    EXPECT_TRUE(dlg.Create(IDD_LISTTIME_DLG));
    return dlg;
  }
  // The times placed, in order.
  std::vector<std::string> Times(RecordingDlg& dlg) {
    std::vector<std::string> times;
    for (const std::string& p : dlg.placed) times.push_back(p.substr(0, 19));
    return times;
  }
  // Places the items of a new recording dialog with the clock at the moment (and the picker
  // at the date, when one is given): the times placed.
  std::vector<std::string> Place(int count, int64_t now, int pickDay = 0) {
    SetServiceClock(now);
    auto* dlg = new RecordingDlg(3);
    owned_.emplace_back(dlg);
    Open(*dlg, Items(count), 8192);
    if (pickDay) PickDate(*dlg, pickDay);
    int placed = dlg->ReadStartAndDistribute(TRUE);
    EXPECT_EQ(placed, int(dlg->placed.size()));
    return Times(*dlg);
  }
  static void PickDate(CDialog& dlg, int day) {
    SYSTEMTIME st = ServiceLocalTime(ServiceNow());
    st.wDay = WORD(day);
    dlg.SendDlgItemMessage(IDC_LISTTIME_START_DATE, DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&st));
  }
  static std::vector<std::string> PreviewLines(CDialog& dlg) {
    std::vector<std::string> lines;
    for (LRESULT i = 0; i < dlg.SendDlgItemMessage(IDC_LISTTIME_PREVIEW_LIST, LB_GETCOUNT); ++i) {
      char text[256] = {0};
      dlg.SendDlgItemMessage(IDC_LISTTIME_PREVIEW_LIST, LB_GETTEXT, WPARAM(i), reinterpret_cast<LPARAM>(text));
      lines.push_back(text);
    }
    return lines;
  }
  void AddOnlineItems(std::initializer_list<long long> numbers, int itemState = 128) {
    for (long long n : numbers) {
      CString sql;
      sql.Format("insert into items(num_iid,approve_status,list_time,item_state,edit_state) "
                 "values(%lld,'instock','',%d,1);",
                 n, itemState);
      db.UserExecDML(sql);
    }
  }
  std::string ItemRow(const char* table, long long n) {
    CString sql;
    sql.Format("select approve_status,list_time,edit_state from %s where num_iid=%lld;", table, n);
    CppSQLite3Table t = db.UserGetTable(sql);
    if (t.NumRows() == 0) return "";
    t.SetRow(0);
    return std::string(t.GetStringField(0, "")) + " " + t.GetStringField(1, "") + " " + t.GetStringField(2, "");
  }
  // The waiting and done tasks as "<num_iid> <listtime text> <createtime text> <status>".
  std::vector<std::string> Tasks() {
    std::vector<std::string> tasks;
    CppSQLite3Table t =
        db.UserGetTable("select num_iid,listtime,createtime,status from intelligentgoodslisttime order by id;");
    for (int r = 0; r < t.NumRows(); ++r) {
      t.SetRow(r);
      tasks.push_back(std::string(t.GetStringField(0, "")) + " " + FormatServiceTime(t.GetIntField(1, 0)).GetString() +
                      " " + FormatServiceTime(t.GetIntField(2, 0)).GetString() + " " +
                      std::to_string(t.GetIntField(3, -1)));
    }
    return tasks;
  }

  std::vector<std::unique_ptr<RecordingDlg>> owned_;
};

}  // namespace

// Monday 10:20, the default plan, ten items: the slot that is open begins now, the next at
// their own starts; the preview shows the lines, the dialog grows once.
TEST_F(ListTimeTest, TheWorkedExample) {
  Watchdog dog;
  SetServiceClock(At(kYear, kMonth, kMonday, 10, 20));
  RecordingDlg dlg(3);
  Open(dlg, Items(10), 8192);
  EXPECT_FALSE(Visible(dlg, IDC_LISTTIME_PREVIEW_LIST));
  CRect before;
  dlg.GetWindowRect(&before);
  Click(dlg, IDC_LISTTIME_PREVIEW);
  std::vector<std::string> lines = PreviewLines(dlg);
  const char* times[] = {"10:20", "10:35", "10:50", "11:00", "11:15", "11:30", "11:45", "14:00", "14:15", "14:30"};
  ASSERT_EQ(lines.size(), 10u);
  for (int i = 0; i < 10; ++i)
    EXPECT_EQ(lines[i], "调整上架时间为:2024-06-03 " + std::string(times[i]) + ":00  宝贝编号:" + std::to_string(1001 + i));
  EXPECT_TRUE(Visible(dlg, IDC_LISTTIME_PREVIEW_LIST));
  CRect grown;
  dlg.GetWindowRect(&grown);
  EXPECT_GT(grown.Height(), before.Height() + 150);
  Click(dlg, IDC_LISTTIME_PREVIEW);
  EXPECT_EQ(PreviewLines(dlg), lines);
  CRect again;
  dlg.GetWindowRect(&again);
  EXPECT_EQ(again.Height(), grown.Height());
  EXPECT_TRUE(dlg.placed.empty());
  // Applied, each record is on sale with edit state 8.
  Click(dlg, IDC_LISTTIME_SAVE);
  ASSERT_EQ(dlg.placed.size(), 10u);
  EXPECT_EQ(dlg.placed[0], "2024-06-03 10:20:00 1001 onsale 8");
  EXPECT_EQ(dlg.applied, 1);
}

// More items go on over the following days from 10:00, and into the next week.
TEST_F(ListTimeTest, ManyItemsGoOnOverTheDaysAndWeeks) {
  Watchdog dog;
  const struct {
    int count;
    size_t lastOfFirstRun;
    const char* lastOfFirstDays;
    const char* nextAfterThem;
    const char* last;
  } cases[] = {
      {100, 26, "2024-06-03 22:45:00", "2024-06-04 10:00:00", "2024-06-06 16:00:00"},
      {500, 194, "2024-06-09 22:45:00", "2024-06-10 10:00:00", "2024-06-20 22:00:00"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> times = Place(c.count, At(kYear, kMonth, kMonday, 10, 20));
    ASSERT_EQ(times.size(), size_t(c.count));
    EXPECT_EQ(times[c.lastOfFirstRun], c.lastOfFirstDays);
    EXPECT_EQ(times[c.lastOfFirstRun + 1], c.nextAfterThem);
    EXPECT_EQ(times.back(), c.last);
  }
}

// The plan is read on the marketplace's clock whatever the machine's zone: from Friday 8 March
// 2024 10:20 in Beijing, 500 items go on over the days New York moves its clocks, exactly as
// on a machine in Beijing.
TEST_F(ListTimeTest, ThePlacingIsTheSameInEveryZone) {
  const int64_t friday = PlatformSeconds("2024-03-08 10:20:00");
  std::vector<std::string> beijing;
  {
    MachineZone machine("Asia/Shanghai");
    beijing = Place(500, friday);
  }
  ASSERT_EQ(beijing.size(), 500u);
  EXPECT_EQ(beijing.front(), "2024-03-08 10:20:00");
  EXPECT_GT(beijing.back(), std::string("2024-03-11"));
  for (const char* zone : kMachineZones) {
    SCOPED_TRACE(zone);
    MachineZone machine(zone);
    EXPECT_EQ(Place(500, friday), beijing);
  }
}

TEST_F(ListTimeTest, WhereThePlacingBegins) {
  Watchdog dog;
  const struct {
    const char* when;
    int64_t now;
    int pickDay;
    const char* first;
  } cases[] = {
      {"after the last slot", At(kYear, kMonth, kMonday, 23, 30), 0, "2024-06-04 10:00:00"},
      {"inside an unchecked slot", At(kYear, kMonth, kMonday, 12, 30), 0, "2024-06-03 14:00:00"},
      {"before the first checked slot", At(kYear, kMonth, kMonday, 9, 10), 0, "2024-06-03 10:00:00"},
      {"on a later date", At(kYear, kMonth, kMonday, 10, 20), kMonday + 2, "2024-06-05 10:00:00"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> times = Place(2, c.now, c.pickDay);
    ASSERT_EQ(times.size(), 2u) << c.when;
    EXPECT_EQ(times[0], c.first) << c.when;
  }
}

// Three items per step in a slot; the step of each day is that day's weekday value.
TEST_F(ListTimeTest, ItemsPerStepAndTheWeekdayOfEachDay) {
  Watchdog dog;
  db.UserExecDML("update plantime set commitnum=3 where plantype=3 and starttime=36000;");
  std::vector<std::string> times = Place(4, At(kYear, kMonth, kMonday, 9, 0));
  EXPECT_EQ(times, (std::vector<std::string>{"2024-06-03 10:00:00", "2024-06-03 10:00:00", "2024-06-03 10:00:00",
                                             "2024-06-03 10:15:00"}));
  db.UserExecDML("update plantime set commitnum=1, week2=30 where plantype=3 and starttime>0;");
  times = Place(7, At(kYear, kMonth, kMonday, 21, 50));
  EXPECT_EQ(times, (std::vector<std::string>{"2024-06-03 21:50:00", "2024-06-03 22:00:00", "2024-06-03 22:15:00",
                                             "2024-06-03 22:30:00", "2024-06-03 22:45:00", "2024-06-04 10:00:00",
                                             "2024-06-04 10:30:00"}));
}

// A slot with no item per step places nothing and lets the placing end; minutes below 0
// count as 0 (every remaining item at the slot's start).
TEST_F(ListTimeTest, PlanValuesThatPlaceNothing) {
  Watchdog dog;
  db.UserExecDML("update plantime set commitnum=0 where plantype=3 and starttime=36000;");
  db.UserExecDML("update plantime set week1=-15 where plantype=3 and starttime=39600;");
  std::vector<std::string> times = Place(5, At(kYear, kMonth, kMonday, 9, 0));
  EXPECT_EQ(times, std::vector<std::string>(5, "2024-06-03 11:00:00"));
  db.UserExecDML("update plantime set commitnum=0, week0=0, week1=0, week2=0, week3=0, week4=0, week5=0, week6=0 "
                 "where plantype=3;");
  EXPECT_TRUE(Place(5, At(kYear, kMonth, kMonday, 9, 0)).empty());
  db.UserExecDML("update plantime set ischeck=0 where plantype=3;");
  EXPECT_TRUE(Place(5, At(kYear, kMonth, kMonday, 9, 0)).empty());
  EXPECT_TRUE(Boxes().empty());
}

// A start date in the past or none at all: its message, nothing placed, nothing applied.
TEST_F(ListTimeTest, PastAndMissingStartDatesAreRefused) {
  Watchdog dog;
  SetServiceClock(At(kYear, kMonth, kMonday, 10, 20));
  RecordingDlg dlg(3);
  Open(dlg, Items(3), 8192);
  PickDate(dlg, kMonday - 1);
  Click(dlg, IDC_LISTTIME_SAVE);
  HWND picker = ::GetDlgItem(dlg.m_hWnd, IDC_LISTTIME_START_DATE);
  ::SetWindowLongPtr(picker, GWL_STYLE, ::GetWindowLongPtr(picker, GWL_STYLE) | DTS_SHOWNONE);
  ASSERT_TRUE(dlg.SendDlgItemMessage(IDC_LISTTIME_START_DATE, DTM_SETSYSTEMTIME, GDT_NONE, 0));
  Click(dlg, IDC_LISTTIME_PREVIEW);
  EXPECT_EQ(Boxes(), (std::vector<std::string>{"指定的起始日期小于当前日期，请重新指定", "请输入上架起始时间"}));
  EXPECT_TRUE(dlg.placed.empty());
  EXPECT_EQ(dlg.applied, 0);
  EXPECT_TRUE(PreviewLines(dlg).empty());
}

// Command 32017's dialog on online items: the plan's unsaved changes hold the preview and the
// save back; saving writes the records and enables the upload, which starts the list-time
// upload once; closing asks the item lists (another thread's window) to reload, only after a
// save.
TEST_F(ListTimeTest, TheRecordsDialogWritesUploadsAndAsksForAReload) {
  Watchdog dog;
  std::vector<WPARAM> reloads;
  std::mutex reloadMutex;
  WindowThread goods([&](HWND, UINT msg, WPARAM wp, LPARAM) -> LRESULT {
    if (msg != WM_GOODS_RELOAD_VIEWS) return -2;
    std::lock_guard<std::mutex> lock(reloadMutex);
    reloads.push_back(wp);
    return 0;
  });
  host.goodsFrame = goods.hwnd();
  AddOnlineItems({1001, 1002, 1003});
  SetServiceClock(At(kYear, kMonth, kMonday, 10, 20));

  CUpdateGoodsListTimeDlg unsaved;
  Open(unsaved, Items(3), 128);
  unsaved.SendMessage(WM_COMMAND, IDCANCEL);

  CUpdateGoodsListTimeDlg dlg;
  Open(dlg, Items(3), 128);
  EXPECT_EQ(TextOf(dlg.m_hWnd), "批量均匀上架计划");
  EXPECT_TRUE(Visible(dlg, IDC_LISTTIME_UPLOAD));
  EXPECT_FALSE(Enabled(dlg, IDC_LISTTIME_UPLOAD));
  EXPECT_TRUE(Visible(*dlg.GetPlanEditor(), IDC_PLANTIME_SPREAD));
  dlg.GetPlanEditor()->SetDlgItemText(IDC_PLANTIME_MINUTES, "20");
  EXPECT_FALSE(Enabled(dlg, IDC_LISTTIME_PREVIEW));
  EXPECT_FALSE(Enabled(dlg, IDC_LISTTIME_SAVE));
  Click(*dlg.GetPlanEditor(), IDC_PLANTIME_SAVE);
  EXPECT_TRUE(Enabled(dlg, IDC_LISTTIME_PREVIEW));
  EXPECT_TRUE(Enabled(dlg, IDC_LISTTIME_SAVE));

  Click(dlg, IDC_LISTTIME_SAVE);
  EXPECT_EQ(ItemRow("items", 1001), "onsale 2024-06-03 10:20:00 8");
  EXPECT_EQ(ItemRow("items", 1002), "onsale 2024-06-03 10:40:00 8");
  EXPECT_EQ(ItemRow("items", 1003), "onsale 2024-06-03 11:00:00 8");
  EXPECT_EQ(dlg.IsSaved(), 1);
  EXPECT_TRUE(Enabled(dlg, IDC_LISTTIME_UPLOAD));
  Click(dlg, IDC_LISTTIME_UPLOAD);
  EXPECT_FALSE(Enabled(dlg, IDC_LISTTIME_UPLOAD));
  EXPECT_EQ(host.uploads, (std::vector<std::vector<long long>>{{1001, 1002, 1003}}));
  {
    std::lock_guard<std::mutex> lock(reloadMutex);
    EXPECT_TRUE(reloads.empty());
  }
  dlg.SendMessage(WM_COMMAND, IDCANCEL);
  std::lock_guard<std::mutex> lock(reloadMutex);
  EXPECT_EQ(reloads, std::vector<WPARAM>{4080});
}

// Local items keep their table, and the upload stays hidden.
TEST_F(ListTimeTest, TheRecordsDialogOnLocalItems) {
  Watchdog dog;
  db.UserExecDML("insert into local_items(num_iid,approve_status,item_state,edit_state) values(7,'instock',1,9);");
  SetServiceClock(At(kYear, kMonth, kMonday, 14, 5));
  CUpdateGoodsListTimeDlg dlg;
  Open(dlg, Items(1, 7), 1);
  EXPECT_FALSE(Visible(dlg, IDC_LISTTIME_UPLOAD));
  Click(dlg, IDC_LISTTIME_SAVE);
  EXPECT_EQ(ItemRow("local_items", 7), "onsale 2024-06-03 14:05:00 8");
}

// Command 32033's dialog: one waiting task per item, then IDOK; a second add moves an item's
// waiting task, and an item whose task is done gets a new one.
TEST_F(ListTimeTest, TheTaskDialogAddsAndMovesWaitingTasks) {
  Watchdog dog;
  int captionChecks = 0;
  UiSetModalDialogHook([&](CDialog* d) {
    if (TextOf(d->m_hWnd) == "批量添加线上在售宝贝均匀调整上架时间任务" && !Visible(*d, IDC_LISTTIME_UPLOAD))
      ++captionChecks;
    Click(*d, IDC_LISTTIME_SAVE);
  });
  SetServiceClock(At(kYear, kMonth, kMonday, 10, 20));
  CIntelligentGoodsListTimeDlg first;
  first.SetGoods(Items(2), 8192);
  EXPECT_EQ(first.DoModal(), IDOK);
  EXPECT_EQ(Tasks(), (std::vector<std::string>{"1001 2024-06-03 10:20:00 2024-06-03 10:20:00 0",
                                               "1002 2024-06-03 10:35:00 2024-06-03 10:20:00 0"}));

  db.UserExecDML("update intelligentgoodslisttime set status=1 where num_iid='1002';");
  SetServiceClock(At(kYear, kMonth, kMonday, 14, 40));
  CIntelligentGoodsListTimeDlg second;
  second.SetGoods(Items(2), 8192);
  EXPECT_EQ(second.DoModal(), IDOK);
  EXPECT_EQ(Tasks(), (std::vector<std::string>{"1001 2024-06-03 14:40:00 2024-06-03 14:40:00 0",
                                               "1002 2024-06-03 10:35:00 2024-06-03 10:20:00 1",
                                               "1002 2024-06-03 14:55:00 2024-06-03 14:40:00 0"}));
  EXPECT_EQ(captionChecks, 2);

  // A plan without a checked slot places nothing: the dialog stays open until it is closed.
  db.UserExecDML("update plantime set ischeck=0 where plantype=3;");
  UiSetModalDialogHook([&](CDialog* d) {
    Click(*d, IDC_LISTTIME_SAVE);
    if (::IsWindowVisible(d->m_hWnd)) d->SendMessage(WM_COMMAND, IDCANCEL);
  });
  CIntelligentGoodsListTimeDlg none;
  none.SetGoods(Items(2), 8192);
  EXPECT_EQ(none.DoModal(), IDCANCEL);
  EXPECT_EQ(Tasks().size(), 3u);
}

TEST_F(ListTimeTest, Pictures) {
  Watchdog dog;
  AddOnlineItems({600123400001, 600123400002});
  SetServiceClock(At(kYear, kMonth, kMonday, 10, 20));
  CUpdateGoodsListTimeDlg dlg;
  Open(dlg, Items(10, 600123400001), 128);
  Click(dlg, IDC_LISTTIME_PREVIEW);
  dlg.ShowWindow(SW_SHOW);
  UiPumpFor(150);
  UiTestSavePng(dlg.m_hWnd, "list_time_dialog_preview");

  CIntelligentGoodsListTimeDlg tasks;
  Open(tasks, Items(3, 600123400001), 8192);
  tasks.ShowWindow(SW_SHOW);
  UiPumpFor(150);
  UiTestSavePng(tasks.m_hWnd, "list_time_task_dialog");
}

}  // namespace list_time_test
