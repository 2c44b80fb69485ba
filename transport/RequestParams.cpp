#include "transport/RequestParams.h"

#include "foundation/Md5.h"
#include "foundation/TimeText.h"
#include "foundation/Tokenizer.h"
#include "foundation/UrlCoding.h"
#include "transport/TextCoding.h"
#include "transport/TransportContext.h"

#include <algorithm>
#include <atomic>
#include <string_view>
#include <vector>


void CRequestParams::AddParam(const char* name, const char* value) {
  if (!name || !value || !*value) return;
  m_params.emplace(name, value);
}

void CRequestParams::AddIntParam(const char* name, int32_t value) {
  AddParam(name, std::to_string(value).c_str());
}

CString CRequestParams::GetParam(const char* name) const {
  auto it = m_params.find(name ? name : "");
  return it == m_params.end() ? CString() : CString(it->second);
}

void CRequestParams::SetCommonParams(const char* appKey, const char* method, const char* session) {
  AddParam("app_key", appKey);
  AddParam("format", "xml");
  AddParam("method", method);
  if (session && *session) AddParam("session", session);
  AddParam("sign_method", "md5");
  AddParam("timestamp", MakeRequestTimestamp());
  AddParam("v", "2.0");
}

// Upper-case MD5 of secret + name value ... + secret over the UTF-8 text of the non-empty
// pairs in map order.
CString CRequestParams::SignWithSecret(const char* secret) const {
  std::string text = secret ? secret : "";
  for (const auto& p : m_params) {
    if (p.first.empty() || p.second.empty()) continue;
    text += p.first;
    text += p.second;
  }
  text += secret ? secret : "";
  std::string utf8 = GbkToUtf8(text);
  char* digest = MD5String(utf8.c_str(), 1);
  CString sign(digest ? digest : "");
  delete[] digest;
  sign.MakeUpper();
  return sign;
}

CString CRequestParams::EncodeValue(const char* value) {
  return UrlEncode(GbkToUtf8(value ? value : "").c_str());
}

CString CRequestParams::BuildQuery() {
  m_lastSignature = Sign();
  AddParam("sign", m_lastSignature);
  CString body;
  for (const auto& p : m_params) {
    if (!body.IsEmpty()) body += '&';
    body += p.first.c_str();
    body += '=';
    body += EncodeValue(p.second.c_str());
  }
  return body;
}

void CRequestParams::InitWithPair(const CAppKeyPair& pair, const char* method, int withSession,
                                  const CString& session, bool stampTime) {
  if (stampTime) CTransportContext::Get().lastRequestTime = ParseTimeString(nullptr);
  SetCommonParams(pair.key, method, withSession ? static_cast<const char*>(session) : nullptr);
}

void CTOPRequestParams::AddAppKey() { AddParam("app_key", CTransportContext::Get().CurrentPair().key); }
CString CTOPRequestParams::Sign() { return SignWithSecret(CTransportContext::Get().CurrentPair().secret); }
void CTOPRequestParams::InitRequest(const char* method, int withSession) {
  CTransportContext& ctx = CTransportContext::Get();
  InitWithPair(ctx.CurrentPair(), method, withSession, ctx.SessionKey(), true);
}

void CKEPRequestParams::AddAppKey() { AddParam("app_key", CTransportContext::Get().SecondPair().key); }
CString CKEPRequestParams::Sign() { return SignWithSecret(CTransportContext::Get().SecondPair().secret); }
void CKEPRequestParams::InitRequest(const char* method, int withSession) {
  CTransportContext& ctx = CTransportContext::Get();
  InitWithPair(ctx.SecondPair(), method, withSession, ctx.SessionKey(), true);
}

void CSessionRequestParam::AddAppKey() { AddParam("app_key", CTransportContext::Get().SecondPair().key); }
CString CSessionRequestParam::Sign() { return SignWithSecret(CTransportContext::Get().SecondPair().secret); }
void CSessionRequestParam::InitRequest(const char* method, int withSession) {
  InitWithPair(CTransportContext::Get().SecondPair(), method, withSession, m_session, false);
}

CTovraskSession2RequestParam::CTovraskSession2RequestParam() {
  m_session = CTransportContext::Get().SecondSessionKey();
}

CString MakeRequestTimestamp() {
  return GetFutureTimeString(CTransportContext::Get().serverTimeOffset.load());
}

namespace {

// A parameter object that signs with a given pair; the re-signer's own.
class CResignParams : public CRequestParams {
 public:
  explicit CResignParams(const CAppKeyPair& pair) : m_pair(pair) {}
  void AddAppKey() override { AddParam("app_key", m_pair.key); }
  CString Sign() override { return SignWithSecret(m_pair.secret); }
  void InitRequest(const char*, int) override {}

 private:
  CAppKeyPair m_pair;
};

}  // namespace

int ParseDecodedQuery(CQueryParamMap& map, const char* body) {
  if (map.SplitPairs(body) < 5) return 0;
  for (auto& p : map.Pairs()) p.second = Utf8ToGbk(UrlDecode(p.second.c_str()).str());
  return 1;
}

namespace {

// The pair whose key the body carries: the second when it names that one, else the current.
CAppKeyPair PairOfKey(const std::string* appKey) {
  CTransportContext& ctx = CTransportContext::Get();
  CAppKeyPair pair = ctx.CurrentPair();
  CAppKeyPair second = ctx.SecondPair();
  if (appKey && !second.key.IsEmpty() && *appKey == second.key.str() && *appKey != pair.key.str()) pair = second;
  return pair;
}

}  // namespace

CString ResignRequestBody(const char* body) {
  CQueryParamMap map;
  if (!ParseDecodedQuery(map, body)) return CString();
  auto& pairs = map.Pairs();
  auto ts = pairs.find("timestamp");
  if (ts != pairs.end()) ts->second = MakeRequestTimestamp().str();
  pairs.erase("sign");

  auto key = pairs.find("app_key");
  CResignParams params(PairOfKey(key != pairs.end() ? &key->second : nullptr));
  for (const auto& p : pairs) params.AddParam(p.first.c_str(), p.second.c_str());
  return params.BuildQuery();
}

std::string ResignMultipartBody(const char* body, size_t length) {
  if (!body) return std::string();
  const std::string_view text(body, length);
  static const char kName[] = "Content-Disposition: form-data; name=\"";
  struct Part {
    std::string name;
    size_t valueAt, valueEnd;
  };
  std::vector<Part> parts;
  for (size_t at = text.find(kName); at != std::string_view::npos; at = text.find(kName, at)) {
    const size_t nameAt = at + sizeof kName - 1;
    const size_t nameEnd = text.find('"', nameAt);
    const size_t headEnd = nameEnd == std::string_view::npos ? nameEnd : text.find("\r\n\r\n", nameEnd);
    if (headEnd == std::string_view::npos) return std::string();
    // The file is the last part: nothing from its head on is a signed text.
    if (text.substr(nameEnd, headEnd - nameEnd).find("filename=") != std::string_view::npos) break;
    const size_t valueEnd = text.find("\r\n", headEnd + 4);
    if (valueEnd == std::string_view::npos) return std::string();
    parts.push_back({std::string(text.substr(nameAt, nameEnd - nameAt)), headEnd + 4, valueEnd});
    at = valueEnd;
  }
  const Part* stamp = nullptr;
  const Part* sign = nullptr;
  std::string appKey;
  std::vector<std::pair<std::string, std::string>> values;
  for (const Part& p : parts) {
    if (p.name == "sign") {
      sign = &p;
      continue;
    }
    if (p.name == "timestamp") stamp = &p;
    // The text parts carry UTF-8; the parameters sign from the program's own text.
    values.emplace_back(p.name, Utf8ToGbk(std::string(text.substr(p.valueAt, p.valueEnd - p.valueAt))));
    if (p.name == "app_key") appKey = values.back().second;
  }
  if (!stamp || !sign) return std::string();
  const std::string freshStamp = MakeRequestTimestamp().str();
  CResignParams params(PairOfKey(appKey.empty() ? nullptr : &appKey));
  for (const auto& v : values) params.AddParam(v.first.c_str(), v.first == "timestamp" ? freshStamp.c_str() : v.second.c_str());
  params.BuildQuery();
  const std::string freshSign = params.LastSignature().str();
  // The two values replaced in place, the later one first so the earlier one's place holds.
  std::string out(text);
  const Part* first = stamp->valueAt < sign->valueAt ? stamp : sign;
  const Part* second = first == stamp ? sign : stamp;
  out.replace(second->valueAt, second->valueEnd - second->valueAt, second == stamp ? freshStamp : freshSign);
  out.replace(first->valueAt, first->valueEnd - first->valueAt, first == stamp ? freshStamp : freshSign);
  return out;
}

namespace {

std::atomic<CallRepeatTest> gCallRepeatTest{nullptr};

// The value after `key` up to the first of the stop characters (or the end).
std::string ValueAfter(std::string_view text, size_t at, const char* stops) {
  size_t end = text.find_first_of(stops, at);
  return std::string(text.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at));
}

}  // namespace

std::string RequestMethodOf(const char* body, size_t length) {
  if (!body || !length) return std::string();
  // The method is among the first fields of every body the service builds; a picture's
  // bytes after it are never looked at. Read in place: every request is asked before it
  // goes, and a copy of its first 64 KB cost more than the look.
  std::string_view text(body, std::min<size_t>(length, 64 * 1024));
  static const char kPart[] = "name=\"method\"";
  size_t part = text.find(kPart);
  if (part != std::string_view::npos) {
    size_t value = text.find("\r\n\r\n", part);
    return value == std::string_view::npos ? std::string() : ValueAfter(text, value + 4, "\r\n");
  }
  for (size_t at = 0; at < text.size();) {
    if (text.compare(at, 7, "method=") == 0) return UrlDecode(ValueAfter(text, at + 7, "&").c_str()).str();
    size_t amp = text.find('&', at);
    if (amp == std::string_view::npos) break;
    at = amp + 1;
  }
  return std::string();
}

void SetCallRepeatTest(CallRepeatTest test) { gCallRepeatTest = test; }

CallRepeat RequestRepeatOf(const char* body, size_t length) {
  CallRepeatTest test = gCallRepeatTest.load();
  if (!test) return CallRepeat::kRead;
  std::string method = RequestMethodOf(body, length);
  return method.empty() ? CallRepeat::kRead : test(method.c_str());
}

bool IsOnceOnlyRequest(const char* body, size_t length) { return RequestRepeatOf(body, length) != CallRepeat::kRead; }
