#pragma once
// Records the service fills from replies and hands to its callers: SKUs of an item, sold
// trades and their orders, and a standard product. Texts are 8-bit (GBK); the caller owns
// every record it receives.

#include "platform/base/String.h"

#include <cstdint>
#include <vector>

// One SKU of an online item.
struct CSkuRecord {
  uint64_t sku_id = 0;
  CString properties;
  CString quantity;
  CString price;
  CString outer_id;
};

// One sold trade. FetchTradesSoldPage fills the members named by the query's fields (the
// four buyer fields decrypted) and always orders_count; the others stay empty or 0.
struct CTradeInfo {
  CString seller_nick;
  CString buyer_nick;
  CString title;
  CString type;
  CString created;
  CString iid;
  CString price;
  CString pic_path;
  int32_t num = 0;
  CString tid;
  CString sid;
  CString shipping_type;
  CString payment;
  CString discount_fee;
  CString adjust_fee;
  CString status;
  CString seller_rate;
  CString buyer_rate;
  CString pay_time;
  CString end_time;
  CString modified;
  CString buyer_obtain_point_fee;
  CString point_fee;
  CString real_point_fee;
  CString total_fee;
  CString post_fee;
  CString receiver_name;
  CString receiver_state;
  CString receiver_city;
  CString receiver_district;
  CString receiver_address;
  CString receiver_zip;
  CString receiver_mobile;
  CString receiver_phone;
  CString consign_time;
  CString commission_fee;
  CString received_payment;
  CString cod_fee;
  CString cod_status;
  // Children of "orders"; 1 when the trade has no "orders" element.
  int32_t orders_count = 0;
  // Kept for the trade's further data; nothing fills or reads them.
  CString buyer_message;
  CString seller_memo;
  CString buyer_alipay_no;
  CString buyer_email;
  int32_t seller_flag = 0;
};

// One order of a sold trade.
struct CTradeOrderInfo {
  CString tid;
  CString num_iid;
  CString title;
};

// A picture of a standard product (props only for property pictures).
struct CProductPicture {
  CString id;
  CString url;
  CString position;
  CString props;
};

// A standard product as "taobao.product.get" gives it.
struct CProductRecord {
  CString product_id;
  CString outer_id;
  CString tsc;
  CString cid;
  CString cat_name;
  CString props;
  CString props_str;
  CString name;
  CString binds;
  CString binds_str;
  CString sale_props;
  CString sale_props_str;
  CString price;
  CString desc;
  CString pic_url;
  CString created;
  CString modified;
  std::vector<CProductPicture> product_imgs;
  std::vector<CProductPicture> product_prop_imgs;
};
