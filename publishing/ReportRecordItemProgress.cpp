/*
 * Keeps a position clamped to a range and shows it as a percentage, a bar and a close box until
 * the cell is finished. Every position change goes through SetPos, while the shown percentage, the
 * caption and the sort order all come from GetPercent. A click on the close box reaches
 * OnCloseButton, which hands over to the owner's handler or, without one, finishes the cell and
 * sets its event.
 */
#include "publishing/ReportRecordItemProgress.h"

#include "platform/base/HandleTable.h"
#include "platform/kernel/Event.h"
#include "platform/ui/Drawing.h"

CXTPReportRecordItemProgress::CXTPReportRecordItemProgress()
    : m_event(CreateEventA(nullptr, TRUE, FALSE, nullptr)) {}

// m_event stays null here, so Finish(TRUE) ends such a cell without signalling anything.
CXTPReportRecordItemProgress::CXTPReportRecordItemProgress(const char* text, COLORREF color, BOOL display, int lower,
                                                           int upper, int step, int pos)
    : m_clrBar(color), m_bDisplay(display), m_lower(lower), m_upper(upper), m_step(step), m_text(text ? text : "") {
  SetPos(pos);
}

CXTPReportRecordItemProgress::~CXTPReportRecordItemProgress() {
  if (m_event) CloseHandle(m_event);
}

void CXTPReportRecordItemProgress::SetRange(int lower, int upper) {
  m_lower = lower;
  m_upper = upper;
  // Clamps the old position again: 80 in 0..100 becomes 50 when the range shrinks to 0..50.
  SetPos(m_pos);
}

int CXTPReportRecordItemProgress::SetPos(int pos) {
  int previous = m_pos;
  if (pos > m_upper) pos = m_upper;
  // The lower bound is applied last, so it wins when upper is below lower.
  if (pos < m_lower) pos = m_lower;
  m_pos = pos;
  return previous;
}

int CXTPReportRecordItemProgress::GetPercent() const {
  if (m_upper <= m_lower) return 0;
  // Widened before multiplying so that large ranges don't overflow; position 30 in 20..60 gives 10
  // * 100 / 40 = 25.
  return int((long long)(m_pos - m_lower) * 100 / (m_upper - m_lower));
}

void CXTPReportRecordItemProgress::Finish(BOOL signal) {
  m_finished = TRUE;
  if (signal && m_event) SetEvent(m_event);
}

void CXTPReportRecordItemProgress::OnCloseButton() {
  if (m_finished) return;
  // The handler has to call Finish itself; until then the cell keeps running and another click
  // calls it again.
  if (m_onClose)
    m_onClose();
  else
    Finish(TRUE);
}

CString CXTPReportRecordItemProgress::GetCaption(CXTPReportColumn*) {
  if (m_finished) return m_text;
  CString caption;
  caption.Format("%d%%", GetPercent());
  if (!m_text.IsEmpty()) caption += " " + m_text;
  return caption;
}

int CXTPReportRecordItemProgress::Compare(CXTPReportColumn*, CXTPReportRecordItem* pItem) {
  auto* other = dynamic_cast<CXTPReportRecordItemProgress*>(pItem);
  if (!other) return 0;
  return GetPercent() - other->GetPercent();
}

int CXTPReportRecordItemProgress::Draw(XTP_REPORTRECORDITEM_DRAWARGS* pDrawArgs) {
  if (m_finished) return CXTPReportRecordItem::Draw(pDrawArgs);
  CDC* dc = pDrawArgs->pDC;
  CRect cell = pDrawArgs->rcItem;
  dc->SetBkMode(TRANSPARENT);
  dc->SetTextColor(GetSysColor(COLOR_WINDOWTEXT));
  CString percent;
  percent.Format("%d%%", GetPercent());
  CRect left(cell.left, cell.top, cell.left + 30, cell.bottom);
  dc->DrawText(percent, &left, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  // An empty range draws no bar (and divides by nothing).
  int room = cell.Width() - 50;
  if (m_upper > m_lower && room > 0 && m_pos > m_lower) {
    // The 50 pixels held back are 30 for the percentage and 20 for the close box: a cell 250 wide
    // at 25% gets a bar of 50.
    int width = int((long long)room * (m_pos - m_lower) / (m_upper - m_lower));
    dc->FillSolidRect(cell.left + 30, cell.top + 2, width, cell.Height() * 2 / 3, m_clrBar);
  }
  if (!m_text.IsEmpty()) {
    CRect text(cell.left + 34, cell.top, cell.right - 22, cell.bottom);
    dc->DrawText(m_text, &text, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
  }
  CRect close = CloseBox(cell);
  DrawFrameControl(dc->GetSafeHdc(), &close, DFC_CAPTION, DFCS_CAPTIONCLOSE);
  return 0;
}

void CXTPReportRecordItemProgress::OnClick(XTP_REPORTRECORDITEM_CLICKARGS* pClickArgs) {
  // The close box where Draw put it, in the cell's own coordinates.
  CRect cell(0, 0, pClickArgs->rcItem.Width(), pClickArgs->rcItem.Height());
  if (!m_finished && CloseBox(cell).PtInRect(pClickArgs->CellPoint())) OnCloseButton();
  CXTPReportRecordItem::OnClick(pClickArgs);
}
