#pragma once
// The fake gateway and the transport of the schema tests that fetch: the test application,
// the seller's session and short retry pauses.

#include <memory>

#include "tests/fakes/FakeGateway.h"
#include "tests/support/TestWaits.h"
#include "transport/TBHttp.h"
#include "transport/TransportContext.h"
#include "transport/tests/GatewaySettings.h"

namespace schematest {

// Nonzero when the gateway runs.
inline int StartGateway(fakes::FakeGateway& gateway) {
  gateway.AddApp("21000001", "current-secret");
  gateway.SetSession("6100session");
  if (!gateway.Start()) return 0;
  CTransportContext& ctx = CTransportContext::Get();
  ctx.SetKeyPairs({"21000001", "current-secret"}, {"23000002", "second-secret"});
  ctx.SetSessionKey("6100session");
  ctx.netSleepTime = 20;
  return 1;
}

inline std::unique_ptr<CTBHttp> GatewayHttp(const fakes::FakeGateway& gateway, int threads) {
  CTBHttpSettings s = SettingsForGateway(gateway.Port());
  s.threads = threads;
  s.requestTimeout = kEventWaitMs;
  s.sessionTimeout = kEventWaitMs;
  return std::make_unique<CTBHttp>(s);
}

inline void StopGateway(fakes::FakeGateway& gateway) {
  gateway.Stop();
  CTransportContext::Get().netSleepTime = 6000;
}

}  // namespace schematest
