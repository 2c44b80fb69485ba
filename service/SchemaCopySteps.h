#pragma once
// The steps shared by the procedures that build an item's request from another item's online
// schema: the report of an item that stops before anything is sent, the map's owner, the SKU
// field and its ids, and another item's local descriptions written into a map.

#include <string>

#include "platform/base/String.h"
#include "schema/TopSchema.h"

#include <cstdint>

class CNotifyContext;

namespace TopSchema {
class CMultiComplexField;
}

namespace schemacopy {

constexpr int32_t kStoppedBeforeSend = int32_t(0x80000000);
// Online items are read from the items table.
constexpr int kOnlineItemState = 16;
extern const char kNoEditSchemaText[];

// The item's row gets the reason and "中断传输"; its completion stays with the caller's
// reference, so the row completes once. kStoppedBeforeSend.
int32_t StopBeforeSend(CNotifyContext* ctx, const char* reason);

// Frees the map whichever way the procedure ends.
struct CFieldMapOwner {
  TopSchema::FieldMap* map = nullptr;
  CFieldMapOwner() = default;
  explicit CFieldMapOwner(TopSchema::FieldMap* m) : map(m) {}
  CFieldMapOwner(const CFieldMapOwner&) = delete;
  CFieldMapOwner& operator=(const CFieldMapOwner&) = delete;
  ~CFieldMapOwner();
};

// 'B' in a Tmall shop, else 'C' (the seller record's type).
char SellerType();
void ClearField(TopSchema::FieldMap* fields, const char* id);
// "sku", or "darwin_sku" when there is none; NULL when neither is a multi-complex field.
TopSchema::CMultiComplexField* SkuField(TopSchema::FieldMap* fields);
// Every SKU loses its id (a new item or another item cannot take it); with a price, every
// SKU gets it as its own price.
void ResetSkus(TopSchema::FieldMap* fields, const char* price = nullptr);
// The mobile description as modules of the map's "wirelessDesc": the given one when it has
// content, else one made from the PC description (the main picture standing in).
void WriteWirelessDesc(TopSchema::FieldMap* fields, const CString& wapDesc, const CString& desc,
                       const CString& picPath, int editMode);
// Another online item's local descriptions into an edit map: the PC one as a plain value
// (the writer escapes it once), the mobile one as modules.
void CopyLocalDescriptions(TopSchema::FieldMap* fields, const char* numIid);
// The map as itemParam text.
std::string ParamText(const TopSchema::FieldMap* fields);

}  // namespace schemacopy
