#include "itemlists/DownloadNumIIDsDlg.h"

#include "foundation/GoodsNumIID.h"
#include "itemlists/ItemListsHost.h"
#include "platform/ui/MessageBox.h"

namespace {

const DialogItemTemplate kDownloadNumIIDsDlgItems[] = {
    {"Edit", "", IDC_NUMIIDS_EDIT, 0, 0, 252, 120,
     WS_VISIBLE | WS_TABSTOP | WS_BORDER | WS_VSCROLL | ES_MULTILINE | ES_WANTRETURN | ES_AUTOVSCROLL, 0},
    {"Static", "多个宝贝id之间用半角逗号（,)相隔", IDC_NUMIIDS_HINT, 0, 126, 190, 20, WS_VISIBLE, 0},
    {"Button", "开始下载", IDOK, 190, 130, 52, 12, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_VISIBLE, 0},
};
const DialogTemplate kDownloadNumIIDsDlgTemplate = {IDD_DOWNLOADNUMIIDSDLG,
                                  WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | DS_MODALFRAME | DS_SETFONT,
                                  0, 0, 0, 252, 150, "下载指定宝贝", "MS Shell Dlg", 9, kDownloadNumIIDsDlgItems,
                                  int(sizeof(kDownloadNumIIDsDlgItems) / sizeof(kDownloadNumIIDsDlgItems[0]))};
REGISTER_DIALOG_TEMPLATE(kDownloadNumIIDsDlgTemplate);

}  // namespace

BEGIN_MESSAGE_MAP(CDownloadNumIIDsDlg, CDialog)
  ON_WM_SIZE()
END_MESSAGE_MAP()

CDownloadNumIIDsDlg::CDownloadNumIIDsDlg(CWnd* parent) : CDialog(IDD_DOWNLOADNUMIIDSDLG, parent) {}

void CDownloadNumIIDsDlg::SplitIds(const CString& text, CStringArray& ids) {
  CString unified = text;
  unified.Replace("，", ",");
  for (const char* separator : {"\t", "\r", "\n"}) unified.Replace(separator, ",");
  ids.RemoveAll();
  CString rest = unified + ",";
  for (int comma; (comma = rest.Find(',')) >= 0; rest = rest.Mid(comma + 1))
    if (comma > 0) ids.Add(rest.Left(comma));
}

// The dialog closes once the row was asked for, also when the task pane refused it; the
// seller is told then, as every other download command tells him.
void CDownloadNumIIDsDlg::OnOK() {
  CString text;
  GetDlgItemText(IDC_NUMIIDS_EDIT, text);
  if (text.IsEmpty()) {
    MessageBox("输入商品id", "提示", MB_OK | MB_ICONINFORMATION);
    return;
  }
  SplitIds(text, m_ids);
  CArray<CGoodsNumIID> keys;
  for (INT_PTR i = 0; i < m_ids.GetSize(); ++i) {
    CGoodsNumIID key;
    key.SetFromString(m_ids[i]);
    keys.Add(key);
  }
  if (keys.GetSize() == 0) {
    MessageBox("输入的商品id不合规", "提示", MB_OK | MB_ICONINFORMATION);
    return;
  }
  IItemListsHost* host = GetItemListsHost();
  CNotifyContext* context = host ? host->AddDownloadTask("下载指定编号的线上宝贝", 0x10000) : nullptr;
  if (context)
    host->DownloadSelectedItems(keys, 8192, 1, context);
  else
    MessageBox("系统已有下载任务正在进行，请等正在进行的下载任务结束后再进行该项下载", "错误", MB_OK);
  CDialog::OnOK();
}

void CDownloadNumIIDsDlg::OnSize(UINT nType, int cx, int cy) {
  CDialog::OnSize(nType, cx, cy);
  if (CWnd* edit = GetDlgItem(IDC_NUMIIDS_EDIT)) edit->MoveWindow(0, 0, cx, cy - 40);
  if (CWnd* hint = GetDlgItem(IDC_NUMIIDS_HINT)) hint->MoveWindow(0, cy - 40, cx - 90, 40);
  if (CWnd* button = GetDlgItem(IDOK)) button->MoveWindow(cx - 80, cy - 30, 80, 20);
}
