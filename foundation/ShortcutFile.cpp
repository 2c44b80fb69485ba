#include "foundation/ShortcutFile.h"

#include <strings.h>

#include <algorithm>

#include "platform/base/String.h"
#include "platform/shell/ShellLink.h"

BOOL CreateShortcutFile(LPCSTR target, LPCSTR shortcutPath) {
  if (!target || !shortcutPath) return FALSE;
  CShellLink link;
  link.SetPath(target);
  if (strncasecmp(target, "http:", 5) != 0) {
    // The folder is the target up to its last separator; a target without one is used whole.
    // The search steps over GBK characters, whose trail byte may be 0x5C.
    CString folder(target);
    int cut = std::max(folder.ReverseFind('/'), folder.ReverseFind('\\'));
    if (cut >= 0) folder = folder.Left(cut);
    link.SetWorkingDirectory(folder);
  }
  // A shortcut that could not be written is reported, so the caller does not take it for made.
  return SUCCEEDED(link.Save(shortcutPath)) ? TRUE : FALSE;
}
