// The local picture tools that work on a list of files (pad to 1:1, pad to 3:4, watermark):
// list view 1754 with the columns "序号", "文件路径", "处理时间" and "处理结果", filled by
// "添加图片文件" (1766, a multi-selection file chooser) and "添加图片目录" (1768, the files
// of one folder, without its sub-folders). The job walks the rows there were when it began.
#pragma once

#include <functional>

#include "pictures/PictureToolDlg.h"
#include "pictures/VouchedFileRows.h"
#include "platform/ui/ListCtrl.h"

#define IDC_TOOL_FILE_LIST 1754
#define IDC_TOOL_ADD_FILES 1766
#define IDC_TOOL_ADD_FOLDER 1768

class CPictureFileListDlg : public CPictureToolDlg {
 public:
  enum Column { kNumberColumn = 0, kPathColumn = 1, kTimeColumn = 2, kResultColumn = 3 };

  CPictureFileListDlg(UINT templateId, CWnd* pParent);

  // A new row at the end: its running number and the path.
  void AddTarget(const CString& path);
  // The files (not the sub-folders) of the folder, one row each, in the file system's order.
  void AddFolderTargets(const CString& folder);
  CListCtrl& GetTargetList() { return m_list; }

 protected:
  BOOL OnInitDialog() override;
  void OnAddFiles();
  void OnAddFolder();
  // The job loop over the rows: each gets the time it was reached, then the result that
  // process gives for the row's file opened beneath the folder that vouches for it
  // (CVouchedFileRows; closed when it does not open: missing, or a link), no result when that
  // is empty. Ends early when the seller asked to stop.
  void ProcessRows(const std::function<CString(const CString& path, CPictureFile& picture)>& process);
  // The size handler's part: the list takes (cx - 18) x (cy - listMargin) and the bottom row
  // moves to cy - 35 at the x given for each id (sizes kept); 1201 also gets 300 x 25.
  void LayOut(int cx, int cy, int listMargin, const std::initializer_list<std::pair<int, int>>& bottomRow);

  CListCtrl m_list;
  // The title of "添加图片目录"'s folder chooser, set by each tool: what it does to the files.
  CString m_strFolderTitle;
  CVouchedFileRows m_vouched;

  DECLARE_MESSAGE_MAP()
};
