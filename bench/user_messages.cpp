// Measures, between the same two threads and in the same run, how many round trips per
// second a cross-thread SendMessage (sender waits, the owner's GetMessage loop runs the window
// procedure and answers) achieves against a plain mutex-and-condition-variable ping-pong, and
// prints the ratio. Rounds alternate between the two so that a busy machine disturbs both
// alike; the best round of each counts.
#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>

#include "bench/BenchQuick.h"
#include "platform/kernel/Kernel.h"
#include "platform/user/WinUser.h"

namespace {

const int kRounds = BenchSize(5, 1);
const int kTrips = BenchSize(20000, 500);
constexpr UINT kPing = WM_USER + 1;
constexpr UINT kRoundOver = WM_APP;

using Clock = std::chrono::steady_clock;

// The plain ping-pong: one mutex, one flag, a condition variable for each direction.
struct PingPong {
  std::mutex mutex;
  std::condition_variable toResponder, toSender;
  bool ball = false;  // true: the responder has to answer

  void Serve(int trips) {
    for (int i = 0; i < trips; ++i) {
      {
        std::unique_lock<std::mutex> lock(mutex);
        toResponder.wait(lock, [this] { return ball; });
        ball = false;
      }
      toSender.notify_one();
    }
  }
  void Play(int trips) {
    for (int i = 0; i < trips; ++i) {
      {
        std::lock_guard<std::mutex> lock(mutex);
        ball = true;
      }
      toResponder.notify_one();
      std::unique_lock<std::mutex> lock(mutex);
      toSender.wait(lock, [this] { return !ball; });
    }
  }
};

LRESULT Answer(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == kPing) return static_cast<LRESULT>(wParam + 1);
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}

double PerSecond(int trips, Clock::duration elapsed) {
  return trips / std::chrono::duration<double>(elapsed).count();
}

}  // namespace

int main() {
  WNDCLASSA wc{};
  wc.lpfnWndProc = Answer;
  wc.lpszClassName = "BenchAnswer";
  RegisterClassA(&wc);

  PingPong pingPong;
  HWND window = nullptr;
  std::mutex readyMutex;
  std::condition_variable readyCv;

  // The responder: in each round first the ping-pong, then a message loop until the round ends.
  std::thread responder([&] {
    HWND hwnd = CreateWindowExA(0, "BenchAnswer", "", 0, 0, 0, 0, 0, nullptr, nullptr, nullptr,
                                nullptr);
    {
      std::lock_guard<std::mutex> lock(readyMutex);
      window = hwnd;
    }
    readyCv.notify_one();
    for (int round = 0; round < kRounds; ++round) {
      pingPong.Serve(kTrips);
      MSG msg;
      while (GetMessageA(&msg, nullptr, 0, 0) > 0 && msg.message != kRoundOver)
        DispatchMessageA(&msg);
    }
    DestroyWindow(hwnd);
  });
  {
    std::unique_lock<std::mutex> lock(readyMutex);
    readyCv.wait(lock, [&] { return window != nullptr; });
  }

  std::vector<double> plain, sent;
  for (int round = 0; round < kRounds; ++round) {
    auto start = Clock::now();
    pingPong.Play(kTrips);
    plain.push_back(PerSecond(kTrips, Clock::now() - start));

    start = Clock::now();
    for (int i = 0; i < kTrips; ++i) {
      if (SendMessageA(window, kPing, static_cast<WPARAM>(i), 0) != i + 1) {
        std::fprintf(stderr, "wrong answer at round trip %d\n", i);
        std::_Exit(EXIT_FAILURE);  // the responder still waits in its loop: no unwinding
      }
    }
    sent.push_back(PerSecond(kTrips, Clock::now() - start));
    PostMessageA(window, kRoundOver, 0, 0);
  }
  responder.join();

  double bestPlain = *std::max_element(plain.begin(), plain.end());
  double bestSent = *std::max_element(sent.begin(), sent.end());
  std::printf("cross-thread round trips between the same two threads (%d rounds of %d)\n",
              kRounds, kTrips);
  std::printf("  mutex+condvar ping-pong: %10.0f round trips/s\n", bestPlain);
  std::printf("  SendMessage:             %10.0f round trips/s\n", bestSent);
  std::printf("  ratio %.2f (SendMessage / ping-pong, target >= 0.50)\n", bestSent / bestPlain);
  return EXIT_SUCCESS;
}
