#include "csvexchange/CsvPackageFormat.h"

#include <cstring>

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

// Splits a SKU record "price:quantity:outer id:properties" (properties may hold more ':').
void SplitSkuRecord(const CString& record, CString& price, CString& quantity, CString& outerId,
                    CString& properties) {
  CString* parts[] = {&price, &quantity, &outerId};
  int start = 0;
  for (CString* part : parts) {
    int colon = record.Find(':', start);
    if (colon < 0) {
      *part = record.Mid(start);
      start = record.GetLength();
      continue;
    }
    *part = record.Mid(start, colon - start);
    start = colon + 1;
  }
  properties = record.Mid(start);
  if (quantity.IsEmpty()) quantity = "0";
}

void Prepend(CString& list, const CString& value, bool first) { list = first ? value : value + "," + list; }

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

void ParseSkuCell(const char* text, CGoodsInfo& goods) {
  CString cell = text ? text : "";
  CString prices, quantities, outerIds, properties;
  int count = 0;
  int length = cell.GetLength();
  int recordEnd = (length > 0 && cell[length - 1] == ';') ? length - 1 : length;
  int colons = 0;
  auto take = [&](int from) {
    CString price, quantity, outerId, props;
    SplitSkuRecord(cell.Mid(from, recordEnd - from), price, quantity, outerId, props);
    bool first = count == 0;
    Prepend(prices, price, first);
    Prepend(quantities, quantity, first);
    Prepend(outerIds, outerId, first);
    Prepend(properties, props, first);
    ++count;
  };
  for (int i = length - 1; i >= 0; --i) {
    char c = cell[i];
    if (c == ':') {
      ++colons;
    } else if (c == ';') {
      if (colons == 4 && i + 1 < recordEnd) {
        take(i + 1);
        recordEnd = i;
      }
      colons = 0;
    }
    if (i == 0 && colons == 4) take(0);
  }
  goods.sku_prices = prices;
  goods.sku_quantities = quantities;
  goods.sku_outer_ids = outerIds;
  goods.sku_properties = properties;
  goods.sku_num = count;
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
