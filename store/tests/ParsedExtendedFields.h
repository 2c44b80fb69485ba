#pragma once
// The extended fields of an item row as the XML parser reads their block, which the item
// readers must agree with whatever the block holds (the store's tests and its fuzz target
// hold them to it): ParseExtendedFieldXml, each field the first element of its name; a
// text that does not parse gives the legacy columns (expandid 7 and the Base64 text) unless
// it is a block of the store's ("<xml" on), which gives no field at all.

#include "foundation/TextList.h"
#include "store/GoodsInfo.h"
#include "store/LocalDB.h"

#include <cstring>

namespace storetest {

struct ExtendedTextField {
    const char* name;
    CString CGoodsInfo::*member;
};
struct ExtendedNumberField {
    const char* name;
    int CGoodsInfo::*member;
};

inline const ExtendedTextField kExtendedTexts[] = {
    {"global_stock_type", &CGoodsInfo::global_stock_type},
    {"global_stock_country", &CGoodsInfo::global_stock_country},
    {"sell_point", &CGoodsInfo::sell_point},
    {"item_weight", &CGoodsInfo::item_weight},
    {"item_size", &CGoodsInfo::item_size},
    {"after_sale_id", &CGoodsInfo::after_sale_id},
    {"barcode", &CGoodsInfo::barcode},
    {"input_custom_cpv", &CGoodsInfo::input_custom_cpv},
    {"brand", &CGoodsInfo::brand},
    {"material", &CGoodsInfo::material},
    {"qualification", &CGoodsInfo::qualification},
    {"sku_ids", &CGoodsInfo::sku_ids},
    {"delivery_time", &CGoodsInfo::delivery_time},
};
inline const ExtendedNumberField kExtendedNumbers[] = {
    {"sell_promise", &CGoodsInfo::sell_promise},
    {"newprepay", &CGoodsInfo::newprepay},
    {"violation", &CGoodsInfo::violation},
    {"sub_stock", &CGoodsInfo::sub_stock},
    {"sold_quantity", &CGoodsInfo::sold_quantity},
    {"delivery_type", &CGoodsInfo::delivery_type},
};

// xml: the block as the readers decode it (a text, up to its first zero); encoded: its Base64.
inline CGoodsInfo ParsedExtendedFields(const char* xml, const CString& encoded)
{
    CGoodsInfo g;
    if (ParseExtendedFieldXml(xml, &g) || strncmp(xml, "<xml", 4) == 0)
        return g;
    g.global_stock_type = "7";
    g.global_stock_country = encoded;
    return g;
}

// Whether every block of extended fields the query selects (column expandiid of item rows)
// reads: whatever text a record held, the block the store wrote for it does.
inline bool StoredBlocksRead(CLocalDB& db, const char* sql)
{
    CppSQLite3Table t = db.UserGetTable(sql);
    for (int r = 0; r < t.NumRows(); ++r) {
        t.SetRow(r);
        const char* encoded = t.GetStringField(0, "");
        CGoodsInfo g;
        if (*encoded && !ParseExtendedFieldXml(Base64DecodeString(encoded).GetString(), &g))
            return false;
    }
    return true;
}

}  // namespace storetest
