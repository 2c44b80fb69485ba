#pragma once
// CBatchUpdateGoodsOperateWnd: the 25-pixel bar along the bottom of the batch editor, with the
// confirm and cancel buttons and the progress bar of loading and saving.

#include "platform/ui/Controls.h"

class CBatchUpdateGoodsFrame;

class CBatchUpdateGoodsOperateWnd : public CWnd {
 public:
  enum Id : UINT { kBarId = 8995, kConfirm = 1, kCancel = 2, kProgress = 22102 };

  CBatchUpdateGoodsOperateWnd();
  ~CBatchUpdateGoodsOperateWnd() override;

  // The bar as a child of the frame; the frame then sets itself as the owner.
  BOOL Create(CWnd* parent);
  void SetOwnerFrame(CBatchUpdateGoodsFrame* frame) { m_pFrame = frame; }
  CProgressCtrl& GetProgressCtrl() { return m_wndProgress; }
  CButton& GetConfirmButton() { return m_wndConfirm; }
  CButton& GetCancelButton() { return m_wndCancel; }

  DECLARE_MESSAGE_MAP()

 protected:
  int OnCreate(LPCREATESTRUCT lpCreateStruct);
  void OnSize(UINT nType, int cx, int cy);
  // The frame may be gone when these return: they touch nothing of the bar afterwards.
  void OnConfirm();
  void OnCancel();

  CBatchUpdateGoodsFrame* m_pFrame = nullptr;
  CButton m_wndConfirm;
  CButton m_wndCancel;
  CProgressCtrl m_wndProgress;
};
