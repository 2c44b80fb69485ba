// Publishing a local item of an ordinary shop as a new marketplace item: the publish blockers
// first, then the local record, its upstream source and its category, its main picture made
// an address of the seller's own picture space, its other local pictures uploaded, and the
// submit from an itemParam built from the record or from the category's publish schema
// filled with it. An item whose earlier submit has an unknown outcome is looked up online
// first (publishing/README.md). Failures before the submit are reported here; the submit's reply reports
// itself (OnItemPublishSubmit).
#include "service/TBService.h"

#include "foundation/FileUtil.h"
#include "foundation/NotifyContext.h"
#include "foundation/TextList.h"
#include "schema/CheckField.h"
#include "schema/ItemSchemaHelper.h"
#include "schema/SchemaWriter.h"
#include "schema/TopSchemaUtil.h"
#include "publishing/DescBeforeSend.h"
#include "publishing/PublishSteps.h"
#include "publishing/SchemaFieldMask.h"
#include "platform/net/WorkWhileWaiting.h"
#include "service/PictureRowWrites.h"
#include "service/PublishLookAhead.h"
#include "service/PublishTexts.h"
#include "service/ServiceHost.h"
#include "service/ServiceMessages.h"
#include "store/LocalDB.h"
#include "transport/TopResponse.h"
#include "transport/windows/PlatformVerification.h"

#include <cstring>

namespace {

const int kPublishLocalState = 1;
const int kPublishFailedState = 14;

bool IsPublishAddress(const CString& text) {
  return strncmp(text, "http://", 7) == 0 || strncmp(text, "https://", 8) == 0;
}

// How a procedure reports a failure before its submit.
enum class FailureStyle {
  Itemparam,  // the record's own state, only when it was read, and "中断传输"
  Schema,     // item_state 1 whatever was read, no "中断传输"
};

int32_t FailBeforeSubmit(CNotifyContext* ctx, const CGoodsNumIID& numIid, const CGoodsInfo* read,
                         const char* reason, FailureStyle style) {
  AddRefContext(ctx);
  CNotifyContext::SendNotify(ctx, WM_UPLOAD_ITEM_FAILED, reinterpret_cast<LPARAM>(reason));
  CLocalDB* db = GetServiceHost().LocalDB();
  if (db && style == FailureStyle::Schema)
    db->SetItemError(numIid, kPublishLocalState, reason, kPublishFailedState);
  if (db && style == FailureStyle::Itemparam && read)
    db->SetItemError(numIid, read->item_state, reason, kPublishFailedState);
  if (style == FailureStyle::Itemparam)
    CNotifyContext::SendNotify(ctx, WM_UPLOAD_MAIN_PICTURE_TEXT, reinterpret_cast<LPARAM>(kPublishAbortText));
  NotifyAndReleaseContext(ctx, WM_UPLOAD_STEP_FINISHED);
  return int32_t(TOP_E_FAILED);
}

const char kPublishedAlreadyText[] = "该宝贝已发布到店里，未再次发送";

// A local item recorded published is online already: a clear success stored it so, or the
// check found its copy after an unclear answer (sold out or taken down since, it may be). Sent
// again it would be in the shop twice, so the row says it is published and nothing goes. 0
// when the item may be sent. item: the local record as the publish read it, null when it was
// not read.
int32_t PublishedAlready(const CGoodsInfo* item, CNotifyContext* ctx) {
  if (!item || item->item_state != 8) return 0;
  AddRefContext(ctx);
  CNotifyContext::SendNotify(ctx, WM_UPLOAD_ITEM_SUCCEEDED, 0);
  CNotifyContext::SendNotify(ctx, WM_UPLOAD_RESULT_TEXT, reinterpret_cast<LPARAM>(kPublishedAlreadyText));
  NotifyAndReleaseContext(ctx, WM_UPLOAD_STEP_FINISHED);
  return 1;
}

struct CFieldMapHolder {
  TopSchema::FieldMap* map = nullptr;
  ~CFieldMapHolder() { TopSchema::CTopSchemaUtil::FreeFieldMapPtr(map); }
};

}  // namespace

bool PrepareMainPicture(CTBService& service, CGoodsInfo& item, CNotifyContext* ctx) {
  IServiceHost& host = GetServiceHost();
  CString address;
  if (IsPublishAddress(item.pic_path)) {
    address = item.pic_path;
  } else if (IsPublishAddress(item.picfilepath)) {
    address = item.picfilepath;
  } else {
    return item.picfilepath.IsEmpty() || service.UploadLocalMainPicture(&item, ctx);
  }
  CString owner, name;
  bool cdn = host.ParseCdnImageUrl(address, owner, name) != 0;
  if (!cdn || owner == host.SellerUserId()) {
    if (address == item.picfilepath && cdn) item.pic_path = item.picfilepath;
    return true;
  }
  CString target = host.MakePicturePathByNumIid(kPublishLocalState, item.num_iid);
  if (target.IsEmpty()) return true;
  CreateDirectoryPath(target);
  HANDLE cancel = ctx ? ctx->m_hCancelEvent : nullptr;
  // Another seller's picture is named by item data that may come from a package or a CSV:
  // fetched as an outside address, never from this machine or its network.
  if (service.DownloadOutsideFileSync(address, target, cancel) != 0) return true;
  item.picfilepath = target;
  return service.UploadLocalMainPicture(&item, ctx);
}

// The main picture, then the item's other local pictures, into the picture space; their rows
// are written in one commit once all are up. false when the main picture's upload failed
// (the rest are not sent then).
bool MoveItemPictures(CTBService& service, CGoodsInfo& item, const CGoodsNumIID& numIid,
                      CNotifyContext* ctx) {
  CPictureRowWrites rows;
  CString number = numIid.ToString();
  {
    // The first of the other pictures is made ready while the main picture is on the wire.
    CWorkWhileWaiting prepare([&] { service.PrepareFirstItemPicture(kPublishLocalState, number); });
    if (!PrepareMainPicture(service, item, ctx)) {
      service.ForgetPreparedPicture();
      return false;
    }
  }
  service.UploadItemPictures(0xFFFF, kPublishLocalState, number, ctx);
  return true;
}

CPublishSubmitParams PublishSubmitParams(const CGoodsInfo& item, const CString& schema,
                                         const CItemSourceInfo& source, const CTBService& service) {
  CPublishSubmitParams params;
  if (CurrentSellerType() == 'B') {
    params.market = "tmall";
    params.spu_id = item.product_id.IsEmpty() ? CString("0") : item.product_id;
  } else {
    params.market = "taobao";
  }
  params.cat_id = item.cid;
  params.barcode = item.barcode;
  params.schema = schema;
  params.source_item_info = service.SourceInfoToJson(source);
  return params;
}

int32_t CTBService::PublishItem(const char* numIidText, CNotifyContext* notify, int runHere) {
  CGoodsNumIID numIid;
  numIid.SetFromString(numIidText);
  auto fail = [&](const CGoodsInfo* read, const char* reason) {
    return FailBeforeSubmit(notify, numIid, read, reason, FailureStyle::Itemparam);
  };
  if (const char* blocked = PublishBlockerText()) return fail(nullptr, blocked);
  // An earlier submit whose outcome is unknown is settled before any picture goes up.
  if (int settled = SettlePublishSent(numIid, notify); settled != 0) return settled > 0 ? 1 : int32_t(TOP_E_FAILED);
  CLocalDB* db = GetServiceHost().LocalDB();
  CGoodsInfo item;
  int read = db ? db->GetItem(numIid, kPublishLocalState, &item) : 0;
  if (PublishedAlready(read > 0 ? &item : nullptr, notify)) return 1;
  if (read <= 0) {
    CString reason;
    reason.Format("读取该商品记录失败（%s)(%d)", numIidText ? numIidText : "", read);
    return fail(nullptr, reason);
  }
  CString reason;
  if (!CheckItemBeforeUpload(&item, reason, UploadOf::NewItem)) return fail(&item, reason);
  if (!MoveDescLocalPicturesBeforeSend(item, kPublishLocalState, reason)) return fail(&item, reason);
  CItemSourceInfo source;
  if (db->GetItemSource(numIid.ToString(), &source) <= 0 || source.item_url.IsEmpty())
    return fail(&item, kPublishNoSourceText);
  if (IsFullCategory(item.cid)) return fail(&item, kPublishCategoryFullText);
  std::unique_ptr<CPublishLookAhead> look = StartPublishLook(numIid, item, notify);
  if (!MoveItemPictures(*this, item, numIid, notify)) {
    CString reason = GetLastErrorText();
    look.reset();
    return fail(&item, reason);
  }
  CPublishSubmitParams params = PublishSubmitParams(item, BuildPublishItemParamXml(&item), source, *this);
  return SubmitPublishDistribute(params, numIid.ToString(), notify, runHere);
}

int32_t CTBService::PublishItemWithSchema(const char* numIidText, CNotifyContext* notify, int runHere) {
  CGoodsNumIID numIid;
  numIid.SetFromString(numIidText);
  CFieldMapHolder fields;
  auto fail = [&](const char* reason) {
    TopSchema::CTopSchemaUtil::FreeFieldMapPtr(fields.map);
    fields.map = nullptr;
    return FailBeforeSubmit(notify, numIid, nullptr, reason, FailureStyle::Schema);
  };
  if (const char* blocked = PublishBlockerText()) return fail(blocked);
  if (int settled = SettlePublishSent(numIid, notify); settled != 0) return settled > 0 ? 1 : int32_t(TOP_E_FAILED);
  CLocalDB* db = GetServiceHost().LocalDB();
  CGoodsInfo item;
  const bool read = db && db->GetItem(numIid, kPublishLocalState, &item) > 0;
  if (PublishedAlready(read ? &item : nullptr, notify)) return 1;
  if (!read) return fail("本地数据库中查不到该宝贝信息");
  CString reason;
  if (!CheckItemBeforeUpload(&item, reason, UploadOf::NewItem)) return fail(reason);
  if (!MoveDescLocalPicturesBeforeSend(item, kPublishLocalState, reason)) return fail(reason);
  CItemSourceInfo source;
  if (db->GetItemSource(numIid.ToString(), &source) <= 0 || source.item_url.IsEmpty())
    return fail(kPublishNoSourceText);
  if (IsFullCategory(item.cid)) return fail(kPublishCategoryFullText);
  if (CurrentSellerType() == 'C' && item.product_id.GetLength() <= 1 && IsCatalogueBrand(&item, notify) == 1) {
    CString productId;
    if (MatchItemProduct(&item, notify, productId) == 1) item.product_id = productId;
  }
  fields.map = GetPublishSchemaFieldMap(item.cid, item.product_id, notify);
  if (!fields.map) return fail("读取商品发布规则出错");
  // The shop's lists are read for the item's title while its pictures go up.
  std::unique_ptr<CPublishLookAhead> look = StartPublishLook(numIid, item, notify);
  if (!MoveItemPictures(*this, item, numIid, notify)) {
    CString reason = GetLastErrorText();
    look.reset();
    return fail(reason);
  }
  TopSchema::theItemSchemaHelper.FillCShopItemSchemaAllFields(fields.map, &item, 0);
  CString schema = TopSchema::CSchemaWriter::WriteParamString(*fields.map).c_str();
  CPublishSubmitParams params = PublishSubmitParams(item, schema, source, *this);
  return SubmitPublishDistribute(params, numIid.ToString(), notify, runHere);
}

int CTBService::EnsurePlatformVerified(CNotifyContext* notify) {
  return ::EnsurePlatformVerified(*this, notify);
}

int CTBService::IsCatalogueBrand(CGoodsInfo* item, CNotifyContext* notify) {
  if (!item || (item->cid != "1512" && item->cid != "50019780")) return 0;
  CFieldMapHolder fields;
  fields.map = LoadCatBrandSchema(item->cid, notify);
  if (!fields.map) return 0;
  auto* brand = dynamic_cast<TopSchema::COptionsField*>(TopSchema::FindSchemaField(fields.map, "prop_20000"));
  CString value = GetPropValue(item->props, "20000");
  if (!brand || value.GetLength() <= 2) return 0;
  for (const TopSchema::COption* option : brand->GetOptions())
    if (option && option->GetValue() == value.GetString()) return 1;
  return 0;
}

int32_t CTBService::MatchItemProduct(CGoodsInfo* item, CNotifyContext* notify, CString& productId) {
  CString schema = item ? GetProductMatchSchemaXml(item->cid) : CString();
  if (schema.IsEmpty()) return int32_t(TOP_E_FAILED);
  return MatchTmallProduct(schema, item, notify, productId);
}
