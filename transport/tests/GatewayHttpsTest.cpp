// The gateways are spoken to over https unless the installation says otherwise: signed calls
// carry the seller's session and replies carry buyers' names, phones and addresses. A choice
// of plain http stays readable and is logged once as unsafe. Its own program, so the warning
// of this process is the first.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

#include "transport/TBHttp.h"
#include "transport/TransportLog.h"

namespace transport_gateway_https_test {

namespace {

std::string WriteIni(const char* text) {
  std::string path = "/tmp/gateway_https_" + std::to_string(getpid()) + ".ini";
  FILE* f = fopen(path.c_str(), "w");
  if (f) {
    fputs(text, f);
    fclose(f);
  }
  return path;
}

TEST(GatewayHttpsTest, HttpsUnlessTheSettingsChoosePlainHttp) {
  const struct {
    const char* ini;  // nullptr: no file at all
    int https;
  } cases[] = {{nullptr, 1}, {"[system]\nmulthreadnum=2\n", 1}, {"[system]\nhttps=1\n", 1}, {"[system]\nhttps=0\n", 0}};
  EXPECT_EQ(1, CTBHttpSettings().https);
  for (const auto& c : cases) {
    std::string path = c.ini ? WriteIni(c.ini) : std::string("/tmp/no/such/folder/tbsystem.ini");
    EXPECT_EQ(c.https, CTBHttpSettings::FromIni(path.c_str()).https) << (c.ini ? c.ini : "no file");
    if (c.ini) unlink(path.c_str());
  }
}

TEST(GatewayHttpsTest, TheDefaultClientCallsTheRelayOverHttpsAndPlainHttpIsLoggedOnce) {
  std::mutex mutex;
  std::vector<std::string> lines;
  SetTransportLogSink({[&](int priority, const CString& text) {
                         std::lock_guard<std::mutex> lock(mutex);
                         if (priority == 300) lines.push_back(text.GetString());
                       },
                       [] { return false; }});
  CTBHttpSettings settings;
  settings.threads = 1;
  {
    CTBHttp client(settings);
    HttpRequestParam r;
    client.ResolveGateway(r, 1);
    EXPECT_EQ(1, r.https);
    EXPECT_EQ(settings.gatewayHttpsPort, r.port);
    EXPECT_EQ(CString("/top/rest2"), r.path);
  }
  {
    std::lock_guard<std::mutex> lock(mutex);
    EXPECT_TRUE(lines.empty());
  }
  settings.https = 0;
  for (int i = 0; i < 2; ++i) {
    CTBHttp client(settings);
    HttpRequestParam r;
    client.ResolveGateway(r, 1);
    EXPECT_EQ(0, r.https);
    EXPECT_EQ(settings.gatewayPort, r.port);
  }
  SetTransportLogSink({});
  ASSERT_EQ(1u, lines.size());
  EXPECT_NE(std::string::npos, lines[0].find("https=0")) << lines[0];
}

}  // namespace

}  // namespace transport_gateway_https_test
