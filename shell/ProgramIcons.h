#pragma once
// The program's icons (the frame's 128, the tray's 129 and the tray animation's 247 to 251),
// drawn here and registered as image resources the first time the main window needs them.
void RegisterProgramIcons();
