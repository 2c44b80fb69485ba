#pragma once
// The grid of a weekly plan: one row per time slot of the day, with its check box (the slot
// is used), the items per step and the minutes between steps per weekday. A plan is kept per
// plan type in table plantime: a header row (starttime and endtime 0) with the editor's
// parameters, and the slot rows in id order. The grid is the editor's working copy; only
// SavePlan writes it back.

#include <vector>

#include "autoservices/PlanTimeReportRecord.h"

#define IDC_PLANTIME_GRID 1449

class CPlanTimeReport : public CXTPReportControl {
 public:
  // The control with its columns "时间段", "个/次" and the seven weekdays, sized to its width.
  BOOL Create(int planType, const RECT& rect, CWnd* parent, UINT id);

  // The parameters and the rows of the plan type from plantime (without a header row: 5
  // items and 15 minutes per step, 9:00 to 23:00 in slots of a day).
  void LoadPlan();
  // Replaces the rows by checked slots of the given length from the day's start to its end,
  // each with the items and the minutes per step.
  void Generate(int dayStart, int dayEnd, int slotLength, int itemsPerStep, int minutesPerStep);
  // Keeps the parameters and writes the header and every row in one transaction.
  void SavePlan(int dayStart, int dayEnd, int slotLength, int itemsPerStep, int minutesPerStep);
  void SetItemsPerStepAll(int itemsPerStep);
  void SetMinutesPerStepAll(int minutesPerStep);
  int CountChecked();

  // The slot rows of the plan type (start and end above 0) in id order.
  static std::vector<PlanTimeRow> ReadSlots(int planType);
  // Replaces the plan type's rows in one transaction: the header with the parameters, then
  // the slot rows in order.
  static void WritePlan(int planType, int dayStart, int dayEnd, int slotLength, int itemsPerStep, int minutesPerStep,
                        const std::vector<PlanTimeRow>& slots);

  int GetPlanType() const { return m_nPlanType; }
  int GetDayStart() const { return m_nDayStart; }
  int GetDayEnd() const { return m_nDayEnd; }
  int GetSlotLength() const { return m_nSlotLength; }
  int GetItemsPerStep() const { return m_nItemsPerStep; }
  int GetMinutesPerStep() const { return m_nMinutesPerStep; }
  int GetPlanRecordCount() { return GetRecords()->GetCount(); }
  CPlanTimeReportRecord* GetPlanRecord(int index) {
    return static_cast<CPlanTimeReportRecord*>(GetRecords()->GetAt(index));
  }

 private:
  void KeepParameters(int dayStart, int dayEnd, int slotLength, int itemsPerStep, int minutesPerStep);
  // Every row's values through the change.
  template <class Change>
  void ChangeAllRows(Change change);

  int m_nPlanType = 0;
  int m_nDayStart = 32400;
  int m_nDayEnd = 82800;
  int m_nSlotLength = 3600;
  int m_nItemsPerStep = 1;
  int m_nMinutesPerStep = 15;
};
