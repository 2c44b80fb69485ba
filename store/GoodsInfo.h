#pragma once
// The item record that nearly every subsystem passes around, its notice and source records,
// and the readers that fill it from a row of an item table.

#include "foundation/GoodsNumIID.h"
#include "platform/base/String.h"

class CppSQLite3Table;
class CppSQLite3Query;

class CGoodsInfo {
public:
    CGoodsInfo() = default;
    ~CGoodsInfo() = default;
    // Every field of the other record but sold_quantity.
    void CopyFrom(const CGoodsInfo& other);

    int id = 0;
    CGoodsNumIID num_iid;
    CString detail_url;
    CString wireless_desc;  // column iid
    CString title;
    CString nick;
    CString type;
    CString cid;
    CString seller_cids;
    CString props;
    CString property_alias;
    CString desc;
    CString pic_path;
    int num = 0;
    CString valid_thru;
    CString list_time;
    CString delist_time;
    CString stuff_status;
    CString location_city;
    CString location_state;
    CString price;
    CString post_fee;
    CString express_fee;
    CString ems_fee;
    CString has_discount;
    CString freight_payer;
    CString has_invoice;
    CString has_warranty;
    CString has_showcase;
    CString modified;
    CString increment;
    CString auto_repost;
    CString approve_status;
    CString postage_id;
    CString product_id;
    CString auction_point;
    CString reply_property_alias;  // held in memory only
    CString input_pids;
    CString input_str;
    int img_num = 0;
    int propimg_num = 0;
    int sku_num = 0;
    int item_state = 0;
    int edit_state = 0;
    CString edit_dt;
    CString picfilepath;
    CString sku_ids;
    CString sku_outer_ids;
    CString sku_prices;
    CString sku_properties;
    CString sku_quantities;
    CString outer_id;
    CString errormemo;
    CString pic_md5;
    int local_groupid = 0;
    // Extended fields, stored together as XML in column expandiid.
    CString global_stock_type;
    CString global_stock_country;
    int sell_promise = 0;
    CString sell_point;
    CString barcode;
    int newprepay = 0;
    int violation = 0;
    CString item_weight;
    CString item_size;
    int sub_stock = 0;
    CString after_sale_id;
    CString input_custom_cpv;
    CString brand;
    CString material;
    CString qualification;
    int sold_quantity = 0;
    int delivery_type = 0;
    CString delivery_time;
    CString dynamic_field;  // a query's column of that name; never stored
};

// The notice record of an upload error (message 13110).
struct CGoodsErrorNotify {
    CGoodsNumIID num_iid;
    int item_state = 0;
    int edit_state = 0;
};

// One row of items_source: where a local item was sourced from.
struct CItemSourceInfo {
    int id = 0;
    CString num_iid;
    CString item_id;
    int item_highest_price = 0;
    int item_lowest_price = 0;
    CString shop_id;
    CString type;
    CString item_url;
};

// One picture of the marketplace picture space, as the picture list gives it.
struct CTaobaoPictureInfo {
    CString picture_id;
    CString picture_category_id;
    CString picture_path;
    CString title;
    int sizes = 0;
    CString pixel;
    CString status;
    CString deleted;
    CString created;
    CString modified;
    int referenced = 0;
    CString md5;
    CString client_type;
};

// Item-store notices sent to the item-list frame.
#define WM_GOODS_INSERTED 13108       // wParam CGoodsInfo*, lParam 0
#define WM_GOODS_UPDATED 13109        // wParam CGoodsInfo*, lParam the previous item_state
#define WM_GOODS_UPLOAD_ERROR 13110   // wParam CGoodsErrorNotify*, lParam the error text
#define WM_GOODS_COLUMNS_UPDATED 13112  // wParam the item's num_iid (8 bytes), lParam item_state

// Fill a record from the current row whose columns are item columns; desc only with the flag.
int ItemFromTableRow(const CppSQLite3Table& table, CGoodsInfo* goods, int withDesc);
int ItemFromQueryRow(const CppSQLite3Query& query, CGoodsInfo* goods, int withDesc);
// Fill only the fields named in a comma-separated column list.
int ItemColumnsFromQueryRow(const CppSQLite3Query& query, const char* columns, CGoodsInfo* goods);
int ItemColumnsFromTableRow(const CppSQLite3Table& table, const char* columns, CGoodsInfo* goods);

// The extended-field XML of a record (19 elements under <xml>), not yet Base64-encoded. It
// keeps every text as the record holds it: a CR is written as a character reference, and a
// control XML 1.0 cannot carry (0x01-0x1F but TAB, LF and CR) in the block's own escape,
// marked on its root as <xml escape="%">: there '%' and such a control are "%" and two hex
// digits.
CString BuildExtendedFieldXml(const CGoodsInfo& goods);
// The extended fields of a block as the XML parser reads it, the block's own escape undone
// (also in a block written before controls were escaped, which holds them bare): 1, or 0 when
// it does not parse. The item readers read a block as this does, most of them without the
// parser.
int ParseExtendedFieldXml(const char* xml, CGoodsInfo* goods);
