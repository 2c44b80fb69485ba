#include "platform/ui/ToolBar.h"

IMPLEMENT_DYNAMIC(CToolBar, CXTPToolBar)

namespace {
constexpr int kSeparatorWidth = 8;
}

BOOL CToolBar::Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID) {
  if (!CreateBar(pParentWnd, dwStyle, nID)) return FALSE;
  OnRecalcLayout();
  return TRUE;
}

BOOL CToolBar::CreateEx(CWnd* pParentWnd, DWORD, DWORD dwStyle, CRect, UINT nID) { return Create(pParentWnd, dwStyle, nID); }

BOOL CToolBar::LoadToolBar(UINT nIDResource) {
  const ToolBarTemplate* t = AfxFindToolBarTemplate(nIDResource);
  if (!t) return FALSE;
  GetImageManager()->SetIcons(nIDResource);
  m_controls.RemoveAll();
  for (int i = 0; i < t->count; ++i) {
    UINT id = t->items[i];
    // A separator is an item of its own, so the program's indexes match the resource's.
    CXTPControl* c = m_controls.Add(id ? xtpControlButton : xtpControlLabel, static_cast<int>(id));
    if (!id && c) {
      c->SetCaption("");
      c->SetWidth(kSeparatorWidth);
    }
  }
  OnRecalcLayout();
  if (CFrameWnd* frame = GetParentFrame()) frame->RecalcLayout();
  return TRUE;
}

int CToolBar::CommandToIndex(UINT nIDFind) const {
  for (int i = 0; i < m_controls.GetCount(); ++i) {
    if (static_cast<UINT>(m_controls.GetAt(i)->GetID()) == nIDFind) return i;
  }
  return -1;
}

UINT CToolBar::GetItemID(int nIndex) const {
  CXTPControl* c = m_controls.GetAt(nIndex);
  return c ? static_cast<UINT>(c->GetID()) : 0;
}

void CToolBar::GetItemRect(int nIndex, LPRECT lpRect) const {
  if (!lpRect) return;
  CXTPControl* c = m_controls.GetAt(nIndex);
  *lpRect = c ? c->GetRect() : CRect();
}

UINT CToolBar::GetButtonStyle(int nIndex) const {
  CXTPControl* c = m_controls.GetAt(nIndex);
  if (!c) return 0;
  if (IsSeparator(c)) return TBBS_SEPARATOR;
  return (c->GetEnabled() ? 0 : TBBS_DISABLED) | (c->GetChecked() ? TBBS_CHECKED : 0) |
         (m_indeterminate.count(c->GetID()) ? TBBS_INDETERMINATE : 0);
}

void CToolBar::SetButtonStyle(int nIndex, UINT nStyle) {
  CXTPControl* c = m_controls.GetAt(nIndex);
  if (!c || IsSeparator(c)) return;
  c->SetEnabled(!(nStyle & TBBS_DISABLED));
  c->SetChecked((nStyle & TBBS_CHECKED) != 0);
  if (nStyle & TBBS_INDETERMINATE) m_indeterminate.insert(c->GetID());
  else m_indeterminate.erase(c->GetID());
}

void CToolBar::GetButtonInfo(int nIndex, UINT& nID, UINT& nStyle, int& iImage) const {
  nID = GetItemID(nIndex);
  nStyle = GetButtonStyle(nIndex);
  CXTPControl* c = m_controls.GetAt(nIndex);
  iImage = c && IsSeparator(c) ? c->GetWidth() : nIndex;
}

void CToolBar::SetButtonInfo(int nIndex, UINT nID, UINT nStyle, int iImage) {
  if (nIndex < 0 || nIndex >= m_controls.GetCount()) return;
  bool separator = (nStyle & TBBS_SEPARATOR) != 0;
  CXTPControl* c = m_controls.GetAt(nIndex);
  if (IsSeparator(c) != separator) {
    m_controls.Remove(nIndex);
    c = m_controls.Add(separator ? xtpControlLabel : xtpControlButton, static_cast<int>(nID), nullptr, nIndex);
  }
  c->SetID(static_cast<int>(nID));
  if (separator) {
    // For a separator the image is its width (Windows' rule): the room of the carried control.
    c->SetCaption("");
    c->SetWidth(iImage > 0 ? iImage : kSeparatorWidth);
  }
  OnRecalcLayout();
}

CString CToolBar::GetButtonTooltip(int nIndex) const {
  CXTPControl* c = m_controls.GetAt(nIndex);
  return c && !IsSeparator(c) ? UiCutTooltip(c->GetTooltip()) : CString();
}
