#pragma once
// Request builders of the alibaba.item.* publishing interface. Each returns the signed form
// body of its method; nothing survives the call.

#include "platform/base/String.h"

#include <cstdint>

class CAlibabaItem {
 public:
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
};
