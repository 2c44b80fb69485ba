#include "platform/ui/FormView.h"

#include "platform/ui/Dialog.h"

IMPLEMENT_DYNAMIC(CFormView, CScrollView)

CFormView::CFormView(UINT nIDTemplate) : m_nIDTemplate(nIDTemplate) {}

CFormView::~CFormView() {
  if (m_hWnd && ::IsWindow(m_hWnd)) ::DestroyWindow(m_hWnd);
  if (m_hFont) DeleteObject(m_hFont);
}

BOOL CFormView::Create(LPCSTR, LPCSTR, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID, void*) {
  const DialogTemplate* t = AfxFindDialogTemplate(m_nIDTemplate);
  if (!t || !pParentWnd) {
    PostNcDestroy();
    return FALSE;
  }
  // The template's window becomes a child without a frame of its own; the view's style adds
  // borders and scroll bars.
  DialogTemplate child = *t;
  child.style = (t->style & ~(WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_BORDER | DS_MODALFRAME |
                              WS_VISIBLE | WS_DISABLED)) |
                WS_CHILD | (dwStyle & ~WS_VISIBLE);
  child.exStyle = t->exStyle & ~WS_EX_DLGMODALFRAME;
  child.caption = nullptr;
  SIZE base{0, 0};
  AfxHookWindowCreate(this);
  HWND h = UiCreateDialogWindow(&child, pParentWnd->m_hWnd, &m_hFont, &base);
  AfxUnhookWindowCreate();
  if (!h) {
    PostNcDestroy();
    return FALSE;
  }
  ::SetWindowLongPtr(h, GWLP_ID, static_cast<LONG_PTR>(nID));
  // The document of the view is the template's client area.
  RECT client{0, 0, (child.cx * base.cx + 2) / 4, (child.cy * base.cy + 4) / 8};
  MoveWindow(&rect, FALSE);
  SetScrollSizes(MM_TEXT, CSize(client.right, client.bottom));
  if (dwStyle & WS_VISIBLE) ShowWindow(SW_SHOWNA);
  return TRUE;
}

void CFormView::OnInitialUpdate() {
  UpdateData(FALSE);
  CScrollView::OnInitialUpdate();
}

void CFormView::OnDraw(CDC*) {}
