/*
 * Builds one grid row from nine cells and turns it into eleven integers and back. A number cell
 * sends WM_PLANTIME_CELL_CHANGED to the grid's parent when it is edited, the time cell when a
 * click leaves a new check state. Start and end are kept in the record itself, since the time cell
 * holds them only as text.
 */
#include "autoservices/PlanTimeReportRecord.h"

#include <climits>
#include <cmath>

namespace {

// A number cell of the grid: an edit tells the grid's parent before the value is taken.
class CPlanTimeNumberItem : public CXTPReportRecordItemNumber {
 public:
  explicit CPlanTimeNumberItem(int value) : CXTPReportRecordItemNumber(value) {}
  void OnEditChanged(XTP_REPORTRECORDITEM_ARGS* pItemArgs, LPCSTR szText) override {
    CWnd* parent = pItemArgs && pItemArgs->pControl ? pItemArgs->pControl->GetParent() : nullptr;
    // Sent, not posted: the parent's handler has finished before the base class sees the new text.
    if (parent) parent->SendMessage(WM_PLANTIME_CELL_CHANGED);
    CXTPReportRecordItemNumber::OnEditChanged(pItemArgs, szText);
  }
};

// A cell's number as the plan stores it; a typed value beyond the integers is held at their ends.
int PlanTimeCellValue(double value) {
  // NaN compares false with both bounds, so it has to be caught before the cast, which is
  // undefined for it. Fractions are cut towards zero: 2.9 becomes 2.
  if (std::isnan(value)) return 0;
  if (value <= INT_MIN) return INT_MIN;
  if (value >= INT_MAX) return INT_MAX;
  return static_cast<int>(value);
}

int SlotMinutes(int seconds) { return seconds % 3600 != 0 ? 30 : 0; }

}  // namespace

// ---- the slot's text -----------------------------------------------------------------------------

CPlanTimeReportRecordTimeItem::CPlanTimeReportRecordTimeItem(int start, int end, BOOL checked)
    : CXTPReportRecordItemText(SlotText(start, end)), m_bLastChecked(checked) {
  HasCheckbox(TRUE);
  SetChecked(checked);
  SetEditable(FALSE);
}

CString CPlanTimeReportRecordTimeItem::SlotText(int start, int end) {
  CString text;
  // 32400 and 82800 give "09:00-23:00", and a bound of 34200 leaves a rest of 1800 and reads
  // 09:30.
  text.Format("%02d:%02d-%02d:%02d", start / 3600, SlotMinutes(start), end / 3600, SlotMinutes(end));
  return text;
}

// Sets the remembered state along with the box, so a change made by the program is not reported at
// the user's next click.
void CPlanTimeReportRecordTimeItem::SetCheckedState(BOOL checked) {
  SetChecked(checked);
  m_bLastChecked = checked;
}

void CPlanTimeReportRecordTimeItem::OnClick(XTP_REPORTRECORDITEM_CLICKARGS* pClickArgs) {
  CXTPReportRecordItemText::OnClick(pClickArgs);
  // The base class has toggled the box by now if the click hit it; an equal state means the click
  // changed nothing, and the parent is not told.
  if (IsChecked() == m_bLastChecked) return;
  m_bLastChecked = IsChecked();
  CWnd* parent = pClickArgs && pClickArgs->pControl ? pClickArgs->pControl->GetParent() : nullptr;
  if (parent) parent->SendMessage(WM_PLANTIME_CELL_CHANGED);
}

// ---- the row ---------------------------------------------------------------------------------------

CPlanTimeReportRecord::CPlanTimeReportRecord(int start, int end, int itemsPerStep, const int minutes[7])
    : m_nStart(start), m_nEnd(end) {
  // Cells are added in the column order of CPlanTimeReport::Create: time, items, then Sunday to
  // Saturday.
  m_pTimeItem = static_cast<CPlanTimeReportRecordTimeItem*>(AddItem(new CPlanTimeReportRecordTimeItem(start, end, FALSE)));
  m_pCountItem = static_cast<CXTPReportRecordItemNumber*>(AddItem(new CPlanTimeNumberItem(itemsPerStep)));
  for (int day = 0; day < 7; ++day)
    m_pWeekItems[day] = static_cast<CXTPReportRecordItemNumber*>(AddItem(new CPlanTimeNumberItem(minutes[day])));
}

void CPlanTimeReportRecord::GetValues(int values[PLANTIME_VALUE_COUNT]) const {
  values[PLANTIME_CHECKED] = m_pTimeItem->IsChecked() ? 1 : 0;
  values[PLANTIME_START] = m_nStart;
  values[PLANTIME_END] = m_nEnd;
  values[PLANTIME_COUNT] = PlanTimeCellValue(m_pCountItem->GetValue());
  for (int day = 0; day < 7; ++day) values[PLANTIME_WEEK0 + day] = PlanTimeCellValue(m_pWeekItems[day]->GetValue());
}

void CPlanTimeReportRecord::SetValues(const int values[PLANTIME_VALUE_COUNT]) {
  m_pTimeItem->SetCheckedState(values[PLANTIME_CHECKED] != 0);
  m_nStart = values[PLANTIME_START];
  m_nEnd = values[PLANTIME_END];
  m_pTimeItem->SetSlot(m_nStart, m_nEnd);
  m_pCountItem->SetValue(values[PLANTIME_COUNT]);
  for (int day = 0; day < 7; ++day) m_pWeekItems[day]->SetValue(values[PLANTIME_WEEK0 + day]);
}
