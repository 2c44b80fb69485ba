// The plan grid and its editor (dialog 239) over the seeded plantime table: the default plan,
// generated slots, the load fallbacks, save and load, the spreading over seven days and the
// notices to the notify window.
#include "autoservices/tests/AutoServicesFixture.h"

#include "autoservices/PlanTimeDlg.h"
#include "platform/ui/Controls.h"
#include "platform/ui/FrameWnd.h"
#include "platform/user/tests/UserTestSupport.h"

namespace plan_time_test {

using namespace autoservices_fixture;

namespace {

// The editor's parent and notify window: keeps every 2025 it hears.
class PlanHost : public CFrameWnd {
 public:
  std::vector<int> states;
  DECLARE_MESSAGE_MAP()
 protected:
  LRESULT OnState(WPARAM wParam, LPARAM) {
    states.push_back(int(wParam));
    return 0;
  }
};

BEGIN_MESSAGE_MAP(PlanHost, CFrameWnd)
  ON_MESSAGE(WM_PLANTIME_STATE, OnState)
END_MESSAGE_MAP()

// A row as "09:00-10:00 1 15 15 15 15 15 15 15", with "*" before the text of a checked one.
std::string RowText(CPlanTimeReportRecord* record) {
  int v[PLANTIME_VALUE_COUNT];
  record->GetValues(v);
  std::string text = (v[PLANTIME_CHECKED] ? "*" : "") + std::string(record->GetTimeItem()->GetValue());
  for (int i = PLANTIME_COUNT; i < PLANTIME_VALUE_COUNT; ++i) text += " " + std::to_string(v[i]);
  return text;
}

class PlanTimeTest : public AutoServicesTest {
 protected:
  void SetUp() override {
    AutoServicesTest::SetUp();
    host_ = new PlanHost;
    ASSERT_TRUE(host_->Create(nullptr, "plan", WS_OVERLAPPEDWINDOW, CRect(0, 0, 800, 500)));
  }
  void TearDown() override {
    delete dlg_;
    dlg_ = nullptr;
    if (host_->GetSafeHwnd()) host_->DestroyWindow();  // the frame deletes itself
    AutoServicesTest::TearDown();
  }
  CPlanTimeDlg& Open(int planType = 2) {
    dlg_ = new CPlanTimeDlg(planType, host_);
    EXPECT_TRUE(dlg_->Create(host_));
    dlg_->MoveWindow(0, 0, 770, 430);
    host_->states.clear();
    return *dlg_;
  }
  CPlanTimeReport& Grid() { return *dlg_->GetReport(); }
  std::vector<std::string> Rows() {
    std::vector<std::string> rows;
    for (int i = 0; i < Grid().GetPlanRecordCount(); ++i) rows.push_back(RowText(Grid().GetPlanRecord(i)));
    return rows;
  }
  std::vector<std::string> CheckedSlots() {
    std::vector<std::string> slots;
    for (const std::string& row : Rows())
      if (row[0] == '*') slots.push_back(row.substr(1, 11));
    return slots;
  }
  std::string Selected(int id) {
    char text[64] = {0};
    LRESULT index = dlg_->SendDlgItemMessage(id, CB_GETCURSEL);
    dlg_->SendDlgItemMessage(id, CB_GETLBTEXT, WPARAM(index), reinterpret_cast<LPARAM>(text));
    return text;
  }
  void Select(int id, int index) {
    dlg_->SendDlgItemMessage(id, CB_SETCURSEL, WPARAM(index));
    dlg_->SendMessage(WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), reinterpret_cast<LPARAM>(::GetDlgItem(dlg_->m_hWnd, id)));
  }
  int PlanRows(int planType) {
    CString sql;
    sql.Format("select count(*) from plantime where plantype=%d;", planType);
    return IntOf(sql);
  }

  PlanHost* host_ = nullptr;
  CPlanTimeDlg* dlg_ = nullptr;
};

const std::vector<std::string> kDefaultChecked = {"10:00-11:00", "11:00-12:00", "14:00-15:00", "15:00-16:00",
                                                  "16:00-17:00", "21:00-22:00", "22:00-23:00"};

}  // namespace

// The seeded plan and "恢复默认计划" after the plan was changed and saved: thirteen hourly
// slots (none for 18:00-19:00), 10-12, 14-17 and 21-23 checked, and the combos and edits set
// from the header; the other plan types keep their rows.
TEST_F(PlanTimeTest, TheDefaultPlanHasThirteenSlots) {
  Watchdog dog;
  CPlanTimeDlg& dlg = Open();
  auto check = [&] {
    std::vector<std::string> rows = Rows();
    ASSERT_EQ(rows.size(), 13u);
    EXPECT_EQ(rows[0], "09:00-10:00 1 15 15 15 15 15 15 15");
    EXPECT_EQ(rows[9], "19:00-20:00 1 15 15 15 15 15 15 15");
    EXPECT_EQ(CheckedSlots(), kDefaultChecked);
    EXPECT_EQ(Selected(IDC_PLANTIME_DAY_START), "9点");
    EXPECT_EQ(Selected(IDC_PLANTIME_DAY_END), "23点");
    EXPECT_EQ(Selected(IDC_PLANTIME_SLOT_LENGTH), "1个小时");
    EXPECT_EQ(ItemText(dlg, IDC_PLANTIME_MINUTES), "15");
    EXPECT_EQ(ItemText(dlg, IDC_PLANTIME_ITEMS), "1");
  };
  check();
  EXPECT_FALSE(Visible(dlg, IDC_PLANTIME_SPREAD));
  Select(IDC_PLANTIME_DAY_START, 0);
  dlg.SetDlgItemText(IDC_PLANTIME_ITEMS, "4");
  Click(dlg, IDC_PLANTIME_SAVE);
  EXPECT_EQ(PlanRows(2), 24);
  Click(dlg, IDC_PLANTIME_DEFAULT);
  check();
  EXPECT_EQ(PlanRows(2), 14);
  EXPECT_EQ(IntOf("select count(*) from plantime where plantype=2 and ischeck=1;"), 7);
  EXPECT_EQ(IntOf("select week3 from plantime where plantype=2 and starttime=0 and endtime=0;"), 3600);
  EXPECT_EQ(PlanRows(3), 14);
}

TEST_F(PlanTimeTest, GenerateMakesCheckedSlotsFromStartToEnd) {
  Watchdog dog;
  Open();
  const struct {
    int start, end, length;
    std::vector<std::string> slots;
  } cases[] = {
      {9 * 3600, 23 * 3600, 3600, {"09:00-10:00", "10:00-11:00", "11:00-12:00", "12:00-13:00", "13:00-14:00",
                                   "14:00-15:00", "15:00-16:00", "16:00-17:00", "17:00-18:00", "18:00-19:00",
                                   "19:00-20:00", "20:00-21:00", "21:00-22:00", "22:00-23:00"}},
      {23 * 3600, 9 * 3600, 3600, {}},
      {9 * 3600, 11 * 3600, 1800, {"09:00-09:30", "09:30-10:00", "10:00-10:30", "10:30-11:00"}},
      {9 * 3600, 23 * 3600, 86400, {"09:00-23:00"}},
      {22 * 3600, 24 * 3600, 7200, {"22:00-24:00"}},
  };
  for (const auto& c : cases) {
    Grid().Generate(c.start, c.end, c.length, 2, 20);
    EXPECT_EQ(CheckedSlots(), c.slots) << c.start << "-" << c.end;
    EXPECT_EQ(Grid().CountChecked(), int(c.slots.size()));
    if (!c.slots.empty()) {
      EXPECT_EQ(Rows()[0].substr(13), "2 20 20 20 20 20 20 20");
    }
  }
}

// Without a header row the editor starts from 5 items every 15 minutes, 9 to 23 o'clock in
// one slot of a day; without slot rows the grid is empty.
TEST_F(PlanTimeTest, LoadFallsBackWithoutHeaderOrSlots) {
  Watchdog dog;
  db.UserExecDML("delete from plantime where plantype=2;");
  CPlanTimeDlg& dlg = Open();
  EXPECT_EQ(Grid().GetPlanRecordCount(), 0);
  EXPECT_EQ(Grid().GetDayStart(), 32400);
  EXPECT_EQ(Grid().GetDayEnd(), 82800);
  EXPECT_EQ(Grid().GetSlotLength(), 86400);
  EXPECT_EQ(Grid().GetItemsPerStep(), 5);
  EXPECT_EQ(Grid().GetMinutesPerStep(), 15);
  EXPECT_EQ(Selected(IDC_PLANTIME_SLOT_LENGTH), "24个小时");
  EXPECT_EQ(ItemText(dlg, IDC_PLANTIME_ITEMS), "5");
  // Slots without a header: the rows, with the fallback parameters.
  db.UserExecDML("insert into plantime(plantype,ischeck,starttime,endtime,commitnum,week0,week1,week2,week3,week4,"
                 "week5,week6) values(2,1,36000,37800,3,1,2,3,4,5,6,7);");
  Grid().LoadPlan();
  EXPECT_EQ(Rows(), std::vector<std::string>{"*10:00-10:30 3 1 2 3 4 5 6 7"});
  EXPECT_EQ(Grid().GetItemsPerStep(), 5);
}

// A saved plan loads as it was saved, cell edits and check boxes included; a slot that starts
// at midnight is saved but not loaded again.
TEST_F(PlanTimeTest, SavedPlansLoadAgain) {
  Watchdog dog;
  Open();
  Grid().Generate(0, 3 * 3600, 1800, 2, 10);
  int v[PLANTIME_VALUE_COUNT];
  CPlanTimeReportRecord* third = Grid().GetPlanRecord(2);
  third->GetValues(v);
  v[PLANTIME_CHECKED] = 0;
  v[PLANTIME_COUNT] = 4;
  v[PLANTIME_WEEK0 + 1] = 45;
  third->SetValues(v);
  Grid().SavePlan(0, 3 * 3600, 1800, 2, 10);
  EXPECT_EQ(PlanRows(2), 7);

  CPlanTimeReport again;
  ASSERT_TRUE(again.Create(2, CRect(0, 0, 600, 300), host_, 1449));
  again.LoadPlan();
  ASSERT_EQ(again.GetPlanRecordCount(), 5);
  EXPECT_EQ(RowText(again.GetPlanRecord(0)), "*00:30-01:00 2 10 10 10 10 10 10 10");
  EXPECT_EQ(RowText(again.GetPlanRecord(1)), "01:00-01:30 4 10 45 10 10 10 10 10");
  EXPECT_EQ(again.GetDayStart(), 0);
  EXPECT_EQ(again.GetDayEnd(), 3 * 3600);
  EXPECT_EQ(again.GetSlotLength(), 1800);
  EXPECT_EQ(again.GetItemsPerStep(), 2);
  EXPECT_EQ(again.GetMinutesPerStep(), 10);
  again.DestroyWindow();
}

// "七天内智能均匀分布": the minutes per step that spread the items over the checked slots of
// a week, never more than a slot; nothing without items per step or checked slots.
TEST_F(PlanTimeTest, SpreadingOverSevenDays) {
  Watchdog dog;
  const struct {
    int items;
    const char* perStep;
    bool uncheckAll;
    const char* minutes;
  } cases[] = {
      {100, "1", false, "29"},  // 3600 x 7 x 7 seconds / 100 steps = 1764 seconds
      {200, "1", false, "14"},
      {10, "1", false, "60"},   // a gap beyond the slot: the slot's length
      {100, "0", false, "15"},
      {100, "1", true, "15"},
  };
  for (const auto& c : cases) {
    CPlanTimeDlg& dlg = Open();
    dlg.SetItemCount(c.items);
    EXPECT_TRUE(Visible(dlg, IDC_PLANTIME_SPREAD));
    dlg.SetDlgItemText(IDC_PLANTIME_ITEMS, c.perStep);
    if (c.uncheckAll)
      for (int i = 0; i < Grid().GetPlanRecordCount(); ++i) Grid().GetPlanRecord(i)->GetTimeItem()->SetCheckedState(FALSE);
    Click(dlg, IDC_PLANTIME_SPREAD);
    EXPECT_EQ(ItemText(dlg, IDC_PLANTIME_MINUTES), c.minutes) << c.items << " " << c.perStep;
    int v[PLANTIME_VALUE_COUNT];
    Grid().GetPlanRecord(1)->GetValues(v);
    EXPECT_EQ(std::to_string(v[PLANTIME_WEEK0 + 6]), c.minutes);
    dlg.DestroyWindow();
    delete dlg_;
    dlg_ = nullptr;
  }
}

// Each control that changes the editor tells 2025 with 0, the grid's notice 1933 too; saving
// and restoring tell 1; nothing is told before the editor is filled.
TEST_F(PlanTimeTest, EveryChangeTellsTheNotifyWindow) {
  Watchdog dog;
  CPlanTimeDlg& dlg = Open();
  EXPECT_TRUE(host_->states.empty());
  Select(IDC_PLANTIME_DAY_START, 8);
  EXPECT_EQ(Grid().GetPlanRecordCount(), 15);
  Select(IDC_PLANTIME_DAY_END, 20);
  EXPECT_EQ(Grid().GetPlanRecordCount(), 13);
  Select(IDC_PLANTIME_SLOT_LENGTH, 0);
  EXPECT_EQ(Grid().GetPlanRecordCount(), 26);
  dlg.SetDlgItemText(IDC_PLANTIME_MINUTES, "20");
  EXPECT_EQ(Rows()[0], "*08:00-08:30 1 20 20 20 20 20 20 20");
  dlg.SetDlgItemText(IDC_PLANTIME_ITEMS, "x");
  EXPECT_EQ(Rows()[0], "*08:00-08:30 0 20 20 20 20 20 20 20");
  dlg.SendMessage(WM_PLANTIME_CELL_CHANGED);
  EXPECT_EQ(host_->states, std::vector<int>(6, 0));
  Click(dlg, IDC_PLANTIME_SAVE);
  EXPECT_EQ(host_->states.back(), 1);
  host_->states.clear();
  Click(dlg, IDC_PLANTIME_DEFAULT);
  EXPECT_EQ(host_->states.back(), 1);

  // The grid's own notices: a cell edit and a check box turned over by a click.
  host_->states.clear();
  CPlanTimeReportRecord* first = Grid().GetPlanRecord(0);
  XTP_REPORTRECORDITEM_CLICKARGS args;
  args.pControl = &Grid();
  first->GetItem(3)->OnEditChanged(&args, "25");
  int v[PLANTIME_VALUE_COUNT];
  first->GetValues(v);
  EXPECT_EQ(v[PLANTIME_WEEK0 + 1], 25);
  CPlanTimeReportRecordTimeItem* time = first->GetTimeItem();
  time->OnClick(&args);  // the state did not change: no notice
  time->SetChecked(!time->IsChecked());
  time->OnClick(&args);
  EXPECT_EQ(host_->states, std::vector<int>(2, 0));
}

}  // namespace plan_time_test
