#include "platform/ui/RibbonBar.h"

#include "platform/ui/Dc.h"
#include "platform/ui/Face.h"

#include <algorithm>

IMPLEMENT_DYNCREATE(CXTPRibbonBar, CXTPToolBar)

BEGIN_MESSAGE_MAP(CXTPRibbonBar, CXTPToolBar)
  AFX_MOUSE_ENTRY_(WM_LBUTTONDOWN, OnLButtonDownRibbon)
END_MESSAGE_MAP()

namespace {

constexpr int kSystemButtonWidth = 56;
constexpr int kWindowButtonWidth = 30;
constexpr COLORREF kTopColour = RGB(204, 218, 238);
constexpr COLORREF kRowColour = RGB(226, 234, 246);

}  // namespace

CXTPRibbonBar::CXTPRibbonBar() : m_quickAccess(nullptr) {}
CXTPRibbonBar::~CXTPRibbonBar() = default;

CXTPControl* CXTPRibbonBar::AddSystemButton(int nID) {
  m_pSystemButton = std::make_unique<CXTPControlPopup>(xtpControlPopup, nID);
  m_pSystemButton->SetCaption("文件");
  OnRecalcLayout();
  return m_pSystemButton.get();
}

void CXTPRibbonBar::EnableFrameTheme(BOOL bEnable) {
  m_bFrameTheme = bEnable;
  OnRecalcLayout();
  ApplyFrameTheme();
}

void CXTPRibbonBar::ApplyFrameTheme() {
  if (!GetSafeHwnd()) return;
  CWnd* frame = GetTopLevelParent();
  HWND hFrame = frame ? frame->GetSafeHwnd() : nullptr;
  if (m_hThemedFrame && m_hThemedFrame != hFrame) UiSetCaptionless(m_hThemedFrame, FALSE);
  m_hThemedFrame = m_bFrameTheme ? hFrame : nullptr;
  if (hFrame) UiSetCaptionless(hFrame, m_bFrameTheme);
  CRect area = GetTitleRect();
  if (area == m_rcMoveArea) return;
  m_rcMoveArea = area;
  UiSetMoveArea(m_hWnd, &area, area.IsRectEmpty() ? 0 : 1);
}

CRect CXTPRibbonBar::GetTitleRect() const {
  if (!m_bFrameTheme || !GetSafeHwnd()) return CRect();
  int left = 2 + (m_pSystemButton ? kSystemButtonWidth : 0) + 8;
  for (int i = 0; i < m_quickAccess.GetCount(); ++i) {
    CXTPControl* c = m_quickAccess.GetAt(i);
    if (c->IsVisible()) left = std::max<int>(left, c->m_rect.right + 4);
  }
  CRect title(left, 0, GetWindowButtonRect(SC_MINIMIZE).left, kTopRow);
  return title.Width() > 0 ? title : CRect();
}

CRect CXTPRibbonBar::GetWindowButtonRect(UINT nSysCommand) const {
  if (!m_bFrameTheme || !GetSafeHwnd()) return CRect();
  CRect client;
  GetClientRect(&client);
  int index = nSysCommand == SC_CLOSE ? 0 : nSysCommand == SC_MAXIMIZE ? 1 : nSysCommand == SC_MINIMIZE ? 2 : -1;
  if (index < 0) return CRect();
  int right = client.right - index * kWindowButtonWidth;
  return CRect(right - kWindowButtonWidth, 0, right, kTopRow);
}

// The top row: system button, then the quick-access controls; the main row below.
void CXTPRibbonBar::LayoutControls() {
  CXTPToolBar::LayoutControls();
  if (m_pSystemButton) {
    m_pSystemButton->m_rect = CRect(2, 2, 2 + kSystemButtonWidth, kTopRow - 1);
  }
  int x = 2 + (m_pSystemButton ? kSystemButtonWidth : 0) + 8;
  for (int i = 0; i < m_quickAccess.GetCount(); ++i) {
    CXTPControl* c = m_quickAccess.GetAt(i);
    if (!c->IsVisible()) continue;
    CSize size = ControlSize(c);
    c->m_rect = CRect(x, 3, x + size.cx, kTopRow - 2);
    x += size.cx + 4;
  }
  ApplyFrameTheme();
}

CXTPControl* CXTPRibbonBar::HitTest(CPoint point) const {
  if (m_pSystemButton && m_pSystemButton->m_rect.PtInRect(point)) return m_pSystemButton.get();
  for (int i = 0; i < m_quickAccess.GetCount(); ++i) {
    CXTPControl* c = m_quickAccess.GetAt(i);
    if (c->IsVisible() && c->m_rect.PtInRect(point)) return c;
  }
  return CXTPToolBar::HitTest(point);
}

void CXTPRibbonBar::ExecuteControl(CXTPControl* pControl, BOOL bArrow) { CXTPToolBar::ExecuteControl(pControl, bArrow); }

void CXTPRibbonBar::OnLButtonDownRibbon(UINT nFlags, CPoint point) {
  // The window buttons of the frame theme act on the frame.
  static const UINT kCommands[] = {SC_CLOSE, SC_MAXIMIZE, SC_MINIMIZE};
  for (UINT command : kCommands) {
    if (!GetWindowButtonRect(command).PtInRect(point)) continue;
    CWnd* frame = GetTopLevelParent();
    if (!frame) return;
    if (command == SC_CLOSE) frame->PostMessage(WM_CLOSE);
    else if (command == SC_MINIMIZE) frame->ShowWindow(SW_MINIMIZE);
    else frame->ShowWindow((frame->GetStyle() & WS_MAXIMIZE) ? SW_RESTORE : SW_MAXIMIZE);
    return;
  }
  OnLButtonDown(nFlags, point);
}

void CXTPRibbonBar::OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) {
  CXTPToolBar::OnUpdateCmdUI(pTarget, bDisableIfNoHndler);
}

void CXTPRibbonBar::DrawBackground(CDC* pDC, const CRect& rc) {
  pDC->FillSolidRect(&rc, kRowColour);
  pDC->FillSolidRect(rc.left, rc.top, rc.Width(), kTopRow, kTopColour);
  pDC->FillSolidRect(rc.left, rc.bottom - 1, rc.Width(), 1, RGB(160, 176, 204));
  HGDIOBJ old = pDC->SelectObject(BarFont());
  pDC->SetBkMode(TRANSPARENT);
  if (m_pSystemButton) {
    CRect b = m_pSystemButton->m_rect;
    pDC->FillSolidRect(&b, m_pPressed == m_pSystemButton.get() ? RGB(30, 80, 160) : RGB(46, 104, 190));
    pDC->SetTextColor(RGB(255, 255, 255));
    pDC->DrawText(m_pSystemButton->GetCaption(), &b, DT_SINGLELINE | DT_VCENTER | DT_CENTER);
  }
  pDC->SetTextColor(RGB(20, 30, 60));
  for (int i = 0; i < m_quickAccess.GetCount(); ++i) {
    CXTPControl* c = m_quickAccess.GetAt(i);
    if (!c->IsVisible()) continue;
    CRect r = c->m_rect;
    pDC->DrawText(c->GetCaption(), &r, DT_SINGLELINE | DT_VCENTER);
  }
  if (m_bFrameTheme) {
    CString title;
    if (CWnd* frame = GetTopLevelParent()) frame->GetWindowText(title);
    CRect t(rc.left, rc.top, rc.right, kTopRow);
    pDC->DrawText(title, &t, DT_SINGLELINE | DT_VCENTER | DT_CENTER | DT_END_ELLIPSIS);
    static const UINT kCommands[] = {SC_MINIMIZE, SC_MAXIMIZE, SC_CLOSE};
    for (UINT command : kCommands) {
      CRect b = GetWindowButtonRect(command);
      int cx = b.CenterPoint().x, cy = b.CenterPoint().y;
      if (command == SC_MINIMIZE) pDC->FillSolidRect(cx - 5, cy + 3, 10, 1, RGB(40, 40, 40));
      if (command == SC_MAXIMIZE) {
        CRect box(cx - 5, cy - 5, cx + 5, cy + 5);
        pDC->FillSolidRect(box.left, box.top, 10, 2, RGB(40, 40, 40));
        pDC->FillSolidRect(box.left, box.bottom, 10, 1, RGB(40, 40, 40));
        pDC->FillSolidRect(box.left, box.top, 1, 10, RGB(40, 40, 40));
        pDC->FillSolidRect(box.right, box.top, 1, 11, RGB(40, 40, 40));
      }
      if (command == SC_CLOSE) {
        for (int i = -4; i <= 4; ++i) {
          pDC->FillSolidRect(cx + i, cy + i, 2, 1, RGB(40, 40, 40));
          pDC->FillSolidRect(cx - i, cy + i, 2, 1, RGB(40, 40, 40));
        }
      }
    }
  }
  pDC->SelectObject(old);
}
