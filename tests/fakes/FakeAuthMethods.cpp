/*
 * Plays the marketplace's authorisation and a group of its methods for tests, answering from
 * settings that the tests may change while the gateway runs. The constructor hooks the handlers
 * into the gateway. A login goes from the authorisation page through its link to the grant page,
 * which issues a code and redirects to the maker's page, and the code is then exchanged once for
 * the tokens. One mutex guards the settings, the codes and the log of requests. IssueCode takes
 * that mutex itself, so it must be called without holding it.
 */
#include "tests/fakes/FakeAuthMethods.h"

#include "tests/fakes/FakeUtf8.h"

#include <cctype>
#include <cstdio>
#include <random>

namespace fakes {

namespace {

const char* const kXmlHead = "<?xml version=\"1.0\" encoding=\"utf-8\" ?>";
const char* const kOutOfBand = "urn:ietf:wg:oauth:2.0:oob";

// The value is escaped but the name is not. Nested elements therefore have to be joined as
// strings, because markup passed as a value would arrive as text.
std::string Element(const std::string& name, const std::string& value) {
  return "<" + name + ">" + FakeGateway::XmlEscape(value) + "</" + name + ">";
}

// The inner part is inserted as it stands and must already be finished XML.
std::string Reply(const std::string& method, const std::string& inner) {
  std::string root = FakeGateway::ResponseRoot(method);
  // The brackets make a std::string first. Without them the head and "<" would be two character
  // pointers, which cannot be added.
  return kXmlHead + ("<" + root + ">") + inner + "</" + root + ">";
}

// A JSON string literal of a text that holds no control characters.
std::string JsonText(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    // The text a"b becomes "a\"b". Bytes of multi-byte UTF-8 characters are all above 127, so none
    // of them is mistaken for a quote or a backslash.
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

// Only the title is escaped here. The body is taken as HTML, so callers escape the request values
// and names they put into it.
HttpReply Page(int status, const std::string& title, const std::string& body) {
  HttpReply reply;
  reply.status = status;
  reply.contentType = "text/html;charset=UTF-8";
  reply.body = "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>" + HtmlEscape(title) +
               "</title></head><body>" + body + "</body></html>";
  return reply;
}

// An empty text is not a number, which is how an empty entry gets a whole diagnosis list refused.
// The cast is needed because isdigit is undefined for negative char values.
bool AllDigits(const std::string& text) {
  if (text.empty()) return false;
  for (char c : text)
    if (!isdigit(static_cast<unsigned char>(c))) return false;
  return true;
}

std::string Trim(const std::string& text) {
  size_t from = text.find_first_not_of(" \t");
  // A text of blanks alone ends here, since the arithmetic below needs a first character that is
  // not blank.
  if (from == std::string::npos) return std::string();
  return text.substr(from, text.find_last_not_of(" \t") - from + 1);
}

}  // namespace

std::string UrlEncodeUtf8(const std::string& text) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  // Taking the bytes as unsigned keeps both table indexes within 0 to 15. A blank becomes %20, and
  // the three bytes of 夏 become %E5%A4%8F.
  for (unsigned char c : text) {
    if (isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
      out += char(c);
    } else {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out;
}

std::string HtmlEscape(const std::string& text) { return FakeGateway::XmlEscape(text); }

FakeAuthMethods::FakeAuthMethods(FakeGateway& gateway) {
  gateway.SetPage(kAuthorizePath,
                  [this](FakeGateway& g, const GatewayRequest& r) { return AuthorizePage(g, r); });
  gateway.SetPage(kGrantPath,
                  [this](FakeGateway& g, const GatewayRequest& r) { return GrantPage(g, r); });
  gateway.SetPage(kMakerCodePath,
                  [this](FakeGateway&, const GatewayRequest& r) { return MakerCodePage(r); });
  using Rule = FakeGateway::SessionRule;
  // Exchanging a code is registered without the Needed rule that the refresh below has: it is the
  // step by which a caller first gets a session.
  gateway.SetMethod("taobao.top.auth.token.create",
                    [this](FakeGateway&, const GatewayRequest& r) { return TokenCreate(r); });
  // A refresh checks the refresh token and then hands back the same pair that is set. The tokens
  // change only through SetTokens, so the same refresh token works again.
  gateway.SetMethod("taobao.top.auth.token.refresh", [this](FakeGateway&, const GatewayRequest& r) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (r.Param("refresh_token") != refreshToken_)
      return MethodReply{FakeGateway::ErrorXml("15", "Remote service error",
                                               "isv.refresh-token-invalid", "refresh token invalid")};
    return MethodReply{Reply("taobao.top.auth.token.refresh",
                             Element("token_result", "{\"access_token\":" + JsonText(session_) +
                                                         ",\"refresh_token\":" + JsonText(refreshToken_) + "}"))};
  }, Rule::Needed);
  gateway.SetMethod("taobao.item.diagnose.list.get",
                    [this](FakeGateway&, const GatewayRequest& r) { return DiagnoseList(r); },
                    Rule::Needed);
  for (const char* method : {"taobao.wireless.picture.check", "taobao.wireless.content.check"}) {
    // The handler needs its own copy of the name, because both methods share ContentCheck and the
    // reply's root element is derived from the name.
    std::string name = method;
    gateway.SetMethod(name, [this, name](FakeGateway&, const GatewayRequest&) {
      return ContentCheck(name);
    });
  }
  gateway.SetMethod("taobao.kfc.keyword.search",
                    [this](FakeGateway&, const GatewayRequest& r) { return KeywordSearch(r); },
                    Rule::Needed);
  // The trade is fixed apart from the number, which is echoed from the request, and the seller,
  // who comes from the gateway's shop.
  gateway.SetMethod("taobao.trade.fullinfo.get", [](FakeGateway& g, const GatewayRequest& r) {
    return MethodReply{Reply("taobao.trade.fullinfo.get",
                             "<trade>" + Element("tid", r.Param("tid")) +
                                 Element("status", "TRADE_FINISHED") +
                                 Element("seller_nick", g.Shop().Nick()) +
                                 Element("payment", "99.00") + "</trade>")};
  }, Rule::Needed);
  gateway.SetMethod("taobao.fenxiao.products.get", [](FakeGateway&, const GatewayRequest&) {
    return MethodReply{Reply("taobao.fenxiao.products.get",
                             "<products list=\"true\"></products>" + Element("total_results", "0"))};
  }, Rule::Needed);
  gateway.SetMethod("alibaba.wholesale.category.get", [](FakeGateway&, const GatewayRequest&) {
    return MethodReply{Reply("alibaba.wholesale.category.get",
                             "<categories list=\"true\"><category>" + Element("category_id", "1") +
                                 Element("name", U8(u8"服装")) + "</category></categories>")};
  });
}

// This and SetSubAccount write the same fields, so the later call decides the account. The flag
// then selects the keys under which TokenCreate reports the id.
void FakeAuthMethods::SetSeller(const std::string& nick, const std::string& userId) {
  std::lock_guard<std::mutex> lock(mutex_);
  nick_ = nick;
  userId_ = userId;
  subAccount_ = false;
}

void FakeAuthMethods::SetSubAccount(const std::string& nick, const std::string& subUserId) {
  std::lock_guard<std::mutex> lock(mutex_);
  nick_ = nick;
  userId_ = subUserId;
  subAccount_ = true;
}

// Both tokens change under one lock, so a reply never pairs an old one with a new one. A code
// issued earlier stays valid and yields the tokens set at the time of its exchange.
void FakeAuthMethods::SetTokens(const std::string& session, const std::string& refreshToken) {
  std::lock_guard<std::mutex> lock(mutex_);
  session_ = session;
  refreshToken_ = refreshToken;
}

void FakeAuthMethods::SetShopTitle(const std::string& title) {
  std::lock_guard<std::mutex> lock(mutex_);
  shopTitle_ = title;
}

void FakeAuthMethods::SetShowReadyCode(bool show) {
  std::lock_guard<std::mutex> lock(mutex_);
  showReadyCode_ = show;
}

void FakeAuthMethods::SetQualityScore(long long numIid, int score) {
  std::lock_guard<std::mutex> lock(mutex_);
  scores_[numIid] = score;
}

// Nothing takes an item out of this set again, so it keeps failing for the life of the object.
void FakeAuthMethods::SetDiagnoseFailure(long long numIid) {
  std::lock_guard<std::mutex> lock(mutex_);
  failingDiagnoses_.insert(numIid);
}

// Returns a copy made under the lock, so the caller can read it while further requests arrive.
std::vector<std::string> FakeAuthMethods::DiagnoseRequests() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return diagnoseRequests_;
}

void FakeAuthMethods::SetSuggestion(const std::string& suggestion) {
  std::lock_guard<std::mutex> lock(mutex_);
  suggestion_ = suggestion;
}

void FakeAuthMethods::SetKeywordMatched(bool matched) {
  std::lock_guard<std::mutex> lock(mutex_);
  keywordMatched_ = matched;
}

// Codes cannot be guessed from earlier ones: a counter and random digits.
std::string FakeAuthMethods::IssueCode() {
  static std::random_device device;
  std::lock_guard<std::mutex> lock(mutex_);
  char code[64];
  // The code is "Tb", four digits of the counter and sixteen random hex digits, 22 characters in
  // all; the first one starts with Tb0001. The modulo keeps the counter at four digits, and after
  // 10000 codes the random part alone tells them apart.
  snprintf(code, sizeof code, "Tb%04llu%08x%08x", ++nextCode_ % 10000, unsigned(device()),
           unsigned(device()));
  issued_.insert(code);
  return code;
}

// A code that was never issued also gives false.
bool FakeAuthMethods::CodeUsed(const std::string& code) const {
  std::lock_guard<std::mutex> lock(mutex_);
  return used_.count(code) != 0;
}

// Like the platform, codes go only to the redirect address registered for the application:
// here the maker's page of this gateway; the out-of-band address stands for it.
std::string FakeAuthMethods::RedirectRefusal(const std::string& redirect,
                                             const std::string& baseUrl) const {
  if (redirect.empty() || redirect == kOutOfBand) return std::string();
  // The registered address must be followed by the end of the text or by a query. So
  // /maker/authcode?x=1 passes, while /maker/authcodes and /maker/authcode/x share the prefix and
  // are refused.
  std::string registered = baseUrl + kMakerCodePath;
  if (redirect.compare(0, registered.size(), registered) == 0 &&
      (redirect.size() == registered.size() || redirect[registered.size()] == '?'))
    return std::string();
  return U8(u8"redirect_uri 与应用登记的回调地址不一致");
}

HttpReply FakeAuthMethods::AuthorizePage(FakeGateway& g, const GatewayRequest& r) {
  std::string clientId = r.Param("client_id");
  if (!g.KnowsApp(clientId))
    return Page(400, U8(u8"授权失败"), std::string("<p id=\"error\">") +
                                          U8(u8"应用不存在或 client_id 无效：") + HtmlEscape(clientId) +
                                          "</p>");
  std::string refusal = RedirectRefusal(r.Param("redirect_uri"), g.BaseUrl());
  if (!refusal.empty())
    return Page(400, U8(u8"授权失败"), "<p id=\"error\">" + HtmlEscape(refusal) + "</p>");
  std::string shop, nick;
  bool ready;
  {
    // The settings are copied in a block of their own so that the lock is gone before IssueCode is
    // called below. The mutex is not recursive, and holding it there would block the page for
    // ever.
    std::lock_guard<std::mutex> lock(mutex_);
    shop = shopTitle_;
    nick = nick_;
    ready = showReadyCode_;
  }
  // Without a shop title the seller's nick takes its place.
  if (shop.empty()) shop = nick;
  // Two layers of escaping are at work. The values are percent-encoded here, so an ampersand
  // inside one cannot split the query, and the finished address is HTML-escaped when it goes into
  // the link.
  std::string grant = std::string(kGrantPath) + "?client_id=" + UrlEncodeUtf8(clientId) +
                      "&redirect_uri=" + UrlEncodeUtf8(r.Param("redirect_uri")) +
                      "&state=" + UrlEncodeUtf8(r.Param("state"));
  std::string body = std::string("<h1>") + U8(u8"淘宝开放平台授权") + "</h1><p>" + U8(u8"店铺") +
                     "<b id=\"shop\">" + HtmlEscape(shop) + "</b>" + U8(u8"（掌柜：") +
                     HtmlEscape(nick) + U8(u8"）即将授权应用访问店铺的宝贝、类目和交易数据。") +
                     "</p><p><a id=\"grant\" href=\"" + HtmlEscape(grant) + "\">" + U8(u8"授权") +
                     "</a></p>";
  // Loading the page again issues another code; the earlier ones stay usable until they are
  // exchanged.
  if (ready)
    body += std::string("<p>") + U8(u8"已为您准备好的授权码（只能使用一次）：") +
            "<code id=\"ready-code\">" + HtmlEscape(IssueCode()) + "</code></p>";
  return Page(200, U8(u8"淘宝授权"), body);
}

// Repeats the checks of the authorisation page, because this address can be requested directly. A
// refused request leaves before a code is issued.
HttpReply FakeAuthMethods::GrantPage(FakeGateway& g, const GatewayRequest& r) {
  if (!g.KnowsApp(r.Param("client_id")))
    return Page(400, U8(u8"授权失败"), std::string("<p id=\"error\">") + U8(u8"client_id 无效") + "</p>");
  std::string redirect = r.Param("redirect_uri");
  std::string refusal = RedirectRefusal(redirect, g.BaseUrl());
  if (!refusal.empty())
    return Page(400, U8(u8"授权失败"), "<p id=\"error\">" + HtmlEscape(refusal) + "</p>");
  // An empty or out-of-band address passes the check but is no place a browser can be sent to, so
  // the maker's page is put in.
  if (redirect.empty() || redirect == kOutOfBand) redirect = g.BaseUrl() + kMakerCodePath;
  HttpReply reply = Page(302, U8(u8"正在跳转"), "");
  // An address that already has a query is continued with "&"; otherwise the query starts with
  // "?".
  reply.headers.push_back({"Location", redirect + (redirect.find('?') == std::string::npos ? "?" : "&") +
                                           "code=" + IssueCode() + "&state=1"});
  return reply;
}

// Shows the code found in the address without looking it up, and viewing it does not use it up.
// That happens in TokenCreate.
HttpReply FakeAuthMethods::MakerCodePage(const GatewayRequest& r) {
  std::string code = r.Param("code");
  if (code.empty())
    return Page(400, U8(u8"没有授权码"), std::string("<p id=\"error\">") + U8(u8"地址中没有授权码") + "</p>");
  return Page(200, U8(u8"淘宝授权码"),
              std::string("<p>") + U8(u8"授权成功。请把下面的授权码（只能使用一次）复制到程序中：") +
                  "</p><p><code id=\"code\">" + HtmlEscape(code) + "</code></p>");
}

MethodReply FakeAuthMethods::TokenCreate(const GatewayRequest& r) {
  std::string code = r.Param("code");
  // The lock is held from the check to the insertion, so of two simultaneous exchanges of one code
  // only one can succeed.
  std::lock_guard<std::mutex> lock(mutex_);
  // An unknown code and a used one get the same error.
  if (!issued_.count(code) || used_.count(code))
    return MethodReply{FakeGateway::ErrorXml("15", "Remote service error", "isv.authcode-invalid",
                                             U8(u8"授权码无效或已被使用"))};
  used_.insert(code);
  // The JSON travels as the text of one XML element, so Element escapes its quotes once more. The
  // nick is percent-encoded before it goes into the JSON.
  std::string json = "{\"w1_expires_in\":86400,\"re_expires_in\":2592000,\"token_type\":\"Bearer\"";
  json += ",\"access_token\":" + JsonText(session_) + ",\"refresh_token\":" + JsonText(refreshToken_);
  json += ",\"taobao_user_nick\":" + JsonText(UrlEncodeUtf8(nick_));
  // A sub-account's reply has the two "sub_" keys and no "taobao_user_id"; a main account's reply
  // is the other way round.
  if (subAccount_)
    json += ",\"sub_taobao_user_id\":" + JsonText(userId_) +
            ",\"sub_taobao_user_nick\":" + JsonText(UrlEncodeUtf8(nick_));
  else
    json += ",\"taobao_user_id\":" + JsonText(userId_);
  json += ",\"expire_time\":1893456000000,\"expires_in\":86400}";
  return MethodReply{Reply("taobao.top.auth.token.create", Element("token_result", json))};
}

// "req" is "{ item_id_list: [id,id,...]}"; an empty or broken list is refused.
MethodReply FakeAuthMethods::DiagnoseList(const GatewayRequest& r) {
  std::string req = r.Param("req");
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // The request is logged before it is parsed, so refused requests show up in DiagnoseRequests
    // too.
    diagnoseRequests_.push_back(req);
  }
  size_t open = req.find('['), close = req.rfind(']');
  std::vector<long long> ids;
  bool good = open != std::string::npos && close != std::string::npos && open < close;
  if (good) {
    // The added comma closes the last entry, so the loop needs no special case for it. "[12, 34]"
    // is read as "12, 34," and gives 12 and 34, while "[]" leaves one empty entry and is refused,
    // as is a list with a trailing comma.
    std::string list = req.substr(open + 1, close - open - 1) + ",";
    size_t from = 0, comma;
    while (good && (comma = list.find(',', from)) != std::string::npos) {
      std::string id = Trim(list.substr(from, comma - from));
      good = AllDigits(id);
      if (good) ids.push_back(atoll(id.c_str()));
      from = comma + 1;
    }
  }
  if (!good || ids.empty())
    return MethodReply{FakeGateway::ErrorXml("40", "Missing required arguments:req",
                                             "isv.invalid-parameter:item_id_list",
                                             U8(u8"宝贝ID列表不合法"))};
  std::string inner = "<result list=\"true\">";
  std::lock_guard<std::mutex> lock(mutex_);
  // Failures are looked for before a result is built, so one failing item turns the whole request
  // into an error and no partial list is sent.
  for (long long id : ids)
    if (failingDiagnoses_.count(id))
      return MethodReply{FakeGateway::ErrorXml("15", "Remote service error", "isv.item-diagnose-failed",
                                               U8(u8"宝贝诊断失败"))};
  for (long long id : ids) {
    auto it = scores_.find(id);
    // The default score lies between 60 and 99 and is the same on every call. Item 1234567 leaves
    // 7 when divided by 40 and gets 67.
    int score = it != scores_.end() ? it->second : int(60 + id % 40);
    inner += "<item_diagnose_dto>" + Element("item_id", std::to_string(id)) +
             Element("quality_score", std::to_string(score)) + "</item_diagnose_dto>";
  }
  inner += "</result>";
  return MethodReply{Reply("taobao.item.diagnose.list.get", inner)};
}

// Each result entry carries a suggestion of its own; without a suggestion at the reply's
// first level the entries' "block" is all there is.
MethodReply FakeAuthMethods::ContentCheck(const std::string& method) {
  std::string suggestion;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    suggestion = suggestion_;
  }
  std::string results = "<check_results list=\"true\"><check_result>" + Element("label", "porn") +
                        Element("rate", "99.91") + Element("suggestion", "block") +
                        "</check_result></check_results>";
  // With "pass" the reply holds the suggestion alone, and with an empty setting the check results
  // alone. Other values, "block" among them, give both.
  std::string inner;
  if (!suggestion.empty()) inner += Element("suggestion", suggestion);
  if (suggestion != "pass") inner += results;
  return MethodReply{Reply(method, inner)};
}

// The content is echoed whether or not it matched; the level is "audit" for a match and an empty
// element otherwise.
MethodReply FakeAuthMethods::KeywordSearch(const GatewayRequest& r) {
  bool matched;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    matched = keywordMatched_;
  }
  return MethodReply{Reply("taobao.kfc.keyword.search",
                           "<kfc_search_result>" + Element("matched", matched ? "true" : "false") +
                               Element("content", r.Param("content")) + Element("level", matched ? "audit" : "") +
                               "</kfc_search_result>")};
}

}  // namespace fakes
