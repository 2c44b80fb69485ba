// Docking panes: CXTPDockingPaneManager arranges CXTPDockingPane windows around its site
// (a frame): docked on a side with a size (or as a tab beside a neighbour), floating in a
// window of their own, auto-hidden as a tab on the side that slides the pane out and back,
// or closed. Each pane shows one content window (Attach). Docked groups are our own child
// windows: a caption with the title, a close and a pin button, tabs when panes share the
// place, and an edge the pointer drags to resize; the manager lays them out in the site's
// RepositionBars (WM_SIZEPARENT) and leaves the client margin around the rest.
//
// The site hears of the panes through XTPWM_DOCKINGPANE_NOTIFY: XTP_DPN_SHOWWINDOW (lParam the
// pane) before a pane is shown, so it can give the pane its content, and XTP_DPN_ACTION
// (lParam an XTP_DOCKINGPANE_ACTION) before an action (which the site may cancel) and after
// it was completed. No layout is saved.
#pragma once

#include <memory>
#include <vector>

#include "platform/ui/ControlBar.h"

enum XTPDockingPaneDirection { xtpPaneDockLeft = 0, xtpPaneDockRight = 1, xtpPaneDockTop = 2, xtpPaneDockBottom = 3 };

enum XTPDockingPaneOptions {
  xtpPaneNoCloseable = 0x0001,
  xtpPaneNoHideable = 0x0002,
  xtpPaneNoFloatable = 0x0004,
  xtpPaneNoCaption = 0x0008,
};

// The actions a pane goes through; each "-ing" is announced before, each "-ed" after.
enum XTPDockingPaneAction {
  xtpPaneActionFloating = 0,
  xtpPaneActionFloated = 1,
  xtpPaneActionClosing = 2,
  xtpPaneActionClosed = 3,
  xtpPaneActionDocking = 4,
  xtpPaneActionDocked = 5,
  xtpPaneActionAttaching = 6,
  xtpPaneActionAttached = 7,
  xtpPaneActionPinning = 8,    // an auto-hidden pane docked again
  xtpPaneActionPinned = 9,
  xtpPaneActionCollapsing = 10,  // an auto-hidden pane slides back
  xtpPaneActionCollapsed = 11,
  xtpPaneActionExpanding = 12,   // an auto-hidden pane slides out
  xtpPaneActionExpanded = 13,
  xtpPaneActionUnpinning = 18,   // a docked pane becomes auto-hidden
  xtpPaneActionUnpinned = 19,
  xtpPaneActionShowing = 20,     // a closed pane opened again
  xtpPaneActionShown = 21,
};

#define XTPWM_DOCKINGPANE_NOTIFY (WM_USER + 9402)
#define XTP_DPN_SHOWWINDOW 1
#define XTP_DPN_ACTION 4

class CXTPDockingPane;
class CXTPDockingPaneManager;
class CDockingPaneGroupWnd;
class CDockingPaneAutoHideWnd;

struct XTP_DOCKINGPANE_ACTION {
  XTPDockingPaneAction action;
  CXTPDockingPane* pPane;
  BOOL bCancel;
};

// What a pane can be placed beside.
class CXTPDockingPaneBase {
 public:
  virtual ~CXTPDockingPaneBase() = default;
};

class CXTPDockingPane : public CXTPDockingPaneBase {
 public:
  int GetID() const { return m_nID; }
  void SetTitle(LPCSTR lpszTitle);
  CString GetTitle() const { return m_strTitle; }
  void SetOptions(DWORD dwOptions) { m_dwOptions = dwOptions; }
  DWORD GetOptions() const { return m_dwOptions; }
  // The content window, shown in the pane (made a child of whatever window shows the pane).
  void Attach(CWnd* pWnd);
  CWnd* GetChild() const { return m_pChild; }
  BOOL IsClosed() const { return m_state == State::Closed; }
  BOOL IsHidden() const { return m_state == State::AutoHide; }
  BOOL IsFloating() const { return m_state == State::Floating; }
  // Shown now: docked and selected in its group, floating, or slid out.
  BOOL IsVisible() const;
  XTPDockingPaneDirection GetDirection() const { return m_direction; }
  // The pane's place in the site's client coordinates (screen for a floating pane).
  CRect GetPaneRect() const;
  void Close();
  void Hide();
  void Select();
  CXTPDockingPaneManager* GetDockingPaneManager() const { return m_pManager; }

 private:
  friend class CXTPDockingPaneManager;
  friend class CDockingPaneGroupWnd;
  friend class CDockingPaneAutoHideWnd;
  enum class State { Docked, Floating, AutoHide, Closed };
  int m_nID = 0;
  CString m_strTitle;
  DWORD m_dwOptions = 0;
  CWnd* m_pChild = nullptr;
  State m_state = State::Docked;
  State m_stateBeforeClose = State::Docked;
  XTPDockingPaneDirection m_direction = xtpPaneDockLeft;
  CDockingPaneGroupWnd* m_pGroup = nullptr;  // the docked group it belongs to
  CDockingPaneGroupWnd* m_pFloat = nullptr;  // its floating window while floating
  CXTPDockingPaneManager* m_pManager = nullptr;
};

class CXTPDockingPaneManager : public CWnd {
 public:
  CXTPDockingPaneManager();
  ~CXTPDockingPaneManager() override;

  // Installs the manager on its site (a hidden child window that lays the panes out).
  BOOL InstallDockingPanes(CWnd* pSite);
  CWnd* GetSite() const { return m_pSite; }
  // The room left free around the site's client, each side.
  void SetClientMargin(int nMargin);
  int GetClientMargin() const { return m_nMargin; }
  // A new pane docked at the side, the rectangle's width (left, right) or height (top,
  // bottom) its size; with a neighbour the pane goes beside it on the neighbour's side.
  CXTPDockingPane* CreatePane(UINT nID, CRect rc, XTPDockingPaneDirection direction,
                              CXTPDockingPaneBase* pNeighbour = nullptr);
  CXTPDockingPane* FindPane(int nID) const;
  int GetPaneCount() const { return static_cast<int>(m_panes.size()); }
  // Shows the pane (opened again, selected, slid out when auto-hidden) and, when asked,
  // gives its content the focus.
  void ShowPane(int nID, BOOL bSetFocus = TRUE);
  void ShowPane(CXTPDockingPane* pPane, BOOL bSetFocus = TRUE);
  void ClosePane(int nID);
  void ClosePane(CXTPDockingPane* pPane);
  // Auto-hides a docked pane (its tab stays on the side), or slides an open one back.
  void HidePane(int nID);
  void HidePane(CXTPDockingPane* pPane);
  // Switches a pane between docked and auto-hidden (the caption's pin).
  void ToggleAutoHide(CXTPDockingPane* pPane);
  void FloatPane(CXTPDockingPane* pPane, CRect rc);
  void DockPane(CXTPDockingPane* pPane, XTPDockingPaneDirection direction, CXTPDockingPaneBase* pNeighbour = nullptr);
  // Puts the pane in the neighbour's place, as a tab.
  void AttachPane(CXTPDockingPane* pPane, CXTPDockingPaneBase* pNeighbour);
  BOOL IsPaneClosed(int nID) const;
  BOOL IsPaneHidden(int nID) const;
  BOOL IsPaneFloating(int nID) const;
  // The pane slid out of its auto-hide tab, or NULL.
  CXTPDockingPane* GetExpandedPane() const { return m_pExpanded; }
  // Lays the site out again.
  void RecalcFrameLayout();

  DECLARE_DYNAMIC(CXTPDockingPaneManager)
  DECLARE_MESSAGE_MAP()

 protected:
  friend class CXTPDockingPane;
  friend class CDockingPaneGroupWnd;
  friend class CDockingPaneAutoHideWnd;
  LRESULT OnSizeParent(WPARAM wParam, LPARAM lParam);
  // Announces an action; FALSE when the site cancelled it.
  BOOL Announce(XTPDockingPaneAction action, CXTPDockingPane* pPane);
  void Completed(XTPDockingPaneAction action, CXTPDockingPane* pPane);
  void NotifyShow(CXTPDockingPane* pPane);
  CDockingPaneGroupWnd* NewGroup(XTPDockingPaneDirection direction, int size, CDockingPaneGroupWnd* after);
  void Collapse();
  void Expand(CXTPDockingPane* pPane);
  CDockingPaneAutoHideWnd* AutoHidePanel(XTPDockingPaneDirection direction);
  void Refresh();

  CWnd* m_pSite = nullptr;
  int m_nMargin = 0;
  std::vector<std::unique_ptr<CXTPDockingPane>> m_panes;
  std::vector<CDockingPaneGroupWnd*> m_groups;  // docked groups in layout order
  std::vector<CDockingPaneGroupWnd*> m_floats;
  CDockingPaneAutoHideWnd* m_panels[4] = {nullptr, nullptr, nullptr, nullptr};
  CDockingPaneGroupWnd* m_pSlide = nullptr;  // the window an auto-hidden pane slides out in
  CXTPDockingPane* m_pExpanded = nullptr;
  bool m_bLayoutQueued = false;
};
