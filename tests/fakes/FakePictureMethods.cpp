/*
 * Answers the marketplace's picture upload, delete and joint calls from memory. The constructor
 * registers a handler for each method name, and the item and property variants share one
 * implementation that is told which element to write. Uploaded bytes, the call log, the id counter
 * and the planned refusals sit behind one mutex, so tests can change settings or read results
 * while the gateway serves.
 */
#include "tests/fakes/FakePictureMethods.h"

namespace fakes {

namespace {

// inner goes in unescaped because it is markup already; PictureElement escapes the values.
std::string Wrap(const std::string& method, const std::string& inner) {
  std::string root = FakeGateway::ResponseRoot(method);
  return "<?xml version=\"1.0\" encoding=\"utf-8\" ?><" + root + ">" + inner + "</" + root + ">";
}

std::string PictureElement(const std::string& name, const std::string& value) {
  return "<" + name + ">" + FakeGateway::XmlEscape(value) + "</" + name + ">";
}

}  // namespace

// The handlers capture this, so the object must live as long as the gateway may call them.
FakePictureMethods::FakePictureMethods(FakeGateway& gateway) {
  // Makes a handler for one element name, which is copied into it because the parameter ends with
  // this call.
  auto upload = [this](const std::string& element) {
    return [this, element](FakeGateway&, const GatewayRequest& r) { return Upload(r, element); };
  };
  gateway.SetMethod("taobao.item.img.upload", upload("item_img"));
  gateway.SetMethod("taobao.item.img.upload.tmall", upload("item_img"));
  gateway.SetMethod("taobao.item.propimg.upload", upload("prop_img"));
  gateway.SetMethod("taobao.item.img.delete", [this](FakeGateway&, const GatewayRequest& r) {
    return Delete(r, "item_img");
  });
  gateway.SetMethod("taobao.item.propimg.delete", [this](FakeGateway&, const GatewayRequest& r) {
    return Delete(r, "prop_img");
  });
  gateway.SetMethod("taobao.item.joint.img", [this](FakeGateway&, const GatewayRequest& r) {
    return Joint(r, "item_img");
  });
  gateway.SetMethod("taobao.item.joint.propimg", [this](FakeGateway&, const GatewayRequest& r) {
    return Joint(r, "prop_img");
  });
}

void FakePictureMethods::SetNextId(long long id) {
  std::lock_guard<std::mutex> lock(mutex_);
  nextId_ = id;
}

// Bare upload replies keep only the creation time inside the element; bare delete and joint
// replies are an empty root.
void FakePictureMethods::SetBareReplies(bool bare) {
  std::lock_guard<std::mutex> lock(mutex_);
  bare_ = bare;
}

void FakePictureMethods::SetUrlFolder(const std::string& folder) {
  std::lock_guard<std::mutex> lock(mutex_);
  urlFolder_ = folder;
}

// A text set here replaces the id in upload and delete replies, even one the request names. Joint
// uses it only when the request has no id.
void FakePictureMethods::SetIdText(const std::string& id) {
  std::lock_guard<std::mutex> lock(mutex_);
  idText_ = id;
}

// n counts from the calls already seen, so 1 means the next one: after 2 uploads, n = 1 is stored
// under 3 and refuses the third.
void FakePictureMethods::FailUpload(int n, const std::string& subCode, const std::string& subMsg) {
  std::lock_guard<std::mutex> lock(mutex_);
  uploadRefusals_.at[uploadRefusals_.seen + n] = {subCode, subMsg};
}

void FakePictureMethods::FailDelete(int n, const std::string& subCode, const std::string& subMsg) {
  std::lock_guard<std::mutex> lock(mutex_);
  deleteRefusals_.at[deleteRefusals_.seen + n] = {subCode, subMsg};
}

// Counts every call that gets here, refused or not. The counter only grows, so an entry takes
// effect once. The caller holds the mutex.
bool FakePictureMethods::Refusals::Next(std::string& xml) {
  auto due = at.find(++seen);
  if (due == at.end()) return false;
  xml = FakeGateway::ErrorXml("15", "Remote service error", due->second.first, due->second.second);
  return true;
}

std::vector<std::string> FakePictureMethods::Calls() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return calls_;
}

// Empty uploads are turned away, so an empty result means that nothing is stored under the id.
std::string FakePictureMethods::Uploaded(const std::string& id) const {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = files_.find(id);
  return it == files_.end() ? std::string() : it->second;
}

// Counts the ids stored, so an upload that replaces a picture does not raise it.
int FakePictureMethods::Uploads() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return int(files_.size());
}

// Called with the mutex held; locking it again here would deadlock.
std::string FakePictureMethods::NextId() {
  if (!idText_.empty()) return idText_;
  return std::to_string(nextId_++);
}

MethodReply FakePictureMethods::Upload(const GatewayRequest& r, const std::string& element) {
  auto file = r.files.find("image");
  // Turned away before the log and the counter, so such a request is not in Calls() and uses up no
  // planned refusal.
  if (!r.multipart || file == r.files.end() || file->second.empty())
    return MethodReply{FakeGateway::ErrorXml("15", "Remote service error",
                                             "isv.invalid-parameter:image", "image is empty")};
  std::lock_guard<std::mutex> lock(mutex_);
  // Logged ahead of the refusal check, so refused uploads show in the log although their bytes are
  // not stored.
  calls_.push_back("upload " + r.Param("num_iid") + " " + r.Param("position") + " " + r.Param("is_major"));
  std::string refusal;
  if (uploadRefusals_.Next(refusal)) return MethodReply{refusal};
  // An id the request names is replaced; without one a new picture gets the next id.
  std::string id = r.Param("id").empty() ? NextId() : (idText_.empty() ? r.Param("id") : idText_);
  files_[id] = file->second;
  std::string inner;
  if (!bare_) {
    std::string folder = urlFolder_.empty() ? std::string("https://img.fake.example/bao/") : urlFolder_;
    inner = PictureElement("id", id) + PictureElement("url", folder + id + ".jpg") +
            PictureElement("position", r.Param("position"));
    if (element == "prop_img") inner += PictureElement("properties", r.Param("properties"));
  }
  inner += PictureElement("created", "2026-12-14 10:00:00");
  return MethodReply{Wrap(r.Param("method"), "<" + element + ">" + inner + "</" + element + ">")};
}

// Logs the call and replies, but leaves the stored bytes in place, so Uploaded still returns them
// afterwards.
MethodReply FakePictureMethods::Delete(const GatewayRequest& r, const std::string& element) {
  std::lock_guard<std::mutex> lock(mutex_);
  calls_.push_back("delete " + r.Param("num_iid") + " " + r.Param("id"));
  std::string refusal;
  if (deleteRefusals_.Next(refusal)) return MethodReply{refusal};
  if (bare_) return MethodReply{Wrap(r.Param("method"), "")};
  std::string id = idText_.empty() ? r.Param("id") : idText_;
  return MethodReply{Wrap(r.Param("method"),
                          "<" + element + ">" + PictureElement("id", id) + "</" + element + ">")};
}

// Links a picture by its path: no bytes are stored, and the call is neither logged nor subject to
// planned refusals. A missing position is answered as "0".
MethodReply FakePictureMethods::Joint(const GatewayRequest& r, const std::string& element) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (bare_) return MethodReply{Wrap(r.Param("method"), "")};
  std::string id = r.Param("id").empty() ? NextId() : r.Param("id");
  std::string inner = PictureElement("id", id) + PictureElement("url", r.Param("pic_path")) +
                      PictureElement("position", r.Param("position").empty() ? "0" : r.Param("position"));
  if (element == "prop_img") inner += PictureElement("properties", r.Param("properties"));
  return MethodReply{Wrap(r.Param("method"), "<" + element + ">" + inner + "</" + element + ">")};
}

}  // namespace fakes
