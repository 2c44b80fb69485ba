/*
 * Collects a search text or pattern and one of three positions, then has the loaded items'
 * descriptions cut before or after the match, or the matches removed. The radio buttons steer
 * which extra box is enabled: including the match belongs to the two cuts, matching all to the
 * plain removal. OnExecute reads everything afresh into the members before it calls RunOperation,
 * since the callbacks take their settings from the view.
 */
#include "batch/BatchUpdateGoodsDescRemoveView.h"

#include <algorithm>

#include "batch/BatchDescText.h"
#include "platform/ui/MessageBox.h"

namespace {

using DescRemoveView = CBatchUpdateGoodsDescRemoveView;
constexpr DWORD kDescRemoveViewBox = BS_AUTOCHECKBOX | WS_TABSTOP | WS_VISIBLE;
constexpr DWORD kDescRemoveViewRadio = BS_AUTORADIOBUTTON | WS_TABSTOP | WS_VISIBLE;

// Dialog 219.
const DialogItemTemplate kDescRemoveViewItems[] = {
    {"Static", "查找条件：", DescRemoveView::kSearchLabel, 4, 4, 50, 10, SS_LEFT | WS_VISIBLE, 0},
    {"Button", "忽略大小写", DescRemoveView::kIgnoreCase, 56, 4, 54, 10, kDescRemoveViewBox, 0},
    {"Button", "忽略全半角", DescRemoveView::kIgnoreWidth, 112, 4, 54, 10, kDescRemoveViewBox, 0},
    {"Button", "忽略空格符", DescRemoveView::kIgnoreSpace, 168, 4, 54, 10, kDescRemoveViewBox, 0},
    {"Button", "忽略换行符", DescRemoveView::kIgnoreNewline, 224, 4, 54, 10, kDescRemoveViewBox, 0},
    {"Button", "使用正则表达式", DescRemoveView::kRegExp, 280, 4, 70, 10, kDescRemoveViewBox, 0},
    {"Button", "删首部，去除输入的源码以上的所有源码", DescRemoveView::kRemoveHead, 4, 18, 160, 10, kDescRemoveViewRadio | WS_GROUP, 0},
    {"Button", "删尾部，去除输入的源码以下的所有源码", DescRemoveView::kRemoveTail, 4, 30, 160, 10, kDescRemoveViewRadio, 0},
    {"Button", "仅删除匹配字符串", DescRemoveView::kRemoveMatches, 4, 42, 160, 10, kDescRemoveViewRadio, 0},
    {"Button", "删除查询字符串", DescRemoveView::kIncludeBox, 170, 18, 80, 10, kDescRemoveViewBox | WS_GROUP | WS_DISABLED, 0},
    {"Button", "查找删除全部匹配", DescRemoveView::kMatchAll, 170, 42, 80, 10, kDescRemoveViewBox, 0},
    {"Static", "匹配字符串：", DescRemoveView::kFindLabel, 4, 56, 100, 10, SS_LEFT | WS_VISIBLE, 0},
    {"Edit", "", DescRemoveView::kFind, 4, 68, 380, 76,
     ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN | WS_VSCROLL | WS_BORDER | WS_TABSTOP | WS_VISIBLE, 0},
    {"Button", "执行", DescRemoveView::kExecute, 320, 150, 64, 14, BS_PUSHBUTTON | WS_TABSTOP | WS_VISIBLE, 0},
};
const DialogTemplate kDescRemoveViewTemplate = {IDD_BATCH_UPDATE_GOODS_DESC_REMOVE, WS_CHILD | DS_SETFONT, 0, 0, 0, 390, 168,
                                            nullptr, "MS Shell Dlg", 9, kDescRemoveViewItems,
                                            static_cast<int>(sizeof(kDescRemoveViewItems) / sizeof(kDescRemoveViewItems[0]))};
REGISTER_DIALOG_TEMPLATE(kDescRemoveViewTemplate);

const int kDescRemoveViewOptionRow[] = {DescRemoveView::kSearchLabel, DescRemoveView::kIgnoreCase,    DescRemoveView::kIgnoreWidth,
                                    DescRemoveView::kIgnoreSpace, DescRemoveView::kIgnoreNewline, DescRemoveView::kRegExp};

}  // namespace

IMPLEMENT_DYNCREATE(CBatchUpdateGoodsDescRemoveView, CBatchUpdateGoodsDescSearchView)

BEGIN_MESSAGE_MAP(CBatchUpdateGoodsDescRemoveView, CBatchUpdateGoodsDescSearchView)
  ON_BN_CLICKED(kRemoveHead, OnRemoveHeadClicked)
  ON_BN_CLICKED(kRemoveTail, OnRemoveTailClicked)
  ON_BN_CLICKED(kRemoveMatches, OnRemoveMatchesClicked)
END_MESSAGE_MAP()

void CBatchUpdateGoodsDescRemoveView::OnInitialUpdate() {
  // The base goes first: it ticks the search boxes shared by these tabs.
  CBatchUpdateGoodsDescSearchView::OnInitialUpdate();
  CheckDlgButton(kRemoveMatches, BST_CHECKED);
  // Ticking a radio button from code sends no click message, so the handler is called by hand to
  // set m_nPosition and the enabled boxes.
  OnPositionClicked(kRemoveMatches);
}

int CBatchUpdateGoodsDescRemoveView::CheckedPosition() const {
  // The three ids are not consecutive, so each button is asked in turn. None of them is 0, which
  // leaves 0 free to mean that nothing is chosen.
  for (int id : {kRemoveHead, kRemoveTail, kRemoveMatches})
    if (IsTicked(id)) return id;
  return 0;
}

void CBatchUpdateGoodsDescRemoveView::OnPositionClicked(UINT id) {
  m_nPosition = static_cast<int>(id);
  // Both head and tail are cuts. For kRemoveMatches the include box is greyed and the all-matches
  // box enabled; for a cut it is the other way round.
  const BOOL cut = id != kRemoveMatches;
  if (CWnd* include = GetDlgItem(kIncludeBox)) include->EnableWindow(cut);
  if (CWnd* all = GetDlgItem(kMatchAll)) all->EnableWindow(!cut);
}

void CBatchUpdateGoodsDescRemoveView::OnExecute() {
  CString find;
  if (!ReadRequiredText(kFind, find, "请输入查找字符串")) return;
  const int position = CheckedPosition();
  // Text and position are both checked before the option members change, so a refused run keeps
  // the earlier options.
  if (!position) {
    AfxMessageBox("请选择删除字符串位置", MB_OK | MB_ICONINFORMATION);
    return;
  }
  // The ignore members must be set before SearchTextOf folds the text by them.
  ReadSearchOptions();
  m_nRegExp = IsTicked(kRegExp);
  // A greyed box keeps its tick, so this can be 1 although the matches are to be removed. It has
  // to be read together with m_nPosition.
  m_nInclude = IsTicked(kIncludeBox);
  m_nPosition = position;
  // With the regular expression box ticked the text is only widened to UTF-16; otherwise it is
  // folded as the ignore boxes say.
  m_strFind = SearchTextOf(find, m_nRegExp);
  RunOperation(RemoveDescText, RemoveWirelessDescText);
}

void CBatchUpdateGoodsDescRemoveView::LayoutControls(int cx, int cy) {
  // Both rows share this column width. The position row fills seven columns: two for each cut and
  // one for each of the other three controls. With cx 700, w is 100, the cuts start at 5 and 205,
  // and the last box runs from 605 to 703.
  const int w = std::min(cx / 7, 120);
  PlaceRow(kDescRemoveViewOptionRow, 6, 5, w);
  // The position row: the two cuts take two columns each for their long captions.
  PlaceControl(kRemoveHead, 5, 20, 2 * w - 2, 15);
  PlaceControl(kRemoveTail, 5 + 2 * w, 20, 2 * w - 2, 15);
  PlaceControl(kRemoveMatches, 5 + 4 * w, 20, w - 2, 15);
  PlaceControl(kIncludeBox, 5 + 5 * w, 20, w - 2, 15);
  PlaceControl(kMatchAll, 5 + 6 * w, 20, w - 2, 15);
  PlaceControl(kFindLabel, 5, 40, 200, 15);
  // With cy 200 the field is 113 high and ends at 170, five pixels above the button. The lower
  // bound of 20 keeps the height from turning negative in a low window.
  PlaceControl(kFind, 5, 57, cx - 10, std::max(cy - 57 - 30, 20));
  PlaceExecuteButton(cx, cy);
}
