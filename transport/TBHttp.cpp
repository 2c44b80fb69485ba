#include "transport/TBHttp.h"

#include "platform/base/FileApi.h"
#include "platform/base/SystemTime.h"
#include "foundation/TimeText.h"
#include "platform/kernel/Kernel.h"
#include "transport/RequestParams.h"
#include "transport/TopResponse.h"
#include "transport/TransportContext.h"
#include "transport/TransportLog.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <sys/time.h>
#include <thread>

const char* const CTBHttp::kFormHeaders =
    "Accept: */*\r\nContent-Type: application/x-www-form-urlencoded\r\n"
    "User-Agent: Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.0)";
const char* const CTBHttp::kMultipartHeaders =
    "Accept: */*\r\nContent-Type: multipart/form-data; boundary=--11e867f7b2b\r\n"
    "User-Agent: Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.0)";
const char* const CTBHttp::kBrowserHeaders =
    "Accept: */*\r\nUser-Agent: Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.0)";
const char* const CTBHttp::kNoReplyText = "网络故障，没接收到服务器返回数据";
const char* const CTBHttp::kReplyTooLargeText = "淘宝服务器返回的数据超过%uMB，已停止接收";
const char* const CTBHttp::kCutReplyText = "淘宝服务器返回的数据不完整";
const char* const CTBHttp::kHttpStatusText = "淘宝服务器返回错误（HTTP %d）";
const char* const CTBHttp::kUnreadableReplyText = "淘宝服务器返回的数据无法识别";

namespace {

thread_local int tCurrentPool = 0;
// The bytes of the reply being delivered on this thread when it was cut short.
thread_local std::string tPartialReply;
// Set by a synchronous post that ended without any reply.
thread_local bool tSyncNoReply = false;

// A reply cut at the cap is no reply to read: the error says so.
bool ReplyTooLarge(const HttpTransferData* data, uint64_t cap, CString& errorText) {
  if (!data || !data->replyTooLarge) return false;
  errorText.Format(CTBHttp::kReplyTooLargeText, unsigned(cap >> 20));
  TransportLogError(errorText);
  return true;
}

}  // namespace

// The executable's folder with its trailing separator.
CString ProgramFolder() {
  char path[MAX_PATH * 2] = {0};
  GetModuleFileName(nullptr, path, sizeof path);
  CString folder(path);
  int cut = std::max(folder.ReverseFind('/'), folder.ReverseFind('\\'));
  return cut >= 0 ? folder.Left(cut + 1) : CString();
}

namespace {

// A queued request owns deep copies of everything the caller handed over.
struct QueuedRequest {
  HttpRequestParam request;
  std::string body;
  OVERLAPPED overlapped{};
};

}  // namespace

// ---- construction and gateways ------------------------------------------------------------

namespace {

// Said once a process: every client after the first speaks the same way.
void WarnOfPlainHttp(int https) {
  static std::atomic<bool> warned{false};
  if (https == 1 || warned.exchange(true)) return;
  TransportLogError("[system] https=0: marketplace calls go over plain http; the session, the signatures and the "
                    "buyers' data cross the network readable and changeable (unsafe outside a local test)");
}

}  // namespace

CTBHttp::CTBHttp() : CTBHttp(CTBHttpSettings::FromIni(nullptr)) {}

CTBHttp::CTBHttp(const CTBHttpSettings& settings) : m_settings(settings) { Construct(); }

void CTBHttp::Construct() {
  m_attempts = 3;
  m_serverChoice = 1;  // so that the first SelectGateway below fills the table
  m_retryBudget = m_settings.repetitions;
  m_https = m_settings.https;
  WarnOfPlainHttp(m_https);
  SelectGateway(0);
  Init(nullptr, m_settings.sessionTimeout, m_settings.sessionTimeout, m_settings.sessionTimeout);
  int n = m_settings.threads;
  if (n <= 0) n = 2 * int(std::thread::hardware_concurrency());
  if (n <= 0) n = 2;
  m_poolThreads = n;
  m_pool1.Start(n);
  m_pool2.Start(n);
  m_pool3.Start(1);
}

CTBHttp::~CTBHttp() { StopPools(); }


// Every request queued before runs first; then the threads end and the session closes.
void CTBHttp::StopPools() {
  if (m_poolsStopped.exchange(true)) return;
  m_pool1.StopAll();
  m_pool2.StopAll();
  m_pool3.StopAll();
  CloseSession();
}

void CTBHttp::SetTempFolder(const char* folder) {
  m_tempFolder = folder;
  m_tempFolderSet = 1;
}

void CTBHttp::SelectGateway(int choice) {
  if (choice == m_serverChoice) return;
  m_relayIndex = choice == 1 || choice == 2 ? choice : 0;
  m_gatewayPort = m_https == 1 ? m_settings.gatewayHttpsPort : m_settings.gatewayPort;
  m_serverChoice = choice;
}

void CTBHttp::ResolveGateway(HttpRequestParam& request, int kind) const {
  request.port = m_gatewayPort.load();
  request.https = m_https;
  const CString& relayHost = m_settings.relayHost[m_relayIndex.load()];
  switch (kind) {
    case 2: request.host = m_settings.fixedHost; request.path = "/top/rest2"; break;
    case 3: request.host = m_settings.kepHost; request.path = "/kep/rest"; break;
    case 7: request.host = m_settings.fixedHost; request.path = "/top/rest"; break;
    case 9: request.host = relayHost; request.path = "/kep/rest"; break;
    case 11: request.host = m_settings.kepHost; request.path = "top/rest"; break;
    case 4:
    case 5:
    case 6:
      request.host = m_settings.mockHost;
      request.port = m_settings.mockPort;
      request.path = kind == 4 ? "/mockgw/gw?" : kind == 5 ? "/mockgwzjk/gw?" : "/mockgwhz/gw?";
      request.https = 0;
      break;
    default: request.host = relayHost; request.path = "/top/rest2"; break;
  }
}

// Only a scheme at the very start of the address counts; "http://" further inside (in a
// query, say) is part of the path.
void SplitUrl(const char* address, CString& host, int32_t& port, CString& path, int32_t& https) {
  std::string a = address ? address : "";
  https = 0;
  std::string rest = a;
  if (strncasecmp(a.c_str(), "https://", 8) == 0) {
    https = 1;
    rest = a.substr(8);
  } else if (strncasecmp(a.c_str(), "http://", 7) == 0) {
    rest = a.substr(7);
  }
  size_t slash = rest.find('/');
  std::string hostPart;
  if (slash == std::string::npos || slash == 0) {
    path = "/";
    hostPart = rest;
  } else {
    path = rest.substr(slash).c_str();
    hostPart = rest.substr(0, slash);
  }
  size_t colon = hostPart.find(':');
  if (colon == std::string::npos || colon == 0) {
    host = hostPart.c_str();
    port = 0;
  } else {
    host = hostPart.substr(0, colon).c_str();
    port = int32_t(atoi(hostPart.c_str() + colon + 1));
  }
}

HttpRequestParam CTBHttp::MakeRequest(int kind, const char* headers, const char* body, int32_t length,
                                      HANDLE cancel, HttpRequestCallback callback,
                                      void* userData) const {
  HttpRequestParam r;
  r.method = HTTP_METHOD_POST;
  r.headers = headers;
  r.timeout = m_settings.requestTimeout;
  r.body = body;
  r.bodyLength = length;
  r.cancelEvent = cancel;
  r.callback = callback;
  r.userData = userData;
  r.maxReplyBytes = m_settings.maxReplyBytes;
  r.onceOnly = IsOnceOnlyRequest(body, length > 0 ? size_t(length) : 0) ? 1 : 0;
  if (!m_settings.methodTimeouts.empty()) {
    auto own = m_settings.methodTimeouts.find(RequestMethodOf(body, length > 0 ? size_t(length) : 0));
    if (own != m_settings.methodTimeouts.end()) r.timeout = own->second;
  }
  ResolveGateway(r, kind);
  return r;
}

HttpRequestParam CTBHttp::MakeGetRequest(const char* address, const char* headers, HANDLE cancel) const {
  HttpRequestParam r;
  r.method = HTTP_METHOD_GET;
  r.headers = headers;
  r.timeout = m_settings.requestTimeout;
  r.cancelEvent = cancel;
  SplitUrl(address, r.host, r.port, r.path, r.https);
  return r;
}

// ---- attempts -----------------------------------------------------------------------------

namespace {

// The connection was never made: nothing of the request reached the platform.
bool NeverSent(int wait, const HttpTransfer* t) {
  return wait == 0 && (t->code == NET_ERROR_INTERNET_CANNOT_CONNECT || t->code == NET_ERROR_INTERNET_NAME_NOT_RESOLVED);
}

// No whole reply: none within the time, none at all, one cut short, or a server error page.
bool BrokenTransfer(int wait, const HttpTransfer* t) {
  if (wait == 258) return true;
  if (wait != 0 || t->data.replyTooLarge) return false;
  return t->data.replyLength == 0 || t->data.cutShort || t->httpStatus >= 500;
}

}  // namespace

// A read is asked again while its reply is broken; a call that creates something only when
// its request never left (any later failure may have come after the platform acted on it).
int32_t CTBHttp::RunAttempts(const HttpRequestParam& request,
                             const std::function<int32_t(HttpTransferData*)>& deliver) {
  for (int attempt = 0; attempt < m_attempts; ++attempt) {
    HttpTransfer* t = AcquireTransfer(request);
    if (!t) continue;
    int r = RunTransfer(t, 1);
    bool again = request.onceOnly ? NeverSent(r, t) : BrokenTransfer(r, t);
    if (again && attempt + 1 < m_attempts) {
      ReleaseTransfer(t);
      continue;
    }
    bool noReply = r == 258 || (r == 0 && t->data.replyLength == 0 && !t->data.replyTooLarge);
    // A reply the engine could not hold (memory ran out) is no reply: never half a one.
    bool whole = !noReply && r == 0 && t->code != NET_ERROR_NOT_ENOUGH_MEMORY;
    int32_t result = deliver(whole ? &t->data : nullptr);
    ReleaseTransfer(t);
    return result;
  }
  return deliver(nullptr);
}

// A failed reply was logged already by CheckTopResponse (capped): only the request goes
// with it here, so a reply is written once.
void CTBHttp::LogExchange(DWORD code, const char* body, DWORD bodyLength, const char* reply,
                          DWORD replyLength) {
  if (code != 0) {
    if (body && bodyLength) TransportLogError(CapReplyText(body, int(bodyLength)));
  } else if (TransportLogInfoEnabled()) {
    if (body && bodyLength) TransportLogInfo(CapReplyText(body, int(bodyLength)));
    if (reply && replyLength) TransportLogInfo(CapReplyText(reply, int(replyLength)));
  }
}

DWORD CTBHttp::ParseResponse(HttpTransferData* data, tag_XMLElement** root, CString& errorText) {
  tPartialReply.clear();
  if (ReplyTooLarge(data, m_settings.maxReplyBytes, errorText)) return TOP_E_FAILED;
  if (!data || data->replyLength == 0) {
    errorText = kNoReplyText;
    return TOP_E_FAILED;
  }
  const char* input = reinterpret_cast<const char*>(data->inputCopy);
  DWORD inputLength = data->inputCopy ? data->inputLength : 0;
  if (data->cutShort) {
    // What came is kept for the reply callback (a cut reply may still name what was made);
    // the seller reads words, never the bytes.
    tPartialReply.assign(data->replyBuffer, data->replyLength);
    TransportLogError(CapReplyText(data->replyBuffer, int(data->replyLength)));
    errorText = kCutReplyText;
    LogExchange(TOP_E_NOT_XML, input, inputLength, data->replyBuffer, data->replyLength);
    return TOP_E_NOT_XML;
  }
  DWORD code = CheckTopResponse(data->replyBuffer, int(data->replyLength), root, errorText, 1);
  if (code == TOP_E_NOT_XML || code == TOP_E_UNEXPECTED_ROOT) errorText = BrokenReplyText(data->httpStatus);
  LogExchange(code, input, inputLength, data->replyBuffer, data->replyLength);
  return code;
}

const std::string& CTBHttp::PartialReply() { return tPartialReply; }

CString CTBHttp::BrokenReplyText(int32_t httpStatus) {
  if (httpStatus < 200 || httpStatus >= 300) {
    CString text;
    text.Format(kHttpStatusText, int(httpStatus));
    return text;
  }
  return kUnreadableReplyText;
}

bool CTBHttp::IsBrokenReply(DWORD code, const char* errorText) {
  if (code == TOP_E_NOT_XML || code == TOP_E_UNEXPECTED_ROOT) return true;
  return code == TOP_E_FAILED && errorText && strcmp(errorText, kNoReplyText) == 0;
}

bool CTBHttp::IsUnclearOutcome(DWORD code, const char* errorText) {
  return code == TOP_E_PLATFORM || IsBrokenReply(code, errorText);
}

// ---- synchronous posts --------------------------------------------------------------------

DWORD CTBHttp::PostSyncOnce(int kind, const char* headers, const char* body, int32_t length,
                            HANDLE cancel, tag_XMLElement** root, CString& errorText) {
  HttpRequestParam r = MakeRequest(kind, headers, body, length, cancel);
  return DWORD(RunAttempts(r, [&](HttpTransferData* data) -> int32_t {
    // Without a reply the caller's text stays as it was.
    tSyncNoReply = !data;
    if (!data) return int32_t(TOP_E_FAILED);
    return int32_t(ParseResponse(data, root, errorText));
  }));
}

// A refused timestamp did nothing on the platform: any call goes once more, freshly stamped.
DWORD CTBHttp::PostSyncWith(int kind, const char* headers, SyncBody& body, HANDLE cancel,
                            tag_XMLElement** root, CString& errorText) {
  DWORD code = PostSyncOnce(kind, headers, body.data, body.length, cancel, root, errorText);
  if (code != TOP_E_TIMESTAMP || body.clockMeasured) return code;
  body.clockMeasured = true;
  std::string fresh = RestampAfterClockRefusal(body.data, body.length, headers == kMultipartHeaders, cancel);
  if (fresh.empty()) return code;
  body.fresh = std::move(fresh);
  body.data = body.fresh.data();
  body.length = int32_t(body.fresh.size());
  return PostSyncOnce(kind, headers, body.data, body.length, cancel, root, errorText);
}

DWORD CTBHttp::PostSync(int kind, const char* body, int32_t length, HANDLE cancel,
                        tag_XMLElement** root, CString& errorText) {
  SyncBody b{body, length};
  return PostSyncWith(kind, kFormHeaders, b, cancel, root, errorText);
}

DWORD CTBHttp::PostMultipartSync(int kind, const char* body, int32_t length, HANDLE cancel,
                                 tag_XMLElement** root, CString& errorText) {
  SyncBody b{body, length};
  return PostSyncWith(kind, kMultipartHeaders, b, cancel, root, errorText);
}

// ---- the platform's clock -----------------------------------------------------------------

namespace {

// The gateway the start measures the platform's clock on (the catalogue's).
constexpr int kClockGateway = 8;

}  // namespace

bool CTBHttp::MeasureServerClock(HANDLE cancel) {
  CTOPRequestParams params;
  params.InitRequest("taobao.time.get", 1);
  params.AddParam("fields", "time");
  CString body = params.BuildQuery();
  tag_XMLElement* root = nullptr;
  CString errorText;
  if (PostSyncOnce(kClockGateway, kFormHeaders, body, body.GetLength(), cancel, &root, errorText) != TOP_OK)
    return false;
  CXMLElement reply(root);
  reply.SetDestroyFlag(1);
  CString serverTime = reply.GetEnumValue("time", 15);
  if (serverTime.GetLength() < 16) return false;
  CTransportContext::Get().serverTimeOffset = CompareTimeStrings(serverTime, GetNowTimeString());
  TransportLogInfo("the platform refused a timestamp: its clock measured again");
  return true;
}

std::string CTBHttp::RestampAfterClockRefusal(const char* body, int32_t length, bool multipart, HANDLE cancel) {
  if (!body || length <= 0 || !MeasureServerClock(cancel)) return std::string();
  if (multipart) return ResignMultipartBody(body, size_t(length));
  CString fresh = ResignRequestBody(std::string(body, size_t(length)).c_str());
  return std::string(fresh.GetString(), size_t(fresh.GetLength()));
}

// Up to 7 repetitions of a transient result, pausing 1.1 s, 2.1 s, ... on the cancel event.
DWORD CTBHttp::RetrySync(const std::function<DWORD()>& post, HANDLE cancel, CallRepeat repeat,
                         const CString& errorText) {
  DWORD result = post();
  auto again = [&] {
    bool broken = IsBrokenReply(result, errorText) || (result == TOP_E_FAILED && tSyncNoReply);
    return IsRepeatableTopResult(result, repeat == CallRepeat::kOnce) || (repeat == CallRepeat::kRead && broken);
  };
  for (int i = 0; again() && i < 7; ++i) {
    if (cancel) {
      DWORD pause = m_settings.syncRetryPause + m_settings.syncRetryStep * DWORD(i);
      if (WaitForSingleObject(cancel, pause) != WAIT_TIMEOUT) return result;
    } else {
      Sleep(m_settings.syncRetrySleep);
    }
    result = post();
  }
  return result;
}

DWORD CTBHttp::PostSyncRetry(int kind, const char* body, int32_t length, HANDLE cancel,
                             tag_XMLElement** root, CString& errorText) {
  SyncBody b{body, length};
  return RetrySync([&] { return PostSyncWith(kind, kFormHeaders, b, cancel, root, errorText); }, cancel,
                   RequestRepeatOf(body, length > 0 ? size_t(length) : 0), errorText);
}

DWORD CTBHttp::PostMultipartSyncRetry(int kind, const char* body, int32_t length, HANDLE cancel,
                                      tag_XMLElement** root, CString& errorText, int cancelPausesOnly) {
  HANDLE transferCancel = cancelPausesOnly ? nullptr : cancel;
  SyncBody b{body, length};
  return RetrySync([&] { return PostSyncWith(kind, kMultipartHeaders, b, transferCancel, root, errorText); },
                   cancel, RequestRepeatOf(body, length > 0 ? size_t(length) : 0), errorText);
}

// ---- queued and inline senders ------------------------------------------------------------

int32_t CTBHttp::QueueByPriority(const HttpRequestParam& request, int32_t priority) {
  CHttpWorkThread& pool = priority == 0 ? m_pool1 : priority < 100 ? m_pool2 : m_pool3;
  if (pool.QueueRequest(request) == 192) return 192;
  // Not queued: the callback hears at once that no reply will come.
  if (request.callback) request.callback(0, nullptr, request.userData);
  if (request.deleteInputFile && !request.inputFile.IsEmpty()) DeleteFile(request.inputFile);
  return 0;
}

int32_t CTBHttp::SendFormQueued(int kind, const char* body, int32_t length,
                                HttpRequestCallback callback, void* userData, HANDLE cancel,
                                int32_t priority) {
  return QueueByPriority(MakeRequest(kind, kFormHeaders, body, length, cancel, callback, userData),
                         priority);
}

int32_t CTBHttp::SendMultipartQueued(int kind, const char* body, int32_t length,
                                     HttpRequestCallback callback, void* userData, HANDLE cancel,
                                     int32_t priority) {
  HttpRequestParam r = MakeRequest(kind, kMultipartHeaders, body, length, cancel, callback, userData);
  // Pictures go out from a temporary file rather than being copied once more per attempt.
  if (m_tempFolderSet && length > 4095) {
    CString name = MakeTempRequestFileName();
    HANDLE f = CreateFile(name, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (f == INVALID_HANDLE_VALUE) DeleteFile(name);  // the name's empty file, if it was made
    if (f != INVALID_HANDLE_VALUE) {
      DWORD written = 0;
      BOOL ok = WriteFile(f, body, DWORD(length), &written, nullptr);
      CloseHandle(f);
      if (ok && written == DWORD(length)) {
        r.inputFile = name;
        r.deleteInputFile = 1;
        r.body = nullptr;
        r.bodyLength = 0;
      } else {
        DeleteFile(name);
      }
    }
  }
  return QueueByPriority(r, priority);
}

// The attempt loop of the inline senders: the callback sees the reply fields only, as a
// block of the transfer data's layout.
int32_t CTBHttp::RunReplyFieldsOnly(const HttpRequestParam& request, HttpRequestCallback callback,
                                    void* userData) {
  return RunAttempts(request, [&](HttpTransferData* data) -> int32_t {
    if (!data) return callback(0, nullptr, userData);
    HttpTransferData reply;
    reply.replyBuffer = data->replyBuffer;
    reply.replyCapacity = data->replyCapacity;
    reply.replyLength = data->replyLength;
    reply.receivedTotal = data->receivedTotal;
    reply.replyTooLarge = data->replyTooLarge;
    reply.httpStatus = data->httpStatus;
    reply.cutShort = data->cutShort;
    return callback(0, &reply, userData);
  });
}

int32_t CTBHttp::SendFormInline(int kind, const char* body, int32_t length,
                                HttpRequestCallback callback, void* userData, HANDLE cancel) {
  HttpRequestParam r = MakeRequest(kind, kFormHeaders, body, length, cancel);
  return RunReplyFieldsOnly(r, callback, userData);
}

int32_t CTBHttp::SendMultipartInline(int kind, const char* body, int32_t length,
                                     HttpRequestCallback callback, void* userData, HANDLE cancel) {
  HttpRequestParam r = MakeRequest(kind, kMultipartHeaders, body, length, cancel);
  return RunAttempts(r, [&](HttpTransferData* data) { return callback(0, data, userData); });
}

int32_t CTBHttp::PostUrlSync(const char* address, const char* body, int32_t length,
                             HttpRequestCallback callback, void* userData, HANDLE cancel) {
  HttpRequestParam r = MakeRequest(1, kFormHeaders, body, length, cancel);
  SplitUrl(address, r.host, r.port, r.path, r.https);
  return RunReplyFieldsOnly(r, callback, userData);
}

// One attempt at a download; the file appears at the request's path only when it came
// whole with a 2xx status (see HttpTransfer). A callback attached to the request hears the
// final code on the engine's thread; `after` hears it here, before the transfer is released.
DWORD CTBHttp::RunDownload(const HttpRequestParam& request,
                           const std::function<void(int32_t, HttpTransferData*)>& after) {
  HttpTransfer* t = AcquireTransfer(request);
  if (!t) {
    if (after) after(int32_t(TOP_E_FAILED), nullptr);
    return TOP_E_FAILED;
  }
  int w = RunTransfer(t, 1);
  bool ok = w == 0 && HttpTransferSucceeded(t);
  if (after) after(ok ? 0 : int32_t(w == 0 ? t->code : DWORD(TOP_E_FAILED)), &t->data);
  ReleaseTransfer(t);
  return ok ? DWORD(0) : DWORD(TOP_E_FAILED);
}

int32_t CTBHttp::DownloadFile(const char* address, const char* localPath,
                              HttpRequestCallback callback, void* userData, HANDLE cancel,
                              int runHere, int outsideAddress) {
  HttpRequestParam r = MakeGetRequest(address, kFormHeaders, cancel);
  r.outputFile = localPath;
  r.outsideAddress = outsideAddress;
  r.callback = callback;
  r.userData = userData;
  if (!runHere) return QueueByPriority(r, 2);
  return int32_t(RunDownload(r));
}

DWORD CTBHttp::DownloadFileSync(const char* address, const char* localPath, HANDLE cancel) {
  HttpRequestParam r = MakeGetRequest(address, kFormHeaders, cancel);
  r.outputFile = localPath;
  return RunDownload(r);
}

DWORD CTBHttp::DownloadOutsideFileSync(const char* address, const char* localPath, HANDLE cancel) {
  HttpRequestParam r = MakeGetRequest(address, kFormHeaders, cancel);
  r.outputFile = localPath;
  r.outsideAddress = 1;
  return RunDownload(r);
}

DWORD CTBHttp::GetUrlSync(const char* address, HttpTransferData& reply, CString& redirect,
                          HANDLE cancel) {
  HttpRequestParam r = MakeGetRequest(address, kBrowserHeaders, cancel);
  r.replyBuffer = reply.replyBuffer;
  r.replyCapacity = reply.replyCapacity;
  HttpTransfer* t = AcquireTransfer(r);
  if (!t) return TOP_E_FAILED;
  int w = RunTransfer(t, 1);
  bool ok = w == 0 && HttpTransferSucceeded(t);
  if (ok) {
    reply.replyLength = t->data.replyLength;
    reply.receivedTotal = t->data.receivedTotal;
    if (!t->redirect.IsEmpty()) redirect = t->redirect;
  }
  ReleaseTransfer(t);
  return ok ? DWORD(0) : DWORD(TOP_E_FAILED);
}

// ---- pools ----------------------------------------------------------------------------------

int CTBHttp::CurrentPool() { return tCurrentPool; }

int CTBHttp::CHttpWorkThread::QueueRequest(const HttpRequestParam& request) {
  if (m_client->m_poolsStopped.load()) return 0;  // nothing would ever run it
  QueuedRequest* q = new (std::nothrow) QueuedRequest();
  if (!q) return 0;
  q->request = request;
  if (request.body && request.bodyLength > 0) {
    q->body.assign(request.body, size_t(request.bodyLength));
    q->request.body = q->body.c_str();
  } else {
    q->request.body = nullptr;
    q->request.bodyLength = 0;
  }
  q->request.replyBuffer = nullptr;  // replies of queued requests land in engine buffers
  q->request.replyCapacity = 0;
  if (!PostWork(reinterpret_cast<ULONG_PTR>(q), 0, &q->overlapped)) {
    delete q;
    return 0;
  }
  return 192;
}

void CTBHttp::CHttpWorkThread::OnWork(ULONG_PTR code, DWORD, LPVOID) {
  QueuedRequest* q = reinterpret_cast<QueuedRequest*>(code);
  // The request's body file and the request itself go when the request ends, however it ends
  // (a callback that throws included): a picture's body left behind would keep the session.
  struct EndOfRequest {
    QueuedRequest* q;
    ~EndOfRequest() {
      tCurrentPool = 0;
      if (q->request.deleteInputFile && !q->request.inputFile.IsEmpty()) DeleteFile(q->request.inputFile);
      delete q;
    }
  } end{q};
  const HttpRequestParam& queued = q->request;
  HttpRequestParam own = queued;  // the engine waits with the time-out and calls nothing
  own.callback = nullptr;
  own.userData = nullptr;
  tCurrentPool = m_index;
  if (!queued.outputFile.IsEmpty()) {
    // A download: one attempt; the callback hears its final code on this thread.
    m_client->RunDownload(own, [&](int32_t result, HttpTransferData* data) {
      if (queued.callback) queued.callback(result, data, queued.userData);
    });
  } else {
    m_client->RunAttempts(own, [&](HttpTransferData* data) -> int32_t {
      if (queued.callback) queued.callback(0, data, queued.userData);
      return 0;
    });
  }
}

// ---- temporary request files --------------------------------------------------------------

CString CTBHttp::MakeTempRequestFileName() {
  static std::atomic<bool> useSystemNames{true};
  static std::atomic<unsigned> counter{0};
  CString folder = m_tempFolder;
  if (useSystemNames.load()) {
    char name[MAX_PATH * 2] = {0};
    CString base = folder;
    if (base.IsEmpty()) {
      char tmp[MAX_PATH] = {0};
      GetTempPath(MAX_PATH, tmp);
      base = tmp;
    }
    if (base.GetLength() <= 512 && GetTempFileName(base, "NEW", 0, name) != 0) return CString(name);
    useSystemNames = false;
  }
  if (folder.IsEmpty()) folder = ProgramFolder() + "temp/";
  struct timeval tv;
  gettimeofday(&tv, nullptr);
  struct tm tm;
  LocalTimeFromSeconds(tv.tv_sec, &tm);
  CString name;
  name.Format("%s%04d%02d%02d%02d%02d%02d%03d%03u.tmp", static_cast<const char*>(folder),
              tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec,
              int(tv.tv_usec / 1000), counter.fetch_add(1) % 1000);
  return name;
}
