#include "publishing/ReportRecordItemProgress.h"

#include "platform/base/HandleTable.h"
#include "platform/kernel/Event.h"

CXTPReportRecordItemProgress::CXTPReportRecordItemProgress()
    : m_event(CreateEventA(nullptr, TRUE, FALSE, nullptr)) {}

CXTPReportRecordItemProgress::~CXTPReportRecordItemProgress() {
  if (m_event) CloseHandle(m_event);
}

void CXTPReportRecordItemProgress::SetRange(int lower, int upper) {
  m_lower = lower;
  m_upper = upper;
  SetPos(m_pos);
}

void CXTPReportRecordItemProgress::SetPos(int pos) {
  if (pos > m_upper) pos = m_upper;
  if (pos < m_lower) pos = m_lower;
  m_pos = pos;
}

int CXTPReportRecordItemProgress::GetPercent() const {
  if (m_upper <= m_lower) return 0;
  return int((long long)(m_pos - m_lower) * 100 / (m_upper - m_lower));
}

void CXTPReportRecordItemProgress::Finish(BOOL signal) {
  m_finished = TRUE;
  if (signal && m_event) SetEvent(m_event);
}

void CXTPReportRecordItemProgress::OnCloseButton() {
  if (m_finished) return;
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
