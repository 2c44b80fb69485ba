#pragma once
// Request builders of the seller information and the access tokens.

#include "platform/base/String.h"

class CTBUser {
 public:
  // Sends the given session itself, never the seller's current one.
  CString MakeUserSellerGetBySessionRequest(const char* session) const;
  // The nick is required but not sent.
  CString MakeUserSellerGetRequest(const char* fields, const char* nick) const;
  CString MakeAuthTokenRefreshRequest(const char* refreshToken) const;
  CString MakeAuthTokenCreateRequest(const char* code, const char* uuid) const;
};
