// WM_WINDOWPOSCHANGING and WM_WINDOWPOSCHANGED around every move and resize: the window may
// change the proposed place (flags included) and the change is what it gets, whether the
// program or the person moved it.
#include <gtest/gtest.h>

#include <QtWidgets/QWidget>

#include <functional>
#include <vector>

#include "platform/ui/Face.h"
#include "platform/ui/UiApp.h"
#include "platform/ui/UiTesting.h"
#include "platform/ui/Wnd.h"
#include "platform/user/tests/UserTestSupport.h"
#include "tests/support/TestWaits.h"

namespace window_pos_test {

namespace {

// One recorded message with a copy of its position data, so later edits to the live structure
// don't reach the record. For WM_SIZE just the window, cx and cy carry data.
struct Seen {
  UINT message;
  WINDOWPOS pos;
};
std::vector<Seen> g_seen;
std::function<void(WINDOWPOS*)> g_changing;  // what the window does to a proposed place
// The procedure WatchProc hands each message on to. There is one slot, so a test watches one
// window, once: a second Watch on the same window would store WatchProc here and make it call
// itself without end.
WNDPROC g_previous = nullptr;

LRESULT WatchProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_WINDOWPOSCHANGING || message == WM_WINDOWPOSCHANGED) {
    auto* wp = reinterpret_cast<WINDOWPOS*>(lParam);
    // Recorded before the hook runs, so a WM_WINDOWPOSCHANGING entry keeps the original proposal
    // even when the hook then edits the structure.
    g_seen.push_back({message, *wp});  // as proposed
    if (message == WM_WINDOWPOSCHANGING && g_changing) g_changing(wp);
  } else if (message == WM_SIZE) {
    g_seen.push_back({message, WINDOWPOS{hwnd, nullptr, 0, 0, LOWORD(lParam), HIWORD(lParam), 0}});
  }
  return CallWindowProc(g_previous, hwnd, message, wParam, lParam);
}

class WindowPosTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { UiTestInitialize(); }
  // Creation leaves nothing in g_seen, because WatchProc is not installed until the test calls
  // Watch.
  void SetUp() override {
    g_seen.clear();
    g_changing = nullptr;
    LPCSTR cls = AfxRegisterWndClass(0, nullptr, GetSysColorBrush(COLOR_BTNFACE));
    top = CreateWindowEx(0, cls, "位置", WS_POPUP | WS_CAPTION | WS_VISIBLE, 100, 100, 400, 300, nullptr, nullptr, nullptr, nullptr);
    child = CreateWindowEx(0, cls, "", WS_CHILD | WS_VISIBLE, 10, 10, 50, 20, top, nullptr, nullptr, nullptr);
  }
  void TearDown() override {
    // Cleared first, so that no test's rule acts on messages sent while the windows are destroyed.
    // The child goes with its parent.
    g_changing = nullptr;
    DestroyWindow(top);
  }
  void Watch(HWND hwnd) {
    g_previous = reinterpret_cast<WNDPROC>(SetWindowLongPtr(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&WatchProc)));
  }
  static std::vector<UINT> Messages() {
    std::vector<UINT> out;
    for (const Seen& s : g_seen) out.push_back(s.message);
    return out;
  }
  // Turns the screen rectangle into the parent's client coordinates, the ones MoveWindow takes for
  // a child. With the parent's client origin at (104, 130), a child at screen (124, 160) gives
  // (20, 30).
  static CRect PlaceOf(HWND hwnd) {
    CRect r;
    ::GetWindowRect(hwnd, &r);
    CPoint origin(0, 0);
    ::ClientToScreen(::GetParent(hwnd), &origin);
    r.OffsetRect(-origin.x, -origin.y);
    return r;
  }

  HWND top = nullptr, child = nullptr;
};

TEST_F(WindowPosTest, TheWindowChangesTheProposedPlaceAndGetsWhatItLeftThere) {
  Watchdog dog;
  Watch(child);
  struct Case {
    const char* what;
    std::function<void()> move;
    std::function<void(WINDOWPOS*)> changing;
    CRect expected;
    std::vector<UINT> messages;
  };
  // The cases share one child and depend on their order: each starts from the place the last one
  // left. "Width held" asks for 200 and gets 100, so its right edge is 5 + 100 = 105; that 100 by
  // 25 size then carries through the remaining cases. WM_SIZE is expected just where the size
  // changes.
  const std::vector<Case> cases = {
      {"plain move", [&] { MoveWindow(child, 20, 30, 60, 25, TRUE); }, nullptr, CRect(20, 30, 80, 55),
       {WM_WINDOWPOSCHANGING, WM_SIZE, WM_WINDOWPOSCHANGED}},
      {"width held", [&] { MoveWindow(child, 5, 6, 200, 25, TRUE); }, [](WINDOWPOS* wp) { wp->cx = 100; },
       CRect(5, 6, 105, 31), {WM_WINDOWPOSCHANGING, WM_SIZE, WM_WINDOWPOSCHANGED}},
      {"size refused", [&] { SetWindowPos(child, nullptr, 40, 40, 300, 300, SWP_NOZORDER); },
       [](WINDOWPOS* wp) { wp->flags |= SWP_NOSIZE; }, CRect(40, 40, 140, 65),
       {WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED}},
      {"move only: the proposal holds the current size", [&] { SetWindowPos(child, nullptr, 7, 8, 0, 0, SWP_NOSIZE); },
       [](WINDOWPOS* wp) { EXPECT_EQ(wp->cx, 100); }, CRect(7, 8, 107, 33), {WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED}},
      {"a move turned into another place", [&] { SetWindowPos(child, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE); },
       [](WINDOWPOS* wp) {
         // With SWP_NOMOVE cleared, x and y count again. SWP_NOSIZE stays set, so the size remains
         // 100 by 25 and the rectangle ends at (170, 105).
         wp->flags &= ~static_cast<UINT>(SWP_NOMOVE);
         wp->x = 70;
         wp->y = 80;
       },
       CRect(70, 80, 170, 105), {WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    g_seen.clear();
    g_changing = c.changing;
    c.move();
    EXPECT_EQ(PlaceOf(child), c.expected);
    EXPECT_EQ(Messages(), c.messages);
    // The last message has to report the complete final place, size included, even when the call
    // carried SWP_NOSIZE.
    const WINDOWPOS& done = g_seen.back().pos;
    EXPECT_EQ(CRect(done.x, done.y, done.x + done.cx, done.y + done.cy), c.expected);
  }
  UiFlushFaceCalls();
  POINT origin = UiClientOrigin(top);  // the face sits below the caption this layer draws
  EXPECT_EQ(UiFind(child)->face->geometry(), QRect(70 + origin.x, 80 + origin.y, 100, 25));
}

TEST_F(WindowPosTest, APersonsMoveOfATopLevelWindowAsksItToo) {
  Watchdog dog;
  Watch(top);
  // The proposed y of 120 becomes max(120, 200) = 200, while x stays 300.
  g_changing = [](WINDOWPOS* wp) { wp->y = std::max(wp->y, 200); };  // the window stays below 200
  QWidget* face = UiFind(top)->face.data();
  face->move(300, 120);
  // Searches for the place as the person left it, y still 120, which works because WatchProc
  // records before the hook changes it.
  auto asked = [] {
    for (const Seen& s : g_seen)
      if (s.message == WM_WINDOWPOSCHANGING && s.pos.x == 300 && s.pos.y == 120) return true;
    return false;
  };
  // Waiting for the closing WM_WINDOWPOSCHANGED as well keeps the checks from running halfway
  // through the move.
  ASSERT_TRUE(UiPumpUntil([&] { return asked() && g_seen.back().message == WM_WINDOWPOSCHANGED; }, kEventWaitMs));
  UiFlushFaceCalls();
  CRect r;
  ::GetWindowRect(top, &r);
  EXPECT_EQ(r.TopLeft(), CPoint(300, 200));
  // The face was put at y 120 directly, so it must be moved back to match the window.
  EXPECT_EQ(face->geometry().topLeft(), QPoint(300, 200));
}

}  // namespace

}  // namespace window_pos_test
