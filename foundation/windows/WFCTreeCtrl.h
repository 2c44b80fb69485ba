// CWFCTreeCtrl: a tree control with check boxes that tells its parent when the user clicks an
// item's check box (after the check has changed), with message 1133: wParam the control's id,
// lParam the item.
#pragma once

#include "platform/ui/Controls.h"

#define WM_TREE_CHECKBOX_CLICKED (WM_USER + 109)

class CWFCTreeCtrl : public CTreeCtrl {
 public:
  DECLARE_DYNCREATE(CWFCTreeCtrl)
  DECLARE_MESSAGE_MAP()

 protected:
  void OnLButtonDown(UINT nFlags, CPoint point);
};
