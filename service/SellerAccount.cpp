// CTBService::GetUserSeller and CTBService::GetUserSellerBySession.
#include "service/SellerAccount.h"

#include "service/TBService.h"
#include "service/TopCallRoad.h"
#include "transport/TopResponse.h"

#include <cstdlib>

const char kUserSellerFields[] =
    "user_id,nick,birthday,type,has_more_pic,item_img_num,item_img_size,prop_img_num,"
    "prop_img_size,auto_repost,promoted_type,status,alipay_bind,consumer_protection,"
    "alipay_account,alipay_no,has_shop";

void ReadSellerUserInfo(const CXMLElement& user, CSellerUserInfo& seller) {
  auto text = [&](const char* name) { return CString(RecordField(user, name)); };
  auto number = [&](const char* name) { return int32_t(atoi(RecordField(user, name))); };
  seller.user_id = text("user_id");
  seller.nick = text("nick");
  seller.birthday = text("birthday");
  seller.type = text("type");
  seller.has_more_pic = text("has_more_pic") == "true" ? 1 : 0;
  seller.item_img_num = number("item_img_num");
  seller.item_img_size = number("item_img_size");
  seller.prop_img_num = number("prop_img_num");
  seller.prop_img_size = number("prop_img_size");
  seller.auto_repost = text("auto_repost");
  seller.promoted_type = text("promoted_type");
  seller.status = text("status");
  seller.alipay_bind = text("alipay_bind");
  seller.consumer_protection = text("consumer_protection");
  seller.alipay_account = text("alipay_account");
  seller.alipay_no = text("alipay_no");
  seller.has_shop = text("has_shop") == "true" ? 1 : 0;
}

namespace {

// Posts the body in the calling thread and reads the reply's "user" element into the
// record; a failure or a reply without "user" leaves the record alone.
DWORD ReadSellerReply(CTBService& service, int gateway, const CString& body,
                      CSellerUserInfo& seller, CString& errorText, bool takeNick) {
  if (body.IsEmpty()) return TOP_E_FAILED;
  tag_XMLElement* tree = nullptr;
  DWORD code = service.PostSyncRetry(gateway, body, body.GetLength(), nullptr, &tree, errorText);
  if (code != 0) return code;
  CXMLElement root(tree);
  root.SetDestroyFlag(1);
  CXMLElement user = root.GetEnum("user", 1, 15);
  if (!user.IsValid()) return 0;
  ReadSellerUserInfo(user, seller);
  if (takeNick) seller.account = seller.nick;
  return 0;
}

}  // namespace

DWORD CTBService::GetUserSeller(CSellerUserInfo& seller, CString& errorText) {
  return ReadSellerReply(*this, kGatewayTop, MakeUserSellerGetRequest(kUserSellerFields, seller.account),
                         seller, errorText, false);
}

DWORD CTBService::GetUserSellerBySession(int gateway, const char* session, CSellerUserInfo& seller,
                                         CString& errorText) {
  return ReadSellerReply(*this, gateway, MakeUserSellerGetBySessionRequest(session), seller,
                         errorText, true);
}
