#include "batch/BatchUpdateImgsReportRecord.h"

IMPLEMENT_DYNCREATE(CBatchUpdateImgsReportRecord, CBatchGoodsReportRecordBase)

CBatchUpdateImgsReportRecord::CBatchUpdateImgsReportRecord(int withCheck)
    : CBatchGoodsReportRecordBase(5, withCheck) {
  AddItems();
}

// The base empties the item list before the record's destructor could free the member cells.
CBatchUpdateImgsReportRecord::~CBatchUpdateImgsReportRecord() = default;

void CBatchUpdateImgsReportRecord::AddItems() {
  AddItem(&m_title);
  AddItem(&m_oldCount);
  AddItem(&m_newCount);
  AddItem(&m_status);
  AddItem(&m_time);
}
