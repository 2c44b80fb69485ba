// Small helpers for the window-message tests: windows whose procedure is a lambda, and a
// thread that owns windows and runs a GetMessage loop.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <future>
#include <memory>
#include <thread>

#include <gtest/gtest.h>

#include "platform/kernel/Kernel.h"
#include "platform/user/WinUser.h"
#include "tests/support/TestWaits.h"

// Ends the test program with a message when a test that could deadlock has not finished in
// time, so that a broken wait shows up as a failure instead of a hung test run. The time is
// the one of every watchdog (tests/support/TestWaits.h), far past any healthy run.
class Watchdog {
 public:
  explicit Watchdog(int seconds = kWatchdogSeconds)
      : m_thread([this, seconds] {
          std::unique_lock<std::mutex> lock(m_mutex);
          if (!m_cv.wait_for(lock, std::chrono::seconds(seconds), [this] { return m_done; })) {
            // Which test hung, and what it printed so far (a piped stdout is still in its buffer).
            const ::testing::TestInfo* running =
                ::testing::UnitTest::GetInstance()->current_test_info();
            std::fflush(stdout);
            std::fprintf(stderr, "deadlock: %s%s%s did not finish within %d s\n",
                         running ? running->test_suite_name() : "the test", running ? "." : "",
                         running ? running->name() : "", seconds);
            std::abort();
          }
        }) {}
  ~Watchdog() {
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      m_done = true;
    }
    m_cv.notify_one();
    m_thread.join();
  }

 private:
  std::mutex m_mutex;
  std::condition_variable m_cv;
  bool m_done = false;
  std::thread m_thread;
};

using Handler = std::function<LRESULT(HWND, UINT, WPARAM, LPARAM)>;

// The procedure of class "TestWnd": calls the Handler passed as creation parameter, and
// DefWindowProc for what it returns -2 for (its "not handled").
inline LRESULT TestWndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_NCCREATE) {
    auto cs = reinterpret_cast<CREATESTRUCTA*>(lp);
    SetWindowLongPtrA(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(cs->lpCreateParams));
  }
  auto handler = reinterpret_cast<Handler*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
  if (handler && *handler) {
    LRESULT r = (*handler)(hwnd, msg, wp, lp);
    if (r != -2) return r;
  }
  return DefWindowProcA(hwnd, msg, wp, lp);
}

inline void RegisterTestClass() {
  static bool done = [] {
    WNDCLASSA wc{};
    wc.lpfnWndProc = TestWndProc;
    wc.cbWndExtra = 2 * sizeof(LONG_PTR);
    wc.lpszClassName = "TestWnd";
    return RegisterClassA(&wc) != 0;
  }();
  (void)done;
}

// The handler must outlive the window.
inline HWND MakeWindow(Handler* handler, HWND parent = nullptr, DWORD style = 0, int id = 0) {
  RegisterTestClass();
  return CreateWindowExA(0, "TestWnd", "test", style, 0, 0, 10, 10, parent,
                         reinterpret_cast<HMENU>(static_cast<intptr_t>(id)), nullptr, handler);
}

// A thread that creates one window with the given handler and pumps messages until WM_QUIT.
class WindowThread {
 public:
  explicit WindowThread(Handler handler) : m_handler(std::move(handler)) {
    std::promise<void> ready;
    auto started = ready.get_future();
    m_thread = std::thread([this, &ready] {
      m_threadId = GetCurrentThreadId();
      m_hwnd = MakeWindow(&m_handler);
      ready.set_value();
      MSG msg;
      while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
      }
      m_exitCode = static_cast<int>(msg.wParam);
    });
    started.wait();
  }
  ~WindowThread() { Stop(); }

  HWND hwnd() const { return m_hwnd; }
  DWORD threadId() const { return m_threadId; }

  void Stop() {
    if (!m_thread.joinable()) return;
    PostThreadMessageA(m_threadId, WM_QUIT, 0, 0);
    m_thread.join();
  }

 private:
  Handler m_handler;
  std::thread m_thread;
  HWND m_hwnd = nullptr;
  DWORD m_threadId = 0;
  int m_exitCode = 0;
};
