#include "platform/ui/DockingPane.h"

#include <algorithm>

#include "platform/ui/Dc.h"
#include "platform/ui/NcHitTest.h"

namespace {

constexpr int kCaption = 20;
constexpr int kTabs = 22;
constexpr int kEdge = 4;
constexpr int kAutoHideStrip = 24;
constexpr int kMinSize = 30;
constexpr COLORREF kCaptionColour = RGB(214, 222, 236);
constexpr COLORREF kFrameColour = RGB(174, 184, 204);
constexpr COLORREF kPaneColour = RGB(246, 247, 250);

bool Vertical(XTPDockingPaneDirection d) { return d == xtpPaneDockLeft || d == xtpPaneDockRight; }

// The strip of the size on the side of r.
CRect Strip(const CRect& r, XTPDockingPaneDirection d, int size) {
  CRect s = r;
  switch (d) {
    case xtpPaneDockLeft: s.right = std::min<int>(r.right, r.left + size); break;
    case xtpPaneDockRight: s.left = std::max<int>(r.left, r.right - size); break;
    case xtpPaneDockTop: s.bottom = std::min<int>(r.bottom, r.top + size); break;
    case xtpPaneDockBottom: s.top = std::max<int>(r.top, r.bottom - size); break;
  }
  return s;
}

void TakeStrip(CRect& r, XTPDockingPaneDirection d, int size) {
  CRect s = Strip(r, d, size);
  switch (d) {
    case xtpPaneDockLeft: r.left = s.right; break;
    case xtpPaneDockRight: r.right = s.left; break;
    case xtpPaneDockTop: r.top = s.bottom; break;
    case xtpPaneDockBottom: r.bottom = s.top; break;
  }
}

void Place(AFX_SIZEPARENTPARAMS* layout, CWnd* wnd, const CRect& r) { AfxRepositionWindow(layout, wnd->GetSafeHwnd(), &r); }

}  // namespace

// --- the window that shows panes: a docked group, a floating window or the slide-out ------

class CDockingPaneGroupWnd : public CWnd {
 public:
  enum class Mode { Docked, Floating, Slide };
  CDockingPaneGroupWnd(CXTPDockingPaneManager* manager, Mode mode, XTPDockingPaneDirection direction, int size)
      : m_manager(manager), m_mode(mode), m_direction(direction), m_size(size) {}

  CXTPDockingPaneManager* m_manager;
  Mode m_mode;
  XTPDockingPaneDirection m_direction;
  int m_size;
  std::vector<CXTPDockingPane*> m_members;  // docked groups: the panes whose home this is
  CXTPDockingPane* m_selected = nullptr;
  CXTPDockingPane* m_floating = nullptr;    // floating windows: their pane
  bool m_dragging = false;

  // The panes this window shows now (tabs), the selected one among them first in importance.
  std::vector<CXTPDockingPane*> Shown() const {
    std::vector<CXTPDockingPane*> shown;
    if (m_mode == Mode::Floating) {
      if (m_floating) shown.push_back(m_floating);
    } else if (m_mode == Mode::Slide) {
      if (m_manager->m_pExpanded) shown.push_back(m_manager->m_pExpanded);
    } else {
      for (CXTPDockingPane* p : m_members) {
        if (p->m_state == CXTPDockingPane::State::Docked) shown.push_back(p);
      }
    }
    return shown;
  }
  CXTPDockingPane* Current() const {
    std::vector<CXTPDockingPane*> shown = Shown();
    if (shown.empty()) return nullptr;
    if (std::find(shown.begin(), shown.end(), m_selected) != shown.end()) return m_selected;
    return shown.front();
  }
  int SizeFor() const { return std::max(m_size, kMinSize); }

  CRect CaptionRect() const {
    CRect r;
    GetClientRect(&r);
    if (m_mode == Mode::Floating) return CRect(r.left, r.top, r.right, r.top);
    CRect e = EdgeInsets();
    r.DeflateRect(e.left, e.top, e.right, e.bottom);
    r.bottom = r.top + kCaption;
    return r;
  }
  CRect EdgeInsets() const {
    if (m_mode == Mode::Floating) return CRect(0, 0, 0, 0);
    switch (m_direction) {
      case xtpPaneDockLeft: return CRect(0, 0, kEdge, 0);
      case xtpPaneDockRight: return CRect(kEdge, 0, 0, 0);
      case xtpPaneDockTop: return CRect(0, 0, 0, kEdge);
      default: return CRect(0, kEdge, 0, 0);
    }
  }
  CRect CloseBox() const {
    CRect c = CaptionRect();
    return CRect(c.right - 18, c.top + 2, c.right - 2, c.bottom - 2);
  }
  CRect PinBox() const {
    CRect c = CloseBox();
    c.OffsetRect(-18, 0);
    return c;
  }
  CRect TabsRect() const {
    CRect r;
    GetClientRect(&r);
    if (Shown().size() < 2) return CRect(r.left, r.bottom, r.right, r.bottom);
    CRect e = EdgeInsets();
    return CRect(r.left + e.left, r.bottom - e.bottom - kTabs, r.right - e.right, r.bottom - e.bottom);
  }
  CRect TabRect(int i) const {
    CRect t = TabsRect();
    int n = static_cast<int>(Shown().size());
    int w = n ? t.Width() / n : 0;
    return CRect(t.left + i * w, t.top, t.left + (i + 1) * w, t.bottom);
  }
  CRect ContentRect() const {
    CRect r;
    GetClientRect(&r);
    CRect e = EdgeInsets();
    r.DeflateRect(e.left, e.top, e.right, e.bottom);
    if (m_mode != Mode::Floating) r.top += kCaption;
    r.bottom = TabsRect().top;
    if (r.bottom < r.top) r.bottom = r.top;
    return r;
  }
  bool InEdge(CPoint p) const {
    if (m_mode == Mode::Floating) return false;
    CRect r;
    GetClientRect(&r);
    CRect e = EdgeInsets();
    return p.x < r.left + e.left || p.x >= r.right - e.right || p.y < r.top + e.top || p.y >= r.bottom - e.bottom;
  }

  // Contents that are this window's but are no longer shown here are hidden.
  // The group's own visibility counts, not its ancestors': a frame fills its panes while it is
  // still hidden, and nothing places the contents again when it is shown at an unchanged size.
  bool IsShownItself() const { return (GetStyle() & WS_VISIBLE) != 0; }
  void HideForeign() {
    CXTPDockingPane* current = IsShownItself() ? Current() : nullptr;
    for (const auto& pane : m_manager->m_panes) {
      CWnd* child = pane->m_pChild;
      if (child && child->GetSafeHwnd() && ::GetParent(child->GetSafeHwnd()) == m_hWnd && pane.get() != current) {
        child->ShowWindow(SW_HIDE);
      }
    }
  }
  void PlaceContent() {
    CXTPDockingPane* current = IsShownItself() ? Current() : nullptr;
    if (!current || !current->m_pChild || !current->m_pChild->GetSafeHwnd()) return;
    HWND child = current->m_pChild->GetSafeHwnd();
    if (::GetParent(child) != m_hWnd) ::SetParent(child, m_hWnd);
    CRect r = ContentRect();
    current->m_pChild->MoveWindow(&r);
    current->m_pChild->ShowWindow(SW_SHOWNA);
  }

  void OnPaint() {
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    dc.FillSolidRect(&client, kPaneColour);
    CRect e = EdgeInsets();
    CRect edge = client;
    if (e.left) edge.right = edge.left + e.left;
    else if (e.right) edge.left = edge.right - e.right;
    else if (e.top) edge.bottom = edge.top + e.top;
    else if (e.bottom) edge.top = edge.bottom - e.bottom;
    if (m_mode != Mode::Floating) dc.FillSolidRect(&edge, kFrameColour);
    CXTPDockingPane* current = Current();
    HGDIOBJ oldFont = dc.SelectObject(::GetStockObject(DEFAULT_GUI_FONT));
    dc.SetBkMode(TRANSPARENT);
    if (m_mode != Mode::Floating && !(current && (current->m_dwOptions & xtpPaneNoCaption))) {
      CRect cap = CaptionRect();
      dc.FillSolidRect(&cap, kCaptionColour);
      dc.SetTextColor(RGB(30, 40, 60));
      CRect text = cap;
      text.left += 6;
      text.right = PinBox().left - 2;
      if (current) dc.DrawText(current->m_strTitle, &text, DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS);
      DrawCloseBox(&dc, current);
      DrawPin(&dc);
    }
    std::vector<CXTPDockingPane*> shown = Shown();
    if (shown.size() > 1) {
      for (size_t i = 0; i < shown.size(); ++i) {
        CRect tab = TabRect(static_cast<int>(i));
        dc.FillSolidRect(&tab, shown[i] == current ? RGB(255, 255, 255) : kCaptionColour);
        dc.FillSolidRect(tab.right - 1, tab.top, 1, tab.Height(), kFrameColour);
        dc.SetTextColor(RGB(30, 40, 60));
        CString title = shown[i]->m_strTitle;
        dc.DrawText(title.Trim(), &tab, DT_SINGLELINE | DT_VCENTER | DT_CENTER | DT_END_ELLIPSIS);
      }
    }
    dc.SelectObject(oldFont);
  }
  void DrawCloseBox(CDC* dc, CXTPDockingPane* current) {
    if (!current || (current->m_dwOptions & xtpPaneNoCloseable)) return;
    CRect b = CloseBox();
    for (int i = 4; i < b.Width() - 4; ++i) {
      dc->FillSolidRect(b.left + i, b.top + i - 1, 2, 1, RGB(60, 60, 70));
      dc->FillSolidRect(b.right - i - 2, b.top + i - 1, 2, 1, RGB(60, 60, 70));
    }
  }
  void DrawPin(CDC* dc) {
    CRect b = PinBox();
    bool slide = m_mode == Mode::Slide;
    // Upright pin while docked, lying pin on a slid-out pane.
    if (slide) {
      dc->FillSolidRect(b.left + 3, b.top + 7, 8, 1, RGB(60, 60, 70));
      dc->FillSolidRect(b.left + 9, b.top + 4, 3, 7, RGB(60, 60, 70));
    } else {
      dc->FillSolidRect(b.left + 5, b.top + 2, 6, 7, RGB(60, 60, 70));
      dc->FillSolidRect(b.left + 3, b.top + 9, 10, 1, RGB(60, 60, 70));
      dc->FillSolidRect(b.left + 7, b.top + 10, 2, 4, RGB(60, 60, 70));
    }
  }

  void OnLButtonDown(UINT, CPoint p) {
    CXTPDockingPane* current = Current();
    if (InEdge(p)) {
      m_dragging = true;
      ::SetCapture(m_hWnd);
      return;
    }
    if (!current) return;
    if (m_mode != Mode::Floating && CloseBox().PtInRect(p)) {
      m_manager->ClosePane(current);
    } else if (m_mode != Mode::Floating && PinBox().PtInRect(p)) {
      m_manager->ToggleAutoHide(current);
    } else if (TabsRect().PtInRect(p)) {
      std::vector<CXTPDockingPane*> shown = Shown();
      for (size_t i = 0; i < shown.size(); ++i) {
        if (TabRect(static_cast<int>(i)).PtInRect(p)) m_manager->ShowPane(shown[i], FALSE);
      }
    }
  }
  void OnLButtonDblClk(UINT, CPoint p) {
    CXTPDockingPane* current = Current();
    if (m_mode != Mode::Docked || !current || !CaptionRect().PtInRect(p)) return;
    CRect r;
    GetWindowRect(&r);
    m_manager->FloatPane(current, r);
  }
  void OnMouseMove(UINT, CPoint p) {
    if (!m_dragging) return;
    CRect r;
    GetClientRect(&r);
    int size = m_size;
    switch (m_direction) {
      case xtpPaneDockLeft: size = p.x + kEdge / 2; break;
      case xtpPaneDockRight: size = r.right - p.x + kEdge / 2; break;
      case xtpPaneDockTop: size = p.y + kEdge / 2; break;
      case xtpPaneDockBottom: size = r.bottom - p.y + kEdge / 2; break;
    }
    size = std::max(size, kMinSize);
    if (size == m_size) return;
    m_size = size;
    m_manager->RecalcFrameLayout();
  }
  void OnLButtonUp(UINT, CPoint) {
    if (!m_dragging) return;
    m_dragging = false;
    ::ReleaseCapture();
  }
  void OnSize(UINT, int, int) {
    PlaceContent();
    Invalidate();
  }
  void OnClose() {
    // The floating window's own close box closes its pane.
    if (m_mode == Mode::Floating && m_floating) m_manager->ClosePane(m_floating);
  }
  void PostNcDestroy() override {}

  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CDockingPaneGroupWnd, CWnd)
  ON_WM_PAINT()
  ON_WM_LBUTTONDOWN()
  ON_WM_LBUTTONUP()
  ON_WM_LBUTTONDBLCLK()
  ON_WM_MOUSEMOVE()
  ON_WM_SIZE()
  ON_WM_CLOSE()
END_MESSAGE_MAP()

// --- the tabs of auto-hidden panes on one side -------------------------------------------

class CDockingPaneAutoHideWnd : public CWnd {
 public:
  CDockingPaneAutoHideWnd(CXTPDockingPaneManager* manager, XTPDockingPaneDirection direction)
      : m_manager(manager), m_direction(direction) {}
  CXTPDockingPaneManager* m_manager;
  XTPDockingPaneDirection m_direction;

  std::vector<CXTPDockingPane*> Panes() const {
    std::vector<CXTPDockingPane*> panes;
    for (const auto& p : m_manager->m_panes) {
      if (p->m_state == CXTPDockingPane::State::AutoHide && p->m_direction == m_direction) panes.push_back(p.get());
    }
    return panes;
  }
  CRect TabRect(int i) const {
    CRect r;
    GetClientRect(&r);
    constexpr int kLength = 90;
    if (Vertical(m_direction)) return CRect(r.left, 4 + i * (kLength + 4), r.right, 4 + i * (kLength + 4) + kLength);
    return CRect(4 + i * (kLength + 4), r.top, 4 + i * (kLength + 4) + kLength, r.bottom);
  }
  void OnPaint() {
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    dc.FillSolidRect(&client, RGB(228, 232, 240));
    HGDIOBJ oldFont = dc.SelectObject(::GetStockObject(DEFAULT_GUI_FONT));
    dc.SetBkMode(TRANSPARENT);
    std::vector<CXTPDockingPane*> panes = Panes();
    for (size_t i = 0; i < panes.size(); ++i) {
      CRect tab = TabRect(static_cast<int>(i));
      dc.FillSolidRect(&tab, panes[i] == m_manager->m_pExpanded ? RGB(255, 255, 255) : kCaptionColour);
      CString title = panes[i]->m_strTitle;
      title.Trim();
      if (Vertical(m_direction)) {
        // One character a line down the tab.
        int y = tab.top + 4;
        for (int k = 0; k < title.GetLength() && y < tab.bottom - 12;) {
          int n = static_cast<unsigned char>(title[k]) >= 0x81 && k + 1 < title.GetLength() ? 2 : 1;
          CRect line(tab.left, y, tab.right, y + 16);
          dc.DrawText(title.Mid(k, n), &line, DT_SINGLELINE | DT_CENTER);
          y += 16;
          k += n;
        }
      } else {
        dc.DrawText(title, &tab, DT_SINGLELINE | DT_VCENTER | DT_CENTER | DT_END_ELLIPSIS);
      }
    }
    dc.SelectObject(oldFont);
  }
  void OnLButtonDown(UINT, CPoint p) {
    std::vector<CXTPDockingPane*> panes = Panes();
    for (size_t i = 0; i < panes.size(); ++i) {
      if (!TabRect(static_cast<int>(i)).PtInRect(p)) continue;
      if (m_manager->m_pExpanded == panes[i]) m_manager->HidePane(panes[i]);
      else m_manager->ShowPane(panes[i], FALSE);
      return;
    }
  }
  void PostNcDestroy() override {}
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CDockingPaneAutoHideWnd, CWnd)
  ON_WM_PAINT()
  ON_WM_LBUTTONDOWN()
END_MESSAGE_MAP()

// --- CXTPDockingPane -------------------------------------------------------------------------

void CXTPDockingPane::SetTitle(LPCSTR lpszTitle) {
  m_strTitle = lpszTitle ? lpszTitle : "";
  if (m_pManager) m_pManager->Refresh();
  if (m_pFloat && m_pFloat->GetSafeHwnd()) m_pFloat->SetWindowText(m_strTitle);
}

void CXTPDockingPane::Attach(CWnd* pWnd) {
  m_pChild = pWnd;
  if (m_pManager) m_pManager->Refresh();
}

BOOL CXTPDockingPane::IsVisible() const {
  switch (m_state) {
    case State::Closed: return FALSE;
    case State::Floating: return TRUE;
    case State::AutoHide: return m_pManager && m_pManager->m_pExpanded == this;
    default: return m_pGroup && m_pGroup->Current() == this;
  }
}

CRect CXTPDockingPane::GetPaneRect() const {
  CWnd* shower = nullptr;
  if (m_state == State::Floating) shower = m_pFloat;
  else if (m_state == State::AutoHide && m_pManager && m_pManager->m_pExpanded == this) shower = m_pManager->m_pSlide;
  else if (m_state == State::Docked) shower = m_pGroup;
  CRect r;
  if (!shower || !shower->GetSafeHwnd() || !shower->IsWindowVisible()) return r;
  shower->GetWindowRect(&r);
  if (m_state != State::Floating && m_pManager && m_pManager->m_pSite) m_pManager->m_pSite->ScreenToClient(&r);
  return r;
}

void CXTPDockingPane::Close() { if (m_pManager) m_pManager->ClosePane(this); }
void CXTPDockingPane::Hide() { if (m_pManager) m_pManager->HidePane(this); }
void CXTPDockingPane::Select() { if (m_pManager) m_pManager->ShowPane(this, FALSE); }

// --- CXTPDockingPaneManager -----------------------------------------------------------------

IMPLEMENT_DYNAMIC(CXTPDockingPaneManager, CWnd)

BEGIN_MESSAGE_MAP(CXTPDockingPaneManager, CWnd)
  ON_MESSAGE(WM_SIZEPARENT, OnSizeParent)
END_MESSAGE_MAP()

CXTPDockingPaneManager::CXTPDockingPaneManager() = default;

CXTPDockingPaneManager::~CXTPDockingPaneManager() {
  std::vector<CWnd*> windows(m_groups.begin(), m_groups.end());
  windows.insert(windows.end(), m_floats.begin(), m_floats.end());
  for (CDockingPaneAutoHideWnd* panel : m_panels) windows.push_back(panel);
  windows.push_back(m_pSlide);
  for (CWnd* w : windows) {
    if (!w) continue;
    if (w->GetSafeHwnd()) w->DestroyWindow();
    delete w;
  }
}

BOOL CXTPDockingPaneManager::InstallDockingPanes(CWnd* pSite) {
  if (!pSite || !pSite->GetSafeHwnd() || GetSafeHwnd()) return FALSE;
  m_pSite = pSite;
  // A hidden child in the bar range: the site's RepositionBars reaches the panes through it.
  return Create(nullptr, "", WS_CHILD, CRect(0, 0, 0, 0), pSite, AFX_IDW_CONTROLBAR_LAST - 1);
}

void CXTPDockingPaneManager::SetClientMargin(int nMargin) {
  m_nMargin = std::max(0, nMargin);
  RecalcFrameLayout();
}

CDockingPaneGroupWnd* CXTPDockingPaneManager::NewGroup(XTPDockingPaneDirection direction, int size,
                                                       CDockingPaneGroupWnd* after) {
  auto* group = new CDockingPaneGroupWnd(this, CDockingPaneGroupWnd::Mode::Docked, direction, size);
  if (!group->Create(nullptr, "", WS_CHILD | WS_CLIPCHILDREN | WS_CLIPSIBLINGS, CRect(0, 0, 0, 0), m_pSite, 0)) {
    delete group;
    return nullptr;
  }
  auto at = std::find(m_groups.begin(), m_groups.end(), after);
  m_groups.insert(at == m_groups.end() ? m_groups.end() : at + 1, group);
  return group;
}

CXTPDockingPane* CXTPDockingPaneManager::CreatePane(UINT nID, CRect rc, XTPDockingPaneDirection direction,
                                                    CXTPDockingPaneBase* pNeighbour) {
  if (!m_pSite || FindPane(static_cast<int>(nID))) return nullptr;
  auto* neighbour = dynamic_cast<CXTPDockingPane*>(pNeighbour);
  if (neighbour && neighbour->m_pGroup) direction = neighbour->m_pGroup->m_direction;
  int size = Vertical(direction) ? rc.Width() : rc.Height();
  CDockingPaneGroupWnd* group = NewGroup(direction, size, neighbour ? neighbour->m_pGroup : nullptr);
  if (!group) return nullptr;
  auto pane = std::make_unique<CXTPDockingPane>();
  pane->m_nID = static_cast<int>(nID);
  pane->m_pManager = this;
  pane->m_direction = direction;
  pane->m_pGroup = group;
  group->m_members.push_back(pane.get());
  group->m_selected = pane.get();
  CXTPDockingPane* result = pane.get();
  m_panes.push_back(std::move(pane));
  NotifyShow(result);
  Refresh();
  return result;
}

CXTPDockingPane* CXTPDockingPaneManager::FindPane(int nID) const {
  for (const auto& p : m_panes) {
    if (p->m_nID == nID) return p.get();
  }
  return nullptr;
}

BOOL CXTPDockingPaneManager::Announce(XTPDockingPaneAction action, CXTPDockingPane* pPane) {
  if (!m_pSite || !m_pSite->GetSafeHwnd()) return TRUE;
  XTP_DOCKINGPANE_ACTION info{action, pPane, FALSE};
  m_pSite->SendMessage(XTPWM_DOCKINGPANE_NOTIFY, XTP_DPN_ACTION, reinterpret_cast<LPARAM>(&info));
  return !info.bCancel;
}

void CXTPDockingPaneManager::Completed(XTPDockingPaneAction action, CXTPDockingPane* pPane) { Announce(action, pPane); }

void CXTPDockingPaneManager::NotifyShow(CXTPDockingPane* pPane) {
  if (m_pSite && m_pSite->GetSafeHwnd()) {
    m_pSite->SendMessage(XTPWM_DOCKINGPANE_NOTIFY, XTP_DPN_SHOWWINDOW, reinterpret_cast<LPARAM>(pPane));
  }
}

void CXTPDockingPaneManager::ShowPane(int nID, BOOL bSetFocus) { ShowPane(FindPane(nID), bSetFocus); }

void CXTPDockingPaneManager::ShowPane(CXTPDockingPane* pPane, BOOL bSetFocus) {
  if (!pPane) return;
  if (pPane->m_state == CXTPDockingPane::State::Closed) {
    if (!Announce(xtpPaneActionShowing, pPane)) return;
    pPane->m_state = pPane->m_stateBeforeClose;
    if (pPane->m_state == CXTPDockingPane::State::Docked && pPane->m_pGroup) pPane->m_pGroup->m_selected = pPane;
    NotifyShow(pPane);
    Refresh();
    Completed(xtpPaneActionShown, pPane);
  } else if (pPane->m_state == CXTPDockingPane::State::AutoHide) {
    if (m_pExpanded != pPane) Expand(pPane);
  } else if (pPane->m_state == CXTPDockingPane::State::Docked && pPane->m_pGroup && pPane->m_pGroup->Current() != pPane) {
    pPane->m_pGroup->m_selected = pPane;
    NotifyShow(pPane);
    Refresh();
  }
  if (bSetFocus && pPane->m_pChild && pPane->m_pChild->GetSafeHwnd()) pPane->m_pChild->SetFocus();
}

void CXTPDockingPaneManager::ClosePane(int nID) { ClosePane(FindPane(nID)); }

void CXTPDockingPaneManager::ClosePane(CXTPDockingPane* pPane) {
  if (!pPane || pPane->IsClosed() || (pPane->m_dwOptions & xtpPaneNoCloseable)) return;
  if (!Announce(xtpPaneActionClosing, pPane)) return;
  if (m_pExpanded == pPane) m_pExpanded = nullptr;
  pPane->m_stateBeforeClose = pPane->m_state;
  pPane->m_state = CXTPDockingPane::State::Closed;
  Refresh();
  Completed(xtpPaneActionClosed, pPane);
}

void CXTPDockingPaneManager::HidePane(int nID) { HidePane(FindPane(nID)); }

void CXTPDockingPaneManager::HidePane(CXTPDockingPane* pPane) {
  if (!pPane) return;
  if (pPane->m_state == CXTPDockingPane::State::Docked) ToggleAutoHide(pPane);
  else if (m_pExpanded == pPane) Collapse();
}

void CXTPDockingPaneManager::ToggleAutoHide(CXTPDockingPane* pPane) {
  if (!pPane) return;
  if (pPane->m_state == CXTPDockingPane::State::Docked) {
    if ((pPane->m_dwOptions & xtpPaneNoHideable) || !Announce(xtpPaneActionUnpinning, pPane)) return;
    pPane->m_state = CXTPDockingPane::State::AutoHide;
    if (pPane->m_pGroup) pPane->m_direction = pPane->m_pGroup->m_direction;
    Refresh();
    Completed(xtpPaneActionUnpinned, pPane);
  } else if (pPane->m_state == CXTPDockingPane::State::AutoHide) {
    if (!Announce(xtpPaneActionPinning, pPane)) return;
    if (m_pExpanded == pPane) m_pExpanded = nullptr;
    pPane->m_state = CXTPDockingPane::State::Docked;
    if (pPane->m_pGroup) pPane->m_pGroup->m_selected = pPane;
    Refresh();
    Completed(xtpPaneActionPinned, pPane);
  }
}

void CXTPDockingPaneManager::Expand(CXTPDockingPane* pPane) {
  if (m_pExpanded) Collapse();
  if (!Announce(xtpPaneActionExpanding, pPane)) return;
  if (!m_pSlide) {
    m_pSlide = new CDockingPaneGroupWnd(this, CDockingPaneGroupWnd::Mode::Slide, pPane->m_direction, 0);
    if (!m_pSlide->Create(nullptr, "", WS_CHILD | WS_CLIPCHILDREN | WS_CLIPSIBLINGS, CRect(0, 0, 0, 0), m_pSite, 0)) {
      delete m_pSlide;
      m_pSlide = nullptr;
      return;
    }
  }
  m_pSlide->m_direction = pPane->m_direction;
  m_pSlide->m_size = pPane->m_pGroup ? pPane->m_pGroup->m_size : 200;
  m_pExpanded = pPane;
  NotifyShow(pPane);
  Refresh();
  Completed(xtpPaneActionExpanded, pPane);
}

void CXTPDockingPaneManager::Collapse() {
  CXTPDockingPane* pane = m_pExpanded;
  if (!pane || !Announce(xtpPaneActionCollapsing, pane)) return;
  m_pExpanded = nullptr;
  Refresh();
  Completed(xtpPaneActionCollapsed, pane);
}

void CXTPDockingPaneManager::FloatPane(CXTPDockingPane* pPane, CRect rc) {
  if (!pPane || (pPane->m_dwOptions & xtpPaneNoFloatable) || pPane->IsFloating()) return;
  if (!Announce(xtpPaneActionFloating, pPane)) return;
  if (m_pExpanded == pPane) m_pExpanded = nullptr;
  if (!pPane->m_pFloat) {
    auto* window = new CDockingPaneGroupWnd(this, CDockingPaneGroupWnd::Mode::Floating, pPane->m_direction, 0);
    window->m_floating = pPane;
    CWnd* owner = m_pSite->GetTopLevelParent();
    if (!window->CreateEx(0, nullptr, pPane->m_strTitle, WS_POPUP | WS_CAPTION | WS_THICKFRAME | WS_SYSMENU | WS_CLIPCHILDREN,
                          rc, owner ? owner : m_pSite, 0)) {
      delete window;
      return;
    }
    pPane->m_pFloat = window;
    m_floats.push_back(window);
  } else {
    pPane->m_pFloat->MoveWindow(&rc);
  }
  pPane->m_state = CXTPDockingPane::State::Floating;
  NotifyShow(pPane);
  Refresh();
  Completed(xtpPaneActionFloated, pPane);
}

void CXTPDockingPaneManager::DockPane(CXTPDockingPane* pPane, XTPDockingPaneDirection direction, CXTPDockingPaneBase* pNeighbour) {
  if (!pPane || !Announce(xtpPaneActionDocking, pPane)) return;
  auto* neighbour = dynamic_cast<CXTPDockingPane*>(pNeighbour);
  if (neighbour && neighbour->m_pGroup) direction = neighbour->m_pGroup->m_direction;
  CDockingPaneGroupWnd* old = pPane->m_pGroup;
  int size = old ? old->m_size : 200;
  if (!old || old->m_direction != direction || old->m_members.size() > 1) {
    CDockingPaneGroupWnd* group = NewGroup(direction, size, neighbour ? neighbour->m_pGroup : nullptr);
    if (!group) return;
    if (old) old->m_members.erase(std::remove(old->m_members.begin(), old->m_members.end(), pPane), old->m_members.end());
    group->m_members.push_back(pPane);
    pPane->m_pGroup = group;
  }
  if (m_pExpanded == pPane) m_pExpanded = nullptr;
  pPane->m_direction = direction;
  pPane->m_pGroup->m_selected = pPane;
  pPane->m_state = CXTPDockingPane::State::Docked;
  NotifyShow(pPane);
  Refresh();
  Completed(xtpPaneActionDocked, pPane);
}

void CXTPDockingPaneManager::AttachPane(CXTPDockingPane* pPane, CXTPDockingPaneBase* pNeighbour) {
  auto* neighbour = dynamic_cast<CXTPDockingPane*>(pNeighbour);
  if (!pPane || !neighbour || neighbour == pPane || !neighbour->m_pGroup) return;
  if (!Announce(xtpPaneActionAttaching, pPane)) return;
  if (CDockingPaneGroupWnd* old = pPane->m_pGroup) {
    old->m_members.erase(std::remove(old->m_members.begin(), old->m_members.end(), pPane), old->m_members.end());
  }
  if (m_pExpanded == pPane) m_pExpanded = nullptr;
  pPane->m_pGroup = neighbour->m_pGroup;
  pPane->m_pGroup->m_members.push_back(pPane);
  pPane->m_direction = pPane->m_pGroup->m_direction;
  if (!pPane->IsClosed()) {
    pPane->m_state = CXTPDockingPane::State::Docked;
    pPane->m_pGroup->m_selected = pPane;
  } else {
    pPane->m_stateBeforeClose = CXTPDockingPane::State::Docked;
  }
  Refresh();
  Completed(xtpPaneActionAttached, pPane);
}

BOOL CXTPDockingPaneManager::IsPaneClosed(int nID) const {
  CXTPDockingPane* p = FindPane(nID);
  return !p || p->IsClosed();
}
BOOL CXTPDockingPaneManager::IsPaneHidden(int nID) const {
  CXTPDockingPane* p = FindPane(nID);
  return p && p->IsHidden();
}
BOOL CXTPDockingPaneManager::IsPaneFloating(int nID) const {
  CXTPDockingPane* p = FindPane(nID);
  return p && p->IsFloating();
}

CDockingPaneAutoHideWnd* CXTPDockingPaneManager::AutoHidePanel(XTPDockingPaneDirection direction) {
  CDockingPaneAutoHideWnd*& panel = m_panels[direction];
  if (!panel) {
    panel = new CDockingPaneAutoHideWnd(this, direction);
    if (!panel->Create(nullptr, "", WS_CHILD | WS_CLIPSIBLINGS, CRect(0, 0, 0, 0), m_pSite, 0)) {
      delete panel;
      panel = nullptr;
    }
  }
  return panel;
}

// Shows what is to be seen, hides the rest, places the contents and lays the site out.
void CXTPDockingPaneManager::Refresh() {
  if (!m_pSite || !m_pSite->GetSafeHwnd()) return;
  for (CDockingPaneGroupWnd* g : m_groups) g->ShowWindow(g->Shown().empty() ? SW_HIDE : SW_SHOWNA);
  for (CDockingPaneGroupWnd* f : m_floats) f->ShowWindow(f->m_floating && f->m_floating->IsFloating() ? SW_SHOWNA : SW_HIDE);
  for (int side = 0; side < 4; ++side) {
    bool any = false;
    for (const auto& p : m_panes) any = any || (p->IsHidden() && p->m_direction == side);
    CDockingPaneAutoHideWnd* panel = any ? AutoHidePanel(static_cast<XTPDockingPaneDirection>(side)) : m_panels[side];
    if (panel) {
      panel->ShowWindow(any ? SW_SHOWNA : SW_HIDE);
      panel->Invalidate();
    }
  }
  if (m_pSlide) m_pSlide->ShowWindow(m_pExpanded ? SW_SHOWNA : SW_HIDE);
  std::vector<CDockingPaneGroupWnd*> windows(m_groups.begin(), m_groups.end());
  windows.insert(windows.end(), m_floats.begin(), m_floats.end());
  if (m_pSlide) windows.push_back(m_pSlide);
  for (CDockingPaneGroupWnd* w : windows) w->HideForeign();
  RecalcFrameLayout();
  for (CDockingPaneGroupWnd* w : windows) {
    w->PlaceContent();
    w->Invalidate();
  }
}

void CXTPDockingPaneManager::RecalcFrameLayout() {
  if (!m_pSite || !m_pSite->GetSafeHwnd()) return;
  if (m_pSite->IsKindOf(RUNTIME_CLASS(CFrameWnd))) {
    static_cast<CFrameWnd*>(m_pSite)->RecalcLayout();
  } else {
    m_pSite->RepositionBars(0, 0xFFFF, AFX_IDW_PANE_FIRST);
  }
}

// Auto-hide strips first, then the docked groups in their order, each taking its size off
// the free rectangle; the slid-out pane lies over the rest; the margin is left free last.
LRESULT CXTPDockingPaneManager::OnSizeParent(WPARAM, LPARAM lParam) {
  auto* layout = reinterpret_cast<AFX_SIZEPARENTPARAMS*>(lParam);
  CRect r(layout->rect);
  for (int side = 0; side < 4; ++side) {
    CDockingPaneAutoHideWnd* panel = m_panels[side];
    if (!panel || panel->Panes().empty()) continue;
    auto d = static_cast<XTPDockingPaneDirection>(side);
    Place(layout, panel, Strip(r, d, kAutoHideStrip));
    TakeStrip(r, d, kAutoHideStrip);
  }
  // The frame's own view (a list) keeps a third of the room across each side, whatever the
  // docked panes ask: a pane sized for a large screen would leave it no height on a small one.
  const int keepWidth = r.Width() / 3, keepHeight = r.Height() / 3;
  for (CDockingPaneGroupWnd* g : m_groups) {
    if (g->Shown().empty()) continue;
    int room = Vertical(g->m_direction) ? r.Width() - keepWidth : r.Height() - keepHeight;
    int size = std::min(g->SizeFor(), std::max(0, room));
    Place(layout, g, Strip(r, g->m_direction, size));
    TakeStrip(r, g->m_direction, size);
  }
  if (m_pSlide && m_pExpanded) {
    Place(layout, m_pSlide, Strip(r, m_pSlide->m_direction, m_pSlide->SizeFor()));
    if (layout->hDWP) ::BringWindowToTop(m_pSlide->GetSafeHwnd());
  }
  r.DeflateRect(m_nMargin, m_nMargin);
  if (r.right < r.left) r.right = r.left;
  if (r.bottom < r.top) r.bottom = r.top;
  layout->sizeTotal.cx += (layout->rect.right - layout->rect.left) - r.Width();
  layout->sizeTotal.cy += (layout->rect.bottom - layout->rect.top) - r.Height();
  layout->rect = r;
  return 0;
}
