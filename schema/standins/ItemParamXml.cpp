#include "schema/standins/ItemParamXml.h"

void FillBShopItemSchema(TopSchema::FieldMap*, const CGoodsInfo*, DWORD) {}
