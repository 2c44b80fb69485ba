/*
 * Builds the request text of the secret, token and item-diagnosis calls, each through one
 * CTopQuery chain. Arguments are not checked here before they go in.
 */
#include "service/TBSecret.h"

#include "service/TopQuery.h"

CString CTBSecret::MakeTopSecretGetRequest(int32_t secretVersion, const char* randomNum,
                                           const char* customerUserId) const {
  return CTopQuery("taobao.top.secret.get", 1)
      .Int("secret_version", secretVersion)
      .Text("random_num", randomNum)
      .Text("customer_user_id", customerUserId)
      .Build();
}

CString CTBSecret::MakeSecTokenGetRequest(const char* oeid, const char* ieid,
                                          const char* openId) const {
  return CTopQuery("taobao.top.sec.token.get", 0)
      .Text("oeid", oeid)
      .Text("ieid", ieid)
      .Text("open_id", openId)
      .Build();
}

CString CTBSecret::MakeClientTokenGetRequest(const char* secToken) const {
  return CTopQuery("taobao.top.client.token.get", 1).Text("sec_token", secToken).Build();
}

CString CTBSecret::MakeItemDiagnoseListGetRequest(const char* itemIds) const {
  // itemIds is pasted in unchanged, so the caller supplies the separators: "12,34" gives "{
  // item_id_list: [12,34]}". Null is replaced by an empty text, which leaves the list empty.
  CString req = CString("{ item_id_list: [") + (itemIds ? itemIds : "") + "]}";
  return CTopQuery("taobao.item.diagnose.list.get", 1).Text("req", req).Build();
}
