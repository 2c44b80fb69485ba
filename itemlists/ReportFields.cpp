/*
 * Turns stored item codes into what the goods reports show: cell texts, row colours, default
 * columns and layout file names. The table gives each column its caption, key, field number and
 * width, and the default column lists refer to it by column number, so table and lists have to
 * change together. The functions work from their arguments and constant tables, share no changing
 * state and can be called in any order.
 */
#include "itemlists/ReportFields.h"

#include "platform/ui/Gdi.h"

// Each row's column number equals its index, 0 to 44, while the field numbers run from 0 to 50
// with gaps, so the two must not be mixed: the price is column 13 but field 14. With fewer rows
// than kReportFieldCount the rest would be zero-filled and have null captions.
const tag_ReportField g_reportFields[kReportFieldCount] = {
    {"标题", "title", 0, 300, 0},
    {"宝贝ID", "num_iid", 1, 50, 1},
    {"卖家昵称", "nick", 2, 60, 2},
    {"交易方式", "type", 3, 60, 3},
    {"宝贝类目", "cid", 4, 60, 4},
    {"店铺分类", "seller_cids", 5, 60, 5},
    {"数量", "num", 7, 30, 6},
    {"有效期", "valid_thru", 8, 45, 7},
    {"开始时间", "list_time", 9, 110, 8},
    {"结束时间", "delist_time", 10, 110, 9},
    {"新旧", "stuff_status", 11, 40, 10},
    {"城市", "location_city", 12, 40, 11},
    {"省", "location_state", 13, 40, 12},
    {"价格", "price", 14, 40, 13},
    {"会员打折", "has_discount", 18, 60, 14},
    {"运费承担", "freight_payer", 19, 60, 15},
    {"发票", "has_invoice", 20, 30, 16},
    {"保修", "has_warranty", 21, 30, 17},
    {"橱窗", "has_showcase", 22, 30, 18},
    {"修改日期", "modified", 23, 110, 19},
    {"加价幅度", "increment", 24, 55, 20},
    {"自动重发", "auto_repost", 25, 55, 21},
    {"商品状态", "approve_status", 26, 60, 22},
    {"邮费模板", "postage_id", 27, 60, 23},
    {"产品ID", "product_id", 28, 50, 24},
    {"返点比例", "auction_point", 29, 60, 25},
    {"图片总数", "img_num", 30, 60, 26},
    {"属性图片总数", "propimg_num", 31, 90, 27},
    {"销售属性总数", "sku_num", 32, 90, 28},
    {"本地状态", "item_state", 33, 60, 29},
    {"操作状态", "edit_state", 34, 60, 30},
    {"本地修改时间", "edit_dt", 35, 110, 31},
    {"失败原因", "errormemo", 37, 100, 32},
    {"外部编码", "outer_id", 38, 80, 33},
    {"近期销售数量", "local_groupid", 40, 80, 34},
    {"物品重量", "weight", 41, 80, 35},
    {"承诺退换货", "sell_promise", 42, 45, 36},
    {"无线描述", "wireless_desc", 43, 30, 37},
    {"动态字段", "dynamic_field", 44, 80, 38},
    {"品牌", "brand", 45, 60, 39},
    {"材质", "material", 46, 60, 40},
    {"7天无理由退换货", "newprepay", 47, 60, 41},
    {"库存类型", "global_stock_type", 48, 60, 42},
    {"国家", "global_stock_country", 49, 60, 43},
    {"商品质量分", "diagnose", 50, 60, 44},
};

namespace {

struct CodeText {
  const char* code;
  const char* text;
};

// The text of a listed code; an empty value stays empty and an unknown one is shown as it is.
template <size_t N>
CString MapCode(const CString& value, const CodeText (&map)[N]) {
  // N comes from the array itself, so a table can gain a row without a count to adjust.
  for (const CodeText& e : map) {
    if (value == e.code) return e.text;
  }
  return value;
}

}  // namespace

CString TradeTypeText(const CString& type) {
  static const CodeText map[] = {{"fixed", "一口价"}, {"auction", "拍卖"}, {"bulk", "团购"}};
  return MapCode(type, map);
}

CString StuffStatusText(const CString& status) {
  static const CodeText map[] = {{"new", "全新"}, {"second", "二手"}, {"unused", "闲置"}};
  return MapCode(status, map);
}

CString YesNoText(const CString& flag) {
  static const CodeText map[] = {{"true", "是"}, {"false", "否"}};
  return MapCode(flag, map);
}

CString HaveText(const CString& flag) {
  static const CodeText map[] = {{"true", "有"}, {"false", "无"}};
  return MapCode(flag, map);
}

CString FreightPayerText(const CString& payer) {
  static const CodeText map[] = {{"buyer", "买家承担"}, {"seller", "卖家承担"}};
  return MapCode(payer, map);
}

CString ApproveStatusText(const CString& status) {
  static const CodeText map[] = {{"onsale", "出售"}, {"instock", "仓库"}};
  return MapCode(status, map);
}

CString StockTypeText(const CString& type) {
  // Unlike in the MapCode tables, an empty or unlisted value does not come through unchanged: both
  // end as "未知".
  if (type == "1") return "现货";
  if (type == "2") return "代购";
  return "未知";
}

const char* ItemStateName(int itemState) {
  // The whole value is compared, not single bits, so a combination without its own case gives
  // "未知". 4080 has one: it is 16 + 32 + 64 + 128 + 256 + 512 + 1024 + 2048, and it reads the same
  // as 16 alone.
  switch (itemState) {
    case 1: return "本地库存";
    case 2: return "网上采集的";
    case 4: return "CSV导入的";
    case 8: return "已上传过的";
    case 16: return "线上仓库";
    case 32: return "没卖出的";
    case 64: return "部分卖出的";
    case 128: return "我下架的";
    case 256: return "定时上架的";
    case 512: return "从未上架的";
    case 1024: return "全部卖完的";
    case 2048: return "违规待处理的";
    case 4080: return "线上仓库";
    case 4096:
    case 8192:
    case 0x4000: return "线上在售";
    case 0x8000: return "网上已被删除";
    case 0x20000: return "淘宝";
    default: return "未知";
  }
}

const char* EditStateName(int editState) {
  switch (editState) {
    case 0: return "网上已被删除";
    case 1: return "淘宝同步";
    case 2: return "淘宝(更新)";
    case 3: return "淘宝(新增)";
    case 8: return "本地修改";
    case 9: return "本地新增";
    case 10: return "本地商品";
    case 13: return "上传成功";
    case 14: return "上传失败";
    case 15: return "被降权或被屏蔽";
    default: return "未知";
  }
}

// A COLORREF is 0x00BBGGRR, so 0xFF0000 (state 8) is blue and 0x0000FF (state 3) is red. States 1,
// 10 and 13 return false before color is written, so the caller's value stays; in every other case
// color is written and must not be null. An unlisted state returns true with red.
bool EditStateColor(int editState, COLORREF* color) {
  switch (editState) {
    case 1:
    case 10:
    case 13: return false;
    case 2: *color = 0xFF8000; break;
    case 3: *color = 0x0000FF; break;
    case 8: *color = 0xFF0000; break;
    case 9: *color = 0x8080FF; break;
    case 14: *color = 0x5F5F5F; break;
    case 15:
    case 0: *color = 0x808080; break;
    default: *color = 0x0000FF; break;
  }
  return true;
}

// The returned list is static, so the caller must not free it. A view matches by its exact value,
// and count may be null. View 8, for example, gives seven columns: title, quantity, price, item
// state, edit state, local edit time and modified date (0, 6, 13, 29, 30, 31, 19).
const int* DefaultReportColumns(int view, int* count) {
  static const int local[] = {0, 6, 13, 29, 30, 31};
  static const int uploaded[] = {0, 6, 13, 29, 30, 31, 19};
  static const int warehouse[] = {0, 6, 13, 8, 9, 30, 31};
  static const int offShelf[] = {0, 6, 13, 9, 30, 31, 3};
  static const int shelved[] = {0, 6, 13, 8, 36, 30, 31, 3};
  static const int onShelf[] = {0, 6, 13, 30, 31, 3};
  static const int soldOut[] = {0, 6, 13, 3, 8, 9, 30, 31};
  static const int irregular[] = {0, 6, 13, 8, 9};
  static const int onSale[] = {0, 6, 13, 18, 9, 3, 30, 31};
  static const int multi[] = {0, 6, 13, 2, 29, 30, 31, 19};
  static const int batch[] = {0, 13, 6, 30, 31};
  static const int pictureSpace[] = {0, 6, 13, 2};
  struct Entry {
    int view;
    const int* columns;
    int count;
  };
#define MERCHORA_COLUMNS(v, a) {v, a, static_cast<int>(sizeof(a) / sizeof(a[0]))}
  static const Entry entries[] = {
      MERCHORA_COLUMNS(1, local),      MERCHORA_COLUMNS(8, uploaded),   MERCHORA_COLUMNS(4080, warehouse),
      MERCHORA_COLUMNS(128, offShelf), MERCHORA_COLUMNS(256, shelved),  MERCHORA_COLUMNS(512, onShelf),
      MERCHORA_COLUMNS(1024, soldOut), MERCHORA_COLUMNS(2048, irregular), MERCHORA_COLUMNS(8192, onSale),
      MERCHORA_COLUMNS(0x4000, onSale), MERCHORA_COLUMNS(0x10000, multi), MERCHORA_COLUMNS(0, batch),
      MERCHORA_COLUMNS(0x20000, pictureSpace)};
#undef MERCHORA_COLUMNS
  for (const Entry& e : entries) {
    if (e.view != view) continue;
    if (count) *count = e.count;
    return e.columns;
  }
  // A view without an entry, such as 32, gives null and a count of 0, so callers must test before
  // reading.
  if (count) *count = 0;
  return nullptr;
}

CString ReportLayoutFileName(int view, int checkColumn) {
  switch (view) {
    case 1: return "rf_localgoods.xml";
    case 8: return "rf_localuploadover.xml";
    case 32: return "rf_unsold.xml";
    case 64: return "rf_partlysold.xml";
    case 128: return "rf_offshelf.xml";
    case 256: return "rf_shelved.xml";
    case 512: return "rf_onshelf.xml";
    case 1024: return "rf_soldout.xml";
    case 2048: return "rf_irregular.xml";
    case 4080: return "rf_instockall.xml";
    case 8192: return "rf_onsale.xml";
    case 0x4000: return "rf_onsalesort.xml";
    case 0x20000: return "rf_searchcollect.xml";
    // checkColumn matters only here: view 0x10000 with a check column gives rf_default.xml, view 0
    // without one gives rf_default_nocheck.xml.
    default: return checkColumn ? "rf_default.xml" : "rf_default_nocheck.xml";
  }
}
