#include "platform/net/NetSession.h"

#include "platform/net/NetDestinationGuard.h"
#include "platform/net/WorkWhileWaiting.h"

#include <algorithm>
#include <cerrno>
#include <condition_variable>  // std::chrono; <chrono> holds a literal GBK cannot encode
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

#include <curl/curl.h>
#include <openssl/crypto.h>

namespace {

int64_t NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

void GlobalInitOnce() {
  static std::once_flag once;
  std::call_once(once, [] {
    // OpenSSL frees its locks at exit, but a transfer thread that has just ended may still be
    // releasing its per-thread state under them (a thread's handle is signalled before the
    // thread's last clean-up has run): the process leaves the library as it is.
    OPENSSL_init_crypto(OPENSSL_INIT_NO_ATEXIT, nullptr);
    curl_global_init(CURL_GLOBAL_DEFAULT);
  });
}

uint32_t ErrnoToCode(int e) {
  switch (e) {
    // Every file the engine opens is created when missing, so a missing name is a folder.
    case ENOENT:
    case ENOTDIR: return 3;
    case EACCES: case EPERM: case EROFS: return NET_ERROR_ACCESS_DENIED;
    case ENOMEM: return NET_ERROR_NOT_ENOUGH_MEMORY;
    case ENOSPC: return 112;
    default: return NET_ERROR_GEN_FAILURE;
  }
}

bool HasScheme(const std::string& url, const char* scheme) {
  size_t n = strlen(scheme);
  return url.size() > n && strncasecmp(url.c_str(), scheme, n) == 0;
}

void ShareLock(CURL*, curl_lock_data data, curl_lock_access, void* user) {
  static_cast<std::mutex*>(user)[int(data) % 8].lock();
}

void ShareUnlock(CURL*, curl_lock_data data, void* user) {
  static_cast<std::mutex*>(user)[int(data) % 8].unlock();
}

// The engine's transfers that are inside the multi handle; touched by the engine thread only.
thread_local std::set<CNetTransfer*>* tActive = nullptr;

// The multi handle of a thread that runs its own transfers (RunHere): its connections stay
// open for the thread's next request. Freed when the thread ends.
class CThreadMulti {
 public:
  ~CThreadMulti() {
    if (multi_) curl_multi_cleanup(multi_);
  }
  CURLM* Get() {
    if (!multi_) multi_ = curl_multi_init();
    return multi_;
  }

 private:
  CURLM* multi_ = nullptr;
};
thread_local CThreadMulti tThreadMulti;

// How often a transfer run on its own thread looks at its cancel and the session's close.
constexpr int64_t kRunHereCheckMs = 5;

}  // namespace

struct NetTransferAccess {
  static uint32_t MapResult(CNetTransfer* t, CURLcode rc) {
    if (rc != CURLE_OK && t->refusedDestination_.load()) return NET_ERROR_ACCESS_DENIED;
    switch (rc) {
      case CURLE_OK:
        return NET_OK;
      case CURLE_PARTIAL_FILE:
        // A truncated body (the server closed before the announced length) is handed over
        // as it arrived, like every other reply: the reader decides what it is worth.
        t->truncated_ = true;
        return NET_OK;
      case CURLE_FILESIZE_EXCEEDED: return NET_ERROR_FILE_TOO_LARGE;
      case CURLE_WRITE_ERROR:
        if (t->tooLarge_) return NET_ERROR_FILE_TOO_LARGE;
        if (t->outOfMemory_) return NET_ERROR_NOT_ENOUGH_MEMORY;
        return t->writeFailed_ ? 112u : uint32_t(NET_ERROR_GEN_FAILURE);
      case CURLE_OPERATION_TIMEDOUT: return NET_ERROR_INTERNET_TIMEOUT;
      case CURLE_ABORTED_BY_CALLBACK:
        if (t->resendRefused_) return NET_ERROR_INTERNET_CONNECTION_RESET;
        return t->timedOut_ ? NET_ERROR_INTERNET_TIMEOUT : NET_ERROR_OPERATION_ABORTED;
      case CURLE_COULDNT_RESOLVE_HOST: return NET_ERROR_INTERNET_NAME_NOT_RESOLVED;
      case CURLE_COULDNT_CONNECT: return NET_ERROR_INTERNET_CANNOT_CONNECT;
      case CURLE_GOT_NOTHING:
      case CURLE_WEIRD_SERVER_REPLY: return NET_ERROR_HTTP_INVALID_SERVER_RESPONSE;
      case CURLE_SEND_ERROR:
      case CURLE_RECV_ERROR: return NET_ERROR_INTERNET_CONNECTION_RESET;
      case CURLE_PEER_FAILED_VERIFICATION:
      case CURLE_SSL_CONNECT_ERROR:
      case CURLE_SSL_CERTPROBLEM:
      case CURLE_SSL_CACERT_BADFILE: return NET_ERROR_INTERNET_SECURITY_FAILURE;
      case CURLE_UNSUPPORTED_PROTOCOL: return NET_ERROR_INTERNET_UNRECOGNIZED_SCHEME;
      case CURLE_URL_MALFORMAT: return NET_ERROR_INTERNET_INVALID_URL;
      case CURLE_TOO_MANY_REDIRECTS: return NET_ERROR_HTTP_REDIRECT_FAILED;
      case CURLE_READ_ERROR: return NET_ERROR_GEN_FAILURE;
      case CURLE_OUT_OF_MEMORY: return NET_ERROR_NOT_ENOUGH_MEMORY;
      default: return NET_ERROR_INTERNET_INTERNAL_ERROR;
    }
  }
};

CNetSession::~CNetSession() { Close(); }

bool CNetSession::Open(const NetTimeouts& timeouts, const std::string& userAgent) {
  if (open_.load()) return true;
  GlobalInitOnce();
  CURLM* multi = curl_multi_init();
  CURLSH* share = curl_share_init();
  if (!multi || !share) {
    if (multi) curl_multi_cleanup(multi);
    if (share) curl_share_cleanup(share);
    return false;
  }
  // Transfers are set up and freed on the callers' threads while the engine runs others, so
  // the share (its cookies and its count of users) is locked.
  curl_share_setopt(share, CURLSHOPT_LOCKFUNC, &ShareLock);
  curl_share_setopt(share, CURLSHOPT_UNLOCKFUNC, &ShareUnlock);
  curl_share_setopt(share, CURLSHOPT_USERDATA, shareLocks_);
  curl_share_setopt(share, CURLSHOPT_SHARE, CURL_LOCK_DATA_COOKIE);
  multi_ = multi;
  share_ = share;
  timeouts_ = timeouts;
  userAgent_ = userAgent;
  stopping_ = false;
  open_ = true;
  engine_ = std::thread([this] { EngineLoop(); });
  return true;
}

void CNetSession::Close() {
  if (!engine_.joinable()) return;
  stopping_ = true;
  curl_multi_wakeup(static_cast<CURLM*>(multi_));
  engine_.join();
  // Transfers run on their own threads see the close within a few milliseconds and end.
  while (runningHere_.load() > 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  curl_multi_cleanup(static_cast<CURLM*>(multi_));
  curl_share_cleanup(static_cast<CURLSH*>(share_));
  multi_ = nullptr;
  share_ = nullptr;
}

bool CNetSession::Post(Command command) {
  {
    std::lock_guard<std::mutex> lock(commandMutex_);
    if (!open_.load()) return false;
    commands_.push_back(command);
  }
  curl_multi_wakeup(static_cast<CURLM*>(multi_));
  return true;
}

CNetTransfer* CNetSession::Prepare(const NetRequest& request, CNetTransfer::CompletionFn completion,
                                   uint32_t* error) {
  uint32_t dummy;
  if (!error) error = &dummy;
  *error = 0;
  if (!open_.load()) {
    *error = NET_ERROR_INVALID_HANDLE;
    return nullptr;
  }
  if ((!HasScheme(request.url, "http://") || request.httpsOnly) && !HasScheme(request.url, "https://")) {
    *error = NET_ERROR_INTERNET_UNRECOGNIZED_SCHEME;
    return nullptr;
  }
  CNetTransfer* t = new CNetTransfer();
  t->session_ = this;
  t->completion_ = std::move(completion);
  t->progress_ = request.progress;
  t->maxReplyBytes_ = request.maxReplyBytes;

  if (request.post && !request.inputFile.empty()) {
    int fd = open(request.inputFile.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC, 0644);
    struct stat st;
    if (fd < 0 || fstat(fd, &st) != 0) {
      *error = ErrnoToCode(errno);
      if (fd >= 0) close(fd);
      delete t;
      return nullptr;
    }
    t->inputFile_ = fdopen(fd, "rb");
    t->inputLength_ = static_cast<uint64_t>(st.st_size);
  } else if (request.post && request.body && request.bodyLength > 0) {
    const char* b = static_cast<const char*>(request.body);
    t->inputCopy_.assign(b, b + request.bodyLength);
    t->inputLength_ = request.bodyLength;
  }
  if (!request.outputFile.empty()) {
    t->outputFile_ = fopen(request.outputFile.c_str(), "w+be");
    if (!t->outputFile_) {
      *error = ErrnoToCode(errno);
      delete t;
      return nullptr;
    }
  } else if (request.replyBuffer) {
    t->replyBuffer_ = request.replyBuffer;
    t->replyCapacity_ = request.replyCapacity;
  } else {
    t->replyBuffer_ = static_cast<char*>(calloc(4096, 1));
    if (!t->replyBuffer_) {
      *error = NET_ERROR_NOT_ENOUGH_MEMORY;
      delete t;
      return nullptr;
    }
    t->replyCapacity_ = 4095;
    t->growable_ = true;
  }
  if (!ConfigureEasy(t, request)) {
    *error = NET_ERROR_INTERNET_INTERNAL_ERROR;
    delete t;
    return nullptr;
  }
  return t;
}

CNetTransfer* CNetSession::Start(const NetRequest& request, CNetTransfer::CompletionFn completion,
                                 uint32_t* error) {
  uint32_t dummy;
  if (!error) error = &dummy;
  CNetTransfer* t = Prepare(request, std::move(completion), error);
  if (t && !Launch(t)) {
    *error = NET_ERROR_INVALID_HANDLE;
    delete t;
    return nullptr;
  }
  return t;
}

bool CNetSession::Launch(CNetTransfer* t) {
  t->launched_ = true;
  if (Post(Command{Command::Add, t, nullptr, nullptr, nullptr})) return true;
  t->launched_ = false;
  return false;
}

void CNetSession::CountRunning(CNetTransfer* t) {
  if (t->counted_) return;
  t->counted_ = true;
  running_.fetch_add(1);
}

int CNetSession::RunHere(CNetTransfer* t, const std::function<bool()>& cancelled, uint32_t waitMs) {
  runningHere_.fetch_add(1);
  struct Leave {
    std::atomic<int>& count;
    ~Leave() { count.fetch_sub(1); }
  } leave{runningHere_};
  CURL* easy = static_cast<CURL*>(t->easy_);
  CURLM* m = tThreadMulti.Get();
  // A request cancelled before it starts never leaves: a reply that beats the next check could
  // otherwise pass for one the caller still wanted.
  if (cancelled && cancelled()) {
    CountRunning(t);
    return 1;
  }
  // A closed session ends its transfers as the engine does when it closes.
  if (stopping_.load() || !open_.load() || !m || curl_multi_add_handle(m, easy) != CURLM_OK) {
    CountRunning(t);
    FinishTransfer(t, stopping_.load() || !open_.load() ? NET_ERROR_OPERATION_ABORTED
                                                         : NET_ERROR_INTERNET_INTERNAL_ERROR);
    return 0;
  }
  CountRunning(t);
  int64_t now = NowMs();
  t->lastActivityMs_ = now;
  int64_t deadline = waitMs == 0xFFFFFFFFu ? -1 : now + int64_t(waitMs);
  for (;;) {
    int still = 0;
    curl_multi_perform(m, &still);
    int queued = 0;
    while (CURLMsg* msg = curl_multi_info_read(m, &queued)) {
      if (msg->msg != CURLMSG_DONE || msg->easy_handle != easy) continue;
      CURLcode rc = msg->data.result;
      curl_multi_remove_handle(m, easy);
      FinishTransfer(t, NetTransferAccess::MapResult(t, rc));
      return 0;
    }
    int result = stopping_.load() ? 0 : cancelled && cancelled() ? 1 : -1;
    now = NowMs();
    if (result < 0 && deadline >= 0 && now >= deadline) result = 258;
    if (result >= 0) {
      curl_multi_remove_handle(m, easy);
      if (result == 0) FinishTransfer(t, NET_ERROR_OPERATION_ABORTED);
      return result;
    }
    // The reply takes a while: the thread's pending work goes first, and the poll that follows
    // finds the reply that came meanwhile.
    CWorkWhileWaiting::RunPending();
    int64_t wait = kRunHereCheckMs;
    if (deadline >= 0) wait = std::max<int64_t>(0, std::min(wait, deadline - NowMs()));
    curl_multi_poll(m, nullptr, 0, int(wait), nullptr);
  }
}

bool CNetSession::ConfigureEasy(CNetTransfer* t, const NetRequest& r) {
  CURL* e = curl_easy_init();
  if (!e) return false;
  t->easy_ = e;
  curl_easy_setopt(e, CURLOPT_PRIVATE, t);
  curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
  if (curl_easy_setopt(e, CURLOPT_URL, r.url.c_str()) != CURLE_OK) return false;
  const char* schemes = r.httpsOnly ? "https" : "http,https";
  curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, schemes);
  curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, schemes);
  curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(e, CURLOPT_MAXREDIRS, 10L);
  curl_easy_setopt(e, CURLOPT_PROXY, "");  // never a proxy from the environment
  curl_easy_setopt(e, CURLOPT_HTTP_CONTENT_DECODING, 0L);
  curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
  if (!r.caFile.empty() && curl_easy_setopt(e, CURLOPT_CAINFO, r.caFile.c_str()) != CURLE_OK) return false;
  if (r.maxReplyBytes) curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(r.maxReplyBytes));
  if (!userAgent_.empty()) curl_easy_setopt(e, CURLOPT_USERAGENT, userAgent_.c_str());
  if (!r.referrer.empty()) curl_easy_setopt(e, CURLOPT_REFERER, r.referrer.c_str());
  if (!r.user.empty()) curl_easy_setopt(e, CURLOPT_USERNAME, r.user.c_str());
  if (!r.password.empty()) curl_easy_setopt(e, CURLOPT_PASSWORD, r.password.c_str());
  if (timeouts_.connectMs) curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, long(timeouts_.connectMs));
  if (r.overallMs) curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, long(r.overallMs));
  if (r.sendOnce) {
    // Only a connection used a moment ago is taken; the engine's checks of it before it is
    // taken leave a server's close in between as the one way it dies unanswered.
    curl_easy_setopt(e, CURLOPT_MAXAGE_CONN, 1L);
    curl_easy_setopt(e, CURLOPT_PREREQFUNCTION, &CNetSession::OnSend);
    curl_easy_setopt(e, CURLOPT_PREREQDATA, t);
  }
  if (r.outsideAddress && !GuardOutsideDestinations(e, &t->refusedDestination_)) return false;
  if (r.lowSpeedBytesPerSecond && r.lowSpeedMs) {
    curl_easy_setopt(e, CURLOPT_LOW_SPEED_LIMIT, long(r.lowSpeedBytesPerSecond));
    curl_easy_setopt(e, CURLOPT_LOW_SPEED_TIME, NetLowSpeedSeconds(r.lowSpeedMs));
  }

  curl_slist* headers = nullptr;
  for (const std::string& h : r.headers) headers = curl_slist_append(headers, h.c_str());
  headers = curl_slist_append(headers, "Expect:");
  if (!r.cookieHeader.empty()) {
    headers = curl_slist_append(headers, r.cookieHeader.c_str());
  } else {
    curl_easy_setopt(e, CURLOPT_SHARE, static_cast<CURLSH*>(share_));
    curl_easy_setopt(e, CURLOPT_COOKIEFILE, "");
  }
  t->headerList_ = headers;
  curl_easy_setopt(e, CURLOPT_HTTPHEADER, headers);

  if (r.post) {
    curl_easy_setopt(e, CURLOPT_POST, 1L);
    curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(t->inputLength_));
    if (t->inputFile_) {
      curl_easy_setopt(e, CURLOPT_READFUNCTION, &CNetSession::OnRead);
      curl_easy_setopt(e, CURLOPT_READDATA, t);
      curl_easy_setopt(e, CURLOPT_SEEKFUNCTION, &CNetSession::OnSeek);
      curl_easy_setopt(e, CURLOPT_SEEKDATA, t);
    } else {
      // The engine's own copy goes out as it is: no read callback, no upload buffer.
      curl_easy_setopt(e, CURLOPT_POSTFIELDS, t->inputCopy_.empty() ? "" : t->inputCopy_.data());
    }
  } else {
    curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
  }
  curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &CNetSession::OnWrite);
  curl_easy_setopt(e, CURLOPT_WRITEDATA, t);
  curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, &CNetSession::OnHeader);
  curl_easy_setopt(e, CURLOPT_HEADERDATA, t);
  curl_easy_setopt(e, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(e, CURLOPT_XFERINFOFUNCTION, &CNetSession::OnProgress);
  curl_easy_setopt(e, CURLOPT_XFERINFODATA, t);
  return true;
}

size_t CNetSession::OnWrite(char* data, size_t size, size_t n, void* user) {
  CNetTransfer* t = static_cast<CNetTransfer*>(user);
  size_t bytes = size * n;
  t->StoreChunk(data, bytes);
  if (t->writeFailed_) return 0;
  if (t->progress_ && bytes) t->progress_(t->receivedTotal_);
  return bytes;
}

size_t CNetSession::OnRead(char* data, size_t size, size_t n, void* user) {
  CNetTransfer* t = static_cast<CNetTransfer*>(user);
  size_t want = size * n;
  uint64_t left = t->inputLength_ - t->inputPosition_;
  if (want > left) want = size_t(left);
  if (want == 0) return 0;
  size_t got;
  if (t->inputFile_) {
    got = fread(data, 1, want, t->inputFile_);
    if (got == 0) return CURL_READFUNC_ABORT;
  } else {
    memcpy(data, t->inputCopy_.data() + t->inputPosition_, want);
    got = want;
  }
  t->inputPosition_ += got;
  return got;
}

// A redirect that keeps the method (307, 308) sends the body again from its start.
int CNetSession::OnSeek(void* user, int64_t offset, int origin) {
  CNetTransfer* t = static_cast<CNetTransfer*>(user);
  if (origin != SEEK_SET || offset < 0 || uint64_t(offset) > t->inputLength_)
    return CURL_SEEKFUNC_CANTSEEK;
  if (t->inputFile_ && fseeko(t->inputFile_, off_t(offset), SEEK_SET) != 0) return CURL_SEEKFUNC_FAIL;
  t->inputPosition_ = uint64_t(offset);
  return CURL_SEEKFUNC_OK;
}

// Follows the header lines of every response so the address of each redirect is known;
// relative addresses are resolved against the address that was asked.
// Called each time the engine is about to send the request, on a new or a kept connection.
int CNetSession::OnSend(void* user, char*, char*, int, int) {
  CNetTransfer* t = static_cast<CNetTransfer*>(user);
  long redirects = 0;
  curl_easy_getinfo(static_cast<CURL*>(t->easy_), CURLINFO_REDIRECT_COUNT, &redirects);
  // A redirect asks for a request of its own; the same request again is the engine's repetition.
  if (t->sends_ > 0 && redirects == t->redirectsAtSend_) {
    t->resendRefused_ = true;
    return CURL_PREREQFUNC_ABORT;
  }
  ++t->sends_;
  t->redirectsAtSend_ = redirects;
  return CURL_PREREQFUNC_OK;
}

size_t CNetSession::OnHeader(char* data, size_t size, size_t n, void* user) {
  CNetTransfer* t = static_cast<CNetTransfer*>(user);
  size_t bytes = size * n;
  std::string line(data, bytes);
  while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
  if (line.compare(0, 5, "HTTP/") == 0) {
    size_t sp = line.find(' ');
    t->pendingStatus_ = sp == std::string::npos ? 0 : strtol(line.c_str() + sp + 1, nullptr, 10);
    t->pendingLocation_.clear();
    t->httpStatus_ = t->pendingStatus_;
  } else if (strncasecmp(line.c_str(), "Location:", 9) == 0) {
    size_t v = line.find_first_not_of(" \t", 9);
    t->pendingLocation_ = v == std::string::npos ? std::string() : line.substr(v);
  } else if (line.empty() && t->pendingStatus_ >= 300 && t->pendingStatus_ < 400 &&
             !t->pendingLocation_.empty()) {
    char* base = nullptr;
    curl_easy_getinfo(static_cast<CURL*>(t->easy_), CURLINFO_EFFECTIVE_URL, &base);
    std::string resolved = t->pendingLocation_;
    CURLU* u = curl_url();
    if (u && base && curl_url_set(u, CURLUPART_URL, base, 0) == CURLUE_OK &&
        curl_url_set(u, CURLUPART_URL, t->pendingLocation_.c_str(), 0) == CURLUE_OK) {
      char* full = nullptr;
      if (curl_url_get(u, CURLUPART_URL, &full, 0) == CURLUE_OK) {
        resolved = full;
        curl_free(full);
      }
    }
    if (u) curl_url_cleanup(u);
    // Very long addresses are not kept; an earlier, shorter one stays.
    if (!resolved.empty() && resolved.size() < 1024) {
      std::lock_guard<std::mutex> lock(t->mutex_);
      t->redirect_ = resolved;
    }
  }
  return bytes;
}

// The send and receive time-outs are inactivity limits: the transfer fails only when no
// byte has moved for that long.
int CNetSession::OnProgress(void* user, int64_t, int64_t dlNow, int64_t ulTotal, int64_t ulNow) {
  CNetTransfer* t = static_cast<CNetTransfer*>(user);
  const NetTimeouts& to = t->session_->timeouts_;
  int64_t now = NowMs();
  if (dlNow != t->lastDown_ || ulNow != t->lastUp_) {
    t->lastDown_ = dlNow;
    t->lastUp_ = ulNow;
    t->lastActivityMs_ = now;
    return 0;
  }
  bool sending = uint64_t(ulNow) < t->inputLength_ || (ulTotal > 0 && ulNow < ulTotal);
  uint32_t limit = sending ? to.sendMs : to.receiveMs;
  if (limit && now - t->lastActivityMs_ > int64_t(limit)) {
    t->timedOut_ = true;
    return 1;
  }
  return 0;
}

void CNetSession::FinishTransfer(CNetTransfer* t, uint32_t code) {
  if (!t->inputFile_ && t->easy_) {
    curl_off_t sent = 0;
    curl_easy_getinfo(static_cast<CURL*>(t->easy_), CURLINFO_SIZE_UPLOAD_T, &sent);
    t->inputPosition_ = std::min<uint64_t>(uint64_t(sent), t->inputLength_);
  }
  // A finished transfer no longer holds the session's cookies, so the session can close
  // before the transfer is released.
  if (t->easy_) curl_easy_setopt(static_cast<CURL*>(t->easy_), CURLOPT_SHARE, nullptr);
  if (t->growable_ && t->replyBuffer_) t->replyBuffer_[t->replyLength_] = '\0';
  if (t->outputFile_) fflush(t->outputFile_);
  if (t->completion_) {
    try {
      t->completion_(code, *t);
    } catch (...) {
      // A completion that throws must not take the engine down.
    }
  }
  bool counted = t->counted_;  // t may be gone once it is marked finished
  t->MarkFinished(code);
  if (counted) running_.fetch_sub(1);
}

void CNetSession::DetachTransfer(CNetTransfer* t) {
  if (t->inMulti_) {
    curl_multi_remove_handle(static_cast<CURLM*>(multi_), static_cast<CURL*>(t->easy_));
    t->inMulti_ = false;
    if (tActive) tActive->erase(t);
  }
  if (!t->IsFinished()) FinishTransfer(t, NET_ERROR_OPERATION_ABORTED);
}

void CNetSession::RunCommands() {
  std::deque<Command> batch;
  {
    std::lock_guard<std::mutex> lock(commandMutex_);
    batch.swap(commands_);
  }
  for (Command& c : batch) {
    if (c.kind == Command::Add) {
      CNetTransfer* t = c.transfer;
      CountRunning(t);
      t->lastActivityMs_ = NowMs();
      if (curl_multi_add_handle(static_cast<CURLM*>(multi_), static_cast<CURL*>(t->easy_)) ==
          CURLM_OK) {
        t->inMulti_ = true;
        tActive->insert(t);
      } else {
        FinishTransfer(t, NET_ERROR_INTERNET_INTERNAL_ERROR);
      }
    } else {
      DetachTransfer(c.transfer);
      std::lock_guard<std::mutex> lock(*c.doneMutex);
      *c.done = true;
      c.doneCv->notify_all();
    }
  }
}

void CNetSession::EngineLoop() {
  engineId_ = std::this_thread::get_id();
  std::set<CNetTransfer*> active;
  tActive = &active;
  CURLM* m = static_cast<CURLM*>(multi_);
  while (true) {
    RunCommands();
    if (stopping_.load()) break;
    int still = 0;
    curl_multi_perform(m, &still);
    int queued = 0;
    while (CURLMsg* msg = curl_multi_info_read(m, &queued)) {
      if (msg->msg != CURLMSG_DONE) continue;
      CNetTransfer* t = nullptr;
      curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &t);
      CURLcode rc = msg->data.result;
      curl_multi_remove_handle(m, msg->easy_handle);
      t->inMulti_ = false;
      active.erase(t);
      FinishTransfer(t, NetTransferAccess::MapResult(t, rc));
    }
    curl_multi_poll(m, nullptr, 0, active.empty() ? 1000 : 100, nullptr);
  }
  // Closing: refuse further commands, end what is queued and what runs.
  {
    std::lock_guard<std::mutex> lock(commandMutex_);
    open_ = false;
  }
  RunCommands();
  while (!active.empty()) DetachTransfer(*active.begin());
  tActive = nullptr;
}

void CNetSession::Release(CNetTransfer* transfer) {
  if (!transfer) return;
  if (transfer->IsFinished()) {
    // Already out of the engine (it removes a transfer before reporting it finished).
  } else if (!transfer->launched_) {
    // Never handed to the engine, or stopped by RunHere: nothing else holds it.
    FinishTransfer(transfer, NET_ERROR_OPERATION_ABORTED);
  } else if (std::this_thread::get_id() == engineId_ && engine_.joinable()) {
    DetachTransfer(transfer);
  } else {
    std::mutex m;
    std::condition_variable cv;
    bool done = false;
    if (Post(Command{Command::Remove, transfer, &m, &cv, &done})) {
      std::unique_lock<std::mutex> lock(m);
      cv.wait(lock, [&] { return done; });
    } else {
      // The engine is closing: it ends every transfer it was handed, this one included.
      transfer->WaitFinished(0xFFFFFFFFu);
    }
  }
  delete transfer;
}
