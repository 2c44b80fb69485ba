// Filling an ordinary shop's publish or edit schema (camelCase field ids) from a local item,
// the groups chosen by a field mask.

#include <list>
#include <string>

#include "foundation/TextList.h"
#include "schema/AlibabaProps.h"
#include "schema/ItemSchemaFillSteps.h"
#include "schema/ItemSchemaHelper.h"
#include "schema/SchemaHost.h"
#include "schema/TopSchemaUtil.h"
#include "store/GoodsInfo.h"

namespace TopSchema {

using namespace fill;

namespace {

// Field-mask bits, as the item-parameter builders define them.
enum : DWORD {
  // The bits 0x4, 0x8, 0x20 and 0x40 have no name here, so a mask that carries them selects
  // nothing in this filler.
  kTitle = 0x1,
  kCatProp = 0x2,
  kGlobalStock = 0x10,
  kSaleProp = 0x80,
  kSku = 0x100,
  kPrice = 0x200,
  kQuantity = 0x400,
  kOuterId = 0x800,
  kImages = 0x1000,
  kDesc = 0x2000,
  kShopCat = 0x4000,
  kSubStock = 0x8000,
  kPostage = 0x10000,
  kInvoice = 0x20000,
  kWarranty = 0x40000,
  kSellPromise = 0x80000,
  kStartTime = 0x100000,
  kSizeWeight = 0x200000,
  kWirelessDesc = 0x400000,
  kStuffStatus = 0x800000,
  kItemType = 0x1000000,
  kBarcode = 0x2000000,
  kDeliveryTime = 0x4000000,
};

// Takes 64 bits because list times in seconds pass through here as well as small counts.
CString Decimal(long long n) {
  CString text;
  text.Format("%lld", n);
  return text;
}

// The PC description, and the mobile one: the record's own when it has content, else one
// made from the PC description. A map whose item has neither keeps its wirelessDesc.
void FillDescriptions(FieldMap* fields, const CGoodsInfo& g, int editMode) {
  const CItemSchemaHelper& helper = theItemSchemaHelper;
  if (!g.desc.IsEmpty()) SetPlain(fields, "desc", g.desc);
  std::string wapDesc;
  if (helper.HasWapDescContent(g.wireless_desc)) {
    wapDesc = g.wireless_desc.GetString();
  } else if (!g.desc.IsEmpty()) {
    // There may be no converter; wapDesc then stays empty and the mobile field is left alone.
    CWapDescConverter* converter = CSchemaHost::GetWapDescConverter();
    if (converter) wapDesc = converter->RunHtmlToWapDesc(g.desc.GetString(), g.pic_path.GetString());
    // A conversion counts only if it holds at least one non-empty img or txt block. An empty shell
    // would otherwise reach the module builder, which in an edit switches existing modules off.
    if (!helper.HasWapDescContent(wapDesc.c_str())) wapDesc.clear();
  }
  if (wapDesc.empty()) return;
  if (CField* field = helper.FindSchemaField(fields, "wirelessDesc"))
    helper.BuildWirelessDescModules(field, wapDesc.c_str(), editMode);
}

// Any status but "onsale", in any letter case, gives 2. An item on sale gives 0 when its list time
// is missing, too short or already reached, and the timed form when it lies ahead: 1900000000
// seconds becomes shelfTime 1900000000000, the three zeros being appended as text.
CString StartTimeValue(const CGoodsInfo& g) {
  if (g.approve_status.CompareNoCase("onsale") != 0) return "2";
  int64_t at = FutureListTimeSeconds(g.list_time);
  if (at < 0) return "0";
  // The value 1 with the list time in milliseconds.
  return "<value shelfTime=\"" + Decimal(at) + "000\">1</value>";
}

// Writes both fields in either case so that they agree. An empty country is not skipped: it sends
// an explicit 0, which in an edit replaces what the map held.
void FillOverseasStock(FieldMap* fields, const CGoodsInfo& g) {
  if (g.global_stock_country.IsEmpty()) {
    SetFragment(fields, "globalStock", "<globalStock><globalStockNav>0</globalStockNav></globalStock>");
    SetPlain(fields, "departurePlace", "0");
    return;
  }
  // The country is item text spliced into markup, so it is escaped here; the other parts are fixed
  // texts.
  SetFragment(fields, "globalStock",
              "<globalStock><globalStockNav>1</globalStockNav><country>" + Esc(g.global_stock_country) +
                  "</country><stockType>" + (g.global_stock_type == "2" ? "4674" : "4738") +
                  "</stockType></globalStock>");
  SetPlain(fields, "departurePlace", "1");
}

// Types other than 0, 2, 3 and 4 leave both fields untouched. The delivery time goes along with
// type 2 alone, so a time stored with another type is not sent.
void FillDelivery(FieldMap* fields, const CGoodsInfo& g) {
  int type = g.delivery_type;
  if (type != 0 && type != 2 && type != 3 && type != 4) return;
  SetPlain(fields, "deliveryTimeType", Decimal(type));
  if (type == 2 && !g.delivery_time.IsEmpty()) SetPlain(fields, "tbDeliveryTime", g.delivery_time);
}

void FillSellPromise(FieldMap* fields, const CGoodsInfo& g) {
  if (g.sell_promise == 1) SetPlain(fields, "sellPromise", "1");
  if (g.newprepay != 1) return;
  // SetPlain returns 0 when the schema lacks the field, which makes sevenDayOptional the fallback;
  // the two are not both written.
  if (!SetPlain(fields, "sevenDaySupport", "true")) SetPlain(fields, "sevenDayOptional", "true");
}

void FillCatProp(FieldMap* fields, CAlibabaProps& props, int editMode) {
  std::string text = Utf8(props.WriteCatPropValues());
  CField* field = theItemSchemaHelper.FindSchemaField(fields, "catProp");
  if (!field) return;
  // Publishing sets the text as it is. In an edit an empty text clears the field, so the online
  // item's old properties do not outlive the local ones.
  if (!editMode)
    CTopSchemaUtil::SetComplexFieldValue(field, text);
  else if (!text.empty())
    CTopSchemaUtil::UpdateComplexFieldValue(field, text);
  else
    field->ClearValue();
}

// The clearing comes first in an edit, so nothing of the online value is left beside the new one.
// The text is built by the caller before this runs.
void SetClearedComplex(FieldMap* fields, const char* id, const CString& text, int editMode) {
  CField* field = theItemSchemaHelper.FindSchemaField(fields, id);
  if (!field) return;
  if (editMode) field->ClearValue();
  CTopSchemaUtil::SetComplexFieldValue(field, Utf8(text));
}

// The order matters because props is changed on the way: saleProp is written before
// ApplyCustomProps touches the set, and the SKU step later works on the same set. Without a
// customSaleProp field, or when no custom property applies, the method stops early and that field
// keeps its value, in an edit too.
void FillSaleProps(FieldMap* fields, CAlibabaProps& props, const CGoodsInfo& g, int editMode) {
  SetClearedComplex(fields, "saleProp", props.WriteSalePropValues(), editMode);
  if (!theItemSchemaHelper.FindSchemaField(fields, "customSaleProp")) return;
  if (props.ApplyCustomProps(g.sku_properties) <= 0) return;
  SetClearedComplex(fields, "customSaleProp", props.WriteCustomSalePropValues(), editMode);
}

// The property set is loaded once and handed to the steps below, which saves repeated category and
// picture reads. If loading fails, none of these fields is written or cleared.
void FillProperties(DWORD mask, FieldMap* fields, const CGoodsInfo& g, int editMode) {
  if (!(mask & (kCatProp | kSaleProp | kSku)) || g.cid.IsEmpty() || g.props.IsEmpty()) return;
  CAlibabaProps props;
  if (!LoadItemProperties(props, g)) return;
  if (mask & kCatProp) FillCatProp(fields, props, editMode);
  if (mask & kSaleProp) FillSaleProps(fields, props, g, editMode);
  if (mask & (kSku | kPrice)) FillSkuField(fields, props, g, editMode, false);
}

}  // namespace

// Each group needs its bit in the mask, and the simple ones also a usable item value, so an unset
// value does not wipe what an edit map carries. A field the schema lacks is passed over by the
// setters.
void CItemSchemaHelper::FillCShopItemSchema(DWORD mask, FieldMap* fields, const CGoodsInfo* goods,
                                            int editMode) const {
  if (!fields || !goods) return;
  const CGoodsInfo& g = *goods;
  // A type other than "a" is sent as "b".
  if ((mask & kItemType) && !g.type.IsEmpty()) SetPlain(fields, "item_type", g.type == "a" ? "a" : "b");
  if ((mask & kTitle) && !g.title.IsEmpty()) SetPlain(fields, "title", g.title);
  // Either bit runs the whole step, so asking for one description writes the other as well.
  if (mask & (kWirelessDesc | kDesc)) FillDescriptions(fields, g, editMode);
  if ((mask & kShopCat) && !g.seller_cids.IsEmpty()) {
    std::list<std::string> cids;
    SplitToStdList(',', g.seller_cids, cids);
    if (CField* field = FindSchemaField(fields, "shopcat")) CTopSchemaUtil::SetFieldValues(field, cids);
  }
  // An edit sends a listed item's 0 too: the seller stopped selling it.
  if ((mask & kQuantity) && (g.num > 0 || (editMode && g.num == 0))) SetPlain(fields, "quantity", Decimal(g.num));
  if ((mask & kStuffStatus) && !g.stuff_status.IsEmpty())
    SetPlain(fields, "stuffStatus", g.stuff_status.CompareNoCase("second") == 0 ? "6" : "5");
  if ((mask & kPrice) && !g.price.IsEmpty()) SetPlain(fields, "price", g.price);
  if ((mask & kPostage) && IsSetAndNotZero(g.postage_id))
    SetFragment(fields, "tbExtractWay", "<tbExtractWay><template>" + Esc(g.postage_id) + "</template></tbExtractWay>");
  // Goes in as a fragment because the timed form is a value element with an attribute; as a plain
  // value its markup would be escaped.
  if ((mask & kStartTime) && !g.approve_status.IsEmpty()) SetFragment(fields, "startTime", StartTimeValue(g));
  if ((mask & kOuterId) && !g.outer_id.IsEmpty()) SetPlain(fields, "outerId", g.outer_id);
  if ((mask & kBarcode) && !g.barcode.IsEmpty()) SetPlain(fields, "barcode", g.barcode);
  // The comparison is exact: only the text "true" gives 1, any other non-empty text gives 0.
  if ((mask & kInvoice) && !g.has_invoice.IsEmpty()) SetPlain(fields, "invoice", g.has_invoice == "true" ? "1" : "0");
  if ((mask & kWarranty) && !g.has_warranty.IsEmpty())
    SetPlain(fields, "warranty", g.has_warranty == "true" ? "1" : "0");
  if (mask & kSellPromise) FillSellPromise(fields, g);
  if (mask & kSizeWeight) {
    if (IsSetAndNotZero(g.item_size)) SetPlain(fields, "deliverVolumn", g.item_size);
    if (IsSetAndNotZero(g.item_weight)) SetPlain(fields, "deliverWeight", g.item_weight);
  }
  if (mask & kDeliveryTime) FillDelivery(fields, g);
  if (mask & kGlobalStock) FillOverseasStock(fields, g);
  // 1 is sent as 1 and a greater number, such as 2, as 0; zero or less writes nothing.
  if ((mask & kSubStock) && g.sub_stock > 0) SetPlain(fields, "subStock", g.sub_stock == 1 ? "1" : "0");
  // The field is looked up first because building the picture list queries the local database,
  // which would be wasted work for a schema without images.
  if ((mask & kImages) && !g.pic_path.IsEmpty() && FindSchemaField(fields, "images"))
    SetComplexFragment(fields, "images", PictureListFragment(g, "images", "images"));
  FillProperties(mask, fields, g, editMode);
}

void CItemSchemaHelper::FillCShopItemSchemaAllFields(FieldMap* fields, const CGoodsInfo* goods, int editMode) const {
  FillCShopItemSchema(0xFFFFFFFF, fields, goods, editMode);
}

}  // namespace TopSchema
