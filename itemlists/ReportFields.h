#pragma once
// The item column table of the goods reports, the texts their cells show for stored codes,
// the default columns of each view and the names of the column layout files.

#include "platform/base/String.h"
#include "platform/ui/Gdi.h"

// One column: caption, field key, field number, width in pixels and column number.
struct tag_ReportField {
  const char* caption;
  const char* key;
  int field;
  int width;
  int column;
};

constexpr int kReportFieldCount = 45;
extern const tag_ReportField g_reportFields[kReportFieldCount];

// Column 3: the trade type ("fixed" "一口价", "auction" "拍卖", "bulk" "团购").
CString TradeTypeText(const CString& type);
// Column 10: the wear ("new" "全新", "second" "二手", "unused" "闲置").
CString StuffStatusText(const CString& status);
// Columns 14, 18, 21: "true" "是", "false" "否"; columns 16, 17: "true" "有", "false" "无".
CString YesNoText(const CString& flag);
CString HaveText(const CString& flag);
// Column 15: who pays the freight.
CString FreightPayerText(const CString& payer);
// Column 22: "onsale" "出售", "instock" "仓库".
CString ApproveStatusText(const CString& status);
// Column 42: "1" "现货", "2" "代购", anything else "未知".
CString StockTypeText(const CString& type);
// Columns 29 and 30.
const char* ItemStateName(int itemState);
const char* EditStateName(int editState);
// The text colour of a row by edit_state; false when the row keeps the colour it has.
bool EditStateColor(int editState, COLORREF* color);

// The table column numbers a view shows when no saved layout applies; the list and its
// length (the batch editor is view 0 without a check column).
const int* DefaultReportColumns(int view, int* count);
// "rf_<view>.xml"; a report without a check column that would share "rf_default.xml" with the
// multi-function list keeps its own "rf_default_nocheck.xml", as the two number their columns
// one place apart.
CString ReportLayoutFileName(int view, int checkColumn);
