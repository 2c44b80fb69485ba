#include "platform/ui/UiApp.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDeadlineTimer>
#include <QtCore/QElapsedTimer>
#include <QtCore/QEvent>
#include <QtCore/QTimer>
#include <QtWidgets/QApplication>

#include <algorithm>
#include <atomic>
#include <clocale>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>

#include "platform/kernel/Kernel.h"
#include "platform/kernel/Thread.h"
#include "platform/ui/CloseQuestions.h"
#include "platform/ui/Face.h"
#include "platform/ui/UiPrivateMessages.h"
#include "platform/user/MessageQueueHook.h"

// The message filter of the GUI thread's drain: PreTranslateMessage of the windows (Wnd.cpp).
bool UiFilterMessage(MSG& msg);
// Installs the face hooks of platform/user (Face.cpp).
void UiInstallFaceHooks();
void UiRegisterClasses();
// Registers the clipboard provider over Qt's clipboard (QtClipboard.cpp).
void UiInstallClipboard();
void UiInstallFileChooser();
void UiRegisterListViewClass();
void UiRegisterDateTimeClass();
void UiRegisterRichEditClass();
// Keeps the modifier keys' state for GetKeyState (KeyState.cpp).
void UiInstallKeyState();

namespace {

std::atomic<DWORD> g_guiThread{0};
bool g_quitSeen = false;
int g_quitCode = 0;
// Depth of MsgWaitForMultipleObjects waits of the GUI thread that run Qt's events.
int g_waitDepth = 0;
UIIDLEPROC g_idleProc = nullptr;
std::atomic<LONG> g_faceCallCount{0};

// The idle work after a drain, until it has no more or a message is waiting.
void RunIdle() {
  MSG msg;
  for (LONG count = 0; g_idleProc && g_idleProc(count); ++count) {
    if (PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE)) break;
  }
}

// Lives on the GUI thread; drains the platform/user queue whenever the wake-up procedure
// posts to it and when the queue's next timer falls due.
class QueuePump : public QObject {
 public:
  QueuePump() {
    m_timer.setSingleShot(true);
    QObject::connect(&m_timer, &QTimer::timeout, [this] { Drain(); });
  }
  static void Wake(void* context) {
    auto* pump = static_cast<QueuePump*>(context);
    if (!pump->m_posted.exchange(true)) QCoreApplication::postEvent(pump, new QEvent(QEvent::User));
  }
  // After a wait: what was left for the wait's caller and is still there is drained.
  void Resume() {
    if (m_deferred) {
      m_deferred = false;
      Wake(this);
    }
  }
  void Drain() {
    m_posted = false;
    if (g_waitDepth) {
      // The thread waits in MsgWaitForMultipleObjects: its caller takes the messages (and a
      // WM_QUIT) from the queue, as it would without the outside loop.
      m_deferred = true;
      return;
    }
    int exitCode = 0;
    DWORD next = INFINITE;
    bool worked = false;
    auto filter = [&worked](MSG& msg) {
      worked = worked || msg.message != WM_PAINT;
      return UiFilterMessage(msg);
    };
    if (!DrainMessageQueue(filter, &exitCode, &next)) {
      g_quitSeen = true;
      g_quitCode = exitCode;
      return;
    }
    if (worked && g_idleProc) RunIdle();
    if (next != INFINITE) m_timer.start(static_cast<int>(next > 0x7fffffff ? 0x7fffffff : next));
  }

 protected:
  bool event(QEvent* e) override {
    if (e->type() == QEvent::User) {
      Drain();
      return true;
    }
    return QObject::event(e);
  }

 private:
  std::atomic<bool> m_posted{false};
  bool m_deferred = false;
  QTimer m_timer;
};

QueuePump* g_pump = nullptr;

// The face calls of all threads, in the order they were posted. The GUI thread runs them from
// Qt's loop (any loop or wait of it that processes Qt's events) and at once for its own calls.
class FaceCalls : public QObject {
 public:
  void Post(std::function<void()> fn) {
    bool wake = false;
    bool gui = UiIsGuiThread();
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      m_calls.push_back(Call{m_nextSeq++, std::move(fn)});
      // The GUI thread's own call runs in this pass, with every call posted before it.
      if (gui) m_limit = m_nextSeq;
      if (!m_wakePosted) wake = m_wakePosted = true;
    }
    if (gui) Run();
    else if (wake) QCoreApplication::postEvent(this, new QEvent(QEvent::User));
  }
  // GUI thread only: runs fn now when no call waits before it and no pass is under way, as
  // Post would, without queueing it. FALSE leaves fn to Post.
  bool RunNowIfIdle(const std::function<void()>& fn) {
    if (m_running) return false;
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      if (!m_calls.empty()) return false;
    }
    m_running = true;
    fn();
    m_running = false;
    Run();  // what fn posted meanwhile
    return true;
  }

  // GUI thread only. A call that posts another (from inside Run) leaves it to the loop here.
  // A pass runs the calls posted so far: those other threads post meanwhile wait for Qt's
  // next turn, so threads that post without pause cannot hold the GUI thread here for ever
  // (its timers, input and pumping waits get their turn between passes).
  void Run() {
    if (m_running) return;
    m_running = true;
    bool more = false;
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      m_limit = m_nextSeq;
    }
    for (;;) {
      std::function<void()> fn;
      {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_calls.empty()) {
          m_wakePosted = false;
          break;
        }
        if (m_calls.front().seq >= m_limit) {
          more = true;
          break;
        }
        fn = std::move(m_calls.front().fn);
        m_calls.pop_front();
      }
      fn();
    }
    m_running = false;
    if (more) QCoreApplication::postEvent(this, new QEvent(QEvent::User));
  }

 protected:
  bool event(QEvent* e) override {
    if (e->type() != QEvent::User) return QObject::event(e);
    Run();
    return true;
  }

 private:
  struct Call {
    uint64_t seq;
    std::function<void()> fn;
  };
  std::mutex m_mutex;
  std::deque<Call> m_calls;
  uint64_t m_nextSeq = 0;
  uint64_t m_limit = 0;  // the pass under way runs the calls numbered below it
  bool m_wakePosted = false;
  bool m_running = false;  // GUI thread only
};

FaceCalls* g_faceCalls = nullptr;

// MsgWaitForMultipleObjects on the GUI thread (MessageQueueHook.h): Qt keeps painting and
// running its timers and input while the thread waits, in slices short enough that the wait
// still answers an object or new queue input at once.
DWORD WaitRunningQt(void*, DWORD count, const HANDLE* handles, DWORD milliseconds) {
  constexpr DWORD kSliceMs = 10;
  QElapsedTimer clock;
  clock.start();
  ++g_waitDepth;
  DWORD result;
  for (;;) {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    DWORD spent = static_cast<DWORD>(clock.elapsed());
    DWORD slice = kSliceMs;
    if (milliseconds != INFINITE) slice = spent >= milliseconds ? 0 : std::min(kSliceMs, milliseconds - spent);
    result = WaitForMultipleObjects(count, handles, FALSE, slice);
    if (result != WAIT_TIMEOUT || slice < kSliceMs) break;
  }
  if (--g_waitDepth == 0 && g_pump) g_pump->Resume();
  return result;
}

// A loop of our own (the main loop, a modal loop, a test's pump) started from inside such a
// wait, by Qt code that calls into the program: it takes the queue's messages as always.
class OwnLoop {
 public:
  OwnLoop() : m_depth(g_waitDepth) { g_waitDepth = 0; }
  ~OwnLoop() { g_waitDepth = m_depth; }
  OwnLoop(const OwnLoop&) = delete;
  OwnLoop& operator=(const OwnLoop&) = delete;

 private:
  int m_depth;
};

// One pass of the GUI thread's loop: Qt's events (our queue's drain among them).
void ProcessOnce(bool wait) {
  QCoreApplication::processEvents(wait ? QEventLoop::WaitForMoreEvents : QEventLoop::AllEvents);
}

// The off-screen platform reports every raise and window mask it cannot honour; those notices
// say nothing about the program and would bury the tests' own output.
QtMessageHandler g_previousHandler = nullptr;

void FilterQtMessages(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (message.startsWith(QStringLiteral("This plugin does not support"))) return;
  if (g_previousHandler) g_previousHandler(type, context, message);
}

}  // namespace

BOOL AfxUiInitialize(int* argc, char** argv) {
  if (g_guiThread) return g_guiThread == GetCurrentThreadId();
  if (!QCoreApplication::instance()) {
    static int s_argc = 1;
    static char s_name[] = "merchora";
    static char* s_argv[] = {s_name, nullptr};
    if (!argc || !argv) {
      argc = &s_argc;
      argv = s_argv;
    }
    new QApplication(*argc, argv);  // lives as long as the process
  }
  // Qt set the C library's locale from the environment; numbers are read and written with a
  // '.' everywhere in the program (prices, weights, files, requests), whatever the desktop's
  // language.
  setlocale(LC_NUMERIC, "C");
  g_previousHandler = qInstallMessageHandler(FilterQtMessages);
  g_guiThread = GetCurrentThreadId();
  g_pump = new QueuePump;
  g_faceCalls = new FaceCalls;
  SetMessageQueueWakeProc(&QueuePump::Wake, g_pump);
  SetMessageQueueWaitProc(&WaitRunningQt, nullptr);
  UiInstallFaceHooks();
  UiRegisterClasses();
  UiInstallClipboard();
  UiInstallFileChooser();
  UiRegisterListViewClass();
  UiRegisterDateTimeClass();
  UiRegisterRichEditClass();
  UiInstallKeyState();
  UiInstallSessionEnd();
  QueuePump::Wake(g_pump);
  return TRUE;
}

BOOL UiIsGuiThread() { return g_guiThread != 0 && g_guiThread == GetCurrentThreadId(); }
DWORD UiGuiThreadId() { return g_guiThread; }

void UiSetIdleProc(UIIDLEPROC proc) { g_idleProc = proc; }

LONG UiFaceCallCount() { return g_faceCallCount.load(); }

void UiPostGui(std::function<void()> fn) {
  ++g_faceCallCount;
  if (g_faceCalls) g_faceCalls->Post(std::move(fn));
}

void UiPostFace(const UiRef& w, std::function<void(QWidget*)> fn) {
  if (!w) return;
  // The GUI thread's own call with nothing queued before it runs at once (as a queued one
  // would), without the wrapper queueing needs: a form that fills many controls posts many.
  ++g_faceCallCount;
  if (!g_faceCalls) return;
  if (UiIsGuiThread() && g_faceCalls->RunNowIfIdle([&w, &fn] {
        if (QWidget* face = w->face) fn(face);
      }))
    return;
  g_faceCalls->Post([w, fn = std::move(fn)] {
    if (QWidget* face = w->face) fn(face);
  });
}

void UiFlushFaceCalls() {
  if (g_faceCalls && UiIsGuiThread()) g_faceCalls->Run();
}

BOOL UiGuiWait(const std::function<void()>& fn, DWORD timeoutMs) {
  if (!g_faceCalls) return FALSE;
  if (UiIsGuiThread()) {
    g_faceCalls->Run();
    fn();
    return TRUE;
  }
  // The call may come after the caller gave up: it then runs nothing of the caller's.
  struct Pending {
    std::mutex mutex;
    const std::function<void()>* fn;
    HANDLE done = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    ~Pending() { CloseHandle(done); }
  };
  auto pending = std::make_shared<Pending>();
  pending->fn = &fn;
  UiPostGui([pending] {
    std::lock_guard<std::mutex> lock(pending->mutex);
    if (!pending->fn) return;
    (*pending->fn)();
    SetEvent(pending->done);
  });
  BOOL ran = WaitForSingleObject(pending->done, timeoutMs) == WAIT_OBJECT_0;
  std::lock_guard<std::mutex> lock(pending->mutex);
  pending->fn = nullptr;
  return ran || WaitForSingleObject(pending->done, 0) == WAIT_OBJECT_0;
}

namespace {

// The answer of a piece the GUI side shows or runs for a caller: the first one counts.
struct FaceAnswer {
  std::atomic<bool> once{false};
  std::atomic<bool> given{false};
  std::atomic<int> result{0};
  HANDLE event = CreateEvent(nullptr, TRUE, FALSE, nullptr);  // set once given
  FaceAnswer() = default;
  FaceAnswer(const FaceAnswer&) = delete;
  FaceAnswer& operator=(const FaceAnswer&) = delete;
  ~FaceAnswer() { CloseHandle(event); }
  bool Give(int value) {
    if (once.exchange(true)) return false;
    result = value;
    given = true;
    SetEvent(event);
    return true;
  }
};

}  // namespace

int UiRunModalFace(std::function<void(std::function<void(int)> answer)> open, int fallback) {
  if (!g_faceCalls) return fallback;
  auto answer = std::make_shared<FaceAnswer>();
  DWORD thread = GetCurrentThreadId();
  // The answer is posted to this thread's queue, which a thread makes on its first look at
  // it: made now, before the GUI side can answer, an answer given before this thread first
  // waits is not posted to a thread without a queue and lost, leaving the wait for ever.
  MSG msg;
  if (!UiIsGuiThread()) PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE);
  UiPostGui([answer, thread, open = std::move(open)] {
    open([answer, thread](int result) {
      if (answer->Give(result)) PostThreadMessage(thread, UIM_MODALANSWER, 0, 0);
    });
  });
  if (!UiRunModalLoop([&] { return answer->given.load(); })) return fallback;
  return answer->result.load();
}

namespace {

// The GUI thread's wait for a face call: Qt's events run (the answer comes through them),
// the queue's drain is left to the caller's loop, and messages sent by other threads are
// handled. Their arrival does not wake Qt's loop while a drain is pending, so a short tick
// looks for them.
void WaitForCallOnGuiThread(const std::atomic<bool>& given) {
  constexpr int kSentTickMs = 10;
  ++g_waitDepth;
  QTimer tick;
  tick.start(kSentTickMs);
  MSG msg;
  while (!given.load()) {
    PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
    if (!given.load()) ProcessOnce(true);
  }
  if (--g_waitDepth == 0 && g_pump) g_pump->Resume();
}

// Another thread's wait: only messages sent to its windows are handled.
void WaitForCallElsewhere(HANDLE answered) {
  MSG msg;
  while (MsgWaitForMultipleObjects(1, &answered, FALSE, INFINITE, QS_SENDMESSAGE) == WAIT_OBJECT_0 + 1)
    PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
}

}  // namespace

int UiCallFace(std::function<void(std::function<void(int)> answer)> open, int fallback) {
  if (!g_faceCalls) return fallback;
  auto answer = std::make_shared<FaceAnswer>();
  UiPostGui([answer, open = std::move(open)] { open([answer](int result) { answer->Give(result); }); });
  if (UiIsGuiThread()) WaitForCallOnGuiThread(answer->given);
  else WaitForCallElsewhere(answer->event);
  return answer->given ? answer->result.load() : fallback;
}

int AfxRunMainLoop() {
  OwnLoop own;
  g_quitSeen = false;
  while (!g_quitSeen) ProcessOnce(true);
  return g_quitCode;
}

BOOL UiRunModalLoop(const std::function<bool()>& ended) {
  if (UiIsGuiThread()) {
    OwnLoop own;
    if (g_pump) g_pump->Resume();
    g_quitSeen = false;
    while (!ended() && !g_quitSeen) ProcessOnce(true);
    if (g_quitSeen) {
      PostQuitMessage(g_quitCode);
      return FALSE;
    }
    return TRUE;
  }
  MSG msg;
  while (!ended()) {
    BOOL got = GetMessage(&msg, nullptr, 0, 0);
    if (got == 0) {
      PostQuitMessage(static_cast<int>(msg.wParam));
      return FALSE;
    }
    if (got < 0) break;
    if (!UiFilterMessage(msg)) {
      TranslateMessage(&msg);
      DispatchMessage(&msg);
    }
  }
  return TRUE;
}

bool UiPumpUntil(const std::function<bool()>& done, DWORD timeoutMs) {
  QElapsedTimer clock;
  clock.start();
  // On the GUI thread a ticking timer keeps the wait from sleeping past the time-out or a
  // condition that another thread makes true without posting anything.
  std::unique_ptr<QTimer> tick;
  std::unique_ptr<OwnLoop> own;
  if (UiIsGuiThread()) {
    own = std::make_unique<OwnLoop>();
    if (g_pump) g_pump->Resume();
    tick = std::make_unique<QTimer>();
    tick->start(5);
  }
  while (!done()) {
    if (clock.elapsed() >= static_cast<qint64>(timeoutMs)) return done();
    if (tick) {
      ProcessOnce(true);
    } else {
      MSG msg;
      while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (!UiFilterMessage(msg)) {
          TranslateMessage(&msg);
          DispatchMessage(&msg);
        }
      }
      MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
    }
  }
  return true;
}

void UiPumpFor(DWORD milliseconds) {
  QElapsedTimer clock;
  clock.start();
  // At least one pass, even when the thread got no time at all before the time was up.
  if (UiIsGuiThread()) ProcessOnce(false);
  UiPumpUntil([&] { return clock.elapsed() >= static_cast<qint64>(milliseconds); }, milliseconds + 1000);
}
