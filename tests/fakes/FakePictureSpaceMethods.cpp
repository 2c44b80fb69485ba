#include "tests/fakes/FakePictureSpaceMethods.h"

#include "tests/fakes/FakeReplyXml.h"

namespace fakes {

FakePictureSpaceMethods::FakePictureSpaceMethods(FakeGateway& gateway) {
  categories_ = {{"101", "\xe4\xb8\xbb\xe5\x9b\xbe", "0"},  // 主图
                 {"102", "\xe8\xaf\xa6\xe6\x83\x85", "0"},  // 详情
                 {"103", "SKU", "101"}};
  gateway.SetMethod("taobao.picture.upload",
                    [this](FakeGateway&, const GatewayRequest& r) { return PictureUpload(r); },
                    FakeGateway::SessionRule::Needed);
  gateway.SetMethod("taobao.picture.category.get", [this](FakeGateway&, const GatewayRequest& r) {
    std::lock_guard<std::mutex> lock(mutex_);
    std::string list;
    for (const FakePictureCategory& c : categories_)
      list += "<picture_category>" + TextElement("parent_id", c.parentId) +
              TextElement("picture_category_id", c.id) + TextElement("picture_category_name", c.name) +
              TextElement("type", "user-define") + "</picture_category>";
    return MethodReply{ReplyOf(r.Param("method"), "<picture_categories list=\"true\">" + list +
                                                      "</picture_categories>")};
  });
  auto pictures = [](FakeGateway&, const GatewayRequest& r) {
    std::string picture = "<picture>" + TextElement("client_type", "client:computer") +
                          TextElement("created", "2026-12-01 10:00:00") + TextElement("deleted", "unDeleted") +
                          TextElement("md5", "0f343b0931126a20f133d67c2b018a3b") +
                          TextElement("modified", "2026-12-02 10:00:00") + TextElement("picture_category_id", "101") +
                          TextElement("picture_id", "8801") +
                          TextElement("picture_path", "https://img.fake.example/space/8801.jpg") +
                          TextElement("pixel", "800x800") + TextElement("referenced", "1") +
                          TextElement("sizes", "12345") + TextElement("status", "pass") +
                          TextElement("title", "a.jpg") + "</picture>";
    return MethodReply{ReplyOf(r.Param("method"), "<pictures list=\"true\">" + picture + "</pictures>" +
                                                      TextElement("totalResults", "1"))};
  };
  gateway.SetMethod("taobao.picture.pictures.get", pictures);
  gateway.SetMethod("taobao.picture.get", pictures);
  gateway.SetMethod("taobao.picture.delete", [](FakeGateway&, const GatewayRequest& r) {
    return MethodReply{ReplyOf(r.Param("method"), TextElement("success", "true"))};
  });
  gateway.SetMethod("taobao.picture.isreferenced.get", [](FakeGateway&, const GatewayRequest& r) {
    return MethodReply{ReplyOf(r.Param("method"), TextElement("is_referenced", "false"))};
  });
  gateway.SetMethod("taobao.picture.userinfo.get", [](FakeGateway&, const GatewayRequest& r) {
    return MethodReply{ReplyOf(r.Param("method"), "<user_info>" + TextElement("available_space", "1048576") +
                                                      TextElement("used_space", "0") + "</user_info>")};
  });
  gateway.SetMethod("taobao.picture.pictures.count", [](FakeGateway&, const GatewayRequest& r) {
    return MethodReply{ReplyOf(r.Param("method"), TextElement("totals", "42"))};
  });
}

void FakePictureSpaceMethods::SetSpaceFull(bool full) {
  std::lock_guard<std::mutex> lock(mutex_);
  full_ = full;
}

void FakePictureSpaceMethods::SetBareUploads(bool bare) {
  std::lock_guard<std::mutex> lock(mutex_);
  bare_ = bare;
}

void FakePictureSpaceMethods::SetPictureFolder(const std::string& folder) {
  std::lock_guard<std::mutex> lock(mutex_);
  folder_ = folder;
}

void FakePictureSpaceMethods::SetCategories(std::vector<FakePictureCategory> categories) {
  std::lock_guard<std::mutex> lock(mutex_);
  categories_ = std::move(categories);
}

std::vector<FakePictureSpaceMethods::Upload> FakePictureSpaceMethods::Uploads() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return uploads_;
}

MethodReply FakePictureSpaceMethods::PictureUpload(const GatewayRequest& r) {
  auto file = r.files.find("img");
  if (!r.multipart || file == r.files.end() || file->second.empty())
    return MethodReply{FakeGateway::ErrorXml("15", "Remote service error",
                                             "isv.invalid-parameter:img", "img is empty")};
  std::lock_guard<std::mutex> lock(mutex_);
  if (full_)
    return MethodReply{FakeGateway::ErrorXml("533", "Remote service error",
                                             "isv.pictureServiceClient-service-error:PICTURE_OVER_AVAILSPACE",
                                             "picture space is full")};
  uploads_.push_back({r.Param("picture_category_id"), r.Param("title"), r.Param("image_input_title"), file->second});
  std::string id = std::to_string(nextId_++);
  std::string folder = folder_.empty() ? "https://img.fake.example/space/" : folder_;
  if (bare_) return MethodReply{ReplyOf(r.Param("method"), "")};
  return MethodReply{ReplyOf(
      r.Param("method"),
      "<picture>" + TextElement("created", "2026-12-14 10:00:00") + TextElement("picture_category_id", r.Param("picture_category_id")) +
          TextElement("picture_id", id) + TextElement("picture_path", folder + id + ".jpg") +
          TextElement("sizes", std::to_string(file->second.size())) + TextElement("title", r.Param("title")) + "</picture>")};
}

}  // namespace fakes
