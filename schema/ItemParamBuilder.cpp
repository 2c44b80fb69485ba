/*
 * Turns a stored item into parameter XML by joining strings. The two public builders test the mask
 * group by group and append what small helpers return, between a fixed head and tail. For the
 * property groups a local category model is loaded, filled from the item's strings and then
 * written, in that order, while picture addresses come from the database. Text is encoded where
 * its value element is made, so callers hand raw text to ValueField but finished markup to Field
 * and Complex. ItemListingTime decides the listing code for both dialects.
 */
#include "schema/ItemParamBuilder.h"

#include "foundation/LocalDescPictures.h"
#include "foundation/Tokenizer.h"
#include "foundation/UrlCoding.h"
#include "platform/base/SystemTime.h"
#include "schema/AlibabaProps.h"
#include "schema/ItemSchemaHelper.h"
#include "schema/TBBlackProps.h"
#include "store/CppSQLite3.h"
#include "store/GoodsInfo.h"
#include "store/LocalDB.h"
#include "store/StoreHost.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

namespace {

const char kHead[] = "<?xml version=\"1.0\" encoding=\"utf-8\" ?><itemParam>";
const char kTail[] = "</itemParam>";
const int kFirstOnlineState = 16;  // item_state from here on: a downloaded item
const int kPictureRowsLooked = 5;

CString Enc(const CString& value) { return HtmlEntityEncode(value); }

// Taking long long widens int arguments, so they match the format, and leaves room for list times
// in seconds.
CString Num(long long n) {
  CString text;
  text.Format("%lld", n);
  return text;
}

// <field id type>inner</field>
CString Field(const char* id, const char* type, const CString& inner) {
  CString out;
  out.Format("<field id=\"%s\" type=\"%s\">", id, type);
  return out + inner + "</field>";
}

// A field of one <value> holding the text (escaped here).
CString ValueField(const char* id, const char* type, const CString& value) {
  return Field(id, type, "<value>" + Enc(value) + "</value>");
}

// inner is a run of finished fields and is not encoded again, as that would turn their tags into
// text.
CString Complex(const char* id, const CString& inner) {
  return Field(id, "complex", "<complex-value>" + inner + "</complex-value>");
}

// One common bit is enough: the three property groups together are 0x182, and a mask of 0x100 (SKU
// alone) passes that test.
bool Has(DWORD mask, DWORD bits) { return (mask & bits) != 0; }

const char* TrueFalse(bool v) { return v ? "true" : "false"; }

// Picture rows live in the tables of downloaded items or of local items.
bool IsOnline(const CGoodsInfo& g) { return g.item_state >= kFirstOnlineState; }

CLocalDB* Db() { return GetStoreLocalDB(); }

// The addresses of the list pictures: the first five rows by position, those at position 0
// (the main picture) passed over.
std::vector<CString> ListPictureUrls(const CGoodsInfo& g) {
  std::vector<CString> urls;
  CLocalDB* db = Db();
  // Without a database the list is empty and the document is still built, with the main picture
  // alone.
  if (!db) return urls;
  CString sql;
  sql.Format("select id,position,url from %s where num_iid='%s' order by position asc;",
             IsOnline(g) ? "itemimg" : "local_itemimg", g.num_iid.ToString().GetString());
  CppSQLite3Table t = db->UserGetTable(sql);
  // The limit counts rows looked at, not addresses returned: with positions 0 to 5 stored, rows 0
  // to 4 are read and the four addresses at positions 1 to 4 come back.
  for (int row = 0; row < t.NumRows() && row < kPictureRowsLooked; ++row) {
    t.SetRow(row);
    if (strcmp(t.GetStringField(1, ""), "0") == 0) continue;
    urls.push_back(t.GetStringField(2, ""));
  }
  return urls;
}

// images / item_images: the main picture first, then the list pictures numbered from 1.
CString PictureFields(const CGoodsInfo& g, const char* id, const char* prefix) {
  // Number 0 is written even when pic_path is empty, so the list pictures keep their numbering
  // from 1.
  CString inner = ValueField(CString(prefix) + "0", "input", g.pic_path);
  int n = 0;
  // The numbers follow the order of the list, not the stored positions: pictures at positions 1
  // and 3 become 1 and 2.
  for (const CString& url : ListPictureUrls(g)) inner += ValueField(CString(prefix) + Num(++n), "input", url);
  return Complex(id, inner);
}

// Also called with the CTBBlackProps fallback. It must run after the properties are loaded and
// before they are written.
void ApplyPropImages(CAlibabaProps& props, const CGoodsInfo& g) {
  CLocalDB* db = Db();
  if (!db) return;
  CString sql;
  sql.Format("select id,properties,url from %s where num_iid='%s';",
             IsOnline(g) ? "itempropimg" : "local_itempropimg", g.num_iid.ToString().GetString());
  CppSQLite3Table t = db->UserGetTable(sql);
  // Unlike the list pictures, these have no row limit: every row of the item is handed to the
  // model.
  for (int row = 0; row < t.NumRows(); ++row) {
    t.SetRow(row);
    props.SetPropImage(t.GetStringField(1, ""), t.GetStringField(2, ""));
  }
}

// seller_cids split at ',' (a trailing empty piece dropped); no <values> without pieces.
CString ShopCatValues(const CGoodsInfo& g) {
  CStringParser parser;
  CStringParserFormat format;
  format.Init(',', 0, 0, 0, 1, 0);
  int count = g.seller_cids.IsEmpty() ? 0 : parser.Parse(g.seller_cids, format);
  if (count <= 0) return CString();
  // Empty pieces are left out: "12,,34," gives two values, 12 and 34.
  CString values = "<values>";
  for (int i = 0; i < count; ++i)
    if (const char* piece = parser.GetField(i); piece && *piece) values += "<value>" + Enc(piece) + "</value>";
  return values + "</values>";
}

// strtoul reads leading digits, so an empty or non-numeric cid becomes category 0.
unsigned CategoryNumber(const CGoodsInfo& g) { return unsigned(strtoul(g.cid.GetString(), nullptr, 10)); }

// ---- ordinary shops ----------------------------------------------------------------------------

void AppendTaobaoProps(CString& out, DWORD mask, const CGoodsInfo& g) {
  CAlibabaProps props;
  // A positive result means the category's catalogue is there, and this branch then does the whole
  // job. Otherwise the item's own strings are used further down.
  if (props.LoadCategory(CategoryNumber(g)) > 0) {
    if (g.property_alias.GetLength() > 5) props.ApplyPropsName(g.property_alias);
    if (props.m_hasNames) props.ApplyNamedAliases(g.property_alias);
    // m_hasNames picks the source. When it is set, the properties rest on property_alias alone;
    // when it is not, the names are loaded as a map and the item's props, typed-in and custom
    // values are applied after it.
    if (!props.m_hasNames) {
      props.LoadPropsNameMap(g.property_alias);
      props.ApplyPropsString(g.props);
      props.ApplyInputProps(g.input_pids, g.input_str);
      props.ApplyCustomValues(g.input_custom_cpv);
    }
    // Pictures are attached before the first writer runs, because a writer returns finished text
    // that later changes to the model cannot reach.
    ApplyPropImages(props, g);
    if (Has(mask, ITEMFIELD_CATPROP)) out += props.WriteCatPropField();
    if (Has(mask, ITEMFIELD_SALEPROP)) {
      out += props.WriteSalePropField();
      // The custom field follows the sale properties and appears only when at least one custom
      // property was applied.
      if (props.ApplyCustomProps(g.sku_properties) > 0) out += props.WriteCustomSalePropField();
    }
    if (Has(mask, ITEMFIELD_SKU)) {
      // The five SKU strings are set just before writing, and only when the mask asks for SKUs.
      props.SetSkus(g.sku_num, g.sku_properties, g.sku_quantities, g.sku_prices, g.sku_outer_ids);
      out += props.WriteSkuFieldXml();
    }
    // Leaving here keeps the fallback from writing the same fields a second time.
    return;
  }
  // No catalogue for the category: the item's own strings stand in for it.
  CTBBlackProps black;
  // property_alias takes precedence when present. The typed-in values, remarks and custom values
  // are applied only on the other route, where the properties come from props.
  if (!g.property_alias.IsEmpty()) {
    black.LoadFromPropsName(g.property_alias);
    black.LoadSkuProps(g.sku_num, g.sku_properties, g.sku_quantities, g.sku_prices, g.sku_outer_ids);
  } else {
    black.LoadFromItemProps(g.props);
    black.LoadSkuProps(g.sku_num, g.sku_properties, g.sku_quantities, g.sku_prices, g.sku_outer_ids);
    black.LoadInputProps(g.input_pids, g.input_str);
    black.ApplyValueRemarks(g.reply_property_alias);
    black.ApplyCustomValues(g.input_custom_cpv);
  }
  ApplyPropImages(black, g);
  if (Has(mask, ITEMFIELD_CATPROP)) out += black.WriteCatPropField();
  if (Has(mask, ITEMFIELD_SALEPROP)) out += black.WriteSalePropField();
  if (Has(mask, ITEMFIELD_SKU)) out += black.WriteSkuFieldXml();
}

CString GlobalStockField(const CGoodsInfo& g) {
  // Without a country the navigation value is 0 and no further field is written. With one it is 1,
  // and country and stock type go along.
  if (g.global_stock_country.IsEmpty()) return Complex("globalStock", ValueField("globalStockNav", "singleCheck", "0"));
  return Complex("globalStock", ValueField("globalStockNav", "singleCheck", "1") +
                                    ValueField("country", "singleCheck", g.global_stock_country) +
                                    ValueField("stockType", "singleCheck", g.global_stock_type == "2" ? "4674" : "4738"));
}

CString StartTimeField(const CGoodsInfo& g) {
  long long when = 0;
  int listing = ItemListingTime(g, &when);
  // Appending three zeros turns seconds into milliseconds: 1700000000 is written as 1700000000000.
  // Codes 0 and 2 carry no time.
  CString value = listing == 1 ? "<value shelfTime=\"" + Num(when) + "000\">1</value>" : "<value>" + Num(listing) + "</value>";
  return Field("startTime", "singleCheck", value);
}

CString DeliveryTimeFields(const CGoodsInfo& g) {
  int type = g.delivery_type;
  // Types 2, 3 and 4 pass through and others become 0, so 1 and 5 both go out as 0. Only type 2
  // has a delivery time beside it.
  CString out = ValueField("deliveryTimeType", "singleCheck", Num(type >= 2 && type <= 4 ? type : 0));
  if (type == 2) out += ValueField("tbDeliveryTime", "singleCheck", g.delivery_time);
  return out;
}

// ---- Tmall shops -------------------------------------------------------------------------------

const char kTmallFixedFields[] =
    "<field id=\"service_version\" type=\"singleCheck\"><value>11100</value></field>"
    "<field id=\"image_video_type\" type=\"singleCheck\"><value>0</value></field>"
    "<field id=\"main_video\" type=\"complex\"><complex-value><field id=\"interactive_id\" type=\"input\">"
    "<value>0</value></field></complex-value></field>"
    "<field id=\"scene_image_video_switch\" type=\"singleCheck\"><value>0</value></field>";

void AppendTmallProps(CString& out, DWORD mask, const CGoodsInfo& g) {
  CAlibabaProps props;
  // Unlike the ordinary shop, there is no fallback here: without a catalogue nothing is appended.
  if (props.LoadCategory(CategoryNumber(g)) <= 0) return;
  props.LoadPropsNameMap(g.property_alias);
  props.ApplyPropsString(g.props);
  props.ApplyInputProps(g.input_pids, g.input_str);
  props.ApplyCustomValues(g.input_custom_cpv);
  if (Has(mask, ITEMFIELD_CATPROP)) out += props.WriteTmallPropFields();
}

// The mobile description as it may leave: never naming a picture of this machine. The roads
// that send it move its local pictures first and fail the item when one stays
// (publishing/DescBeforeSend.h); this keeps a road that missed it from putting the seller's
// file paths online.
CString SendableWapDesc(const CGoodsInfo& g) {
  // The item is const, so the local pictures are dropped from a copy and the stored description
  // keeps them.
  CString wap = g.wireless_desc;
  DropLocalWapDescPictures(wap, nullptr);
  return wap;
}

// Only the first picture of the mobile description goes out.
CString WapDescField(const CGoodsInfo& g) {
  std::vector<std::string> pictures, texts;
  TopSchema::theItemSchemaHelper.ParseWapDescLists(SendableWapDesc(g), pictures, texts);
  // Without a picture the whole field is left out, even when the description has texts.
  if (pictures.empty()) return CString();
  return Complex("wap_desc", Complex("wap_desc_content", ValueField("wap_desc_content_content", "input", pictures[0].c_str()) +
                                                         ValueField("wap_desc_content_type", "singleCheck", "image")));
}

// An input field whose <value> stands only for a non-empty text.
CString OptionalValueField(const char* id, const CString& value) {
  // The field itself is written either way, so an empty text still names the field but gives it no
  // value.
  return Field(id, "input", value.IsEmpty() ? CString() : "<value>" + Enc(value) + "</value>");
}

CString TmallDeliveryFields(const CGoodsInfo& g) {
  CString out = Field("delivery_way", "multiCheck", "<values><value>2</value></values>");
  // A payer other than "seller", the empty one included, counts as the buyer.
  out += ValueField("freight_payer", "singleCheck", g.freight_payer == "seller" ? "2" : "1");
  // A postage template takes precedence over single fees; "0" means no template, just as an empty
  // id does. In the other case the three fees are sent as stored, even when empty.
  if (!g.postage_id.IsEmpty() && g.postage_id != "0")
    return out + ValueField("freight_by_buyer", "singleCheck", "postage") + ValueField("postage_id", "input", g.postage_id);
  return out + ValueField("freight_by_buyer", "singleCheck", "freight_details") +
         Complex("freight", ValueField("post_fee", "input", g.post_fee) + ValueField("ems_fee", "input", g.ems_fee) +
                                ValueField("express_fee", "input", g.express_fee));
}

// Compares text, not numbers: "0" is not given, but "0.0" is.
bool Given(const CString& text) { return !text.IsEmpty() && text != "0"; }

CString SizeWeightField(const CGoodsInfo& g) {
  bool size = Given(g.item_size), weight = Given(g.item_weight);
  // The complex field is written when at least one part is given, and then holds just the given
  // parts.
  if (!size && !weight) return CString();
  CString inner;
  if (size) inner += ValueField("item_size", "input", g.item_size);
  if (weight) inner += ValueField("item_weight", "input", g.item_weight);
  return Complex("item_size_weight", inner);
}

}  // namespace

int ItemListingTime(const CGoodsInfo& goods, long long* when) {
  time_t now = time(nullptr);
  // Starting from now means that an unreadable list time counts as the present moment and so
  // cannot look like a later listing.
  time_t moment = now;
  if (goods.list_time.GetLength() >= 16) {
    struct tm t = {};
    // The six numbers must all be read; a date without seconds reads five and leaves moment at
    // now.
    if (sscanf(goods.list_time.GetString(), "%d-%d-%d %d:%d:%d", &t.tm_year, &t.tm_mon, &t.tm_mday, &t.tm_hour,
               &t.tm_min, &t.tm_sec) == 6) {
      // struct tm counts years from 1900 and months from 0, so 2024-03-05 becomes 124, 2, 5.
      t.tm_year -= 1900;
      t.tm_mon -= 1;
      // The marketplace's list time is its own wall clock, whatever the machine's zone.
      moment = static_cast<time_t>(SecondsFromLocalTime(&t));
    }
  }
  // Set before the status is looked at, so the caller gets the moment for results 0 and 2 as well.
  // when may be NULL.
  if (when) *when = static_cast<long long>(moment);
  // Not being on sale outweighs a list time in the future. The comparison ignores case.
  if (goods.approve_status.CompareNoCase("onsale") != 0) return 2;
  return goods.list_time.GetLength() >= 8 && moment > now ? 1 : 0;
}

void BuildItemParamXml(CString& out, DWORD mask, const CGoodsInfo* goods) {
  // Assigning rather than appending drops whatever out held before.
  out = kHead;
  if (goods) {
    const CGoodsInfo& g = *goods;
    if (Has(mask, ITEMFIELD_STUFF_STATUS)) out += ValueField("stuffStatus", "singleCheck", g.stuff_status == "second" ? "6" : "5");
    if (Has(mask, ITEMFIELD_ITEM_TYPE)) out += ValueField("item_type", "singleCheck", g.type == "a" ? "a" : "b");
    if (Has(mask, ITEMFIELD_TITLE)) out += ValueField("title", "input", g.title);
    // The three property groups share one loaded model, so a single call serves them and writes
    // those the mask asks for.
    if (Has(mask, ITEMFIELD_CATPROP | ITEMFIELD_SALEPROP | ITEMFIELD_SKU)) AppendTaobaoProps(out, mask, g);
    if (Has(mask, ITEMFIELD_CUSTOMIZE)) out += Complex("customize", ValueField("customizeNav", "singleCheck", "0"));
    if (Has(mask, ITEMFIELD_LOCATION)) out += GlobalStockField(g);
    if (Has(mask, ITEMFIELD_DEPARTURE))
      out += ValueField("departurePlace", "singleCheck", g.global_stock_country.IsEmpty() ? "0" : "1");
    if (Has(mask, ITEMFIELD_PRICE)) out += ValueField("price", "input", g.price);
    // A negative num means no quantity field at all, while 0 is a quantity and is written.
    if (Has(mask, ITEMFIELD_QUANTITY) && g.num >= 0) out += ValueField("quantity", "input", Num(g.num));
    if (Has(mask, ITEMFIELD_OUTER_ID)) out += ValueField("outerId", "input", g.outer_id);
    if (Has(mask, ITEMFIELD_BARCODE)) out += ValueField("barcode", "input", g.barcode);
    if (Has(mask, ITEMFIELD_IMAGES)) out += PictureFields(g, "images", "images_");
    if (Has(mask, ITEMFIELD_DESC)) out += ValueField("desc", "input", g.desc);
    if (Has(mask, ITEMFIELD_WIRELESS_DESC)) out += ValueField("wirelessDesc", "input", SendableWapDesc(g));
    if (Has(mask, ITEMFIELD_SHOPCAT)) out += Field("shopcat", "multiCheck", ShopCatValues(g));
    if (Has(mask, ITEMFIELD_SUB_STOCK)) out += ValueField("subStock", "singleCheck", g.sub_stock != 0 ? "1" : "0");
    if (Has(mask, ITEMFIELD_DELIVERY) && !g.postage_id.IsEmpty())
      out += Complex("tbExtractWay", ValueField("template", "input", g.postage_id));
    if (Has(mask, ITEMFIELD_INVOICE)) out += ValueField("invoice", "singleCheck", g.has_invoice == "true" ? "1" : "0");
    if (Has(mask, ITEMFIELD_WARRANTY)) out += ValueField("warranty", "singleCheck", g.has_warranty == "true" ? "1" : "0");
    if (Has(mask, ITEMFIELD_SELL_PROMISE)) {
      // newprepay alone decides both seven-day fields; sell_promise is independent of it.
      const char* sevenDays = TrueFalse(g.newprepay == 1);
      out += ValueField("sellPromise", "singleCheck", g.sell_promise == 1 ? "1" : "0");
      out += ValueField("sevenDaySupport", "singleCheck", sevenDays) + ValueField("sevenDayOptional", "singleCheck", sevenDays);
    }
    if (Has(mask, ITEMFIELD_START_TIME)) out += StartTimeField(g);
    if (Has(mask, ITEMFIELD_DELIVERY_TIME)) out += DeliveryTimeFields(g);
  }
  out += kTail;
}

void BuildItemSchemaParamXml(CString& out, DWORD mask, const CGoodsInfo* goods, int partial) {
  out = kHead;
  if (goods) {
    const CGoodsInfo& g = *goods;
    // The item's own type is not consulted in this dialect.
    if (Has(mask, ITEMFIELD_ITEM_TYPE)) out += ValueField("item_type", "singleCheck", "b");
    if (partial == 0) out += kTmallFixedFields;
    if (Has(mask, ITEMFIELD_TITLE)) {
      out += ValueField("title", "input", g.title);
      // The selling point depends on the title bit, so a mask without ITEMFIELD_TITLE leaves it
      // out too.
      if (!g.sell_point.IsEmpty()) out += Complex("sell_points", ValueField("sell_point_0", "input", g.sell_point));
    }
    if (Has(mask, ITEMFIELD_CATPROP | ITEMFIELD_SALEPROP | ITEMFIELD_SKU)) AppendTmallProps(out, mask, g);
    if (Has(mask, ITEMFIELD_LOCATION))
      out += Complex("location", ValueField("prov", "input", g.location_state) + ValueField("city", "input", g.location_city));
    if (Has(mask, ITEMFIELD_PRICE)) out += ValueField("price", "input", g.price);
    if (Has(mask, ITEMFIELD_QUANTITY) && g.num >= 0) out += ValueField("quantity", "input", Num(g.num));
    if (Has(mask, ITEMFIELD_OUTER_ID)) out += OptionalValueField("outer_id", g.outer_id);
    if (Has(mask, ITEMFIELD_IMAGES)) out += PictureFields(g, "item_images", "item_image_");
    if (Has(mask, ITEMFIELD_DESC)) out += ValueField("description", "input", g.desc);
    if (Has(mask, ITEMFIELD_WIRELESS_DESC)) out += WapDescField(g);
    if (Has(mask, ITEMFIELD_SHOPCAT)) out += Field("seller_cids", "multiCheck", ShopCatValues(g));
    if (Has(mask, ITEMFIELD_SUB_STOCK)) out += ValueField("sub_stock", "singleCheck", TrueFalse(g.sub_stock != 0));
    if (Has(mask, ITEMFIELD_DELIVERY)) out += TmallDeliveryFields(g);
    if (Has(mask, ITEMFIELD_INVOICE)) out += ValueField("has_invoice", "singleCheck", TrueFalse(g.has_invoice == "true"));
    if (Has(mask, ITEMFIELD_WARRANTY)) out += ValueField("has_warranty", "singleCheck", TrueFalse(g.has_warranty == "true"));
    if (Has(mask, ITEMFIELD_SELL_PROMISE)) out += ValueField("sell_promise", "singleCheck", TrueFalse(g.sell_promise == 1));
    if (Has(mask, ITEMFIELD_BARCODE)) out += OptionalValueField("barcode", g.barcode);
    if (Has(mask, ITEMFIELD_START_TIME)) {
      long long when = 0;
      int listing = ItemListingTime(g, &when);
      // The code 0, 1 or 2 goes out as it is. The start time, sent for 1 alone, is in seconds
      // here, unlike the milliseconds in StartTimeField.
      out += ValueField("item_status", "singleCheck", Num(listing));
      if (listing == 1) out += ValueField("start_time", "input", Num(when));
    }
    if (Has(mask, ITEMFIELD_SIZE_WEIGHT)) out += SizeWeightField(g);
    // The stored points follow "0." (a stored 5 goes out as 0.5), as the marketplace reads them.
    if (partial == 0 && !g.auction_point.IsEmpty()) out += ValueField("auction_point", "input", "0." + g.auction_point);
  }
  out += kTail;
}
