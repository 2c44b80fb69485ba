// The demo marketplace's catalogue of properties, read from the demo seed: each leaf
// category's publishing schema (the ordinary shop's form, Chinese names, the values the
// items use), an item's edit schema (the same fields carrying the item's values), and the
// replies of the property methods. Texts are UTF-8.
#pragma once

#include "tests/fakes/FakeGateway.h"
#include "tests/fakes/FakeItemWalkMethods.h"
#include "tests/fakes/FakeShop.h"

#include <string>

namespace fakes {

class FakeDemoCatalogue {
 public:
  // The seed must outlive the catalogue.
  explicit FakeDemoCatalogue(const FakeShopSeed& seed) : seed_(seed) {}
  const FakeShopSeed& Seed() const { return seed_; }

  // The leaf category of the id, NULL when the demo has none.
  const FakeSeedCategory* Leaf(const std::string& cid) const;
  std::string PublishSchema(const FakeSeedCategory& category) const;
  // Empty when the item's category is no leaf of the demo.
  std::string EditSchema(const FakeWalkItem& item) const;

  // "taobao.itemprops.get" (cid, fields; values with "prop_values") and
  // "taobao.itempropvalues.get" (cid, pvs optional).
  std::string ItemPropsXml(const GatewayRequest& r) const;
  std::string ItemPropValuesXml(const GatewayRequest& r) const;

 private:
  // Both schemas: with an item, each field carries the item's value.
  std::string Schema(const FakeSeedCategory& category, const FakeWalkItem* item) const;

  const FakeShopSeed& seed_;
};

}  // namespace fakes
