/*
 * Builds the row of controls, places it for the bar's width and turns button clicks into calls on
 * the frame. The controls start with empty rectangles; WM_SIZE then reaches PlaceControls, which
 * holds the whole layout. OnCommand does nothing of its own: it picks a frame method by control
 * id, so the state of the move stays with the frame.
 */
#include "pictures/windows/GoodsDescImageOperateWnd.h"

#include "pictures/PicturesHost.h"
#include "pictures/windows/GoodsDescImageManageFrame.h"

BEGIN_MESSAGE_MAP(CGoodsDescImageOperateWnd, CWnd)
  ON_WM_CREATE()
  ON_WM_SIZE()
END_MESSAGE_MAP()

int CGoodsDescImageOperateWnd::OnCreate(LPCREATESTRUCT lpCreateStruct) {
  if (CWnd::OnCreate(lpCreateStruct) == -1) return -1;
  const CRect none(0, 0, 0, 0);
  const DWORD visible = WS_CHILD | WS_VISIBLE;
  // Creation stops at the first control that fails, and -1 makes the bar's own creation fail. The
  // progress bar lacks WS_VISIBLE, so the hint is what shows at first.
  if (!m_wndSelectAll.Create("全选", visible | BS_PUSHBUTTON, none, this, IDC_DESCIMAGE_SELECT_ALL) ||
      !m_wndInvert.Create("否选", visible | BS_PUSHBUTTON, none, this, IDC_DESCIMAGE_INVERT) ||
      !m_wndDuplicateCheck.Create("检测重图", visible | BS_CHECKBOX, none, this, IDC_DESCIMAGE_DUPLICATE_CHECK) ||
      !m_wndHint.Create("只对勾选的图片进行图片搬家（将图片上传到图片空间）", visible, none, this, IDC_DESCIMAGE_HINT) ||
      !m_wndProgress.Create(WS_CHILD | PBS_SMOOTH, none, this, IDC_DESCIMAGE_PROGRESS) ||
      !m_wndStart.Create("开始图片搬家", visible | BS_PUSHBUTTON, none, this, IDC_DESCIMAGE_START))
    return -1;
  // A BS_CHECKBOX button does not change its own mark on a click; the click just reaches the
  // frame's OnDuplicateCheck.
  m_wndDuplicateCheck.SetCheck(BST_CHECKED);
  IPicturesHost* host = GetPicturesHost();
  if (CFont* font = host ? host->NormalFont() : nullptr) {
    for (CWnd* control : {static_cast<CWnd*>(&m_wndSelectAll), static_cast<CWnd*>(&m_wndInvert),
                          static_cast<CWnd*>(&m_wndDuplicateCheck), static_cast<CWnd*>(&m_wndHint),
                          static_cast<CWnd*>(&m_wndProgress), static_cast<CWnd*>(&m_wndStart)})
      control->SetFont(font);
  }
  return 0;
}

void CGoodsDescImageOperateWnd::OnSize(UINT nType, int cx, int cy) {
  CWnd::OnSize(nType, cx, cy);
  if (nType == 1 /* SIZE_MINIMIZED */ || cy == 0) return;
  PlaceControls(cx);
}

// The hint and the progress bar share a place; each keeps its visibility.
void CGoodsDescImageOperateWnd::PlaceControls(int cx) {
  // The start button is created last, so its handle shows that the other controls exist too.
  if (!m_wndStart.GetSafeHwnd()) return;
  m_wndSelectAll.MoveWindow(5, 2, 60, 30);
  m_wndInvert.MoveWindow(70, 2, 60, 30);
  m_wndDuplicateCheck.MoveWindow(135, 2, 80, 30);
  // At cx = 800 the hint spans 220 to 670 and the start button 680 to 780.
  m_wndHint.MoveWindow(220, 2, cx - 350, 30);
  m_wndProgress.MoveWindow(220, 2, cx - 350, 30);
  m_wndStart.MoveWindow(cx - 120, 2, 100, 30);
}

BOOL CGoodsDescImageOperateWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (m_pFrame) {
    switch (LOWORD(wParam)) {
      case IDC_DESCIMAGE_SELECT_ALL: m_pFrame->OnSelectAll(); return TRUE;
      case IDC_DESCIMAGE_INVERT: m_pFrame->OnInvertSelection(); return TRUE;
      case IDC_DESCIMAGE_START: m_pFrame->OnStartOrCancel(); return TRUE;
      case IDC_DESCIMAGE_DUPLICATE_CHECK: m_pFrame->OnDuplicateCheck(); return TRUE;
      default: break;
    }
  }
  return CWnd::OnCommand(wParam, lParam);
}
