// Posts per second of 200 concurrent item-list requests (realistic bodies, replies of 20
// items) through the marketplace client's worker pools, against plain libcurl multi posting
// the same bodies to the same fake gateway in the same run.
#include "bench/BenchQuick.h"
#include "foundation/ProgramLog.h"
#include "platform/kernel/Kernel.h"
#include "tests/fakes/FakeGateway.h"
#include "transport/RequestParams.h"
#include "transport/TBHttp.h"
#include "transport/TransportContext.h"
#include "transport/tests/GatewaySettings.h"

#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

const int kPosts = BenchSize(200, 20);
const int kRounds = BenchSize(9, 1);

double NowSeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

std::vector<std::string> MakeBodies() {
  std::vector<std::string> bodies;
  for (int i = 0; i < kPosts; ++i) {
    CTOPRequestParams p;
    p.InitRequest("taobao.items.onsale.get", 1);
    p.AddParam("fields",
               "approve_status,num_iid,title,nick,type,cid,pic_url,num,props,valid_thru,list_time,"
               "price,has_discount,has_invoice,has_warranty,has_showcase,modified,delist_time,"
               "postage_id,seller_cids,outer_id,sold_quantity");
    p.AddParam("order_by", "modified:desc");
    p.AddParam("end_modified", "2026-12-31 23:59:59");
    p.AddIntParam("page_no", 1);
    p.AddIntParam("page_size", 20);
    bodies.push_back(p.BuildQuery().str());
  }
  return bodies;
}

struct Counter {
  std::mutex m;
  std::condition_variable cv;
  int done = 0;
  int failed = 0;
};

int32_t OnReply(DWORD code, tag_XMLElement* root, void* user, const char*) {
  Counter* c = static_cast<Counter*>(user);
  FreeXmlNodePtr(root);
  std::lock_guard<std::mutex> lock(c->m);
  ++c->done;
  c->failed += code != 0;
  c->cv.notify_all();
  return 0;
}

double RunPools(CTBHttp& client, const std::vector<std::string>& bodies, int* failed) {
  Counter counter;
  double start = NowSeconds();
  for (int i = 0; i < kPosts; ++i) {
    const char* body = bodies[size_t(i)].c_str();
    if (i % 2 == 0)
      client.PostAsync(1, body, OnReply, &counter, nullptr, 0);
    else
      client.PostAsyncSecondPool(1, body, OnReply, &counter, nullptr, 0);
  }
  std::unique_lock<std::mutex> lock(counter.m);
  counter.cv.wait(lock, [&] { return counter.done == kPosts; });
  *failed += counter.failed;
  return NowSeconds() - start;
}

size_t Collect(char* data, size_t size, size_t n, void* user) {
  static_cast<std::string*>(user)->append(data, size * n);
  return size * n;
}

double RunPlainMulti(CURLM* multi, const std::string& url, const std::vector<std::string>& bodies,
                     int* failed) {
  std::vector<CURL*> easies;
  std::vector<std::string> replies(kPosts);
  curl_slist* headers = curl_slist_append(nullptr, "Content-Type: application/x-www-form-urlencoded");
  headers = curl_slist_append(headers, "Expect:");
  double start = NowSeconds();
  for (int i = 0; i < kPosts; ++i) {
    CURL* e = curl_easy_init();
    curl_easy_setopt(e, CURLOPT_URL, url.c_str());
    curl_easy_setopt(e, CURLOPT_POSTFIELDS, bodies[size_t(i)].c_str());
    curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE, long(bodies[size_t(i)].size()));
    curl_easy_setopt(e, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, Collect);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, &replies[size_t(i)]);
    curl_easy_setopt(e, CURLOPT_PROXY, "");
    curl_multi_add_handle(multi, e);
    easies.push_back(e);
  }
  int running = 1;
  while (running) {
    curl_multi_perform(multi, &running);
    if (running) curl_multi_poll(multi, nullptr, 0, 100, nullptr);
  }
  double elapsed = NowSeconds() - start;
  for (int i = 0; i < kPosts; ++i) {
    if (replies[size_t(i)].find("<items_onsale_get_response>") == std::string::npos) ++*failed;
    curl_multi_remove_handle(multi, easies[size_t(i)]);
    curl_easy_cleanup(easies[size_t(i)]);
  }
  curl_slist_free_all(headers);
  return elapsed;
}

}  // namespace

int main() {
  // The program log as the application opens it: the default threshold lets failures
  // through, not every request and reply.
  char logPath[] = "/tmp/bench_transport_XXXXXX";
  int logFd = mkstemp(logPath);
  if (logFd >= 0) close(logFd);
  CProgramLog::Open(logPath, 300);
  fakes::FakeGateway gateway;
  gateway.AddApp("21000001", "bench-secret");
  gateway.Shop().MakeDemo(60);
  if (!gateway.Start()) {
    fprintf(stderr, "bench_transport: the fake gateway cannot listen\n");
    return 1;
  }
  CTransportContext& ctx = CTransportContext::Get();
  ctx.SetKeyPairs({"21000001", "bench-secret"}, {"21000001", "bench-secret"});
  ctx.SetSessionKey("6100benchsession");
  std::vector<std::string> bodies = MakeBodies();

  CTBHttp client(SettingsForGateway(gateway.Port()));
  curl_global_init(CURL_GLOBAL_DEFAULT);
  CURLM* multi = curl_multi_init();
  std::string url = gateway.BaseUrl() + "/top/rest2";

  int poolFailed = 0, plainFailed = 0;
  RunPools(client, bodies, &poolFailed);  // warm both sides: connections, caches
  RunPlainMulti(multi, url, bodies, &plainFailed);
  poolFailed = plainFailed = 0;
  // Rounds alternate so both sides meet the same load of the machine; the medians keep one
  // disturbed round from deciding the figure.
  std::vector<double> poolTimes, plainTimes;
  for (int r = 0; r < kRounds; ++r) {
    poolTimes.push_back(RunPools(client, bodies, &poolFailed));
    plainTimes.push_back(RunPlainMulti(multi, url, bodies, &plainFailed));
  }
  std::sort(poolTimes.begin(), poolTimes.end());
  std::sort(plainTimes.begin(), plainTimes.end());
  double poolTime = poolTimes[kRounds / 2], plainTime = plainTimes[kRounds / 2];
  client.StopPools();
  curl_multi_cleanup(multi);
  gateway.Stop();
  CProgramLog::Close();
  unlink(logPath);

  double poolRate = kPosts / poolTime;
  double plainRate = kPosts / plainTime;
  printf("transport: median of %d rounds of %d concurrent form posts (replies of 20 items), %d pool threads x 2 pools\n",
         kRounds, kPosts, client.PoolThreads());
  printf("  pools (post, classify, callback): %8.0f posts/s  (%d failed)\n", poolRate, poolFailed);
  printf("  plain libcurl multi:              %8.0f posts/s  (%d failed)\n", plainRate, plainFailed);
  printf("  ratio %.2f (pools / plain, target >= 0.70)\n", poolRate / plainRate);
  return poolFailed || plainFailed ? 1 : 0;
}
