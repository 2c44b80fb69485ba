/*
 * Gives bars their docking, idle update, command routing and tooltips. CreateBar records the
 * docking side and makes a child window of zero size; WM_SIZEPARENT later places it, with the size
 * taken from the virtual CalcFixedLayout. The idle message reaches the derived bar through
 * OnUpdateCmdUI, while CBarCmdUI hands item states to callbacks and remembers whether one reported
 * a change. Commands go out through GetCommandTarget, whether they come from a child control or
 * from SendCommand.
 */
#include "platform/ui/ControlBar.h"

#include "platform/ui/Dc.h"
#include "platform/ui/Face.h"
#include "platform/ui/UiText.h"

IMPLEMENT_DYNAMIC(CControlBar, CWnd)

BEGIN_MESSAGE_MAP(CControlBar, CWnd)
  ON_MESSAGE(WM_SIZEPARENT, OnSizeParent)
  ON_MESSAGE(WM_IDLEUPDATECMDUI, OnIdleUpdateCmdUI)
  ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

CControlBar::CControlBar() = default;
CControlBar::~CControlBar() = default;

BOOL CControlBar::CreateBar(CWnd* pParentWnd, DWORD dwStyle, UINT nID, LPCSTR lpszTitle) {
  if (!pParentWnd || !pParentWnd->GetSafeHwnd()) return FALSE;
  m_dwStyle = dwStyle & CBRS_ALIGN_ANY;
  if (!m_dwStyle) m_dwStyle = CBRS_ALIGN_TOP;
  // The bar bits must not reach Create as window styles: CBRS_GRIPPER, for one, has the value
  // Windows gives WS_DLGFRAME. WS_VISIBLE is not added here, so the caller has to pass it for a
  // bar that shows at once.
  DWORD windowStyle = (dwStyle & ~CBRS_ALIGN_ANY & ~(CBRS_TOOLTIPS | CBRS_FLYBY | CBRS_SIZE_DYNAMIC | CBRS_GRIPPER)) |
                      WS_CHILD | WS_CLIPSIBLINGS;
  return Create(nullptr, lpszTitle ? lpszTitle : "", windowStyle, CRect(0, 0, 0, 0), pParentWnd, nID);
}

CSize CControlBar::CalcFixedLayout(BOOL, BOOL bHorz) { return bHorz ? CSize(0, 24) : CSize(24, 0); }

LRESULT CControlBar::OnSizeParent(WPARAM, LPARAM lParam) {
  auto* layout = reinterpret_cast<AFX_SIZEPARENTPARAMS*>(lParam);
  // A hidden bar leaves the free rectangle untouched, so the bars after it and the left-over child
  // get its room.
  if (!(GetStyle() & WS_VISIBLE)) return 0;
  CSize size = CalcFixedLayout(layout->bStretch, IsHorz());
  CRect mine(layout->rect);
  if (m_dwStyle & CBRS_ALIGN_TOP) {
    // With 800 x 600 free and a height of 24, a top bar takes 0..24, the free rectangle then
    // starts at 24, and sizeTotal.cy grows by 24. The next bar docks against what is left.
    mine.bottom = mine.top + size.cy;
    layout->rect.top = mine.bottom;
    layout->sizeTotal.cy += size.cy;
  } else if (m_dwStyle & CBRS_ALIGN_BOTTOM) {
    mine.top = mine.bottom - size.cy;
    layout->rect.bottom = mine.top;
    layout->sizeTotal.cy += size.cy;
  } else if (m_dwStyle & CBRS_ALIGN_LEFT) {
    mine.right = mine.left + size.cx;
    layout->rect.left = mine.right;
    layout->sizeTotal.cx += size.cx;
  } else {
    mine.left = mine.right - size.cx;
    layout->rect.right = mine.left;
    layout->sizeTotal.cx += size.cx;
  }
  AfxRepositionWindow(layout, m_hWnd, &mine);
  return 0;
}

LRESULT CControlBar::OnIdleUpdateCmdUI(WPARAM wParam, LPARAM) {
  if (!(GetStyle() & WS_VISIBLE)) return 0;
  CFrameWnd* target = GetParentFrame();
  if (target) OnUpdateCmdUI(target, static_cast<BOOL>(wParam));
  return 0;
}

BOOL CControlBar::OnEraseBkgnd(CDC*) { return TRUE; }  // OnPaint fills everything

CWnd* CControlBar::GetCommandTarget() const {
  CWnd* frame = GetParentFrame();
  return frame ? frame : GetParent();
}

BOOL CControlBar::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (CWnd::OnCommand(wParam, lParam)) return TRUE;
  CWnd* target = GetCommandTarget();
  // A zero lParam means a menu or accelerator command, not a control's notification, so it is not
  // passed on. The test against this keeps the bar from sending the command to itself without end.
  if (!lParam || !target || target == this) return FALSE;
  target->SendMessage(WM_COMMAND, wParam, lParam);
  return TRUE;
}

void CControlBar::SendCommand(UINT nID) const {
  CWnd* target = GetCommandTarget();
  // An id of 0 is ID_SEPARATOR and sends nothing.
  if (target && nID) target->SendMessage(WM_COMMAND, MAKEWPARAM(nID, 0), 0);
}

HFONT CControlBar::BarFont() { return static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT)); }

void CControlBar::ShowTooltip(const CString& text) {
  CString cut = UiCutTooltip(text);
  if (cut == m_shownTooltip) return;
  m_shownTooltip = cut;
  UiRef w = UiFind(m_hWnd);
  if (!w) return;
  QString q = UiQString(cut);
  UiPostFace(w, [q](QWidget* face) { face->setToolTip(q); });
}

CString UiCutTooltip(const CString& text, int nMax) {
  if (text.GetLength() <= nMax) return text;
  int i = 0;
  LPCSTR s = text;
  // Step over whole characters: a GBK lead byte takes its trail byte with it.
  while (i < text.GetLength()) {
    int step = (static_cast<unsigned char>(s[i]) >= 0x81 && i + 1 < text.GetLength()) ? 2 : 1;
    // With nMax 80, 79 ASCII bytes and then a double-byte character stop at i = 79, since 79 + 2
    // exceeds 80; the result is 79 bytes.
    if (i + step > nMax) break;
    i += step;
  }
  return text.Left(i);
}

void CBarCmdUI::Enable(BOOL bOn) {
  m_bEnabled = bOn;
  m_bEnableChanged = TRUE;
  // The flag is only ever raised here, so a later call that changes nothing cannot hide an earlier
  // change.
  if (onEnable && onEnable(bOn)) m_bChanged = true;
}

void CBarCmdUI::SetCheck(int nCheck) {
  m_nCheck = nCheck;
  if (onCheck && onCheck(nCheck)) m_bChanged = true;
}

void CBarCmdUI::SetText(LPCSTR lpszText) {
  m_strText = lpszText;
  m_bTextChanged = TRUE;
  if (onText && onText(CString(lpszText ? lpszText : ""))) m_bChanged = true;
}
