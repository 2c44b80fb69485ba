// ES_NUMBER: what the seller types into a number edit keeps only its digits; the program's
// own text is taken as it is, as on Windows.
#include <gtest/gtest.h>

#include <QtGui/QKeyEvent>
#include <QtWidgets/QApplication>

#include <cstring>

#include "platform/ui/Face.h"
#include "platform/ui/UiApp.h"
#include "platform/ui/UiTesting.h"
#include "platform/ui/Wnd.h"
#include "platform/user/tests/UserTestSupport.h"
#include "tests/support/TestWaits.h"

namespace edit_number_test {

namespace {

TEST(EditNumber, TypedLettersAreRefusedAndTheProgramsTextIsKept) {
  Watchdog dog;
  UiTestInitialize();
  HWND parent = CreateWindowEx(0, AfxRegisterWndClass(0, nullptr, GetSysColorBrush(COLOR_BTNFACE)), "数量",
                               WS_POPUP | WS_CAPTION | WS_VISIBLE, 100, 100, 240, 80, nullptr, nullptr, nullptr, nullptr);
  HWND edit = CreateWindowEx(0, "Edit", "", WS_CHILD | WS_VISIBLE | WS_BORDER | ES_NUMBER, 10, 10, 120, 24, parent,
                             nullptr, nullptr, nullptr);
  ASSERT_TRUE(edit);
  UiFlushFaceCalls();
  QWidget* face = UiFind(edit)->face;
  ASSERT_NE(face, nullptr);
  for (const char* key : {"1", "a", "2", "-", "3"}) {
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString::fromLatin1(key));
    QApplication::sendEvent(face, &press);
  }
  char text[32] = {};
  ASSERT_TRUE(UiPumpUntil([&] {
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
    GetWindowText(edit, text, sizeof(text));
    return strcmp(text, "123") == 0;
  }, kEventWaitMs)) << text;
  SetWindowText(edit, "12件");
  GetWindowText(edit, text, sizeof(text));
  EXPECT_STREQ(text, "12件");
  DestroyWindow(parent);
}

}  // namespace

}  // namespace edit_number_test
