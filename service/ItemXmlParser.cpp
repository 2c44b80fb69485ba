// CTBService::ParseItemXml, CTBService::CheckItemBeforeUpload and the rewriting rules of the
// item parser.
#include "service/ItemXmlParser.h"

#include "foundation/LocalDescPictures.h"
#include "foundation/ProgramLog.h"
#include "foundation/Tokenizer.h"
#include "foundation/TextList.h"
#include "foundation/UrlCoding.h"
#include "platform/base/FileApi.h"
#include "schema/ListedQuantity.h"
#include "service/ServiceHost.h"
#include "service/TBService.h"
#include "store/LocalDB.h"

#include <strings.h>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

using Tokens = std::vector<CString>;

// The fields of a text split by the tokenizer; none for an empty text.
Tokens Split(const CString& text, const CStringParserFormat& format) {
  CStringParser parser;
  Tokens out;
  int n = parser.Parse(text, format);
  for (int i = 0; i < n; ++i) out.emplace_back(parser.GetField(i));
  return out;
}

const CStringParserFormat& ColonFormat() {
  static CStringParserFormat f = CStringParserFormat().Init(':', '"', 0, 0, 1, 0);
  return f;
}

const CStringParserFormat& CommaFormat() {
  static CStringParserFormat f = CStringParserFormat().Init(',', 0, 0, 0, 1, 0);
  return f;
}

// "$" + name + ":" + value of a "pid:vid:name:value" token; empty when it has not four parts.
CString CustomPair(const CString& nameToken) {
  Tokens parts = Split(nameToken, ColonFormat());
  if (parts.size() != 4) return CString();
  return "$" + parts[2] + ":" + parts[3];
}

// A text decoded from HTML entities, twice when the first pass still leaves a "&", so
// doubly escaped replies come back as they were typed.
CString DecodeTwice(const CString& text) {
  if (text.Find('&') < 0) return text;
  CString once = HtmlEntityDecodeCString(text);
  return once.Find('&') < 0 ? once : HtmlEntityDecodeCString(once);
}

// The element's children as a range.
template <class Visit>
int ForEachChild(tag_XMLElement* list, const char* name, Visit&& visit) {
  int count = 0;
  for (tag_XMLElement* c = list ? list->firstChild : nullptr; c; c = c->nextSib) {
    ++count;
    if (c->name && strcmp(c->name, name) == 0) visit(CXMLElement(c));
  }
  return count;
}

void AppendListed(CString& list, const char* value, bool first) {
  if (!first) list += ",";
  list += value;
}

}  // namespace

// ---- the rewriting rules -------------------------------------------------------------------

CString RewriteCustomProps(const CString& props, const CString& propsName) {
  int dash = props.Find('-');
  if (dash < 0 || (dash > 0 && props[dash - 1] == ':')) return props;
  Tokens tokens = Split(props, g_semicolonFormat);
  Tokens names = Split(propsName, g_semicolonFormat);
  if (tokens.empty() || names.empty()) return props;
  CString out;
  for (size_t i = 0; i < tokens.size(); ++i) {
    if (i) out += ";";
    const CString& token = tokens[i];
    if (token.Left(1) == "-" && i < names.size())
      out += "$" + names[i].Mid(token.GetLength() + 1);
    else
      out += token;
  }
  return out;
}

namespace {

// A SKU's custom value: its property ("-pid:...") or its value ("pid:-vid") was typed by the
// seller, so the marketplace's numbers mean nothing locally.
bool IsCustomSkuToken(const CString& token) {
  int colon = token.Find(':');
  return token.Left(1) == "-" || (colon >= 0 && token.Mid(colon + 1, 1) == "-");
}

}  // namespace

CString LocalSkuProperties(const CString& properties, const CString& propertiesName) {
  Tokens tokens = Split(properties, g_semicolonFormat);
  if (tokens.size() == 1) {
    CString pair = IsCustomSkuToken(tokens[0]) ? CustomPair(propertiesName) : CString();
    return pair.IsEmpty() ? tokens[0] : pair;
  }
  Tokens names = Split(propertiesName, g_semicolonFormat);
  CString out;
  for (size_t i = 0; i < tokens.size(); ++i) {
    if (i) out += ";";
    CString pair;
    if (IsCustomSkuToken(tokens[i]) && i < names.size()) pair = CustomPair(names[i]);
    out += pair.IsEmpty() ? tokens[i] : pair;
  }
  return out;
}

namespace {

// The property name of one input property's typed values: the second part, or the third
// piece of the first props-name token that holds the first part.
CString InputPropertyName(const Tokens& parts, const Tokens& names) {
  if (parts.size() >= 2) return parts[1];
  for (const CString& token : names) {
    if (token.Find(parts[0]) < 0) continue;
    Tokens pieces = Split(token, ColonFormat());
    return pieces.size() == 4 ? pieces[2] : CString();
  }
  return CString();
}

}  // namespace

CString BuildInputCustomCpv(const CString& inputPids, const CString& inputStr,
                            const CString& propsName) {
  if (inputPids.IsEmpty()) return CString();
  Tokens pids = Split(inputPids, CommaFormat());
  Tokens strs = Split(inputStr, CommaFormat());
  Tokens names = Split(propsName, g_semicolonFormat);
  if (pids.empty() || strs.empty() || names.empty()) return CString();
  CString out;
  for (size_t k = 0; k < pids.size() && k < strs.size(); ++k) {
    Tokens parts = Split(strs[k], g_semicolonFormat);
    if (parts.empty()) continue;
    CString property = InputPropertyName(parts, names);
    if (property.IsEmpty()) continue;
    CString prefix = property + ":";
    for (size_t i = 0; i < parts.size(); i += 2) {
      if (parts[i].IsEmpty()) continue;
      CString wanted = prefix + parts[i] + ";";
      for (const CString& token : names) {
        CString closed = token + ";";
        if (closed.Find(wanted) < 0) continue;
        closed.Replace(prefix, "");
        out += closed;
        break;
      }
    }
  }
  if (out.Right(1) == ";") out.Truncate(out.GetLength() - 1);
  return out;
}

CString PropsNameValue(const CString& propsName, const char* name) {
  CString marker = CString(":") + name + ":";
  int at = propsName.Find(marker);
  if (at <= 0) return CString();
  CString rest = propsName.Mid(at + marker.GetLength());
  int end = rest.Find(';');
  return end < 0 ? rest : rest.Left(end);
}

// ---- the parser ----------------------------------------------------------------------------

namespace {

// Reads the picture rows of the item into the store; a row that is new or whose address
// changed is downloaded in mode 1 (item pictures other than the main one only).
void StorePictureRows(CTBService& service, CLocalDB* db, CXMLElement& item, const CString& numIid,
                      int mode, CNotifyContext* notify, CGoodsInfo* goods) {
  goods->img_num = ForEachChild(RecordChild(item, "item_imgs"), "item_img", [&](CXMLElement img) {
    CString url = RecordField(img, "url"), id = RecordField(img, "id");
    int position = atoi(RecordField(img, "position"));
    if (url.IsEmpty() || id.IsEmpty() || !db) return;
    if (db->SaveItemImage(numIid, url, nullptr, position, id) > 0 && mode == 1 && position != 0)
      service.DownloadItemExtraPicture(url, numIid, 2, id, notify);
  });
  goods->propimg_num = ForEachChild(RecordChild(item, "prop_imgs"), "prop_img", [&](CXMLElement img) {
    CString url = RecordField(img, "url"), id = RecordField(img, "id");
    CString properties = RecordField(img, "properties");
    int position = atoi(RecordField(img, "position"));
    if (url.IsEmpty() || id.IsEmpty() || properties.IsEmpty() || !db) return;
    if (db->SaveItemPropImage(numIid, url, nullptr, position, id, properties) > 0 && mode == 1)
      service.DownloadItemExtraPicture(url, numIid, 1, id, notify);
  });
}

// The item's SKU text (the "skus" element alone, one XML document) goes to the store; the
// five SKU lists are built in the record.
void ReadSkus(CLocalDB* db, CXMLElement& item, const CString& numIid, CGoodsInfo* goods) {
  tag_XMLElement* skus = RecordChild(item, "skus");
  CString text = XmlElementToString(skus);
  if (!text.IsEmpty() && db) db->SaveItemSku(numIid, text);
  goods->sku_ids.Empty();
  goods->sku_outer_ids.Empty();
  goods->sku_prices.Empty();
  goods->sku_properties.Empty();
  goods->sku_quantities.Empty();
  bool first = true;
  goods->sku_num = ForEachChild(skus, "sku", [&](CXMLElement sku) {
    AppendListed(goods->sku_ids, RecordField(sku, "sku_id"), first);
    AppendListed(goods->sku_outer_ids, RecordField(sku, "outer_id"), first);
    AppendListed(goods->sku_prices, RecordField(sku, "price"), first);
    AppendListed(goods->sku_quantities, RecordField(sku, "quantity"), first);
    AppendListed(goods->sku_properties,
                 LocalSkuProperties(RecordField(sku, "properties"), RecordField(sku, "properties_name")),
                 first);
    first = false;
  });
}

}  // namespace

int CTBService::ParseItemXml(int mode, tag_XMLElement* element, CGoodsInfo* goods,
                             CNotifyContext* notify) {
  CXMLElement item(element);
  if (!goods || !item.GetName() || strcmp(item.GetName(), "item") != 0) return 0;
  auto value = [&](const char* name) { return CString(RecordField(item, name)); };
  CString numIid = value("num_iid");
  goods->num_iid.SetFromString(numIid);
  goods->detail_url = value("detail_url");
  goods->title = DecodeTwice(value("title"));
  goods->nick = value("nick");
  goods->seller_cids = value("seller_cids");
  CString propsName = value("props_name");
  goods->property_alias = propsName;
  goods->props = RewriteCustomProps(value("props"), propsName);
  goods->desc = DecodeTwice(value("desc"));
  goods->pic_path = value("pic_url");
  goods->num = atoi(value("num"));
  struct {
    const char* element;
    CString CGoodsInfo::*field;
  } const kPlain[] = {
      {"valid_thru", &CGoodsInfo::valid_thru},       {"list_time", &CGoodsInfo::list_time},
      {"delist_time", &CGoodsInfo::delist_time},     {"stuff_status", &CGoodsInfo::stuff_status},
      {"price", &CGoodsInfo::price},                 {"post_fee", &CGoodsInfo::post_fee},
      {"express_fee", &CGoodsInfo::express_fee},     {"ems_fee", &CGoodsInfo::ems_fee},
      {"has_discount", &CGoodsInfo::has_discount},   {"freight_payer", &CGoodsInfo::freight_payer},
      {"has_invoice", &CGoodsInfo::has_invoice},     {"has_warranty", &CGoodsInfo::has_warranty},
      {"has_showcase", &CGoodsInfo::has_showcase},   {"modified", &CGoodsInfo::modified},
      {"increment", &CGoodsInfo::increment},         {"auto_repost", &CGoodsInfo::auto_repost},
      {"approve_status", &CGoodsInfo::approve_status}, {"postage_id", &CGoodsInfo::postage_id},
      {"product_id", &CGoodsInfo::product_id},       {"auction_point", &CGoodsInfo::auction_point},
      {"property_alias", &CGoodsInfo::reply_property_alias},
      {"input_pids", &CGoodsInfo::input_pids},       {"input_str", &CGoodsInfo::input_str},
      {"type", &CGoodsInfo::type},                   {"cid", &CGoodsInfo::cid},
      {"outer_id", &CGoodsInfo::outer_id},
      {"global_stock_type", &CGoodsInfo::global_stock_type},
      {"global_stock_country", &CGoodsInfo::global_stock_country},
      {"sell_point", &CGoodsInfo::sell_point},       {"barcode", &CGoodsInfo::barcode},
      {"item_weight", &CGoodsInfo::item_weight},     {"item_size", &CGoodsInfo::item_size},
      {"after_sale_id", &CGoodsInfo::after_sale_id},
  };
  for (const auto& p : kPlain) goods->*p.field = value(p.element);
  goods->sold_quantity = atoi(value("sold_quantity"));
  goods->sell_promise = value("sell_promise") == "false" ? 0 : 1;
  goods->newprepay = value("newprepay") == "0" ? 0 : 1;
  goods->violation = value("violation") == "true" ? 1 : 0;
  goods->sub_stock = atoi(value("sub_stock"));
  goods->wireless_desc = DecodeTwice(value("wireless_desc"));
  // A description read from the marketplace (the seller's own or another seller's item to
  // copy) keeps no picture naming a file of this machine: the description picture mover
  // would upload that file to the public picture space.
  std::vector<CString> dropped;
  DropLocalDescPictures(goods->desc, &dropped);
  DropLocalWapDescPictures(goods->wireless_desc, &dropped);
  for (const CString& address : dropped)
    CProgramLog::Error("宝贝%s的描述中的本机图片%s已去掉", numIid.GetString(), address.GetString());
  CXMLElement location = RecordChild(item, "location");
  goods->location_city = location.IsValid() ? CString(RecordField(location, "city")) : CString();
  goods->location_state = location.IsValid() ? CString(RecordField(location, "state")) : CString();

  CLocalDB* db = GetServiceHost().LocalDB();
  StorePictureRows(*this, db, item, numIid, mode, notify, goods);
  ReadSkus(db, item, numIid, goods);
  goods->input_custom_cpv = BuildInputCustomCpv(goods->input_pids, goods->input_str, propsName);
  goods->brand = PropsNameValue(propsName, "品牌");
  goods->material = PropsNameValue(propsName, "材质");
  goods->local_groupid = 0;
  goods->delivery_type = 100;
  goods->delivery_time.Empty();
  return 1;
}

// ---- the pre-upload check ------------------------------------------------------------------

namespace {

// `value` when it is one of the choices (case ignored), else the fallback.
void Normalise(CString& value, std::initializer_list<const char*> choices, const char* fallback) {
  for (const char* c : choices)
    if (strcasecmp(value, c) == 0) return;
  value = fallback;
}

// A local main picture must exist and open for reading; addresses are the marketplace's.
bool MainPictureReadable(const CString& path) {
  if (path.IsEmpty() || path.Left(7) == "http://" || path.Left(8) == "https://") return true;
  HANDLE file = CreateFile(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  CloseHandle(file);
  return true;
}

}  // namespace

int CTBService::CheckItemBeforeUpload(CGoodsInfo* goods, CString& errorText, UploadOf upload) {
  if (!goods) return 0;
  auto refuse = [&](const char* text) {
    errorText = text;
    return 0;
  };
  if (goods->item_state == 0x8000 || goods->edit_state == 0) return refuse("该宝贝已在淘宝网删除");
  Normalise(goods->approve_status, {"onsale", "instock"}, "instock");
  if (goods->cid.IsEmpty()) return refuse("【宝贝类目】未设置");
  if (goods->desc.GetLength() < 10) return refuse("【宝贝描述】最少10字节");
  Normalise(goods->freight_payer, {"buyer", "seller"}, "seller");
  if (goods->postage_id.IsEmpty()) return refuse("【邮费模版】未设置");
  // A listed item at 0 is one the seller stopped selling: the marketplace takes 0 for an edit.
  if (upload == UploadOf::ListedItem) {
    const CString refused = ListedQuantityRefusal(*goods);
    if (!refused.IsEmpty()) return refuse(refused);
  }
  if (upload == UploadOf::NewItem && goods->num <= 0) {
    CString note;
    note.Format("宝贝%s的数量为%d，按新宝贝发布时的默认数量999上传", goods->num_iid.ToString().GetString(), goods->num);
    CProgramLog::InfoText(note);
    goods->num = 999;
  }
  Normalise(goods->stuff_status, {"new", "unused", "second"}, "new");
  if (goods->title.IsEmpty()) return refuse("【宝贝标题】不能为空");
  Normalise(goods->type, {"fixed", "auction"}, "fixed");
  if (!MainPictureReadable(goods->picfilepath)) return refuse("【宝贝图片】指定文件不存在");
  return 1;
}
