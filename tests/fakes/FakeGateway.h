// The fake of the marketplace's open-platform gateway. It reads form and multipart bodies,
// checks the MD5 signature with the secret of the request's app_key (computed here on its
// own, not with the program's signing code), routes by "method" through a table of
// handlers that answer with replies of the real shapes, and breaks replies on request.
// Tests start it in-process on a free port; fake_gateway runs it standalone.
#pragma once

#include "tests/fakes/FakeHttpServer.h"
#include "tests/fakes/FakeShop.h"

#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace fakes {

// One request as the gateway understood it. Values are the decoded UTF-8 texts.
struct GatewayRequest {
  std::string path;
  std::map<std::string, std::string> params;  // form fields (file parts excluded)
  std::map<std::string, std::string> files;   // multipart file parts by field name
  bool multipart = false;
  bool signatureOk = false;
  std::string rawBody;
  std::string contentType;
  std::string httpMethod;                      // "GET", "POST"
  std::map<std::string, std::string> headers;  // names in lower case

  std::string Param(const std::string& name) const;
};

// A broken or refused answer, applied to the next request(s) whose method matches.
struct GatewayFault {
  enum class Kind {
    ErrorReply,   // error_response with code/msg/sub_code/sub_msg
    NotXml,       // an HTML page that is not well-formed XML
    UnknownRoot,  // well-formed XML whose root is no response
    Truncated,    // the reply cut in the middle, connection closed
    Delay,        // the real reply after delayMs
    Drop,         // connection closed without a reply
    Empty,        // a reply of 0 bytes
    Drip,         // the real reply, one byte every delayMs, for at most limitMs
    Huge,         // a well-formed reply of the method's shape carrying `bytes` bytes of text
    UndeclaredEntity,  // the real reply with "&le;&nbsp;" (undeclared in XML) in a text
    Indented,     // the real reply with tabs and line breaks between its elements
    Http500,      // the method carried out, then answered with HTTP 500 and an error page
    CutInItemId,  // the method carried out, its reply cut a few digits into <item_id>
    Held,         // the real reply once the test calls ReleaseHeld() (or the gateway stops)
  };
  Kind kind = Kind::ErrorReply;
  std::string code, msg, subCode, subMsg;
  int delayMs = 0;
  int limitMs = 60000;
  size_t bytes = 0;
  std::string method;  // empty: any method
  bool forever = false;  // used by every matching request, never used up

  static GatewayFault Error(std::string code, std::string msg, std::string subCode = "",
                            std::string subMsg = "");
  static GatewayFault Of(Kind kind, int delayMs = 0);
  static GatewayFault Drip(int intervalMs, int limitMs = 60000);
  static GatewayFault Huge(size_t bytes);
  // The platform's refusal when the application's call count is used up (code 7).
  static GatewayFault CallLimited();
  // The platform too busy to answer (code 15, a remote time-out), naming no wait.
  static GatewayFault Busy();
};

// What a method handler gives back: the XML of the reply, or an error reply.
struct MethodReply {
  std::string xml;
};

class FakeGateway {
 public:
  using MethodHandler = std::function<MethodReply(FakeGateway&, const GatewayRequest&)>;
  // Whether a method needs the seller's session: without one the platform answers 26.
  enum class SessionRule { None, Needed };
  // Requests whose timestamp is further than this from the gateway's clock are refused (31);
  // "taobao.time.get", by which a client learns that clock, is answered whatever its clock.
  static constexpr int kTimestampToleranceSeconds = 600;

  FakeGateway();
  ~FakeGateway();

  // Application keys the gateway accepts, with their secrets.
  void AddApp(const std::string& appKey, const std::string& secret);
  // When set, requests that carry a session must carry this one (else code 27).
  void SetSession(const std::string& session);

  int Start(int port = 0);
  void Stop();
  int Port() const { return server_.Port(); }
  std::string BaseUrl() const;

  // The routing table; later fakes add their methods here.
  void SetMethod(const std::string& method, MethodHandler handler,
                 SessionRule session = SessionRule::None);
  // The handler of a method (empty when none) and its session rule, for a fake that wraps
  // another's.
  MethodHandler Handler(const std::string& method, SessionRule* session = nullptr) const;

  // The gateway's clock is the platform's: GMT+8 whatever the machine's zone, moved by this
  // offset. "taobao.time.get" answers it and the timestamp check measures against it.
  void SetClockOffsetSeconds(long long seconds);
  // "yyyy-mm-dd hh:mm:ss" of the gateway's clock now.
  std::string PlatformNowText() const;
  // When set, "taobao.time.get" answers without its "time" element.
  void SetTimeReplyWithoutTime(bool omit);
  // Static documents served to GET (and POST) at a path, for downloads and redirects. A
  // fault that names no method and breaks the connection (truncated, delayed, dripped,
  // dropped, empty) applies to the next document too.
  void SetResource(const std::string& path, int status, const std::string& contentType,
                   const std::string& body,
                   std::vector<std::pair<std::string, std::string>> headers = {});
  // Pages made per request (GET or POST) at a path: the handler gets the query and form
  // fields as params. Faults apply as to static documents.
  using PageHandler = std::function<HttpReply(FakeGateway&, const GatewayRequest&)>;
  void SetPage(const std::string& path, PageHandler handler);
  // Takes the pages away and returns once no page handler runs any more, so that whatever
  // the removed handlers used may go.
  void RemovePages(const std::vector<std::string>& paths);
  // Whether the application key is one the gateway accepts.
  bool KnowsApp(const std::string& appKey) const;

  // Faults: each pushed fault is used once, in order, by the next request it matches; a
  // fault pushed kForever times answers every matching request until ClearFaults.
  static constexpr int kForever = -1;
  void PushFault(const GatewayFault& fault, int times = 1);
  void ClearFaults();
  // Lets every reply held by a Held fault go; HeldCount() tells how many wait now.
  void ReleaseHeld() { server_.ReleaseHeld(); }
  int HeldCount() const { return server_.HeldCount(); }
  // Dripped replies the client closed before they were whole (HttpServer::DripsCutByClient).
  int DripsCutByClient() const { return server_.DripsCutByClient(); }

  FakeShop& Shop() { return shop_; }

  // The seller's secret of a version for "taobao.top.secret.get" (raw key bytes).
  void SetSecret(int version, const std::string& key);

  // Requests received so far (signature failures included).
  std::vector<GatewayRequest> Requests() const;
  int CountMethod(const std::string& method) const;
  void ClearRequests();

  static std::string ErrorXml(const std::string& code, const std::string& msg,
                              const std::string& subCode = "", const std::string& subMsg = "");
  static std::string XmlEscape(const std::string& text);
  // "taobao.items.onsale.get" -> "items_onsale_get_response".
  static std::string ResponseRoot(const std::string& method);

 private:
  struct Method {
    MethodHandler handler;
    SessionRule session = SessionRule::None;
  };
  HttpReply Handle(const HttpRequest& request);
  // The platform's checks before a method runs: signature, method, timestamp, session.
  // Empty when the request passes.
  std::string RefusalOf(const GatewayRequest& req, const std::string& method, const Method* entry) const;
  MethodReply TimeGet() const;
  HttpReply WithTransportFault(HttpReply reply);
  bool TakeFault(const std::string& method, GatewayFault& fault);
  bool CheckSignature(const GatewayRequest& req) const;

  HttpServer server_;
  FakeShop shop_;
  mutable std::mutex mutex_;
  std::map<std::string, std::string> apps_;
  std::string session_;
  std::map<std::string, Method> methods_;
  long long clockOffset_ = 0;
  bool timeWithoutTime_ = false;
  struct Resource {
    int status;
    std::string contentType, body;
    std::vector<std::pair<std::string, std::string>> headers;
  };
  std::map<std::string, Resource> resources_;
  std::map<std::string, PageHandler> pages_;
  int pageCalls_ = 0;  // page handlers running
  std::condition_variable pagesIdle_;
  std::deque<GatewayFault> faults_;
  std::map<int, std::string> secrets_;
  std::vector<GatewayRequest> requests_;
};

// Helpers shared by the gateway and its tests.
std::string PercentDecode(const std::string& text);
std::map<std::string, std::string> ParseForm(const std::string& body);
std::string Md5Hex(const std::string& bytes);
// The platform's signature rule: upper-case MD5 of secret + name value ... + secret over the
// non-empty pairs in byte order of the names, "sign" left out.
std::string TopSignature(const std::map<std::string, std::string>& params, const std::string& secret);
// The platform's clock is GMT+8: "yyyy-mm-dd hh:mm:ss" of seconds since the epoch, and back
// (false when the text is not one).
std::string PlatformTimeText(long long seconds);
bool ParsePlatformTime(const std::string& text, long long& seconds);

}  // namespace fakes
