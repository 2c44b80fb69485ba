#pragma once
// The progress cell of a task row: a position within a range that advances by a step, a
// short text, a finished flag and a manual-reset event that is set when the seller cancels
// the task with the cell's close button. While the cell is not finished it shows the
// percentage and the text; once finished, the text alone.
//
// Showing the cell changes nothing: only its owner finishes it (a bar drawn full says
// nothing about whether the task has ended).
//
// The cell draws itself while it runs: the percentage in its first 30 pixels, the bar (two
// thirds of the cell high) and a close box at its right end; a click on the close box is
// OnCloseButton. Finished, it shows its text like any text cell.

#include "platform/ui/ReportControl.h"

#include <functional>

class CXTPReportRecordItemProgress : public CXTPReportRecordItem {
 public:
  CXTPReportRecordItemProgress();
  // A cell with its text, bar colour, display flag, range, step and position, and no cancel
  // event.
  CXTPReportRecordItemProgress(const char* text, COLORREF color, BOOL display, int lower, int upper, int step, int pos);
  ~CXTPReportRecordItemProgress() override;
  CXTPReportRecordItemProgress(const CXTPReportRecordItemProgress&) = delete;
  CXTPReportRecordItemProgress& operator=(const CXTPReportRecordItemProgress&) = delete;

  // The range; an empty range (upper not above lower) shows 0% and no bar.
  void SetRange(int lower, int upper);
  int GetLower() const { return m_lower; }
  int GetUpper() const { return m_upper; }
  // The position, clamped to the range; the previous one.
  int SetPos(int pos);
  int GetPos() const { return m_pos; }
  void SetStep(int step) { m_step = step; }
  int GetStep() const { return m_step; }
  // Advances the position by one step, clamped; the previous position.
  int StepIt() { return SetPos(m_pos + m_step); }
  // 0..100; 0 for an empty range (never a division by zero).
  int GetPercent() const;

  void SetText(const char* text) { m_text = text ? text : ""; }
  CString GetText() const { return m_text; }

  BOOL IsFinished() const { return m_finished; }
  // Ends the cell; signal sets the cancel event.
  void Finish(BOOL signal);
  void Abort(BOOL signal) { Finish(signal); }
  COLORREF GetBarColor() const { return m_clrBar; }
  void SetBarColor(COLORREF color) { m_clrBar = color; }
  // Kept for the owner; drawing does not read it.
  BOOL GetDisplay() const { return m_bDisplay; }
  void SetDisplay(BOOL display) { m_bDisplay = display; }
  HANDLE GetEvent() const { return m_event; }

  // What the close button does while the cell is not finished: the owner's handler (a task
  // row ends itself), or finishing with the event set when there is none.
  void SetCloseHandler(std::function<void()> handler) { m_onClose = std::move(handler); }
  void OnCloseButton();

  CString GetCaption(CXTPReportColumn* pColumn) override;
  int Compare(CXTPReportColumn* pColumn, CXTPReportRecordItem* pItem) override;
  // Finished, the report shows the text as it shows any caption.
  BOOL IsSelfDrawn() const override { return !m_finished; }
  int Draw(XTP_REPORTRECORDITEM_DRAWARGS* pDrawArgs) override;
  void OnClick(XTP_REPORTRECORDITEM_CLICKARGS* pClickArgs) override;
  // The close box of a cell: 18 pixels square at its right end.
  static CRect CloseBox(const CRect& cell) { return CRect(cell.right - 20, cell.top + 2, cell.right - 2, cell.bottom - 2); }

 private:
  COLORREF m_clrBar = 0xFF0000;
  BOOL m_bDisplay = TRUE;
  int m_lower = 0, m_upper = 100, m_pos = 0, m_step = 1;
  CString m_text;
  BOOL m_finished = FALSE;
  HANDLE m_event = nullptr;
  std::function<void()> m_onClose;
};
