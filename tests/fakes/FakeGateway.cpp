/*
 * Runs a local HTTP server that plays the marketplace's gateway. Handle looks a path up among the
 * fixed documents, then the pages, and treats the rest as signed gateway calls: it parses and
 * records the request, takes a queued fault, lets RefusalOf check signature, clock and session,
 * and runs the method's handler. A fault either replaces the reply before the handler runs or
 * spoils it afterwards. One mutex guards the settings, tables, fault queue and request log;
 * handlers run without it, because they may call methods that lock it again.
 */
#include "tests/fakes/FakeGateway.h"

#include "tests/fakes/FakeReplyShape.h"
#include "tests/fakes/FakeSecrets.h"

#include <cctype>
#include <cstring>
#include <ctime>
#include <cstdlib>
#include <openssl/evp.h>

namespace fakes {

namespace {

// -1 marks a character that is no hex digit; PercentDecode relies on it to leave a broken escape
// alone.
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string Lower(std::string s) {
  // The cast keeps UTF-8 bytes above 127 from reaching tolower as negative values, which it does
  // not accept.
  for (char& c : s) c = char(tolower(static_cast<unsigned char>(c)));
  return s;
}

// Reads "name=value; name2="value2"" attribute texts of a multipart header line.
std::string HeaderAttribute(const std::string& line, const std::string& name) {
  // The search runs on a lower-case copy but the value is cut from the original line, so a
  // boundary keeps its case. `name` must be given in lower case.
  std::string lower = Lower(line);
  size_t pos = 0;
  while ((pos = lower.find(name + "=", pos)) != std::string::npos) {
    // The match has to start an attribute: looking for "name" in "filename=" finds an 'e' in front
    // of it and goes on searching.
    if (pos == 0 || lower[pos - 1] == ' ' || lower[pos - 1] == ';') break;
    pos += name.size();
  }
  if (pos == std::string::npos) return std::string();
  pos += name.size() + 1;
  if (pos < line.size() && line[pos] == '"') {
    size_t end = line.find('"', pos + 1);
    return line.substr(pos + 1, end == std::string::npos ? std::string::npos : end - pos - 1);
  }
  // An unquoted value ends at a space, semicolon or line end: "boundary=abc; x=1" gives "abc".
  size_t end = line.find_first_of("; \r\n", pos);
  return line.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
}

// Splits a multipart/form-data body into its text fields and file parts.
void ParseMultipart(const std::string& body, const std::string& boundary, GatewayRequest& req) {
  std::string delimiter = "--" + boundary;
  size_t pos = body.find(delimiter);
  while (pos != std::string::npos) {
    pos += delimiter.size();
    // Two dashes right after the delimiter mark the end of the body.
    if (body.compare(pos, 2, "--") == 0) break;
    if (body.compare(pos, 2, "\r\n") == 0) pos += 2;
    size_t headEnd = body.find("\r\n\r\n", pos);
    if (headEnd == std::string::npos) break;
    std::string head = body.substr(pos, headEnd - pos);
    size_t dataStart = headEnd + 4;
    // The line break before the next delimiter belongs to the delimiter, so it is not part of the
    // data. A part with no delimiter after it is dropped.
    size_t next = body.find("\r\n" + delimiter, dataStart);
    if (next == std::string::npos) break;
    std::string data = body.substr(dataStart, next - dataStart);
    std::string name = HeaderAttribute(head, "name");
    // A part with a file name goes to `files`, which stays out of the signature check; text parts
    // go to `params`, where the first of two equal names is kept.
    if (head.find("filename=") != std::string::npos)
      req.files[name] = data;
    else
      req.params.emplace(name, data);
    // Skips the line break only, so that the next round starts exactly on the delimiter.
    pos = next + 2;
  }
}

constexpr long long kPlatformZoneSeconds = 8 * 3600;  // the platform's clock is GMT+8

std::string GmtPlus8Text(long long seconds) {
  // Adds the offset and then formats as UTC, so the host's own time zone has no effect: 0 gives
  // "1970-01-01 08:00:00".
  time_t t = time_t(seconds + kPlatformZoneSeconds);
  struct tm tm;
  gmtime_r(&t, &tm);
  char buf[32];
  strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &tm);
  return buf;
}

// Seconds since the epoch of a GMT+8 "yyyy-mm-dd hh:mm:ss"; false when it is not one.
bool ParseGmtPlus8(const std::string& text, long long& seconds) {
  struct tm tm {};
  const char* end = strptime(text.c_str(), "%Y-%m-%d %H:%M:%S", &tm);
  // A null result means the text did not match; a remaining character means something follows the
  // seconds. Both are refused.
  if (!end || *end) return false;
  // timegm reads the fields as UTC, so the eight hours are taken off again: "1970-01-01 08:00:00"
  // gives 0.
  seconds = (long long)timegm(&tm) - kPlatformZoneSeconds;
  return true;
}

// A text element of the reply gets entities XML does not declare, as the platform sends
// them now and then: after the first title, else inside the first element with text; and
// at the end of the first entry of the first props_name, where the entity's ';' sits
// among the entries' own.
std::string WithUndeclaredEntity(std::string xml) {
  const char kEntity[] = "&le;&nbsp;";
  size_t names = xml.find("<props_name>");
  if (names != std::string::npos) {
    size_t end = xml.find("</props_name>", names);
    size_t semicolon = xml.find(';', names);
    // Without a semicolon inside the element, the entities go right before its closing tag.
    xml.insert(semicolon < end ? semicolon : end, kEntity);
  }
  // Searched after the first insertion, since that one may have shifted the positions.
  size_t at = xml.find("<title>");
  if (at != std::string::npos) {
    at += 7;
  } else {
    // The first closing tag ends the first innermost element, so the entities land at the end of
    // its text.
    at = xml.find("</");
    if (at == std::string::npos) return xml;
  }
  return xml.insert(at, kEntity);
}

const char* const kTimeGet = "taobao.time.get";

const char* kNotXml =
    "<html><head><title>502 Bad Gateway</title></head><body><center><h1>502 Bad Gateway</h1>"
    "<hr>proxy<br></center></body></html>";

const char* kServerErrorPage =
    "<html><head><title>500 Internal Server Error</title></head><body><h1>500 Internal Server Error</h1>"
    "</body></html>";

bool IsConnectionFault(GatewayFault::Kind kind) {
  using Kind = GatewayFault::Kind;
  // These are the kinds WithTransportFault can act on. A kind added here needs its own case there,
  // or it would be sent as a drip.
  return kind == Kind::Truncated || kind == Kind::Delay || kind == Kind::Drip ||
         kind == Kind::Drop || kind == Kind::Empty || kind == Kind::Held;
}

}  // namespace

std::string PercentDecode(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    // Needs two more characters and both must be hex digits; otherwise the percent sign is copied
    // as it stands. "%41" gives 'A' (4 * 16 + 1 = 65), while "%4" stays "%4".
    if (text[i] == '%' && i + 2 < text.size() &&
        HexValue(text[i + 1]) >= 0 && HexValue(text[i + 2]) >= 0) {
      out += char(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

std::map<std::string, std::string> ParseForm(const std::string& body) {
  std::map<std::string, std::string> params;
  size_t pos = 0;
  // At the end amp is set to the body's size, so pos becomes size + 1 and the loop ends; an empty
  // body gives one empty field, which is skipped.
  while (pos <= body.size()) {
    size_t amp = body.find('&', pos);
    if (amp == std::string::npos) amp = body.size();
    std::string field = body.substr(pos, amp - pos);
    size_t eq = field.find('=');
    // The field is split before decoding, so an encoded '&' or '=' stays inside its value. Fields
    // without '=' or without a name are skipped, and the first of two equal names wins.
    if (eq != std::string::npos && eq > 0)
      params.emplace(PercentDecode(field.substr(0, eq)), PercentDecode(field.substr(eq + 1)));
    pos = amp + 1;
  }
  return params;
}

std::string Md5Hex(const std::string& bytes) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_md5(), nullptr);
  static const char* hex = "0123456789abcdef";
  std::string out;
  for (unsigned i = 0; i < length; ++i) {
    // High half first, so each byte gives two digits and 10 becomes "0a"; the 16 digest bytes make
    // 32 characters.
    out += hex[digest[i] >> 4];
    out += hex[digest[i] & 15];
  }
  return out;
}

std::string TopSignature(const std::map<std::string, std::string>& params, const std::string& secret) {
  std::string text = secret;
  for (const auto& p : params) {  // std::map orders names byte-wise, as the platform does
    // Empty values are left out, so sending a blank parameter does not change the signature. With
    // secret "s" and a=1, b=2 the hashed text is "sa1b2s".
    if (p.first == "sign" || p.first.empty() || p.second.empty()) continue;
    text += p.first + p.second;
  }
  text += secret;
  std::string sign = Md5Hex(text);
  for (char& c : sign) c = char(toupper(static_cast<unsigned char>(c)));
  return sign;
}

std::string GatewayRequest::Param(const std::string& name) const {
  auto it = params.find(name);
  // A missing parameter and an empty one look the same to the caller.
  return it == params.end() ? std::string() : it->second;
}

GatewayFault GatewayFault::Error(std::string code, std::string msg, std::string subCode,
                                 std::string subMsg) {
  GatewayFault f;
  f.kind = Kind::ErrorReply;
  f.code = std::move(code);
  f.msg = std::move(msg);
  f.subCode = std::move(subCode);
  f.subMsg = std::move(subMsg);
  return f;
}

GatewayFault GatewayFault::Of(Kind kind, int delayMs) {
  GatewayFault f;
  f.kind = kind;
  f.delayMs = delayMs;
  return f;
}

GatewayFault GatewayFault::Drip(int intervalMs, int limitMs) {
  // The interval travels in delayMs, and Handle reads it from there as the pause of the drip.
  GatewayFault f = Of(Kind::Drip, intervalMs);
  f.limitMs = limitMs;
  return f;
}

GatewayFault GatewayFault::Huge(size_t bytes) {
  GatewayFault f = Of(Kind::Huge);
  f.bytes = bytes;
  return f;
}

GatewayFault GatewayFault::CallLimited() {
  return Error("7", "App Call Limited", "accesscontrol.limited-by-app-access-count",
               "This ban will last for 1 more seconds");
}

GatewayFault GatewayFault::Busy() {
  return Error("15", "Remote service error", "isp.top-remote-connection-timeout",
               "\xe7\xb3\xbb\xe7\xbb\x9f\xe8\xb6\x85\xe6\x97\xb6");  // 系统超时
}

std::string FakeGateway::ResponseRoot(const std::string& method) {
  // The "taobao." prefix is dropped, other prefixes stay: "taobao.time.get" gives
  // time_get_response, "alibaba.item.edit.submit" gives alibaba_item_edit_submit_response.
  std::string root = method.compare(0, 7, "taobao.") == 0 ? method.substr(7) : method;
  for (char& c : root)
    if (c == '.') c = '_';
  return root + "_response";
}

std::string FakeGateway::XmlEscape(const std::string& text) {
  std::string out;
  // Works in one pass over the input, so the '&' of an entity it has just written is not escaped
  // again. Text that is already escaped gets escaped a second time.
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
  return out;
}

std::string FakeGateway::ErrorXml(const std::string& code, const std::string& msg,
                                  const std::string& subCode, const std::string& subMsg) {
  std::string x = "<?xml version=\"1.0\" encoding=\"utf-8\" ?><error_response><code>" +
                  XmlEscape(code) + "</code><msg>" + XmlEscape(msg) + "</msg>";
  // The sub elements are left out when empty, so a reply without a sub_code has no such element at
  // all.
  if (!subCode.empty()) x += "<sub_code>" + XmlEscape(subCode) + "</sub_code>";
  if (!subMsg.empty()) x += "<sub_msg>" + XmlEscape(subMsg) + "</sub_msg>";
  x += "<request_id>fake" + std::to_string(rand() % 100000) + "</request_id></error_response>";
  return x;
}

// The server hands each request to Handle.
FakeGateway::FakeGateway() : server_([this](const HttpRequest& r) { return Handle(r); }) {
  // The canned methods; every further fake adds its own rows with SetMethod.
  SetMethod(kTimeGet, [](FakeGateway& g, const GatewayRequest&) { return g.TimeGet(); });
  // Both list methods share this handler, which passes the method name on so that the shop can
  // tell them apart.
  auto list = [](FakeGateway& g, const GatewayRequest& r) {
    return MethodReply{g.Shop().ItemsListXml(r.Param("method"), r.params)};
  };
  SetMethod("taobao.items.onsale.get", list, SessionRule::Needed);
  SetMethod("taobao.items.inventory.get", list, SessionRule::Needed);
  SetMethod("taobao.items.seller.list.get", [](FakeGateway& g, const GatewayRequest& r) {
    return MethodReply{g.Shop().SellerListXml(r.params)};
  }, SessionRule::Needed);
  SetMethod("taobao.top.secret.get", [](FakeGateway& g, const GatewayRequest& r) {
    // Text that is no number gives version 0.
    int version = atoi(r.Param("secret_version").c_str());
    std::string key;
    {
      // The handler runs without the gateway's lock, so it takes the lock itself for the lookup.
      std::lock_guard<std::mutex> lock(g.mutex_);
      auto it = g.secrets_.find(version);
      if (it != g.secrets_.end()) key = it->second;
    }
    // A version that was not set and one set to an empty key are refused alike.
    if (key.empty() || r.Param("random_num").empty())
      return MethodReply{ErrorXml("15", "Remote service error", "isv.secret-not-exist", "secret not exist")};
    return MethodReply{"<?xml version=\"1.0\" encoding=\"utf-8\" ?><top_secret_get_response>"
                       "<app_config>{}</app_config><interval>86400</interval><max_interval>172800</max_interval>"
                       "<secret>" + Base64Encode(key) + "</secret><secret_version>" + std::to_string(version) +
                       "</secret_version></top_secret_get_response>"};
  });
  SetMethod("taobao.item.seller.get", [](FakeGateway& g, const GatewayRequest& r) {
    std::string xml = g.Shop().ItemSellerXml(r.params);
    // The shop signals an item it cannot answer for with an empty text, which becomes the
    // platform's refusal here.
    if (xml.empty())
      xml = ErrorXml("15", "Remote service error", "isv.item-not-exist:invalid-numIid-or-iid",
                     "\xe5\xae\x9d\xe8\xb4\x9d\xe4\xb8\x8d\xe5\xad\x98\xe5\x9c\xa8");  // 宝贝不存在
    return MethodReply{xml};
  }, SessionRule::Needed);
}

void FakeGateway::SetClockOffsetSeconds(long long seconds) {
  std::lock_guard<std::mutex> lock(mutex_);
  // Shifts both the time the gateway tells and the clock that request timestamps are compared
  // with, so a client that asks for the time first stays in step.
  clockOffset_ = seconds;
}

void FakeGateway::SetTimeReplyWithoutTime(bool omit) {
  std::lock_guard<std::mutex> lock(mutex_);
  timeWithoutTime_ = omit;
}

std::string FakeGateway::PlatformNowText() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return GmtPlus8Text((long long)time(nullptr) + clockOffset_);
}

MethodReply FakeGateway::TimeGet() const {
  bool omit;
  {
    // The lock must end with this block: PlatformNowText takes the same mutex, and a second lock
    // in one thread would hang.
    std::lock_guard<std::mutex> lock(mutex_);
    omit = timeWithoutTime_;
  }
  std::string inner = omit ? std::string() : "<time>" + PlatformNowText() + "</time>";
  return MethodReply{"<?xml version=\"1.0\" encoding=\"utf-8\" ?><time_get_response>" + inner +
                     "</time_get_response>"};
}

// The server is stopped while the tables and the mutex that Handle uses still exist.
FakeGateway::~FakeGateway() { Stop(); }

void FakeGateway::SetSecret(int version, const std::string& key) {
  std::lock_guard<std::mutex> lock(mutex_);
  secrets_[version] = key;
}

void FakeGateway::AddApp(const std::string& appKey, const std::string& secret) {
  std::lock_guard<std::mutex> lock(mutex_);
  apps_[appKey] = secret;
}

void FakeGateway::SetSession(const std::string& session) {
  std::lock_guard<std::mutex> lock(mutex_);
  session_ = session;
}

int FakeGateway::Start(int port) { return server_.Start(port); }
void FakeGateway::Stop() { server_.Stop(); }

std::string FakeGateway::BaseUrl() const { return "http://127.0.0.1:" + std::to_string(Port()); }

void FakeGateway::SetMethod(const std::string& method, MethodHandler handler, SessionRule session) {
  std::lock_guard<std::mutex> lock(mutex_);
  // A later registration replaces the earlier one, handler and session rule together.
  methods_[method] = Method{std::move(handler), session};
}

FakeGateway::MethodHandler FakeGateway::Handler(const std::string& method, SessionRule* session) const {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = methods_.find(method);
  // For an unknown method the returned function is empty and `session` is left untouched, so a
  // caller that wraps a handler must check before calling it.
  if (it == methods_.end()) return MethodHandler();
  if (session) *session = it->second.session;
  return it->second.handler;
}

void FakeGateway::SetResource(const std::string& path, int status, const std::string& contentType,
                              const std::string& body,
                              std::vector<std::pair<std::string, std::string>> headers) {
  std::lock_guard<std::mutex> lock(mutex_);
  resources_[path] = Resource{status, contentType, body, std::move(headers)};
}

void FakeGateway::SetPage(const std::string& path, PageHandler handler) {
  std::lock_guard<std::mutex> lock(mutex_);
  pages_[path] = std::move(handler);
}

void FakeGateway::RemovePages(const std::vector<std::string>& paths) {
  // Once the pages are erased, no new request can pick up their handlers; the wait then covers
  // calls that had already taken a copy. It counts calls of all pages, not just the removed ones.
  // It must not be called from inside a page handler, whose own call would keep the count above 0
  // for good.
  std::unique_lock<std::mutex> lock(mutex_);
  for (const std::string& path : paths) pages_.erase(path);
  pagesIdle_.wait(lock, [this] { return pageCalls_ == 0; });
}

bool FakeGateway::KnowsApp(const std::string& appKey) const {
  std::lock_guard<std::mutex> lock(mutex_);
  return apps_.count(appKey) != 0;
}

void FakeGateway::PushFault(const GatewayFault& fault, int times) {
  std::lock_guard<std::mutex> lock(mutex_);
  // Queued once and left in place by TakeFault, so for gateway calls it hides matching faults
  // behind it until ClearFaults.
  if (times == kForever) {
    faults_.push_back(fault);
    faults_.back().forever = true;
  }
  for (int i = 0; i < times; ++i) faults_.push_back(fault);
}

void FakeGateway::ClearFaults() {
  std::lock_guard<std::mutex> lock(mutex_);
  faults_.clear();
}

std::vector<GatewayRequest> FakeGateway::Requests() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return requests_;
}

int FakeGateway::CountMethod(const std::string& method) const {
  std::lock_guard<std::mutex> lock(mutex_);
  int n = 0;
  // Counts recorded requests, so calls that were refused or broken by a fault are included.
  for (const GatewayRequest& r : requests_) n += r.Param("method") == method;
  return n;
}

void FakeGateway::ClearRequests() {
  std::lock_guard<std::mutex> lock(mutex_);
  requests_.clear();
}

bool FakeGateway::TakeFault(const std::string& method, GatewayFault& fault) {
  std::lock_guard<std::mutex> lock(mutex_);
  for (auto it = faults_.begin(); it != faults_.end(); ++it) {
    // The oldest fault that fits is taken, not simply the first in the queue: with one for method
    // x and then one for any method, a call of y takes the second and leaves the first.
    if (it->method.empty() || it->method == method) {
      fault = *it;
      if (!fault.forever) faults_.erase(it);
      return true;
    }
  }
  return false;
}

bool FakeGateway::CheckSignature(const GatewayRequest& req) const {
  std::lock_guard<std::mutex> lock(mutex_);
  auto app = apps_.find(req.Param("app_key"));
  // An unknown key fails like a wrong signature; RefusalOf looks the key up again to tell the two
  // apart.
  if (app == apps_.end()) return false;
  return TopSignature(req.params, app->second) == req.Param("sign");
}

HttpReply FakeGateway::Handle(const HttpRequest& http) {
  HttpReply reply;
  GatewayRequest req;
  req.path = http.path;
  req.rawBody = http.body;
  req.httpMethod = http.method;
  req.headers = http.headers;
  req.contentType = http.Header("content-type");
  bool isResource = false;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Documents come first, so a path set as both a document and a page is served as the document.
    auto res = resources_.find(http.path);
    if (res != resources_.end()) {
      isResource = true;
      // Recorded before any parsing, so such an entry has the raw body and headers but no params.
      requests_.push_back(req);
      reply.status = res->second.status;
      reply.contentType = res->second.contentType;
      reply.body = res->second.body;
      reply.headers = res->second.headers;
    }
  }
  if (isResource) return WithTransportFault(reply);
  PageHandler page;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = pages_.find(http.path);
    if (it != pages_.end()) {
      page = it->second;
      // Counted under the same lock that copies the handler, so RemovePages cannot miss a call
      // that is about to start.
      ++pageCalls_;
    }
  }
  if (page) {
    // emplace keeps an existing name, so for pages the query wins over the body; for gateway calls
    // below it is the other way round.
    req.params = ParseForm(http.query);
    for (auto& p : ParseForm(http.body)) req.params.emplace(p.first, p.second);
    HttpReply made = page(*this, req);
    {
      std::lock_guard<std::mutex> lock(mutex_);
      requests_.push_back(req);
      // The handler's copy (and what it holds) goes before RemovePages may return.
      page = nullptr;
      if (--pageCalls_ == 0) pagesIdle_.notify_all();
    }
    return WithTransportFault(made);
  }
  // The type is compared in lower case, but the boundary is read from the original text, because
  // it must match the body exactly.
  if (Lower(req.contentType).find("multipart/form-data") != std::string::npos) {
    req.multipart = true;
    ParseMultipart(http.body, HeaderAttribute(req.contentType, "boundary"), req);
  } else {
    req.params = ParseForm(http.body);
  }
  for (auto& p : ParseForm(http.query)) req.params.emplace(p.first, p.second);
  // Checked after the query is merged in, since the signature covers the parameters of both
  // places.
  req.signatureOk = CheckSignature(req);
  std::string method = req.Param("method");
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Recorded before a fault is taken, so tests can count attempts whose reply was lost.
    requests_.push_back(req);
  }

  GatewayFault fault;
  bool faulted = TakeFault(method, fault);
  if (faulted) {
    // Cases that return here skip both the checks and the handler, so the call has no effect.
    // Cases that break let the handler run and spoil only its reply, so whatever it changed stays
    // changed.
    switch (fault.kind) {
      case GatewayFault::Kind::ErrorReply:
        reply.body = ShapeReply(ErrorXml(fault.code, fault.msg, fault.subCode, fault.subMsg), ReplyShape{&req.params});
        return reply;
      case GatewayFault::Kind::NotXml:
        reply.status = 502;
        reply.contentType = "text/html";
        reply.body = kNotXml;
        return reply;
      case GatewayFault::Kind::UnknownRoot:
        reply.body = "<?xml version=\"1.0\" encoding=\"utf-8\" ?><maintenance><until>soon</until></maintenance>";
        return reply;
      case GatewayFault::Kind::Drop:
        reply.fault = HttpReply::Fault::Drop;
        return reply;
      case GatewayFault::Kind::Empty:
        return reply;
      case GatewayFault::Kind::Huge: {
        std::string root = ResponseRoot(method.empty() ? "huge" : method);
        reply.body = "<?xml version=\"1.0\" encoding=\"utf-8\" ?><" + root + "><data>";
        // The size counts the filler alone; the tags around it come on top.
        reply.body.append(fault.bytes, 'x');
        reply.body += "</data></" + root + ">";
        return reply;
      }
      case GatewayFault::Kind::Truncated:
        reply.fault = HttpReply::Fault::Truncate;
        break;
      case GatewayFault::Kind::Delay:
        reply.delayMs = fault.delayMs;
        break;
      case GatewayFault::Kind::Held:
        reply.held = true;
        break;
      case GatewayFault::Kind::Drip:
        reply.fault = HttpReply::Fault::Drip;
        reply.dripMs = fault.delayMs;
        reply.dripLimitMs = fault.limitMs;
        break;
      // These change the finished reply, so they are dealt with after the handler has run.
      case GatewayFault::Kind::UndeclaredEntity:
      case GatewayFault::Kind::Indented:
      case GatewayFault::Kind::Http500:
      case GatewayFault::Kind::CutInItemId:
        break;
    }
  }

  // Copied under the lock and run after it is released, so the handler may call the gateway's
  // locking methods.
  Method entry;
  bool known;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = methods_.find(method);
    known = it != methods_.end();
    if (known) entry = it->second;
  }
  // An unknown method is passed as null and always gets a refusal, so the empty handler in `entry`
  // is not called.
  std::string refusal = RefusalOf(req, method, known ? &entry : nullptr);
  // Every reply leaves in the platform's shape, whoever wrote it.
  ReplyShape shape{&req.params};
  shape.indent = faulted && fault.kind == GatewayFault::Kind::Indented;
  reply.body = ShapeReply(refusal.empty() ? entry.handler(*this, req).xml : refusal, shape);
  // Refusals are left as they are; only a handler's reply gets the entities.
  if (refusal.empty() && faulted && fault.kind == GatewayFault::Kind::UndeclaredEntity)
    reply.body = WithUndeclaredEntity(reply.body);
  // Replaces the finished body, so the client sees a failure although the handler may already have
  // done its work.
  if (faulted && fault.kind == GatewayFault::Kind::Http500) {
    reply.status = 500;
    reply.contentType = "text/html";
    reply.body = kServerErrorPage;
  }
  if (faulted && fault.kind == GatewayFault::Kind::CutInItemId) {
    // Cut three digits into the id (in the middle when the reply names none).
    size_t at = reply.body.find("<item_id>");
    reply.fault = HttpReply::Fault::Truncate;
    // The tag has 9 characters: found at 100, the cut falls at 112, after three digits of the id.
    reply.cutAt = at == std::string::npos ? 0 : at + 9 + 3;
  }
  return reply;
}

// A document's reply broken by the next fault that names no method, where the fault is one
// of the connection (truncated, delayed, dripped, dropped, empty); other faults wait for a
// gateway call.
HttpReply FakeGateway::WithTransportFault(HttpReply reply) {
  GatewayFault fault;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Walks past faults that name a method or are of another kind and leaves them in the queue.
    auto it = faults_.begin();
    while (it != faults_.end() && !(it->method.empty() && IsConnectionFault(it->kind))) ++it;
    if (it == faults_.end()) return reply;
    fault = *it;
    if (!fault.forever) faults_.erase(it);
  }
  switch (fault.kind) {
    case GatewayFault::Kind::Truncated: reply.fault = HttpReply::Fault::Truncate; break;
    case GatewayFault::Kind::Delay: reply.delayMs = fault.delayMs; break;
    case GatewayFault::Kind::Held: reply.held = true; break;
    case GatewayFault::Kind::Drop: reply.fault = HttpReply::Fault::Drop; break;
    // The body is already filled here, unlike in Handle, so it has to be cleared; status and
    // headers stay.
    case GatewayFault::Kind::Empty: reply.body.clear(); break;
    // Only Drip gets here, since IsConnectionFault admitted the fault and its other kinds have
    // cases above.
    default:
      reply.fault = HttpReply::Fault::Drip;
      reply.dripMs = fault.delayMs;
      reply.dripLimitMs = fault.limitMs;
  }
  return reply;
}

std::string FakeGateway::RefusalOf(const GatewayRequest& req, const std::string& method,
                                   const Method* entry) const {
  std::string expectedSession;
  bool knownApp;
  long long offset;
  {
    // Copies what the checks need in one go, so they all see the same state and run without the
    // lock.
    std::lock_guard<std::mutex> lock(mutex_);
    expectedSession = session_;
    knownApp = apps_.count(req.Param("app_key")) != 0;
    offset = clockOffset_;
  }
  // The order of the checks decides which error is reported when several things are wrong: a bad
  // signature hides a missing method, which hides a missing timestamp.
  if (!req.signatureOk)
    return knownApp ? ErrorXml("25", "Invalid signature") : ErrorXml("29", "Invalid app Key");
  if (method.empty()) return ErrorXml("21", "Missing method");
  if (!entry) return ErrorXml("22", "Invalid method");
  // The time call must carry a timestamp too; it is only excused from having the right one, and
  // from the session checks.
  std::string stamp = req.Param("timestamp");
  if (stamp.empty()) return ErrorXml("30", "Missing timestamp");
  // The call by which a client learns the platform's clock is answered whatever its clock.
  if (method == kTimeGet) return std::string();
  long long sent;
  long long now = (long long)time(nullptr) + offset;
  // `sent` is set only when the parse succeeds, and the short circuit keeps it from being read
  // otherwise. The difference counts in both directions, so a client clock that runs ahead is
  // refused like one that lags.
  if (!ParseGmtPlus8(stamp, sent) || llabs(sent - now) > kTimestampToleranceSeconds)
    return ErrorXml("31", "Invalid timestamp", "",
                    "\xe9\x9d\x9e\xe6\xb3\x95\xe7\x9a\x84\xe6\x97\xb6\xe9\x97\xb4\xe6\x88\xb3\xe5\x8f\x82\xe6\x95\xb0");  // 非法的时间戳参数
  std::string session = req.Param("session");
  if (entry->session == SessionRule::Needed && session.empty())
    return ErrorXml("26", "Missing session");
  // With no session set on the gateway, whatever session is sent passes. Otherwise a wrong one is
  // refused even for methods that do not need a session.
  if (!expectedSession.empty() && !session.empty() && session != expectedSession)
    return ErrorXml("27", "Invalid session", "invalid-sessionkey", "SessionKey\xe9\x9d\x9e\xe6\xb3\x95");
  return std::string();
}

std::string PlatformTimeText(long long seconds) { return GmtPlus8Text(seconds); }

bool ParsePlatformTime(const std::string& text, long long& seconds) { return ParseGmtPlus8(text, seconds); }

}  // namespace fakes
