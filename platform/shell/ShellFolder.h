// SHGetFolderPath for the two folders the program puts shortcuts into, as the desktop defines
// them:
//   CSIDL_DESKTOP   the XDG desktop folder: XDG_DESKTOP_DIR of user-dirs.dirs in
//                   $XDG_CONFIG_HOME (default ~/.config), else ~/Desktop
//   CSIDL_PROGRAMS  the user's application entries: $XDG_DATA_HOME/applications (default
//                   ~/.local/share/applications), where desktop menus list programs
// On Windows both folders always exist; here a missing one is created (private to the user,
// 0700, as the XDG rules ask), so a shortcut can always be made in it.
#pragma once

#include "platform/base/WinTypes.h"

#define CSIDL_DESKTOP 0x0000
#define CSIDL_PROGRAMS 0x0002
#define CSIDL_FLAG_CREATE 0x8000
#define SHGFP_TYPE_CURRENT 0
#define SHGFP_TYPE_DEFAULT 1

// Writes the folder's GBK path (no trailing separator) to pszPath, a buffer of MAX_PATH
// characters. S_OK; E_INVALIDARG for another CSIDL or no buffer; E_FAIL when there is no home
// folder, the folder cannot be created, its path has no GBK spelling or does not fit MAX_PATH.
// hwnd, hToken and dwFlags are not used.
HRESULT SHGetFolderPathA(HWND hwnd, int csidl, HANDLE hToken, DWORD dwFlags, LPSTR pszPath);
#define SHGetFolderPath SHGetFolderPathA
