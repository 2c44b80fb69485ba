// The start's settling stops with the program: the exit's cancel reaches the calls it has on
// the wire (a renewal's delete), so the exit ends in seconds, and what was not settled stays
// for the next start, which finishes it.
#include "publishing/tests/OnlineItemsFixture.h"

#include "service/PublishSentMarks.h"

#include <thread>

namespace settling_stop_test {

namespace {

// The delete's own time-out lies past every wait of the test: only the cancel can end it.
class SettlingStop : public OnlineItemsTest {
 protected:
  void SetUp() override {
    methodTimeouts["alibaba.item.operate.delete"] = 2 * kEventWaitMs;
    OnlineItemsTest::SetUp();
  }
};

TEST_F(SettlingStop, TheExitsCancelCutsARenewalsDeleteOnTheWire) {
  Watchdog dog;
  const int64_t kRenewed = 9851;
  const char* title = "退出时未删的翻新";
  StoreOnline(kRenewed, title);
  // The renewal's copy is online and known: the settling goes straight to the old item's
  // delete, which the platform holds on the wire.
  const int64_t kCopy = 600000098501LL;
  InShop(kCopy, title, Now());
  CPublishSentMark mark;
  mark.kind = kSentRenewal;
  mark.source = std::to_string(kRenewed).c_str();
  mark.title = title;
  mark.sentTime = Now().c_str();
  mark.looked = true;
  ASSERT_TRUE(publishsent::Mark(db, mark));
  ASSERT_TRUE(publishsent::SetItemId(db, mark.numIid, std::to_string(kCopy).c_str()));
  fakes::GatewayFault held = fakes::GatewayFault::Of(fakes::GatewayFault::Kind::Held);
  held.method = "alibaba.item.operate.delete";
  gateway.PushFault(held);

  HANDLE cancel = CreateEvent(nullptr, TRUE, FALSE, nullptr);
  HANDLE ended = CreateEvent(nullptr, TRUE, FALSE, nullptr);
  std::thread settling([&] {
    Svc().SettleSentMarks(cancel);
    SetEvent(ended);
  });
  ASSERT_TRUE(UiPumpUntil([&] { return gateway.HeldCount() > 0; }, kEventWaitMs));
  // The exit: its cancel, then it waits for the settling while the platform still holds the
  // delete.
  SetEvent(cancel);
  EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(ended, kEventWaitMs)) << "the settling waited for its delete on the wire";
  gateway.ReleaseHeld();
  settling.join();
  CloseHandle(ended);
  CloseHandle(cancel);
  EXPECT_TRUE(Stored(kRenewed)) << "the delete was cut: the old record stays";
  EXPECT_EQ(1, Marks()) << "the mark stays for the next start";

  // The next start finishes the renewal: whatever the platform did with the cut delete, the
  // old item ends deleted and the mark goes.
  Svc().SettleSentMarks();
  EXPECT_FALSE(Stored(kRenewed));
  EXPECT_EQ(0, Marks());
  EXPECT_GE(DeleteCalls(kRenewed), 1);
}

}  // namespace

}  // namespace settling_stop_test
