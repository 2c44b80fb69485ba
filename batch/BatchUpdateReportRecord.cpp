#include "batch/BatchUpdateReportRecord.h"

IMPLEMENT_DYNAMIC(CBatchUpdateReportRecord, CBatchGoodsReportRecordBase)

CBatchUpdateReportRecord::CBatchUpdateReportRecord(int withCheck)
    : CBatchGoodsReportRecordBase(kColumns, withCheck) {
  AddItems();
}

// The base empties the item list before the record's destructor could free the member cells.
CBatchUpdateReportRecord::~CBatchUpdateReportRecord() = default;

void CBatchUpdateReportRecord::AddItems() {
  for (CXTPReportRecordItemText& cell : m_cells) AddItem(&cell);
}

CXTPReportRecordItemText* CBatchUpdateReportRecord::GetTextCell(int column) {
  return column >= 0 && column < kColumns ? &m_cells[column] : nullptr;
}
