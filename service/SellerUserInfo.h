#pragma once
// The seller account as "taobao.user.seller.get" returns it, filled at login; one member of
// the application object. The first character of its type tells the shop kind: 'B' a Tmall
// shop, anything else an ordinary shop.

#include "platform/base/String.h"

#include <cstdint>

class CSellerUserInfo {
 public:
  CSellerUserInfo() = default;

  bool IsTmallShop() const { return type.Left(1) == "B"; }

  CString account;  // a copy of nick
  CString user_id;
  CString nick;
  CString birthday;
  CString type;
  int32_t has_more_pic = 0;  // 1 when the reply says "true"
  int32_t item_img_num = 0;
  int32_t item_img_size = 0;
  int32_t prop_img_num = 0;
  int32_t prop_img_size = 0;
  CString auto_repost;
  CString promoted_type;
  CString status;
  CString alipay_bind;
  CString consumer_protection;
  CString alipay_account;
  CString alipay_no;
  int32_t has_shop = 0;  // 1 when "true"
};
