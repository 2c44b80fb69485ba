// Before an upload task runs, the local pictures of its items that the seller did not choose
// in this program (foundation/ChosenPictures.h) are named in one question over the task's
// window, so that a task of many items asks once rather than once an item or a picture: the
// item's main picture, the first rows of its picture list and its SKU pictures, and the local
// pictures of both its descriptions when the task moves them. What the seller does not agree
// to is left out by each picture step, which logs it with the item.
#pragma once

#include "foundation/GoodsNumIID.h"
#include "platform/base/Collections.h"
#include "platform/base/WinTypes.h"

class CLocalDB;

// records: the task sends the items' own pictures; descMode: the mode of the PC description
// move the task runs (1 as they are, 3 fitted; its mobile description is then moved too), 0
// for none. Nothing is asked without an owner window.
void AskAboutOutsideItemPictures(HWND owner, CLocalDB& db, int listKind, const CArray<CGoodsNumIID>& items,
                                 bool records, int descMode);
