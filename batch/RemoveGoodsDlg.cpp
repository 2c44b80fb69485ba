/*
 * Lays out the delete dialog and checks its input: OnOK insists on a ticked state, reads the
 * filters through the base class and then closes with IDOK.
 */
#include "batch/RemoveGoodsDlg.h"

#include "platform/ui/MessageBox.h"

namespace {

const DialogItemTemplate kRemoveGoodsDlgOwnItems[] = {
    {"SysTreeView32", "", IDC_DOWNLOAD_STATE_TREE, 7, 7, 150, 120,
     TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_CHECKBOXES | TVS_SHOWSELALWAYS | WS_BORDER | WS_TABSTOP |
         WS_VISIBLE,
     0},
    {"Static", "执行删除后，淘宝网上宝贝将无法找回。", -1, 170, 9, 180, 30, WS_VISIBLE, 0},
    {"Button", "更多筛选条件", IDC_DOWNLOAD_FILTER_TOGGLE, 7, 134, 80, 14, WS_TABSTOP | WS_VISIBLE, 0},
    {"Button", "开始删除", IDOK, 230, 134, 60, 14, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_VISIBLE, 0},
    {"Button", "取消", IDCANCEL, 293, 134, 60, 14, WS_TABSTOP | WS_VISIBLE, 0},
};
// The template below keeps a pointer into this vector, so it must be defined first and stay
// unchanged for as long as the template is used.
const std::vector<DialogItemTemplate> kRemoveGoodsDlgItems = CDownloadStatesDlg::WithFilterItems(
    kRemoveGoodsDlgOwnItems, int(sizeof(kRemoveGoodsDlgOwnItems) / sizeof(kRemoveGoodsDlgOwnItems[0])));
const DialogTemplate kRemoveGoodsDlgTemplate = {IDD_REMOVEGOODSDLG,
                                                WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT,
                                                0, 0, 0, 360, 248, "删除网上宝贝", "MS Shell Dlg", 9,
                                                kRemoveGoodsDlgItems.data(), int(kRemoveGoodsDlgItems.size())};
REGISTER_DIALOG_TEMPLATE(kRemoveGoodsDlgTemplate);

}  // namespace

CRemoveGoodsDlg::CRemoveGoodsDlg(CWnd* parent) : CDownloadStatesDlg(IDD_REMOVEGOODSDLG, parent) {}

// Returning without CDialog::OnOK keeps the dialog open. Otherwise the filters are read before
// that call, while the controls still exist, since the caller gets the results after the window is
// gone.
void CRemoveGoodsDlg::OnOK() {
  if (!ReadStateBits()) {
    MessageBox("请勾选要删除的宝贝状态", "提示", MB_OK | MB_ICONINFORMATION);
    return;
  }
  ReadFilters();
  CDialog::OnOK();
}
