// Dialog 280 "主图匹配": the batch main-picture replacement. For each ticked online item it
// shows five new pictures, matched by the item's title against the keywords of the picture
// folders (or dealt out from two folders the seller picks, or chosen by hand), and replaces
// the item's pictures on the marketplace: the first as the main picture, then, once that is
// up, the item's other pictures are deleted and the rest uploaded at positions 1 to 4.
//
// The dialog's worker runs the jobs one at a time: 257 loads the rows, 258 matches pictures,
// 259 uploads. The report belongs to the dialog's thread: the worker reads and changes rows
// only through messages it sends to the dialog, so a row the seller corrects meanwhile is
// never written from two threads.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "foundation/GoodsNumIID.h"
#include "foundation/WorkThread.h"
#include "pictures/ImgFolderCatalog.h"
#include "pictures/windows/GoodsImgReport.h"
#include "pictures/windows/GoodsImgReportRecord.h"
#include "platform/base/Collections.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialog.h"

#define IDD_UPDATECOMPOSEJPG_DLG 280
#define IDC_COMPOSEJPG_PROGRESS 1444
#define IDC_COMPOSEJPG_REPORT 1461
#define IDC_COMPOSEJPG_PICK_FOLDERS 1783
#define IDC_COMPOSEJPG_REMATCH 1775
#define IDC_COMPOSEJPG_UPLOAD 1439
#define IDC_COMPOSEJPG_CLOSE 1776

#define COMPOSEJPG_LOAD_ITEMS 257
#define COMPOSEJPG_MATCH_PICTURES 258
#define COMPOSEJPG_UPLOAD 259

// The worker's requests to the dialog's thread.
#define WM_COMPOSEJPG_ADDROW (WM_USER + 2801)    // lParam: const ComposeJpgRow*
#define WM_COMPOSEJPG_GETROW (WM_USER + 2802)    // wParam: record index, lParam: ComposeJpgRow*; 1 when found
#define WM_COMPOSEJPG_SETROW (WM_USER + 2803)    // wParam: record index, lParam: const ComposeJpgRow*
#define WM_COMPOSEJPG_ROWCOUNT (WM_USER + 2804)  // the number of rows
#define WM_COMPOSEJPG_POPULATE (WM_USER + 2805)  // shows the rows as they are
#define WM_COMPOSEJPG_PROGRESS (WM_USER + 2806)  // wParam 1: range 0 .. lParam, position 0, shown; 0: hidden

// A row as the worker reads or writes it; SETROW changes the fields whose bit (1 << field) is
// in changed.
struct ComposeJpgRow {
  BOOL checked = FALSE;
  CGoodsNumIID numIid;
  CString fields[CGoodsImgReportRecord::kFieldCount];
  unsigned changed = 0;
  // GETROW only: the folder that vouches for each picture field's file (PictureFolder).
  CString folders[CGoodsImgReportRecord::kFieldCount];
};

class CUpdateComposeJpgDlg : public CDialog, public CWorkThread {
 public:
  explicit CUpdateComposeJpgDlg(CWnd* pParent = nullptr);
  ~CUpdateComposeJpgDlg() override;

  // The ticked items, set by the opener before DoModal.
  CArray<CGoodsNumIID> m_arrNumIids;

  CGoodsImgReport& GetReport() { return m_report; }
  CImgFolderCatalog& GetCatalog() { return m_catalog; }

  // The three jobs (worker).
  void LoadItems();
  void MatchPictures();
  void WorkProc();

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override { OnCancel(); }
  void OnCancel() override;
  // The worker ends before the report goes with the window.
  void OnDestroy();
  void OnWork(ULONG_PTR code, DWORD number, LPVOID pointer) override;
  void OnSize(UINT type, int cx, int cy);
  void OnSelectImageFolder();
  void OnRematch() { PostWork(COMPOSEJPG_MATCH_PICTURES, 0, &m_jobArea); }
  void OnUpload() { PostWork(COMPOSEJPG_UPLOAD, 0, &m_jobArea); }
  void OnClose() { OnCancel(); }
  LRESULT OnAddRow(WPARAM wParam, LPARAM lParam);
  LRESULT OnGetRow(WPARAM wParam, LPARAM lParam);
  LRESULT OnSetRow(WPARAM wParam, LPARAM lParam);
  LRESULT OnRowCount(WPARAM wParam, LPARAM lParam);
  LRESULT OnPopulate(WPARAM wParam, LPARAM lParam);
  LRESULT OnProgress(WPARAM wParam, LPARAM lParam);
  LRESULT OnDeleteRefused(WPARAM wParam, LPARAM lParam);

  CImgFolderCatalog m_catalog;
  CGoodsImgReport m_report;
  CProgressCtrl m_progress;
  HANDLE m_hCancelEvent;

  DECLARE_MESSAGE_MAP()

 private:
  bool Cancelled() const;
  int RowCount();
  bool ReadRow(int index, ComposeJpgRow& row);
  void ChangeRow(int index, ComposeJpgRow& row);
  // Replaces the item's pictures with the row's.
  void UploadRow(int index, const ComposeJpgRow& row);
  // Uploads the row's picture field at the position, read from the file opened beneath its
  // folder; the service's code, with its reply or the reason in reply.
  DWORD UploadPicture(const ComposeJpgRow& row, int field, const char* position, int isMajor, CString& reply);
  // The folder that vouches for a picture path (dialog's thread): the folder it was dealt out
  // from, else its own folder (a catalog picture, a file chosen by hand).
  CString PictureFolder(const CString& path) const;
  // Deletes the item's pictures but the main one on the marketplace and waits for every
  // reply; false, with the marketplace's reason, when one was refused.
  bool DeleteOtherPictures(const ComposeJpgRow& row, const std::vector<CString>& ids, CString& error);
  // The row's result, and the item's edit_state and edit_dt unless editState is below 0.
  void FinishRow(int index, const ComposeJpgRow& row, const CString& result, int editState);

  OVERLAPPED m_jobArea{};  // the jobs' pointer; never read
  // Set through the delete replies' context (the dialog's thread) while the worker waits in
  // the deletes.
  bool m_bDeleteRefused = false;
  CString m_strDeleteError;
  // The pictures dealt out from folders the seller picked, with the folder of each (dialog's
  // thread).
  std::map<std::string, CString> m_dealtFolders;
};
