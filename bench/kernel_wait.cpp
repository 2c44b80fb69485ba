// Measures, between the same two threads and in the same run, how many round trips per second
// two auto-reset events achieve (each side SetEvent, then waits for the other's event) when the
// waits are on the one event and when they are on 64 handles with the event last, against a
// plain mutex-and-condition-variable ping-pong; prints the ratios. A wait costs one look-up and
// one registration per handle and wakes only for its own objects (no polling), so a single
// handle should run about as fast as the baseline and 64 handles cost a few microseconds more
// per wait. Rounds alternate; the best round of each counts.
#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <thread>
#include <vector>

#include "bench/BenchQuick.h"
#include "platform/kernel/Kernel.h"

namespace {

const int kRounds = BenchSize(5, 1);
const int kTrips = BenchSize(20000, 500);

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

double PlainPingPong() {
  std::mutex mutex;
  std::condition_variable cv;
  int turn = 0;  // 0: the sender, 1: the responder
  std::thread responder([&] {
    for (int i = 0; i < kTrips; ++i) {
      std::unique_lock<std::mutex> lock(mutex);
      cv.wait(lock, [&] { return turn == 1; });
      turn = 0;
      cv.notify_all();
    }
  });
  Clock::time_point start = Clock::now();
  for (int i = 0; i < kTrips; ++i) {
    std::unique_lock<std::mutex> lock(mutex);
    turn = 1;
    cv.notify_all();
    cv.wait(lock, [&] { return turn == 0; });
  }
  double s = Seconds(start);
  responder.join();
  return kTrips / s;
}

struct EventPair {
  HANDLE ping, pong;
  std::vector<HANDLE> pingSet, pongSet;  // the waits' handles: idle events, then the real one
};

DWORD WINAPI Respond(LPVOID arg) {
  auto* pair = static_cast<EventPair*>(arg);
  for (int i = 0; i < kTrips; ++i) {
    WaitForMultipleObjects(static_cast<DWORD>(pair->pingSet.size()), pair->pingSet.data(), FALSE, INFINITE);
    SetEvent(pair->pong);
  }
  return 0;
}

double EventPingPong(int handles) {
  EventPair pair;
  pair.ping = CreateEvent(nullptr, FALSE, FALSE, nullptr);
  pair.pong = CreateEvent(nullptr, FALSE, FALSE, nullptr);
  // Each side waits on idle events of its own, as each thread waits on its own handles.
  std::vector<HANDLE> idle;
  for (int i = 0; i < 2 * (handles - 1); ++i) idle.push_back(CreateEvent(nullptr, TRUE, FALSE, nullptr));
  pair.pingSet.assign(idle.begin(), idle.begin() + (handles - 1));
  pair.pingSet.push_back(pair.ping);
  pair.pongSet.assign(idle.begin() + (handles - 1), idle.end());
  pair.pongSet.push_back(pair.pong);
  HANDLE responder = CreateThread(nullptr, 0, Respond, &pair, 0, nullptr);
  Clock::time_point start = Clock::now();
  for (int i = 0; i < kTrips; ++i) {
    SetEvent(pair.ping);
    WaitForMultipleObjects(static_cast<DWORD>(pair.pongSet.size()), pair.pongSet.data(), FALSE, INFINITE);
  }
  double s = Seconds(start);
  WaitForSingleObject(responder, INFINITE);
  CloseHandle(responder);
  for (HANDLE h : idle) CloseHandle(h);
  CloseHandle(pair.ping);
  CloseHandle(pair.pong);
  return kTrips / s;
}

}  // namespace

int main() {
  double plain = 0, one = 0, many = 0;
  for (int round = 0; round < kRounds; ++round) {
    plain = std::max(plain, PlainPingPong());
    one = std::max(one, EventPingPong(1));
    many = std::max(many, EventPingPong(MAXIMUM_WAIT_OBJECTS));
  }
  std::printf("condition-variable ping-pong (baseline): %.0f round trips/s\n", plain);
  std::printf("events, wait on 1 handle:   %.0f round trips/s, ratio %.2f (to the baseline)\n", one, one / plain);
  std::printf("events, wait on 64 handles: %.0f round trips/s, ratio %.2f (to the baseline), ratio %.2f (to one handle)\n",
              many, many / plain, many / one);
  return 0;
}
