// The marketplace's publish submit behind the fake gateway, for the publishing tests:
// "alibaba.item.publish.distribute.submit" keeps every field it received, checks each field
// of the itemParam against the category's publishing schema (a known id, the right type,
// every required field present) and answers a new item_id. Refusals aimed at one item (by a
// text of its itemParam), a gate that holds submits, and other sellers' CDN pictures served
// at addresses of the marketplace's picture host.
#pragma once

#include "tests/fakes/FakeGateway.h"

#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace fakes {

// A JPEG of the size, a grey frame around a coloured box (the colour by index).
std::string FakeJpeg(int width, int height, int index = 0);

class FakePublishMethods {
 public:
  // Registers the submit (in place of any earlier handler); the object must outlive its use.
  explicit FakePublishMethods(FakeGateway& gateway);
  ~FakePublishMethods();

  // The publishing schema (UTF-8) submits of the category are checked against; a category
  // without one is checked against OrdinaryShopSchema().
  void SetCategorySchema(const std::string& catId, const std::string& schema);
  // An ordinary shop's publishing schema: title, price and the picture list required.
  static std::string OrdinaryShopSchema();

  // The next `times` submits whose itemParam holds the text get the fault: an error reply,
  // a page that is no XML (NotXml) or a reply cut short (Truncated).
  void RefuseWhen(const std::string& text, const GatewayFault& fault, int times = 1);
  // The platform's refusals of code 15 with a sub code, and its call limit (code 7).
  static GatewayFault Code15(const std::string& subCode);

  // While held, submits wait at the gate (already counted as received).
  void Hold(bool hold);
  int Received() const;

  struct Submit {
    std::map<std::string, std::string> params;
    std::string itemId;
  };
  // The accepted submits in the order they were answered.
  std::vector<Submit> Accepted() const;

  // Another seller's picture at "<base>/img.mercdn.net/imgextra/i1/<owner>/<name>": served
  // with the bytes, or answered 404 when missing. The address is returned.
  std::string AddCdnPicture(const std::string& owner, const std::string& name, const std::string& bytes);
  std::string AddMissingCdnPicture(const std::string& owner, const std::string& name);
  // The seller's own picture folder on the picture host (for the picture-space fake).
  std::string CdnFolder(const std::string& owner) const;
  // The picture host's marker as the settings name it ("tbsystem.ini" [system] desccdnmark1):
  // the fake's host and port, and the path its pictures stand below. The program knows the
  // marketplace's pictures by host only, and the fake's host is this machine's.
  std::string CdnMarker() const;

 private:
  struct Aimed {
    std::string text;
    GatewayFault fault;
    int times;
  };
  MethodReply HandleSubmit(const GatewayRequest& r);
  std::string CheckItemParam(const std::string& catId, const std::string& itemParam) const;

  FakeGateway& gateway_;
  mutable std::mutex mutex_;
  std::condition_variable gate_;
  bool hold_ = false;
  bool closing_ = false;
  int received_ = 0;
  long long nextItemId_ = 600000010001LL;
  std::map<std::string, std::string> schemas_;
  std::vector<Aimed> aimed_;
  std::vector<Submit> accepted_;
};

}  // namespace fakes
