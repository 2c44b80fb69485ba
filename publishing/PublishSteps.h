#pragma once
// The steps that every procedure publishing a local item shares: the main picture made an
// address of the seller's own picture space, and the publish submit's parameters of a record.

#include "service/TBService.h"

class CGoodsInfo;
class CNotifyContext;
struct CItemSourceInfo;

// The main picture as an address of the seller's own picture space. An address of another
// seller's picture is fetched into the item's local picture and sent up like a local file;
// when that fetch fails the item keeps the address. false when an upload failed (the reason
// is this thread's last error text).
bool PrepareMainPicture(CTBService& service, CGoodsInfo& item, CNotifyContext* ctx);

// Market "tmall" with the record's product id (or "0") in a 'B' shop, else "taobao"; the
// record's category and barcode, the schema text and the upstream source as JSON.
CPublishSubmitParams PublishSubmitParams(const CGoodsInfo& item, const CString& schema,
                                         const CItemSourceInfo& source, const CTBService& service);
