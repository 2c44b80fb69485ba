// The quantity of an item already on the marketplace, as every road that sends it takes it
// (the whole record, its edit schema, a mask of fields, the fast update): the seller's own,
// 0 included (he stopped selling it); one below 0 is refused before anything is sent.
#pragma once

#include "platform/base/String.h"

class CGoodsInfo;

// The reason the item's quantity may not go, naming the field; empty when it may.
CString ListedQuantityRefusal(const CGoodsInfo& goods);
