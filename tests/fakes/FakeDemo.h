// The demo marketplace of `fake_gateway --demo`: the demo seller's shop, account and
// catalogue, the application's key pairs, the same session every run, pictures of our own
// and the authorisation pages with a ready code. Every method the program calls answers from
// the one seed, and what the program changes (edits, new items, listing, quantities,
// pictures) shows in the later replies.
#pragma once

#include "tests/fakes/FakeAuthMethods.h"
#include "tests/fakes/FakeCatalogueMethods.h"
#include "tests/fakes/FakeDemoCatalogue.h"
#include "tests/fakes/FakeDemoItems.h"
#include "tests/fakes/FakeItemWalkMethods.h"
#include "tests/fakes/FakePictureHost.h"
#include "tests/fakes/FakePictureMethods.h"
#include "tests/fakes/FakePictureSpaceMethods.h"
#include "tests/fakes/FakeSchemaMethods.h"
#include "tests/fakes/FakeGateway.h"
#include "tests/fakes/FakeShop.h"
#include "tests/fakes/FakeTradeMethods.h"

#include <memory>
#include <string>

namespace fakes {

// Starts libvips for the fakes' pictures through the program's picture layer, the one start of
// the process: libvips' own start is not safe against a second start on another thread, and
// the fakes make pictures on their server threads while the program's picture jobs run in
// the same process. Every fake that calls libvips calls this first.
void StartPictureLibrary();
// A small JPEG of its own per index: a coloured square with a lighter frame.
std::string DemoJpeg(int index);
// A JPEG (quality 85) of the size in the frame colour with a box of the fill colour.
std::string JpegWithBox(int width, int height, const double frame[3], const double fill[3], int x, int y,
                        int boxWidth, int boxHeight);

class FakeDemo {
 public:
  // The item on sale whose description shows a picture of another site (the demo's picture
  // host), which a seller moves into the picture space.
  static constexpr long long kForeignPictureItem = 680000000008LL;

  // Fills the gateway before it starts: keys, session, methods and pages; the shop has
  // `items` items (the small demo by default).
  explicit FakeDemo(FakeGateway& gateway, int items = FakeShop::kDemoItems);
  ~FakeDemo();
  // After the gateway has started (picture addresses name its port).
  void Started();

  const FakeShopSeed& Seed() const { return seed_; }
  FakeAuthMethods& Auth() { return *auth_; }
  FakeCatalogue& Catalogue() { return catalogue_; }
  const FakeDemoCatalogue& Properties() const { return properties_; }
  // The marketplace's items as they stand (a copy).
  std::vector<FakeWalkItem> Items();
  // The address of the other site's picture in kForeignPictureItem's description.
  std::string ForeignPictureAddress() const { return foreign_->JpegAddress(); }

 private:
  FakeGateway& gateway_;
  FakeShopSeed seed_;
  std::unique_ptr<FakeAuthMethods> auth_;
  // The method fakes of the other parts of the marketplace, loaded from the seed.
  FakeCatalogue catalogue_;
  FakeItemWalks walks_;
  FakeDemoCatalogue properties_;
  // The publishing schemas of the demo's categories.
  std::unique_ptr<FakeSchemaMethods> schemas_;
  std::unique_ptr<FakePictureMethods> pictures_;
  std::unique_ptr<FakePictureSpaceMethods> space_;
  std::unique_ptr<FakeTradeMethods> trades_;
  std::unique_ptr<FakeDemoItems> changes_;
  std::unique_ptr<FakePictureHost> foreign_;
};

}  // namespace fakes
