/*
 * Finds a text or a regular expression in the title or sell point of the loaded items and puts
 * another text in its place. OnApply stores the options and both texts in the view, then gives the
 * base class a callback for each field. Both callbacks lead to ReplaceInTitleText, which collects
 * the matches first and rebuilds the field from the pieces between them.
 */
#include "batch/BatchUpdateGoodsTitleFindAndReplaceView.h"

#include <vector>

#include "batch/BatchTitleMatch.h"
#include "foundation/CodePage.h"

namespace {

using TitleReplaceView = CBatchUpdateGoodsTitleFindAndReplaceView;

// Dialog 225.
const DialogItemTemplate kTitleReplaceViewItems[] = {
    BATCH_TITLE_OPTION_BOXES(5, "查找替换全部"),
    BATCH_TITLE_REGEXP_BOX(5),
    {"Static", "查找字符串：", TitleReplaceView::kFindLabel, 7, 20, 80, 10, TitleReplaceView::kLabelStyle | WS_GROUP, 0},
    {"Edit", "", TitleReplaceView::kFind, 7, 32, 400, 40, TitleReplaceView::kTextBoxStyle, 0},
    {"Static", "替换为字符串：", TitleReplaceView::kReplaceLabel, 7, 76, 80, 10, TitleReplaceView::kLabelStyle, 0},
    {"Edit", "", TitleReplaceView::kReplace, 7, 88, 400, 40, TitleReplaceView::kTextBoxStyle, 0},
    {"Button", "执行", TitleReplaceView::kApply, 340, 132, 60, 14, TitleReplaceView::kButtonStyle, 0},
};
const DialogTemplate kTitleReplaceViewTemplate = {
    IDD_BATCH_UPDATE_GOODS_TITLE_FIND_AND_REPLACE, WS_CHILD | DS_SETFONT, 0, 0, 0, 414, 150, nullptr, "MS Shell Dlg", 9,
    kTitleReplaceViewItems, static_cast<int>(sizeof(kTitleReplaceViewItems) / sizeof(kTitleReplaceViewItems[0]))};
REGISTER_DIALOG_TEMPLATE(kTitleReplaceViewTemplate);

// Every match (the first only without all matches) replaced by the replacement.
BOOL ReplaceInTitleText(CString& field, TitleReplaceView& view) {
  // The search and the copying both use this wide text, because the spans are positions in it and
  // wouldn't fit the bytes of field.
  const CStringW text = ToWideString(field);
  std::vector<BatchDescSpan> spans;
  FindTitleMatches(text, view.m_strFind, view.GetFolding(), view.m_nRegExp, view.m_nMatchAll, spans);
  // Without a match the field isn't written back at all.
  if (spans.empty()) return FALSE;
  CStringW out;
  int last = 0;
  // The spans must come in ascending order without overlap, as last only moves forward. Replacing
  // "red" by "blue" in "red cap red" gives spans 0 to 3 and 8 to 11; the piece from 3 to 8 is
  // kept, and the result is "blue cap blue".
  for (const BatchDescSpan& span : spans) {
    AppendTitlePiece(out, text, last, span.start);
    // The replacement goes in literally, in regular expression mode too: group references in it
    // are not expanded.
    out += view.m_strReplace;
    last = span.end;
  }
  // Keeps what follows the last match.
  AppendTitlePiece(out, text, last, text.GetLength());
  field = FromWideString(out);
  return TRUE;
}

}  // namespace

IMPLEMENT_DYNCREATE(CBatchUpdateGoodsTitleFindAndReplaceView, CBatchUpdateGoodsTitleSearchView)

BEGIN_MESSAGE_MAP(CBatchUpdateGoodsTitleFindAndReplaceView, CBatchUpdateGoodsTitleSearchView)
  ON_WM_SIZE()
  ON_BN_CLICKED(kApply, OnApply)
END_MESSAGE_MAP()

CBatchUpdateGoodsTitleFindAndReplaceView::CBatchUpdateGoodsTitleFindAndReplaceView()
    : CBatchUpdateGoodsTitleSearchView(IDD_BATCH_UPDATE_GOODS_TITLE_FIND_AND_REPLACE) {}

void CBatchUpdateGoodsTitleFindAndReplaceView::OnInitialUpdate() {
  CBatchUpdateGoodsTitleSearchView::OnInitialUpdate();
  SetDefaultOptions();
}

void CBatchUpdateGoodsTitleFindAndReplaceView::OnApply() {
  const CString find = ItemText(kFind);
  // An empty search text is refused, but an empty replacement is accepted and deletes the matches.
  if (find.IsEmpty()) {
    Tell("请输入要被替换的字符串");
    return;
  }
  StoreOptions();
  m_strFind = ToSearchText(find);
  // Kept as typed, unlike the search text, because it is written into the items.
  m_strReplace = ToWideString(ItemText(kReplace));
  ApplyToAllGoods(ApplyTitleFindReplace, ApplySellPointFindReplace);
}

// The boxes in a row at the top, the two texts sharing the height above the button.
void CBatchUpdateGoodsTitleFindAndReplaceView::OnSize(UINT nType, int cx, int cy) {
  CBatchUpdateGoodsTitleSearchView::OnSize(nType, cx, cy);
  PlaceOptionRow(4, cx, 6, 8, 120);
  const int top = 44;
  // The 30 at the bottom is the button's strip and the 18 the second label's row. For a height of
  // 300 each box gets 104: the first spans 44 to 148, the second 166 to 270.
  const int box = (cy - 30 - top - 18) / 2;
  Place(kFindLabel, 10, top - 18, 200, 16);
  Place(kFind, 10, top, cx - 20, box);
  Place(kReplaceLabel, 10, top + box + 1, 200, 16);
  Place(kReplace, 10, top + box + 18, cx - 20, box);
  PlaceApplyButton(cx, cy);
}

BOOL ApplyTitleFindReplace(CGoodsInfo* goods, void* view) {
  return ApplyTitleOperation(goods, view, &TitleFieldOf, &ReplaceInTitleText);
}
// Same replacement as for the title; only the accessor differs.
BOOL ApplySellPointFindReplace(CGoodsInfo* goods, void* view) {
  return ApplyTitleOperation(goods, view, &SellPointFieldOf, &ReplaceInTitleText);
}
