// The picture jobs on generated pictures: padding and description fit, watermarks, the
// anti-theft GIF, template composition, text pictures, bad sources and jobs in parallel.
#include <gtest/gtest.h>

#include <vips/vips.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

#include "foundation/CodePage.h"
#include "pictures/ImageHelper.h"
#include "platform/user/tests/UserTestSupport.h"

namespace image_helper_test {

using namespace Gdiplus;

namespace {

namespace fs = std::filesystem;

// The two colours differ by 200 in red and 180 in green, far beyond the tolerance of Near, so one
// can't pass for the other.
const Color kRed(220, 20, 20);
const Color kGreen(20, 200, 20);

// A file that can't be opened reads as an empty string and raises no error, so a caller comparing
// two reads has to know that the file exists.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// rfind with position 0 tests the prefix only: the first three bytes must be the JPEG start marker
// and the lead byte of the next marker. A missing or shorter file gives false.
bool IsJpeg(const std::string& path) { return ReadAll(path).rfind("\xFF\xD8\xFF", 0) == 0; }

// Colours are compared loosely: JPEG blurs, and samples stay off the edges.
bool Near(const Color& c, const Color& want) {
  // Each channel may be off by at most 39, and alpha is not compared.
  return std::abs(c.GetR() - want.GetR()) < 40 && std::abs(c.GetG() - want.GetG()) < 40 &&
         std::abs(c.GetB() - want.GetB()) < 40;
}

class ImageHelperTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test name go into the folder name, so tests running at the same time
    // in several processes don't share files.
    m_dir = fs::temp_directory_path() / ("image_helper_" + std::to_string(::getpid()) + "_" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(m_dir);
  }
  void TearDown() override { fs::remove_all(m_dir); }
  // Only joins the name to the test's folder; nothing is created, so it also serves for outputs
  // and for files meant to be missing.
  std::string Path(const std::string& name) const { return (m_dir / name).string(); }

  // A PNG of one colour, optionally with a second colour in a rectangle, at a resolution.
  std::string Picture(const std::string& name, int w, int h, const Color& fill, Rect patch = Rect(),
                      const Color& patchColour = Color(0, 0, 0), REAL dpi = 96) {
    Bitmap b(w, h);
    Graphics g(&b);
    // Clear replaces the pixels, alpha included, instead of blending, so a fill such as Color(0,
    // 0, 0, 0) leaves a really transparent picture.
    g.Clear(fill);
    // The default Rect has width 0, which means no second colour.
    if (patch.Width > 0) {
      SolidBrush brush(patchColour);
      g.FillRectangle(&brush, patch);
    }
    // The resolution has to be set before Save for the file to carry it; the watermark test
    // depends on that with its 192 dpi mark.
    b.SetResolution(dpi, dpi);
    CLSID png;
    // The encoder is PNG whatever extension the name has, so a source called "s0.jpg" still holds
    // PNG bytes.
    GetEncoderClsid(u"image/png", &png);
    std::string path = Path(name);
    EXPECT_EQ(b.Save(ToWideString(CString(path.c_str())).GetString(), &png), Ok);
    return path;
  }
  // The pointer from LoadImageFile is owned by the caller and is released here through unique_ptr.
  // Callers dereference the result without a check, so they load only files they expect to be
  // readable.
  static std::unique_ptr<Bitmap> Load(const std::string& path) {
    return std::unique_ptr<Bitmap>(LoadImageFile(path.c_str()));
  }
  static Color At(Bitmap& b, int x, int y) {
    Color c;
    b.GetPixel(x, y, &c);
    return c;
  }

  fs::path m_dir;
};

// Samples stand some 10 pixels or more away from a border between picture and padding, since JPEG
// blurs the border itself.
struct Sample {
  int x, y;
  bool picture;  // the source's colour, else white
};
struct PadCase {
  const char* what;
  int w, h;
  // Takes source and output alike for both kinds of job; the in-place ones ignore the second
  // argument.
  std::function<int(const char* src, const char* out)> job;
  bool separateOutput;
  // The return value expected: 1 when a picture was written, 0 when the source already had the
  // ratio, -1 for the source that is too wide to fit.
  int result;
  int outW, outH;  // 0: the source stays as it was
  std::vector<Sample> samples;
};

TEST_F(ImageHelperTest, PadAndFitTable) {
  Watchdog dog;
  const CImageHelper& ih = g_imageHelper;
  // Sizes and samples follow from the ratio, with fractions cut off. 1000x1000 to 3:4 gives 1000 *
  // 4 / 3 = 1333 rows, 166 of them white above the picture, so row 150 is white and row 185 red.
  // 1600x1000 fitted to 1500x900 shrinks to 1440x900, so column 1420 is red and column 1460 lies
  // in the white strip.
  std::vector<PadCase> cases = {
      {"square stays", 1000, 1000, [&](auto s, auto) { return ih.PadImageToRatio(s, TRUE); }, false, 0, 0, 0, {}},
      {"3:4 stays with keep", 750, 1000, [&](auto s, auto) { return ih.PadImageToRatio(s, TRUE); }, false, 0, 0, 0, {}},
      {"3:4 padded without keep", 750, 1000, [&](auto s, auto) { return ih.PadImageToRatio(s, FALSE); }, false, 1, 1000, 1000,
       {{50, 500, false}, {500, 500, true}, {950, 500, false}}},
      {"800x600 to square", 800, 600, [&](auto s, auto) { return ih.PadImageToRatio(s, TRUE); }, false, 1, 800, 800,
       {{400, 80, false}, {400, 120, true}, {400, 680, true}, {400, 720, false}}},
      {"square to 3:4", 1000, 1000, [&](auto s, auto) { return ih.PadImageTo3x4InPlace(s); }, false, 1, 1000, 1333,
       {{500, 150, false}, {500, 185, true}, {500, 1150, true}, {500, 1185, false}}},
      {"narrow to 3:4", 600, 1000, [&](auto s, auto) { return ih.PadImageTo3x4InPlace(s); }, false, 1, 750, 1000,
       {{60, 500, false}, {90, 500, true}, {660, 500, true}, {690, 500, false}}},
      {"3:4 in place stays", 750, 1000, [&](auto s, auto) { return ih.PadImageTo3x4InPlace(s); }, false, 0, 0, 0, {}},
      {"3:4 file, wide", 1001, 1000, [&](auto s, auto o) { return ih.PadImageTo3x4File(s, o); }, true, 1, 1001, 1334,
       {{500, 150, false}, {500, 180, true}}},
      {"3:4 file, narrow", 700, 1000, [&](auto s, auto o) { return ih.PadImageTo3x4File(s, o); }, true, 1, 750, 1000,
       {{10, 500, false}, {40, 500, true}, {740, 500, false}}},
      {"square file", 600, 800, [&](auto s, auto o) { return ih.PadImageToSquareFile(s, o); }, true, 1, 800, 800,
       {{90, 400, false}, {110, 400, true}, {690, 400, true}, {710, 400, false}}},
      {"fit narrow: stretched", 300, 400, [&](auto s, auto o) { return ih.FitImageForDesc(s, o); }, true, 1, 620, 800,
       {{5, 5, true}, {610, 790, true}}},
      {"fit wide: scaled, white strip", 1600, 1000, [&](auto s, auto) { return ih.FitImageForDesc(s, ""); }, false, 1, 1500, 900,
       {{1420, 450, true}, {1460, 450, false}}},
      {"fit tall: top rows", 1000, 3000, [&](auto s, auto o) { return ih.FitImageForDesc(s, o); }, true, 1, 1000, 2000,
       {{500, 1990, true}}},
      {"fit 7 wide: kept rows only", 7, 100, [&](auto s, auto o) { return ih.FitImageForDesc(s, o); }, true, 1, 620, 2000,
       {{300, 1990, true}}},
      {"fit wider than 15000", 16000, 10, [&](auto s, auto) { return ih.FitImageForDesc(s, ""); }, false, -1, 0, 0, {}},
  };
  int n = 0;
  for (const PadCase& c : cases) {
    SCOPED_TRACE(c.what);
    std::string src = Picture("src" + std::to_string(n) + ".png", c.w, c.h, kRed);
    // For an in-place job the output is the source itself, so the checks below read the same file.
    // Otherwise the extension alternates with the case number: case 7 writes "out7.bmp", case 8
    // "out8.png".
    std::string out = c.separateOutput ? Path("out" + std::to_string(n) + (n % 2 ? ".bmp" : ".png")) : src;
    // Must be read before the job runs, as an in-place job replaces these bytes.
    std::string before = ReadAll(src);
    // Raised only after both names are built, and before the early continue below, so that each
    // case gets files of its own.
    ++n;
    EXPECT_EQ(c.job(src.c_str(), out.c_str()), c.result);
    if (c.outW == 0) {
      // Equal bytes, not just equal size, show that a picture left alone was not encoded again.
      EXPECT_EQ(ReadAll(src), before);
      continue;
    }
    EXPECT_TRUE(IsJpeg(out));  // whatever the name says
    auto b = Load(out);
    EXPECT_EQ(static_cast<int>(b->GetWidth()), c.outW);
    EXPECT_EQ(static_cast<int>(b->GetHeight()), c.outH);
    for (const Sample& s : c.samples)
      EXPECT_TRUE(Near(At(*b, s.x, s.y), s.picture ? kRed : Color(255, 255, 255))) << s.x << "," << s.y;
  }
}

// An upload judges the bytes it read once: they answer as the file they came from does.
TEST_F(ImageHelperTest, PictureBytesAnswerAsTheirFile) {
  Watchdog dog;
  // The temporary stream is closed at the end of this statement, so the text is on disk before
  // anything reads it.
  std::ofstream(Path("text.jpg")) << "plain text";
  const std::string files[] = {Picture("sq.png", 40, 40, kGreen), Picture("tall.png", 30, 40, kGreen),
                               Picture("wide.png", 80, 60, kGreen), Path("text.jpg"), Path("missing.jpg")};
  for (const std::string& file : files) {
    SCOPED_TRACE(file);
    // The missing file gives an empty buffer here, so the byte variants are also tried with length
    // 0.
    std::string bytes = ReadAll(file);
    // Both pairs start at -1, so if just one of the two variants left its outputs untouched on a
    // bad picture, the comparison would fail.
    int w = -1, h = -1, bw = -1, bh = -1;
    GetImageDimensions(file.c_str(), w, h);
    GetImageDimensions(bytes.data(), bytes.size(), bw, bh);
    EXPECT_EQ(w, bw);
    EXPECT_EQ(h, bh);
    for (BOOL keep34 : {TRUE, FALSE})
      EXPECT_EQ(g_imageHelper.KeepsRatio(file.c_str(), keep34),
                g_imageHelper.BytesKeepRatio(bytes.data(), bytes.size(), keep34));
  }
  // Index 1 is the 30x40 picture, exactly 3:4: it counts as fitting only while 3:4 is allowed
  // beside the square, so the two answers below must differ.
  std::string tall = ReadAll(files[1]);
  EXPECT_TRUE(g_imageHelper.BytesKeepRatio(tall.data(), tall.size(), TRUE));
  EXPECT_FALSE(g_imageHelper.BytesKeepRatio(tall.data(), tall.size(), FALSE));
}

TEST_F(ImageHelperTest, FittingPictureIsCopiedToASeparateOutput) {
  Watchdog dog;
  std::string src = Picture("fits.png", 800, 1000, kGreen);
  // The result 0 means that no change was needed, yet the separate output is still filled. It
  // receives the source's PNG bytes as they are, in spite of the name "copy.jpg".
  EXPECT_EQ(g_imageHelper.FitImageForDesc(src.c_str(), Path("copy.jpg").c_str()), 0);
  EXPECT_EQ(ReadAll(Path("copy.jpg")), ReadAll(src));
}

TEST_F(ImageHelperTest, BadSourcesGiveZeroAndWriteNothing) {
  Watchdog dog;
  std::ofstream(Path("text.jpg")) << "plain text";
  std::string good = Picture("good.png", 40, 40, kGreen);
  // One source that does not exist and one that exists but is no picture; both have to end the
  // same way.
  for (const char* bad : {"missing.jpg", "text.jpg"}) {
    SCOPED_TRACE(bad);
    std::string p = Path(bad), out = Path("out.jpg");
    // Starting at -1 shows that the function itself writes the zeros.
    int w = -1, h = -1;
    GetImageDimensions(p.c_str(), w, h);
    EXPECT_EQ(w, 0);
    EXPECT_EQ(h, 0);
    EXPECT_EQ(g_imageHelper.PadImageToRatio(p.c_str(), TRUE), 0);
    EXPECT_EQ(g_imageHelper.PadImageTo3x4InPlace(p.c_str()), 0);
    EXPECT_EQ(g_imageHelper.PadImageToSquareFile(p.c_str(), out.c_str()), 0);
    EXPECT_EQ(g_imageHelper.FitImageForDesc(p.c_str(), out.c_str()), 0);
    // The other pictures passed are good ones, so only the bad source can be the cause of the 0.
    EXPECT_EQ(g_imageHelper.ComposeWatermarkFile(p.c_str(), FALSE, good.c_str(), TRUE, out.c_str()), 0);
    EXPECT_EQ(g_imageHelper.MakeAntiTheftGifFile(p.c_str(), FALSE, good.c_str(), good.c_str(), out.c_str()), 0);
    EXPECT_EQ(g_imageHelper.ComposeProductOnTemplateFile(p.c_str(), 0, 0, 10, 10, good.c_str(), out.c_str()), 0);
    // Same call as above with the roles exchanged: there the template is bad, here the product.
    EXPECT_EQ(g_imageHelper.ComposeProductOnTemplateFile(good.c_str(), 0, 0, 10, 10, p.c_str(), out.c_str()), 0);
    // All the jobs above share this output path, so one check covers every one of them.
    EXPECT_FALSE(fs::exists(out));
  }
  EXPECT_EQ(GetFileSizeByPath(Path("missing.jpg").c_str()), 0u);
  EXPECT_EQ(GetFileSizeByPath(Path("text.jpg").c_str()), 10u);
}

// The new picture cannot be written beside the source (its name would be too long): the
// source is kept as it was.
TEST_F(ImageHelperTest, FailedInPlaceWriteKeepsTheSource) {
  Watchdog dog;
  // The name has 252 characters. Common file systems allow 255 bytes, which leaves no room for a
  // longer temporary name. At 300x500 the picture is neither square nor 3:4 and is too narrow for
  // a description, so each job below really has to write.
  std::string src = Picture(std::string(248, 'p') + ".png", 300, 500, kRed);
  std::string before = ReadAll(src);
  // Without this, a source that was never created would pass the comparison at the end, empty
  // against empty.
  ASSERT_FALSE(before.empty());
  EXPECT_EQ(g_imageHelper.PadImageToRatio(src.c_str(), TRUE), 0);
  EXPECT_EQ(g_imageHelper.PadImageTo3x4InPlace(src.c_str()), 0);
  // The description fit reports the failed write as -1, while the two padding jobs above report 0.
  EXPECT_EQ(g_imageHelper.FitImageForDesc(src.c_str(), ""), -1);
  EXPECT_EQ(ReadAll(src), before);
  // Exactly one entry in the folder: the source, with no half-written file left beside it.
  EXPECT_EQ(std::distance(fs::directory_iterator(m_dir), fs::directory_iterator()), 1);
}

TEST_F(ImageHelperTest, Watermarks) {
  Watchdog dog;
  std::string src = Picture("src.png", 800, 800, kGreen);
  std::string mark = Picture("mark.png", 200, 100, kRed);
  // 200x100 pixels at 192 dpi cover 100x50 on a 96 dpi picture, so (90, 40) is inside the mark and
  // (110, 40) and (50, 60) are outside.
  std::string mark192 = Picture("mark192.png", 200, 100, kRed, Rect(), Color(), 192);
  std::string out = Path("out.jpg");
  struct Case {
    const char* what;
    std::string mark;
    BOOL stretch;
    std::vector<std::pair<Point, bool>> samples;  // true: the mark's colour
  } cases[] = {
      {"natural size", mark, FALSE, {{Point(190, 90), true}, {Point(210, 50), false}, {Point(100, 110), false}}},
      {"192 dpi: half", mark192, FALSE, {{Point(90, 40), true}, {Point(110, 40), false}, {Point(50, 60), false}}},
      {"stretched", mark, TRUE, {{Point(10, 10), true}, {Point(790, 790), true}, {Point(400, 400), true}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(g_imageHelper.ComposeWatermarkFile(src.c_str(), FALSE, c.mark.c_str(), c.stretch, out.c_str()), 1);
    auto b = Load(out);
    ASSERT_EQ(b->GetWidth(), 800u);
    for (auto& [p, isMark] : c.samples) EXPECT_TRUE(Near(At(*b, p.X, p.Y), isMark ? kRed : kGreen)) << p.X << "," << p.Y;
  }
  // Half-transparent black over white blends to grey.
  std::string white = Picture("white.png", 100, 100, Color(255, 255, 255));
  std::string half = Picture("half.png", 100, 100, Color(128, 0, 0, 0));
  ASSERT_EQ(g_imageHelper.ComposeWatermarkFile(white.c_str(), FALSE, half.c_str(), TRUE, out.c_str()), 1);
  // Alpha 128 leaves 255 * (1 - 128 / 255) = 127 of the white; the margin of 6 allows for JPEG and
  // rounding.
  EXPECT_NEAR(At(*Load(out), 50, 50).GetR(), 127, 6);
  // Mirroring moves the picture's left stripe to the right; the mark stays at the left.
  std::string striped = Picture("striped.png", 800, 400, Color(255, 255, 255), Rect(0, 0, 60, 400), Color(0, 0, 0));
  // Mirrored, the stripe moves from columns 0-59 to 740-799. The mark covers 200x100 at the top
  // left, so row 50 tells whether it was mirrored along, and row 300 shows the picture alone.
  ASSERT_EQ(g_imageHelper.ComposeWatermarkFile(striped.c_str(), TRUE, mark.c_str(), FALSE, out.c_str()), 1);
  auto m = Load(out);
  EXPECT_TRUE(Near(At(*m, 770, 300), Color(0, 0, 0)));
  EXPECT_TRUE(Near(At(*m, 30, 300), Color(255, 255, 255)));
  EXPECT_TRUE(Near(At(*m, 30, 50), kRed));
  EXPECT_TRUE(Near(At(*m, 770, 50), Color(0, 0, 0)));
  // Transparent areas of the picture turn black (the canvas is not laid white).
  std::string holes = Picture("holes.png", 100, 100, Color(0, 0, 0, 0), Rect(0, 0, 50, 100), Color(255, 255, 255));
  ASSERT_EQ(g_imageHelper.ComposeWatermarkFile(holes.c_str(), FALSE, half.c_str(), FALSE, out.c_str()), 1);
  // Half-transparent black over a white canvas would give about 127 here; a value below 20 is
  // possible only on black.
  EXPECT_LT(At(*Load(out), 80, 50).GetR(), 20);
}

TEST_F(ImageHelperTest, AntiTheftGif) {
  Watchdog dog;
  std::string src = Picture("src.png", 600, 800, kGreen);
  // Only rows 0-9 of 80 are painted. Stretched over 800 rows the band takes rows 0-99, so the
  // first frame is red at row 40 and shows the picture at row 400.
  std::string overlay = Picture("overlay.png", 60, 80, Color(0, 0, 0, 0), Rect(0, 0, 60, 10), kRed);
  std::string second = Picture("second.png", 300, 300, Color(20, 20, 220));
  std::string out = Path("theft.gif");
  ASSERT_EQ(g_imageHelper.MakeAntiTheftGifFile(src.c_str(), FALSE, overlay.c_str(), second.c_str(), out.c_str()), 1);
  // "n" of -1 loads all frames, stacked in one tall image: frame 2 begins at row 800.
  VipsImage* all = vips_image_new_from_file(out.c_str(), "n", -1, nullptr);
  ASSERT_NE(all, nullptr);
  EXPECT_EQ(vips_image_get_n_pages(all), 2);
  EXPECT_EQ(vips_image_get_page_height(all), 800);
  EXPECT_EQ(all->Xsize, 600);
  int* ms = nullptr;
  int n = 0;
  // The array belongs to the image and must not be freed; it may be used only until the image is
  // released below.
  ASSERT_EQ(vips_image_get_array_int(all, "delay", &ms, &n), 0);
  ASSERT_EQ(n, 2);
  EXPECT_EQ(ms[0], 0);
  // In milliseconds: four minutes, stored in the GIF as 24000 hundredths of a second, which fits
  // its 16-bit field.
  EXPECT_EQ(ms[1], 240000);
  double* p = nullptr;
  // vips_getpoint allocates a new array on each call, hence the g_free after each sample, and it
  // overwrites n with the number of bands.
  ASSERT_EQ(vips_getpoint(all, &p, &n, 300, 40, nullptr), 0);  // frame 1: the overlay's band
  EXPECT_GT(p[0], 150);
  g_free(p);
  ASSERT_EQ(vips_getpoint(all, &p, &n, 300, 400, nullptr), 0);  // frame 1: the picture
  EXPECT_GT(p[1], 150);
  g_free(p);
  ASSERT_EQ(vips_getpoint(all, &p, &n, 590, 800 + 790, nullptr), 0);  // frame 2 stretched to the corner
  EXPECT_GT(p[2], 150);
  g_free(p);
  g_object_unref(all);
  std::string bytes = ReadAll(out);
  size_t at = bytes.find("NETSCAPE2.0");
  ASSERT_NE(at, std::string::npos);
  // The 11 letters are followed by a block length and an id byte, so the repeat count lies at
  // offsets 13 and 14, low byte first. The casts keep a byte above 127 from turning negative.
  EXPECT_EQ(static_cast<uint8_t>(bytes[at + 13]) | (static_cast<uint8_t>(bytes[at + 14]) << 8), 1);
  // An output that cannot be written: 0.
  EXPECT_EQ(g_imageHelper.MakeAntiTheftGifFile(src.c_str(), FALSE, overlay.c_str(), second.c_str(),
                                               Path("no/such.gif").c_str()), 0);
}

TEST_F(ImageHelperTest, ProductOnTemplate) {
  Watchdog dog;
  std::string templ = Picture("templ.png", 1000, 1000, Color(255, 255, 255));
  std::string wide = Picture("wide.png", 760, 380, kRed);
  std::string small = Picture("small.png", 100, 100, kRed);
  std::string out = Path("out.jpg");
  // 760x380 is halved to 380x190 to fit the box, so row 180 is red and row 200 is already
  // template.
  ASSERT_EQ(g_imageHelper.ComposeProductOnTemplateFile(templ.c_str(), 0, 0, 380, 380, wide.c_str(), out.c_str()), 1);
  auto a = Load(out);
  EXPECT_EQ(a->GetWidth(), 1000u);
  EXPECT_TRUE(Near(At(*a, 370, 180), kRed));
  EXPECT_TRUE(Near(At(*a, 370, 200), Color(255, 255, 255)));  // anchored at the top, not centred
  // A product smaller than the box is enlarged: 100x100 becomes 380x380 at (100, 50) and ends at
  // column 479 and row 429, between the last two samples.
  ASSERT_EQ(g_imageHelper.ComposeProductOnTemplateFile(templ.c_str(), 100, 50, 380, 380, small.c_str(), out.c_str()), 1);
  auto b = Load(out);
  EXPECT_TRUE(Near(At(*b, 105, 55), kRed));
  EXPECT_TRUE(Near(At(*b, 470, 420), kRed));
  EXPECT_TRUE(Near(At(*b, 490, 440), Color(255, 255, 255)));
}

// Counts the rows from fromY up to but not including toY that hold at least one dark pixel; the
// break keeps a row from counting twice.
int DarkRows(Bitmap& b, int fromY, int toY) {
  int rows = 0;
  for (int y = fromY; y < toY; ++y)
    for (int x = 0; x < static_cast<int>(b.GetWidth()); ++x) {
      Color c;
      b.GetPixel(x, y, &c);
      if (c.GetR() < 100) {
        ++rows;
        break;
      }
    }
  return rows;
}

TEST_F(ImageHelperTest, TextPictures) {
  Watchdog dog;
  // Has to match the font the text picture is drawn with, or the height measured below would not
  // predict the picture's.
  Font font(u"Arial", 24, FontStyleRegular, UnitPixel);
  StringFormat format;
  format.SetAlignment(StringAlignmentCenter);
  format.SetLineAlignment(StringAlignmentCenter);
  // The bitmap is never drawn on; it only provides a Graphics to measure with.
  Bitmap probe(10, 10);
  Graphics g(&probe);
  std::string out = Path("text.png");
  // One line: height trunc(measured) + 50, the ink centred across the picture.
  ASSERT_EQ(g_imageHelper.TextToImageFile("正品保障 Quality", out.c_str()), 1);
  EXPECT_TRUE(IsJpeg(out));
  REAL measured = MeasureTextHeight(&g, u"正品保障 Quality", &font, &format, 760);
  auto b = Load(out);
  EXPECT_EQ(b->GetWidth(), 800u);
  // The fraction is cut off before 50 is added: a measured 27.6 would give 77, not 78.
  EXPECT_EQ(static_cast<int>(b->GetHeight()), static_cast<int>(measured) + 50);
  // The limits start crossed, so a picture without ink keeps left above right and fails the
  // ASSERT_LT below.
  int left = 800, right = 0;
  for (int y = 0; y < static_cast<int>(b->GetHeight()); ++y)
    for (int x = 0; x < 800; ++x)
      if (At(*b, x, y).GetR() < 100) left = std::min(left, x), right = std::max(right, x);
  ASSERT_LT(left, right);
  EXPECT_NEAR((left + right) / 2.0, 400, 6);
  EXPECT_GT(right - left, 150);  // the Chinese glyphs are drawn, not dropped
  // A text that wraps at the drawing width keeps its last line inside the picture.
  std::string longText;
  // 23 words make 151 characters, too many for one line of 760 pixels at this font size.
  for (int i = 0; i < 23; ++i) longText += "word" + std::to_string(i) + " ";
  ASSERT_EQ(g_imageHelper.TextToImageFile(longText.c_str(), out.c_str()), 1);
  auto w = Load(out);
  int h = static_cast<int>(w->GetHeight());
  // If the last line were cut off, the lower half would hold too few rows with ink.
  EXPECT_GT(DarkRows(*w, h / 2, h), 10);
  EXPECT_GT(h, 80);
}

TEST_F(ImageHelperTest, JobsOnEightThreadsAtOnce) {
  Watchdog dog;
  std::string mark = Picture("mark.png", 50, 50, kRed);
  std::vector<std::string> sources;
  for (int i = 0; i < 8; ++i) sources.push_back(Picture("s" + std::to_string(i) + ".jpg", 300 + i * 10, 200, kGreen));
  // Sized before the threads start, so each writes its own element and nothing is reallocated. The
  // -9 stays visible if a job never stores its result.
  std::vector<int> results(8, -9);
  std::vector<std::thread> threads;
  for (int i = 0; i < 8; ++i)
    threads.emplace_back([&, i] {
      std::string out = Path("w" + std::to_string(i) + ".jpg");
      // Padding comes first and in place, so the watermark job reads the square picture; the sizes
      // checked at the end depend on this order.
      int padded = g_imageHelper.PadImageToRatio(sources[i].c_str(), TRUE);
      int marked = g_imageHelper.ComposeWatermarkFile(sources[i].c_str(), i % 2, mark.c_str(), FALSE, out.c_str());
      // Both results in one number: 1 and 1 give 11, and a failure of either job changes its own
      // digit.
      results[i] = padded * 10 + marked;
    });
  for (auto& t : threads) t.join();
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(results[i], 11);
    int w = 0, h = 0;
    GetImageDimensions(Path("w" + std::to_string(i) + ".jpg").c_str(), w, h);
    // The output is as wide as the source and padded to a square: source 3 is 330x200 and ends as
    // 330x330.
    EXPECT_EQ(w, 300 + i * 10);
    EXPECT_EQ(h, 300 + i * 10);
  }
}

}  // namespace

}  // namespace image_helper_test
