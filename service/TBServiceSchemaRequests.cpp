// The publishing and edit schema requests: their replies hand the schema to a waiting caller
// through a response buffer and store it in a cache file, whose names the path makers give.
// The schema library reaches them through its request interface, always in its own thread.
// Also a small sender nothing calls yet: a JSON POST.
#include "service/TBService.h"

#include "foundation/FileUtil.h"
#include "schema/SchemaReplyText.h"
#include "service/ServiceHost.h"
#include "store/ItemPicturePath.h"
#include "transport/TopResponse.h"

#include <cstring>

namespace {

// The block of both schema requests: the response buffer (0: none) and the cache file.
struct CSchemaRequestParam : CTopCallbackParam {
  int bufferId = 0;
  // Held as a copy, because the reply may be handled after the caller's path pointer has gone.
  CString cachePath;
};

// A cache file name shorter than this names no file.
const int kShortestCachePath = 6;
const char kJsonHeaders[] =
    "Accept: */*\r\nContent-Type: application/json\r\nUser-Agent: Mozilla/4.0 (compatible; MSIE 6.0; "
    "Windows NT 5.0)";
const DWORD kJsonTimeout = 300000;
// Counts the first try too: the loop runs attempts 0, 1 and 2.
const int kJsonAttempts = 3;

// Only the first letter of the shop type counts, and an empty type is tested first so that no
// letter is read from it.
bool IsTmallSeller() {
  CString type = GetServiceHost().ShopType();
  return !type.IsEmpty() && type[0] == 'B';
}

// No slash is put before "rule", so GetModuleDir has to end with one.
CString RuleFolder(const char* market) { return GetModuleDir() + "rule/" + market + "/"; }

// Packs what the reply will need into a heap block and sends it with the request; the callback
// gets that block back as its userData.
int32_t SendSchemaRequest(CTBService& service, int bufferId, const char* cachePath, CNotifyContext* notify, int runHere,
                          const std::function<CString()>& build, HttpReplyCallback callback) {
  auto* p = new CSchemaRequestParam;
  p->bufferId = bufferId;
  // A null path becomes an empty one, which StoreSchemaReply takes as no file to write.
  p->cachePath = cachePath ? cachePath : "";
  CTopRequest r{.notify = notify, .runHere = runHere, .doneMessage = WM_TASK_FINISHED};
  return service.SendTopRequest(r, build, p, callback);
}

// The kinds differ on failure, where only Publish writes the buffer, and on an empty schema:
// outcome 0 is notified as 0 for Edit but as 1 for Publish.
enum class SchemaKind { Publish, Edit };

// 1 when the reply's "result" held a schema, which is then in the buffer and the file; 0 for
// an empty one; otherwise the failure code, whose text a publish schema's buffer gets.
int32_t StoreSchemaReply(CSchemaRequestParam& p, const CTopReply& reply, SchemaKind kind) {
  if (!reply.Succeeded()) {
    if (kind == SchemaKind::Publish) SetReplyBufferText(p.bufferId, int(reply.code), reply.errorText);
    return int32_t(reply.code);
  }
  const char* text = reply.root ? reply.root.GetEnumValue("result", 15) : nullptr;
  // An empty result leaves both the buffer and any earlier cache file as they were.
  if (!text || !*text) return 0;
  SetReplyBufferText(p.bufferId, 1, text);
  // The limit itself passes: "a.xml" has 5 characters and is skipped, "ab.xml" has 6 and is
  // written.
  if (p.cachePath.GetLength() >= kShortestCachePath) SaveReplyToFile(p.cachePath, text);
  return 1;
}

int32_t OnSchemaReply(DWORD code, tag_XMLElement* root, void* userData, const char* errorText, SchemaKind kind) {
  static constexpr CTopReplyRoute kSchemaRoute{0, WM_TASK_FINISHED};
  // Filled by the lambda through its reference capture; it stays 0 if the lambda is not run.
  int32_t outcome = 0;
  RunTopReply<CSchemaRequestParam>(
      code, root, userData, errorText, kSchemaRoute, [&](CSchemaRequestParam& p, const CTopReply& reply) {
        outcome = StoreSchemaReply(p, reply, kind);
        // An empty schema (0) is no failure here, so it sends no failure text even when Publish
        // reports the item as not done.
        bool failed = outcome != 0 && outcome != 1;
        if (kind == SchemaKind::Edit)
          CNotifyContext::SendNotify(p.m_notify, WM_TASK_ITEM_DONE, failed ? 1 : 0);
        else if (p.m_notify && p.m_notify->m_bEnabled == 0)
          CNotifyContext::SendNotify(p.m_notify, WM_TASK_ITEM_DONE, outcome == 1 ? 0 : 1);
        if (failed)
          CNotifyContext::SendNotify(p.m_notify, WM_UPLOAD_ITEM_FAILED, reinterpret_cast<LPARAM>(reply.errorText));
      });
  // Without a parameter block the result is 0, whatever the reply's code was.
  return userData ? outcome : 0;
}

}  // namespace

// ---- the requests ------------------------------------------------------------------------------

int32_t CTBService::RequestPublishSchema(const CPublishSchemaParams& params, CNotifyContext* notify, int runHere) {
  // The flag field carries the response buffer's number. The lambda holds references to this
  // call's arguments, so it must be run before the method returns.
  return SendSchemaRequest(
      *this, params.flag, params.cachePath, notify, runHere,
      [&] {
        return MakePublishSchemaGetRequest(params.market, params.item_type, params.cat_id, params.spu_id,
                                           params.barcode);
      },
      OnPublishSchemaReply);
}

int32_t CTBService::GetEditSchema(const char* numIid, int bufferId, const char* cachePath, CNotifyContext* notify,
                                  int runHere) {
  return SendSchemaRequest(
      *this, bufferId, cachePath, notify, runHere, [&] { return MakeEditSchemaGetRequest(numIid); }, OnEditSchemaReply);
}

// The callback signature has no room for the schema kind, so each kind has its own entry point
// into OnSchemaReply.
int32_t CTBService::OnPublishSchemaReply(DWORD code, tag_XMLElement* root, void* userData, const char* errorText) {
  return OnSchemaReply(code, root, userData, errorText, SchemaKind::Publish);
}

int32_t CTBService::OnEditSchemaReply(DWORD code, tag_XMLElement* root, void* userData, const char* errorText) {
  return OnSchemaReply(code, root, userData, errorText, SchemaKind::Edit);
}

// ---- cache file names ----------------------------------------------------------------------------

CString CTBService::MakeProductMatchRulePath(const char* categoryId) const {
  // A category that fails the digit test gives an empty path, which StoreSchemaReply never writes
  // to.
  if (!IsDigitText(categoryId)) return CString();
  return RuleFolder("tmall") + "pm_" + categoryId + ".xml";
}

CString CTBService::MakeProductAddRulePath(const char* categoryId, const char* brandId) const {
  // A null or empty brand is left out of the name: category 50 with brand 7 ends in ap_50_7.xml,
  // without a brand in ap_50.xml.
  bool brand = brandId && *brandId;
  if (!IsDigitText(categoryId) || (brand && !IsDigitText(brandId))) return CString();
  return RuleFolder("tmall") + "ap_" + categoryId + (brand ? CString("_") + brandId : CString()) + ".xml";
}

CString CTBService::MakePublishRulePath(const char* categoryId, const char* spuId) const {
  // The text "0" counts as no product, so category 50 with "0" and with null share ai_50.xml.
  bool spu = spuId && *spuId && strcmp(spuId, "0") != 0;
  if (!IsDigitText(categoryId) || (spu && !IsDigitText(spuId))) return CString();
  // The folder follows the shop type at the time of the call, so the same ids can lead to another
  // file once the type changes.
  return RuleFolder(IsTmallSeller() ? "tmall" : "taobao") + "ai_" + categoryId +
         (spu ? CString("_") + spuId : CString()) + ".xml";
}

// ---- the schema library's requests ---------------------------------------------------------------

int CTBService::FetchPublishSchema(const std::string& market, const std::string& categoryId, const std::string& spuId,
                                   int bufferId, const std::string& cachePath, CNotifyContext* notify) {
  CPublishSchemaParams params;
  params.market = market.c_str();
  params.item_type = "b";
  params.cat_id = categoryId.c_str();
  params.spu_id = spuId.c_str();
  params.cachePath = cachePath.c_str();
  params.flag = bufferId;
  return RequestPublishSchema(params, notify, 1);
}

// With no path and no notify context, nothing is cached and the schema text comes back only
// through the buffer.
int CTBService::FetchEditSchema(const std::string& itemId, int bufferId) {
  return GetEditSchema(itemId.c_str(), bufferId, nullptr, nullptr, 1);
}

// The returned string copies the text before the temporary path is destroyed.
std::string CTBService::PublishSchemaCachePath(const std::string& categoryId, const std::string& spuId) {
  return MakePublishRulePath(categoryId.c_str(), spuId.c_str()).GetString();
}

std::string CTBService::ProductMatchSchemaCachePath(const std::string& categoryId) {
  return MakeProductMatchRulePath(categoryId.c_str()).GetString();
}

std::string CTBService::ProductAddSchemaCachePath(const std::string& categoryId, const std::string& brandId) {
  return MakeProductAddRulePath(categoryId.c_str(), brandId.c_str()).GetString();
}

// ---- small senders -------------------------------------------------------------------------------

int32_t CTBService::GetItemDisplayConf(const char*, CNotifyContext*, int) { return 0; }

// Posts the text and, if done is set, calls it exactly once: with the reply on success, or with a
// null body and length 0 otherwise.
DWORD CTBService::PostJsonSync(const char* address, const char* json,
                               const std::function<void(const char* body, DWORD length)>& done, HANDLE cancel) {
  HttpRequestParam r;
  r.method = HTTP_METHOD_POST;
  r.headers = kJsonHeaders;
  r.timeout = kJsonTimeout;
  r.body = json ? json : "";
  r.bodyLength = int32_t(strlen(r.body));
  r.cancelEvent = cancel;
  SplitUrl(address, r.host, r.port, r.path, r.https);
  DWORD result = TOP_E_FAILED;
  for (int attempt = 0; attempt < kJsonAttempts; ++attempt) {
    HttpTransfer* t = AcquireTransfer(r);
    if (!t) break;
    int waited = RunTransfer(t, 1);
    // Only the wait result 258 leads to another attempt, and the transfer is released first
    // because the next round acquires its own.
    if (waited == 258) {
      ReleaseTransfer(t);
      continue;
    }
    if (waited == 0 && HttpTransferSucceeded(t)) {
      result = 0;
      // The body belongs to the transfer, so done must copy what it wants to keep. A missing
      // buffer is passed as "", which keeps null as the sign of failure.
      if (done) done(t->data.replyBuffer ? t->data.replyBuffer : "", t->data.replyLength);
    }
    ReleaseTransfer(t);
    // Any other outcome ends the loop, so a request that got a failing answer is not posted twice.
    break;
  }
  if (result != 0 && done) done(nullptr, 0);
  return result;
}
