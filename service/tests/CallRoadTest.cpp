// The call road against the fake gateway: every job ends with exactly one completion per
// context, whatever its requests met, and the task slots of the item downloads all come back.
#include "service/tests/ServiceFixture.h"

#include <algorithm>
#include <atomic>
#include <thread>

#include "service/TopQuery.h"
#include "transport/TopResponse.h"

namespace call_road_test {

namespace {

using fakes::GatewayFault;

// The block of the test callback: the windows it marks its runs in, and how many further
// requests it still starts before its own release.
struct TestParam : CTopCallbackParam {
  TaskWindows* windows = nullptr;
  int further = 0;
};

CString TimeQuery() { return CTopQuery("taobao.time.get", 1).Text("fields", "time").Build(); }

int32_t SendTimeRequest(CTBService& s, CNotifyContext* notify, TaskWindows& windows,
                        int further = 0, int taskSlot = 0, int runHere = 0);

int32_t OnTestReply(DWORD code, tag_XMLElement* root, void* user, const char* errorText) {
  return RunTopReply<TestParam>(code, root, user, errorText, kTaskRowRoute,
                                [](TestParam& p, const CTopReply& reply) {
    p.windows->Mark("reply " + std::to_string(reply.code) +
                    (reply.Succeeded() && reply.root.GetEnum("time", 1, 15) ? " time" : ""));
    // The next request of the job starts while this one still holds its reference.
    if (p.further > 0) SendTimeRequest(*p.m_service, p.m_notify, *p.windows, p.further - 1);
  });
}

int32_t SendTimeRequest(CTBService& s, CNotifyContext* notify, TaskWindows& windows, int further,
                        int taskSlot, int runHere) {
  auto* p = new TestParam;
  p->windows = &windows;
  p->further = further;
  CTopRequest r;
  r.notify = notify;
  r.gateway = kGatewayCatalogue;
  r.taskSlot = taskSlot;
  r.runHere = runHere;
  return s.SendTopRequest(r, TimeQuery, p, OnTestReply);
}

std::vector<std::string> Completions(TaskWindows& w) {
  std::vector<std::string> out;
  for (const std::string& l : w.Log())
    if (l.find(" 12934 ") != std::string::npos) out.push_back(l);
  return out;
}

const std::vector<std::string> kOneCompletion = {"notify 12934 4", "owner 12934 4"};

// A job that starts several requests holds a reference of its own while it starts them, so
// a request that ends at once cannot finish the job before the next one is sent.
template <class Start>
void RunJob(CNotifyContext* job, Start&& start) {
  AddRefContext(job);
  start();
  NotifyAndReleaseContext(job, WM_TASK_FINISHED);
}

}  // namespace

class CallRoadTest : public ServiceTest {};

TEST_F(CallRoadTest, AJobOfSeveralRequestsThatAllSucceedCompletesOnce) {
  Watchdog dog;
  CTBService& s = Service();
  TaskWindows w;
  CNotifyContext* job = w.MakeContext();
  RunJob(job, [&] {
    for (int i = 0; i < 3; ++i) EXPECT_EQ(SendTimeRequest(s, job, w), HTTP_QUEUED);
  });
  ASSERT_TRUE(w.WaitFinished());
  EXPECT_EQ(w.Count("reply 0 time"), 3);
  EXPECT_EQ(Completions(w), kOneCompletion);
}

TEST_F(CallRoadTest, AJobWhoseRequestsAllFailReportsEachAndCompletesOnce) {
  Watchdog dog;
  CTBService& s = Service();
  gateway.PushFault(GatewayFault::Error("15", "Remote service error", "isv.invalid-parameter",
                                        "\xe5\x8f\x82\xe6\x95\xb0\xe9\x94\x99\xe8\xaf\xaf"),  // 参数错误
                    3);
  TaskWindows w;
  CNotifyContext* job = w.MakeContext();
  RunJob(job, [&] {
    for (int i = 0; i < 3; ++i) SendTimeRequest(s, job, w);
  });
  ASSERT_TRUE(w.WaitFinished());
  EXPECT_EQ(w.Count("reply 2164326659"), 3);  // 0x81010103
  std::string report = "notify 12936 (15)Remote service error(isv.invalid-parameter)参数错误";
  EXPECT_EQ(w.Count(report), 3);
  EXPECT_EQ(Completions(w), kOneCompletion);
  std::vector<std::string> log = w.Log();
  EXPECT_EQ(log.back(), "owner 12934 4");  // after every failure report
}

TEST_F(CallRoadTest, ARefusingSenderCompletesTheJobAtOnceWithoutACallback) {
  Watchdog dog;
  SetTaskNum("2");
  CTBService& s = Service();
  TaskWindows w;
  CTopRequest r;
  r.notify = w.MakeContext();
  r.taskSlot = 1;
  // The builder found a required argument missing.
  int32_t result = s.SendTopRequest(r, [] { return CString(); }, new TestParam, OnTestReply);
  EXPECT_EQ(DWORD(result), TOP_E_FAILED);
  EXPECT_EQ(w.Log(), kOneCompletion);  // sent before the sender returned
  EXPECT_EQ(FreeSlots(s), 2);
  EXPECT_EQ(gateway.Requests().size(), 0u);
}

// Stopped pools refuse the queue, stopped transfers refuse to start: each request still
// reaches its callback once, as a failure without a reply.
TEST_F(CallRoadTest, StoppedPoolsOrTransfersStillEndEveryJobOnce) {
  Watchdog dog;
  SetTaskNum("3");
  for (int stopTransfers = 0; stopTransfers < 2; ++stopTransfers) {
    CTBService& s = Service();
    if (stopTransfers)
      s.SetStopped();
    else
      s.StopService();
    TaskWindows w;
    CNotifyContext* job = w.MakeContext();
    RunJob(job, [&] {
      for (int i = 0; i < 4; ++i) SendTimeRequest(s, job, w, 0, 1, stopTransfers);
    });
    ASSERT_TRUE(w.WaitFinished());
    EXPECT_EQ(w.Count("reply 2147483648"), 4);
    EXPECT_EQ(w.Count("notify 12936 网络故障，没接收到服务器返回数据"), 4);
    EXPECT_EQ(Completions(w), kOneCompletion);
    EXPECT_EQ(FreeSlots(s), 3);  // the callbacks gave the refused posts' slots back
  }
  EXPECT_EQ(gateway.Requests().size(), 0u);
}

TEST_F(CallRoadTest, ACallbackStartingTheNextRequestKeepsTheJobOpenUntilTheLast) {
  Watchdog dog;
  CTBService& s = Service();
  TaskWindows w;
  CNotifyContext* job = w.MakeContext();
  SendTimeRequest(s, job, w, 3);
  ASSERT_TRUE(w.WaitFinished());
  std::vector<std::string> expected(4, "reply 0 time");
  expected.insert(expected.end(), kOneCompletion.begin(), kOneCompletion.end());
  EXPECT_EQ(w.Log(), expected);
}

TEST_F(CallRoadTest, OneTaskSlotLetsOneDownloadRunAtATime) {
  Watchdog dog;
  SetTaskNum("1");
  std::atomic<int> running{0}, most{0};
  gateway.SetMethod("taobao.time.get", [&](fakes::FakeGateway&, const fakes::GatewayRequest&) {
    int now = ++running;
    most = std::max(most.load(), now);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));  // widens any overlap
    --running;
    return fakes::MethodReply{"<time_get_response><time>2026-01-01 00:00:00</time></time_get_response>"};
  });
  CTBService& s = Service();
  TaskWindows w;
  CNotifyContext* job = w.MakeContext();
  // Each sender waits for the slot the previous request's callback gives back.
  RunJob(job, [&] {
    for (int i = 0; i < 5; ++i) EXPECT_EQ(SendTimeRequest(s, job, w, 0, 1), HTTP_QUEUED);
  });
  ASSERT_TRUE(w.WaitFinished());
  EXPECT_EQ(w.Count("reply 0 time"), 5);
  EXPECT_EQ(most.load(), 1);
  EXPECT_EQ(FreeSlots(s), 1);
}

TEST_F(CallRoadTest, ACancelledSlotWaitSendsNothing) {
  Watchdog dog;
  CTBService& s = Service();
  TaskWindows w;
  HANDLE cancel = CreateEvent(nullptr, TRUE, TRUE, nullptr);
  CNotifyContext* job = w.MakeContext(cancel);
  EXPECT_EQ(DWORD(SendTimeRequest(s, job, w, 0, 1)), TOP_E_FAILED);
  EXPECT_EQ(job->m_nRefCount, 0);  // no reference was taken
  EXPECT_TRUE(w.Log().empty());
  EXPECT_EQ(gateway.Requests().size(), 0u);
  delete job;
  CloseHandle(cancel);
}

TEST_F(CallRoadTest, ACallbackWithoutUserDataReturnsZeroAndFreesTheTree) {
  const char* xml = "<time_get_response><time>2026-01-01 00:00:00</time></time_get_response>";
  tag_XMLElement* root = XML2Tree(xml, int(strlen(xml)), 1);
  ASSERT_NE(root, nullptr);
  bool ran = false;
  EXPECT_EQ(RunTopReply<CTopCallbackParam>(0, root, nullptr, "", kTaskRowRoute,
                                           [&](CTopCallbackParam&, const CTopReply&) { ran = true; }),
            0);
  EXPECT_FALSE(ran);  // a leaked tree would fail the run under the leak checker
}

}  // namespace call_road_test
