/*
 * Edits the settings for changing listing times: two numbers of seconds and a comma-separated list
 * of item ids. The dialog is laid out by a table in code, filled from autoupdatelisttime when it
 * opens and written back on OK. The table is handled as holding a single row, since no statement
 * here names an id. Cancel leaves it as it was.
 */
#include "autoservices/AutoUpdateListTimeDlg.h"

#include "autoservices/AutoServiceTables.h"
#include "platform/ui/DialogTemplate.h"

namespace {

const DWORD kUpdateListTimeEdit = ES_NUMBER | ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP | WS_VISIBLE;

const DialogItemTemplate kUpdateListTimeItems[] = {
    {"Static", "宝贝上架后", -1, 10, 12, 42, 8, WS_VISIBLE, 0},
    {"Edit", "", IDC_UPDATE_LISTTIME_RUN, 54, 10, 40, 12, kUpdateListTimeEdit, 0},
    {"Static", "秒执行修改，修改为", -1, 98, 12, 74, 8, WS_VISIBLE, 0},
    {"Edit", "", IDC_UPDATE_LISTTIME_WAIT, 174, 10, 40, 12, kUpdateListTimeEdit, 0},
    {"Static", "秒后上架", -1, 218, 12, 36, 8, WS_VISIBLE, 0},
    {"Static", "上架商品ID，多个商品ID之间用逗号（半角）隔开", -1, 10, 32, 240, 8, WS_VISIBLE, 0},
    {"Edit", "", IDC_UPDATE_LISTTIME_NUMBERS, 10, 44, 250, 80,
     ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN | WS_VSCROLL | WS_BORDER | WS_TABSTOP | WS_VISIBLE, 0},
    {"Button", "确定", IDOK, 155, 132, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_VISIBLE, 0},
    {"Button", "取消", IDCANCEL, 210, 132, 50, 14, BS_PUSHBUTTON | WS_TABSTOP | WS_VISIBLE, 0},
};
const DialogTemplate kUpdateListTimeTemplate = {
    IDD_UPDATE_LISTTIME_SETTINGS, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT, 0, 0, 0, 270, 153,
    "自动修改上架时间", "MS Shell Dlg", 9, kUpdateListTimeItems,
    static_cast<int>(sizeof kUpdateListTimeItems / sizeof kUpdateListTimeItems[0])};
REGISTER_DIALOG_TEMPLATE(kUpdateListTimeTemplate);

}  // namespace

BOOL CAutoUpdateListTimeDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  // These values show only while nothing has been saved: run 60 seconds after listing, and list
  // 300 seconds later. A stored row replaces both.
  int runTime = 60, waitTime = 300;
  CString numbers;
  CppSQLite3Table config = AutoServiceTable("select * from autoupdatelisttime;");
  if (config.NumRows() > 0) {
    config.SetRow(0);
    runTime = config.GetIntFieldByName("runtime", 0);
    waitTime = config.GetIntFieldByName("waittime", 0);
    numbers = config.GetStringFieldByName("goodsnumiids", "");
  }
  SetDlgItemInt(IDC_UPDATE_LISTTIME_RUN, static_cast<UINT>(runTime), TRUE);
  SetDlgItemInt(IDC_UPDATE_LISTTIME_WAIT, static_cast<UINT>(waitTime), TRUE);
  SetDlgItemText(IDC_UPDATE_LISTTIME_NUMBERS, numbers);
  return TRUE;
}

void CAutoUpdateListTimeDlg::OnOK() {
  // An empty field gives 0 here, not the 60 or 300 offered at first opening.
  const int runTime = static_cast<int>(GetDlgItemInt(IDC_UPDATE_LISTTIME_RUN, nullptr, TRUE));
  const int waitTime = static_cast<int>(GetDlgItemInt(IDC_UPDATE_LISTTIME_WAIT, nullptr, TRUE));
  CString numbers;
  GetDlgItemText(IDC_UPDATE_LISTTIME_NUMBERS, numbers);
  // Returning before EndDialog keeps the dialog open with everything typed still in it, and
  // nothing is written.
  if (numbers.IsEmpty()) {
    MessageBox("必须输入执行修改上架时间的商品ID", nullptr, MB_OK | MB_ICONINFORMATION);
    return;
  }
  CString sql;
  // The first save inserts the row and later ones overwrite it, so repeated saves don't add rows.
  if (AutoServiceInt("select count(*) from autoupdatelisttime;", 0) == 0)
    sql.Format("insert into autoupdatelisttime(runtime,waittime,goodsnumiids) values(%d,%d,?);", runTime, waitTime);
  else
    sql.Format("update autoupdatelisttime set runtime=%d,waittime=%d,goodsnumiids=?;", runTime, waitTime);
  // Both statements have one placeholder, so this call serves either. Binding the ids keeps quotes
  // or percent signs in them out of the SQL and of Format.
  AutoServiceExecWithText(sql, numbers);
  EndDialog(IDOK);
}
