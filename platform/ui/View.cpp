/*
 * Ties a view's life and painting to its frame. The frame's active view is set when a press is
 * accepted and cleared when that view is destroyed, after which the object deletes itself.
 * WM_INITIALUPDATE leads through OnInitialUpdate to OnUpdate, which invalidates the window, and
 * WM_PAINT then reaches OnDraw.
 */
#include "platform/ui/View.h"

#include "platform/ui/NcHitTest.h"

IMPLEMENT_DYNAMIC(CView, CWnd)

BEGIN_MESSAGE_MAP(CView, CWnd)
  ON_WM_PAINT()
  ON_WM_DESTROY()
  ON_WM_MOUSEACTIVATE()
  ON_MESSAGE(WM_INITIALUPDATE, OnInitialUpdateMessage)
END_MESSAGE_MAP()

CView::CView() = default;

CView::~CView() = default;

void CView::OnDestroy() {
  // The frame must not route to a view that is going.
  if (CFrameWnd* frame = GetParentFrame()) {
    if (frame->GetActiveView() == this) frame->SetActiveView(nullptr, FALSE);
  }
  CWnd::OnDestroy();
}

BOOL CView::PreCreateWindow(CREATESTRUCT& cs) {
  if (!cs.lpszClass) {
    // Adding 1 to a system colour index is the Windows convention for passing it as a class
    // background brush.
    cs.lpszClass = AfxRegisterWndClass(CS_DBLCLKS, nullptr,
                                       reinterpret_cast<HBRUSH>(static_cast<uintptr_t>(COLOR_WINDOW + 1)));
  }
  return TRUE;
}

BOOL CView::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
  // No documents: the view's own maps only.
  return CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

// Views therefore have to be created with new, and no pointer to one may be used after its window
// is destroyed.
void CView::PostNcDestroy() { delete this; }

void CView::OnDraw(CDC*) {}
void CView::OnPrepareDC(CDC*, void*) {}

void CView::OnInitialUpdate() { OnUpdate(nullptr, 0, nullptr); }

void CView::OnUpdate(CView*, LPARAM, CObject*) { Invalidate(TRUE); }

void CView::OnActivateView(BOOL bActivate, CView* pActivateView, CView*) {
  // Focus already on the view or on a child of it, such as an edit field, stays where it is.
  if (bActivate && pActivateView == this && ::GetFocus() != m_hWnd && !::IsChild(m_hWnd, ::GetFocus())) SetFocus();
}

void CView::OnPaint() {
  CPaintDC dc(this);
  OnPrepareDC(&dc);
  OnDraw(&dc);
}

int CView::OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message) {
  int result = CWnd::OnMouseActivate(pDesktopWnd, nHitTest, message);
  if (result == MA_NOACTIVATE || result == MA_NOACTIVATEANDEAT) return result;
  if (CFrameWnd* frame = GetParentFrame()) frame->SetActiveView(this);
  return result;
}

LRESULT CView::OnInitialUpdateMessage(WPARAM, LPARAM) {
  OnInitialUpdate();
  return 0;
}
