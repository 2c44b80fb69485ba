// The picture-space window's right pane: a frame with the report toolbar (173) over one item
// report of the picture view (item_state 0x20000) whose rows notify the top-level window.
// The toolbar's buttons go to the report; its thumbnails button asks the parent (the
// splitter) to switch, which it does not do.
#pragma once

#include "platform/ui/CommandBars.h"

class CGoodsReportCtrl;

class CTaobaoPictureReportFrame : public CXTPFrameWnd {
  DECLARE_DYNCREATE(CTaobaoPictureReportFrame)

 public:
  CTaobaoPictureReportFrame();
  ~CTaobaoPictureReportFrame() override;

  CGoodsReportCtrl* GetReportCtrl() const { return m_pReport; }

  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
  BOOL OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext) override;
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

  DECLARE_MESSAGE_MAP()

 protected:
  int OnCreate(LPCREATESTRUCT lpCreateStruct);
  void OnDestroy();
  void OnShowWindow(BOOL bShow, UINT nStatus);
  LRESULT OnCreateControl(WPARAM wParam, LPARAM lParam);
  void OnForwardCommand(UINT nID);
  void OnUpdateForwardCommand(CCmdUI* pCmdUI);
  void OnThumbnails();

  CGoodsReportCtrl* m_pReport = nullptr;
};
