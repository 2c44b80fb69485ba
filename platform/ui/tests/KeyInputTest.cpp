// Key input on a face reaches the window's own thread as Windows' message sequence, and the
// focus is kept per thread.
#include <gtest/gtest.h>

#include <QtGui/QInputMethodEvent>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QApplication>

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "platform/kernel/Kernel.h"
#include "platform/ui/Accelerator.h"
#include "platform/ui/Face.h"
#include "platform/ui/UiApp.h"
#include "platform/ui/UiMessages.h"
#include "platform/ui/UiTesting.h"
#include "platform/ui/Window.h"
#include "platform/user/tests/UserTestSupport.h"
#include "tests/support/TestWaits.h"

namespace key_input_test {

namespace {

using Seen = std::vector<std::pair<UINT, WPARAM>>;

// Guards g_seen, which RecordingProc appends to on the window's thread while the test thread
// copies and clears it in SetUp and WaitFor.
std::mutex g_mutex;
Seen g_seen;
WPARAM g_command = 0;  // the window's thread only

LRESULT RecordingProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  // The caller passes the table in w and a pointer to its own MSG in l; the pointer stays valid
  // because SendMessage blocks until this returns.
  if (m == WM_APP + 6) {  // translates the message through the table on the window's thread
    g_command = 0;
    // A match sends WM_COMMAND to h before the call returns, so the nested RecordingProc call has
    // set g_command by the next line. Without a match it keeps the 0 set above.
    TranslateAccelerator(h, reinterpret_cast<HACCEL>(w), reinterpret_cast<MSG*>(l));
    return static_cast<LRESULT>(g_command);
  }
  if (m == WM_COMMAND) {
    g_command = LOWORD(w);
    return 0;
  }
  // SetFocus and GetFocus act on the calling thread, so a test on another thread has to ask by
  // message.
  if (m == WM_APP + 5) {  // the window's thread takes the focus and says what it has
    SetFocus(h);
    return reinterpret_cast<LRESULT>(GetFocus());
  }
  // The range covers the WM_SYS key messages too. Returning 0 keeps them from the default
  // procedure, so Alt+F is recorded and nothing more.
  if ((m >= WM_KEYFIRST && m <= WM_KEYLAST)) {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_seen.emplace_back(m, w);
    return 0;
  }
  return UiDefWindowProc(h, m, w, l);
}

class KeyInputTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    UiTestInitialize();
    UiRegisterFaceClass("KeyInputWnd", FaceKind::Painted, RecordingProc, 0, GetSysColorBrush(COLOR_WINDOW));
  }
  void SetUp() override {
    // Creation and destruction are both handed to the worker, since Windows lets only the creating
    // thread destroy a window.
    m_worker = std::make_unique<UiTestThread>(
        [this] {
          m_hwnd = CreateWindowEx(0, "KeyInputWnd", "", WS_POPUP | WS_VISIBLE, 0, 0, 100, 60, nullptr, nullptr, nullptr,
                                  nullptr);
        },
        [this] { DestroyWindow(m_hwnd); });
    // Pumps instead of blocking, so the GUI thread keeps serving its events while the worker
    // creates the window.
    ASSERT_TRUE(UiPumpUntil([this] { return m_hwnd.load() != nullptr; }, kEventWaitMs));
    UiFlushFaceCalls();
    m_face = UiFind(m_hwnd)->face;
    // g_seen is global, so whatever an earlier test left there must go before this one counts
    // messages.
    std::lock_guard<std::mutex> lock(g_mutex);
    g_seen.clear();
  }
  void TearDown() override { m_worker.reset(); }
  // sendEvent delivers to the face synchronously, but the window's thread records the messages in
  // its own time; read them through WaitFor.
  void Key(int key, Qt::KeyboardModifiers mods, const QString& text) {
    QKeyEvent press(QEvent::KeyPress, key, mods, text);
    QKeyEvent release(QEvent::KeyRelease, key, mods, text);
    QApplication::sendEvent(m_face, &press);
    QApplication::sendEvent(m_face, &release);
  }
  // A timeout is not reported here: the shorter sequence is returned and the caller's comparison
  // fails showing it. The wait ends once count is reached, so a surplus message arriving later
  // shows up in the next case.
  Seen WaitFor(size_t count) {
    UiPumpUntil([&] {
      std::lock_guard<std::mutex> lock(g_mutex);
      return g_seen.size() >= count;
    }, kEventWaitMs);
    // Copy and clear share one lock, so no message can slip in between them and be lost.
    std::lock_guard<std::mutex> lock(g_mutex);
    Seen seen = g_seen;
    g_seen.clear();
    return seen;
  }

  std::atomic<HWND> m_hwnd{nullptr};
  std::unique_ptr<UiTestThread> m_worker;
  QPointer<QWidget> m_face;
};

TEST_F(KeyInputTest, KeysBecomeWindowsMessageSequences) {
  Watchdog dog;
  struct Case {
    const char* name;
    int key;
    Qt::KeyboardModifiers mods;
    QString text;
    Seen expected;
  };
  // Key messages carry the key code and WM_CHAR the character: A gives 'A', 'a', 'A'. Empty text,
  // as for F5, expects no character message, and Alt turns all three into their WM_SYS forms.
  const std::vector<Case> cases = {
      {"letter", Qt::Key_A, Qt::NoModifier, "a", {{WM_KEYDOWN, 'A'}, {WM_CHAR, 'a'}, {WM_KEYUP, 'A'}}},
      {"function key", Qt::Key_F5, Qt::NoModifier, "", {{WM_KEYDOWN, VK_F5}, {WM_KEYUP, VK_F5}}},
      {"Enter", Qt::Key_Return, Qt::NoModifier, "\r", {{WM_KEYDOWN, VK_RETURN}, {WM_CHAR, '\r'}, {WM_KEYUP, VK_RETURN}}},
      {"arrow", Qt::Key_Down, Qt::NoModifier, "", {{WM_KEYDOWN, VK_DOWN}, {WM_KEYUP, VK_DOWN}}},
      {"Alt+F", Qt::Key_F, Qt::AltModifier, "f", {{WM_SYSKEYDOWN, 'F'}, {WM_SYSCHAR, 'f'}, {WM_SYSKEYUP, 'F'}}},
      {"Ctrl+C", Qt::Key_C, Qt::ControlModifier, "\x03", {{WM_KEYDOWN, 'C'}, {WM_CHAR, 3}, {WM_KEYUP, 'C'}}},
      {"keypad 7", Qt::Key_7, Qt::KeypadModifier, "7", {{WM_KEYDOWN, 0x67}, {WM_CHAR, '7'}, {WM_KEYUP, 0x67}}},
      {"OEM comma", Qt::Key_Comma, Qt::NoModifier, ",", {{WM_KEYDOWN, 0xBC}, {WM_CHAR, ','}, {WM_KEYUP, 0xBC}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Key(c.key, c.mods, c.text);
    EXPECT_EQ(WaitFor(c.expected.size()), c.expected);
  }
}

// A Chinese character typed through the input method reaches the window as its two GBK bytes,
// lead byte first, as an ANSI window receives a double-byte character.
TEST_F(KeyInputTest, InputMethodTextArrivesAsGbkChars) {
  Watchdog dog;
  QInputMethodEvent commit;
  commit.setCommitString(QString::fromUtf8("\xE5\xAE\x9D\xE8\xB4\x9D"));  // 宝贝
  QApplication::sendEvent(m_face, &commit);
  // Two characters make four WM_CHAR messages, and no key-down or key-up is expected around them.
  Seen expected = {{WM_CHAR, 0xB1}, {WM_CHAR, 0xA6}, {WM_CHAR, 0xB1}, {WM_CHAR, 0xB4}};
  EXPECT_EQ(WaitFor(expected.size()), expected);
}

TEST_F(KeyInputTest, FocusIsKeptPerThread) {
  Watchdog dog;
  HWND mine = CreateWindowEx(0, "KeyInputWnd", "", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, nullptr, nullptr, nullptr, nullptr);
  SetFocus(mine);
  HWND workersFocus = reinterpret_cast<HWND>(SendMessage(m_hwnd, WM_APP + 5, 0, 0));
  EXPECT_EQ(workersFocus, m_hwnd.load());
  // The GUI thread's own focus is its own window still, and another thread sees none of it.
  EXPECT_EQ(GetFocus(), mine);
  // Starts as a non-null handle, so the null below proves that the thread stored its own answer;
  // join makes the read safe.
  HWND strangersFocus = mine;
  std::thread([&] { strangersFocus = GetFocus(); }).join();
  EXPECT_EQ(strangersFocus, nullptr);
  DestroyWindow(mine);
  EXPECT_EQ(GetFocus(), nullptr);
}

}  // namespace

namespace {

// An accelerator table turns the window's key message into its command, in the owner's loop.
TEST_F(KeyInputTest, AcceleratorsBecomeCommandsInTheOwnersLoop) {
  Watchdog dog;
  ACCEL entries[] = {{FVIRTKEY, VK_F5, 32771}, {FVIRTKEY | FALT, 'F', 32772}};
  HACCEL table = CreateAcceleratorTable(entries, 2);
  struct Case {
    MSG msg;
    WPARAM command;  // 0: not an accelerator
  };
  // Bit 29 of lParam says Alt is held, which the FALT entry needs. F without Alt and the release
  // of F5 must both yield 0.
  const Case cases[] = {
      {{m_hwnd, WM_KEYDOWN, VK_F5, 1, 0, {0, 0}}, 32771},
      {{m_hwnd, WM_SYSKEYDOWN, 'F', 1 | (1L << 29), 0, {0, 0}}, 32772},
      {{m_hwnd, WM_KEYDOWN, 'F', 1, 0, {0, 0}}, 0},
      {{m_hwnd, WM_KEYUP, VK_F5, 1, 0, {0, 0}}, 0},
  };
  for (const Case& c : cases) {
    // TranslateAccelerator takes a non-const MSG, so each const case is copied first.
    MSG msg = c.msg;
    LRESULT command = SendMessage(m_hwnd, WM_APP + 6, reinterpret_cast<WPARAM>(table), reinterpret_cast<LPARAM>(&msg));
    EXPECT_EQ(static_cast<WPARAM>(command), c.command);
  }
  EXPECT_TRUE(DestroyAcceleratorTable(table));
}

}  // namespace

}  // namespace key_input_test
