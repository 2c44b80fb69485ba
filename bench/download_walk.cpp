// The detail walk of the item download copying a 2,000-item shop (pictures off) from the
// fake marketplace into a fresh user database, against a plain loop that posts the same list
// pages and detail groups with CTBHttp::PostAsync and stores each parsed item with
// CLocalDB::SaveDownloadedItem, in the same run.
#include "bench/BenchQuick.h"
#include "foundation/NotifyContext.h"
#include "foundation/ProgramLog.h"
#include "platform/user/tests/UserTestSupport.h"
#include "service/ServiceMessages.h"
#include "service/TBService.h"
#include "store/LocalDB.h"
#include "store/StoreHost.h"
#include "tests/fakes/FakeItemWalkMethods.h"
#include "transport/TransportContext.h"
#include "transport/tests/GatewaySettings.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Both sizes are multiples of 200, which RunPlain relies on: it posts kItems / 200 list pages, 10
// for 2,000 items and 1 for 200. With a size such as 250 the division would drop the last 50
// items.
const int kItems = BenchSize(2000, 200);
const int kRounds = BenchSize(3, 1);
const char kNewest[] = "2026-03-01 12:00:00";
const char kDetailFields[] =
    "iid,detail_url,num_iid,title,nick,type,cid,seller_cids,props,desc,desc_module_info,wireless_desc,pic_url,num,"
    "valid_thru,list_time,delist_time,stuff_status,location,price,post_fee,express_fee,ems_fee,has_discount,"
    "freight_payer,has_invoice,has_warranty,has_showcase,modified,increment,input_pids,input_str,auto_repost,"
    "approve_status,postage_id,product_id,auction_point,property_alias,item_img,prop_img,sku,outer_id,"
    "global_stock_type,global_stock_country,sell_promise,sell_point,barcode,newprepay,violation,item_weight,"
    "item_size,sub_stock,after_sale_id,props_name,cpv_memo,sold_quantity";

// steady_clock does not jump when the system time is changed, so differences between two calls are
// usable as durations.
double Now() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Counts outstanding requests of the plain loop and wakes the waiter at zero.
struct Pending {
  std::mutex m;
  std::condition_variable cv;
  int count = 0;
  CTBService* parser = nullptr;
  CLocalDB* db = nullptr;
  std::vector<std::string> numbers;  // from the list pages
  // Notifies with the mutex still held, so the waiter cannot return and destroy the condition
  // variable while notify_all is running.
  void Done() {
    std::lock_guard<std::mutex> lock(m);
    if (--count == 0) cv.notify_all();
  }
  void Wait() {
    std::unique_lock<std::mutex> lock(m);
    cv.wait(lock, [&] { return count == 0; });
  }
};

int32_t OnPlainList(DWORD code, tag_XMLElement* root, void* user, const char*) {
  auto* p = static_cast<Pending*>(user);
  CXMLElement reply(root);
  reply.SetDestroyFlag(1);
  if (code == 0) {
    CXMLElement items = reply.GetEnum("items", 0, 15);
    // The guard ends with this block, before Done() takes the same mutex; holding it across that
    // call would deadlock, as std::mutex is not recursive.
    std::lock_guard<std::mutex> lock(p->m);
    for (tag_XMLElement* c = items.GetFirstChild(); c; c = c->nextSib)
      p->numbers.push_back(CXMLElement(c).GetChildValue("num_iid", 15));
  }
  // Runs for a failed reply too, otherwise count would never reach zero and Wait() would hang. The
  // numbers of a failed page are simply missing.
  p->Done();
  return 0;
}

int32_t OnPlainDetail(DWORD code, tag_XMLElement* root, void* user, const char*) {
  auto* p = static_cast<Pending*>(user);
  CXMLElement reply(root);
  reply.SetDestroyFlag(1);
  if (code == 0) {
    CXMLElement items = reply.GetEnum("items", 0, 15);
    for (tag_XMLElement* c = items.GetFirstChild(); c; c = c->nextSib) {
      CGoodsInfo goods;
      // An item that does not parse is skipped, which shows up later as a stored count below
      // kItems and a nonzero exit code.
      if (!p->parser->ParseItemXml(0, c, &goods, nullptr)) continue;
      // The same state value that RunWalk passes to GetItemsList.
      goods.item_state = 8192;
      p->db->SaveDownloadedItem(&goods, 1, nullptr);
    }
  }
  p->Done();
  return 0;
}

// The plain loop: the ten pages of 200, then groups of twenty, all posted at once.
double RunPlain(CTBService& service, CLocalDB& db) {
  Pending p;
  p.parser = &service;
  p.db = &db;
  double start = Now();
  // Set to the full number of pages before the first post; counting up per request would let an
  // early reply bring it to zero while pages are still to be posted.
  p.count = kItems / 200;
  for (int page = 1; page <= kItems / 200; ++page) {
    CItemsOnsaleQuery q;
    q.fields = "num_iid,iid,modified";
    q.order_by = "modified:desc";
    q.page_size = 200;
    q.page_no = page;
    service.PostAsyncSecondPool(1, service.MakeItemsOnsaleGetRequest(&q), OnPlainList, &p, nullptr, 0);
  }
  p.Wait();
  std::vector<std::string> numbers = p.numbers;
  // Rounds up to whole groups: 2,000 numbers give 2019 / 20 = 100 and 45 would give 64 / 20 = 3,
  // the last of five. With no numbers the count is 0 and Wait() returns at once.
  p.count = int(numbers.size() + 19) / 20;
  for (size_t i = 0; i < numbers.size(); i += 20) {
    std::string group;
    for (size_t j = i; j < std::min(numbers.size(), i + 20); ++j) group += (j > i ? "," : "") + numbers[j];
    service.PostAsync(1, service.MakeItemsSellerListGetRequest(kDetailFields, group.c_str()), OnPlainDetail, &p,
                      nullptr, 0);
  }
  p.Wait();
  return Now() - start;
}

// The detail walk of the service to the completion of its task row.
double RunWalk(CTBService& service) {
  std::mutex m;
  std::condition_variable cv;
  bool finished = false;
  // Declared after the mutex, the condition variable and the flag its handler uses by reference,
  // so it is destroyed before them.
  WindowThread owner([&](HWND, UINT msg, WPARAM, LPARAM) -> LRESULT {
    if (msg < WM_USER) return -2;  // the window's own messages: default handling
    if (msg == WM_TASK_FINISHED) {
      std::lock_guard<std::mutex> lock(m);
      finished = true;
      cv.notify_all();
    }
    return 0;
  });
  auto* c = new CNotifyContext;
  c->m_hOwnerWnd = owner.hwnd();
  CItemsDownloadFilter filter;
  filter.picture_mode = 0;
  double start = Now();
  service.GetItemsList(8192, 1, &filter, c, 1);
  std::unique_lock<std::mutex> lock(m);
  // The predicate covers a finish message that arrives before this wait begins; the notification
  // alone would be lost.
  cv.wait(lock, [&] { return finished; });
  return Now() - start;
}

}  // namespace

int main() {
  char logPath[] = "/tmp/bench_download_walk_XXXXXX";
  int logFd = mkstemp(logPath);
  if (logFd >= 0) close(logFd);
  CProgramLog::Open(logPath, 300);
  // /dev/shm is held in memory, which keeps disk speed out of both figures where it exists.
  fs::path base = fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
  fs::path dir = base / ("bench_download_walk_" + std::to_string(getpid()));
  fs::create_directories(dir);

  fakes::FakeGateway gateway;
  gateway.AddApp("21000001", "bench-secret");
  fakes::FakeItemWalks walks;
  walks.Add(kItems, 700000000001LL, kNewest, false);
  fakes::AddItemWalkMethods(gateway, walks);
  if (!gateway.Start()) {
    fprintf(stderr, "bench_download_walk: the fake gateway cannot listen\n");
    return 1;
  }
  CTransportContext& ctx = CTransportContext::Get();
  ctx.SetKeyPairs({"21000001", "bench-secret"}, {"21000001", "bench-secret"});
  ctx.SetSessionKey("6100benchsession");
  // Built after gateway.Start(), since the settings take the port the gateway listens on.
  CTBService service(SettingsForGateway(gateway.Port()));
  SetStoreService(&service);

  std::vector<double> walkTimes, plainTimes;
  int stored[2] = {0, 0};
  for (int r = 0; r < kRounds; ++r) {
    for (int side = 0; side < 2; ++side) {
      fs::path file = dir / ("user" + std::to_string(r) + "_" + std::to_string(side) + ".db");
      CLocalDB db;
      db.OpenUserDB(file.string().c_str());
      // RunWalk takes no database argument, so the fresh one is registered here; RunPlain is
      // handed it directly.
      SetStoreLocalDB(&db);
      double t = side == 0 ? RunWalk(service) : RunPlain(service, db);
      (side == 0 ? walkTimes : plainTimes).push_back(t);
      // Overwritten in each round, so the counts printed and checked at the end are those of the
      // last round.
      stored[side] = atoi(db.UserGetTable("select count(*) from items;").GetStringField(0, "0"));
      SetStoreLocalDB(nullptr);
      db.CloseUserDB();
    }
  }
  service.StopService();
  SetStoreService(nullptr);
  gateway.Stop();
  CProgramLog::Close();
  unlink(logPath);
  fs::remove_all(dir);

  std::sort(walkTimes.begin(), walkTimes.end());
  std::sort(plainTimes.begin(), plainTimes.end());
  // The middle of the sorted times: index 1 of three rounds, index 0 of a single one.
  double walk = walkTimes[kRounds / 2], plain = plainTimes[kRounds / 2];
  printf("download_walk: %d items, pictures off, median of %d rounds into fresh user databases\n", kItems, kRounds);
  printf("  detail walk (GetItemsList):         %.3f s  (%d stored)\n", walk, stored[0]);
  printf("  plain PostAsync + SaveDownloadedItem: %.3f s  (%d stored)\n", plain, stored[1]);
  // Above 1 the walk is the faster side; a plain time of 1.5 s against a walk of 2.0 s gives 0.75.
  printf("  ratio %.2f (plain / walk, target >= 0.60)\n", plain / walk);
  // The exit code depends on the stored counts alone; a missed ratio target is only visible in the
  // output.
  return stored[0] == kItems && stored[1] == kItems ? 0 : 1;
}
