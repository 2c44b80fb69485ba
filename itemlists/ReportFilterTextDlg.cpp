/*
 * Runs the floating filter window of an item report: an edit for keywords, one per line, and two
 * radio buttons that join them by "and" or "or". Changing the mode repopulates the report, and
 * IsAndMode tells which mode is set. Hiding the window through ShowAt goes through OnCancel, so it
 * also empties the keywords.
 */
#include "itemlists/ReportFilterTextDlg.h"

#include "itemlists/GoodsReportCtrlBase.h"
#include "itemlists/ItemListMessages.h"
#include "platform/ui/Controls.h"

namespace {

const DialogItemTemplate kFilterItems[] = {
    {"Edit", "", IDC_FILTER_EDIT, 3, 3, 194, 70,
     ES_MULTILINE | ES_WANTRETURN | ES_AUTOVSCROLL | WS_VSCROLL | WS_BORDER | WS_TABSTOP | WS_VISIBLE, 0},
    {"Static", "支持多个关键词查询，关键词之间换行", IDC_FILTER_HINT, 3, 76, 194, 10, SS_LEFT | WS_VISIBLE, 0},
    {"Button", "多个关键词之间“与”", IDC_FILTER_AND, 3, 88, 97, 10,
     BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP | WS_VISIBLE, 0},
    {"Button", "多个关键词之间“或”", IDC_FILTER_OR, 100, 88, 97, 10, BS_AUTORADIOBUTTON | WS_VISIBLE, 0},
};
const DialogTemplate kFilterTemplate = {
    IDD_REPORT_FILTERTEXT, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_SETFONT, WS_EX_TOOLWINDOW, 0, 0, 200, 100,
    "报表过滤器", "MS Shell Dlg", 9, kFilterItems, static_cast<int>(sizeof(kFilterItems) / sizeof(kFilterItems[0]))};
REGISTER_DIALOG_TEMPLATE(kFilterTemplate);

}  // namespace

BEGIN_MESSAGE_MAP(CReportFilterTextDlg, CDialog)
  ON_WM_SIZE()
  ON_BN_CLICKED(IDC_FILTER_AND, OnModeChanged)
  ON_BN_CLICKED(IDC_FILTER_OR, OnModeChanged)
END_MESSAGE_MAP()

BOOL CReportFilterTextDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  // Starts in "and" mode; with neither button checked IsAndMode would answer 0, the same as "or".
  CheckRadioButton(IDC_FILTER_AND, IDC_FILTER_OR, IDC_FILTER_AND);
  CRect rc;
  GetWindowRect(&rc);
  MoveWindow(rc.left, rc.top, 300, 160);
  return TRUE;
}

void CReportFilterTextDlg::OnSize(UINT nType, int cx, int cy) {
  CDialog::OnSize(nType, cx, cy);
  CWnd* edit = GetDlgItem(IDC_FILTER_EDIT);
  if (!edit) return;
  // For a client area of 300 x 160, half is 145: the radios span 5 to 150 and 150 to 295. The edit
  // ends at 120, the hint fills 120 to 140 and the radios 140 to 160.
  int half = (cx - 10) / 2;
  edit->MoveWindow(5, 5, cx - 10, cy - 45);
  if (CWnd* hint = GetDlgItem(IDC_FILTER_HINT)) hint->MoveWindow(5, cy - 40, cx - 10, 20);
  if (CWnd* andRadio = GetDlgItem(IDC_FILTER_AND)) andRadio->MoveWindow(5, cy - 20, half, 20);
  if (CWnd* orRadio = GetDlgItem(IDC_FILTER_OR)) orRadio->MoveWindow(half + 5, cy - 20, half, 20);
}

int CReportFilterTextDlg::IsAndMode() const {
  return m_hWnd && IsDlgButtonChecked(IDC_FILTER_AND) == BST_CHECKED ? 1 : 0;
}

void CReportFilterTextDlg::ShowAt(int show, int x, int y) {
  if (!m_hWnd) return;
  if (!show) {
    OnCancel();
    return;
  }
  SetWindowPos(nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  ShowWindow(SW_SHOW);
}

void CReportFilterTextDlg::OnCancel() {
  if (auto* edit = static_cast<CEdit*>(GetDlgItem(IDC_FILTER_EDIT))) {
    // Selecting from 0 to -1 takes in the whole text, so the empty replacement clears it.
    edit->SetSel(0, -1);
    edit->ReplaceSel("");
  }
  CDialog::OnCancel();
}

void CReportFilterTextDlg::OnModeChanged() {
  CWnd* edit = GetDlgItem(IDC_FILTER_EDIT);
  // Without keywords the mode makes no difference, so the cost of repopulating is spared.
  if (!edit || !m_pReport || edit->GetWindowTextLength() == 0) return;
  m_pReport->Populate();
}
