// Seconds to receive one 64 MB reply into the transfer engine's own, growing reply buffer,
// against a bare libcurl easy transfer of the same body from the same fake gateway into a
// string, in the same run.
#include "bench/BenchQuick.h"
#include "tests/fakes/FakeGateway.h"
#include "transport/HttpTransfers.h"

#include <curl/curl.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

const size_t kBody = size_t(BenchSize(64, 1)) << 20;
const int kRounds = BenchSize(5, 1);

double NowSeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// One GET through the engine; false unless the whole body arrived.
bool ThroughTransport(CHttpTransfers& engine, int port, double* seconds) {
  HttpRequestParam r;
  r.method = HTTP_METHOD_GET;
  r.host = "127.0.0.1";
  r.port = port;
  r.path = "/big.xml";
  r.timeout = 120000;
  double start = NowSeconds();
  HttpTransfer* t = engine.AcquireTransfer(r);
  if (!t) return false;
  bool ok = engine.RunTransfer(t, 1) == 0 && HttpTransferSucceeded(t) && t->data.replyLength == kBody;
  engine.ReleaseTransfer(t);
  *seconds = NowSeconds() - start;
  return ok;
}

size_t Collect(char* data, size_t size, size_t n, void* user) {
  static_cast<std::string*>(user)->append(data, size * n);
  return size * n;
}

bool BareEasy(const std::string& url, double* seconds) {
  std::string reply;
  double start = NowSeconds();
  CURL* e = curl_easy_init();
  curl_easy_setopt(e, CURLOPT_URL, url.c_str());
  curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, Collect);
  curl_easy_setopt(e, CURLOPT_WRITEDATA, &reply);
  curl_easy_setopt(e, CURLOPT_PROXY, "");
  CURLcode rc = curl_easy_perform(e);
  curl_easy_cleanup(e);
  *seconds = NowSeconds() - start;
  return rc == CURLE_OK && reply.size() == kBody;
}

}  // namespace

int main() {
  fakes::FakeGateway gateway;
  gateway.SetResource("/big.xml", 200, "text/xml", std::string(kBody, 'x'));
  if (!gateway.Start()) {
    fprintf(stderr, "bench_transport_reply: the fake gateway cannot listen\n");
    return 1;
  }
  curl_global_init(CURL_GLOBAL_DEFAULT);
  CHttpTransfers engine;
  engine.Init(nullptr, 60000, 60000, 60000);
  std::string url = gateway.BaseUrl() + "/big.xml";
  int failed = 0;
  double ignored;
  failed += !ThroughTransport(engine, gateway.Port(), &ignored);  // warm both sides
  failed += !BareEasy(url, &ignored);
  // Rounds alternate so both sides meet the same load; medians keep one disturbed round
  // from deciding the figure.
  std::vector<double> engineTimes, bareTimes;
  for (int r = 0; r < kRounds; ++r) {
    double s = 0;
    failed += !ThroughTransport(engine, gateway.Port(), &s);
    engineTimes.push_back(s);
    failed += !BareEasy(url, &s);
    bareTimes.push_back(s);
  }
  std::sort(engineTimes.begin(), engineTimes.end());
  std::sort(bareTimes.begin(), bareTimes.end());
  double engineTime = engineTimes[kRounds / 2], bareTime = bareTimes[kRounds / 2];
  engine.CloseSession();
  gateway.Stop();
  printf("transport reply: median of %d rounds of one %zu MB reply\n", kRounds, kBody >> 20);
  printf("  transfer engine (growing buffer): %7.3f s  (%d failed)\n", engineTime, failed);
  printf("  bare libcurl easy:                %7.3f s\n", bareTime);
  printf("  ratio %.2f (engine / bare, speed, target >= 0.50)\n", bareTime / engineTime);
  return failed ? 1 : 0;
}
