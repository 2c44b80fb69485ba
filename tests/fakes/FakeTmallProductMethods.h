// The marketplace's Tmall standard-product methods for the service's tests: the product-match
// and product-add schemas of a category (sent entity-encoded, as the marketplace does; none
// for a category without products), the match, the product's schema with its
// "can_publish_item" and the product creation.
#pragma once

#include "tests/fakes/FakeGateway.h"

#include <map>
#include <mutex>
#include <set>
#include <string>

namespace fakes {

class FakeTmallProductMethods {
 public:
  // Registers the seven tmall.product.* methods.
  explicit FakeTmallProductMethods(FakeGateway& gateway);

  // Categories whose match and add schemas come back empty.
  void AddCategoryWithoutProducts(const std::string& categoryId);
  // A category whose add schema alone comes back empty.
  void AddCategoryWithoutAddSchema(const std::string& categoryId);
  // The match reply's "match_result" ("111,222" by default; empty: no product matches).
  void SetMatchResult(const std::string& result);
  // A product's "can_publish_item" value; a product without one has no such field.
  void SetCanPublish(const std::string& productId, const std::string& value);
  // The product id the add reply names (empty: a result without one, "-": no result).
  void SetAddedProductId(const std::string& productId);

  static const char* const kMatchSchema;
  static const char* const kAddSchema;

 private:
  mutable std::mutex mutex_;
  std::set<std::string> withoutProducts_;
  std::set<std::string> withoutAddSchema_;
  std::string matchResult_ = "111,222";
  std::map<std::string, std::string> canPublish_;
  std::string addedProductId_ = "333";
};

}  // namespace fakes
