// No description leaves the machine naming a file of it. A description the seller edited may
// hold pictures he inserted from his disk (the editor and the batch editor keep a copy in the
// account's chosen_image/ and write its file address, into the PC description's HTML or the
// mobile description's <img>); every road that sends a description (the edit of an online
// item, the sync save, the publish of a new one, the Tmall and template publishes, the schema
// roads) first moves those pictures into the picture space as the description mover does
// (foundation/ChosenPictures.h decides which files may go), stores the moved description as
// the mover's job stores it, and sends that; a picture that cannot be moved fails the item
// with the reason, and nothing is sent.
#pragma once

#include "platform/base/String.h"
#include "platform/base/WinTypes.h"
#include "schema/ItemParamBuilder.h"

class CGoodsInfo;

// The descriptions a road sends, by the item-parameter mask's bits.
inline constexpr DWORD kBothDescs = ITEMFIELD_DESC | ITEMFIELD_WIRELESS_DESC;

// Moves the local pictures of the item's descriptions that the road sends (the PC one under
// ITEMFIELD_DESC, the mobile one under ITEMFIELD_WIRELESS_DESC) into the picture space when
// they name any: true with item.desc / item.wireless_desc rewritten and stored under the
// item's state, or with nothing to move; false with the reason when a picture could not be
// moved or a local address remains (what was moved before stays moved and stored).
bool MoveDescLocalPicturesBeforeSend(CGoodsInfo& item, int itemState, CString& reason, DWORD descs = kBothDescs);

// True when the PC description names a local picture file in any spelling the mover reads:
// such a description must not be sent.
bool DescNamesLocalPictures(const char* desc);
// The same for a mobile description ("<wapDesc><img>address</img>...</wapDesc>").
bool WapDescNamesLocalPictures(const char* wapDesc);

// The last check where no mover may run (a reply's thread): false with the reason when a
// description the road sends still names a local picture file.
bool DescMaySend(const char* desc, CString& reason);
bool ItemDescsMaySend(const CGoodsInfo& item, DWORD descs, CString& reason);
