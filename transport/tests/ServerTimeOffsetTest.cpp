// Requests from machines in other zones than the platform's, and from a machine whose clock
// is behind the platform's: every timestamp passes the gateway's check.
#include "foundation/TimeText.h"
#include "tests/fakes/FakeGateway.h"
#include "tests/support/MachineZone.h"
#include "tests/support/TestWaits.h"
#include "transport/RequestParams.h"
#include "transport/TBHttp.h"
#include "transport/TopResponse.h"
#include "transport/TransportContext.h"
#include "transport/tests/GatewaySettings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <climits>
#include <ctime>
#include <memory>

namespace transport_server_time_offset_test {

namespace {

DWORD Post(CTBHttp& c, const char* method, tag_XMLElement** root) {
  CTOPRequestParams p;
  p.InitRequest(method, 1);
  if (strcmp(method, "taobao.items.onsale.get") == 0) p.AddParam("fields", "num_iid");
  CString body = p.BuildQuery();
  CString text;
  return c.PostSync(8, body, body.GetLength(), nullptr, root, text);
}

// The offset the program keeps from "taobao.time.get": the platform's time text less the
// program's own present.
int32_t OffsetFromTimeGet(CTBHttp& c) {
  tag_XMLElement* root = nullptr;
  if (Post(c, "taobao.time.get", &root) != 0u) return INT32_MIN;
  CXMLElement reply(root);
  reply.SetDestroyFlag(1);
  const char* serverTime = reply.GetChildValue("time", 1);
  return serverTime ? CompareTimeStrings(serverTime, GetNowTimeString()) : INT32_MIN;
}

class ServerTimeOffset : public testing::Test {
 protected:
  void SetUp() override {
    ctx.SetKeyPairs({"21000001", "secret-1"}, {"23000002", "secret-2"});
    ctx.SetSessionKey("6100s");
    ctx.serverTimeOffset = 0;
    gateway.AddApp("21000001", "secret-1");
    gateway.SetSession("6100s");
    gateway.Shop().MakeDemo(4);
    ASSERT_NE(0, gateway.Start());
    CTBHttpSettings s = SettingsForGateway(gateway.Port());
    s.threads = 1;
    s.requestTimeout = s.sessionTimeout = kEventWaitMs;
    http = std::make_unique<CTBHttp>(s);
  }
  void TearDown() override {
    http->StopPools();
    ctx.serverTimeOffset = 0;
  }
  bool Passes(const char* method) {
    tag_XMLElement* root = nullptr;
    DWORD code = Post(*http, method, &root);
    FreeXmlNodePtr(root);
    return code == 0u;
  }

  CTransportContext& ctx = CTransportContext::Get();
  fakes::FakeGateway gateway;
  std::unique_ptr<CTBHttp> http;
};

// The timestamp is the platform's GMT+8 on a machine in any zone: it passes the gateway's
// check with no offset at all, and the offset time.get gives is the clocks' true difference.
TEST_F(ServerTimeOffset, TimestampsPassInEveryZoneAndTheOffsetIsTheClocksDifference) {
  for (const char* zone : kMachineZones) {
    SCOPED_TRACE(zone);
    MachineZone machine(zone);
    ctx.serverTimeOffset = 0;
    const long long before = time(nullptr);
    CTOPRequestParams p;
    p.InitRequest("taobao.items.onsale.get", 1);
    const long long stamped = PlatformSeconds(p.GetParam("timestamp").GetString());
    EXPECT_GE(stamped, before);
    EXPECT_LE(stamped, static_cast<long long>(time(nullptr)) + 1);
    EXPECT_TRUE(Passes("taobao.items.onsale.get"));
    EXPECT_NEAR(0, OffsetFromTimeGet(*http), 60);
  }
}

// A platform clock that runs ahead of the machine's by more than the gateway allows: the
// offset from time.get makes every timestamp pass, in a zone far from the platform's.
TEST_F(ServerTimeOffset, TheOffsetFromTimeGetMakesEveryTimestampPass) {
  MachineZone machine("America/New_York");
  gateway.SetClockOffsetSeconds(1800);
  EXPECT_FALSE(Passes("taobao.items.onsale.get"));
  ctx.serverTimeOffset = OffsetFromTimeGet(*http);
  EXPECT_NEAR(1800, ctx.serverTimeOffset.load(), 60);
  gateway.ClearRequests();
  for (const char* method : {"taobao.items.onsale.get", "taobao.time.get", "taobao.items.inventory.get"})
    EXPECT_TRUE(Passes(method)) << method;
  EXPECT_EQ(3u, gateway.Requests().size());
}

}  // namespace

}  // namespace transport_server_time_offset_test
