// The risk-control event hook that the sold-trades reader calls for every page it reads.
// The gateway is never ready (nothing sets the user's address and session id it needs), so
// no event is built and nothing is sent: every call returns 0.
#pragma once

#include "platform/base/String.h"

struct CRiskGatewayConfig {
  CString appKey;      // the gateway's application key
  CString appSecret;   // a setting; empty here, since nothing is ever sent
  CString extra1;
  CString extra2;
  int flag = 0;
};

class CRiskEventReporter {
 public:
  // 0 at once unless the gateway is ready, which it never is.
  int ReportOrderQuery(const char* nick, const char* tradeIds);
  // The sending step: sends nothing.
  int PostEvent(const char* event);
  bool IsReady() const;

  // The two process-wide texts readiness depends on; nothing in the program sets them.
  static CString& UserAddress();
  static CString& SessionId();

  const CRiskGatewayConfig& Config() const { return m_config; }

 private:
  CRiskGatewayConfig m_config;
};

// The empty module holder beside the reporter: no module is ever loaded into it.
class CRiskSdk {
 public:
  bool IsLoaded() const { return m_module != nullptr; }

 private:
  CString m_name;
  CString m_path;
  void* m_module = nullptr;
};

CRiskEventReporter& RiskEventReporter();
