/*
 * Builds the seller profile and access token requests. The session switch of CTopQuery is what
 * separates them: the by-session profile call and the token creation pass 0 and carry their own
 * session or code as a parameter, while the others pass 1.
 */
#include "service/TBUser.h"

#include "service/TopQuery.h"

// The field list is fixed, so code that needs another user field must extend the literal below.
// The 0 keeps the current session from being added beside the given one.
CString CTBUser::MakeUserSellerGetBySessionRequest(const char* session) const {
  return CTopQuery("taobao.user.seller.get", 0)
      .Text("session", session)
      .Text("fields",
            "user_id,nick,birthday,type,has_more_pic,item_img_num,item_img_size,prop_img_num,"
            "prop_img_size,auto_repost,promoted_type,status,alipay_bind,consumer_protection,"
            "alipay_account,alipay_no,has_shop")
      .Build();
}

CString CTBUser::MakeUserSellerGetRequest(const char* fields, const char* nick) const {
  if (!fields || !nick) return CString();
  return CTopQuery("taobao.user.seller.get", 1).Text("fields", fields).Build();
}

CString CTBUser::MakeAuthTokenRefreshRequest(const char* refreshToken) const {
  return CTopQuery("taobao.top.auth.token.refresh", 1)
      .Text("refresh_token", refreshToken)
      .Build();
}

CString CTBUser::MakeAuthTokenCreateRequest(const char* code, const char* uuid) const {
  return CTopQuery("taobao.top.auth.token.create", 0)
      .Text("code", code)
      .Text("uuid", uuid)
      .Build();
}
