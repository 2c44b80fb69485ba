/*
 * Deletes part of a title or sell point around a search text: what lies before the first match,
 * what lies after it, or the matches themselves. The radios set the mode, and the mode also
 * decides which option boxes are enabled. OnApply reads the controls into members and starts
 * ApplyToAllGoods, whose callbacks run RemoveFromTitleText on the chosen field. That function
 * finds the matches, then either leaves the work to CutTitleAtMatch or joins the pieces between
 * the matches.
 */
#include "batch/BatchUpdateGoodsTitleRemoveView.h"

#include <vector>

#include "batch/BatchTitleMatch.h"
#include "foundation/CodePage.h"

namespace {

using TitleRemoveView = CBatchUpdateGoodsTitleRemoveView;

// Dialog 228. The three removal radios are one group.
const DialogItemTemplate kTitleRemoveViewItems[] = {
    {"Static", "查找条件：", TitleRemoveView::kConditionLabel, 7, 5, 80, 10, TitleRemoveView::kLabelStyle, 0},
    BATCH_TITLE_OPTION_BOXES(18, "查找删除全部匹配"),
    BATCH_TITLE_REGEXP_BOX(18),
    {"Button", "删首部，去除输入的源码以上的所有源码", TitleRemoveView::kRemoveHead, 7, 32, 134, 10,
     TitleRemoveView::kRadioStyle | WS_GROUP, 0},
    {"Button", "删尾部，去除输入的源码以下的所有源码", TitleRemoveView::kRemoveTail, 143, 32, 134, 10,
     TitleRemoveView::kRadioStyle, 0},
    {"Button", "仅删除匹配字符串", TitleRemoveView::kRemoveMatches, 279, 32, 100, 10, TitleRemoveView::kRadioStyle, 0},
    {"Button", "删除查询字符串", TitleRemoveView::kDeleteMatch, 7, 46, 100, 10, TitleRemoveView::kBoxStyle | WS_GROUP, 0},
    {"Static", "匹配字符串：", TitleRemoveView::kFindLabel, 7, 60, 80, 10, TitleRemoveView::kLabelStyle, 0},
    {"Edit", "", TitleRemoveView::kFind, 7, 72, 400, 13, TitleRemoveView::kLineStyle, 0},
    {"Button", "执行", TitleRemoveView::kApply, 340, 90, 60, 14, TitleRemoveView::kButtonStyle, 0},
};
const DialogTemplate kTitleRemoveViewTemplate = {
    IDD_BATCH_UPDATE_GOODS_TITLE_REMOVE, WS_CHILD | DS_SETFONT, 0, 0, 0, 414, 108, nullptr, "MS Shell Dlg", 9,
    kTitleRemoveViewItems, static_cast<int>(sizeof(kTitleRemoveViewItems) / sizeof(kTitleRemoveViewItems[0]))};
REGISTER_DIALOG_TEMPLATE(kTitleRemoveViewTemplate);

// The head or the tail cut at the first match. A plain cut that removes nothing is no change;
// a regular expression that matched is a change whatever it leaves.
BOOL CutTitleAtMatch(CString& field, const CStringW& text, const BatchDescSpan& match, const TitleRemoveView& view) {
  const int length = text.GetLength();
  const bool head = view.m_nRemoveMode == TitleRemoveView::kRemoveHead;
  // The part from here up to, but not including, the end position is what stays. In "abcde" with
  // the match "c" at 2 to 3, a head cut leaves "cde", or "de" when the match is deleted too; a
  // tail cut leaves "abc" or "ab".
  int from = 0;
  int to = length;
  if (head)
    from = view.m_nDeleteMatch ? match.end : match.start;
  else
    to = view.m_nDeleteMatch ? match.start : match.end;
  // This happens when the match already stands at the edge and is kept, such as a head cut at "a"
  // in "abc".
  if (!view.m_nRegExp && from == 0 && to == length) return FALSE;
  CStringW out;
  AppendTitlePiece(out, text, from, to);
  field = FromWideString(out);
  return TRUE;
}

// TRUE means that the field was rewritten. On FALSE it is untouched, which covers an unknown mode,
// no match and a plain cut that has nothing to remove.
BOOL RemoveFromTitleText(CString& field, TitleRemoveView& view) {
  const bool cut = view.m_nRemoveMode == TitleRemoveView::kRemoveHead || view.m_nRemoveMode == TitleRemoveView::kRemoveTail;
  if (!cut && view.m_nRemoveMode != TitleRemoveView::kRemoveMatches) return FALSE;
  const CStringW text = ToWideString(field);
  std::vector<BatchDescSpan> spans;
  // A cut uses the first match alone.
  FindTitleMatches(text, view.m_strFind, view.GetFolding(), view.m_nRegExp, cut ? 0 : view.m_nMatchAll, spans);
  if (spans.empty()) return FALSE;
  // The list is known to hold a span here, so front() is valid.
  if (cut) return CutTitleAtMatch(field, text, spans.front(), view);
  CStringW out;
  int last = 0;
  // Copies just the gaps between matches. "abcbd" without "b" has the spans 1 to 2 and 3 to 4, and
  // the pieces "a", "c" and "d" give "acd".
  for (const BatchDescSpan& span : spans) {
    AppendTitlePiece(out, text, last, span.start);
    last = span.end;
  }
  // The text behind the last match, including later matches when just the first was to be removed.
  AppendTitlePiece(out, text, last, text.GetLength());
  field = FromWideString(out);
  return TRUE;
}

}  // namespace

IMPLEMENT_DYNCREATE(CBatchUpdateGoodsTitleRemoveView, CBatchUpdateGoodsTitleSearchView)

BEGIN_MESSAGE_MAP(CBatchUpdateGoodsTitleRemoveView, CBatchUpdateGoodsTitleSearchView)
  ON_WM_SIZE()
  ON_BN_CLICKED(kApply, OnApply)
  ON_BN_CLICKED(kRemoveHead, OnModeRadio)
  ON_BN_CLICKED(kRemoveTail, OnModeRadio)
  ON_BN_CLICKED(kRemoveMatches, OnModeRadio)
END_MESSAGE_MAP()

CBatchUpdateGoodsTitleRemoveView::CBatchUpdateGoodsTitleRemoveView()
    : CBatchUpdateGoodsTitleSearchView(IDD_BATCH_UPDATE_GOODS_TITLE_REMOVE) {}

void CBatchUpdateGoodsTitleRemoveView::OnInitialUpdate() {
  CBatchUpdateGoodsTitleSearchView::OnInitialUpdate();
  SetDefaultOptions();
  CheckDlgButton(kDeleteMatch, BST_UNCHECKED);
  CheckRadioButton(kRemoveHead, kRemoveMatches, kRemoveMatches);
  // CheckRadioButton sends no click notification, so OnModeRadio does not run; the member and the
  // enabled boxes have to be set by hand.
  m_nRemoveMode = kRemoveMatches;
  EnableForMode(kRemoveMatches);
}

// Runs on a click on one of the three radios. The mode member changes at once, before 执行, so
// between runs it follows the radios and not the last run.
void CBatchUpdateGoodsTitleRemoveView::OnModeRadio() {
  m_nRemoveMode = GetCheckedRadioButton(kRemoveHead, kRemoveMatches);
  EnableForMode(m_nRemoveMode);
}

// The two boxes exclude each other: deleting the match too has a meaning for a cut alone, and
// matching all has none there, since a cut uses the first match.
void CBatchUpdateGoodsTitleRemoveView::EnableForMode(int mode) {
  const BOOL cut = mode == kRemoveHead || mode == kRemoveTail;
  if (CWnd* box = GetDlgItem(kDeleteMatch)) box->EnableWindow(cut);
  if (CWnd* box = GetDlgItem(kMatchAll)) box->EnableWindow(!cut);
}

void CBatchUpdateGoodsTitleRemoveView::OnApply() {
  const CString find = ItemText(kFind);
  if (find.IsEmpty()) {
    Tell("请输入查找字符串");
    return;
  }
  // Read afresh from the radios; 0, meaning none checked, fails the test below.
  const int mode = GetCheckedRadioButton(kRemoveHead, kRemoveMatches);
  if (mode != kRemoveHead && mode != kRemoveTail && mode != kRemoveMatches) {
    Tell("请选择删除字符串位置");
    return;
  }
  StoreOptions();
  // A disabled box keeps its tick and is still read here. That does no harm, because the flag is
  // used by CutTitleAtMatch alone, and a cut likewise ignores the match-all option.
  m_nDeleteMatch = IsDlgButtonChecked(kDeleteMatch) == BST_CHECKED ? 1 : 0;
  m_nRemoveMode = mode;
  m_strFind = ToSearchText(find);
  ApplyToAllGoods(ApplyTitleRemove, ApplySellPointRemove);
}

// The condition and the boxes at the top (a seventh of the width each), the radios below them
// (a third each), the delete-match box, then the search text across the width.
void CBatchUpdateGoodsTitleRemoveView::OnSize(UINT nType, int cx, int cy) {
  CBatchUpdateGoodsTitleSearchView::OnSize(nType, cx, cy);
  Place(kConditionLabel, 10, 2, 200, 16);
  PlaceOptionRow(18, cx, 6, 7, 120);
  // With cx 600 a third is 200, and the radios span 10 to 200, 210 to 400 and 410 to 600.
  const int third = cx / 3;
  Place(kRemoveHead, 10, 40, third - 10, 20);
  Place(kRemoveTail, 10 + third, 40, third - 10, 20);
  Place(kRemoveMatches, 10 + 2 * third, 40, third - 10, 20);
  Place(kDeleteMatch, 10, 60, third - 10, 20);
  Place(kFindLabel, 10, 82, 200, 16);
  Place(kFind, 10, 98, cx - 20, 22);
  PlaceApplyButton(cx, cy);
}

// The pointer has to be this remove view, because RemoveFromTitleText reads its mode and search
// text.
BOOL ApplyTitleRemove(CGoodsInfo* goods, void* view) {
  return ApplyTitleOperation(goods, view, &TitleFieldOf, &RemoveFromTitleText);
}
BOOL ApplySellPointRemove(CGoodsInfo* goods, void* view) {
  return ApplyTitleOperation(goods, view, &SellPointFieldOf, &RemoveFromTitleText);
}
