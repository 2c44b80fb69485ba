// Which window is active and on top: a window the seller opens comes up in front of the
// (maximised) main window with the keyboard, an owned window stays above its owner, and a
// message box belongs to the window it was raised from and gives it back the keyboard.
// Checked on the platform's own model and Qt's view offscreen, and, where a desktop can be
// started (xvfb-run with openbox, xprop), on a real X11 desktop's stacking.
#include <gtest/gtest.h>

#include <QtCore/QTimer>
#include <QtGui/QWindow>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMessageBox>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/ui/Dialog.h"
#include "platform/ui/Face.h"
#include "platform/ui/FaceInternal.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/UiApp.h"
#include "platform/ui/UiTesting.h"
#include "platform/ui/WinApp.h"
#include "platform/user/tests/UserTestSupport.h"
#include "tests/support/TestWaits.h"

extern char** environ;

namespace window_activation_test {

namespace {

QWidget* FaceOf(HWND hwnd) {
  UiFlushFaceCalls();
  UiRef w = UiFind(hwnd);
  return w ? w->face.data() : nullptr;
}

// A frame that stays with the test (its window may go first).
class Frame : public CFrameWnd {
 public:
  void PostNcDestroy() override {}
};

// The main window maximised, as the seller keeps it, and made the application's main window.
struct Desktop {
  CWinApp app;
  Frame main;
  Desktop() {
    EXPECT_TRUE(main.Create(nullptr, "Zarvik", WS_OVERLAPPEDWINDOW, CRect(100, 100, 900, 700)));
    main.ShowWindow(SW_SHOWMAXIMIZED);
    app.m_pMainWnd = &main;
  }
  ~Desktop() {
    app.m_pMainWnd = nullptr;
    main.DestroyWindow();
  }
};

// Opens a frame owned by the owner, hidden, then shows it with the command.
void Open(Frame& frame, CWnd* owner, const char* title, int cmd) {
  ASSERT_TRUE(frame.Create(nullptr, title, WS_OVERLAPPEDWINDOW, CFrameWnd::rectDefault, owner));
  frame.ShowWindow(cmd);
}

// Answers the next box with its first button once `look` has seen it (GUI thread).
class BoxWatcher {
 public:
  explicit BoxWatcher(std::function<void(QMessageBox*)> look) {
    QObject::connect(&m_timer, &QTimer::timeout, [this, look] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (!box || m_seen || !box->isVisible()) return;
      m_seen = true;
      look(box);
      box->buttons().first()->click();
    });
    m_timer.start(10);
  }
  bool Seen() const { return m_seen; }

 private:
  QTimer m_timer;
  bool m_seen = false;
};

class WindowActivationTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { UiTestInitialize(); }
};

// Opened over a maximised main window, by the main thread or a task's own thread, and opened
// again while shown: the window is on top and active; a quiet show activates nothing.
TEST_F(WindowActivationTest, OpenedWindowsComeUpActiveAboveTheirOwner) {
  Watchdog dog;
  Desktop desktop;
  EXPECT_EQ(GetActiveWindow(), desktop.main.m_hWnd);
  struct Case {
    const char* title;
    int cmd;
  } cases[] = {{"批量修改商品信息", SW_SHOW}, {"自动评价服务", SW_RESTORE}, {"宝贝图片", SW_SHOWNORMAL}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    Frame frame;
    Open(frame, &desktop.main, c.title, c.cmd);
    EXPECT_EQ(UiTopLevelsTopFirst().front(), frame.m_hWnd);
    EXPECT_EQ(GetActiveWindow(), frame.m_hWnd);
    QWidget* face = FaceOf(frame.m_hWnd);
    ASSERT_TRUE(face && face->windowHandle());
    // The desktop keeps it above its owner.
    EXPECT_EQ(face->windowHandle()->transientParent(), FaceOf(desktop.main.m_hWnd)->windowHandle());
    EXPECT_EQ(face->windowType(), Qt::Dialog);
    EXPECT_TRUE(UiPumpUntil([face] { return QApplication::activeWindow() == face; }, kEventWaitMs));
    // The seller goes back to the main window, then opens the window again.
    ::BringWindowToTop(desktop.main.m_hWnd);
    EXPECT_EQ(GetActiveWindow(), desktop.main.m_hWnd);
    frame.ShowWindow(c.cmd);
    EXPECT_EQ(GetActiveWindow(), frame.m_hWnd);
    EXPECT_EQ(UiTopLevelsTopFirst().front(), frame.m_hWnd);
    frame.DestroyWindow();
  }
  // An upload task's window, made and shown by its own thread.
  std::atomic<HWND> task{nullptr};  // written by the task's thread
  {
    Frame frame;
    UiTestThread thread([&] {
      Open(frame, &desktop.main, "上传网络数据", SW_SHOW);
      task = frame.m_hWnd;
    }, [&] { frame.DestroyWindow(); });
    ASSERT_TRUE(UiPumpUntil([&] { return task.load() != nullptr; }, kEventWaitMs));
    EXPECT_EQ(GetForegroundWindow(), task.load());
    EXPECT_EQ(GetActiveWindow(), desktop.main.m_hWnd);  // the main thread's own
    EXPECT_TRUE(UiPumpUntil([&] { return QApplication::activeWindow() == FaceOf(task) && FaceOf(task); }, kEventWaitMs));
  }
  Frame tip;
  Open(tip, &desktop.main, "", SW_SHOWNA);
  EXPECT_EQ(GetForegroundWindow(), desktop.main.m_hWnd);
  EXPECT_EQ(UiTopLevelsTopFirst().front(), tip.m_hWnd);
  tip.DestroyWindow();
}

// A box raised by a window's command (AfxMessageBox names no owner) is the box of that window,
// not of the main window; when it goes, the window is active again. A worker's box without a
// window of its own goes over the window of the main window's family that was active last.
TEST_F(WindowActivationTest, BoxBelongsToTheWindowThatRaisedItAndGivesBackTheKeyboard) {
  Watchdog dog;
  Desktop desktop;
  Frame editor;
  Open(editor, &desktop.main, "批量修改商品信息", SW_SHOW);
  QWidget* editorFace = FaceOf(editor.m_hWnd);
  ASSERT_TRUE(editorFace);
  for (bool worker : {false, true}) {
    SCOPED_TRACE(worker ? "worker" : "editor's command");
    QWindow* boxParent = nullptr;
    BoxWatcher watcher([&](QMessageBox* box) { boxParent = box->windowHandle()->transientParent(); });
    if (worker) {
      std::atomic<bool> done{false};
      std::thread t([&] {
        AfxMessageBox("上传完成", MB_OK);
        done = true;
      });
      EXPECT_TRUE(UiPumpUntil([&] { return done.load(); }, kEventWaitMs));
      t.join();
    } else {
      AfxMessageBox("请输入增加数量", MB_OK);
    }
    ASSERT_TRUE(watcher.Seen());
    EXPECT_EQ(boxParent, editorFace->windowHandle());
    EXPECT_EQ(GetForegroundWindow(), editor.m_hWnd);
    EXPECT_EQ(UiTopLevelsTopFirst().front(), editor.m_hWnd);
    EXPECT_TRUE(UiPumpUntil([&] { return QApplication::activeWindow() == editorFace; }, kEventWaitMs));
  }
  editor.DestroyWindow();
  // With the editor gone, the main window's box is the main window's.
  QWindow* boxParent = nullptr;
  BoxWatcher watcher([&](QMessageBox* box) { boxParent = box->windowHandle()->transientParent(); });
  ::BringWindowToTop(desktop.main.m_hWnd);
  AfxMessageBox("下载完成", MB_OK);
  EXPECT_EQ(boxParent, FaceOf(desktop.main.m_hWnd)->windowHandle());
}

constexpr UINT kQuestion = 9712;
const DialogItemTemplate kQuestionItems[] = {
    {"Button", "下一步", IDOK, 60, 40, 50, 14, BS_DEFPUSHBUTTON | WS_VISIBLE | WS_TABSTOP, 0},
};
const DialogTemplate kQuestionTemplate = {kQuestion, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT,
                                          0, 0, 0, 180, 60, "上传修改宝贝明细", "MS Shell Dlg", 9, kQuestionItems, 1};
REGISTER_DIALOG_TEMPLATE(kQuestionTemplate);

// A command's question (a dialog's 下一步, a box) starts the task, whose own thread opens the
// task window (owned by the main window or by none) before the question has gone: the task
// window comes up in front and stays there when the question goes, as on Windows, where only
// the window the seller was still in hands the keyboard back to its owner.
TEST_F(WindowActivationTest, TaskWindowOpenedWhileItsQuestionGoesStaysInFront) {
  Watchdog dog;
  Desktop desktop;
  for (bool box : {false, true}) {
    for (bool owned : {false, true}) {
      SCOPED_TRACE(std::string(box ? "box" : "dialog") + (owned ? ", owned task window" : ", unowned task window"));
      Frame task;
      std::atomic<HWND> shown{nullptr};  // written by the task's thread
      std::unique_ptr<UiTestThread> thread;
      auto startTask = [&] {
        thread = std::make_unique<UiTestThread>([&] {
          Open(task, owned ? &desktop.main : nullptr, "上传到淘宝", SW_SHOW);
          shown = task.m_hWnd;
        }, [&] { task.DestroyWindow(); });
        EXPECT_TRUE(UiPumpUntil([&] { return shown.load() != nullptr; }, kEventWaitMs));
      };
      if (box) {
        BoxWatcher watcher([&](QMessageBox*) { startTask(); });
        AfxMessageBox("是否上传选中的宝贝？", MB_OK);
        EXPECT_TRUE(watcher.Seen());
      } else {
        UiSetModalDialogHook([&](CDialog* dialog) {
          startTask();
          dialog->EndDialog(IDOK);
        });
        CDialog question(kQuestion, &desktop.main);
        question.DoModal();
        UiSetModalDialogHook(nullptr);
      }
      ASSERT_NE(shown.load(), nullptr);
      EXPECT_EQ(GetForegroundWindow(), shown.load());
      EXPECT_EQ(UiTopLevelsTopFirst().front(), shown.load());
      EXPECT_TRUE(UiPumpUntil([&] { return QApplication::activeWindow() == FaceOf(shown) && FaceOf(shown); }, kEventWaitMs));
      thread.reset();
    }
  }
  // With no window opened meanwhile the main window has the keyboard again.
  BoxWatcher watcher([](QMessageBox*) {});
  AfxMessageBox("请先勾选宝贝", MB_OK);
  EXPECT_EQ(GetForegroundWindow(), desktop.main.m_hWnd);
}

// ---- on a real desktop ------------------------------------------------------------------------

bool OnPath(const char* program) {
  std::string command = std::string("command -v ") + program + " >/dev/null 2>&1";
  return std::system(command.c_str()) == 0;
}

std::string Output(const char* command) {
  std::string out;
  if (FILE* p = popen(command, "r")) {
    char buf[512];
    while (fgets(buf, sizeof buf, p)) out += buf;
    pclose(p);
  }
  return out;
}

// The desktop's client windows from the bottom to the top.
std::vector<unsigned long> Stacking() {
  std::string out = Output("xprop -root _NET_CLIENT_LIST_STACKING");
  std::vector<unsigned long> ids;
  size_t hash = out.find('#');
  if (hash == std::string::npos) return ids;
  std::stringstream list(out.substr(hash + 1));
  std::string id;
  while (std::getline(list, id, ',')) ids.push_back(std::stoul(id, nullptr, 16));
  return ids;
}

unsigned long ActiveOnDesktop() {
  std::string out = Output("xprop -root _NET_ACTIVE_WINDOW");
  size_t hash = out.find('#');
  return hash == std::string::npos ? 0 : std::stoul(out.substr(hash + 1), nullptr, 16);
}

unsigned long XId(HWND hwnd) {
  QWidget* face = FaceOf(hwnd);
  return face ? static_cast<unsigned long>(face->winId()) : 0;
}

// The window is above the other on the desktop and has the keyboard.
bool OnTopAndActive(HWND hwnd, HWND below) {
  std::vector<unsigned long> order = Stacking();
  auto at = [&](unsigned long id) { return std::find(order.begin(), order.end(), id) - order.begin(); };
  unsigned long id = XId(hwnd);
  return at(id) < static_cast<long>(order.size()) && at(id) > at(XId(below)) && ActiveOnDesktop() == id;
}

bool Settles(const std::function<bool()>& done) {
  return UiPumpUntil([&] {
    if (done()) return true;
    UiPumpFor(50);
    return false;
  }, kEventWaitMs);
}

// Run by the test below on a desktop of its own (QT_QPA_PLATFORM=xcb).
TEST(WindowStackingOnADesktop, DISABLED_OnOpenbox) {
  Watchdog dog;
  if (!getenv("DISPLAY")) GTEST_SKIP() << "no desktop";
  ASSERT_TRUE(Settles([] { return Output("xprop -root _NET_SUPPORTING_WM_CHECK").find('#') != std::string::npos; }));
  UiTestInitialize();
  Desktop desktop;
  ASSERT_TRUE(Settles([&] { return ActiveOnDesktop() == XId(desktop.main.m_hWnd); }));
  Frame editor;
  Open(editor, &desktop.main, "批量修改商品信息", SW_SHOW);
  EXPECT_TRUE(Settles([&] { return OnTopAndActive(editor.m_hWnd, desktop.main.m_hWnd); }));
  BoxWatcher watcher([](QMessageBox*) { UiPumpFor(300); });
  AfxMessageBox("请输入增加数量", MB_OK);
  EXPECT_TRUE(watcher.Seen());
  EXPECT_TRUE(Settles([&] { return OnTopAndActive(editor.m_hWnd, desktop.main.m_hWnd); }));
  editor.DestroyWindow();
  // A service frame, made hidden and opened by its command; a task's window of its own thread.
  Frame service;
  ASSERT_TRUE(service.Create(nullptr, "自动评价服务", WS_OVERLAPPEDWINDOW, CFrameWnd::rectDefault, &desktop.main));
  service.ShowWindow(SW_RESTORE);
  EXPECT_TRUE(Settles([&] { return OnTopAndActive(service.m_hWnd, desktop.main.m_hWnd); }));
  service.DestroyWindow();
  Frame task;
  std::atomic<HWND> shown{nullptr};
  UiTestThread thread([&] {
    Open(task, &desktop.main, "上传网络数据", SW_SHOW);
    shown = task.m_hWnd;
  }, [&] { task.DestroyWindow(); });
  ASSERT_TRUE(Settles([&] { return shown.load() != nullptr; }));
  EXPECT_TRUE(Settles([&] { return OnTopAndActive(shown, desktop.main.m_hWnd); }));
  thread.Stop();

  // What the seller does: a click into the main window gives it the desktop's newest user
  // time; the command's task window (unowned) then opens from its own thread, also after a
  // question he answers with the keyboard, and still comes up in front with the keyboard.
  if (!OnPath("xdotool")) GTEST_SKIP() << "xdotool is needed for the seller's own input";
  for (bool question : {false, true}) {
    SCOPED_TRACE(question ? "after a question" : "after a click");
    ASSERT_TRUE(Settles([&] { return ActiveOnDesktop() == XId(desktop.main.m_hWnd); }));
    std::system("xdotool mousemove --sync 700 500 click 1");
    UiPumpFor(300);
    Frame upload;
    std::atomic<HWND> opened{nullptr};
    UiTestThread worker([&] {
      if (question) MessageBox(nullptr, "是否执行图片搬家？", "操作提示", MB_YESNO);
      Open(upload, nullptr, "上传到淘宝", SW_SHOW);  // a task window has no owner
      opened = upload.m_hWnd;
    }, [&] { upload.DestroyWindow(); });
    if (question) {
      ASSERT_TRUE(Settles([] { return qobject_cast<QMessageBox*>(QApplication::activeModalWidget()) != nullptr; }));
      UiPumpFor(300);
      std::system("xdotool key Return");
    }
    ASSERT_TRUE(Settles([&] { return opened.load() != nullptr; }));
    EXPECT_TRUE(Settles([&] { return OnTopAndActive(opened, desktop.main.m_hWnd); }));
  }
}

TEST(WindowStackingOnADesktop, WindowsComeUpInFrontOnOpenbox) {
  Watchdog dog;
  if (!OnPath("xvfb-run") || !OnPath("openbox") || !OnPath("xprop"))
    GTEST_SKIP() << "xvfb-run, openbox and xprop are needed for a desktop";
  char self[4096] = {0};
  ASSERT_GT(readlink("/proc/self/exe", self, sizeof(self) - 1), 0);
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    std::string v = *e;
    if (v.rfind("QT_QPA_PLATFORM=", 0) != 0 && v.rfind("DISPLAY=", 0) != 0) env.push_back(v);
  }
  env.push_back("QT_QPA_PLATFORM=xcb");
  // The X libraries keep what they load for the process's life.
  const char* asan = getenv("ASAN_OPTIONS");
  env.push_back(std::string("ASAN_OPTIONS=") + (asan ? asan : "") + ":detect_leaks=0");
  std::vector<char*> envp;
  for (std::string& v : env) envp.push_back(v.data());
  envp.push_back(nullptr);
  // The window manager runs as on the seller's desktop, without the glib setting ctest gives
  // our programs: under G_SLICE=always-malloc openbox dies at a focus change, and every window
  // after that stays where it was mapped.
  std::vector<std::string> args = {"xvfb-run", "-a", "-s", "-screen 0 1600x1000x24", "sh", "-c",
                                   "env -u G_SLICE openbox >/dev/null 2>&1 & exec \"$@\"", "sh", self,
                                   "--gtest_filter=WindowStackingOnADesktop.DISABLED_OnOpenbox",
                                   "--gtest_also_run_disabled_tests"};
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  ASSERT_EQ(0, posix_spawnp(&pid, "xvfb-run", nullptr, nullptr, argv.data(), envp.data()));
  int status = 0;
  ASSERT_EQ(pid, waitpid(pid, &status, 0));
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the desktop's test failed (its output is above)";
}

}  // namespace

}  // namespace window_activation_test
