/*
 * Runs the form in which the user gives a start marker, an end marker and a replacement text, and
 * starts the edit over the item descriptions. A static dialog template describes the controls,
 * OnInitialUpdate limits the replacement field, and LayoutControls fits everything to the current
 * size. OnExecute checks the two markers, copies options and texts into members and hands
 * RunOperation a PC and a wireless callback. The callbacks read those members, so all of them must
 * be filled before RunOperation is called.
 */
#include "batch/BatchUpdateGoodsDescFindAndReplaceOfInterZoneView.h"

#include <algorithm>

#include "batch/BatchDescText.h"
#include "foundation/CodePage.h"

namespace {

using DescZoneReplaceView = CBatchUpdateGoodsDescFindAndReplaceOfInterZoneView;
constexpr DWORD kDescZoneReplaceViewBox = BS_AUTOCHECKBOX | WS_TABSTOP | WS_VISIBLE;
// ES_WANTRETURN lets Enter put a line break into a marker or the replacement; without it the key
// would go to the dialog's default button.
constexpr DWORD kDescZoneReplaceViewEdit =
    ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN | WS_VSCROLL | WS_BORDER | WS_TABSTOP | WS_VISIBLE;

// Dialog 224.
const DialogItemTemplate kDescZoneReplaceViewItems[] = {
    {"Static", "查找条件：", DescZoneReplaceView::kSearchLabel, 4, 4, 50, 10, SS_LEFT | WS_VISIBLE, 0},
    {"Button", "忽略大小写", DescZoneReplaceView::kIgnoreCase, 56, 4, 60, 10, kDescZoneReplaceViewBox, 0},
    {"Button", "忽略全半角", DescZoneReplaceView::kIgnoreWidth, 118, 4, 60, 10, kDescZoneReplaceViewBox, 0},
    {"Button", "忽略空格符", DescZoneReplaceView::kIgnoreSpace, 180, 4, 60, 10, kDescZoneReplaceViewBox, 0},
    {"Button", "忽略换行符", DescZoneReplaceView::kIgnoreNewline, 242, 4, 60, 10, kDescZoneReplaceViewBox, 0},
    {"Button", "查找替换全部", DescZoneReplaceView::kMatchAll, 304, 4, 64, 10, kDescZoneReplaceViewBox, 0},
    {"Button", "替换时覆盖起始字符串", DescZoneReplaceView::kOverwriteStartBox, 4, 16, 100, 10, kDescZoneReplaceViewBox, 0},
    {"Button", "替换时覆盖终止字符串", DescZoneReplaceView::kOverwriteEndBox, 106, 16, 100, 10, kDescZoneReplaceViewBox, 0},
    {"Static", "匹配起始字符串：", DescZoneReplaceView::kStartLabel, 4, 30, 100, 10, SS_LEFT | WS_VISIBLE, 0},
    {"Edit", "", DescZoneReplaceView::kStart, 4, 42, 188, 40, kDescZoneReplaceViewEdit, 0},
    {"Static", "匹配终止字符串：", DescZoneReplaceView::kEndLabel, 196, 30, 100, 10, SS_LEFT | WS_VISIBLE, 0},
    {"Edit", "", DescZoneReplaceView::kEnd, 196, 42, 188, 40, kDescZoneReplaceViewEdit, 0},
    {"Static", "替换为新字符串：", DescZoneReplaceView::kReplaceLabel, 4, 86, 100, 10, SS_LEFT | WS_VISIBLE, 0},
    {"Edit", "", DescZoneReplaceView::kReplace, 4, 98, 380, 48, kDescZoneReplaceViewEdit, 0},
    {"Button", "执行", DescZoneReplaceView::kExecute, 320, 150, 64, 14, BS_PUSHBUTTON | WS_TABSTOP | WS_VISIBLE, 0},
};
const DialogTemplate kDescZoneReplaceViewTemplate = {
    IDD_BATCH_UPDATE_GOODS_DESC_FIND_AND_REPLACE_ZONE, WS_CHILD | DS_SETFONT, 0, 0, 0, 390, 168, nullptr, "MS Shell Dlg",
    9, kDescZoneReplaceViewItems, static_cast<int>(sizeof(kDescZoneReplaceViewItems) / sizeof(kDescZoneReplaceViewItems[0]))};
REGISTER_DIALOG_TEMPLATE(kDescZoneReplaceViewTemplate);

// LayoutControls passes the length of this row as a literal 6, and 2 for the row below, so an id
// added here is placed only if that number grows too.
const int kDescZoneReplaceViewOptionRow[] = {DescZoneReplaceView::kSearchLabel,   DescZoneReplaceView::kIgnoreCase,
                                         DescZoneReplaceView::kIgnoreWidth,   DescZoneReplaceView::kIgnoreSpace,
                                         DescZoneReplaceView::kIgnoreNewline, DescZoneReplaceView::kMatchAll};
const int kDescZoneReplaceViewMarkerRow[] = {DescZoneReplaceView::kOverwriteStartBox, DescZoneReplaceView::kOverwriteEndBox};

}  // namespace

IMPLEMENT_DYNCREATE(CBatchUpdateGoodsDescFindAndReplaceOfInterZoneView, CBatchUpdateGoodsDescSearchView)

void CBatchUpdateGoodsDescFindAndReplaceOfInterZoneView::OnInitialUpdate() {
  CBatchUpdateGoodsDescSearchView::OnInitialUpdate();
  LimitEdit(kReplace, kMostDescChars);
}

// Both markers are read before this method sets a member, so a run refused for an empty marker
// leaves the previous run's texts in place.
void CBatchUpdateGoodsDescFindAndReplaceOfInterZoneView::OnExecute() {
  CString start, end, replace;
  if (!ReadRequiredText(kStart, start, "请输入匹配的起始字符串")) return;
  if (!ReadRequiredText(kEnd, end, "请输入匹配的终止字符串")) return;
  // Read without the required-text check, because an empty replacement is accepted.
  GetDlgItemText(kReplace, replace);
  ReadSearchOptions();
  m_nOverwriteStart = IsTicked(kOverwriteStartBox);
  m_nOverwriteEnd = IsTicked(kOverwriteEndBox);
  // FALSE stands where the other search tabs pass their regular expression tick: markers are plain
  // text, not patterns.
  m_strStart = SearchTextOf(start, FALSE);
  m_strEnd = SearchTextOf(end, FALSE);
  m_strReplace = ToWideString(replace);
  RunOperation(ReplaceDescZone, ReplaceWirelessDescZone);
}

void CBatchUpdateGoodsDescFindAndReplaceOfInterZoneView::LayoutControls(int cx, int cy) {
  const int w = std::min(cx / 7, 150);
  PlaceRow(kDescZoneReplaceViewOptionRow, 6, 5, w);
  PlaceRow(kDescZoneReplaceViewMarkerRow, 2, 20, std::max(w, 160));
  const int half = (cx - 15) / 2;
  // The edits share what is left after 110 pixels for rows, labels and button, and never less than
  // 40. With cy = 400, fields is 290: the markers span 57 to 202, the replacement 222 to 367,
  // which leaves 33 below for the button.
  const int fields = std::max(cy - 40 - 30 - 40, 40);
  PlaceControl(kStartLabel, 5, 40, half, 15);
  PlaceControl(kEndLabel, 10 + half, 40, half, 15);
  PlaceControl(kStart, 5, 57, half, fields / 2);
  PlaceControl(kEnd, 10 + half, 57, half, fields / 2);
  PlaceControl(kReplaceLabel, 5, 60 + fields / 2, 200, 15);
  PlaceControl(kReplace, 5, 77 + fields / 2, cx - 10, fields - fields / 2);
  PlaceExecuteButton(cx, cy);
}
