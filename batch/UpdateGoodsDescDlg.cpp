/*
 * Applies the templates chosen in a hosted view to the descriptions of a list of items, then
 * previews, saves or uploads them. LoadSelectedItems fills the records, and both preview and save
 * go through ApplyTemplate, which works on those records in memory. Saving writes them to the
 * local database and enables the upload button; uploading hands only the item numbers to the batch
 * host. Records and read edit states are parallel arrays joined by slot number.
 */
#include "batch/UpdateGoodsDescDlg.h"

#include "batch/BatchHost.h"
#include "batch/BatchUpdateGoodsCommendModeView.h"
#include "batch/GoodsDescPreViewFrame.h"
#include "platform/ui/MessageBox.h"
#include "store/GoodsInfo.h"
#include "store/LocalDB.h"
#include "store/StoreHost.h"

namespace {

const DWORD kDescDlgButton = BS_PUSHBUTTON | WS_TABSTOP | WS_VISIBLE;
const DialogItemTemplate kUpdateGoodsDescItems[] = {
    {"Button", "预览", IDC_UPDATE_DESC_PREVIEW, 40, 284, 50, 14, kDescDlgButton, 0},
    {PROGRESS_CLASS, "", IDC_UPDATE_DESC_PROGRESS, 100, 286, 150, 10, WS_BORDER, 0},
    {"Button", "保存", IDC_UPDATE_DESC_SAVE, 300, 284, 40, 14, kDescDlgButton | BS_DEFPUSHBUTTON, 0},
    {"Button", "上传数据到淘宝网", IDC_UPDATE_DESC_UPLOAD, 346, 284, 66, 14, kDescDlgButton | WS_DISABLED, 0},
};
const DialogTemplate kUpdateGoodsDescTemplate = {
    IDD_UPDATE_GOODS_DESC,
    WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT,
    0, 0, 0, 420, 304, "批量宝贝修改推荐模板", "MS Shell Dlg", 9, kUpdateGoodsDescItems,
    sizeof kUpdateGoodsDescItems / sizeof kUpdateGoodsDescItems[0]};
REGISTER_DIALOG_TEMPLATE(kUpdateGoodsDescTemplate);

// The marketplace items' table.
const int kDescDlgItemState = 8192;
// The item list's upload of descriptions: the recommendation-template task.
const int kDescDlgUploadFlag = 0;

}  // namespace

BEGIN_MESSAGE_MAP(CUpdateGoodsDescDlg, CDialog)
  ON_BN_CLICKED(IDC_UPDATE_DESC_PREVIEW, OnPreview)
  ON_BN_CLICKED(IDC_UPDATE_DESC_SAVE, OnSave)
  ON_BN_CLICKED(IDC_UPDATE_DESC_UPLOAD, OnUpload)
  ON_WM_DESTROY()
END_MESSAGE_MAP()

CUpdateGoodsDescDlg::CUpdateGoodsDescDlg(CWnd* pParent) : CDialog(IDD_UPDATE_GOODS_DESC, pParent) {}

// The dialog owns the records; empty slots hold null, which delete accepts.
CUpdateGoodsDescDlg::~CUpdateGoodsDescDlg() {
  for (INT_PTR i = 0; i < m_records.GetSize(); ++i) delete m_records[i];
  m_records.RemoveAll();
}

int CUpdateGoodsDescDlg::LoadSelectedItems(const CArray<CGoodsNumIID>& numIids) {
  if (numIids.GetSize() <= 0) return 0;
  CLocalDB* db = GetStoreLocalDB();
  for (INT_PTR i = 0; i < numIids.GetSize(); ++i) {
    auto* record = new CGoodsInfo;
    // A missing database and a read that yields no row end alike, in an empty slot.
    if (!db || db->GetItemColumns(numIids[i], kDescDlgItemState, "title,num_iid,desc,item_state,edit_state", record) < 1) {
      delete record;
      record = nullptr;
    } else {
      // Keeps the description as read, the starting point of each later run of ApplyTemplate.
      record->errormemo = record->desc;
    }
    // Null is added too, so that the slot numbers of both arrays stay in step; each loop over the
    // records has to test for it.
    m_records.Add(record);
    m_readEditStates.push_back(record ? record->edit_state : 0);
  }
  // Empty slots count as well: three numbers with one unreadable give 3.
  return int(numIids.GetSize());
}

BOOL CUpdateGoodsDescDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  auto* view = static_cast<CBatchUpdateGoodsCommendModeView*>(RUNTIME_CLASS(CBatchUpdateGoodsCommendModeView)->CreateObject());
  // Without a view the dialog still opens, but ApplyTemplate then returns -1, so preview and save
  // do nothing.
  if (!view) return TRUE;
  CRect client;
  GetClientRect(&client);
  const int w = client.Width(), h = client.Height();
  // The bottom 40 pixels stay free for the buttons and the progress bar.
  if (!view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, w, h - 40), this, IDC_UPDATE_DESC_VIEW,
                    nullptr))
    return TRUE;  // the view is gone with its window
  m_pView = view;
  m_pView->OnInitialUpdate();
  m_pView->SetBatchFrame(nullptr);
  if (CWnd* execute = m_pView->GetDlgItem(CBatchUpdateGoodsCommendModeView::kExecute)) execute->ShowWindow(SW_HIDE);
  // Template positions are in dialog units, while these are client pixels, so the row is placed
  // from the real client size; the controls keep their own size.
  auto place = [&](int id, int x, int y) {
    if (CWnd* control = GetDlgItem(id)) control->SetWindowPos(nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  };
  place(IDC_UPDATE_DESC_PREVIEW, 60, h - 35);
  place(IDC_UPDATE_DESC_SAVE, w - 200, h - 35);
  place(IDC_UPDATE_DESC_UPLOAD, w - 120, h - 35);
  if (CWnd* upload = GetDlgItem(IDC_UPDATE_DESC_UPLOAD)) upload->EnableWindow(FALSE);
  m_progress.SubclassDlgItem(IDC_UPDATE_DESC_PROGRESS, this);
  // The bar ends where the save button begins: with w = 630 it runs from 150 for 280 pixels to
  // 430, which is also w - 200.
  m_progress.SetWindowPos(nullptr, 150, h - 35, w - 350, 15, SWP_NOZORDER);
  m_progress.ShowWindow(SW_HIDE);
  return TRUE;
}

void CUpdateGoodsDescDlg::OnDestroy() {
  // Cleared so that ApplyTemplate and GetView find no view instead of a deleted one.
  m_pView = nullptr;  // the view deletes itself with its window
  CDialog::OnDestroy();
}

int CUpdateGoodsDescDlg::ApplyTemplate() {
  // The view has to accept its options before any record is touched. The -1 is distinct from 0,
  // which means the run took place and changed nothing.
  if (!m_pView || !m_pView->OnApply()) return -1;
  const bool bar = m_progress.GetSafeHwnd() != nullptr;
  if (bar) {
    m_progress.SetRange32(0, int(m_records.GetSize()));
    m_progress.SetPos(0);
    m_progress.SetStep(1);
    m_progress.ShowWindow(SW_SHOW);
  }
  int changed = 0;
  for (INT_PTR i = 0; i < m_records.GetSize(); ++i) {
    if (CGoodsInfo* record = m_records[i]) {
      // Starting from the kept copy stops a second run from adding its template on top of the
      // first.
      record->desc = record->errormemo;
      if (ApplyCommendModeEdit(record, m_pView)) {
        record->edit_state = 8;
        ++changed;
      } else {
        // An earlier run may have set 8 here. A record read with state 0 and changed by one
        // preview goes back to 0 when the next run leaves it unchanged.
        record->edit_state = m_readEditStates[size_t(i)];
      }
    }
    // Empty slots step too, so the bar reaches its end.
    if (bar) m_progress.StepIt();
  }
  if (bar) m_progress.ShowWindow(SW_HIDE);
  return changed;
}

void CUpdateGoodsDescDlg::OnPreview() {
  // A run that changed nothing still opens the preview; only a missing view or refused options
  // stop it.
  if (ApplyTemplate() == -1) return;
  auto* frame = static_cast<CGoodsDescPreViewFrame*>(CGoodsDescPreViewFrame::CreateObject());
  if (!frame) return;
  // Without a window the frame object is gone with its failed creation.
  if (!frame->Create(nullptr, "宝贝推荐预览", WS_OVERLAPPEDWINDOW, CFrameWnd::rectDefault, this)) return;
  frame->UpdateWindow();
  frame->ShowWindow(SW_SHOWNORMAL);
  frame->FillList(m_records);
  // The handle is kept, not the pointer, because the user can close the preview while this dialog
  // stays open.
  m_hLastPreview = frame->m_hWnd;
}

// The stored handle may be dead or reused by another window. IsWindow rules out the first case;
// the permanent map and the cast rule out a window of another class.
CGoodsDescPreViewFrame* CUpdateGoodsDescDlg::GetLastPreview() const {
  if (!m_hLastPreview || !::IsWindow(m_hLastPreview)) return nullptr;
  return dynamic_cast<CGoodsDescPreViewFrame*>(CWnd::FromHandlePermanent(m_hLastPreview));
}

void CUpdateGoodsDescDlg::OnSave() {
  // With no record changed, nothing is written and the upload button keeps its state. One change
  // is enough to write every loaded record, changed or not.
  if (ApplyTemplate() <= 0) return;
  if (CLocalDB* db = GetStoreLocalDB())
    for (INT_PTR i = 0; i < m_records.GetSize(); ++i)
      if (CGoodsInfo* record = m_records[i]) db->UpdateItemColumnsAndNotify("desc", kDescDlgItemState, record, 0);
  if (CWnd* upload = GetDlgItem(IDC_UPDATE_DESC_UPLOAD)) upload->EnableWindow(TRUE);
}

void CUpdateGoodsDescDlg::OnUpload() {
  CArray<CGoodsNumIID> numIids;
  for (INT_PTR i = 0; i < m_records.GetSize(); ++i)
    if (CGoodsInfo* record = m_records[i]) numIids.Add(record->num_iid);
  // Disabled before the check for an empty list, so another upload first needs another save.
  if (CWnd* upload = GetDlgItem(IDC_UPDATE_DESC_UPLOAD)) upload->EnableWindow(FALSE);
  if (numIids.GetSize() <= 0) {
    AfxMessageBox("没有数据可上传", MB_ICONINFORMATION);
    return;
  }
  GetBatchHost().StartUploadDescTask(kDescDlgItemState, numIids, kDescDlgUploadFlag);
}
