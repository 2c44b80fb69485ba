// The picture views: where pictures land (on drawn pixels), the properties text, saving, the
// enlarged window, and pictures of the views for review.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "foundation/CodePage.h"
#include "pictures/ImageView.h"
#include "pictures/PicView.h"
#include "pictures/PictureFit.h"
#include "platform/kernel/Thread.h"
#include "platform/shell/FileDialog.h"
#include "platform/ui/Drawing.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/UiApp.h"
#include "platform/ui/UiTesting.h"
#include "platform/user/tests/UserTestSupport.h"

namespace picture_views_test {

using namespace Gdiplus;

namespace {

namespace fs = std::filesystem;

const COLORREF kMagenta = RGB(255, 0, 255);

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

class PictureViewsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { UiTestInitialize(); }
  void SetUp() override {
    m_dir = fs::temp_directory_path() / ("picture_views_" + std::to_string(::getpid()));
    fs::create_directories(m_dir);
    // Frames delete themselves when their window goes.
    m_host = new CFrameWnd;
    ASSERT_TRUE(m_host->Create(nullptr, "图片预览", WS_OVERLAPPEDWINDOW, CRect(0, 0, 860, 460)));
  }
  void TearDown() override {
    UiSetMessageBoxHook(nullptr);
    SetFileChooserHook(nullptr);
    CloseEnlarged();
    if (m_host && m_host->m_hWnd) m_host->DestroyWindow();
    fs::remove_all(m_dir);
  }
  std::string Path(const std::string& name) const { return (m_dir / name).string(); }

  // A PNG of w x h in red, with its top `band` rows blue.
  std::string Picture(const std::string& name, int w, int h, int band = 0, Color fill = Color(220, 20, 20)) {
    Bitmap b(w, h);
    Graphics g(&b);
    g.Clear(fill);
    if (band) {
      SolidBrush blue(Color(20, 20, 220));
      g.FillRectangle(&blue, 0, 0, w, band);
    }
    CLSID png;
    GetEncoderClsid(u"image/png", &png);
    std::string path = Path(name);
    EXPECT_EQ(b.Save(ToWideString(CString(path.c_str())).GetString(), &png), Ok);
    return path;
  }
  template <typename View>
  View* MakeView(int w, int h, int x = 0) {
    auto* view = static_cast<View*>(View::CreateObject());
    EXPECT_TRUE(view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(x, 0, x + w, h), m_host, 100 + x));
    view->OnInitialUpdate();
    return view;
  }
  // What the view's OnDraw puts on a device context first filled magenta.
  struct Drawn {
    HDC dc;
    HBITMAP bitmap;
    COLORREF At(int x, int y) const { return GetPixel(dc, x, y); }
  };
  Drawn Draw(CView* view, int w, int h) {
    HDC screen = GetDC(nullptr);
    Drawn d{CreateCompatibleDC(screen), CreateCompatibleBitmap(screen, w, h)};
    ReleaseDC(nullptr, screen);
    SelectObject(d.dc, d.bitmap);
    RECT all{0, 0, w, h};
    HBRUSH magenta = CreateSolidBrush(kMagenta);
    FillRect(d.dc, &all, magenta);
    DeleteObject(magenta);
    CDC dc;
    dc.Attach(d.dc);
    view->SendMessage(WM_NULL);
    CallOnDraw(view, &dc);
    dc.Detach();
    return d;
  }
  static void CallOnDraw(CView* view, CDC* dc) { view->OnDraw(dc); }
  static void Free(Drawn& d) {
    DeleteDC(d.dc);
    DeleteObject(d.bitmap);
  }
  static std::vector<HWND> Enlarged() {
    std::vector<HWND> found;
    EnumThreadWindows(GetCurrentThreadId(), [](HWND w, LPARAM p) -> BOOL {
      char title[64] = {};
      GetWindowText(w, title, sizeof title);
      if (std::string(title) == "宝贝图片") reinterpret_cast<std::vector<HWND>*>(p)->push_back(w);
      return TRUE;
    }, reinterpret_cast<LPARAM>(&found));
    return found;
  }
  static void CloseEnlarged() {
    for (HWND w : Enlarged()) DestroyWindow(w);
  }
  static void DoubleClick(CWnd* view) { view->SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(10, 10)); }
  static void Command(CWnd* view, UINT id) { view->SendMessage(WM_COMMAND, id, 0); }

  fs::path m_dir;
  CFrameWnd* m_host = nullptr;
};

bool IsRed(COLORREF c) { return GetRValue(c) > 180 && GetGValue(c) < 60 && GetBValue(c) < 60; }
bool IsWhite(COLORREF c) { return c == RGB(255, 255, 255); }
bool IsMagenta(COLORREF c) { return c == kMagenta; }

// Where pictures land: (x, y) samples and what must be there.
TEST_F(PictureViewsTest, FitTableOnDrawnPixels) {
  Watchdog dog;
  struct Sample {
    int x, y;
    bool (*is)(COLORREF);
  };
  struct Case {
    const char* what;
    bool picView;
    int viewW, viewH, picW, picH, band;
    std::vector<Sample> samples;
  } cases[] = {
      {"800x600 in 400x400: 400x300 at (0,50)", false, 400, 400, 800, 600, 0,
       {{200, 45, IsWhite}, {200, 55, IsRed}, {200, 345, IsRed}, {200, 355, IsWhite}}},
      {"800x100 in 400x400: 400x50 at (0,175)", false, 400, 400, 800, 100, 0,
       {{200, 170, IsWhite}, {200, 180, IsRed}, {200, 220, IsRed}, {200, 230, IsWhite}}},
      {"400x400 unchanged", false, 400, 400, 400, 400, 0, {{1, 1, IsRed}, {398, 398, IsRed}}},
      {"100x100 in 400x300: 400x400 at (0,-50), cut", false, 400, 300, 100, 100, 10,
       {{200, 2, IsRed}, {200, 297, IsRed}, {2, 150, IsRed}}},
      {"CPicView 100x100 in 400x300: 300x300 at (50,0), no background", true, 400, 300, 100, 100, 0,
       {{45, 150, IsMagenta}, {55, 150, IsRed}, {345, 150, IsRed}, {355, 150, IsMagenta}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string file = Picture("p.png", c.picW, c.picH, c.band);
    CView* view;
    if (c.picView) {
      auto* v = MakeView<CPicView>(c.viewW, c.viewH);
      v->LoadFile(file.c_str());
      view = v;
    } else {
      auto* v = MakeView<CImageView>(c.viewW, c.viewH);
      v->SetImageFile(file.c_str());
      view = v;
    }
    Drawn d = Draw(view, c.viewW, c.viewH);
    for (const Sample& s : c.samples) EXPECT_TRUE(s.is(d.At(s.x, s.y))) << s.x << "," << s.y << " " << std::hex << d.At(s.x, s.y);
    Free(d);
    view->DestroyWindow();
  }
  // The HIMETRIC case's arithmetic itself.
  PictureFit fit = FitPictureIntoView(2646, 2646, 400, 300);
  EXPECT_EQ(fit.x, 50);
  EXPECT_EQ(fit.y, 0);
  EXPECT_EQ(fit.width, 300);
  EXPECT_EQ(fit.height, 300);
  // A view that never learnt its size draws nothing.
  fit = FitPictureIntoView(800, 600, 0, 0);
  EXPECT_EQ(fit.width, 0);
  EXPECT_EQ(fit.height, 0);
}

TEST_F(PictureViewsTest, PropertiesTellSizePathAndKilobytes) {
  Watchdog dog;
  std::string file = Picture("props.png", 80, 60);
  std::string bytes = ReadAll(file);
  ASSERT_LT(bytes.size(), 12345u);
  bytes.resize(12345, '\0');  // decoders stop at the end of the picture
  std::ofstream(file, std::ios::binary) << bytes;
  std::vector<std::string> texts, captions;
  UiSetMessageBoxHook([&](HWND, const CString& text, const CString& caption, UINT) {
    texts.push_back(text.GetString());
    captions.push_back(caption.GetString());
    return IDOK;
  });
  auto* image = MakeView<CImageView>(200, 200);
  image->SetImageFile(file.c_str());
  Command(image, ID_PICTURE_PROPERTIES);
  auto* pic = MakeView<CPicView>(200, 200, 210);
  pic->LoadFile(file.c_str());
  Command(pic, ID_PICTURE_PROPERTIES);
  auto* none = MakeView<CPicView>(100, 100, 420);
  Command(none, ID_PICTURE_PROPERTIES);
  ASSERT_EQ(texts.size(), 3u);
  std::string want = "宽:80\r\n高:60\r\n文件路径:" + file + "\r\n文件大小:12.345KB\t";
  EXPECT_EQ(texts[0], want);
  EXPECT_EQ(texts[1], want);
  EXPECT_EQ(texts[2], "宽:0\r\n高:0\r\n文件路径:\r\n文件大小:0.000KB\t");
  EXPECT_EQ(captions[0], "图片属性");
}

TEST_F(PictureViewsTest, SavingKeepsBytesOrWritesJpeg) {
  Watchdog dog;
  std::string file = Picture("shown.png", 50, 40);
  std::string target;
  SetFileChooserHook([&](const FileChooserRequest& r, FileChooserAnswer* a) {
    EXPECT_EQ(r.title, u"另存图片文件");
    a->paths = {std::u16string(target.begin(), target.end())};
    return true;
  });
  auto* pic = MakeView<CPicView>(100, 100);
  pic->LoadFile(file.c_str());
  target = Path("copy.JPG");
  Command(pic, ID_PICTURE_SAVEAS);
  EXPECT_EQ(ReadAll(target), ReadAll(file));  // the PNG's own bytes
  auto* image = MakeView<CImageView>(100, 100, 110);
  image->SetImageFile(file.c_str());
  target = Path("image.png");
  Command(image, ID_PICTURE_SAVEAS);
  EXPECT_EQ(ReadAll(target).rfind("\xFF\xD8\xFF", 0), 0u);  // JPEG whatever the name
}

TEST_F(PictureViewsTest, DoubleClickOpensOneEnlargedWindow) {
  Watchdog dog;
  std::string wide = Picture("wide.png", 900, 300, 40);
  std::string tall = Picture("tall.png", 300, 900, 40);
  auto* image = MakeView<CImageView>(420, 420);
  image->SetImageFile(wide.c_str());
  auto* pic = MakeView<CPicView>(420, 420, 430);
  pic->LoadFile(tall.c_str());
  m_host->ShowWindow(SW_SHOW);
  UiPumpFor(100);
  UiTestSavePng(m_host->m_hWnd, "picture_views_wide_and_tall");

  DoubleClick(pic);
  std::vector<HWND> opened = Enlarged();
  ASSERT_EQ(opened.size(), 1u);
  RECT r;
  GetWindowRect(opened[0], &r);
  EXPECT_EQ(r.right - r.left, 800);
  EXPECT_EQ(r.bottom - r.top, 600);
  auto* inner = static_cast<CPicView*>(CWnd::FromHandle(GetDlgItem(opened[0], IDC_PICTURE_POPUP_VIEW)));
  ASSERT_NE(inner, nullptr);
  EXPECT_EQ(inner->m_pPicture, pic->m_pPicture);  // shared, not decoded again
  EXPECT_EQ(inner->m_dwFileSize, pic->m_dwFileSize);
  EXPECT_EQ(inner->m_strFilePath, pic->m_strFilePath);
  DoubleClick(inner);
  EXPECT_EQ(Enlarged().size(), 1u);  // the enlarged view opens nothing
  UiPumpFor(100);
  UiTestSavePng(opened[0], "picture_view_enlarged");
  CloseEnlarged();

  DoubleClick(image);
  opened = Enlarged();
  ASSERT_EQ(opened.size(), 1u);
  auto* innerImage = static_cast<CImageView*>(CWnd::FromHandle(GetDlgItem(opened[0], IDC_PICTURE_POPUP_VIEW)));
  ASSERT_NE(innerImage, nullptr);
  EXPECT_EQ(innerImage->m_bPopup, 1);
  EXPECT_EQ(innerImage->m_strImagePath, image->m_strImagePath);
  DoubleClick(innerImage);
  EXPECT_EQ(Enlarged().size(), 1u);
  // Resizing the window resizes its view.
  MoveWindow(opened[0], 0, 0, 500, 400, TRUE);
  RECT client, inside;
  GetClientRect(opened[0], &client);
  innerImage->GetClientRect(&inside);
  EXPECT_EQ(inside.right, client.right);
  EXPECT_EQ(inside.bottom, client.bottom);
  EXPECT_EQ(innerImage->m_nClientWidth, client.right);
}

}  // namespace

}  // namespace picture_views_test
