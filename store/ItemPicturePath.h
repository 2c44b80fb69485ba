#pragma once
// The names of an item's picture files in the account folder. The folder follows the item
// state (local items, the marketplace's items, collected items); the file name follows the
// item number and, for the rows of the picture tables, the picture's kind and id. Every
// subsystem that reads or writes an item picture names it through these.
//
// The number and the id come from replies and stored rows: one that is not all digits would
// let a name climb out of the folder, so it gives no path at all.

#include "platform/base/String.h"

// Picture kinds of ItemRowPicturePath.
inline constexpr int kItemPictureRow = 0;  // a row of itemimg / local_itemimg
inline constexpr int kPropPictureRow = 1;  // a row of itempropimg / local_itempropimg

// "<account>/local_image/" (state <= 15), "<account>/image/" (16 <= state < 0x20000),
// "<account>/tmp_image/" (state 0x20000); empty above that or without an account folder.
CString ItemPictureFolder(const char* accountDir, int itemState);
// The main picture: the folder, the number and "_0.jpg".
CString ItemMainPicturePath(const char* accountDir, int itemState, const char* numIid);
// A picture row: "<number>_prop_<id>.jpg" for kind 1; "<number>_img_<id>.jpg" for any other
// kind, or the main picture when the id reads as 0.
CString ItemRowPicturePath(const char* accountDir, int itemState, const char* numIid, int kind,
                           const char* id);
// True for a non-empty text of decimal digits only.
bool IsDigitText(const char* text);
