// CXTPRibbonBar as this program uses it: no tabs, one row of command-bar controls under a top
// row that holds the system button (with its popup menu), the quick-access controls (a label
// naming the seller; the customise button hidden) and, with the frame theme on, the window's
// title and its minimise, maximise and close buttons.
#pragma once

#include "platform/ui/CommandBars.h"

#define SC_MINIMIZE 0xF020
#define SC_MAXIMIZE 0xF030
#define SC_CLOSE 0xF060
#define SC_RESTORE 0xF120

class CXTPRibbonBar : public CXTPToolBar {
 public:
  CXTPRibbonBar();
  ~CXTPRibbonBar() override;

  // The system button (a popup control whose menu the caller fills through SetCommandBar).
  CXTPControl* AddSystemButton(int nID = 0);
  CXTPControl* GetSystemButton() const { return m_pSystemButton.get(); }
  CXTPControls* GetQuickAccessControls() { return &m_quickAccess; }
  void ShowQuickAccessCustomizeButton(BOOL bShow) { m_bCustomize = bShow; Invalidate(); }
  BOOL IsQuickAccessCustomizeVisible() const { return m_bCustomize; }
  // The ribbon draws the frame's title and window buttons; the frame shows no caption of its
  // own and moves by the ribbon's title area (its borders still resize it).
  void EnableFrameTheme(BOOL bEnable = TRUE);
  BOOL IsFrameThemeEnabled() const { return m_bFrameTheme; }
  void SetTabsVisible(BOOL) {}  // the program's ribbon has no tabs
  // The places of the window buttons (client coordinates; empty without the frame theme).
  CRect GetWindowButtonRect(UINT nSysCommand) const;
  // The part of the top row that moves the frame (client coordinates; empty without the
  // frame theme): between the quick-access controls and the window buttons.
  CRect GetTitleRect() const;

  CXTPControl* HitTest(CPoint point) const override;
  void ExecuteControl(CXTPControl* pControl, BOOL bArrow) override;
  void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) override;

  DECLARE_DYNCREATE(CXTPRibbonBar)
  DECLARE_MESSAGE_MAP()

 protected:
  int TopOffset() const override { return kTopRow + 3; }
  void LayoutControls() override;
  void DrawBackground(CDC* pDC, const CRect& rc) override;
  void OnLButtonDownRibbon(UINT nFlags, CPoint point);
  // Tells the frame and the face layer what the frame theme asks of them.
  void ApplyFrameTheme();
  static constexpr int kTopRow = 26;

  std::unique_ptr<CXTPControl> m_pSystemButton;
  CXTPControls m_quickAccess;
  BOOL m_bCustomize = TRUE;
  BOOL m_bFrameTheme = FALSE;
  HWND m_hThemedFrame = nullptr;  // the frame whose caption the ribbon took
  CRect m_rcMoveArea;             // the title area last given to the face
};
