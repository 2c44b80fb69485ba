// CXTPTrayIcon: the program's icon in the desktop's notification area, over Qt's system tray
// icon. The state (tooltip, icon, menu, animation, last balloon) is kept on the owner's side
// and answers every read; the Qt icon on the GUI thread mirrors it. What the user does to the
// icon reaches the owner's thread as the tray's callback message (lParam WM_LBUTTONDBLCLK or
// WM_RBUTTONUP, as on Windows): a double click runs the menu's default item, a right click
// tracks the menu; both send WM_COMMAND to the window the icon belongs to.
//
// Without a desktop tray (offscreen, some desktops) creation still succeeds and every state
// stays readable; IsTrayAvailable says whether the desktop shows the icon.
#pragma once

#include <atomic>
#include <memory>
#include <vector>

#include "platform/ui/Wnd.h"

// The callback message the icon's window receives (lParam: the mouse message).
#define WM_XTP_TRAYICONNOTIFY (WM_USER + 9404)

#define NIIF_NONE 0x00000000
#define NIIF_INFO 0x00000001
#define NIIF_WARNING 0x00000002
#define NIIF_ERROR 0x00000003

class CXTPTrayIcon : public CWnd {
 public:
  CXTPTrayIcon();
  ~CXTPTrayIcon() override;

  // Creates the icon for the parent window with its tooltip, icon, the menu resource (its
  // first popup is the tray menu) and the default command. FALSE only when the window cannot
  // be made or the menu resource is unknown.
  BOOL Create(LPCSTR lpszCaption, DWORD dwStyle, CWnd* pParentWnd, HICON hIcon, UINT nIDMenu, UINT nDefaultItem);
  BOOL Create(LPCSTR lpszCaption, DWORD dwStyle, CWnd* pParentWnd, UINT nIconID, UINT nIDMenu, UINT nDefaultItem);
  BOOL SetTooltipText(LPCSTR lpszTip);
  CString GetTooltipText() const { return m_strTooltip; }
  BOOL SetIcon(HICON hIcon);
  BOOL SetIcon(UINT nIconID);
  HICON GetIcon() const { return m_hIcon; }
  BOOL ShowIcon();
  BOOL HideIcon();
  BOOL IsIconVisible() const { return m_bVisible; }
  // Animation: the icons are shown in turn every uElapse milliseconds until stopped; the
  // icon set last returns then.
  BOOL SetAnimationIcons(const UINT* lpIconIDs, int nCount);
  BOOL StartAnimation(UINT uElapse = 500);
  void StopAnimation();
  BOOL IsAnimating() const { return m_bAnimating; }
  int GetAnimationFrame() const { return m_nFrame; }
  // A balloon message; uTimeout in milliseconds.
  BOOL ShowBalloonTip(LPCSTR lpszInfo, LPCSTR lpszInfoTitle = nullptr, DWORD dwInfoFlags = NIIF_NONE, UINT uTimeout = 10000);
  CString GetBalloonText() const { return m_strBalloon; }
  CString GetBalloonTitle() const { return m_strBalloonTitle; }
  DWORD GetBalloonFlags() const { return m_dwBalloonFlags; }
  UINT GetBalloonTimeout() const { return m_uBalloonTimeout; }
  // Hides the window into the tray (it shrinks towards it) and brings it back.
  void MinimizeToTray(CWnd* pWnd);
  void MaximizeFromTray(CWnd* pWnd);
  UINT GetDefaultMenuItem() const { return m_nDefaultItem; }
  HMENU GetTrayMenu() const;
  // Whether the desktop has a tray that shows the icon: -1 while not known yet, 0 or 1.
  int IsTrayAvailable() const { return m_nAvailable.load(); }

  DECLARE_DYNAMIC(CXTPTrayIcon)
  DECLARE_MESSAGE_MAP()

 protected:
  LRESULT OnTrayNotify(WPARAM wParam, LPARAM lParam);
  LRESULT OnTrayAvailable(WPARAM wParam, LPARAM lParam);
  void OnTimer(UINT_PTR nIDEvent);
  void OnDestroy();
  // Mirrors the state on the Qt icon.
  void Sync();
  void OnTrayMenu();

  struct GuiSide;
  std::shared_ptr<GuiSide> m_gui;
  CWnd* m_pOwner = nullptr;
  CString m_strTooltip;
  HICON m_hIcon = nullptr;
  HMENU m_hMenu = nullptr;
  UINT m_nDefaultItem = 0;
  bool m_bVisible = false;
  std::vector<HICON> m_frames;
  bool m_bAnimating = false;
  int m_nFrame = -1;
  CString m_strBalloon, m_strBalloonTitle;
  DWORD m_dwBalloonFlags = 0;
  UINT m_uBalloonTimeout = 0;
  std::atomic<int> m_nAvailable{-1};
};
