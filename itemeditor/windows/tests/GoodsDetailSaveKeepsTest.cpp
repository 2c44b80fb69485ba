// Saving an item the seller changed in one place: an item as the download stores it (six
// SKUs, shop categories without outer commas, stock counting and overseas fields unset, no
// postage fees, a postage template the list does not hold), one SKU quantity changed on the
// property page, saved. Every column of the item's rows and of its side tables stays as it
// was, but the quantities, the edit state and its time.
#include <map>
#include <string>

#include "itemeditor/windows/tests/DetailFixture.h"
#include "tests/fakes/FakeDemoItems.h"
#include "tests/fakes/FakeItemWalkMethods.h"
#include "tests/fakes/FakeUtf8.h"

namespace detailtest {
namespace goods_detail_save_keeps_test {
namespace {

constexpr LONGLONG kNumIid = 680000000026LL;

// The shop's dress as the marketplace hands it out: two colours in three sizes, the item's
// own outer id and barcode on its SKUs.
fakes::FakeWalkItem DownloadedDress(const std::string& pictureBase) {
  using fakes::U8;
  fakes::FakeWalkItem it;
  it.numIid = kNumIid;
  it.nick = U8(u8"江南小铺掌柜");
  it.title = U8(u8"夏季碎花雪纺连衣裙 26号");
  it.cid = "50010850";
  it.sellerCids = "1001,1004";
  it.picUrl = pictureBase + "/demo/img/1.jpg";
  it.itemImgs.push_back({"0", it.picUrl, "", 0});
  it.price = "94.25";
  it.props = "20000:3271;20608:102;1627207:28326;1627207:28338;20509:28314;20509:28315;20509:28316";
  it.propsName = U8(u8"20000:3271:品牌:耐克;20608:102:风格:甜美;1627207:28326:颜色分类:红色;"
                    u8"1627207:28338:颜色分类:深蓝;20509:28314:尺码:S;20509:28315:尺码:M;20509:28316:尺码:L");
  it.desc = U8(u8"<p>夏季碎花雪纺连衣裙 26号，店铺实拍，支持七天无理由退换。</p>");
  const char* const colours[][2] = {{"28326", U8(u8"红色")}, {"28338", U8(u8"深蓝")}};
  const char* const sizes[][2] = {{"28314", "S"}, {"28315", "M"}, {"28316", "L"}};
  const int quantities[] = {5, 8, 2, 5, 8, 2};
  int n = 0;
  for (const auto& colour : colours) {
    for (int s = 0; s < 3; ++s, ++n) {
      fakes::FakeWalkSku& sku = it.skus.emplace_back();
      sku.skuId = "3100002" + std::to_string(n);
      sku.properties = std::string("1627207:") + colour[0] + ";20509:" + sizes[s][0];
      sku.propertiesName = sku.properties.substr(0, 13) + ":" + U8(u8"颜色分类") + ":" + colour[1] + ";" +
                           sku.properties.substr(14) + ":" + U8(u8"尺码") + ":" + sizes[s][1];
      sku.price = std::to_string(94 + 10 * s) + ".25";
      sku.quantity = quantities[n];
      sku.outerId = "JN-2025-" + std::to_string(n + 1);
      sku.barcode = "69200000026" + std::to_string(n);
      sku.created = sku.modified = it.listTime;
    }
  }
  it.num = 30;
  fakes::FakeDemoItems::AddShopFields(it, pictureBase);
  return it;
}

// Every column of every row the item has in the item table and its side tables, keyed
// "table row column".
std::map<std::string, std::string> ItemRows(CLocalDB& db) {
  std::map<std::string, std::string> out;
  for (const char* table : {"items", "item_sku", "itemimg", "itempropimg"}) {
    CString sql;
    sql.Format("select * from %s where num_iid='%lld' order by rowid;", table, static_cast<long long>(kNumIid));
    CppSQLite3Table t = db.UserGetTable(sql);
    for (int row = 0; row < t.NumRows(); ++row) {
      t.SetRow(row);
      for (int col = 0; col < t.NumFields(); ++col)
        out[std::string(table) + " " + std::to_string(row) + " " + t.FieldName(col)] = t.GetStringField(col, "");
    }
  }
  return out;
}

class DetailSaveTest : public DetailTest {};

TEST_F(DetailSaveTest, OneSkuQuantityChangedKeepsEveryOtherColumn) {
  fakes::FakeItemWalks walks;
  fakes::AddItemWalkMethods(gateway, walks);
  walks.items.push_back(DownloadedDress(gateway.BaseUrl()));
  // Stored as the download stores it.
  CGoodsInfo downloaded;
  ASSERT_EQ(0, service->GetItemDetail(kNumIid, &downloaded, nullptr));
  downloaded.item_state = 8192;
  ASSERT_GT(db.SaveDownloadedItem(&downloaded, 1, nullptr), 0);
  const std::map<std::string, std::string> before = ItemRows(db);
  ASSERT_EQ(before.at("items 0 seller_cids"), "1001,1004");
  ASSERT_EQ(before.at("items 0 sku_quantities"), "5,8,2,5,8,2");

  CGoodsInfo stored = Stored(kNumIid, 8192);
  OpenWindow(1, &stored);
  SelectTab(kTabProperties);
  CGoodsProperty* page = window->GetPropertyPage();
  ASSERT_NE(nullptr, page);
  ASSERT_EQ(6, page->GetSkuList().GetItemCount());
  page->GetSkuList().SetRowQuantity(0, "9");
  Command(Bar::kSave);
  EXPECT_EQ(Status(), CString("修改宝贝信息成功"));

  std::map<std::string, std::string> after = ItemRows(db);
  EXPECT_EQ(after["items 0 sku_quantities"], "9,8,2,5,8,2");
  EXPECT_EQ(after["items 0 num"], "34");
  EXPECT_EQ(after["items 0 edit_state"], "8");
  for (const char* changed : {"items 0 sku_quantities", "items 0 num", "items 0 edit_state", "items 0 edit_dt"})
    after[changed] = before.at(changed);
  for (const auto& [column, value] : before) EXPECT_EQ(after[column], value) << column;
  EXPECT_EQ(after.size(), before.size());
  const CGoodsInfo saved = Stored(kNumIid, 8192);
  EXPECT_EQ(saved.sub_stock, 0);
  EXPECT_EQ(saved.global_stock_type, CString("0"));
  EXPECT_EQ(saved.post_fee, CString(""));

  // What the seller does change is stored, beside the untouched fields: a new title on the
  // base page and a third colour on the property page.
  window->ShowItem(kNumIid, 8192);
  SelectTab(kTabBaseInfo);
  SetText(V::kTitle, "夏季碎花雪纺连衣裙 三色");
  SelectTab(kTabProperties);
  page->GetSaleGrid().SelectSaleValue("1627207:28320");
  Command(Bar::kSave);
  EXPECT_EQ(Status(), CString("修改宝贝信息成功"));
  const std::map<std::string, std::string> edited = ItemRows(db);
  const CGoodsInfo again = Stored(kNumIid, 8192);
  EXPECT_EQ(again.title, CString("夏季碎花雪纺连衣裙 三色"));
  EXPECT_NE(again.props.Find("1627207:28320"), -1) << again.props.GetString();
  EXPECT_NE(again.property_alias.Find("1627207:28320:颜色分类:白色"), -1) << again.property_alias.GetString();
  for (const char* kept : {"items 0 expandiid", "items 0 postage_id", "items 0 post_fee", "items 0 seller_cids",
                           "items 0 freight_payer", "items 0 location_city", "items 0 has_discount"})
    EXPECT_EQ(edited.at(kept), before.at(kept)) << kept;
}

}  // namespace
}  // namespace goods_detail_save_keeps_test
}  // namespace detailtest
