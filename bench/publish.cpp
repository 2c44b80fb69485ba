// Publishing 200 local items of an ordinary shop with the schema road (kind 0x80000008):
// each item's main picture and two list pictures (small, square, local) go into the picture
// space while the shop is looked through for items of the same title beside them (the on-sale
// list, the in-stock list, the on-sale list again), then the item is submitted once its mark is
// synced to the disk; 16 items in
// flight, as a task window runs them. Against the fake marketplace on 127.0.0.1. The baseline is what a
// peer program sends for the same work, replayed from our run's requests with a bare libcurl
// multi loop: one item's pictures after the other, each item's submit sent once they are done,
// 16 submits in flight. Our look before each submit is our own extra step, never part of the
// baseline: its list calls and their share of our run are printed on a line of their own
// (the share is what replaying each item's look after its pictures adds to the baseline).
#include "bench/BenchQuick.h"
#include "bench/BenchServiceHost.h"
#include "bench/BenchTime.h"
#include "foundation/CodePage.h"
#include "foundation/FileUtil.h"
#include "foundation/NotifyContext.h"
#include "foundation/ProgramLog.h"
#include "pictures/DescImageManager.h"
#include "pictures/ImageHelper.h"
#include "platform/base/FileApi.h"
#include "platform/kernel/Kernel.h"
#include "platform/user/tests/UserTestSupport.h"
#include "schema/SchemaHost.h"
#include "service/ServiceHost.h"
#include "service/ServiceMessages.h"
#include "service/TBService.h"
#include "store/LocalDB.h"
#include "store/ItemPicturePath.h"
#include "store/StoreHost.h"
#include "tests/fakes/FakeGateway.h"
#include "tests/fakes/FakePictureSpaceMethods.h"
#include "tests/fakes/FakePublishMethods.h"
#include "transport/TransportContext.h"
#include "transport/tests/GatewaySettings.h"

#include <curl/curl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// The items of a run: 200, or the first argument.
int kItems = BenchSize(200, 16);
constexpr int kInFlight = 16;
const char kCid[] = "50010";

// The pictures are judged as the program judges them.
class BenchHost : public BenchServiceHost {
 public:
  int PadImageToRatio(const char* path, int mode) override { return g_imageHelper.PadImageToRatio(path, mode); }
  int PictureKeepsRatio(const char* path, int mode) const override { return g_imageHelper.KeepsRatio(path, mode); }
  int PictureFileLoads(const char* path) const override {
    int w = 0, h = 0;
    GetImageDimensions(path, w, h);
    return w > 0;
  }
  int PictureBytesKeepRatio(const char* data, size_t size, int mode) const override {
    return g_imageHelper.BytesKeepRatio(data, size, mode);
  }
  int PictureBytesLoad(const char* data, size_t size) const override {
    int w = 0, h = 0;
    GetImageDimensions(data, size, w, h);
    return w > 0;
  }
  int ParseCdnImageUrl(const char* url, CString& owner, CString& name) const override {
    return g_descImageManager.ParseCdnImageUrl(url, owner, name);
  }
};

// The publish schema comes from its cache file, written before the run.
class CachedSchemas : public TopSchema::CProductSchemaRequests {
 public:
  int FetchProductMatchSchema(const std::string&, int, const std::string&) override { return 0; }
  int FetchProductAddSchema(const std::string&, const std::string&, int, const std::string&) override { return 0; }
  int FetchPublishSchema(const std::string&, const std::string&, const std::string&, int, const std::string&,
                         CNotifyContext*) override {
    return 0;
  }
  int FetchEditSchema(const std::string&, int) override { return 0; }
  int FetchCatBrandSchema(const std::string&, int, int, const std::string&, CNotifyContext*) override { return 0; }
  std::string PublishSchemaCachePath(const std::string& cid, const std::string&) override {
    return GetModuleDir().GetString() + std::string("rule/taobao/ai_") + cid + ".xml";
  }
  std::string ProductMatchSchemaCachePath(const std::string&) override { return ""; }
  std::string ProductAddSchemaCachePath(const std::string&, const std::string&) override { return ""; }
};

// The items' pictures lie where the program keeps a local item's pictures, in the account's
// item picture folder: only pictures there (or chosen by the seller) go up.
void SeedItems(CLocalDB& db, const char* accountDir, int64_t first) {
  for (int i = 0; i < kItems; ++i) {
    int64_t n = first + i;
    std::string number = std::to_string(n);
    CGoodsInfo item;
    item.num_iid = CGoodsNumIID(n);
    item.item_state = 1;
    item.edit_state = 1;
    item.cid = kCid;
    item.title = ("bench item " + number).c_str();
    item.desc = "<p>a description long enough</p>";
    item.postage_id = "31";
    item.price = "9.90";
    item.num = 3;
    std::string main = ItemMainPicturePath(accountDir, item.item_state, number.c_str()).GetString();
    std::ofstream(main, std::ios::binary) << fakes::FakeJpeg(64, 64, i);
    item.picfilepath = main.c_str();
    db.UserExecDML(db.InsertItem(&item));
    for (int pos = 1; pos <= 2; ++pos) {
      std::string list = ItemRowPicturePath(accountDir, item.item_state, number.c_str(), kItemPictureRow,
                                            std::to_string(pos).c_str())
                             .GetString();
      std::ofstream(list, std::ios::binary) << fakes::FakeJpeg(48, 48, pos);
      db.SaveLocalItemImage(number.c_str(), "", list.c_str(), pos);
    }
    CItemSourceInfo source;
    source.num_iid = number.c_str();
    source.item_id = std::to_string(n + 900000).c_str();
    source.item_url = ("https://detail.example/" + number).c_str();
    db.AddItemSource(&source);
  }
}

// Our run: one worker hands the items to the publish procedure under 16 slots; a window
// counts the completions and gives the slots back. The seconds to the last completion and to
// the moment the worker had handed on every item.
double RunOurs(CTBService& service, int64_t first, double* handedOn) {
  HANDLE slots = CreateSemaphore(nullptr, kInFlight, kInFlight, nullptr);
  std::atomic<int> done{0};
  WindowThread counter([&](HWND, UINT msg, WPARAM, LPARAM) -> LRESULT {
    if (msg != WM_UPLOAD_STEP_FINISHED) return -2;  // the window's own messages
    ++done;
    ReleaseSemaphore(slots, 1, nullptr);
    return 0;
  });
  double start = BenchNow();
  for (int i = 0; i < kItems; ++i) {
    WaitForSingleObject(slots, INFINITE);
    auto* ctx = new CNotifyContext;
    ctx->m_hNotifyWnd = counter.hwnd();
    ctx->m_wParam = DWORD(i);
    AddRefContext(ctx);
    service.PublishItemWithSchema(std::to_string(first + i).c_str(), ctx, 0);
    NotifyAndReleaseContext(ctx, WM_UPLOAD_STEP_FINISHED);
  }
  *handedOn = BenchNow() - start;
  while (done.load() < kItems) Sleep(2);
  double total = BenchNow() - start;
  CloseHandle(slots);
  return total;
}

struct Recorded {
  std::string path, contentType, body;
};

size_t Discard(char*, size_t size, size_t n, void*) { return size * n; }

CURL* Easy(const std::string& base, const Recorded& r, curl_slist** headers) {
  CURL* e = curl_easy_init();
  curl_easy_setopt(e, CURLOPT_URL, (base + r.path).c_str());
  curl_easy_setopt(e, CURLOPT_POSTFIELDS, r.body.data());
  curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE, long(r.body.size()));
  *headers = curl_slist_append(nullptr, ("Content-Type: " + r.contentType).c_str());
  *headers = curl_slist_append(*headers, "Expect:");
  curl_easy_setopt(e, CURLOPT_HTTPHEADER, *headers);
  curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, Discard);
  curl_easy_setopt(e, CURLOPT_PROXY, "");
  return e;
}

// The recorded requests as item chains: an item's steps before its submit (pictures, look),
// then the submit. wholeItems: 16 chains run at once; otherwise the steps before the submits go
// one after the other and only the submits overlap (at most 16).
double RunBaseline(const std::string& base, const std::vector<std::vector<Recorded>>& before,
                   const std::vector<Recorded>& submits, bool wholeItems) {
  CURLM* multi = curl_multi_init();
  struct Step {
    size_t item, index;  // index < before[item].size(): a step before the submit; else the submit
    curl_slist* headers;
  };
  std::deque<size_t> waiting;
  for (size_t i = 0; i < submits.size(); ++i) waiting.push_back(i);
  int submitsInFlight = 0, laneBusy = 0, finished = 0, chains = 0;
  auto start = [&](size_t item, size_t index) {
    bool submit = index >= before[item].size();
    const Recorded& r = submit ? submits[item] : before[item][index];
    auto* s = new Step{item, index, nullptr};
    CURL* e = Easy(base, r, &s->headers);
    curl_easy_setopt(e, CURLOPT_PRIVATE, s);
    curl_multi_add_handle(multi, e);
    if (submit) ++submitsInFlight; else ++laneBusy;
  };
  double t0 = BenchNow();
  auto feed = [&] {
    if (wholeItems) {
      while (chains < kInFlight && !waiting.empty()) {
        ++chains;
        start(waiting.front(), 0);
        waiting.pop_front();
      }
    } else if (laneBusy == 0 && !waiting.empty() && submitsInFlight < kInFlight) {
      start(waiting.front(), 0);
      waiting.pop_front();
    }
  };
  feed();
  while (finished < int(submits.size())) {
    int running = 0;
    curl_multi_perform(multi, &running);
    int left = 0;
    while (CURLMsg* m = curl_multi_info_read(multi, &left)) {
      if (m->msg != CURLMSG_DONE) continue;
      Step* s = nullptr;
      curl_easy_getinfo(m->easy_handle, CURLINFO_PRIVATE, reinterpret_cast<char**>(&s));
      curl_multi_remove_handle(multi, m->easy_handle);
      curl_easy_cleanup(m->easy_handle);
      curl_slist_free_all(s->headers);
      if (s->index >= before[s->item].size()) {
        --submitsInFlight;
        ++finished;
        if (wholeItems) --chains;
      } else {
        --laneBusy;
        start(s->item, s->index + 1);
      }
      delete s;
    }
    feed();
    if (finished < int(submits.size())) curl_multi_poll(multi, nullptr, 0, 50, nullptr);
  }
  double elapsed = BenchNow() - t0;
  curl_multi_cleanup(multi);
  return elapsed;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1) kItems = std::max(1, atoi(argv[1]));
  char root[] = "/tmp/bench_publish_XXXXXX";
  if (!mkdtemp(root)) return 1;
  std::string dir = std::string(root) + "/";
  std::filesystem::create_directories(dir + "rule/taobao");
  std::filesystem::create_directories(ItemPictureFolder((dir + "bench").c_str(), 1).GetString());
  SetModuleFileNameOverride((dir + "merchora").c_str());
  CProgramLog::Open((dir + "bench.log").c_str(), 300);
  std::ofstream(dir + "rule/taobao/ai_50010.xml") << fakes::FakePublishMethods::OrdinaryShopSchema();

  fakes::FakeGateway gateway;
  gateway.AddApp("21000001", "bench-secret");
  gateway.SetSession("6100benchsession");
  fakes::FakePictureSpaceMethods space(gateway);
  fakes::FakePublishMethods publish(gateway);
  if (!gateway.Start()) return 1;
  space.SetPictureFolder(publish.CdnFolder("2200001"));
  CTransportContext& ctx = CTransportContext::Get();
  ctx.SetKeyPairs({"21000001", "bench-secret"}, {"21000001", "bench-secret"});
  ctx.SetSessionKey("6100benchsession");
  ctx.netSleepTime = 20;

  CLocalDB db;
  db.OpenUserDB((dir + "user.db").c_str());
  SetStoreLocalDB(&db);
  BenchHost host;
  host.dataDir = (dir + "bench").c_str();
  host.db = &db;
  SetServiceHost(&host);
  CachedSchemas schemas;
  TopSchema::CSchemaHost::SetProductSchemaRequests(&schemas);
  TopSchema::CSchemaHost::SetSellerType("C");
  curl_global_init(CURL_GLOBAL_DEFAULT);

  // Rounds alternate, ours then the replays, and each figure is the best of its rounds: the
  // fake answers on this machine, whose load varies, and every side is judged alike. The
  // replays send what our first round sent.
  const int rounds = BenchSize(3, 1);
  int failed = 0;
  double ours = 1e9, handedOn = 0, baseline = 1e9, whole = 1e9, withLooks = 1e9;
  std::vector<std::vector<Recorded>> before, picturesOnly;
  std::vector<Recorded> submits;
  size_t pictures = 0, looks = 0;
  {
    CTBHttpSettings s = SettingsForGateway(gateway.Port());
    CTBService service(s);
    // The marketplace checks timestamps against its own clock (China time): learn it as the
    // program does at start-up, so the run does not depend on this machine's time zone.
    int32_t clockOffset = service.GetServerTime();
    ctx.serverTimeOffset = clockOffset;
    TopSchema::CSchemaHost::SetServerTimeOffset(clockOffset);
    for (int round = 0; round < rounds; ++round) {
      // Each round publishes items of its own.
      const int64_t first = 10001 + int64_t(round) * 100000;
      SeedItems(db, host.dataDir, first);
      double handed = 0;
      const size_t acceptedBefore = publish.Accepted().size();
      const double took = RunOurs(service, first, &handed);
      failed += kItems - int(publish.Accepted().size() - acceptedBefore);
      if (took < ours) {
        ours = took;
        handedOn = handed;
      }
      if (round == 0) {
        // One worker publishes the items one after the other: an item's pictures and look
        // arrive in its order; the submits go on asynchronously and are matched by position.
        for (const auto& r : gateway.Requests()) {
          std::string method = r.Param("method");
          bool picture = method == "taobao.picture.upload";
          bool look = method == "taobao.items.onsale.get" || method == "taobao.items.inventory.get";
          if (picture && pictures % 3 == 0) before.emplace_back();
          if (picture && pictures % 3 == 0) picturesOnly.emplace_back();
          if (picture) picturesOnly.back().push_back({r.path, r.contentType, r.rawBody});
          if ((picture || look) && !before.empty()) before.back().push_back({r.path, r.contentType, r.rawBody});
          pictures += picture;
          looks += look && !before.empty();
          if (method == "alibaba.item.publish.distribute.submit") submits.push_back({r.path, r.contentType, r.rawBody});
        }
        if (pictures != size_t(kItems * 3) || submits.size() != size_t(kItems)) {
          fprintf(stderr, "bench_publish: recorded %zu pictures and %zu submits\n", pictures, submits.size());
          return 1;
        }
      }
      baseline = std::min(baseline, RunBaseline(gateway.BaseUrl(), picturesOnly, submits, false));
      whole = std::min(whole, RunBaseline(gateway.BaseUrl(), picturesOnly, submits, true));
      withLooks = std::min(withLooks, RunBaseline(gateway.BaseUrl(), before, submits, false));
    }
    service.StopService();
  }

  // What a sync of the user database costs on this disk: a small commit and its sync, as a
  // submit's mark before it leaves and its outcome after the answer each have. Each is timed
  // alone, after a rest: syncs close together share one, as the run's do.
  db.UserExecDML("create table if not exists bench_sync(n integer);");
  double syncTotal = 0;
  constexpr int kSyncs = 20;
  for (int i = 0; i < kSyncs; ++i) {
    Sleep(10);
    const double syncStart = BenchNow();
    db.UserExecDML(("insert into bench_sync values(" + std::to_string(i) + ");").c_str());
    db.UserDB().SyncCommitted();
    syncTotal += BenchNow() - syncStart;
  }
  const double syncMs = syncTotal * 1000 / kSyncs;

  TopSchema::CSchemaHost::SetProductSchemaRequests(nullptr);
  SetServiceHost(nullptr);
  SetStoreLocalDB(nullptr);
  db.CloseUserDB();
  gateway.Stop();
  CProgramLog::Close();
  std::filesystem::remove_all(root);

  printf("publish: %d items (3 small local pictures each, schema road), %d in flight, fake marketplace, best of %d "
         "rounds each\n", kItems, kInFlight, rounds);
  printf("publish ratio %.2f (peer baseline, pictures then the submit / ours, target >= 0.3)\n", baseline / ours);
  printf("publish_whole_items ratio %.2f (peer baseline, 16 whole items at once / ours)\n", whole / ours);
  printf("publish_look ratio %.2f of ours: %.1f list calls an item, %.2f s added to the replay\n",
         std::max(0.0, withLooks - baseline) / ours, double(looks) / kItems, std::max(0.0, withLooks - baseline));
  printf("  ours to the last completion:             %7.2f s  (%d failed)\n", ours, failed);
  printf("  baseline, pictures one by one:           %7.2f s\n", baseline);
  printf("  baseline, 16 whole items at once:        %7.2f s\n", whole);
  printf("  our split: items handed on after %.2f s (reads, pictures, filling), submits answered %.2f s later\n",
         handedOn, ours - handedOn);
  printf("  synced writes: %.1f ms a sync, two an item (the mark before its submit leaves, the outcome after the\n"
         "  answer; syncs within 4 ms of each other share one), %.1f ms an item if none were shared\n",
         syncMs, 2 * syncMs);
  return failed ? 1 : 0;
}
