/*
 * Backs the report's check cell and quality-score cell. In the score cell the icon, the group
 * caption, the sort order and the saved value all come from one number, so a changed score goes in
 * through SetScore, which refreshes caption and icon along with it.
 */
#include "itemlists/ReportRecordItems.h"

#include <cstring>

IMPLEMENT_DYNCREATE(CReportRecordItemCheck, CXTPReportRecordItem)
IMPLEMENT_DYNCREATE(CGoodsReportRecordItemMoney, CXTPReportRecordItemNumber)
IMPLEMENT_DYNCREATE(CReportRecordItemFace, CXTPReportRecordItem)

CReportRecordItemCheck::CReportRecordItemCheck(BOOL checked) {
  HasCheckbox(TRUE, FALSE);
  SetChecked(checked);
}

CReportRecordItemFace::CReportRecordItemFace(int score) : m_nScore(score) { UpdateIcon(); }

void CReportRecordItemFace::SetScore(int score) {
  m_nScore = score;
  CString caption;
  caption.Format("%d", score);
  SetCaption(caption);
  UpdateIcon();
}

void CReportRecordItemFace::UpdateIcon() {
  if (m_nScore >= 80) SetIconIndex(0);
  else if (m_nScore >= 20) SetIconIndex(1);
  else if (m_nScore >= 1) SetIconIndex(2);
  else SetIconIndex(3);
}

CString CReportRecordItemFace::GetGroupCaption(CXTPReportColumn*) {
  if (m_nScore >= 80) return "获得流量加持";
  if (m_nScore >= 20) return "无流量加持";
  if (m_nScore >= 1) return "需要优化";
  return "没有分数";
}

int CReportRecordItemFace::CompareGroupCaption(CXTPReportColumn* pColumn, CXTPReportGroupRow* pGroupRow) {
  // Groups are matched by caption text, so their order follows the captions' bytes and not the
  // scores. No group row counts as an empty caption.
  return std::strcmp(GetGroupCaption(pColumn), pGroupRow ? pGroupRow->GetCaption().GetString() : "");
}

int CReportRecordItemFace::Compare(CXTPReportColumn*, CXTPReportRecordItem* pItem) {
  auto* other = dynamic_cast<CReportRecordItemFace*>(pItem);
  // A null or a cell of another kind ranks below this one.
  return other ? m_nScore - other->m_nScore : 1;
}

void CReportRecordItemFace::DoPropExchange(CXTPPropExchange* pPX) {
  CXTPReportRecordItem::DoPropExchange(pPX);
  PX_Int(pPX, "diagnose", m_nScore, 0);
}
