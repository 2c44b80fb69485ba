// Sending the local changes of items already on the marketplace back to it: the whole record
// as an itemParam, the groups of a field mask, the item's own edit schema filled from the
// record (asked for first; its reply fills and sends), the main-picture video and the
// delivery time. Failures before a request are reported here; the submit replies report
// themselves (OnItemEditSubmit, OnItemEditFastUpdate).
#include "service/TBService.h"

#include "foundation/ChosenPictures.h"
#include "foundation/CodePage.h"
#include "foundation/FileUtil.h"
#include "foundation/NotifyContext.h"
#include "foundation/UrlCoding.h"
#include "platform/base/FileApi.h"
#include "publishing/DescBeforeSend.h"
#include "publishing/SchemaFieldMask.h"
#include "schema/ItemParamBuilder.h"
#include "schema/ItemSchemaHelper.h"
#include "schema/ListedQuantity.h"
#include "schema/SchemaReader.h"
#include "schema/SchemaWriter.h"
#include "schema/TopSchemaUtil.h"
#include "service/PaddedPictureFile.h"
#include "service/PublishTexts.h"
#include "service/ServiceHost.h"
#include "service/ServiceMessages.h"
#include "store/LocalDB.h"
#include "store/SqlText.h"
#include "transport/TopResponse.h"

#include <cstring>

namespace {

const int kEditOnlineItemState = 16;
const int kFailedEditState = 14;
const DWORD kFailed = 0x80000000;
const DWORD kQueued = 192;
const DWORD kMainPictureBit = 0x1000;
// The groups the fast itemParam path of an ordinary shop carries: title, price, quantity,
// outer id, main picture and shop categories.
const DWORD kFastPathMask = 0x5E01;
const DWORD kPicturesNeededMask = 0x1000 | 0x2 | 0x80;
const char kEditNoPermissionText[] =
    "您没有登陆权限，或未通过认证或已被处罚，请去淘宝网检查自己的账户权限问题并核实；修正后请重新登录软件！";
const char kNoRecordText[] = "读取该商品记录失败";
const char kEditNoSchemaText[] = "获取宝贝编辑规则失败";

CLocalDB* Db() { return GetServiceHost().LocalDB(); }

CGoodsNumIID NumberOf(const char* text) {
  CGoodsNumIID numIid;
  numIid.SetFromString(text);
  return numIid;
}

bool IsAddress(const CString& text) { return strncmp(text, "http://", 7) == 0 || strncmp(text, "https://", 8) == 0; }

bool ReadOnlineItem(const char* numIid, CGoodsInfo& item) {
  CLocalDB* db = Db();
  return db && db->GetItem(NumberOf(numIid), kEditOnlineItemState, &item) > 0;
}

// The stored description's local pictures moved into the picture space before an edit that
// sends the description asks for anything (publishing/DescBeforeSend.h); false with the
// reason. A missing record is left to the step that reads it.
bool MoveStoredDescPictures(const char* numIid, DWORD descs, CString& reason) {
  CGoodsInfo item;
  if (!ReadOnlineItem(numIid, item)) return true;
  return MoveDescLocalPicturesBeforeSend(item, kEditOnlineItemState, reason, descs);
}

// A synchronous step failed: the reason, the record marked failed when asked, "中断传输",
// and the item's completion.
int32_t FailEdit(CNotifyContext* ctx, const char* numIid, bool markRecord, const char* reason) {
  AddRefContext(ctx);
  CNotifyContext::SendNotify(ctx, WM_UPLOAD_ITEM_FAILED, reinterpret_cast<LPARAM>(reason));
  if (CLocalDB* db = Db(); db && markRecord)
    db->SetItemError(NumberOf(numIid), kEditOnlineItemState, reason, kFailedEditState);
  CNotifyContext::SendNotify(ctx, WM_UPLOAD_MAIN_PICTURE_TEXT, reinterpret_cast<LPARAM>(kPublishAbortText));
  NotifyAndReleaseContext(ctx, WM_UPLOAD_STEP_FINISHED);
  return int32_t(kFailed);
}

// The local main picture as the item's major picture, padded square (the seller's file stays
// as it was), and only a file that loads as a picture leaves the machine. The picture's
// address, or false with the reason.
bool UploadMainPictureFile(CTBService& service, const CGoodsInfo& item, CNotifyContext* ctx, CString& out) {
  IServiceHost& host = GetServiceHost();
  // Only a picture the seller chose goes up (foundation/ChosenPictures.h), from the copy of
  // the file judged.
  CChosenPictureUpload chosen(host.UserDataDir(), item.picfilepath, item.num_iid.ToString());
  const CString& path = chosen.Path();
  if (path.IsEmpty()) {
    out = chosen.Reason();
    return false;
  }
  // A picture that keeps its ratio was read as one: it needs no other look and no copy.
  bool square = host.PictureKeepsRatio(path, 1);
  if (!square && !FileExists(path)) {
    out = path + "文件不存在";
    return false;
  }
  if (!square && !host.PictureFileLoads(path)) {
    out = path + "不是图片文件";
    return false;
  }
  CPaddedPictureFile file(path, square);
  if (file.Path().IsEmpty()) {
    out = CString("生成临时文件错误") + path;
    return false;
  }
  HANDLE cancel = ctx ? ctx->m_hCancelEvent : nullptr;
  DWORD code = service.UploadItemImageSync(item.num_iid.ToString(), "0", 1, file.Path(), cancel, out);
  if (code == 0 && out.IsEmpty()) out = "上传主图失败";
  return code == 0 && IsAddress(out);
}

// The edit's pictures: with mainPicture, picfilepath becomes the main picture (an address as
// it is, a local file uploaded and written back to the item's row); then the other local
// pictures, whose failures are skipped. false with the reason when the main picture failed.
bool PrepareEditPictures(CTBService& service, CGoodsInfo& item, CNotifyContext* ctx, bool mainPicture,
                         CString& reason) {
  if (mainPicture && IsAddress(item.picfilepath)) {
    item.pic_path = item.picfilepath;
  } else if (mainPicture && !item.picfilepath.IsEmpty()) {
    CString url;
    if (!UploadMainPictureFile(service, item, ctx, url)) {
      reason = url;
      return false;
    }
    item.pic_path = url;
    item.picfilepath.Empty();
    CString sql;
    sql.Format("update items set picfilepath='',pic_path=%s where num_iid='%s';", SqlQuote(url).GetString(),
               item.num_iid.ToString().GetString());
    if (CLocalDB* db = Db()) db->UserExecDML(sql);
  }
  service.UploadItemPictures(0xFFFF, kEditOnlineItemState, item.num_iid.ToString(), ctx);
  return true;
}

// The block of the edit-schema requests.
struct CEditSchemaParam : CTopCallbackParam {
  DWORD fieldMask = 0;
  int runHere = 0;
};

enum class SchemaFill { Partial, NetData };

int32_t SendEditSchemaGet(CTBService& service, const char* numIid, DWORD mask, CNotifyContext* ctx, int runHere,
                          HttpReplyCallback callback) {
  auto* p = new CEditSchemaParam;
  p->SetText(numIid ? numIid : "");
  p->num_iid = NumberOf(numIid);
  p->fieldMask = mask;
  p->runHere = runHere;
  CTopRequest r{.notify = ctx, .runHere = runHere, .doneMessage = WM_UPLOAD_STEP_FINISHED};
  return service.SendTopRequest(
      r, [&] { return service.MakeEditSchemaGetRequest(numIid); }, p, callback);
}

// The reply's edit schema as a field map, NULL when the reply held none that reads.
TopSchema::FieldMap* ReadEditSchema(const CTopReply& reply) {
  const char* text = reply.root ? reply.root.GetEnumValue("result", 15) : nullptr;
  if (!text || !*text) return nullptr;
  CString utf8 = AnsiToUtf8String(HtmlEntityDecodeCString(text));
  return TopSchema::CSchemaReader::ReadXmlForMap(utf8.GetString(), long(utf8.GetLength()), 1);
}

// Fills the map from the record and sends the edit: the submit's result, or 0x80000000 with
// the reason.
int32_t FillAndSubmit(CEditSchemaParam& p, TopSchema::FieldMap* fields, SchemaFill fill, CString& reason) {
  CTBService& service = *p.m_service;
  CGoodsInfo item;
  if (!ReadOnlineItem(p.Text(), item)) {
    reason = kNoRecordText;
    return int32_t(kFailed);
  }
  if (fill == SchemaFill::NetData && !service.CheckItemBeforeUpload(&item, reason)) return int32_t(kFailed);
  if (fill != SchemaFill::NetData && (p.fieldMask & ITEMFIELD_QUANTITY)) {
    reason = ListedQuantityRefusal(item);
    if (!reason.IsEmpty()) return int32_t(kFailed);
  }
  // The descriptions' pictures were moved before the schema was asked for; one that names a
  // file of this machine now (changed meanwhile) is not sent.
  if (!ItemDescsMaySend(item, fill == SchemaFill::NetData ? kBothDescs : p.fieldMask & kBothDescs, reason))
    return int32_t(kFailed);
  bool mainPicture = fill == SchemaFill::NetData || (p.fieldMask & kMainPictureBit);
  // A partial update without the main picture touches no picture at all.
  if (mainPicture && !PrepareEditPictures(service, item, p.m_notify, true, reason)) return int32_t(kFailed);
  const TopSchema::CItemSchemaHelper& helper = TopSchema::theItemSchemaHelper;
  if (CurrentSellerType() != 'C')
    helper.FillBShopItemSchema(fields, &item, 1);
  else if (fill == SchemaFill::NetData)
    helper.FillCShopItemSchemaAllFields(fields, &item, 1);
  else
    helper.FillCShopItemSchema(p.fieldMask, fields, &item, 1);
  CString itemParam = TopSchema::CSchemaWriter::WriteParamString(*fields).c_str();
  return service.SubmitItemEdit(p.Text(), item.cid, nullptr, itemParam, p.m_notify, p.runHere);
}

int32_t OnEditSchemaFill(DWORD code, tag_XMLElement* root, void* userData, const char* errorText, SchemaFill fill) {
  static constexpr CTopReplyRoute kFillRoute{0, WM_UPLOAD_STEP_FINISHED};
  int32_t result = int32_t(code);
  RunTopReply<CEditSchemaParam>(
      code, root, userData, errorText, kFillRoute, [&](CEditSchemaParam& p, const CTopReply& reply) {
        CString reason = reply.errorText;
        if (reply.Succeeded() && p.m_service) {
          TopSchema::FieldMap* fields = ReadEditSchema(reply);
          if (fields) {
            result = FillAndSubmit(p, fields, fill, reason);
            TopSchema::CTopSchemaUtil::FreeFieldMapPtr(fields);
          } else {
            // An empty or unreadable schema would otherwise end the item silently.
            reason = kEditNoSchemaText;
            result = int32_t(kFailed);
          }
        }
        if (result == 0 || result == 1 || DWORD(result) == kQueued) return;
        CNotifyContext::SendNotify(p.m_notify, WM_UPLOAD_ITEM_FAILED, reinterpret_cast<LPARAM>(reason.GetString()));
        if (CLocalDB* db = Db()) db->SetItemError(p.num_iid, kEditOnlineItemState, reason, kFailedEditState);
      });
  return userData ? result : 0;
}

}  // namespace

int32_t CTBService::EditItem(const char* numIid, CNotifyContext* notify, int runHere) {
  if (m_bNoPermission) return FailEdit(notify, numIid, false, kEditNoPermissionText);
  CGoodsInfo item;
  if (!ReadOnlineItem(numIid, item)) return FailEdit(notify, numIid, false, kNoRecordText);
  CString reason;
  if (!CheckItemBeforeUpload(&item, reason)) return FailEdit(notify, numIid, true, reason);
  if (!MoveDescLocalPicturesBeforeSend(item, kEditOnlineItemState, reason)) return FailEdit(notify, numIid, true, reason);
  if (!PrepareEditPictures(*this, item, notify, true, reason)) return FailEdit(notify, numIid, true, reason);
  return SubmitItemEdit(numIid, item.cid, nullptr, BuildEditItemParamXml(&item), notify, runHere);
}

int32_t CTBService::EditItemWithDescPictures(const char* numIid, DWORD fieldMask, CNotifyContext* notify, int runHere) {
  if (m_bNoPermission) return FailEdit(notify, numIid, false, kEditNoPermissionText);
  CGoodsInfo item;
  if (!ReadOnlineItem(numIid, item)) return FailEdit(notify, numIid, false, kNoRecordText);
  CString reason = (fieldMask & ITEMFIELD_QUANTITY) ? ListedQuantityRefusal(item) : CString();
  if (!reason.IsEmpty()) return FailEdit(notify, numIid, true, reason);
  if (!MoveDescLocalPicturesBeforeSend(item, kEditOnlineItemState, reason, fieldMask & kBothDescs))
    return FailEdit(notify, numIid, true, reason);
  if ((fieldMask & kPicturesNeededMask) &&
      !PrepareEditPictures(*this, item, notify, (fieldMask & kMainPictureBit) != 0, reason))
    return FailEdit(notify, numIid, true, reason);
  return SubmitItemEditFast(numIid, item.cid, nullptr, BuildPartialItemParamXml(fieldMask, &item), notify, runHere);
}

int32_t CTBService::UpdateSelectedFields(const char* numIid, DWORD fieldMask, CNotifyContext* notify, int runHere) {
  if (GetServiceHost().ShopType() == "C" && (fieldMask & ~kFastPathMask) == 0)
    return EditItemWithDescPictures(numIid, fieldMask, notify, runHere);
  return StartPartialUpdate(numIid, fieldMask, notify, runHere);
}

int32_t CTBService::StartPartialUpdate(const char* numIid, DWORD fieldMask, CNotifyContext* notify, int runHere) {
  CString reason;
  if ((fieldMask & kBothDescs) && !MoveStoredDescPictures(numIid, fieldMask & kBothDescs, reason))
    return FailEdit(notify, numIid, true, reason);
  return SendEditSchemaGet(*this, numIid, fieldMask, notify, runHere, OnPartialUpdateSchemaReply);
}

int32_t CTBService::StartNetDataUpdate(const char* numIid, CNotifyContext* notify, int runHere) {
  CString reason;
  if (!MoveStoredDescPictures(numIid, kBothDescs, reason)) return FailEdit(notify, numIid, true, reason);
  return SendEditSchemaGet(*this, numIid, 0, notify, runHere, OnNetDataUpdateSchemaReply);
}

int CTBService::StartNetDataUpdateRunHere(const char* numIid, CNotifyContext* notify) {
  StartNetDataUpdate(numIid, notify, 1);
  return 1;
}

int32_t CTBService::OnPartialUpdateSchemaReply(DWORD code, tag_XMLElement* root, void* userData,
                                               const char* errorText) {
  return OnEditSchemaFill(code, root, userData, errorText, SchemaFill::Partial);
}

int32_t CTBService::OnNetDataUpdateSchemaReply(DWORD code, tag_XMLElement* root, void* userData,
                                               const char* errorText) {
  return OnEditSchemaFill(code, root, userData, errorText, SchemaFill::NetData);
}

int32_t CTBService::UpdateMainVideo(const char* numIid, const char* video, CNotifyContext* notify, int runHere) {
  if (m_bNoPermission) return FailEdit(notify, numIid, false, kEditNoPermissionText);
  CGoodsInfo item;
  if (!ReadOnlineItem(numIid, item)) return FailEdit(notify, numIid, false, kNoRecordText);
  return SubmitItemEdit(numIid, item.cid, nullptr, BuildImageVideoParamXml(video), notify, runHere);
}

int32_t CTBService::UpdateDeliveryTime(const char* numIid, int deliveryType, int deliveryDays, CNotifyContext* notify,
                                       int runHere) {
  if (m_bNoPermission) return FailEdit(notify, numIid, true, kEditNoPermissionText);
  return SubmitItemEdit(numIid, nullptr, nullptr, BuildDeliveryTimeParamXml(deliveryType, deliveryDays), notify,
                        runHere);
}
