// The service worker's jobs: the re-download of main pictures, the exports and the reload
// reached through the host, posting order, and a job that throws.
#include "service/tests/ItemDownloadFixture.h"

#include "foundation/windows/ProgressFrame.h"
#include "platform/ui/UiApp.h"
#include "platform/ui/UiMessages.h"
#include "platform/ui/UiTesting.h"
#include "platform/user/tests/UserTestSupport.h"
#include "service/ServiceJobs.h"

#include <stdexcept>

namespace service_jobs_test {

namespace {

// The application's side of the jobs: each call is marked in the task log.
class JobHost : public WalkHost {
 public:
  void FillCategoryTree() override { log->Mark("fill"); }
  void ExportMainPictureLinks(int state, CArray<CGoodsNumIID>* items, const char* path, HWND, HANDLE) override {
    log->Mark("links " + std::to_string(state) + " " + std::to_string(items->GetSize()) + " " + path);
  }
  void ExportCsvPackage(int state, CArray<CGoodsNumIID>* items, const char* path, HWND, HANDLE) override {
    if (std::string(path) == "throw") throw std::runtime_error("disk full");
    std::string ids;
    for (int i = 0; i < items->GetSize(); ++i) ids += std::string(items->GetAt(i).ToString()) + ";";
    log->Mark("csv " + std::to_string(state) + " " + ids);
  }
  TaskWindows* log = nullptr;
};

class ServiceJobs : public ItemDownloadTest {
 protected:
  void SetUp() override {
    ItemDownloadTest::SetUp();
    jobs.seller = walkHost.seller;
    jobs.dataDir = walkHost.dataDir;
    jobs.imageDir = walkHost.imageDir;
    jobs.log = &task;
    SetServiceHost(&jobs);
    progressContext = task.MakeContext();
    progress = progressContext->m_hNotifyWnd;
  }
  void TearDown() override {
    if (service) service->Stop();
    delete progressContext;
    ItemDownloadTest::TearDown();
  }
  CTBService& Worker() {
    CTBService& s = WalkService();
    s.Start();
    return s;
  }
  CRedownloadJobBlock* Redownload(const char* numbers, HANDLE cancel = nullptr) {
    auto* b = new CRedownloadJobBlock;
    b->progress = progress;
    b->cancel = cancel;
    b->numbers = numbers;
    b->item_state = 8192;
    return b;
  }
  std::string Msg(UINT m, LPARAM lp = 0) { return "notify " + std::to_string(m) + " " + std::to_string(lp); }

  JobHost jobs;
  CNotifyContext* progressContext = nullptr;
  HWND progress = nullptr;
};

// Two empty entries before one number: three steps, one download, then 2025.
TEST_F(ServiceJobs, RedownloadStepsForEveryEntryAndFetchesOnce) {
  Watchdog dog;
  StoreItem(900000000123LL, "2026-02-01 10:00:00", 8192, 1, "onsale", "", "old");
  gateway.SetResource("/pic/r.jpg", 200, "image/jpeg", "RE");
  db.UserExecDML(("update items set pic_path='" + gateway.BaseUrl() + "/pic/r.jpg';").c_str());
  CTBService& s = Worker();
  ASSERT_TRUE(s.PostWork(kJobRedownloadMainPictures, 0, Redownload(",,900000000123")));
  ASSERT_TRUE(task.WaitFor(Msg(WM_CLOSE_PROGRESS_FRAME)));
  EXPECT_EQ((std::vector<std::string>{"1030 3", "1028 0", "1026 0", "1029 0", "1029 0", "1029 0", "2025 0"}),
            task.Of("notify"));
  EXPECT_EQ("RE", ReadFile(PicturePath(900000000123LL)));
  EXPECT_EQ(fakes::Md5Hex("RE"), ItemValue(900000000123LL, "pic_md5"));
}

// Cancelled before it starts: the range, then 2025 at once; nothing downloaded.
TEST_F(ServiceJobs, ACancelledRedownloadFetchesNothing) {
  Watchdog dog;
  StoreItem(900000000124LL, "2026-02-01 10:00:00", 8192, 1, "onsale", "http://127.0.0.1:1/x.jpg");
  HANDLE cancel = CreateEvent(nullptr, TRUE, TRUE, nullptr);
  CTBService& s = Worker();
  ASSERT_TRUE(s.PostWork(kJobRedownloadMainPictures, 0, Redownload("900000000124", cancel)));
  ASSERT_TRUE(task.WaitFor(Msg(WM_CLOSE_PROGRESS_FRAME)));
  EXPECT_EQ((std::vector<std::string>{"1030 1", "1028 0", "1026 0", "2025 0"}), task.Of("notify"));
  CloseHandle(cancel);
}

// Jobs run in posting order; a state band without rows exports nothing; a throwing job
// still frees its block and closes its progress window, and the next job runs.
TEST_F(ServiceJobs, JobsRunInOrderAndAThrowingJobEndsCleanly) {
  Watchdog dog;
  StoreItem(900000000201LL, "2026-02-01 10:00:00", 8192);
  StoreItem(900000000202LL, "2026-02-01 10:00:00", 256);
  CTBService& s = Worker();
  auto band = [&](int state, const char* path) {
    auto* b = new CStateBandExportJobBlock;
    b->progress = progress;
    b->item_state = state;
    b->path = path;
    return b;
  };
  auto* links = new CExportJobBlock;
  links->item_state = 8192;
  links->path = "links.txt";
  links->items = new CArray<CGoodsNumIID>;
  links->items->Add(CGoodsNumIID());
  s.PostWork(kJobReloadCategoryTree, 0, new CCategoryReloadJobBlock);
  s.PostWork(kJobExportStateBand, 0, band(4, "none.csv"));
  s.PostWork(kJobExportStateBand, 0, band(8192, "throw"));
  s.PostWork(kJobMainPictureLinks, 0, links);
  s.PostWork(kJobExportStateBand, 0, band(16, "warehouse.csv"));
  s.PostWork(kJobReloadCategoryTree, 0, new CCategoryReloadJobBlock);
  ASSERT_TRUE(task.WaitFor("fill", 2));
  std::vector<std::string> log = task.Log();
  EXPECT_EQ((std::vector<std::string>{"fill", "notify 2025 0", "links 8192 1 links.txt", "csv 16 900000000202;",
                                      "fill"}),
            log);
}

// The re-download of ticked items behind its progress frame, pictured mid-job (the second
// picture held back until then), ends with the frame closed and every picture fetched.
TEST_F(ServiceJobs, RedownloadMainPicturesRunsBehindItsProgressFrame) {
  Watchdog dog;
  UiTestInitialize();
  CArray<CGoodsNumIID> ids;
  for (int i = 1; i <= 3; ++i) {
    std::string name = "/pic/f" + std::to_string(i) + ".jpg";
    gateway.SetResource(name, 200, "image/jpeg", "F" + std::to_string(i));
    int64_t n = 900000000300LL + i;
    StoreItem(n, "2026-02-01 10:00:00", 8192, 1, "onsale", (gateway.BaseUrl() + name).c_str());
    CGoodsNumIID id;
    id.SetFromString(std::to_string(n).c_str());
    ids.Add(id);
  }
  CTBService& s = Worker();
  gateway.PushFault(fakes::GatewayFault::Of(fakes::GatewayFault::Kind::Delay, 0));
  gateway.PushFault(fakes::GatewayFault::Of(fakes::GatewayFault::Kind::Held));
  s.RedownloadMainPictures(ids, 8192);
  HWND frame = nullptr;
  EnumThreadWindows(GetCurrentThreadId(), [](HWND w, LPARAM lp) -> BOOL {
    char title[64] = {0};
    GetWindowText(w, title, sizeof title);
    if (std::string(title) == "重新下载宝贝主图进度条") *reinterpret_cast<HWND*>(lp) = w;
    return TRUE;
  }, reinterpret_cast<LPARAM>(&frame));
  ASSERT_NE(nullptr, frame);
  HWND bar = GetDlgItem(frame, IDC_PROGRESS_FRAME_BAR);
  EXPECT_TRUE(UiPumpUntil([&] { return SendMessage(bar, PBM_GETPOS, 0, 0) >= 1 && gateway.HeldCount() == 1; },
                          kEventWaitMs));
  UiTestSavePng(frame, "redownload_main_pictures_progress");
  gateway.ReleaseHeld();
  EXPECT_TRUE(UiPumpUntil([&] { return !::IsWindow(frame); }, kEventWaitMs));
  for (int i = 1; i <= 3; ++i)
    EXPECT_EQ("F" + std::to_string(i), ReadFile(PicturePath(900000000300LL + i)));
}

// A code without a branch leaves its block to the poster.
TEST_F(ServiceJobs, AnUnknownCodeLeavesItsBlock) {
  Watchdog dog;
  CTBService& s = WalkService();
  auto* b = new CCategoryReloadJobBlock;
  s.OnWork(13622, 0, b);
  delete b;
  EXPECT_TRUE(task.Log().empty());
}

}  // namespace

}  // namespace service_jobs_test
// Runs inside scripts/netns.sh, where 10.1.2.3 (an office network's address) stands on
// loopback; skips outside it.
//
// "仅下载宝贝主图" (command 32076 of the on-sale and warehouse lists) fetches each item's stored
// pic_path. That value is not only the marketplace's: a custom CSV import that modifies online
// items by key stores the CSV's main-picture address there. So it is fetched as an outside
// address: a camera or router at http://10.1.2.3/ is never connected to, and
// image/<num_iid>_0.jpg, which every upload takes without a question, keeps the seller's picture.
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <arpa/inet.h>

#include <atomic>
#include <cstdlib>
#include <thread>

namespace service_jobs_test {

TEST_F(ServiceJobs, ARedownloadReachesNoPrivateAddress) {
  Watchdog dog;
  if (!std::getenv("MERCHORA_NETNS")) GTEST_SKIP() << "needs scripts/netns.sh (10.1.2.3 on loopback)";
  // A camera of the office network: answers any request with its picture.
  int camera = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in at{};
  at.sin_family = AF_INET;
  inet_pton(AF_INET, "10.1.2.3", &at.sin_addr);
  ASSERT_EQ(bind(camera, reinterpret_cast<sockaddr*>(&at), sizeof at), 0);
  socklen_t length = sizeof at;
  getsockname(camera, reinterpret_cast<sockaddr*>(&at), &length);
  ASSERT_EQ(listen(camera, 4), 0);
  std::atomic<int> connections{0};
  std::thread answer([&] {
    pollfd p{camera, POLLIN, 0};
    while (poll(&p, 1, 3000) > 0) {
      int c = accept(camera, nullptr, nullptr);
      if (c < 0) break;
      ++connections;
      char request[2048];
      (void)!read(c, request, sizeof request);
      const char reply[] = "HTTP/1.1 200 OK\r\nContent-Type: image/jpeg\r\nContent-Length: 9\r\nConnection: close\r\n\r\nCAMERAPIC";
      (void)!write(c, reply, sizeof reply - 1);
      close(c);
    }
  });
  StoreItem(900000000125LL, "2026-02-01 10:00:00", 8192, 1, "onsale", "", "old");
  db.UserExecDML(("update items set pic_path='http://10.1.2.3:" + std::to_string(ntohs(at.sin_port)) +
                  "/ISAPI/Streaming/channels/1/picture' where num_iid='900000000125';").c_str());
  WriteFile(PicturePath(900000000125LL), "SELLERPIC");
  CTBService& s = Worker();
  ASSERT_TRUE(s.PostWork(kJobRedownloadMainPictures, 0, Redownload("900000000125")));
  ASSERT_TRUE(task.WaitFor(Msg(WM_CLOSE_PROGRESS_FRAME)));
  answer.join();
  close(camera);
  EXPECT_EQ(connections.load(), 0) << "the redownload connected to 10.1.2.3";
  EXPECT_EQ(ReadFile(PicturePath(900000000125LL)), "SELLERPIC") << "the camera's answer became the item's picture";
}

}  // namespace service_jobs_test

namespace service_jobs_test {
namespace {

// A picture server on an address of the namespace's loopback: answers every request with a
// small body and counts the connections it was given.
class PictureServer {
 public:
  explicit PictureServer(const char* host) {
    fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in at{};
    at.sin_family = AF_INET;
    inet_pton(AF_INET, host, &at.sin_addr);
    socklen_t length = sizeof at;
    if (bind(fd_, reinterpret_cast<sockaddr*>(&at), sizeof at) != 0 || listen(fd_, 4) != 0 ||
        getsockname(fd_, reinterpret_cast<sockaddr*>(&at), &length) != 0)
      return;
    address_ = "http://" + std::string(host) + ":" + std::to_string(ntohs(at.sin_port)) + "/picture.jpg";
    thread_ = std::thread([this] {
      while (!done_) {
        pollfd p{fd_, POLLIN, 0};
        if (poll(&p, 1, 50) <= 0) continue;
        int c = accept(fd_, nullptr, nullptr);
        if (c < 0) continue;
        ++connections_;
        char request[2048];
        (void)!read(c, request, sizeof request);
        const char reply[] = "HTTP/1.1 200 OK\r\nContent-Type: image/jpeg\r\nContent-Length: 7\r\nConnection: close\r\n\r\nOPENWEB";
        (void)!write(c, reply, sizeof reply - 1);
        close(c);
      }
    });
  }
  ~PictureServer() {
    done_ = true;
    if (thread_.joinable()) thread_.join();
    close(fd_);
  }
  const std::string& Address() const { return address_; }
  int Connections() const { return connections_; }

 private:
  int fd_ = -1;
  std::string address_;
  std::atomic<bool> done_{false};
  std::atomic<int> connections_{0};
  std::thread thread_;
};

}  // namespace

// Every fetch of an item's picture address (stored by a download, a CSV import or a link file)
// reaches the open web only: an office network's camera and a cloud's metadata service are
// never connected to, a host of the open web is.
TEST_F(ServiceJobs, ItemPictureFetchesReachOnlyTheOpenWeb) {
  Watchdog dog;
  if (!std::getenv("MERCHORA_NETNS")) GTEST_SKIP() << "needs scripts/netns.sh (addresses on loopback)";
  const struct {
    const char* host;
    bool reached;
  } hosts[] = {{"10.1.2.3", false}, {"169.254.169.254", false}, {"198.51.100.7", true}};
  CTBService& s = Worker();
  StoreItem(900000000126LL, "2026-02-01 10:00:00", 8192, 1, "onsale", "", "old");
  for (const auto& h : hosts) {
    for (int road = 0; road < 2; ++road) {
      SCOPED_TRACE(std::string(h.host) + (road == 0 ? " main picture" : " extra picture"));
      WriteFile(PicturePath(900000000126LL), "SELLERPIC");
      PictureServer server(h.host);
      ASSERT_FALSE(server.Address().empty());
      if (road == 0)
        s.DownloadItemPicture(server.Address().c_str(), "900000000126", 8192, nullptr, 0);
      else
        s.DownloadItemExtraPicture(server.Address().c_str(), "900000000126", 2, "7", nullptr);
      EXPECT_EQ(server.Connections() > 0, h.reached);
      if (!h.reached) EXPECT_EQ(ReadFile(PicturePath(900000000126LL)), "SELLERPIC");
    }
  }
}

}  // namespace service_jobs_test
