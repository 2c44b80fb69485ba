// The notify context: references taken and released on many threads, and the completion
// message sent once by the last holder. A context that is not freed shows up as a leak.
#include "foundation/NotifyContext.h"
#include "platform/kernel/HandleDuplicate.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/user/tests/UserTestSupport.h"

namespace notify_context_test {

namespace {

constexpr UINT kProgress = 12930;
constexpr UINT kItemDone = 12932;
constexpr UINT kFinished = 12934;

// Windows on a thread of their own that log "<window> <message> <wParam> <lParam>".
struct TaskWindows {
  std::mutex mutex;
  std::vector<std::string> log;
  Handler Logger(const std::string& name) {
    return [this, name](HWND, UINT msg, WPARAM wp, LPARAM lp) -> LRESULT {
      if (msg < WM_USER) return -2;
      std::lock_guard<std::mutex> lock(mutex);
      log.push_back(name + " " + std::to_string(msg) + " " + std::to_string(wp) + " " +
                    std::to_string(lp));
      return 5;
    };
  }
  std::vector<std::string> Log() {
    std::lock_guard<std::mutex> lock(mutex);
    return log;
  }
  WindowThread notify{Logger("notify")};
  WindowThread owner{Logger("owner")};
};

CNotifyContext* MakeContext(TaskWindows& windows, bool withOwner = true) {
  auto* context = new CNotifyContext;
  context->m_hNotifyWnd = windows.notify.hwnd();
  context->m_hOwnerWnd = withOwner ? windows.owner.hwnd() : nullptr;
  context->m_wParam = 17;
  context->m_lParam = 4;
  return context;
}

}  // namespace

TEST(NotifyContext, FreshContextHasNoReferenceAndReleasesRefuse) {
  Watchdog dog;
  CNotifyContext* context = new CNotifyContext;
  EXPECT_EQ(context->m_bEnabled, 1);
  EXPECT_EQ(context->m_nRefCount, 0);
  EXPECT_EQ(context->m_hNotifyWnd, nullptr);
  EXPECT_EQ(context->Release(), -1);
  EXPECT_EQ(NotifyAndReleaseContext(context, kFinished), -1);
  EXPECT_EQ(CNotifyContext::SendNotify(context, kItemDone, 1), 0);
  EXPECT_EQ(context->m_nRefCount, 0);
  delete context;  // never freed by the releases above
  EXPECT_EQ(AddRefContext(nullptr), 0);
  EXPECT_EQ(NotifyAndReleaseContext(nullptr, kFinished), 0);
  EXPECT_EQ(CNotifyContext::SendNotify(nullptr, kItemDone, 1), 0);
  EXPECT_FALSE(CNotifyContext::PostNotify(nullptr, kProgress, 1));
}

TEST(NotifyContext, LastOfThreeHoldersSendsTheCompletionToNotifyThenOwner) {
  Watchdog dog;
  TaskWindows windows;
  CNotifyContext* context = MakeContext(windows);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(AddRefContext(context), i + 1);
  EXPECT_EQ(CNotifyContext::SendNotify(context, kItemDone, 1), 5);

  std::vector<LONG> results(3);
  std::vector<std::thread> holders;
  for (int i = 0; i < 3; ++i)
    holders.emplace_back([&, i] { results[i] = NotifyAndReleaseContext(context, kFinished); });
  for (auto& t : holders) t.join();
  std::sort(results.begin(), results.end());
  EXPECT_EQ(results, (std::vector<LONG>{0, 1, 2}));
  // Sent synchronously by the last holder: it is all there when the holders have returned.
  EXPECT_EQ(windows.Log(), (std::vector<std::string>{"notify 12932 17 1", "notify 12934 17 4",
                                                      "owner 12934 17 4"}));
}

TEST(NotifyContext, ReleaseWithoutMessageAndContextsWithFewerWindows) {
  Watchdog dog;
  TaskWindows windows;
  CNotifyContext* silent = MakeContext(windows);
  AddRefContext(silent);
  EXPECT_EQ(NotifyAndReleaseContext(silent, 0), 0);  // freed, nothing sent

  CNotifyContext* notifyOnly = MakeContext(windows, false);
  AddRefContext(notifyOnly);
  EXPECT_EQ(NotifyAndReleaseContext(notifyOnly, kFinished), 0);

  CNotifyContext* none = MakeContext(windows, false);
  none->m_hNotifyWnd = nullptr;
  AddRefContext(none);
  EXPECT_FALSE(CNotifyContext::PostNotify(none, kProgress, 3));
  EXPECT_EQ(NotifyAndReleaseContext(none, kFinished), 0);  // still freed
  EXPECT_EQ(windows.Log(), std::vector<std::string>{"notify 12934 17 4"});
}

TEST(NotifyContext, PostNotifyQueuesProgressForTheNotifyWindow) {
  Watchdog dog;
  TaskWindows windows;
  CNotifyContext* context = MakeContext(windows);
  context->AddRef();
  EXPECT_TRUE(CNotifyContext::PostNotify(context, kProgress, 100));
  EXPECT_EQ(context->Release(), 0);
  windows.notify.Stop();  // its loop handles what was posted before it ends
  EXPECT_EQ(windows.Log(), std::vector<std::string>{"notify 12930 17 100"});
}

// Concurrent downloads: each holder reports its items while the others take and drop their
// references; every notice arrives and the completion comes once, after all of them.
TEST(NotifyContext, HoldersNotifyWhileOthersReleaseOnTheirThreads) {
  Watchdog dog;
  TaskWindows windows;
  CNotifyContext* context = MakeContext(windows);
  constexpr int kHolders = 6;
  constexpr int kItems = 20;
  AddRefContext(context);  // the starter's own reference
  std::vector<std::thread> holders;
  for (int i = 0; i < kHolders; ++i) {
    AddRefContext(context);
    holders.emplace_back([context] {
      for (int n = 0; n < kItems; ++n) {
        // A request handed on and finished at once, as the call road does per group.
        AddRefContext(context);
        CNotifyContext::SendNotify(context, kItemDone, 0);
        CNotifyContext::PostNotify(context, kProgress, 1);
        NotifyAndReleaseContext(context, kFinished);
      }
      NotifyAndReleaseContext(context, kFinished);
    });
  }
  for (auto& t : holders) t.join();
  EXPECT_EQ(NotifyAndReleaseContext(context, kFinished), 0);
  windows.notify.Stop();
  std::vector<std::string> log = windows.Log();
  EXPECT_EQ(kHolders * kItems, std::count(log.begin(), log.end(), "notify 12932 17 0"));
  EXPECT_EQ(kHolders * kItems, std::count(log.begin(), log.end(), "notify 12930 17 1"));
  EXPECT_EQ(1, std::count(log.begin(), log.end(), "notify 12934 17 4"));
  EXPECT_EQ(1, std::count(log.begin(), log.end(), "owner 12934 17 4"));
}

// A borrowed cancel event stays with its creator; an owned one (a duplicate) is closed by the
// last release, after the completion, and not before: a holder still sees it signalled.
TEST(NotifyContext, OwnedCancelEventLivesUntilTheLastReleaseBorrowedOneIsLeftAlone) {
  Watchdog dog;
  HANDLE stop = CreateEvent(nullptr, TRUE, FALSE, nullptr);
  auto* borrowing = new CNotifyContext;
  borrowing->m_hCancelEvent = stop;
  AddRefContext(borrowing);
  EXPECT_EQ(NotifyAndReleaseContext(borrowing, 0), 0);
  EXPECT_TRUE(SetEvent(stop));  // still open

  const HANDLE self = reinterpret_cast<HANDLE>(static_cast<intptr_t>(-1));
  HANDLE own = nullptr;
  ASSERT_TRUE(DuplicateHandle(self, stop, self, &own, 0, FALSE, DUPLICATE_SAME_ACCESS));
  auto* owning = new CNotifyContext;
  owning->m_hCancelEvent = own;
  owning->m_bOwnsCancelEvent = 1;
  AddRefContext(owning);
  AddRefContext(owning);
  CloseHandle(stop);  // the creator goes first
  EXPECT_EQ(NotifyAndReleaseContext(owning, 0), 1);
  EXPECT_EQ(WaitForSingleObject(own, 0), WAIT_OBJECT_0);
  EXPECT_EQ(NotifyAndReleaseContext(owning, 0), 0);
  EXPECT_FALSE(SetEvent(own));  // closed with the context
}

}  // namespace notify_context_test
