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
