// The marketplace's picture space for the service's tests: multipart uploads into it, its
// categories, and minimal replies of the list, count, delete, reference and quota methods.
#pragma once

#include "tests/fakes/FakeGateway.h"

#include <mutex>
#include <string>
#include <vector>

namespace fakes {

struct FakePictureCategory {
  std::string id, name, parentId;  // UTF-8
};

class FakePictureSpaceMethods {
 public:
  // Registers "taobao.picture.upload", "taobao.picture.category.get" and the methods nothing
  // issues yet ("taobao.picture.pictures.get", ".get", ".delete", ".isreferenced.get",
  // ".userinfo.get", "taobao.picture.pictures.count"). The object must outlive its use.
  explicit FakePictureSpaceMethods(FakeGateway& gateway);

  // Every later upload is refused: the space has no room left (533 PICTURE_OVER_AVAILSPACE).
  void SetSpaceFull(bool full);
  // Replies to uploads that carry no "picture" element.
  void SetBareUploads(bool bare);
  // Uploads answer addresses in this folder (the seller's on the picture host) followed by
  // the picture's id and ".jpg"; empty: "https://img.fake.example/space/".
  void SetPictureFolder(const std::string& folder);
  void SetCategories(std::vector<FakePictureCategory> categories);

  struct Upload {
    std::string categoryId, title, inputTitle, bytes;
  };
  std::vector<Upload> Uploads() const;

 private:
  MethodReply PictureUpload(const GatewayRequest& r);

  mutable std::mutex mutex_;
  bool full_ = false;
  bool bare_ = false;
  long long nextId_ = 8001;
  std::string folder_;
  std::vector<FakePictureCategory> categories_;
  std::vector<Upload> uploads_;
};

}  // namespace fakes
