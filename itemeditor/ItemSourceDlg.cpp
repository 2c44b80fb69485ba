/*
 * Asks for an item's upstream information in one of two modes, chosen by the radio buttons. In
 * shop mode OnReadItem fetches an online item through the editor host and fills the same fields
 * that are typed in manual mode. OnOK therefore reads those fields in both modes and closes the
 * dialog only when they are complete. Take GetSourceInfo only after the dialog ended with OK, as a
 * refused OK overwrites m_source too.
 */
#include "itemeditor/ItemSourceDlg.h"

#include "foundation/TextList.h"
#include "itemeditor/ItemEditorHost.h"
#include "platform/ui/Cursor.h"
#include "platform/ui/MessageBox.h"
#include "schema/InputField.h"
#include "schema/ItemSchemaHelper.h"
#include "schema/TopSchemaUtil.h"

#include <cstdlib>

namespace {

const DWORD kEdit = WS_VISIBLE | WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL;
// The two price fields are ES_NUMBER, digits only, since they hold whole fen. Labels have the id
// -1 because no code addresses them.
const DialogItemTemplate kItemSourceDlgItems[] = {
    {"Static", "", IDC_SOURCE_NOTICE, 7, 7, 382, 53, WS_VISIBLE, 0},
    {"Button", "上游商品信息来源当前店铺，请输入线上宝贝ID：", IDC_SOURCE_FROM_SHOP, 7, 66, 190, 10,
     WS_VISIBLE | WS_TABSTOP | WS_GROUP | BS_AUTORADIOBUTTON, 0},
    {"Edit", "", IDC_SOURCE_READ_ID, 200, 64, 120, 13, kEdit, 0},
    {"Button", "读取信息", IDC_SOURCE_READ, 326, 64, 60, 14, WS_VISIBLE | WS_TABSTOP, 0},
    {"Button", "自定义上游商品信息", IDC_SOURCE_MANUAL, 7, 84, 190, 10, WS_VISIBLE | WS_TABSTOP | BS_AUTORADIOBUTTON, 0},
    {"Static", "上游商品ID：", -1, 20, 102, 90, 10, WS_VISIBLE, 0},
    {"Edit", "", IDC_SOURCE_ITEM_ID, 112, 100, 200, 13, kEdit, 0},
    {"Static", "上游商品最高价(分)：", -1, 20, 119, 90, 10, WS_VISIBLE, 0},
    {"Edit", "", IDC_SOURCE_HIGHEST, 112, 117, 200, 13, kEdit | ES_NUMBER, 0},
    {"Static", "上游商品最低价(分)：", -1, 20, 136, 90, 10, WS_VISIBLE, 0},
    {"Edit", "", IDC_SOURCE_LOWEST, 112, 134, 200, 13, kEdit | ES_NUMBER, 0},
    {"Static", "上游商品店铺ID：", -1, 20, 153, 90, 10, WS_VISIBLE, 0},
    {"Edit", "", IDC_SOURCE_SHOP_ID, 112, 151, 200, 13, kEdit, 0},
    {"Static", "上游商品来源：", -1, 20, 170, 90, 10, WS_VISIBLE, 0},
    {"Edit", "", IDC_SOURCE_TYPE, 112, 168, 150, 13, kEdit, 0},
    {"Static", "淘宝、天猫、1688等平台", -1, 268, 170, 120, 10, WS_VISIBLE, 0},
    {"Static", "上游商品URL：", -1, 20, 187, 90, 10, WS_VISIBLE, 0},
    {"Edit", "", IDC_SOURCE_URL, 112, 185, 274, 30,
     WS_VISIBLE | WS_TABSTOP | WS_BORDER | ES_MULTILINE | ES_AUTOVSCROLL | WS_VSCROLL, 0},
    {"Button", "确定", IDOK, 270, 224, 56, 14, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_VISIBLE, 0},
    {"Button", "取消", IDCANCEL, 330, 224, 56, 14, WS_TABSTOP | WS_VISIBLE, 0},
};
const DialogTemplate kItemSourceDlgTemplate = {IDD_ITEM_SOURCE, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT, 0,
                                  0, 0, 396, 246, "宝贝来源信息（必填）", "MS Shell Dlg", 9, kItemSourceDlgItems,
                                  int(sizeof(kItemSourceDlgItems) / sizeof(kItemSourceDlgItems[0]))};
REGISTER_DIALOG_TEMPLATE(kItemSourceDlgTemplate);

const char kNotice[] =
    "按照淘宝的要求，自己的数据包，第三方软件都不能上传了！！！\r\n现在只能上传复制宝贝，也就是必填宝贝上游信息！！！\r\n"
    "现在填写一个当前店铺线上宝贝ID(没有就手动发布一个)，作为上游信息，可以上传！具体这样填写，会不会有其他影响，"
    "暂时不知道，这个功能不打包票。。。。";

// The fields that open in manual mode and close in shop mode; OnOK can still read their text while
// they are disabled.
const int kManualFields[] = {IDC_SOURCE_ITEM_ID, IDC_SOURCE_HIGHEST, IDC_SOURCE_LOWEST,
                             IDC_SOURCE_SHOP_ID, IDC_SOURCE_TYPE,    IDC_SOURCE_URL};

}  // namespace

BEGIN_MESSAGE_MAP(CItemSourceDlg, CDialog)
  ON_BN_CLICKED(IDC_SOURCE_READ, OnReadItem)
  ON_BN_CLICKED(IDC_SOURCE_FROM_SHOP, OnChooseMode)
  ON_BN_CLICKED(IDC_SOURCE_MANUAL, OnChooseMode)
END_MESSAGE_MAP()

CItemSourceDlg::CItemSourceDlg(CWnd* parent) : CDialog(IDD_ITEM_SOURCE, parent) {}

BOOL CItemSourceDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  // Setting the radio button by code sends no click to OnChooseMode, so the fields are switched to
  // shop mode by hand.
  CheckRadioButton(IDC_SOURCE_FROM_SHOP, IDC_SOURCE_MANUAL, IDC_SOURCE_FROM_SHOP);
  EnableManualFields(0);
  SetDlgItemText(IDC_SOURCE_NOTICE, kNotice);
  return TRUE;
}

void CItemSourceDlg::EnableManualFields(int flag) {
  for (int id : kManualFields)
    if (CWnd* field = GetDlgItem(id)) field->EnableWindow(flag ? TRUE : FALSE);
  for (int id : {IDC_SOURCE_READ_ID, IDC_SOURCE_READ})
    if (CWnd* control = GetDlgItem(id)) control->EnableWindow(flag ? FALSE : TRUE);
}

// An auto radio button has its new state before the click arrives, so both buttons can share this
// handler and ask which one is set.
void CItemSourceDlg::OnChooseMode() {
  EnableManualFields(GetCheckedRadioButton(IDC_SOURCE_FROM_SHOP, IDC_SOURCE_MANUAL) == IDC_SOURCE_MANUAL ? 1 : 0);
}

// The fields are filled from the item read; the record is taken only on OK.
void CItemSourceDlg::OnReadItem() {
  CString id;
  GetDlgItemText(IDC_SOURCE_READ_ID, id);
  id.Trim();
  if (id.IsEmpty()) {
    MessageBox("请输入来源宝贝ID", "提示", MB_OK | MB_ICONINFORMATION);
    return;
  }
  IItemEditorHost* host = GetItemEditorHost();
  TopSchema::FieldMap* fields = nullptr;
  {
    // The fetch runs in this thread and blocks the window. The inner block ends the wait cursor
    // before a message box can appear.
    CWaitCursor wait;
    fields = host ? host->GetEditSchemaFieldMap(id) : nullptr;
  }
  // No host and a failed read both end here, with the fields left as they were. Past this point
  // host cannot be null, as only a host gives a map.
  if (!fields) {
    MessageBox("读取输入的商品ID信息失败，请确认输入的内容是否正确！", "提示", MB_OK);
    return;
  }
  CString price;
  // A missing price, or one that is no input field, leaves the text empty.
  if (auto* field = dynamic_cast<TopSchema::CInputField*>(FindSchemaField(fields, "price")))
    price = field->GetValue().c_str();
  // The price was copied into a CString first, because the field must not be used once the map is
  // freed.
  TopSchema::CTopSchemaUtil::FreeFieldMapPtr(fields);
  CString fen;
  fen.Format("%d", atoi(PriceToFen(price)));
  SetDlgItemText(IDC_SOURCE_ITEM_ID, id);
  SetDlgItemText(IDC_SOURCE_HIGHEST, fen);
  SetDlgItemText(IDC_SOURCE_LOWEST, fen);
  SetDlgItemText(IDC_SOURCE_SHOP_ID, host->EditorShopId());
  // A seller type beginning with C gives 淘宝; any other text, an empty one included, gives 天猫.
  SetDlgItemText(IDC_SOURCE_TYPE, host->EditorSellerType().Left(1) == "C" ? "淘宝" : "天猫");
  SetDlgItemText(IDC_SOURCE_URL, host->EditorItemPageBase() + "/item.htm?id=" + id);
}

void CItemSourceDlg::OnOK() {
  CString highest, lowest;
  GetDlgItemText(IDC_SOURCE_ITEM_ID, m_source.item_id);
  GetDlgItemText(IDC_SOURCE_HIGHEST, highest);
  GetDlgItemText(IDC_SOURCE_LOWEST, lowest);
  GetDlgItemText(IDC_SOURCE_SHOP_ID, m_source.shop_id);
  GetDlgItemText(IDC_SOURCE_TYPE, m_source.type);
  GetDlgItemText(IDC_SOURCE_URL, m_source.item_url);
  // atoi gives 0 for an empty text, which the test below refuses along with empty fields.
  m_source.item_highest_price = atoi(highest);
  m_source.item_lowest_price = atoi(lowest);
  if (!m_source.item_id.IsEmpty() && !m_source.shop_id.IsEmpty() && !m_source.type.IsEmpty() &&
      !m_source.item_url.IsEmpty() && m_source.item_highest_price > 0 && m_source.item_lowest_price > 0) {
    CDialog::OnOK();
    return;
  }
  const char* text = "请输入完整的上游商品信息，再确认";
  // In shop mode the hint depends on the id box: empty, it asks for an id; filled, it asks to read
  // the item first.
  if (GetCheckedRadioButton(IDC_SOURCE_FROM_SHOP, IDC_SOURCE_MANUAL) != IDC_SOURCE_MANUAL) {
    CString readId;
    GetDlgItemText(IDC_SOURCE_READ_ID, readId);
    text = readId.IsEmpty() ? "请输入上游商品ID，读取信息后再确认！" : "请先读取商品信息，再确认";
  }
  MessageBox(text, "提示", MB_OK);
}
