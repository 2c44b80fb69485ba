#include "batch/BatchUpdateGoodsDescFindAndReplaceOfInterZoneView.h"

#include <algorithm>

#include "batch/BatchDescText.h"
#include "foundation/CodePage.h"

namespace {

using ZoneReplaceView = CBatchUpdateGoodsDescFindAndReplaceOfInterZoneView;
constexpr DWORD kZoneReplaceViewBox = BS_AUTOCHECKBOX | WS_TABSTOP | WS_VISIBLE;
constexpr DWORD kZoneReplaceViewEdit =
    ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN | WS_VSCROLL | WS_BORDER | WS_TABSTOP | WS_VISIBLE;

// Dialog 224.
const DialogItemTemplate kZoneReplaceViewItems[] = {
    {"Static", "查找条件：", ZoneReplaceView::kSearchLabel, 4, 4, 50, 10, SS_LEFT | WS_VISIBLE, 0},
    {"Button", "忽略大小写", ZoneReplaceView::kIgnoreCase, 56, 4, 60, 10, kZoneReplaceViewBox, 0},
    {"Button", "忽略全半角", ZoneReplaceView::kIgnoreWidth, 118, 4, 60, 10, kZoneReplaceViewBox, 0},
    {"Button", "忽略空格符", ZoneReplaceView::kIgnoreSpace, 180, 4, 60, 10, kZoneReplaceViewBox, 0},
    {"Button", "忽略换行符", ZoneReplaceView::kIgnoreNewline, 242, 4, 60, 10, kZoneReplaceViewBox, 0},
    {"Button", "查找替换全部", ZoneReplaceView::kMatchAll, 304, 4, 64, 10, kZoneReplaceViewBox, 0},
    {"Button", "替换时覆盖起始字符串", ZoneReplaceView::kOverwriteStartBox, 4, 16, 100, 10, kZoneReplaceViewBox, 0},
    {"Button", "替换时覆盖终止字符串", ZoneReplaceView::kOverwriteEndBox, 106, 16, 100, 10, kZoneReplaceViewBox, 0},
    {"Static", "匹配起始字符串：", ZoneReplaceView::kStartLabel, 4, 30, 100, 10, SS_LEFT | WS_VISIBLE, 0},
    {"Edit", "", ZoneReplaceView::kStart, 4, 42, 188, 40, kZoneReplaceViewEdit, 0},
    {"Static", "匹配终止字符串：", ZoneReplaceView::kEndLabel, 196, 30, 100, 10, SS_LEFT | WS_VISIBLE, 0},
    {"Edit", "", ZoneReplaceView::kEnd, 196, 42, 188, 40, kZoneReplaceViewEdit, 0},
    {"Static", "替换为新字符串：", ZoneReplaceView::kReplaceLabel, 4, 86, 100, 10, SS_LEFT | WS_VISIBLE, 0},
    {"Edit", "", ZoneReplaceView::kReplace, 4, 98, 380, 48, kZoneReplaceViewEdit, 0},
    {"Button", "执行", ZoneReplaceView::kExecute, 320, 150, 64, 14, BS_PUSHBUTTON | WS_TABSTOP | WS_VISIBLE, 0},
};
const DialogTemplate kZoneReplaceViewTemplate = {
    IDD_BATCH_UPDATE_GOODS_DESC_FIND_AND_REPLACE_ZONE, WS_CHILD | DS_SETFONT, 0, 0, 0, 390, 168, nullptr, "MS Shell Dlg",
    9, kZoneReplaceViewItems, static_cast<int>(sizeof(kZoneReplaceViewItems) / sizeof(kZoneReplaceViewItems[0]))};
REGISTER_DIALOG_TEMPLATE(kZoneReplaceViewTemplate);

const int kZoneReplaceViewOptionRow[] = {ZoneReplaceView::kSearchLabel,   ZoneReplaceView::kIgnoreCase,
                                         ZoneReplaceView::kIgnoreWidth,   ZoneReplaceView::kIgnoreSpace,
                                         ZoneReplaceView::kIgnoreNewline, ZoneReplaceView::kMatchAll};
const int kZoneReplaceViewMarkerRow[] = {ZoneReplaceView::kOverwriteStartBox, ZoneReplaceView::kOverwriteEndBox};

}  // namespace

IMPLEMENT_DYNCREATE(CBatchUpdateGoodsDescFindAndReplaceOfInterZoneView, CBatchUpdateGoodsDescSearchView)

void CBatchUpdateGoodsDescFindAndReplaceOfInterZoneView::OnInitialUpdate() {
  CBatchUpdateGoodsDescSearchView::OnInitialUpdate();
  LimitEdit(kReplace, kMostDescChars);
}

void CBatchUpdateGoodsDescFindAndReplaceOfInterZoneView::OnExecute() {
  CString start, end, replace;
  if (!ReadRequiredText(kStart, start, "请输入匹配的起始字符串")) return;
  if (!ReadRequiredText(kEnd, end, "请输入匹配的终止字符串")) return;
  GetDlgItemText(kReplace, replace);
  ReadSearchOptions();
  m_nOverwriteStart = IsTicked(kOverwriteStartBox);
  m_nOverwriteEnd = IsTicked(kOverwriteEndBox);
  m_strStart = SearchTextOf(start, FALSE);
  m_strEnd = SearchTextOf(end, FALSE);
  m_strReplace = ToWideString(replace);
  RunOperation(ReplaceDescZone, ReplaceWirelessDescZone);
}

void CBatchUpdateGoodsDescFindAndReplaceOfInterZoneView::LayoutControls(int cx, int cy) {
  const int w = std::min(cx / 7, 150);
  PlaceRow(kZoneReplaceViewOptionRow, 6, 5, w);
  PlaceRow(kZoneReplaceViewMarkerRow, 2, 20, std::max(w, 160));
  const int half = (cx - 15) / 2;
  const int fields = std::max(cy - 40 - 30 - 40, 40);
  PlaceControl(kStartLabel, 5, 40, half, 15);
  PlaceControl(kEndLabel, 10 + half, 40, half, 15);
  PlaceControl(kStart, 5, 57, half, fields / 2);
  PlaceControl(kEnd, 10 + half, 57, half, fields / 2);
  PlaceControl(kReplaceLabel, 5, 60 + fields / 2, 200, 15);
  PlaceControl(kReplace, 5, 77 + fields / 2, cx - 10, fields - fields / 2);
  PlaceExecuteButton(cx, cy);
}
