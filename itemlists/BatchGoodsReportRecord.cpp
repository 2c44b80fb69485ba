#include "itemlists/BatchGoodsReportRecord.h"

#include "itemlists/RecordPool.h"

#include <cstring>

IMPLEMENT_DYNCREATE(CBatchGoodsReportRecordBase, CXTPReportRecord)
IMPLEMENT_DYNCREATE(CBatchGoodsReportRecord, CBatchGoodsReportRecordBase)

CBatchGoodsReportRecordBase::CBatchGoodsReportRecordBase() = default;

CBatchGoodsReportRecordBase::CBatchGoodsReportRecordBase(int columns, int withCheck) {
  InitItems(columns, withCheck);
}

void CBatchGoodsReportRecordBase::InitItems(int columns, int withCheck) {
  m_nItemCount = columns + 1 + (withCheck ? 1 : 0);
  // The cells are members: the list only lets go of them, never frees them.
  ReleaseAddedItems();
  AddItem(&m_itemNumber);
  if (withCheck) AddItem(&m_itemCheck);
}

CBatchGoodsReportRecordBase::~CBatchGoodsReportRecordBase() {
  // The items are members of this row or of the derived one: the record must not free them
  // (the cells a derived row made on demand go with the list).
  ReleaseAddedItems();
}

void CBatchGoodsReportRecordBase::SetChecked(int mode) {
  if (mode == 1) m_itemCheck.SetChecked(TRUE);
  else if (mode == 2) m_itemCheck.SetChecked(!m_itemCheck.IsChecked());
  else m_itemCheck.SetChecked(FALSE);
}

int CBatchGoodsReportRecordBase::SetTextColor(COLORREF color) {
  // Cells not made yet take the colour when they are made.
  m_clrRow = color;
  ForEachItem([color](CXTPReportRecordItem* item) { item->SetTextColor(color); });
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

// Each column's place among the kept values of its kind (texts; numbers with the money last).
struct ValueSlots {
  std::array<int, CBatchGoodsReportRecord::kCellCount> slot{};
  ValueSlots() {
    int text = 0, number = 0;
    for (int c = 0; c < CBatchGoodsReportRecord::kCellCount; ++c) {
      CellKind kind = KindOfColumn(c);
      slot[static_cast<size_t>(c)] = kind == kText ? text++ : kind == kNumber ? number++ : kind == kMoney ? 7 : -1;
    }
  }
};
const ValueSlots kSlots;

int SlotOf(int column) { return kSlots.slot[static_cast<size_t>(column)]; }

}  // namespace

// The base is told 48 columns, as the report's item count has always been computed; the row
// holds the 45 cells of the item column table.
CBatchGoodsReportRecord::CBatchGoodsReportRecord(int withCheck)
    : CBatchGoodsReportRecordBase(48, withCheck), m_nFirstCell(withCheck ? 2 : 1), m_texts(1, '\0') {
  AddLazyItems(kCellCount - 1);
  AddItem(&m_face);
}

// The cells made on demand are the record's and go with its item list (the base empties it).
CBatchGoodsReportRecord::~CBatchGoodsReportRecord() = default;

CXTPReportRecordItem* CBatchGoodsReportRecord::CreateItem(int index) {
  int column = index - m_nFirstCell;
  if (column < 0 || column >= kCellCount - 1) return nullptr;
  int slot = SlotOf(column);
  CXTPReportRecordItem* cell = nullptr;
  switch (KindOfColumn(column)) {
    case kText: cell = new CXTPReportRecordItemText(KeptText(slot)); break;
    case kNumber: cell = new CXTPReportRecordItemNumber(m_numbers[static_cast<size_t>(slot)]); break;
    case kMoney: cell = new CGoodsReportRecordItemMoney(m_numbers[static_cast<size_t>(slot)]); break;
    case kFace: break;
  }
  if (cell) cell->SetTextColor(m_clrRow);
  return cell;
}

CXTPReportRecordItem* CBatchGoodsReportRecord::MadeCell(int column) const {
  return PeekItem(m_nFirstCell + column);
}

void CBatchGoodsReportRecord::SetCellText(int column, LPCSTR text) {
  if (column < 0 || column >= kCellCount || KindOfColumn(column) != kText) return;
  if (CXTPReportRecordItem* cell = MadeCell(column)) {
    static_cast<CXTPReportRecordItemText*>(cell)->SetValue(text);
    return;
  }
  Keep(SlotOf(column), text);
}

void CBatchGoodsReportRecord::Keep(int slot, LPCSTR text) {
  if (!text || !*text) {
    m_textAt[static_cast<size_t>(slot)] = 0;
    return;
  }
  m_textAt[static_cast<size_t>(slot)] = static_cast<uint32_t>(m_texts.size());
  m_texts.append(text);
  m_texts.push_back('\0');
}

void CBatchGoodsReportRecord::SetLinks(LPCSTR detailUrl, LPCSTR picPath) {
  Keep(kDetailUrlSlot, detailUrl);
  Keep(kPicPathSlot, picPath);
}

int CBatchGoodsReportRecord::KeptColumn(CXTPReportColumn* pColumn) const {
  int column = pColumn ? pColumn->GetItemIndex() - m_nFirstCell : -1;
  if (column < 0 || column >= kCellCount - 1 || MadeCell(column)) return -1;
  return column;
}

CString CBatchGoodsReportRecord::GetItemCaption(CXTPReportColumn* pColumn) {
  int column = KeptColumn(pColumn);
  if (column < 0) return CXTPReportRecord::GetItemCaption(pColumn);
  CString caption;
  switch (KindOfColumn(column)) {
    case kText: return KeptText(SlotOf(column));
    case kNumber: caption.Format("%0.f", m_numbers[static_cast<size_t>(SlotOf(column))]); return caption;
    case kMoney: caption.Format("%.2f", m_numbers[static_cast<size_t>(SlotOf(column))]); return caption;
    case kFace: break;
  }
  return CXTPReportRecord::GetItemCaption(pColumn);
}

// The order the two cells would give: texts by their bytes, numbers and money by value.
int CBatchGoodsReportRecord::CompareItem(CXTPReportColumn* pColumn, CXTPReportRecord* pOther, BOOL* pCompared) {
  auto* other = dynamic_cast<CBatchGoodsReportRecord*>(pOther);
  int column = pColumn ? pColumn->GetItemIndex() - m_nFirstCell : -1;
  if (!other || other->m_nFirstCell != m_nFirstCell || column < 0 || column >= kCellCount - 1 ||
      (MadeCell(column) && other->MadeCell(column)))
    return CXTPReportRecord::CompareItem(pColumn, pOther, pCompared);
  *pCompared = TRUE;
  if (KindOfColumn(column) == kText) {
    // A sort compares each row many times: the kept texts are read in place, only a made
    // cell's caption is copied.
    auto text = [column](CBatchGoodsReportRecord* row, CString& caption) -> const char* {
      CXTPReportRecordItem* cell = row->MadeCell(column);
      if (!cell) return row->KeptText(SlotOf(column));
      caption = cell->GetCaption(nullptr);
      return caption;
    };
    CString mine, theirs;
    return std::strcmp(text(this, mine), text(other, theirs));
  }
  auto value = [column](CBatchGoodsReportRecord* row) {
    CXTPReportRecordItem* cell = row->MadeCell(column);
    return cell ? static_cast<CXTPReportRecordItemNumber*>(cell)->GetValue() : row->m_numbers[static_cast<size_t>(SlotOf(column))];
  };
  double mine = value(this), theirs = value(other);
  return mine < theirs ? -1 : mine > theirs ? 1 : 0;
}

void CBatchGoodsReportRecord::SetCellNumber(int column, double value) {
  if (column < 0 || column >= kCellCount) return;
  CellKind kind = KindOfColumn(column);
  if (kind != kNumber && kind != kMoney) return;
  if (CXTPReportRecordItem* cell = MadeCell(column)) static_cast<CXTPReportRecordItemNumber*>(cell)->SetValue(value);
  else m_numbers[static_cast<size_t>(SlotOf(column))] = value;
}

void CBatchGoodsReportRecord::ClearCellTexts() {
  // Room for a row's texts at once (CompactTexts gives back the rest): appended one by one
  // they would move several times.
  m_texts.reserve(1024);
  m_texts.assign(1, '\0');
  m_textAt.fill(0);
}

namespace {

// Under AddressSanitizer the rows come from the heap, where it watches every one of them.
#if defined(__SANITIZE_ADDRESS__)
#define MERCHORA_ROWS_ON_HEAP 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define MERCHORA_ROWS_ON_HEAP 1
#endif
#endif
#ifdef MERCHORA_ROWS_ON_HEAP
constexpr bool kPooled = false;
#else
constexpr bool kPooled = true;
#endif

CRecordPool& RowPool() {
  // Never destroyed: rows may outlive every other static object.
  static CRecordPool* pool = new CRecordPool(sizeof(CBatchGoodsReportRecord));
  return *pool;
}

}  // namespace

void* CBatchGoodsReportRecord::operator new(size_t size) {
  return kPooled && size == sizeof(CBatchGoodsReportRecord) ? RowPool().Allocate() : ::operator new(size);
}

void CBatchGoodsReportRecord::operator delete(void* p, size_t size) {
  if (kPooled && size == sizeof(CBatchGoodsReportRecord)) RowPool().Free(p);
  else ::operator delete(p);
}

CXTPReportRecordItem* CBatchGoodsReportRecord::GetCell(int column) const {
  return column >= 0 && column < kCellCount ? GetItem(m_nFirstCell + column) : nullptr;
}

CXTPReportRecordItemText* CBatchGoodsReportRecord::GetTextCell(int column) const {
  return column >= 0 && column < kCellCount && KindOfColumn(column) == kText
             ? static_cast<CXTPReportRecordItemText*>(GetCell(column))
             : nullptr;
}

CXTPReportRecordItemNumber* CBatchGoodsReportRecord::GetNumberCell(int column) const {
  if (column < 0 || column >= kCellCount) return nullptr;
  CellKind kind = KindOfColumn(column);
  return kind == kNumber || kind == kMoney ? static_cast<CXTPReportRecordItemNumber*>(GetCell(column)) : nullptr;
}
