// What faces look like: a combo box of a dialog template is as high as its closed box, and a
// window painted by its own worker thread shows its picture in a grab taken right after it
// appeared.
#include <gtest/gtest.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtGui/QImage>

#include <atomic>
#include <thread>

#include "platform/kernel/Kernel.h"
#include "platform/ui/Dc.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/UiApp.h"
#include "platform/ui/UiTesting.h"
#include "platform/ui/Window.h"
#include "platform/ui/Wnd.h"
#include "platform/user/tests/UserTestSupport.h"
#include "tests/support/TestWaits.h"

namespace face_render_test {

namespace {

const DialogItemTemplate kItems[] = {
    {"Static", "主图尺寸：", 2001, 7, 9, 40, 8, SS_LEFT | WS_VISIBLE, 0},
    {"ComboBox", "", 2002, 50, 7, 80, 60, CBS_DROPDOWNLIST | WS_VISIBLE | WS_TABSTOP, 0},
    {"Static", "下面的文字", 2003, 7, 26, 120, 8, SS_LEFT | WS_VISIBLE, 0},
};
const DialogTemplate kTemplate = {9401, WS_POPUP | WS_CAPTION | DS_MODALFRAME | DS_SETFONT, 0, 0, 0, 140, 40,
                                  "系统设置", "MS Shell Dlg", 8, kItems, 3};
REGISTER_DIALOG_TEMPLATE(kTemplate);

class FaceRenderTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { UiTestInitialize(); }
};

// The template's 60 dialog units are the dropped list's height; the closed box is as high as
// its font needs, so it leaves the text below it uncovered.
TEST_F(FaceRenderTest, TemplateComboBoxIsAsHighAsItsClosedBox) {
  Watchdog dog;
  CDialog dlg(9401);
  ASSERT_TRUE(dlg.Create(9401, nullptr));
  RECT combo, below;
  ::GetWindowRect(::GetDlgItem(dlg.m_hWnd, 2002), &combo);
  ::GetWindowRect(::GetDlgItem(dlg.m_hWnd, 2003), &below);
  EXPECT_GE(combo.bottom - combo.top, 16);
  EXPECT_LE(combo.bottom, below.top);
  dlg.ShowWindow(SW_SHOW);
  UiTestSavePng(dlg.m_hWnd, "template_combo_box");
  dlg.DestroyWindow();
}

class TextWnd : public CWnd {
 public:
  void OnPaint() {
    CPaintDC dc(this);
    CRect rc;
    GetClientRect(&rc);
    dc.FillSolidRect(&rc, RGB(0, 0, 0));
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(TextWnd, CWnd)
  ON_WM_PAINT()
END_MESSAGE_MAP()

// The grab waits for a paint in flight on the window's own thread.
TEST_F(FaceRenderTest, WorkerPaintedWindowGrabbedRightAfterItAppeared) {
  Watchdog dog;
  std::atomic<HWND> wnd{nullptr};
  std::atomic<bool> quit{false};
  std::thread ui([&] {
    TextWnd w;
    w.CreateEx(0, AfxRegisterWndClass(0, nullptr, GetSysColorBrush(COLOR_WINDOW)), "t", WS_POPUP | WS_VISIBLE, 300, 300,
               120, 60, nullptr, nullptr);
    wnd = w.m_hWnd;
    MSG msg;
    while (!quit) {
      while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
      MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
    }
    w.DestroyWindow();
  });
  ASSERT_TRUE(UiPumpUntil([&] { return wnd.load() != nullptr; }, kEventWaitMs));
  std::string path = QDir::temp().filePath(QStringLiteral("merchora-grab-%1.png").arg(QCoreApplication::applicationPid())).toStdString();
  ASSERT_TRUE(UiSaveWindowPng(wnd, path.c_str()));
  QImage image(QString::fromStdString(path));
  QFile::remove(QString::fromStdString(path));
  ASSERT_FALSE(image.isNull());
  EXPECT_EQ(image.pixelColor(60, 30), QColor(Qt::black));
  quit = true;
  ui.join();
}

}  // namespace

}  // namespace face_render_test
