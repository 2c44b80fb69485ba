// The mouse capture, WM_SETCURSOR over a disabled child, the wait cursor nested, and the
// drawing calls the windows paint with.
#include <gtest/gtest.h>

#include <QtGui/QPainter>
#include <QtWidgets/QApplication>

#include <mutex>
#include <vector>

#include "platform/ui/Cursor.h"
#include "platform/ui/Drawing.h"
#include "platform/ui/Face.h"
#include "platform/ui/GdiQt.h"
#include "platform/ui/UiApp.h"
#include "platform/ui/UiMessages.h"
#include "platform/ui/UiTesting.h"
#include "platform/ui/Wnd.h"
#include "platform/user/tests/UserTestSupport.h"
#include "tests/support/TestWaits.h"

namespace cursor_test {

namespace {

// Checks which window receives mouse, capture and cursor messages, and what the drawing calls
// leave in a bitmap. The fixture's windows are subclassed with RecordingProc, which logs four
// kinds of message in g_seen and then calls the class's former procedure; tests act with simulated
// input, pump or drain, and read the log back by message. The log is shared, so SetUp clears it
// and tests clear it again between phases. The drawing tests do without windows and read pixels
// from memory device contexts.
struct Seen {
  HWND hwnd;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
};
std::vector<Seen> g_seen;
// One value serves every recorded window, since they share one window class and thus one original
// procedure.
WNDPROC g_previous = nullptr;

LRESULT RecordingProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_LBUTTONDOWN:
    case WM_MOUSEMOVE:
    case WM_SETCURSOR:
    case WM_CAPTURECHANGED: g_seen.push_back({hwnd, message, wParam, lParam}); break;
    default: break;
  }
  LRESULT r = CallWindowProc(g_previous, hwnd, message, wParam, lParam);
  return message == WM_SETCURSOR ? TRUE : r;  // the recorder sets the cursor itself
}

class CursorTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    UiTestInitialize();
    s_class = AfxRegisterWndClass(0, LoadCursor(nullptr, IDC_ARROW), GetSysColorBrush(COLOR_WINDOW));
  }
  static inline LPCSTR s_class = nullptr;
  void SetUp() override { g_seen.clear(); }
  static HWND Make(HWND parent, int x, int y, DWORD style) {
    HWND h = CreateWindowEx(0, s_class, "", style | WS_VISIBLE, x, y, 120, 80, parent, nullptr, nullptr, nullptr);
    // Subclassed as the program subclasses its windows.
    WNDPROC old = reinterpret_cast<WNDPROC>(SetWindowLongPtr(h, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&RecordingProc)));
    if (!g_previous) g_previous = old;
    return h;
  }
  // Flushes the face calls, then dispatches what the queue holds and returns once it is empty,
  // without waiting for later messages.
  static void Drain() {
    UiFlushFaceCalls();
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
  }
  static std::vector<Seen> Of(UINT message) {
    std::vector<Seen> out;
    for (const Seen& s : g_seen)
      if (s.message == message) out.push_back(s);
    return out;
  }
};

TEST_F(CursorTest, TheCaptureTakesEveryClickInItsOwnCoordinatesUntilReleased) {
  Watchdog dog;
  HWND frame = Make(nullptr, 100, 100, WS_POPUP);
  // Make gives 120 by 80, and b at x = 200 would lie outside a frame of that size.
  MoveWindow(frame, 100, 100, 400, 300, TRUE);
  HWND a = Make(frame, 10, 10, WS_CHILD);
  HWND b = Make(frame, 200, 50, WS_CHILD);
  EXPECT_EQ(SetCapture(a), nullptr);
  EXPECT_EQ(GetCapture(), a);
  UiTestClick(b, POINT{5, 6});
  ASSERT_TRUE(UiPumpUntil([] { return !Of(WM_LBUTTONDOWN).empty(); }, kEventWaitMs));
  std::vector<Seen> downs = Of(WM_LBUTTONDOWN);
  ASSERT_EQ(downs.size(), 1u);
  EXPECT_EQ(downs[0].hwnd, a);
  // The point is moved from b's coordinates to a's through the frame: x is 200 + 5 - 10 = 195 and
  // y is 50 + 6 - 10 = 46. Coordinates under capture can be negative, hence the signed cast.
  EXPECT_EQ(static_cast<short>(LOWORD(downs[0].lParam)), 200 + 5 - 10);
  EXPECT_EQ(static_cast<short>(HIWORD(downs[0].lParam)), 50 + 6 - 10);

  EXPECT_EQ(SetCapture(b), a);  // a hears that it lost the capture to b
  // WM_CAPTURECHANGED is sent, not posted, so it is in the log without pumping; its lParam names
  // the window that takes over.
  ASSERT_EQ(Of(WM_CAPTURECHANGED).size(), 1u);
  EXPECT_EQ(Of(WM_CAPTURECHANGED)[0].hwnd, a);
  EXPECT_EQ(Of(WM_CAPTURECHANGED)[0].lParam, reinterpret_cast<LPARAM>(b));
  EXPECT_TRUE(ReleaseCapture());
  EXPECT_EQ(GetCapture(), nullptr);
  ASSERT_EQ(Of(WM_CAPTURECHANGED).size(), 2u);
  EXPECT_EQ(Of(WM_CAPTURECHANGED)[1].hwnd, b);

  g_seen.clear();
  UiTestClick(b, POINT{5, 6});
  ASSERT_TRUE(UiPumpUntil([] { return !Of(WM_LBUTTONDOWN).empty(); }, kEventWaitMs));
  ASSERT_EQ(Of(WM_LBUTTONDOWN).size(), 1u);
  EXPECT_EQ(Of(WM_LBUTTONDOWN)[0].hwnd, b);
  DestroyWindow(frame);
}

TEST_F(CursorTest, OverADisabledChildTheParentIsAskedForTheCursor) {
  Watchdog dog;
  HWND frame = Make(nullptr, 100, 100, WS_POPUP);
  MoveWindow(frame, 100, 100, 400, 300, TRUE);
  HWND view = Make(frame, 20, 20, WS_CHILD);
  UiTestMouseMove(view, POINT{10, 10});
  Drain();
  ASSERT_FALSE(Of(WM_SETCURSOR).empty());
  EXPECT_EQ(Of(WM_SETCURSOR)[0].hwnd, view);
  // The low word carries the hit-test code and the high word the mouse message that caused the
  // request.
  EXPECT_EQ(LOWORD(Of(WM_SETCURSOR)[0].lParam), HTCLIENT);
  EXPECT_EQ(HIWORD(Of(WM_SETCURSOR)[0].lParam), WM_MOUSEMOVE);

  g_seen.clear();
  EnableWindow(view, FALSE);
  UiTestMouseMove(view, POINT{10, 10});
  Drain();
  std::vector<Seen> asks = Of(WM_SETCURSOR);
  ASSERT_EQ(asks.size(), 1u);
  EXPECT_EQ(asks[0].hwnd, frame);
  // wParam names the window under the cursor, and with the child disabled that is the frame.
  EXPECT_EQ(asks[0].wParam, reinterpret_cast<WPARAM>(frame));
  for (const Seen& s : g_seen) EXPECT_NE(s.hwnd, view);
  DestroyWindow(frame);
}

TEST_F(CursorTest, NestedWaitCursorsEndWithTheLastOne) {
  Watchdog dog;
  HCURSOR arrow = LoadCursor(nullptr, IDC_ARROW), wait = LoadCursor(nullptr, IDC_WAIT);
  ASSERT_TRUE(arrow && wait && arrow != wait);
  EXPECT_EQ(LoadCursor(nullptr, MAKEINTRESOURCE(1)), nullptr);
  SetCursor(arrow);
  CCmdTarget target;
  {
    CWaitCursor outer;
    EXPECT_EQ(GetCursor(), wait);
    // The nested pair raises the wait count to two and brings it back to one, so the wait cursor
    // has to stay.
    target.BeginWaitCursor();
    target.EndWaitCursor();
    UiFlushFaceCalls();
    EXPECT_EQ(GetCursor(), wait);  // the outer one still runs
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
  }
  UiFlushFaceCalls();
  EXPECT_EQ(GetCursor(), arrow);
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  target.EndWaitCursor();  // one end too many changes nothing
  EXPECT_EQ(GetCursor(), arrow);
}

// --- drawing ---------------------------------------------------------------------------

QRgb At(HDC dc, int x, int y) { return GdiDcImage(dc)->pixel(x, y) & 0xFFFFFF; }

TEST_F(CursorTest, BitmapsCopyAndStretchBetweenMemoryContexts) {
  Watchdog dog;
  HDC screen = CreateCompatibleDC(nullptr);
  HDC source = CreateCompatibleDC(screen);
  HBITMAP picture = CreateCompatibleBitmap(screen, 4, 2);
  ASSERT_NE(picture, nullptr);
  SelectObject(source, picture);
  RECT left{0, 0, 2, 2}, right{2, 0, 4, 2};
  FillRect(source, &left, CreateSolidBrush(RGB(255, 0, 0)));
  FillRect(source, &right, CreateSolidBrush(RGB(0, 0, 255)));

  HDC dest = CreateCompatibleDC(screen);
  HBITMAP canvas = CreateCompatibleBitmap(screen, 16, 8);
  SelectObject(dest, canvas);
  EXPECT_EQ(At(dest, 0, 0), 0x000000u);  // a new bitmap is black
  // The 4 by 2 copy covers x 1 to 4 and y 1 to 2: the pixel at (4, 2) comes from (3, 1) in the
  // blue half, and (5, 1) stays black.
  ASSERT_TRUE(BitBlt(dest, 1, 1, 4, 2, source, 0, 0, SRCCOPY));
  EXPECT_EQ(At(dest, 1, 1), 0xFF0000u);
  EXPECT_EQ(At(dest, 4, 2), 0x0000FFu);
  EXPECT_EQ(At(dest, 5, 1), 0x000000u);
  // The width grows from 4 to 16, so the colour border moves from x = 2 to x = 8. Pixels 7 and 8
  // must be pure red and blue, so the stretch may not blend them.
  ASSERT_TRUE(StretchBlt(dest, 0, 4, 16, 4, source, 0, 0, 4, 2, SRCCOPY));
  EXPECT_EQ(At(dest, 7, 6), 0xFF0000u);
  EXPECT_EQ(At(dest, 8, 6), 0x0000FFu);

  // A bottom-up 24-bit DIB of 2 x 2: the first row in memory is the bottom one.
  unsigned char bits[2 * 8] = {0, 255, 0, 0, 255, 0, 0, 0,   // bottom: green, green
                               255, 255, 255, 0, 0, 0, 0, 0}; // top: white, black
  BITMAPINFO info{};
  // A positive height means bottom-up. Rows are padded to 4 bytes, so two 3-byte pixels take 8
  // bytes instead of 6, and the bytes of a pixel run blue, green, red.
  info.bmiHeader = {sizeof(BITMAPINFOHEADER), 2, 2, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
  EXPECT_EQ(StretchDIBits(dest, 10, 0, 2, 2, 0, 0, 2, 2, bits, &info, DIB_RGB_COLORS, SRCCOPY), 2);
  EXPECT_EQ(At(dest, 10, 0), 0xFFFFFFu);
  EXPECT_EQ(At(dest, 10, 1), 0x00FF00u);

  // The focus rectangle inverts: drawn twice, it is gone.
  QImage before = GdiDcImage(dest)->copy();
  RECT focus{0, 0, 8, 4};
  DrawFocusRect(dest, &focus);
  EXPECT_NE(*GdiDcImage(dest), before);
  DrawFocusRect(dest, &focus);
  EXPECT_EQ(*GdiDcImage(dest), before);

  // The contexts go first, because GDI does not delete a bitmap that is still selected into one.
  DeleteDC(source);
  DeleteDC(dest);
  DeleteDC(screen);
  DeleteObject(picture);
  DeleteObject(canvas);
}

TEST_F(CursorTest, FrameControlsMetricsAndParameters) {
  Watchdog dog;
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP canvas = CreateCompatibleBitmap(dc, 60, 20);
  SelectObject(dc, canvas);
  RECT whole{0, 0, 60, 20};
  // New bitmaps are black, so the white ground is needed for the dark-pixel checks to mean
  // something.
  FillRect(dc, &whole, CreateSolidBrush(RGB(255, 255, 255)));
  RECT unchecked{0, 0, 20, 20}, checked{20, 0, 40, 20}, close{40, 0, 60, 20};
  EXPECT_TRUE(DrawFrameControl(dc, &unchecked, DFC_BUTTON, DFCS_BUTTONCHECK));
  EXPECT_TRUE(DrawFrameControl(dc, &checked, DFC_BUTTON, DFCS_BUTTONCHECK | DFCS_CHECKED));
  EXPECT_TRUE(DrawFrameControl(dc, &close, DFC_CAPTION, DFCS_CAPTIONCLOSE));
  EXPECT_EQ(At(dc, 10, 10), 0xFFFFFFu);  // an empty box
  // Counts dark pixels in the inner 10 by 10 pixels of the second cell. A threshold instead of
  // exact pixels leaves the shape of the mark open.
  int dark = 0;
  for (int y = 5; y < 15; ++y)
    for (int x = 25; x < 35; ++x) dark += qGray(GdiDcImage(dc)->pixel(x, y)) < 100;
  EXPECT_GT(dark, 5);  // the check mark
  EXPECT_LT(qGray(GdiDcImage(dc)->pixel(50, 10)), 100);  // the cross in the middle

  EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSX), 96);
  EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSY), 96);
  EXPECT_GT(GetSystemMetrics(SM_CXMENUCHECK), 0);
  RECT work{};
  ASSERT_TRUE(SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0));
  EXPECT_GT(work.right - work.left, 0);
  // A maximized window extends past the work area by its frame on both sides: a 1920-wide area
  // with a 4-pixel frame would give 1928.
  EXPECT_EQ(GetSystemMetrics(SM_CXMAXIMIZED), work.right - work.left + 2 * GetSystemMetrics(SM_CXFRAME));
  LOGFONT font{};
  ASSERT_TRUE(SystemParametersInfo(SPI_GETICONTITLELOGFONT, sizeof(font), &font, 0));
  EXPECT_NE(font.lfHeight, 0);
  DeleteDC(dc);
  DeleteObject(canvas);
}

}  // namespace

}  // namespace cursor_test
