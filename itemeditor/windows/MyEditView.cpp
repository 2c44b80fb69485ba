/*
 * An edit control draws its own text, and this code adds red line numbers on a gutter over its
 * left margin. UseFont is where creation, resizing and the font dialog meet: it installs the font
 * and sizes the margin from it. Font, text and size changes each post WM_PAINT, so OnPaint draws
 * the numbers again once the current message is done, even where the control itself has nothing to
 * repaint.
 */
#include "itemeditor/windows/MyEditView.h"

#include <cstdio>
#include <cstdlib>

#include "platform/ui/Drawing.h"
#include "platform/ui/FontDialog.h"

IMPLEMENT_DYNCREATE(CMyEditView, CEditView)

BEGIN_MESSAGE_MAP(CMyEditView, CEditView)
  ON_WM_CREATE()
  ON_WM_PAINT()
  ON_WM_SIZE()
END_MESSAGE_MAP()

namespace {
// 262144 characters. EM_LIMITTEXT bounds what the user enters, not text set with WM_SETTEXT.
const int kTextLimit = 0x40000;
const COLORREF kGutter = RGB(0xF5, 0xF5, 0xE6);
}  // namespace

CMyEditView::CMyEditView() = default;
CMyEditView::~CMyEditView() = default;

int CMyEditView::OnCreate(LPCREATESTRUCT cs) {
  if (CEditView::OnCreate(cs) == -1) return -1;
  LOGFONT lf{};
  SystemParametersInfo(SPI_GETICONTITLELOGFONT, sizeof(lf), &lf, 0);
  UseFont(lf);
  SendMessage(EM_LIMITTEXT, kTextLimit);
  return 0;
}

LOGFONT CMyEditView::CurrentLogFont() const {
  LOGFONT lf{};
  CFont* font = GetFont();
  if (!font || !font->GetSafeHandle() || !font->GetLogFont(&lf))
    SystemParametersInfo(SPI_GETICONTITLELOGFONT, sizeof(lf), &lf, 0);
  return lf;
}

// The window uses the font handle without owning it, so the new font is set before the old one is
// deleted. Detach hands the handle to m_font; otherwise the local's destructor would delete it. If
// creation fails, the old font and margin stay.
void CMyEditView::UseFont(const LOGFONT& lf) {
  CFont font;
  if (!font.CreateFontIndirect(&lf)) return;
  SetFont(&font);
  m_font.DeleteObject();
  m_font.Attach(font.Detach());
  // A negative lfHeight is a character height: -12 gives 12 and a left margin of 2 * 12 + 6 = 30
  // pixels.
  m_nFontHeight = std::abs(static_cast<int>(lf.lfHeight));
  // The gutter's room: two numbers' worth of the font and a little more.
  SendMessage(EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, MAKELONG(2 * m_nFontHeight + 6, 0));
  PostMessage(WM_PAINT);
}

void CMyEditView::ChangeFontSize(BOOL bLarger) {
  LOGFONT lf = CurrentLogFont();
  lf.lfHeight += bLarger ? -1 : 1;
  UseFont(lf);
}

void CMyEditView::ChooseFont() {
  LOGFONT lf = CurrentLogFont();
  CFontDialog dialog(&lf, CF_EFFECTS | CF_SCREENFONTS, nullptr, this);
  if (dialog.DoModal() != IDOK) return;
  dialog.GetCurrentFont(&lf);
  UseFont(lf);
}

BOOL CMyEditView::InsertText(LPCSTR text) {
  // TRUE makes the replacement undoable. NULL acts as empty text, which deletes the selection.
  SendMessage(EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(text ? text : ""));
  return TRUE;
}

// Text changes need no bookkeeping of the view's; the line numbers follow them.
BOOL CMyEditView::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  if (message == WM_COMMAND && HIWORD(wParam) == EN_CHANGE) {
    PostMessage(WM_PAINT);
    return TRUE;
  }
  return CEditView::OnChildNotify(message, wParam, lParam, pResult);
}

void CMyEditView::OnSize(UINT nType, int cx, int cy) {
  Default();
  PostMessage(WM_PAINT);
}

// The edit paints its text; the line numbers of the lines in sight go over its left margin.
void CMyEditView::OnPaint() {
  Default();
  // Default has already painted and validated the window, so a BeginPaint here would clip the
  // numbers away.
  HDC dc = ::GetDC(m_hWnd);
  if (!dc) return;
  HGDIOBJ oldFont = ::SelectObject(dc, m_font.GetSafeHandle());
  RECT a{0, 0, 0, 0};
  ::DrawText(dc, "A", 1, &a, DT_CALCRECT);
  int lineHeight = a.bottom - a.top;
  RECT client;
  GetClientRect(&client);
  if (lineHeight > 0) {
    RECT gutter{client.left + 2, client.top + 2, client.left + 2 * lineHeight, client.bottom + 2};
    HBRUSH brush = ::CreateSolidBrush(kGutter);
    ::FillRect(dc, &gutter, brush);
    ::DeleteObject(brush);
    int first = static_cast<int>(SendMessage(EM_GETFIRSTVISIBLELINE));
    int lines = static_cast<int>(SendMessage(EM_GETLINECOUNT));
    COLORREF oldColor = ::SetTextColor(dc, RGB(255, 0, 0));
    int oldMode = ::SetBkMode(dc, TRANSPARENT);
    int rows = (client.bottom - client.top) / lineHeight;
    // With 12 rows, first 5 and 10 lines, this draws 6 to 10. The control counts wrapped rows as
    // lines, so a wrapped paragraph takes several numbers.
    for (int i = 0; first + i < lines && i < rows; ++i) {
      char number[16];
      std::snprintf(number, sizeof number, "%d", first + i + 1);
      RECT cell{client.left, i * lineHeight, client.left + 2 * lineHeight, (i + 1) * lineHeight};
      ::DrawText(dc, number, -1, &cell, DT_RIGHT);
    }
    ::SetTextColor(dc, oldColor);
    ::SetBkMode(dc, oldMode);
  }
  ::SelectObject(dc, oldFont);
  ::ReleaseDC(m_hWnd, dc);
}
