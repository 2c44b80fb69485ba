// The demo seller: a small clothing and gadget shop with a Chinese nick, enough items on
// sale and in stock to page through, a catalogue with nested shop categories, delivery
// templates and areas. Texts are UTF-8.
#include "tests/fakes/FakeShop.h"

#include "tests/fakes/FakeUtf8.h"

#include <cstdio>
#include <cstdlib>

namespace fakes {

namespace {

// Leaf categories the items are spread over, with a word for their titles.
struct DemoLeaf {
  const char* cid;
  const char* sellerCid;
  const char* word;
};
const DemoLeaf kLeaves[] = {
    {"50000671", "1003", U8(u8"纯棉短袖T恤")},     {"50010850", "1004", U8(u8"碎花雪纺连衣裙")},
    {"110502", "1006", U8(u8"机械键盘")},          {"110503", "1006", U8(u8"无线静音鼠标")},
    {"50011977", "1007", U8(u8"保湿面霜")},        {"50012010", "1004", U8(u8"高腰半身裙")},
};
const char* const kAdjectives[] = {U8(u8"新款"), U8(u8"夏季"), U8(u8"简约"), U8(u8"韩版"), U8(u8"加厚"), U8(u8"轻薄")};

}  // namespace

FakeShopSeed FakeShop::DemoSeed() {
  FakeShopSeed s;
  s.appKey = "24816001";
  s.appSecret = "demo-secret-merchora-first";
  s.secondAppKey = "24816002";
  s.secondAppSecret = "demo-secret-merchora-second";
  s.session = "6100d2e7a0f8demo4c0ffee5e55i0n2200731688";
  s.refreshToken = "6102b9f1demo0refresh0token2200731688";
  s.nick = U8(u8"江南小铺掌柜");
  s.userId = "2200731688";
  s.shopType = "C";
  s.shopSid = "65530088";
  s.shopTitle = U8(u8"江南数码服饰小铺");
  s.categories = {
      {"16", "0", U8(u8"女装/女士精品"), true},         {"50000671", "16", U8(u8"T恤"), false},
      {"50010850", "16", U8(u8"连衣裙"), false},         {"50012010", "16", U8(u8"半身裙"), false},
      {"11", "0", U8(u8"电脑硬件/显示器/电脑周边"), true}, {"110502", "11", U8(u8"键盘"), false},
      {"110503", "11", U8(u8"鼠标"), false},             {"1801", "0", U8(u8"美容护肤/美体/精油"), true},
      {"50011977", "1801", U8(u8"乳液/面霜"), false},
  };
  s.sellerCats = {
      {"1001", "0", U8(u8"新品上架")}, {"1002", "0", U8(u8"夏季女装")}, {"1003", "1002", U8(u8"T恤")},
      {"1004", "1002", U8(u8"裙装")},   {"1005", "0", U8(u8"数码配件")}, {"1006", "1005", U8(u8"键盘鼠标")},
      {"1007", "0", U8(u8"护肤专区")},
  };
  s.deliveryTemplates = {{"9001", U8(u8"全国包邮")}, {"9002", U8(u8"江浙沪包邮")}, {"9003", U8(u8"按重量计费")}};
  s.areas = {
      {"1", "1", U8(u8"中国"), "0", ""},
      {"110000", "2", U8(u8"北京"), "1", "100000"},
      {"310000", "2", U8(u8"上海"), "1", "200000"},
      {"330000", "2", U8(u8"浙江省"), "1", "310000"},
      {"440000", "2", U8(u8"广东省"), "1", "510000"},
      {"330100", "3", U8(u8"杭州市"), "330000", "310000"},
      {"330200", "3", U8(u8"宁波市"), "330000", "315000"},
      {"440100", "3", U8(u8"广州市"), "440000", "510000"},
      {"440300", "3", U8(u8"深圳市"), "440000", "518000"},
      {"330106", "4", U8(u8"西湖区"), "330100", "310013"},
  };
  s.pictures = 6;
  const int kItems = 36;
  for (int i = 0; i < kItems; ++i) {
    const DemoLeaf& leaf = kLeaves[i % 6];
    FakeItem it;
    it.numIid = 680000000001LL + i;
    it.title = std::string(kAdjectives[(i / 6) % 6]) + leaf.word + " " + std::to_string(i + 1) + U8(u8"号");
    char price[32];
    snprintf(price, sizeof price, "%d.%02d", 19 + i * 3, (i * 13) % 100);
    it.price = price;
    it.num = 3 + (i * 7) % 40;
    it.approveStatus = i % 3 == 2 ? "instock" : "onsale";
    it.cid = atoll(leaf.cid);
    it.sellerCids = std::string(i % 5 == 0 ? "1001," : "") + leaf.sellerCid;
    it.picUrl = "/demo/img/" + std::to_string(i % s.pictures) + ".jpg";
    char stamp[32];
    snprintf(stamp, sizeof stamp, "2026-11-%02d %02d:%02d:00", 1 + i % 28, 9 + i % 10, (i * 7) % 60);
    it.modified = stamp;
    it.listTime = stamp;
    snprintf(stamp, sizeof stamp, "2026-12-%02d %02d:%02d:00", 1 + i % 28, 9 + i % 10, (i * 7) % 60);
    it.delistTime = stamp;
    it.outerId = "JN-" + std::to_string(2000 + i);
    it.desc = "<p>" + it.title + U8(u8"，店铺实拍，支持七天无理由退换。</p>");
    it.props = "20000:3275069;1627207:28341";
    s.items.push_back(it);
  }
  return s;
}

void FakeShop::Seed(const FakeShopSeed& seed, const std::string& baseUrl) {
  std::lock_guard<std::mutex> lock(mutex_);
  nick_ = seed.nick;
  items_ = seed.items;
  for (FakeItem& it : items_)
    if (!it.picUrl.empty() && it.picUrl[0] == '/') it.picUrl = baseUrl + it.picUrl;
}

}  // namespace fakes
