/*
 * Takes a start and an end marker plus the search options from the dialog and has the text between
 * the markers removed from the loaded items' descriptions. OnExecute checks both markers first,
 * then reads the options, then folds the markers with those options and starts the run. The
 * callbacks get the view as context and read its members, so these must be complete before
 * RunOperation is called.
 */
#include "batch/BatchUpdateGoodsDescRemoveOfInterZoneView.h"

#include <algorithm>

#include "batch/BatchDescText.h"

namespace {

using DescZoneRemoveView = CBatchUpdateGoodsDescRemoveOfInterZoneView;
constexpr DWORD kDescZoneRemoveViewBox = BS_AUTOCHECKBOX | WS_TABSTOP | WS_VISIBLE;
constexpr DWORD kDescZoneRemoveViewEdit =
    ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN | WS_VSCROLL | WS_BORDER | WS_TABSTOP | WS_VISIBLE;

// Dialog 222.
const DialogItemTemplate kDescZoneRemoveViewItems[] = {
    {"Static", "查找条件：", DescZoneRemoveView::kSearchLabel, 4, 4, 42, 10, SS_LEFT | WS_VISIBLE, 0},
    {"Button", "忽略大小写", DescZoneRemoveView::kIgnoreCase, 48, 4, 42, 10, kDescZoneRemoveViewBox, 0},
    {"Button", "忽略全半角", DescZoneRemoveView::kIgnoreWidth, 92, 4, 42, 10, kDescZoneRemoveViewBox, 0},
    {"Button", "忽略空格符", DescZoneRemoveView::kIgnoreSpace, 136, 4, 42, 10, kDescZoneRemoveViewBox, 0},
    {"Button", "忽略换行符", DescZoneRemoveView::kIgnoreNewline, 180, 4, 42, 10, kDescZoneRemoveViewBox, 0},
    {"Button", "查找替换全部", DescZoneRemoveView::kMatchAll, 224, 4, 50, 10, kDescZoneRemoveViewBox, 0},
    {"Button", "删除匹配起始字符串", DescZoneRemoveView::kRemoveStartBox, 276, 4, 54, 10, kDescZoneRemoveViewBox, 0},
    {"Button", "删除匹配终止字符串", DescZoneRemoveView::kRemoveEndBox, 332, 4, 54, 10, kDescZoneRemoveViewBox, 0},
    {"Static", "匹配起始字符串：", DescZoneRemoveView::kStartLabel, 4, 18, 100, 10, SS_LEFT | WS_VISIBLE, 0},
    {"Edit", "", DescZoneRemoveView::kStart, 4, 30, 188, 114, kDescZoneRemoveViewEdit, 0},
    {"Static", "匹配终止字符串：", DescZoneRemoveView::kEndLabel, 196, 18, 100, 10, SS_LEFT | WS_VISIBLE, 0},
    {"Edit", "", DescZoneRemoveView::kEnd, 196, 30, 188, 114, kDescZoneRemoveViewEdit, 0},
    {"Button", "执行", DescZoneRemoveView::kExecute, 320, 150, 64, 14, BS_PUSHBUTTON | WS_TABSTOP | WS_VISIBLE, 0},
};
const DialogTemplate kDescZoneRemoveViewTemplate = {
    IDD_BATCH_UPDATE_GOODS_DESC_REMOVE_ZONE, WS_CHILD | DS_SETFONT, 0, 0, 0, 390, 168, nullptr, "MS Shell Dlg", 9,
    kDescZoneRemoveViewItems, static_cast<int>(sizeof(kDescZoneRemoveViewItems) / sizeof(kDescZoneRemoveViewItems[0]))};
REGISTER_DIALOG_TEMPLATE(kDescZoneRemoveViewTemplate);

// The order here is the order on screen: PlaceRow gives the id at index k the column k and lets
// the last one take the rest of the row.
const int kDescZoneRemoveViewOptionRow[] = {DescZoneRemoveView::kSearchLabel,   DescZoneRemoveView::kIgnoreCase,
                                        DescZoneRemoveView::kIgnoreWidth,   DescZoneRemoveView::kIgnoreSpace,
                                        DescZoneRemoveView::kIgnoreNewline, DescZoneRemoveView::kMatchAll,
                                        DescZoneRemoveView::kRemoveStartBox, DescZoneRemoveView::kRemoveEndBox};

}  // namespace

IMPLEMENT_DYNCREATE(CBatchUpdateGoodsDescRemoveOfInterZoneView, CBatchUpdateGoodsDescSearchView)

void CBatchUpdateGoodsDescRemoveOfInterZoneView::OnExecute() {
  CString start, end;
  // Both markers are checked before a member changes, so a refused run leaves the values of the
  // previous one in place.
  if (!ReadRequiredText(kStart, start, "请输入匹配的起始字符串")) return;
  if (!ReadRequiredText(kEnd, end, "请输入匹配的终止字符串")) return;
  // This must come before SearchTextOf, which folds the markers by the ignore members set here.
  ReadSearchOptions();
  m_nRemoveStart = IsTicked(kRemoveStartBox);
  m_nRemoveEnd = IsTicked(kRemoveEndBox);
  // FALSE because the markers are literal texts; this tab's template has no box for regular
  // expressions.
  m_strStart = SearchTextOf(start, FALSE);
  m_strEnd = SearchTextOf(end, FALSE);
  RunOperation(RemoveDescZone, RemoveWirelessDescZone);
}

void CBatchUpdateGoodsDescRemoveOfInterZoneView::LayoutControls(int cx, int cy) {
  // Dividing by nine for eight controls leaves spare width for the last caption. With cx 900, w is
  // 100, the eighth control starts at 705 and gets 190 pixels instead of 98.
  const int w = std::min(cx / 9, 120);
  PlaceRow(kDescZoneRemoveViewOptionRow, 8, 5, w);
  // The 15 pixels are the left margin, the gap and the right margin. With cx 415 each half is 200
  // wide, and the second runs from 210 to 410.
  const int half = (cx - 15) / 2;
  PlaceControl(kStartLabel, 5, 25, half, 15);
  PlaceControl(kEndLabel, 10 + half, 25, half, 15);
  // The fields start at 42 and leave 30 pixels for the button row. With cy 300 they are 228 high
  // and end at 270, above the button at 275; in a very low window they keep 20.
  const int fieldHeight = std::max(cy - 42 - 30, 20);
  PlaceControl(kStart, 5, 42, half, fieldHeight);
  PlaceControl(kEnd, 10 + half, 42, half, fieldHeight);
  PlaceExecuteButton(cx, cy);
}
