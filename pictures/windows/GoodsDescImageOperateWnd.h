// CGoodsDescImageOperateWnd: the button bar of the description picture mover: select all,
// invert, the duplicate check, the hint (or, while moving, the progress bar) and the
// start / cancel / close button. Every command goes to its frame.
#pragma once

#include "platform/ui/Controls.h"
#include "platform/ui/Wnd.h"

class CGoodsDescImageManageFrame;

enum : UINT {
  IDC_DESCIMAGE_SELECT_ALL = 6401,
  IDC_DESCIMAGE_INVERT = 6402,
  IDC_DESCIMAGE_START = 6403,
  IDC_DESCIMAGE_DUPLICATE_CHECK = 6404,
  IDC_DESCIMAGE_HINT = 1647,
  IDC_DESCIMAGE_PROGRESS = 1626,
};

class CGoodsDescImageOperateWnd : public CWnd {
 public:
  CGoodsDescImageOperateWnd() = default;

  void SetFrame(CGoodsDescImageManageFrame* frame) { m_pFrame = frame; }

  CButton m_wndSelectAll;
  CButton m_wndInvert;
  CButton m_wndDuplicateCheck;
  CStatic m_wndHint;
  CProgressCtrl m_wndProgress;
  CButton m_wndStart;

  DECLARE_MESSAGE_MAP()

 protected:
  int OnCreate(LPCREATESTRUCT lpCreateStruct);
  void OnSize(UINT nType, int cx, int cy);
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  // The controls' places for the bar's width.
  void PlaceControls(int cx);

  CGoodsDescImageManageFrame* m_pFrame = nullptr;
};
