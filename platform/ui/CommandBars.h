// The toolkit's command bars: CXTPCommandBars (the set of bars of one frame, its image store
// and paint theme), CXTPCommandBar / CXTPToolBar (a bar of controls, docked on a side of the
// frame) and CXTPControl (button, popup, split button, label). CXTPFrameWnd and
// CXTPMDIFrameWnd are frames that carry command bars.
//
// Bars are child windows of their frame, laid out by its RepositionBars and painted on the
// frame's thread. A click sends WM_COMMAND to the frame; a popup or the arrow of a split
// button opens its menu there (the choice arrives as WM_COMMAND too). Controls take part in
// the idle update (enable, check, caption); a bar paints again only when one changed. The
// command bars see the frame's keys before its accelerators (Alt + a caption's mnemonic).
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/ControlBar.h"
#include "platform/ui/ImageManager.h"
#include "platform/ui/MDIFrameWnd.h"
#include "platform/ui/Menu.h"

enum XTPControlType {
  xtpControlError = 0,
  xtpControlButton = 1,
  xtpControlPopup = 2,
  xtpControlButtonPopup = 3,
  xtpControlSplitButtonPopup = 4,
  xtpControlLabel = 8,
};

enum XTPButtonStyle {
  xtpButtonAutomatic = 0,
  xtpButtonCaption = 1,
  xtpButtonIcon = 2,
  xtpButtonIconAndCaption = 3,
  xtpButtonIconAndCaptionBelow = 4,
};

enum XTPBarPosition { xtpBarTop = 0, xtpBarBottom = 1, xtpBarLeft = 2, xtpBarRight = 3 };

// Control flags.
#define xtpFlagRightAlign 0x00000001
#define xtpFlagManualUpdate 0x00000002
#define xtpFlagNoMovable 0x00000004

// Sent to the frame for each control a toolbar resource makes (lParam: the
// XTP_COMMANDBARS_CREATECONTROL); the frame may change the control's type and look, and
// answers TRUE when it made the control itself (pControl set).
#define WM_XTP_CREATECONTROL (WM_USER + 9401)

class CXTPCommandBar;
class CXTPCommandBars;

class CXTPControl {
 public:
  CXTPControl(XTPControlType type, int nID);
  virtual ~CXTPControl();

  XTPControlType GetType() const { return m_type; }
  int GetID() const { return m_nID; }
  void SetID(int nID) { m_nID = nID; }
  // Text shown on the control; without one set, the string-table text of the id up to '\n'.
  void SetCaption(LPCSTR lpszCaption);
  CString GetCaption() const;
  // The tooltip: set, else the string-table text after '\n', else the caption.
  void SetTooltip(LPCSTR lpszTooltip);
  CString GetTooltip() const;
  // The description shown in the status bar: set, else the string-table text up to '\n'.
  void SetDescription(LPCSTR lpszDescription);
  CString GetDescription() const;
  void SetStyle(XTPButtonStyle style);
  XTPButtonStyle GetStyle() const { return m_style; }
  void SetWidth(int nWidth);
  int GetWidth() const { return m_nWidth; }
  void SetHeight(int nHeight);
  int GetHeight() const { return m_nHeight; }
  void SetBeginGroup(BOOL bBeginGroup);
  BOOL GetBeginGroup() const { return m_bBeginGroup; }
  void SetFlags(DWORD dwFlags);
  DWORD GetFlags() const { return m_dwFlags; }
  void SetEnabled(BOOL bEnabled);
  BOOL GetEnabled() const { return m_bEnabled; }
  void SetChecked(BOOL bChecked);
  BOOL GetChecked() const { return m_bChecked; }
  void SetVisible(BOOL bVisible);
  BOOL IsVisible() const { return m_bVisible; }
  // The icon is the image store's for this id (or for the icon id set here).
  void SetIconId(int nIconId);
  int GetIconId() const { return m_nIconId ? m_nIconId : m_nID; }
  // The menu of a popup or split button: a copy of the given one, kept by the control.
  void SetCommandBar(CMenu* pMenu);
  void SetCommandBar(HMENU hMenu);
  HMENU GetMenu() const { return m_hMenu; }
  // The shown-menu tooltip of the ribbon's drop-downs.
  void SetShowTooltipOfMenu(BOOL b) { m_bMenuTooltip = b; }
  // The place on the bar (bar client coordinates), empty while hidden.
  CRect GetRect() const { return m_rect; }
  CXTPCommandBar* GetParent() const { return m_pParent; }

 protected:
  friend class CXTPCommandBar;
  friend class CXTPControls;
  friend class CXTPRibbonBar;
  void Changed();

  XTPControlType m_type;
  int m_nID;
  CString m_strCaption, m_strTooltip, m_strDescription;
  bool m_bCaptionSet = false, m_bTooltipSet = false, m_bDescriptionSet = false;
  XTPButtonStyle m_style = xtpButtonAutomatic;
  int m_nWidth = 0, m_nHeight = 0, m_nIconId = 0;
  BOOL m_bBeginGroup = FALSE, m_bEnabled = TRUE, m_bChecked = FALSE, m_bVisible = TRUE, m_bMenuTooltip = FALSE;
  DWORD m_dwFlags = 0;
  HMENU m_hMenu = nullptr;
  CRect m_rect;
  CXTPCommandBar* m_pParent = nullptr;
};

// A popup or split button (the type says which).
class CXTPControlPopup : public CXTPControl {
 public:
  using CXTPControl::CXTPControl;
};

class CXTPControls {
 public:
  explicit CXTPControls(CXTPCommandBar* pParent) : m_pParent(pParent) {}
  ~CXTPControls();
  CXTPControls(const CXTPControls&) = delete;
  CXTPControls& operator=(const CXTPControls&) = delete;
  // Adds a control of the type at the end (or before the index); NULL for an unknown type.
  CXTPControl* Add(XTPControlType type, int nID, LPCSTR lpszParameter = nullptr, int nBefore = -1,
                   BOOL bTemporary = FALSE);
  int GetCount() const { return static_cast<int>(m_controls.size()); }
  CXTPControl* GetAt(int nIndex) const;
  CXTPControl* FindControl(int nID) const;
  CXTPControl* FindControl(XTPControlType type, int nID, BOOL bVisible, BOOL bRecursive) const;
  void Remove(int nIndex);
  void RemoveAll();

 private:
  friend class CXTPCommandBar;
  CXTPCommandBar* m_pParent;
  std::vector<std::unique_ptr<CXTPControl>> m_controls;
};

// The paint theme of the command bars; themes override what they draw differently.
class CXTPPaintManager {
 public:
  virtual ~CXTPPaintManager() = default;
  // The font of a control's caption; NULL: the bar font.
  virtual CFont* GetControlFont(CXTPControl* pControl);
};
class CXTPRibbonTheme : public CXTPPaintManager {};

// A bar of controls on one side of its frame.
class CXTPCommandBar : public CControlBar {
 public:
  CXTPCommandBar();
  ~CXTPCommandBar() override;

  CXTPControls* GetControls() { return &m_controls; }
  void SetTitle(LPCSTR lpszTitle) { m_strTitle = lpszTitle ? lpszTitle : ""; }
  CString GetTitle() const { return m_strTitle; }
  CXTPCommandBars* GetCommandBars() const { return m_pCommandBars; }
  // The command bars' image store, or the bar's own for a bar without command bars.
  CXTPImageManager* GetImageManager();
  XTPBarPosition GetPosition() const { return m_position; }
  // Lays the controls out again and paints (after controls were added or changed).
  void OnRecalcLayout();
  // The control under the point (client coordinates), or NULL.
  virtual CXTPControl* HitTest(CPoint point) const;
  // What a click on the control does: its command, or its menu.
  virtual void ExecuteControl(CXTPControl* pControl, BOOL bArrow);
  // Opens the menu of a popup or split button under the control; the choice reaches the
  // frame as WM_COMMAND.
  void TrackControlMenu(CXTPControl* pControl);
  // The controls that found no room on the bar, in their order, and the button at the bar's
  // end that lists them (empty while every control fits).
  const std::vector<CXTPControl*>& GetOverflowControls() const { return m_overflow; }
  CRect GetOverflowRect() const { return m_rcOverflow; }
  // Opens the menu of the controls without room (their commands, and their menus as
  // submenus); the choice reaches the frame as WM_COMMAND.
  void TrackOverflowMenu();

  CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override;
  void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) override;

  DECLARE_DYNAMIC(CXTPCommandBar)
  DECLARE_MESSAGE_MAP()

 protected:
  friend class CXTPCommandBars;
  friend class CXTPControl;
  friend class CXTPControls;
  void OnPaint();
  void OnSize(UINT nType, int cx, int cy);
  void OnLButtonDown(UINT nFlags, CPoint point);
  void OnLButtonUp(UINT nFlags, CPoint point);
  void OnMouseMove(UINT nFlags, CPoint point);
  // The rows' height and the controls' places.
  virtual int RowHeight() const;
  virtual void LayoutControls();
  virtual void DrawBackground(CDC* pDC, const CRect& rc);
  virtual void DrawControl(CDC* pDC, CXTPControl* pControl);
  // The left edge where controls start (after a caption or a system button).
  virtual int LeadingWidth() const { return 4; }
  // The top of the row of controls.
  virtual int TopOffset() const { return 2; }
  CSize ControlSize(CXTPControl* pControl);
  XTPButtonStyle EffectiveStyle(CXTPControl* pControl) const;
  HFONT ControlFont(CXTPControl* pControl) const;
  // The width of a caption in a font, measured once (layouts run at every resize).
  int TextWidth(HFONT hFont, const CString& text);
  static bool HasArrow(const CXTPControl* pControl);
  // Moves the controls that reach past the right edge into the overflow list.
  void TakeOverflow(int right, int top, int row);
  void DrawOverflow(CDC* pDC);

  CXTPControls m_controls;
  CString m_strTitle;
  CXTPCommandBars* m_pCommandBars = nullptr;
  std::unique_ptr<CXTPImageManager> m_pOwnImages;
  std::map<std::pair<HFONT, std::string>, int> m_textWidths;
  XTPBarPosition m_position = xtpBarTop;
  CXTPControl* m_pPressed = nullptr;
  int m_nIconSize = 16;
  std::vector<CXTPControl*> m_overflow;
  CRect m_rcOverflow;
  BOOL m_bOverflowPressed = FALSE;
};

class CXTPToolBar : public CXTPCommandBar {
 public:
  // Makes a control for every button of the toolbar resource (separators start groups); the
  // frame hears of each (WM_XTP_CREATECONTROL). FALSE for an unknown resource.
  BOOL LoadToolBar(UINT nIDResource, BOOL bLoadIcons = TRUE);
  // Shows the title at the start of the bar.
  void ShowCaption(BOOL bShow) { m_bShowCaption = bShow; OnRecalcLayout(); }
  // Hides or shows the bar and lays the frame out again.
  void SetVisible(BOOL bVisible);
  BOOL IsVisible() const { return IsWindowVisible(); }

  DECLARE_DYNAMIC(CXTPToolBar)

 protected:
  int LeadingWidth() const override;
  void DrawBackground(CDC* pDC, const CRect& rc) override;
  BOOL m_bShowCaption = FALSE;
};

struct XTP_COMMANDBARS_CREATECONTROL {
  CXTPControl* pControl;     // the control made by the frame, NULL to let the bar make it
  UINT nID;                  // command id
  XTPControlType controlType;
  XTPButtonStyle buttonStyle;
  CString strCaption;        // empty: the string-table text
  CXTPCommandBar* pCommandBar;
  BOOL bToolBar;
};

class CXTPCommandBars : public CCmdTarget {
 public:
  CXTPCommandBars();
  ~CXTPCommandBars() override;

  // Binds the bars to their frame (CXTPFrameWnd::InitCommandBars does it). FALSE when the
  // frame has no window.
  virtual BOOL Create(CFrameWnd* pSite);
  CFrameWnd* GetSite() const { return m_pSite; }
  // A new toolbar docked at the position (top: below the bars already there), of the class.
  CXTPToolBar* Add(LPCSTR lpszName, XTPBarPosition position, const CRuntimeClass* pToolbarClass = nullptr);
  // Puts a bar made elsewhere (the ribbon) under these command bars.
  BOOL AddBar(CXTPCommandBar* pBar, LPCSTR lpszName, XTPBarPosition position, UINT nID);
  int GetCount() const { return static_cast<int>(m_bars.size()); }
  CXTPCommandBar* GetAt(int nIndex) const;
  CXTPToolBar* GetToolBar(UINT nID) const;
  CXTPControl* FindControl(XTPControlType type, UINT nID, BOOL bVisible, BOOL bRecursive) const;
  CXTPImageManager* GetImageManager() { return &m_images; }
  // The theme draws the bars; the command bars own it from then on.
  void SetPaintManager(CXTPPaintManager* pPaintManager);
  CXTPPaintManager* GetPaintManager() const { return m_pPaintManager.get(); }
  // The frame's messages before its accelerators: Alt with a caption's mnemonic runs the
  // control. TRUE when taken.
  virtual BOOL PreTranslateFrameMessage(MSG* pMsg);
  // Asks the frame about a control made from a resource (WM_XTP_CREATECONTROL).
  BOOL NotifyCreateControl(XTP_COMMANDBARS_CREATECONTROL* pCreate);
  // Lays every bar out again and the frame with them.
  void RecalcFrameLayout();

  DECLARE_DYNCREATE(CXTPCommandBars)

 protected:
  friend class CXTPCommandBar;
  CFrameWnd* m_pSite = nullptr;
  std::vector<CXTPCommandBar*> m_bars;     // in docking order
  std::vector<CXTPCommandBar*> m_owned;    // made by Add, deleted with the bars
  CXTPImageManager m_images;
  std::unique_ptr<CXTPPaintManager> m_pPaintManager;
  UINT m_nNextId = AFX_IDW_TOOLBAR + 1;
};

// Frames with command bars. InitCommandBars makes the bars of the class (CXTPCommandBars by
// default) and hooks them into the frame's pre-translation; FALSE when they cannot be made,
// which fails the frame's creation where the program checks it.
template <class TBase>
class CXTPFrameWndBase : public TBase {
 public:
  ~CXTPFrameWndBase() override { m_pCommandBars.reset(); }
  virtual BOOL InitCommandBars(const CRuntimeClass* pCommandBarsClass = nullptr) {
    const CRuntimeClass* cls = pCommandBarsClass ? pCommandBarsClass : RUNTIME_CLASS(CXTPCommandBars);
    if (!this->GetSafeHwnd() || !cls->IsDerivedFrom(RUNTIME_CLASS(CXTPCommandBars))) return FALSE;
    std::unique_ptr<CXTPCommandBars> bars(static_cast<CXTPCommandBars*>(cls->CreateObject()));
    if (!bars || !bars->Create(this)) return FALSE;
    m_pCommandBars = std::move(bars);
    this->SetPreTranslateHook([this](MSG* pMsg) { return m_pCommandBars && m_pCommandBars->PreTranslateFrameMessage(pMsg); });
    return TRUE;
  }
  CXTPCommandBars* GetCommandBars() const { return m_pCommandBars.get(); }

 protected:
  std::unique_ptr<CXTPCommandBars> m_pCommandBars;
};

class CXTPFrameWnd : public CXTPFrameWndBase<CFrameWnd> {
 public:
  DECLARE_DYNCREATE(CXTPFrameWnd)
};
class CXTPMDIFrameWnd : public CXTPFrameWndBase<CMDIFrameWnd> {
 public:
  DECLARE_DYNCREATE(CXTPMDIFrameWnd)
};
