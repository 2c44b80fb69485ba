#include "pictures/MarkWaterImgDirDlg.h"

#include <climits>
#include <memory>
#include <vector>

#include "pictures/FolderListing.h"
#include "pictures/ImageHelper.h"
#include "pictures/ImageMarkWaterDlg.h"
#include "platform/base/SystemTime.h"
#include "platform/ui/FileDialog.h"

namespace {

const DWORD kFolderMarkButton = BS_PUSHBUTTON | WS_TABSTOP | WS_VISIBLE;
const std::vector<DialogItemTemplate> kMarkWaterImgDirDlgItems = CPictureToolDlg::WithWatermarkRow({
    {"ListBox", "", IDC_TOOL_FOLDER_LIST, 6, 18, 458, 80, LBS_NOINTEGRALHEIGHT | WS_VSCROLL | WS_BORDER | WS_TABSTOP | WS_VISIBLE, 0},
    {"Button", "添加目录", IDC_TOOL_ADD_DIR, 6, 112, 56, 16, kFolderMarkButton, 0},
    {"Button", "执行图片处理", IDC_TOOL_START, 70, 112, 56, 16, kFolderMarkButton, 0},
    {"Edit", "", IDC_TOOL_WARNING, 134, 112, 200, 16, ES_AUTOHSCROLL | ES_READONLY | WS_BORDER | WS_VISIBLE, 0},
    {RICHEDIT_CLASS, "", IDC_TOOL_LOG, 6, 134, 458, 180,
     ES_MULTILINE | ES_AUTOVSCROLL | ES_READONLY | WS_VSCROLL | WS_BORDER | WS_VISIBLE, 0},
});
const DialogTemplate kMarkWaterImgDirDlgTemplate = {IDD_MARKWATERIMGDIR_DLG,
                                  WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | DS_MODALFRAME | DS_SETFONT,
                                  0, 0, 0, 470, 320, "本地文件夹图片水印处理", "MS Shell Dlg", 9, kMarkWaterImgDirDlgItems.data(),
                                  static_cast<int>(kMarkWaterImgDirDlgItems.size())};
REGISTER_DIALOG_TEMPLATE(kMarkWaterImgDirDlgTemplate);

// Room for a log of a thousand lines of long paths.
const long kFolderMarkLogLimit = 16L * 1024 * 1024;
const int kFolderMarkLogLines = 1000;

bool IsMarkablePicture(const CString& path) {
  CString extension = path.Right(4);
  for (const char* picture : {".jpg", ".gif", ".png", ".tbi", ".bmp"})
    if (extension == picture) return true;
  return false;
}

}  // namespace

BEGIN_MESSAGE_MAP(CMarkWaterImgDirDlg, CPictureToolDlg)
  ON_WM_SIZE()
  ON_BN_CLICKED(IDC_TOOL_ADD_DIR, OnAddFolder)
END_MESSAGE_MAP()

CMarkWaterImgDirDlg::CMarkWaterImgDirDlg(CWnd* pParent) : CPictureToolDlg(IDD_MARKWATERIMGDIR_DLG, pParent) {}

BOOL CMarkWaterImgDirDlg::OnInitDialog() {
  m_folders.SubclassDlgItem(IDC_TOOL_FOLDER_LIST, this);
  m_log.SubclassDlgItem(IDC_TOOL_LOG, this);
  m_log.LimitText(kFolderMarkLogLimit);
  CPictureToolDlg::OnInitDialog();
  CheckDlgButton(IDC_TOOL_STRETCH, BST_CHECKED);
  return TRUE;
}

void CMarkWaterImgDirDlg::OnSize(UINT, int cx, int cy) {
  if (cx <= 0 || cy <= 0 || !m_log.m_hWnd) return;
  CRect rect;
  m_log.GetWindowRect(&rect);
  ScreenToClient(&rect);
  m_log.MoveWindow(rect.left, rect.top, cx - 18, cy - rect.top - 20);
}

void CMarkWaterImgDirDlg::OnAddFolder() {
  CXTPBrowseDialog browse(this);
  browse.SetTitle("请选择要加水印的图片文件夹");
  if (browse.DoModal() != IDOK) return;
  CString folder = browse.GetSelPath();
  if (!folder.IsEmpty()) m_folders.AddString(folder);
}

void CMarkWaterImgDirDlg::ProcessFolders() {
  AppendLog("开始执行图片处理");
  int count = m_folders.GetCount();
  for (int i = 0; i < count && !StopAsked(); ++i) {
    CString folder;
    m_folders.GetText(i, folder);
    if (!folder.IsEmpty()) ProcessFolder(folder);
  }
  if (!StopAsked()) AppendLog("全部文件夹图片处理完成");
}

// Walked with a stack of open listings instead of a call per level, so a deep tree cannot
// exhaust the worker's stack; the order is that of the recursive walk.
void CMarkWaterImgDirDlg::ProcessFolder(const CString& folder) {
  struct Level {
    CString folder;
    std::unique_ptr<CFolderListing> listing;
    int shared = 0;  // files left out for another name
  };
  std::vector<Level> levels;
  AppendLog(folder + "文件夹开始执行图片处理");
  levels.push_back({folder, std::make_unique<CFolderListing>(folder)});
  while (!levels.empty() && !StopAsked()) {
    WIN32_FIND_DATA entry;
    if (!levels.back().listing->Next(entry)) {
      LogLeftOut(levels.back().folder, *levels.back().listing, levels.back().shared);
      AppendLog(levels.back().folder + "文件夹完成图片处理");
      levels.pop_back();
      continue;
    }
    CString path = levels.back().listing->PathOf(entry);
    if (CFolderListing::IsFolder(entry)) {
      AppendLog(path + "文件夹开始执行图片处理");
      levels.push_back({path, std::make_unique<CFolderListing>(path)});
    } else if (!ProcessFile(folder, path)) {
      ++levels.back().shared;
    }
  }
}

bool CMarkWaterImgDirDlg::ProcessFile(const CString& folder, const CString& path) {
  if (path.GetLength() <= 5) return true;
  if (!IsMarkablePicture(path)) {
    AppendLog(path + "不是图片格式文件");
    return true;
  }
  // The file is opened beneath the chosen folder with no link on the way, and only that
  // opening is read and rewritten: a link put in its place since it was listed leads nowhere.
  CPictureFile picture;
  if (!picture.OpenInside(folder, path)) {
    AppendLog(path + "失败");
    return true;
  }
  int result = MarkOpenedPicture(picture, path, m_bMirror, m_strWatermarkPath, m_bStretch);
  if (result == kPictureHasOtherNames) return false;
  AppendLog(path + (result == 1 ? "成功" : "失败"));
  return true;
}

void CMarkWaterImgDirDlg::LogLeftOut(const CString& folder, const CFolderListing& listing, int shared) {
  const struct {
    int count;
    const char* what;
  } kinds[] = {{listing.LinksLeftOut(), "个链接"},
               {listing.NamesLeftOut(), "个名称含路径分隔符的条目"},
               {shared, "个另有硬链接的文件"}};
  for (const auto& kind : kinds) {
    if (kind.count <= 0) continue;
    CString text;
    text.Format("%s文件夹中的%d%s未处理", folder.GetString(), kind.count, kind.what);
    AppendLog(text);
  }
}

void CMarkWaterImgDirDlg::AppendLog(const CString& text) {
  SYSTEMTIME now;
  GetLocalTime(&now);
  CString stamp;
  stamp.Format("%04d-%02d-%02d %02d:%02d:%02d %03d ", now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute,
               now.wSecond, now.wMilliseconds);
  // Past the end is the end: the text need not be measured.
  m_log.SetSel(INT_MAX, INT_MAX);
  m_log.ReplaceSel(stamp + text + "\r\n");
  if (++m_nLogLines > kFolderMarkLogLines) ClearLog();
}

void CMarkWaterImgDirDlg::ClearLog() {
  m_log.SetReadOnly(FALSE);
  m_log.SetSel(0, -1);
  m_log.Clear();
  m_log.SetReadOnly(TRUE);
  m_nLogLines = 0;
}
