#include "pictures/ImageUploadDlg.h"

#include <sys/stat.h>

#include "foundation/ChosenPictures.h"
#include "foundation/CodePage.h"
#include "foundation/TimeText.h"
#include "pictures/FolderListing.h"
#include "pictures/ImageHelper.h"
#include "pictures/PictureCategorySelectDlg.h"
#include "pictures/PictureFileChoice.h"
#include "pictures/PictureFit.h"
#include "pictures/PicturesHost.h"
#include "platform/base/FileApi.h"
#include "platform/ui/MessageBox.h"
#include "service/TBService.h"

namespace {

const DWORD kImageUploadButton = BS_PUSHBUTTON | WS_TABSTOP | WS_VISIBLE;
const DialogItemTemplate kImageUploadDlgItems[] = {
    {WC_LISTVIEW, "", IDC_BATCH_FILE_LIST, 6, 6, 588, 340, LVS_REPORT | LVS_SHOWSELALWAYS | WS_BORDER | WS_TABSTOP | WS_VISIBLE, 0},
    {"Button", "添加图片文件", IDC_BATCH_ADD_FILES, 12, 356, 60, 16, kImageUploadButton, 0},
    {"Button", "添加图片目录", IDC_BATCH_ADD_FOLDER, 80, 356, 60, 16, kImageUploadButton, 0},
    {"Button", "", IDC_UPLOAD_START, 148, 356, 60, 16, kImageUploadButton, 0},
    {"Button", "导出图片链接", IDC_UPLOAD_EXPORT, 216, 356, 60, 16, kImageUploadButton, 0},
    {"Edit", "", IDC_BATCH_HINT, 284, 356, 200, 16, ES_AUTOHSCROLL | ES_READONLY | WS_BORDER | WS_VISIBLE, 0},
};
const DialogTemplate kImageUploadDlgTemplate = {
    IDD_IMAGEUPLOADDLG, WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | DS_MODALFRAME | DS_SETFONT, 0, 0, 0,
    600, 380, "批量上传图片到空间", "MS Shell Dlg", 9, kImageUploadDlgItems,
    sizeof kImageUploadDlgItems / sizeof kImageUploadDlgItems[0]};
REGISTER_DIALOG_TEMPLATE(kImageUploadDlgTemplate);

const CPictureBatchDlg::Texts kImageUploadTexts = {
    "本地图片批量上传到淘宝图片空间", "提醒：选择的图片会被上传到图片空间", "选择上传图片空间的图片文件",
    "请选择要上传图片空间的图片文件夹", "上传图片", "暂停上传", "完成上传"};

// A cell of the export: quoted, a quote inside doubled so the cell cannot end early.
CString QuotedCell(const CString& text) {
  CString cell = text;
  cell.Replace("\"", "\"\"");
  return "\"" + cell + "\"\t";
}

}  // namespace

BEGIN_MESSAGE_MAP(CImageUploadDlg, CPictureBatchDlg)
  ON_BN_CLICKED(IDC_UPLOAD_EXPORT, OnExportList)
END_MESSAGE_MAP()

CImageUploadDlg::CImageUploadDlg(CWnd* pParent)
    : CPictureBatchDlg(IDD_IMAGEUPLOADDLG, IDC_UPLOAD_START, kImageUploadTexts,
                       {IDC_BATCH_ADD_FILES, IDC_BATCH_ADD_FOLDER, IDC_UPLOAD_START, IDC_UPLOAD_EXPORT, IDC_BATCH_HINT},
                       pParent) {}

void CImageUploadDlg::InsertColumns() {
  m_list.InsertColumn(kNumberColumn, "序号", LVCFMT_LEFT, 40);
  m_list.InsertColumn(kPathColumn, "文件全路径", LVCFMT_LEFT, 300);
  m_list.InsertColumn(kTimeColumn, "处理时间", LVCFMT_LEFT, 120);
  m_list.InsertColumn(kResultColumn, "处理结果", LVCFMT_LEFT, 120);
  m_list.InsertColumn(kLinkColumn, "图片链接", LVCFMT_LEFT, 300);
}

void CImageUploadDlg::AddFile(const CString& path) { AppendRow(path); }

BOOL CImageUploadDlg::BeginRun() {
  CPictureCategorySelectDlg picker(this);
  if (picker.DoModal() != IDOK) return FALSE;
  m_strCategoryId = picker.m_strCategoryId;
  return TRUE;
}

namespace {

// Why a row's file was not opened: missing (nothing at its name, as the service says it), or a
// link or no picture.
CString NotOpenedReason(const CString& path) {
  struct stat st;
  std::string name = ToSystemPath(path);
  if (name.empty() || lstat(name.c_str(), &st) != 0) return path + "文件不存在";
  return path + "是链接或不是图片文件，未上传";
}

}  // namespace

void CImageUploadDlg::UploadFiles() {
  IPicturesHost* host = GetPicturesHost();
  CTBService* service = host ? host->Service() : nullptr;
  int count = m_list.GetItemCount();
  for (int row = 0; row < count; ++row) {
    if (MarkOf(row) != 0) continue;
    m_list.SetItemText(row, kTimeColumn, GetNowTimeString());
    CString url;
    // What goes up is a copy of the file opened beneath the folder it was given by, never a
    // file a link leads to, nor what is put at its name meanwhile.
    CPictureFile picture;
    if (!OpenRowFile(row, picture, CPictureFile::Content::kPicture)) {
      m_list.SetItemText(row, kResultColumn, NotOpenedReason(m_list.GetItemText(row, kPathColumn)));
      continue;
    }
    CPictureUploadCopy copy(picture, TemporaryFolder(), m_list.GetItemText(row, kPathColumn));
    if (service && !copy.Path().IsEmpty() &&
        service->UploadPictureFileRetryingUntil(m_strCategoryId, copy.Path(), m_hEvent, url)) {
      m_list.SetItemText(row, kResultColumn, "上传成功");
      m_list.SetItemText(row, kLinkColumn, url);
      SetMark(row, 1);
    } else {
      CString reason = service ? service->GetLastErrorText() : CString();
      m_list.SetItemText(row, kResultColumn, reason.IsEmpty() ? CString("上传失败") : reason);
    }
  }
}

int CImageUploadDlg::WriteExport(const CString& path) {
  HANDLE file = CreateFile(path, GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return -1;
  CString text = "图片路径\t文件名称\t图片链接\t\n";
  for (int row = 0; row < m_list.GetItemCount(); ++row) {
    if (MarkOf(row) != 1) continue;
    CString picture = m_list.GetItemText(row, kPathColumn);
    text += QuotedCell(picture) + QuotedCell(PictureTitleOf(LastPathPart(picture))) +
            QuotedCell(m_list.GetItemText(row, kLinkColumn)) + "\n";
  }
  CStringW wide = ToWideString(text);
  std::string bytes = "\xFF\xFE";
  for (int i = 0; i < wide.GetLength(); ++i) {
    auto unit = static_cast<uint16_t>(wide[i]);
    bytes += static_cast<char>(unit & 0xFF);
    bytes += static_cast<char>(unit >> 8);
  }
  DWORD written = 0;
  BOOL ok = WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) && written == bytes.size();
  return CloseHandle(file) && ok ? 1 : 0;
}

void CImageUploadDlg::OnExportList() {
  CString path = ChoosePictureFile(this, FALSE, "导出csv文件", "csv文件(*.csv)|*.csv|所有文件(*.*)|*.*||", "csv");
  if (path.IsEmpty()) return;
  int written = WriteExport(path);
  if (written < 0) return;  // a file that cannot be made: nothing happens
  // A file cut short by a full disk is not reported as done.
  MessageBox(written ? "导出文件完成!" : "导出文件失败!", nullptr, MB_OK);
}
