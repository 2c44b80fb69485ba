#include "transport/RiskEventReporter.h"

CString& CRiskEventReporter::UserAddress() {
  static CString address;
  return address;
}

CString& CRiskEventReporter::SessionId() {
  static CString id;
  return id;
}

bool CRiskEventReporter::IsReady() const { return !UserAddress().IsEmpty() && !SessionId().IsEmpty(); }

int CRiskEventReporter::ReportOrderQuery(const char* nick, const char* tradeIds) {
  if (!IsReady()) return 0;
  return PostEvent(tradeIds);
}

int CRiskEventReporter::PostEvent(const char*) { return 0; }

CRiskEventReporter& RiskEventReporter() {
  static CRiskEventReporter reporter;
  return reporter;
}
