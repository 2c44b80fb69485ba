#include "platform/ui/web/MyHtmlView.h"

#include <QtGui/QGuiApplication>

#include <cstring>
#include <strings.h>

#include "platform/base/LocalFileAddress.h"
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

namespace {

// The end of the attribute value that starts at from (quoted or not) inside a tag.
int PictureSourceEnd(const CString& html, int from, char quote) {
  for (int i = from; i < html.GetLength(); ++i) {
    char c = html[i];
    if (quote ? c == quote : (c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '>')) return i;
  }
  return html.GetLength();
}

// The local file a picture's source names (the one rule of every reader of picture
// addresses), or empty.
CString LocalPictureFile(CString source) {
  source.Replace("&amp;", "&");
  source.Replace("&quot;", "\"");
  CString file;
  IsLocalFileAddress(source, &file);
  return file;
}

}  // namespace

std::vector<LocalPictureSource> FindLocalPictureSources(const CString& html) {
  std::vector<LocalPictureSource> found;
  CString lower = html;
  lower.MakeLower();
  int next = 0;  // sources never overlap: the next tag starts after the last value
  for (int at = lower.Find("<img", 0); at >= 0; at = lower.Find("<img", at + 4)) {
    if (at < next) continue;
    int close = lower.Find('>', at);
    if (close < 0) break;
    // The src attribute of this tag: a blank before it and '=' after it.
    int src = -1;
    for (int i = lower.Find("src", at + 4); i >= 0 && i < close; i = lower.Find("src", i + 3)) {
      char before = lower[i - 1];
      int eq = i + 3;
      while (eq < close && (lower[eq] == ' ' || lower[eq] == '\t')) ++eq;
      if ((before == ' ' || before == '\t' || before == '\r' || before == '\n') && eq < close && lower[eq] == '=') {
        src = eq + 1;
        break;
      }
    }
    if (src < 0) continue;
    while (src < close && (lower[src] == ' ' || lower[src] == '\t')) ++src;
    char quote = src < close && (html[src] == '"' || html[src] == '\'') ? html[src] : 0;
    int begin = quote ? src + 1 : src;
    int end = PictureSourceEnd(html, begin, quote);
    CString file = LocalPictureFile(html.Mid(begin, end - begin));
    next = end;
    if (!file.IsEmpty()) found.push_back({begin, end, file});
  }
  return found;
}

CString CMyHtmlView::ServeLocalPictures(const CString& html) {
  std::vector<LocalPictureSource> sources = FindLocalPictureSources(html);
  if (sources.empty()) return html;
  CString out;
  int from = 0;
  for (const LocalPictureSource& source : sources) {
    out += html.Mid(from, source.begin - from);
    out += ServeLocalPicture(source.file);
    from = source.end;
  }
  out += html.Mid(from);
  return out;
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
