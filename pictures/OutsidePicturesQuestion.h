// The one question a job asks the seller at the screen about its local pictures that lie
// outside the program's picture folders (foundation/ChosenPictures.h): the count and every
// path, Yes or No with No the default, as the custom CSV import asks.
#pragma once

#include "foundation/ChosenPictures.h"
#include "platform/base/WinTypes.h"

// Asks over the owner window what `where` names (the description, the items of a task);
// the answer is kept for the rest of the run. Nothing is asked, and false comes back, without
// pictures to ask about or without an owner window (nobody is at the screen).
bool AskAboutOutsidePictures(HWND owner, const char* where, COutsidePictures& outside);
