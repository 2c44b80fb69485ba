// CGoodsMulPicManageFrame "宝贝多图管理": the picture links of the shop's on-sale items. The
// shop categories in a tree on the left; on the right the items of the node double-clicked
// (a list, or their thumbnails), the links of the current item (its main picture first, which
// is never stored with the links) and a preview of the links as the 750-pixel picture block.
// The links are added, edited, deleted, cleared and replaced (plainly or by a pattern) from
// the links list's menu; the item menu opens the item's page or its detail window. Every open
// window is independent and deletes itself when closed; everything runs on its thread.
#pragma once

#include "platform/ui/Controls.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/ListCtrl.h"
#include "platform/ui/Menu.h"
#include "platform/ui/SplitterWnd.h"

class CGoodsICONFrame;
class CHtmlBrowse;

#define IDC_MULPIC_ITEMLIST 4660

// The commands of the links menu and the item menu.
enum : UINT {
  ID_PICLINK_ADD_WEB = 101,
  ID_PICLINK_ADD_LOCAL = 102,
  ID_PICLINK_EDIT = 103,
  ID_PICLINK_DELETE = 104,
  ID_PICLINK_CLEAR = 105,
  ID_PICLINK_REPLACE_ITEM = 106,
  ID_PICLINK_REPLACE_ALL = 203,
  ID_PICLINK_OPEN_PAGE = 201,
  ID_PICLINK_SHOW_DETAIL = 202,
};

class CGoodsMulPicManageFrame : public CFrameWnd {
  DECLARE_DYNCREATE(CGoodsMulPicManageFrame)

 public:
  CGoodsMulPicManageFrame();
  ~CGoodsMulPicManageFrame() override;

  // A new window over the parent, at the default place and size, shown; NULL when it could
  // not be made.
  static CGoodsMulPicManageFrame* Open(CWnd* parent);

  // Makes the item current and refills the links list and the preview: the main-picture row
  // (when the item is in the marketplace table) and the links in insertion order. The
  // number of main-picture rows (0 or 1) and of links.
  void BuildPicLinksHtml(const char* numIid, int* mainPictures = nullptr, int* links = nullptr);
  // The items a tree node lists into the item list and the thumbnails.
  void ShowNodeItems(HTREEITEM node);
  // An item row picked: its links shown and its two counts refreshed.
  void SelectItemRow(int row);
  // Tab 0 the item list, tab 1 the thumbnails.
  void ShowUpperView(int tab);

  // The commands (also reached through the menus).
  void OnAddWebLink();
  void OnAddLocalFiles();
  void OnEditLink();
  void OnDeleteLink();
  void OnClearLinks();
  void OnReplaceInItem() { ReplaceInLinks(FALSE); }
  void OnReplaceInAll() { ReplaceInLinks(TRUE); }
  void OnOpenItemPage();
  void OnShowItemDetail();

  CTreeCtrl& GetTree() { return m_wndTree; }
  CTabCtrl& GetTab() { return m_wndTab; }
  CListCtrl& GetItemList() { return m_wndItemList; }
  CListCtrl& GetLinkList() { return m_wndLinkList; }
  CGoodsICONFrame* GetIconFrame() const { return m_pIconFrame; }
  CHtmlBrowse* GetPreview() const { return m_pPreview; }
  CSplitterWnd& GetSplitter() { return m_wndSplitter; }
  const CString& GetCurrentItem() const { return m_strCurrentItem; }
  // The text last handed to the preview.
  const CString& GetPreviewHtml() const { return m_strHtml; }

  BOOL OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext) override;
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

  DECLARE_MESSAGE_MAP()

 protected:
  void OnDestroy();
  LRESULT OnThumbnailClick(WPARAM wParam, LPARAM lParam);
  LRESULT OnThumbnailDoubleClick(WPARAM wParam, LPARAM lParam);
  LRESULT OnSwitchMode(WPARAM wParam, LPARAM lParam);
  void OnUpdateLinkRowCommand(CCmdUI* pCmdUI);

  BOOL CreateLists();
  void BuildMenus();
  void PlaceUpperViews();
  void ReplaceInLinks(BOOL allItems);
  void OpenItemDetail(const CString& numIid);
  // Dialog 246 over a link row (1 or more); OK writes the name and address back.
  void EditLinkRow(int row);
  int SelectedLinkRow() const;
  // The procedure put in front of the splitters' and the tab control's while the frame lives:
  // their children's notifications come to the frame, and the tab's pages follow its size.
  static LRESULT PaneWndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
  void HookPane(CWnd& pane, WNDPROC& original);
  void UnhookPane(CWnd& pane, WNDPROC& original);

  CSplitterWnd m_wndSplitter;
  CSplitterWnd m_wndRightSplitter;
  CTreeCtrl m_wndTree;
  CTabCtrl m_wndTab;
  CListCtrl m_wndItemList;
  CListCtrl m_wndLinkList;
  CGoodsICONFrame* m_pIconFrame = nullptr;
  CHtmlBrowse* m_pPreview = nullptr;
  CMenu m_linksMenu;
  CMenu m_itemMenu;
  CString m_strCurrentItem;
  CString m_strHtml;
  int m_nMenuRow = -1;  // the links row the links menu was opened on
  WNDPROC m_pfnSplitterProc = nullptr;
  WNDPROC m_pfnRightSplitterProc = nullptr;
  WNDPROC m_pfnTabProc = nullptr;
};
