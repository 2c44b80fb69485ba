// CGoodsCommendModeManageFrame: the recommendation-template manager, a top-level window with a
// toolbar (delete, edit), the saved templates in a list on the left and the selected one's
// HTML previewed on the right. Its list is filled once, at creation.
#pragma once

#include "platform/ui/CommandBars.h"
#include "platform/ui/Controls.h"
#include "platform/ui/SplitterWnd.h"

class CHtmlBrowse;

enum : UINT {
  ID_COMMEND_MANAGE_DELETE = 1124,
  ID_COMMEND_MANAGE_EDIT = 1125,
};

class CGoodsCommendModeManageFrame : public CXTPFrameWnd {
  DECLARE_DYNCREATE(CGoodsCommendModeManageFrame)

 public:
  CGoodsCommendModeManageFrame();
  ~CGoodsCommendModeManageFrame() override;

  CListBox* GetTemplateList() const { return m_pList; }
  CHtmlBrowse* GetPreview() const { return m_pPreview; }
  CSplitterWnd& GetSplitter() { return m_wndSplitter; }

  // The selected template's HTML in the preview.
  void ShowSelectedHtml();
  // Opens the selected template in its editor (simple for type 0, else advanced), without a
  // parent; after a save the preview shows it again.
  void EditSelectedTemplate();
  void OnDeleteTemplate();

  BOOL OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext) override;

  DECLARE_MESSAGE_MAP()

 protected:
  int OnCreate(LPCREATESTRUCT lpCreateStruct);
  void OnDestroy();
  LRESULT OnCreateControl(WPARAM wParam, LPARAM lParam);
  void OnListSelChange();
  void OnListDblClk();
  // The splitter's procedure while the frame lives: the list's commands go to the frame.
  static LRESULT SplitterWndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
  int SelectedId() const;

  CXTPSplitterWnd m_wndSplitter;
  CListBox* m_pList = nullptr;
  CHtmlBrowse* m_pPreview = nullptr;
  WNDPROC m_pfnSplitterProc = nullptr;
};
