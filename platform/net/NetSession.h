// The network session: one libcurl multi handle driven by one engine thread, on which the
// transfers handed to it run. A thread that only waits for its transfer may instead run it
// itself (RunHere), with the session's settings and cookies but on connections of its own,
// which spares the two thread switches of a hand-over. Any thread may start, wait for and
// release transfers.
//
// Behaviour the marketplace client relies on: bodies go out with a known length (never
// chunked, no "Expect: 100-continue"), replies are not decoded, the HTTP status is not
// judged, redirects are followed (only to http and https), cookies are kept for the whole
// session unless a request brings its own cookie header, proxies named in the environment
// are ignored, certificates are checked for https, and the connect, send and receive
// time-outs measure inactivity. A request may add an overall limit and a low-speed
// cut-off of its own, and may be kept to the open web when its address came from outside
// data (NetRequest).
#pragma once

#include "platform/net/NetTransfer.h"

#include <atomic>
#include <deque>
#include <thread>

struct NetTimeouts {
  uint32_t connectMs = 0;   // 0: the library's default
  uint32_t sendMs = 0;      // longest pause while the request goes out; 0: none
  uint32_t receiveMs = 0;   // longest pause while the reply comes in; 0: none
};

class CNetSession {
 public:
  CNetSession() = default;
  ~CNetSession();
  CNetSession(const CNetSession&) = delete;
  CNetSession& operator=(const CNetSession&) = delete;

  // Starts the engine thread. False when the library cannot be set up.
  bool Open(const NetTimeouts& timeouts, const std::string& userAgent);
  // Ends every running transfer (its completion is reported with 995) and the engine
  // thread. Transfers not yet released must still be released afterwards.
  void Close();
  bool IsOpen() const { return open_.load(); }

  // Sets a transfer up and hands it to the engine. Returns null and the failure code in
  // *error when the set-up fails (files that cannot be opened, a closed session, an address
  // that is neither http nor https); the completion is then never called.
  CNetTransfer* Start(const NetRequest& request, CNetTransfer::CompletionFn completion,
                      uint32_t* error);
  // Sets a transfer up as Start does without handing it on: Launch hands it to the engine,
  // RunHere runs it on the calling thread, Release ends it (995) if neither did.
  CNetTransfer* Prepare(const NetRequest& request, CNetTransfer::CompletionFn completion,
                        uint32_t* error);
  // False when the session is closed (the transfer then ends with 995 when released).
  bool Launch(CNetTransfer* transfer);
  // Runs a prepared transfer on the calling thread until it has ended (0; the completion
  // was called there, also with 995 when the session closed meanwhile), cancelled() turned
  // true (1) or waitMs passed (258; 0xFFFFFFFF: no limit). After 1 or 258 the transfer is
  // stopped and not finished: Release reports it with 995. cancelled is asked every few
  // milliseconds and may be empty.
  int RunHere(CNetTransfer* transfer, const std::function<bool()>& cancelled, uint32_t waitMs);

  // Releases a transfer. A transfer still running is aborted first and its completion is
  // reported with 995; when Release returns, the engine no longer touches the transfer,
  // its buffers or its callbacks. Null is ignored. Not to be called from the transfer's own
  // completion.
  void Release(CNetTransfer* transfer);

  // Number of transfers currently inside the engine.
  int RunningCount() const { return running_.load(); }

 private:
  struct Command {
    enum Kind { Add, Remove } kind;
    CNetTransfer* transfer;
    std::mutex* doneMutex;
    std::condition_variable* doneCv;
    bool* done;
  };

  void EngineLoop();
  void RunCommands();
  void FinishTransfer(CNetTransfer* t, uint32_t code);
  void DetachTransfer(CNetTransfer* t);
  // Counts a transfer as running from now on (once).
  void CountRunning(CNetTransfer* t);
  bool Post(Command command);
  bool ConfigureEasy(CNetTransfer* t, const NetRequest& request);

  static size_t OnWrite(char* data, size_t size, size_t n, void* user);
  static size_t OnRead(char* data, size_t size, size_t n, void* user);
  static size_t OnHeader(char* data, size_t size, size_t n, void* user);
  static int OnSeek(void* user, int64_t offset, int origin);
  static int OnSend(void* user, char* remoteIp, char* localIp, int remotePort, int localPort);
  static int OnProgress(void* user, int64_t dlTotal, int64_t dlNow, int64_t ulTotal, int64_t ulNow);

  void* multi_ = nullptr;   // CURLM*
  void* share_ = nullptr;   // CURLSH* holding the session's cookies
  NetTimeouts timeouts_;
  std::string userAgent_;
  std::thread engine_;
  std::thread::id engineId_;
  std::atomic<bool> open_{false};
  std::atomic<bool> stopping_{false};
  std::atomic<int> running_{0};
  std::atomic<int> runningHere_{0};  // RunHere calls under way; Close waits for them
  std::mutex shareLocks_[8];  // one per kind of data libcurl locks in the share
  std::mutex commandMutex_;
  std::deque<Command> commands_;
};
