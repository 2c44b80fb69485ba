#pragma once
// The program's icons: the frame's 128, the tray's 129, the tray animation's 247 to 251, the
// navigation panes' tree icons 143, 145, 146 and 213 to 217, and the command icons of every
// toolbar of every window (the ribbon, the item lists, the editors). They come from the desktop's freedesktop icon theme (Adwaita, which scripts/deps.sh
// installs), chosen by meaning in one table; an icon the theme lacks is drawn here. They are
// registered as image resources (under the resource id, or the command id for a command) the
// first time the main window or a pane needs them; a toolbar made after that takes its
// commands' icons from there.

class CXTPImageManager;

void RegisterProgramIcons();

// The command icons of the ribbon and the shortcut bar into an image manager, at 16 and 24
// pixels (after its toolbar strips, which they replace for the commands the table names).
void SetProgramCommandIcons(CXTPImageManager* images);

// The icon file the theme has for a list of names (blank-separated, best first) at a size:
// a full-colour icon of any of the names before a symbolic one; empty when it has none.
// Themes are looked for in $XDG_DATA_DIRS/icons (by default /usr/local/share and /usr/share).
const char* FindThemeIconFile(const char* names, int size);

// TRUE when the table names a theme icon for the id and the theme has one of its names (the
// icon is then not a drawn tile).
bool HasThemedProgramIcon(unsigned id);
