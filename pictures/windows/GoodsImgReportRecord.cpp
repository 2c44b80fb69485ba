/*
 * Keeps a row's texts in an array of member cells and reads or writes them by field number; a
 * number out of range reads as empty and writes nothing.
 */
#include "pictures/windows/GoodsImgReportRecord.h"

IMPLEMENT_DYNCREATE(CGoodsImgReportRecord, CBatchGoodsReportRecordBase)

CGoodsImgReportRecord::CGoodsImgReportRecord() : CBatchGoodsReportRecordBase(kFieldCount, 1) {
  for (CXTPReportRecordItemText& field : m_fields) AddItem(&field);
}

// The base empties the item list before the member cells go.
CGoodsImgReportRecord::~CGoodsImgReportRecord() = default;

CString CGoodsImgReportRecord::GetField(int field) const {
  return field >= 0 && field < kFieldCount ? m_fields[field].GetValue() : CString();
}

void CGoodsImgReportRecord::SetField(int field, const CString& text) {
  if (field >= 0 && field < kFieldCount) m_fields[field].SetValue(text);
}

void CGoodsImgReportRecord::SetNumIid(CGoodsNumIID numIid) {
  // The id, the key text and the visible cell are set together here; writing kNumIid through
  // SetField would change the cell alone.
  m_numIid = numIid;
  SetKeyText(numIid.ToString());
  SetField(kNumIid, numIid.ToString());
}
