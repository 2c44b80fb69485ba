/*
 * Runs the form that adds a text next to what a search finds, either before or after it. OnExecute
 * validates the search text, the added text and the chosen side before it stores anything, then
 * fills the members and passes RunOperation a PC and a wireless callback that read them.
 * OnInitialUpdate preselects the side before the match, and LayoutControls computes the positions
 * of the controls from the window size.
 */
#include "batch/BatchUpdateGoodsDescInsertOfInterZoneView.h"

#include <algorithm>

#include "batch/BatchDescText.h"
#include "foundation/CodePage.h"
#include "platform/ui/MessageBox.h"

namespace {

using DescInsertAtView = CBatchUpdateGoodsDescInsertOfInterZoneView;
constexpr DWORD kDescInsertAtViewBox = BS_AUTOCHECKBOX | WS_TABSTOP | WS_VISIBLE;
// With ES_AUTOVSCROLL and no ES_AUTOHSCROLL, long lines wrap at the edge of the box and the text
// scrolls vertically.
constexpr DWORD kDescInsertAtViewEdit =
    ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN | WS_VSCROLL | WS_BORDER | WS_TABSTOP | WS_VISIBLE;

// Dialog 223.
const DialogItemTemplate kDescInsertAtViewItems[] = {
    {"Static", "查找条件：", DescInsertAtView::kSearchLabel, 4, 4, 50, 10, SS_LEFT | WS_VISIBLE, 0},
    {"Button", "忽略大小写", DescInsertAtView::kIgnoreCase, 56, 4, 50, 10, kDescInsertAtViewBox, 0},
    {"Button", "忽略全半角", DescInsertAtView::kIgnoreWidth, 108, 4, 50, 10, kDescInsertAtViewBox, 0},
    {"Button", "忽略空格符", DescInsertAtView::kIgnoreSpace, 160, 4, 50, 10, kDescInsertAtViewBox, 0},
    {"Button", "忽略换行符", DescInsertAtView::kIgnoreNewline, 212, 4, 50, 10, kDescInsertAtViewBox, 0},
    {"Button", "查找匹配全部", DescInsertAtView::kMatchAll, 264, 4, 56, 10, kDescInsertAtViewBox, 0},
    {"Button", "使用正则表达式", DescInsertAtView::kRegExp, 322, 4, 64, 10, kDescInsertAtViewBox, 0},
    {"Button", "查询到的源代码之前添加字符串", DescInsertAtView::kBeforeMatch, 4, 16, 130, 10,
     BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP | WS_VISIBLE, 0},
    {"Button", "查询到的源代码之后添加字符串", DescInsertAtView::kAfterMatch, 136, 16, 130, 10,
     BS_AUTORADIOBUTTON | WS_TABSTOP | WS_VISIBLE, 0},
    {"Static", "匹配字符串：", DescInsertAtView::kFindLabel, 4, 30, 100, 10, SS_LEFT | WS_GROUP | WS_VISIBLE, 0},
    {"Edit", "", DescInsertAtView::kFind, 4, 42, 380, 40, kDescInsertAtViewEdit, 0},
    {"Static", "添加字符串：", DescInsertAtView::kInsertLabel, 4, 86, 100, 10, SS_LEFT | WS_VISIBLE, 0},
    {"Edit", "", DescInsertAtView::kInsert, 4, 98, 380, 48, kDescInsertAtViewEdit, 0},
    {"Button", "执行", DescInsertAtView::kExecute, 320, 150, 64, 14, BS_PUSHBUTTON | WS_TABSTOP | WS_VISIBLE, 0},
};
const DialogTemplate kDescInsertAtViewTemplate = {
    IDD_BATCH_UPDATE_GOODS_DESC_INSERT_ZONE, WS_CHILD | DS_SETFONT, 0, 0, 0, 390, 168, nullptr, "MS Shell Dlg", 9,
    kDescInsertAtViewItems, static_cast<int>(sizeof(kDescInsertAtViewItems) / sizeof(kDescInsertAtViewItems[0]))};
REGISTER_DIALOG_TEMPLATE(kDescInsertAtViewTemplate);

// The search label leads the row and counts as an entry, which makes the 7 that LayoutControls
// passes.
const int kDescInsertAtViewOptionRow[] = {DescInsertAtView::kSearchLabel, DescInsertAtView::kIgnoreCase,  DescInsertAtView::kIgnoreWidth,
                                      DescInsertAtView::kIgnoreSpace, DescInsertAtView::kIgnoreNewline, DescInsertAtView::kMatchAll,
                                      DescInsertAtView::kRegExp};
const int kDescInsertAtViewPositionRow[] = {DescInsertAtView::kBeforeMatch, DescInsertAtView::kAfterMatch};

}  // namespace

// The description frame makes this view through its runtime class, which needs this macro and a
// constructor without arguments.
IMPLEMENT_DYNCREATE(CBatchUpdateGoodsDescInsertOfInterZoneView, CBatchUpdateGoodsDescSearchView)

void CBatchUpdateGoodsDescInsertOfInterZoneView::OnInitialUpdate() {
  CBatchUpdateGoodsDescSearchView::OnInitialUpdate();
  // Auto radio buttons start with none checked, so without this the user would meet the position
  // message on the first run.
  CheckDlgButton(kBeforeMatch, BST_CHECKED);
  LimitEdit(kInsert, kMostDescChars);
}

void CBatchUpdateGoodsDescInsertOfInterZoneView::OnExecute() {
  CString find, insert;
  if (!ReadRequiredText(kFind, find, "请输入查找字符串")) return;
  if (!ReadRequiredText(kInsert, insert, "请输入要替换的字符串")) return;
  // The stored value is the control id itself, 1423 or 1424, so 0 is free to mean that neither is
  // ticked. WS_GROUP on the first button and on the label after the pair makes them one group, in
  // which a click on one clears the other.
  const int position = IsTicked(kBeforeMatch) ? kBeforeMatch : IsTicked(kAfterMatch) ? kAfterMatch : 0;
  if (!position) {
    AfxMessageBox("请选择添加字符串位置", MB_OK | MB_ICONINFORMATION);
    return;
  }
  // Members change only from here on, after the last early return, so a refused run does not mix
  // new values with old ones.
  ReadSearchOptions();
  m_nRegExp = IsTicked(kRegExp);
  m_nPosition = position;
  // The added text below is only converted to wide characters; it does not go through the search
  // normalisation.
  m_strFind = SearchTextOf(find, m_nRegExp);
  m_strInsert = ToWideString(insert);
  RunOperation(InsertDescAtMatches, InsertWirelessDescAtMatches);
}

void CBatchUpdateGoodsDescInsertOfInterZoneView::LayoutControls(int cx, int cy) {
  const int w = std::min(cx / 8, 120);
  PlaceRow(kDescInsertAtViewOptionRow, 7, 5, w);
  PlaceRow(kDescInsertAtViewPositionRow, 2, 20, std::max(2 * w, 200));
  // With cy = 301, fields is 191: the search box gets 95 and the box for the added text 96, ending
  // at 268.
  const int fields = std::max(cy - 40 - 30 - 40, 40);
  PlaceControl(kFindLabel, 5, 40, 200, 15);
  PlaceControl(kFind, 5, 57, cx - 10, fields / 2);
  PlaceControl(kInsertLabel, 5, 60 + fields / 2, 200, 15);
  PlaceControl(kInsert, 5, 77 + fields / 2, cx - 10, fields - fields / 2);
  PlaceExecuteButton(cx, cy);
}
