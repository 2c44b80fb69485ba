#include "transport/TransportContext.h"

CTransportContext& CTransportContext::Get() {
  static CTransportContext instance;
  return instance;
}

void CTransportContext::SetKeyPairs(const CAppKeyPair& current, const CAppKeyPair& second) {
  std::lock_guard<std::mutex> lock(mutex_);
  current_ = current;
  second_ = second;
}

CAppKeyPair CTransportContext::CurrentPair() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return current_;
}

CAppKeyPair CTransportContext::SecondPair() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return second_;
}

void CTransportContext::SetSessionKey(const CString& session) {
  std::lock_guard<std::mutex> lock(mutex_);
  session_ = session;
}

CString CTransportContext::SessionKey() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return session_;
}

void CTransportContext::SetSecondSessionKey(const CString& session) {
  std::lock_guard<std::mutex> lock(mutex_);
  session2_ = session;
}

CString CTransportContext::SecondSessionKey() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return session2_;
}

void CTransportContext::SetSessionInvalidHandler(SessionInvalidHandler handler) {
  std::lock_guard<std::mutex> lock(mutex_);
  onSessionInvalid_ = std::move(handler);
}

bool CTransportContext::ReportSessionInvalid(const CString& errorText) {
  if (sessionInvalid_.exchange(true)) return false;
  SessionInvalidHandler handler;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    handler = onSessionInvalid_;
  }
  if (handler) handler(errorText);
  return true;
}

void CTransportContext::SetSecurityRandomCode(const CString& code) {
  std::lock_guard<std::mutex> lock(mutex_);
  randomCode_ = code;
}

CString CTransportContext::SecurityRandomCode() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return randomCode_;
}

void CTransportContext::SetSellerUserId(const CString& userId) {
  std::lock_guard<std::mutex> lock(mutex_);
  userId_ = userId;
}

CString CTransportContext::SellerUserId() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return userId_;
}
