#pragma once
// The web-login address of the marketplace's instant messenger for an account and its
// token. The messenger's login page is a value of the installation.

#include "platform/base/String.h"

class CMessengerWebLogin {
 public:
  explicit CMessengerWebLogin(const char* loginPage) : m_loginPage(loginPage ? loginPage : "") {}

  // The login page with "uid" (the account in UTF-8) and "token", each URL-encoded; empty
  // when the page, the account or the token is missing.
  CString MakeAddress(const char* account, const char* token) const;

 private:
  CString m_loginPage;
};
