#pragma once
// The progress cell of a task row: a position within a range that advances by a step, a
// short text, a finished flag and a manual-reset event that is set when the seller cancels
// the task with the cell's close button. While the cell is not finished it shows the
// percentage and the text; once finished, the text alone.
//
// Showing the cell changes nothing: only its owner finishes it (a bar drawn full says
// nothing about whether the task has ended).

#include "platform/ui/ReportControl.h"

#include <functional>

class CXTPReportRecordItemProgress : public CXTPReportRecordItem {
 public:
  CXTPReportRecordItemProgress();
  ~CXTPReportRecordItemProgress() override;

  // The range; an empty range (upper not above lower) shows 0% and no bar.
  void SetRange(int lower, int upper);
  int GetLower() const { return m_lower; }
  int GetUpper() const { return m_upper; }
  // The position, clamped to the range.
  void SetPos(int pos);
  int GetPos() const { return m_pos; }
  void SetStep(int step) { m_step = step; }
  int GetStep() const { return m_step; }
  // Advances the position by one step, clamped.
  void StepIt() { SetPos(m_pos + m_step); }
  // 0..100; 0 for an empty range (never a division by zero).
  int GetPercent() const;

  void SetText(const char* text) { m_text = text ? text : ""; }
  CString GetText() const { return m_text; }

  BOOL IsFinished() const { return m_finished; }
  // Ends the cell; signal sets the cancel event.
  void Finish(BOOL signal);
  HANDLE GetEvent() const { return m_event; }

  // What the close button does while the cell is not finished: the owner's handler (a task
  // row ends itself), or finishing with the event set when there is none.
  void SetCloseHandler(std::function<void()> handler) { m_onClose = std::move(handler); }
  void OnCloseButton();

  CString GetCaption(CXTPReportColumn* pColumn) override;
  int Compare(CXTPReportColumn* pColumn, CXTPReportRecordItem* pItem) override;

 private:
  int m_lower = 0, m_upper = 100, m_pos = 0, m_step = 1;
  CString m_text;
  BOOL m_finished = FALSE;
  HANDLE m_event = nullptr;
  std::function<void()> m_onClose;
};
