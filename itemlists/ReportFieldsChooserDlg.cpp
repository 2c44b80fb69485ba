/*
 * Runs the floating window that brings hidden report columns back. Its button and list act on the
 * report given to the constructor or SetReport, and do nothing without one. A double click first
 * makes the column visible and then refreshes the report's sub-list, if it has one.
 */
#include "itemlists/ReportFieldsChooserDlg.h"

#include "itemlists/GoodsReportCtrlBase.h"
#include "itemlists/ItemListMessages.h"
#include "platform/ui/Controls.h"

namespace {

const DialogItemTemplate kChooserItems[] = {
    {"Button", "显示默认字段", IDC_FIELDCHOOSER_DEFAULTS, 3, 3, 94, 14, BS_PUSHBUTTON | WS_TABSTOP | WS_VISIBLE, 0},
    {"ListBox", "", IDC_FIELDCHOOSER_LIST, 3, 18, 94, 230,
     LBS_NOTIFY | LBS_SORT | LBS_NOINTEGRALHEIGHT | WS_VSCROLL | WS_BORDER | WS_TABSTOP | WS_VISIBLE, 0},
};
const DialogTemplate kChooserTemplate = {
    IDD_REPORT_FIELDCHOOSER, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_SETFONT, WS_EX_TOOLWINDOW, 0, 0, 100, 250,
    "选择显示字段", "MS Shell Dlg", 9, kChooserItems,
    static_cast<int>(sizeof(kChooserItems) / sizeof(kChooserItems[0]))};
REGISTER_DIALOG_TEMPLATE(kChooserTemplate);

}  // namespace

BEGIN_MESSAGE_MAP(CReportFieldsChooserDlg, CDialog)
  ON_WM_SIZE()
  ON_LBN_DBLCLK(IDC_FIELDCHOOSER_LIST, OnFieldDblClk)
  ON_BN_CLICKED(IDC_FIELDCHOOSER_DEFAULTS, OnShowDefaultFields)
END_MESSAGE_MAP()

BOOL CReportFieldsChooserDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  // The template is measured in dialog units, this call in pixels; the size change leads to
  // OnSize, which places the controls.
  MoveWindow(0, 0, 150, 400);
  return TRUE;
}

void CReportFieldsChooserDlg::OnSize(UINT nType, int cx, int cy) {
  CDialog::OnSize(nType, cx, cy);
  CWnd* button = GetDlgItem(IDC_FIELDCHOOSER_DEFAULTS);
  CWnd* list = GetDlgItem(IDC_FIELDCHOOSER_LIST);
  // A size message can arrive before the controls exist, hence the null tests. The list below ends
  // 5 pixels above the bottom edge: 25 + (cy - 30) = cy - 5.
  if (button) button->MoveWindow(5, 5, cx - 10, 20);
  if (list) list->MoveWindow(5, 25, cx - 10, cy - 30);
}

void CReportFieldsChooserDlg::ShowAt(int show, int x, int y) {
  if (!m_hWnd) return;
  if (!show) {
    ShowWindow(SW_HIDE);
    return;
  }
  SetWindowPos(nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  ShowWindow(SW_SHOW);
}

void CReportFieldsChooserDlg::OnFieldDblClk() {
  auto* list = static_cast<CListBox*>(GetDlgItem(IDC_FIELDCHOOSER_LIST));
  if (!list || !m_pReport) return;
  int line = list->GetCurSel();
  if (line < 0) return;
  // LBS_SORT orders the lines by text, so a line's position does not tell its column; the item
  // data carries the column's index.
  CXTPReportColumn* column = m_pReport->GetColumns()->Find(static_cast<int>(list->GetItemData(line)));
  if (column) column->SetVisible(TRUE);
  if (CXTPReportSubListControl* sub = m_pReport->GetSubListCtrl()) sub->UpdateList();
}

void CReportFieldsChooserDlg::OnShowDefaultFields() {
  if (m_pReport) m_pReport->RestoreColumns();
}
