/*
 * Builds the demo marketplace on a gateway in two steps, from one seed. The constructor registers
 * key pairs, the session, method handlers, schemas and pictures before the gateway runs. Started
 * then fills in what needs the running gateway: picture addresses built on its base address, and
 * dates counted from its clock. The catalogue and the item records are shared with the registered
 * handlers, so each is changed here under its own mutex. The drawing helpers at the top make the
 * JPEGs in memory and need the picture library started first.
 */
#include "tests/fakes/FakeDemo.h"

#include "platform/imaging/GdiplusTypes.h"
#include "tests/fakes/FakeReplyXml.h"
#include "tests/fakes/FakeUtf8.h"

#include <vips/vips.h>

#include <cstdlib>
#include <cstdio>
#include <mutex>

namespace fakes {

void StartPictureLibrary() {
  // A function-local static is initialised once even when several threads arrive together, and the
  // later ones wait for it. The result is kept, so a failed start is not tried again.
  static const bool started = [] {
    Gdiplus::GdiplusStartupInput input;
    ULONG_PTR token = 0;
    return Gdiplus::GdiplusStartup(&token, &input, nullptr) == Gdiplus::Ok;
  }();
  // The function returns nothing, so a caller could not learn of a failure; the process stops here
  // instead of going on without pictures.
  if (!started) {
    std::fprintf(stderr, "fakes: libvips did not start\n");
    std::abort();
  }
}

// Paints the frame colour over the whole image, then draws the filled box on top. If any libvips
// step fails the result is an empty string, so a caller that must have a picture has to check for
// that.
std::string JpegWithBox(int width, int height, const double frame[3], const double fill[3], int x, int y,
                        int boxWidth, int boxHeight) {
  StartPictureLibrary();
  double one[3] = {1, 1, 1};
  double background[3] = {frame[0], frame[1], frame[2]};
  // vips_draw_rect takes its colour as a non-const array, so the caller's const values are copied
  // first.
  double colour[3] = {fill[0], fill[1], fill[2]};
  std::string jpeg;
  VipsImage* black = nullptr;
  VipsImage* filled = nullptr;
  VipsImage* bytes = nullptr;
  // Black times one plus the frame colour gives a plain image of that colour. vips_linear produces
  // floating-point pixels, hence the cast back to bytes. The chain stops at the first failure and
  // leaves the later pointers null, which the clean-up at the end relies on.
  if (vips_black(&black, width, height, "bands", 3, nullptr) == 0 &&
      vips_linear(black, &filled, one, background, 3, nullptr) == 0 &&
      vips_cast_uchar(filled, &bytes, nullptr) == 0) {
    // Drawing changes an image in place, so it is done on a private copy held in memory and not on
    // the lazily computed pipeline image.
    VipsImage* canvas = vips_image_copy_memory(bytes);
    if (canvas) {
      vips_draw_rect(canvas, colour, 3, x, y, boxWidth, boxHeight, "fill", TRUE, nullptr);
      void* buffer = nullptr;
      size_t length = 0;
      if (vips_jpegsave_buffer(canvas, &buffer, &length, "Q", 85, nullptr) == 0)
        jpeg.assign(static_cast<const char*>(buffer), length);
      // libvips allocates the buffer with GLib, so g_free releases it; after a failed save it is
      // still null, which g_free accepts.
      g_free(buffer);
      g_object_unref(canvas);
    }
  }
  // Each image holds its own reference and is released whether or not the chain completed.
  for (VipsImage* image : {black, filled, bytes})
    if (image) g_object_unref(image);
  return jpeg;
}

std::string DemoJpeg(int index) {
  static const double kColours[][3] = {{200, 60, 60},  {60, 150, 200}, {90, 180, 90},
                                       {220, 170, 50}, {150, 90, 190}, {60, 60, 60}};
  // The index wraps round the six colours, so index 7 gives the same picture as index 1.
  const double* colour = kColours[size_t(index) % (sizeof kColours / sizeof kColours[0])];
  double frame[3];
  // Moves each channel halfway to white: 200 becomes 227.5 and 60 becomes 157.5.
  for (int i = 0; i < 3; ++i) frame[i] = colour[i] + (255 - colour[i]) / 2;
  // A 200 pixel box at offset 20 in a 240 pixel square leaves a frame of 20 pixels on all four
  // sides.
  return JpegWithBox(240, 240, frame, colour, 20, 20, 200, 200);
}

namespace {

// The seller's secret of the buyer fields in trades (16 key bytes) and its version.
const char kTradeSecret[] = "jn-demo-secret16";
const int kTradeSecretVersion = 2;

// Appends to the catalogue's lists without clearing them, so it is meant to run once on a fresh
// catalogue; a second call would double every row.
void LoadCatalogue(const FakeShopSeed& seed, FakeCatalogue& c) {
  std::lock_guard<std::mutex> lock(c.mutex);
  c.seller["user_id"] = seed.userId;
  c.seller["nick"] = seed.nick;
  c.seller["type"] = seed.shopType;
  c.seller["alipay_account"] = "jiangnan.shop@example.com";
  c.shopSid = seed.shopSid;
  c.shopTitle = seed.shopTitle;
  c.kepAppKey = seed.secondAppKey;
  // Status, sort order and modification time keep the defaults of FakeItemCat, so all seeded
  // categories carry the same time.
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

// The walks' record of a seeded item: an item with SKUs keeps no outer id or barcode of its
// own, its SKUs have them.
FakeWalkItem WalkItem(const FakeItem& it, const std::string& nick, const std::string& baseUrl) {
  FakeWalkItem w;
  w.numIid = it.numIid;
  w.nick = nick;
  w.title = it.title;
  w.approveStatus = it.approveStatus;
  w.banner = it.approveStatus == "instock" ? "never_on_shelf" : "";
  w.modified = it.modified;
  w.listTime = it.listTime;
  w.delistTime = it.delistTime;
  w.cid = std::to_string(it.cid);
  w.sellerCids = it.sellerCids;
  // A path that starts with a slash is served by this gateway and gets its base address in front;
  // another address stays as it is. An empty address is left empty, since reading index 0 of an
  // empty string yields the null character.
  w.picUrl = it.picUrl[0] == '/' ? baseUrl + it.picUrl : it.picUrl;
  w.price = it.price;
  w.num = it.num;
  w.props = it.props;
  w.propsName = it.propsName;
  w.desc = it.desc;
  w.outerId = it.skus.empty() ? it.outerId : std::string();
  // The main picture is the item's picture 0, as the platform numbers it.
  w.itemImgs.push_back({"0", w.picUrl, "", 0});
  w.skus.reserve(it.skus.size());
  for (const FakeItemSku& s : it.skus) {
    // The reference is valid only until the next emplace_back, so each SKU is filled completely
    // within its own pass.
    FakeWalkSku& sku = w.skus.emplace_back();
    sku.skuId = s.skuId;
    sku.properties = s.properties;
    sku.propertiesName = s.propertiesName;
    sku.price = s.price;
    sku.quantity = s.quantity;
    sku.outerId = s.outerId;
    sku.barcode = s.barcode;
    sku.created = sku.modified = it.listTime;
  }
  FakeDemoItems::AddShopFields(w, baseUrl);
  return w;
}

// A few finished trades of the shop's first items, bought in the last days.
std::vector<FakeTrade> DemoTrades(const FakeShopSeed& seed, const std::string& now) {
  static const char* const kBuyers[][3] = {{U8(u8"小雨点点"), U8(u8"李晓雨"), U8(u8"杭州市")},
                                           {U8(u8"阿木木"), U8(u8"王木"), U8(u8"上海市")},
                                           {U8(u8"夏天的风"), U8(u8"陈夏"), U8(u8"广州市")}};
  std::vector<FakeTrade> trades;
  // The limit of 3 matches the rows of kBuyers, and a shop with fewer items gets fewer trades.
  for (size_t i = 0; i < 3 && i < seed.items.size(); ++i) {
    const FakeItem& item = seed.items[i];
    FakeTrade t;
    // The first trade is 3900000000001, and its single order appends a 1 to that: 39000000000011.
    t.tid = std::to_string(3900000000001LL + static_cast<long long>(i));
    t.title = item.title;
    // The trades end one, two and three days before now; for i = 1 the distance is 172800 seconds.
    t.endTime = TimeBefore(now, 86400 * static_cast<long long>(i + 1));
    t.buyerNick = kBuyers[i][0];
    t.receiverName = kBuyers[i][1];
    t.receiverMobile = "1381234567" + std::to_string(i);
    t.receiverCity = kBuyers[i][2];
    t.orders = {{t.tid + "1", std::to_string(item.numIid), item.title}};
    trades.push_back(t);
  }
  return trades;
}

// The other site's oversized body: kept small, since the demo holds it for the whole run.
const size_t kForeignOversizedBytes = size_t(64) << 10;

// The methods whose replies come from fakes written in English: their refusals get the
// marketplace's Chinese sub_msg.
const char* const kEnglishFakes[] = {
    "taobao.items.onsale.get", "taobao.items.inventory.get", "taobao.items.seller.list.get",
    "taobao.item.seller.get", "taobao.top.secret.get", "taobao.item.img.upload", "taobao.item.propimg.upload",
    "taobao.item.img.delete", "taobao.item.propimg.delete", "taobao.item.joint.img", "taobao.item.joint.propimg",
    "taobao.picture.upload", "alibaba.item.publish.props.distribute.get", "alibaba.gpu.schema.catbrand.get",
    "taobao.trades.sold.get", "taobao.traderate.add", "taobao.traderate.list.add", "taobao.top.auth.token.refresh"};

}  // namespace

// The seed is declared before the property catalogue in the class, so it is complete when
// properties_ is built from it. The handlers registered below capture this object, which therefore
// has to outlive the gateway's use of them.
FakeDemo::FakeDemo(FakeGateway& gateway, int items)
    : gateway_(gateway), seed_(FakeShop::DemoSeed(items)), properties_(seed_) {
  gateway.AddApp(seed_.appKey, seed_.appSecret);
  gateway.AddApp(seed_.secondAppKey, seed_.secondAppSecret);
  gateway.SetSession(seed_.session);
  gateway.SetSecret(kTradeSecretVersion, kTradeSecret);
  auth_ = std::make_unique<FakeAuthMethods>(gateway);
  auth_->SetSeller(seed_.nick, seed_.userId);
  auth_->SetTokens(seed_.session, seed_.refreshToken);
  auth_->SetShopTitle(seed_.shopTitle);
  auth_->SetShowReadyCode(true);
  LoadCatalogue(seed_, catalogue_);
  AddCatalogueMethods(gateway, catalogue_);
  // AddCatalogueMethods has already registered this method and the next two. Registering them
  // again afterwards puts the seed's answers in place, so the order matters.
  gateway.SetMethod("taobao.itemprops.get",
                    [this](FakeGateway&, const GatewayRequest& r) { return MethodReply{properties_.ItemPropsXml(r)}; });
  gateway.SetMethod("taobao.itempropvalues.get", [this](FakeGateway&, const GatewayRequest& r) {
    return MethodReply{properties_.ItemPropValuesXml(r)};
  });
  gateway.SetMethod("taobao.aftersale.get", [](FakeGateway&, const GatewayRequest& r) {
    return MethodReply{ReplyOf(r.Param("method"), "<after_sales list=\"true\"><after_sale>" + TextElement("id", "1") +
                                                      TextElement("title", U8(u8"七天无理由退换货")) +
                                                      "</after_sale></after_sales>")};
  });
  schemas_ = std::make_unique<FakeSchemaMethods>(gateway);
  // Only leaf categories get a publishing schema; parent categories merely group them.
  for (const FakeSeedCategory& c : seed_.categories)
    if (!c.isParent) schemas_->SetSchema("taobao", c.cid, properties_.PublishSchema(c));
  AddItemWalkMethods(gateway, walks_);
  pictures_ = std::make_unique<FakePictureMethods>(gateway);
  space_ = std::make_unique<FakePictureSpaceMethods>(gateway);
  space_->SetCategories({{"7001", U8(u8"宝贝图片"), "0"},
                         {"7002", U8(u8"宝贝主图"), "7001"},
                         {"7003", U8(u8"详情图片"), "7001"},
                         {"7004", U8(u8"店铺装修"), "0"}});
  trades_ = std::make_unique<FakeTradeMethods>(gateway, kTradeSecret, kTradeSecretVersion);
  changes_ = std::make_unique<FakeDemoItems>(gateway, walks_, properties_);
  // Wraps handlers that are already registered, so it has to come after all the fakes above. A
  // method without a handler is skipped, and the session rule read with the handler is passed back
  // so that wrapping does not change it.
  for (const char* method : kEnglishFakes) {
    FakeGateway::SessionRule rule = FakeGateway::SessionRule::None;
    FakeGateway::MethodHandler inner = gateway.Handler(method, &rule);
    if (!inner) continue;
    gateway.SetMethod(
        method, [inner](FakeGateway& g, const GatewayRequest& r) { return FakeDemoItems::InChinese(inner(g, r)); }, rule);
  }
  for (int i = 0; i < seed_.pictures; ++i)
    gateway.SetResource("/demo/img/" + std::to_string(i) + ".jpg", 200, "image/jpeg", DemoJpeg(i));
  foreign_ = std::make_unique<FakePictureHost>(gateway, kForeignOversizedBytes);
}

FakeDemo::~FakeDemo() = default;

// The item methods answer from the walks' records, filled here from the seed.
void FakeDemo::Started() {
  // The base address contains the port, which is known only once the gateway runs.
  std::string base = gateway_.BaseUrl(), now = gateway_.PlatformNowText();
  gateway_.Shop().SetNick(seed_.nick);
  pictures_->SetUrlFolder(base + "/demo/bao/");
  space_->SetPictureFolder(base + "/demo/space/");
  trades_->SetTrades(DemoTrades(seed_, now));
  {
    // The inner block releases the catalogue's lock before the walks' lock is taken, so the two
    // are not held together.
    std::lock_guard<std::mutex> lock(catalogue_.mutex);
    catalogue_.meter.currentDate = now;
  }
  std::lock_guard<std::mutex> lock(walks_.mutex);
  // Clearing first means a repeated call returns the items to the seed and drops changes made
  // since.
  walks_.items.clear();
  walks_.items.reserve(seed_.items.size());
  for (const FakeItem& it : seed_.items) {
    walks_.items.push_back(WalkItem(it, seed_.nick, base));
    if (it.numIid == kForeignPictureItem)
      walks_.items.back().desc += "<p><img src=\"" + ForeignPictureAddress() + "\"></p>";
  }
}

std::vector<FakeWalkItem> FakeDemo::Items() {
  // The copy is made under the lock, so the caller may read it while requests go on changing the
  // records.
  std::lock_guard<std::mutex> lock(walks_.mutex);
  return walks_.items;
}

}  // namespace fakes
