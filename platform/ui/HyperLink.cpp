#include "platform/ui/HyperLink.h"

#include <QtGui/QFont>
#include <QtWidgets/QLabel>

#include "platform/shell/ShellExecute.h"
#include "platform/ui/Cursor.h"
#include "platform/ui/Face.h"
#include "platform/ui/UiText.h"

IMPLEMENT_DYNAMIC(CXTPHyperLink, CWnd)

CXTPHyperLink::CXTPHyperLink() = default;

CXTPHyperLink::~CXTPHyperLink() = default;

BOOL CXTPHyperLink::Create(LPCSTR text, DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  if (!CStatic::Create(text, style | SS_NOTIFY, rect, parent, id)) return FALSE;
  ShowAsLink();
  return TRUE;
}

void CXTPHyperLink::SetURL(LPCSTR lpszURL) {
  m_strURL = lpszURL ? lpszURL : "";
  // The address does not show: a link that looks like one already is left as it is (a form
  // sets its links' addresses for every record it shows).
  if (m_hShownAsLink != m_hWnd) ShowAsLink();
}

void CXTPHyperLink::SetTipText(LPCSTR lpszTipText) {
  m_strTipText = lpszTipText ? lpszTipText : "";
  ShowAsLink();
}

BOOL CXTPHyperLink::GotoURL() {
  if (m_strURL.IsEmpty()) return FALSE;
  HINSTANCE result = ShellExecute(m_hWnd, "open", m_strURL, nullptr, nullptr, SW_SHOWNORMAL);
  return reinterpret_cast<INT_PTR>(result) > 32;
}

void CXTPHyperLink::ShowAsLink() {
  if (!m_hWnd) return;
  // A static text takes clicks only with SS_NOTIFY (else they fall through to the parent).
  if (!(GetStyle() & SS_NOTIFY)) ModifyStyle(0, SS_NOTIFY);
  UiRef w = UiFind(m_hWnd);
  if (!w) return;
  m_hShownAsLink = m_hWnd;
  QString tip = UiQString(m_strTipText);
  UiPostFace(w, [tip](QWidget* face) {
    QFont font = face->font();
    font.setUnderline(true);
    face->setFont(font);
    QPalette palette = face->palette();
    palette.setColor(QPalette::WindowText, QColor(0, 0, 255));
    face->setPalette(palette);
    face->setToolTip(tip);
  });
}

LRESULT CXTPHyperLink::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_SETCURSOR:
      SetCursor(LoadCursor(nullptr, IDC_HAND));
      return TRUE;
    case WM_LBUTTONUP:
      GotoURL();
      break;
    case WM_SETFONT: {
      // A new font is shown underlined, as the link's own font is.
      LRESULT result = CStatic::WindowProc(message, wParam, lParam);
      ShowAsLink();
      return result;
    }
    default: break;
  }
  return CStatic::WindowProc(message, wParam, lParam);
}
