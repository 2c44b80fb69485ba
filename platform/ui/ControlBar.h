// CControlBar: what every bar and pane window of this layer shares. A bar is a child window
// of its frame with an id in the bar range; in the frame's RepositionBars (WM_SIZEPARENT) it
// takes a strip off the free rectangle on its docking side, and in the thread's idle update
// (WM_IDLEUPDATECMDUI) it asks its frame for the state of its items through CCmdUI, painting
// again only what changed. Bars paint themselves with the GDI surface on their owner's thread.
#pragma once

#include <functional>

#include "platform/ui/ControlBarLayout.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/Geometry.h"

// Bar styles (the docking side and what the bar shows).
#define CBRS_ALIGN_LEFT 0x1000L
#define CBRS_ALIGN_TOP 0x2000L
#define CBRS_ALIGN_RIGHT 0x4000L
#define CBRS_ALIGN_BOTTOM 0x8000L
#define CBRS_ALIGN_ANY 0xF000L
#define CBRS_TOOLTIPS 0x0010L
#define CBRS_FLYBY 0x0020L
#define CBRS_SIZE_DYNAMIC 0x0400L
#define CBRS_GRIPPER 0x00400000L
#define CBRS_LEFT (CBRS_ALIGN_LEFT)
#define CBRS_TOP (CBRS_ALIGN_TOP)
#define CBRS_RIGHT (CBRS_ALIGN_RIGHT)
#define CBRS_BOTTOM (CBRS_ALIGN_BOTTOM)

#define AFX_IDW_CONTROLBAR_FIRST 0xE800
#define AFX_IDW_CONTROLBAR_LAST 0xE8FF
#define AFX_IDW_TOOLBAR 0xE800
#define AFX_IDW_DOCKBAR_TOP 0xE81B
#define ID_SEPARATOR 0

// Longest tooltip a bar shows, in bytes (longer texts are cut at a whole character).
#define UI_TOOLTIP_MAX 80

class CControlBar : public CWnd {
 public:
  CControlBar();
  ~CControlBar() override;

  // The bar's size on its side: its height for a top or bottom bar, its width for a side bar.
  virtual CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz);
  // Asks pTarget for the state of every item (the idle update).
  virtual void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) = 0;

  DWORD GetBarStyle() const { return m_dwStyle; }
  void SetBarStyle(DWORD dwStyle) { m_dwStyle = dwStyle; }
  BOOL IsHorz() const { return (m_dwStyle & (CBRS_ALIGN_LEFT | CBRS_ALIGN_RIGHT)) == 0; }
  // Where WM_COMMAND of the bar's items goes: the frame that holds the bar.
  CWnd* GetCommandTarget() const;
  // Sends the command to the frame on the bar's (and so the frame's) thread.
  void SendCommand(UINT nID) const;
  // Sets the face's tooltip when it changes (the text is cut at UI_TOOLTIP_MAX bytes).
  void ShowTooltip(const CString& text);
  // Commands of controls the bar carries (a toolbar's combo boxes and buttons) that the bar
  // itself leaves go on to the command target, as MFC's bars hand them to their owner.
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

  DECLARE_DYNAMIC(CControlBar)
  DECLARE_MESSAGE_MAP()

 protected:
  BOOL CreateBar(CWnd* pParentWnd, DWORD dwStyle, UINT nID, LPCSTR lpszTitle = nullptr);
  LRESULT OnSizeParent(WPARAM wParam, LPARAM lParam);
  LRESULT OnIdleUpdateCmdUI(WPARAM wParam, LPARAM lParam);
  BOOL OnEraseBkgnd(CDC* pDC);
  // The bar font (the interface font of the layer).
  static HFONT BarFont();

  DWORD m_dwStyle = 0;
  CString m_shownTooltip;
};

// Cuts a tooltip text to at most nMax bytes, never in the middle of a double-byte character.
CString UiCutTooltip(const CString& text, int nMax = UI_TOOLTIP_MAX);

// The command-update item of a bar: Enable, SetCheck and SetText are written into the item
// through the callbacks; m_bChanged tells the bar to paint again.
class CBarCmdUI : public CCmdUI {
 public:
  std::function<bool(BOOL)> onEnable;        // true when the state changed
  std::function<bool(int)> onCheck;
  std::function<bool(const CString&)> onText;
  bool m_bChanged = false;
  void Enable(BOOL bOn = TRUE) override;
  void SetCheck(int nCheck = 1) override;
  void SetText(LPCSTR lpszText) override;
};
