#pragma once
// The rows of the item reports. CBatchGoodsReportRecordBase owns a row-number cell and a check
// cell and lends them to the report as items 0 and 1; derived rows add their own cells after
// them. Cells are members of their row or made by it on demand, and the row frees those it
// made: it empties its item list before the report record's destructor runs, so nothing frees
// a cell twice.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "foundation/GoodsNumIID.h"
#include "itemlists/ReportRecordItems.h"
#include "platform/ui/ReportControl.h"

class CBatchGoodsReportRecordBase : public CXTPReportRecord {
  DECLARE_DYNCREATE(CBatchGoodsReportRecordBase)

 public:
  // Made by its runtime class: both cells built, neither added.
  CBatchGoodsReportRecordBase();
  // Items: the row-number cell, the check cell when withCheck is set; the derived row adds
  // its cells for data column k at item index k + 1 + (withCheck ? 1 : 0).
  CBatchGoodsReportRecordBase(int columns, int withCheck);
  ~CBatchGoodsReportRecordBase() override;

  // Empties the item list and adds the row-number cell, then the check cell when withCheck
  // is set; the item total becomes columns + 1, plus 1 with the check cell.
  void InitItems(int columns, int withCheck);

  int IsChecked() const { return m_itemCheck.IsChecked() ? 1 : 0; }
  // 1 checks, 2 turns over, anything else unchecks. The state is kept also when the check
  // cell is not one of the row's items.
  void SetChecked(int mode);
  // Colours the row's items, also those made later; the item count.
  int SetTextColor(COLORREF color);
  // The row's key text (its owner puts the item number in decimal there); the item lists
  // call it SetText, the batch tools SetKeyText.
  void SetText(LPCSTR text) { m_strText = text ? text : ""; }
  void SetKeyText(LPCSTR text) { SetText(text); }
  CString GetText() const { return m_strText; }
  int GetItemTotal() const { return m_nItemCount; }

 protected:
  CString m_strText;
  int m_nItemCount = 0;
  // The colour SetTextColor gave the row, for cells made later.
  COLORREF m_clrRow = XTP_REPORT_COLOR_DEFAULT;
  CXTPReportRecordItemNumber m_itemNumber{0};
  CReportRecordItemCheck m_itemCheck{FALSE};
};

// The row of a goods report: 45 cells in the order of the item column table, the item's
// marketplace page and main-picture link, and its num_iid. The cells of columns 0 to 43 are
// made when first asked for (a report shows, sorts and searches a few of them); until then
// the row keeps their values compactly. The quality-score cell is a member.
class CBatchGoodsReportRecord : public CBatchGoodsReportRecordBase {
  DECLARE_DYNCREATE(CBatchGoodsReportRecord)

 public:
  static constexpr int kCellCount = 45;

  // Made by its runtime class: with the check cell.
  CBatchGoodsReportRecord() : CBatchGoodsReportRecord(1) {}
  explicit CBatchGoodsReportRecord(int withCheck);
  ~CBatchGoodsReportRecord() override;
  // The rows of a report come and go by the ten thousand: they live in a pool of their own
  // (a derived row of another size is left to the heap).
  static void* operator new(size_t size);
  static void operator delete(void* p, size_t size);

  CGoodsNumIID GetNumIid() const { return m_key; }
  void SetNumIid(CGoodsNumIID key) { m_key = key; }
  // The cell of table column 0 to 44 (made now if it was not yet).
  CXTPReportRecordItem* GetCell(int column) const;
  CXTPReportRecordItemText* GetTextCell(int column) const;
  CXTPReportRecordItemNumber* GetNumberCell(int column) const;
  CReportRecordItemFace* GetFaceCell() { return &m_face; }
  // Whether the cell of table column 0 to 44 is made.
  BOOL HasCell(int column) const { return column >= 0 && column < kCellCount && MadeCell(column) != nullptr; }
  // The value of a text or number (or money) column: into its cell when it has one, else
  // kept for the cell (other columns are ignored).
  void SetCellText(int column, LPCSTR text);
  void SetCellNumber(int column, double value);
  // The kept texts go, before the row is filled anew (every column reads as empty, and so
  // do the links).
  void ClearCellTexts();
  // The item's marketplace page and its main picture's link, kept with the texts.
  void SetLinks(LPCSTR detailUrl, LPCSTR picPath);
  CString GetDetailUrl() const { return KeptText(kDetailUrlSlot); }
  CString GetPicPath() const { return KeptText(kPicPathSlot); }
  // Once the row is filled: the kept texts take no more room than they need.
  void CompactTexts() { m_texts.shrink_to_fit(); }

  // Sorting and searching read a cell not made yet from the kept values, as its cell would
  // show and order them: no cell is made for it.
  CString GetItemCaption(CXTPReportColumn* pColumn) override;
  int CompareItem(CXTPReportColumn* pColumn, CXTPReportRecord* pOther, BOOL* pCompared) override;

 protected:
  CXTPReportRecordItem* CreateItem(int index) override;

 private:
  static constexpr int kTextCells = 36;
  static constexpr int kNumberCells = 8;  // the seven numbers and the money
  static constexpr int kDetailUrlSlot = kTextCells, kPicPathSlot = kTextCells + 1;
  // The cell of the column when it was made (never makes one).
  CXTPReportRecordItem* MadeCell(int column) const;
  const char* KeptText(int slot) const { return m_texts.c_str() + m_textAt[static_cast<size_t>(slot)]; }
  void Keep(int slot, LPCSTR text);
  // The table column of a report column, or -1 when the row keeps no value for it.
  int KeptColumn(CXTPReportColumn* pColumn) const;

  int m_nFirstCell;    // item index of column 0
  std::string m_texts;  // the kept texts, each ended by a zero; offset 0 is an empty text
  std::array<uint32_t, kTextCells + 2> m_textAt{};  // where each kept text starts
  std::array<double, kNumberCells> m_numbers{};
  CReportRecordItemFace m_face{0};
  CGoodsNumIID m_key;
};
