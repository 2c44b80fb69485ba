#pragma once
// Upverk's window run in this process against the fake vendor server over https, in a
// scratch program folder: the window opens on the GUI thread, a watcher thread looks at it
// and presses its button as a person would.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

#include "foundation/tests/ScratchProgramDir.h"
#include "tests/support/TestWaits.h"
#include "platform/ui/UiApp.h"
#include "platform/ui/UiTesting.h"
#include "tests/fakes/FakeMakerServer.h"
#include "updater/UpdateInstall.h"
#include "updater/UpverkDlg.h"

// The window with its replacement's moves countable and one of them made to fail.
class TestUpverkDlg : public CUpverkDlg {
 public:
  using CUpverkDlg::CUpverkDlg;
  std::atomic<HWND> opened{nullptr};
  int failMoveAt = 0;  // 1-based; 0: none fails
  std::atomic<int> moves{0};

 protected:
  BOOL OnInitDialog() override {
    BOOL r = CUpverkDlg::OnInitDialog();
    opened = m_hWnd;
    return r;
  }
  BOOL MoveInstalledFile(const std::string& from, const std::string& to) override {
    if (++moves == failMoveAt) return FALSE;
    return CUpverkDlg::MoveInstalledFile(from, to);
  }
};

class UpverkTest : public ScratchProgramDirTest {
 protected:
  UpverkTest() : ScratchProgramDirTest("upverk_") {}
  static void SetUpTestSuite() { UiTestInitialize(); }
  void SetUp() override {
    ScratchProgramDirTest::SetUp();
    ASSERT_NE(0, gateway.Start());
    maker = std::make_unique<fakes::FakeMakerServer>(gateway);
    ASSERT_NE(0, maker->StartTls());
    settings.caFile = fakes::FakeMakerServer::CaFile().c_str();
  }
  void TearDown() override {
    maker.reset();
    gateway.Stop();
    ScratchProgramDirTest::TearDown();
  }

  void Put(const std::string& relative, const std::string& content) {
    std::ofstream(dir_ + relative, std::ios::binary) << content;
  }
  bool Exists(const std::string& relative) const {
    struct stat st;
    return lstat((dir_ + relative).c_str(), &st) == 0;
  }
  static std::string Text(HWND dlg, int id) {
    char text[512] = {0};
    ::GetWindowText(::GetDlgItem(dlg, id), text, sizeof text);
    return text;
  }
  static int Pos(HWND dlg, int id) { return int(::SendMessage(::GetDlgItem(dlg, id), PBM_GETPOS, 0, 0)); }
  // Looks until done() holds (true), at most the wait for an event; *before, when given, gets
  // the moment of the last look that found it not yet so.
  static bool WaitUntil(const std::function<bool()>& done, long long* before = nullptr) {
    const long long end = Now() + kEventWaitMs;
    for (;;) {
      const long long look = Now();
      if (done()) return true;
      if (before) *before = look;
      if (look >= end) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }
  // Waits until the control reads the text.
  static bool WaitText(HWND dlg, int id, const std::string& text, long long* before = nullptr) {
    return WaitUntil([&] { return Text(dlg, id) == text; }, before);
  }
  static bool WaitTextStart(HWND dlg, int id, const std::string& start) {
    return WaitUntil([&] { return Text(dlg, id).compare(0, start.size(), start) == 0; });
  }
  static void Press(HWND dlg) {
    ::PostMessage(dlg, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), reinterpret_cast<LPARAM>(::GetDlgItem(dlg, IDCANCEL)));
  }

  // Runs the window modally here while `watch` looks at it from another thread; the
  // window's result. *ended gets the moment the window ended (as Now() gives it).
  INT_PTR Run(TestUpverkDlg& dlg, const std::function<void(HWND)>& watch, long long* ended = nullptr) {
    std::thread watcher([&] {
      if (WaitUntil([&] { return dlg.opened.load() != nullptr; })) watch(dlg.opened.load());
    });
    INT_PTR result = dlg.DoModal();
    if (ended) *ended = Now();
    watcher.join();
    return result;
  }
  static long long Now() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
  }
  std::string ListUrl() const { return maker->UpdateListUrl(); }

  fakes::FakeGateway gateway;
  std::unique_ptr<fakes::FakeMakerServer> maker;
  CUpverkSettings settings;
};
