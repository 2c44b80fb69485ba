#include "platform/ui/CommandBars.h"

#include <algorithm>

#include "platform/ui/Dc.h"
#include "platform/ui/StringTable.h"

IMPLEMENT_DYNCREATE(CXTPFrameWnd, CFrameWnd)
IMPLEMENT_DYNCREATE(CXTPMDIFrameWnd, CMDIFrameWnd)
IMPLEMENT_DYNAMIC(CXTPCommandBar, CControlBar)
IMPLEMENT_DYNAMIC(CXTPToolBar, CXTPCommandBar)
IMPLEMENT_DYNCREATE(CXTPCommandBars, CCmdTarget)

namespace {

constexpr int kPadding = 6;       // inside a control, each side
constexpr int kGroupGap = 7;      // before a control that begins a group
constexpr int kArrowWidth = 13;   // the drop-down part of a popup or split button
constexpr int kOverflowWidth = 16;  // the button that lists the controls without room
constexpr COLORREF kCommandBarColour = RGB(240, 242, 246);
constexpr COLORREF kPressedColour = RGB(196, 216, 240);
constexpr COLORREF kCheckedColour = RGB(214, 228, 246);
constexpr COLORREF kCommandBarLineColour = RGB(200, 204, 212);

// The part of a string-table text before (part 0) or after (part 1) its '\n'.
CString StringPart(UINT nID, int part) {
  CString text;
  if (!nID || !AfxLoadString(nID, text)) return CString();
  int newline = text.Find('\n');
  if (newline < 0) return part == 0 ? text : CString();
  return part == 0 ? text.Left(newline) : text.Mid(newline + 1);
}

// The caption without its mnemonic marks ("&&" stays one '&').
CString StripMnemonic(const CString& caption) {
  CString out;
  for (int i = 0; i < caption.GetLength(); ++i) {
    if (caption[i] == '&' && i + 1 < caption.GetLength()) ++i;
    out += caption[i];
  }
  return out;
}

// Copies a menu and its submenus, so a control keeps its menu whatever the caller does with his.
HMENU CopyMenu(HMENU source) {
  HMENU copy = ::CreatePopupMenu();
  int count = ::GetMenuItemCount(source);
  for (int i = 0; i < count; ++i) {
    UINT state = ::GetMenuState(source, static_cast<UINT>(i), MF_BYPOSITION);
    CString text;
    int length = ::GetMenuString(source, static_cast<UINT>(i), nullptr, 0, MF_BYPOSITION);
    if (length > 0) {
      ::GetMenuString(source, static_cast<UINT>(i), text.GetBuffer(length + 1), length + 1, MF_BYPOSITION);
      text.ReleaseBuffer();
    }
    UINT flags = state & (MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_SEPARATOR | MF_DEFAULT);
    if (HMENU sub = ::GetSubMenu(source, i)) {
      ::AppendMenu(copy, MF_POPUP | flags, reinterpret_cast<UINT_PTR>(CopyMenu(sub)), text);
    } else if (state & MF_SEPARATOR) {
      ::AppendMenu(copy, MF_SEPARATOR, 0, nullptr);
    } else {
      ::AppendMenu(copy, MF_STRING | flags, ::GetMenuItemID(source, i), text);
    }
  }
  return copy;
}

}  // namespace

// --- CXTPControl ----------------------------------------------------------------------------

CXTPControl::CXTPControl(XTPControlType type, int nID) : m_type(type), m_nID(nID) {}

CXTPControl::~CXTPControl() {
  if (m_hMenu) ::DestroyMenu(m_hMenu);
}

void CXTPControl::Changed() {
  if (m_pParent) m_pParent->OnRecalcLayout();
}

void CXTPControl::SetCaption(LPCSTR lpszCaption) {
  m_strCaption = lpszCaption ? lpszCaption : "";
  m_bCaptionSet = true;
  Changed();
}

CString CXTPControl::GetCaption() const { return m_bCaptionSet ? m_strCaption : StringPart(static_cast<UINT>(m_nID), 0); }

void CXTPControl::SetTooltip(LPCSTR lpszTooltip) {
  m_strTooltip = lpszTooltip ? lpszTooltip : "";
  m_bTooltipSet = true;
}

CString CXTPControl::GetTooltip() const {
  if (m_bTooltipSet) return m_strTooltip;
  CString tip = StringPart(static_cast<UINT>(m_nID), 1);
  return tip.IsEmpty() ? StripMnemonic(GetCaption()) : tip;
}

void CXTPControl::SetDescription(LPCSTR lpszDescription) {
  m_strDescription = lpszDescription ? lpszDescription : "";
  m_bDescriptionSet = true;
}

CString CXTPControl::GetDescription() const {
  return m_bDescriptionSet ? m_strDescription : StringPart(static_cast<UINT>(m_nID), 0);
}

void CXTPControl::SetStyle(XTPButtonStyle style) { m_style = style; Changed(); }
void CXTPControl::SetWidth(int nWidth) { m_nWidth = nWidth; Changed(); }
void CXTPControl::SetHeight(int nHeight) { m_nHeight = nHeight; Changed(); }
void CXTPControl::SetBeginGroup(BOOL bBeginGroup) { m_bBeginGroup = bBeginGroup; Changed(); }
void CXTPControl::SetFlags(DWORD dwFlags) { m_dwFlags = dwFlags; Changed(); }
void CXTPControl::SetIconId(int nIconId) { m_nIconId = nIconId; Changed(); }

void CXTPControl::SetVisible(BOOL bVisible) {
  if ((m_bVisible != FALSE) == (bVisible != FALSE)) return;
  m_bVisible = bVisible;
  Changed();
}

void CXTPControl::SetEnabled(BOOL bEnabled) {
  if ((m_bEnabled != FALSE) == (bEnabled != FALSE)) return;
  m_bEnabled = bEnabled;
  if (m_pParent && m_pParent->GetSafeHwnd()) m_pParent->InvalidateRect(&m_rect);
}

void CXTPControl::SetChecked(BOOL bChecked) {
  if ((m_bChecked != FALSE) == (bChecked != FALSE)) return;
  m_bChecked = bChecked;
  if (m_pParent && m_pParent->GetSafeHwnd()) m_pParent->InvalidateRect(&m_rect);
}

void CXTPControl::SetCommandBar(CMenu* pMenu) { SetCommandBar(pMenu ? pMenu->GetSafeHmenu() : nullptr); }

void CXTPControl::SetCommandBar(HMENU hMenu) {
  if (m_hMenu) ::DestroyMenu(m_hMenu);
  m_hMenu = ::IsMenu(hMenu) ? CopyMenu(hMenu) : nullptr;
}

// --- CXTPControls ---------------------------------------------------------------------------

CXTPControls::~CXTPControls() = default;

CXTPControl* CXTPControls::Add(XTPControlType type, int nID, LPCSTR lpszParameter, int nBefore, BOOL) {
  std::unique_ptr<CXTPControl> control;
  switch (type) {
    case xtpControlButton:
    case xtpControlLabel:
      control = std::make_unique<CXTPControl>(type, nID);
      break;
    case xtpControlPopup:
    case xtpControlButtonPopup:
    case xtpControlSplitButtonPopup:
      control = std::make_unique<CXTPControlPopup>(type, nID);
      break;
    default:
      return nullptr;
  }
  if (lpszParameter && *lpszParameter) {
    control->m_strCaption = lpszParameter;
    control->m_bCaptionSet = true;
  }
  control->m_pParent = m_pParent;
  CXTPControl* result = control.get();
  if (nBefore < 0 || nBefore >= GetCount()) m_controls.push_back(std::move(control));
  else m_controls.insert(m_controls.begin() + nBefore, std::move(control));
  if (m_pParent) m_pParent->OnRecalcLayout();
  return result;
}

CXTPControl* CXTPControls::GetAt(int nIndex) const {
  return nIndex >= 0 && nIndex < GetCount() ? m_controls[static_cast<size_t>(nIndex)].get() : nullptr;
}

CXTPControl* CXTPControls::FindControl(int nID) const { return FindControl(xtpControlError, nID, FALSE, FALSE); }

CXTPControl* CXTPControls::FindControl(XTPControlType type, int nID, BOOL bVisible, BOOL) const {
  for (const auto& c : m_controls) {
    if (c->GetID() != nID) continue;
    if (type != xtpControlError && c->GetType() != type) continue;
    if (bVisible && !c->IsVisible()) continue;
    return c.get();
  }
  return nullptr;
}

void CXTPControls::Remove(int nIndex) {
  if (nIndex < 0 || nIndex >= GetCount()) return;
  if (m_pParent && m_pParent->m_pPressed == GetAt(nIndex)) m_pParent->m_pPressed = nullptr;
  m_controls.erase(m_controls.begin() + nIndex);
  if (m_pParent) m_pParent->OnRecalcLayout();
}

void CXTPControls::RemoveAll() {
  if (m_pParent) m_pParent->m_pPressed = nullptr;
  m_controls.clear();
  if (m_pParent) m_pParent->OnRecalcLayout();
}

CFont* CXTPPaintManager::GetControlFont(CXTPControl*) { return nullptr; }

// --- CXTPCommandBar -------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CXTPCommandBar, CControlBar)
  ON_WM_PAINT()
  ON_WM_SIZE()
  ON_WM_LBUTTONDOWN()
  ON_WM_LBUTTONUP()
  ON_WM_MOUSEMOVE()
END_MESSAGE_MAP()

CXTPCommandBar::CXTPCommandBar() : m_controls(this) {}

CXTPCommandBar::~CXTPCommandBar() {
  m_pPressed = nullptr;
  // The controls go before the window object; none may call back into a half-gone bar.
  m_controls.m_pParent = nullptr;
  m_controls.m_controls.clear();
}

CXTPImageManager* CXTPCommandBar::GetImageManager() {
  if (m_pCommandBars) return m_pCommandBars->GetImageManager();
  if (!m_pOwnImages) m_pOwnImages = std::make_unique<CXTPImageManager>();
  return m_pOwnImages.get();
}

void CXTPCommandBar::OnRecalcLayout() {
  if (!GetSafeHwnd()) return;
  LayoutControls();
  Invalidate();
}

int CXTPCommandBar::RowHeight() const {
  int height = m_nIconSize + 8;
  for (int i = 0; i < m_controls.GetCount(); ++i) {
    CXTPControl* c = m_controls.GetAt(i);
    if (c->IsVisible() && c->GetHeight() > height) height = c->GetHeight();
  }
  return height;
}

CSize CXTPCommandBar::CalcFixedLayout(BOOL, BOOL bHorz) {
  int thickness = TopOffset() + RowHeight() + 2;
  return bHorz ? CSize(0, thickness) : CSize(thickness, 0);
}

XTPButtonStyle CXTPCommandBar::EffectiveStyle(CXTPControl* pControl) const {
  if (pControl->GetType() == xtpControlLabel) return xtpButtonCaption;
  if (pControl->GetStyle() != xtpButtonAutomatic) return pControl->GetStyle();
  HICON icon = const_cast<CXTPCommandBar*>(this)->GetImageManager()->GetImage(static_cast<UINT>(pControl->GetIconId()), m_nIconSize);
  // A toolbar button shows its icon; a control without one shows its caption.
  return icon ? xtpButtonIcon : xtpButtonCaption;
}

HFONT CXTPCommandBar::ControlFont(CXTPControl* pControl) const {
  if (m_pCommandBars && m_pCommandBars->GetPaintManager()) {
    if (CFont* font = m_pCommandBars->GetPaintManager()->GetControlFont(pControl)) return *font;
  }
  return BarFont();
}

int CXTPCommandBar::TextWidth(HFONT hFont, const CString& text) {
  auto key = std::make_pair(hFont, std::string(text.GetString(), static_cast<size_t>(text.GetLength())));
  auto it = m_textWidths.find(key);
  if (it != m_textWidths.end()) return it->second;
  CClientDC dc(this);
  HGDIOBJ old = dc.SelectObject(hFont);
  int width = dc.GetTextExtent(text).cx;
  dc.SelectObject(old);
  m_textWidths.emplace(std::move(key), width);
  return width;
}

bool CXTPCommandBar::HasArrow(const CXTPControl* pControl) {
  return pControl->GetType() == xtpControlPopup || pControl->GetType() == xtpControlSplitButtonPopup ||
         pControl->GetType() == xtpControlButtonPopup;
}

CSize CXTPCommandBar::ControlSize(CXTPControl* pControl) {
  XTPButtonStyle style = EffectiveStyle(pControl);
  int width = 2 * kPadding;
  if (style != xtpButtonCaption) width += m_nIconSize;
  if (style != xtpButtonIcon) {
    int text = TextWidth(ControlFont(pControl), StripMnemonic(pControl->GetCaption()));
    width = style == xtpButtonIconAndCaptionBelow ? std::max(width, text + 2 * kPadding) : width + text + (style == xtpButtonCaption ? 0 : 4);
  }
  if (HasArrow(pControl)) width += kArrowWidth;
  // A set width widens the control; it never cuts its icon, caption or arrow.
  if (pControl->GetWidth() > width) width = pControl->GetWidth();
  int height = pControl->GetHeight() > 0 ? pControl->GetHeight() : RowHeight();
  return CSize(width, height);
}

// Left-aligned controls from the leading edge, right-aligned ones packed against the end.
void CXTPCommandBar::LayoutControls() {
  CRect client;
  GetClientRect(&client);
  int row = RowHeight();
  int top = TopOffset();
  int x = LeadingWidth();
  std::vector<CXTPControl*> right;
  for (int i = 0; i < m_controls.GetCount(); ++i) {
    CXTPControl* c = m_controls.GetAt(i);
    c->m_rect.SetRectEmpty();
    if (!c->IsVisible()) continue;
    if (c->GetFlags() & xtpFlagRightAlign) {
      right.push_back(c);
      continue;
    }
    if (c->GetBeginGroup() && x > LeadingWidth()) x += kGroupGap;
    CSize size = ControlSize(c);
    c->m_rect = CRect(x, top + (row - size.cy) / 2, x + size.cx, top + (row - size.cy) / 2 + size.cy);
    x += size.cx;
  }
  int total = 0;
  for (size_t i = 0; i < right.size(); ++i) {
    total += ControlSize(right[i]).cx + (i > 0 && right[i]->GetBeginGroup() ? kGroupGap : 0);
  }
  int rx = std::max(x + kGroupGap, static_cast<int>(client.right) - 4 - total);
  for (size_t i = 0; i < right.size(); ++i) {
    if (i > 0 && right[i]->GetBeginGroup()) rx += kGroupGap;
    CSize size = ControlSize(right[i]);
    right[i]->m_rect = CRect(rx, top + (row - size.cy) / 2, rx + size.cx, top + (row - size.cy) / 2 + size.cy);
    rx += size.cx;
  }
  TakeOverflow(client.right, top, row);
}

// The controls reaching past the bar's end leave it for the overflow button's menu, from the
// first that does not fit up to the end, so the bar never cuts a control in half.
void CXTPCommandBar::TakeOverflow(int right, int top, int row) {
  m_overflow.clear();
  m_rcOverflow.SetRectEmpty();
  std::vector<CXTPControl*> placed;
  for (int i = 0; i < m_controls.GetCount(); ++i) {
    CXTPControl* c = m_controls.GetAt(i);
    if (!c->m_rect.IsRectEmpty()) placed.push_back(c);
  }
  // In the order they stand on the bar (the right-aligned ones last).
  std::stable_sort(placed.begin(), placed.end(),
                   [](const CXTPControl* a, const CXTPControl* b) { return a->m_rect.left < b->m_rect.left; });
  bool fits = std::all_of(placed.begin(), placed.end(), [&](const CXTPControl* c) { return c->m_rect.right <= right - 2; });
  if (fits || right <= 0) return;
  int limit = right - 2 - kOverflowWidth;
  for (CXTPControl* c : placed) {
    if (c->m_rect.right <= limit && m_overflow.empty()) continue;
    m_overflow.push_back(c);
    c->m_rect.SetRectEmpty();
  }
  m_rcOverflow = CRect(limit, top, right - 2, top + row);
}

void CXTPCommandBar::DrawOverflow(CDC* pDC) {
  if (m_rcOverflow.IsRectEmpty()) return;
  CRect r = m_rcOverflow;
  if (m_bOverflowPressed) pDC->FillSolidRect(&r, kPressedColour);
  // A chevron: two small arrows pointing right, over a drop-down mark.
  int cx = r.CenterPoint().x - 3, cy = r.CenterPoint().y - 4;
  for (int k = 0; k < 2; ++k) {
    for (int i = 0; i < 3; ++i) {
      pDC->FillSolidRect(cx + 4 * k + i, cy + i, 2, 1, RGB(40, 40, 40));
      pDC->FillSolidRect(cx + 4 * k + i, cy + 4 - i, 2, 1, RGB(40, 40, 40));
    }
  }
  for (int i = 0; i < 3; ++i) pDC->FillSolidRect(cx + 1 + i, cy + 8 + i, 5 - 2 * i, 1, RGB(40, 40, 40));
}

void CXTPCommandBar::TrackOverflowMenu() {
  if (m_overflow.empty()) return;
  HMENU menu = ::CreatePopupMenu();
  for (CXTPControl* c : m_overflow) {
    if (c->GetType() == xtpControlLabel) continue;
    UINT state = (c->GetEnabled() ? 0 : MF_GRAYED) | (c->GetChecked() ? MF_CHECKED : 0);
    if (c->GetMenu()) ::AppendMenu(menu, MF_POPUP | state, reinterpret_cast<UINT_PTR>(c->GetMenu()), c->GetCaption());
    else ::AppendMenu(menu, MF_STRING | state, static_cast<UINT_PTR>(c->GetID()), c->GetCaption());
  }
  CWnd* target = GetCommandTarget();
  CPoint corner(m_rcOverflow.right, m_rcOverflow.bottom);
  ClientToScreen(&corner);
  m_bOverflowPressed = TRUE;
  InvalidateRect(&m_rcOverflow);
  ::TrackPopupMenu(menu, TPM_RIGHTALIGN | TPM_LEFTBUTTON, corner.x, corner.y, 0, target ? target->GetSafeHwnd() : m_hWnd,
                   nullptr);
  m_bOverflowPressed = FALSE;
  if (GetSafeHwnd()) InvalidateRect(&m_rcOverflow);
  // The controls' own menus stay theirs.
  for (int i = ::GetMenuItemCount(menu) - 1; i >= 0; --i) {
    if (::GetSubMenu(menu, i)) ::RemoveMenu(menu, static_cast<UINT>(i), MF_BYPOSITION);
  }
  ::DestroyMenu(menu);
}

CXTPControl* CXTPCommandBar::HitTest(CPoint point) const {
  for (int i = 0; i < m_controls.GetCount(); ++i) {
    CXTPControl* c = m_controls.GetAt(i);
    if (c->IsVisible() && c->m_rect.PtInRect(point)) return c;
  }
  return nullptr;
}

void CXTPCommandBar::DrawBackground(CDC* pDC, const CRect& rc) {
  pDC->FillSolidRect(&rc, kCommandBarColour);
  pDC->FillSolidRect(rc.left, rc.bottom - 1, rc.Width(), 1, kCommandBarLineColour);
}

void CXTPCommandBar::DrawControl(CDC* pDC, CXTPControl* c) {
  CRect r = c->m_rect;
  if (c->GetBeginGroup() && r.left > LeadingWidth() + kGroupGap - 1) {
    pDC->FillSolidRect(r.left - kGroupGap / 2 - 1, r.top + 3, 1, r.Height() - 6, kCommandBarLineColour);
  }
  if (c == m_pPressed) pDC->FillSolidRect(&r, kPressedColour);
  else if (c->GetChecked()) pDC->FillSolidRect(&r, kCheckedColour);
  XTPButtonStyle style = EffectiveStyle(c);
  CRect content = r;
  if (HasArrow(c)) content.right -= kArrowWidth;
  int x = content.left + kPadding;
  if (style != xtpButtonCaption) {
    HICON icon = GetImageManager()->GetImage(static_cast<UINT>(c->GetIconId()), m_nIconSize);
    int iconX = style == xtpButtonIconAndCaptionBelow ? content.left + (content.Width() - m_nIconSize) / 2 : x;
    int iconY = style == xtpButtonIconAndCaptionBelow ? content.top + 3 : content.top + (content.Height() - m_nIconSize) / 2;
    if (icon) ::DrawIconEx(*pDC, iconX, iconY, icon, m_nIconSize, m_nIconSize, 0, nullptr, 0);
    x += m_nIconSize + 4;
  }
  if (style != xtpButtonIcon) {
    HGDIOBJ old = pDC->SelectObject(ControlFont(c));
    pDC->SetBkMode(TRANSPARENT);
    pDC->SetTextColor(c->GetEnabled() ? RGB(20, 20, 20) : ::GetSysColor(COLOR_GRAYTEXT));
    CRect text = content;
    if (style == xtpButtonIconAndCaptionBelow) {
      text.top += m_nIconSize + 4;
      pDC->DrawText(StripMnemonic(c->GetCaption()), &text, DT_SINGLELINE | DT_CENTER | DT_END_ELLIPSIS);
    } else {
      text.left = style == xtpButtonCaption ? content.left + kPadding : x;
      text.right -= 2;
      pDC->DrawText(StripMnemonic(c->GetCaption()), &text,
                    DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | (style == xtpButtonCaption && c->GetWidth() ? DT_CENTER : 0));
    }
    pDC->SelectObject(old);
  }
  if (HasArrow(c)) {
    int ax = r.right - kArrowWidth + 3, ay = r.top + r.Height() / 2 - 1;
    if (c->GetType() == xtpControlSplitButtonPopup) pDC->FillSolidRect(r.right - kArrowWidth, r.top + 4, 1, r.Height() - 8, kCommandBarLineColour);
    for (int i = 0; i < 4; ++i) pDC->FillSolidRect(ax + i, ay + i, 7 - 2 * i, 1, c->GetEnabled() ? RGB(60, 60, 60) : RGB(160, 160, 160));
  }
}

void CXTPCommandBar::OnPaint() {
  CPaintDC dc(this);
  CRect client;
  GetClientRect(&client);
  DrawBackground(&dc, client);
  for (int i = 0; i < m_controls.GetCount(); ++i) {
    CXTPControl* c = m_controls.GetAt(i);
    if (c->IsVisible() && !c->m_rect.IsRectEmpty()) DrawControl(&dc, c);
  }
  DrawOverflow(&dc);
}

void CXTPCommandBar::OnSize(UINT, int, int) { LayoutControls(); }

void CXTPCommandBar::OnLButtonDown(UINT, CPoint point) {
  if (m_rcOverflow.PtInRect(point)) {
    TrackOverflowMenu();
    return;
  }
  CXTPControl* c = HitTest(point);
  if (!c || !c->GetEnabled() || c->GetType() == xtpControlLabel) return;
  bool arrow = c->GetType() == xtpControlSplitButtonPopup && point.x >= c->m_rect.right - kArrowWidth;
  if (c->GetType() == xtpControlPopup || c->GetType() == xtpControlButtonPopup || arrow) {
    TrackControlMenu(c);
    return;
  }
  m_pPressed = c;
  InvalidateRect(&c->m_rect);
}

void CXTPCommandBar::OnLButtonUp(UINT, CPoint point) {
  CXTPControl* pressed = m_pPressed;
  m_pPressed = nullptr;
  if (!pressed) return;
  InvalidateRect(&pressed->m_rect);
  if (HitTest(point) == pressed) ExecuteControl(pressed, FALSE);
}

void CXTPCommandBar::OnMouseMove(UINT, CPoint point) {
  CXTPControl* c = HitTest(point);
  ShowTooltip(c ? c->GetTooltip() : CString());
}

void CXTPCommandBar::ExecuteControl(CXTPControl* pControl, BOOL bArrow) {
  if (!pControl || !pControl->GetEnabled()) return;
  if (pControl->GetType() == xtpControlPopup || pControl->GetType() == xtpControlButtonPopup || bArrow) {
    TrackControlMenu(pControl);
    return;
  }
  if (pControl->GetType() != xtpControlLabel) SendCommand(static_cast<UINT>(pControl->GetID()));
}

void CXTPCommandBar::TrackControlMenu(CXTPControl* pControl) {
  if (!pControl || !pControl->GetMenu()) return;
  CWnd* target = GetCommandTarget();
  CPoint corner(pControl->m_rect.left, pControl->m_rect.bottom);
  ClientToScreen(&corner);
  m_pPressed = pControl;
  InvalidateRect(&pControl->m_rect);
  ::TrackPopupMenu(pControl->GetMenu(), TPM_LEFTALIGN | TPM_LEFTBUTTON, corner.x, corner.y, 0,
                   target ? target->GetSafeHwnd() : m_hWnd, nullptr);
  if (m_pPressed == pControl) {
    m_pPressed = nullptr;
    InvalidateRect(&pControl->m_rect);
  }
}

// Each control asks its frame; a control changes (and is painted again) only when its state
// differs from what the handler says.
void CXTPCommandBar::OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) {
  for (int i = 0; i < m_controls.GetCount(); ++i) {
    CXTPControl* c = m_controls.GetAt(i);
    if (!c->GetID() || c->GetType() == xtpControlLabel || (c->GetFlags() & xtpFlagManualUpdate)) continue;
    CBarCmdUI ui;
    ui.m_nID = static_cast<UINT>(c->GetID());
    ui.m_nIndex = static_cast<UINT>(i);
    ui.onEnable = [c](BOOL on) {
      if ((c->GetEnabled() != FALSE) == (on != FALSE)) return false;
      c->SetEnabled(on);
      return true;
    };
    ui.onCheck = [c](int check) {
      if ((c->GetChecked() != FALSE) == (check != 0)) return false;
      c->SetChecked(check != 0);
      return true;
    };
    ui.onText = [c](const CString& text) {
      if (c->GetCaption() == text) return false;
      c->SetCaption(text);
      return true;
    };
    ui.DoUpdate(pTarget, bDisableIfNoHndler);
  }
}

// --- CXTPToolBar ----------------------------------------------------------------------------

BOOL CXTPToolBar::LoadToolBar(UINT nIDResource, BOOL bLoadIcons) {
  const ToolBarTemplate* t = AfxFindToolBarTemplate(nIDResource);
  if (!t) return FALSE;
  if (bLoadIcons) GetImageManager()->SetIcons(nIDResource);
  m_controls.RemoveAll();
  bool group = false;
  for (int i = 0; i < t->count; ++i) {
    UINT id = t->items[i];
    if (!id) {
      group = true;
      continue;
    }
    XTP_COMMANDBARS_CREATECONTROL cc{nullptr, id, xtpControlButton, xtpButtonAutomatic, CString(), this, TRUE};
    if (m_pCommandBars) m_pCommandBars->NotifyCreateControl(&cc);
    CXTPControl* c = m_controls.Add(cc.controlType, static_cast<int>(id), cc.strCaption.IsEmpty() ? nullptr : cc.strCaption.GetString());
    if (!c) continue;
    if (cc.buttonStyle != xtpButtonAutomatic) c->SetStyle(cc.buttonStyle);
    if (group) c->SetBeginGroup(TRUE);
    group = false;
  }
  OnRecalcLayout();
  return TRUE;
}

void CXTPToolBar::SetVisible(BOOL bVisible) {
  if ((IsWindowVisible() != FALSE) == (bVisible != FALSE)) return;
  ShowWindow(bVisible ? SW_SHOWNA : SW_HIDE);
  if (CFrameWnd* frame = GetParentFrame()) frame->RecalcLayout();
}

int CXTPToolBar::LeadingWidth() const {
  if (!m_bShowCaption || m_strTitle.IsEmpty()) return 4;
  CClientDC dc(const_cast<CXTPToolBar*>(this));
  HGDIOBJ old = dc.SelectObject(BarFont());
  int width = dc.GetTextExtent(m_strTitle).cx + 18;
  dc.SelectObject(old);
  return width;
}

void CXTPToolBar::DrawBackground(CDC* pDC, const CRect& rc) {
  CXTPCommandBar::DrawBackground(pDC, rc);
  // The gripper dots, then the bar's caption when asked for.
  for (int y = rc.top + 5; y < rc.bottom - 5; y += 4) pDC->FillSolidRect(3, y, 2, 2, RGB(160, 166, 178));
  if (m_bShowCaption && !m_strTitle.IsEmpty()) {
    HGDIOBJ old = pDC->SelectObject(BarFont());
    pDC->SetBkMode(TRANSPARENT);
    pDC->SetTextColor(RGB(70, 80, 100));
    CRect text(10, rc.top, LeadingWidth(), rc.bottom);
    pDC->DrawText(m_strTitle, &text, DT_SINGLELINE | DT_VCENTER);
    pDC->SelectObject(old);
  }
}

// --- CXTPCommandBars ------------------------------------------------------------------------

CXTPCommandBars::CXTPCommandBars() = default;

CXTPCommandBars::~CXTPCommandBars() {
  for (CXTPCommandBar* bar : m_owned) {
    if (bar->GetSafeHwnd()) bar->DestroyWindow();
    delete bar;
  }
}

BOOL CXTPCommandBars::Create(CFrameWnd* pSite) {
  if (!pSite || !pSite->GetSafeHwnd()) return FALSE;
  m_pSite = pSite;
  return TRUE;
}

CXTPToolBar* CXTPCommandBars::Add(LPCSTR lpszName, XTPBarPosition position, const CRuntimeClass* pToolbarClass) {
  if (!m_pSite) return nullptr;
  const CRuntimeClass* cls = pToolbarClass ? pToolbarClass : RUNTIME_CLASS(CXTPToolBar);
  CObject* object = cls->IsDerivedFrom(RUNTIME_CLASS(CXTPToolBar)) ? cls->CreateObject() : nullptr;
  auto* bar = static_cast<CXTPToolBar*>(object);
  if (!bar) {
    // Classes without a creator of their own are plain toolbars.
    if (object) delete object;
    bar = new CXTPToolBar;
  }
  if (!AddBar(bar, lpszName, position, m_nNextId++)) {
    delete bar;
    return nullptr;
  }
  m_owned.push_back(bar);
  return bar;
}

BOOL CXTPCommandBars::AddBar(CXTPCommandBar* pBar, LPCSTR lpszName, XTPBarPosition position, UINT nID) {
  if (!m_pSite || !pBar) return FALSE;
  static const DWORD kAlign[] = {CBRS_ALIGN_TOP, CBRS_ALIGN_BOTTOM, CBRS_ALIGN_LEFT, CBRS_ALIGN_RIGHT};
  pBar->m_pCommandBars = this;
  pBar->m_position = position;
  pBar->SetTitle(lpszName);
  if (!pBar->GetSafeHwnd() && !pBar->CreateBar(m_pSite, WS_VISIBLE | kAlign[position & 3], nID, lpszName)) return FALSE;
  m_bars.push_back(pBar);
  pBar->OnRecalcLayout();
  return TRUE;
}

CXTPCommandBar* CXTPCommandBars::GetAt(int nIndex) const {
  return nIndex >= 0 && nIndex < GetCount() ? m_bars[static_cast<size_t>(nIndex)] : nullptr;
}

CXTPToolBar* CXTPCommandBars::GetToolBar(UINT nID) const {
  for (CXTPCommandBar* bar : m_bars) {
    if (static_cast<UINT>(bar->GetDlgCtrlID()) == nID && bar->IsKindOf(RUNTIME_CLASS(CXTPToolBar))) {
      return static_cast<CXTPToolBar*>(bar);
    }
  }
  return nullptr;
}

CXTPControl* CXTPCommandBars::FindControl(XTPControlType type, UINT nID, BOOL bVisible, BOOL bRecursive) const {
  for (CXTPCommandBar* bar : m_bars) {
    if (CXTPControl* c = bar->GetControls()->FindControl(type, static_cast<int>(nID), bVisible, bRecursive)) return c;
  }
  return nullptr;
}

void CXTPCommandBars::SetPaintManager(CXTPPaintManager* pPaintManager) {
  m_pPaintManager.reset(pPaintManager);
  for (CXTPCommandBar* bar : m_bars) bar->OnRecalcLayout();
}

BOOL CXTPCommandBars::NotifyCreateControl(XTP_COMMANDBARS_CREATECONTROL* pCreate) {
  if (!m_pSite || !m_pSite->GetSafeHwnd()) return FALSE;
  return m_pSite->SendMessage(WM_XTP_CREATECONTROL, 0, reinterpret_cast<LPARAM>(pCreate)) != 0;
}

void CXTPCommandBars::RecalcFrameLayout() {
  for (CXTPCommandBar* bar : m_bars) bar->OnRecalcLayout();
  if (m_pSite && m_pSite->GetSafeHwnd()) m_pSite->RecalcLayout();
}

BOOL CXTPCommandBars::PreTranslateFrameMessage(MSG* pMsg) {
  if (!pMsg || pMsg->message != WM_SYSKEYDOWN) return FALSE;
  UINT key = static_cast<UINT>(pMsg->wParam);
  bool letter = (key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9');
  if (!letter) return FALSE;
  for (CXTPCommandBar* bar : m_bars) {
    if (!bar->GetSafeHwnd() || !bar->IsWindowVisible()) continue;
    CXTPControls* controls = bar->GetControls();
    for (int i = 0; i < controls->GetCount(); ++i) {
      CXTPControl* c = controls->GetAt(i);
      if (!c->IsVisible() || !c->GetEnabled()) continue;
      CString caption = c->GetCaption();
      int amp = caption.Find('&');
      while (amp >= 0 && amp + 1 < caption.GetLength() && caption[amp + 1] == '&') amp = caption.Find('&', amp + 2);
      if (amp < 0 || amp + 1 >= caption.GetLength()) continue;
      char mnemonic = caption[amp + 1];
      if (mnemonic >= 'a' && mnemonic <= 'z') mnemonic = static_cast<char>(mnemonic - 'a' + 'A');
      if (static_cast<UINT>(static_cast<unsigned char>(mnemonic)) != key) continue;
      bar->ExecuteControl(c, FALSE);
      return TRUE;
    }
  }
  return FALSE;
}
