// Upverk's window and worker end to end against the fake vendor server over https: a full
// update, every kind of failure leaving the installed files as they were, refused lists,
// the list that cannot be had, cancel during a stalled download, and the window's pictures.
#include "platform/user/tests/UserTestSupport.h"
#include "updater/tests/UpverkFixture.h"

namespace upverk_dlg_test {

namespace {

using fakes::FakeUpdateFile;
using fakes::FakeUpdateList;

FakeUpdateFile File(const std::string& name, const std::string& localpath, const std::string& type,
                    const std::string& content) {
  FakeUpdateFile f;
  f.name = name;
  f.localpath = localpath;
  f.type = type;
  f.content = content;
  return f;
}

class UpverkDlgTest : public UpverkTest {
 protected:
  // Installed: a.dll and bin/b.so (to change), d.txt (type 1, stays), e.txt (current).
  void SetUp() override {
    UpverkTest::SetUp();
    mkdir((dir_ + "bin").c_str(), 0755);
    Put("a.dll", "old a");
    Put("bin/b.so", "old b");
    Put("d.txt", "old d");
    Put("e.txt", "same e");
  }
  FakeUpdateList FullList() {
    FakeUpdateList list;
    list.files.push_back(File("a.dll", "a.dll", "0", std::string(3000, 'A')));
    list.files.push_back(File("b.so", "bin\\b.so", "2", "new b"));
    list.files.push_back(File("c.dat", "new/dir/c.dat", "1", "new c"));
    list.files.push_back(File("d.txt", "d.txt", "1", "new d"));
    FakeUpdateFile e = File("e.txt", "e.txt", "0", "same e");
    e.md5 = FakeUpdateFile::Md5::UpperCase;
    list.files.push_back(e);
    list.files.push_back(File("readme", "", "", ""));  // neither url nor path
    list.files.back().serve = FakeUpdateFile::Serve::NoUrl;
    return list;
  }
  // Runs the window until it waits for "关闭", pictures it when asked, presses the button;
  // the status line it showed then.
  std::string RunUntilClose(TestUpverkDlg& dlg, const char* picture = nullptr) {
    std::string status;
    INT_PTR result = Run(dlg, [&](HWND w) {
      // Pressed either way: a window left waiting would hold the test.
      EXPECT_TRUE(WaitText(w, IDCANCEL, "关闭"));
      status = Text(w, IDC_UPVERK_STATUS);
      if (picture) UiTestSavePng(w, picture);
      Press(w);
    });
    EXPECT_EQ(IDCANCEL, result);
    return status;
  }
  void ExpectUnchanged() {
    EXPECT_EQ("old a", ReadWhole(dir_ + "a.dll"));
    EXPECT_EQ("old b", ReadWhole(dir_ + "bin/b.so"));
    EXPECT_EQ("old d", ReadWhole(dir_ + "d.txt"));
    EXPECT_FALSE(Exists("new"));
    EXPECT_FALSE(Exists("temp/upverk"));
  }
};

TEST_F(UpverkDlgTest, ChangedAndNewFilesAreInstalledAndTheProgramEndsASecondLater) {
  Watchdog dog;
  maker->SetUpdateList(FullList());
  TestUpverkDlg dlg(ListUrl().c_str(), settings);
  std::string status, button;
  int total = -1, file = -1;
  long long unfinished = Now(), ended = 0;  // a look before "升级完成" came, the window's end
  INT_PTR result = Run(dlg, [&](HWND w) {
    EXPECT_EQ("正在升级软件......", Text(w, IDC_UPVERK_STATUS));
    ASSERT_TRUE(WaitText(w, IDCANCEL, "升级完成", &unfinished));
    status = Text(w, IDC_UPVERK_STATUS);
    total = Pos(w, IDC_UPVERK_TOTAL);
    file = Pos(w, IDC_UPVERK_FILE);
    UiTestSavePng(w, "upverk_finished");
  }, &ended);
  EXPECT_EQ(IDOK, result);
  EXPECT_EQ("", status);
  EXPECT_EQ(100, total);
  EXPECT_EQ(100, file);
  // Not sooner than a second after it finished; how much later is the machine's.
  EXPECT_GE(ended - unfinished, 700);
  EXPECT_EQ(std::string(3000, 'A'), ReadWhole(dir_ + "a.dll"));
  EXPECT_EQ("new b", ReadWhole(dir_ + "bin/b.so"));
  EXPECT_EQ("new c", ReadWhole(dir_ + "new/dir/c.dat"));
  EXPECT_EQ("old d", ReadWhole(dir_ + "d.txt"));
  EXPECT_EQ(3, maker->UpdateFileRequests());
  EXPECT_FALSE(Exists("temp/upverk"));
}

// Whatever fails, the installed files stay byte for byte and nothing is left staged.
TEST_F(UpverkDlgTest, AFailedUpdateChangesNothingAndWaitsForClose) {
  Watchdog dog;
  struct Case {
    const char* what;
    std::function<void(FakeUpdateList&)> breakList;
    int failMoveAt;
    int fileRequests;  // -1: not counted
  } cases[] = {
      {"tampered second file", [](FakeUpdateList& l) { l.files[1].md5 = FakeUpdateFile::Md5::Wrong; }, 0, -1},
      {"connection dropped on the second file",
       [](FakeUpdateList& l) { l.files[1].serve = FakeUpdateFile::Serve::DropMidBody; }, 0, -1},
      {"second rename fails", [](FakeUpdateList&) {}, 3, 3},
      {"redirect to http", [](FakeUpdateList& l) { l.files[2].serve = FakeUpdateFile::Serve::RedirectToHttp; }, 0, 3},
      // Refused as a whole before any download:
      {"http url", [](FakeUpdateList& l) { l.files[2].serve = FakeUpdateFile::Serve::HttpUrl; }, 0, 0},
      {"file to install without md5", [](FakeUpdateList& l) { l.files[1].md5 = FakeUpdateFile::Md5::Missing; }, 0, 0},
      {"../ path", [](FakeUpdateList& l) { l.files[2].localpath = "../upverk-escaped.dat"; }, 0, 0},
      {"a/../../ path", [](FakeUpdateList& l) { l.files[2].localpath = "a/../../upverk-escaped.dat"; }, 0, 0},
      {"list nested 200,000 deep", [](FakeUpdateList& l) { l.nesting = 200000; }, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FakeUpdateList list = FullList();
    c.breakList(list);
    maker->SetUpdateList(list);
    int requestsBefore = maker->UpdateFileRequests();
    TestUpverkDlg dlg(ListUrl().c_str(), settings);
    dlg.failMoveAt = c.failMoveAt;
    EXPECT_EQ("升级失败，原有文件未改变", RunUntilClose(dlg, c.failMoveAt ? "upverk_failed" : nullptr));
    ExpectUnchanged();
    EXPECT_FALSE(Exists("../upverk-escaped.dat"));
    if (c.fileRequests >= 0) EXPECT_EQ(c.fileRequests, maker->UpdateFileRequests() - requestsBefore);
  }
}

TEST_F(UpverkDlgTest, AListThatCannotBeHadIsSaid) {
  Watchdog dog;
  struct Case {
    const char* what;
    bool notXml;
    bool httpAddress;
    int listRequests;
    size_t padding = 0;
  } cases[] = {{"not XML", true, false, 1},
               {"http address", false, true, 0},
               {"a list past its own bound", false, false, 1, size_t(kMaxUpdateListBytes)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FakeUpdateList list = FullList();
    list.notXml = c.notXml;
    list.padding = c.padding;
    maker->SetUpdateList(list);
    int before = maker->UpdateListRequests();
    TestUpverkDlg dlg((c.httpAddress ? maker->UpdateListHttpUrl() : ListUrl()).c_str(), settings);
    EXPECT_EQ("获取升级文件列表失败", RunUntilClose(dlg));
    EXPECT_EQ(c.listRequests, maker->UpdateListRequests() - before);
    ExpectUnchanged();
  }
}

// A certificate nobody trusts is no vendor server.
TEST_F(UpverkDlgTest, AnUntrustedServerGivesNoList) {
  Watchdog dog;
  maker->SetUpdateList(FullList());
  settings.caFile = "";  // the system's store does not know the test authority
  TestUpverkDlg dlg(ListUrl().c_str(), settings);
  EXPECT_EQ("获取升级文件列表失败", RunUntilClose(dlg));
  EXPECT_EQ(0, maker->UpdateListRequests());
}

TEST_F(UpverkDlgTest, CancelDuringAStalledDownloadEndsAtOnce) {
  Watchdog dog;
  FakeUpdateList list = FullList();
  list.files[1].name = fakes::U8(u8"商品助手.dll");
  list.files[1].serve = FakeUpdateFile::Serve::Stall;
  maker->SetUpdateList(list);
  // Neither the stall nor the limit on silence ends the download by itself: only the press can.
  settings.inactivityMs = 3600 * 1000;
  TestUpverkDlg dlg(ListUrl().c_str(), settings);
  INT_PTR result = Run(dlg, [&](HWND w) {
    ASSERT_TRUE(WaitTextStart(w, IDC_UPVERK_STATUS, "下载商品助手.dll文件"));
    EXPECT_EQ("下载商品助手.dll文件 1 (KB)字节", Text(w, IDC_UPVERK_STATUS));
    // Once the worker waits for the file's bytes, the bars as a larger file would show them.
    EXPECT_TRUE(WaitUntil([&] { return maker->UpdateFileRequests() >= 2; }));
    ::SendMessage(::GetDlgItem(w, IDC_UPVERK_TOTAL), PBM_SETPOS, 45, 0);
    ::SendMessage(::GetDlgItem(w, IDC_UPVERK_FILE), PBM_SETPOS, 62, 0);
    UiTestSavePng(w, "upverk_downloading");
    Press(w);
    const bool ended = WaitUntil([&] { return !::IsWindow(w); });
    EXPECT_TRUE(ended) << "the press did not end the stalled download";
    if (!ended) gateway.ReleaseHeld();  // lets the window end, so the failure is reported
  });
  EXPECT_EQ(IDCANCEL, result);
  ExpectUnchanged();
}

// A download that stops moving fails after the inactivity time-out.
TEST_F(UpverkDlgTest, AStalledDownloadFailsAfterTheInactivityTimeOut) {
  Watchdog dog;
  FakeUpdateList list = FullList();
  list.files[2].serve = FakeUpdateFile::Serve::Stall;
  maker->SetUpdateList(list);
  settings.inactivityMs = 1000;
  TestUpverkDlg dlg(ListUrl().c_str(), settings);
  EXPECT_EQ("升级失败，原有文件未改变", RunUntilClose(dlg));
  ExpectUnchanged();
}

}  // namespace

}  // namespace upverk_dlg_test
