// The service frame with a small test service: run state and texts, the timer, hiding and
// destruction, the worker's cycles and the log pane, and the status that the database keeps.
#include "autoservices/tests/AutoServicesFixture.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "autoservices/AutoServiceFrame.h"
#include "autoservices/AutoServiceFrameOperateWnd.h"
#include "platform/user/tests/UserTestSupport.h"

namespace auto_service_frame_test {

using namespace autoservices_fixture;

namespace {

// A service that writes its autoservice row as the services do, counts its operations, and
// runs cycles that may wait at a gate and log lines.
class TestService : public CAutoServiceFrame {
 public:
  TestService(CLocalDB& db, int serviceType) : m_db(db), m_type(serviceType) {}

  int OnStartService() override {
    ++starts;
    if (refuse) {
      AppendLog("没有找到配置信息");
      return 0;
    }
    WriteStatus(1);
    return 1;
  }
  void OnServiceHalted() override {
    ++halts;
    WriteStatus(2);
  }
  void OnServiceTimer() override { ++ticks; }
  void DoWork(CServiceWorkItem* item) override {
    int now = ++inFlight;
    int seen = maxInFlight.load();
    while (now > seen && !maxInFlight.compare_exchange_weak(seen, now)) {
    }
    lastCount = int(item->m_items.GetSize());
    lastHandlerIsSelf = item->m_pHandler == this;
    entered = true;
    {
      std::unique_lock<std::mutex> lock(gateMutex);
      gateCv.wait(lock, [this] { return gateOpen; });
    }
    for (int i = 0; i < linesPerCycle; ++i) AppendLog("line");
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    --inFlight;
    ++cycles;
  }

  void CloseGate() {
    std::lock_guard<std::mutex> lock(gateMutex);
    gateOpen = false;
  }
  void OpenGate() {
    {
      std::lock_guard<std::mutex> lock(gateMutex);
      gateOpen = true;
    }
    gateCv.notify_all();
  }
  int Status() {
    CString sql;
    sql.Format("select status from autoservice where servicetype=%d;", m_type);
    CppSQLite3Table t = m_db.UserGetTable(sql);
    if (t.NumRows() == 0) return -1;
    t.SetRow(0);
    return t.GetIntField(0, -1);
  }
  std::string StateText() { return Text(IDC_AUTOSERVICE_STATE); }
  std::string ButtonText() { return Text(IDC_AUTOSERVICE_START_STOP); }

  std::atomic<int> starts{0}, halts{0}, ticks{0}, cycles{0}, inFlight{0}, maxInFlight{0}, lastCount{0};
  std::atomic<bool> entered{false}, lastHandlerIsSelf{false};
  std::atomic<int> linesPerCycle{0};
  bool refuse = false;

 private:
  void WriteStatus(int status) {
    CString sql;
    sql.Format("update autoservice set status=%d where servicetype=%d;", status, m_type);
    m_db.UserExecDML(sql);
  }
  std::string Text(int id) {
    char text[256] = {0};
    ::GetWindowTextA(::GetDlgItem(GetOperateWnd()->m_hWnd, id), text, sizeof text);
    return text;
  }

  CLocalDB& m_db;
  int m_type;
  std::mutex gateMutex;
  std::condition_variable gateCv;
  bool gateOpen = true;
};

class AutoServiceFrameTest : public AutoServicesTest {
 protected:
  void TearDown() override {
    for (TestService* s : frames) {
      if (s->GetSafeHwnd()) s->DestroyWindow();
      delete s;
    }
    AutoServicesTest::TearDown();
  }
  TestService* Make(int serviceType = 3) {
    auto* s = new TestService(db, serviceType);
    frames.push_back(s);
    EXPECT_TRUE(s->Create(nullptr, "测试服务", WS_OVERLAPPEDWINDOW, CFrameWnd::rectDefault, nullptr));
    return s;
  }
  static int Count(const CString& text, const char* what) {
    int n = 0;
    for (int at = text.Find(what); at >= 0; at = text.Find(what, at + 1)) ++n;
    return n;
  }

  std::vector<TestService*> frames;
};

}  // namespace

TEST_F(AutoServiceFrameTest, TheFrameIsHalfTheScreenWithTheStripTheLogAndThePane) {
  Watchdog dog;
  TestService* s = Make();
  CRect rect;
  s->GetWindowRect(&rect);
  EXPECT_EQ(rect.Width(), GetSystemMetrics(SM_CXSCREEN) / 2);
  EXPECT_EQ(rect.Height(), GetSystemMetrics(SM_CYSCREEN) / 2);
  EXPECT_FALSE(s->IsWindowVisible());
  EXPECT_EQ(s->StateText(), "服务状态：尚未启动");
  EXPECT_EQ(s->ButtonText(), "启动服务");
  EXPECT_EQ(std::string(s->GetStatusText()), "服务尚未启动");
  EXPECT_EQ(s->GetStatusBar().GetItemID(0), UINT(ID_AUTOSERVICE_STATUS_PANE));
  for (int id : {IDC_AUTOSERVICE_STATE, IDC_AUTOSERVICE_START_STOP, IDC_AUTOSERVICE_CLEAR_LOG, IDC_AUTOSERVICE_CONFIG})
    EXPECT_EQ(s->GetOperateWnd()->GetDlgItem(id)->GetFont()->m_hObject, font.m_hObject) << id;
  CRect strip;
  s->GetOperateWnd()->GetClientRect(&strip);
  EXPECT_EQ(strip.Height(), 25);
  EXPECT_NE(s->GetLog().GetStyle() & ES_READONLY, 0u);
  EXPECT_FALSE(s->IsServiceRunning());
  EXPECT_EQ(s->GetArmedPeriod(), 0u);
}

// A second start and a second halt change nothing; the halt's texts say who ended the
// service, and both write status 2.
TEST_F(AutoServiceFrameTest, StartAndHaltTwiceWithTheirTexts) {
  Watchdog dog;
  const struct {
    BOOL finished;
    const char* state;
    const char* pane;
  } cases[] = {{FALSE, " 服务状态：任务暂停\t", "任务暂停"}, {TRUE, " 服务状态：任务完成\t", "任务完成"}};
  for (const auto& c : cases) {
    TestService* s = Make();
    EXPECT_EQ(s->StartService(), 1);
    EXPECT_EQ(s->StartService(), 1);
    EXPECT_EQ(s->starts.load(), 1);
    EXPECT_TRUE(s->IsServiceRunning());
    EXPECT_EQ(s->GetServiceTimerId(), UINT_PTR(AUTOSERVICE_TIMER));
    EXPECT_EQ(s->GetArmedPeriod(), 1000u);
    EXPECT_EQ(s->StateText(), " 服务状态：任务运行中...");
    EXPECT_EQ(s->ButtonText(), "停止服务");
    EXPECT_EQ(std::string(s->GetStatusText()), "启动....");
    EXPECT_EQ(s->Status(), 1);

    s->HaltService(c.finished);
    s->HaltService(c.finished);
    EXPECT_EQ(s->halts.load(), 1);
    EXPECT_FALSE(s->IsServiceRunning());
    EXPECT_EQ(s->StateText(), c.state);
    EXPECT_EQ(s->ButtonText(), "启动服务");
    EXPECT_EQ(std::string(s->GetStatusText()), c.pane);
    EXPECT_EQ(s->Status(), 2);
  }
}

// The button pauses a running service and starts a stopped one; a refused start leaves
// everything as it was.
TEST_F(AutoServiceFrameTest, TheButtonAndARefusedStart) {
  Watchdog dog;
  TestService* s = Make();
  s->refuse = true;
  Click(*s->GetOperateWnd(), IDC_AUTOSERVICE_START_STOP);
  EXPECT_EQ(s->StartService(), 0);
  EXPECT_EQ(s->starts.load(), 2);
  EXPECT_FALSE(s->IsServiceRunning());
  EXPECT_EQ(s->StateText(), "服务状态：尚未启动");
  EXPECT_EQ(s->ButtonText(), "启动服务");
  EXPECT_EQ(std::string(s->GetStatusText()), "服务尚未启动");
  EXPECT_EQ(s->GetArmedPeriod(), 0u);
  EXPECT_EQ(s->Status(), 0);
  EXPECT_EQ(Count(s->GetLog().GetLogText(), "没有找到配置信息"), 2);

  s->refuse = false;
  Click(*s->GetOperateWnd(), IDC_AUTOSERVICE_START_STOP);
  EXPECT_TRUE(s->IsServiceRunning());
  Click(*s->GetOperateWnd(), IDC_AUTOSERVICE_START_STOP);
  EXPECT_FALSE(s->IsServiceRunning());
  EXPECT_EQ(s->StateText(), " 服务状态：任务暂停\t");
}

// The first tick comes a second after the start; a tick delivered by hand reaches the
// service; a period beyond the timer's range is held at its maximum.
TEST_F(AutoServiceFrameTest, TheTimerTicksAndItsPeriods) {
  Watchdog dog;
  TestService* s = Make();
  auto started = std::chrono::steady_clock::now();
  s->StartService();
  ASSERT_TRUE(UiPumpUntil([&] { return s->ticks.load() > 0; }, kEventWaitMs));
  auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started);
  // Not before its second; how much later it comes is the machine's.
  EXPECT_GE(waited.count(), 900);
  EXPECT_EQ(s->GetArmedPeriod(), 1000u);

  const struct {
    ULONGLONG asked;
    UINT armed;
  } periods[] = {{7ULL * 24 * 3600 * 1000, 604800000u},
                 {30ULL * 24 * 3600 * 1000, UINT(USER_TIMER_MAXIMUM)},
                 {1ULL << 40, UINT(USER_TIMER_MAXIMUM)},
                 {2500, 2500u}};
  for (const auto& p : periods) {
    s->SetServiceTimer(p.asked);
    EXPECT_EQ(s->GetArmedPeriod(), p.armed) << p.asked;
    EXPECT_EQ(s->GetServiceTimerId(), UINT_PTR(AUTOSERVICE_TIMER));
  }
  int before = s->ticks.load();
  s->SendMessage(WM_TIMER, AUTOSERVICE_TIMER);
  s->SendMessage(WM_TIMER, AUTOSERVICE_TIMER + 1);
  EXPECT_EQ(s->ticks.load(), before + 1);
}

// Closing only hides the frame: the service runs on and its row keeps status 1.
TEST_F(AutoServiceFrameTest, CloseHidesAndTheServiceRunsOn) {
  Watchdog dog;
  TestService* s = Make();
  s->ShowWindow(SW_SHOW);
  s->StartService();
  s->SendMessage(WM_CLOSE);
  EXPECT_TRUE(::IsWindow(s->m_hWnd));
  EXPECT_FALSE(s->IsWindowVisible());
  EXPECT_TRUE(s->IsServiceRunning());
  EXPECT_EQ(s->Status(), 1);
  s->ShowWindow(SW_RESTORE);
  EXPECT_TRUE(s->IsWindowVisible());
}

// Destroying the frame sets the stop event and waits for the cycle in hand, which is held at
// a gate until another thread has seen the event and been answered by the frame's thread;
// the cycle's log lines still arrive. The service's row keeps status 1.
TEST_F(AutoServiceFrameTest, DestructionWaitsForTheCycleWhileTheThreadHandlesMessages) {
  Watchdog dog;
  TestService* s = Make();
  s->StartService();
  s->CloseGate();
  s->linesPerCycle = 2;
  CServiceWorkItem& work = s->GetWorkTemplate();
  work.m_items.RemoveAll();
  work.m_items.Add(CGoodsNumIID(1001));
  work.m_pHandler = s;
  ASSERT_TRUE(s->PostWork(work));
  ASSERT_TRUE(UiPumpUntil([&] { return s->entered.load(); }, kEventWaitMs));

  HWND frame = s->m_hWnd;
  HANDLE stop = s->GetStopEvent();
  std::atomic<bool> answered{false};
  std::atomic<int> logLinesSeen{-1};
  std::thread helper([&] {
    if (WaitForSingleObject(stop, kEventWaitMs) != WAIT_OBJECT_0) return;
    DWORD_PTR result = 0;
    answered = SendMessageTimeoutA(frame, WM_NULL, 0, 0, SMTO_BLOCK, kEventWaitMs, &result) != 0;
    s->OpenGate();
  });
  s->DestroyWindow();
  helper.join();
  EXPECT_TRUE(answered.load());
  EXPECT_EQ(s->cycles.load(), 1);
  EXPECT_FALSE(::IsWindow(frame));
  EXPECT_FALSE(s->IsServiceRunning());
  EXPECT_EQ(s->Status(), 1);
  // A stopped worker takes no more cycles.
  EXPECT_FALSE(s->PostWork(work));
}

// Cycles run one after the other with a copy of the template's items; the template itself
// stays as it was.
TEST_F(AutoServiceFrameTest, CyclesNeverOverlap) {
  Watchdog dog;
  TestService* s = Make();
  CServiceWorkItem& work = s->GetWorkTemplate();
  for (long long n : {11LL, 12LL, 13LL}) work.m_items.Add(CGoodsNumIID(n));
  work.m_pHandler = s;
  for (int i = 0; i < 8; ++i) ASSERT_TRUE(s->PostWork(work));
  ASSERT_TRUE(UiPumpUntil([&] { return s->cycles.load() == 8; }, kEventWaitMs));
  EXPECT_EQ(s->maxInFlight.load(), 1);
  EXPECT_EQ(s->lastCount.load(), 3);
  EXPECT_TRUE(s->lastHandlerIsSelf.load());
  EXPECT_EQ(work.m_items.GetSize(), 3);
  // An item without a handler is only freed.
  s->RunWorkItem(AUTOSERVICE_WORK_JOB, 0, new CServiceWorkItem);
  EXPECT_EQ(s->cycles.load(), 8);
}

// The 1000th line stays, the 1001st clears the pane with itself, the next starts anew.
TEST_F(AutoServiceFrameTest, TheLogHoldsAThousandLines) {
  Watchdog dog;
  TestService* s = Make();
  CServiceLogCtrl& log = s->GetLog();
  SetServiceClock(At(2024, 6, 3, 10, 20, 5));
  for (int i = 1; i <= 1000; ++i) s->AppendLog("line");
  EXPECT_EQ(log.GetLogLineCount(), 1000);
  EXPECT_EQ(Count(log.GetLogText(), "line"), 1000);
  EXPECT_EQ(log.GetLogText().Left(28), CString("2024-06-03 10:20:05 000 line"));
  s->AppendLog("line");
  EXPECT_EQ(log.GetLogLineCount(), 0);
  EXPECT_TRUE(log.GetLogText().IsEmpty());
  s->AppendLog("下架宝贝编号1001成功");
  EXPECT_EQ(log.GetLogLineCount(), 1);
  EXPECT_EQ(Count(log.GetLogText(), "下架宝贝编号1001成功"), 1);
  Click(*s->GetOperateWnd(), IDC_AUTOSERVICE_CLEAR_LOG);
  EXPECT_EQ(log.GetLogLineCount(), 0);
  EXPECT_TRUE(log.GetLogText().IsEmpty());
  EXPECT_NE(log.GetStyle() & ES_READONLY, 0u);
  // The item operations' replies: their texts are logged, the cycle's end is no line.
  s->SendMessage(WM_AUTOSERVICE_LOG_SUCCESS, 0, reinterpret_cast<LPARAM>("上架成功"));
  s->SendMessage(WM_AUTOSERVICE_LOG_FAILURE, 0, reinterpret_cast<LPARAM>("没有上架权限"));
  s->SendMessage(WM_AUTOSERVICE_CYCLE_DONE);
  EXPECT_EQ(log.GetLogLineCount(), 2);
  EXPECT_EQ(Count(log.GetLogText(), "没有上架权限"), 1);
}

// The worker logs while the user clears: the count always says what the pane holds.
TEST_F(AutoServiceFrameTest, TheCountFollowsThePaneWhileTheWorkerLogsAndTheUserClears) {
  Watchdog dog;
  TestService* s = Make();
  s->linesPerCycle = 700;
  CServiceWorkItem& work = s->GetWorkTemplate();
  work.m_pHandler = s;
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(s->PostWork(work));
  int clears = 0;
  while (s->cycles.load() < 3) {
    UiPumpFor(3);
    Click(*s->GetOperateWnd(), IDC_AUTOSERVICE_CLEAR_LOG);
    ++clears;
    EXPECT_EQ(s->GetLog().GetLogLineCount(), 0);
  }
  UiPumpFor(20);
  EXPECT_GT(clears, 0);
  EXPECT_EQ(s->GetLog().GetLogLineCount(), Count(s->GetLog().GetLogText(), "line"));
}

// What the database keeps: a frame destroyed while running left status 1, a halted one 2.
TEST_F(AutoServiceFrameTest, TheReopenedDatabaseKeepsTheRunState) {
  Watchdog dog;
  TestService* running = Make(4);
  TestService* halted = Make(5);
  running->StartService();
  halted->StartService();
  halted->HaltService(FALSE);
  running->DestroyWindow();
  halted->DestroyWindow();
  ReopenUserDB();
  EXPECT_EQ(IntOf("select status from autoservice where servicetype=4;"), 1);
  EXPECT_EQ(IntOf("select status from autoservice where servicetype=5;"), 2);
}

TEST_F(AutoServiceFrameTest, Pictures) {
  Watchdog dog;
  TestService* s = Make();
  s->MoveWindow(0, 0, 900, 520);
  s->ShowWindow(SW_SHOW);
  SetServiceClock(At(2024, 6, 3, 10, 20, 0));
  s->StartService();
  for (int i = 0; i < 20; ++i) {
    CString line;
    line.Format(i % 2 ? "上架宝贝编号%lld成功" : "下架宝贝编号%lld成功", 600123400000LL + i / 2);
    s->AppendLog(line);
  }
  s->SetStatusText("下个任务时间:2024-06-03 10:35:00");
  UiPumpFor(150);
  UiTestSavePng(s->m_hWnd, "autoservice_frame_running");
  s->HaltService(FALSE);
  UiPumpFor(100);
  UiTestSavePng(s->m_hWnd, "autoservice_frame_paused");
}

}  // namespace auto_service_frame_test
