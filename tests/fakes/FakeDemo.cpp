#include "tests/fakes/FakeDemo.h"

#include "tests/fakes/FakeUtf8.h"

#include <vips/vips.h>

#include <mutex>

namespace fakes {

std::string JpegWithBox(int width, int height, const double frame[3], const double fill[3], int x, int y,
                        int boxWidth, int boxHeight) {
  static std::once_flag once;
  std::call_once(once, [] { VIPS_INIT("fake_gateway"); });
  double one[3] = {1, 1, 1};
  double background[3] = {frame[0], frame[1], frame[2]};
  double colour[3] = {fill[0], fill[1], fill[2]};
  std::string jpeg;
  VipsImage* black = nullptr;
  VipsImage* filled = nullptr;
  VipsImage* bytes = nullptr;
  if (vips_black(&black, width, height, "bands", 3, nullptr) == 0 &&
      vips_linear(black, &filled, one, background, 3, nullptr) == 0 &&
      vips_cast_uchar(filled, &bytes, nullptr) == 0) {
    VipsImage* canvas = vips_image_copy_memory(bytes);
    if (canvas) {
      vips_draw_rect(canvas, colour, 3, x, y, boxWidth, boxHeight, "fill", TRUE, nullptr);
      void* buffer = nullptr;
      size_t length = 0;
      if (vips_jpegsave_buffer(canvas, &buffer, &length, "Q", 85, nullptr) == 0)
        jpeg.assign(static_cast<const char*>(buffer), length);
      g_free(buffer);
      g_object_unref(canvas);
    }
  }
  for (VipsImage* image : {black, filled, bytes})
    if (image) g_object_unref(image);
  return jpeg;
}

std::string DemoJpeg(int index) {
  static const double kColours[][3] = {{200, 60, 60},  {60, 150, 200}, {90, 180, 90},
                                       {220, 170, 50}, {150, 90, 190}, {60, 60, 60}};
  const double* colour = kColours[size_t(index) % (sizeof kColours / sizeof kColours[0])];
  double frame[3];
  for (int i = 0; i < 3; ++i) frame[i] = colour[i] + (255 - colour[i]) / 2;
  return JpegWithBox(240, 240, frame, colour, 20, 20, 200, 200);
}

namespace {

void LoadCatalogue(const FakeShopSeed& seed, FakeCatalogue& c) {
  std::lock_guard<std::mutex> lock(c.mutex);
  c.seller["user_id"] = seed.userId;
  c.seller["nick"] = seed.nick;
  c.seller["type"] = seed.shopType;
  c.shopSid = seed.shopSid;
  c.shopTitle = seed.shopTitle;
  c.kepAppKey = seed.secondAppKey;
  for (const FakeSeedCategory& s : seed.categories) {
    FakeItemCat cat;
    cat.cid = s.cid;
    cat.parentCid = s.parentCid;
    cat.name = s.name;
    cat.isParent = s.isParent;
    c.itemCats.push_back(cat);
  }
  for (const FakeSeedArea& a : seed.areas) c.areas.push_back({a.id, a.type, a.name, a.parentId, a.zip});
  for (const FakeSeedDeliveryTemplate& t : seed.deliveryTemplates)
    c.templates.push_back({t.id, t.name, "2026-01-01 00:00:00", "2026-01-01 00:00:00"});
  for (const FakeSeedSellerCat& s : seed.sellerCats) c.sellerCats.push_back({s.cid, s.parentCid, s.name});
}

// Clothing sells in colours and sizes: its SKUs carry the prices, outer ids and barcodes,
// and the item, as the platform writes such items, has none of its own.
void AddClothingSkus(FakeWalkItem& w) {
  static const char* const kColours[][2] = {{"28320", U8(u8"白色")}, {"28341", U8(u8"黑色")}};
  static const char* const kSizes[][2] = {{"28314", "S"}, {"28315", "M"}, {"28316", "L"}};
  int n = 0;
  for (const auto& colour : kColours)
    for (const auto& size : kSizes) {
      FakeWalkSku sku;
      std::string id = std::to_string(w.numIid % 1000000);
      sku.skuId = "31" + id + std::to_string(n);
      sku.properties = std::string("1627207:") + colour[0] + ";20509:" + size[0];
      sku.propertiesName = std::string("1627207:") + colour[0] + ":" + U8(u8"颜色分类") + ":" + colour[1] +
                           ";20509:" + size[0] + ":" + U8(u8"尺码") + ":" + size[1];
      sku.price = w.price;
      sku.quantity = 1 + (n * 3 + int(w.numIid % 7)) % 9;
      sku.outerId = w.outerId + "-" + std::to_string(n + 1);
      sku.barcode = "69200" + id + std::to_string(n);
      w.skus.push_back(sku);
      ++n;
    }
  w.price.clear();
  w.outerId.clear();
  w.barcode.clear();
}

bool IsClothing(const std::string& cid) { return cid == "50000671" || cid == "50010850" || cid == "50012010"; }

}  // namespace

FakeDemo::FakeDemo(FakeGateway& gateway)
    : gateway_(gateway), seed_(FakeShop::DemoSeed()) {
  gateway.AddApp(seed_.appKey, seed_.appSecret);
  gateway.AddApp(seed_.secondAppKey, seed_.secondAppSecret);
  gateway.SetSession(seed_.session);
  auth_ = std::make_unique<FakeAuthMethods>(gateway);
  auth_->SetSeller(seed_.nick, seed_.userId);
  auth_->SetTokens(seed_.session, seed_.refreshToken);
  auth_->SetShopTitle(seed_.shopTitle);
  auth_->SetShowReadyCode(true);
  LoadCatalogue(seed_, catalogue_);
  AddCatalogueMethods(gateway, catalogue_);
  schemas_ = std::make_unique<FakeSchemaMethods>(gateway);
  AddItemWalkMethods(gateway, walks_);
  for (int i = 0; i < seed_.pictures; ++i)
    gateway.SetResource("/demo/img/" + std::to_string(i) + ".jpg", 200, "image/jpeg", DemoJpeg(i));
}

FakeDemo::~FakeDemo() = default;

// The item methods answer from the walks' records, filled here as the shop's items are.
void FakeDemo::Started() {
  gateway_.Shop().Seed(seed_, gateway_.BaseUrl());
  std::lock_guard<std::mutex> lock(walks_.mutex);
  walks_.items.clear();
  for (const FakeItem& it : gateway_.Shop().Items()) {
    FakeWalkItem w;
    w.numIid = it.numIid;
    w.title = it.title;
    w.approveStatus = it.approveStatus;
    w.banner = it.approveStatus == "instock" ? "never_on_shelf" : "";
    w.modified = it.modified;
    w.listTime = it.listTime;
    w.delistTime = it.delistTime;
    w.cid = std::to_string(it.cid);
    w.sellerCids = it.sellerCids;
    w.picUrl = it.picUrl;
    w.price = it.price;
    w.num = it.num;
    w.props = it.props;
    w.desc = it.desc;
    w.outerId = it.outerId;
    // The main picture is the item's picture 0, as the platform numbers it.
    w.itemImgs.push_back({"0", it.picUrl, "", 0});
    if (IsClothing(w.cid)) AddClothingSkus(w);
    walks_.items.push_back(w);
  }
}

}  // namespace fakes
