#pragma once
// The bar above an upload task's report: the button "中止上传" and a smooth progress bar while
// the task runs; once it finished or was stopped the two go and the bar's own text tells
// which ("        任务结束", "        任务中止").

#include "platform/ui/Controls.h"

class CUploadTaskFrame;

#define IDC_UPLOAD_TASK_STOP 2
#define IDC_UPLOAD_TASK_PROGRESS 12850

class CUploadTaskOperateWnd : public CWnd {
 public:
  CUploadTaskOperateWnd();

  // A "STATIC" child (visible, clipping siblings and children) with its button and bar; the
  // task window may be NULL for a bar that stops its task itself.
  BOOL Create(CUploadTaskFrame* taskWnd, CWnd* parent, UINT id);

  // Range 0..n with step 1.
  void SetRange(int n);
  void StepIt() { m_progress.StepIt(); }
  void SetPos(int pos) { m_progress.SetPos(pos); }
  int GetPos() const { return m_progress.GetPos(); }
  // Hides the button and the bar and shows the text.
  void ShowEnded(const char* text);
  void ShowFinished() { ShowEnded("        任务结束"); }
  void ShowStopped() { ShowEnded("        任务中止"); }
  BOOL IsBarVisible() const { return m_bVisible; }

  DECLARE_MESSAGE_MAP()

 protected:
  void OnSize(UINT nType, int cx, int cy);
  // The button: the task window stops its task (a bar of another task window says how).
  virtual void OnStop();
  // The button and the bar placed for the bar's size while they are shown.
  void Layout(int cx, int cy);

 private:
  CButton m_button;
  CProgressCtrl m_progress;
  BOOL m_bVisible = FALSE;
  CUploadTaskFrame* m_pTaskWnd = nullptr;
};
