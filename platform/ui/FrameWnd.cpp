#include "platform/ui/FrameWnd.h"

IMPLEMENT_DYNCREATE(CFrameWnd, CWnd)

const RECT CFrameWnd::rectDefault = {CW_USEDEFAULT, CW_USEDEFAULT, 0, 0};

BEGIN_MESSAGE_MAP(CFrameWnd, CWnd)
  ON_WM_CREATE()
  ON_WM_SIZE()
  ON_WM_CLOSE()
END_MESSAGE_MAP()

CFrameWnd::CFrameWnd() = default;
CFrameWnd::~CFrameWnd() = default;

BOOL CFrameWnd::Create(LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                       CWnd* pParentWnd, LPCSTR, DWORD dwExStyle, CCreateContext* pContext) {
  m_pCreateContext = pContext;
  int x = rect.left, y = rect.top;
  int cx = rect.left == CW_USEDEFAULT ? CW_USEDEFAULT : rect.right - rect.left;
  int cy = rect.left == CW_USEDEFAULT ? CW_USEDEFAULT : rect.bottom - rect.top;
  BOOL ok = CreateEx(dwExStyle, lpszClassName, lpszWindowName, dwStyle, x, y, cx, cy,
                     pParentWnd ? pParentWnd->GetSafeHwnd() : nullptr, nullptr, pContext);
  m_pCreateContext = nullptr;
  return ok;
}

BOOL CFrameWnd::PreCreateWindow(CREATESTRUCT& cs) {
  if (!cs.lpszClass) cs.lpszClass = AFX_WNDFRAMEORVIEW_CLASS;
  cs.dwExStyle &= ~WS_EX_CLIENTEDGE;
  return TRUE;
}

int CFrameWnd::OnCreate(LPCREATESTRUCT lpcs) {
  if (CWnd::OnCreate(lpcs) == -1) return -1;
  if (!OnCreateClient(lpcs, m_pCreateContext)) return -1;
  RecalcLayout();
  return 0;
}

BOOL CFrameWnd::OnCreateClient(LPCREATESTRUCT, CCreateContext* pContext) {
  if (!pContext || !pContext->m_pNewViewClass) return TRUE;
  CObject* object = pContext->m_pNewViewClass->CreateObject();
  auto* view = dynamic_cast<CWnd*>(object);
  if (!view) {
    delete object;
    return FALSE;
  }
  RECT r{0, 0, 0, 0};
  return view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE | WS_BORDER, r, this, AFX_IDW_PANE_FIRST, pContext);
}

void CFrameWnd::RecalcLayout(BOOL) {
  // The pane fills the client area.
  if (CWnd* pane = GetDlgItem(AFX_IDW_PANE_FIRST)) {
    RECT client;
    GetClientRect(&client);
    pane->MoveWindow(&client);
  }
}

void CFrameWnd::OnSize(UINT, int, int) { RecalcLayout(); }
void CFrameWnd::OnClose() { DestroyWindow(); }

CWnd* CFrameWnd::GetActiveView() const { return FromHandlePermanent(::GetDlgItem(m_hWnd, AFX_IDW_PANE_FIRST)); }

BOOL CFrameWnd::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
  // The view first, then the frame itself.
  if (CWnd* view = GetActiveView()) {
    if (view->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
  }
  return CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

void CFrameWnd::PostNcDestroy() { delete this; }
