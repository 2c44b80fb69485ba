// The transfer engine's waits: finished, cancelled, timed out; releases; set-up failures.
#include "platform/kernel/Kernel.h"
#include "tests/fakes/FakeGateway.h"
#include "tests/support/TestWaits.h"
#include "transport/HttpTransfers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <vector>

namespace transport_http_transfers_test {

namespace {

using fakes::GatewayFault;

class HttpTransfersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(0, gateway.Start());
    ASSERT_EQ(0, engine.Init(nullptr, kEventWaitMs, kEventWaitMs, kEventWaitMs));
    cancel = CreateEvent(nullptr, TRUE, FALSE, nullptr);
  }
  void TearDown() override {
    engine.CloseSession();
    CloseHandle(cancel);
  }
  HttpRequestParam Request(DWORD timeout) {
    HttpRequestParam r;
    r.method = HTTP_METHOD_POST;
    r.host = "127.0.0.1";
    r.port = gateway.Port();
    r.path = "/top/rest2";
    r.timeout = timeout;
    r.body = "method=taobao.time.get";
    r.bodyLength = int32_t(strlen(r.body));
    return r;
  }

  fakes::FakeGateway gateway;
  CHttpTransfers engine;
  HANDLE cancel = nullptr;
};

TEST_F(HttpTransfersTest, FinishedBeatsASignalledCancel) {
  HttpTransfer* t = engine.AcquireTransfer(Request(5000));
  ASSERT_NE(nullptr, t);
  EXPECT_EQ(0, engine.RunTransfer(t, 1));
  EXPECT_GT(t->data.replyLength, 0u);
  EXPECT_EQ(1, t->data.growable);
  SetEvent(cancel);
  t->cancelEvent = cancel;
  SetEvent(t->completionEvent);  // as if it had just finished: index order decides
  EXPECT_EQ(0, engine.Wait(t));
  engine.ReleaseTransfer(t);
  EXPECT_EQ(0, engine.InFlightCount());
}

TEST_F(HttpTransfersTest, CancelAndTimeOutEndTheWaitAndReleaseLetsGo) {
  gateway.PushFault(GatewayFault::Of(GatewayFault::Kind::Held), 2);
  HttpRequestParam r = Request(200);
  HttpTransfer* timedOut = engine.AcquireTransfer(r);
  ASSERT_NE(nullptr, timedOut);
  EXPECT_EQ(258, engine.RunTransfer(timedOut, 1));
  engine.ReleaseTransfer(timedOut);

  SetEvent(cancel);
  r.cancelEvent = cancel;
  r.timeout = 5000;
  HttpTransfer* cancelled = engine.AcquireTransfer(r);
  ASSERT_NE(nullptr, cancelled);
  EXPECT_EQ(1, engine.RunTransfer(cancelled, 1));
  EXPECT_EQ(1, engine.InFlightCount());
  engine.ReleaseTransfer(cancelled);
  EXPECT_EQ(0, engine.InFlightCount());
}

std::atomic<int> gCalls{0};
std::atomic<int32_t> gLastCode{0};
int32_t CountCall(int32_t code, HttpTransferData*, void*) {
  gLastCode = code;
  gCalls++;
  return 0;
}

// A request with a callback is waited for whole, past its request time-out, but no longer
// than its overall limit: the engine ends it then and the callback hears the time-out once.
TEST_F(HttpTransfersTest, ARequestWithACallbackIsWaitedForUntilItsOverallLimit) {
  SetHttpTransferLimits(HttpTransferLimits{100, 0, kEventWaitMs});
  HttpRequestParam r = Request(200);
  r.callback = CountCall;
  gCalls = 0;
  gateway.PushFault(GatewayFault::Of(GatewayFault::Kind::Delay, 500));
  HttpTransfer* t = engine.AcquireTransfer(r);
  ASSERT_NE(nullptr, t);
  EXPECT_EQ(0, engine.RunTransfer(t, 1));  // longer than the request time-out, within 100 times it
  EXPECT_EQ(1, gCalls.load());
  EXPECT_EQ(0, gLastCode.load());
  engine.ReleaseTransfer(t);

  // A reply that never comes: the engine ends the transfer at twice the request time-out,
  // long before the waiter would give up.
  SetHttpTransferLimits(HttpTransferLimits{2, 0, kEventWaitMs});
  gateway.PushFault(GatewayFault::Of(GatewayFault::Kind::Held));
  t = engine.AcquireTransfer(r);
  ASSERT_NE(nullptr, t);
  EXPECT_EQ(0, engine.RunTransfer(t, 1));  // the engine's limit, not the wait's
  EXPECT_EQ(2, gCalls.load());
  EXPECT_EQ(int32_t(NET_ERROR_INTERNET_TIMEOUT), gLastCode.load());
  engine.ReleaseTransfer(t);
  EXPECT_EQ(2, gCalls.load());
  SetHttpTransferLimits(HttpTransferLimits{});
}

TEST_F(HttpTransfersTest, FailedSetUpLeavesNothingAndCallsNothing) {
  HttpRequestParam r = Request(1000);
  r.callback = CountCall;
  r.outputFile = "/tmp/no/such/folder/reply.bin";
  gCalls = 0;
  EXPECT_EQ(nullptr, engine.AcquireTransfer(r));
  EXPECT_EQ(3u, GetLastError());
  EXPECT_EQ(0, gCalls.load());
  EXPECT_EQ(-1, engine.RunTransfer(nullptr, 1));
  engine.ReleaseTransfer(nullptr);
  engine.CloseSession();
  EXPECT_EQ(nullptr, engine.AcquireTransfer(Request(1000)));
  EXPECT_EQ(0, engine.InFlightCount());
}

// An owner that follows the reply as it arrives, as the updater's progress bar does.
class CountingTransfers : public CHttpTransfers {
 public:
  ~CountingTransfers() override { CloseSession(); }
  std::vector<DWORD> seen;  // written on the engine's thread, read after the transfer
 protected:
  void OnTransferProgress(HttpTransfer*, DWORD receivedSoFar) override { seen.push_back(receivedSoFar); }
};

TEST_F(HttpTransfersTest, OwnerHearsTheBytesReceivedSoFarAndNamesItsAgent) {
  CountingTransfers owner;
  EXPECT_TRUE(owner.IsStopped());
  ASSERT_EQ(0, owner.Init(nullptr, 0, 0, 0, "WinInet HTTP Async Sample"));
  EXPECT_FALSE(owner.IsStopped());
  gateway.SetResource("/update/list.xml", 200, "text/xml", std::string(100000, 'u'));
  HttpRequestParam r;
  r.method = HTTP_METHOD_GET;
  r.host = "127.0.0.1";
  r.port = gateway.Port();
  r.path = "/update/list.xml";
  r.timeout = 10000;
  HttpTransfer* t = owner.AcquireTransfer(r);
  ASSERT_NE(nullptr, t);
  ASSERT_EQ(0, owner.RunTransfer(t, 1));
  EXPECT_EQ(100000u, t->data.replyLength);
  owner.ReleaseTransfer(t);
  ASSERT_FALSE(owner.seen.empty());
  EXPECT_TRUE(std::is_sorted(owner.seen.begin(), owner.seen.end()));
  EXPECT_EQ(100000u, owner.seen.back());
  EXPECT_EQ("WinInet HTTP Async Sample", gateway.Requests().back().headers["user-agent"]);
  owner.CloseSession();
  EXPECT_TRUE(owner.IsStopped());
  EXPECT_EQ(nullptr, owner.AcquireTransfer(r));
}

}  // namespace

}  // namespace transport_http_transfers_test
