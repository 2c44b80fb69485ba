// What an import of new items says it stored is what it stored: a disk that fills up stops
// the import, counts the rows of the failed commit failed and names the folder; an import
// interrupted part-way continues after the rows it stored ("继续导入"), never storing a row of
// the package twice, and a package imported whole is imported again only when the seller
// asks for it.
#include "csvexchange/tests/PackageFixture.h"

#include "foundation/NotifyContext.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <thread>

extern char** environ;

namespace import_stored_rows_test {

using namespace csvtest;

namespace {

const int kRows = 500;

class ImportStoredRows : public CsvTest {
 protected:
  void SetUp() override {
    CsvTest::SetUp();
    // A package of kRows items written by the export; the items are removed again.
    db.UserExecDML("begin;");
    CArray<CGoodsNumIID> numbers;
    for (int i = 0; i < kRows; ++i) {
      CGoodsInfo g;
      g.num_iid = CGoodsNumIID(100000 + i);
      g.item_state = 1;
      g.title = ("导入宝贝" + std::to_string(i)).c_str();
      g.cid = "50010850";
      g.price = "19.90";
      g.num = 5;
      g.desc = ("<p>描述 " + std::string(600, 'x') + std::to_string(i) + "</p>").c_str();
      db.UserExecDML(db.InsertItem(&g));
      numbers.Add(CGoodsNumIID(100000 + i));
    }
    db.UserExecDML("commit;");
    ASSERT_EQ(1, Exchange().ExportCsvPackage(1, numbers, Path("package.csv").c_str(), nullptr, nullptr));
    db.UserExecDML("delete from local_items;");
    UiSetMessageBoxHook([this](HWND, const CString& text, const CString&, UINT) {
      std::lock_guard<std::mutex> lock(boxMutex);
      boxes.push_back(text.GetString());
      return answer.load();
    });
  }
  struct Run {
    int done = 0, failed = 0;
    std::vector<std::string> errors;
  };
  // One import of the package as the service job runs it; `stopAfter` rows reported done
  // set the cancel event (the seller's stop).
  Run Import(int stopAfter = 0) {
    HANDLE cancel = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    std::atomic<int> seen{0};
    LogWindow task([&](UINT msg) {
      if (msg == WM_TASK_ITEM_DONE && stopAfter && ++seen == stopAfter) SetEvent(cancel);
    });
    auto* context = new CNotifyContext;
    context->m_hNotifyWnd = task.hwnd();
    context->m_wParam = 7;
    context->m_lParam = 4;
    AddRefContext(context);
    Exchange().ImportCsvPackage(Path("package.csv").c_str(), 1, context, cancel);
    CloseHandle(cancel);
    Run r;
    for (const std::string& l : task.Log()) {
      if (l == "12932 7 0") ++r.done;
      else if (l.rfind("12932 7 ", 0) == 0) ++r.failed;
      else if (l.rfind("12936 7 ", 0) == 0) r.errors.push_back(l.substr(8));
    }
    return r;
  }
  int Stored() { return UserInt("select count(*) from local_items;"); }
  int Distinct() { return UserInt("select count(distinct title) from local_items;"); }

  std::atomic<int> answer{IDOK};
};

// The disk fills at different points of the import: the rows reported imported are the rows
// stored, the import stops with the folder named, and the database stays sound.
TEST_F(ImportStoredRows, AFullDiskStopsTheImportAndTheCountsMatchTheRowsStored) {
  for (int room : {2, 30, 60}) {
    SCOPED_TRACE(room);
    db.UserExecDML("delete from local_items;");
    db.UserExecDML("delete from csvimport;");
    db.UserExecDML("PRAGMA max_page_count=1073741823;");
    db.UserExecDML("vacuum;");
    int pages = UserInt("PRAGMA page_count;");
    db.UserExecDML(("PRAGMA max_page_count=" + std::to_string(pages + room) + ";").c_str());
    Run r = Import();
    EXPECT_EQ(r.done, Stored());
    EXPECT_LT(Stored(), kRows);
    EXPECT_GT(r.failed, 0);
    ASSERT_EQ(1u, r.errors.size());
    EXPECT_NE(std::string::npos, r.errors[0].find("磁盘已满")) << r.errors[0];
    EXPECT_NE(std::string::npos, r.errors[0].find(dir_)) << r.errors[0];
    EXPECT_EQ("ok", UserText("PRAGMA integrity_check;"));
  }
  // Room again: the seller continues and the package ends up stored once.
  db.UserExecDML("PRAGMA max_page_count=1073741823;");
  Run rest = Import();
  EXPECT_EQ(kRows, Stored());
  EXPECT_EQ(kRows, Distinct());
}

// Stopped after the first rows, the import continues after what it stored; the package's
// rows are each stored once. A whole package again only when the seller says so.
TEST_F(ImportStoredRows, AnInterruptedImportContinuesAndNeverStoresARowTwice) {
  Run first = Import(250);
  int stored = Stored();
  EXPECT_EQ(first.done, stored);
  ASSERT_GT(stored, 0);
  ASSERT_LT(stored, kRows);

  answer = IDCANCEL;  // not now: nothing is imported
  Run declined = Import();
  EXPECT_EQ(0, declined.done);
  EXPECT_EQ(stored, Stored());
  ASSERT_EQ(1u, boxes.size());
  EXPECT_NE(std::string::npos, boxes[0].find("继续导入")) << boxes[0];

  answer = IDOK;
  Run rest = Import();
  EXPECT_EQ(kRows - stored, rest.done);
  EXPECT_EQ(kRows, Stored());
  EXPECT_EQ(kRows, Distinct());

  answer = IDCANCEL;  // imported whole before: asked first, nothing stored unasked
  Import();
  EXPECT_EQ(kRows, Stored());
  EXPECT_EQ(3u, boxes.size());
}

// The application of an import that stops for good at a row, where its process is killed: a
// file says it has got there.
class StoppingHost : public FakeCsvHost {
 public:
  StoppingHost(int stopRow, std::string marker) : m_stopId(counter + stopRow), m_marker(std::move(marker)) {}
  int NewLocalItemId() override {
    int id = FakeCsvHost::NewLocalItemId();
    if (id == m_stopId) {
      close(open(m_marker.c_str(), O_CREAT | O_WRONLY, 0600));
      for (;;) pause();
    }
    return id;
  }

 private:
  const int m_stopId;
  const std::string m_marker;
};

// The import in a process of its own on the parent's folder (run by the test below). The
// import commits 200 rows at a time: it stops for good halfway through its second batch.
TEST_F(ImportStoredRows, DISABLED_ImportInAChild) {
  const char* d = getenv("MERCHORA_IMPORT_DIR");
  if (!d) GTEST_SKIP();
  db.CloseUserDB();
  ASSERT_EQ(1, db.OpenUserDB((std::string(d) + "user.db").c_str()));
  StoppingHost stopping(300, std::string(d) + "stopped");
  stopping.db = &db;
  stopping.dataDir = host.dataDir;
  auto* context = new CNotifyContext;
  AddRefContext(context);
  CCsvExchangeDB(db, stopping).ImportCsvPackage((std::string(d) + "package.csv").c_str(), 1, context, nullptr);
}

// Killed in the middle of a batch, after a batch was committed, the import continues in the
// next run after the rows that are there: the package ends up stored once.
TEST_F(ImportStoredRows, KilledPartWayTheNextImportContinues) {
  std::string d = dir_ + "killed/";
  mkdir(d.c_str(), 0700);
  ASSERT_EQ(0, rename(Path("package.csv").c_str(), (d + "package.csv").c_str()));
  std::vector<std::string> envs;
  for (char** e = environ; *e; ++e) envs.push_back(*e);
  envs.push_back("MERCHORA_IMPORT_DIR=" + d);
  std::vector<char*> envp;
  for (std::string& e : envs) envp.push_back(e.data());
  envp.push_back(nullptr);
  char self[] = "/proc/self/exe";
  char filter[] = "--gtest_filter=ImportStoredRows.DISABLED_ImportInAChild";
  char also[] = "--gtest_also_run_disabled_tests";
  char* argv[] = {self, filter, also, nullptr};
  pid_t pid = 0;
  ASSERT_EQ(0, posix_spawn(&pid, self, nullptr, nullptr, argv, envp.data()));
  int status = 0;
  bool ended = false;
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kEventWaitMs);
  while (access((d + "stopped").c_str(), F_OK) != 0 && std::chrono::steady_clock::now() < end) {
    ended = waitpid(pid, &status, WNOHANG) == pid;
    if (ended) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  if (!ended) {
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
  }
  ASSERT_TRUE(WIFSIGNALED(status)) << "the import ended before it was killed";
  db.CloseUserDB();
  ASSERT_EQ(1, db.OpenUserDB((d + "user.db").c_str()));
  int stored = Stored();
  ASSERT_GE(stored, 200);
  ASSERT_LT(stored, kRows);
  EXPECT_EQ(stored, UserInt("select lastrow from csvimport;"));
  auto* context = new CNotifyContext;
  AddRefContext(context);
  Exchange().ImportCsvPackage((d + "package.csv").c_str(), 1, context, nullptr);
  EXPECT_EQ(kRows, Stored());
  EXPECT_EQ(kRows, Distinct());
  ASSERT_EQ(1u, boxes.size());
  EXPECT_NE(std::string::npos, boxes[0].find("继续导入"));
}

}  // namespace

}  // namespace import_stored_rows_test
