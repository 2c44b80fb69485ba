#pragma once
// The extended fields of an item row as the XML parser reads their block, which the item
// readers must agree with whatever the block holds (the store's tests and its fuzz target
// hold them to it): the tree of the block's UTF-8, each field the first element of its name;
// a block that does not parse gives the legacy columns (expandid 7 and the Base64 text).

#include "foundation/CodePage.h"
#include "foundation/XmlTree.h"
#include "store/GoodsInfo.h"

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
    char* utf8 = AnsiToUtf8(xml);
    tag_XMLElement* root = utf8 ? XML2Tree(utf8, int(strlen(utf8)), 1) : nullptr;
    delete[] utf8;
    if (root == nullptr) {
        g.global_stock_type = "7";
        g.global_stock_country = encoded;
        return g;
    }
    CXMLElement nav(root);
    for (const ExtendedTextField& f : kExtendedTexts)
        g.*f.member = nav.GetEnumValue(f.name, 15);
    for (const ExtendedNumberField& f : kExtendedNumbers)
        g.*f.member = int(nav.GetEnumNumberValue(f.name, 15));
    FreeXmlNodePtr(root);
    return g;
}

}  // namespace storetest
