// The maker's web server beside the fake marketplace: the version notice file, the fixed
// "stop" picture and the visit counter page, served by the same gateway at their own paths.
#pragma once

#include "tests/fakes/FakeGateway.h"
#include "tests/fakes/FakeMakerServerTls.h"
#include "tests/fakes/FakeUtf8.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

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

// One entry of the update file list and the file the server keeps for it.
struct FakeUpdateFile {
  std::string name;       // UTF-8; the list writes what is not ASCII as character references
  std::string localpath;  // written as it is; empty: the element is left out
  std::string type;       // empty: the element is left out
  std::string content;    // the file's bytes
  enum class Md5 { Right, UpperCase, Missing, Wrong } md5 = Md5::Right;
  std::string size;       // KB; empty: the content's size in KB, rounded up
  // How the file is served: whole; the connection dropped in the middle of the body; no
  // byte until the test lets the gateway's held replies go or the server stops; a list url
  // with "http://"; a redirect to the plain address; no url.
  enum class Serve { Whole, DropMidBody, Stall, HttpUrl, RedirectToHttp, NoUrl } serve = Serve::Whole;
};

struct FakeUpdateList {
  std::vector<FakeUpdateFile> files;
  std::string totalFilesizes;  // KB; empty: the sum of the entries' sizes
  bool notXml = false;         // the list is an HTML page
  bool stall = false;          // the list sends no byte for a minute
  int nesting = 0;             // the list's elements inside this many more levels ("<a>")
  size_t padding = 0;          // a comment of this many bytes after the files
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
  // Stops serving (the TLS listener, the pages on the gateway) and waits for replies being
  // made before the documents they are made from go; the gateway may go on running.
  ~FakeMakerServer();
  FakeMakerServer(const FakeMakerServer&) = delete;
  FakeMakerServer& operator=(const FakeMakerServer&) = delete;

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

  // The update file list and its files. Over https once StartTls has run (the gateway
  // started first); the same documents stay reachable over plain http on the gateway.
  static constexpr const char* kUpdateListPath = "/soft/update/filelist.xml";
  static constexpr const char* kUpdateFilesPath = "/soft/update/files/";
  static constexpr const char* kUpdatePlainPath = "/soft/update/plain/";
  // Starts the TLS listener in front of the gateway; its port, or 0.
  int StartTls();
  void SetUpdateList(const FakeUpdateList& list);
  std::string UpdateListUrl() const;        // https
  std::string UpdateListHttpUrl() const;    // the same list over plain http
  // The https address of the i-th file, as the list names it.
  std::string UpdateFileUrl(size_t index) const;
  // The PEM file of the certificate authority that signed the TLS listener's certificate.
  static std::string CaFile() { return TlsFront::CaFile(); }
  int UpdateListRequests() const { return listRequests_.load(); }
  // Requests for files (at either address).
  int UpdateFileRequests() const { return fileRequests_.load(); }
  // The list as the server sends it, with the files' addresses under base.
  static std::string UpdateListXml(const FakeUpdateList& list, const std::string& httpsBase,
                                   const std::string& httpBase);

 private:
  FakeGateway& gateway_;
  mutable std::mutex mutex_;
  FakeSoftNotice notice_;
  size_t stopPictureSize_ = 8000;
  std::atomic<int> noticeRequests_{0};
  std::atomic<int> counterRequests_{0};
  std::atomic<int> stopPictureRequests_{0};

  HttpReply UpdateFileReply(size_t index, bool plain);
  std::string UpdateFilesBase() const;
  std::unique_ptr<TlsFront> tls_;
  FakeUpdateList updates_;
  size_t filePagesSet_ = 0;
  std::atomic<int> listRequests_{0};
  std::atomic<int> fileRequests_{0};
};

}  // namespace fakes
