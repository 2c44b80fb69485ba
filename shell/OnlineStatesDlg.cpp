/*
 * Turns six check boxes into one bit mask of online states. The template lays the boxes out,
 * kBoxes pairs each id with its bit, and OnOK collects the ticked ones. A further state therefore
 * needs an entry in both tables.
 */
#include "shell/OnlineStatesDlg.h"

#include "platform/ui/UiMessages.h"

namespace {
const DWORD kCheck = BS_AUTOCHECKBOX | WS_TABSTOP | WS_VISIBLE;
struct StateBox {
  int id;
  int bit;
};
const StateBox kBoxes[] = {{IDC_STATE_SCHEDULED, 0x100}, {IDC_STATE_NEVER_LISTED, 0x200},
                           {IDC_STATE_DELISTED, 0x80},   {IDC_STATE_SOLD_OUT, 0x400},
                           {IDC_STATE_VIOLATION, 0x800}, {IDC_STATE_ON_SALE, 0x2000}};
}  // namespace

const DialogItemTemplate COnlineStatesDlg::kStateItems[8] = {
    {"Button", "定时上架", IDC_STATE_SCHEDULED, 10, 10, 80, 10, kCheck, 0},
    {"Button", "从未上架", IDC_STATE_NEVER_LISTED, 100, 10, 80, 10, kCheck, 0},
    {"Button", "我下架的", IDC_STATE_DELISTED, 190, 10, 80, 10, kCheck, 0},
    {"Button", "全部卖完", IDC_STATE_SOLD_OUT, 10, 26, 80, 10, kCheck, 0},
    {"Button", "违规待处理", IDC_STATE_VIOLATION, 100, 26, 80, 10, kCheck, 0},
    {"Button", "所有线上出售", IDC_STATE_ON_SALE, 190, 26, 80, 10, kCheck, 0},
    {"Button", "确定", IDOK, 160, 50, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_VISIBLE, 0},
    {"Button", "取消", IDCANCEL, 220, 50, 50, 14, WS_TABSTOP | WS_VISIBLE, 0},
};

// Only the pointer is kept, so the text must outlive the dialog.
COnlineStatesDlg::COnlineStatesDlg(UINT idd, CWnd* parent, const char* nothingChosenText)
    : CDialog(idd, parent), m_nothingChosen(nothingChosenText) {}

void COnlineStatesDlg::OnOK() {
  // Starts from zero so that an earlier run's choice does not carry over. Scheduled and sold out
  // ticked give 0x100 | 0x400 = 0x500.
  m_states = 0;
  for (const StateBox& box : kBoxes) {
    CWnd* check = GetDlgItem(box.id);
    if (check && check->SendMessage(BM_GETCHECK) == BST_CHECKED) m_states |= box.bit;
  }
  if (m_states == 0) {  // the dialog stays until a state is chosen
    MessageBox(m_nothingChosen, "提示", MB_OK);
    return;
  }
  CDialog::OnOK();
}
