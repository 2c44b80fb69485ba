/*
 * Runs the form that searches descriptions for a text or a regular expression and replaces what it
 * finds. OnExecute turns the state of the controls into members, then passes RunOperation one
 * callback for the PC description and one for the wireless one; both take their input from those
 * members. The dialog template gives the controls their first positions, which LayoutControls
 * replaces with ones computed from the window size.
 */
#include "batch/BatchUpdateGoodsDescFindAndReplaceView.h"

#include <algorithm>

#include "batch/BatchDescText.h"
#include "foundation/CodePage.h"

namespace {

using DescReplaceView = CBatchUpdateGoodsDescFindAndReplaceView;
constexpr DWORD kDescReplaceViewBox = BS_AUTOCHECKBOX | WS_TABSTOP | WS_VISIBLE;
constexpr DWORD kDescReplaceViewEdit =
    ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN | WS_VSCROLL | WS_BORDER | WS_TABSTOP | WS_VISIBLE;

// Dialog 218.
const DialogItemTemplate kDescReplaceViewItems[] = {
    {"Button", "忽略大小写", DescReplaceView::kIgnoreCase, 4, 4, 60, 10, kDescReplaceViewBox, 0},
    {"Button", "忽略全半角", DescReplaceView::kIgnoreWidth, 66, 4, 60, 10, kDescReplaceViewBox, 0},
    {"Button", "忽略空格符", DescReplaceView::kIgnoreSpace, 128, 4, 60, 10, kDescReplaceViewBox, 0},
    {"Button", "忽略换行符", DescReplaceView::kIgnoreNewline, 190, 4, 60, 10, kDescReplaceViewBox, 0},
    {"Button", "查找替换全部", DescReplaceView::kMatchAll, 252, 4, 64, 10, kDescReplaceViewBox, 0},
    {"Button", "使用正则表达式", DescReplaceView::kRegExp, 318, 4, 70, 10, kDescReplaceViewBox, 0},
    {"Static", "查找HTML源码：", DescReplaceView::kFindLabel, 4, 18, 100, 10, SS_LEFT | WS_VISIBLE, 0},
    {"Edit", "", DescReplaceView::kFind, 4, 30, 380, 50, kDescReplaceViewEdit, 0},
    {"Static", "替换为HTML源码：", DescReplaceView::kReplaceLabel, 4, 84, 100, 10, SS_LEFT | WS_VISIBLE, 0},
    {"Edit", "", DescReplaceView::kReplace, 4, 96, 380, 50, kDescReplaceViewEdit, 0},
    {"Button", "执行", DescReplaceView::kExecute, 320, 150, 64, 14, BS_PUSHBUTTON | WS_TABSTOP | WS_VISIBLE, 0},
};
// The same id goes to the base class in the view's constructor, so the two must stay equal. The
// item count comes from the array, so a new control needs no change here.
const DialogTemplate kDescReplaceViewTemplate = {IDD_BATCH_UPDATE_GOODS_DESC_FIND_AND_REPLACE, WS_CHILD | DS_SETFONT, 0, 0, 0,
                                             390, 168, nullptr, "MS Shell Dlg", 9, kDescReplaceViewItems,
                                             static_cast<int>(sizeof(kDescReplaceViewItems) / sizeof(kDescReplaceViewItems[0]))};
REGISTER_DIALOG_TEMPLATE(kDescReplaceViewTemplate);

const int kDescReplaceViewOptionRow[] = {DescReplaceView::kIgnoreCase, DescReplaceView::kIgnoreWidth, DescReplaceView::kIgnoreSpace,
                                     DescReplaceView::kIgnoreNewline, DescReplaceView::kMatchAll, DescReplaceView::kRegExp};

}  // namespace

IMPLEMENT_DYNCREATE(CBatchUpdateGoodsDescFindAndReplaceView, CBatchUpdateGoodsDescSearchView)

void CBatchUpdateGoodsDescFindAndReplaceView::OnInitialUpdate() {
  CBatchUpdateGoodsDescSearchView::OnInitialUpdate();
  LimitEdit(kReplace, kMostDescChars);
}

void CBatchUpdateGoodsDescFindAndReplaceView::OnExecute() {
  CString find, replace;
  // Only the search text is required; the replacement below may be empty.
  if (!ReadRequiredText(kFind, find, "请输入要被替换的字符串")) return;
  GetDlgItemText(kReplace, replace);
  ReadSearchOptions();
  // The tick must be read before SearchTextOf, which takes it as an argument: a pattern is kept as
  // typed, while plain text is normalised for the search.
  m_nRegExp = IsTicked(kRegExp);
  m_strFind = SearchTextOf(find, m_nRegExp);
  m_strReplace = ToWideString(replace);
  RunOperation(ReplaceDescText, ReplaceWirelessDescText);
}

void CBatchUpdateGoodsDescFindAndReplaceView::LayoutControls(int cx, int cy) {
  const int w = std::min(cx / 8, 120);
  PlaceRow(kDescReplaceViewOptionRow, 6, 5, w);
  // With cy = 400, edits is 305: the upper box gets 152 and the lower one the remaining 153, so an
  // odd pixel is not lost. Below cy = 135 the floor of 40 applies and the boxes stop shrinking.
  const int edits = std::max(cy - 25 - 30 - 40, 40);
  PlaceControl(kFindLabel, 5, 25, 200, 15);
  PlaceControl(kFind, 5, 42, cx - 10, edits / 2);
  PlaceControl(kReplaceLabel, 5, 45 + edits / 2, 200, 15);
  PlaceControl(kReplace, 5, 62 + edits / 2, cx - 10, edits - edits / 2);
  PlaceExecuteButton(cx, cy);
}
