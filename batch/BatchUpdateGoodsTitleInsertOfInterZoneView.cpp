/*
 * Adds a typed text next to matches of a search text in the title or the sell point of the loaded
 * items. OnApply checks the input, stores it in the view's members and starts ApplyToAllGoods with
 * one callback per kind of field. The callbacks differ just in the field they name; both hand the
 * work to InsertAtTitleMatches, which reads the view's members and not its controls. The members
 * therefore have to be complete before the run starts.
 */
#include "batch/BatchUpdateGoodsTitleInsertOfInterZoneView.h"

#include <vector>

#include "batch/BatchTitleMatch.h"
#include "foundation/CodePage.h"

namespace {

using TitleInsertView = CBatchUpdateGoodsTitleInsertOfInterZoneView;

// Dialog 227. The two position radios are one group.
const DialogItemTemplate kTitleInsertViewItems[] = {
    {"Static", "查找条件：", TitleInsertView::kConditionLabel, 7, 5, 80, 10, TitleInsertView::kLabelStyle, 0},
    BATCH_TITLE_OPTION_BOXES(18, "查找匹配全部"),
    BATCH_TITLE_REGEXP_BOX(18),
    {"Button", "查询到的源代码之前添加字符串", TitleInsertView::kBeforeMatch, 7, 32, 130, 10,
     TitleInsertView::kRadioStyle | WS_GROUP, 0},
    {"Button", "查询到的源代码之后添加字符串", TitleInsertView::kAfterMatch, 143, 32, 130, 10, TitleInsertView::kRadioStyle, 0},
    {"Static", "匹配字符串：", TitleInsertView::kFindLabel, 7, 48, 80, 10, TitleInsertView::kLabelStyle | WS_GROUP, 0},
    {"Edit", "", TitleInsertView::kFind, 7, 60, 400, 13, TitleInsertView::kLineStyle, 0},
    {"Static", "添加字符串：", TitleInsertView::kInsertLabel, 7, 78, 80, 10, TitleInsertView::kLabelStyle, 0},
    {"Edit", "", TitleInsertView::kInsert, 7, 90, 400, 13, TitleInsertView::kLineStyle, 0},
    {"Button", "执行", TitleInsertView::kApply, 340, 108, 60, 14, TitleInsertView::kButtonStyle, 0},
};
const DialogTemplate kTitleInsertViewTemplate = {
    IDD_BATCH_UPDATE_GOODS_TITLE_INSERT_ZONE, WS_CHILD | DS_SETFONT, 0, 0, 0, 414, 126, nullptr, "MS Shell Dlg", 9,
    kTitleInsertViewItems, static_cast<int>(sizeof(kTitleInsertViewItems) / sizeof(kTitleInsertViewItems[0]))};
REGISTER_DIALOG_TEMPLATE(kTitleInsertViewTemplate);

// The text to add before or after every match (the first only without all matches).
BOOL InsertAtTitleMatches(CString& field, TitleInsertView& view) {
  // Matching and cutting work on UTF-16, so the spans count wide characters and not the bytes of
  // the field.
  const CStringW text = ToWideString(field);
  std::vector<BatchDescSpan> spans;
  FindTitleMatches(text, view.m_strFind, view.GetFolding(), view.m_nRegExp, view.m_nMatchAll, spans);
  // Without a match the field is left untouched, and FALSE reports no change.
  if (spans.empty()) return FALSE;
  const bool before = view.m_nPosition == TitleInsertView::kBeforeMatch;
  // The result is built apart from the searched text, so an added text that itself contains the
  // search text is not matched again. With "abcabc", search "b" and added "X", the spans are 1 to
  // 2 and 4 to 5: before gives "aXbcaXbc", after gives "abXcabXc".
  CStringW out;
  int last = 0;
  for (const BatchDescSpan& span : spans) {
    // In the after mode this piece already includes the match; in the before mode it stops in
    // front of it, and the match follows the added text below.
    AppendTitlePiece(out, text, last, before ? span.start : span.end);
    out += view.m_strInsert;
    if (before) AppendTitlePiece(out, text, span.start, span.end);
    last = span.end;
  }
  // The rest behind the last match, which is also where later matches stay as they were when just
  // the first was asked for.
  AppendTitlePiece(out, text, last, text.GetLength());
  field = FromWideString(out);
  return TRUE;
}

}  // namespace

IMPLEMENT_DYNCREATE(CBatchUpdateGoodsTitleInsertOfInterZoneView, CBatchUpdateGoodsTitleSearchView)

BEGIN_MESSAGE_MAP(CBatchUpdateGoodsTitleInsertOfInterZoneView, CBatchUpdateGoodsTitleSearchView)
  ON_WM_SIZE()
  ON_BN_CLICKED(kApply, OnApply)
END_MESSAGE_MAP()

CBatchUpdateGoodsTitleInsertOfInterZoneView::CBatchUpdateGoodsTitleInsertOfInterZoneView()
    : CBatchUpdateGoodsTitleSearchView(IDD_BATCH_UPDATE_GOODS_TITLE_INSERT_ZONE) {}

void CBatchUpdateGoodsTitleInsertOfInterZoneView::OnInitialUpdate() {
  CBatchUpdateGoodsTitleSearchView::OnInitialUpdate();
  SetDefaultOptions();
  // The same choice as the initial value of m_nPosition.
  CheckRadioButton(kBeforeMatch, kAfterMatch, kBeforeMatch);
}

// The three checks come before the first member is written, so a refused click leaves the values
// of the last run in place.
void CBatchUpdateGoodsTitleInsertOfInterZoneView::OnApply() {
  const CString find = ItemText(kFind);
  if (find.IsEmpty()) {
    Tell("请输入查找字符串");
    return;
  }
  const CString insert = ItemText(kInsert);
  if (insert.IsEmpty()) {
    Tell("请输入要替换的字符串");
    return;
  }
  const int position = GetCheckedRadioButton(kBeforeMatch, kAfterMatch);
  // GetCheckedRadioButton returns 0 when no radio of the range is checked.
  if (!position) {
    Tell("请选择添加字符串位置");
    return;
  }
  StoreOptions();
  m_nPosition = position;
  m_strFind = ToSearchText(find);
  // Just widened and not passed through ToSearchText, since this text ends up in the title.
  m_strInsert = ToWideString(insert);
  ApplyToAllGoods(ApplyTitleZoneInsert, ApplySellPointZoneInsert);
}

// The condition and the boxes at the top, the radios below them, each a third of the width,
// then the two texts across the width.
void CBatchUpdateGoodsTitleInsertOfInterZoneView::OnSize(UINT nType, int cx, int cy) {
  CBatchUpdateGoodsTitleSearchView::OnSize(nType, cx, cy);
  Place(kConditionLabel, 10, 2, 200, 16);
  PlaceOptionRow(18, cx, 6, 8, 120);
  // With cx 600 the radios span 10 to 200 and 210 to 400.
  Place(kBeforeMatch, 10, 40, cx / 3 - 10, 20);
  Place(kAfterMatch, 10 + cx / 3, 40, cx / 3 - 10, 20);
  Place(kFindLabel, 10, 62, 200, 16);
  Place(kFind, 10, 78, cx - 20, 22);
  Place(kInsertLabel, 10, 102, 200, 16);
  // Ends at cx - 135, whereas the search text above runs to cx - 10.
  Place(kInsert, 10, 118, cx - 145, 22);  // beside the button
  PlaceApplyButton(cx, cy);
}

// The pointer has to be this insert view, because InsertAtTitleMatches reads its position and
// texts.
BOOL ApplyTitleZoneInsert(CGoodsInfo* goods, void* view) {
  return ApplyTitleOperation(goods, view, &TitleFieldOf, &InsertAtTitleMatches);
}
BOOL ApplySellPointZoneInsert(CGoodsInfo* goods, void* view) {
  return ApplyTitleOperation(goods, view, &SellPointFieldOf, &InsertAtTitleMatches);
}
