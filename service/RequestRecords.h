#pragma once
// Request records of the builders with many parameters, filled by the senders. Text fields
// are borrowed 8-bit texts that may be NULL or empty (the key is then not sent); integer
// fields are signed 32-bit. The record must outlive the builder call only.

#include "platform/base/String.h"

#include <cstdint>

// The part every paged list query shares: the fields to return (required: a query without them
// builds no request) and the page window (sent only when greater than 0).
struct CPagedQuery {
  const char* fields = nullptr;
  int32_t page_size = 0;
  int32_t page_no = 0;
};

// The filter the on-sale and the inventory lists share.
struct CItemsListQuery : CPagedQuery {
  const char* q = nullptr;
  const char* cid = nullptr;
  const char* seller_cids = nullptr;
  const char* order_by = nullptr;
  const char* start_modified = nullptr;
  const char* end_modified = nullptr;
};

struct CItemsOnsaleQuery : CItemsListQuery {
  const char* has_discount = nullptr;
  const char* has_showcase = nullptr;
};

struct CItemsInventoryQuery : CItemsListQuery {
  const char* banner = nullptr;
};

struct CFenxiaoProductsQuery : CPagedQuery {
  const char* outer_id = nullptr;
  const char* productcat_id = nullptr;
  const char* pids = nullptr;
  const char* start_modified = nullptr;
  const char* end_modified = nullptr;
  const char* sku_number = nullptr;
  const char* is_authz = nullptr;
  const char* item_ids = nullptr;
};

// The filter of the picture count, which the pictures list and the single-picture query take
// too. The count and the list send the modified date as "start_modified_date", the
// single-picture query as "modified_time".
struct CPictureCountQuery {
  const char* start_date = nullptr;
  const char* end_date = nullptr;
  const char* picture_category_id = nullptr;
  const char* title = nullptr;
  const char* modified_date = nullptr;
  const char* deleted = nullptr;
  const char* picture_id = nullptr;
  const char* client_type = nullptr;
};

struct CPictureListQuery : CPictureCountQuery {
  const char* order_by = nullptr;
  int32_t page_size = 0;
  int32_t current_page = 0;
  const char* urls = nullptr;
  const char* is_https = nullptr;
};

struct CShippingsQuery : CPagedQuery {
  const char* buyer_nick = nullptr;
  const char* seller_confirm = nullptr;
  const char* receiver_name = nullptr;
  const char* start_created = nullptr;
  const char* end_created = nullptr;
  const char* item_title = nullptr;
  const char* freight_payer = nullptr;
  const char* type = nullptr;
  const char* status = nullptr;
};

// The nick is the seller's for bought trades and the buyer's for sold trades.
struct CTradesQuery : CPagedQuery {
  const char* status = nullptr;
  const char* start_created = nullptr;
  const char* end_created = nullptr;
  const char* nick = nullptr;
  const char* type = nullptr;
  const char* rate_status = nullptr;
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
