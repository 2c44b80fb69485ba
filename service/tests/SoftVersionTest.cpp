// The version notice from the maker's server in the fake: each state, asked and automatic,
// the two switches, a notice that is no notice, the stop picture and the updater's start.
#include "service/tests/ServiceFixture.h"

#include <signal.h>
#include <sys/stat.h>

#include <cerrno>
#include <fstream>
#include <thread>

#include "platform/shell/ShellExecute.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/TaskDialog.h"
#include "platform/ui/UiApp.h"
#include "platform/ui/UiTesting.h"
#include "platform/user/tests/UserTestSupport.h"
#include "tests/fakes/FakeMakerServer.h"

namespace soft_version_test {

namespace {

// The build the host reports as its own. A notice carrying this same text counts as the current
// version; other texts count as a different one.
const char kBuild[] = "2025091311301235";

// Counts the requests to end the program instead of obeying them, so the test process lives on.
// The counter is atomic so that it holds whichever thread asks.
class NoticeHost : public FakeServiceHost {
 public:
  CString BuildId() const override { return kBuild; }
  void ExitProgram() override { ++exits; }
  std::atomic<int> exits{0};
};

// A copy of what a dialog showed, taken while it is open, because the dialog is gone by the time
// the test compares.
struct Shown {
  std::string title, instruction, footer;
  std::vector<int> buttons;
  bool stoppedWhenShown = false;
};

// A test sets the fake server's notice, runs one check to its end, then compares what the hooks
// recorded in shown and boxes. The hooks also answer each dialog, so no check waits for a person.
class SoftVersion : public ServiceTest {
 protected:
  static void SetUpTestSuite() { UiTestInitialize(); }
  void SetUp() override {
    ServiceTest::SetUp();
    maker = std::make_unique<fakes::FakeMakerServer>(gateway);
    SetServiceHost(&notices);
    CSoftVersionSettings s;
    s.noticeAddress = maker->NoticeUrl().c_str();
    s.stopPictureAddress = maker->StopPictureUrl().c_str();
    // This list is not fetched by these tests; the address is only looked for as the argument
    // handed to the updater.
    s.updateListAddress = "http://127.0.0.1:1/update/list.xml";
    Service().SetSoftVersionSettings(s);
    opened = dir_ + "opened.txt";
    // The opener appends each address as a line, so a second opening would show up as an extra
    // line.
    WriteScript(dir_ + "opener.sh", "#!/bin/sh\necho \"$1\" >> '" + opened + "'\n");
    SetShellOpenProgram((dir_ + "opener.sh").c_str());
    // The dialog's texts and the service's stopped state are copied first, then the picture is
    // saved, and the answer comes last. A press of 0 stands for closing the window without
    // choosing a button.
    CXTPTaskDialog::SetShowHook([this](CXTPTaskDialog& d) {
      Shown s;
      s.title = d.GetWindowTitle().GetString();
      s.instruction = d.GetMainInstruction().GetString();
      s.footer = d.GetFooter().GetString();
      for (const auto& b : d.GetButtons()) s.buttons.push_back(b.id);
      s.stoppedWhenShown = service->IsStopped();
      if (!picture.empty()) UiTestSavePng(d.m_hWnd, picture.c_str());
      {
        std::lock_guard<std::mutex> lock(mutex);
        shown.push_back(s);
      }
      if (press) d.ClickButton(press);
      else d.EndDialog(IDCANCEL);
    });
    AnswerBoxesByHook();
  }
  void AnswerBoxesByHook() {
    // Records the text of a message box and answers OK at once, so no real box appears while this
    // hook is set.
    UiSetMessageBoxHook([this](HWND, const CString& text, const CString&, UINT) {
      std::lock_guard<std::mutex> lock(mutex);
      boxes.push_back(text.GetString());
      return IDOK;
    });
  }
  void TearDown() override {
    // Both hooks capture this fixture, so they are removed before its members go. The service is
    // then dropped ahead of the fake server it talks to.
    CXTPTaskDialog::SetShowHook(nullptr);
    UiSetMessageBoxHook(nullptr);
    SetShellOpenProgram(nullptr);
    service.reset();
    maker.reset();
    ServiceTest::TearDown();
  }
  static void WriteScript(const std::string& path, const std::string& text) {
    // The stream is a temporary, closed at the end of this statement, so the script is complete on
    // disk before it is made executable and started.
    std::ofstream(path) << text;
    chmod(path.c_str(), 0755);
  }
  // Waits until the stand-in whose pid the file holds has ended and been reaped (by the
  // process monitor of the one who started it); kills it when it has not within the time.
  static bool StandInEnded(const std::string& pidFile) {
    // A missing or unreadable number becomes 0 and is turned away here. That guard matters: kill
    // with 0 or a negative pid would reach whole process groups, the test's own among them.
    pid_t pid = pid_t(atoi(ReadWhole(pidFile).c_str()));
    if (pid <= 0) return false;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kEventWaitMs);
    while (std::chrono::steady_clock::now() < deadline) {
      // Signal 0 only asks whether the process exists. One that has ended but is not yet reaped
      // still exists, so ESRCH means both have happened.
      if (kill(pid, 0) != 0 && errno == ESRCH) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    kill(pid, SIGKILL);
    return false;
  }
  // One check to its end (the context's completion), the GUI kept going meanwhile.
  void Check(int asked) {
    CNotifyContext* c = task.MakeContext();
    // Counted before the check starts, because task keeps the messages of earlier checks and the
    // completion may arrive before the wait begins.
    int before = task.Count("owner 12934 4");
    ASSERT_EQ(192, service->CheckSoftVersion(asked, c));
    ASSERT_TRUE(UiPumpUntil([&] { return task.Count("owner 12934 4") > before; }, kEventWaitMs));
  }
  // Sets only state and version; the other fields keep the fake's defaults. Without a version the
  // notice names the running build.
  void Notice(const char* state, const char* version = kBuild) {
    fakes::FakeSoftNotice n;
    n.state = state;
    n.version = version;
    maker->SetNotice(n);
  }

  NoticeHost notices;
  std::unique_ptr<fakes::FakeMakerServer> maker;
  TaskWindows task;
  std::mutex mutex;
  std::vector<Shown> shown;
  std::vector<std::string> boxes;
  int press = SOFT_VERSION_LATER;
  std::string picture;  // of the next task dialogs, when named
  std::string opened;
};

TEST_F(SoftVersion, EachStateShowsItsDialogOrNothing) {
  Watchdog dog;
  struct Case {
    const char* state;
    const char* version;
    int asked;
    const char* title;        // "" for no dialog
    const char* instruction;
    size_t buttons;
    const char* box;          // "" for no message box
    const char* picture;
  };
  // For "open" the version decides: the same build stays silent, or shows the box when asked,
  // while a different one brings the dialog, even 2020 against the running 2025. "warn" shows its
  // dialog for the same build too, and an unknown state shows nothing even when asked.
  const Case cases[] = {
      {"open", kBuild, 0, "", "", 0, "", ""},
      {"open", kBuild, 1, "", "", 0, "你当前的版本已经是最新版本！", ""},
      {"open", "2026010100000000", 0, "升级提醒", "发现Zarvik网店管理软件新版本", 3, "", "notice_newer_version"},
      {"open", "2020010100000000", 1, "升级提醒", "发现Zarvik网店管理软件新版本", 3, "", ""},  // older too
      {"warn", kBuild, 0, "重要提醒", "Zarvik网店管理软件公告", 3, "", "notice_warning"},
      {"paused", "x", 1, "", "", 0, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.state) + " " + c.version + " " + std::to_string(c.asked));
    shown.clear();
    boxes.clear();
    Notice(c.state, c.version);
    // An empty name turns the saving of pictures off for this round.
    picture = c.picture;
    Check(c.asked);
    if (*c.title) {
      ASSERT_EQ(1u, shown.size());
      EXPECT_EQ(c.title, shown[0].title);
      EXPECT_EQ(c.instruction, shown[0].instruction);
      EXPECT_EQ(c.buttons, shown[0].buttons.size());
      EXPECT_EQ(SOFT_VERSION_RUN_UPDATER, shown[0].buttons[0]);
      EXPECT_EQ("http://www.merchora.net/soft/news.html", shown[0].footer);
    } else {
      EXPECT_TRUE(shown.empty());
    }
    EXPECT_EQ(*c.box ? std::vector<std::string>{c.box} : std::vector<std::string>{}, boxes);
  }
  // The "newest" box as a person sees it.
  UiSetMessageBoxHook(nullptr);
  // With the hook gone a real box opens, and the answerer presses its button. The GUI has to be
  // pumped until the answerer has noted the text.
  Notice("open");
  {
    UiTestBoxAnswerer person("notice_newest_box", "确定");
    Check(1);
    ASSERT_TRUE(UiPumpUntil([&] { return !person.Texts().empty(); }, kEventWaitMs));
    EXPECT_EQ(std::vector<std::string>{"你当前的版本已经是最新版本！"}, person.Texts());
  }
  // None of the states above may end the program.
  EXPECT_EQ(0, notices.exits.load());
}

TEST_F(SoftVersion, NoNoticeShowsNothingEvenWhenAsked) {
  Watchdog dog;
  fakes::FakeSoftNotice wrongRoot;
  // One reply is XML with a different root element, the other is not XML at all; both must be
  // passed over in silence.
  wrongRoot.root = "error_response";
  fakes::FakeSoftNotice notXml;
  notXml.notXml = true;
  for (const auto& n : {wrongRoot, notXml}) {
    maker->SetNotice(n);
    Check(1);
  }
  EXPECT_TRUE(shown.empty());
  EXPECT_TRUE(boxes.empty());
  // Shows that both notices were really fetched, so the silence is not due to a check that never
  // asked.
  EXPECT_EQ(2, maker->NoticeRequests());
}

TEST_F(SoftVersion, SwitchesAreTakenOnlyWithinBounds) {
  Watchdog dog;
  struct Case {
    const char* sleep;
    int expected;
  };
  // The order matters: the first row sets 1500, and the refused values after it must leave that
  // standing. 60000 is accepted and 99999 is not; "12abc" is refused whole, not read as 12.
  const Case cases[] = {{"1500", 1500}, {"0", 1500}, {"99999", 1500}, {"-5", 1500}, {"12abc", 1500}, {"60000", 60000}};
  // Starts from a value no row expects, so the first row proves a change. The transport context is
  // shared beyond this test, hence the reset to 20 at the end.
  CTransportContext::Get().netSleepTime = 20;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sleep);
    fakes::FakeSoftNotice n;
    n.version = kBuild;
    n.netSleepTime = c.sleep;
    n.blockVerification = "false";
    maker->SetNotice(n);
    Check(0);
    EXPECT_EQ(c.expected, CTransportContext::Get().netSleepTime.load());
  }
  // "false" in the notices so far gives 0, and the "true" below turns it to 1, so the switch is
  // seen in both positions.
  EXPECT_EQ(0, service->IsVerified());
  fakes::FakeSoftNotice n;
  n.version = kBuild;
  n.blockVerification = "true";
  maker->SetNotice(n);
  Check(0);
  EXPECT_EQ(1, service->IsVerified());
  CTransportContext::Get().netSleepTime = 20;
}

// "close" stops new transfers before its dialog and ends the program whatever the button;
// its address is opened only as a web address.
TEST_F(SoftVersion, CloseStopsTransfersAndEndsTheProgram) {
  Watchdog dog;
  struct Case {
    int press;
    const char* url;
    bool opens;
  };
  const Case cases[] = {
      {SOFT_VERSION_OPEN_URL, "http://www.merchora.net/soft/news.html", true},
      {SOFT_VERSION_OPEN_URL, "file:///etc/passwd", false},
      {0, "http://www.merchora.net/soft/news.html", false},  // the window closed
  };
  int exits = 0;
  picture = "notice_stopped";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    Service().SetSoftVersionSettings([&] {
      CSoftVersionSettings s;
      s.noticeAddress = maker->NoticeUrl().c_str();
      return s;
    }());
    shown.clear();
    // Removes the address left by an earlier round; otherwise the rounds that must open nothing
    // would find it.
    remove(opened.c_str());
    fakes::FakeSoftNotice n;
    n.state = "close";
    n.url = c.url;
    maker->SetNotice(n);
    press = c.press;
    Check(0);
    // Only the first round's dialog is saved, since the later ones would overwrite the same
    // picture.
    picture.clear();
    ASSERT_EQ(1u, shown.size());
    EXPECT_EQ("当前版本Zarvik网店管理软件停止使用", shown[0].instruction);
    EXPECT_EQ(2u, shown[0].buttons.size());
    EXPECT_TRUE(shown[0].stoppedWhenShown);
    // One more exit in each round: with the page opened, with the address refused and with the
    // window closed.
    EXPECT_EQ(++exits, notices.exits.load());
    if (c.opens) {
      // The opener is a separate process, so its line may come after the check has ended.
      ASSERT_TRUE(UiPumpUntil([&] { return !ReadWhole(opened).empty(); }, kEventWaitMs));
      EXPECT_EQ(std::string(c.url) + "\n", ReadWhole(opened));
    } else {
      EXPECT_EQ("", ReadWhole(opened));
    }
  }
}

TEST_F(SoftVersion, TheStopPictureEndsOnlyWhenSmall) {
  Watchdog dog;
  int served = 0;
  // The sizes stand on both sides of the limit: 6400 still lets the program go on, 6399 ends it.
  // The small one comes last, so the total of one exit below belongs to it.
  for (size_t size : {8000u, 6400u, 6399u}) {
    SCOPED_TRACE(size);
    maker->SetStopPictureSize(size);
    boxes.clear();
    int before = notices.exits.load();
    ASSERT_EQ(192, service->FetchStopPicture());
    ++served;
    // The fake's count runs on over the rounds, so it is compared with the running total and not
    // with 1.
    ASSERT_TRUE(UiPumpUntil([&] { return maker->StopPictureRequests() == served; }, kEventWaitMs));
    if (size < 6400) {
      ASSERT_TRUE(UiPumpUntil([&] { return notices.exits.load() > before; }, kEventWaitMs));
      EXPECT_EQ(std::vector<std::string>{"当前版本停止使用"}, boxes);
    }
  }
  EXPECT_EQ(1, notices.exits.load());
}

// The updater: missing (the box names it), ready (the program ends), or ending before it
// became ready (not started: the program goes on).
TEST_F(SoftVersion, TheUpdaterStartsEndsTheProgramOnlyWhenReady) {
  Watchdog dog;
  std::string args = dir_ + "args.txt";
  // No upverk exists in the test's directory yet, so the start fails: the result is 0, the box
  // appears and the program goes on.
  EXPECT_EQ(0, service->RunAutoUpdater());
  EXPECT_EQ(std::vector<std::string>{"运行自动升级程序(upverk)出错！"}, boxes);
  EXPECT_EQ(0, notices.exits.load());
  UiSetMessageBoxHook(nullptr);  // the same box as a person sees it
  {
    UiTestBoxAnswerer person("updater_missing_box", "确定");
    EXPECT_EQ(0, service->RunAutoUpdater());
    EXPECT_EQ(std::vector<std::string>{"运行自动升级程序(upverk)出错！"}, person.Texts());
  }
  AnswerBoxesByHook();

  // Writes the number of arguments and the first one, so "1:" followed by the address proves that
  // the list address is the sole argument. It exits without signalling readiness, which counts as
  // not started.
  WriteScript(dir_ + "upverk", "#!/bin/sh\necho \"$#:$1\" > '" + args + "'\nexit 0\n");
  EXPECT_EQ(0, service->RunAutoUpdater());
  EXPECT_EQ(0, notices.exits.load());
  EXPECT_EQ("1:http://127.0.0.1:1/update/list.xml\n", ReadWhole(args));

  // Ready for input, and running until the test lets it go (ten seconds at most, should the
  // release never come); the test waits for its end, so nothing outlives the test.
  std::string release = dir_ + "release";
  std::string pidFile = dir_ + "upverk.pid";
  // Notes its pid for the wait below, then writes one byte to the descriptor named in
  // MERCHORA_INPUT_IDLE_FD, which is how it reports that it is ready for input.
  WriteScript(dir_ + "upverk", "#!/bin/sh\necho $$ > '" + pidFile + "'\n"
                               "printf x >&\"$MERCHORA_INPUT_IDLE_FD\"\ni=0\n"
                               "while [ ! -e '" + release + "' ] && [ $i -lt 200 ]; do\n"
                               "  sleep 0.05; i=$((i+1))\ndone\n");
  // The release file does not exist yet, so this returns on the readiness signal while the updater
  // is still running.
  EXPECT_EQ(1, service->RunAutoUpdater());
  std::ofstream(release) << "go";
  EXPECT_TRUE(StandInEnded(pidFile));
  EXPECT_EQ(1, notices.exits.load());
  // Still only the box of the first failed start: the second went to the real box while the hook
  // was off, and neither later script caused one.
  EXPECT_EQ(1u, boxes.size());
}

}  // namespace

}  // namespace soft_version_test
