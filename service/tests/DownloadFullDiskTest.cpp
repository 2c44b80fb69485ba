// Downloads of a large shop meeting a full disk, by every walk that stores items: each item is
// asked for and counted once, the first item that cannot be stored stops the whole download
// (the rest of the shop is not walked), the row is told once, naming the folder, and the
// items counted done are the ones stored. With and without a cancel event on the row: the
// stop is the download's own. The disk is full by a page limit of the database, and, with
// MERCHORA_SMALL_DIR on a small file system, for real.
#include "service/tests/ItemDownloadFixture.h"

#include <sys/statvfs.h>

#include <filesystem>
#include <functional>

namespace download_full_disk_test {

namespace {

namespace fs = std::filesystem;

constexpr int kItems = 3000;
const char* const kDbFiles[] = {"userm312.db", "userm312.db-wal", "userm312.db-shm", "userm312.db-journal"};

struct WalkCase {
  const char* name;
  std::function<void(CTBService&, CNotifyContext*)> start;
  bool details;  // the walk asks for the items' details (else it stores what the list holds)
};

const WalkCase kWalks[] = {
    {"detail", [](CTBService& s, CNotifyContext* c) { s.GetItemsList(8192, 1, nullptr, c, 1); }, true},
    {"comparing", [](CTBService& s, CNotifyContext* c) { s.RefreshItemStates(8192, 0x23, 1, nullptr, c, 1); }, true},
    {"list_only", [](CTBService& s, CNotifyContext* c) { s.DownloadItemListOnly(8192, 1, nullptr, c, 1); }, false},
};

class DownloadFullDisk : public ItemDownloadTest {
 protected:
  void SetUp() override {
    ItemDownloadTest::SetUp();
    walks.Add(kItems, 750000000001LL, "2026-03-01 12:00:00", false);
    for (fakes::FakeWalkItem& it : walks.items) it.desc = "<p>" + std::string(2000, 'd') + "</p>";
  }
  void TearDown() override {
    UseFolder(dir_);
    ItemDownloadTest::TearDown();
  }
  // A new user database in the folder (the scratch folder or the small file system).
  void UseFolder(const std::string& folder) {
    db.CloseUserDB();
    fs::remove(folder + "filler");
    for (const char* f : kDbFiles) fs::remove(folder + f);
    ASSERT_EQ(db.OpenUserDB((folder + "userm312.db").c_str()), 1);
  }
  // Room for about `pages` more pages of the database.
  void LimitPages(int pages) {
    const int used = UserCount("PRAGMA page_count;");
    db.UserExecDML(("PRAGMA max_page_count=" + std::to_string(used + pages) + ";").c_str());
  }
  // The small file system filled but for `room` bytes.
  static void FillBut(const std::string& folder, uint64_t room) {
    struct statvfs st {};
    ASSERT_EQ(statvfs(folder.c_str(), &st), 0);
    uint64_t free = uint64_t(st.f_bavail) * st.f_frsize;
    std::ofstream filler(folder + "filler", std::ios::binary);
    const std::string block(4096, 'x');
    for (uint64_t left = free > room ? free - room : 0; left >= block.size(); left -= block.size())
      filler.write(block.data(), block.size());
  }
  // The items the list pages asked for could hold.
  int Listed() {
    int n = 0;
    for (const std::string& size : ParamsOf("taobao.items.onsale.get", "page_size")) n += std::stoi(size);
    return n;
  }
  void Check(const WalkCase& w, bool withCancel, const std::string& folder) {
    SCOPED_TRACE(std::string(w.name) + (withCancel ? " with the row's cancel event" : " without a cancel event"));
    gateway.ClearRequests();
    HANDLE cancel = withCancel ? CreateEvent(nullptr, TRUE, FALSE, nullptr) : nullptr;
    TaskWindows row;
    w.start(*service, row.MakeContext(cancel));
    ASSERT_TRUE(row.WaitFinished());
    const int stored = UserCount("select count(*) from items;");
    EXPECT_GT(stored, 0);
    EXPECT_EQ(row.Count("notify 12932 0"), stored);
    EXPECT_EQ(row.Count("notify 12932 1"), 1);  // the item that met the full disk
    std::vector<std::string> errors;
    for (const std::string& l : row.Log())
      if (l.rfind("notify 12936 ", 0) == 0) errors.push_back(l.substr(13));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("磁盘已满"), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find(folder), std::string::npos) << errors[0];
    const std::map<std::string, int> details = DetailAsks();
    for (const auto& [id, n] : details) EXPECT_EQ(n, 1) << id;
    EXPECT_LT(w.details ? int(details.size()) : Listed(), kItems / 2) << "the download went on through the shop";
    EXPECT_EQ(UserValue("PRAGMA integrity_check;"), "ok");
    if (cancel) CloseHandle(cancel);
  }
};

TEST_F(DownloadFullDisk, APageLimitStopsEveryWalkAtItsFirstFailure) {
  WalkService();
  for (const WalkCase& w : kWalks)
    for (bool withCancel : {true, false}) {
      UseFolder(dir_);
      LimitPages(60);
      Check(w, withCancel, dir_);
    }
}

TEST_F(DownloadFullDisk, ASmallFileSystemStopsEveryWalkAtItsFirstFailure) {
  const char* small = getenv("MERCHORA_SMALL_DIR");
  if (!small || !*small) GTEST_SKIP() << "MERCHORA_SMALL_DIR not set";
  const std::string folder = std::string(small) + "/";
  WalkService();
  for (const WalkCase& w : kWalks)
    for (bool withCancel : {true, false}) {
      UseFolder(folder);
      FillBut(folder, 256 * 1024);
      Check(w, withCancel, folder);
    }
}

}  // namespace

}  // namespace download_full_disk_test
