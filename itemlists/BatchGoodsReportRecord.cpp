#include "itemlists/BatchGoodsReportRecord.h"

IMPLEMENT_DYNCREATE(CBatchGoodsReportRecordBase, CXTPReportRecord)
IMPLEMENT_DYNCREATE(CBatchGoodsReportRecord, CBatchGoodsReportRecordBase)

CBatchGoodsReportRecordBase::CBatchGoodsReportRecordBase() = default;

CBatchGoodsReportRecordBase::CBatchGoodsReportRecordBase(int columns, int withCheck) {
  InitItems(columns, withCheck);
}

void CBatchGoodsReportRecordBase::InitItems(int columns, int withCheck) {
  m_nItemCount = columns + 1 + (withCheck ? 1 : 0);
  // The cells are members: the list only lets go of them, never frees them.
  m_items.clear();
  m_items.reserve(static_cast<size_t>(m_nItemCount));
  AddItem(&m_itemNumber);
  if (withCheck) AddItem(&m_itemCheck);
}

CBatchGoodsReportRecordBase::~CBatchGoodsReportRecordBase() {
  // The items are members of this row or of the derived one: the record must not free them.
  m_items.clear();
}

void CBatchGoodsReportRecordBase::SetChecked(int mode) {
  if (mode == 1) m_itemCheck.SetChecked(TRUE);
  else if (mode == 2) m_itemCheck.SetChecked(!m_itemCheck.IsChecked());
  else m_itemCheck.SetChecked(FALSE);
}

int CBatchGoodsReportRecordBase::SetTextColor(COLORREF color) {
  for (int i = 0; i < m_nItemCount; ++i) {
    if (CXTPReportRecordItem* item = GetItem(i)) item->SetTextColor(color);
  }
  return m_nItemCount;
}

namespace {

enum CellKind { kText, kNumber, kMoney, kFace };

CellKind KindOfColumn(int column) {
  switch (column) {
    case 6: case 20: case 25: case 26: case 27: case 28: case 34: return kNumber;
    case 13: return kMoney;
    case 44: return kFace;
    default: return kText;
  }
}

}  // namespace

// The base is told 48 columns, as the report's item count has always been computed; the row
// holds the 45 cells of the item column table.
CBatchGoodsReportRecord::CBatchGoodsReportRecord(int withCheck) : CBatchGoodsReportRecordBase(48, withCheck) {
  size_t text = 0, number = 0;
  for (int c = 0; c < kCellCount; ++c) {
    switch (KindOfColumn(c)) {
      case kText: m_byColumn[static_cast<size_t>(c)] = &m_texts[text++]; break;
      case kNumber: m_byColumn[static_cast<size_t>(c)] = &m_numbers[number++]; break;
      case kMoney: m_byColumn[static_cast<size_t>(c)] = &m_money; break;
      case kFace: m_byColumn[static_cast<size_t>(c)] = &m_face; break;
    }
  }
  AddCellItems();
}

CBatchGoodsReportRecord::~CBatchGoodsReportRecord() = default;

void CBatchGoodsReportRecord::AddCellItems() {
  for (CXTPReportRecordItem* cell : m_byColumn) AddItem(cell);
}

CXTPReportRecordItem* CBatchGoodsReportRecord::GetCell(int column) const {
  return column >= 0 && column < kCellCount ? m_byColumn[static_cast<size_t>(column)] : nullptr;
}

CXTPReportRecordItemText* CBatchGoodsReportRecord::GetTextCell(int column) const {
  return KindOfColumn(column) == kText ? static_cast<CXTPReportRecordItemText*>(GetCell(column)) : nullptr;
}

CXTPReportRecordItemNumber* CBatchGoodsReportRecord::GetNumberCell(int column) const {
  CellKind kind = KindOfColumn(column);
  return kind == kNumber || kind == kMoney ? static_cast<CXTPReportRecordItemNumber*>(GetCell(column)) : nullptr;
}
