// CProgressDlg2: a modal dialog with a status line, a progress bar and a cancel button that
// runs one job on its own worker thread and closes itself when the job is done. Derived
// dialogs supply the preparation (OnPrepareWork, on the dialog's thread during its
// initialisation) and the job (DoWork, on the worker, watching the cancel event).
//
// The control operations may be called from DoWork: each is one window message to a control,
// handled by the dialog's thread, which sits in the modal loop or in the cancel's pumping wait.
#pragma once

#include <atomic>

#include "foundation/WorkThread.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialog.h"

// The dialog's template and control ids.
#define IDD_PROGRESS_DLG2 260
#define IDC_PROGRESS_STATUS 1712
#define IDC_PROGRESS_BAR 1444
// The code of the dialog's one job.
#define PROGRESS_DLG2_JOB 257

class CProgressDlg2 : public CDialog, public CWorkThread {
 public:
  explicit CProgressDlg2(CWnd* pParent = nullptr);
  ~CProgressDlg2() override;

  // The job on the calling thread, without the dialog, for a thread that has no window of its
  // own to keep (a task's worker, a pool thread): a modal box per item there would take the
  // seller's windows from him while the workers cycle. The status and bar calls change
  // nothing then, and nothing sets the cancel event. Returns IDOK once the job is done.
  INT_PTR RunWithoutWindow();

  // NULL clears the status line.
  void SetStatusText(LPCSTR text);
  void SetRange(int lower, int upper);
  void SetPos(int pos);
  void StepIt();

 protected:
  virtual void OnPrepareWork() = 0;
  virtual void DoWork() = 0;

  BOOL OnInitDialog() override;
  void OnCancel() override;
  void OnWork(ULONG_PTR code, DWORD number, LPVOID pointer) override;
  // A dialog destroyed with its job running (its owner went) cancels the job and waits for
  // the worker: the worker calls the derived dialog's DoWork, so it must be gone before any
  // part of the dialog goes.
  void OnDestroy();
  DECLARE_MESSAGE_MAP()

  // DoWork inside a catch-all, then the job marked done.
  void RunJobOnce();

  OVERLAPPED m_jobArea{};  // the pointer of the one job; never read
  CProgressCtrl m_progress;
  CStatic m_status;
  HANDLE m_hCancelEvent;  // manual reset; set when the user cancels
  std::atomic<bool> m_bJobDone{false};
};
