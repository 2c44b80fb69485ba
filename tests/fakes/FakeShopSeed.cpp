// The demo seller: a small clothing and gadget shop with a Chinese nick, enough items on
// sale and in stock to page through, a catalogue with nested shop categories, delivery
// templates and areas, and for each leaf category its properties and values, from which the
// items take theirs: clothing sells in colours and sizes (six SKUs an item), the rest as
// single items. Items were listed in the week up to yesterday. Texts are UTF-8.
#include "tests/fakes/FakeShop.h"

#include "tests/fakes/FakeGateway.h"
#include "tests/fakes/FakeUtf8.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <map>

namespace fakes {

namespace {

using Kind = FakeSeedProp::Kind;

const char kColourPid[] = "1627207";
const char kSeedSizePid[] = "20509";

FakeSeedProp Prop(const char* pid, const char* name, Kind kind, std::vector<FakeSeedPropValue> values,
                  bool required = false) {
  FakeSeedProp p;
  p.pid = pid;
  p.name = name;
  p.kind = kind;
  p.required = required;
  p.values = std::move(values);
  return p;
}

FakeSeedProp SaleProp(const char* pid, const char* name, std::vector<FakeSeedPropValue> values) {
  FakeSeedProp p = Prop(pid, name, Kind::Multi, std::move(values), std::string(pid) == kColourPid);
  p.sale = true;
  return p;
}

// The properties every clothing category shares, then its own.
std::vector<FakeSeedProp> ClothingProps(std::vector<FakeSeedProp> own) {
  std::vector<FakeSeedProp> props = {
      Prop("20000", U8(u8"品牌"), Kind::Single,
           {{"3275069", U8(u8"江南织造")}, {"3275070", U8(u8"素锦坊")}, {"3275071", U8(u8"棉语")}}, true),
      Prop("122216347", U8(u8"适用季节"), Kind::Single,
           {{"740132938", U8(u8"春季")}, {"740132939", U8(u8"夏季")}, {"740132940", U8(u8"秋季")},
            {"740132941", U8(u8"冬季")}}),
      Prop("20021", U8(u8"材质"), Kind::Single,
           {{"105255", U8(u8"棉")}, {"3267776", U8(u8"雪纺")}, {"3267779", U8(u8"涤纶")}, {"3267781", U8(u8"亚麻")}}),
      Prop("20663", U8(u8"风格"), Kind::Single,
           {{"3267959", U8(u8"简约")}, {"3267960", U8(u8"韩版")}, {"3267961", U8(u8"通勤")}, {"3267962", U8(u8"甜美")}}),
  };
  for (FakeSeedProp& p : own) props.push_back(std::move(p));
  props.push_back(Prop("13021751", U8(u8"货号"), Kind::Input, {}));
  props.push_back(SaleProp(kColourPid, U8(u8"颜色分类"),
                           {{"28320", U8(u8"白色")}, {"28341", U8(u8"黑色")}, {"28326", U8(u8"红色")},
                            {"28338", U8(u8"蓝色")}, {"3232480", U8(u8"粉红色")}, {"28334", U8(u8"灰色")}}));
  props.push_back(SaleProp(kSeedSizePid, U8(u8"尺码"),
                           {{"28314", "S"}, {"28315", "M"}, {"28316", "L"}, {"28317", "XL"}, {"28318", "XXL"}}));
  return props;
}

FakeSeedProp SkirtLength() {
  return Prop("20551", U8(u8"裙长"), Kind::Single,
              {{"3267945", U8(u8"短裙")}, {"3267946", U8(u8"中长裙")}, {"3267947", U8(u8"长裙")}});
}

std::vector<FakeSeedProp> GadgetProps(std::vector<FakeSeedPropValue> brands, FakeSeedProp own,
                                      std::vector<FakeSeedPropValue> colours) {
  return {Prop("20000", U8(u8"品牌"), Kind::Single, std::move(brands), true),
          Prop("13021751", U8(u8"型号"), Kind::Input, {}),
          Prop("122276111", U8(u8"连接方式"), Kind::Single,
               {{"20213", U8(u8"有线")}, {"20214", U8(u8"无线")}, {"3336478", U8(u8"蓝牙")}}),
          std::move(own), SaleProp(kColourPid, U8(u8"颜色分类"), std::move(colours))};
}

std::vector<FakeSeedCategory> Categories() {
  std::vector<FakeSeedCategory> c = {
      {"16", "0", U8(u8"女装/女士精品"), true, {}},
      {"50000671", "16", U8(u8"T恤"), false,
       ClothingProps({Prop("2917380", U8(u8"领型"), Kind::Single, {{"29541", U8(u8"圆领")}, {"29542", U8(u8"V领")}})})},
      {"50010850", "16", U8(u8"连衣裙"), false, ClothingProps({SkirtLength()})},
      {"50012010", "16", U8(u8"半身裙"), false, ClothingProps({SkirtLength()})},
      {"11", "0", U8(u8"电脑硬件/显示器/电脑周边"), true, {}},
      {"110502", "11", U8(u8"键盘"), false,
       GadgetProps({{"3275081", U8(u8"青川")}, {"3275082", U8(u8"墨键")}},
                   Prop("20880", U8(u8"轴体"), Kind::Single,
                        {{"3276001", U8(u8"青轴")}, {"3276002", U8(u8"红轴")}, {"3276003", U8(u8"茶轴")}}),
                   {{"28341", U8(u8"黑色")}, {"28320", U8(u8"白色")}})},
      {"110503", "11", U8(u8"鼠标"), false,
       GadgetProps({{"3275081", U8(u8"青川")}, {"3275083", U8(u8"云点")}},
                   Prop("21528", U8(u8"按键数"), Kind::Single, {{"3277001", U8(u8"3键")}, {"3277002", U8(u8"6键")}}),
                   {{"28341", U8(u8"黑色")}, {"28320", U8(u8"白色")}, {"28334", U8(u8"灰色")}})},
      {"1801", "0", U8(u8"美容护肤/美体/精油"), true, {}},
      {"50011977", "1801", U8(u8"乳液/面霜"), false,
       {Prop("20000", U8(u8"品牌"), Kind::Single, {{"3275091", U8(u8"水漾")}, {"3275092", U8(u8"润颜")}}, true),
        Prop("122216515", U8(u8"功效"), Kind::Multi,
             {{"3278001", U8(u8"保湿")}, {"3278002", U8(u8"补水")}, {"3278003", U8(u8"滋润")}, {"3278004", U8(u8"提亮肤色")}}),
        Prop("122216348", U8(u8"净含量"), Kind::Single, {{"3278101", "50ml"}, {"3278102", "100ml"}}),
        Prop("20435", U8(u8"适合肤质"), Kind::Single,
             {{"3278201", U8(u8"任何肤质")}, {"3278202", U8(u8"干性肤质")}, {"3278203", U8(u8"油性肤质")}})}},
  };
  return c;
}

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

std::string Money(int cents) {
  char text[32];
  snprintf(text, sizeof text, "%d.%02d", cents / 100, cents % 100);
  return text;
}

// The item's catalogue properties: one value of each enumerated property (two of a multiple
// one), picked by the item's index; input properties are typed, not listed.
std::string CatalogueProps(const FakeSeedCategory& category, int i) {
  std::string props;
  int k = 0;
  for (const FakeSeedProp& p : category.props) {
    if (p.sale || p.kind == Kind::Input || p.values.empty()) continue;
    size_t n = p.values.size();
    size_t first = size_t(i / 6 + k++) % n;
    props += (props.empty() ? "" : ";") + p.pid + ":" + p.values[first].vid;
    if (p.kind == Kind::Multi && n > 1) props += ";" + p.pid + ":" + p.values[(first + 1) % n].vid;
  }
  return props;
}

// The named texts the items repeat, made once per seed: a shop of tens of thousands of items
// has only a few hundred distinct property lists.
class Names {
 public:
  const std::string& Of(const FakeSeedCategory& category, const std::string& props) {
    auto [it, added] = m_names.try_emplace({&category, props});
    if (added) it->second = category.NameProps(props);
    return it->second;
  }

 private:
  std::map<std::pair<const FakeSeedCategory*, std::string>, std::string> m_names;
};

// Two colours and three sizes of the category; the larger sizes cost more. The item takes
// the lowest SKU price and the sum of the quantities.
void AddSkus(const FakeSeedCategory& category, FakeItem& it, int i, int baseCents, Names& names) {
  const FakeSeedProp* colour = category.Prop(kColourPid);
  const FakeSeedProp* size = category.Prop(kSeedSizePid);
  size_t colours = colour->values.size();
  const FakeSeedPropValue* picked[] = {&colour->values[size_t(i) % colours], &colour->values[size_t(i + 1) % colours]};
  size_t firstSize = size_t(i) % 2;
  std::string number = std::to_string(it.numIid % 1000000);
  for (const FakeSeedPropValue* c : picked) it.props.append(";").append(kColourPid).append(":").append(c->vid);
  for (size_t s = firstSize; s < firstSize + 3; ++s)
    it.props.append(";").append(kSeedSizePid).append(":").append(size->values[s].vid);
  int n = 0, total = 0;
  it.skus.reserve(6);
  for (const FakeSeedPropValue* c : picked) {
    for (size_t s = firstSize; s < firstSize + 3; ++s) {
      const FakeSeedPropValue& v = size->values[s];
      FakeItemSku& sku = it.skus.emplace_back();
      sku.skuId = "31" + number + std::to_string(n);
      sku.properties.append(kColourPid).append(":").append(c->vid).append(";").append(kSeedSizePid).append(":").append(v.vid);
      sku.propertiesName = names.Of(category, sku.properties);
      sku.price = Money(baseCents + int(s - firstSize) * 1000);
      sku.quantity = 1 + (n * 3 + i % 7) % 9;
      sku.outerId = it.outerId + "-" + std::to_string(n + 1);
      sku.barcode = "69200" + number + std::to_string(n);
      total += sku.quantity;
      ++n;
    }
  }
  it.price = Money(baseCents);
  it.num = total;
}

FakeItem DemoItem(const FakeShopSeed& s, int i, long long now, Names& names) {
  const DemoLeaf& leaf = kLeaves[i % 6];
  const FakeSeedCategory& category = *FakeShop::SeedCategory(s, leaf.cid);
  FakeItem it;
  it.numIid = 680000000001LL + i;
  it.title.append(kAdjectives[(i / 6) % 6]).append(leaf.word).append(" ").append(std::to_string(i + 1)).append(U8(u8"号"));
  int cents = (19 + (i * 3) % 480) * 100 + (i * 13) % 100;
  it.price = Money(cents);
  it.num = 3 + (i * 7) % 40;
  it.approveStatus = i % 3 == 2 ? "instock" : "onsale";
  it.cid = atoll(leaf.cid);
  it.sellerCids = std::string(i % 5 == 0 ? "1001," : "") + leaf.sellerCid;
  it.picUrl = "/demo/img/" + std::to_string(i % s.pictures) + ".jpg";
  // Listed between one and six days ago, each at a time of its own, for the week an item is on
  // sale; an item in stock came in as long ago and was never listed. A day back at least: the
  // program reads the marketplace's times as times of the machine's own zone, and on a clock
  // behind the platform's (up to twenty hours) a list time of this day would still lie ahead,
  // so an edit would schedule the listing and take the item off sale.
  long long ago = 86400 + (static_cast<long long>(i) * 7919) % (5 * 86400);
  it.listTime = PlatformTimeText(now - ago);
  it.delistTime = PlatformTimeText(now - ago + 7 * 86400);
  it.modified = PlatformTimeText(now - ago / 2);
  it.outerId = "JN-" + std::to_string(2000 + i);
  it.desc.append("<p>").append(it.title).append(U8(u8"，店铺实拍，支持七天无理由退换。</p>"));
  it.props = CatalogueProps(category, i);
  if (category.Prop(kSeedSizePid)) {
    AddSkus(category, it, i, cents, names);
  } else if (const FakeSeedProp* colour = category.Prop(kColourPid)) {
    it.props.append(";").append(kColourPid).append(":").append(colour->values[size_t(i) % colour->values.size()].vid);
  }
  it.propsName = names.Of(category, it.props);
  return it;
}

}  // namespace

const FakeSeedProp* FakeSeedCategory::Prop(const std::string& pid) const {
  for (const FakeSeedProp& p : props)
    if (p.pid == pid) return &p;
  return nullptr;
}

std::string FakeSeedCategory::ValueName(const std::string& pid, const std::string& vid) const {
  if (const FakeSeedProp* p = Prop(pid))
    for (const FakeSeedPropValue& v : p->values)
      if (v.vid == vid) return v.name;
  return std::string();
}

std::string FakeSeedCategory::NameProps(const std::string& props) const {
  std::string named;
  for (size_t at = 0; at < props.size();) {
    size_t end = props.find(';', at);
    if (end == std::string::npos) end = props.size();
    size_t colon = props.find(':', at);
    if (colon < end) {
      std::string pid = props.substr(at, colon - at), vid = props.substr(colon + 1, end - colon - 1);
      std::string value = ValueName(pid, vid);
      if (!value.empty()) {
        if (!named.empty()) named += ';';
        named.append(props, at, end - at).append(":").append(Prop(pid)->name).append(":").append(value);
      }
    }
    at = end + 1;
  }
  return named;
}

const FakeSeedCategory* FakeShop::SeedCategory(const FakeShopSeed& seed, const std::string& cid) {
  for (const FakeSeedCategory& c : seed.categories)
    if (c.cid == cid) return &c;
  return nullptr;
}

FakeShopSeed FakeShop::DemoSeed(int items, const std::string& nowText) {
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
  s.categories = Categories();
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
  long long now = static_cast<long long>(time(nullptr));
  if (!nowText.empty()) ParsePlatformTime(nowText, now);
  s.items.reserve(size_t(std::max(0, items)));
  Names names;
  for (int i = 0; i < items; ++i) s.items.push_back(DemoItem(s, i, now, names));
  return s;
}

void FakeShop::Seed(const FakeShopSeed& seed, const std::string& baseUrl) {
  std::lock_guard<std::mutex> lock(mutex_);
  nick_ = seed.nick;
  items_ = seed.items;
  for (FakeItem& it : items_) {
    if (!it.picUrl.empty() && it.picUrl[0] == '/') it.picUrl = baseUrl + it.picUrl;
    GiveCreationTime(it);
  }
}

}  // namespace fakes
