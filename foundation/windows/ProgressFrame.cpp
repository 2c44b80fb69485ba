#include "foundation/windows/ProgressFrame.h"

#include "platform/kernel/Kernel.h"

IMPLEMENT_DYNCREATE(CProgressFrame, CFrameWnd)

BEGIN_MESSAGE_MAP(CProgressFrame, CFrameWnd)
  ON_MESSAGE(WM_CLOSE_PROGRESS_FRAME, OnCloseProgress)
  ON_COMMAND(ID_PROGRESS_FRAME_CANCEL, OnCancelProgress)
END_MESSAGE_MAP()

CProgressFrame::CProgressFrame() : m_hCancelEvent(CreateEvent(nullptr, TRUE, FALSE, nullptr)) {}

CProgressFrame::~CProgressFrame() {
  if (m_hCancelEvent) CloseHandle(m_hCancelEvent);
}

BOOL CProgressFrame::PreCreateWindow(CREATESTRUCT& cs) {
  int screenWidth = GetSystemMetrics(SM_CXSCREEN);
  int screenHeight = GetSystemMetrics(SM_CYSCREEN);
  cs.cx = screenWidth / 3;
  cs.cy = 60;
  cs.x = (screenWidth - cs.cx) / 2;
  cs.y = (screenHeight - 60) / 2;
  return CFrameWnd::PreCreateWindow(cs);
}

BOOL CProgressFrame::OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext) {
  CRect client;
  GetClientRect(&client);
  m_progress.Create(WS_CHILD | WS_VISIBLE | PBS_SMOOTH, client, this, IDC_PROGRESS_FRAME_BAR);
  return CFrameWnd::OnCreateClient(lpcs, pContext);
}

LRESULT CProgressFrame::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case PBM_SETRANGE:
    case PBM_SETPOS:
    case PBM_SETSTEP:
    case PBM_STEPIT:
    case PBM_SETRANGE32:
      if (::IsWindow(m_progress.m_hWnd)) return m_progress.SendMessage(message, wParam, lParam);
      break;
    default: break;
  }
  return CFrameWnd::WindowProc(message, wParam, lParam);
}

LRESULT CProgressFrame::OnCloseProgress(WPARAM, LPARAM) {
  ShowWindow(SW_HIDE);
  // Like a user close: the window goes and the object deletes itself; nothing of it may be
  // touched after this.
  SendMessage(WM_CLOSE);
  return 0;
}

void CProgressFrame::OnCancelProgress() { SetEvent(m_hCancelEvent); }

void CProgressFrame::PostNcDestroy() {
  if (m_pbDeleted) *m_pbDeleted = true;
  CFrameWnd::PostNcDestroy();
}

void CProgressFrame::SetRange(int lower, int upper) { m_progress.SetRange32(lower, upper); }
void CProgressFrame::SetPos(int pos) { m_progress.SetPos(pos); }
void CProgressFrame::SetStep(int step) { m_progress.SetStep(step); }
void CProgressFrame::StepIt() { m_progress.StepIt(); }

CProgressFrame* ShowProgressFrame(LPCSTR title, CWnd* parent) {
  auto* frame = static_cast<CProgressFrame*>(RUNTIME_CLASS(CProgressFrame)->CreateObject());
  bool deleted = false;
  frame->m_pbDeleted = &deleted;
  BOOL created = frame->Create(nullptr, title, 0, CFrameWnd::rectDefault, parent);
  if (!created) {
    // A creation that failed after the window existed has deleted the object already.
    if (!deleted) delete frame;
    return nullptr;
  }
  frame->m_pbDeleted = nullptr;
  frame->UpdateWindow();
  frame->ShowWindow(SW_SHOWNORMAL);
  return frame;
}
