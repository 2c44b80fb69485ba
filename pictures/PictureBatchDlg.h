// What the two batch tools on picture files share (items made from pictures, uploads into the
// picture space): a dialog that is also its own worker, with a list of files (1754) filled by
// "添加图片文件" (1766) and "添加图片目录" (1768), a run state, a start button that starts the
// one run, signals the run's event while it goes and closes the dialog once it has finished,
// and a manual-reset event made with the dialog. Enter and Esc do not close it; the close box
// waits for a running job. Each row carries a mark: 0 to do, 1 done.
#pragma once

#include <atomic>
#include <vector>

#include "foundation/PictureFile.h"
#include "pictures/PictureWorkerDlg.h"
#include "pictures/VouchedFileRows.h"
#include "platform/ui/ListCtrl.h"

#define IDC_BATCH_FILE_LIST 1754
#define IDC_BATCH_ADD_FILES 1766
#define IDC_BATCH_ADD_FOLDER 1768
#define IDC_BATCH_HINT 1201
// The job the start button posts.
#define PICTURE_BATCH_JOB 1

class CPictureBatchDlg : public CPictureWorkerDlg {
 public:
  enum RunState { kIdle = 0, kStarted = 1, kRunning = 2, kFinished = 3 };
  // The caption, the hint (1201), the choosers' titles and the start button's three texts.
  struct Texts {
    LPCSTR caption, hint, filesTitle, folderTitle;
    LPCSTR startText, runningText, finishedText;
  };

  int GetRunState() const { return m_nRunState; }
  CListCtrl& GetFileList() { return m_list; }
  // A new row at the end for the file (its running number and what the tool shows of it).
  virtual void AddFile(const CString& path) = 0;
  void AddFolder(const CString& folder);

 protected:
  // bottomRow: the buttons and the hint that keep to the dialog's bottom edge.
  CPictureBatchDlg(UINT templateId, UINT startId, const Texts& texts, std::vector<int> bottomRow, CWnd* pParent);

  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void OnWork(ULONG_PTR code, DWORD number, LPVOID pointer) override;
  void OnAddFiles();
  void OnAddFolder();
  // The start button: closes after the run, signals the event during it, else asks
  // BeginRun and starts the run when it agrees.
  void OnStart();
  // The step before a run (template, category); FALSE starts nothing.
  virtual BOOL BeginRun() = 0;
  // The run, on the worker.
  virtual void Run() = 0;
  // The list's columns (called once, when the dialog opens).
  virtual void InsertColumns() = 0;
  // A row's mark (0 to do, 1 done), kept as the row's data.
  int MarkOf(int row) { return static_cast<int>(m_list.GetItemData(row)); }
  void SetMark(int row, int mark) { m_list.SetItemData(row, static_cast<DWORD_PTR>(mark)); }
  // Appends a row numbered after those before it, with the text of column 1; its index.
  int AppendRow(const CString& path);
  // Opens the row's file beneath the folder the seller gave (the folder of "添加图片目录", or
  // the picked file's own folder) with no link followed on the way or at its name: a link a
  // supplier's folder brings lends no file of elsewhere. The run reads only that opening.
  bool OpenRowFile(int row, CPictureFile& file, CPictureFile::Content content) const;

  CListCtrl m_list;
  std::atomic<int> m_nRunState{kIdle};

  DECLARE_MESSAGE_MAP()

 private:
  // Above 300 x 200: the list takes (cx - 18) x (cy - 60), the bottom row moves to cy - 35
  // keeping its x and size.
  void OnSize(UINT type, int cx, int cy);

  UINT m_nStartId;
  std::vector<int> m_bottomRow;
  Texts m_texts;
  OVERLAPPED m_jobArea{};  // the pointer of the one job; never read
  CVouchedFileRows m_vouched;
};
