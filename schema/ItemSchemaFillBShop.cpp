// Filling a Tmall shop's publish or edit schema (snake_case field ids, one "prop_<pid>" field
// per category property) from a local item. Every group the schema offers is written.

#include <list>
#include <string>

#include "foundation/TextList.h"
#include "schema/AlibabaProps.h"
#include "schema/ItemSchemaFillSteps.h"
#include "schema/ItemSchemaHelper.h"
#include "schema/TopSchemaUtil.h"
#include "store/GoodsInfo.h"

namespace TopSchema {

using namespace fill;

namespace {

CString TrueFalse(bool value) { return value ? "true" : "false"; }

// A complex description gets one user module holding the HTML; any other kind the HTML itself.
void FillDescription(FieldMap* fields, const CGoodsInfo& g) {
  // The schema decides the shape. If it has no such field, or the item has no description, nothing
  // is changed.
  CField* field = theItemSchemaHelper.FindSchemaField(fields, "description");
  if (!field || g.desc.IsEmpty()) return;
  if (field->GetType() != FIELD_TYPE_COMPLEX) {
    CTopSchemaUtil::SetFieldValue(field, g.desc.GetString());
    return;
  }
  // The HTML is escaped so that it sits as text inside the module's XML. The surrounding tags must
  // stay outside Esc, or they would become text as well.
  CString module =
      "<description><desc_module_user_mods><desc_module_user_mod_name>description</desc_module_user_mod_name>"
      "<desc_module_user_mod_content>" +
      Esc(g.desc) +
      "</desc_module_user_mod_content><desc_module_user_mod_order>1</desc_module_user_mod_order>"
      "</desc_module_user_mods></description>";
  CTopSchemaUtil::SetComplexFieldValue(field, Utf8(module));
}

void FillFreight(FieldMap* fields, const CGoodsInfo& g) {
  // With no payer stored, none of the freight fields is touched.
  if (g.freight_payer.IsEmpty()) return;
  bool sellerPays = g.freight_payer == "seller";
  SetPlain(fields, "freight_payer", sellerPays ? "2" : "1");
  // The fields about the buyer's freight make no sense when the seller pays, so the work ends
  // here.
  if (sellerPays) return;
  // A template is preferred to single fees, and the fees count only as a complete set: with
  // post_fee and express_fee but no ems_fee, freight_by_buyer is not set either.
  if (IsSetAndNotZero(g.postage_id)) {
    SetPlain(fields, "freight_by_buyer", "postage");
    SetPlain(fields, "postage_id", g.postage_id);
  } else if (!g.post_fee.IsEmpty() && !g.express_fee.IsEmpty() && !g.ems_fee.IsEmpty()) {
    SetPlain(fields, "freight_by_buyer", "freight_details");
    SetComplexFragment(fields, "freight",
                       "<freight><post_fee>" + Esc(g.post_fee) + "</post_fee><express_fee>" + Esc(g.express_fee) +
                           "</express_fee><ems_fee>" + Esc(g.ems_fee) + "</ems_fee></freight>");
  }
}

void FillItemStatus(FieldMap* fields, const CGoodsInfo& g) {
  if (g.approve_status.IsEmpty()) return;
  if (g.approve_status.CompareNoCase("onsale") != 0) {
    SetPlain(fields, "item_status", "2");
    return;
  }
  int64_t at = FutureListTimeSeconds(g.list_time);
  // A negative time means there is no future listing, so the item is on sale now (0). Otherwise it
  // is listed later (1) and start_time must go with it.
  SetPlain(fields, "item_status", at < 0 ? "0" : "1");
  if (at < 0) return;
  CString seconds;
  // The cast makes the argument match the format wherever int64_t is a different type from long
  // long.
  seconds.Format("%lld", static_cast<long long>(at));
  SetPlain(fields, "start_time", seconds);
}

void FillSizeWeight(FieldMap* fields, const CGoodsInfo& g) {
  bool size = IsSetAndNotZero(g.item_size), weight = IsSetAndNotZero(g.item_weight);
  // With neither part given the field is left alone rather than filled with an empty element.
  if (!size && !weight) return;
  CString text = "<item_size_weight>";
  if (size) text += "<item_size>" + Esc(g.item_size) + "</item_size>";
  if (weight) text += "<item_weight>" + Esc(g.item_weight) + "</item_weight>";
  text += "</item_size_weight>";
  SetFragment(fields, "item_size_weight", text);
}

// One field per property node, in the set's order; a node without text or without its field
// is passed over.
void FillPropertyFields(FieldMap* fields, const CAlibabaProps& props) {
  for (const CGoodsCatPropNode* node : props.m_nodes) {
    // The node's own flag picks the writer. The target field is named after the property id, so
    // pid 123 fills "prop_123".
    CString text = node->m_extendedForm ? CAlibabaProps::WritePropValueXml(node)
                                        : CAlibabaProps::WriteCatPropValueXml(node);
    if (!text.IsEmpty()) SetFragment(fields, "prop_" + node->GetPid(), text);
  }
}

void FillProperties(FieldMap* fields, const CGoodsInfo& g, int editMode) {
  if (g.cid.IsEmpty() || g.props.IsEmpty()) return;
  CAlibabaProps props;
  // When loading fails, neither the property fields nor the SKU field is filled.
  if (!LoadItemProperties(props, g)) return;
  FillPropertyFields(fields, props);
  // The SKU field is filled from the same loaded set as the property fields, so both describe the
  // same properties.
  FillSkuField(fields, props, g, editMode, true);
}

}  // namespace

// Texts that are empty in the item are passed over, so they do not overwrite what the schema's
// field holds. delivery_way is the one value set without looking at the item.
void CItemSchemaHelper::FillBShopItemSchema(FieldMap* fields, const CGoodsInfo* goods, int editMode) const {
  if (!fields || !goods) return;
  const CGoodsInfo& g = *goods;
  if (!g.type.IsEmpty()) SetPlain(fields, "item_type", g.type == "a" ? "a" : "b");
  if (!g.title.IsEmpty()) SetPlain(fields, "title", g.title);
  if (!g.wireless_desc.IsEmpty()) {
    if (CField* field = FindSchemaField(fields, "wireless_desc"))
      BuildBShopWirelessDescModules(field, g.wireless_desc, editMode);
  }
  if (!g.seller_cids.IsEmpty()) {
    std::list<std::string> cids;
    SplitToStdList(',', g.seller_cids, cids);
    if (CField* field = FindSchemaField(fields, "seller_cids")) CTopSchemaUtil::SetFieldValues(field, cids);
  }
  FillDescription(fields, g);
  // An edit sends a listed item's 0 too: the seller stopped selling it.
  if (g.num > 0 || (editMode && g.num == 0)) {
    CString quantity;
    quantity.Format("%d", g.num);
    SetPlain(fields, "quantity", quantity);
  }
  if (!g.price.IsEmpty()) SetPlain(fields, "price", g.price);
  SetPlain(fields, "delivery_way", "2");
  FillFreight(fields, g);
  FillItemStatus(fields, g);
  if (!g.outer_id.IsEmpty()) SetPlain(fields, "outer_id", g.outer_id);
  if (!g.barcode.IsEmpty()) SetPlain(fields, "barcode", g.barcode);
  if (!g.has_invoice.IsEmpty()) SetPlain(fields, "has_invoice", TrueFalse(g.has_invoice == "true"));
  if (!g.has_warranty.IsEmpty()) SetPlain(fields, "has_warranty", TrueFalse(g.has_warranty == "true"));
  // A promise that is not 1 writes nothing, not "false", so the field keeps what it had.
  if (g.sell_promise == 1) SetPlain(fields, "sell_promise", "true");
  FillSizeWeight(fields, g);
  // City and province go together: if one is missing, neither is sent.
  if (!g.location_city.IsEmpty() && !g.location_state.IsEmpty())
    SetFragment(fields, "location",
                "<location><city>" + Esc(g.location_city) + "</city><prov>" + Esc(g.location_state) + "</prov></location>");
  // Here 1 gives "true", 2 or more gives "false", and 0 or less leaves the field untouched.
  if (g.sub_stock > 0) SetPlain(fields, "sub_stock", TrueFalse(g.sub_stock == 1));
  // The field is looked up first so that the picture list is built only when the schema can take
  // it.
  if (!g.pic_path.IsEmpty() && FindSchemaField(fields, "item_images"))
    SetComplexFragment(fields, "item_images", PictureListFragment(g, "item_images", "item_image"));
  FillProperties(fields, g, editMode);
}

}  // namespace TopSchema
