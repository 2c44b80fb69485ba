// The picture-space window "宝贝图片空间管理": a frame with the "Standard" toolbar (199), a
// splitter holding an HTML view (column 0) and the item report frame (column 1), and a
// picture pane docked at the bottom, closed until a row's double click opens it. The main
// frame creates it hidden; the shop frame's command 33124 shows it. Its search and download
// commands answer nothing. Closing only hides it; it goes with the main frame.
#pragma once

#include "platform/ui/CommandBars.h"
#include "platform/ui/DockingPane.h"
#include "platform/ui/SplitterWnd.h"

#define ID_PICTURE_PANE 32831
#define IDR_PICTURE_SPACE_TOOLBAR 199

class CHtmlBrowse;
class CTaobaoPictureReportFrame;

class CTaobaoPictureManageFrame : public CXTPFrameWnd {
  DECLARE_DYNCREATE(CTaobaoPictureManageFrame)

 public:
  CTaobaoPictureManageFrame();
  ~CTaobaoPictureManageFrame() override;

  CXTPDockingPaneManager& GetPaneManager() { return m_paneManager; }
  CXTPDockingPane* GetPicturePane() const { return m_pPicturePane; }
  CSplitterWnd& GetSplitter() { return m_wndSplitter; }
  CHtmlBrowse* GetBrowse() const { return m_pBrowse; }
  CTaobaoPictureReportFrame* GetReportFrame() const { return m_pReportFrame; }

  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
  BOOL OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext) override;
  void RecalcLayout(BOOL bNotify = TRUE) override;

  DECLARE_MESSAGE_MAP()

 protected:
  int OnCreate(LPCREATESTRUCT lpCreateStruct);
  void OnDestroy();
  void OnClose();
  LRESULT OnCreateControl(WPARAM wParam, LPARAM lParam);
  LRESULT OnPaneNotify(WPARAM wParam, LPARAM lParam);
  LRESULT OnOpenItem(WPARAM wParam, LPARAM lParam);
  LRESULT OnFocusItem(WPARAM wParam, LPARAM lParam);
  // The search and download buttons: always available, and they answer nothing.
  void OnNothing() {}
  void OnUpdateNothing(CCmdUI*) {}

  static LRESULT SplitterWndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);

  CXTPDockingPaneManager m_paneManager;
  CXTPDockingPane* m_pPicturePane = nullptr;
  CSplitterWnd m_wndSplitter;
  CHtmlBrowse* m_pBrowse = nullptr;
  CTaobaoPictureReportFrame* m_pReportFrame = nullptr;
  WNDPROC m_pfnSplitterProc = nullptr;
  BOOL m_bCreatingPane = FALSE;
};
