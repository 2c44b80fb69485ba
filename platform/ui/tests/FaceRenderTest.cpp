// What faces look like: a combo box of a dialog template is as high as its closed box, and a
// window painted by its own worker thread shows its picture in a grab taken right after it
// appeared, and a window painted again in part shows in that part what a whole paint shows.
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
#include "platform/ui/Face.h"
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

// Two colours side by side and a translucent band across them, so a picture drawn at a wrong
// place or over nothing shows.
class PatternWnd : public CWnd {
 public:
  void OnPaint() {
    CPaintDC dc(this);
    CRect rc;
    GetClientRect(&rc);
    dc.FillSolidRect(CRect(0, 0, rc.Width() / 2, rc.Height()), RGB(200, 30, 30));
    dc.FillSolidRect(CRect(rc.Width() / 2, 0, rc.Width(), rc.Height()), RGB(30, 30, 200));
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(PatternWnd, CWnd)
  ON_WM_PAINT()
END_MESSAGE_MAP()

// A field's paint repaints its parent only under the field; a bordered or captioned parent
// paints there its owner's picture in its place (and its frame as a whole paint does), and
// nothing beside it.
TEST_F(FaceRenderTest, PaintOfSomeRectanglesShowsThePictureInPlace) {
  Watchdog dog;
  for (DWORD style : {DWORD(WS_POPUP | WS_BORDER), DWORD(WS_POPUP | WS_CAPTION | WS_SYSMENU)}) {
    SCOPED_TRACE(style);
    PatternWnd w;
    ASSERT_TRUE(w.CreateEx(0, AfxRegisterWndClass(0, nullptr, nullptr), "t", style | WS_VISIBLE, 300, 300, 200, 120,
                           nullptr, nullptr));
    UiPumpFor(50);
    QWidget* face = UiFind(w.m_hWnd)->face.data();
    ASSERT_NE(face, nullptr);
    QImage whole(face->size(), QImage::Format_ARGB32_Premultiplied);
    whole.fill(Qt::green);
    face->render(&whole);
    const QRegion parts = QRegion(5, 20, 60, 12) + QRegion(90, 50, 20, 40) + QRegion(0, 0, 200, 3);
    QImage some(face->size(), QImage::Format_ARGB32_Premultiplied);
    some.fill(Qt::green);
    face->render(&some, QPoint(), parts);
    // In the client the owner's two colours, split at the client's middle; on the frame what
    // the whole paint has there.
    CRect client, window;
    w.GetClientRect(&client);
    w.ClientToScreen(&client);
    w.GetWindowRect(&window);
    client.OffsetRect(-window.left, -window.top);
    int differ = 0, outside = 0;
    for (int y = 0; y < whole.height(); ++y) {
      for (int x = 0; x < whole.width(); ++x) {
        QRgb want = whole.pixel(x, y);
        if (client.PtInRect(CPoint(x, y))) want = x - client.left < client.Width() / 2 ? qRgb(200, 30, 30) : qRgb(30, 30, 200);
        if (parts.contains(QPoint(x, y))) differ += some.pixel(x, y) != want;
        else outside += some.pixel(x, y) != QColor(Qt::green).rgba();
      }
    }
    EXPECT_EQ(differ, 0);
    EXPECT_EQ(outside, 0);
    w.DestroyWindow();
  }
}

}  // namespace

}  // namespace face_render_test
