// CXTPStatusBar: the status bar at the bottom of a frame (id AFX_IDW_STATUS_BAR, 59393). Its
// panes are made from indicator ids whose string-table texts are their first texts; a pane
// has a width, a style (a stretch pane takes what the others leave), a text that the idle
// update (CCmdUI) or SetPaneText changes, may host a window (a button, a combo box, a
// progress bar) placed over it, and may be hidden.
#pragma once

#include <vector>

#include "platform/ui/ControlBar.h"

#define SBPS_NORMAL 0x0000
#define SBPS_NOBORDERS 0x0100
#define SBPS_POPOUT 0x0200
#define SBPS_OWNERDRAW 0x1000
#define SBPS_DISABLED 0x04000000
#define SBPS_STRETCH 0x08000000

class CXTPStatusBar : public CControlBar {
 public:
  CXTPStatusBar();
  ~CXTPStatusBar() override;

  BOOL Create(CWnd* pParentWnd, DWORD dwStyle = WS_CHILD | WS_VISIBLE | CBRS_BOTTOM, UINT nID = AFX_IDW_STATUS_BAR);
  // One pane per id, its text the id's string-table text (ID_SEPARATOR: an empty stretch pane);
  // FALSE when an id has no text.
  BOOL SetIndicators(const UINT* lpIDArray, int nIDCount);
  int GetCount() const { return static_cast<int>(m_panes.size()); }
  // The index of the pane with the id, -1 when none has it.
  int CommandToIndex(UINT nIDFind) const;
  UINT GetItemID(int nIndex) const;
  BOOL SetPaneText(int nIndex, LPCSTR lpszNewText, BOOL bUpdate = TRUE);
  CString GetPaneText(int nIndex) const;
  void SetPaneInfo(int nIndex, UINT nID, UINT nStyle, int cxWidth);
  void GetPaneInfo(int nIndex, UINT& nID, UINT& nStyle, int& cxWidth) const;
  UINT GetPaneStyle(int nIndex) const;
  void SetPaneStyle(int nIndex, UINT nStyle);
  void SetPaneWidth(int nIndex, int cxWidth);
  int GetPaneWidth(int nIndex) const;
  // The pane's place in the bar's client area (empty for a hidden pane).
  void GetItemRect(int nIndex, LPRECT lpRect) const;
  // The pane with the id hosts the window (a child of the bar), placed over the pane; with
  // bAutoDestroy the bar destroys it with itself.
  BOOL AddControl(CWnd* pWnd, UINT nID, BOOL bAutoDestroy = FALSE);
  CWnd* GetPaneControl(int nIndex) const;
  // Hides or shows a pane: the others take its room.
  void SetPaneVisible(int nIndex, BOOL bVisible);
  BOOL IsPaneVisible(int nIndex) const;

  CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override;
  void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) override;

  DECLARE_DYNAMIC(CXTPStatusBar)
  DECLARE_MESSAGE_MAP()

 protected:
  struct Pane {
    UINT id = 0;
    UINT style = 0;
    int width = 0;
    CString text;
    bool visible = true;
    CWnd* control = nullptr;
    bool autoDestroy = false;
  };
  void OnPaint();
  void OnSize(UINT nType, int cx, int cy);
  void OnDestroy();
  void Layout();
  void InvalidatePane(int nIndex);
  int TextWidth(const CString& text) const;
  bool ValidIndex(int nIndex) const { return nIndex >= 0 && nIndex < GetCount(); }

  std::vector<Pane> m_panes;
  std::vector<CRect> m_rects;
};

// MFC's status bar is the same bar.
class CStatusBar : public CXTPStatusBar {};
