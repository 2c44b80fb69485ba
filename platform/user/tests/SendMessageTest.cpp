// SendMessage across threads: who runs the procedure, waiting senders that still answer,
// ReplyMessage, destroyed windows and ended threads.
#include <gtest/gtest.h>

#include <latch>
#include <string>
#include <vector>

#include "platform/user/tests/UserTestSupport.h"

namespace send_message_test {

namespace {

// Checks how messages pass between threads, using windows whose procedure is a lambda that returns
// -2 for what it leaves to DefWindowProc. Where only the answer matters, a WindowThread pumps
// messages. Where the moment matters, the test starts a bare thread that makes the window, hands
// its handle out through a promise and touches its queue only at a chosen point. Values cross
// between threads as atomics, or are read after the join. A Watchdog in each test aborts the run
// if a wait never ends.
constexpr UINT kAsk = WM_USER + 1;
constexpr UINT kAnswer = WM_USER + 2;

// Waits (without delivering anything) until a message sent by another thread is queued for
// the calling thread.
void WaitUntilSentMessageQueued() {
  // The high word tells what is in the queue now, the low word only what arrived since the last
  // call, so a message that came early is still seen. PeekMessage would not do here, since it
  // would deliver the message.
  while (!(HIWORD(GetQueueStatus(QS_SENDMESSAGE)) & QS_SENDMESSAGE))
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

}  // namespace

TEST(SendMessage, RunsOnTheOwnerThreadAndReturnsItsResult) {
  Watchdog dog;
  std::atomic<DWORD> ranOn{0};
  std::atomic<BOOL> inSend{FALSE};
  WindowThread owner([&](HWND, UINT msg, WPARAM wp, LPARAM) -> LRESULT {
    if (msg != kAsk) return -2;
    ranOn = GetCurrentThreadId();
    inSend = InSendMessage();
    return static_cast<LRESULT>(wp * 2);
  });
  // The 21 travels as wParam and comes back doubled, so 42 shows that the argument arrived and the
  // result returned.
  EXPECT_EQ(SendMessageA(owner.hwnd(), kAsk, 21, 0), 42);
  EXPECT_EQ(ranOn.load(), owner.threadId());
  EXPECT_TRUE(inSend.load());

  // On the owner's own thread it is a plain call, not a sent message.
  Handler local = [&](HWND, UINT msg, WPARAM, LPARAM) -> LRESULT {
    if (msg != kAsk) return -2;
    inSend = InSendMessage();
    return 5;
  };
  HWND mine = MakeWindow(&local);
  EXPECT_EQ(SendMessageA(mine, kAsk, 0, 0), 5);
  // The flag still holds TRUE from the first part, so FALSE proves that the local handler ran and
  // overwrote it.
  EXPECT_FALSE(inSend.load());
  DestroyWindow(mine);
}

TEST(SendMessage, TwoThreadsSendingToEachOtherBothComplete) {
  Watchdog dog;
  // Opens only when both handlers have arrived, so both threads are busy in a handler when they
  // send. At least one must then answer from inside its own waiting SendMessage, or both would
  // wait forever.
  std::latch bothInside(2);
  HWND windowA = nullptr, windowB = nullptr;
  std::promise<LRESULT> resultA, resultB;
  // Takes the peer by address because the first handler is made before the second window exists.
  // The handle is read only when kAsk arrives, so both must be stored before either kAsk is
  // posted.
  auto makeHandler = [&](HWND* peer, std::promise<LRESULT>* result, LRESULT answer) {
    return [&bothInside, peer, result, answer](HWND, UINT msg, WPARAM, LPARAM) -> LRESULT {
      if (msg == kAnswer) return answer;
      if (msg != kAsk) return -2;
      bothInside.arrive_and_wait();  // both threads now send at the same moment
      result->set_value(SendMessageA(*peer, kAnswer, 0, 0));
      return 0;
    };
  };
  WindowThread a(makeHandler(&windowB, &resultA, 100));
  WindowThread b(makeHandler(&windowA, &resultB, 200));
  windowA = a.hwnd();
  windowB = b.hwnd();
  PostMessageA(windowA, kAsk, 0, 0);
  PostMessageA(windowB, kAsk, 0, 0);
  auto fa = resultA.get_future(), fb = resultB.get_future();
  ASSERT_EQ(fa.wait_for(std::chrono::seconds(kEventWaitSeconds)), std::future_status::ready);
  ASSERT_EQ(fb.wait_for(std::chrono::seconds(kEventWaitSeconds)), std::future_status::ready);
  // Thread a sent kAnswer to b, whose handler answers 200; b got 100 from a in the same way.
  EXPECT_EQ(fa.get(), 200);
  EXPECT_EQ(fb.get(), 100);
}

TEST(SendMessage, ReplyMessageLetsTheSenderGoOnBeforeTheHandlerReturns) {
  Watchdog dog;
  std::promise<void> senderWentOn;
  auto wentOn = senderWentOn.get_future();
  std::atomic<bool> handlerSawSenderGoOn{false};
  std::atomic<DWORD> stateAfterReply{0};
  // Starts as TRUE so that the FALSE expected at the end can only come from the refused second
  // reply.
  std::atomic<BOOL> secondReply{TRUE};
  WindowThread owner([&](HWND, UINT msg, WPARAM, LPARAM) -> LRESULT {
    if (msg != kAsk) return -2;
    ReplyMessage(7);
    // The handler is still inside the sent message after replying, so ISMEX_SEND stays set beside
    // ISMEX_REPLIED.
    stateAfterReply = InSendMessageEx(nullptr);
    secondReply = ReplyMessage(8);
    // The promise is set on the test thread after its SendMessageA returns, so this wait succeeds
    // only if the sender went on while the handler is still running.
    handlerSawSenderGoOn = wentOn.wait_for(std::chrono::seconds(kEventWaitSeconds)) == std::future_status::ready;
    return 99;  // ignored: the sender has its answer
  });
  EXPECT_EQ(SendMessageA(owner.hwnd(), kAsk, 0, 0), 7);
  senderWentOn.set_value();
  // Joins the owner thread, so what the handler stores after its reply is final before it is read.
  owner.Stop();
  EXPECT_TRUE(handlerSawSenderGoOn.load());
  EXPECT_EQ(stateAfterReply.load(), static_cast<DWORD>(ISMEX_SEND | ISMEX_REPLIED));
  EXPECT_FALSE(secondReply.load());
  EXPECT_FALSE(ReplyMessage(1));  // not handling a sent message at all
}

TEST(SendMessage, WindowDestroyedWhileTheMessageWaitsReturnsZeroAndRunsNothing) {
  Watchdog dog;
  std::atomic<int> asks{0};
  Handler handler = [&](HWND, UINT msg, WPARAM, LPARAM) -> LRESULT {
    // Counts the posted and the sent kAsk alike, so a final count of 0 shows that neither reached
    // the procedure.
    if (msg == kAsk) ++asks;
    return msg == kAsk ? 55 : -2;
  };
  std::promise<HWND> created;
  std::promise<void> senderReturned;
  std::atomic<bool> releasedWithoutPumping{false};
  std::atomic<BOOL> postedAfterDestroy{FALSE};
  std::thread owner([&] {
    HWND hwnd = MakeWindow(&handler);
    PostMessageA(hwnd, kAsk, 0, 0);  // dropped with the window
    created.set_value(hwnd);
    WaitUntilSentMessageQueued();
    DestroyWindow(hwnd);
    // The sender is let go by the destruction itself, not by a later look at the queue.
    releasedWithoutPumping = senderReturned.get_future().wait_for(std::chrono::seconds(kEventWaitSeconds)) ==
                             std::future_status::ready;
    MSG msg;
    // The first look at the queue since the window was made. FALSE shows that the posted kAsk is
    // not handed out for a dead window.
    postedAfterDestroy = PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE);
  });
  HWND hwnd = created.get_future().get();
  // The handler would have answered 55, so 0 is the result of the destruction.
  EXPECT_EQ(SendMessageA(hwnd, kAsk, 0, 0), 0);
  senderReturned.set_value();
  owner.join();
  EXPECT_TRUE(releasedWithoutPumping.load());
  EXPECT_EQ(asks.load(), 0);
  EXPECT_FALSE(postedAfterDestroy.load());

  // The dead handle stays dead: calls fail without effect.
  EXPECT_FALSE(IsWindow(hwnd));
  // Cleared so that the error checked below must come from this call.
  SetLastError(0);
  EXPECT_EQ(SendMessageA(hwnd, kAsk, 0, 0), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));
  EXPECT_FALSE(PostMessageA(hwnd, kAsk, 0, 0));
  EXPECT_EQ(asks.load(), 0);
}

TEST(SendMessage, SenderGetsZeroWhenTheOwnerThreadEndsWithoutAnswering) {
  Watchdog dog;
  Handler handler = [](HWND, UINT msg, WPARAM, LPARAM) -> LRESULT { return msg == kAsk ? 1 : -2; };
  std::promise<HWND> created;
  std::thread owner([&] {
    created.set_value(MakeWindow(&handler));
    // The thread ends right after this, with the message still queued and the window neither
    // destroyed nor pumped.
    WaitUntilSentMessageQueued();
  });
  HWND hwnd = created.get_future().get();
  EXPECT_EQ(SendMessageA(hwnd, kAsk, 0, 0), 0);
  owner.join();
  EXPECT_FALSE(IsWindow(hwnd));  // the thread's windows went with it
}

TEST(SendMessage, SentMessagesAreDeliveredInsidePeekMessageBeforePostedOnes) {
  Watchdog dog;
  // Needs no lock: only the owner thread writes it, and the test reads it after the join.
  std::vector<std::string> log;
  Handler handler = [&](HWND, UINT msg, WPARAM, LPARAM) -> LRESULT {
    if (msg == kAsk) log.push_back("sent");
    return msg == kAsk ? 3 : -2;
  };
  std::promise<HWND> created;
  std::thread owner([&] {
    HWND hwnd = MakeWindow(&handler);
    // Posted before the handle is given out, so it is older than the sent message and would come
    // first if order of arrival decided.
    PostMessageA(hwnd, kAnswer, 0, 0);
    created.set_value(hwnd);
    WaitUntilSentMessageQueued();
    MSG msg;
    // One call does both: it runs the handler for the sent message, then returns the posted one.
    // kAnswer is WM_USER + 2, hence "posted 2".
    if (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) log.push_back("posted " + std::to_string(msg.message - WM_USER));
    DestroyWindow(hwnd);
  });
  HWND hwnd = created.get_future().get();
  EXPECT_EQ(SendMessageA(hwnd, kAsk, 0, 0), 3);
  owner.join();
  EXPECT_EQ(log, (std::vector<std::string>{"sent", "posted 2"}));
}

// Senders that send again as soon as they are answered always keep one message waiting; the
// posted message still gets its turn once the sent messages that were waiting are delivered.
TEST(SendMessage, SendersThatSendAgainAtOnceDoNotStarvePostedMessages) {
  Watchdog dog;
  std::atomic<bool> stop{false};
  std::atomic<int> delivered{0}, running{3};
  Handler handler = [&](HWND, UINT msg, WPARAM, LPARAM) -> LRESULT {
    if (msg != kAsk) return -2;
    ++delivered;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));  // the others queue meanwhile
    return 1;
  };
  // The window belongs to the test thread, so the senders get answers only while this thread peeks
  // or gets messages.
  HWND hwnd = MakeWindow(&handler);
  std::vector<std::thread> senders;
  for (int i = 0; i < 3; ++i)
    senders.emplace_back([&] {
      while (!stop) SendMessageA(hwnd, kAsk, 0, 0);
      --running;
    });
  MSG msg;
  while (delivered.load() < 20) PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE);
  PostMessageA(hwnd, kAnswer, 0, 0);
  // Delivers waiting sent messages on the way, but must return the posted one instead of going on
  // with each newly sent message.
  ASSERT_TRUE(GetMessageA(&msg, nullptr, 0, 0));
  EXPECT_EQ(msg.message, kAnswer);
  EXPECT_EQ(running.load(), 3);  // taken while every sender was still sending
  // A sender sees the flag only after its current SendMessageA returns. The peeking below must
  // therefore go on until the count is 0; joining at once would deadlock.
  stop = true;
  while (running.load() > 0) PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE);
  for (auto& t : senders) t.join();
  DestroyWindow(hwnd);
}

TEST(SendMessage, TimeoutGivesUpButTheMessageIsStillDelivered) {
  Watchdog dog;
  std::atomic<int> asks{0};
  Handler handler = [&](HWND, UINT msg, WPARAM, LPARAM) -> LRESULT {
    if (msg == kAsk) ++asks;
    return msg == kAsk ? 9 : -2;
  };
  std::promise<HWND> created;
  std::promise<void> timedOut;
  std::thread owner([&] {
    HWND hwnd = MakeWindow(&handler);
    created.set_value(hwnd);
    timedOut.get_future().wait();  // busy: not looking at the queue
    MSG msg;
    // Finds no posted message to return, but delivers the sent one whose sender gave up, which
    // brings asks to 1.
    PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE);
    DestroyWindow(hwnd);
  });
  HWND hwnd = created.get_future().get();
  // A marker value: it must still be there after the time-out, since no answer was written.
  DWORD_PTR result = 1234;
  EXPECT_EQ(SendMessageTimeoutA(hwnd, kAsk, 0, 0, SMTO_NORMAL, 30, &result), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_TIMEOUT));
  EXPECT_EQ(result, 1234u);
  timedOut.set_value();
  owner.join();
  EXPECT_EQ(asks.load(), 1);

  WindowThread answering([](HWND, UINT msg, WPARAM, LPARAM) -> LRESULT { return msg == kAsk ? 9 : -2; });
  EXPECT_TRUE(SendMessageTimeoutA(answering.hwnd(), kAsk, 0, 0, SMTO_BLOCK, kEventWaitMs, &result));
  EXPECT_EQ(result, 9u);
}

TEST(SendMessage, HandlerThatThrowsStillReleasesTheSender) {
  Watchdog dog;
  Handler handler = [](HWND, UINT msg, WPARAM, LPARAM) -> LRESULT {
    if (msg == kAsk) throw std::runtime_error("boom");
    return -2;
  };
  std::promise<HWND> created;
  std::atomic<bool> caught{false};
  std::thread owner([&] {
    HWND hwnd = MakeWindow(&handler);
    created.set_value(hwnd);
    WaitUntilSentMessageQueued();
    MSG msg;
    try {
      // The handler runs inside this call on the owner thread, so its exception comes out here,
      // while the sender on the other thread gets 0.
      PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE);
    } catch (const std::runtime_error&) {
      caught = true;
    }
    DestroyWindow(hwnd);
  });
  EXPECT_EQ(SendMessageA(created.get_future().get(), kAsk, 0, 0), 0);
  owner.join();
  EXPECT_TRUE(caught.load());
}

TEST(SendMessage, SendNotifyMessageDoesNotWait) {
  Watchdog dog;
  std::promise<void> release;
  // Shared because the handler is stored in a std::function, which needs a copyable lambda, and a
  // plain future can only be moved.
  auto released = release.get_future().share();
  std::atomic<int> notified{0};
  WindowThread owner([&, released](HWND, UINT msg, WPARAM, LPARAM) -> LRESULT {
    if (msg != kAsk) return -2;
    released.wait();
    ++notified;
    return 0;
  });
  // If this call waited for the handler, the release below would never be reached.
  EXPECT_TRUE(SendNotifyMessageA(owner.hwnd(), kAsk, 0, 0));  // returns though the handler blocks
  release.set_value();
  // The posted WM_QUIT is taken only after sent messages are delivered, so the notification has
  // run to its end when the join returns.
  owner.Stop();
  EXPECT_EQ(notified.load(), 1);
}

}  // namespace send_message_test
