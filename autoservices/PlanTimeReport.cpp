/*
 * Moves a weekly plan between table plantime and the rows of a report grid. LoadPlan and Generate
 * both empty the grid, keep the five parameters and rebuild the rows, the one from the database,
 * the other by cutting the day into slots; SavePlan reads the rows back with GetValues and hands
 * them to WritePlan. ReadSlots and WritePlan are static and need no grid, so a plan can be read or
 * replaced without a window. Create comes before LoadPlan and SavePlan, because it sets the plan
 * type they work on.
 */
#include "autoservices/PlanTimeReport.h"

#include <algorithm>

#include "autoservices/AutoServicesHost.h"
#include "store/LocalDB.h"

namespace {

// Null when there is no host or the host has no database; the callers then read nothing or write
// nothing.
CLocalDB* PlanTimeDB() {
  IAutoServicesHost* host = GetAutoServicesHost();
  return host ? host->LocalDB() : nullptr;
}

const char* const kPlanTimeWeekdays[7] = {"周日", "周一", "周二", "周三", "周四", "周五", "周六"};

}  // namespace

BOOL CPlanTimeReport::Create(int planType, const RECT& rect, CWnd* parent, UINT id) {
  m_nPlanType = planType;
  if (!CXTPReportControl::Create(WS_CHILD | WS_VISIBLE | WS_BORDER, rect, parent, id)) return FALSE;
  CXTPReportColumn* slot = AddColumn(new CXTPReportColumn(0, "时间段", 200));
  slot->SetEditable(FALSE);
  slot->SetSortable(FALSE);
  AddColumn(new CXTPReportColumn(1, "个/次", 100))->SetSortable(FALSE);
  // The names run from Sunday, like week0 to week6 in the table, so day 0 is column 2 and Saturday
  // column 8.
  for (int day = 0; day < 7; ++day)
    AddColumn(new CXTPReportColumn(2 + day, kPlanTimeWeekdays[day], 100))->SetSortable(FALSE);
  GetReportHeader()->SetAutoColumnSizing(TRUE);
  AllowEdit(TRUE);
  SetMultipleSelection(FALSE);
  AdjustColumns();
  return TRUE;
}

void CPlanTimeReport::KeepParameters(int dayStart, int dayEnd, int slotLength, int itemsPerStep,
                                     int minutesPerStep) {
  m_nDayStart = dayStart;
  m_nDayEnd = dayEnd;
  m_nSlotLength = slotLength;
  m_nItemsPerStep = itemsPerStep;
  m_nMinutesPerStep = minutesPerStep;
}

std::vector<PlanTimeRow> CPlanTimeReport::ReadSlots(int planType) {
  std::vector<PlanTimeRow> slots;
  CLocalDB* db = PlanTimeDB();
  if (!db) return slots;
  CString sql;
  sql.Format("select ischeck,starttime,endtime,commitnum,week0,week1,week2,week3,week4,week5,week6 from plantime "
             "where starttime>0 and endtime>0 and plantype=%d order by id ASC;",
             planType);
  CppSQLite3Table rows = db->UserGetTable(sql);
  for (int row = 0; row < rows.NumRows(); ++row) {
    rows.SetRow(row);
    PlanTimeRow slot;
    // The select list stands in PlanTimeValue order, so column i lands in slot[i]; a column moved
    // in the query has to move in the enum too.
    for (int i = 0; i < PLANTIME_VALUE_COUNT; ++i) slot[i] = rows.GetIntField(i, 0);
    slots.push_back(slot);
  }
  return slots;
}

void CPlanTimeReport::WritePlan(int planType, int dayStart, int dayEnd, int slotLength, int itemsPerStep,
                                int minutesPerStep, const std::vector<PlanTimeRow>& slots) {
  CLocalDB* db = PlanTimeDB();
  if (!db) return;
  const char* insert =
      "insert into plantime(plantype,ischeck,starttime,endtime,commitnum,week0,week1,week2,week3,week4,week5,week6) "
      "values(%d,%d,%d,%d,%d,%d,%d,%d,%d,%d,%d,%d);";
  CString script = "begin transaction;";
  CString line;
  line.Format("delete from plantime where plantype=%d;", planType);
  script += line;
  // The header row borrows slot columns: items in commitnum, minutes in week0, the day's start and
  // end in week1 and week2, the slot length in week3. Its start and end of 0 are what LoadPlan
  // finds it by and what ReadSlots leaves out.
  line.Format(insert, planType, 0, 0, 0, itemsPerStep, minutesPerStep, dayStart, dayEnd, slotLength, 0, 0, 0);
  script += line;
  for (const PlanTimeRow& v : slots) {
    line.Format(insert, planType, v[PLANTIME_CHECKED], v[PLANTIME_START], v[PLANTIME_END], v[PLANTIME_COUNT],
                v[PLANTIME_WEEK0], v[PLANTIME_WEEK0 + 1], v[PLANTIME_WEEK0 + 2], v[PLANTIME_WEEK0 + 3],
                v[PLANTIME_WEEK0 + 4], v[PLANTIME_WEEK0 + 5], v[PLANTIME_WEEK0 + 6]);
    script += line;
  }
  script += "commit;";
  db->UserExecDML(script);
}

void CPlanTimeReport::LoadPlan() {
  ResetContent(FALSE);
  // These values stay when there is no database or no header row; slot rows are still loaded
  // without a header.
  KeepParameters(32400, 82800, 86400, 5, 15);
  if (CLocalDB* db = PlanTimeDB()) {
    CString sql;
    sql.Format("select commitnum,week0,week1,week2,week3 from plantime where starttime=0 and endtime=0 and plantype=%d;",
               m_nPlanType);
    CppSQLite3Table header = db->UserGetTable(sql);
    if (header.NumRows() > 0) {
      header.SetRow(0);
      // The query yields items, minutes, start, end, length, while KeepParameters takes start,
      // end, length, items, minutes; hence 2, 3, 4, 0, 1.
      KeepParameters(header.GetIntField(2, 0), header.GetIntField(3, 0), header.GetIntField(4, 0),
                     header.GetIntField(0, 0), header.GetIntField(1, 0));
    }
  }
  for (const PlanTimeRow& slot : ReadSlots(m_nPlanType)) {
    auto* record =
        new CPlanTimeReportRecord(slot[PLANTIME_START], slot[PLANTIME_END], slot[PLANTIME_COUNT], &slot[PLANTIME_WEEK0]);
    record->GetTimeItem()->SetCheckedState(slot[PLANTIME_CHECKED] == 1);
    AddRecord(record);
  }
  Populate();
}

void CPlanTimeReport::Generate(int dayStart, int dayEnd, int slotLength, int itemsPerStep, int minutesPerStep) {
  ResetContent(FALSE);
  KeepParameters(dayStart, dayEnd, slotLength, itemsPerStep, minutesPerStep);
  const int minutes[7] = {minutesPerStep, minutesPerStep, minutesPerStep, minutesPerStep,
                          minutesPerStep, minutesPerStep, minutesPerStep};
  // A slot length below a second would never reach the end.
  if (slotLength > 0) {
    for (long long t = dayStart; t < dayEnd;) {
      // The last slot is cut at the day's end: 32400 to 82800 in slots of 14400 gives 09:00,
      // 13:00, 17:00 and a short 21:00-23:00. The sum is formed in long long, so a very large slot
      // length cannot overflow it.
      long long u = std::min<long long>(t + slotLength, dayEnd);
      auto* record = new CPlanTimeReportRecord(int(t), int(u), itemsPerStep, minutes);
      record->GetTimeItem()->SetCheckedState(TRUE);
      AddRecord(record);
      t = u;
    }
  }
  Populate();
}

void CPlanTimeReport::SavePlan(int dayStart, int dayEnd, int slotLength, int itemsPerStep, int minutesPerStep) {
  KeepParameters(dayStart, dayEnd, slotLength, itemsPerStep, minutesPerStep);
  std::vector<PlanTimeRow> slots(GetPlanRecordCount());
  // GetValues writes PLANTIME_VALUE_COUNT integers, exactly the size of the array passed to it.
  for (int i = 0; i < GetPlanRecordCount(); ++i) GetPlanRecord(i)->GetValues(slots[i].data());
  WritePlan(m_nPlanType, dayStart, dayEnd, slotLength, itemsPerStep, minutesPerStep, slots);
}

// Reads a row's eleven values, lets the change alter some and writes all of them back, so the
// check and the times survive a change of the numbers. The cells pass through int on the way: a
// typed 2.5 comes back as 2.
template <class Change>
void CPlanTimeReport::ChangeAllRows(Change change) {
  for (int i = 0; i < GetPlanRecordCount(); ++i) {
    int v[PLANTIME_VALUE_COUNT];
    GetPlanRecord(i)->GetValues(v);
    change(v);
    GetPlanRecord(i)->SetValues(v);
  }
  RedrawControl();
}

void CPlanTimeReport::SetItemsPerStepAll(int itemsPerStep) {
  m_nItemsPerStep = itemsPerStep;
  ChangeAllRows([&](int* v) { v[PLANTIME_COUNT] = itemsPerStep; });
}

void CPlanTimeReport::SetMinutesPerStepAll(int minutesPerStep) {
  m_nMinutesPerStep = minutesPerStep;
  ChangeAllRows([&](int* v) { std::fill(v + PLANTIME_WEEK0, v + PLANTIME_WEEK0 + 7, minutesPerStep); });
}

// Counts the boxes as they stand in the grid, saved or not.
int CPlanTimeReport::CountChecked() {
  int checked = 0;
  for (int i = 0; i < GetPlanRecordCount(); ++i)
    if (GetPlanRecord(i)->GetTimeItem()->IsChecked()) ++checked;
  return checked;
}
