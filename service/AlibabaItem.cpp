#include "service/AlibabaItem.h"

#include "service/TopQuery.h"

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
