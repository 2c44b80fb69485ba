// The marketplace's SKU methods for the service's tests: "taobao.item.sku.update" records
// what arrives in arrival order; the other SKU and quantity methods answer minimally.
// Failures come from the gateway's faults (GatewayFault with the method's name).
#pragma once

#include "tests/fakes/FakeGateway.h"

#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace fakes {

class FakeSkuMethods {
 public:
  // Registers "taobao.item.sku.update", ".sku.delete", ".sku.add", "taobao.item.skus.get",
  // "taobao.item.quantity.update" and "taobao.skus.quantity.update".
  explicit FakeSkuMethods(FakeGateway& gateway);

  // The SKU updates in arrival order, each as its form fields.
  std::vector<std::map<std::string, std::string>> Updates() const;
  void Clear();

 private:
  mutable std::mutex mutex_;
  std::vector<std::map<std::string, std::string>> updates_;
};

}  // namespace fakes
