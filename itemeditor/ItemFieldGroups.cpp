/*
 * Compares, copies and names item fields from one table of member pointers, so a field added to a
 * row takes part in all of it. A group's place in the table is its bit in an ItemFieldSet. A set
 * from DifferingFieldGroups can go straight to CopyFieldGroups or FieldGroupNames, and
 * FieldGroupOf gives the bit of a single field. Moving a row changes the bits, so a set fits only
 * the table order it was made with.
 */
#include "itemeditor/ItemFieldGroups.h"

namespace {

using G = CGoodsInfo;

// A group's fields; the unused places are null.
struct FieldGroup {
  const char* name;
  // Seven places just fit the longest row, the item properties; a longer row needs a larger array.
  CString G::* texts[7];
  int G::* numbers[2];
};

// The base page's fields in its order, then the other pages', then the fields no page edits.
const FieldGroup kGroups[] = {
    {"宝贝名称", {&G::title}, {}},
    {"商家编码", {&G::outer_id}, {}},
    {"新旧程度", {&G::stuff_status}, {}},
    {"数量", {}, {&G::num}},
    {"橱窗推荐", {&G::has_showcase}, {}},
    {"保修", {&G::has_warranty}, {}},
    {"发票", {&G::has_invoice}, {}},
    {"店铺VIP打折", {&G::has_discount}, {}},
    {"退换货承诺", {}, {&G::sell_promise}},
    {"服务保障七天退", {}, {&G::newprepay}},
    {"自动重发", {&G::auto_repost}, {}},
    {"出价方式", {&G::type, &G::increment}, {}},
    {"价格", {&G::price}, {}},
    {"返点比例", {&G::auction_point}, {}},
    {"发布方式", {&G::approve_status, &G::list_time}, {}},
    {"有效期", {&G::valid_thru}, {}},
    {"下架时间", {&G::delist_time}, {}},
    {"所在地", {&G::location_state, &G::location_city}, {}},
    {"库存计数", {}, {&G::sub_stock}},
    {"运费", {&G::freight_payer, &G::postage_id, &G::post_fee, &G::express_fee, &G::ems_fee}, {}},
    {"店内分类", {&G::seller_cids}, {}},
    {"全球购商品采购地", {&G::global_stock_type, &G::global_stock_country}, {}},
    {"售后说明", {&G::after_sale_id}, {}},
    {"条形码", {&G::barcode}, {}},
    {"重量", {&G::item_weight}, {}},
    {"体积", {&G::item_size}, {}},
    {"宝贝卖点", {&G::sell_point}, {}},
    {"资质", {&G::qualification}, {}},
    {"宝贝图片", {&G::pic_path, &G::picfilepath, &G::pic_md5}, {}},
    {"商品属性", {&G::cid, &G::props, &G::property_alias, &G::input_pids, &G::input_str, &G::brand, &G::material}, {}},
    {"SKU", {&G::sku_properties, &G::sku_prices, &G::sku_quantities, &G::sku_outer_ids, &G::sku_ids}, {&G::sku_num}},
    {"自定义销售属性", {&G::input_custom_cpv}, {}},
    {"商品描述", {&G::desc}, {}},
    {"无线描述", {&G::wireless_desc}, {}},
    {"宝贝多图", {}, {&G::img_num, &G::propimg_num}},
    {"发货时间", {&G::delivery_time}, {&G::delivery_type}},
    {"卖家", {&G::nick}, {}},
    {"宝贝链接", {&G::detail_url}, {}},
    {"修改时间", {&G::modified}, {}},
    {"产品", {&G::product_id}, {}},
    {"上传错误", {&G::errormemo}, {}},
    {"违规", {}, {&G::violation}},
    {"销量", {}, {&G::sold_quantity}},
    {"本地分组", {}, {&G::local_groupid}},
};
constexpr int kGroupCount = static_cast<int>(sizeof(kGroups) / sizeof(kGroups[0]));
static_assert(kGroupCount <= 64, "one bit a group");

// The 1 is 64 bits wide before the shift, because the table has more than 32 groups. The quantity
// group, fourth in the table, has index 3 and so the value 8.
constexpr ItemFieldSet Bit(int group) { return ItemFieldSet{1} << group; }

// Texts are compared exactly, so "1.0" and "1.00" differ, and one differing field makes the whole
// group differ.
bool SameGroup(const FieldGroup& group, const CGoodsInfo& a, const CGoodsInfo& b) {
  for (CString G::*text : group.texts)
    if (text && a.*text != b.*text) return false;
  for (int G::*number : group.numbers)
    if (number && a.*number != b.*number) return false;
  return true;
}

}  // namespace

ItemFieldSet DifferingFieldGroups(const CGoodsInfo& a, const CGoodsInfo& b) {
  ItemFieldSet differing = 0;
  for (int i = 0; i < kGroupCount; ++i)
    if (!SameGroup(kGroups[i], a, b)) differing |= Bit(i);
  return differing;
}

// Copies a group whole, equal fields included, so lists that belong together stay in step. Fields
// outside the set keep their values in the target.
void CopyFieldGroups(CGoodsInfo& to, const CGoodsInfo& from, ItemFieldSet groups) {
  for (int i = 0; i < kGroupCount; ++i) {
    if (!(groups & Bit(i))) continue;
    for (CString G::*text : kGroups[i].texts)
      if (text) to.*text = from.*text;
    for (int G::*number : kGroups[i].numbers)
      if (number) to.*number = from.*number;
  }
}

// Zero means the field is in no group. Pass a real member: a null pointer would equal an unused
// place in the table.
ItemFieldSet FieldGroupOf(CString CGoodsInfo::* field) {
  for (int i = 0; i < kGroupCount; ++i)
    for (CString G::*text : kGroups[i].texts)
      if (text == field) return Bit(i);
  return 0;
}

ItemFieldSet FieldGroupOf(int CGoodsInfo::* field) {
  for (int i = 0; i < kGroupCount; ++i)
    for (int G::*number : kGroups[i].numbers)
      if (number == field) return Bit(i);
  return 0;
}

// An empty set gives an empty text.
CString FieldGroupNames(ItemFieldSet groups) {
  CString names;
  for (int i = 0; i < kGroupCount; ++i) {
    if (!(groups & Bit(i))) continue;
    if (!names.IsEmpty()) names += "、";
    names += kGroups[i].name;
  }
  return names;
}
