#pragma once
// A plain text cell with a disabled flag and a rectangle of its own: it shows its text and
// ignores clicks. Made by dynamic creation; no window of the program creates one today.

#include "platform/ui/ReportControl.h"

class CTaskReportRecordItem : public CXTPReportRecordItemText {
 public:
  CTaskReportRecordItem() = default;
  explicit CTaskReportRecordItem(const char* text) : CXTPReportRecordItemText(text) {}

  BOOL IsDisabled() const { return m_bDisabled; }
  void SetDisabled(BOOL disabled) { m_bDisabled = disabled; }
  CRect GetRect() const { return m_rect; }
  void SetRect(const CRect& rect) { m_rect = rect; }

  void OnClick(XTP_REPORTRECORDITEM_CLICKARGS* pClickArgs) override {}

  DECLARE_DYNCREATE(CTaskReportRecordItem)

 private:
  BOOL m_bDisabled = FALSE;
  CRect m_rect;
};
