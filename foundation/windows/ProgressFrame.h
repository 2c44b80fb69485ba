// CProgressFrame: a small modeless frame that holds nothing but a progress bar, centred on
// the screen. Code on its own thread drives it through the four operations and ends it with
// DestroyWindow; a worker posts progress-bar messages to the frame's window, tests the cancel
// event between steps, and closes the frame with the message 2025. Either way the frame
// deletes its own object when its window is destroyed.
#pragma once

#include "platform/ui/Controls.h"
#include "platform/ui/FrameWnd.h"

#define IDC_PROGRESS_FRAME_BAR 12849
#define ID_PROGRESS_FRAME_CANCEL 12850
// Posted by a worker: hide the frame and close it.
#define WM_CLOSE_PROGRESS_FRAME 2025

class CProgressFrame : public CFrameWnd {
 public:
  CProgressFrame();
  ~CProgressFrame() override;

  void SetRange(int lower, int upper);
  void SetPos(int pos);
  void SetStep(int step);
  void StepIt();

  CProgressCtrl m_progress;
  HANDLE m_hCancelEvent;  // manual reset; set by the command 12850

  // When set, PostNcDestroy sets *m_pbDeleted before the object deletes itself (so a creator
  // can tell whether a failed creation already took the object with it).
  bool* m_pbDeleted = nullptr;

  DECLARE_DYNCREATE(CProgressFrame)
  DECLARE_MESSAGE_MAP()

 protected:
  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
  BOOL OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void PostNcDestroy() override;
  LRESULT OnCloseProgress(WPARAM wParam, LPARAM lParam);
  void OnCancelProgress();
};

// Creates and shows a progress frame with the title as caption and the parent as owner; NULL
// when the window cannot be created (callers then go without a progress display).
CProgressFrame* ShowProgressFrame(LPCSTR title, CWnd* parent);
