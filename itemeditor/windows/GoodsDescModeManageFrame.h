// CGoodsDescModeManageFrame ("宝贝描述模板管理"): the manager of the seller's description
// templates and common phrases. On the left a tab control with one tree per kind (add, rename,
// delete from a right-click menu, names edited in place), on the right the pane that edits the
// selected row. The shop frame owns it: closing the window only hides it, and the frame
// object outlives its window until the shop frame deletes it.
#pragma once

#include "platform/ui/Controls.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/Menu.h"
#include "platform/ui/SplitterWnd.h"

class CGoodsDescModeHtmlOperateWnd;

enum : UINT {
  IDC_DESCMODE_TEMPLATE_TREE = 4660,
  IDC_DESCMODE_PHRASE_TREE = 4661,
  ID_DESCMODE_ADD_TEMPLATE = 1125,
  ID_DESCMODE_DELETE_TEMPLATE = 1126,
  ID_DESCMODE_RENAME_TEMPLATE = 1127,
  ID_DESCMODE_ADD_PHRASE = 1225,
  ID_DESCMODE_DELETE_PHRASE = 1226,
  ID_DESCMODE_RENAME_PHRASE = 1227,
};

class CGoodsDescModeManageFrame : public CFrameWnd {
  DECLARE_DYNCREATE(CGoodsDescModeManageFrame)

 public:
  CGoodsDescModeManageFrame();
  ~CGoodsDescModeManageFrame() override;

  CTabCtrl& GetTabCtrl() { return m_wndTab; }
  CTreeCtrl& GetTemplateTree() { return m_wndTemplateTree; }
  CTreeCtrl& GetPhraseTree() { return m_wndPhraseTree; }
  CSplitterWnd& GetSplitter() { return m_wndSplitter; }
  CGoodsDescModeHtmlOperateWnd* GetPanel() const { return m_pPanel; }
  HTREEITEM GetCurrentItem() const { return m_hCurrent; }

  // Its owner destroys its window and deletes it.
  void PostNcDestroy() override {}
  BOOL OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext) override;

  DECLARE_MESSAGE_MAP()

 protected:
  void OnClose();
  void OnDestroy();
  void OnAddTemplate() { AddRow(1); }
  void OnAddPhrase() { AddRow(2); }
  void OnRenameTemplate() { RenameCurrent(m_wndTemplateTree); }
  void OnRenamePhrase() { RenameCurrent(m_wndPhraseTree); }
  void OnDeleteTemplate() { DeleteCurrent(1); }
  void OnDeletePhrase() { DeleteCurrent(2); }

  void FillTree(CTreeCtrl& tree, int type);
  void AddRow(int type);
  void RenameCurrent(CTreeCtrl& tree);
  void DeleteCurrent(int type);
  void BuildMenus();
  // The notifications of the tab control and of the trees; TRUE when handled.
  BOOL OnPaneNotify(NMHDR* header, LRESULT* result);
  void OnTreeRightClick(CTreeCtrl& tree, CMenu& menu, UINT addId, UINT renameId, UINT deleteId);
  BOOL OnEndLabelEdit(CTreeCtrl& tree, int type, NMTVDISPINFO* info);
  static LRESULT TabWndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
  static LRESULT SplitterWndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);

  WNDPROC m_pfnSplitterProc = nullptr;
  WNDPROC m_pfnTabProc = nullptr;
  CSplitterWnd m_wndSplitter;
  CTabCtrl m_wndTab;
  CTreeCtrl m_wndTemplateTree;
  CTreeCtrl m_wndPhraseTree;
  HTREEITEM m_hCurrent = nullptr;
  CMenu m_menuTemplate;
  CMenu m_menuPhrase;
  CGoodsDescModeHtmlOperateWnd* m_pPanel = nullptr;
};
