/*
 * Runs the form that adds a text at the head or the tail of descriptions. It does no searching, so
 * it derives from the plain description view and reads no search options. OnExecute stores the
 * chosen end and the text in members before RunOperation starts the PC or wireless callback that
 * uses them.
 */
#include "batch/BatchUpdateGoodsDescInsertView.h"

#include <algorithm>

#include "batch/BatchDescText.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/RichEditCtrl.h"

namespace {

using DescInsertView = CBatchUpdateGoodsDescInsertView;

// Dialog 220.
const DialogItemTemplate kDescInsertViewItems[] = {
    {"Button", "首部添加", DescInsertView::kHead, 4, 4, 60, 10, BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP | WS_VISIBLE, 0},
    {"Button", "尾部添加", DescInsertView::kTail, 66, 4, 60, 10, BS_AUTORADIOBUTTON | WS_TABSTOP | WS_VISIBLE, 0},
    {"RichEdit20A", "", DescInsertView::kText, 4, 18, 380, 126,
     ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN | WS_VSCROLL | WS_BORDER | WS_GROUP | WS_TABSTOP | WS_VISIBLE, 0},
    {"Button", "执行", DescInsertView::kExecute, 320, 150, 64, 14, BS_PUSHBUTTON | WS_TABSTOP | WS_VISIBLE, 0},
};
// The RichEdit20A window class exists only once the rich edit library is loaded; without it this
// dialog cannot be created.
const DialogTemplate kDescInsertViewTemplate = {IDD_BATCH_UPDATE_GOODS_DESC_INSERT, WS_CHILD | DS_SETFONT, 0, 0, 0, 390, 168,
                                            nullptr, "MS Shell Dlg", 9, kDescInsertViewItems,
                                            static_cast<int>(sizeof(kDescInsertViewItems) / sizeof(kDescInsertViewItems[0]))};
REGISTER_DIALOG_TEMPLATE(kDescInsertViewTemplate);

const int kDescInsertViewRadioRow[] = {DescInsertView::kHead, DescInsertView::kTail};

}  // namespace

IMPLEMENT_DYNCREATE(CBatchUpdateGoodsDescInsertView, CBatchUpdateGoodsDescView)

void CBatchUpdateGoodsDescInsertView::OnInitialUpdate() {
  CBatchUpdateGoodsDescView::OnInitialUpdate();
  CheckDlgButton(kHead, BST_CHECKED);
  LimitEdit(kText, kMostDescChars);
}

void CBatchUpdateGoodsDescInsertView::OnExecute() {
  CString text;
  if (!ReadRequiredText(kText, text, "请输入添加的字符串")) return;
  // Yields the id of the ticked button, or 0 for none, which stops the run before a member is
  // changed.
  const int position = IsTicked(kHead) ? kHead : IsTicked(kTail) ? kTail : 0;
  if (!position) {
    AfxMessageBox("请选择添加字符串位置", MB_OK | MB_ICONINFORMATION);
    return;
  }
  m_nPosition = position;
  m_strInsert = text;
  RunOperation(InsertDescText, InsertWirelessDescText);
}

void CBatchUpdateGoodsDescInsertView::LayoutControls(int cx, int cy) {
  const int w = std::min(cx / 3, 120);
  // With cx = 300, w is 100: the buttons start at 5 and 105, each 98 wide.
  for (int k = 0; k < 2; ++k) PlaceControl(kDescInsertViewRadioRow[k], 5 + k * w, 5, w - 2, 15);
  // The text box ends 30 pixels above the bottom, leaving that strip to the button, until its
  // minimum height of 20 applies.
  PlaceControl(kText, 5, 25, cx - 10, std::max(cy - 25 - 30, 20));
  PlaceExecuteButton(cx, cy);
}
