/*
 * Builds the bodies of the shop calls, each in a single CTopQuery chain that asks for the seller's
 * session. Nothing is kept between calls, and an empty string marks a refused one.
 */
#include "service/TBShop.h"

#include "service/TopQuery.h"

CString CTBShop::MakeShopSellerGetRequest(const char* fields) const {
  if (!fields) return CString();
  return CTopQuery("taobao.shop.seller.get", 1).Text("fields", fields).Build();
}

CString CTBShop::MakeShopUpdateRequest(const char* title, const char* bulletin,
                                       const char* desc) const {
  // One non-null text is enough: with only a title given, the null bulletin and desc are still
  // handed to Text.
  if (!title && !bulletin && !desc) return CString();
  return CTopQuery("taobao.shop.update", 1)
      .Text("title", title)
      .Text("bulletin", bulletin)
      .Text("desc", desc)
      .Build();
}

CString CTBShop::MakeShopRemainShowcaseGetRequest() const {
  return CTopQuery("taobao.shop.remainshowcase.get", 1).Build();
}

// Unlike the seller call, a null field list does not stop this request.
CString CTBShop::MakeShopCatsListGetRequest(const char* fields) const {
  return CTopQuery("taobao.shopcats.list.get", 1).Text("fields", fields).Build();
}
