// Menus: menu resources as data in the code, menu handles (values in a table of this layer,
// so a destroyed menu makes the calls fail), CMenu, and TrackPopupMenu.
//
// A menu's items live on the owner's side; the Qt face (a QMenu on the GUI thread) is made
// from them only while the menu is open. TrackPopupMenu runs modally on the calling thread,
// which must own the owner window: WM_INITMENUPOPUP first (for the menu and its submenus),
// then the open menu; the choice arrives as WM_COMMAND posted to the owner (or as the return
// value with TPM_RETURNCMD); a cancelled menu sends nothing.
#pragma once

#include <functional>

#include "platform/base/String.h"
#include "platform/base/WinTypes.h"
#include "platform/user/WinUser.h"

#define MF_INSERT 0x00000000L
#define MF_CHANGE 0x00000080L
#define MF_APPEND 0x00000100L
#define MF_DELETE 0x00000200L
#define MF_REMOVE 0x00001000L
#define MF_BYCOMMAND 0x00000000L
#define MF_BYPOSITION 0x00000400L
#define MF_SEPARATOR 0x00000800L
#define MF_ENABLED 0x00000000L
#define MF_GRAYED 0x00000001L
#define MF_DISABLED 0x00000002L
#define MF_UNCHECKED 0x00000000L
#define MF_CHECKED 0x00000008L
#define MF_STRING 0x00000000L
#define MF_POPUP 0x00000010L
#define MF_MENUBARBREAK 0x00000020L
#define MF_MENUBREAK 0x00000040L
#define MF_DEFAULT 0x00001000L
#define MF_END 0x00000080L  // in menu templates: closes the current popup

#define TPM_LEFTBUTTON 0x0000L
#define TPM_RIGHTBUTTON 0x0002L
#define TPM_LEFTALIGN 0x0000L
#define TPM_CENTERALIGN 0x0004L
#define TPM_RIGHTALIGN 0x0008L
#define TPM_TOPALIGN 0x0000L
#define TPM_VCENTERALIGN 0x0010L
#define TPM_BOTTOMALIGN 0x0020L
#define TPM_NONOTIFY 0x0080L
#define TPM_RETURNCMD 0x0100L

// A menu resource: items in order; an MF_POPUP item opens a submenu whose items follow it,
// up to an item with MF_END (id and text unused).
struct MenuTemplateItem {
  UINT flags;
  UINT id;
  LPCSTR text;  // GBK; "\t" separates the shortcut text
};
struct MenuTemplate {
  UINT id;
  const MenuTemplateItem* items;
  int count;
};
void AfxRegisterMenuTemplate(const MenuTemplate* menuTemplate);
struct MenuTemplateRegistrar {
  explicit MenuTemplateRegistrar(const MenuTemplate* t) { AfxRegisterMenuTemplate(t); }
};
#define REGISTER_MENU_TEMPLATE(t) static const MenuTemplateRegistrar t##Registrar(&(t))

HMENU LoadMenu(HINSTANCE hInstance, LPCSTR lpMenuName);
HMENU CreateMenu();
HMENU CreatePopupMenu();
// Destroys the menu and its submenus.
BOOL DestroyMenu(HMENU hMenu);
BOOL IsMenu(HMENU hMenu);
BOOL AppendMenu(HMENU hMenu, UINT uFlags, UINT_PTR uIDNewItem, LPCSTR lpNewItem);
BOOL InsertMenu(HMENU hMenu, UINT uPosition, UINT uFlags, UINT_PTR uIDNewItem, LPCSTR lpNewItem);
BOOL ModifyMenu(HMENU hMenu, UINT uPosition, UINT uFlags, UINT_PTR uIDNewItem, LPCSTR lpNewItem);
// Takes the item out; a submenu survives (RemoveMenu) or is destroyed (DeleteMenu).
BOOL RemoveMenu(HMENU hMenu, UINT uPosition, UINT uFlags);
BOOL DeleteMenu(HMENU hMenu, UINT uPosition, UINT uFlags);
// The previous state (MF_ENABLED, MF_GRAYED, MF_DISABLED; MF_CHECKED / MF_UNCHECKED), or
// (UINT)-1 when the item does not exist. Items are found by command in submenus too.
UINT EnableMenuItem(HMENU hMenu, UINT uIDEnableItem, UINT uEnable);
DWORD CheckMenuItem(HMENU hMenu, UINT uIDCheckItem, UINT uCheck);
UINT GetMenuState(HMENU hMenu, UINT uId, UINT uFlags);
int GetMenuItemCount(HMENU hMenu);
// -1 for a submenu or a missing item; 0 for a separator.
UINT GetMenuItemID(HMENU hMenu, int nPos);
HMENU GetSubMenu(HMENU hMenu, int nPos);
// Copies at most cchMax - 1 bytes (never half a character) and the zero; returns the length
// copied. With lpString NULL returns the text's length.
int GetMenuString(HMENU hMenu, UINT uIDItem, LPSTR lpString, int cchMax, UINT flags);
BOOL SetMenuDefaultItem(HMENU hMenu, UINT uItem, UINT fByPos);

// Shows the menu at the screen point for the owner window, modally on the calling thread.
BOOL TrackPopupMenu(HMENU hMenu, UINT uFlags, int x, int y, int nReserved, HWND hWnd, const RECT* prcRect);

class CMenu {
 public:
  HMENU m_hMenu = nullptr;

  CMenu() = default;
  ~CMenu();
  CMenu(const CMenu&) = delete;
  CMenu& operator=(const CMenu&) = delete;

  operator HMENU() const { return m_hMenu; }
  HMENU GetSafeHmenu() const { return m_hMenu; }
  // The object of a handle: a temporary one of this layer, deleted with the menu.
  static CMenu* FromHandle(HMENU hMenu);

  BOOL Attach(HMENU hMenu);
  HMENU Detach();
  BOOL LoadMenu(UINT nIDResource);
  BOOL CreateMenu();
  BOOL CreatePopupMenu();
  BOOL DestroyMenu();

  BOOL AppendMenu(UINT nFlags, UINT_PTR nIDNewItem = 0, LPCSTR lpszNewItem = nullptr);
  BOOL InsertMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem = 0, LPCSTR lpszNewItem = nullptr);
  BOOL ModifyMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem = 0, LPCSTR lpszNewItem = nullptr);
  BOOL RemoveMenu(UINT nPosition, UINT nFlags);
  BOOL DeleteMenu(UINT nPosition, UINT nFlags);
  UINT EnableMenuItem(UINT nIDEnableItem, UINT nEnable);
  UINT CheckMenuItem(UINT nIDCheckItem, UINT nCheck);
  UINT GetMenuState(UINT nID, UINT nFlags) const;
  UINT GetMenuItemCount() const;
  UINT GetMenuItemID(int nPos) const;
  CMenu* GetSubMenu(int nPos) const;
  int GetMenuString(UINT nIDItem, CString& rString, UINT nFlags) const;
  BOOL SetDefaultItem(UINT uItem, BOOL fByPos = FALSE);
  BOOL TrackPopupMenu(UINT nFlags, int x, int y, class CWnd* pWnd, LPCRECT lpRect = nullptr);
};

// For tests: a hook that stands in for the person at an open menu. It is called on the
// owner's thread while the menu is open (after WM_INITMENUPOPUP) and returns the command
// picked, or 0 to cancel. NULL restores the real menus.
using PopupMenuHook = std::function<UINT(HMENU hMenu, HWND hWndOwner)>;
void UiSetPopupMenuHook(PopupMenuHook hook);
// For tests: writes the open menu (and, when asked, its submenu at the given position, shown
// beside it) to $MERCHORA_PNG_DIR/<name>.png. FALSE when no menu is open or nothing asked.
BOOL UiTestSaveOpenMenuPng(LPCSTR name, int nOpenSubmenuPos = -1);
