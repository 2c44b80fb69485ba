#pragma once
// Stand-in until the online-schema fillers land: the Tmall publish-field filler answers
// "nothing filled".

#include "platform/base/String.h"
#include "platform/base/WinTypes.h"
#include "schema/Field.h"

class CGoodsInfo;

// Fills the Tmall publish fields of the map from the item.
void FillBShopItemSchema(TopSchema::FieldMap* fields, const CGoodsInfo* goods, DWORD mask);
