// The pictures the seller puts into an item in the editor, and the local pictures of the
// description the editor stores. A local file leaves the machine only when the seller chose
// it in this program (foundation/ChosenPictures.h): what he inserts into the description or
// picks as the main picture is copied into the account's own picture folder, and the item
// names that copy.
#pragma once

#include "platform/base/String.h"
#include "platform/base/WinTypes.h"

// The copy of the picture the seller chose (KeepChosenPicture), or empty, said to him over the
// owner window, when the file is no picture or cannot be copied.
CString KeepSellerPicture(HWND owner, const CString& file);

// The description as the editor stores it: the design view gives back its body as a browser
// serialises it, decoding spellings that the import's scrub of outside text read as no
// address, so the stored text is scrubbed again (DropLocalDescPictures), and every local
// picture whose file is no choice of the seller's is dropped; the pictures he inserted stay.
// The number dropped.
int DropLocalPicturesNotChosen(CString& html);
