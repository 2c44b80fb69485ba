#include "pictures/windows/UpdateComposeJpgDlg.h"

#include <algorithm>
#include <memory>

#include "foundation/ChosenPictures.h"
#include "foundation/NotifyContext.h"
#include "foundation/PictureFile.h"
#include "foundation/TimeText.h"
#include "pictures/ImageHelper.h"
#include "pictures/PicturesHost.h"
#include "platform/ui/FileDialog.h"
#include "service/ServiceMessages.h"
#include "service/TBService.h"
#include "store/LocalDB.h"
#include "store/StoreHost.h"
#include "transport/TopResponse.h"

namespace {

const DWORD kComposeJpgButton = BS_PUSHBUTTON | WS_TABSTOP | WS_VISIBLE;
const DialogItemTemplate kUpdateComposeJpgDlgItems[] = {
    {PROGRESS_CLASS, "", IDC_COMPOSEJPG_PROGRESS, 0, 250, 133, 15, WS_BORDER | WS_VISIBLE, 0},
    {"Button", "勾选修改图片", IDC_COMPOSEJPG_PICK_FOLDERS, 140, 250, 53, 15, kComposeJpgButton, 0},
    {"Button", "重新匹配标题", IDC_COMPOSEJPG_REMATCH, 266, 250, 53, 15, kComposeJpgButton, 0},
    {"Button", "上传宝贝图片", IDC_COMPOSEJPG_UPLOAD, 320, 250, 60, 15, kComposeJpgButton, 0},
    {"Button", "关闭", IDC_COMPOSEJPG_CLOSE, 400, 250, 40, 15, kComposeJpgButton, 0},
};
const DialogTemplate kUpdateComposeJpgDlgTemplate = {IDD_UPDATECOMPOSEJPG_DLG,
                                  WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | DS_MODALFRAME | DS_SETFONT,
                                  0, 0, 0, 450, 270, "主图匹配", "MS Shell Dlg", 9, kUpdateComposeJpgDlgItems,
                                  sizeof kUpdateComposeJpgDlgItems / sizeof kUpdateComposeJpgDlgItems[0]};
REGISTER_DIALOG_TEMPLATE(kUpdateComposeJpgDlgTemplate);

const int kOnlineItemsState = 16;
const int kPicturesReplaced = 13;
const int kPicturesPartlyReplaced = 14;
const int kItemUnmarked = -1;  // the row's result only

unsigned ComposeJpgFieldBit(int field) { return 1u << field; }

}  // namespace

BEGIN_MESSAGE_MAP(CUpdateComposeJpgDlg, CDialog)
  ON_WM_SIZE()
  ON_WM_DESTROY()
  ON_BN_CLICKED(IDC_COMPOSEJPG_PICK_FOLDERS, OnSelectImageFolder)
  ON_BN_CLICKED(IDC_COMPOSEJPG_REMATCH, OnRematch)
  ON_BN_CLICKED(IDC_COMPOSEJPG_UPLOAD, OnUpload)
  ON_BN_CLICKED(IDC_COMPOSEJPG_CLOSE, OnClose)
  ON_MESSAGE(WM_COMPOSEJPG_ADDROW, OnAddRow)
  ON_MESSAGE(WM_COMPOSEJPG_GETROW, OnGetRow)
  ON_MESSAGE(WM_COMPOSEJPG_SETROW, OnSetRow)
  ON_MESSAGE(WM_COMPOSEJPG_ROWCOUNT, OnRowCount)
  ON_MESSAGE(WM_COMPOSEJPG_POPULATE, OnPopulate)
  ON_MESSAGE(WM_COMPOSEJPG_PROGRESS, OnProgress)
  ON_MESSAGE(WM_UPLOAD_MAIN_PICTURE_TEXT, OnDeleteRefused)
END_MESSAGE_MAP()

CUpdateComposeJpgDlg::CUpdateComposeJpgDlg(CWnd* pParent)
    : CDialog(IDD_UPDATECOMPOSEJPG_DLG, pParent), m_hCancelEvent(CreateEvent(nullptr, TRUE, FALSE, nullptr)) {}

CUpdateComposeJpgDlg::~CUpdateComposeJpgDlg() {
  // The worker must be gone before the report, the catalog and the event it uses.
  Stop();
  if (m_hCancelEvent) CloseHandle(m_hCancelEvent);
}

BOOL CUpdateComposeJpgDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  m_catalog.Load();
  m_progress.SubclassDlgItem(IDC_COMPOSEJPG_PROGRESS, this);
  CRect client;
  GetClientRect(&client);
  m_report.CreateReport(this, client, IDC_COMPOSEJPG_REPORT);
  Start();
  PostWork(COMPOSEJPG_LOAD_ITEMS, 0, &m_jobArea);
  MoveWindow(0, 0, 800, 600);
  CenterWindow();
  return TRUE;
}

void CUpdateComposeJpgDlg::OnCancel() {
  // The running job ends after its current row; its messages are handled meanwhile.
  SetEvent(m_hCancelEvent);
  Stop();
  CDialog::OnCancel();
}

void CUpdateComposeJpgDlg::OnDestroy() {
  SetEvent(m_hCancelEvent);
  Stop();
  CDialog::OnDestroy();
}

void CUpdateComposeJpgDlg::OnSize(UINT type, int cx, int cy) {
  if (type == 1 /* SIZE_MINIMIZED */ || !m_report.m_hWnd) return;
  m_report.MoveWindow(0, 0, cx, cy - 38);
  int y = cy - 30;
  m_progress.MoveWindow(0, y, 200, 25);
  const struct {
    int id, x, width;
  } buttons[] = {{IDC_COMPOSEJPG_PICK_FOLDERS, 210, 80},
                 {IDC_COMPOSEJPG_REMATCH, 400, 80},
                 {IDC_COMPOSEJPG_UPLOAD, cx - 200, 90},
                 {IDC_COMPOSEJPG_CLOSE, cx - 80, 60}};
  for (const auto& b : buttons)
    if (CWnd* button = GetDlgItem(b.id)) button->MoveWindow(b.x, y, b.width, 25);
}

void CUpdateComposeJpgDlg::OnWork(ULONG_PTR code, DWORD, LPVOID) {
  switch (code) {
    case COMPOSEJPG_LOAD_ITEMS: LoadItems(); break;
    case COMPOSEJPG_MATCH_PICTURES: MatchPictures(); break;
    case COMPOSEJPG_UPLOAD: WorkProc(); break;
    default: break;
  }
}

bool CUpdateComposeJpgDlg::Cancelled() const { return WaitForSingleObject(m_hCancelEvent, 0) == WAIT_OBJECT_0; }

// ---- the dialog's side of the rows ---------------------------------------------------------

LRESULT CUpdateComposeJpgDlg::OnAddRow(WPARAM, LPARAM lParam) {
  const auto* row = reinterpret_cast<const ComposeJpgRow*>(lParam);
  auto* record = new CGoodsImgReportRecord;
  record->SetNumIid(row->numIid);
  for (int f = CGoodsImgReportRecord::kResult; f < CGoodsImgReportRecord::kFieldCount; ++f)
    record->SetField(f, row->fields[f]);
  m_report.AddRecord(record);
  return 0;
}

LRESULT CUpdateComposeJpgDlg::OnGetRow(WPARAM wParam, LPARAM lParam) {
  CGoodsImgReportRecord* record = m_report.GetRecordAt(static_cast<int>(wParam));
  auto* row = reinterpret_cast<ComposeJpgRow*>(lParam);
  if (!record) return 0;
  row->checked = record->IsChecked();
  row->numIid = record->GetNumIid();
  for (int f = 0; f < CGoodsImgReportRecord::kFieldCount; ++f) row->fields[f] = record->GetField(f);
  for (int p = 0; p < 5; ++p)
    row->folders[CGoodsImgReportRecord::kPicture1 + p] = PictureFolder(row->fields[CGoodsImgReportRecord::kPicture1 + p]);
  return 1;
}

// A picture the seller chose by hand is vouched for by its own folder, as the tools' picked
// files are: the name after the last '/' is what is opened beneath it.
CString CUpdateComposeJpgDlg::PictureFolder(const CString& path) const {
  auto dealt = m_dealtFolders.find(path.GetString());
  if (dealt != m_dealtFolders.end()) return dealt->second;
  return path.Left(std::max(path.ReverseFind('/'), 0));
}

LRESULT CUpdateComposeJpgDlg::OnSetRow(WPARAM wParam, LPARAM lParam) {
  CGoodsImgReportRecord* record = m_report.GetRecordAt(static_cast<int>(wParam));
  const auto* row = reinterpret_cast<const ComposeJpgRow*>(lParam);
  if (!record) return 0;
  m_report.BeginUpdate();
  for (int f = 0; f < CGoodsImgReportRecord::kFieldCount; ++f)
    if (row->changed & ComposeJpgFieldBit(f)) record->SetField(f, row->fields[f]);
  m_report.EndUpdate();
  m_report.RedrawControl();
  return 1;
}

LRESULT CUpdateComposeJpgDlg::OnRowCount(WPARAM, LPARAM) { return m_report.GetRecordCount(); }

LRESULT CUpdateComposeJpgDlg::OnPopulate(WPARAM, LPARAM) {
  m_report.Populate();
  return 0;
}

LRESULT CUpdateComposeJpgDlg::OnProgress(WPARAM wParam, LPARAM lParam) {
  if (wParam) {
    m_progress.SetRange32(0, static_cast<int>(lParam));
    m_progress.SetPos(0);
  }
  m_progress.ShowWindow(wParam ? SW_SHOW : SW_HIDE);
  return 0;
}

LRESULT CUpdateComposeJpgDlg::OnDeleteRefused(WPARAM, LPARAM lParam) {
  if (!m_bDeleteRefused) m_strDeleteError = lParam ? reinterpret_cast<const char*>(lParam) : "";
  m_bDeleteRefused = true;
  return 0;
}

int CUpdateComposeJpgDlg::RowCount() { return static_cast<int>(::SendMessage(m_hWnd, WM_COMPOSEJPG_ROWCOUNT, 0, 0)); }

bool CUpdateComposeJpgDlg::ReadRow(int index, ComposeJpgRow& row) {
  return ::SendMessage(m_hWnd, WM_COMPOSEJPG_GETROW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&row)) != 0;
}

void CUpdateComposeJpgDlg::ChangeRow(int index, ComposeJpgRow& row) {
  ::SendMessage(m_hWnd, WM_COMPOSEJPG_SETROW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&row));
  row.changed = 0;
}

// ---- the jobs ------------------------------------------------------------------------------

void CUpdateComposeJpgDlg::LoadItems() {
  int count = static_cast<int>(m_arrNumIids.GetSize());
  ::SendMessage(m_hWnd, WM_COMPOSEJPG_PROGRESS, 1, count);
  CLocalDB* db = GetStoreLocalDB();
  for (int i = 0; i < count; ++i) {
    ComposeJpgRow row;
    row.numIid = m_arrNumIids[i];
    row.fields[CGoodsImgReportRecord::kResult] = "待处理";
    if (db) row.fields[CGoodsImgReportRecord::kTitle] = db->GetItemTitle(row.numIid, kOnlineItemsState);
    ::SendMessage(m_hWnd, WM_COMPOSEJPG_ADDROW, 0, reinterpret_cast<LPARAM>(&row));
    m_progress.SetPos(i);
  }
  ::SendMessage(m_hWnd, WM_COMPOSEJPG_PROGRESS, 0, 0);
  PostWork(COMPOSEJPG_MATCH_PICTURES, 0, &m_jobArea);
}

void CUpdateComposeJpgDlg::MatchPictures() {
  int count = RowCount();
  ::SendMessage(m_hWnd, WM_COMPOSEJPG_PROGRESS, 1, count);
  for (int i = 0; i < count && !Cancelled(); ++i) {
    ComposeJpgRow row;
    if (!ReadRow(i, row)) break;
    const CString& title = row.fields[CGoodsImgReportRecord::kTitle];
    if (!title.IsEmpty()) {
      CStringArray pictures;
      row.fields[CGoodsImgReportRecord::kResult] = m_catalog.PickPictures(title, pictures);
      row.changed = ComposeJpgFieldBit(CGoodsImgReportRecord::kResult);
      for (int p = 0; p < 5; ++p) {
        row.fields[CGoodsImgReportRecord::kPicture1 + p] = pictures[p];
        row.changed |= ComposeJpgFieldBit(CGoodsImgReportRecord::kPicture1 + p);
      }
      ChangeRow(i, row);
    }
    m_progress.SetPos(i);
  }
  ::SendMessage(m_hWnd, WM_COMPOSEJPG_PROGRESS, 0, 0);
  ::SendMessage(m_hWnd, WM_COMPOSEJPG_POPULATE, 0, 0);
}

void CUpdateComposeJpgDlg::WorkProc() {
  int count = RowCount();
  ::SendMessage(m_hWnd, WM_COMPOSEJPG_PROGRESS, 1, count);
  for (int i = 0; i < count && !Cancelled(); ++i) {
    m_progress.SetPos(i);
    ComposeJpgRow row;
    if (!ReadRow(i, row)) break;
    if (row.checked && !row.fields[CGoodsImgReportRecord::kPicture1].IsEmpty()) UploadRow(i, row);
  }
  ::SendMessage(m_hWnd, WM_COMPOSEJPG_PROGRESS, 0, 0);
}

// The main picture goes first: until it is up the item keeps every picture it has, so a
// refused upload leaves the item on the marketplace as it was.
void CUpdateComposeJpgDlg::UploadRow(int index, const ComposeJpgRow& row) {
  IPicturesHost* host = GetPicturesHost();
  CTBService* service = host ? host->Service() : nullptr;
  CLocalDB* db = GetStoreLocalDB();
  if (!service || !db) return;
  CString number = row.numIid.ToString();
  // The pictures the item has now, before the new ones come.
  std::vector<CString> others;
  CString sql;
  sql.Format("select id,position from itemimg where num_iid='%s';", number.GetString());
  CppSQLite3Table pictures = db->UserGetTable(sql);
  for (int r = 0; r < pictures.NumRows(); ++r) {
    pictures.SetRow(r);
    if (pictures.GetIntField(1, 0) != 0) others.push_back(pictures.GetStringField(0, ""));
  }
  CString reply;
  if (UploadPicture(row, CGoodsImgReportRecord::kPicture1, "0", 1, reply) != 0) {
    FinishRow(index, row, reply, kItemUnmarked);
    return;
  }
  CString error;
  if (!DeleteOtherPictures(row, others, error)) {
    FinishRow(index, row, error, kPicturesPartlyReplaced);
    return;
  }
  for (int p = 1; p < 5; ++p) {
    if (row.fields[CGoodsImgReportRecord::kPicture1 + p].IsEmpty()) continue;
    CString position;
    position.Format("%d", p);
    if (UploadPicture(row, CGoodsImgReportRecord::kPicture1 + p, position, 0, reply) != 0) {
      FinishRow(index, row, reply, kPicturesPartlyReplaced);
      return;
    }
  }
  FinishRow(index, row, "上传成功", kPicturesReplaced);
}

// What goes up is the file of the picked folder itself: opened beneath that folder with no link
// on the way, and sent from a copy of that opening. A path read by name would follow whatever
// its backslashes or a link swapped in since spell.
DWORD CUpdateComposeJpgDlg::UploadPicture(const ComposeJpgRow& row, int field, const char* position, int isMajor,
                                          CString& reply) {
  IPicturesHost* host = GetPicturesHost();
  CTBService* service = host ? host->Service() : nullptr;
  const CString& path = row.fields[field];
  CPictureFile picture;
  if (!service || row.folders[field].IsEmpty() || !picture.OpenInside(row.folders[field], path)) {
    reply = path + "不是所选文件夹中的图片文件";
    return TOP_E_FAILED;
  }
  CPictureUploadCopy copy(picture, TemporaryFolder(), path);
  if (copy.Path().IsEmpty()) {
    reply = "宝贝图片为空或文件不存在";
    return TOP_E_FAILED;
  }
  return service->UploadItemImageSync(row.numIid.ToString(), position, isMajor, copy.Path(), m_hCancelEvent, reply);
}

// The deletes run in this thread one after the other; their replies report through a context
// whose window is the dialog, so every reply is in when the last delete returns.
bool CUpdateComposeJpgDlg::DeleteOtherPictures(const ComposeJpgRow& row, const std::vector<CString>& ids,
                                               CString& error) {
  IPicturesHost* host = GetPicturesHost();
  CTBService* service = host ? host->Service() : nullptr;
  if (ids.empty() || !service) return true;
  m_bDeleteRefused = false;
  m_strDeleteError.Empty();
  auto* context = new CNotifyContext;
  context->m_hNotifyWnd = m_hWnd;
  context->m_hCancelEvent = m_hCancelEvent;
  AddRefContext(context);
  for (const CString& id : ids) service->DeleteItemImage(row.numIid, id, context, 1);
  NotifyAndReleaseContext(context, 0);
  error = m_strDeleteError;
  return !m_bDeleteRefused;
}

void CUpdateComposeJpgDlg::FinishRow(int index, const ComposeJpgRow& row, const CString& result, int editState) {
  ComposeJpgRow done;
  done.fields[CGoodsImgReportRecord::kResult] = result;
  done.changed = ComposeJpgFieldBit(CGoodsImgReportRecord::kResult);
  ChangeRow(index, done);
  if (editState == kItemUnmarked) return;
  if (CLocalDB* db = GetStoreLocalDB()) {
    CString sql;
    sql.Format("update items set edit_state=%d,edit_dt='%s' where num_iid=%lld;", editState,
               GetNowTimeString().GetString(), static_cast<long long>(row.numIid.GetValue()));
    db->UserExecDML(sql);
  }
}

// ---- folders the seller picks ----------------------------------------------------------------

namespace {

// The files of the folder the seller picks under the title; null when none was picked.
std::unique_ptr<CImgFolderElement> PickComposeJpgFolder(CWnd* owner, LPCSTR title) {
  CXTPBrowseDialog browse(owner);
  browse.SetTitle(title);
  if (browse.DoModal() != IDOK || browse.GetSelPath().IsEmpty()) return nullptr;
  return std::unique_ptr<CImgFolderElement>(CImgFolderCatalog::ListFolderFiles(browse.GetSelPath()));
}

}  // namespace

void CUpdateComposeJpgDlg::OnSelectImageFolder() {
  std::unique_ptr<CImgFolderElement> mains = PickComposeJpgFolder(this, "请选择用于批量修改主图的图片文件夹");
  std::unique_ptr<CImgFolderElement> whites = PickComposeJpgFolder(this, "请选择用于批量修改第五张白底主图的图片文件夹");
  if (!mains && !whites) return;
  m_report.BeginUpdate();
  for (int i = 0; i < m_report.GetRecordCount(); ++i) {
    CGoodsImgReportRecord* record = m_report.GetRecordAt(i);
    if (!record || !record->IsChecked()) continue;
    for (int p = 0; p < 5; ++p) {
      CImgFolderElement* from = p < 4 ? mains.get() : whites.get();
      if (!from) continue;
      const CString path = from->NextPicture();
      if (!path.IsEmpty()) m_dealtFolders[path.GetString()] = from->Folder();
      record->SetField(CGoodsImgReportRecord::kPicture1 + p, path);
    }
  }
  m_report.EndUpdate();
  m_report.RedrawControl();
}
