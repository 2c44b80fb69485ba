// A power cut at any moment of a publish: what the disk holds then is the user database's file
// as of its last checkpoint (its write-ahead log is synced only there). Once the submit may
// have reached the platform, that file must say so (the item's mark, no longer waiting) or
// hold the published state, or the next start checks nothing and the next publish makes a
// second copy. The file is copied at every commit of the publish and when the submit arrives.
#include "publishing/tests/OnlineItemsFixture.h"

#include "store/LocalDB.h"

#include <sqlite3.h>

#include <atomic>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

namespace publish_power_cut_test {
namespace {

const char kSubmit[] = "alibaba.item.publish.distribute.submit";
constexpr int64_t kItem = 9461;

// One moment's disk: the file copied, and whether the submit had reached the platform.
struct Cut {
  std::string file;
  bool submitOut = false;
  std::string what;  // where the copy was taken
};

// What the copied file says of the item: its mark's waiting flag ("<none>") and its state.
std::string Read(const std::string& file, const char* sql) {
  sqlite3* c = nullptr;
  std::string value = "<none>";
  if (sqlite3_open_v2(file.c_str(), &c, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(c, sql, -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW)
      value = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
    sqlite3_finalize(s);
  }
  sqlite3_close(c);
  return value;
}

enum class Road { RunHere, Queued };

class PowerCutAtEachWrite : public OnlineItemsTest, public ::testing::WithParamInterface<Road> {
 protected:
  void CutNow(const char* what) {
    std::lock_guard<std::mutex> lock(cutsMutex);
    Cut cut{dir_ + "cut_" + std::to_string(cuts.size()) + ".db", submitOut.load(), what};
    std::filesystem::copy_file(dir_ + "userm312.db", cut.file, std::filesystem::copy_options::overwrite_existing);
    cuts.push_back(cut);
  }
  static int OnCommit(void* self, sqlite3*, const char*, int) {
    static_cast<PowerCutAtEachWrite*>(self)->CutNow("commit");
    return SQLITE_OK;
  }

  std::mutex cutsMutex;
  std::vector<Cut> cuts;
  std::atomic<bool> submitOut{false};
};

TEST_P(PowerCutAtEachWrite, TheFileSaysSentOrPublishedFromTheSubmitOn) {
  Watchdog dog;
  AddItem(kItem, "断电也不重发的宝贝", "", Picture("cut.jpg", 80, 80, 1));
  // Stored in an earlier session: the item is in the file before the task starts.
  db.CloseUserDB();
  ASSERT_EQ(1, db.OpenUserDB((dir_ + "userm312.db").c_str()));
  fakes::FakeGateway::SessionRule rule;
  fakes::FakeGateway::MethodHandler inner = gateway.Handler(kSubmit, &rule);
  gateway.SetMethod(
      kSubmit,
      [this, inner](fakes::FakeGateway& g, const fakes::GatewayRequest& r) {
        submitOut = true;  // the platform may act from here on
        CutNow("the submit arrives");
        return inner(g, r);
      },
      rule);
  // Every commit of the connection; no automatic checkpoint meanwhile, which would hide a
  // missing sync.
  sqlite3_wal_hook(db.UserDB().Handle(), &PowerCutAtEachWrite::OnCommit, this);
  const std::string item = std::to_string(kItem);
  if (GetParam() == Road::RunHere) {
    ASSERT_EQ(1, Svc().PublishItem(item.c_str(), nullptr, 1));
  } else {
    // No row here to wait for: the answer is handled once the file holds its outcome.
    Svc().PublishItem(item.c_str(), nullptr, 0);
    const std::string stateSql = "select item_state from local_items where num_iid='" + item + "';";
    const std::string alone = dir_ + "file_alone.db";  // without its log, which a reader would take in
    ASSERT_TRUE(UiPumpUntil(
        [&] {
          std::filesystem::copy_file(dir_ + "userm312.db", alone, std::filesystem::copy_options::overwrite_existing);
          return Read(alone, stateSql.c_str()) == "8";
        },
        kEventWaitMs));
  }
  CutNow("the row says done");
  sqlite3_wal_hook(db.UserDB().Handle(), nullptr, nullptr);
  sqlite3_wal_autocheckpoint(db.UserDB().Handle(), 1000);

  ASSERT_EQ(1u, publish.Accepted().size());
  std::lock_guard<std::mutex> lock(cutsMutex);
  ASSERT_GT(cuts.size(), 4u);
  int afterTheSubmit = 0;
  for (size_t i = 0; i < cuts.size(); ++i) {
    if (!cuts[i].submitOut) continue;
    ++afterTheSubmit;
    const std::string waiting = Read(cuts[i].file, ("select waiting from publishsent where num_iid='" + item + "';").c_str());
    const std::string state = Read(cuts[i].file, ("select item_state from local_items where num_iid='" + item + "';").c_str());
    EXPECT_TRUE(waiting == "0" || state == "8")
        << "cut " << i << " (" << cuts[i].what << "): mark " << waiting << ", state " << state
        << ": after this power cut the item would be sent again";
  }
  EXPECT_GE(afterTheSubmit, 3);  // the arrival, the answer's writes, the row's end
  EXPECT_EQ("8", Read(cuts.back().file, ("select item_state from local_items where num_iid='" + item + "';").c_str()));
}

INSTANTIATE_TEST_SUITE_P(Roads, PowerCutAtEachWrite, ::testing::Values(Road::RunHere, Road::Queued),
                         [](const ::testing::TestParamInfo<Road>& p) {
                           return std::string(p.param == Road::RunHere ? "RunHere" : "Queued");
                         });

}  // namespace
}  // namespace publish_power_cut_test
