// Single HTTP transfers for the marketplace client: a transfer record per attempt, started
// on the network session, waited for on its completion event (or a cancel event) and
// released when the caller is done with its reply.
#pragma once

#include "platform/base/String.h"
#include "platform/base/WinTypes.h"
#include "platform/net/NetSession.h"

#include <atomic>

// The part of a transfer that completion callbacks see; valid only during the callback (or
// until the transfer is released).
struct HttpTransferData {
  HANDLE inputFile = INVALID_HANDLE_VALUE;   // never a handle here: files are the engine's
  HANDLE outputFile = INVALID_HANDLE_VALUE;
  DWORD inputLength = 0;
  const BYTE* inputCopy = nullptr;
  DWORD inputPosition = 0;
  char* replyBuffer = nullptr;
  DWORD replyCapacity = 0;
  DWORD replyLength = 0;
  DWORD receivedTotal = 0;
  int growable = 0;
  int replyTooLarge = 0;   // the reply passed the request's cap: what is here is cut short
  // How the reply came: its HTTP status (0 when none was read), and whether the connection
  // ended before the reply was whole (a reply cut short by the network, not by the cap).
  int32_t httpStatus = 0;
  int32_t cutShort = 0;
};

// Completion callback of a request: (code, transfer data or NULL, user data).
typedef int32_t (*HttpRequestCallback)(int32_t code, HttpTransferData* data, void* userData);

enum { HTTP_METHOD_GET = 1, HTTP_METHOD_POST = 2 };

struct HttpRequestParam {
  int32_t method = 0;
  CString host;
  CString path;
  CString referrer;
  CString headers;        // extra request header lines joined by "\r\n"
  CString cookie;         // own cookie header; replaces the session's cookies
  CString user;
  CString password;
  int32_t port = 0;       // 0: the scheme's default
  CString inputFile;      // GBK path
  CString outputFile;     // GBK path
  int32_t https = 0;
  int32_t httpsOnly = 0;  // the request and every redirect over https, else it fails
  CString caFile;         // GBK path of the trusted certificate authorities; empty: the system's
  uint64_t maxReplyBytes = 0;  // a longer reply fails the transfer (0: no cap)
  DWORD timeout = 0;      // milliseconds the waiter waits for a transfer
  int32_t deleteInputFile = 0;
  const char* body = nullptr;
  int32_t bodyLength = 0;
  char* replyBuffer = nullptr;
  DWORD replyCapacity = 0;
  HANDLE cancelEvent = nullptr;
  HttpRequestCallback callback = nullptr;
  void* userData = nullptr;
  // A call that creates something on the marketplace: once its request may have been
  // written it is never sent again, whatever came back.
  int32_t onceOnly = 0;
  // An address that came from outside data (a foreign picture of a description): it and
  // every redirect reach only the open web (platform/net/NetDestinationGuard.h), and its
  // reply is cut off sooner when slow (HttpTransferLimits::outsideLowSpeedMs).
  int32_t outsideAddress = 0;
};

class CHttpTransfers;

// Limits every transfer gets from its request time-out, beside the session's inactivity
// limits: the engine ends a transfer whose reply moves slower than lowSpeedBytesPerSecond
// for the request time-out, and every transfer after overallFactor times the request
// time-out; a waiter that waits for the whole transfer (a callback or a download) waits that
// long plus waitGraceMs, never for ever. A slow download that keeps moving finishes within
// the overall limit. Tests make them small (or, to show that a press and not a limit ended a
// transfer, far beyond their waits).
struct HttpTransferLimits {
  uint32_t overallFactor = 4;
  uint32_t lowSpeedBytesPerSecond = 1024;
  uint32_t waitGraceMs = 5000;
  // A transfer of an outside address fails once slower than lowSpeedBytesPerSecond for this
  // long (or the request time-out, when shorter): a picture that drips holds no run. The
  // outside fetches of xnet::CHttp::GetOutsideUrl keep the same limit (in whole seconds).
  uint32_t outsideLowSpeedMs = 30000;
};
void SetHttpTransferLimits(const HttpTransferLimits& limits);
HttpTransferLimits GetHttpTransferLimits();

struct HttpTransfer {
  CHttpTransfers* owner = nullptr;
  CNetTransfer* net = nullptr;
  HANDLE completionEvent = nullptr;
  HttpTransferData data;
  int method = 0;
  DWORD waitTime = 0;
  HANDLE cancelEvent = nullptr;
  HttpRequestCallback callback = nullptr;
  void* userData = nullptr;
  CString redirect;       // the last redirect address, once finished
  uint32_t code = 0;      // the transfer's own result code, once finished
  long httpStatus = 0;    // the last response's status, once finished
  // A download goes to a file beside the target, moved over it only when the transfer
  // finished whole with a 2xx status; otherwise removed, and code tells why it failed.
  std::string targetFile;  // UTF-8
  std::string partFile;    // UTF-8
};

class CHttpTransfers {
 public:
  CHttpTransfers() = default;
  virtual ~CHttpTransfers();

  // Opens the session with the agent given; each non-zero time-out in milliseconds. The
  // proxy argument is accepted as WinINet's callers pass it: proxies are never used. 0 or -1.
  int Init(const char* proxy, DWORD connectTimeout, DWORD sendTimeout, DWORD receiveTimeout,
           const char* agent = "top-sdk-c");
  void CloseSession();
  bool HasSession() const { return m_session.IsOpen(); }
  // Set once the session is closed (or before it was opened) or SetStopped was called: no
  // transfer is set up then.
  bool IsStopped() const { return m_stopped.load() || !m_session.IsOpen(); }
  // From now on no new transfer starts (the program is on its way out); transfers already
  // running finish. Any thread.
  void SetStopped() { m_stopped = true; }

  HttpTransfer* AcquireTransfer(const HttpRequestParam& request);
  // -1 for NULL; with the wait flag the wait's result, else 192 at once.
  int RunTransfer(HttpTransfer* transfer, int wait);
  // 0 finished, 1 cancelled, 258 timed out, -1 the wait failed.
  int Wait(HttpTransfer* transfer);
  void ReleaseTransfer(HttpTransfer* transfer);

  // Transfers started and not yet finished; the exit command asks before it leaves them.
  int32_t InFlightCount() const { return m_inFlight.load(); }

 protected:
  // Called on the engine's thread while reply bytes arrive, with all the transfer has
  // received so far. An owner that overrides it closes the session in its own destructor,
  // so no call reaches it half destroyed.
  virtual void OnTransferProgress(HttpTransfer* transfer, DWORD receivedSoFar) {}

  CNetSession m_session;
  std::atomic<int32_t> m_inFlight{0};
  std::atomic<bool> m_stopped{false};
};

// True when a finished transfer brought a whole reply with a 2xx status.
bool HttpTransferSucceeded(const HttpTransfer* transfer);

// The address of a request: scheme, host, port (when not 0) and path.
std::string MakeRequestUrl(const HttpRequestParam& request);
