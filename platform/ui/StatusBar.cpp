/*
 * Draws a status bar as a row of panes that hold text or a hosted control. Pane records carry id,
 * style, width and visibility, and Layout turns them into a parallel list of rectangles that
 * painting, invalidation and GetItemRect read. Changes that affect widths or visibility must
 * therefore go through Layout, while text and most style changes only repaint one pane. The
 * command update pass feeds the same setters, which skip values that have not changed.
 */
#include "platform/ui/StatusBar.h"

#include "platform/ui/Dc.h"
#include "platform/ui/StringTable.h"

namespace {

constexpr int kBarHeight = 22;
constexpr int kPaneGap = 2;      // between panes
// Layout adds this margin twice to a fixed pane's width and OnPaint insets the text by it, so the
// two must agree for measured text to fit.
constexpr int kTextMargin = 4;   // text inside its pane, each side
constexpr COLORREF kStatusBarColour = RGB(233, 236, 242);
constexpr COLORREF kPaneBorder = RGB(190, 195, 205);

}  // namespace

IMPLEMENT_DYNAMIC(CXTPStatusBar, CControlBar)

BEGIN_MESSAGE_MAP(CXTPStatusBar, CControlBar)
  ON_WM_PAINT()
  ON_WM_SIZE()
  ON_WM_DESTROY()
END_MESSAGE_MAP()

CXTPStatusBar::CXTPStatusBar() = default;
CXTPStatusBar::~CXTPStatusBar() = default;

BOOL CXTPStatusBar::Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID) {
  return CreateBar(pParentWnd, dwStyle | WS_CLIPCHILDREN, nID);
}

int CXTPStatusBar::TextWidth(const CString& text) const {
  // The text must be measured in the font OnPaint uses, or the pane widths would not match. The
  // old font goes back before the device context is released.
  CClientDC dc(const_cast<CXTPStatusBar*>(this));
  HGDIOBJ old = dc.SelectObject(BarFont());
  int cx = dc.GetTextExtent(text).cx;
  dc.SelectObject(old);
  return cx;
}

BOOL CXTPStatusBar::SetIndicators(const UINT* lpIDArray, int nIDCount) {
  // Windows of controls handed over for automatic destruction go first, since clearing the list
  // drops the pointers to them.
  for (Pane& pane : m_panes) {
    if (pane.control && pane.autoDestroy) pane.control->DestroyWindow();
  }
  m_panes.clear();
  BOOL ok = TRUE;
  for (int i = 0; lpIDArray && i < nIDCount; ++i) {
    Pane pane;
    pane.id = lpIDArray[i];
    if (pane.id == ID_SEPARATOR) {
      // A separator becomes a borderless stretch pane and needs no string; its stored width of 0
      // plays no part because Layout gives it a share of the free space.
      pane.style = SBPS_STRETCH | SBPS_NOBORDERS;
    } else if (!AfxLoadString(pane.id, pane.text)) {
      // The pane is still added, with empty text and width 0, so the indexes keep matching the
      // caller's array even when the result is FALSE.
      ok = FALSE;  // MFC's rule: every indicator needs its text
    }
    pane.width = pane.id == ID_SEPARATOR ? 0 : TextWidth(pane.text);
    m_panes.push_back(pane);
  }
  Layout();
  return ok;
}

int CXTPStatusBar::CommandToIndex(UINT nIDFind) const {
  // The first match wins. Where several panes share an id, as separators do, the later ones can be
  // reached only by index.
  for (int i = 0; i < GetCount(); ++i) {
    if (m_panes[static_cast<size_t>(i)].id == nIDFind) return i;
  }
  return -1;
}

UINT CXTPStatusBar::GetItemID(int nIndex) const { return ValidIndex(nIndex) ? m_panes[static_cast<size_t>(nIndex)].id : 0; }

BOOL CXTPStatusBar::SetPaneText(int nIndex, LPCSTR lpszNewText, BOOL bUpdate) {
  if (!ValidIndex(nIndex)) return FALSE;
  CString text = lpszNewText ? lpszNewText : "";
  Pane& pane = m_panes[static_cast<size_t>(nIndex)];
  // Unchanged text counts as success without a repaint, which avoids flicker when the same text is
  // set again and again. The pane's width is not measured anew; longer text is cut with an
  // ellipsis when drawn.
  if (pane.text == text) return TRUE;
  pane.text = text;
  if (bUpdate) InvalidatePane(nIndex);
  return TRUE;
}

CString CXTPStatusBar::GetPaneText(int nIndex) const {
  return ValidIndex(nIndex) ? m_panes[static_cast<size_t>(nIndex)].text : CString();
}

void CXTPStatusBar::SetPaneInfo(int nIndex, UINT nID, UINT nStyle, int cxWidth) {
  if (!ValidIndex(nIndex)) return;
  Pane& pane = m_panes[static_cast<size_t>(nIndex)];
  pane.id = nID;
  pane.style = nStyle;
  pane.width = cxWidth < 0 ? 0 : cxWidth;
  Layout();
}

void CXTPStatusBar::GetPaneInfo(int nIndex, UINT& nID, UINT& nStyle, int& cxWidth) const {
  nID = GetItemID(nIndex);
  nStyle = GetPaneStyle(nIndex);
  cxWidth = GetPaneWidth(nIndex);
}

UINT CXTPStatusBar::GetPaneStyle(int nIndex) const { return ValidIndex(nIndex) ? m_panes[static_cast<size_t>(nIndex)].style : 0; }

void CXTPStatusBar::SetPaneStyle(int nIndex, UINT nStyle) {
  if (!ValidIndex(nIndex) || m_panes[static_cast<size_t>(nIndex)].style == nStyle) return;
  // The exclusive or shows which style bits differ. Only a change of the stretch bit moves other
  // panes; anything else needs just this pane repainted.
  bool relayout = ((m_panes[static_cast<size_t>(nIndex)].style ^ nStyle) & SBPS_STRETCH) != 0;
  m_panes[static_cast<size_t>(nIndex)].style = nStyle;
  if (relayout) Layout();
  else InvalidatePane(nIndex);
}

void CXTPStatusBar::SetPaneWidth(int nIndex, int cxWidth) {
  if (!ValidIndex(nIndex)) return;
  m_panes[static_cast<size_t>(nIndex)].width = cxWidth < 0 ? 0 : cxWidth;
  Layout();
}

int CXTPStatusBar::GetPaneWidth(int nIndex) const { return ValidIndex(nIndex) ? m_panes[static_cast<size_t>(nIndex)].width : 0; }

void CXTPStatusBar::GetItemRect(int nIndex, LPRECT lpRect) const {
  if (!lpRect) return;
  *lpRect = ValidIndex(nIndex) && nIndex < static_cast<int>(m_rects.size()) ? m_rects[static_cast<size_t>(nIndex)] : CRect();
}

BOOL CXTPStatusBar::AddControl(CWnd* pWnd, UINT nID, BOOL bAutoDestroy) {
  int index = CommandToIndex(nID);
  if (index < 0 || !pWnd || !pWnd->GetSafeHwnd()) return FALSE;
  Pane& pane = m_panes[static_cast<size_t>(index)];
  pane.control = pWnd;
  // With automatic destruction the bar deletes the object in OnDestroy, so such a control must
  // come from new. Otherwise the caller keeps ownership.
  pane.autoDestroy = bAutoDestroy != FALSE;
  if (pWnd->GetParent() != this) ::SetParent(pWnd->GetSafeHwnd(), m_hWnd);
  Layout();
  return TRUE;
}

CWnd* CXTPStatusBar::GetPaneControl(int nIndex) const {
  return ValidIndex(nIndex) ? m_panes[static_cast<size_t>(nIndex)].control : nullptr;
}

void CXTPStatusBar::SetPaneVisible(int nIndex, BOOL bVisible) {
  if (!ValidIndex(nIndex) || m_panes[static_cast<size_t>(nIndex)].visible == (bVisible != FALSE)) return;
  m_panes[static_cast<size_t>(nIndex)].visible = bVisible != FALSE;
  Layout();
}

BOOL CXTPStatusBar::IsPaneVisible(int nIndex) const { return ValidIndex(nIndex) && m_panes[static_cast<size_t>(nIndex)].visible; }

CSize CXTPStatusBar::CalcFixedLayout(BOOL, BOOL) { return CSize(0, kBarHeight); }

// Fixed panes get their width plus the text margins; the stretch panes share what is left.
void CXTPStatusBar::Layout() {
  CRect client;
  GetClientRect(&client);
  int fixed = 0, stretchCount = 0;
  for (const Pane& pane : m_panes) {
    if (!pane.visible) continue;
    if (pane.style & SBPS_STRETCH) ++stretchCount;
    else fixed += pane.width + 2 * kTextMargin;
    // Each visible pane, stretching or not, adds one gap, and the spare width below takes off one
    // more for the left edge. In a client width of 400, a stretch pane followed by a fixed one of
    // width 40 gives fixed 52 and spare 346, so they cover 2 to 348 and 350 to 398.
    fixed += kPaneGap;
  }
  int spare = client.Width() - fixed - kPaneGap;
  // With too little room the stretch panes shrink to 0 rather than going negative. Pixels lost to
  // the integer division stay free at the right end.
  int share = stretchCount ? (spare > 0 ? spare / stretchCount : 0) : 0;
  // Each pane gets an entry, hidden ones an empty rectangle, so that both lists share the same
  // indexes.
  m_rects.assign(m_panes.size(), CRect());
  int x = kPaneGap;
  for (size_t i = 0; i < m_panes.size(); ++i) {
    const Pane& pane = m_panes[i];
    if (!pane.visible) {
      if (pane.control) pane.control->ShowWindow(SW_HIDE);
      continue;
    }
    int cx = (pane.style & SBPS_STRETCH) ? share : pane.width + 2 * kTextMargin;
    m_rects[i] = CRect(x, 2, x + cx, client.bottom - 1);
    x += cx + kPaneGap;
    if (pane.control) {
      CRect r = m_rects[i];
      r.DeflateRect(1, 1);
      pane.control->MoveWindow(&r);
      pane.control->ShowWindow(SW_SHOWNA);
    }
  }
  Invalidate();
}

void CXTPStatusBar::InvalidatePane(int nIndex) {
  if (nIndex < static_cast<int>(m_rects.size())) InvalidateRect(&m_rects[static_cast<size_t>(nIndex)]);
}

void CXTPStatusBar::OnSize(UINT, int, int) { Layout(); }

void CXTPStatusBar::OnDestroy() {
  for (Pane& pane : m_panes) {
    // Controls are destroyed and deleted while the pane list still knows them; the others are
    // merely forgotten. Clearing the pointer keeps later calls from reaching a control that is
    // gone.
    if (pane.control && pane.autoDestroy && pane.control->GetSafeHwnd()) {
      pane.control->DestroyWindow();
      delete pane.control;
    }
    pane.control = nullptr;
  }
  CControlBar::OnDestroy();
}

void CXTPStatusBar::OnPaint() {
  CPaintDC dc(this);
  CRect client;
  GetClientRect(&client);
  dc.FillSolidRect(&client, kStatusBarColour);
  dc.FillSolidRect(0, 0, client.Width(), 1, kPaneBorder);
  HGDIOBJ oldFont = dc.SelectObject(BarFont());
  dc.SetBkMode(TRANSPARENT);
  for (size_t i = 0; i < m_panes.size() && i < m_rects.size(); ++i) {
    const Pane& pane = m_panes[i];
    CRect r = m_rects[i];
    // Hidden panes and stretch panes squeezed to nothing have empty rectangles and draw neither
    // divider nor text.
    if (!pane.visible || r.IsRectEmpty()) continue;
    if (!(pane.style & SBPS_NOBORDERS)) {
      dc.FillSolidRect(r.right, r.top + 2, 1, r.Height() - 4, kPaneBorder);  // divider after the pane
    }
    // A hosted control covers the pane's text, so only the divider is drawn for it.
    if (pane.control) continue;
    dc.SetTextColor((pane.style & SBPS_DISABLED) ? ::GetSysColor(COLOR_GRAYTEXT) : RGB(30, 30, 30));
    CRect text = r;
    text.DeflateRect(kTextMargin, 0);
    dc.DrawText(pane.text, &text, DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS);
  }
  dc.SelectObject(oldFont);
}

// Windows' status bar: no handler leaves a pane as it is (its text stays enabled).
void CXTPStatusBar::OnUpdateCmdUI(CFrameWnd* pTarget, BOOL) {
  for (size_t i = 0; i < m_panes.size(); ++i) {
    // Separators stand for no command, so no handler is asked about them.
    if (m_panes[i].id == ID_SEPARATOR) continue;
    CBarCmdUI ui;
    ui.m_nID = m_panes[i].id;
    ui.m_nIndex = static_cast<UINT>(i);
    int index = static_cast<int>(i);
    // Each callback reports whether it changed anything and leaves early when the wanted style is
    // already set, so a repeated update pass causes no repaint. The index is captured by value and
    // used to look the pane up again on each call.
    ui.onEnable = [this, index](BOOL on) {
      UINT style = GetPaneStyle(index);
      UINT wanted = on ? (style & ~SBPS_DISABLED) : (style | SBPS_DISABLED);
      if (wanted == style) return false;
      SetPaneStyle(index, wanted);
      return true;
    };
    // A checked command shows as the SBPS_POPOUT style bit.
    ui.onCheck = [this, index](int check) {
      UINT style = GetPaneStyle(index);
      UINT wanted = check ? (style | SBPS_POPOUT) : (style & ~SBPS_POPOUT);
      if (wanted == style) return false;
      SetPaneStyle(index, wanted);
      return true;
    };
    ui.onText = [this, index](const CString& text) {
      if (GetPaneText(index) == text) return false;
      SetPaneText(index, text);
      return true;
    };
    ui.DoUpdate(pTarget, FALSE);
  }
}
