#pragma once
// CUpverkDlg: Upverk's one window (dialog 102, "软件升级"): a status line, the overall and
// the current file's bar and one button. It is also the worker (CUpverkWork): timer 3200
// starts the list's fetch, the worker's end reaches the window's thread as a posted message,
// and after a finished update timer 3300 ends the program a second later. After a failure
// the window says what failed and waits for its button, which then reads "关闭".

#include "platform/ui/Controls.h"
#include "platform/ui/Dialog.h"
#include "updater/UpverkWork.h"

#define IDD_UPVERK_DIALOG 102
#define IDC_UPVERK_TOTAL 1000
#define IDC_UPVERK_STATUS 1001
#define IDC_UPVERK_FILE 1003
#define IDR_UPVERK_ICON 128

#define UPVERK_TIMER_START 3200
#define UPVERK_TIMER_EXIT 3300

// Posted by the worker to the window (wParam: UPVERK_LIST_FAILED or UPVERK_UPDATE_FAILED).
#define WM_UPVERK_FINISHED (WM_APP + 0x301)
#define WM_UPVERK_FAILED (WM_APP + 0x302)
// Posted to itself at the start: handled once the window waits for input.
#define WM_UPVERK_READY (WM_APP + 0x303)

class CUpverkDlg : public CDialog, public CUpverkWork {
 public:
  CUpverkDlg(const CString& listAddress, const CUpverkSettings& settings, CWnd* pParent = nullptr);
  ~CUpverkDlg() override;

  // Called by the worker after the last entry; the window's part runs on its own thread.
  void OnUpdateFinished() override;
  void OnUpdateFailed(int what) override;
  // The button (also Escape): stops the work and ends the window at once; a replacement
  // under way is finished or rolled back before the program ends (PostNcDestroy waits).
  void OnCancelUpdate();

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override {}  // the window has no OK button: Enter does nothing
  void OnCancel() override { OnCancelUpdate(); }
  void PostNcDestroy() override;
  void OnTimer(UINT_PTR nIDEvent);
  LRESULT OnFinishedMessage(WPARAM wParam, LPARAM lParam);
  LRESULT OnFailedMessage(WPARAM wParam, LPARAM lParam);
  LRESULT OnReadyMessage(WPARAM wParam, LPARAM lParam);
  LRESULT OnQueryDragIcon(WPARAM wParam, LPARAM lParam);

  HICON m_hIcon = nullptr;
  std::atomic<HWND> m_hDialog{nullptr};  // for the worker's posts
  CProgressCtrl m_totalBar;
  CProgressCtrl m_fileBar;
  CStatic m_status;

  DECLARE_MESSAGE_MAP()
};
