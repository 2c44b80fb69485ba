#pragma once
// Items of a realistic shop for the item-list tests and the goods-report benchmark: titles,
// prices, stock, cities and states that vary with the item's number.

#include "store/GoodsInfo.h"

namespace liststest {

inline const char* const kTitles[] = {"夏季新款雪纺连衣裙女韩版修身显瘦", "纯棉短袖T恤男宽松百搭", "复古牛仔半身裙高腰A字",
                                      "真丝印花衬衫女长袖", "加绒加厚卫衣男连帽", "小白鞋女百搭平底板鞋",
                                      "羊毛针织开衫外套", "儿童防晒衣轻薄透气", "运动休闲裤男束脚",
                                      "红色蕾丝连衣裙晚礼服"};
inline const char* const kCities[][2] = {{"杭州", "浙江"}, {"广州", "广东"}, {"上海", "上海"}, {"泉州", "福建"}};

// The i-th item of a shop: a title, price, stock and states that vary with i.
inline CGoodsInfo ShopItem(int i, int itemState = 1) {
  CGoodsInfo g;
  g.num_iid = 520000000000LL + i;
  g.title.Format("%s %04d", kTitles[i % 10], i);
  g.nick = "优品女装旗舰店";
  g.type = i % 7 == 0 ? "auction" : "fixed";
  g.cid = "50010850";
  g.num = 10 + (i * 37) % 500;
  g.price.Format("%d.%02d", 29 + (i * 13) % 400, (i * 7) % 100);
  g.stuff_status = "new";
  g.location_city = kCities[i % 4][0];
  g.location_state = kCities[i % 4][1];
  g.has_showcase = i % 3 == 0 ? "true" : "false";
  g.approve_status = i % 2 ? "onsale" : "instock";
  g.list_time.Format("2026-0%d-%02d 10:%02d:00", 1 + i % 9, 1 + i % 28, i % 60);
  g.delist_time.Format("2026-1%d-%02d 10:%02d:00", i % 3, 1 + i % 28, i % 60);
  g.modified = g.list_time;
  g.edit_dt.Format("2026-12-%02d 09:%02d:%02d", 1 + i % 14, i % 60, (i * 7) % 60);
  g.item_state = itemState;
  g.edit_state = (i % 5 == 0) ? 8 : (i % 5 == 1 ? 9 : 10);
  g.outer_id.Format("HZ-%05d", i);
  g.img_num = 1 + i % 5;
  g.sku_num = i % 4;
  g.detail_url.Format("https://item.example.com/item.htm?id=%lld", static_cast<long long>(g.num_iid.GetValue()));
  g.pic_path.Format("https://img.example.com/%d.jpg", i);
  return g;
}

}  // namespace liststest
