// Requests from a machine whose zone is not the platform's: with the server-time offset
// taken from "taobao.time.get", every timestamp passes the gateway's check.
#include "tests/fakes/FakeGateway.h"
#include "tests/support/TestWaits.h"
#include "transport/RequestParams.h"
#include "transport/TBHttp.h"
#include "transport/TopResponse.h"
#include "transport/TransportContext.h"
#include "transport/tests/GatewaySettings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

namespace {

// This program runs in UTC, whatever zone the test run sets: the platform's clock is GMT+8.
const bool kInUtc = [] {
  setenv("TZ", "UTC", 1);
  tzset();
  return true;
}();

DWORD Post(CTBHttp& c, const char* method, tag_XMLElement** root) {
  CTOPRequestParams p;
  p.InitRequest(method, 1);
  if (strcmp(method, "taobao.items.onsale.get") == 0) p.AddParam("fields", "num_iid");
  CString body = p.BuildQuery();
  CString text;
  return c.PostSync(8, body, body.GetLength(), nullptr, root, text);
}

TEST(ServerTimeOffset, TheOffsetFromTimeGetMakesEveryTimestampPass) {
  ASSERT_TRUE(kInUtc);
  CTransportContext& ctx = CTransportContext::Get();
  ctx.SetKeyPairs({"21000001", "secret-1"}, {"23000002", "secret-2"});
  ctx.SetSessionKey("6100s");
  ctx.serverTimeOffset = 0;
  fakes::FakeGateway gateway;
  gateway.AddApp("21000001", "secret-1");
  gateway.SetSession("6100s");
  gateway.Shop().MakeDemo(4);
  ASSERT_NE(0, gateway.Start());
  CTBHttpSettings s = SettingsForGateway(gateway.Port());
  s.threads = 1;
  s.requestTimeout = s.sessionTimeout = kEventWaitMs;
  CTBHttp c(s);

  // Local time is eight hours behind the platform's: refused.
  tag_XMLElement* root = nullptr;
  EXPECT_EQ(TOP_E_PARAMETER, Post(c, "taobao.items.onsale.get", &root));

  ASSERT_EQ(0u, Post(c, "taobao.time.get", &root));
  CXMLElement reply(root);
  reply.SetDestroyFlag(1);
  const char* serverTime = reply.GetChildValue("time", 1);
  ASSERT_NE(nullptr, serverTime);
  struct tm tm {};
  ASSERT_NE(nullptr, strptime(serverTime, "%Y-%m-%d %H:%M:%S", &tm));
  tm.tm_isdst = -1;
  ctx.serverTimeOffset = int32_t(mktime(&tm) - time(nullptr));
  EXPECT_NEAR(8 * 3600, ctx.serverTimeOffset.load(), 60);

  gateway.ClearRequests();
  for (const char* method : {"taobao.items.onsale.get", "taobao.time.get", "taobao.items.inventory.get"}) {
    root = nullptr;
    EXPECT_EQ(0u, Post(c, method, &root)) << method;
    FreeXmlNodePtr(root);
  }
  EXPECT_EQ(3u, gateway.Requests().size());
  c.StopPools();
  ctx.serverTimeOffset = 0;
}

}  // namespace
