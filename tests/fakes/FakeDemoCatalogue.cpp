/*
 * Turns the seeded categories into the XML of the publishing and editing schemas and of the two
 * property replies. Publishing and editing share one path: Schema is given a null item for a new
 * listing and a record for an existing one, and the helpers add current values only when there is
 * an item. They assemble the text from the inside out, each one wrapping markup that is already
 * finished. The two reply methods read the same category properties but list them flat.
 * Definitions and values must agree on field ids, which are therefore built the same way in both
 * places.
 */
#include "tests/fakes/FakeDemoCatalogue.h"

#include "tests/fakes/FakeReplyXml.h"
#include "tests/fakes/FakeUtf8.h"

#include <map>
#include <sstream>
#include <vector>

namespace fakes {

namespace {

using Kind = FakeSeedProp::Kind;
using Choices = std::vector<std::pair<std::string, std::string>>;  // display name, value

// Plain text is escaped exactly once, where it enters the markup. Passing finished markup through
// here would escape it a second time.
std::string Esc(const std::string& text) { return FakeGateway::XmlEscape(text); }

// Only the id and name are escaped. The type and the inner part go in unchanged, so the inner part
// must already be valid XML, with any text in it escaped by the caller.
std::string FieldXml(const std::string& id, const std::string& name, const char* type, const std::string& inner) {
  return "<field id=\"" + Esc(id) + "\" name=\"" + Esc(name) + "\" type=\"" + type + "\">" + inner + "</field>";
}

// The extra rules are finished markup. With nothing required and nothing extra the result is
// empty, so the field carries no empty rules element.
std::string Rules(bool required, const std::string& more = std::string()) {
  std::string rules = (required ? "<rule name=\"requiredRule\" value=\"true\"/>" : "") + more;
  return rules.empty() ? rules : "<rules>" + rules + "</rules>";
}

std::string Options(const Choices& choices) {
  std::string x = "<options>";
  for (const auto& [name, value] : choices)
    x += "<option displayName=\"" + Esc(name) + "\" value=\"" + Esc(value) + "\"/>";
  return x + "</options>";
}

// The option's value is the vid and its label is the name; PropValue later writes the item's vids,
// which match these values.
std::string OptionsOf(const FakeSeedProp& p) {
  Choices choices;
  for (const FakeSeedPropValue& v : p.values) choices.emplace_back(v.name, v.vid);
  return Options(choices);
}

std::string Value(const std::string& text) { return "<value>" + Esc(text) + "</value>"; }

// Each text becomes its own value element, and an empty list still yields the enclosing element.
std::string Values(const std::vector<std::string>& texts) {
  std::string x = "<values>";
  for (const std::string& t : texts) x += Value(t);
  return x + "</values>";
}

// The item's values by property, in the order of its props.
std::map<std::string, std::vector<std::string>> PropValues(const std::string& props) {
  // Splits at semicolons and then at the first colon: "20509:1;1627207:3;20509:2" gives 20509 the
  // list 1, 2 and 1627207 the list 3. The map sorts its keys as text, so only the values within
  // one property keep their order. A part without a colon is skipped, which also covers an empty
  // part. Every list in the result has at least one entry, and callers that take the first one
  // rely on that.
  std::map<std::string, std::vector<std::string>> out;
  std::stringstream in(props);
  std::string pair;
  while (std::getline(in, pair, ';')) {
    size_t colon = pair.find(':');
    if (colon != std::string::npos) out[pair.substr(0, colon)].push_back(pair.substr(colon + 1));
  }
  return out;
}

// The size group the program writes for sizes without a slash, and its field of sizes.
const char kSizeGroup[] = "27013-men_tops";
const char kSizePid[] = "20509";

// A property of catProp or saleProp as the schema defines it.
std::string PropField(const FakeSeedProp& p) {
  // The id is "p-" and the pid, exactly as in PropValue, so that a value finds its definition.
  std::string id = "p-" + p.pid;
  // The size property is nested where others are flat: p-20509 holds p-20509-sizeGroup, the choice
  // of a size group, and p-20509-sizeValue, which holds the field size-27013-men_tops with the
  // sizes themselves. This test comes before the one on the kind, so the kind has no effect on a
  // size property.
  if (p.sale && p.pid == kSizePid) {
    std::string sizes = FieldXml("size-" + std::string(kSizeGroup), p.name, "multiCheck", OptionsOf(p));
    return FieldXml(id, p.name, "complex",
                    Rules(p.required) + "<fields>" +
                        FieldXml(id + "-sizeGroup", U8(u8"尺码类型"), "singleCheck",
                                 Options({{U8(u8"通用尺码"), kSizeGroup}})) +
                        FieldXml(id + "-sizeValue", p.name, "complex", "<fields>" + sizes + "</fields>") + "</fields>");
  }
  // A typed-in property offers no options and is limited to 30 characters.
  if (p.kind == Kind::Input)
    return FieldXml(id, p.name, "input", Rules(p.required, "<rule name=\"maxLengthRule\" value=\"30\"/>"));
  return FieldXml(id, p.name, p.kind == Kind::Multi ? "multiCheck" : "singleCheck", Rules(p.required) + OptionsOf(p));
}

// The item's values of a property, as a complex value holds them.
std::string PropValue(const FakeSeedProp& p, const std::vector<std::string>& values) {
  // Repeats the nesting of PropField with values in place of options. The ids and types of the two
  // must be changed together, or the filled values no longer match the fields.
  std::string id = "p-" + p.pid;
  if (p.sale && p.pid == kSizePid) {
    std::string sizes = FieldXml("size-" + std::string(kSizeGroup), p.name, "multiCheck", Values(values));
    return FieldXml(id, p.name, "complex",
                    "<complex-value>" + FieldXml(id + "-sizeGroup", U8(u8"尺码类型"), "singleCheck", Value(kSizeGroup)) +
                        FieldXml(id + "-sizeValue", p.name, "complex", "<complex-value>" + sizes + "</complex-value>") +
                        "</complex-value>");
  }
  if (p.kind == Kind::Multi) return FieldXml(id, p.name, "multiCheck", Values(values));
  // A single choice holds one value, so the first is taken; the list must not be empty, and
  // PropValues does not produce an empty one.
  return FieldXml(id, p.name, "singleCheck", Value(values.front()));
}

// catProp (sale false) or saleProp: the category's properties of that kind.
std::string PropGroup(const FakeSeedCategory& c, bool sale, const FakeWalkItem* item) {
  // Without an item the map stays empty, so only the definitions are written.
  std::map<std::string, std::vector<std::string>> values;
  if (item) values = PropValues(item->props);
  std::string fields, filled;
  for (const FakeSeedProp& p : c.props) {
    if (p.sale != sale) continue;
    fields += PropField(p);
    auto v = values.find(p.pid);
    // A value is written only when the item has one for this property. Typed-in properties get
    // their definition but no value here.
    if (v != values.end() && p.kind != Kind::Input) filled += PropValue(p, v->second);
  }
  // A category without properties of this kind has no such group at all, and Schema then simply
  // appends nothing.
  if (fields.empty()) return std::string();
  std::string inner = "<fields>" + fields + "</fields>";
  if (sale) inner += "<properties><property key=\"isWithoutPair\" value=\"true\"/></properties>";
  // For an item the value element is written even if none of its properties matched.
  if (item) inner += "<complex-value>" + filled + "</complex-value>";
  return FieldXml(sale ? "saleProp" : "catProp", sale ? U8(u8"销售属性") : U8(u8"类目属性"), "complex", inner);
}

// The SKU table: price, stock, codes and the sale properties of each SKU.
std::string SkuField(const FakeSeedCategory& c, const FakeWalkItem* item) {
  std::string props;
  // Within a SKU each sale property is a flat single choice, sizes included, because one SKU has
  // one colour and one size, whereas saleProp lists all those the item offers.
  for (const FakeSeedProp& p : c.props)
    if (p.sale) props += FieldXml("p-" + p.pid, p.name, "singleCheck", OptionsOf(p));
  // Without sale properties there is nothing to tell SKUs apart, so the table is left out even if
  // the item has SKUs.
  if (props.empty()) return std::string();
  std::string fields = FieldXml("skuId", "SKU ID", "input", "") + FieldXml("skuPrice", U8(u8"价格"), "input", Rules(true)) +
                       FieldXml("skuStock", U8(u8"数量"), "input", Rules(true)) +
                       FieldXml("skuOuterId", U8(u8"商家编码"), "input", "") +
                       FieldXml("skuBarcode", U8(u8"条形码"), "input", "") +
                       FieldXml("props", U8(u8"销售属性"), "complex", "<fields>" + props + "</fields>");
  std::string inner = "<fields>" + fields + "</fields>";
  if (item)
    for (const FakeWalkSku& s : item->skus) {
      // The pairs come from the SKU's own properties. With "1627207:3;20509:1" this writes
      // p-1627207 with 3 and p-20509 with 1. The names are left empty, since the definitions above
      // already carry them.
      std::string pairs;
      for (const auto& [pid, vids] : PropValues(s.properties))
        pairs += FieldXml("p-" + pid, "", "singleCheck", Value(vids.front()));
      // Each SKU adds one block of its own; an item without SKUs leaves only the definitions.
      inner += "<complex-values>" + FieldXml("skuId", "", "input", Value(s.skuId)) +
               FieldXml("skuPrice", "", "input", Value(s.price)) +
               FieldXml("skuStock", "", "input", Value(std::to_string(s.quantity))) +
               FieldXml("skuOuterId", "", "input", Value(s.outerId)) +
               FieldXml("skuBarcode", "", "input", Value(s.barcode)) +
               FieldXml("props", "", "complex", "<complex-value>" + pairs + "</complex-value>") + "</complex-values>";
    }
  return FieldXml("sku", U8(u8"宝贝销售规格"), "multiComplex", inner);
}

std::string Images(const FakeWalkItem* item) {
  static const char* const kNames[] = {U8(u8"主图"), U8(u8"第二张"), U8(u8"第三张"), U8(u8"第四张"), U8(u8"第五张")};
  std::string fields, filled;
  std::vector<std::string> urls;
  // The item's picture list comes first, and the main picture's address is used only when that
  // list is empty.
  if (item) {
    for (const FakeWalkPicture& p : item->itemImgs) urls.push_back(p.url);
    if (urls.empty() && !item->picUrl.empty()) urls.push_back(item->picUrl);
  }
  // There are always five definitions. An item with two pictures fills images_0 and images_1 and
  // leaves the rest without a value; pictures beyond the fifth are not shown.
  for (int i = 0; i < 5; ++i) {
    std::string id = "images_" + std::to_string(i);
    fields += FieldXml(id, kNames[i], "input", "");
    if (size_t(i) < urls.size()) filled += FieldXml(id, "", "input", Value(urls[size_t(i)]));
  }
  std::string inner = Rules(true) + "<fields>" + fields + "</fields>";
  if (item) inner += "<complex-value>" + filled + "</complex-value>";
  return FieldXml("images", U8(u8"宝贝图片"), "complex", inner);
}

std::vector<std::string> Split(const std::string& text) {
  std::vector<std::string> out;
  std::stringstream in(text);
  std::string part;
  // Empty parts are dropped, so a list with commas at both ends, such as ",11,12,", gives just 11
  // and 12.
  while (std::getline(in, part, ','))
    if (!part.empty()) out.push_back(part);
  return out;
}

std::string More(const FakeWalkItem& item, const char* name) {
  // Looks the name up without adding it; a missing field reads the same as an empty one.
  auto it = item.more.find(name);
  return it == item.more.end() ? std::string() : it->second;
}

}  // namespace

// Null stands for both an unknown category and a parent category, so callers need only one test.
const FakeSeedCategory* FakeDemoCatalogue::Leaf(const std::string& cid) const {
  const FakeSeedCategory* c = FakeShop::SeedCategory(seed_, cid);
  return c && !c->isParent ? c : nullptr;
}

std::string FakeDemoCatalogue::PublishSchema(const FakeSeedCategory& category) const {
  return Schema(category, nullptr);
}

// An item whose category is unknown or a parent gives an empty string rather than a schema without
// properties.
std::string FakeDemoCatalogue::EditSchema(const FakeWalkItem& item) const {
  const FakeSeedCategory* c = Leaf(item.cid);
  return c ? Schema(*c, &item) : std::string();
}

std::string FakeDemoCatalogue::Schema(const FakeSeedCategory& c, const FakeWalkItem* item) const {
  // Yields nothing for a new listing. The argument is evaluated before the call, though, so each
  // use that reads the item must test it for null itself.
  auto value = [&](const std::string& text) { return item ? Value(text) : std::string(); };
  Choices shopCats, templates;
  for (const FakeSeedSellerCat& s : seed_.sellerCats) shopCats.emplace_back(s.name, s.cid);
  for (const FakeSeedDeliveryTemplate& t : seed_.deliveryTemplates) templates.emplace_back(t.name, t.id);
  Choices yesNo = {{U8(u8"是"), "1"}, {U8(u8"否"), "0"}};
  std::string x = "<itemRule>";
  x += FieldXml("title", U8(u8"宝贝标题"), "input",
                Rules(true, "<rule name=\"maxLengthRule\" value=\"60\"/>") + value(item ? item->title : ""));
  // The type is always given as 5, and the publishing type below as b; neither is read from the
  // item's record.
  x += FieldXml("stuffStatus", U8(u8"宝贝类型"), "singleCheck",
                Options({{U8(u8"全新"), "5"}, {U8(u8"二手"), "6"}}) + value("5"));
  x += FieldXml("item_type", U8(u8"发布类型"), "singleCheck", Options({{U8(u8"一口价"), "b"}, {U8(u8"拍卖"), "a"}}) + value("b"));
  // Each of these three may come back empty, depending on the category's properties.
  x += PropGroup(c, false, item) + PropGroup(c, true, item) + SkuField(c, item);
  x += FieldXml("customize", U8(u8"定制工具"), "complex",
                "<fields>" + FieldXml("customizeNav", U8(u8"定制"), "singleCheck",
                                      Options({{U8(u8"不定制"), "0"}, {U8(u8"定制"), "1"}})) + "</fields>");
  x += FieldXml("price", U8(u8"一口价"), "input", Rules(true) + value(item ? item->price : ""));
  x += FieldXml("quantity", U8(u8"总数量"), "input", Rules(true) + value(item ? std::to_string(item->num) : ""));
  // The value is left out when the item has no code of its own, as with seeded items that have
  // SKUs, whose codes are in the SKU table.
  x += FieldXml("outerId", U8(u8"商家编码"), "input", item && !item->outerId.empty() ? Value(item->outerId) : "");
  x += FieldXml("barcode", U8(u8"条形码"), "input", "");
  x += Images(item);
  x += FieldXml("desc", U8(u8"宝贝描述"), "input", Rules(true) + value(item ? item->desc : ""));
  x += FieldXml("wirelessDesc", U8(u8"手机端描述"), "input", "");
  x += FieldXml("shopcat", U8(u8"店铺中分类"), "multiCheck",
                Options(shopCats) + (item && !item->sellerCids.empty() ? Values(Split(item->sellerCids)) : ""));
  x += FieldXml("subStock", U8(u8"库存计数"), "singleCheck", Options({{U8(u8"拍下减库存"), "1"}, {U8(u8"付款减库存"), "0"}}));
  // The delivery template is kept among the record's additional fields. Without one the field
  // offers the choices but carries no current value.
  std::string postage = item ? More(*item, "postage_id") : std::string();
  x += FieldXml("tbExtractWay", U8(u8"运费"), "complex",
                "<fields>" + FieldXml("template", U8(u8"运费模板"), "singleCheck", Options(templates)) + "</fields>" +
                    (postage.empty() ? "" : "<complex-value>" + FieldXml("template", "", "singleCheck", Value(postage)) +
                                                "</complex-value>"));
  x += FieldXml("invoice", U8(u8"发票"), "singleCheck", Options(yesNo));
  x += FieldXml("warranty", U8(u8"保修"), "singleCheck", Options(yesNo));
  x += FieldXml("sellPromise", U8(u8"退换货承诺"), "singleCheck", Options({{U8(u8"承诺"), "1"}}));
  x += FieldXml("sevenDaySupport", U8(u8"7天无理由退货"), "singleCheck", Options({{U8(u8"支持"), "true"}}));
  x += FieldXml("sevenDayOptional", U8(u8"7天无理由退货(可选)"), "singleCheck", Options({{U8(u8"支持"), "true"}}));
  // An item in the warehouse shows 2 and any other item 0; a new listing shows no choice, because
  // the helper drops the value.
  x += FieldXml("startTime", U8(u8"上架时间"), "singleCheck",
                Options({{U8(u8"立刻上架"), "0"}, {U8(u8"定时上架"), "1"}, {U8(u8"放入仓库"), "2"}}) +
                    value(item && item->approveStatus == "instock" ? "2" : "0"));
  x += FieldXml("deliveryTimeType", U8(u8"发货时间"), "singleCheck",
                Options({{U8(u8"24小时内发货"), "0"}, {U8(u8"大于24小时发货"), "2"}, {U8(u8"48小时内发货"), "3"},
                         {U8(u8"当日发货"), "4"}}));
  x += FieldXml("tbDeliveryTime", U8(u8"发货天数"), "singleCheck", Options({{"3", "3"}, {"7", "7"}, {"15", "15"}}));
  x += FieldXml("globalStock", U8(u8"采购地"), "complex",
                "<fields>" + FieldXml("globalStockNav", U8(u8"采购地"), "singleCheck",
                                      Options({{U8(u8"中国内地（大陆）"), "0"}, {U8(u8"中国港澳台地区及其他国家和地区"), "1"}})) +
                    FieldXml("country", U8(u8"国家/地区"), "input", "") +
                    FieldXml("stockType", U8(u8"库存类型"), "singleCheck",
                             Options({{U8(u8"现货"), "4738"}, {U8(u8"代购"), "4674"}})) +
                    "</fields>");
  x += FieldXml("departurePlace", U8(u8"发货地"), "singleCheck", Options({{U8(u8"国内"), "0"}, {U8(u8"海外"), "1"}}));
  x += FieldXml("deliverVolumn", U8(u8"物流体积"), "input", "");
  x += FieldXml("deliverWeight", U8(u8"物流重量"), "input", "");
  return x + "</itemRule>";
}

std::string FakeDemoCatalogue::ItemPropsXml(const GatewayRequest& r) const {
  if (r.Param("cid").empty()) return FakeGateway::ErrorXml("40", "Missing required arguments:cid");
  // This is a plain substring search, so a request for a nested name such as "prop_values.vid"
  // also switches the values on.
  bool withValues = r.Param("fields").find("prop_values") != std::string::npos;
  const FakeSeedCategory* c = Leaf(r.Param("cid"));
  std::string x;
  int order = 0;
  // An unknown or parent category is not an error: the loop runs over an empty list and the reply
  // carries no properties. The conditional yields a temporary vector, which the range loop keeps
  // alive until it ends.
  for (const FakeSeedProp& p : c ? c->props : std::vector<FakeSeedProp>()) {
    auto flag = [](bool b) { return std::string(b ? "true" : "false"); };
    bool input = p.kind == Kind::Input;
    std::string values;
    if (withValues && !p.values.empty()) {
      values = "<prop_values>";
      // The order of values starts again at 1 for each property, while the order of the properties
      // runs through the whole reply.
      int n = 0;
      for (const FakeSeedPropValue& v : p.values)
        values += "<prop_value>" + TextElement("vid", v.vid) + TextElement("name", v.name) +
                  TextElement("is_parent", "false") + TextElement("status", "normal") +
                  TextElement("sort_order", std::to_string(++n)) + "</prop_value>";
      values += "</prop_values>";
    }
    // The key and colour flags depend on the fixed pids 20000 and 1627207, not on the seed. A
    // property is either typed in or chosen from a list, so those two flags are opposites.
    x += "<item_prop>" + TextElement("pid", p.pid) + TextElement("name", p.name) +
         TextElement("is_key_prop", flag(p.pid == "20000")) + TextElement("is_sale_prop", flag(p.sale)) +
         TextElement("is_color_prop", flag(p.pid == "1627207")) + TextElement("is_enum_prop", flag(!input)) +
         TextElement("is_input_prop", flag(input)) + TextElement("must", flag(p.required)) +
         TextElement("multi", flag(p.kind == Kind::Multi)) + TextElement("parent_pid", "0") +
         TextElement("parent_vid", "0") + TextElement("status", "normal") +
         TextElement("sort_order", std::to_string(++order)) + values + "</item_prop>";
  }
  return ReplyOf("taobao.itemprops.get", "<item_props list=\"true\">" + x + "</item_props>");
}

std::string FakeDemoCatalogue::ItemPropValuesXml(const GatewayRequest& r) const {
  if (r.Param("cid").empty() || r.Param("fields").empty())
    return FakeGateway::ErrorXml("40", "Missing required arguments:cid");
  const FakeSeedCategory* c = Leaf(r.Param("cid"));
  std::string x;
  // Writes the values of all properties as one flat list, each naming its category and property.
  // The body runs only when the category was found, so reading c->cid in it needs no further test.
  // A property without values adds nothing.
  for (const FakeSeedProp& p : c ? c->props : std::vector<FakeSeedProp>()) {
    int n = 0;
    for (const FakeSeedPropValue& v : p.values)
      x += "<prop_value>" + TextElement("cid", c->cid) + TextElement("pid", p.pid) + TextElement("prop_name", p.name) +
           TextElement("vid", v.vid) + TextElement("name", v.name) + TextElement("is_parent", "false") +
           TextElement("status", "normal") + TextElement("sort_order", std::to_string(++n)) + "</prop_value>";
  }
  return ReplyOf("taobao.itempropvalues.get", "<prop_values list=\"true\">" + x + "</prop_values>");
}

}  // namespace fakes
