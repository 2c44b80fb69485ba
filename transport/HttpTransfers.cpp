#include "transport/HttpTransfers.h"

#include "platform/kernel/Kernel.h"
#include "transport/TextCoding.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <mutex>
#include <unistd.h>

CHttpTransfers::~CHttpTransfers() { CloseSession(); }

int CHttpTransfers::Init(const char* /*proxy*/, DWORD connectTimeout, DWORD sendTimeout,
                         DWORD receiveTimeout, const char* agent) {
  NetTimeouts timeouts{connectTimeout, sendTimeout, receiveTimeout};
  return m_session.Open(timeouts, agent ? agent : "") ? 0 : -1;
}

void CHttpTransfers::CloseSession() { m_session.Close(); }

std::string MakeRequestUrl(const HttpRequestParam& r) {
  std::string url = r.https ? "https://" : "http://";
  url += r.host.str();
  if (r.port != 0) url += ":" + std::to_string(r.port);
  if (r.path.IsEmpty() || r.path[0] != '/') url += '/';
  url += r.path.str();
  return url;
}

namespace {

std::mutex gLimitsMutex;
HttpTransferLimits gLimits;

// A name beside the target that no other download of this process uses at the same time.
std::string PartFileFor(const std::string& target) {
  static std::atomic<unsigned> counter{0};
  return target + "." + std::to_string(getpid()) + "-" + std::to_string(counter.fetch_add(1)) +
         ".part";
}

NetRequest MakeNetRequest(const HttpRequestParam& r) {
  NetRequest n;
  n.post = r.method != HTTP_METHOD_GET;
  n.url = MakeRequestUrl(r);
  const std::string& headers = r.headers.str();
  for (size_t pos = 0; pos < headers.size();) {
    size_t end = headers.find("\r\n", pos);
    if (end == std::string::npos) end = headers.size();
    if (end > pos) n.headers.push_back(headers.substr(pos, end - pos));
    pos = end + 2;
  }
  if (!r.cookie.IsEmpty()) {
    n.cookieHeader = r.cookie.str();
    if (n.cookieHeader.compare(0, 7, "Cookie:") != 0) n.cookieHeader = "Cookie: " + n.cookieHeader;
  }
  n.referrer = r.referrer.str();
  n.user = r.user.str();
  n.password = r.password.str();
  if (n.post && !r.inputFile.IsEmpty()) n.inputFile = GbkToUtf8(r.inputFile.str());
  if (!r.outputFile.IsEmpty()) n.outputFile = PartFileFor(GbkToUtf8(r.outputFile.str()));
  if (r.timeout != 0 && r.timeout != INFINITE) {
    HttpTransferLimits limits = GetHttpTransferLimits();
    uint64_t overall = uint64_t(r.timeout) * limits.overallFactor;
    n.overallMs = uint32_t(std::min<uint64_t>(overall, 0x7FFFFFFFu));
    n.lowSpeedBytesPerSecond = limits.lowSpeedBytesPerSecond;
    n.lowSpeedMs = r.timeout;
  }
  if (r.body && r.bodyLength > 0) {
    n.body = r.body;
    n.bodyLength = size_t(r.bodyLength);
  }
  n.replyBuffer = r.replyBuffer;
  n.replyCapacity = r.replyBuffer ? r.replyCapacity : 0;
  n.httpsOnly = r.httpsOnly != 0;
  if (!r.caFile.IsEmpty()) n.caFile = GbkToUtf8(r.caFile.str());
  n.maxReplyBytes = r.maxReplyBytes;
  n.sendOnce = r.onceOnly != 0;
  if (r.outsideAddress) {
    HttpTransferLimits limits = GetHttpTransferLimits();
    n.outsideAddress = true;
    n.lowSpeedBytesPerSecond = limits.lowSpeedBytesPerSecond;
    if (n.lowSpeedMs == 0 || n.lowSpeedMs > limits.outsideLowSpeedMs) n.lowSpeedMs = limits.outsideLowSpeedMs;
  }
  return n;
}

// How long the waiter waits: a transfer with a callback or a file is waited for whole, up to
// its overall limit and a grace for the engine to report it; a reply the caller waits for
// in place, for the request time-out.
DWORD WaitTimeFor(const HttpRequestParam& r) {
  if (!r.callback && r.outputFile.IsEmpty()) return r.timeout;
  if (r.timeout == 0 || r.timeout == INFINITE) return INFINITE;
  HttpTransferLimits limits = GetHttpTransferLimits();
  uint64_t wait = uint64_t(r.timeout) * limits.overallFactor + limits.waitGraceMs;
  return DWORD(std::min<uint64_t>(wait, 0xFFFFFFFEu));
}

// The result of a download: the part file becomes the target only for a whole 2xx reply
// with a body, and is removed otherwise (an empty body is no file: it fails and never
// replaces the one there).
uint32_t FinishDownload(HttpTransfer* t, uint32_t code) {
  if (t->partFile.empty()) return code;
  if (HttpTransferSucceeded(t) && t->data.receivedTotal == 0) code = NET_ERROR_HTTP_INVALID_SERVER_RESPONSE;
  if (code == NET_OK && HttpTransferSucceeded(t)) {
    if (rename(t->partFile.c_str(), t->targetFile.c_str()) == 0) return code;
    code = errno == EACCES || errno == EPERM ? NET_ERROR_ACCESS_DENIED : NET_ERROR_GEN_FAILURE;
  }
  unlink(t->partFile.c_str());
  return code;
}

void CopyTransferData(HttpTransfer* t, CNetTransfer& n) {
  t->data.inputLength = DWORD(n.InputLength());
  t->data.inputCopy = n.InputCopy().empty() ? nullptr : reinterpret_cast<const BYTE*>(n.InputCopy().data());
  t->data.inputPosition = DWORD(n.InputPosition());
  t->data.replyBuffer = n.ReplyBuffer();
  t->data.replyCapacity = DWORD(n.ReplyCapacity());
  t->data.replyLength = DWORD(n.ReplyLength());
  t->data.receivedTotal = DWORD(n.ReceivedTotal());
  t->data.growable = n.ReplyGrowable() ? 1 : 0;
}

}  // namespace

void SetHttpTransferLimits(const HttpTransferLimits& limits) {
  std::lock_guard<std::mutex> lock(gLimitsMutex);
  gLimits = limits;
}

HttpTransferLimits GetHttpTransferLimits() {
  std::lock_guard<std::mutex> lock(gLimitsMutex);
  return gLimits;
}

// A transfer counts as done only when the engine finished it, the reply came whole and its
// status was 2xx. The code then tells a status or a cut-off apart from other failures.
bool HttpTransferSucceeded(const HttpTransfer* t) {
  return t && t->code == NET_OK && t->httpStatus >= 200 && t->httpStatus < 300;
}

HttpTransfer* CHttpTransfers::AcquireTransfer(const HttpRequestParam& request) {
  if (IsStopped()) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  HttpTransfer* t = new HttpTransfer();
  t->owner = this;
  t->method = request.method;
  t->waitTime = WaitTimeFor(request);
  t->cancelEvent = request.cancelEvent;
  t->callback = request.callback;
  t->userData = request.userData;
  t->completionEvent = CreateEvent(nullptr, FALSE, FALSE, nullptr);
  if (!t->completionEvent) {
    delete t;
    return nullptr;
  }
  // In flight from its set-up to its completion (a release without a run completes it too).
  m_inFlight.fetch_add(1);
  uint32_t error = 0;
  // The completion works on the transfer it is handed, never on t->net.
  NetRequest net = MakeNetRequest(request);
  if (!net.outputFile.empty()) {
    t->partFile = net.outputFile;
    t->targetFile = GbkToUtf8(request.outputFile.str());
  }
  net.progress = [t](uint64_t received) { t->owner->OnTransferProgress(t, DWORD(received)); };
  t->net = m_session.Prepare(net, [t](uint32_t code, CNetTransfer& n) {
    CopyTransferData(t, n);
    t->httpStatus = n.HttpStatus();
    t->code = code == NET_OK && n.Truncated() ? uint32_t(NET_ERROR_INTERNET_CONNECTION_ABORTED) : code;
    if (t->code == NET_OK && (t->httpStatus < 200 || t->httpStatus >= 300))
      t->code = NET_ERROR_HTTP_INVALID_SERVER_RESPONSE;
    t->code = FinishDownload(t, t->code);
    t->data.replyTooLarge = t->code == NET_ERROR_FILE_TOO_LARGE ? 1 : 0;
    t->data.httpStatus = int32_t(t->httpStatus);
    t->data.cutShort = t->code == NET_ERROR_INTERNET_CONNECTION_ABORTED || t->code == NET_ERROR_INTERNET_CONNECTION_RESET ||
                               t->code == NET_ERROR_INTERNET_TIMEOUT
                           ? 1
                           : 0;
    code = t->code;
    t->redirect = n.RedirectAddress().c_str();
    if (t->callback) {
      try {
        t->callback(int32_t(code), &t->data, t->userData);
      } catch (...) {
        // A callback's exception ends with the callback.
      }
    }
    SetEvent(t->completionEvent);
    t->owner->m_inFlight.fetch_sub(1);
  }, &error);
  if (!t->net) {
    m_inFlight.fetch_sub(1);
    CloseHandle(t->completionEvent);
    delete t;
    SetLastError(error);
    return nullptr;
  }
  return t;
}

// A transfer that is waited for runs on the waiting thread itself; one that is not goes to
// the session's engine. The wait ends as Wait's does: finished (0; finished beats a
// cancel), the cancel event (1) or the wait time (258).
int CHttpTransfers::RunTransfer(HttpTransfer* transfer, int wait) {
  if (!transfer) return -1;
  if (!wait) {
    m_session.Launch(transfer->net);
    return 192;
  }
  HANDLE cancel = transfer->cancelEvent;
  std::function<bool()> cancelled;
  if (cancel) cancelled = [cancel] { return WaitForSingleObject(cancel, 0) == WAIT_OBJECT_0; };
  return m_session.RunHere(transfer->net, cancelled, transfer->waitTime);
}

int CHttpTransfers::Wait(HttpTransfer* transfer) {
  HANDLE handles[2] = {transfer->completionEvent, transfer->cancelEvent};
  DWORD count = transfer->cancelEvent ? 2 : 1;
  DWORD r = WaitForMultipleObjects(count, handles, FALSE, transfer->waitTime);
  if (r == WAIT_OBJECT_0) return 0;
  if (r == WAIT_OBJECT_0 + 1) return 1;
  if (r == WAIT_TIMEOUT) return 258;
  return -1;
}

void CHttpTransfers::ReleaseTransfer(HttpTransfer* transfer) {
  if (!transfer) return;
  // Returns only once the engine has let go: no callback and no buffer write after this.
  m_session.Release(transfer->net);
  CloseHandle(transfer->completionEvent);
  delete transfer;
}
