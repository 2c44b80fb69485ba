// CView: a child window of a frame that draws its contents (OnDraw) and takes part in
// command routing while it is the frame's active view. A press on a view makes it the active
// one (WM_MOUSEACTIVATE, unless the answer is MA_NOACTIVATE). Views are made by their
// run-time class and delete their own object when their window is destroyed.
#pragma once

#include "platform/ui/Dc.h"
#include "platform/ui/FrameWnd.h"

#define WM_INITIALUPDATE 0x0364

class CView : public CWnd {
 public:
  CView();
  ~CView() override;

  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
  BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
  void PostNcDestroy() override;

  virtual void OnDraw(CDC* pDC);
  virtual void OnPrepareDC(CDC* pDC, void* pInfo = nullptr);
  // After the frame's InitialUpdateFrame: OnUpdate(NULL, 0, NULL).
  virtual void OnInitialUpdate();
  // Repaints the view.
  virtual void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint);
  // The active view takes the focus.
  virtual void OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView);

  DECLARE_DYNAMIC(CView)
  DECLARE_MESSAGE_MAP()

 protected:
  void OnPaint();
  void OnDestroy();
  int OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message);
  LRESULT OnInitialUpdateMessage(WPARAM wParam, LPARAM lParam);
};
