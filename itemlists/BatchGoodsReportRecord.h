#pragma once
// The rows of the item reports. CBatchGoodsReportRecordBase owns a row-number cell and a check
// cell and lends them to the report as items 0 and 1; derived rows add their own cells after
// them. Cells are members of their row: the row empties its item list before the report
// record's destructor runs, so nothing frees them twice.

#include <array>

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
  // Colours the row's items; the item count.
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
  CXTPReportRecordItemNumber m_itemNumber{0};
  CReportRecordItemCheck m_itemCheck{FALSE};
};

// The row of a goods report: 45 cells in the order of the item column table, the item's
// marketplace page and main-picture link, and its num_iid.
class CBatchGoodsReportRecord : public CBatchGoodsReportRecordBase {
  DECLARE_DYNCREATE(CBatchGoodsReportRecord)

 public:
  static constexpr int kCellCount = 45;

  // Made by its runtime class: with the check cell.
  CBatchGoodsReportRecord() : CBatchGoodsReportRecord(1) {}
  explicit CBatchGoodsReportRecord(int withCheck);
  ~CBatchGoodsReportRecord() override;

  CGoodsNumIID GetNumIid() const { return m_key; }
  void SetNumIid(CGoodsNumIID key) { m_key = key; }
  // The cell of table column 0 to 44.
  CXTPReportRecordItem* GetCell(int column) const;
  CXTPReportRecordItemText* GetTextCell(int column) const;
  CXTPReportRecordItemNumber* GetNumberCell(int column) const;
  CReportRecordItemFace* GetFaceCell() { return &m_face; }

  CString m_strDetailUrl;
  CString m_strPicPath;

 private:
  void AddCellItems();

  // The cells by kind; m_byColumn lists them in column order.
  std::array<CXTPReportRecordItemText, 36> m_texts;
  std::array<CXTPReportRecordItemNumber, 7> m_numbers;
  CGoodsReportRecordItemMoney m_money;
  CReportRecordItemFace m_face{0};
  std::array<CXTPReportRecordItem*, kCellCount> m_byColumn{};
  CGoodsNumIID m_key;
};
