#include "transport/XnetHttp.h"

#include "platform/kernel/Kernel.h"
#include "platform/net/NetDestinationGuard.h"
#include "platform/net/NetTransfer.h"
#include "transport/HttpTransfers.h"

#include <cstdio>
#include <cstring>
#include <thread>

#include <curl/curl.h>

namespace xnet {

namespace {

constexpr long kMaxRedirects = 10;

size_t Append(char* data, size_t size, size_t n, void* user) {
  std::vector<char>* out = static_cast<std::vector<char>*>(user);
  out->insert(out->end(), data, data + size * n);
  return size * n;
}

// The body as it arrives, up to its bound: a longer one ends the transfer as failed.
struct BodySink {
  std::vector<char>* data;
  size_t max;
};

size_t AppendBody(char* data, size_t size, size_t n, void* user) {
  BodySink* sink = static_cast<BodySink*>(user);
  size_t count = size * n;
  if (sink->max && sink->data->size() + count > sink->max) return 0;
  sink->data->insert(sink->data->end(), data, data + count);
  return count;
}

size_t ReadFileChunk(char* data, size_t size, size_t n, void* user) {
  return fread(data, size, n, static_cast<FILE*>(user));
}

// Called while the transfer runs (at least about once a second, also while it waits for a
// byte): a set cancel event ends it.
int StopWhenCancelled(void* cancel, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  return WaitForSingleObject(static_cast<HANDLE>(cancel), 0) == WAIT_OBJECT_0 ? 1 : 0;
}

// One easy handle with the options every transfer shares. Only http and https are spoken,
// also when a redirect points elsewhere (an address read from an imported file must never
// reach file:// or any other protocol), and at most kMaxRedirects redirects are followed, as
// the marketplace engine follows them. No proxy named in the environment (http_proxy,
// https_proxy, all_proxy, in either case) is taken, as the engine takes none: through a proxy
// the destination guard would judge the proxy's address, never the one asked for.
struct Transfer {
  CURL* curl = nullptr;
  curl_slist* headers = nullptr;
  BodySink body{nullptr, 0};
  char error[CURL_ERROR_SIZE + 1] = {0};
  std::atomic<bool> refused{false};  // a destination outside the open web was refused
  ~Transfer() {
    if (curl) curl_easy_cleanup(curl);
    if (headers) curl_slist_free_all(headers);
  }
};

bool Configure(Transfer& t, const HttpRequest& request, HttpResponse* response,
               std::vector<char>& body, std::vector<char>& header, const std::string& cookieFile,
               const std::string& caFile, int connectTimeout, int transferTimeout) {
  t.curl = curl_easy_init();
  if (!t.curl) return false;
  CURL* c = t.curl;
#define SET(option, value) \
  if (curl_easy_setopt(c, option, value) != CURLE_OK) return false
  SET(CURLOPT_NOSIGNAL, 1L);
  SET(CURLOPT_PROXY, "");
  SET(CURLOPT_ACCEPT_ENCODING, "");
  if (!cookieFile.empty()) {
    SET(CURLOPT_COOKIEFILE, cookieFile.c_str());
    SET(CURLOPT_COOKIEJAR, cookieFile.c_str());
  }
  SET(CURLOPT_TIMEOUT, long(transferTimeout));
  SET(CURLOPT_CONNECTTIMEOUT, long(connectTimeout));
  SET(CURLOPT_SSL_VERIFYPEER, 1L);
  SET(CURLOPT_SSL_VERIFYHOST, 2L);
  if (!caFile.empty()) SET(CURLOPT_CAINFO, caFile.c_str());
  if (!request.GetHeaders().empty()) {
    for (const std::string& h : request.GetHeaders()) t.headers = curl_slist_append(t.headers, h.c_str());
    SET(CURLOPT_HTTPHEADER, t.headers);
  }
  SET(CURLOPT_PROTOCOLS_STR, "http,https");
  SET(CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  SET(CURLOPT_MAXREDIRS, kMaxRedirects);
  SET(CURLOPT_URL, request.GetUrl().c_str());
  if (request.IsOutsideAddress() && !GuardOutsideDestinations(c, &t.refused)) return false;
  if (request.GetLowSpeedBytes() > 0 && request.GetLowSpeedSeconds() > 0) {
    SET(CURLOPT_LOW_SPEED_LIMIT, request.GetLowSpeedBytes());
    SET(CURLOPT_LOW_SPEED_TIME, NetLowSpeedSeconds(uint64_t(request.GetLowSpeedSeconds()) * 1000));
  }
  if (HANDLE cancel = request.GetCancelEvent()) {
    SET(CURLOPT_NOPROGRESS, 0L);
    SET(CURLOPT_XFERINFOFUNCTION, StopWhenCancelled);
    SET(CURLOPT_XFERINFODATA, cancel);
  }
  t.body = BodySink{&body, request.GetMaxBodyBytes()};
  if (t.body.max) SET(CURLOPT_MAXFILESIZE_LARGE, curl_off_t(t.body.max));
  SET(CURLOPT_WRITEFUNCTION, AppendBody);
  SET(CURLOPT_WRITEDATA, &t.body);
  SET(CURLOPT_HEADERFUNCTION, Append);
  SET(CURLOPT_HEADERDATA, &header);
  SET(CURLOPT_ERRORBUFFER, t.error);
#undef SET
  return true;
}

}  // namespace

HttpClient::HttpClient() {
  curl_global_init(CURL_GLOBAL_DEFAULT);
  unsigned processors = std::thread::hardware_concurrency();
  pool_.Start(processors <= 1 ? 4 : int(2 * processors + 1));
}

HttpClient& HttpClient::GetInstance() {
  // Lives until the process ends, as its pool's threads do.
  static HttpClient* instance = new HttpClient();
  return *instance;
}

void HttpClient::SetCookieFilename(const std::string& name) {
  std::lock_guard<std::mutex> lock(cookieMutex_);
  cookieFile_ = name.empty() ? "cookieFile.txt" : name;
}

std::string HttpClient::GetCookieFilename() const {
  std::lock_guard<std::mutex> lock(cookieMutex_);
  return cookieFile_;
}

void HttpClient::SetSSLVerification(const std::string& caFile) {
  std::lock_guard<std::mutex> lock(caMutex_);
  caFile_ = caFile;
}

std::string HttpClient::GetSSLVerification() const {
  std::lock_guard<std::mutex> lock(caMutex_);
  return caFile_;
}

void HttpClient::Send(std::shared_ptr<HttpRequest> request) {
  auto response = std::make_shared<HttpResponse>();
  pool_.Run([this, request, response] { ProcessRequest(request, response); });
}

void HttpClient::SendOnThread(std::shared_ptr<HttpRequest> request) {
  auto response = std::make_shared<HttpResponse>();
  std::thread([this, request, response] { ProcessRequest(request, response); }).detach();
}

void HttpClient::SendImmediate(std::shared_ptr<HttpRequest> request, std::shared_ptr<HttpResponse> response) {
  ProcessRequest(request, response);
}

void HttpClient::ProcessRequest(std::shared_ptr<HttpRequest> request, std::shared_ptr<HttpResponse> response) {
  HttpRequest::Type type = request->GetRequestType();
  if (type != HttpRequest::Type::UNKNOWN) {
    Transfer t;
    std::vector<char> body, header;
    bool configured = Configure(t, *request, response.get(), body, header, GetCookieFilename(),
                                GetSSLVerification(), connectTimeout_, transferTimeout_);
    FILE* upload = nullptr;
    if (configured || type == HttpRequest::Type::PUT) {
      CURL* c = t.curl;
      const std::vector<char>& data = request->GetRequestData();
      switch (type) {
        case HttpRequest::Type::GET:
          curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
          break;
        case HttpRequest::Type::POST:
          curl_easy_setopt(c, CURLOPT_POST, 1L);
          curl_easy_setopt(c, CURLOPT_POSTFIELDS, data.data());
          curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE, long(data.size()));
          break;
        case HttpRequest::Type::PUT:
          if (!c) break;
          curl_easy_setopt(c, CURLOPT_CUSTOMREQUEST, "PUT");
          curl_easy_setopt(c, CURLOPT_POSTFIELDS, data.data());
          curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE, long(data.size()));
          if (!request->GetUploadFilePath().empty() &&
              (upload = fopen(request->GetUploadFilePath().c_str(), "rb"))) {
            fseek(upload, 0, SEEK_END);
            long size = ftell(upload);
            fseek(upload, 0, SEEK_SET);
            curl_easy_setopt(c, CURLOPT_UPLOAD, 1L);
            curl_easy_setopt(c, CURLOPT_READFUNCTION, ReadFileChunk);
            curl_easy_setopt(c, CURLOPT_READDATA, upload);
            curl_easy_setopt(c, CURLOPT_INFILESIZE_LARGE, curl_off_t(size));
          }
          break;
        case HttpRequest::Type::DELETE:
          curl_easy_setopt(c, CURLOPT_CUSTOMREQUEST, "DELETE");
          curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
          break;
        default:
          break;
      }
      // A request whose cancel is set before it goes never leaves: a quick reply could
      // otherwise beat the first look at the cancel.
      HANDLE cancel = request->GetCancelEvent();
      if (cancel && WaitForSingleObject(cancel, 0) == WAIT_OBJECT_0) {
        response->code_ = -1;
        response->succeed_ = false;
        response->error_ = "cancelled before it was sent";
      } else if (c) {
        CURLcode rc = curl_easy_perform(c);
        long status = -1;
        bool ok = false;
        if (rc == CURLE_OK) {
          CURLcode info = curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
          ok = info == CURLE_OK && status >= 200 && status <= 299;
          if (!ok) fprintf(stderr, "curl_easy_perform() failed: %s\n", curl_easy_strerror(info));
        } else {
          status = -1;
        }
        response->code_ = int32_t(status);
        response->succeed_ = ok;
        if (!ok) response->error_ = t.error;
      }
      if (upload) fclose(upload);
    }
    response->data_ = std::move(body);
    response->header_ = std::move(header);
  }
  HttpCallback callback = request->GetCallback();
  if (callback) {
    try {
      callback(request, response);
    } catch (...) {
      // A callback's exception ends with the callback.
    }
  }
}

// ---- facade ---------------------------------------------------------------------------------

namespace {

std::shared_ptr<HttpRequest> MakeRequest(HttpRequest::Type type, const char* url, const char* header,
                                         const std::string* body) {
  auto request = std::make_shared<HttpRequest>();
  request->SetRequestType(type);
  request->SetUrl(url ? url : "");
  if (header && *header) request->SetHeaders({header});
  if (body) request->SetRequestData(body->data(), body->size());
  return request;
}

std::string BodyText(const HttpResponse& response) {
  const std::vector<char>& d = response.GetResponseData();
  return std::string(d.begin(), d.end());
}

// A GET on the calling thread: 1 with the body in out, or 0x80000000 with out untouched.
int RunGet(std::shared_ptr<HttpRequest> request, std::string& out) {
  auto response = std::make_shared<HttpResponse>();
  HttpClient::GetInstance().SendImmediate(request, response);
  if (!response->IsSucceed()) return int(0x80000000u);
  out = BodyText(*response);
  return 1;
}

struct CPostUrlRequestAndWaitResponseParamContext {
  DWORD result = 0x80000000u;
  HANDLE event = CreateEvent(nullptr, TRUE, FALSE, nullptr);
  std::string response;
  ~CPostUrlRequestAndWaitResponseParamContext() {
    SetEvent(event);
    CloseHandle(event);
  }
};

void onPostUrlRequestAndWaitResponseMessage(std::shared_ptr<HttpRequest> request,
                                            std::shared_ptr<HttpResponse> response) {
  auto context = std::static_pointer_cast<CPostUrlRequestAndWaitResponseParamContext>(request->GetUserData());
  if (!context) return;
  context->response = BodyText(*response);
  context->result = response->IsSucceed() ? 0 : 0x80000000u;
  SetEvent(context->event);
}

}  // namespace

int CHttp::PostUrlRequestAndRecvResponse(const char* url, const char* header, const std::string& body,
                                         std::string& out) {
  auto request = MakeRequest(HttpRequest::Type::POST, url, header, &body);
  auto response = std::make_shared<HttpResponse>();
  HttpClient::GetInstance().SendImmediate(request, response);
  if (!response->IsSucceed()) return int(0x80000000u);
  out = BodyText(*response);
  return 0;
}

int CHttp::PostUrlRequestAndRecvResponse(const char* url, const std::string& body, std::string& out) {
  return PostUrlRequestAndRecvResponse(url, "", body, out);
}

int CHttp::GetUrl(const char* url, const char* header, std::string& out) { return GetUrl(url, header, out, 0); }

int CHttp::GetUrl(const char* url, std::string& out) { return GetUrl(url, "", out); }

int CHttp::GetUrl(const char* url, const char* header, std::string& out, size_t maxBytes) {
  auto request = MakeRequest(HttpRequest::Type::GET, url, header, nullptr);
  request->SetMaxBodyBytes(maxBytes);
  return RunGet(request, out);
}

int CHttp::GetOutsideUrl(const char* url, std::string& out, size_t maxBytes, HANDLE cancel) {
  auto request = MakeRequest(HttpRequest::Type::GET, url, "", nullptr);
  request->SetMaxBodyBytes(maxBytes);
  request->SetOutsideAddress(true);
  request->SetCancelEvent(cancel);
  // The outside fetches of the marketplace client share this limit (HttpTransferLimits).
  HttpTransferLimits limits = GetHttpTransferLimits();
  request->SetLowSpeedLimit(long(limits.lowSpeedBytesPerSecond), long((limits.outsideLowSpeedMs + 999) / 1000));
  return RunGet(request, out);
}

int CHttp::PostUrlRequestAndWaitResponse(const char* url, const char* header, const std::string& body,
                                         HANDLE cancel, std::string& out) {
  auto request = MakeRequest(HttpRequest::Type::POST, url, header, &body);
  request->SetCancelEvent(cancel);
  request->SetCallback(onPostUrlRequestAndWaitResponseMessage);
  auto context = std::make_shared<CPostUrlRequestAndWaitResponseParamContext>();
  request->SetUserData(context);
  HttpClient::GetInstance().Send(request);
  HANDLE handles[2] = {context->event, cancel};
  DWORD r = WaitForMultipleObjects(cancel ? 2 : 1, handles, FALSE, 300000);
  if (r != WAIT_OBJECT_0) return int(0x80000000u);
  if (context->result == 0) out = context->response;
  return int(context->result);
}

void CHttp::PostUrlRequest(const char* url, const char* header, const std::string& body, int runHere) {
  auto request = MakeRequest(HttpRequest::Type::POST, url, header, &body);
  if (runHere == 1)
    HttpClient::GetInstance().SendImmediate(request, std::make_shared<HttpResponse>());
  else
    HttpClient::GetInstance().Send(request);
}

}  // namespace xnet
