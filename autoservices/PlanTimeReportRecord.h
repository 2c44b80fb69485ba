#pragma once
// One slot row of the plan grid: the slot's text with its check box (the slot is used), the
// number of items per step and the minutes between two steps on each weekday (Sunday first),
// the last eight edited in place.

#include <array>

#include "platform/ui/ReportControl.h"

// From the grid to its parent: a cell was edited or a slot's check box changed.
#define WM_PLANTIME_CELL_CHANGED 1933

// The values of a row in GetValues/SetValues order.
enum PlanTimeValue {
  PLANTIME_CHECKED = 0,
  PLANTIME_START = 1,
  PLANTIME_END = 2,
  PLANTIME_COUNT = 3,
  PLANTIME_WEEK0 = 4,  // Sunday; PLANTIME_WEEK0 + 6 Saturday
  PLANTIME_VALUE_COUNT = 11,
};
// A slot row's values in that order.
using PlanTimeRow = std::array<int, PLANTIME_VALUE_COUNT>;

// The slot's text "%02d:%02d-%02d:%02d" with a check box; it tells the grid's parent of every
// change of its check state.
class CPlanTimeReportRecordTimeItem : public CXTPReportRecordItemText {
 public:
  CPlanTimeReportRecordTimeItem(int start, int end, BOOL checked);
  // "09:00-10:00": hours, and ":30" for a bound that is not on a whole hour.
  static CString SlotText(int start, int end);
  void SetSlot(int start, int end) { SetValue(SlotText(start, end)); }
  void SetCheckedState(BOOL checked);
  // After the report's own handling of the click: a new check state goes to the parent as
  // WM_PLANTIME_CELL_CHANGED.
  void OnClick(XTP_REPORTRECORDITEM_CLICKARGS* pClickArgs) override;

 private:
  BOOL m_bLastChecked;
};

class CPlanTimeReportRecord : public CXTPReportRecord {
 public:
  // A slot (seconds after midnight, end exclusive) with its items per step and the minutes
  // per step from Sunday to Saturday; not checked.
  CPlanTimeReportRecord(int start, int end, int itemsPerStep, const int minutes[7]);
  // The eleven values: checked, start, end, items per step, the seven minute values.
  void GetValues(int values[PLANTIME_VALUE_COUNT]) const;
  // The same eleven values; the slot's text follows.
  void SetValues(const int values[PLANTIME_VALUE_COUNT]);
  CPlanTimeReportRecordTimeItem* GetTimeItem() const { return m_pTimeItem; }

 private:
  int m_nStart;
  int m_nEnd;
  CPlanTimeReportRecordTimeItem* m_pTimeItem;
  CXTPReportRecordItemNumber* m_pCountItem;
  CXTPReportRecordItemNumber* m_pWeekItems[7];
};
