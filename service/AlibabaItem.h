#pragma once
// Request builders of the alibaba.item.* publishing interface. Each returns the signed form
// body of its method; nothing survives the call. Beside them the values the publishing steps
// put into "schema" and "source_item_info": the itemParam XML of an item (written by the
// schema library's writer of the seller's shop kind), two small itemParam documents and the
// item's upstream source as JSON.

#include "platform/base/String.h"
#include "platform/base/WinTypes.h"

#include <cstdint>

class CGoodsInfo;
struct CItemSourceInfo;

class CAlibabaItem {
 public:
  virtual ~CAlibabaItem() = default;

  // Field masks of the item writers: everything for a new item; for an edit everything but
  // the stuff status and the item type, which an online item keeps.
  static constexpr DWORD kPublishFieldMask = 0xFFFFFFFF;
  static constexpr DWORD kEditFieldMask = 0xFE7FFFFF;

  // The itemParam XML of an item: the snake_case writer for a Tmall shop (shop type starting
  // with 'B'), the camelCase writer otherwise. A partial build leaves out the fixed Tmall
  // service fields.
  CString BuildPublishItemParamXml(const CGoodsInfo* item) const;
  CString BuildEditItemParamXml(const CGoodsInfo* item) const;
  CString BuildPartialItemParamXml(DWORD mask, const CGoodsInfo* item) const;
  // The main-picture video document (the id escaped once) and the delivery-time document
  // (the days only for type 2).
  CString BuildImageVideoParamXml(const char* videoId) const;
  CString BuildDeliveryTimeParamXml(int32_t deliveryTimeType, int32_t deliveryDays) const;
  // The upstream source as one line of compact JSON, keys in byte order, ending in a line
  // feed; empty texts are left out, both prices always written.
  CString SourceInfoToJson(const CItemSourceInfo& source) const;

  CString MakeOperateDeleteRequest(const char* itemId) const;
  CString MakeOperateUpshelfRequest(const char* itemId, int32_t quantity) const;
  CString MakeOperateDownshelfRequest(const char* itemId) const;
  CString MakePublishSubmitRequest(const char* market, const char* catId, const char* spuId,
                                   const char* barcode, const char* schema) const;
  CString MakePublishSchemaGetRequest(const char* market, const char* itemType, const char* catId,
                                      const char* spuId, const char* barcode) const;
  CString MakeSchemaDistributeGetRequest(const char* market, const char* catId, const char* spuId,
                                         const char* barcode) const;
  CString MakePublishPropsGetRequest(const char* market, const char* catId, const char* barcode,
                                     const char* schema, const char* propId) const;
  CString MakePropsDistributeGetRequest(const char* market, const char* catId, const char* barcode,
                                        const char* schema, const char* propId) const;
  CString MakePublishMarketGetRequest() const;
  CString MakeEditSchemaGetRequest(const char* itemId) const;
  CString MakeEditSubmitRequest(const char* itemId, const char* schema, const char* catId,
                                const char* spuId) const;
  CString MakeEditFastUpdateRequest(const char* itemId, const char* schema, const char* catId,
                                    const char* spuId) const;
  CString MakePublishDistributeSubmitRequest(const char* market, const char* catId,
                                             const char* spuId, const char* barcode,
                                             const char* schema,
                                             const char* sourceItemInfo) const;

 protected:
  // The two writers of the schema library, behind one seam so their choice can be watched.
  virtual void WriteItemSchemaParamXml(CString& out, DWORD mask, const CGoodsInfo* item,
                                       int partial) const;
  virtual void WriteItemParamXml(CString& out, DWORD mask, const CGoodsInfo* item) const;
  // The seller's shop type (the application's seller record).
  virtual CString SellerShopType() const;

 private:
  CString BuildItemParamXmlFor(DWORD mask, const CGoodsInfo* item, int partial) const;
};
