// The marketplace's item-picture methods for the tests of the picture steps: uploads of
// item and property pictures (multipart), their deletes and the joint requests. Each
// answers with the reply elements of the real service; a test may ask for replies that
// leave them out.
#pragma once

#include "tests/fakes/FakeGateway.h"

#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace fakes {

class FakePictureMethods {
 public:
  // Registers "taobao.item.img.upload" (and ".tmall"), "taobao.item.propimg.upload",
  // "taobao.item.img.delete", "taobao.item.propimg.delete", "taobao.item.joint.img" and
  // "taobao.item.joint.propimg" with the gateway. The object must outlive its use.
  explicit FakePictureMethods(FakeGateway& gateway);

  // The next uploaded picture gets this id (then id + 1, ...).
  void SetNextId(long long id);
  // Replies that carry no url/id (uploads), no id (deletes), no item_img/prop_img (joint).
  void SetBareReplies(bool bare);
  // An id text to answer with in place of the counted one (a broken reply).
  void SetIdText(const std::string& id);
  // Uploaded pictures get addresses in this folder (the seller's on the picture host);
  // empty: "https://img.fake.example/bao/".
  void SetUrlFolder(const std::string& folder);

  // The n-th upload (or delete) from now on (1: the next one) is refused with code 15 and
  // the sub-code and sub-message given; the requests around it go on.
  void FailUpload(int n, const std::string& subCode, const std::string& subMsg);
  void FailDelete(int n, const std::string& subCode, const std::string& subMsg);

  // The bytes of the uploaded file of picture id (empty when there was none).
  std::string Uploaded(const std::string& id) const;
  int Uploads() const;
  // The item-picture requests in the order they came: "upload <num_iid> <position>
  // <is_major>" and "delete <num_iid> <id>" (refused ones too).
  std::vector<std::string> Calls() const;

 private:
  MethodReply Upload(const GatewayRequest& r, const std::string& element);
  MethodReply Delete(const GatewayRequest& r, const std::string& element);
  MethodReply Joint(const GatewayRequest& r, const std::string& element);
  std::string NextId();

  mutable std::mutex mutex_;
  long long nextId_ = 5001;
  bool bare_ = false;
  std::string idText_;
  std::string urlFolder_;
  std::map<std::string, std::string> files_;
  // Refusals on demand by the number of the request of their kind.
  struct Refusals {
    int seen = 0;
    std::map<int, std::pair<std::string, std::string>> at;
    // The refusal of the next request, if one is due.
    bool Next(std::string& xml);
  };
  Refusals uploadRefusals_, deleteRefusals_;
  std::vector<std::string> calls_;
};

}  // namespace fakes
