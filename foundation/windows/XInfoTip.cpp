#include "foundation/windows/XInfoTip.h"

#include "platform/ui/Dc.h"

namespace {

constexpr UINT_PTR kShowTimer = 100;
constexpr UINT_PTR kHideTimer = 101;
constexpr UINT kHideCheckMs = 200;

}  // namespace

BEGIN_MESSAGE_MAP(CXInfoTip, CWnd)
  ON_WM_PAINT()
  ON_WM_CREATE()
  ON_WM_TIMER()
  ON_WM_DESTROY()
END_MESSAGE_MAP()

CXInfoTip::CXInfoTip() : m_szClass(AfxRegisterWndClass(0)) {}

CXInfoTip::~CXInfoTip() = default;

BOOL CXInfoTip::Create(CWnd* parent) {
  BOOL ok = CreateEx(0, m_szClass, nullptr, WS_POPUP, 0, 0, 0, 0, parent ? parent->GetSafeHwnd() : nullptr, nullptr);
  SetFont(static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT)));
  return ok;
}

void CXInfoTip::AddTool(CWnd* control, LPCSTR text, HICON icon) {
  if (!control) return;
  m_ToolMap[control->GetSafeHwnd()] = TipToolInfo{text ? text : "", icon};
}

BOOL CXInfoTip::SetFont(HFONT font) {
  m_hFont = font;
  if (!::IsWindow(m_hWnd)) return FALSE;
  return RedrawWindow(nullptr, nullptr, RDW_ERASE | RDW_INVALIDATE | RDW_UPDATENOW);
}

void CXInfoTip::SetIcon(HICON icon) {
  m_hIcon = icon;
  if (!icon) {
    m_IconSize = CSize(0, 0);
    return;
  }
  ICONINFO info{};
  if (GetIconInfo(icon, &info)) {
    m_IconSize = CSize(static_cast<BYTE>(info.xHotspot * 2), static_cast<BYTE>(info.yHotspot * 2));
    DeleteObject(info.hbmMask);
    DeleteObject(info.hbmColor);
  }
  if (::IsWindow(m_hWnd)) RedrawWindow(nullptr, nullptr, RDW_ERASE | RDW_INVALIDATE | RDW_UPDATENOW);
}

void CXInfoTip::Show(LPCSTR text, const POINT* point) {
  if (point) {
    m_ptOrigin = *point;
  } else {
    POINT p;
    GetCursorPos(&p);
    m_ptOrigin = p;
  }
  m_szText = text ? text : "";
  m_nTimer = SetTimer(kShowTimer, static_cast<UINT>(m_nShowDelay));
}

void CXInfoTip::Hide() {
  // A show still waiting for its delay is dropped too, so the tip never appears at a spot
  // the pointer has left.
  if (m_nTimer) KillTimer(m_nTimer);
  m_nTimer = 0;
  ShowWindow(SW_HIDE);
}

void CXInfoTip::RelayEvent(MSG* pMsg) {
  switch (pMsg->message) {
    case WM_MOUSEMOVE: {
      POINT p;
      GetCursorPos(&p);
      CPoint pt(p);
      if (pt != m_ptOrigin) {
        HWND under = ::WindowFromPoint(pt);
        auto it = under ? m_ToolMap.find(under) : m_ToolMap.end();
        if (it != m_ToolMap.end()) {
          m_ptOrigin = pt;
          SetIcon(it->second.hIcon);
          Show(it->second.szText, &pt);
        }
      }
      if (pt != m_ptOrigin) Hide();
      break;
    }
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN: Hide(); break;
    default: break;
  }
}

HRGN CXInfoTip::CreateShape(SIZE* size) {
  CClientDC dc(this);
  HGDIOBJ old = dc.SelectObject(m_hFont ? static_cast<HGDIOBJ>(m_hFont) : GetStockObject(DEFAULT_GUI_FONT));
  CRect rect(0, 0, 0, 0);
  dc.DrawText(m_szText, &rect, DT_CALCRECT);
  dc.SelectObject(old);
  rect.InflateRect(12, 10);
  if (m_hIcon) {
    rect.right += m_IconSize.cx + 5;
    if (rect.Height() < m_IconSize.cy) rect.bottom = rect.top + m_IconSize.cy;
  }
  int w = rect.Width();
  int h = rect.Height();
  HRGN body = CreateRoundRectRgn(0, 0, w, h, 12, 10);
  POINT pointer[3] = {{w - 12, h - 10}, {w - 12, h + 15}, {w - 37, h - 10}};
  HRGN tip = CreatePolygonRgn(pointer, 3, ALTERNATE);
  HRGN shape = CreateRectRgn(0, 0, 0, 0);
  CombineRgn(shape, body, tip, RGN_OR);
  DeleteObject(body);
  DeleteObject(tip);
  if (size) *size = {w, h + 25};
  return shape;
}

void CXInfoTip::OnTimer(UINT_PTR nIDEvent) {
  if (nIDEvent == kShowTimer) {
    KillTimer(kShowTimer);
    SIZE size;
    HRGN shape = CreateShape(&size);
    SetWindowRgn(shape, TRUE);
    // The pointer's tip, at (width - 12, height - 10) of the window, lies on the anchor.
    SetWindowPos(nullptr, m_ptOrigin.x - size.cx + 12, m_ptOrigin.y - size.cy + 10, size.cx, size.cy,
                 SWP_NOACTIVATE | SWP_SHOWWINDOW);
    ::BringWindowToTop(m_hWnd);
    m_nTimer = SetTimer(kHideTimer, kHideCheckMs);
  } else if (nIDEvent == kHideTimer) {
    POINT p;
    GetCursorPos(&p);
    if (CPoint(p) != m_ptOrigin) {
      KillTimer(kHideTimer);
      m_nTimer = 0;
      ShowWindow(SW_HIDE);
    }
  }
}

void CXInfoTip::OnPaint() {
  CPaintDC dc(this);
  SIZE size;
  HRGN shape = CreateShape(&size);
  CRgn region;
  region.Attach(shape);
  CBrush window(GetSysColor(COLOR_WINDOW));
  CBrush scrollBar(GetSysColor(COLOR_SCROLLBAR));
  CBrush text(GetSysColor(COLOR_WINDOWTEXT));
  dc.FillRgn(&region, &window);
  dc.FrameRgn(&region, &scrollBar, 3, 3);
  dc.FrameRgn(&region, &text, 1, 1);
  CRect rc;
  GetClientRect(&rc);
  rc.left += 12;
  rc.top += 10;
  if (m_hIcon) rc.left += m_IconSize.cx + 5;
  HGDIOBJ old = dc.SelectObject(m_hFont ? static_cast<HGDIOBJ>(m_hFont) : GetStockObject(DEFAULT_GUI_FONT));
  dc.SetBkMode(TRANSPARENT);
  dc.SetTextColor(GetSysColor(COLOR_WINDOWTEXT));
  dc.DrawText(m_szText, &rc, DT_LEFT | DT_TOP);
  dc.SelectObject(old);
  if (m_hIcon) DrawIconEx(dc, 12, 10, m_hIcon, m_IconSize.cx, m_IconSize.cy, 0, nullptr, DI_NORMAL);
}

void CXInfoTip::OnDestroy() {
  if (m_nTimer) KillTimer(m_nTimer);
  m_nTimer = 0;
  CWnd::OnDestroy();
}
