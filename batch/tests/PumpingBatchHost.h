#pragma once
// The application as the batch editor's save loop sees it, for the tests and the benchmark:
// the program's message pump (a close or quit ends it, a quit posted again), with a hook that
// runs first and is given the number of the pump.

#include <functional>

#include "batch/BatchHost.h"
#include "platform/user/WinUser.h"

class PumpingBatchHost : public IBatchHost {
 public:
  int PumpWindowMessages(HWND window) override {
    ++pumps;
    if (beforePump) beforePump(pumps);
    MSG msg;
    while (PeekMessage(&msg, window, 0, 0, PM_REMOVE)) {
      if (msg.message == WM_QUIT) {
        PostQuitMessage(static_cast<int>(msg.wParam));
        return 1;
      }
      if (msg.message == WM_CLOSE) return 1;
      TranslateMessage(&msg);
      DispatchMessage(&msg);
    }
    return 0;
  }
  int pumps = 0;
  std::function<void(int)> beforePump;
};
