#include "pictures/PicViewFrame.h"

#include "pictures/PictureFit.h"
#include "platform/ui/View.h"

IMPLEMENT_DYNCREATE(CPicViewFrame, CFrameWnd)

BEGIN_MESSAGE_MAP(CPicViewFrame, CFrameWnd)
  ON_WM_SIZE()
END_MESSAGE_MAP()

CPicViewFrame::CPicViewFrame() = default;

CPicViewFrame::~CPicViewFrame() = default;

void CPicViewFrame::OnSize(UINT nType, int cx, int cy) {
  CFrameWnd::OnSize(nType, cx, cy);
  CView* view = GetActiveView();
  if (view && view->m_hWnd) {
    view->MoveWindow(0, 0, cx, cy, TRUE);
    view->Invalidate(TRUE);
  }
}

void CPicViewFrame::Open(CWnd* clickedView, const CRuntimeClass* viewClass, const std::function<void(CView*)>& prepare,
                         const std::function<void(CView*)>& finish) {
  auto* frame = new CPicViewFrame;
  if (!frame->Create(nullptr, "宝贝图片", WS_OVERLAPPEDWINDOW, CRect(0, 0, 800, 600), clickedView)) {
    delete frame;
    return;
  }
  auto* view = static_cast<CView*>(viewClass->CreateObject());
  if (!view || !view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 800, 600), frame,
                             IDC_PICTURE_POPUP_VIEW)) {
    delete view;
    frame->DestroyWindow();
    return;
  }
  prepare(view);
  frame->SetActiveView(view, TRUE);
  view->OnInitialUpdate();
  finish(view);
  frame->CenterWindow();
  frame->ShowWindow(SW_SHOW);
  frame->UpdateWindow();
}
