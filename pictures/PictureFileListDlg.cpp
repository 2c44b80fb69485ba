#include "pictures/PictureFileListDlg.h"

#include "foundation/TimeText.h"
#include "pictures/PictureFileChoice.h"

namespace {

const char kSharedFileResult[] = "跳过，文件另有硬链接";

}  // namespace


BEGIN_MESSAGE_MAP(CPictureFileListDlg, CPictureToolDlg)
  ON_BN_CLICKED(IDC_TOOL_ADD_FILES, OnAddFiles)
  ON_BN_CLICKED(IDC_TOOL_ADD_FOLDER, OnAddFolder)
END_MESSAGE_MAP()

CPictureFileListDlg::CPictureFileListDlg(UINT templateId, CWnd* pParent) : CPictureToolDlg(templateId, pParent) {}

BOOL CPictureFileListDlg::OnInitDialog() {
  m_list.SubclassDlgItem(IDC_TOOL_FILE_LIST, this);
  m_list.SetExtendedStyle(m_list.GetExtendedStyle() | LVS_EX_GRIDLINES);
  m_list.InsertColumn(kNumberColumn, "序号", LVCFMT_LEFT, 40);
  m_list.InsertColumn(kPathColumn, "文件路径", LVCFMT_LEFT, 300);
  m_list.InsertColumn(kTimeColumn, "处理时间", LVCFMT_LEFT, 120);
  m_list.InsertColumn(kResultColumn, "处理结果", LVCFMT_LEFT, 120);
  return CPictureToolDlg::OnInitDialog();
}

void CPictureFileListDlg::AddTarget(const CString& path) {
  int row = m_list.GetItemCount();
  CString number;
  number.Format("%d", row + 1);
  m_list.InsertItem(row, number);
  m_list.SetItemText(row, kPathColumn, path);
  m_vouched.Added(row, path);
}

void CPictureFileListDlg::AddFolderTargets(const CString& folder) {
  m_vouched.BeginFolder(folder);
  for (const CString& path : FolderFilePaths(folder)) AddTarget(path);
  m_vouched.EndFolder();
}

void CPictureFileListDlg::OnAddFiles() {
  for (const CString& path : ChoosePictureFiles("选择图片文件")) AddTarget(path);
}

void CPictureFileListDlg::OnAddFolder() {
  CString folder = ChoosePictureFolder(this, m_strFolderTitle);
  if (!folder.IsEmpty()) AddFolderTargets(folder);
}

void CPictureFileListDlg::ProcessRows(const std::function<CString(const CString& path, CPictureFile& picture)>& process) {
  int count = m_list.GetItemCount();
  for (int row = 0; row < count && !StopAsked(); ++row) {
    m_list.SetItemText(row, kTimeColumn, GetNowTimeString());
    const CString path = m_list.GetItemText(row, kPathColumn);
    CPictureFile picture;
    m_vouched.Open(row, path, picture, CPictureFile::Content::kAny);
    // A file with a second name is never written through (RewriteOpenedPicture).
    CString result = picture.HasOtherNames() ? CString(kSharedFileResult) : process(path, picture);
    if (!result.IsEmpty()) m_list.SetItemText(row, kResultColumn, result);
  }
}

void CPictureFileListDlg::LayOut(int cx, int cy, int listMargin,
                                 const std::initializer_list<std::pair<int, int>>& bottomRow) {
  if (cx <= 300 || cy <= 200 || !m_list.m_hWnd) return;
  CRect rect;
  m_list.GetWindowRect(&rect);
  ScreenToClient(&rect);
  m_list.MoveWindow(rect.left, rect.top, cx - 18, cy - listMargin);
  for (const auto& [id, x] : bottomRow) {
    CWnd* control = GetDlgItem(id);
    if (!control) continue;
    control->GetWindowRect(&rect);
    if (id == IDC_TOOL_WARNING) rect.SetRect(0, 0, 300, 25);
    control->MoveWindow(x, cy - 35, rect.Width(), rect.Height());
  }
}
