// SetParent moves a window's face along with the window, and GetKeyState answers the
// modifier keys of the input last seen.
#include <gtest/gtest.h>

#include <thread>

#include <QtGui/QKeyEvent>
#include <QtWidgets/QApplication>

#include "platform/ui/Face.h"
#include "platform/ui/UiApp.h"
#include "platform/ui/UiMessages.h"
#include "platform/ui/UiTesting.h"
#include "platform/ui/Wnd.h"
#include "platform/user/tests/UserTestSupport.h"

namespace parent_face_test {

namespace {

// Compares a window's face, the Qt widget showing it, with what the window calls report. One test
// moves a child button between two popups and out of both, checking the face's parent, place and
// visibility on the way. The other sends key events straight to a face and reads GetKeyState in
// between, once from a second thread. Each test destroys its own popups, as the fixture keeps
// none.
class ParentFaceTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { UiTestInitialize(); }
  static HWND Popup(int x, LPCSTR text) {
    return CreateWindowEx(0, AfxRegisterWndClass(0, nullptr, GetSysColorBrush(COLOR_WINDOW)), text,
                          WS_POPUP | WS_CAPTION | WS_VISIBLE, x, 100, 300, 200, nullptr, nullptr, nullptr, nullptr);
  }
};

TEST_F(ParentFaceTest, SetParentMovesTheFaceIntoTheNewParentAtTheSamePlace) {
  Watchdog dog;
  // At 300 wide, this popup spans x 100 to 400 and the next starts at 500, so they don't overlap.
  HWND first = Popup(100, "first");
  HWND second = Popup(500, "second");
  HWND child = CreateWindowEx(0, "BUTTON", "按钮", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 10, 20, 80, 24,
                              first, nullptr, nullptr, nullptr);
  ASSERT_TRUE(first && second && child);
  UiRef c = UiFind(child);
  ASSERT_TRUE(c && c->face);
  EXPECT_EQ(c->face->parentWidget(), UiFind(first)->face);

  EXPECT_EQ(SetParent(child, second), first);
  EXPECT_EQ(GetParent(child), second);
  EXPECT_EQ(c->face->parentWidget(), UiFind(second)->face);
  POINT origin = UiClientOrigin(second);
  // The child keeps its client position (10, 20), but the face is placed relative to the whole
  // parent face, so the client origin is added. With an origin of (4, 24), say, the face would sit
  // at (14, 44).
  EXPECT_EQ(c->face->geometry(), QRect(10 + origin.x, 20 + origin.y, 80, 24));
  // Qt hides a widget when its parent changes, so the move has to show the face again.
  EXPECT_TRUE(c->face->isVisibleTo(UiFind(second)->face));
  RECT r;
  GetWindowRect(child, &r);
  EXPECT_EQ(r.left, 500 + origin.x + 10);

  // Hidden and given no parent, the face stands alone and stays hidden.
  ShowWindow(child, SW_HIDE);
  EXPECT_EQ(SetParent(child, nullptr), second);
  EXPECT_EQ(c->face->parentWidget(), nullptr);
  EXPECT_FALSE(c->face->isVisible());
  // Back into a window; shown again there.
  SetParent(child, first);
  ShowWindow(child, SW_SHOW);
  EXPECT_EQ(c->face->parentWidget(), UiFind(first)->face);
  EXPECT_TRUE(c->face->isVisible());

  DestroyWindow(first);  // takes the child along
  EXPECT_FALSE(IsWindow(child));
  DestroyWindow(second);
}

TEST_F(ParentFaceTest, GetKeyStateFollowsTheModifiersOfTheLastInput) {
  Watchdog dog;
  HWND window = Popup(100, "keys");
  QWidget* face = UiFind(window)->face;
  // sendEvent returns after the event is handled, so GetKeyState can be read at once without
  // pumping.
  auto press = [&](QEvent::Type type, int key, Qt::KeyboardModifiers modifiers) {
    QKeyEvent e(type, key, modifiers);
    QApplication::sendEvent(face, &e);
  };
  press(QEvent::KeyPress, Qt::Key_Control, Qt::ControlModifier);
  // A held key sets the top bit, which makes the SHORT negative.
  EXPECT_LT(GetKeyState(VK_CONTROL), 0);
  EXPECT_EQ(GetKeyState(VK_SHIFT), 0);
  press(QEvent::KeyPress, Qt::Key_Shift, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_LT(GetKeyState(VK_CONTROL), 0);
  EXPECT_LT(GetKeyState(VK_SHIFT), 0);
  EXPECT_EQ(GetKeyState(VK_MENU), 0);
  // The modifiers are those left after the release: Control is still down here, and nothing after
  // the next line.
  press(QEvent::KeyRelease, Qt::Key_Shift, Qt::ControlModifier);
  press(QEvent::KeyRelease, Qt::Key_Control, Qt::NoModifier);
  EXPECT_EQ(GetKeyState(VK_CONTROL), 0);
  EXPECT_EQ(GetKeyState(VK_SHIFT), 0);
  press(QEvent::KeyPress, Qt::Key_Alt, Qt::AltModifier);
  // Zero means the key is up, so a negative value proves that the worker sees the Alt press
  // delivered on this thread.
  SHORT fromWorker = 0;
  std::thread worker([&] { fromWorker = GetKeyState(VK_MENU); });
  worker.join();
  EXPECT_LT(fromWorker, 0);
  press(QEvent::KeyRelease, Qt::Key_Alt, Qt::NoModifier);
  DestroyWindow(window);
}

}  // namespace

}  // namespace parent_face_test
