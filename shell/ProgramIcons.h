#pragma once
// The program's icons (the frame's 128, the tray's 129, the tray animation's 247 to 251 and
// the navigation panes' tree icons 143, 145, 146 and 213 to 217), drawn here and registered as
// image resources the first time the main window or a pane needs them.
void RegisterProgramIcons();
