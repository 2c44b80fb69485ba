// What the four local picture tools share: a dialog that is also its own worker. The seller
// collects targets, starts the one job with button 1437 (which then reads "关闭"), sees each
// target's result as the job reaches it, and closes the dialog with the same button once the
// job has finished. A press while the job runs asks it to stop before its next target. Enter
// and Esc do not close the dialog; the close box waits for a running job to finish.
#pragma once

#include <atomic>
#include <initializer_list>
#include <vector>

#include "pictures/PictureWorkerDlg.h"

#define IDC_TOOL_START 1437
#define IDC_TOOL_WARNING 1201
// The watermark dialogs' controls.
#define IDC_TOOL_MARK_EDIT 1187
#define IDC_TOOL_MARK_BROWSE 1005
#define IDC_TOOL_MIRROR 1340
#define IDC_TOOL_STRETCH 1319
#define IDC_TOOL_PREVIEW 1767
// The job the start button posts.
#define PICTURE_TOOL_JOB 1

class CPictureToolDlg : public CPictureWorkerDlg {
 public:
  enum JobState { kIdle = 0, kStarted = 1, kRunning = 2, kFinished = 3 };

  CPictureToolDlg(UINT templateId, CWnd* pParent);

  int GetJobState() const { return m_nJobState; }

  // The watermark dialogs' controls: the row of the watermark file (1187) with its chooser,
  // the mirror and stretch options and the preview, then the dialog's own controls.
  static std::vector<DialogItemTemplate> WithWatermarkRow(std::initializer_list<DialogItemTemplate> own);

 protected:
  BOOL OnInitDialog() override;
  void OnWork(ULONG_PTR code, DWORD number, LPVOID pointer) override;

  // Button 1437: close, stop or start by the job state.
  void OnStartButton();
  // Copies the job's options from the controls before the job is posted; FALSE leaves the
  // job idle (the dialog has told the seller why).
  virtual BOOL ReadJobOptions() { return TRUE; }
  // The job loop, on the worker.
  virtual void RunJob() = 0;
  // True once the seller asked the running job to stop.
  bool StopAsked() const;

  // The watermark dialogs: their options read when the job starts ("请选择有效的水印图片"
  // for an empty path), the watermark chooser (1005) and the preview (1767).
  BOOL ReadWatermarkOptions();
  void OnBrowseWatermark();
  void OnPreviewWatermark();

  std::atomic<int> m_nJobState{kIdle};
  CString m_strWatermarkPath;
  BOOL m_bMirror = FALSE;
  BOOL m_bStretch = FALSE;

  DECLARE_MESSAGE_MAP()

 private:
  OVERLAPPED m_jobArea{};  // the pointer of the one job; never read
};

// The warning every tool shows in its edit 1201.
extern const char kPictureToolWarning[];
