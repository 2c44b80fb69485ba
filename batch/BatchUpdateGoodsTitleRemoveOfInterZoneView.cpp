/*
 * Removes the text between a start and an end marker from the title or the sell point of the
 * loaded items. OnApply validates both markers, copies the controls into members and starts
 * ApplyToAllGoods. Its callbacks pick the field and pass RemoveTitleZone to ApplyTitleOperation.
 * The removal itself is a zone replacement with an empty text, so this view shares
 * ReplaceTitleZones and adds just the two flags for the markers.
 */
#include "batch/BatchUpdateGoodsTitleRemoveOfInterZoneView.h"

#include "batch/BatchTitleMatch.h"

namespace {

using TitleZoneRemoveView = CBatchUpdateGoodsTitleRemoveOfInterZoneView;

// Dialog 229.
const DialogItemTemplate kTitleZoneRemoveViewItems[] = {
    {"Static", "查找条件：", TitleZoneRemoveView::kConditionLabel, 7, 5, 80, 10, TitleZoneRemoveView::kLabelStyle, 0},
    BATCH_TITLE_OPTION_BOXES(18, "查找替换全部"),
    {"Button", "删除匹配起始字符串", TitleZoneRemoveView::kDeleteStart, 7, 32, 100, 10, TitleZoneRemoveView::kBoxStyle, 0},
    {"Button", "删除匹配终止字符串", TitleZoneRemoveView::kDeleteEnd, 111, 32, 100, 10, TitleZoneRemoveView::kBoxStyle, 0},
    {"Static", "匹配起始字符串：", TitleZoneRemoveView::kStartLabel, 7, 46, 100, 10, TitleZoneRemoveView::kLabelStyle, 0},
    {"Edit", "", TitleZoneRemoveView::kStart, 7, 58, 196, 13, TitleZoneRemoveView::kLineStyle, 0},
    {"Static", "匹配终止字符串：", TitleZoneRemoveView::kEndLabel, 211, 46, 100, 10, TitleZoneRemoveView::kLabelStyle, 0},
    {"Edit", "", TitleZoneRemoveView::kEnd, 211, 58, 196, 13, TitleZoneRemoveView::kLineStyle, 0},
    {"Button", "执行", TitleZoneRemoveView::kApply, 340, 76, 60, 14, TitleZoneRemoveView::kButtonStyle, 0},
};
// The item count is computed from the array, so a control added there needs no second change here.
const DialogTemplate kTitleZoneRemoveViewTemplate = {
    IDD_BATCH_UPDATE_GOODS_TITLE_REMOVE_ZONE, WS_CHILD | DS_SETFONT, 0, 0, 0, 414, 94, nullptr, "MS Shell Dlg", 9,
    kTitleZoneRemoveViewItems,
    static_cast<int>(sizeof(kTitleZoneRemoveViewItems) / sizeof(kTitleZoneRemoveViewItems[0]))};
REGISTER_DIALOG_TEMPLATE(kTitleZoneRemoveViewTemplate);

// The empty CStringW is the replacement for the zone, and the flags decide whether the markers go
// with it. With "a[b]c" and the markers "[" and "]", no flag gives "a[]c", the start flag alone
// "a]c", and both flags "ac".
BOOL RemoveTitleZone(CString& field, TitleZoneRemoveView& view) {
  return ReplaceTitleZones(field, view.GetFolding(), view.m_nMatchAll, view.m_strStart, view.m_strEnd, CStringW(),
                           view.m_nDeleteStart, view.m_nDeleteEnd);
}

}  // namespace

IMPLEMENT_DYNCREATE(CBatchUpdateGoodsTitleRemoveOfInterZoneView, CBatchUpdateGoodsTitleSearchView)

BEGIN_MESSAGE_MAP(CBatchUpdateGoodsTitleRemoveOfInterZoneView, CBatchUpdateGoodsTitleSearchView)
  ON_WM_SIZE()
  ON_BN_CLICKED(kApply, OnApply)
END_MESSAGE_MAP()

CBatchUpdateGoodsTitleRemoveOfInterZoneView::CBatchUpdateGoodsTitleRemoveOfInterZoneView()
    : CBatchUpdateGoodsTitleSearchView(IDD_BATCH_UPDATE_GOODS_TITLE_REMOVE_ZONE) {}

void CBatchUpdateGoodsTitleRemoveOfInterZoneView::OnInitialUpdate() {
  CBatchUpdateGoodsTitleSearchView::OnInitialUpdate();
  SetDefaultOptions();
  // With both boxes clear, a first run empties the zone and keeps its markers.
  CheckDlgButton(kDeleteStart, BST_UNCHECKED);
  CheckDlgButton(kDeleteEnd, BST_UNCHECKED);
}

// Both markers are checked before a member changes, so a refused click keeps the settings of the
// last run. The checks look for empty text alone; a marker made of blanks is accepted.
void CBatchUpdateGoodsTitleRemoveOfInterZoneView::OnApply() {
  const CString start = ItemText(kStart);
  if (start.IsEmpty()) {
    Tell("请输入匹配的起始字符串");
    return;
  }
  const CString end = ItemText(kEnd);
  if (end.IsEmpty()) {
    Tell("请输入匹配的终止字符串");
    return;
  }
  StoreOptions();
  // Stored as 0 or 1 so that the callbacks need not ask the controls again for each item.
  m_nDeleteStart = IsDlgButtonChecked(kDeleteStart) == BST_CHECKED ? 1 : 0;
  m_nDeleteEnd = IsDlgButtonChecked(kDeleteEnd) == BST_CHECKED ? 1 : 0;
  // Both markers take the same ToSearchText step, so that they are compared under the same
  // options.
  m_strStart = ToSearchText(start);
  m_strEnd = ToSearchText(end);
  ApplyToAllGoods(ApplyTitleZoneRemove, ApplySellPointZoneRemove);
}

// The boxes at the top (a ninth of the width each), the marker boxes below (a quarter each),
// the two markers side by side.
void CBatchUpdateGoodsTitleRemoveOfInterZoneView::OnSize(UINT nType, int cx, int cy) {
  CBatchUpdateGoodsTitleSearchView::OnSize(nType, cx, cy);
  Place(kConditionLabel, 10, 2, 200, 16);
  // Five boxes here, one fewer than in the views that offer regular expressions.
  PlaceOptionRow(18, cx, 5, 9, 120);
  Place(kDeleteStart, 10, 40, cx / 4, 20);
  Place(kDeleteEnd, 10 + cx / 4, 40, cx / 4, 20);
  // The 30 is the left margin, the gap and the right margin, 10 each. With cx 630 each half is 300
  // wide, and the markers span 10 to 310 and 320 to 620.
  const int half = (cx - 30) / 2;
  Place(kStartLabel, 10, 62, half, 16);
  Place(kStart, 10, 78, half, 22);
  Place(kEndLabel, 20 + half, 62, half, 16);
  Place(kEnd, 20 + half, 78, half, 22);
  PlaceApplyButton(cx, cy);
}

// The pointer has to be this zone view, because RemoveTitleZone reads its markers and flags.
BOOL ApplyTitleZoneRemove(CGoodsInfo* goods, void* view) {
  return ApplyTitleOperation(goods, view, &TitleFieldOf, &RemoveTitleZone);
}
BOOL ApplySellPointZoneRemove(CGoodsInfo* goods, void* view) {
  return ApplyTitleOperation(goods, view, &SellPointFieldOf, &RemoveTitleZone);
}
