// One HTTP transfer of the network session: the request it carries, where its reply goes,
// and how it ended. Transfers are created by CNetSession::Start and freed by
// CNetSession::Release; everything in between runs on the thread that runs the transfer (the
// session's engine thread, or the thread that called RunHere).
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

// Result codes of a transfer, in the numbering of the Windows network layer the program
// was designed on, so the code above can log and compare them as it always did.
enum : uint32_t {
  NET_OK = 0,
  NET_ERROR_ACCESS_DENIED = 5,
  NET_ERROR_INVALID_HANDLE = 6,
  NET_ERROR_NOT_ENOUGH_MEMORY = 8,
  NET_ERROR_GEN_FAILURE = 31,
  NET_ERROR_FILE_TOO_LARGE = 223,
  NET_ERROR_OPERATION_ABORTED = 995,
  NET_ERROR_INTERNET_TIMEOUT = 12002,
  NET_ERROR_INTERNET_INTERNAL_ERROR = 12004,
  NET_ERROR_INTERNET_INVALID_URL = 12005,
  NET_ERROR_INTERNET_UNRECOGNIZED_SCHEME = 12006,
  NET_ERROR_INTERNET_NAME_NOT_RESOLVED = 12007,
  NET_ERROR_INTERNET_OPERATION_CANCELLED = 12017,
  NET_ERROR_INTERNET_CANNOT_CONNECT = 12029,
  NET_ERROR_INTERNET_CONNECTION_ABORTED = 12030,
  NET_ERROR_INTERNET_CONNECTION_RESET = 12031,
  NET_ERROR_HTTP_INVALID_SERVER_RESPONSE = 12152,
  NET_ERROR_HTTP_REDIRECT_FAILED = 12156,
  NET_ERROR_INTERNET_SECURITY_FAILURE = 12175,
};

// What one transfer sends. Texts are bytes as they go on the wire; file names are UTF-8.
struct NetRequest {
  bool post = false;                  // false: GET
  std::string url;                    // absolute "http://" or "https://" address
  std::vector<std::string> headers;   // extra header lines "Name: value"
  std::string cookieHeader;           // own "Cookie: ..." line; bypasses the session's cookie store
  std::string referrer;
  std::string user;
  std::string password;
  const void* body = nullptr;         // copied by Start
  size_t bodyLength = 0;
  std::string inputFile;              // POST body from this file (its whole length) instead of memory
  std::string outputFile;             // reply into this file, created or replaced
  char* replyBuffer = nullptr;        // caller's reply buffer; replies beyond its capacity are cut
  size_t replyCapacity = 0;
  // Called on the running thread whenever reply bytes arrive, with all received so far.
  std::function<void(uint64_t receivedTotal)> progress;
  // Limits of this transfer besides the session's inactivity limits (0: none). The transfer
  // ends with NET_ERROR_INTERNET_TIMEOUT after overallMs in all, or when fewer than
  // lowSpeedBytesPerSecond moved per second for lowSpeedMs (rounded up to whole seconds, at
  // least two: NetLowSpeedSeconds).
  uint32_t overallMs = 0;
  uint32_t lowSpeedBytesPerSecond = 0;
  uint32_t lowSpeedMs = 0;
  // The request and every redirect over https only: another scheme fails the set-up
  // (NET_ERROR_INTERNET_UNRECOGNIZED_SCHEME), a redirect to one ends the transfer so.
  bool httpsOnly = false;
  // PEM file of the certificate authorities trusted for https; empty: the system's store.
  std::string caFile;
  // A reply body longer than this ends the transfer with NET_ERROR_FILE_TOO_LARGE (0: none).
  uint64_t maxReplyBytes = 0;
  // Sent at most once. It may go over a connection kept from an earlier transfer (one idle
  // for at most a second or so, well within any server's keep-alive), but the engine never
  // sends it a second time, as it otherwise does over a fresh connection when a reused one
  // ends without a byte of reply: the request may have reached the server before it died.
  // The transfer then ends with NET_ERROR_INTERNET_CONNECTION_RESET. A redirect the server
  // answered is followed as for any request.
  bool sendOnce = false;
  // An address that came from outside data: it and every redirect reach only the open web
  // (NetDestinationGuard.h); a refused destination ends the transfer with
  // NET_ERROR_ACCESS_DENIED.
  bool outsideAddress = false;
};

class CNetSession;

class CNetTransfer {
 public:
  // Called once on the running thread when the transfer has ended, whatever the code.
  using CompletionFn = std::function<void(uint32_t code, CNetTransfer& transfer)>;

  CNetTransfer(const CNetTransfer&) = delete;
  CNetTransfer& operator=(const CNetTransfer&) = delete;

  // Reply bytes stored so far: the caller's buffer, the engine's own buffer (NUL-terminated
  // once finished) or nothing when the reply went to a file.
  char* ReplyBuffer() const { return replyBuffer_; }
  size_t ReplyCapacity() const { return replyCapacity_; }
  size_t ReplyLength() const { return replyLength_; }
  uint64_t ReceivedTotal() const { return receivedTotal_; }
  bool ReplyGrowable() const { return growable_; }
  uint64_t InputLength() const { return inputLength_; }
  uint64_t InputPosition() const { return inputPosition_; }
  const std::vector<char>& InputCopy() const { return inputCopy_; }
  // The last address a redirect pointed to (empty when none was followed).
  std::string RedirectAddress() const;
  long HttpStatus() const { return httpStatus_; }
  // True when the body ended before the length its headers announced.
  bool Truncated() const { return truncated_; }

  bool IsFinished() const;
  uint32_t Code() const;
  // Waits for the end of the transfer: 0 when finished, 258 when the time ran out.
  int WaitFinished(uint32_t timeoutMs) const;

 private:
  friend class CNetSession;
  friend struct NetTransferAccess;
  CNetTransfer() = default;
  ~CNetTransfer();

  void StoreChunk(const char* data, size_t n);
  void MarkFinished(uint32_t code);

  CNetSession* session_ = nullptr;
  void* easy_ = nullptr;              // CURL*
  void* headerList_ = nullptr;        // curl_slist*
  CompletionFn completion_;
  std::function<void(uint64_t)> progress_;

  std::vector<char> inputCopy_;
  FILE* inputFile_ = nullptr;
  FILE* outputFile_ = nullptr;
  uint64_t inputLength_ = 0;
  uint64_t inputPosition_ = 0;

  char* replyBuffer_ = nullptr;
  size_t replyCapacity_ = 0;
  size_t replyLength_ = 0;
  uint64_t receivedTotal_ = 0;
  bool growable_ = false;
  bool writeFailed_ = false;
  bool outOfMemory_ = false;
  bool truncated_ = false;
  uint64_t maxReplyBytes_ = 0;
  bool tooLarge_ = false;
  std::atomic<bool> refusedDestination_{false};  // set by the guard of outside addresses
  // A request sent once (NetRequest::sendOnce): the times it went out, at which redirect, and
  // whether the engine's own second sending was refused.
  int sends_ = 0;
  long redirectsAtSend_ = 0;
  bool resendRefused_ = false;

  bool counted_ = false;   // in RunningCount: handed to the engine or run here
  bool launched_ = false;  // handed to the engine, which ends it
  // Inactivity watch: the time bytes last moved, and how much had moved then.
  int64_t lastActivityMs_ = 0;
  int64_t lastUp_ = -1;
  int64_t lastDown_ = -1;
  bool timedOut_ = false;

  // Redirect tracking from the header lines of each response.
  long pendingStatus_ = 0;
  std::string pendingLocation_;
  std::string redirect_;
  long httpStatus_ = 0;

  bool inMulti_ = false;
  mutable std::mutex mutex_;
  mutable std::condition_variable finishedCv_;
  bool finished_ = false;
  uint32_t code_ = 0;
};

// The seconds of libcurl's low-speed window for a limit of ms. libcurl measures a transfer's
// speed once a wall-clock second begins and judges the limit by the last measure, so a
// window of one second ends a transfer whose first bytes came just after a second began
// (the measure taken before them says zero until the next second): the window is two
// measures at least.
inline long NetLowSpeedSeconds(uint64_t ms) {
  long seconds = long((ms + 999) / 1000);
  return seconds < 2 ? 2 : seconds;
}
