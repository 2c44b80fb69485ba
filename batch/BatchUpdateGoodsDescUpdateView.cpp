/*
 * Replaces the loaded items' descriptions by a new text, puts a prefix before picture addresses,
 * or decodes HTML, depending on the radio button chosen. SetUpdateMode keeps the mode as soon as a
 * button is clicked and enables the field that goes with it. OnExecute trusts that stored mode
 * instead of asking the buttons again, checks the field it needs and starts the run with the view
 * as context.
 */
#include "batch/BatchUpdateGoodsDescUpdateView.h"

#include <algorithm>

#include "batch/BatchDescText.h"

namespace {

using DescUpdateView = CBatchUpdateGoodsDescUpdateView;
constexpr DWORD kDescUpdateViewRadio = BS_AUTORADIOBUTTON | WS_TABSTOP | WS_VISIBLE;

// Dialog 221. The first radio's caption follows the description mode.
const DialogItemTemplate kDescUpdateViewItems[] = {
    {"Button", "", DescUpdateView::kNewTextRadio, 4, 4, 200, 10, kDescUpdateViewRadio | WS_GROUP, 0},
    {"Button", "在淘宝图片空间的图片url前加字符串", DescUpdateView::kPrefixRadio, 4, 100, 200, 10, kDescUpdateViewRadio, 0},
    {"Button", "HTML解码(HTMLDecode)", DescUpdateView::kDecodeRadio, 4, 132, 200, 10, kDescUpdateViewRadio, 0},
    {"RichEdit20A", "", DescUpdateView::kNewTextEdit, 4, 16, 380, 80,
     ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN | WS_VSCROLL | WS_BORDER | WS_GROUP | WS_TABSTOP | WS_VISIBLE, 0},
    {"Edit", "", DescUpdateView::kPrefixEdit, 4, 114, 380, 13, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP | WS_VISIBLE, 0},
    {"Button", "执行", DescUpdateView::kExecute, 320, 150, 64, 14, BS_PUSHBUTTON | WS_TABSTOP | WS_VISIBLE, 0},
};
const DialogTemplate kDescUpdateViewTemplate = {IDD_BATCH_UPDATE_GOODS_DESC_UPDATE, WS_CHILD | DS_SETFONT, 0, 0, 0, 390, 168,
                                            nullptr, "MS Shell Dlg", 9, kDescUpdateViewItems,
                                            static_cast<int>(sizeof(kDescUpdateViewItems) / sizeof(kDescUpdateViewItems[0]))};
REGISTER_DIALOG_TEMPLATE(kDescUpdateViewTemplate);

}  // namespace

IMPLEMENT_DYNCREATE(CBatchUpdateGoodsDescUpdateView, CBatchUpdateGoodsDescView)

BEGIN_MESSAGE_MAP(CBatchUpdateGoodsDescUpdateView, CBatchUpdateGoodsDescView)
  ON_BN_CLICKED(kNewTextRadio, OnNewTextClicked)
  ON_BN_CLICKED(kPrefixRadio, OnPrefixClicked)
  ON_BN_CLICKED(kDecodeRadio, OnDecodeClicked)
END_MESSAGE_MAP()

void CBatchUpdateGoodsDescUpdateView::OnInitialUpdate() {
  CBatchUpdateGoodsDescView::OnInitialUpdate();
  // The caption is set once here, so the description mode has to be set on the view before its
  // initial update.
  SetDlgItemText(kNewTextRadio, m_nDescMode == 0 ? "将商品PC描述替换为新内容" : "将无线描述替换为新内容");
  CheckDlgButton(kNewTextRadio, BST_CHECKED);
  LimitEdit(kNewTextEdit, kMostDescChars);
  // The tick set from code sends no click, so the mode is set by hand; without this it would stay
  // 0 and both fields would remain enabled.
  SetUpdateMode(kNewText);
}

void CBatchUpdateGoodsDescUpdateView::SetUpdateMode(int mode) {
  m_nUpdateMode = mode;
  // In the decoding mode neither comparison holds, so both fields are greyed.
  if (CWnd* text = GetDlgItem(kNewTextEdit)) text->EnableWindow(mode == kNewText);
  if (CWnd* prefix = GetDlgItem(kPrefixEdit)) prefix->EnableWindow(mode == kPrefixPictureUrls);
}

void CBatchUpdateGoodsDescUpdateView::OnExecute() {
  CString text, prefix;
  // The mode is tested first, so an empty field of another mode raises no message.
  if (m_nUpdateMode == kNewText && !ReadRequiredText(kNewTextEdit, text, "请输入要替换的字符串")) return;
  if (m_nUpdateMode == kPrefixPictureUrls && !ReadRequiredText(kPrefixEdit, prefix, "请输入插入的字符串")) return;
  // The text of a mode not in use is still empty here, which clears what an earlier run left in
  // its member.
  m_strNewText = text;
  m_strPrefix = prefix;
  RunOperation(UpdateDescText, UpdateWirelessDescText);
}

void CBatchUpdateGoodsDescUpdateView::LayoutControls(int cx, int cy) {
  // The subtracted heights add up to 120, the room for the other controls and the button. With cy
  // 400 the text field is 280 high, y below is 305, the decode button ends at 362 and the execute
  // button starts at 375. Below cy 140 the field stays at 20.
  const int textHeight = std::max(cy - 5 - 20 - 20 - 25 - 20 - 30, 20);
  PlaceControl(kNewTextRadio, 5, 5, cx - 10, 15);
  PlaceControl(kNewTextEdit, 5, 22, cx - 10, textHeight);
  int y = 25 + textHeight;
  PlaceControl(kPrefixRadio, 5, y, cx - 10, 15);
  PlaceControl(kPrefixEdit, 5, y + 17, cx - 10, 20);
  PlaceControl(kDecodeRadio, 5, y + 42, cx - 10, 15);
  PlaceExecuteButton(cx, cy);
}
