// The marketplace's authorisation pages and the small methods around the login and the item
// lists behind the fake gateway: the OAuth page that hands out one-time codes, the
// exchange of a code for the seller's tokens, the item diagnosis with its quality scores,
// the mobile-content checks and minimal replies of the methods nothing in the program
// issues yet (keyword search, full trade, distribution products, token refresh, wholesale
// categories). Texts are UTF-8.
#pragma once

#include "tests/fakes/FakeGateway.h"

#include <map>
#include <mutex>
#include <set>
#include <vector>
#include <string>

namespace fakes {

class FakeAuthMethods {
 public:
  // The pages of the authorisation. The code page redirects only to the maker's page of
  // this gateway (the redirect address registered for the application).
  static constexpr const char* kAuthorizePath = "/authorize";
  static constexpr const char* kGrantPath = "/authorize/grant";
  static constexpr const char* kMakerCodePath = "/maker/authcode";

  // Registers the pages and methods with the gateway; the object must outlive its use.
  explicit FakeAuthMethods(FakeGateway& gateway);

  // ---- the seller the tokens name ------------------------------------------------------
  // A main account: "taobao_user_id" is the id, "sub_taobao_user_id" absent.
  void SetSeller(const std::string& nick, const std::string& userId);
  // A sub-account ("主账号:子账号"): "taobao_user_id" empty, the id as "sub_taobao_user_id".
  void SetSubAccount(const std::string& nick, const std::string& subUserId);
  // The access token is the gateway's session; the refresh token is this one.
  void SetTokens(const std::string& session, const std::string& refreshToken);
  // The shop named on the authorisation page.
  void SetShopTitle(const std::string& title);
  // When set, the authorisation page also shows a fresh code ready to paste.
  void SetShowReadyCode(bool show);

  // A fresh one-time code, as the grant page hands one out.
  std::string IssueCode();
  bool CodeUsed(const std::string& code) const;

  // ---- item diagnosis ------------------------------------------------------------------
  // The quality score of an item; items without one get 60 + the number modulo 40.
  void SetQualityScore(long long numIid, int score);
  // A request whose list names the item is answered with an error reply.
  void SetDiagnoseFailure(long long numIid);
  // The "req" texts of every diagnosis request, in order.
  std::vector<std::string> DiagnoseRequests() const;

  // ---- content checks --------------------------------------------------------------------
  // "suggestion" of the picture and text checks: "block" refuses with check_results, any
  // other value passes, an empty one leaves the element out.
  void SetSuggestion(const std::string& suggestion);
  // Whether the keyword search reports a match ("matched" true, the content echoed).
  void SetKeywordMatched(bool matched);

 private:
  HttpReply AuthorizePage(FakeGateway& g, const GatewayRequest& r);
  HttpReply GrantPage(FakeGateway& g, const GatewayRequest& r);
  HttpReply MakerCodePage(const GatewayRequest& r);
  MethodReply TokenCreate(const GatewayRequest& r);
  MethodReply DiagnoseList(const GatewayRequest& r);
  MethodReply ContentCheck(const std::string& method);
  MethodReply KeywordSearch(const GatewayRequest& r);
  // Empty when the redirect address is acceptable, else the error page's text.
  std::string RedirectRefusal(const std::string& redirect, const std::string& baseUrl) const;

  mutable std::mutex mutex_;
  std::string nick_ = "demo_seller";
  std::string userId_ = "2200001";
  bool subAccount_ = false;
  std::string session_ = "6100session";
  std::string refreshToken_ = "6102refresh";
  std::string shopTitle_;
  bool showReadyCode_ = false;
  std::set<std::string> issued_, used_;
  unsigned long long nextCode_ = 0;
  std::map<long long, int> scores_;
  std::set<long long> failingDiagnoses_;
  std::vector<std::string> diagnoseRequests_;
  std::string suggestion_ = "pass";
  bool keywordMatched_ = false;
};

// Percent-encodes every byte outside A-Z a-z 0-9 - _ . ~ (as the platform writes a nick).
std::string UrlEncodeUtf8(const std::string& text);
// Escapes a text for HTML pages (& < > ").
std::string HtmlEscape(const std::string& text);

}  // namespace fakes
