/*
 * Lets the user edit the rating settings in a modal dialog laid out by a table in code. Opening it
 * copies row 1 of autotradescore into the members and then into the controls; OK takes the
 * opposite path and closes the dialog. CAutoTradeRateFrame reads the same row when its service
 * starts, so the table is the only link between the two.
 */
#include "autoservices/AutoTradeRateDlg.h"

#include "autoservices/AutoServiceTables.h"
#include "platform/ui/DialogTemplate.h"

namespace {

const DialogItemTemplate kTradeRateItems[] = {
    {"Static", "每", -1, 10, 12, 10, 8, WS_VISIBLE, 0},
    {"Edit", "", IDC_TRADE_RATE_PERIOD, 22, 10, 40, 12, ES_NUMBER | ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP | WS_VISIBLE, 0},
    {"Static", "分钟执行一次检测", -1, 66, 12, 80, 8, WS_VISIBLE, 0},
    {"Static", "评价类别:", -1, 10, 32, 40, 8, WS_VISIBLE, 0},
    {"ComboBox", "", IDC_TRADE_RATE_TYPE, 52, 30, 110, 60, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP | WS_VISIBLE, 0},
    {"Button", "评语", -1, 7, 50, 226, 88, BS_GROUPBOX | WS_VISIBLE, 0},
    {"Edit", "", IDC_TRADE_RATE_COMMENT, 14, 62, 212, 70,
     ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN | WS_VSCROLL | WS_BORDER | WS_TABSTOP | WS_VISIBLE, 0},
    {"Static", "*新配置在下次启动自动评价服务时起效", -1, 7, 144, 160, 8, WS_VISIBLE, 0},
    {"Button", "确定", IDOK, 128, 158, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_VISIBLE, 0},
    {"Button", "取消", IDCANCEL, 183, 158, 50, 14, BS_PUSHBUTTON | WS_TABSTOP | WS_VISIBLE, 0},
};
// The constructor hands CDialog only the id, so the id here must stay the same as that one. The
// item count follows from the array size.
const DialogTemplate kTradeRateTemplate = {
    IDD_TRADE_RATE_SETTINGS, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT, 0, 0, 0, 240, 179,
    "自动评价配置", "MS Shell Dlg", 9, kTradeRateItems,
    static_cast<int>(sizeof kTradeRateItems / sizeof kTradeRateItems[0])};
REGISTER_DIALOG_TEMPLATE(kTradeRateTemplate);

}  // namespace

BOOL CAutoTradeRateDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  CppSQLite3Table settings = AutoServiceTable("select period,ratetype,scoretext from autotradescore where id=1;");
  // Without a row the members keep their initial values: 0 minutes, type 0 and an empty comment.
  if (settings.NumRows() > 0) {
    settings.SetRow(0);
    m_nPeriod = settings.GetIntField(0, 0);
    m_nRateType = settings.GetIntField(1, 0);
    m_strComment = settings.GetStringField(2, "");
  }
  m_wndType.SubclassDlgItem(IDC_TRADE_RATE_TYPE, this);
  // The list position itself is loaded and saved as the rate type, so this order must stay:
  // position 1 is type 1, which the service turns into RATE_BUYER_UNSELLER.
  m_wndType.SetItemData(m_wndType.AddString("交易成功"), 0);
  m_wndType.SetItemData(m_wndType.AddString("交易成功,买家已评"), 1);
  SetDlgItemInt(IDC_TRADE_RATE_PERIOD, static_cast<UINT>(m_nPeriod), TRUE);
  SetDlgItemText(IDC_TRADE_RATE_COMMENT, m_strComment);
  m_wndType.SetCurSel(m_nRateType);
  return TRUE;
}

void CAutoTradeRateDlg::OnOK() {
  // An empty field reads as 0 and is stored so; GetWaitMinutes then makes it 1 minute.
  m_nPeriod = static_cast<int>(GetDlgItemInt(IDC_TRADE_RATE_PERIOD, nullptr, TRUE));
  m_nRateType = m_wndType.GetCurSel();
  GetDlgItemText(IDC_TRADE_RATE_COMMENT, m_strComment);
  // Row 1 is written whether or not it is there, the comment as a bound value.
  CString sql;
  sql.Format("insert or replace into autotradescore(id,period,ratetype,scoretext) values(1,%d,%d,?);", m_nPeriod,
             m_nRateType);
  AutoServiceExecWithText(sql, m_strComment);
  EndDialog(IDOK);
}
