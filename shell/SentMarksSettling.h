#pragma once
// The settling of the publish marks a killed run left (CTBService::SettleSentMarks), run once
// the main window is up: on a thread of its own, its progress a line a mark in an output
// window with a cancel button, so the seller sees and uses the program meanwhile. An item
// whose mark is still unsettled is checked online by its own publish before anything of it
// is sent (its row says so), and waits while the settling checks a mark of its title.

#include "platform/base/WinTypes.h"

#include <atomic>
#include <thread>

class CTBService;
class CLocalDB;
class COutputFrame;

class CSentMarksSettling {
 public:
  CSentMarksSettling() = default;
  ~CSentMarksSettling();
  CSentMarksSettling(const CSentMarksSettling&) = delete;
  CSentMarksSettling& operator=(const CSentMarksSettling&) = delete;

  // Opens the output window, centred over the main window when one is given, and starts the
  // settling when marks are stored; false when there is none (nothing opened) or it could not
  // start.
  bool Start(CTBService& service, CLocalDB& db, HWND mainWindow = nullptr);
  // Cancels the settling and waits for it (the program's exit): the cancel reaches the call it
  // has on the wire too, so the wait is short; what it did not settle stays for the next start.
  void Stop();
  // The cancel button's work: the settling ends after the mark it is checking.
  void Cancel();
  bool Finished() const { return m_finished; }
  HWND OutputWindow() const { return m_output; }
  int Settled() const { return m_settled; }

 private:
  std::thread m_thread;
  HANDLE m_cancel = nullptr;
  HWND m_output = nullptr;
  std::atomic<bool> m_finished{false};
  std::atomic<int> m_settled{0};
};
