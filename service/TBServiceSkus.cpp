// SKU changes of online items. Every asynchronous SKU request goes to the transport's
// serial lane, so the marketplace sees one item's price, then its quantity, then the other
// SKUs' zero quantities, in the order they were queued. Nothing is stored on success (the
// next download refreshes the SKU columns); a failure marks the online item with edit_state
// 14 and the reason.
#include "service/TBService.h"

#include "foundation/Tokenizer.h"
#include "service/TopCallRoad.h"
#include "service/ServiceHost.h"
#include "store/LocalDB.h"
#include "transport/TopResponse.h"

#include <cstdlib>
#include <vector>

namespace {

const int kOnlineItemsState = 16;
const int kSkuFailedEditState = 14;
const char kNoSkuText[] = "该商品不包含输入的销售属性字符串";
// Failures are reported by the reply bodies themselves; the step ends with 12854.
constexpr CTopReplyRoute kSkuStepRoute{0, WM_UPLOAD_STEP_FINISHED};

// The SKU-change parameter of the price step: what its reply needs to queue the quantities.
struct CSkuChangeParam : CTopCallbackParam {
  CString properties, all, quantities, price, quantity;
};

// The fields of a text split at `separator` ('"' quotes, an empty last field dropped).
std::vector<CString> SplitFields(const char* text, char separator) {
  CStringParserFormat format;
  format.Init(separator, '"', 0, 0, 1, 0);
  CStringParser parser;
  int n = parser.Parse(text, format);
  std::vector<CString> out;
  for (int i = 0; i < n; ++i) out.emplace_back(parser.GetField(i));
  return out;
}

CString FieldAt(const std::vector<CString>& fields, size_t i) {
  return i < fields.size() ? fields[i] : CString();
}

const char* OrNull(const CString& text) { return text.IsEmpty() ? nullptr : text.GetString(); }

void FailSkuStep(CTopCallbackParam& p, const char* reason) {
  CNotifyContext::SendNotify(p.m_notify, WM_UPLOAD_ITEM_FAILED, reinterpret_cast<LPARAM>(reason));
  if (CLocalDB* db = GetServiceHost().LocalDB())
    db->SetItemError(p.num_iid, kOnlineItemsState, reason, kSkuFailedEditState);
}

// 1 for a successful reply of the expected method; 0x81010101 for a success of another
// one; the failure code otherwise.
DWORD SkuReplyResult(const CTopReply& reply, const char* root) {
  if (!reply.Succeeded()) return reply.code;
  return reply.root && reply.root.CompareName(root) == 0 ? 1 : DWORD(TOP_E_NOT_XML);
}

// Reports a SKU reply: 12848 on success, 12856 with the reason and the item marked failed
// otherwise (no reason for a reply of the wrong method).
void ReportSkuReply(CTopCallbackParam& p, const CTopReply& reply, DWORD result) {
  if (result == 1)
    CNotifyContext::SendNotify(p.m_notify, WM_UPLOAD_ITEM_SUCCEEDED, 0);
  else
    FailSkuStep(p, reply.Succeeded() ? "" : reply.errorText);
}

int32_t RunSkuReply(DWORD code, tag_XMLElement* root, void* user, const char* errorText,
                    const char* expectedRoot) {
  return RunTopReply<CTopCallbackParam>(
      code, root, user, errorText, kSkuStepRoute,
      [&](CTopCallbackParam& p, const CTopReply& reply) {
        ReportSkuReply(p, reply, SkuReplyResult(reply, expectedRoot));
      });
}

int32_t OnItemSkuUpdate(DWORD code, tag_XMLElement* root, void* user, const char* errorText) {
  return RunSkuReply(code, root, user, errorText, "item_sku_update_response");
}

int32_t OnItemSkuDelete(DWORD code, tag_XMLElement* root, void* user, const char* errorText) {
  return RunSkuReply(code, root, user, errorText, "item_sku_delete_response");
}

// The price reply: on success the matched SKU's quantity, then (keep-only) a zero for every
// other SKU not at zero yet, all queued behind it on the serial lane while this reply still
// holds its own reference, so the item's step ends only after the last of them.
int32_t OnItemSkuPriceUpdate(DWORD code, tag_XMLElement* root, void* user, const char* errorText) {
  return RunTopReply<CSkuChangeParam>(
      code, root, user, errorText, kSkuStepRoute, [](CSkuChangeParam& p, const CTopReply& reply) {
        DWORD result = SkuReplyResult(reply, "item_sku_update_response");
        if (result == 1 && p.m_service) {
          p.m_service->UpdateSkuAsync(p.num_iid, p.properties, p.quantity, nullptr, nullptr,
                                      p.m_notify, 0);
          if (!p.all.IsEmpty()) {
            std::vector<CString> all = SplitFields(p.all, ',');
            std::vector<CString> quantities = SplitFields(p.quantities, ',');
            for (size_t i = 0; i < all.size(); ++i)
              if (all[i] != p.properties && FieldAt(quantities, i) != "0")
                p.m_service->UpdateSkuAsync(p.num_iid, all[i], "0", nullptr, nullptr, p.m_notify, 0);
          }
        }
        ReportSkuReply(p, reply, result);
      });
}

CTopRequest SerialStep(CNotifyContext* notify, int runHere) {
  return {.notify = notify, .gateway = kGatewaySku, .mode = kPostSerial, .runHere = runHere,
          .doneMessage = WM_UPLOAD_STEP_FINISHED};
}

// The reply of a synchronous SKU request whose root must name its method.
DWORD PostSkuSync(CTBService& service, int gateway, const CString& body, const char* root,
                  CString& errorText, CXMLElement* keep = nullptr) {
  tag_XMLElement* tree = nullptr;
  DWORD code = body.IsEmpty() ? DWORD(TOP_E_FAILED)
                              : service.PostSyncRetry(gateway, body, body.GetLength(), nullptr,
                                                      &tree, errorText);
  // The tree is freed with `keep` when the caller keeps it, else here.
  CXMLElement own;
  CXMLElement& reply = keep ? *keep : own;
  reply = tree;
  reply.SetDestroyFlag(1);
  if (code != TOP_OK) return code;
  if (root && reply.CompareName(root) != 0) return TOP_E_NOT_XML;
  return 0;
}

// The "sku" records of a list element, from each record's own fields.
void ReadSkuRows(const CXMLElement& list, std::vector<CSkuRecord>& skus) {
  for (CXMLElement e = list.GetFirstChild(); e.IsValid(); e = e.GetNextSib()) {
    if (e.CompareName("sku") != 0) continue;
    CSkuRecord sku;
    sku.sku_id = strtoull(RecordField(e, "sku_id"), nullptr, 10);
    sku.properties = RecordField(e, "properties");
    sku.quantity = RecordField(e, "quantity");
    sku.price = RecordField(e, "price");
    sku.outer_id = RecordField(e, "outer_id");
    skus.push_back(sku);
  }
}

}  // namespace

// ---- the batch SKU edit -----------------------------------------------------------------------

int CTBService::UpdateSkuByProperties(const CGoodsNumIID& numIid, const char* params,
                                      CNotifyContext* notify) {
  AddRefContext(notify);
  int result = int(TOP_E_FAILED);
  std::vector<CString> fields = SplitFields(params, ';');
  CString wanted = FieldAt(fields, 0);
  bool keepOnly = FieldAt(fields, 3) == "check";
  CGoodsInfo goods;
  CLocalDB* db = GetServiceHost().LocalDB();
  bool found = db && db->GetItemColumns(numIid, kOnlineItemsState,
                                        "sku_num,sku_properties,sku_quantities", &goods) > 0;
  CString matched;
  bool match = false;
  if (found)
    for (const CString& entry : SplitFields(goods.sku_properties, ','))
      if (entry.Find(wanted) >= 0) {
        matched = entry;
        match = true;
        break;
      }
  if (match) {
    result = 1;
    UpdateSkuPriceAsync(numIid, matched, keepOnly ? goods.sku_properties.GetString() : "",
                        goods.sku_quantities, FieldAt(fields, 1), FieldAt(fields, 2), notify);
    CNotifyContext::SendNotify(notify, WM_UPLOAD_ITEM_SUCCEEDED, 0);
  } else {
    CNotifyContext::SendNotify(notify, WM_UPLOAD_ITEM_FAILED, reinterpret_cast<LPARAM>(kNoSkuText));
    if (db) db->SetItemError(numIid, kOnlineItemsState, kNoSkuText, kSkuFailedEditState);
  }
  NotifyAndReleaseContext(notify, WM_UPLOAD_STEP_FINISHED);
  return result;
}

int32_t CTBService::UpdateSkuPriceAsync(const CGoodsNumIID& numIid, const char* properties,
                                        const char* all, const char* quantities,
                                        const char* price, const char* quantity,
                                        CNotifyContext* notify) {
  auto* p = new CSkuChangeParam;
  p->num_iid = numIid;
  p->properties = properties ? properties : "";
  p->all = all ? all : "";
  p->quantities = quantities ? quantities : "";
  p->price = price ? price : "";
  p->quantity = quantity ? quantity : "";
  CString priceText = p->price;
  return SendTopRequest(SerialStep(notify, 0), [&] {
    return MakeItemSkuUpdateRequest(numIid, properties, nullptr, OrNull(priceText), nullptr);
  }, p, OnItemSkuPriceUpdate);
}

int32_t CTBService::UpdateSkuAsync(const CGoodsNumIID& numIid, const char* properties,
                                   const char* quantity, const char* price, const char* outerId,
                                   CNotifyContext* notify, int runHere) {
  auto* p = new CTopCallbackParam;
  p->num_iid = numIid;
  return SendTopRequest(SerialStep(notify, runHere), [&] {
    return MakeItemSkuUpdateRequest(numIid, properties, quantity, price, outerId);
  }, p, OnItemSkuUpdate);
}

int32_t CTBService::DeleteSkuAsync(const CGoodsNumIID& numIid, const char* properties,
                                   const char* itemPrice, const char* itemNum,
                                   CNotifyContext* notify, int runHere) {
  auto* p = new CTopCallbackParam;
  p->num_iid = numIid;
  return SendTopRequest(SerialStep(notify, runHere), [&] {
    return MakeItemSkuDeleteRequest(numIid, properties, itemPrice, itemNum);
  }, p, OnItemSkuDelete);
}

// ---- synchronous --------------------------------------------------------------------------------

DWORD CTBService::UpdateSku(const CGoodsNumIID& numIid, const char* properties,
                            const char* quantity, const char* price, const char* outerId,
                            CString& errorText) {
  errorText.Empty();
  return PostSkuSync(*this, kGatewaySku,
                     MakeItemSkuUpdateRequest(numIid, properties, quantity, price, outerId),
                     "item_sku_update_response", errorText);
}

DWORD CTBService::DeleteSku(const CGoodsNumIID& numIid, const char* properties,
                            const char* itemPrice, const char* itemNum) {
  CString errorText;
  return PostSkuSync(*this, kGatewaySku,
                     MakeItemSkuDeleteRequest(numIid, properties, itemPrice, itemNum),
                     "item_sku_delete_response", errorText);
}

DWORD CTBService::AddSku(const CGoodsNumIID& numIid, const char* properties,
                         const char* quantity, const char* price, const char* outerId) {
  CString errorText;
  return PostSkuSync(*this, kGatewaySku,
                     MakeItemSkuAddRequest(numIid, properties, quantity, price, outerId),
                     "item_sku_add_response", errorText);
}

DWORD CTBService::GetItemSkus(const CGoodsNumIID& numIid, std::vector<CSkuRecord>& skus) {
  CString errorText;
  CXMLElement reply;
  CString number = numIid.ToString();
  DWORD code = PostSkuSync(
      *this, kGatewayTop,
      MakeItemSkusGetRequest(number, "sku_id,properties,quantity,price,outer_id,properties_name"),
      nullptr, errorText, &reply);
  if (code != TOP_OK) return code;
  CXMLElement list = reply.GetEnum("skus", 1, 15);
  if (!list.IsValid()) return TOP_E_FAILED;
  ReadSkuRows(list, skus);
  return 0;
}

DWORD CTBService::GetItemSkusFromItem(const CGoodsNumIID& numIid, std::vector<CSkuRecord>& skus) {
  CString errorText;
  CXMLElement reply;
  CString number = numIid.ToString();
  DWORD code = PostSkuSync(*this, kGatewayTop, MakeItemSellerGetRequest("sku", nullptr, number),
                           nullptr, errorText, &reply);
  if (code != TOP_OK) return code;
  CXMLElement item = reply.GetEnum("item", 1, 15);
  if (!item.IsValid()) return TOP_E_FAILED;
  CXMLElement list = RecordChild(item, "skus");
  if (list.IsValid()) ReadSkuRows(list, skus);
  return 0;
}

// ---- quantity updates (their replies only end the task row) -------------------------------------

int32_t CTBService::UpdateItemQuantity(const CGoodsNumIID& numIid, const char* skuId,
                                       const char* outerId, int32_t quantity,
                                       CNotifyContext* notify, int runHere) {
  CString number = numIid.ToString();
  return SendTopRequest({.notify = notify, .runHere = runHere}, [&] {
    return MakeItemQuantityUpdateRequest(number, skuId, outerId, quantity);
  }, nullptr, OnReplyIgnored);
}

int32_t CTBService::UpdateSkusQuantity(const CGoodsNumIID& numIid, const char* skuidQuantities,
                                       CNotifyContext* notify, int runHere) {
  CString number = numIid.ToString();
  return SendTopRequest({.notify = notify, .runHere = runHere}, [&] {
    return MakeSkusQuantityUpdateRequest(number, skuidQuantities);
  }, nullptr, OnReplyIgnored);
}
