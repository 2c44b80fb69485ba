/*
 * Answers the marketplace's catalogue, shop and upload-count methods for tests from a
 * FakeCatalogue that the test fills. AddCatalogueMethods connects each method name to a function
 * that builds the XML reply, and those that read the catalogue hold its mutex while they do so.
 * Property, schema and after-sale replies need no catalogue and come from the request or from
 * fixed text. The upload meter is the only part that requests change; the rest changes when a test
 * sets it. MakeItemCats and MakeAreas take the same mutex, so a caller must not already hold it.
 */
#include "tests/fakes/FakeCatalogueMethods.h"

#include <cstdio>
#include <cstdlib>

namespace fakes {

namespace {

const char kCatalogueXmlHead[] = "<?xml version=\"1.0\" encoding=\"utf-8\" ?>";

// Escapes the text, so markup given as a value reaches the client as characters and not as
// elements.
std::string CatalogueElement(const std::string& name, const std::string& text) {
  return "<" + name + ">" + FakeGateway::XmlEscape(text) + "</" + name + ">";
}

// The inner part goes in unescaped and must be finished XML.
std::string Response(const std::string& root, const std::string& inner) {
  return kCatalogueXmlHead + ("<" + root + ">") + inner + "</" + root + ">";
}

std::string Bool(bool b) { return b ? "true" : "false"; }

// Items of a list reply; an empty list is sent as an empty element.
template <class T, class Row>
std::string List(const std::string& name, const std::vector<T>& rows, Row row) {
  std::string x = "<" + name + ">";
  // The row function returns the complete element for one entry, including its own tags.
  for (const T& r : rows) x += row(r);
  return x + "</" + name + ">";
}

std::string MissingArgument(const std::string& name) {
  return FakeGateway::ErrorXml("40", "Missing required arguments:" + name);
}

// Sends the name and value pairs as the catalogue holds them. The request is not consulted, so a
// field list in it has no effect, and a test adds a field by adding a pair.
std::string UserSellerXml(FakeCatalogue& c) {
  std::lock_guard<std::mutex> lock(c.mutex);
  std::string user;
  for (const auto& [name, value] : c.seller) user += CatalogueElement(name, value);
  return Response("user_seller_get_response", "<user>" + user + "</user>");
}

std::string ShopXml(FakeCatalogue& c) {
  std::lock_guard<std::mutex> lock(c.mutex);
  // A seller without a shop gets a normal response with nothing inside, not an error.
  std::string shop = c.hasShop ? "<shop>" + CatalogueElement("sid", c.shopSid) + CatalogueElement("title", c.shopTitle) + "</shop>" : "";
  return Response("shop_seller_get_response", shop);
}

// The whole tree for "1970-01-01 00:00:00", else what changed after the time given.
std::string ItemCatsXml(FakeCatalogue& c, const GatewayRequest& r) {
  std::string since = r.Param("datetime");
  // A request without a time is treated like one for the whole tree.
  bool whole = since.empty() || since == "1970-01-01 00:00:00";
  std::lock_guard<std::mutex> lock(c.mutex);
  std::vector<FakeItemCat> rows;
  for (const FakeItemCat& cat : c.itemCats)
    if (whole || cat.modified > since) rows.push_back(cat);
  return Response("itemcats_get_response",
                  List("item_cats", rows, [](const FakeItemCat& cat) {
                    return "<item_cat>" + CatalogueElement("cid", cat.cid) + CatalogueElement("parent_cid", cat.parentCid) +
                           CatalogueElement("name", cat.name) + CatalogueElement("is_parent", Bool(cat.isParent)) +
                           CatalogueElement("status", cat.status) + CatalogueElement("sort_order", std::to_string(cat.sortOrder)) +
                           "</item_cat>";
                  }));
}

std::string AreasXml(FakeCatalogue& c) {
  std::lock_guard<std::mutex> lock(c.mutex);
  return Response("areas_get_response", List("areas", c.areas, [](const FakeArea& a) {
                    return "<area>" + CatalogueElement("id", a.id) + CatalogueElement("type", a.type) + CatalogueElement("name", a.name) +
                           CatalogueElement("parent_id", a.parentId) + CatalogueElement("zip", a.zip) + "</area>";
                  }));
}

std::string TemplatesXml(FakeCatalogue& c) {
  std::lock_guard<std::mutex> lock(c.mutex);
  return Response("delivery_templates_get_response",
                  List("delivery_templates", c.templates, [](const FakeDeliveryTemplate& t) {
                    return "<delivery_template>" + CatalogueElement("template_id", t.id) + CatalogueElement("name", t.name) +
                           CatalogueElement("created", t.created) + CatalogueElement("modified", t.modified) + CatalogueElement("assumer", "0") +
                           "</delivery_template>";
                  }));
}

std::string SellerCatsXml(FakeCatalogue& c, const GatewayRequest& r) {
  // The nick must be present but selects nothing; the same categories are returned for every nick.
  if (r.Param("nick").empty()) return MissingArgument("nick");
  std::lock_guard<std::mutex> lock(c.mutex);
  return Response("sellercats_list_get_response", List("seller_cats", c.sellerCats, [](const FakeSellerCat& s) {
                    return "<seller_cat>" + CatalogueElement("cid", s.cid) + CatalogueElement("parent_cid", s.parentCid) +
                           CatalogueElement("name", s.name) + CatalogueElement("type", "manual_type") + "</seller_cat>";
                  }));
}

// Two properties of the category; with prop_values asked for, each carries two values.
std::string ItemPropsXml(const GatewayRequest& r) {
  if (r.Param("cid").empty()) return MissingArgument("cid");
  // The values are sent only when the field list names them, so a client that forgets the field
  // sees properties without values.
  bool withValues = r.Param("fields").find("prop_values") != std::string::npos;
  std::string props;
  const char* names[] = {"\xe5\x93\x81\xe7\x89\x8c", "\xe9\xa2\x9c\xe8\x89\xb2"};  // 品牌, 颜色
  for (int i = 0; i < 2; ++i) {
    // The property numbers are 20000 and 20001. The first is the key property and required, the
    // second the sale and colour property, so a client meets both kinds in one reply.
    std::string pid = std::to_string(20000 + i);
    std::string values;
    if (withValues) {
      values = "<prop_values>";
      // A value number is the property number with one digit appended as text: 200001 and 200002
      // for the first property, 200011 and 200012 for the second. They therefore differ between
      // the properties.
      for (int v = 1; v <= 2; ++v)
        values += "<prop_value>" + CatalogueElement("vid", pid + std::to_string(v)) + CatalogueElement("name", "v" + std::to_string(v)) +
                  CatalogueElement("is_parent", "false") + CatalogueElement("status", "normal") + CatalogueElement("sort_order", std::to_string(v)) +
                  "</prop_value>";
      values += "</prop_values>";
    }
    props += "<item_prop>" + CatalogueElement("pid", pid) + CatalogueElement("name", names[i]) + CatalogueElement("is_key_prop", Bool(i == 0)) +
             CatalogueElement("is_sale_prop", Bool(i == 1)) + CatalogueElement("is_color_prop", Bool(i == 1)) +
             CatalogueElement("is_enum_prop", "true") + CatalogueElement("is_input_prop", "false") + CatalogueElement("must", Bool(i == 0)) +
             CatalogueElement("multi", "false") + CatalogueElement("parent_pid", "0") + CatalogueElement("parent_vid", "0") +
             CatalogueElement("status", "normal") + CatalogueElement("sort_order", std::to_string(i)) + values + "</item_prop>";
  }
  return Response("itemprops_get_response", "<item_props>" + props + "</item_props>");
}

std::string ItemPropValuesXml(const GatewayRequest& r) {
  if (r.Param("cid").empty() || r.Param("fields").empty()) return MissingArgument("cid");
  std::string cid = r.Param("cid");
  std::string rows;
  // Three values of one fixed property, numbered 28341 to 28343. The category number is echoed
  // from the request, and the property name is the same text as the second name in ItemPropsXml.
  for (int v = 1; v <= 3; ++v)
    rows += "<prop_value>" + CatalogueElement("cid", cid) + CatalogueElement("pid", "1627207") +
            CatalogueElement("prop_name", "\xe9\xa2\x9c\xe8\x89\xb2") + CatalogueElement("vid", std::to_string(28340 + v)) +
            CatalogueElement("name", "c" + std::to_string(v)) + CatalogueElement("is_parent", "false") + CatalogueElement("status", "normal") +
            CatalogueElement("sort_order", std::to_string(v)) + "</prop_value>";
  return Response("itempropvalues_get_response", "<prop_values>" + rows + "</prop_values>");
}

std::string SchemaXml(const GatewayRequest& r) {
  if (r.Param("cat_id").empty() || r.Param("market").empty()) return MissingArgument("cat_id");
  std::string schema = "<itemSchema><field id=\"title\" name=\"title\" type=\"input\"/></itemSchema>";
  // The schema is a document inside a text element. CatalogueElement escapes it, so the client has
  // to unescape the text and parse it a second time.
  return Response("item_publish_schema_distribute_get_response", CatalogueElement("schema_xml_fields", schema));
}

// Array slots 0 to 6 are sent as date1 to date7 and num1 to num7, the dates first. No lock is
// taken here, so the caller must hold the catalogue's mutex while the meter is read.
std::string MeterXml(const std::string& root, const FakeUploadMeter& m) {
  std::string slots;
  for (int i = 0; i < 7; ++i) slots += CatalogueElement("date" + std::to_string(i + 1), std::to_string(m.dates[i]));
  for (int i = 0; i < 7; ++i) slots += CatalogueElement("num" + std::to_string(i + 1), std::to_string(m.nums[i]));
  return Response(root, CatalogueElement("maxapicount", std::to_string(m.maxApiCount)) + CatalogueElement("current_date", m.currentDate) +
                            "<upload_api_meter>" + slots + "</upload_api_meter>");
}

// The KEP service answers only the maker's own application (the second key pair) and a
// request naming the seller.
std::string KepXml(FakeCatalogue& c, const GatewayRequest& r) {
  // One lock covers the whole request, so two simultaneous additions to a slot cannot lose a
  // count.
  std::lock_guard<std::mutex> lock(c.mutex);
  if (r.Param("app_key") != c.kepAppKey) return FakeGateway::ErrorXml("29", "Invalid app Key");
  if (r.Param("userid").empty()) return MissingArgument("userid");
  std::string method = r.Param("method");
  int position = atoi(r.Param("position").c_str());
  bool slotted = method != "kep.uploadapiuse.get";
  // The two arrays have slots 0 to 6, and this check keeps the writes below inside them. The test
  // for an empty position is needed as well, because atoi turns an empty text into 0, which would
  // pass as the first slot. Reading the meter needs no position.
  if (slotted && (r.Param("position").empty() || position < 0 || position > 6)) return MissingArgument("position");
  // An update overwrites the date and the count of the slot and answers with success alone,
  // without the meter.
  if (method == "kep.uploadapiuse.update") {
    c.meter.dates[position] = atoi(r.Param("date").c_str());
    c.meter.nums[position] = atoi(r.Param("num").c_str());
    return Response("uploadapiuse_update_response", CatalogueElement("is_success", "true"));
  }
  // An addition raises the count and leaves the slot's date as it was. It then shares the reply
  // below with the plain read, so the caller sees the new total: a slot at 5 with num 3 is sent
  // back as 8.
  if (method == "kep.uploadapiuse.add") c.meter.nums[position] += atoi(r.Param("num").c_str());
  return MeterXml(method == "kep.uploadapiuse.add" ? "uploadapiuse_add_response" : "uploadapiuse_get_response",
                  c.meter);
}

}  // namespace

FakeCatalogue::FakeCatalogue() {
  // The user number and nick equal the initial ones of FakeAuthMethods, so a default login and the
  // default seller record describe the same seller.
  seller = {{"user_id", "2200001"},
            {"nick", "demo_seller"},
            {"birthday", "1990-01-01 00:00:00"},
            {"type", "C"},
            {"has_more_pic", "true"},
            {"item_img_num", "5"},
            {"item_img_size", "500"},
            {"prop_img_num", "24"},
            {"prop_img_size", "500"},
            {"auto_repost", "true"},
            {"promoted_type", "authentication"},
            {"status", "normal"},
            {"alipay_bind", "bind"},
            {"consumer_protection", "true"},
            {"alipay_account", "demo@example.com"},
            {"alipay_no", "20880001"},
            {"has_shop", "true"}};
}

// Replaces the earlier categories with n top-level ones that share one modification time. With n =
// 3 the numbers run from 50000001 to 50000003 and the names from cat0 to cat2; n = 0 leaves the
// tree empty.
void FakeCatalogue::MakeItemCats(int n, const std::string& modified) {
  std::lock_guard<std::mutex> lock(mutex);
  itemCats.clear();
  for (int i = 0; i < n; ++i) {
    FakeItemCat c;
    c.cid = std::to_string(50000001 + i);
    c.parentCid = "0";
    c.name = "cat" + std::to_string(i);
    c.sortOrder = i;
    c.modified = modified;
    itemCats.push_back(c);
  }
}

// Replaces the areas with n entries under one parent. Number and postcode rise together, so entry
// 5 has the id 110005 and the postcode 100005.
void FakeCatalogue::MakeAreas(int n) {
  std::lock_guard<std::mutex> lock(mutex);
  areas.clear();
  for (int i = 0; i < n; ++i) {
    // "地区<i>市"
    areas.push_back({std::to_string(110000 + i), "3", "\xe5\x9c\xb0\xe5\x8c\xba" + std::to_string(i) + "\xe5\xb8\x82",
                     "100000", std::to_string(100000 + i)});
  }
}

// Counts days in the Gregorian calendar with 1 January of year 1 as day 1, so the difference of
// two results is the number of days between the dates. The month must be 1 to 12, since it indexes
// the table.
int FakeCatalogue::DayNumber(int year, int month, int day) {
  static const int before[] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
  int y = year - 1;
  int leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  // The full years before the date give the first four terms, and the current year's leap day is
  // added only from March on. For 1 March 2024 that is 738395 + 505 - 20 + 5, then 59 + 1 + 1,
  // which makes 738946.
  return y * 365 + y / 4 - y / 100 + y / 400 + before[month - 1] + (month > 2 ? leap : 0) + day;
}

// The handlers keep a pointer to the catalogue, so it must live as long as the gateway can call
// them. In return they see changes a test makes after this call.
void AddCatalogueMethods(FakeGateway& gateway, FakeCatalogue& c) {
  auto add = [&](const char* method, std::function<std::string(const GatewayRequest&)> reply) {
    // The reply function is captured by copy, because the parameter is gone once "add" returns and
    // the gateway calls the handler later.
    gateway.SetMethod(method, [reply](FakeGateway&, const GatewayRequest& r) { return MethodReply{reply(r)}; });
  };
  FakeCatalogue* cat = &c;
  add("taobao.user.seller.get", [cat](const GatewayRequest&) { return UserSellerXml(*cat); });
  add("taobao.shop.seller.get", [cat](const GatewayRequest&) { return ShopXml(*cat); });
  add("taobao.itemcats.get", [cat](const GatewayRequest& r) { return ItemCatsXml(*cat, r); });
  add("taobao.areas.get", [cat](const GatewayRequest&) { return AreasXml(*cat); });
  add("taobao.delivery.templates.get", [cat](const GatewayRequest&) { return TemplatesXml(*cat); });
  add("taobao.sellercats.list.get", [cat](const GatewayRequest& r) { return SellerCatsXml(*cat, r); });
  add("taobao.itemprops.get", [](const GatewayRequest& r) { return ItemPropsXml(r); });
  add("taobao.itempropvalues.get", [](const GatewayRequest& r) { return ItemPropValuesXml(r); });
  add("taobao.aftersale.get", [](const GatewayRequest&) {
    return Response("aftersale_get_response",
                    "<after_sales><after_sale>" + CatalogueElement("id", "1") + CatalogueElement("title", "7 days") + "</after_sale></after_sales>");
  });
  add("alibaba.item.publish.schema.distribute.get", [](const GatewayRequest& r) { return SchemaXml(r); });
  // One function serves the three methods and tells them apart by the request's "method"
  // parameter.
  for (const char* kep : {"kep.uploadapiuse.get", "kep.uploadapiuse.update", "kep.uploadapiuse.add"})
    add(kep, [cat](const GatewayRequest& r) { return KepXml(*cat, r); });
}

}  // namespace fakes
