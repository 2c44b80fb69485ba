#include "foundation/ShortcutFile.h"

#include <strings.h>

#include <string>

#include "platform/shell/ShellLink.h"

BOOL CreateShortcutFile(LPCSTR target, LPCSTR shortcutPath) {
  if (!target || !shortcutPath) return FALSE;
  CShellLink link;
  link.SetPath(target);
  if (strncasecmp(target, "http:", 5) != 0) {
    // The folder is the target up to its last separator; a target without one is used whole.
    std::string folder(target);
    size_t cut = folder.find_last_of("/\\");
    if (cut != std::string::npos) folder.resize(cut);
    link.SetWorkingDirectory(folder.c_str());
  }
  // A shortcut that could not be written is reported, so the caller does not take it for made.
  return SUCCEEDED(link.Save(shortcutPath)) ? TRUE : FALSE;
}
