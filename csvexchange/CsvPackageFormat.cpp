#include "csvexchange/CsvPackageFormat.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "foundation/TextList.h"
#include "foundation/Tokenizer.h"
#include "store/GoodsInfo.h"

namespace {

const CPackageColumn kColumns[] = {
    {"title", "宝贝名称", nullptr}, {"cid", "宝贝类目", nullptr}, {"seller_cids", "店铺类目", nullptr},
    {"stuff_status", "新旧程度", nullptr}, {"location_state", "省", nullptr},
    {"location_city", "城市", nullptr}, {"item_type", "出售方式", nullptr}, {"price", "宝贝价格", nullptr},
    {"auction_increment", "加价幅度", nullptr}, {"num", "宝贝数量", nullptr},
    {"valid_thru", "有效期", nullptr}, {"freight_payer", "运费承担", nullptr}, {"post_fee", "平邮", nullptr},
    {"ems_fee", "EMS", nullptr}, {"express_fee", "快递", nullptr}, {"付款方式", "付款方式", nullptr},
    {"支付宝", "支付宝", nullptr}, {"has_invoice", "发票", nullptr}, {"has_warranty", "保修", nullptr},
    {"自动重发", "自动重发", "auto_repost"}, {"approve_status", "放入仓库", nullptr},
    {"has_showcase", "橱窗推荐", nullptr}, {"list_time", "开始时间", nullptr},
    {"心情故事", "心情故事", nullptr}, {"description", "宝贝描述", nullptr},
    {"宝贝图片", "宝贝图片", "pic_path"}, {"cateProps", "宝贝属性", nullptr}, {"团购价", "团购价", nullptr},
    {"最小团购件数", "最小团购件数", ""}, {"postage_id", "邮费模版ID", nullptr},
    {"has_discount", "会员打折", nullptr}, {"modified", "修改时间", nullptr},
    {"upload_fail_msg", "上传状态", nullptr}, {"picture_status", "图片状态", nullptr},
    {"auction_point", "返点比例", nullptr}, {"picture", "新图片", nullptr}, {"video", "视频", nullptr},
    {"skuProps", "销售属性组合", nullptr}, {"inputPids", "用户输入ID串", nullptr},
    {"inputValues", "用户输入名-值对", nullptr}, {"outer_id", "商家编码", nullptr},
    {"props_name", "属性名称", nullptr}, {"宝贝编号", "宝贝编号", "num_iid"},
    {"buyareatype", "采购地", nullptr}, {"global_stock_type", "库存类型", nullptr},
    {"global_stock_country", "国家地区", nullptr}, {"sell_promise", "退换货承诺", nullptr},
    {"item_size", "物流体积", nullptr}, {"item_weight", "物流重量", nullptr},
    {"sub_stock_type", "库存计数", nullptr}, {"barcode", "商品条形码", nullptr},
    {"newprepay", "7天退货", nullptr}, {"subtitle", "宝贝卖点", nullptr},
    {"wireless_desc", "无线详情", nullptr}, {"input_custom_cpv", "自定义属性值", nullptr},
    {"brand", "品牌", "expandiid"}, {"qualification", "商品资质", nullptr}, {"shop_id", "店铺ID", nullptr},
    {"type", "平台", nullptr}, {"item_url", "商品URL", nullptr}, {"item_id", "商品ID", nullptr},
    {"item_highest_price", "最高价", nullptr}, {"item_lowest_price", "最低价", nullptr},
    {nullptr, "数字ID", "num_id"},
};
static_assert(sizeof kColumns / sizeof kColumns[0] == kPackageColumnCount + 1, "63 columns and 数字ID");

// The order in which header cells are matched: 数字ID right after 宝贝编号.
int MatchOrder(int i) {
  if (i <= kColNumIid) return i;
  if (i == kColNumIid + 1) return kColNumId;
  return i - 1;
}

// One SKU of a SKU cell.
struct SkuRecord {
  std::string price, quantity, outerId, properties;
};
using SkuRecords = std::vector<SkuRecord>;

bool Holds(const std::string& text, const char* characters) {
  return text.find_first_of(characters) != std::string::npos;
}

size_t Count(const std::string& text, char c) { return size_t(std::count(text.begin(), text.end(), c)); }

// A property pair "pid:vid": one colon, a name on either side.
bool IsPair(const std::string& text) {
  size_t colon = text.find(':');
  return colon != std::string::npos && colon > 0 && colon + 1 < text.size() && Count(text, ':') == 1;
}

// The cell's ';'-separated pieces; a final ';' ends the last record and makes no piece.
std::vector<std::string> Pieces(const std::string& cell) {
  std::vector<std::string> pieces;
  size_t start = 0;
  while (start < cell.size()) {
    size_t semicolon = cell.find(';', start);
    if (semicolon == std::string::npos) semicolon = cell.size();
    pieces.push_back(cell.substr(start, semicolon - start));
    start = semicolon + 1;
  }
  return pieces;
}

// Reading that lets an outer id hold ':' but no ';': every record begins a piece of the form
// price:quantity:outer id:pid:vid (or price:quantity:outer id: without properties), and each
// further pair of its properties is a piece "pid:vid" of its own.
bool ReadColonsInOuterIds(const std::string& cell, SkuRecords& out) {
  for (const std::string& piece : Pieces(cell)) {
    size_t colons = Count(piece, ':');
    if (colons == 1 && IsPair(piece)) {
      if (out.empty() || out.back().properties.empty()) return false;
      out.back().properties += ";" + piece;
      continue;
    }
    if (colons < 3) return false;
    size_t first = piece.find(':'), second = piece.find(':', first + 1);
    SkuRecord r{piece.substr(0, first), piece.substr(first + 1, second - first - 1), "", ""};
    if (piece.back() == ':') {
      r.outerId = piece.substr(second + 1, piece.size() - second - 2);
    } else {
      size_t last = piece.rfind(':');
      size_t pairStart = piece.rfind(':', last - 1);
      if (pairStart <= second) return false;  // price:quantity:x:y, a pair without outer id mark
      r.outerId = piece.substr(second + 1, pairStart - second - 1);
      r.properties = piece.substr(pairStart + 1);
      if (!IsPair(r.properties)) return false;
    }
    out.push_back(std::move(r));
  }
  return true;
}

// Reading that lets an outer id hold ';' but no ':': a record is price, quantity and outer id
// up to their colons, then its pairs up to the first piece that is not a pair (the next
// record, whose first piece always holds at least two colons).
bool ReadSemicolonsInOuterIds(const std::string& cell, SkuRecords& out) {
  size_t at = 0;
  auto upTo = [&](char c, std::string& field) {
    size_t end = cell.find(c, at);
    if (end == std::string::npos) return false;
    field = cell.substr(at, end - at);
    at = end + 1;
    return true;
  };
  while (at < cell.size()) {
    SkuRecord r;
    if (!upTo(':', r.price) || !upTo(':', r.quantity) || !upTo(':', r.outerId)) return false;
    if (Holds(r.price, ";") || Holds(r.quantity, ";")) return false;
    while (at < cell.size() && cell[at] != ';') {
      size_t end = cell.find(';', at);
      if (end == std::string::npos) end = cell.size();
      std::string pair = cell.substr(at, end - at);
      if (!IsPair(pair)) return false;
      r.properties += (r.properties.empty() ? "" : ";") + pair;
      at = end;
      if (at < cell.size()) {
        size_t following = cell.find(';', at + 1);
        if (following == std::string::npos) following = cell.size();
        if (!IsPair(cell.substr(at + 1, following - at - 1))) break;
        ++at;
      }
    }
    if (at < cell.size()) ++at;  // the ';' that ends the record
    out.push_back(std::move(r));
  }
  return true;
}

bool SameRecords(const SkuRecords& a, const SkuRecords& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i].price != b[i].price || a[i].quantity != b[i].quantity || a[i].outerId != b[i].outerId ||
        a[i].properties != b[i].properties)
      return false;
  return true;
}

CString JoinField(const SkuRecords& records, std::string SkuRecord::*field) {
  std::string list;
  for (size_t i = 0; i < records.size(); ++i) list += (i ? "," : "") + records[i].*field;
  return CString(list.c_str());
}

bool IsDecimalText(const CString& text) {
  if (text.IsEmpty()) return false;
  for (int i = 0; i < text.GetLength(); ++i)
    if (text[i] < '0' || text[i] > '9') return false;
  return true;
}

CPackagePictureEntry ParseEntry(const char* text) {
  CPackagePictureEntry e;
  CString entry = text;
  int bar = entry.Find('|');
  CString left = bar >= 0 ? entry.Left(bar) : entry;
  e.address = bar >= 0 ? entry.Mid(bar + 1) : CString();
  CStringArray parts;
  SplitString(':', left, parts);
  if (parts.GetSize() < 3) {
    e.kind = 1;
    e.position = "0";
    CString first = parts.GetSize() > 0 ? parts[0] : CString();
    if (!first.IsEmpty() && IsHexString(first)) {
      e.name = first;
    } else {
      e.name = left;
      e.name.Remove(':');
    }
  } else {
    e.name = parts[0];
    e.position = parts[2];
    if (parts[1] == "1" || parts[1] == "0") {
      e.kind = 1;
    } else if (parts[1] == "2" && parts.GetSize() >= 5) {
      e.kind = 2;
      e.properties = parts[3] + ":" + parts[4];
    }
  }
  // Names are joined to the package folder: one that could leave it names no file. A
  // position is a number in a file name and a row: anything else skips the entry.
  if (!IsPlainFileName(e.name)) e.name.Empty();
  if (!IsDecimalText(e.position)) e.kind = 0;
  return e;
}

}  // namespace

const CPackageColumn& PackageColumnAt(int column) { return kColumns[column]; }

const char* PackageReaderKey(int column) {
  const CPackageColumn& c = kColumns[column];
  return c.readerKey ? c.readerKey : c.key;
}

const char kPackageKeyRow[] =
    "title\tcid\tseller_cids\tstuff_status\tlocation_state\tlocation_city\titem_type\tprice\tauction_increment\t"
    "num\tvalid_thru\tfreight_payer\tpost_fee\tems_fee\texpress_fee\t付款方式\t支付宝\thas_invoice\thas_warranty\t"
    "自动重发\tapprove_status\thas_showcase\tlist_time\t心情故事\tdescription\t宝贝图片\tcateProps\t团购价\t"
    "最小团购件数\tpostage_id\thas_discount\tmodified\tupload_fail_msg\tpicture_status\tauction_point\tpicture\t"
    "video\tskuProps\tinputPids\tinputValues\touter_id\tprops_name\t宝贝编号\tbuyareatype\tglobal_stock_type\t"
    "global_stock_country\tsell_promise\titem_size\titem_weight\tsub_stock_type\tbarcode\tnewprepay\tsubtitle\t"
    "wireless_desc\tinput_custom_cpv\tbrand\tqualification\tshop_id\ttype\titem_url\titem_id\t"
    "item_highest_price\titem_lowest_price\t\n";
const char kPackageLabelRow[] =
    "宝贝名称\t宝贝类目\t店铺类目\t新旧程度\t省\t城市\t出售方式\t宝贝价格\t加价幅度\t宝贝数量\t有效期\t运费承担\t"
    "平邮\tEMS\t快递\t付款方式\t支付宝\t发票\t保修\t自动重发\t放入仓库\t橱窗推荐\t开始时间\t心情故事\t宝贝描述\t"
    "宝贝图片\t宝贝属性\t团购价\t最小团购件数\t邮费模版ID\t会员打折\t修改时间\t上传状态\t图片状态\t返点比例\t"
    "新图片\t视频\t销售属性组合\t用户输入ID串\t用户输入名-值对\t商家编码\t属性名称\t宝贝编号\t采购地\t库存类型\t"
    "国家地区\t退换货承诺\t物流体积\t物流重量\t库存计数\t商品条形码\t7天退货\t宝贝卖点\t无线详情\t自定义属性值\t"
    "品牌\t商品资质\t店铺ID\t平台\t商品URL\t商品ID\t最高价\t最低价\t\n";

int MatchPackageHeader(const char* cell) {
  if (!cell) return -1;
  for (int i = 0; i <= kPackageColumnCount; ++i) {
    int column = MatchOrder(i);
    if (strcmp(cell, kColumns[column].label) == 0 || strcmp(cell, PackageReaderKey(column)) == 0)
      return column;
  }
  return -1;
}

CString BuildSkuCell(const CGoodsInfo& goods) {
  CStringArray prices, quantities, outerIds, properties;
  SplitString(',', goods.sku_prices, prices);
  SplitString(',', goods.sku_quantities, quantities);
  SplitString(',', goods.sku_outer_ids, outerIds);
  SplitString(',', goods.sku_properties, properties);
  auto piece = [](const CStringArray& a, int j) { return j < a.GetSize() ? a[j] : CString(); };
  CString cell;
  for (int j = 0; j < goods.sku_num; ++j)
    cell += piece(prices, j) + ":" + piece(quantities, j) + ":" + piece(outerIds, j) + ":" + piece(properties, j) + ";";
  return cell;
}

CString SkuCellForExport(const CGoodsInfo& goods, CString* dropped, bool* unreadable) {
  *unreadable = false;
  if (goods.sku_num <= 0) return CString();
  CGoodsInfo safe;
  safe.sku_num = goods.sku_num;
  safe.sku_prices = goods.sku_prices;
  safe.sku_quantities = goods.sku_quantities;
  safe.sku_properties = goods.sku_properties;
  CStringArray ids;
  SplitString(',', goods.sku_outer_ids, ids);
  for (int j = 0; j < ids.GetSize() && j < goods.sku_num; ++j) {
    if (ids[j].FindOneOf(":;") < 0) continue;
    *dropped += ids[j] + "\n";
    ids[j].Empty();
  }
  for (int j = 0; j < ids.GetSize(); ++j) safe.sku_outer_ids += (j ? "," : "") + ids[j];
  // What the cell reads back as must be the item's SKUs, each missing piece as the reader
  // gives it (an empty quantity as 0).
  CString cell = BuildSkuCell(safe);
  CStringArray lists[4];
  const CString* fields[4] = {&safe.sku_prices, &safe.sku_quantities, &safe.sku_outer_ids, &safe.sku_properties};
  CString expected[4];
  for (int f = 0; f < 4; ++f) {
    SplitString(',', *fields[f], lists[f]);
    for (int j = 0; j < goods.sku_num; ++j) {
      CString piece = j < lists[f].GetSize() ? lists[f][j] : CString();
      if (f == 1 && piece.IsEmpty()) piece = "0";
      expected[f] += (j ? "," : "") + piece;
    }
  }
  CGoodsInfo back;
  if (!ParseSkuCell(cell, back) || back.sku_num != goods.sku_num || back.sku_prices != expected[0] ||
      back.sku_quantities != expected[1] || back.sku_outer_ids != expected[2] || back.sku_properties != expected[3]) {
    *unreadable = true;
    return CString();
  }
  return cell;
}

bool ParseSkuCell(const char* text, CGoodsInfo& goods) {
  std::string cell = text ? text : "";
  SkuRecords byColons, bySemicolons;
  bool colons = ReadColonsInOuterIds(cell, byColons);
  bool semicolons = ReadSemicolonsInOuterIds(cell, bySemicolons);
  // Both readings agree on every cell whose outer ids hold neither separator; a cell that
  // only one of them reads is whole; one they read apart is taken by neither.
  bool whole = colons != semicolons || (colons && SameRecords(byColons, bySemicolons));
  SkuRecords& records = colons ? byColons : bySemicolons;
  for (SkuRecord& r : records) {
    if (r.quantity.empty()) r.quantity = "0";
    // The store keeps each field as a comma-separated list of the SKUs.
    for (const std::string* field : {&r.price, &r.quantity, &r.outerId, &r.properties})
      if (Holds(*field, ",")) whole = false;
  }
  if (!whole) records.clear();
  goods.sku_prices = JoinField(records, &SkuRecord::price);
  goods.sku_quantities = JoinField(records, &SkuRecord::quantity);
  goods.sku_outer_ids = JoinField(records, &SkuRecord::outerId);
  goods.sku_properties = JoinField(records, &SkuRecord::properties);
  goods.sku_num = int(records.size());
  return whole;
}

std::vector<CNumberedPictureEntry> ParsePictureCell(const char* cell) {
  std::vector<CNumberedPictureEntry> out;
  CStringParser parser;
  int n = parser.Parse(cell, g_semicolonFormat);
  for (int i = 0; i < n; ++i) {
    const char* field = parser.GetField(i);
    if (!field || !*field) continue;
    out.push_back({i, ParseEntry(field)});
  }
  return out;
}

bool IsPlainFileName(const CString& name) {
  if (name.IsEmpty() || name == "." || name == "..") return false;
  for (const char* bad = "/\\*?"; *bad; ++bad)
    if (name.Find(*bad) >= 0) return false;
  return true;
}
