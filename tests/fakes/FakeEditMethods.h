// The marketplace's edit methods of listed items behind the fake gateway, over items stored
// here: "alibaba.item.edit.schema.get" (item_id) answers the item's edit schema with its
// current values, in the ordinary shop's camelCase form or the Tmall form (an error for an
// unknown item); "alibaba.item.edit.submit" and "alibaba.item.edit.fastupdate" (item_id,
// schema, cat_id, spu_id) check every field of the itemParam against that schema (a known
// id of the right type) and apply title, price, quantity, outer id, description, pictures,
// SKUs, shop categories, video and delivery time to the stored item, answering item_id;
// "taobao.item.update" (num_iid, title) changes the title. Refusals aimed at one item (by a
// text of its itemParam), replies without item_id, empty or broken schemas on request.
// Also a JSON page ("/json/echo") that answers the body and headers it received.
#pragma once

#include "tests/fakes/FakeGateway.h"

#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace fakes {

// One listed item as the edit methods see it. Texts are UTF-8.
struct FakeOnlineItem {
  std::string numIid;
  bool tmall = false;  // the form of its edit schema
  std::string title, price = "10.00", quantity = "1", outerId, desc;
  std::vector<std::string> pictures;  // the main picture first
  // Each SKU's fields by id (skuPrice, skuStock, skuOuterId, p-1627207 ... or the Tmall
  // names), nested values flattened.
  std::vector<std::map<std::string, std::string>> skus;
  std::vector<std::string> shopCats;
  std::string videoType, video, deliveryTimeType, deliveryTime;
};

class FakeEditMethods {
 public:
  // Registers the methods and the page (in place of earlier handlers); the object must
  // outlive its use.
  explicit FakeEditMethods(FakeGateway& gateway);

  void SetItem(const FakeOnlineItem& item);
  // The stored item (a default item with an empty number when unknown).
  FakeOnlineItem Item(const std::string& numIid) const;

  // The item's edit schema (UTF-8 XML) as the schema method answers it.
  static std::string EditSchema(const FakeOnlineItem& item);

  // The next `times` schema requests answer an empty result, or one that is no XML.
  void PushEmptySchema(int times = 1);
  void PushBrokenSchema(int times = 1);
  // The next `times` edits whose itemParam holds the text get the fault's error reply, or a
  // success reply without item_id.
  void RefuseWhen(const std::string& text, const GatewayFault& fault, int times = 1);
  void OmitItemIdWhen(const std::string& text, int times = 1);

  struct Edit {
    std::string method;
    std::map<std::string, std::string> params;
  };
  // The edits received (refused ones too), in order.
  std::vector<Edit> Edits() const;

 private:
  struct Aimed {
    std::string text;
    GatewayFault fault;
    bool omitItemId;
    int times;
  };
  MethodReply Schema(const GatewayRequest& r);
  MethodReply Submit(const GatewayRequest& r);
  MethodReply UpdateTitle(const GatewayRequest& r);
  // Empty when the itemParam was applied, else the refused field's id.
  std::string Apply(FakeOnlineItem& item, const std::string& itemParam) const;

  mutable std::mutex mutex_;
  std::map<std::string, FakeOnlineItem> items_;
  std::vector<std::string> brokenSchemas_;  // the results of the next schema requests
  std::vector<Aimed> aimed_;
  std::vector<Edit> edits_;
};

}  // namespace fakes
