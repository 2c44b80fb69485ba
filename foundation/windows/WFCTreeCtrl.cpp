#include "foundation/windows/WFCTreeCtrl.h"

IMPLEMENT_DYNCREATE(CWFCTreeCtrl, CWnd)

BEGIN_MESSAGE_MAP(CWFCTreeCtrl, CTreeCtrl)
  ON_WM_LBUTTONDOWN()
END_MESSAGE_MAP()

void CWFCTreeCtrl::OnLButtonDown(UINT nFlags, CPoint point) {
  // The tree toggles the check first, so the parent reads the new state.
  CTreeCtrl::OnLButtonDown(nFlags, point);
  UINT flags = 0;
  HTREEITEM item = HitTest(point, &flags);
  if (flags & TVHT_ONITEMSTATEICON) {
    if (CWnd* parent = GetParent()) {
      parent->SendMessage(WM_TREE_CHECKBOX_CLICKED, static_cast<WPARAM>(GetDlgCtrlID()), reinterpret_cast<LPARAM>(item));
    }
  }
}
