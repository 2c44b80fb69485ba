// The service object's own state: the task semaphore that bounds the item downloads, the
// per-thread failure text, the publish blockers and the verification state.
#include "service/tests/ServiceFixture.h"

#include <atomic>
#include <thread>

#include "tests/fakes/FakePublishSubmit.h"
#include "transport/TopResponse.h"

namespace service_object_test {

TEST_F(ServiceTest, TaskSlotsFollowTheSetting) {
  Watchdog dog;
  EXPECT_EQ(FreeSlots(Service()), 32);  // no key
  SetTaskNum("3");
  EXPECT_EQ(FreeSlots(Service()), 3);
  // Below 1 the downloads run without a bound: every wait takes a "slot" at once.
  SetTaskNum("0");
  CTBService& unbounded = Service();
  EXPECT_EQ(unbounded.TaskSemaphore(), nullptr);
  for (int i = 0; i < 100; ++i) EXPECT_EQ(unbounded.WaitTaskSlot(nullptr), 1);
  unbounded.ReleaseTaskSlot();
}

TEST_F(ServiceTest, ASignalledCancelEventGivesNoSlotEvenWhenAllAreFree) {
  Watchdog dog;
  SetTaskNum("2");
  CTBService& s = Service();
  HANDLE cancel = CreateEvent(nullptr, TRUE, TRUE, nullptr);
  EXPECT_EQ(s.WaitTaskSlot(cancel), 0);
  EXPECT_EQ(FreeSlots(s), 2);
  CloseHandle(cancel);
}

// A cancel that was not noticed would never end the wait (the watchdog would): the wait's end
// is the proof, however long a busy machine takes to get there.
TEST_F(ServiceTest, ACancelDuringTheWaitEndsIt) {
  Watchdog dog;
  SetTaskNum("1");
  CTBService& s = Service();
  ASSERT_EQ(s.WaitTaskSlot(nullptr), 1);  // the only slot
  HANDLE cancel = CreateEvent(nullptr, TRUE, FALSE, nullptr);
  std::atomic<int> result{-1};
  HANDLE started = CreateEvent(nullptr, TRUE, FALSE, nullptr);
  std::thread waiter([&] {
    SetEvent(started);
    result = s.WaitTaskSlot(cancel);
  });
  WaitForSingleObject(started, INFINITE);
  SetEvent(cancel);
  waiter.join();
  EXPECT_EQ(result.load(), 0);
  s.ReleaseTaskSlot();
  EXPECT_EQ(FreeSlots(s), 1);
  CloseHandle(cancel);
  CloseHandle(started);
}

TEST_F(ServiceTest, LastErrorTextBelongsToTheThreadThatFailed) {
  CTBService& s = Service();
  std::atomic<int> written{0};
  CString seenA, seenB, seenClean;
  auto fail = [&](const char* reason, CString& seen) {
    s.SetLastErrorText(reason);
    ++written;
    while (written.load() < 2) std::this_thread::yield();  // both have written
    seen = s.GetLastErrorText();
  };
  std::thread a(fail, "图片空间已满", std::ref(seenA));
  std::thread b(fail, "宝贝诊断失败", std::ref(seenB));
  a.join();
  b.join();
  std::thread([&] { seenClean = s.GetLastErrorText(); }).join();
  EXPECT_EQ(seenA, "图片空间已满");
  EXPECT_EQ(seenB, "宝贝诊断失败");
  EXPECT_EQ(seenClean, "");
}

TEST_F(ServiceTest, PublishBlockersAndTheTmallCategorySet) {
  CTBService& s = Service();
  s.AddFullCategory("50010");
  s.AddFullCategory("50010");
  s.AddFullCategory("162104");
  EXPECT_EQ(s.IsFullCategory("50010"), 1);
  EXPECT_EQ(s.IsFullCategory("5001"), 0);
  s.m_bNeedsVerification = 1;
  s.m_bVerificationLimit = 1;
  s.m_bNoPermission = 1;
  s.m_bPublishLimit2 = 1;
  s.m_bPublishLimit = 1;
  s.ClearBlockers();
  EXPECT_EQ(s.IsFullCategory("50010") + s.IsFullCategory("162104"), 0);
  EXPECT_EQ(s.m_bNoPermission + s.m_bPublishLimit2 + s.m_bPublishLimit, 0);
  EXPECT_EQ(s.m_bNeedsVerification + s.m_bVerificationLimit, 2);  // only the probe clears them
  s.ClearFaceVerificationFlags();
  EXPECT_EQ(s.m_bNeedsVerification + s.m_bVerificationLimit, 0);

  EXPECT_EQ(s.Contains("50012"), 0);
  s.Add("50012");
  s.Add("50012");
  EXPECT_EQ(s.Contains("50012"), 1);
  EXPECT_EQ(s.Contains("50012 "), 0);
}

// The probe's submit as the service runs it: the two verification refusals raise their
// blocker and take the verified state back; a submit that goes through leaves both alone.
TEST_F(ServiceTest, ProbeSubmitRaisesTheVerificationBlockers) {
  fakes::AddPublishDistributeSubmit(gateway);
  CTBService& s = Service();
  CPublishSubmitParams probe = MakeVerificationProbeParams(s.ShopType());
  s.SetVerified(1);
  gateway.PushFault(fakes::NeedsVerificationFault());
  EXPECT_EQ(s.SubmitPublishDistribute(probe, nullptr).code, TOP_E_NEEDS_VERIFICATION);
  EXPECT_EQ(s.m_bNeedsVerification.load(), 1);
  EXPECT_EQ(s.IsVerified(), 0);
  gateway.PushFault(fakes::VerificationBlockedFault());
  EXPECT_EQ(s.SubmitPublishDistribute(probe, nullptr).code, TOP_E_BLOCKED);
  EXPECT_EQ(s.m_bVerificationLimit.load(), 1);
  s.SetVerified(1);
  EXPECT_EQ(s.SubmitPublishDistribute(probe, nullptr).code, 0u);
  EXPECT_EQ(s.IsVerified(), 1);
  EXPECT_EQ(gateway.Requests().back().Param("market"), "taobao");
}

TEST_F(ServiceTest, ResponseBuffersComeFromTheProcessList) {
  CTBService& s = Service();
  CResponseBuffer* a = s.AcquireResponseBuffer();
  CResponseBuffer* b = s.AcquireResponseBuffer();
  ASSERT_TRUE(a && b);
  EXPECT_NE(a->GetId(), b->GetId());
  EXPECT_GE(a->GetId(), 2);
  int id = a->GetId();
  s.ReleaseResponseBuffer(a);
  EXPECT_EQ(GetResponseBufferList().Find(id), nullptr);
  EXPECT_EQ(GetResponseBufferList().Find(b->GetId()), b);
  s.ReleaseResponseBuffer(b);
  s.ReleaseResponseBuffer(nullptr);
}

// Deleted while its pools still hold requests (as a fixture or a closing window deletes it,
// without StopService first): every queued request still runs, and its callback meets a whole
// service, its task semaphore still open.
TEST_F(ServiceTest, DeletingTheServiceRunsQueuedCallbacksAgainstAWholeService) {
  Watchdog dog;
  SetTaskNum("4");
  struct Seen {
    CTBService* service = nullptr;
    std::atomic<int> ran{0};
    std::atomic<int> whole{0};
  } seen;
  seen.service = &Service();
  HttpRequestCallback callback = [](int32_t, HttpTransferData*, void* user) -> int32_t {
    auto* s = static_cast<Seen*>(user);
    s->whole += s->service->TaskSemaphore() != nullptr;
    s->ran += 1;
    return 0;
  };
  const char body[] = "method=taobao.time.get";
  constexpr int kRequests = 12;
  for (int i = 0; i < kRequests; ++i)
    ASSERT_EQ(192, seen.service->SendFormQueued(0, body, int32_t(sizeof body - 1), callback, &seen,
                                                nullptr, i % 3 == 0 ? 0 : i % 3 == 1 ? 50 : 100));
  service.reset();
  EXPECT_EQ(kRequests, seen.ran.load());
  EXPECT_EQ(kRequests, seen.whole.load());
}

}  // namespace service_object_test
