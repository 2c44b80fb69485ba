// No description leaves the machine naming a file of it. A description the seller edited may
// hold pictures he inserted from his disk (the editor keeps a copy in the account's
// chosen_image/ and writes its file address); every road that sends a description (the edit
// of an online item, the sync save, the publish of a new one) first moves those pictures into
// the picture space as the description mover does (foundation/ChosenPictures.h decides which
// files may go), stores the moved description as the mover's job stores it, and sends that;
// a picture that cannot be moved fails the item with the reason, and nothing is sent.
#pragma once

#include "platform/base/String.h"

class CGoodsInfo;

// Moves the local pictures of the item's PC description into the picture space when it names
// any: true with item.desc rewritten and stored under the item's state, or with nothing to
// move; false with the reason when a picture could not be moved or a local address remains.
bool MoveDescLocalPicturesBeforeSend(CGoodsInfo& item, int itemState, CString& reason);

// True when the description names a local picture file in any spelling the mover reads: such
// a description must not be sent.
bool DescNamesLocalPictures(const char* desc);

// The last check where no mover may run (a reply's thread): false with the reason when the
// description still names a local picture file.
bool DescMaySend(const char* desc, CString& reason);
