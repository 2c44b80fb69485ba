// Dialog 1262 "本地文件夹图片水印处理": lays the watermark over every picture file (".jpg",
// ".gif", ".png", ".tbi" and ".bmp", letter case exact) in the folders of list box 1755 and
// in all their sub-folders, in place, and writes what it does into the log 1770.
#pragma once

#include "pictures/FolderListing.h"
#include "pictures/PictureToolDlg.h"
#include "platform/ui/Controls.h"
#include "platform/ui/RichEditCtrl.h"

#define IDD_MARKWATERIMGDIR_DLG 1262
#define IDC_TOOL_FOLDER_LIST 1755
#define IDC_TOOL_ADD_DIR 1768
#define IDC_TOOL_LOG 1770

class CMarkWaterImgDirDlg : public CPictureToolDlg {
 public:
  explicit CMarkWaterImgDirDlg(CWnd* pParent = nullptr);

  // The job: every folder of the list box, each with its whole tree (worker).
  void ProcessFolders();
  // The folder and its sub-folders, depth first in listing order; a link (to a folder or a
  // file) is never entered nor rewritten, only counted in the log.
  void ProcessFolder(const CString& folder);
  // One file of the chosen folder's tree, opened beneath that folder; false when it was left
  // out because it has another name too (a hard link), which is never written through.
  bool ProcessFile(const CString& folder, const CString& path);
  // A line for each kind of entry the folder's walk left out: links, names holding a separator
  // of the program's paths, files with another name.
  void LogLeftOut(const CString& folder, const CFolderListing& listing, int shared);
  // A line of the log: the local time with milliseconds, the text, CR LF. The 1001st line
  // since the log was last emptied empties it, that line included.
  void AppendLog(const CString& text);
  void ClearLog();

  CListBox& GetFolderList() { return m_folders; }
  CRichEditCtrl& GetLog() { return m_log; }

 protected:
  BOOL OnInitDialog() override;
  BOOL ReadJobOptions() override { return ReadWatermarkOptions(); }
  void RunJob() override { ProcessFolders(); }
  void OnSize(UINT type, int cx, int cy);
  void OnAddFolder();

  CListBox m_folders;
  CRichEditCtrl m_log;
  int m_nLogLines = 0;

  DECLARE_MESSAGE_MAP()
};
