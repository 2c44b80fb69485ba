// The demo marketplace's item changes, made to the walks' items so that every later list and
// detail reply shows them: the edit schema and the edits of listed items, new items published
// from a category's publishing schema, listing, delisting and deleting, quantities and SKUs,
// and pictures uploaded for items and into the picture space, served at their addresses.
// Refusals carry the marketplace's Chinese sub_msg. Texts are UTF-8.
#pragma once

#include "tests/fakes/FakeDemoCatalogue.h"
#include "tests/fakes/FakeGateway.h"
#include "tests/fakes/FakeItemWalkMethods.h"
#include "tests/fakes/FakeMiniXml.h"

#include <mutex>
#include <string>
#include <vector>

namespace fakes {

class FakeDemoItems {
 public:
  // Registers the methods (after the walks' and the picture fakes' own, which some wrap);
  // everything given must outlive the gateway's use of it.
  FakeDemoItems(FakeGateway& gateway, FakeItemWalks& walks, const FakeDemoCatalogue& catalogue);

  // Applies an itemParam to the item after checking its fields against the schema (a known
  // id of the same type, enumerated values the catalogue holds): title, price, quantity,
  // outer id, description, pictures, shop categories, properties, SKUs and the listing
  // choice. Empty when applied, else the refusal's Chinese text (the item is then unchanged).
  std::string Apply(const std::string& itemParam, const std::string& schema, FakeWalkItem& item) const;

  // The plain fields every demo item carries beyond the walks' own (postage, condition, ...).
  static void AddShopFields(FakeWalkItem& item, const std::string& baseUrl);

  // The marketplace's Chinese sub_msg for a refusal's sub_code whose text is not Chinese yet.
  static MethodReply InChinese(MethodReply reply);

 private:
  struct SpacePicture {
    std::string id, categoryId, title, url, created;
    size_t bytes = 0;
  };
  MethodReply EditSchema(const GatewayRequest& r);
  MethodReply Edit(const GatewayRequest& r);
  MethodReply Publish(const GatewayRequest& r);
  MethodReply Update(const GatewayRequest& r);
  MethodReply Quantity(const GatewayRequest& r);
  MethodReply Skus(const GatewayRequest& r);
  MethodReply Operated(const GatewayRequest& r, MethodReply inner);
  MethodReply ItemPicture(const GatewayRequest& r, MethodReply inner);
  MethodReply SpaceUpload(const GatewayRequest& r, MethodReply inner);
  MethodReply SpacePictures(const GatewayRequest& r);
  // Registers a method whose handler runs the one registered before and then `after`.
  void Wrap(const std::string& method, FakeGateway::SessionRule rule,
            std::function<MethodReply(const GatewayRequest&, MethodReply)> after);
  // Serves the bytes at the path of the address on the gateway.
  void Serve(const std::string& url, const std::string& bytes);

  FakeGateway& gateway_;
  FakeItemWalks& walks_;
  const FakeDemoCatalogue& catalogue_;
  std::mutex mutex_;
  long long nextItemId_ = 680000900001LL;
  long long nextSkuId_ = 4100000001LL;
  std::vector<SpacePicture> space_;
};

}  // namespace fakes
