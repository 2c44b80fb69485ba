// The gateway's publish-distribute submit: a canned success reply, and the platform's two
// face-verification refusals as faults. Registered by the tests that need it.
#pragma once

#include "tests/fakes/FakeGateway.h"

namespace fakes {

inline const char* const kPublishDistributeSubmit = "alibaba.item.publish.distribute.submit";

inline void AddPublishDistributeSubmit(FakeGateway& gateway) {
  gateway.SetMethod(kPublishDistributeSubmit, [](FakeGateway&, const GatewayRequest& r) {
    return MethodReply{
        "<?xml version=\"1.0\" encoding=\"utf-8\" ?><alibaba_item_publish_distribute_submit_response>"
        "<item_id>600000009001</item_id><market>" + FakeGateway::XmlEscape(r.Param("market")) +
        "</market></alibaba_item_publish_distribute_submit_response>"};
  });
}

// The platform's "Platform Block" answers: verification needed, or attempts used up.
inline GatewayFault NeedsVerificationFault() {
  GatewayFault f = GatewayFault::Error("49", "Platform Block", "needs_verification", "face verification needed");
  f.method = kPublishDistributeSubmit;
  return f;
}

inline GatewayFault VerificationBlockedFault() {
  GatewayFault f = GatewayFault::Error("49", "Platform Block", "blocked", "verification attempts used up");
  f.method = kPublishDistributeSubmit;
  return f;
}

}  // namespace fakes
