/*
 * Empties the values of schema fields whose mask bit is off; the fields themselves stay in the
 * map. Seller type 'B' picks the Tmall ids, any other letter the ordinary ones, and an id that the
 * map lacks is skipped. The overload without a seller type asks the service host for it.
 */
#include "publishing/SchemaFieldMask.h"

#include "schema/CheckField.h"
#include "schema/ComplexField.h"
#include "schema/ComplexValue.h"
#include "schema/ItemSchemaHelper.h"
#include "schema/Value.h"
#include "service/ServiceHost.h"

#include <initializer_list>

// Named one by one: this file shares a compile with others of the area, which must not see
// the whole schema namespace.
using TopSchema::CAttrValue;
using TopSchema::CComplexField;
using TopSchema::CComplexValue;
using TopSchema::CField;
using TopSchema::CMultiCheckField;
using TopSchema::CValue;
using TopSchema::FieldMap;
using TopSchema::theItemSchemaHelper;

namespace {

void Clear(FieldMap* fields, std::initializer_list<const char*> ids) {
  for (const char* id : ids)
    if (CField* field = FindSchemaField(fields, id)) field->ClearValue();
}

// The colour pictures of the sale properties belong to the pictures: they go with them.
void ClearColourPictures(FieldMap* fields) {
  auto* sale = dynamic_cast<CComplexField*>(FindSchemaField(fields, "saleProp"));
  CComplexValue* value = sale ? sale->GetComplexValue() : nullptr;
  auto* colour = value ? dynamic_cast<CMultiCheckField*>(value->GetField("p-1627207")) : nullptr;
  if (!colour) return;
  // Only the img attribute is emptied, so the chosen colours stay.
  for (CValue* v : colour->GetValues())
    if (v && v->IsAttrValue()) static_cast<CAttrValue*>(v)->SetAttKeyValue("img", "");
}

}  // namespace

char CurrentSellerType() {
  CString type = GetServiceHost().ShopType();
  return type.IsEmpty() ? 'C' : type[0];
}

void ClearSchemaFieldsOutsideMask(DWORD mask, FieldMap* fields) {
  ClearSchemaFieldsOutsideMask(mask, fields, CurrentSellerType());
}

// For example, mask 0x1400 with 'C' keeps pictures and quantity but clears the mobile description,
// tbExtractWay, shopcat, startTime, catProp, the sale properties and the SKU field.
void ClearSchemaFieldsOutsideMask(DWORD mask, FieldMap* fields, char sellerType) {
  if (!fields) return;
  bool tmall = sellerType == 'B';
  if (!(mask & 0x1000)) {
    if (tmall)
      Clear(fields, {"item_images"});
    else
      Clear(fields, {"images", "threeToFourImages", "auctionVideos"});
    // Needed even when bit 0x80 keeps saleProp, since its colours would otherwise carry the
    // template's pictures along.
    ClearColourPictures(fields);
  }
  if (!(mask & 0x400)) Clear(fields, {"quantity"});
  Clear(fields, {tmall ? "wireless_desc" : "wirelessDesc"});
  if (!(mask & 0x10000)) {
    if (tmall)
      Clear(fields, {"delivery_way", "freight_payer", "postage_id", "freight_by_buyer", "freight"});
    else
      Clear(fields, {"tbExtractWay"});
  }
  if (!(mask & 0x4000)) Clear(fields, {"shopcat"});
  if (!(mask & 0x100000)) Clear(fields, {tmall ? "start_time" : "startTime"});
  if (!(mask & 0x2)) {
    if (tmall) {
      // Here the properties are separate fields found by id prefix, not one catProp.
      theItemSchemaHelper.ClearFieldValuesByIdPrefix(*fields, "prop_");
      theItemSchemaHelper.ClearFieldValuesByIdPrefix(*fields, "in_prop_");
    } else {
      Clear(fields, {"catProp"});
    }
  }
  if (!(mask & 0x80)) Clear(fields, {"saleProp", "customSaleProp"});
  // The map decides the id here, not the seller type; darwin_sku is cleared only when there is no
  // sku.
  if (!(mask & 0x100)) Clear(fields, {FindSchemaField(fields, "sku") ? "sku" : "darwin_sku"});
}
