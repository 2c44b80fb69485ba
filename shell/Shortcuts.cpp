// The program's shortcuts: a desktop entry for the program on the desktop, and a menu folder
// with the program and its two web pages among the user's application entries.
#include "shell/MerchoraApp.h"

#include "foundation/ShortcutFile.h"
#include "platform/base/FileApi.h"
#include "platform/shell/ShellFolder.h"
#include "shell/ShellCommandHost.h"

namespace {

struct ShortcutFiles {
  CString desktopEntry, menuFolder, menuEntry, helpEntry, homeEntry;
};

// Fills the paths only after both folders resolve. On a failed HRESULT the strings stay empty, so
// callers must return before using them.
HRESULT GetShortcutFiles(ShortcutFiles& files) {
  char desktop[MAX_PATH] = {};
  char programs[MAX_PATH] = {};
  HRESULT hr = SHGetFolderPath(nullptr, CSIDL_DESKTOP, nullptr, SHGFP_TYPE_CURRENT, desktop);
  if (FAILED(hr)) return hr;
  hr = SHGetFolderPath(nullptr, CSIDL_PROGRAMS, nullptr, SHGFP_TYPE_CURRENT, programs);
  if (FAILED(hr)) return hr;
  // The names grow with the folders: no fixed-size buffer can cut them.
  files.desktopEntry.Format("%s/Zarvik网店管理.desktop", desktop);
  files.menuFolder.Format("%s/Zarvik软件", programs);
  files.menuEntry.Format("%s/Zarvik软件/Zarvik网店管理.desktop", programs);
  files.helpEntry.Format("%s/Zarvik软件/软件帮派.desktop", programs);
  files.homeEntry.Format("%s/Zarvik软件/软件网页.desktop", programs);
  return S_OK;
}

// True for a folder as well as a file, which lets the same test serve the menu folder.
bool Exists(const CString& path) { return GetFileAttributes(path) != INVALID_FILE_ATTRIBUTES; }

void DeleteIfExists(const CString& path) {
  if (Exists(path)) DeleteFile(path);
}

}  // namespace

HRESULT CMerchoraApp::CreateShortcuts() {
  ShortcutFiles files;
  HRESULT hr = GetShortcutFiles(files);
  if (FAILED(hr)) return hr;
  IShellCommandHost& host = GetShellCommandHost();
  DeleteIfExists(files.desktopEntry);
  if (!CreateShortcutFile(host.ProgramFile(), files.desktopEntry)) return 0;
  // The folder has to exist before the three menu entries are written into it.
  if (!Exists(files.menuFolder)) CreateDirectory(files.menuFolder, nullptr);
  DeleteIfExists(files.menuEntry);
  // The menu entry is a copy of the desktop entry, so the desktop one must have been created
  // first.
  CopyFile(files.desktopEntry, files.menuEntry, FALSE);
  DeleteIfExists(files.helpEntry);
  CreateShortcutFile(host.HelpAddress(), files.helpEntry);
  DeleteIfExists(files.homeEntry);
  return CreateShortcutFile(host.HomeAddress(), files.homeEntry);
}

// The entries go before the folder because RemoveDirectory removes only an empty one; a further
// file in the folder keeps it in place.
HRESULT CMerchoraApp::RemoveShortcuts() {
  ShortcutFiles files;
  HRESULT hr = GetShortcutFiles(files);
  if (FAILED(hr)) return hr;
  DeleteIfExists(files.desktopEntry);
  DeleteIfExists(files.menuEntry);
  DeleteIfExists(files.helpEntry);
  DeleteIfExists(files.homeEntry);
  // INVALID_FILE_ATTRIBUTES is 0xFFFFFFFF, which as an HRESULT is -1: a menu folder that is
  // already gone is reported as a failure.
  if (!Exists(files.menuFolder)) return HRESULT(INVALID_FILE_ATTRIBUTES);
  return RemoveDirectory(files.menuFolder);
}
