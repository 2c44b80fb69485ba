// The process-wide values the transport reads at the moment of use: the application key
// pairs, the seller's session keys, the server-time offset, the last-request time read by
// the session watcher, the pause between repetitions of a transient reply, and the road the
// program takes when the platform says the seller's session is no longer valid. The
// application sets them at start-up and login; the transport never keeps copies.
#pragma once

#include "platform/base/String.h"

#include <atomic>
#include <functional>
#include <mutex>

struct CAppKeyPair {
  CString key;
  CString secret;
};

class CTransportContext {
 public:
  // Called once, on the thread that received the reply, when the platform refuses the
  // seller's session (codes 26, 27, 53). The application shows its message box and leaves
  // through the main window's exit road; the transport itself returns a failure and goes on.
  using SessionInvalidHandler = std::function<void(const CString& errorText)>;

  static CTransportContext& Get();

  void SetKeyPairs(const CAppKeyPair& current, const CAppKeyPair& second);
  CAppKeyPair CurrentPair() const;
  CAppKeyPair SecondPair() const;

  void SetSessionKey(const CString& session);
  CString SessionKey() const;
  void SetSecondSessionKey(const CString& session);
  CString SecondSessionKey() const;

  // The security random code ("random_num") and the seller's user id, sent when the
  // seller's secret for buyer data is fetched.
  void SetSecurityRandomCode(const CString& code);
  CString SecurityRandomCode() const;
  void SetSellerUserId(const CString& userId);
  CString SellerUserId() const;

  // Marketplace time minus local time, in seconds.
  std::atomic<int32_t> serverTimeOffset{0};
  // Seconds since 1970 of the last request built; read by the session watcher.
  std::atomic<int32_t> lastRequestTime{0};
  // Pause in milliseconds before a transient reply is repeated ("netsleeptime").
  std::atomic<int32_t> netSleepTime{6000};

  void SetSessionInvalidHandler(SessionInvalidHandler handler);
  // Runs the handler the first time only; later refusals while the program is already on
  // its way out do nothing. Returns true when this call ran it.
  bool ReportSessionInvalid(const CString& errorText);
  bool SessionInvalidReported() const { return sessionInvalid_.load(); }
  // For tests: forget that the session was refused.
  void ResetSessionInvalid() { sessionInvalid_ = false; }

 private:
  mutable std::mutex mutex_;
  CAppKeyPair current_;
  CAppKeyPair second_;
  CString session_;
  CString session2_;
  CString randomCode_;
  CString userId_;
  SessionInvalidHandler onSessionInvalid_;
  std::atomic<bool> sessionInvalid_{false};
};
