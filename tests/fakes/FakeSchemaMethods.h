// The marketplace's publishing-schema methods behind the fake gateway:
// "alibaba.item.publish.schema.distribute.get" (item_type, market, cat_id, spu_id) and
// "alibaba.item.publish.props.distribute.get" (market, cat_id, barcode, schema, prop_id).
// Both answer the schema document as the entity-escaped text of "result", as the real
// service does. A category without a schema of its own gets the sample of its market (the
// Taobao form for "taobao" and "litetao", the Tmall form for "tmall"); the props method
// answers the document set for the category and property, else a catProp without children.
//
// Also the schemas the schema cache fetches: "alibaba.gpu.schema.catbrand.get" (leaf_cat_id,
// provider_id "0" for a Tmall shop, "8" otherwise) answers the entity-escaped schema in
// "model", or a reply without "model" for a category and provider without one;
// "alibaba.item.edit.schema.get" (item_id) answers the item's edit schema in "result", an
// error for an unknown item.
#pragma once

#include "tests/fakes/FakeGateway.h"

#include <deque>
#include <map>
#include <mutex>
#include <string>

namespace fakes {

class FakeSchemaMethods {
 public:
  // Registers both methods with the gateway (in place of any earlier handler); the object
  // must outlive its use.
  explicit FakeSchemaMethods(FakeGateway& gateway);

  // Documents are UTF-8 XML texts.
  void SetSchema(const std::string& market, const std::string& catId, const std::string& schema);
  void SetProps(const std::string& catId, const std::string& propId, const std::string& schema);

  void SetCatBrandSchema(const std::string& leafCatId, const std::string& providerId,
                         const std::string& schema);
  // An empty schema gives a reply whose "result" is empty.
  void SetEditSchema(const std::string& itemId, const std::string& schema);

  // Broken results for the next requests of either method, in order: a reply whose result is
  // empty, and one whose result is no XML.
  enum class Broken { EmptyResult, UnparsableResult };
  void PushBroken(Broken kind, int times = 1);

  // The samples: the Taobao form (catProp with a brand asking for child properties, an input
  // and a complex property; saleProp led by isWithoutPair, with the colour, a size with size
  // groups and one without; sku with a property of its own) and the Tmall form.
  static std::string TaobaoSample();
  static std::string TmallSample();

 private:
  MethodReply Answer(const std::string& root, const std::string& schema);
  MethodReply Schema(const GatewayRequest& r);
  MethodReply Props(const GatewayRequest& r);
  MethodReply CatBrand(const GatewayRequest& r);
  MethodReply EditSchema(const GatewayRequest& r);

  std::mutex mutex_;
  std::map<std::string, std::string> schemas_;  // market + "/" + cat_id
  std::map<std::string, std::string> props_;    // cat_id + "/" + prop_id
  std::map<std::string, std::string> catBrands_;  // leaf_cat_id + "/" + provider_id
  std::map<std::string, std::string> editSchemas_;  // item_id
  std::deque<Broken> broken_;
};

}  // namespace fakes
