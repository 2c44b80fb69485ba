/*
 * Declares builders without any state, so one object can serve many calls; each returns its
 * finished body by value.
 */
#pragma once
// Request builders of the shop information.

#include "platform/base/String.h"

class CTBShop {
 public:
  CString MakeShopSellerGetRequest(const char* fields) const;
  CString MakeShopUpdateRequest(const char* title, const char* bulletin, const char* desc) const;
  CString MakeShopRemainShowcaseGetRequest() const;
  CString MakeShopCatsListGetRequest(const char* fields) const;
};
