#pragma once
// The item-parameter XML of a stored item: the "itemParam" document with one <field> per
// schema field that the marketplace's publish and edit submits take. Two dialects: camelCase
// field ids for an ordinary shop, snake_case ids ("prop_<pid>" properties) for a Tmall shop.
// A mask of item-field groups chooses what is written (bit values below).
//
// The builders read the item's picture rows from the user database and its category's
// property catalogue through the category-property model (which may fetch the category's
// publishing schema and wait for it); they change nothing, keep no state and may run on any
// thread. Every value is entity-encoded exactly once; the text is in the program code page.

#include "platform/base/String.h"
#include "platform/base/WinTypes.h"

class CGoodsInfo;

// The item-field groups of the mask.
enum : DWORD {
  ITEMFIELD_TITLE = 0x1,
  ITEMFIELD_CATPROP = 0x2,
  ITEMFIELD_CUSTOMIZE = 0x8,
  ITEMFIELD_LOCATION = 0x10,
  ITEMFIELD_DEPARTURE = 0x20,
  ITEMFIELD_SALEPROP = 0x80,
  ITEMFIELD_SKU = 0x100,
  ITEMFIELD_PRICE = 0x200,
  ITEMFIELD_QUANTITY = 0x400,
  ITEMFIELD_OUTER_ID = 0x800,
  ITEMFIELD_IMAGES = 0x1000,
  ITEMFIELD_DESC = 0x2000,
  ITEMFIELD_SHOPCAT = 0x4000,
  ITEMFIELD_SUB_STOCK = 0x8000,
  ITEMFIELD_DELIVERY = 0x10000,
  ITEMFIELD_INVOICE = 0x20000,
  ITEMFIELD_WARRANTY = 0x40000,
  ITEMFIELD_SELL_PROMISE = 0x80000,
  ITEMFIELD_START_TIME = 0x100000,
  ITEMFIELD_SIZE_WEIGHT = 0x200000,
  ITEMFIELD_WIRELESS_DESC = 0x400000,
  ITEMFIELD_STUFF_STATUS = 0x800000,
  ITEMFIELD_ITEM_TYPE = 0x1000000,
  ITEMFIELD_BARCODE = 0x2000000,
  ITEMFIELD_DELIVERY_TIME = 0x4000000,
};

// Ordinary shops; into out (emptied first). A NULL item gives the empty document.
void BuildItemParamXml(CString& out, DWORD mask, const CGoodsInfo* goods);
// Tmall shops; partial 0 adds the fixed Tmall service fields and the auction points.
void BuildItemSchemaParamXml(CString& out, DWORD mask, const CGoodsInfo* goods, int partial);

// The listing-time value of an item: 2 not on sale, 1 on sale from a later list time (its
// moment in seconds since 1970 UTC in *when), 0 on sale now. list_time is local time.
int ItemListingTime(const CGoodsInfo& goods, long long* when);
