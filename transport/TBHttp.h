// The marketplace HTTP client: the relay-gateway table, the request forms with their fixed
// headers, up to three attempts per request, three worker pools for queued requests, reply
// classification and logging, and the asynchronous posts that repeat transient replies. A
// read is asked again while its reply comes broken (none, cut, an error page, no known
// shape); a call that creates something on the marketplace (RequestParams.h,
// IsOnceOnlyRequest) is sent again only when its connection was never made, and repeated
// after the platform's answers its class allows (CallRepeat).
#pragma once

#include "foundation/MultiWorkThread.h"
#include "foundation/XmlTree.h"
#include "transport/HttpTransfers.h"
#include "transport/RequestParams.h"

#include <functional>
#include <map>
#include <string>

// Settings of the client. The numbers of the first block come from "tbsystem.ini" [system];
// the addresses from [gateway] (values of the installation); the pauses and time-outs stay at
// the program's built-in values unless a test makes them short.
struct CTBHttpSettings {
  int threads = 0;              // multhreadnum: threads of pools 1 and 2; 0: twice the processors
  // [system] https: 1 (the default) speaks https to the gateways; 0 sends the seller's
  // session, the signatures and the buyers' data in the clear, and is logged once as unsafe
  // (the demo marketplace and the tests' fake on loopback choose it in their own settings).
  int https = 1;
  int repetitions = 9999;       // http_post_repetitions_num
  CString relayHost[3] = {"gw0.merchora.net", "gw1.merchora.net", "gw2.merchora.net"};
  CString fixedHost = "api.merchora.net";
  CString kepHost = "api.merchora.net";
  CString mockHost = "mock.merchora.net";
  int gatewayPort = 30002;
  int gatewayHttpsPort = 30004;
  int mockPort = 30001;
  DWORD requestTimeout = 300000;   // wait for one transfer; its limits derive from it (HttpTransferLimits)
  // A method's own wait instead of requestTimeout. The program sets none: a test of one call's
  // time-out makes that call's wait short without racing every other call against it.
  std::map<std::string, DWORD> methodTimeouts;
  DWORD sessionTimeout = 240000;   // connect, send and receive inactivity
  DWORD syncRetryPause = 1100;     // PostSyncRetry: first pause, grows by syncRetryStep
  DWORD syncRetryStep = 1000;
  DWORD syncRetrySleep = 1000;     // PostSyncRetry without a cancel event
  // A reply of a marketplace call longer than this fails with kReplyTooLargeText instead of
  // being read (item lists, details and schemas stay far below it). [system] max_reply_mb.
  uint64_t maxReplyBytes = uint64_t(64) << 20;

  // Reads "tbsystem.ini" at the path given.
  static CTBHttpSettings FromIni(const char* iniPath);
};

// Reply callback of an asynchronous post: (result code, reply root or NULL, user data, error
// text valid during the call). The callback owns the root.
typedef int32_t (*HttpReplyCallback)(DWORD code, tag_XMLElement* root, void* userData,
                                     const char* errorText);

class CTBHttp;

struct HttpPostContext {
  CTBHttp* client = nullptr;
  int32_t kind = 0;
  char* body = nullptr;
  int32_t bodyLength = 0;
  HttpReplyCallback callback = nullptr;
  void* userData = nullptr;
  HANDLE cancelEvent = nullptr;
  int runHere = 0;
  int32_t priority = 0;
  int32_t budget = 0;
  int multipart = 0;
  // The cancel event ends only the pauses between attempts: a transfer under way is waited
  // for (a submit that may already have created something on the platform is never cut).
  int cancelPausesOnly = 0;
  bool* repeat = nullptr;   // run-here: set when the completion wants another attempt
  int clockMeasured = 0;    // sent again once after the platform refused its timestamp
  int onceOnly = 0;         // creates something: a broken reply is never repeated
  int onlyUnacted = 0;      // its second copy would be seen: only an unacted answer repeats it
};

// Splits "https://host:port/path?query" into its parts; only a scheme at the very start
// counts.
void SplitUrl(const char* address, CString& host, int32_t& port, CString& path, int32_t& https);

class CTBHttp : public CHttpTransfers {
 public:
  class CHttpWorkThread : public CMultiWorkThread {
   public:
    CHttpWorkThread(CTBHttp* client, int index) : m_client(client), m_index(index) {}
    int QueueRequest(const HttpRequestParam& request);
    void OnWork(ULONG_PTR code, DWORD number, LPVOID pointer) override;
    int Index() const { return m_index; }

   private:
    CTBHttp* m_client;
    int m_index;
  };

  CTBHttp();                                   // settings from the program folder's tbsystem.ini
  explicit CTBHttp(const CTBHttpSettings& settings);
  ~CTBHttp() override;

  void StopPools();
  void SetTempFolder(const char* folder);
  void SelectGateway(int choice);
  int ServerChoice() const { return m_serverChoice.load(); }
  void ResolveGateway(HttpRequestParam& request, int kind) const;

  DWORD PostSync(int kind, const char* body, int32_t length, HANDLE cancel, tag_XMLElement** root,
                 CString& errorText);
  DWORD PostSyncRetry(int kind, const char* body, int32_t length, HANDLE cancel,
                      tag_XMLElement** root, CString& errorText);
  DWORD PostMultipartSync(int kind, const char* body, int32_t length, HANDLE cancel,
                          tag_XMLElement** root, CString& errorText);
  // With cancelPausesOnly the cancel event ends only the pauses before repetitions (and so
  // the repetitions): a transfer under way is not cut off.
  DWORD PostMultipartSyncRetry(int kind, const char* body, int32_t length, HANDLE cancel,
                               tag_XMLElement** root, CString& errorText, int cancelPausesOnly = 0);

  int32_t SendFormQueued(int kind, const char* body, int32_t length, HttpRequestCallback callback,
                         void* userData, HANDLE cancel, int32_t priority);
  int32_t SendFormInline(int kind, const char* body, int32_t length, HttpRequestCallback callback,
                         void* userData, HANDLE cancel);
  int32_t SendMultipartQueued(int kind, const char* body, int32_t length,
                              HttpRequestCallback callback, void* userData, HANDLE cancel,
                              int32_t priority);
  int32_t SendMultipartInline(int kind, const char* body, int32_t length,
                              HttpRequestCallback callback, void* userData, HANDLE cancel);
  int32_t PostUrlSync(const char* address, const char* body, int32_t length,
                      HttpRequestCallback callback, void* userData, HANDLE cancel);
  // outsideAddress: the address may have been written by outside data (a stored item picture,
  // which a CSV import can set): only the open web is reached, as DownloadOutsideFileSync.
  int32_t DownloadFile(const char* address, const char* localPath, HttpRequestCallback callback,
                       void* userData, HANDLE cancel, int runHere, int outsideAddress = 0);
  DWORD DownloadFileSync(const char* address, const char* localPath, HANDLE cancel);
  // The same for an address that came from outside data (a foreign picture of a
  // description): only the open web is reached, redirects included, and a slow reply is cut
  // off (HttpRequestParam::outsideAddress). The cancel event ends the transfer under way.
  DWORD DownloadOutsideFileSync(const char* address, const char* localPath, HANDLE cancel);
  // buffer/capacity in, lengths out.
  DWORD GetUrlSync(const char* address, HttpTransferData& reply, CString& redirect, HANDLE cancel);

  DWORD ParseResponse(HttpTransferData* data, tag_XMLElement** root, CString& errorText);
  // Queues a request of the caller's own making on the pool of the priority (0 the first,
  // below 100 the second, else the third): 192 when queued; otherwise its callback hears at
  // once that no reply will come, and 0.
  int32_t QueueRequest(const HttpRequestParam& request, int32_t priority) {
    return QueueByPriority(request, priority);
  }

  // Asynchronous posts with repetition of transient replies.
  int32_t PostAsync(int kind, const char* body, HttpReplyCallback callback, void* userData,
                    HANDLE cancel, int runHere);
  int32_t PostAsyncSecondPool(int kind, const char* body, HttpReplyCallback callback,
                              void* userData, HANDLE cancel, int runHere);
  int32_t PostAsyncSerial(int kind, const char* body, HttpReplyCallback callback, void* userData,
                          HANDLE cancel, int runHere);
  int32_t PostMultipartAsync(int kind, const char* body, int32_t length, HttpReplyCallback callback,
                             void* userData, HANDLE cancel, int runHere);
  // PostAsync whose cancel event ends only the pauses before a repetition: a transfer once
  // started runs to its reply, and the callback hears of a cancel only instead of a
  // repetition.
  int32_t PostAsyncWholeTransfers(int kind, const char* body, HttpReplyCallback callback,
                                  void* userData, HANDLE cancel, int runHere);
  int32_t SendPostContext(HttpPostContext* context);

  const CTBHttpSettings& Settings() const { return m_settings; }
  int PoolThreads() const { return m_poolThreads; }
  // 1, 2 or 3 on a thread of that pool while it runs a request; 0 elsewhere.
  static int CurrentPool();
  int RetryBudget() const { return m_retryBudget; }
  // False once the pools or the session stopped: a request that got no reply for that
  // reason is not asked again.
  bool Running() const { return !m_poolsStopped.load() && !IsStopped(); }

  static const char* const kFormHeaders;
  static const char* const kMultipartHeaders;
  static const char* const kBrowserHeaders;
  static const char* const kNoReplyText;
  static const char* const kReplyTooLargeText;  // "%u": the cap in MB
  static const char* const kCutReplyText;        // the connection ended inside the reply
  static const char* const kHttpStatusText;      // "%d": a status other than 2xx
  static const char* const kUnreadableReplyText; // a whole 2xx reply that is no reply of the platform

  // During a reply callback whose reply was cut short: the bytes that came; else empty.
  static const std::string& PartialReply();
  // The words for a reply that could not be read, by its HTTP status.
  static CString BrokenReplyText(int32_t httpStatus);
  // No reply, a cut one, a server's error page or a reply of no known shape: a read asks
  // again within its budget; a call that creates something never does (its outcome is
  // unknown).
  static bool IsBrokenReply(DWORD code, const char* errorText);
  // Whether a call that creates something may have been carried out although it failed: its
  // reply broke, or the platform answered with a time-out or system error of its own. Such
  // an outcome is settled online, never taken for a refusal.
  static bool IsUnclearOutcome(DWORD code, const char* errorText);

  // The platform refused a request's timestamp (TOP_E_TIMESTAMP): the machine's clock was
  // corrected since the offset to the platform's was measured. Measures it again with
  // "taobao.time.get", which the platform answers whatever the timestamp, and keeps it in
  // CTransportContext; false when the platform's time could not be read.
  bool MeasureServerClock(HANDLE cancel);
  // After such a refusal: the offset measured again and the body freshly stamped and signed
  // (a form or a multipart body); empty when either failed, and the refusal stands.
  std::string RestampAfterClockRefusal(const char* body, int32_t length, bool multipart, HANDLE cancel);

 private:
  // A synchronous post's body: the caller's, or the one stamped afresh after the platform
  // refused its timestamp, which the later repetitions send; that happens once a call.
  struct SyncBody {
    const char* data;
    int32_t length;
    std::string fresh;
    bool clockMeasured = false;
  };

  friend class CHttpWorkThread;
  void Construct();
  HttpRequestParam MakeRequest(int kind, const char* headers, const char* body, int32_t length,
                               HANDLE cancel, HttpRequestCallback callback = nullptr,
                               void* userData = nullptr) const;
  HttpRequestParam MakeGetRequest(const char* address, const char* headers, HANDLE cancel) const;
  int32_t RunReplyFieldsOnly(const HttpRequestParam& request, HttpRequestCallback callback, void* userData);
  // Up to m_attempts transfers; deliver() gets the reply, or NULL when none came.
  int32_t RunAttempts(const HttpRequestParam& request,
                      const std::function<int32_t(HttpTransferData*)>& deliver);
  int32_t QueueByPriority(const HttpRequestParam& request, int32_t priority);
  DWORD RunDownload(const HttpRequestParam& request,
                    const std::function<void(int32_t, HttpTransferData*)>& after = nullptr);
  DWORD PostSyncOnce(int kind, const char* headers, const char* body, int32_t length, HANDLE cancel,
                     tag_XMLElement** root, CString& errorText);
  DWORD PostSyncWith(int kind, const char* headers, SyncBody& body, HANDLE cancel, tag_XMLElement** root,
                     CString& errorText);
  DWORD RetrySync(const std::function<DWORD()>& post, HANDLE cancel, CallRepeat repeat, const CString& errorText);
  void LogExchange(DWORD code, const char* body, DWORD bodyLength, const char* reply,
                   DWORD replyLength);
  CString MakeTempRequestFileName();
  int32_t NewPostContext(int kind, const char* body, int32_t length, HttpReplyCallback callback,
                         void* userData, HANDLE cancel, int runHere, int32_t priority,
                         int32_t budget, int multipart, int cancelPausesOnly = 0);

  CTBHttpSettings m_settings;
  int m_attempts = 3;
  CString m_tempFolder;
  int m_tempFolderSet = 0;
  CHttpWorkThread m_pool1{this, 1};
  CHttpWorkThread m_pool2{this, 2};
  CHttpWorkThread m_pool3{this, 3};
  int m_poolThreads = 0;
  std::atomic<bool> m_poolsStopped{false};
  int32_t m_retryBudget = 9999;
  int m_https = 0;
  // The gateway table: changed by the settings dialog while senders on any thread read it,
  // so it holds only numbers; the relay host is chosen by index from the fixed settings.
  std::atomic<int> m_serverChoice{1};
  std::atomic<int> m_relayIndex{0};
  std::atomic<int> m_gatewayPort{30002};
};

// The marketplace service's client; adds nothing but its destructor, which stops the pools
// and the transfer engine while the object is still whole (their threads call into it).
class CTBSafeHttp : public CTBHttp {
 public:
  using CTBHttp::CTBHttp;
  ~CTBSafeHttp() override { StopPools(); }
};

// The program folder (the executable's folder with its trailing separator).
CString ProgramFolder();

// Called by the transfers of asynchronous posts.
int32_t OnHttpPostComplete(int32_t code, HttpTransferData* data, void* context);
