// A small general HTTP client over libcurl's easy interface, apart from the marketplace
// client: request and response records, one process-wide engine with its task pool, and a
// facade of six text operations. Only http and https addresses are fetched (redirects
// included, at most ten of them), never through a proxy named in the environment; a status
// outside 200-299 is a failed transfer. Addresses from outside data are kept to the open web
// and may be cut off by a cancel event and a low-speed limit.
#pragma once

#include "platform/base/String.h"
#include "platform/base/WinTypes.h"
#include "transport/XnetThreadPool.h"

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace xnet {

class HttpRequest;
class HttpResponse;
using HttpCallback = std::function<void(std::shared_ptr<HttpRequest>, std::shared_ptr<HttpResponse>)>;

class HttpRequest {
 public:
  enum class Type { GET = 0, POST = 1, PUT = 2, DELETE = 3, UNKNOWN = 4 };

  void SetRequestType(Type type) { type_ = type; }
  Type GetRequestType() const { return type_; }
  void SetUrl(const std::string& url) { url_ = url; }
  const std::string& GetUrl() const { return url_; }
  void SetRequestData(const char* data, size_t length) { data_.assign(data, data + length); }
  const std::vector<char>& GetRequestData() const { return data_; }
  void SetUserData(std::shared_ptr<void> data) { userData_ = std::move(data); }
  std::shared_ptr<void> GetUserData() const { return userData_; }
  void SetCallback(HttpCallback callback) { callback_ = std::move(callback); }
  const HttpCallback& GetCallback() const { return callback_; }
  void SetHeaders(const std::vector<std::string>& headers) { headers_ = headers; }
  const std::vector<std::string>& GetHeaders() const { return headers_; }
  void SetUploadFilePath(const std::string& path) { uploadFile_ = path; }
  const std::string& GetUploadFilePath() const { return uploadFile_; }
  // A body longer than this fails the transfer (0: no limit).
  void SetMaxBodyBytes(size_t bytes) { maxBody_ = bytes; }
  size_t GetMaxBodyBytes() const { return maxBody_; }
  // An address that came from outside data: it and every redirect reach only the open web
  // (platform/net/NetDestinationGuard.h).
  void SetOutsideAddress(bool outside) { outside_ = outside; }
  bool IsOutsideAddress() const { return outside_; }
  // The transfer ends as failed soon after the event is set (null: none).
  void SetCancelEvent(HANDLE cancel) { cancel_ = cancel; }
  HANDLE GetCancelEvent() const { return cancel_; }
  // A reply slower than bytesPerSecond for that many seconds fails (0: no such limit).
  void SetLowSpeedLimit(long bytesPerSecond, long seconds) {
    lowSpeedBytes_ = bytesPerSecond;
    lowSpeedSeconds_ = seconds;
  }
  long GetLowSpeedBytes() const { return lowSpeedBytes_; }
  long GetLowSpeedSeconds() const { return lowSpeedSeconds_; }

 private:
  Type type_ = Type::UNKNOWN;
  std::string url_;
  std::vector<char> data_;
  std::shared_ptr<void> userData_;
  HttpCallback callback_;
  std::vector<std::string> headers_;
  std::string uploadFile_;
  size_t maxBody_ = 0;
  bool outside_ = false;
  HANDLE cancel_ = nullptr;
  long lowSpeedBytes_ = 0;
  long lowSpeedSeconds_ = 0;
};

class HttpResponse {
 public:
  bool IsSucceed() const { return succeed_; }
  const std::vector<char>& GetResponseData() const { return data_; }
  const std::vector<char>& GetResponseHeader() const { return header_; }
  int32_t GetResponseCode() const { return code_; }
  const std::string& GetErrorBuffer() const { return error_; }

 private:
  friend class HttpClient;
  bool succeed_ = false;
  std::vector<char> data_;
  std::vector<char> header_;
  int32_t code_ = -1;
  std::string error_;
};

class HttpClient {
 public:
  static HttpClient& GetInstance();

  void Send(std::shared_ptr<HttpRequest> request);
  void SendOnThread(std::shared_ptr<HttpRequest> request);
  void SendImmediate(std::shared_ptr<HttpRequest> request, std::shared_ptr<HttpResponse> response);

  void SetCookieFilename(const std::string& name);
  std::string GetCookieFilename() const;
  void SetSSLVerification(const std::string& caFile);
  std::string GetSSLVerification() const;
  void SetTimeoutForConnect(int seconds) { connectTimeout_ = seconds; }
  int GetTimeoutForConnect() const { return connectTimeout_; }
  void SetTimeoutForRead(int seconds) { transferTimeout_ = seconds; }
  int GetTimeoutForRead() const { return transferTimeout_; }
  ThreadPool& Pool() { return pool_; }

 private:
  HttpClient();
  void ProcessRequest(std::shared_ptr<HttpRequest> request, std::shared_ptr<HttpResponse> response);

  mutable std::mutex cookieMutex_;
  std::string cookieFile_;
  mutable std::mutex caMutex_;
  std::string caFile_;
  std::atomic<int> connectTimeout_{120};
  std::atomic<int> transferTimeout_{300};
  ThreadPool pool_{"HttpThreadPool"};
};

// The text facade. Results: 0 (posts) or 1 (GetUrl) on success with the body in `out`,
// 0x80000000 on failure with `out` untouched. An empty body is an empty text.
class CHttp {
 public:
  virtual int PostUrlRequestAndRecvResponse(const char* url, const char* header, const std::string& body,
                                            std::string& out);
  virtual int PostUrlRequestAndRecvResponse(const char* url, const std::string& body, std::string& out);
  virtual int GetUrl(const char* url, const char* header, std::string& out);
  virtual int GetUrl(const char* url, std::string& out);
  // The same with a bound: a body of more than maxBytes bytes is a failure.
  virtual int GetUrl(const char* url, const char* header, std::string& out, size_t maxBytes);
  // A GET of an address that came from outside data (a picture cell of an imported file),
  // bounded as above: only the open web is reached, the transfer ends soon after `cancel` is
  // set (also between two hops of a redirect chain), and a reply slower than the outside
  // fetches' low-speed limit fails (HttpTransferLimits: 1 KB a second for 30 s unless a test
  // sets it). 1 or 0x80000000 as GetUrl.
  virtual int GetOutsideUrl(const char* url, std::string& out, size_t maxBytes, HANDLE cancel);
  virtual int PostUrlRequestAndWaitResponse(const char* url, const char* header, const std::string& body,
                                            HANDLE cancel, std::string& out);
  virtual void PostUrlRequest(const char* url, const char* header, const std::string& body, int runHere);
  ~CHttp() = default;
};

}  // namespace xnet
