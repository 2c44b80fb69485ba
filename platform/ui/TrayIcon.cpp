#include "platform/ui/TrayIcon.h"

#include <QtGui/QCursor>
#include <QtGui/QIcon>
#include <QtGui/QPixmap>
#include <QtWidgets/QApplication>
#include <QtWidgets/QSystemTrayIcon>

#include "platform/ui/Face.h"
#include "platform/ui/GdiQt.h"
#include "platform/ui/Menu.h"
#include "platform/ui/UiPrivateMessages.h"
#include "platform/ui/UiText.h"

namespace {

constexpr UINT_PTR kAnimationTimer = 0x7A71;
constexpr UINT kAvailableMessage = WM_USER + 9405;

QIcon ToQIcon(HICON icon) { return icon ? QIcon(QPixmap::fromImage(GdiIconImage(icon))) : QIcon(); }

}  // namespace

// The Qt icon, made, changed and dropped on the GUI thread only.
struct CXTPTrayIcon::GuiSide {
  QSystemTrayIcon* icon = nullptr;
};

IMPLEMENT_DYNAMIC(CXTPTrayIcon, CWnd)

BEGIN_MESSAGE_MAP(CXTPTrayIcon, CWnd)
  ON_MESSAGE(WM_XTP_TRAYICONNOTIFY, OnTrayNotify)
  ON_MESSAGE(kAvailableMessage, OnTrayAvailable)
  ON_WM_TIMER()
  ON_WM_DESTROY()
END_MESSAGE_MAP()

CXTPTrayIcon::CXTPTrayIcon() : m_gui(std::make_shared<GuiSide>()) {}

CXTPTrayIcon::~CXTPTrayIcon() {
  if (GetSafeHwnd()) DestroyWindow();
  for (HICON frame : m_frames) ::DestroyIcon(frame);
  if (m_hMenu) ::DestroyMenu(m_hMenu);
}

BOOL CXTPTrayIcon::Create(LPCSTR lpszCaption, DWORD, CWnd* pParentWnd, UINT nIconID, UINT nIDMenu, UINT nDefaultItem) {
  HICON icon = ::LoadIcon(nullptr, MAKEINTRESOURCE(nIconID));
  return Create(lpszCaption, 0, pParentWnd, icon, nIDMenu, nDefaultItem);
}

BOOL CXTPTrayIcon::Create(LPCSTR lpszCaption, DWORD, CWnd* pParentWnd, HICON hIcon, UINT nIDMenu, UINT nDefaultItem) {
  if (GetSafeHwnd()) return FALSE;
  if (nIDMenu) {
    m_hMenu = ::LoadMenu(nullptr, MAKEINTRESOURCE(nIDMenu));
    if (!m_hMenu) return FALSE;
  }
  // A hidden window of the owner's thread receives the icon's messages.
  if (!CreateEx(0, nullptr, "TrayIcon", WS_POPUP, 0, 0, 0, 0, pParentWnd ? pParentWnd->GetSafeHwnd() : nullptr, nullptr)) {
    return FALSE;
  }
  m_pOwner = pParentWnd;
  m_strTooltip = lpszCaption ? lpszCaption : "";
  m_hIcon = hIcon;
  m_nDefaultItem = nDefaultItem;
  if (HMENU menu = GetTrayMenu(); menu && nDefaultItem) ::SetMenuDefaultItem(menu, nDefaultItem, FALSE);
  std::shared_ptr<GuiSide> gui = m_gui;
  HWND hwnd = m_hWnd;
  UiPostGui([gui, hwnd] {
    bool available = QSystemTrayIcon::isSystemTrayAvailable();
    ::PostMessage(hwnd, kAvailableMessage, available ? 1 : 0, 0);
    // A child of the application, which it goes with at the latest.
    gui->icon = new QSystemTrayIcon(qApp);
    QObject::connect(gui->icon, &QSystemTrayIcon::activated, [hwnd](QSystemTrayIcon::ActivationReason reason) {
      // The click was on the icon, outside every window of the program, so no window's input
      // told where the pointer is: it is taken now, and the menu opens there, at the icon, as
      // GetCursorPos tells a tray's owner on Windows.
      QPoint at = QCursor::pos();
      ::SetCursorPos(at.x(), at.y());
      if (reason == QSystemTrayIcon::DoubleClick) ::PostMessage(hwnd, WM_XTP_TRAYICONNOTIFY, 0, WM_LBUTTONDBLCLK);
      else if (reason == QSystemTrayIcon::Context) ::PostMessage(hwnd, WM_XTP_TRAYICONNOTIFY, 0, WM_RBUTTONUP);
    });
  });
  Sync();
  return TRUE;
}

HMENU CXTPTrayIcon::GetTrayMenu() const { return m_hMenu ? ::GetSubMenu(m_hMenu, 0) : nullptr; }

void CXTPTrayIcon::Sync() {
  std::shared_ptr<GuiSide> gui = m_gui;
  QString tip = UiQString(m_strTooltip);
  QIcon icon = ToQIcon(m_bAnimating && m_nFrame >= 0 && m_nFrame < static_cast<int>(m_frames.size())
                           ? m_frames[static_cast<size_t>(m_nFrame)]
                           : m_hIcon);
  bool visible = m_bVisible;
  UiPostGui([gui, tip, icon, visible] {
    if (!gui->icon) return;
    gui->icon->setToolTip(tip);
    gui->icon->setIcon(icon);
    gui->icon->setVisible(visible && QSystemTrayIcon::isSystemTrayAvailable());
  });
}

BOOL CXTPTrayIcon::SetTooltipText(LPCSTR lpszTip) {
  if (!GetSafeHwnd()) return FALSE;
  m_strTooltip = lpszTip ? lpszTip : "";
  Sync();
  return TRUE;
}

BOOL CXTPTrayIcon::SetIcon(HICON hIcon) {
  if (!GetSafeHwnd()) return FALSE;
  m_hIcon = hIcon;
  Sync();
  return TRUE;
}

BOOL CXTPTrayIcon::SetIcon(UINT nIconID) { return SetIcon(::LoadIcon(nullptr, MAKEINTRESOURCE(nIconID))); }

BOOL CXTPTrayIcon::ShowIcon() {
  if (!GetSafeHwnd()) return FALSE;
  m_bVisible = true;
  Sync();
  return TRUE;
}

BOOL CXTPTrayIcon::HideIcon() {
  if (!GetSafeHwnd()) return FALSE;
  m_bVisible = false;
  Sync();
  return TRUE;
}

BOOL CXTPTrayIcon::SetAnimationIcons(const UINT* lpIconIDs, int nCount) {
  for (HICON frame : m_frames) ::DestroyIcon(frame);
  m_frames.clear();
  for (int i = 0; lpIconIDs && i < nCount; ++i) {
    HICON icon = ::LoadIcon(nullptr, MAKEINTRESOURCE(lpIconIDs[i]));
    if (icon) m_frames.push_back(icon);
  }
  return !m_frames.empty();
}

BOOL CXTPTrayIcon::StartAnimation(UINT uElapse) {
  if (!GetSafeHwnd() || m_frames.empty()) return FALSE;
  m_bAnimating = true;
  m_nFrame = 0;
  SetTimer(kAnimationTimer, uElapse ? uElapse : 500);
  Sync();
  return TRUE;
}

void CXTPTrayIcon::StopAnimation() {
  if (!m_bAnimating) return;
  KillTimer(kAnimationTimer);
  m_bAnimating = false;
  m_nFrame = -1;
  Sync();  // the icon set last returns
}

void CXTPTrayIcon::OnTimer(UINT_PTR nIDEvent) {
  if (nIDEvent != kAnimationTimer || !m_bAnimating || m_frames.empty()) return;
  m_nFrame = (m_nFrame + 1) % static_cast<int>(m_frames.size());
  Sync();
}

BOOL CXTPTrayIcon::ShowBalloonTip(LPCSTR lpszInfo, LPCSTR lpszInfoTitle, DWORD dwInfoFlags, UINT uTimeout) {
  if (!GetSafeHwnd()) return FALSE;
  m_strBalloon = lpszInfo ? lpszInfo : "";
  m_strBalloonTitle = lpszInfoTitle ? lpszInfoTitle : "";
  m_dwBalloonFlags = dwInfoFlags;
  m_uBalloonTimeout = uTimeout;
  std::shared_ptr<GuiSide> gui = m_gui;
  QString title = UiQString(m_strBalloonTitle), text = UiQString(m_strBalloon);
  QSystemTrayIcon::MessageIcon icon = dwInfoFlags == NIIF_ERROR     ? QSystemTrayIcon::Critical
                                      : dwInfoFlags == NIIF_WARNING ? QSystemTrayIcon::Warning
                                      : dwInfoFlags == NIIF_INFO    ? QSystemTrayIcon::Information
                                                                    : QSystemTrayIcon::NoIcon;
  int timeout = static_cast<int>(uTimeout);
  UiPostGui([gui, title, text, icon, timeout] {
    if (gui->icon && gui->icon->isVisible()) gui->icon->showMessage(title, text, icon, timeout);
  });
  return TRUE;
}

void CXTPTrayIcon::MinimizeToTray(CWnd* pWnd) {
  if (pWnd && pWnd->GetSafeHwnd()) pWnd->ShowWindow(SW_HIDE);
}

void CXTPTrayIcon::MaximizeFromTray(CWnd* pWnd) {
  if (!pWnd || !pWnd->GetSafeHwnd()) return;
  pWnd->ShowWindow(SW_SHOW);
  ::SetForegroundWindow(pWnd->GetSafeHwnd());
}

LRESULT CXTPTrayIcon::OnTrayAvailable(WPARAM wParam, LPARAM) {
  m_nAvailable = wParam ? 1 : 0;
  return 0;
}

LRESULT CXTPTrayIcon::OnTrayNotify(WPARAM, LPARAM lParam) {
  HWND target = m_pOwner ? m_pOwner->GetSafeHwnd() : nullptr;
  if (!target) return 0;
  if (lParam == WM_LBUTTONDBLCLK && m_nDefaultItem) {
    ::SendMessage(target, WM_COMMAND, MAKEWPARAM(m_nDefaultItem, 0), 0);
  } else if (lParam == WM_RBUTTONUP) {
    OnTrayMenu();
  }
  return 0;
}

void CXTPTrayIcon::OnTrayMenu() {
  HMENU menu = GetTrayMenu();
  if (!menu) return;
  POINT pos{0, 0};
  ::GetCursorPos(&pos);
  ::SetForegroundWindow(m_pOwner->GetSafeHwnd());
  ::TrackPopupMenu(menu, TPM_RIGHTALIGN | TPM_BOTTOMALIGN | TPM_RIGHTBUTTON, pos.x, pos.y, 0, m_pOwner->GetSafeHwnd(), nullptr);
}

void CXTPTrayIcon::OnDestroy() {
  KillTimer(kAnimationTimer);
  std::shared_ptr<GuiSide> gui = m_gui;
  UiPostGui([gui] {
    delete gui->icon;
    gui->icon = nullptr;
  });
  CWnd::OnDestroy();
}
