/*
 * Hosts a single HTML view that fills the frame's client area and passes loading, navigation and
 * printing on to it. The view is made in OnCreateClient, and until then, or after OnDestroy,
 * m_pView is null and the forwarding calls do nothing. The wrap and picture settings are read when
 * SetHtml runs, so they have to be set before it.
 */
#include "platform/ui/web/HtmlBrowse.h"

IMPLEMENT_DYNCREATE(CHtmlBrowse, CFrameWnd)

BEGIN_MESSAGE_MAP(CHtmlBrowse, CFrameWnd)
  ON_WM_SIZE()
  ON_WM_DESTROY()
END_MESSAGE_MAP()

namespace {

// The view deletes itself when its window is gone, as views do.
class OwnedHtmlView : public CMyHtmlView {
 public:
  void PostNcDestroy() override { delete this; }
};

}  // namespace

CHtmlBrowse::CHtmlBrowse() = default;

void CHtmlBrowse::SetWrapHtml(BOOL on) { m_bWrap = on == 1; }

void CHtmlBrowse::SetAllowPictures(BOOL on) { m_bPictures = on ? TRUE : FALSE; }

// Returns FALSE for null text or when there is no view. Wrapping comes first, so the picture step
// receives the whole document; with wrapping on, "Hi" becomes
// "<html><head></head><body>Hi</body></html>".
BOOL CHtmlBrowse::SetHtml(LPCSTR text) {
  if (!text || !m_pView) return FALSE;
  CString html = text;
  if (m_bWrap) html = "<html><head></head><body>" + html + "</body></html>";
  if (m_bPictures) html = m_pView->ServeLocalPictures(html);
  m_pView->LoadHtml(html);
  return TRUE;
}

void CHtmlBrowse::SetCallback(HtmlCommandCallback callback, DWORD_PTR userValue) {
  if (m_pView) m_pView->SetCallback(callback, userValue);
}

void CHtmlBrowse::Navigate(LPCSTR address) {
  if (m_pView) m_pView->Navigate2(address);
}

void CHtmlBrowse::PrintPreview() {
  if (m_pView) m_pView->PrintPreview();
}

void CHtmlBrowse::Print() {
  if (m_pView) m_pView->Print();
}

BOOL CHtmlBrowse::PreTranslateMessage(MSG* pMsg) { return CFrameWnd::PreTranslateMessage(pMsg); }

BOOL CHtmlBrowse::OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext) {
  auto* view = new OwnedHtmlView;
  RECT empty{0, 0, 0, 0};
  if (!view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, empty, this, AFX_IDW_PANE_FIRST, pContext)) {
    if (view->m_hWnd) view->DestroyWindow();  // the view deletes itself
    else delete view;
    return FALSE;
  }
  // Stored once creation has succeeded, so a failed attempt leaves m_pView null.
  m_pView = view;
  m_pView->Navigate2("about::blank");
  return CFrameWnd::OnCreateClient(lpcs, pContext);
}

// The view stays disabled from each load until the pointer next moves over the frame.
LRESULT CHtmlBrowse::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_SETCURSOR && m_pView && m_pView->m_hWnd) m_pView->EnableWindow(TRUE);
  return CFrameWnd::WindowProc(message, wParam, lParam);
}

void CHtmlBrowse::OnSize(UINT nType, int cx, int cy) {
  CFrameWnd::OnSize(nType, cx, cy);
  // Sizes can arrive before the view exists, and a minimised frame has no useful client size, so
  // the view then keeps its last one.
  if (nType != 1 /* SIZE_MINIMIZED */ && m_pView && m_pView->m_hWnd) {
    m_pView->MoveWindow(0, 0, cx, cy);
    m_pView->Invalidate();
  }
}

void CHtmlBrowse::OnDestroy() {
  CFrameWnd::OnDestroy();
  if (m_pView && m_pView->m_hWnd) {
    m_pView->Stop();
    m_pView->DestroyWindow();
  }
  // Destroying its window makes the view delete itself, so the pointer must not outlive this call.
  m_pView = nullptr;
}
