// MFC's CToolBar on the command bars' painted bar: buttons from a toolbar resource, docked
// at the top of its frame, separators that the program widens to carry its own controls
// (SetButtonInfo with TBBS_SEPARATOR, then a child window placed at GetItemRect), tooltips
// from the string table (the text after '\n', cut at 80 bytes). A click is WM_COMMAND to the
// frame; the buttons take part in the idle update.
#pragma once

#include <set>

#include "platform/ui/CommandBars.h"

#define TBBS_BUTTON 0x0000
#define TBBS_SEPARATOR 0x0001
#define TBBS_CHECKBOX 0x0002
#define TBBS_DISABLED 0x0400
#define TBBS_CHECKED 0x0100
#define TBBS_INDETERMINATE 0x00100000
#define TBSTYLE_FLAT 0x0800
#define TBSTYLE_TRANSPARENT 0x8000

class CToolBar : public CXTPToolBar {
 public:
  BOOL Create(CWnd* pParentWnd, DWORD dwStyle = WS_CHILD | WS_VISIBLE | CBRS_TOP, UINT nID = AFX_IDW_TOOLBAR);
  BOOL CreateEx(CWnd* pParentWnd, DWORD dwCtrlStyle = TBSTYLE_FLAT,
                DWORD dwStyle = WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP, CRect rcBorders = CRect(0, 0, 0, 0),
                UINT nID = AFX_IDW_TOOLBAR);
  // One item per entry of the resource, separators included (indexes follow the resource).
  BOOL LoadToolBar(UINT nIDResource);
  int GetCount() const { return m_controls.GetCount(); }
  int CommandToIndex(UINT nIDFind) const;
  UINT GetItemID(int nIndex) const;
  void GetItemRect(int nIndex, LPRECT lpRect) const;
  UINT GetButtonStyle(int nIndex) const;
  void SetButtonStyle(int nIndex, UINT nStyle);
  void GetButtonInfo(int nIndex, UINT& nID, UINT& nStyle, int& iImage) const;
  // A separator of the width carries a control of the id; a button gets the id and style.
  void SetButtonInfo(int nIndex, UINT nID, UINT nStyle, int iImage);
  void EnableDocking(DWORD) {}
  CString GetButtonTooltip(int nIndex) const;

  DECLARE_DYNAMIC(CToolBar)

 protected:
  bool IsSeparator(const CXTPControl* c) const { return c->GetType() == xtpControlLabel; }
  std::set<int> m_indeterminate;  // the ids of buttons in the indeterminate state
};
