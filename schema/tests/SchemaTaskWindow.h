#pragma once
// A task row's window for the schema tests that report to a notify context.

#include <mutex>
#include <string>
#include <vector>

#include "foundation/NotifyContext.h"
#include "platform/user/tests/UserTestSupport.h"

namespace {

// A task row's window: logs "<message> <lParam>" of the task messages it is sent.
class TaskWindow {
public:
    TaskWindow()
        : m_window([this](HWND, UINT msg, WPARAM, LPARAM lp) -> LRESULT {
              if (msg < WM_USER)
                  return -2;
              std::lock_guard<std::mutex> lock(m_mutex);
              m_log.push_back(std::to_string(msg) + " " + std::to_string(lp));
              return 1;
          })
    {
    }
    CNotifyContext* MakeContext()
    {
        auto* c = new CNotifyContext;
        c->m_hNotifyWnd = m_window.hwnd();
        return c;
    }
    std::vector<std::string> Log()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_log;
    }

private:
    std::mutex m_mutex;
    std::vector<std::string> m_log;
    WindowThread m_window;
};

}  // namespace
