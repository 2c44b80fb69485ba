#include "pictures/ImgFolderBuilder.h"

#include "pictures/FolderListing.h"
#include "pictures/ImgFolderBuilderWorkProcDlg.h"
#include "pictures/ImgFolderTable.h"
#include "pictures/InputEditUpdateDlg.h"
#include "pictures/PicturesHost.h"
#include "platform/ui/FileDialog.h"

namespace {

const DWORD kBuilderButton = BS_PUSHBUTTON | WS_TABSTOP | WS_VISIBLE;
const DialogItemTemplate kImgFolderBuilderItems[] = {
    {WC_LISTVIEW, "", IDC_IMGFOLDER_LIST, 0, 0, 420, 300,
     LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS | WS_BORDER | WS_TABSTOP | WS_VISIBLE, 0},
    {"Button", "新增模板", IDC_IMGFOLDER_ADD_TEMPLATE, 426, 6, 66, 16, kBuilderButton, 0},
    {"Button", "新增产品", IDC_IMGFOLDER_ADD_PRODUCT, 426, 30, 66, 16, kBuilderButton, 0},
    {"Button", "修改关键词", IDC_IMGFOLDER_KEYWORDS, 426, 62, 66, 16, kBuilderButton, 0},
    {"Button", "删除", IDC_IMGFOLDER_DELETE, 426, 92, 66, 16, kBuilderButton, 0},
    {"Button", "合成图片", IDC_IMGFOLDER_COMPOSE, 412, 306, 80, 16, kBuilderButton, 0},
};
const DialogTemplate kImgFolderBuilderTemplate = {IDD_IMGFOLDERBUILDER_DLG,
                                  WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | DS_MODALFRAME | DS_SETFONT,
                                  0, 0, 0, 500, 326, "定制功能（模板+产品图片生成）", "MS Shell Dlg", 9,
                                  kImgFolderBuilderItems, sizeof kImgFolderBuilderItems / sizeof kImgFolderBuilderItems[0]};
REGISTER_DIALOG_TEMPLATE(kImgFolderBuilderTemplate);

const char* FolderTypeText(int type) { return type == 1 ? "模板" : "产品"; }

}  // namespace

BEGIN_MESSAGE_MAP(CImgFolderBuilder, CDialog)
  ON_WM_SIZE()
  ON_BN_CLICKED(IDC_IMGFOLDER_ADD_TEMPLATE, OnAddTemplate)
  ON_BN_CLICKED(IDC_IMGFOLDER_ADD_PRODUCT, OnAddProduct)
  ON_BN_CLICKED(IDC_IMGFOLDER_KEYWORDS, OnEditKeywords)
  ON_BN_CLICKED(IDC_IMGFOLDER_DELETE, OnDeleteFolder)
  ON_BN_CLICKED(IDC_IMGFOLDER_COMPOSE, OnCompose)
END_MESSAGE_MAP()

// Opened without a parent, the builder is modal to the main window.
CImgFolderBuilder::CImgFolderBuilder(CWnd* pParent)
    : CDialog(IDD_IMGFOLDERBUILDER_DLG, pParent ? pParent : GetPicturesMainWindow()) {}

BOOL CImgFolderBuilder::OnInitDialog() {
  CDialog::OnInitDialog();
  m_list.SubclassDlgItem(IDC_IMGFOLDER_LIST, this);
  MoveWindow(0, 0, 800, 600);
  CenterWindow();
  m_list.SetExtendedStyle(m_list.GetExtendedStyle() | LVS_EX_FULLROWSELECT);
  m_list.InsertColumn(kIdColumn, "编码", LVCFMT_LEFT, 60);
  m_list.InsertColumn(kNameColumn, "文件夹", LVCFMT_LEFT, 160);
  m_list.InsertColumn(kTypeColumn, "类型", LVCFMT_LEFT, 60);
  m_list.InsertColumn(kKeywordsColumn, "关键词", LVCFMT_LEFT, 120);
  m_list.InsertColumn(kPathColumn, "路径", LVCFMT_LEFT, 300);
  CImgFolderTable::CreateIfMissing();
  for (const ImgFolderRow& row : CImgFolderTable::ReadRows())
    InsertListRow(row.id, row.foldername, row.type, row.subname, row.folderpath);
  return TRUE;
}

void CImgFolderBuilder::OnSize(UINT type, int cx, int cy) {
  if (type == 1 /* SIZE_MINIMIZED */ || !m_list.m_hWnd) return;
  m_list.MoveWindow(0, 0, cx - 120, cy - 30);
  const int buttons[] = {IDC_IMGFOLDER_ADD_TEMPLATE, IDC_IMGFOLDER_ADD_PRODUCT, IDC_IMGFOLDER_KEYWORDS,
                         IDC_IMGFOLDER_DELETE};
  const int tops[] = {10, 50, 100, 150};
  for (int i = 0; i < 4; ++i)
    if (CWnd* button = GetDlgItem(buttons[i])) button->MoveWindow(cx - 110, tops[i], 100, 25);
  if (CWnd* compose = GetDlgItem(IDC_IMGFOLDER_COMPOSE)) compose->MoveWindow(cx - 130, cy - 28, 120, 25);
}

// The newest row goes on top, as the rows read at opening.
void CImgFolderBuilder::InsertListRow(int id, const CString& name, int type, const CString& keywords,
                                      const CString& path) {
  CString idText;
  idText.Format("%d", id);
  m_list.InsertItem(0, idText);
  m_list.SetItemData(0, static_cast<DWORD_PTR>(id));
  m_list.SetItemText(0, kNameColumn, name);
  m_list.SetItemText(0, kTypeColumn, FolderTypeText(type));
  m_list.SetItemText(0, kKeywordsColumn, keywords);
  m_list.SetItemText(0, kPathColumn, path);
}

int CImgFolderBuilder::SelectedRow() const { return m_list.GetNextItem(-1, LVNI_SELECTED); }

void CImgFolderBuilder::AddFolder(int type) {
  CString title;
  title.Format("请选择%s的图片文件夹", FolderTypeText(type));
  CXTPBrowseDialog browse(this);
  browse.SetTitle(title);
  if (browse.DoModal() != IDOK) return;
  CString path = browse.GetSelPath();
  if (path.IsEmpty() || (path.Find('/') < 0 && path.Find('\\') < 0)) return;
  CString name = LastPathPart(path);
  int id = CImgFolderTable::Insert(name, name, path, type);
  if (id > 0) InsertListRow(id, name, type, name, path);
}

void CImgFolderBuilder::OnEditKeywords() {
  int row = SelectedRow();
  if (row < 0) return;
  ImgFolderRow folder;
  if (!CImgFolderTable::ReadRow(static_cast<int>(m_list.GetItemData(row)), folder)) return;
  CInputEditUpdateDlg dialog(this);
  dialog.m_strLabel.Format("编号：%d\r\n文件夹：%s\r\n", folder.id, folder.foldername.GetString());
  dialog.m_strKeywords = folder.subname;
  if (dialog.DoModal() != IDOK) return;
  CImgFolderTable::SetKeywords(folder.id, dialog.m_strKeywords);
  m_list.SetItemText(row, kKeywordsColumn, dialog.m_strKeywords);
}

void CImgFolderBuilder::OnDeleteFolder() {
  int row = SelectedRow();
  if (row < 0) {
    MessageBox("请选择要删除的记录", nullptr, MB_OK);
    return;
  }
  int id = static_cast<int>(m_list.GetItemData(row));
  m_list.DeleteItem(row);
  CImgFolderTable::Delete(id);
}

void CImgFolderBuilder::OnCompose() {
  CImgFolderBuilderWorkProcDlg work(this);
  work.DoModal();
}
