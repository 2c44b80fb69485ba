#include "service/AlibabaItem.h"

#include "foundation/CodePage.h"
#include "foundation/TextList.h"
#include "foundation/UrlCoding.h"
#include "schema/ItemParamBuilder.h"
#include "service/ServiceHost.h"
#include "service/TopQuery.h"
#include "store/GoodsInfo.h"

#include <json/value.h>
#include <json/writer.h>

namespace {

// The item-id requests of the shelf and schema operations.
CString ItemIdRequest(const char* method, const char* itemId) {
  return CTopQuery(method, 1).Text("item_id", itemId).Build();
}

// The edit submit and the fast update take the same four parameters.
CString EditRequest(const char* method, const char* itemId, const char* schema, const char* catId,
                    const char* spuId) {
  return CTopQuery(method, 1)
      .Text("item_id", itemId)
      .Text("schema", schema)
      .Text("cat_id", catId)
      .Text("spu_id", spuId)
      .Build();
}

CString PropsRequest(const char* market, const char* catId, const char* barcode,
                     const char* schema, const char* propId) {
  return CTopQuery("alibaba.item.publish.props.distribute.get", 1)
      .Text("market", market)
      .Text("cat_id", catId)
      .Text("barcode", barcode)
      .Text("schema", schema)
      .Text("prop_id", propId)
      .Build();
}

}  // namespace

CString CAlibabaItem::MakeOperateDeleteRequest(const char* itemId) const {
  return ItemIdRequest("alibaba.item.operate.delete", itemId);
}

CString CAlibabaItem::MakeOperateUpshelfRequest(const char* itemId, int32_t quantity) const {
  return CTopQuery("alibaba.item.operate.upshelf", 1)
      .Text("item_id", itemId)
      .Int("quantity", quantity)
      .Build();
}

CString CAlibabaItem::MakeOperateDownshelfRequest(const char* itemId) const {
  return ItemIdRequest("alibaba.item.operate.downshelf", itemId);
}

CString CAlibabaItem::MakePublishSubmitRequest(const char* market, const char* catId,
                                               const char* spuId, const char* barcode,
                                               const char* schema) const {
  return CTopQuery("alibaba.item.publish.submit", 1)
      .Text("market", market)
      .Text("cat_id", catId)
      .Text("spu_id", spuId)
      .Text("barcode", barcode)
      .Text("schema", schema)
      .Build();
}

CString CAlibabaItem::MakePublishSchemaGetRequest(const char* market, const char* itemType,
                                                  const char* catId, const char* spuId,
                                                  const char* barcode) const {
  return CTopQuery("alibaba.item.publish.schema.distribute.get", 1)
      .Text("item_type", itemType)
      .Text("market", market)
      .Text("cat_id", catId)
      .Text("spu_id", spuId)
      .Text("barcode", barcode)
      .Build();
}

CString CAlibabaItem::MakeSchemaDistributeGetRequest(const char* market, const char* catId,
                                                     const char* spuId, const char* barcode) const {
  return MakePublishSchemaGetRequest(market, nullptr, catId, spuId, barcode);
}

CString CAlibabaItem::MakePublishPropsGetRequest(const char* market, const char* catId,
                                                 const char* barcode, const char* schema,
                                                 const char* propId) const {
  return PropsRequest(market, catId, barcode, schema, propId);
}

CString CAlibabaItem::MakePropsDistributeGetRequest(const char* market, const char* catId,
                                                    const char* barcode, const char* schema,
                                                    const char* propId) const {
  return PropsRequest(market, catId, barcode, schema, propId);
}

CString CAlibabaItem::MakePublishMarketGetRequest() const {
  return CTopQuery("alibaba.item.publish.market.get", 1).Build();
}

CString CAlibabaItem::MakeEditSchemaGetRequest(const char* itemId) const {
  return ItemIdRequest("alibaba.item.edit.schema.get", itemId);
}

CString CAlibabaItem::MakeEditSubmitRequest(const char* itemId, const char* schema,
                                            const char* catId, const char* spuId) const {
  return EditRequest("alibaba.item.edit.submit", itemId, schema, catId, spuId);
}

CString CAlibabaItem::MakeEditFastUpdateRequest(const char* itemId, const char* schema,
                                                const char* catId, const char* spuId) const {
  return EditRequest("alibaba.item.edit.fastupdate", itemId, schema, catId, spuId);
}

CString CAlibabaItem::MakePublishDistributeSubmitRequest(const char* market, const char* catId,
                                                         const char* spuId, const char* barcode,
                                                         const char* schema,
                                                         const char* sourceItemInfo) const {
  return CTopQuery("alibaba.item.publish.distribute.submit", 1)
      .Text("market", market)
      .Text("schema", schema)
      .Text("cat_id", catId)
      .Text("spu_id", spuId)
      .Text("barcode", barcode)
      .Text("source_item_info", sourceItemInfo)
      .Build();
}

// ---- itemParam documents and the source information ------------------------------------------

CString CAlibabaItem::SellerShopType() const { return GetServiceHost().ShopType(); }

void CAlibabaItem::WriteItemSchemaParamXml(CString& out, DWORD mask, const CGoodsInfo* item,
                                           int partial) const {
  BuildItemSchemaParamXml(out, mask, item, partial);
}

void CAlibabaItem::WriteItemParamXml(CString& out, DWORD mask, const CGoodsInfo* item) const {
  BuildItemParamXml(out, mask, item);
}

CString CAlibabaItem::BuildItemParamXmlFor(DWORD mask, const CGoodsInfo* item, int partial) const {
  CString out;
  CString shopType = SellerShopType();
  if (!shopType.IsEmpty() && shopType[0] == 'B')
    WriteItemSchemaParamXml(out, mask, item, partial);
  else
    WriteItemParamXml(out, mask, item);
  return out;
}

CString CAlibabaItem::BuildPublishItemParamXml(const CGoodsInfo* item) const {
  return BuildItemParamXmlFor(kPublishFieldMask, item, 0);
}

CString CAlibabaItem::BuildEditItemParamXml(const CGoodsInfo* item) const {
  return BuildItemParamXmlFor(kEditFieldMask, item, 0);
}

CString CAlibabaItem::BuildPartialItemParamXml(DWORD mask, const CGoodsInfo* item) const {
  return BuildItemParamXmlFor(mask, item, 1);
}

namespace {

const char kItemParamHead[] = "<?xml version=\"1.0\" encoding=\"utf-8\" ?><itemParam>";
const char kItemParamTail[] = "</itemParam>";

// One field holding one value; the value is plain text and escaped here, once.
CString ParamField(const char* id, const char* type, const char* value) {
  CString field;
  field.Format("<field id=\"%s\" type=\"%s\"><value>%s</value></field>", id, type,
               HtmlEntityEncode(value ? value : "").GetString());
  return field;
}

}  // namespace

CString CAlibabaItem::BuildImageVideoParamXml(const char* videoId) const {
  return CString(kItemParamHead) + ParamField("imageVideoType", "singleCheck", "0") +
         ParamField("imageVideo", "input", videoId) + kItemParamTail;
}

CString CAlibabaItem::BuildDeliveryTimeParamXml(int32_t deliveryTimeType,
                                                int32_t deliveryDays) const {
  CString type, days;
  type.Format("%d", deliveryTimeType);
  days.Format("%d", deliveryDays);
  CString xml = CString(kItemParamHead) + ParamField("deliveryTimeType", "singleCheck", type);
  if (deliveryTimeType == 2) xml += ParamField("tbDeliveryTime", "singleCheck", days);
  return xml + kItemParamTail;
}

// The texts go into the JSON as UTF-8 and come out as \u escapes, so the line is plain
// ASCII whatever the code page.
CString CAlibabaItem::SourceInfoToJson(const CItemSourceInfo& source) const {
  Json::Value object(Json::objectValue);
  JsonSetString(object, "item_id", AnsiToUtf8String(source.item_id));
  JsonSetString(object, "shop_id", AnsiToUtf8String(source.shop_id));
  JsonSetString(object, "type", AnsiToUtf8String(source.type));
  JsonSetString(object, "item_url", AnsiToUtf8String(source.item_url));
  JsonSetValue(object, "item_highest_price", Json::Value(source.item_highest_price));
  JsonSetValue(object, "item_lowest_price", Json::Value(source.item_lowest_price));
  // One writer's settings for every call: making them is most of a small text's cost.
  static const Json::StreamWriterBuilder writer = [] {
    Json::StreamWriterBuilder b;
    b["indentation"] = "";
    return b;
  }();
  std::string text = Json::writeString(writer, object) + "\n";
  return CString(text.c_str());
}
