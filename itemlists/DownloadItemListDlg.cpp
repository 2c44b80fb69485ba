#include "itemlists/DownloadItemListDlg.h"

#include "platform/ui/MessageBox.h"

namespace {

const DialogItemTemplate kDownloadItemListDlgOwnItems[] = {
    {"SysTreeView32", "", IDC_DOWNLOAD_STATE_TREE, 7, 7, 150, 120,
     TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_CHECKBOXES | TVS_SHOWSELALWAYS | WS_BORDER | WS_TABSTOP |
         WS_VISIBLE,
     0},
    {"Static",
     "1、可以通过宝贝状态进行下载；\r\n2、可以通过高级选项中宝贝标题、店内分类、宝贝类目进行细化下载；\r\n3、全部下载，"
     "只需勾选全部宝贝状态；",
     -1, 170, 9, 180, 110, WS_VISIBLE, 0},
    {"Button", "更多筛选条件", IDC_DOWNLOAD_FILTER_TOGGLE, 7, 134, 80, 14, WS_TABSTOP | WS_VISIBLE, 0},
    {"Button", "开始下载", IDOK, 230, 134, 60, 14, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_VISIBLE, 0},
    {"Button", "取消", IDCANCEL, 293, 134, 60, 14, WS_TABSTOP | WS_VISIBLE, 0},
};
const std::vector<DialogItemTemplate> kDownloadItemListDlgItems =
    CDownloadStatesDlg::WithFilterItems(kDownloadItemListDlgOwnItems, int(sizeof(kDownloadItemListDlgOwnItems) / sizeof(kDownloadItemListDlgOwnItems[0])));
const DialogTemplate kDownloadItemListDlgTemplate = {IDD_DOWNLOADITEMLISTDLG,
                                  WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT,
                                  0, 0, 0, 360, 248, "下载网上宝贝列表", "MS Shell Dlg", 9, kDownloadItemListDlgItems.data(),
                                  int(kDownloadItemListDlgItems.size())};
REGISTER_DIALOG_TEMPLATE(kDownloadItemListDlgTemplate);

}  // namespace

BEGIN_MESSAGE_MAP(CDownloadItemListDlg, CDownloadStatesDlg)
  ON_NOTIFY(DTN_DATETIMECHANGE, IDC_DOWNLOAD_FROM_DATE, OnDateTimeChange)
  ON_NOTIFY(DTN_DATETIMECHANGE, IDC_DOWNLOAD_FROM_TIME, OnDateTimeChange)
END_MESSAGE_MAP()

CDownloadItemListDlg::CDownloadItemListDlg(CWnd* parent) : CDownloadStatesDlg(IDD_DOWNLOADITEMLISTDLG, parent) {}

void CDownloadItemListDlg::OnOK() {
  if (!ReadStateBits()) {
    MessageBox("请勾选要下载的宝贝状态", "提示", MB_OK | MB_ICONINFORMATION);
    return;
  }
  ReadFilters();
  CDialog::OnOK();
}
