/*
 * Replaces the stretch between two markers in the title or sell point of the loaded items. OnApply
 * checks both markers, stores the options, flags and texts in the view, and hands the base class
 * one callback for each field. Each callback passes a field accessor and ReplaceTitleZone to
 * ApplyTitleOperation, so the two differ only in the field they reach. The search reads the view's
 * members and not its controls, so these must be complete before the items are visited.
 */
#include "batch/BatchUpdateGoodsTitleFindAndReplaceOfInterZoneView.h"

#include "batch/BatchTitleMatch.h"
#include "foundation/CodePage.h"

namespace {

using TitleZoneReplaceView = CBatchUpdateGoodsTitleFindAndReplaceOfInterZoneView;

// Dialog 226.
const DialogItemTemplate kTitleZoneReplaceViewItems[] = {
    {"Static", "查找条件：", TitleZoneReplaceView::kConditionLabel, 7, 5, 80, 10, TitleZoneReplaceView::kLabelStyle, 0},
    BATCH_TITLE_OPTION_BOXES(18, "查找替换全部"),
    {"Button", "替换时覆盖起始字符串", TitleZoneReplaceView::kOverwriteStart, 7, 32, 100, 10,
     TitleZoneReplaceView::kBoxStyle, 0},
    {"Button", "替换时覆盖终止字符串", TitleZoneReplaceView::kOverwriteEnd, 111, 32, 100, 10,
     TitleZoneReplaceView::kBoxStyle, 0},
    {"Static", "匹配起始字符串：", TitleZoneReplaceView::kStartLabel, 7, 46, 100, 10, TitleZoneReplaceView::kLabelStyle, 0},
    {"Edit", "", TitleZoneReplaceView::kStart, 7, 58, 196, 13, TitleZoneReplaceView::kLineStyle, 0},
    {"Static", "匹配终止字符串：", TitleZoneReplaceView::kEndLabel, 211, 46, 100, 10, TitleZoneReplaceView::kLabelStyle, 0},
    {"Edit", "", TitleZoneReplaceView::kEnd, 211, 58, 196, 13, TitleZoneReplaceView::kLineStyle, 0},
    {"Static", "替换为新字符串：", TitleZoneReplaceView::kReplaceLabel, 7, 76, 100, 10, TitleZoneReplaceView::kLabelStyle,
     0},
    {"Edit", "", TitleZoneReplaceView::kReplace, 7, 88, 400, 13, TitleZoneReplaceView::kLineStyle, 0},
    {"Button", "执行", TitleZoneReplaceView::kApply, 340, 106, 60, 14, TitleZoneReplaceView::kButtonStyle, 0},
};
const DialogTemplate kTitleZoneReplaceViewTemplate = {
    IDD_BATCH_UPDATE_GOODS_TITLE_FIND_AND_REPLACE_ZONE, WS_CHILD | DS_SETFONT, 0, 0, 0, 414, 124, nullptr,
    "MS Shell Dlg", 9, kTitleZoneReplaceViewItems,
    static_cast<int>(sizeof(kTitleZoneReplaceViewItems) / sizeof(kTitleZoneReplaceViewItems[0]))};
REGISTER_DIALOG_TEMPLATE(kTitleZoneReplaceViewTemplate);

// Fits the shared zone search to the form ApplyTitleOperation takes. With markers "[" and "]" and
// the replacement "new", "A[old]B" becomes "A[new]B" with neither overwrite flag, "Anew]B" with
// the start flag alone and "AnewB" with both.
BOOL ReplaceTitleZone(CString& field, TitleZoneReplaceView& view) {
  return ReplaceTitleZones(field, view.GetFolding(), view.m_nMatchAll, view.m_strStart, view.m_strEnd,
                           view.m_strReplace, view.m_nOverwriteStart, view.m_nOverwriteEnd);
}

}  // namespace

// The base named here and in the message map must be the title search view, so that messages not
// handled below go on to its handlers.
IMPLEMENT_DYNCREATE(CBatchUpdateGoodsTitleFindAndReplaceOfInterZoneView, CBatchUpdateGoodsTitleSearchView)

BEGIN_MESSAGE_MAP(CBatchUpdateGoodsTitleFindAndReplaceOfInterZoneView, CBatchUpdateGoodsTitleSearchView)
  ON_WM_SIZE()
  ON_BN_CLICKED(kApply, OnApply)
END_MESSAGE_MAP()

CBatchUpdateGoodsTitleFindAndReplaceOfInterZoneView::CBatchUpdateGoodsTitleFindAndReplaceOfInterZoneView()
    : CBatchUpdateGoodsTitleSearchView(IDD_BATCH_UPDATE_GOODS_TITLE_FIND_AND_REPLACE_ZONE) {}

void CBatchUpdateGoodsTitleFindAndReplaceOfInterZoneView::OnInitialUpdate() {
  // Runs first because the boxes set below must already exist as windows.
  CBatchUpdateGoodsTitleSearchView::OnInitialUpdate();
  SetDefaultOptions();
  // Both markers are kept in the text unless the user asks otherwise.
  CheckDlgButton(kOverwriteStart, BST_UNCHECKED);
  CheckDlgButton(kOverwriteEnd, BST_UNCHECKED);
}

void CBatchUpdateGoodsTitleFindAndReplaceOfInterZoneView::OnApply() {
  const CString start = ItemText(kStart);
  // Both markers are tested before any member is written, so a refused click leaves the values of
  // the last run whole.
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
  m_nOverwriteStart = IsDlgButtonChecked(kOverwriteStart) == BST_CHECKED ? 1 : 0;
  m_nOverwriteEnd = IsDlgButtonChecked(kOverwriteEnd) == BST_CHECKED ? 1 : 0;
  m_strStart = ToSearchText(start);
  m_strEnd = ToSearchText(end);
  // Not passed through ToSearchText like the markers: this text ends up in the item, so it must
  // stay as typed.
  m_strReplace = ToWideString(ItemText(kReplace));
  ApplyToAllGoods(ApplyTitleZoneReplace, ApplySellPointZoneReplace);
}

// The boxes at the top (a seventh of the width each), the marker boxes below (a quarter each),
// the two markers side by side, the replacement under them beside the button.
void CBatchUpdateGoodsTitleFindAndReplaceOfInterZoneView::OnSize(UINT nType, int cx, int cy) {
  CBatchUpdateGoodsTitleSearchView::OnSize(nType, cx, cy);
  Place(kConditionLabel, 10, 2, 200, 16);
  PlaceOptionRow(18, cx, 5, 7, 150);
  Place(kOverwriteStart, 10, 40, cx / 4, 20);
  Place(kOverwriteEnd, 10 + cx / 4, 40, cx / 4, 20);
  // Two equal columns with gaps of 10 at the left, middle and right. For a width of 430, half is
  // 200: the start marker spans 10 to 210 and the end marker 220 to 420.
  const int half = (cx - 30) / 2;
  Place(kStartLabel, 10, 62, half, 16);
  Place(kStart, 10, 78, half, 22);
  Place(kEndLabel, 20 + half, 62, half, 16);
  Place(kEnd, 20 + half, 78, half, 22);
  Place(kReplaceLabel, 10, 102, 200, 16);
  Place(kReplace, 10, 118, cx - 145, 22);  // beside the button
  PlaceApplyButton(cx, cy);
}

// The view must be this file's view class, the type ReplaceTitleZone takes, since the void pointer
// carries no type of its own.
BOOL ApplyTitleZoneReplace(CGoodsInfo* goods, void* view) {
  return ApplyTitleOperation(goods, view, &TitleFieldOf, &ReplaceTitleZone);
}
BOOL ApplySellPointZoneReplace(CGoodsInfo* goods, void* view) {
  return ApplyTitleOperation(goods, view, &SellPointFieldOf, &ReplaceTitleZone);
}
