#pragma once
// Request records of the builders with many parameters, filled by the senders. Text fields
// are borrowed 8-bit texts that may be NULL or empty (the key is then not sent); integer
// fields are signed 32-bit. The record must outlive the builder call only.

#include "platform/base/String.h"

#include <cstdint>

struct CItemsOnsaleQuery {
  const char* fields = nullptr;
  const char* q = nullptr;
  const char* cid = nullptr;
  const char* seller_cids = nullptr;
  const char* order_by = nullptr;
  const char* has_discount = nullptr;
  const char* has_showcase = nullptr;
  int32_t page_size = 0;
  int32_t page_no = 0;
  const char* start_modified = nullptr;
  const char* end_modified = nullptr;
};

struct CItemsInventoryQuery {
  const char* fields = nullptr;
  const char* q = nullptr;
  const char* banner = nullptr;
  const char* order_by = nullptr;
  int32_t page_size = 0;
  int32_t page_no = 0;
  const char* cid = nullptr;
  const char* seller_cids = nullptr;
  const char* start_modified = nullptr;
  const char* end_modified = nullptr;
};

struct CFenxiaoProductsQuery {
  const char* outer_id = nullptr;
  const char* productcat_id = nullptr;
  const char* pids = nullptr;
  const char* fields = nullptr;
  int32_t page_size = 0;
  int32_t page_no = 0;
  const char* start_modified = nullptr;
  const char* end_modified = nullptr;
  const char* sku_number = nullptr;
  const char* is_authz = nullptr;
  const char* item_ids = nullptr;
};

// The pictures list sends the modified date as "start_modified_date", the single-picture
// query as "modified_time".
struct CPictureListQuery {
  const char* start_date = nullptr;
  const char* end_date = nullptr;
  const char* picture_category_id = nullptr;
  const char* order_by = nullptr;
  const char* title = nullptr;
  int32_t page_size = 0;
  int32_t current_page = 0;
  const char* modified_date = nullptr;
  const char* deleted = nullptr;
  const char* picture_id = nullptr;
  const char* client_type = nullptr;
  const char* urls = nullptr;
  const char* is_https = nullptr;
};

struct CPictureCountQuery {
  const char* start_date = nullptr;
  const char* end_date = nullptr;
  const char* picture_category_id = nullptr;
  const char* title = nullptr;
  const char* start_modified_date = nullptr;
  const char* deleted = nullptr;
  const char* picture_id = nullptr;
  const char* client_type = nullptr;
};

struct CShippingsQuery {
  const char* fields = nullptr;
  const char* buyer_nick = nullptr;
  const char* seller_confirm = nullptr;
  const char* receiver_name = nullptr;
  const char* start_created = nullptr;
  const char* end_created = nullptr;
  const char* item_title = nullptr;
  const char* freight_payer = nullptr;
  const char* type = nullptr;
  const char* status = nullptr;
  int32_t page_no = 0;
  int32_t page_size = 0;
};

// The nick is the seller's for bought trades and the buyer's for sold trades.
struct CTradesQuery {
  const char* fields = nullptr;
  const char* status = nullptr;
  const char* start_created = nullptr;
  const char* end_created = nullptr;
  const char* nick = nullptr;
  const char* type = nullptr;
  const char* rate_status = nullptr;
  int32_t page_size = 0;
  int32_t page_no = 0;
};

struct CTradeRateRequest {
  const char* tid = nullptr;
  const char* oid = nullptr;
  const char* role = nullptr;
  const char* content = nullptr;
  const char* result = nullptr;
  const char* anony = nullptr;
};

// A standard product as taobao.product.add takes it.
struct CProductInfo {
  CString cid;
  CString outer_id;
  CString props;
  CString binds;
  CString sale_props;
  CString customer_props;
  CString price;
  CString name;
  CString desc;
  CString property_alias;
};
