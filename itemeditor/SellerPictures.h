// The pictures the seller puts into an item in the editor. A local file leaves the machine
// only when the seller chose it in this program (foundation/ChosenPictures.h): what he
// inserts into the description or picks as the main picture is copied into the account's own
// picture folder, and the item names that copy. The description keeps whatever else he
// wrote; the roads that send it judge its local pictures.
#pragma once

#include "platform/base/String.h"
#include "platform/base/WinTypes.h"

// The copy of the picture the seller chose (KeepChosenPicture), or empty, said to him over the
// owner window, when the file is no picture or cannot be copied.
CString KeepSellerPicture(HWND owner, const CString& file);
