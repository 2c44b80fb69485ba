// Publishing on a Tmall shop goes through a standard product (SPU) of the item's category:
// the service matches the item's properties against the category's products, creates a
// product when none matches, checks that the product accepts items, and submits the item
// with the product's id. Categories whose product schemas come back empty are remembered for
// the run; their items go out with product "0" without product requests.
//
// The product requests run in the calling thread (the upload task's worker) and hand their
// outcome back through the process-wide response buffers.
#include "service/TBService.h"

#include "foundation/ChosenPictures.h"
#include "foundation/CodePage.h"
#include "foundation/FileUtil.h"
#include "foundation/TextList.h"
#include "foundation/TimeText.h"
#include "foundation/UrlCoding.h"
#include "platform/base/FileApi.h"
#include "schema/CheckField.h"
#include "schema/InputField.h"
#include "schema/SchemaReader.h"
#include "schema/SchemaWriter.h"
#include "schema/TopSchemaUtil.h"
#include "schema/ItemSchemaHelper.h"
#include "schema/TmallItemSchema.h"
#include "service/PictureRowWrites.h"
#include "service/PublishTexts.h"
#include "service/ServiceHost.h"
#include "service/TmallProducts.h"
#include "store/LocalDB.h"
#include "store/SqlText.h"
#include "transport/TopResponse.h"

#include <atomic>
#include <cstring>
#include <ctime>

namespace {

const int kLocalItemsState = 1;
const int kTmallFailedEditState = 14;
// The product callbacks report themselves (12932) and end the task row with 12934.
constexpr CTopReplyRoute kProductRoute{0, WM_TASK_FINISHED};

const char kNoMainPictureText[] = "至少一张主图";
const char kNoPublishRuleText[] = "读取宝贝发布规则失败";
const char kSubmitNoSourceText[] = "宝贝缺少上游信息";

// The block of a product request: the response buffer, the cache file of a schema fetch and
// the category (or product) the request is about.
struct CProductRequestParam : CTopCallbackParam {
  int bufferId = 0;
  CString cachePath;
  CString subject;
};

CLocalDB* TmallDb() { return GetServiceHost().LocalDB(); }

bool StartsWith(const CString& text, const char* prefix) {
  return strncmp(text.GetString(), prefix, strlen(prefix)) == 0;
}

bool IsTmallWebAddress(const CString& text) {
  return StartsWith(text, "http://") || StartsWith(text, "https://");
}

// The first element of that name below the reply's root.
CString ReplyText(const CTopReply& reply, const char* element) {
  const char* text = reply.root ? reply.root.GetEnumValue(element, 15) : nullptr;
  return text ? text : "";
}

// The frame of every product callback: the body decides the result (0 or 1) on success; a
// failure stores its code and reason in the buffer. 12932 tells the task row whether the
// request failed, and the frame ends it with 12934.
template <class Body>
int32_t RunProductReply(DWORD code, tag_XMLElement* root, void* user, const char* errorText,
                        bool hasBuffer, Body&& body) {
  int32_t result = 0;
  RunTopReply<CProductRequestParam>(
      code, root, user, errorText, kProductRoute,
      [&](CProductRequestParam& p, const CTopReply& reply) {
        if (!reply.Succeeded()) {
          result = int32_t(reply.code);
          if (hasBuffer) SetReplyBufferText(p.bufferId, int(reply.code), reply.errorText);
        } else {
          result = body(p, reply);
        }
        CNotifyContext::SendNotify(p.m_notify, WM_TASK_ITEM_DONE, result != 0 && result != 1);
      });
  return user ? result : 0;
}

// A schema fetch: a schema is kept in the buffer and its cache file; none puts the category
// on the no-product list (the match schema) or leaves the buffer alone (the add schema).
int32_t OnSchemaFetched(CProductRequestParam& p, const CTopReply& reply, const char* element,
                        bool emptyMeansNoProduct) {
  CString text = ReplyText(reply, element);
  if (!text.IsEmpty()) {
    SetReplyBufferText(p.bufferId, 1, text);
    if (p.cachePath.GetLength() > 5) SaveReplyToFile(p.cachePath, text);
    return 1;
  }
  if (p.m_service) p.m_service->CTmallProductCategoryManage::Add(p.subject);
  if (emptyMeansNoProduct) SetReplyBufferText(p.bufferId, 0, "");
  return 0;
}

int32_t OnProductMatchSchemaGet(DWORD code, tag_XMLElement* root, void* user, const char* err) {
  return RunProductReply(code, root, user, err, true, [](CProductRequestParam& p, const CTopReply& r) {
    return OnSchemaFetched(p, r, "match_result", true);
  });
}

int32_t OnProductAddSchemaGet(DWORD code, tag_XMLElement* root, void* user, const char* err) {
  return RunProductReply(code, root, user, err, true, [](CProductRequestParam& p, const CTopReply& r) {
    return OnSchemaFetched(p, r, "add_product_rule", false);
  });
}

int32_t OnProductSchemaMatch(DWORD code, tag_XMLElement* root, void* user, const char* err) {
  return RunProductReply(code, root, user, err, true, [](CProductRequestParam& p, const CTopReply& r) {
    CString text = ReplyText(r, "match_result");
    SetReplyBufferText(p.bufferId, text.IsEmpty() ? 0 : 1, text);
    return 0;
  });
}

int32_t OnProductSchemaAdd(DWORD code, tag_XMLElement* root, void* user, const char* err) {
  return RunProductReply(code, root, user, err, true, [](CProductRequestParam& p, const CTopReply& r) {
    CString text = ReplyText(r, "add_product_result");
    if (text.IsEmpty()) return 0;
    SetReplyBufferText(p.bufferId, 1, text);
    return 1;
  });
}

// The update-schema replies only keep a result in the buffer.
int32_t KeepResult(CProductRequestParam& p, const CTopReply& r, const char* element) {
  CString text = ReplyText(r, element);
  if (!text.IsEmpty()) SetReplyBufferText(p.bufferId, 1, text);
  return 0;
}

int32_t OnProductUpdateSchemaGet(DWORD code, tag_XMLElement* root, void* user, const char* err) {
  return RunProductReply(code, root, user, err, true, [](CProductRequestParam& p, const CTopReply& r) {
    return KeepResult(p, r, "update_product_schema");
  });
}

int32_t OnProductSchemaUpdate(DWORD code, tag_XMLElement* root, void* user, const char* err) {
  return RunProductReply(code, root, user, err, true, [](CProductRequestParam& p, const CTopReply& r) {
    return KeepResult(p, r, "update_product_result");
  });
}

// The text of a field's value: an input's text or a single choice's value.
std::string FieldValueText(const TopSchema::CField* field) {
  if (!field) return std::string();
  if (auto* input = dynamic_cast<const TopSchema::CInputField*>(field)) return input->GetValue();
  if (auto* check = dynamic_cast<const TopSchema::CSingleCheckField*>(field))
    return check->GetValue() ? check->GetValue()->GetValue() : std::string();
  return std::string();
}

// 1 when the product's schema says that items may be published on it.
int32_t OnProductSchemaGet(DWORD code, tag_XMLElement* root, void* user, const char* err) {
  return RunProductReply(code, root, user, err, false, [](CProductRequestParam&, const CTopReply& r) {
    CString text = ReplyText(r, "get_product_result");
    if (text.IsEmpty()) return 0;
    std::string utf8 = AnsiToUtf8String(HtmlEntityDecodeCString(text)).GetString();
    TopSchema::FieldMap* map =
        TopSchema::CSchemaReader::ReadXmlForMap(utf8.c_str(), long(utf8.size()), 1);
    if (!map) return 0;
    auto it = map->find("can_publish_item");
    int32_t result = it != map->end() && FieldValueText(it->second) == "true" ? 1 : 0;
    TopSchema::CTopSchemaUtil::FreeFieldMapPtr(map);
    return result;
  });
}

}  // namespace

// ---- senders -------------------------------------------------------------------------------------

namespace {

int32_t SendProductRequest(CTBService& service, CNotifyContext* notify, int runHere,
                           const std::function<CString()>& build, int bufferId,
                           const char* cachePath, const char* subject, HttpReplyCallback callback) {
  auto* p = new CProductRequestParam;
  p->bufferId = bufferId;
  p->cachePath = cachePath ? cachePath : "";
  p->subject = subject ? subject : "";
  return service.SendTopRequest({.notify = notify, .runHere = runHere}, build, p, callback);
}

}  // namespace

int32_t CTBService::GetProductMatchSchema(const char* categoryId, int bufferId,
                                          const char* cachePath, CNotifyContext* notify,
                                          int runHere) {
  return SendProductRequest(*this, notify, runHere, [&] {
    return MakeProductMatchSchemaGetRequest(categoryId);
  }, bufferId, cachePath, categoryId, OnProductMatchSchemaGet);
}

int32_t CTBService::MatchProductSchema(const char* categoryId, const char* propvalues,
                                       int bufferId, CNotifyContext* notify, int runHere) {
  return SendProductRequest(*this, notify, runHere, [&] {
    return MakeProductSchemaMatchRequest(categoryId, propvalues);
  }, bufferId, nullptr, categoryId, OnProductSchemaMatch);
}

int32_t CTBService::GetProductSchema(const char* productId, CNotifyContext* notify) {
  return SendProductRequest(*this, notify, 1, [&] {
    return MakeProductSchemaGetRequest(productId);
  }, 0, nullptr, productId, OnProductSchemaGet);
}

int32_t CTBService::GetProductAddSchema(const char* categoryId, const char* brandId,
                                        int bufferId, const char* cachePath,
                                        CNotifyContext* notify, int runHere) {
  return SendProductRequest(*this, notify, runHere, [&] {
    return MakeProductAddSchemaGetRequest(categoryId, brandId);
  }, bufferId, cachePath, categoryId, OnProductAddSchemaGet);
}

int32_t CTBService::AddProductSchema(const char* categoryId, const char* brandId,
                                     const char* xmlData, int bufferId, CNotifyContext* notify,
                                     int runHere) {
  return SendProductRequest(*this, notify, runHere, [&] {
    return MakeProductSchemaAddRequest(categoryId, brandId, xmlData);
  }, bufferId, nullptr, categoryId, OnProductSchemaAdd);
}

int32_t CTBService::GetProductUpdateSchema(const char* productId, CNotifyContext* notify,
                                           int runHere, int bufferId) {
  return SendProductRequest(*this, notify, runHere, [&] {
    return MakeProductUpdateSchemaGetRequest(productId);
  }, bufferId, nullptr, productId, OnProductUpdateSchemaGet);
}

int32_t CTBService::UpdateProductSchema(const char* productId, const char* xmlData,
                                        CNotifyContext* notify, int runHere, int bufferId) {
  return SendProductRequest(*this, notify, runHere, [&] {
    return MakeProductSchemaUpdateRequest(productId, xmlData);
  }, bufferId, nullptr, productId, OnProductSchemaUpdate);
}

int CTBService::FetchProductMatchSchema(const std::string& categoryId, int bufferId,
                                        const std::string& cachePath) {
  return GetProductMatchSchema(categoryId.c_str(), bufferId, cachePath.c_str(), nullptr, 1);
}

int CTBService::FetchProductAddSchema(const std::string& categoryId, const std::string& brandId,
                                      int bufferId, const std::string& cachePath) {
  return GetProductAddSchema(categoryId.c_str(), brandId.c_str(), bufferId, cachePath.c_str(),
                             nullptr, 1);
}

// ---- matching and creating products -----------------------------------------------------------

namespace {

// A response buffer for the length of one call.
class CHeldBuffer {
 public:
  explicit CHeldBuffer(CTBService& service) : m_service(service), m_buffer(service.AcquireResponseBuffer()) {}
  ~CHeldBuffer() { m_service.ReleaseResponseBuffer(m_buffer); }
  int Id() const { return m_buffer ? m_buffer->GetId() : 0; }
  int Status() const { return m_buffer ? m_buffer->GetStatus() : 0; }
  CString Text() const { return m_buffer && m_buffer->GetText() ? m_buffer->GetText() : ""; }

 private:
  CTBService& m_service;
  CResponseBuffer* m_buffer;
};

}  // namespace

int32_t CTBService::MatchTmallProduct(const char* matchSchema, CGoodsInfo* item,
                                      CNotifyContext* notify, CString& productId) {
  CString propvalues = FillMatchSchema(matchSchema, item);
  if (propvalues.IsEmpty()) return int32_t(TOP_E_FAILED);
  CHeldBuffer buffer(*this);
  int32_t sent = MatchProductSchema(item->cid, propvalues, buffer.Id(), notify, 1);
  if (buffer.Status() == 1) {
    CString text = buffer.Text();
    int comma = text.Find(',');
    productId = comma > 0 ? text.Left(comma) : text;
    return 1;
  }
  return buffer.Status() == 0 ? 0 : sent;
}

int32_t CTBService::AddTmallProduct(CGoodsInfo* item, CNotifyContext* notify, CString& out) {
  CString brandId = GetPropValue(item->props, "20000");
  CString schema = GetProductAddSchemaXml(item->cid, brandId);
  if (schema.IsEmpty()) return int32_t(TOP_E_FAILED);
  CString xmlData = FillProductSchema(schema, item);
  CHeldBuffer buffer(*this);
  int32_t sent = AddProductSchema(item->cid, brandId, xmlData, buffer.Id(), notify, 1);
  if (buffer.Status() == 1) {
    out = GetSchemaInputValue(buffer.Text(), "product_id");
    return 1;
  }
  out = buffer.Text();
  return sent;
}

// ---- publishing ----------------------------------------------------------------------------------

namespace {

// A refusal of the publish: the reason to the item's row and (when the item was read) onto
// the local item, then the end of the item's transfer.
int32_t RefusePublish(CNotifyContext* notify, const CGoodsNumIID& numIid, const char* reason,
                      bool abort) {
  AddRefContext(notify);
  CNotifyContext::SendNotify(notify, WM_UPLOAD_ITEM_FAILED, reinterpret_cast<LPARAM>(reason));
  if (numIid.GetValue() != 0)
    if (CLocalDB* db = TmallDb()) db->SetItemError(numIid, kLocalItemsState, reason, kTmallFailedEditState);
  if (abort)
    CNotifyContext::SendNotify(notify, WM_UPLOAD_MAIN_PICTURE_TEXT, reinterpret_cast<LPARAM>(kPublishAbortText));
  NotifyAndReleaseContext(notify, WM_UPLOAD_STEP_FINISHED);
  return int32_t(TOP_E_FAILED);
}

}  // namespace

// The item's local main picture, padded and uploaded into the picture space; its address
// becomes the item's pic_path (in memory and in the local row). false when the upload failed.
bool CTBService::UploadLocalMainPicture(CGoodsInfo* item, CNotifyContext* notify) {
  IServiceHost& host = GetServiceHost();
  // Only a picture the seller chose goes up (foundation/ChosenPictures.h), sent from the file
  // judged.
  CChosenPictureUpload chosen(host.UserDataDir(), item->picfilepath, item->num_iid.ToString());
  CString url;
  if (!UploadChosenPicture(host.PictureCategoryId(), chosen, notify ? notify->m_hCancelEvent : nullptr, true, url) ||
      url.IsEmpty())
    return false;
  item->pic_path = url;
  item->picfilepath.Empty();
  CString sql;
  sql.Format("update local_items set picfilepath='',pic_path=%s where num_iid='%s';",
             SqlQuote(url).GetString(), SqlEscape(item->num_iid.ToString()).GetString());
  CPictureRowWrites::Write(sql);
  return true;
}

int32_t CTBService::PublishTmallItem(const CGoodsNumIID& numIid, DWORD fieldMask, int, int,
                                     CNotifyContext* notify) {
  CGoodsNumIID none;
  if (m_bNoPermission) return RefusePublish(notify, none, kPublishNoPermissionText, true);
  if (m_bPublishLimit || m_bPublishLimit2) return RefusePublish(notify, none, kPublishDailyLimitText, true);
  CLocalDB* db = TmallDb();
  CGoodsInfo item;
  int read = db ? db->GetItem(numIid, kLocalItemsState, &item) : 0;
  if (read <= 0) {
    CString reason;
    reason.Format("读取该商品记录失败（%s)(%d)", numIid.ToString().GetString(), read);
    return RefusePublish(notify, none, reason, true);
  }
  CString reason;
  if (!CheckItemBeforeUpload(&item, reason, UploadOf::NewItem)) return RefusePublish(notify, numIid, reason, true);
  if (IsFullCategory(item.cid)) return RefusePublish(notify, numIid, kPublishCategoryFullText, true);
  CItemSourceInfo source;
  if (db->GetItemSource(numIid.ToString(), &source) <= 0 || source.item_url.IsEmpty())
    return RefusePublish(notify, numIid, kPublishNoSourceText, true);

  if (!item.list_time.IsEmpty()) {
    if (item.list_time > GetNowTimeString())
      item.auto_repost = "false";
    else
      item.list_time.Empty();
  }
  if (!(fieldMask & 0x20)) item.wireless_desc.Empty();

  if (!StartsWith(item.pic_path, "https://")) {
    if (item.picfilepath.IsEmpty()) return RefusePublish(notify, numIid, kNoMainPictureText, true);
    if (IsTmallWebAddress(item.picfilepath))
      item.pic_path = item.picfilepath;
    else
      UploadLocalMainPicture(&item, notify);  // a failure is tried again by the submit
  }

  item.product_id = "0";
  CString schema;
  if (!CTmallProductCategoryManage::Contains(item.cid)) schema = GetProductMatchSchemaXml(item.cid);
  if (!schema.IsEmpty()) {
    CString matched;
    int32_t match = MatchTmallProduct(schema, &item, notify, matched);
    if (match == 1) {
      if (GetProductSchema(matched, notify) != 1) return RefusePublish(notify, numIid, "", true);
      item.product_id = matched;
    } else if (match == 0) {
      CString created;
      int32_t added = AddTmallProduct(&item, notify, created);
      if (added == 1) {
        if (GetProductSchema(created, notify) != 1) return RefusePublish(notify, numIid, "", true);
        item.product_id = created;
      } else if (added == 0) {
        item.product_id = created;
      } else {
        return RefusePublish(notify, numIid, created, true);
      }
    } else {
      return RefusePublish(notify, numIid, "", true);
    }
  }
  return SubmitTmallPublish(&item, notify, 1);
}

int32_t CTBService::SubmitTmallPublish(CGoodsInfo* item, CNotifyContext* notify, int runHere) {
  TopSchema::FieldMap* fields = GetPublishSchemaFieldMap(item->cid, item->product_id, notify);
  if (!fields) return RefusePublish(notify, item->num_iid, kNoPublishRuleText, false);
  struct CFreeMap {
    TopSchema::FieldMap* map;
    ~CFreeMap() { TopSchema::CTopSchemaUtil::FreeFieldMapPtr(map); }
  } freeMap{fields};

  if (!IsTmallWebAddress(item->pic_path)) {
    if (IsTmallWebAddress(item->picfilepath)) {
      item->pic_path = item->picfilepath;
    } else if (!item->picfilepath.IsEmpty() && !UploadLocalMainPicture(item, notify)) {
      return RefusePublish(notify, item->num_iid, GetLastErrorText(), false);
    }
  }
  UploadItemPictures(0xFFFF, 1, item->num_iid.ToString(), notify);

  TopSchema::theItemSchemaHelper.FillBShopItemSchema(fields, item, 0);
  CString itemParam = TopSchema::CSchemaWriter::WriteParamString(*fields).c_str();

  CItemSourceInfo source;
  CLocalDB* db = TmallDb();
  if (!db || db->GetItemSource(item->num_iid.ToString(), &source) <= 0 || source.item_url.IsEmpty())
    return RefusePublish(notify, item->num_iid, kSubmitNoSourceText, false);

  CPublishSubmitParams params;
  CString shopType = GetServiceHost().ShopType();
  if (!shopType.IsEmpty() && shopType[0] == 'B') {
    params.market = "tmall";
    params.spu_id = item->product_id.IsEmpty() ? CString("0") : item->product_id;
  } else {
    params.market = "taobao";
  }
  params.cat_id = item->cid;
  params.barcode = item->barcode;
  params.schema = itemParam;
  params.source_item_info = SourceInfoToJson(source);
  return SubmitPublishDistribute(params, item->num_iid.ToString(), notify, runHere);
}
