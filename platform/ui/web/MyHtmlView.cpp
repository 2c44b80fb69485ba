#include "platform/ui/web/MyHtmlView.h"

#include <QtGui/QGuiApplication>

#include <cstring>
#include <strings.h>

#include "platform/ui/Face.h"

IMPLEMENT_DYNCREATE(CMyHtmlView, CHtmlView)


BEGIN_MESSAGE_MAP(CMyHtmlView, CHtmlView)
  ON_MESSAGE(WM_MOUSEACTIVATE, OnMouseActivate)
  ON_WM_TIMER()
END_MESSAGE_MAP()

namespace {

const char kAppCommandPrefix[] = "about:tb_zvk";
const size_t kAppCommandPrefixLength = 12;
const UINT_PTR kBrowserTimer = 3200;

BOOL QtCtrlKeyState() {
  bool down = false;
  UiGuiWait([&] { down = (QGuiApplication::queryKeyboardModifiers() & Qt::ControlModifier) != 0; });
  return down ? TRUE : FALSE;
}

CMyHtmlView::CtrlKeyState g_ctrlKeyState = &QtCtrlKeyState;

}  // namespace

bool IsHtmlCommandAddress(LPCSTR address) {
  return address && std::strlen(address) >= kAppCommandPrefixLength &&
         strncasecmp(address, kAppCommandPrefix, kAppCommandPrefixLength) == 0;
}

CString HtmlPostedDataText(const CByteArray& posted) {
  CString text(reinterpret_cast<const char*>(posted.GetData()), static_cast<int>(posted.GetSize()));
  text.Replace("\r\n", "\t");
  return text;
}

CMyHtmlView::CMyHtmlView() = default;

void CMyHtmlView::SetCtrlKeyState(CtrlKeyState state) { g_ctrlKeyState = state ? state : &QtCtrlKeyState; }

void CMyHtmlView::LoadHtml(LPCSTR text) {
  EnableWindow(FALSE);
  LoadDocumentText(text ? text : "");
}

void CMyHtmlView::SetCallback(HtmlCommandCallback callback, DWORD_PTR userValue) {
  m_callback = callback;
  m_userValue = userValue;
}

void CMyHtmlView::PrintPreview() { ExecFormsCommand(2003); }
void CMyHtmlView::Print() { ExecFormsCommand(27); }

BOOL CMyHtmlView::PreCreateWindow(CREATESTRUCT& cs) {
  cs.style |= WS_CLIPCHILDREN;
  return CHtmlView::PreCreateWindow(cs);
}

void CMyHtmlView::OnBeforeNavigate2(LPCSTR url, DWORD, LPCSTR, CByteArray& posted, LPCSTR, BOOL* pbCancel) {
  *pbCancel = FALSE;
  if (!IsHtmlCommandAddress(url)) return;
  *pbCancel = TRUE;
  CString command = url + 6;  // without "about:"
  CString data = HtmlPostedDataText(posted);
  if (m_callback) m_callback(command, data, m_userValue);
}

BOOL CMyHtmlView::PreTranslateMessage(MSG* pMsg) {
  if (pMsg->message == WM_KEYDOWN) {
    if ((pMsg->wParam == 'A' || pMsg->wParam == 'C') && g_ctrlKeyState()) {
      ExecWB(pMsg->wParam == 'A' ? OLECMDID_SELECTALL : OLECMDID_COPY, OLECMDEXECOPT_DODEFAULT);
    } else if (pMsg->wParam == VK_RETURN || pMsg->wParam == VK_ESCAPE) {
      ::TranslateMessage(pMsg);
    }
  }
  return CHtmlView::PreTranslateMessage(pMsg);
}

// Clicking the view does not make it the frame's active view.
LRESULT CMyHtmlView::OnMouseActivate(WPARAM wParam, LPARAM lParam) {
  return ::DefWindowProc(m_hWnd, WM_MOUSEACTIVATE, wParam, lParam);
}

void CMyHtmlView::OnTimer(UINT_PTR id) {
  if (id == kBrowserTimer) KillTimer(id);
  else Default();
}
