// The service's small single requests: the authorisation-code exchange of the login, the
// item diagnosis behind the quality scores, the mobile-content checks and the senders and
// callbacks nothing issues yet.
#include "service/SmallRequests.h"

#include "foundation/TextList.h"
#include "service/TBService.h"
#include "service/TopQuery.h"
#include "transport/TopResponse.h"

#include <cstdlib>
#include <cstring>

// The compiler joins these pieces into one text, so the comma closing each line but the last is
// needed: without it "buyer_nick" and "seller_nick" would run together into one field name.
const char* const kTradeFullinfoFields =
    "tid,status,type,created,modified,pay_time,end_time,payment,total_fee,post_fee,buyer_nick,"
    "seller_nick,receiver_name,receiver_state,receiver_city,receiver_district,receiver_address,"
    "receiver_zip,receiver_mobile,buyer_message,seller_memo,orders";

namespace {

// For replies from which nothing is taken; the only message it names is the finishing one.
constexpr CTopReplyRoute kReleaseOnlyRoute{0, WM_TASK_FINISHED};

// A synchronous post whose tree is freed at once; the result code.
DWORD PostAndDiscard(CTBService& service, int gateway, const CString& body, HANDLE cancel,
                     CString& errorText, CXMLElement& reply) {
  tag_XMLElement* root = nullptr;
  DWORD code = service.PostSyncRetry(gateway, body, body.GetLength(), cancel, &root, errorText);
  reply = root;
  // Puts the tree in the care of the caller's element, so callers read their values from it while
  // it is in scope and free nothing themselves.
  reply.SetDestroyFlag(1);
  return code;
}

// Steps shared by the picture and text checks: only a "suggestion" of "block" on the
// reply's first level refuses; the reason is the "check_results" element with what follows.
DWORD CheckContent(CTBService& service, const CString& body, HANDLE cancel, CString& errorText,
                   const char* refusalPrefix) {
  CXMLElement reply;
  // A request that fails also gives 0, so 0 means "not refused" and not "checked and accepted".
  // Callers must go by the code, not by errorText.
  if (PostAndDiscard(service, kGatewayTop, body, cancel, errorText, reply) != TOP_OK) return 0;
  if (strcmp(reply.GetEnumValue("suggestion", 1), "block") != 0) return 0;
  CXMLElement results = reply.GetEnum("check_results", 1, 15);
  // Without a "check_results" element the refusal still stands, and its text is the prefix alone.
  errorText = CString(refusalPrefix) + (results.IsValid() ? XmlTreeToString(results) : CString());
  return TOP_E_FAILED;
}

// Null and texts that do not start with a number give 0, and anything after the digits is ignored:
// "12ab" gives 12.
int32_t ToInt(const char* text) { return int32_t(strtol(text ? text : "", nullptr, 10)); }

}  // namespace

// ---- synchronous requests ----------------------------------------------------------------

DWORD CTBService::CreateAuthToken(const char* code, HANDLE cancel, tag_XMLElement** reply,
                                  CString& errorText) {
  // An empty code is refused before anything is sent, leaving reply and errorText as they were. On
  // the normal road the tree goes out through reply, unlike in the checks that use PostAndDiscard.
  if (IsEmptyText(code)) return TOP_E_FAILED;
  CString body = MakeAuthTokenCreateRequest(code, nullptr);
  if (body.IsEmpty()) return TOP_E_FAILED;
  return PostSyncRetry(kGatewayCatalogue, body, body.GetLength(), cancel, reply, errorText);
}

DWORD CTBService::GetItemDiagnoseListSync(const char* itemIds, HANDLE cancel,
                                          tag_XMLElement** reply) {
  CString body = MakeItemDiagnoseListGetRequest(itemIds);
  CString errorText;
  DWORD code = body.IsEmpty()
                   ? DWORD(TOP_E_FAILED)
                   : PostSyncRetry(kGatewayTop, body, body.GetLength(), cancel, reply, errorText);
  // The caller has no error parameter, so the text is kept as the service's last error. An empty
  // request body also arrives here, with nothing sent and errorText still empty.
  if (code != TOP_OK) SetLastErrorText(errorText);
  return code;
}

DWORD CTBService::CheckWirelessPicture(const char* url, HANDLE cancel, CString& errorText) {
  CString address = url ? url : "";
  if (address.Find("http://") < 0 && address.Find("https://") < 0) {
    errorText = "图片路径不合规:" + address;
    return TOP_E_FAILED;
  }
  return CheckContent(*this, MakeWirelessPictureCheckRequest(address), cancel, errorText,
                      "图片违规:");
}

DWORD CTBService::CheckWirelessText(const char* text, HANDLE cancel, CString& errorText) {
  return CheckContent(*this, MakeWirelessContentCheckRequest(text), cancel, errorText,
                      "文本违规:");
}

// The mobile description is not checked: the [system] switch is read and not used.
DWORD CTBService::CheckWirelessDesc(const char*, HANDLE, CString&) { return 0; }

DWORD CTBService::SearchKfcKeyword(const char* nick, const char* content, int apply,
                                   HANDLE cancel, CString& errorText) {
  // Empty content counts as no match and costs no request.
  if (IsEmptyText(content)) return 0;
  CXMLElement reply;
  CString body = MakeKfcKeywordSearchRequest(nick, content, apply ? "true" : "false");
  if (PostAndDiscard(*this, kGatewayTop, body, cancel, errorText, reply) != TOP_OK) return 0;
  // Only the exact text "true" is a match. A failed request has already returned 0 above, so as in
  // CheckContent 0 does not prove that the content was searched.
  if (strcmp(reply.GetEnumValue("matched", 15), "true") != 0) return 0;
  errorText = CString("文本违规:") + reply.GetEnumValue("content", 15);
  return TOP_E_FAILED;
}

// The result is 0 whether or not the request succeeded, and the error text stays local.
int32_t CTBService::GetWholesaleCategories() {
  CXMLElement reply;
  CString errorText;
  PostAndDiscard(*this, kGatewayTop, MakeWholesaleCategoryGetRequest(), nullptr, errorText, reply);
  return 0;
}

// ---- asynchronous requests -----------------------------------------------------------------

int32_t CTBService::GetItemDiagnoseList(const char* itemIds, CNotifyContext* notify,
                                        int runHere) {
  CTopRequest request;
  request.notify = notify;
  request.runHere = runHere;
  // The copy turns null into an empty text. The builder lambda captures this local by reference,
  // so it may only be called before this method returns.
  CString ids = itemIds ? itemIds : "";
  return SendTopRequest(request, [&] { return MakeItemDiagnoseListGetRequest(ids); }, nullptr,
                        OnItemDiagnoseListGet);
}

int32_t CTBService::GetTradeFullinfo(const char* tid, int32_t value, CNotifyContext* notify) {
  CTopRequest request;
  request.notify = notify;
  auto* param = new CTradeFullinfoParam;
  // The callback gets this block as an untyped pointer, so the type created here and the one named
  // in OnTradeFullinfoGet must be changed together.
  param->m_value = value;
  return SendTopRequest(request, [&] { return MakeTradeFullinfoGetRequest(tid, kTradeFullinfoFields); },
                        param, OnTradeFullinfoGet);
}

int32_t CTBService::GetFenxiaoProducts(const CFenxiaoProductsQuery* query, int32_t, int32_t,
                                       CNotifyContext* notify, int runHere) {
  CTopRequest request;
  request.notify = notify;
  request.runHere = runHere;
  // A null query gives an empty request body instead of reaching the builder.
  return SendTopRequest(request, [&] { return query ? MakeFenxiaoProductsGetRequest(query) : CString(); },
                        nullptr, OnReplyIgnoredFreeParam);
}

int32_t CTBService::RefreshAuthToken(const char* refreshToken, CNotifyContext* notify,
                                     int runHere) {
  CTopRequest request;
  request.notify = notify;
  request.runHere = runHere;
  // The lambda reads the token through the caller's pointer, so that text must stay valid until
  // the body is built.
  return SendTopRequest(request, [&] { return MakeAuthTokenRefreshRequest(refreshToken); },
                        nullptr, OnReplyIgnored);
}

// ---- reply callbacks -----------------------------------------------------------------------

int32_t OnItemDiagnoseListGet(DWORD code, tag_XMLElement* root, void* userData,
                              const char* errorText) {
  // GetItemDiagnoseList passes no parameter block of its own, hence the base type here. The
  // handler is empty, which leaves RunTopReply only the common handling of the reply.
  return RunTopReply<CTopCallbackParam>(code, root, userData, errorText, kReleaseOnlyRoute,
                                        [](CTopCallbackParam&, const CTopReply&) {});
}

// The trades of the reply are looked at and not stored: nothing reads them yet.
int32_t OnTradeFullinfoGet(DWORD code, tag_XMLElement* root, void* userData,
                           const char* errorText) {
  return RunTopReply<CTradeFullinfoParam>(
      code, root, userData, errorText, kTaskRowRoute,
      [](CTradeFullinfoParam&, const CTopReply& reply) {
        if (!reply.Succeeded()) return;
        for (CXMLElement child = reply.root.GetFirstChild(); child.IsValid();
             child = child.GetNextSib())
          if (child.CompareName("trade") == 0) break;
      });
}

// Unlike the callbacks around it, this one receives the raw transfer data and parses it itself. It
// then fills the target, reports to the notify context and frees its parameter block.
int32_t OnTopSecretGet(int32_t, HttpTransferData* data, void* userData) {
  auto* param = static_cast<CTopSecretReplyParam*>(userData);
  if (!param) return 0;
  tag_XMLElement* root = nullptr;
  // Preset so that there is a text to report even when no service is there to parse the reply.
  CString errorText = CTBHttp::kNoReplyText;
  DWORD code = param->m_service ? param->m_service->ParseResponse(data, &root, errorText)
                                : DWORD(TOP_E_FAILED);
  CXMLElement reply(root);
  reply.SetDestroyFlag(1);
  // The target is written only after a successful reply, so a failure keeps the former secret and
  // intervals. Within a successful reply, a number that is missing or unreadable is stored as 0.
  if (code == TOP_OK && param->m_target) {
    CSecretContext& target = *param->m_target;
    target.interval = ToInt(reply.GetEnumValue("interval", 15));
    target.secretVersion = ToInt(reply.GetEnumValue("secret_version", 15));
    target.maxInterval = ToInt(reply.GetEnumValue("max_interval", 15));
    target.secret = reply.GetEnumValue("secret", 15);
    target.appConfig = reply.GetEnumValue("app_config", 15);
  }
  // One message reports both outcomes: lParam 0 for success, otherwise the address of the error
  // text. That text is a local, so the message has to be handled before this function returns.
  CNotifyContext::SendNotify(param->m_notify, WM_UPLOAD_ITEM_FAILED,
                             code == TOP_OK ? 0 : reinterpret_cast<LPARAM>(errorText.GetString()));
  // The release comes after the last message, since the context may not outlive it. The parameter
  // block goes last because the context pointer is read from it.
  NotifyAndReleaseContext(param->m_notify, WM_UPLOAD_STEP_FINISHED);
  delete param;
  return int32_t(code);
}

int32_t OnVisitCounterReply(DWORD, tag_XMLElement* root, void*, const char*) {
  // Nothing is read from the reply, but the tree belongs to this callback and would leak without
  // this call.
  FreeXmlNodePtr(root);
  return 0;
}
