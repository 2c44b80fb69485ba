// Items built from another item's online schema: a local item published from a template
// item, chosen field groups of a template copied onto listed items, and an online item
// republished with its old copy deleted. A procedure that stops before sending says why on
// the item's row; the submits' replies report everything after that.
#include "service/TBService.h"

#include "foundation/TextList.h"
#include "publishing/DescBeforeSend.h"
#include "publishing/PublishSteps.h"
#include "publishing/SchemaFieldMask.h"
#include "schema/ComplexField.h"
#include "schema/ComplexValue.h"
#include "schema/ItemSchemaHelper.h"
#include "schema/SchemaReader.h"
#include "schema/SchemaWriter.h"
#include "schema/TopSchemaUtil.h"
#include "service/PublishSentMarks.h"
#include "service/PublishTexts.h"
#include "service/SchemaCopySteps.h"
#include "service/ServiceHost.h"
#include "service/ShopInfo.h"
#include "store/LocalDB.h"

#include <cstdlib>
#include <string>
#include <vector>

using namespace schemacopy;

namespace {

using TopSchema::CField;
using TopSchema::FieldMap;
using TopSchema::FindSchemaField;

const int kTemplateLocalState = 1;
const char kNoPublishSchemaText[] = "读取商品发布规则出错";

// Field-mask bits of the groups these procedures copy.
enum : DWORD {
  kCatProp = 0x2,
  kSaleProp = 0x80,
  kSku = 0x100,
  kPrice = 0x200,
  kQuantity = 0x400,
  kImages = 0x1000,
  kDesc = 0x2000,
  kShopCat = 0x4000,
  kDelivery = 0x10000,
  kStartTime = 0x100000,
  kWirelessDesc = 0x400000,
};

CString ReadFailedText(const char* numIid, int read) {
  CString reason;
  reason.Format("读取该商品记录失败（%s)(%d)", numIid ? numIid : "", read);
  return reason;
}

// The item's record for a procedure that sends it; false when the item stopped here: no
// record, or its category is full (reported on the row).
bool ReadSendableItem(CTBService& service, const char* numIid, int itemState, CGoodsInfo& item,
                      CNotifyContext* notify) {
  CLocalDB* db = GetServiceHost().LocalDB();
  CGoodsNumIID number;
  number.SetFromString(numIid);
  int read = db ? db->GetItem(number, itemState, &item) : 0;
  if (read <= 0) {
    StopBeforeSend(notify, ReadFailedText(numIid, read));
    return false;
  }
  if (service.IsFullCategory(item.cid)) {
    StopBeforeSend(notify, kPublishCategoryFullText);
    return false;
  }
  return true;
}

const char* NullIfEmpty(const CString& text) { return text.IsEmpty() ? nullptr : text.GetString(); }

CString FieldText(const FieldMap* fields, const char* id) {
  return TopSchema::CTopSchemaUtil::GetFieldStringValue(FindSchemaField(fields, id)).c_str();
}

// The upstream source of an item published from an online item's schema.
CItemSourceInfo OnlineSource(const char* numIid, const CString& price) {
  IServiceHost& host = GetServiceHost();
  CItemSourceInfo source;
  source.num_iid = numIid;
  source.item_id = numIid;
  source.shop_id = host.ShopInfo() ? host.ShopInfo()->Id() : CString();
  source.type = CurrentSellerType() == 'C' ? "淘宝" : "天猫";
  source.item_url = host.ItemPageBase() + "/item.htm?id=" + numIid;
  source.item_highest_price = atoi(PriceToFen(price));
  source.item_lowest_price = source.item_highest_price;
  return source;
}

// One field of the template written out and read into the item's field of that id. The
// item's field is emptied first, so that lists (shop categories, SKUs) become the
// template's instead of growing by it. Nothing when the template's field is empty or the
// item has no such field.
void CopyGroupField(FieldMap* target, const FieldMap* templ, const char* id) {
  CField* to = FindSchemaField(target, id);
  std::string text = TopSchema::CSchemaWriter::WriteFieldParamXml(FindSchemaField(templ, id), 0);
  if (!to || text.empty()) return;
  to->ClearValue();
  TopSchema::CSchemaReader::SetFieldContentStr(to, text);
}

void CopyTemplateGroups(FieldMap* target, FieldMap* templ, const char* templateNumIid,
                        const CGoodsInfo& item, DWORD mask) {
  struct Group {
    DWORD bit;
    const char* ids[3];
  };
  static const Group kGroups[] = {
      {kImages, {"images", "threeToFourImages", "auctionVideos"}},
      {kPrice, {"price"}},
      {kQuantity, {"quantity"}},
      {kDelivery, {"tbExtractWay"}},
      {kShopCat, {"shopcat"}},
      {kStartTime, {"startTime"}},
      {kCatProp, {"catProp"}},
      {kSaleProp, {"saleProp", "customSaleProp"}},
  };
  for (const Group& group : kGroups) {
    if (!(mask & group.bit)) continue;
    for (const char* id : group.ids)
      if (id) CopyGroupField(target, templ, id);
  }
  if (mask & (kDesc | kWirelessDesc)) CopyLocalDescriptions(target, templateNumIid);
  if (mask & kSku) {
    if (!(mask & kPrice)) ResetSkus(templ, item.price);
    TopSchema::CMultiComplexField* sku = SkuField(templ);
    CopyGroupField(target, templ, sku ? sku->GetId().c_str() : "sku");
  }
}

// What identifies the new item of a renewal or a fission: the title and outer_id of the map
// that goes out (a Tmall map names the outer_id "outer_id"), with the item it comes from.
CPublishSentMark NewItemSent(int kind, const char* source, const FieldMap* sent, const CString& title) {
  CPublishSentMark mark;
  mark.kind = kind;
  mark.source = source ? source : "";
  mark.title = title;
  mark.outerId = FieldText(sent, "outerId");
  if (mark.outerId.IsEmpty()) mark.outerId = FieldText(sent, "outer_id");
  return mark;
}

int RemoveRunsHere() { return GetServiceHost().SynchRemoveItem() ? 1 : 0; }

// The staged pictures joined to the fission's new item (nothing without its number).
void JoinFissionPictures(CTBService& service, const CGoodsNumIID& prototype, const CString& newItemId,
                         CNotifyContext* notify) {
  if (newItemId.IsEmpty()) return;
  CGoodsNumIID target;
  target.SetFromString(newItemId);
  service.JointFissionImages(prototype, target, notify, 1);
}

// Only the first picture of the item's picture group stays (the fission's new items get
// theirs joined from the staged rows afterwards).
void KeepFirstPicture(FieldMap* fields) {
  for (const char* id : {"images", "main_images"}) {
    auto* group = dynamic_cast<TopSchema::CComplexField*>(FindSchemaField(fields, id));
    TopSchema::CComplexValue* value = group ? group->GetComplexValue() : nullptr;
    if (!value) continue;
    std::vector<std::string> later;
    for (const auto& entry : value->GetFieldMap())
      if (entry.first != value->GetFieldMap().begin()->first) later.push_back(entry.first);
    for (const std::string& sub : later) value->Remove(sub);
  }
}

}  // namespace

int32_t CTBService::PublishItemFromTemplate(TopSchema::FieldMap* templateFields,
                                            const char* templateNumIid, const char* templateCid,
                                            const char* numIid, DWORD fieldMask,
                                            CNotifyContext* notify, int runHere) {
  CGoodsInfo item;
  if (!templateFields || !ReadSendableItem(*this, numIid, kTemplateLocalState, item, notify))
    return kStoppedBeforeSend;
  CLocalDB* db = GetServiceHost().LocalDB();
  CString templatePrice = FieldText(templateFields, "price");
  if (!(fieldMask & kImages)) {
    if (!PrepareMainPicture(*this, item, notify)) return StopBeforeSend(notify, GetLastErrorText());
    UploadItemPictures(0xFF, kTemplateLocalState, numIid, notify);
  }
  if ((fieldMask & kSku) && !(fieldMask & kPrice)) ResetSkus(templateFields, item.price);
  CFieldMapOwner publish(GetPublishSchemaFieldMap(templateCid, nullptr, notify));
  if (!publish.map) return StopBeforeSend(notify, kNoPublishSchemaText);
  TopSchema::theItemSchemaHelper.CopySchemaFieldValues(*publish.map, *templateFields);
  if (fieldMask & (kDesc | kWirelessDesc)) {
    CGoodsNumIID templ;
    templ.SetFromString(templateNumIid);
    item.desc = db->GetItemDesc(templ, kOnlineItemState);
    item.wireless_desc = db->GetItemWirelessDesc(templ, kOnlineItemState);
    fieldMask &= ~DWORD(kDesc | kWirelessDesc);
  }
  // No description leaves naming a file of this machine (publishing/DescBeforeSend.h).
  if (CString reason; !MoveDescLocalPicturesBeforeSend(item, kTemplateLocalState, reason))
    return StopBeforeSend(notify, reason);
  // The chosen groups keep the template's values; every other group comes from the record.
  if (CurrentSellerType() == 'B')
    TopSchema::theItemSchemaHelper.FillBShopItemSchema(publish.map, &item, 0);
  else
    TopSchema::theItemSchemaHelper.FillCShopItemSchema(~fieldMask, publish.map, &item, 0);
  CPublishSubmitParams params =
      PublishSubmitParams(item, ParamText(publish.map).c_str(), OnlineSource(numIid, templatePrice), *this);
  params.cat_id = templateCid ? templateCid : "";
  return SubmitPublishDistribute(params, numIid, notify, runHere);
}

int32_t CTBService::CopyUpdateItem(TopSchema::FieldMap* templateFields, const char* templateNumIid,
                                   const char* templateCid, const char* numIid, DWORD fieldMask,
                                   CNotifyContext* notify, int runHere) {
  CGoodsInfo item;
  if (!templateFields || !ReadSendableItem(*this, numIid, kOnlineItemState, item, notify))
    return kStoppedBeforeSend;
  CFieldMapOwner edit(GetEditSchemaFieldMap(numIid));
  if (!edit.map) return StopBeforeSend(notify, kNoEditSchemaText);
  CopyTemplateGroups(edit.map, templateFields, templateNumIid, item, fieldMask);
  CString spuId = CurrentSellerType() == 'B' ? item.product_id : CString();
  CString cid = templateCid ? templateCid : "";
  return SubmitItemEdit(numIid, NullIfEmpty(cid), NullIfEmpty(spuId), ParamText(edit.map).c_str(),
                        notify, runHere);
}

// A renewal whose answer was unclear is settled online before anything is sent again, and
// the old item is deleted only while its new copy is in the shop, looked at just before.
int32_t CTBService::RenewItem(const char* numIid, CNotifyContext* notify) {
  CGoodsInfo item;
  if (!ReadSendableItem(*this, numIid, kOnlineItemState, item, notify)) return kStoppedBeforeSend;
  CPublishSentMark renewal = NewItemSent(kSentRenewal, numIid, nullptr, CString());
  if (int settled = SettleNewItemSent(renewal, notify); settled != 0) {
    if (settled < 0) return int32_t(TOP_E_FAILED);
    // Only the old item's delete is left, and only while the copy is still in the shop.
    return CompleteRenewal(renewal, notify, RemoveRunsHere()) > 0 ? 1 : int32_t(TOP_E_FAILED);
  }
  CLocalDB* db = GetServiceHost().LocalDB();
  CFieldMapOwner edit(GetEditSchemaFieldMap(numIid));
  if (!edit.map) return StopBeforeSend(notify, kNoEditSchemaText);
  ClearField(edit.map, "wirelessDesc");
  ResetSkus(edit.map);
  CString price = FieldText(edit.map, "price");
  TopSchema::CTopSchemaUtil::SetMapFieldValue(edit.map, "item_type", TopSchema::FIELD_TYPE_SINGLE_CHECK, "b");
  // Without a publish schema the item goes out as its edit schema describes it.
  CFieldMapOwner publish(GetPublishSchemaFieldMap(item.cid, item.product_id, notify));
  if (publish.map) {
    TopSchema::theItemSchemaHelper.CopySchemaFieldValues(*publish.map, *edit.map);
    WriteWirelessDesc(publish.map, db->GetItemWirelessDesc(item.num_iid, kOnlineItemState),
                      db->GetItemDesc(item.num_iid, kOnlineItemState), item.pic_path, 0);
  }
  const FieldMap* sent = publish.map ? publish.map : edit.map;
  if (price.IsEmpty()) price = item.price;
  CString title = FieldText(sent, "title");
  renewal = NewItemSent(kSentRenewal, numIid, sent, title.IsEmpty() ? item.title : title);
  CPublishSubmitParams params = PublishSubmitParams(item, ParamText(sent).c_str(), OnlineSource(numIid, price), *this);
  // No local item number: the reply changes no local record.
  CString newItemId;
  int32_t result = SubmitPublishDistributeForNewItem(params, renewal, notify, newItemId);
  if (result == 1) {
    renewal.itemId = newItemId;
    CompleteRenewal(renewal, notify, RemoveRunsHere());
  }
  return result;
}

// A title whose submit answer was unclear is settled online first; a new item found there
// gets the staged pictures instead of a second copy.
int32_t CTBService::PublishFissionItem(const char* prototype, const char* title, CNotifyContext* notify) {
  CGoodsInfo item;
  if (!ReadSendableItem(*this, prototype, kOnlineItemState, item, notify)) return kStoppedBeforeSend;
  const CString newTitle = title ? title : "";
  CPublishSentMark fission = NewItemSent(kSentFission, prototype, nullptr, newTitle);
  if (int settled = SettleNewItemSent(fission, notify); settled != 0) {
    if (settled < 0) return int32_t(TOP_E_FAILED);
    JoinFissionPictures(*this, item.num_iid, fission.itemId, notify);
    FinishNewItemSent(fission);
    return 1;
  }
  CLocalDB* db = GetServiceHost().LocalDB();
  CFieldMapOwner edit(GetEditSchemaFieldMap(prototype));
  if (!edit.map) return StopBeforeSend(notify, kNoEditSchemaText);
  ClearField(edit.map, "wirelessDesc");
  ResetSkus(edit.map);
  KeepFirstPicture(edit.map);
  CString price = FieldText(edit.map, "price");
  TopSchema::CTopSchemaUtil::SetMapFieldValue(edit.map, "item_type", TopSchema::FIELD_TYPE_SINGLE_CHECK, "b");
  TopSchema::CTopSchemaUtil::SetMapFieldValue(edit.map, "title", TopSchema::FIELD_TYPE_INPUT, newTitle.GetString());
  CFieldMapOwner publish(GetPublishSchemaFieldMap(item.cid, item.product_id, notify));
  if (publish.map) {
    TopSchema::theItemSchemaHelper.CopySchemaFieldValues(*publish.map, *edit.map);
    KeepFirstPicture(publish.map);
    TopSchema::CTopSchemaUtil::SetMapFieldValue(publish.map, "title", TopSchema::FIELD_TYPE_INPUT, newTitle.GetString());
    WriteWirelessDesc(publish.map, db->GetItemWirelessDesc(item.num_iid, kOnlineItemState),
                      db->GetItemDesc(item.num_iid, kOnlineItemState), item.pic_path, 0);
  }
  const FieldMap* sent = publish.map ? publish.map : edit.map;
  if (price.IsEmpty()) price = item.price;
  fission = NewItemSent(kSentFission, prototype, sent, newTitle);
  item.title = newTitle;
  CPublishSubmitParams params = PublishSubmitParams(item, ParamText(sent).c_str(), OnlineSource(prototype, price), *this);
  CString newItemId;
  int32_t result = SubmitPublishDistributeForNewItem(params, fission, notify, newItemId);
  if (result == 1) {
    JoinFissionPictures(*this, item.num_iid, newItemId, notify);
    FinishNewItemSent(fission);
  }
  return result;
}
