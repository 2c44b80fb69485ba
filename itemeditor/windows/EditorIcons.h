#pragma once
// The description editor's own toolbar pictures (16 x 15, one per button of the edit, format
// and source toolbars 205, 203 and 207), drawn here and registered as the toolbars' image
// strips the first time an editor is made.

void RegisterEditorIcons();
