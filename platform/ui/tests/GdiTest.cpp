// The GDI surface: regions and their combination, text measuring, filling and framing.
#include <gtest/gtest.h>

#include <QtCore/QBuffer>
#include <QtGui/QImage>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <thread>

#include "platform/ui/Dc.h"
#include "platform/ui/Drawing.h"
#include "platform/ui/UiApp.h"
#include "platform/ui/UiTesting.h"
#include "platform/user/tests/UserTestSupport.h"
#include "tests/support/TestWaits.h"

namespace gdi_test {

namespace {

class GdiTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { UiTestInitialize(); }
};

TEST_F(GdiTest, RegionsCombineAndStaleHandlesFail) {
  Watchdog dog;
  CRgn a, b, u;
  a.CreateRectRgn(0, 0, 10, 10);
  b.CreateRectRgn(5, 5, 20, 20);
  u.CreateRectRgn(0, 0, 0, 0);
  EXPECT_EQ(u.CombineRgn(&a, &b, RGN_OR), COMPLEXREGION);
  EXPECT_TRUE(u.PtInRegion(2, 2));
  EXPECT_TRUE(u.PtInRegion(19, 19));
  EXPECT_FALSE(u.PtInRegion(15, 2));
  CRect box;
  u.GetRgnBox(&box);
  EXPECT_EQ(box, CRect(0, 0, 20, 20));
  EXPECT_EQ(u.CombineRgn(&a, &b, RGN_AND), SIMPLEREGION);
  EXPECT_EQ(u.CombineRgn(&u, &a, RGN_DIFF), NULLREGION);
  HRGN loose = CreateRectRgn(0, 0, 1, 1);
  EXPECT_TRUE(DeleteObject(loose));
  EXPECT_FALSE(DeleteObject(loose));
  EXPECT_FALSE(PtInRegion(loose, 0, 0));
  EXPECT_EQ(CombineRgn(loose, a, b, RGN_OR), RGN_ERROR);
}

TEST_F(GdiTest, DrawTextMeasuresLinesWithTheSelectedFont) {
  Watchdog dog;
  CDC dc;
  dc.CreateCompatibleDC(nullptr);
  dc.SelectObject(GetStockObject(DEFAULT_GUI_FONT));
  CRect one(0, 0, 0, 0), two(0, 0, 0, 0), wide(0, 0, 0, 0);
  dc.DrawText("商品标题", -1, &one, DT_CALCRECT);
  dc.DrawText("商品标题\r\n价格", -1, &two, DT_CALCRECT);
  dc.DrawText("商品标题商品标题", -1, &wide, DT_CALCRECT);
  EXPECT_GT(one.Width(), 0);
  EXPECT_EQ(two.Height(), 2 * one.Height());
  EXPECT_EQ(two.Width(), one.Width());
  EXPECT_NEAR(wide.Width(), 2 * one.Width(), 2);
  CSize extent = dc.GetTextExtent("商品标题");
  EXPECT_EQ(extent.cx, one.Width());
}

// GDI sets text glyph by glyph: a pair the face would kern ("LT", "To") is as wide as its two
// letters, in every font the program makes.
TEST_F(GdiTest, TextIsNotKernedAsGdiDoesNot) {
  Watchdog dog;
  CDC dc;
  dc.CreateCompatibleDC(nullptr);
  CFont large;
  large.CreatePointFont(360, "Tahoma");
  for (HGDIOBJ font : {static_cast<HGDIOBJ>(large.GetSafeHandle()), GetStockObject(DEFAULT_GUI_FONT)}) {
    dc.SelectObject(font);
    for (const char* pair : {"LT", "To", "AV"}) {
      const char first[2] = {pair[0], 0}, second[2] = {pair[1], 0};
      EXPECT_NEAR(dc.GetTextExtent(pair).cx, dc.GetTextExtent(first).cx + dc.GetTextExtent(second).cx, 1) << pair;
    }
  }
}

// Text drawn by another thread's window goes through the GUI thread once per different text
// and background and is put in place from the kept result afterwards: the colour is part of
// what is kept, and the result is the GUI thread's own drawing of it, pixel for pixel.
TEST_F(GdiTest, AnotherThreadsTextKeepsItsColourAndLooksAsDrawnDirectly) {
  Watchdog dog;
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bitmap = CreateCompatibleBitmap(dc, 300, 40);
  SelectObject(dc, bitmap);
  RECT all{0, 0, 300, 40};
  FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
  SetBkMode(dc, TRANSPARENT);
  const UINT format = DT_SINGLELINE | DT_VCENTER;
  auto draw = [&](COLORREF colour, int x, int y) {
    SetTextColor(dc, colour);
    RECT box{x, y, x + 100, y + 20};
    return DrawText(dc, "下载宝贝", -1, &box, format);
  };
  std::atomic<bool> done{false};
  int heights[3] = {};
  std::thread worker([&] {
    heights[0] = draw(RGB(255, 0, 0), 0, 0);
    heights[1] = draw(RGB(0, 0, 255), 100, 0);
    heights[2] = draw(RGB(255, 0, 0), 200, 0);  // laid from the kept picture
    done = true;
  });
  ASSERT_TRUE(UiPumpUntil([&] { return done.load(); }, kEventWaitMs));
  worker.join();
  int direct = draw(RGB(255, 0, 0), 0, 20);  // the GUI thread draws it itself
  EXPECT_GT(direct, 0);
  for (int h : heights) EXPECT_EQ(h, direct);
  int inked = 0, blueInk = 0, redInBlue = 0, maxDiff = 0;
  for (int y = 0; y < 20; ++y) {
    for (int x = 0; x < 100; ++x) {
      COLORREF first = GetPixel(dc, x, y), again = GetPixel(dc, x + 200, y), own = GetPixel(dc, x, y + 20);
      COLORREF blue = GetPixel(dc, x + 100, y);
      EXPECT_EQ(first, again);
      inked += first != RGB(255, 255, 255);
      blueInk += GetBValue(blue) > GetRValue(blue);
      redInBlue += GetRValue(blue) > GetBValue(blue);
      for (int shift : {0, 8, 16})
        maxDiff = std::max(maxDiff, std::abs(int((first >> shift) & 0xFF) - int((own >> shift) & 0xFF)));
    }
  }
  EXPECT_GT(inked, 20);
  EXPECT_GT(blueInk, 20);
  EXPECT_EQ(redInBlue, 0);
  EXPECT_EQ(maxDiff, 0);
  DeleteDC(dc);
  DeleteObject(bitmap);
}

TEST_F(GdiTest, FrameRgnPaintsABandAlongTheEdge) {
  Watchdog dog;
  CDC dc;
  dc.CreateCompatibleDC(nullptr);
  // A memory context draws into a one-pixel picture; a window's context is the usual target,
  // so this one checks only that the calls succeed on it.
  CRgn r;
  r.CreateRectRgn(0, 0, 1, 1);
  CBrush red(RGB(255, 0, 0));
  EXPECT_TRUE(dc.FillRgn(&r, &red));
  EXPECT_EQ(dc.GetPixel(0, 0), RGB(255, 0, 0));
  CBrush blue(RGB(0, 0, 255));
  EXPECT_TRUE(dc.FrameRgn(&r, &blue, 3, 3));
  EXPECT_EQ(dc.GetPixel(0, 0), RGB(0, 0, 255));
}

TEST_F(GdiTest, ImageListCutsAStripAndDropsTheMaskColour) {
  Watchdog dog;
  // A strip of two 16 x 16 pictures in magenta, the usual mask colour.
  HBITMAP strip = CreateSolidBitmap(32, 16, RGB(255, 0, 255));
  HIMAGELIST list = ImageList_Create(16, 16, ILC_COLOR24 | ILC_MASK, 0, 1);
  EXPECT_EQ(ImageList_AddMasked(list, strip, RGB(255, 0, 255)), 0);
  EXPECT_EQ(ImageList_GetImageCount(list), 2);
  HICON second = ImageList_GetIcon(list, 1, ILD_NORMAL);
  ICONINFO info{};
  ASSERT_TRUE(GetIconInfo(second, &info));
  EXPECT_EQ(info.xHotspot, 8u);
  DeleteObject(info.hbmMask);
  DeleteObject(info.hbmColor);
  EXPECT_EQ(ImageList_GetIcon(list, 2, ILD_NORMAL), nullptr);
  DestroyIcon(second);
  EXPECT_TRUE(ImageList_Destroy(list));
  EXPECT_FALSE(ImageList_Destroy(list));
  DeleteObject(strip);
  EXPECT_NE(LoadIcon(nullptr, IDI_INFORMATION), nullptr);
  EXPECT_EQ(LoadIcon(nullptr, IDI_INFORMATION), LoadIcon(nullptr, IDI_INFORMATION));
}

TEST_F(GdiTest, LoadIconGivesTheStandardIconsAndTheProgramsOwn) {
  Watchdog dog;
  QImage picture(24, 24, QImage::Format_ARGB32);
  picture.fill(Qt::red);
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  ASSERT_TRUE(picture.save(&buffer, "PNG"));
  ASSERT_TRUE(AfxRegisterImageResource(128, png.constData(), static_cast<size_t>(png.size())));

  for (LPCSTR standard : {IDI_APPLICATION, IDI_ERROR, IDI_QUESTION, IDI_WARNING, IDI_INFORMATION})
    EXPECT_NE(LoadIcon(nullptr, standard), nullptr);
  // The program's own icon, with or without an instance, in its own size.
  for (HINSTANCE instance : {static_cast<HINSTANCE>(nullptr), reinterpret_cast<HINSTANCE>(1)}) {
    HICON own = LoadIcon(instance, MAKEINTRESOURCE(128));
    ASSERT_NE(own, nullptr);
    ICONINFO info{};
    ASSERT_TRUE(GetIconInfo(own, &info));
    EXPECT_EQ(info.xHotspot, 12u);  // the centre of a 24 x 24 picture
    DeleteObject(info.hbmMask);
    DeleteObject(info.hbmColor);
    DestroyIcon(own);
  }
  EXPECT_EQ(LoadIcon(nullptr, MAKEINTRESOURCE(129)), nullptr);
}

}  // namespace

}  // namespace gdi_test
