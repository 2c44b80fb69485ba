#include "tests/fakes/FakeGateway.h"

#include "tests/fakes/FakeSecrets.h"

#include <cctype>
#include <cstring>
#include <ctime>
#include <openssl/evp.h>

namespace fakes {

namespace {

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string Lower(std::string s) {
  for (char& c : s) c = char(tolower(static_cast<unsigned char>(c)));
  return s;
}

// Reads "name=value; name2="value2"" attribute texts of a multipart header line.
std::string HeaderAttribute(const std::string& line, const std::string& name) {
  std::string lower = Lower(line);
  size_t pos = 0;
  while ((pos = lower.find(name + "=", pos)) != std::string::npos) {
    if (pos == 0 || lower[pos - 1] == ' ' || lower[pos - 1] == ';') break;
    pos += name.size();
  }
  if (pos == std::string::npos) return std::string();
  pos += name.size() + 1;
  if (pos < line.size() && line[pos] == '"') {
    size_t end = line.find('"', pos + 1);
    return line.substr(pos + 1, end == std::string::npos ? std::string::npos : end - pos - 1);
  }
  size_t end = line.find_first_of("; \r\n", pos);
  return line.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
}

// Splits a multipart/form-data body into its text fields and file parts.
void ParseMultipart(const std::string& body, const std::string& boundary, GatewayRequest& req) {
  std::string delimiter = "--" + boundary;
  size_t pos = body.find(delimiter);
  while (pos != std::string::npos) {
    pos += delimiter.size();
    if (body.compare(pos, 2, "--") == 0) break;
    if (body.compare(pos, 2, "\r\n") == 0) pos += 2;
    size_t headEnd = body.find("\r\n\r\n", pos);
    if (headEnd == std::string::npos) break;
    std::string head = body.substr(pos, headEnd - pos);
    size_t dataStart = headEnd + 4;
    size_t next = body.find("\r\n" + delimiter, dataStart);
    if (next == std::string::npos) break;
    std::string data = body.substr(dataStart, next - dataStart);
    std::string name = HeaderAttribute(head, "name");
    if (head.find("filename=") != std::string::npos)
      req.files[name] = data;
    else
      req.params.emplace(name, data);
    pos = next + 2;
  }
}

std::string NowText() {
  time_t now = time(nullptr);
  struct tm tm;
  localtime_r(&now, &tm);
  char buf[32];
  strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &tm);
  return buf;
}

const char* kNotXml =
    "<html><head><title>502 Bad Gateway</title></head><body><center><h1>502 Bad Gateway</h1>"
    "<hr>proxy<br></center></body></html>";

}  // namespace

std::string PercentDecode(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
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
  while (pos <= body.size()) {
    size_t amp = body.find('&', pos);
    if (amp == std::string::npos) amp = body.size();
    std::string field = body.substr(pos, amp - pos);
    size_t eq = field.find('=');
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
    out += hex[digest[i] >> 4];
    out += hex[digest[i] & 15];
  }
  return out;
}

std::string TopSignature(const std::map<std::string, std::string>& params, const std::string& secret) {
  std::string text = secret;
  for (const auto& p : params) {  // std::map orders names byte-wise, as the platform does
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

std::string FakeGateway::XmlEscape(const std::string& text) {
  std::string out;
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
  if (!subCode.empty()) x += "<sub_code>" + XmlEscape(subCode) + "</sub_code>";
  if (!subMsg.empty()) x += "<sub_msg>" + XmlEscape(subMsg) + "</sub_msg>";
  x += "<request_id>fake" + std::to_string(rand() % 100000) + "</request_id></error_response>";
  return x;
}

FakeGateway::FakeGateway() : server_([this](const HttpRequest& r) { return Handle(r); }) {
  // The canned methods; every further fake adds its own rows with SetMethod.
  SetMethod("taobao.time.get", [](FakeGateway&, const GatewayRequest&) {
    return MethodReply{"<?xml version=\"1.0\" encoding=\"utf-8\" ?><time_get_response><time>" +
                       NowText() + "</time></time_get_response>"};
  });
  auto list = [](FakeGateway& g, const GatewayRequest& r) {
    return MethodReply{g.Shop().ItemsListXml(r.Param("method"), r.params)};
  };
  SetMethod("taobao.items.onsale.get", list);
  SetMethod("taobao.items.inventory.get", list);
  SetMethod("taobao.items.seller.list.get", [](FakeGateway& g, const GatewayRequest& r) {
    return MethodReply{g.Shop().SellerListXml(r.params)};
  });
  SetMethod("taobao.top.secret.get", [](FakeGateway& g, const GatewayRequest& r) {
    int version = atoi(r.Param("secret_version").c_str());
    std::string key;
    {
      std::lock_guard<std::mutex> lock(g.mutex_);
      auto it = g.secrets_.find(version);
      if (it != g.secrets_.end()) key = it->second;
    }
    if (key.empty() || r.Param("random_num").empty())
      return MethodReply{ErrorXml("15", "Remote service error", "isv.secret-not-exist", "secret not exist")};
    return MethodReply{"<?xml version=\"1.0\" encoding=\"utf-8\" ?><top_secret_get_response>"
                       "<app_config>{}</app_config><interval>86400</interval><max_interval>172800</max_interval>"
                       "<secret>" + Base64Encode(key) + "</secret><secret_version>" + std::to_string(version) +
                       "</secret_version></top_secret_get_response>"};
  });
  SetMethod("taobao.item.seller.get", [](FakeGateway& g, const GatewayRequest& r) {
    std::string xml = g.Shop().ItemSellerXml(r.params);
    if (xml.empty())
      xml = ErrorXml("15", "Remote service error", "isv.item-not-exist:invalid-numIid",
                     "\xe5\xae\x9d\xe8\xb4\x9d\xe4\xb8\x8d\xe5\xad\x98\xe5\x9c\xa8");  // 宝贝不存在
    return MethodReply{xml};
  });
}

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

void FakeGateway::SetMethod(const std::string& method, MethodHandler handler) {
  std::lock_guard<std::mutex> lock(mutex_);
  methods_[method] = std::move(handler);
}

void FakeGateway::SetResource(const std::string& path, int status, const std::string& contentType,
                              const std::string& body,
                              std::vector<std::pair<std::string, std::string>> headers) {
  std::lock_guard<std::mutex> lock(mutex_);
  resources_[path] = Resource{status, contentType, body, std::move(headers)};
}

void FakeGateway::PushFault(const GatewayFault& fault, int times) {
  std::lock_guard<std::mutex> lock(mutex_);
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
    if (it->method.empty() || it->method == method) {
      fault = *it;
      faults_.erase(it);
      return true;
    }
  }
  return false;
}

bool FakeGateway::CheckSignature(const GatewayRequest& req) const {
  std::lock_guard<std::mutex> lock(mutex_);
  auto app = apps_.find(req.Param("app_key"));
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
  {
    std::lock_guard<std::mutex> lock(mutex_);
    auto res = resources_.find(http.path);
    if (res != resources_.end()) {
      requests_.push_back(req);
      reply.status = res->second.status;
      reply.contentType = res->second.contentType;
      reply.body = res->second.body;
      reply.headers = res->second.headers;
      return reply;
    }
  }
  if (Lower(req.contentType).find("multipart/form-data") != std::string::npos) {
    req.multipart = true;
    ParseMultipart(http.body, HeaderAttribute(req.contentType, "boundary"), req);
  } else {
    req.params = ParseForm(http.body);
  }
  for (auto& p : ParseForm(http.query)) req.params.emplace(p.first, p.second);
  req.signatureOk = CheckSignature(req);
  std::string method = req.Param("method");
  {
    std::lock_guard<std::mutex> lock(mutex_);
    requests_.push_back(req);
  }

  GatewayFault fault;
  if (TakeFault(method, fault)) {
    switch (fault.kind) {
      case GatewayFault::Kind::ErrorReply:
        reply.body = ErrorXml(fault.code, fault.msg, fault.subCode, fault.subMsg);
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
      case GatewayFault::Kind::Truncated:
        reply.fault = HttpReply::Fault::Truncate;
        break;
      case GatewayFault::Kind::Delay:
        reply.delayMs = fault.delayMs;
        break;
    }
  }

  std::string expectedSession;
  MethodHandler handler;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    expectedSession = session_;
    auto it = methods_.find(method);
    if (it != methods_.end()) handler = it->second;
  }
  if (!req.signatureOk) {
    bool knownApp;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      knownApp = apps_.count(req.Param("app_key")) != 0;
    }
    reply.body = knownApp ? ErrorXml("25", "Invalid signature") : ErrorXml("29", "Invalid app Key");
  } else if (method.empty()) {
    reply.body = ErrorXml("21", "Missing method");
  } else if (!handler) {
    reply.body = ErrorXml("22", "Invalid method");
  } else if (!expectedSession.empty() && !req.Param("session").empty() &&
             req.Param("session") != expectedSession) {
    reply.body = ErrorXml("27", "Invalid session", "invalid-sessionkey", "SessionKey\xe9\x9d\x9e\xe6\xb3\x95");
  } else {
    reply.body = handler(*this, req).xml;
  }
  return reply;
}

}  // namespace fakes
