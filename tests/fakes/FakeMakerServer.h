// The maker's web server beside the fake marketplace: the version notice file, the fixed
// "stop" picture and the visit counter page, served by the same gateway at their own paths.
#pragma once

#include "tests/fakes/FakeGateway.h"
#include "tests/fakes/FakeUtf8.h"

#include <atomic>
#include <mutex>
#include <string>

namespace fakes {

struct FakeSoftNotice {
  std::string version;
  std::string state = "open";  // "open", "warn", "close" or anything else
  std::string url = "http://www.merchora.net/soft/news.html";
  std::string content = U8(u8"新版本修正了若干问题");  // UTF-8, as the server sends it
  std::string netSleepTime;          // empty: the element is left out
  std::string blockVerification;     // empty: left out; else the element's text
  std::string root = "soft_version_response";
  bool notXml = false;               // the body is no XML at all
};

class FakeMakerServer {
 public:
  static constexpr const char* kNoticePath = "/soft/soft_version_20250321.xml";
  static constexpr const char* kStopPicturePath = "/soft/stop.gif";
  static constexpr const char* kCounterPath = "/count.asp";
  // The demo serves a notice in the state "open" with this build id: nothing is shown.
  static constexpr const char* kDemoBuildId = "2025091311301235";

  // Installs the pages on the gateway (before or after it started).
  explicit FakeMakerServer(FakeGateway& gateway);

  void SetNotice(const FakeSoftNotice& notice);
  // The stop picture's size in bytes.
  void SetStopPictureSize(size_t bytes);

  // Addresses of the pages on the started gateway.
  std::string NoticeUrl() const;
  std::string StopPictureUrl() const;
  std::string CounterUrl() const;

  int NoticeRequests() const { return noticeRequests_.load(); }
  int CounterRequests() const { return counterRequests_.load(); }
  int StopPictureRequests() const { return stopPictureRequests_.load(); }

  // The notice document as the server sends it (UTF-8).
  static std::string NoticeXml(const FakeSoftNotice& notice);

 private:
  FakeGateway& gateway_;
  mutable std::mutex mutex_;
  FakeSoftNotice notice_;
  size_t stopPictureSize_ = 8000;
  std::atomic<int> noticeRequests_{0};
  std::atomic<int> counterRequests_{0};
  std::atomic<int> stopPictureRequests_{0};
};

}  // namespace fakes
