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
  // Waits until the control reads the text (true) or 60 s passed (a loaded machine running
  // the sanitizers takes long over a large list).
  static bool WaitText(HWND dlg, int id, const std::string& text) {
    for (int i = 0; i < 6000; ++i) {
      if (Text(dlg, id) == text) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  }
  static bool WaitTextStart(HWND dlg, int id, const std::string& start) {
    for (int i = 0; i < 6000; ++i) {
      if (Text(dlg, id).compare(0, start.size(), start) == 0) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  }
  static void Press(HWND dlg) {
    ::PostMessage(dlg, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), reinterpret_cast<LPARAM>(::GetDlgItem(dlg, IDCANCEL)));
  }

  // Runs the window modally here while `watch` looks at it from another thread; the
  // window's result. *afterWatch gets the milliseconds from the watch's end to the window's.
  INT_PTR Run(TestUpverkDlg& dlg, const std::function<void(HWND)>& watch, long* afterWatch = nullptr) {
    std::atomic<long long> watched{0};
    std::thread watcher([&] {
      while (!dlg.opened.load()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
      watch(dlg.opened.load());
      watched = Now();
    });
    INT_PTR result = dlg.DoModal();
    long long ended = Now();
    watcher.join();
    if (afterWatch) *afterWatch = long(ended - watched.load());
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
