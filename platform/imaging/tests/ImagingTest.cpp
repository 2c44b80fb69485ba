// The GDI+-shaped layer over libvips: decoding by content, drawing, encoders, text.
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vips/vips.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "platform/imaging/Gdiplus.h"
#include "platform/imaging/HeaderSize.h"
#include "platform/imaging/ImageCodecs.h"
#include "platform/user/tests/UserTestSupport.h"

using namespace Gdiplus;

namespace {

namespace fs = std::filesystem;

std::u16string W(const std::string& ascii) { return std::u16string(ascii.begin(), ascii.end()); }

// Where a JPEG's first segment of this marker starts (at its 0xFF), walking the segments.
size_t SegmentAt(const std::string& jpeg, uint8_t marker) {
  size_t at = 2;
  while (at + 4 <= jpeg.size() && static_cast<uint8_t>(jpeg[at + 1]) != marker)
    at += 2 + (static_cast<uint8_t>(jpeg[at + 2]) << 8 | static_cast<uint8_t>(jpeg[at + 3]));
  return at;
}

// Makes the CRC of the PNG chunk at `at` match its bytes again.
void FixChunkCrc(std::string& png, size_t at) {
  const auto* p = reinterpret_cast<const uint8_t*>(png.data()) + at;
  uint32_t length = uint32_t(p[0]) << 24 | p[1] << 16 | p[2] << 8 | p[3];
  uint32_t crc = Gdiplus::codecs::PngCrc(p + 4, size_t(length) + 4);
  for (int i = 0; i < 4; ++i) png[at + 8 + length + i] = static_cast<char>(crc >> (24 - 8 * i));
}

class ImagingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GdiplusStartupInput input;
    ASSERT_EQ(GdiplusStartup(&m_token, &input, nullptr), Ok);
    m_dir = fs::temp_directory_path() / ("imaging_test_" + std::to_string(::getpid()));
    fs::create_directories(m_dir);
  }
  void TearDown() override {
    fs::remove_all(m_dir);
    GdiplusShutdown(m_token);
  }
  std::string Path(const std::string& name) const { return (m_dir / name).string(); }
  // Writes a picture made by libvips itself (the layer under test stays out of it); the suffix
  // may carry saver options, as ".jpg[interlace]".
  void WriteVips(VipsImage* image, const std::string& name, const std::string& suffix) {
    ASSERT_EQ(vips_image_write_to_file(image, (Path(name) + suffix).c_str(), nullptr), 0) << vips_error_buffer();
    fs::rename(Path(name) + suffix.substr(0, suffix.find('[')), Path(name));
    g_object_unref(image);
  }
  std::string ReadBytes(const std::string& name) const {
    std::ifstream in(Path(name), std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  void WriteBytes(const std::string& name, const std::string& bytes) const {
    std::ofstream(Path(name), std::ios::binary) << bytes;
  }
  // A w x h picture of one colour (3 bands, or 4 with alpha).
  static VipsImage* Plain(int w, int h, std::vector<double> colour) {
    VipsImage* black = nullptr;
    vips_black(&black, w, h, "bands", static_cast<int>(colour.size()), nullptr);
    VipsImage* out = nullptr;
    std::vector<double> zeros(colour.size(), 1.0);
    vips_linear(black, &out, zeros.data(), colour.data(), static_cast<int>(colour.size()), "uchar", TRUE, nullptr);
    g_object_unref(black);
    if (colour.size() >= 3) out->Type = VIPS_INTERPRETATION_sRGB;
    return out;
  }
  static Color PixelAt(Bitmap& b, int x, int y) {
    Color c;
    b.GetPixel(x, y, &c);
    return c;
  }

  ULONG_PTR m_token = 0;
  fs::path m_dir;
};

TEST_F(ImagingTest, DecodesByContentNotByName) {
  Watchdog dog;
  WriteVips(Plain(30, 20, {200, 10, 10}), "png_named.jpg", ".png");
  WriteVips(Plain(40, 10, {10, 200, 10}), "jpeg_named.bmp", ".jpg");
  WriteVips(Plain(12, 7, {9, 9, 200}), "gif_named.png", ".gif");
  std::ofstream(Path("text.jpg")) << "not a picture at all";
  std::ofstream(Path("drawing.svg")) << "<svg xmlns='http://www.w3.org/2000/svg' width='50' height='50'/>";
  std::ofstream(Path("doc.pdf")) << "%PDF-1.4\n1 0 obj<<>>endobj\ntrailer<<>>\n%%EOF";
  // Headers at the edges of what is read without the loader.
  VipsImage* exif = Plain(24, 16, {90, 90, 90});
  vips_image_set_int(exif, "orientation", 6);
  WriteVips(exif, "exif.jpg", ".jpg");
  ASSERT_NE(ReadBytes("exif.jpg").find("Exif"), std::string::npos);
  WriteVips(Plain(33, 17, {10, 20, 30}), "restarts.jpg", ".jpg[restart_interval=1]");
  ASSERT_LT(SegmentAt(ReadBytes("restarts.jpg"), 0xDD), ReadBytes("restarts.jpg").size());
  WriteVips(Plain(21, 35, {10, 20, 30}), "progressive.jpg", ".jpg[interlace]");
  WriteVips(Plain(19, 6, {128}), "grey.jpg", ".jpg");
  VipsImage* cmyk = Plain(16, 8, {0, 0, 0, 0});
  cmyk->Type = VIPS_INTERPRETATION_CMYK;
  WriteVips(cmyk, "cmyk.jpg", ".jpg");
  const std::string jpeg = ReadBytes("jpeg_named.bmp");
  size_t sof = SegmentAt(jpeg, 0xC0), dht = SegmentAt(jpeg, 0xC4), sos = SegmentAt(jpeg, 0xDA);
  ASSERT_LT(sos, jpeg.size());
  WriteBytes("cut_after_frame.jpg", jpeg.substr(0, sof + 2 + 17));
  WriteBytes("cut_in_table.jpg", jpeg.substr(0, dht + 12));
  std::string badCount = jpeg;
  badCount[dht + 4 + 16] = '\xFF';  // the 16 code counts add up to more than 256
  WriteBytes("bad_table_count.jpg", badCount);
  std::string twelveBits = jpeg;
  twelveBits[sof + 4] = 12;
  WriteBytes("twelve_bits.jpg", twelveBits);
  WriteBytes("end_before_scan.jpg", jpeg.substr(0, sos) + "\xFF\xD9");
  // Comments of 320 KB before the frame: its size lies beyond the first bytes looked at.
  std::string comments;
  for (int i = 0; i < 5; ++i) comments += std::string("\xFF\xFE\xFF\xFF", 4) + std::string(65533, 'c');
  WriteBytes("late_frame.jpg", jpeg.substr(0, 2) + comments + jpeg.substr(2));
  const std::string pngBytes = ReadBytes("png_named.jpg");
  std::string badCrc = pngBytes;
  badCrc[29] ^= 1;
  WriteBytes("bad_crc.png", badCrc);
  std::string noWidth = pngBytes;
  noWidth.replace(16, 4, std::string(4, '\0'));
  FixChunkCrc(noWidth, 8);
  WriteBytes("no_width.png", noWidth);
  WriteBytes("cut_after_header.png", pngBytes.substr(0, 33));  // IHDR whole, nothing after it
  WriteVips(Plain(13, 11, {1, 2, 3, 200}), "interlaced.png", ".png[interlace]");
  VipsImage* eightBits = Plain(14, 3, {1, 2, 3});
  VipsImage* deep = nullptr;
  ASSERT_EQ(vips_cast_ushort(eightBits, &deep, nullptr), 0);
  g_object_unref(eightBits);
  deep->Type = VIPS_INTERPRETATION_RGB16;
  WriteVips(deep, "deep.png", ".png");
  ASSERT_EQ(ReadBytes("deep.png")[24], 16);  // IHDR bit depth
  WriteVips(Plain(5, 9, {250, 250, 0}), "palette.png", ".png[palette]");
  std::string noPalette = ReadBytes("palette.png");
  size_t plte = noPalette.find("PLTE") - 4;
  noPalette.erase(plte, 12 + static_cast<uint8_t>(noPalette[plte + 3]));  // its length fits in the low byte
  WriteBytes("no_palette.png", noPalette);
  struct Case {
    const char* name;
    UINT w, h;
  } cases[] = {{"png_named.jpg", 30, 20},      {"jpeg_named.bmp", 40, 10},     {"gif_named.png", 12, 7},
               {"text.jpg", 0, 0},             {"drawing.svg", 0, 0},          {"doc.pdf", 0, 0},
               {"missing.jpg", 0, 0},          {"exif.jpg", 24, 16},           {"restarts.jpg", 33, 17},
               {"progressive.jpg", 21, 35},    {"grey.jpg", 19, 6},            {"cmyk.jpg", 16, 8},
               {"cut_after_frame.jpg", 0, 0},  {"cut_in_table.jpg", 0, 0},     {"bad_table_count.jpg", 0, 0},
               {"twelve_bits.jpg", 0, 0},      {"end_before_scan.jpg", 0, 0},  {"bad_crc.png", 0, 0},
               {"no_width.png", 0, 0},         {"interlaced.png", 13, 11},     {"deep.png", 14, 3},
               {"palette.png", 5, 9},          {"cut_after_header.png", 0, 0},
               {"no_palette.png", 0, 0},       {"late_frame.jpg", 40, 10}};
  for (const Case& c : cases) {
    Bitmap b(W(Path(c.name)).c_str());
    EXPECT_EQ(b.GetWidth(), c.w) << c.name;
    EXPECT_EQ(b.GetHeight(), c.h) << c.name;
    // The size from the header alone agrees with the decoded picture, refusals included.
    INT w = -1, h = -1;
    Status headerOnly = ReadImageFileSize(W(Path(c.name)).c_str(), &w, &h);
    EXPECT_EQ(UINT(w), c.w) << c.name;
    EXPECT_EQ(UINT(h), c.h) << c.name;
    EXPECT_EQ(headerOnly, b.GetLastStatus()) << c.name;
    if (c.w == 0) EXPECT_NE(headerOnly, Ok) << c.name;
    // The file's bytes read once give the same answer as the file.
    std::string bytes = ReadBytes(c.name);
    INT bw = -1, bh = -1;
    Status fromBytes = ReadImageSize(bytes.data(), bytes.size(), &bw, &bh);
    EXPECT_EQ(UINT(bw), c.w) << c.name;
    EXPECT_EQ(UINT(bh), c.h) << c.name;
    if (fs::exists(Path(c.name))) EXPECT_EQ(fromBytes, headerOnly) << c.name;
    if (c.w == 0) EXPECT_NE(fromBytes, Ok) << c.name;
  }
  Bitmap png(W(Path("png_named.jpg")).c_str());
  Color c = PixelAt(png, 5, 5);
  EXPECT_EQ(c.GetR(), 200);
  EXPECT_EQ(c.GetA(), 255);
}

// Ordinary files are measured from their bytes without building the loader; anything unusual
// is left to the loader (the table above shows the answers agree either way).
TEST_F(ImagingTest, OrdinaryJpegAndPngSizesAreReadFromTheHeader) {
  Watchdog dog;
  VipsImage* exif = Plain(31, 7, {90, 90, 90});
  vips_image_set_int(exif, "orientation", 6);
  WriteVips(exif, "plain.jpg", ".jpg");
  WriteVips(Plain(8, 29, {1, 2, 3, 4}), "plain.png", ".png");
  std::string jpeg = ReadBytes("plain.jpg"), png = ReadBytes("plain.png");
  auto bytes = [](const std::string& s) { return reinterpret_cast<const uint8_t*>(s.data()); };
  int w = 0, h = 0;
  ASSERT_TRUE(codecs::ReadJpegHeaderSize(bytes(jpeg), jpeg.size(), &w, &h));
  EXPECT_EQ(w, 31);
  EXPECT_EQ(h, 7);
  ASSERT_TRUE(codecs::ReadPngHeaderSize(bytes(png), png.size(), &w, &h));
  EXPECT_EQ(w, 8);
  EXPECT_EQ(h, 29);
  jpeg[SegmentAt(jpeg, 0xC0) + 1] = '\xC9';  // arithmetic coding
  EXPECT_FALSE(codecs::ReadJpegHeaderSize(bytes(jpeg), jpeg.size(), &w, &h));
}

TEST_F(ImagingTest, CmykGreyAndPaletteBecomeRgbAndExifRotationIsNotApplied) {
  Watchdog dog;
  VipsImage* cmyk = Plain(16, 8, {0, 0, 0, 0});
  cmyk->Type = VIPS_INTERPRETATION_CMYK;
  WriteVips(cmyk, "cmyk.jpg", ".jpg");
  WriteVips(Plain(9, 5, {128}), "grey.png", ".png");
  VipsImage* pal = Plain(7, 3, {250, 250, 0});
  ASSERT_EQ(vips_image_write_to_file(pal, Path("pal.png").c_str(), "palette", TRUE, nullptr), 0);
  g_object_unref(pal);
  VipsImage* rotated = Plain(20, 10, {50, 50, 50});
  vips_image_set_int(rotated, "orientation", 6);
  WriteVips(rotated, "rotated.jpg", ".jpg");

  Bitmap c(W(Path("cmyk.jpg")).c_str());
  ASSERT_EQ(c.GetWidth(), 16u);
  EXPECT_GT(PixelAt(c, 3, 3).GetR(), 200);  // no ink: white
  Bitmap g(W(Path("grey.png")).c_str());
  ASSERT_EQ(g.GetWidth(), 9u);
  EXPECT_EQ(PixelAt(g, 1, 1).GetValue(), Color(128, 128, 128).GetValue());
  Bitmap p(W(Path("pal.png")).c_str());
  ASSERT_EQ(p.GetWidth(), 7u);
  EXPECT_EQ(PixelAt(p, 0, 0).GetR(), 250);
  EXPECT_EQ(PixelAt(p, 0, 0).GetB(), 0);
  Bitmap r(W(Path("rotated.jpg")).c_str());
  EXPECT_EQ(r.GetWidth(), 20u);  // kept as stored
  EXPECT_EQ(r.GetHeight(), 10u);
}

// Our own BMP reader: 24-bit bottom-up and 8-bit with a colour table.
TEST_F(ImagingTest, ReadsBmpFiles) {
  Watchdog dog;
  auto put32 = [](std::string& s, uint32_t v) { for (int i = 0; i < 4; ++i) s.push_back(static_cast<char>(v >> (8 * i))); };
  auto put16 = [](std::string& s, uint16_t v) { s.push_back(static_cast<char>(v)); s.push_back(static_cast<char>(v >> 8)); };
  auto bmp = [&](int w, int h, int bits, const std::string& table, const std::string& rows) {
    std::string s = "BM";
    put32(s, static_cast<uint32_t>(54 + table.size() + rows.size()));
    put32(s, 0);
    put32(s, static_cast<uint32_t>(54 + table.size()));
    put32(s, 40), put32(s, w), put32(s, h), put16(s, 1), put16(s, bits), put32(s, 0);
    put32(s, static_cast<uint32_t>(rows.size())), put32(s, 3780), put32(s, 3780), put32(s, static_cast<uint32_t>(table.size() / 4)), put32(s, 0);
    return s + table + rows;
  };
  // 2 x 2, 24 bits: bottom row blue, top row red (rows padded to 8 bytes).
  std::string rows24 = std::string("\xFF\0\0\xFF\0\0\0\0", 8) + std::string("\0\0\xFF\0\0\xFF\0\0", 8);
  std::ofstream(Path("a.bmp"), std::ios::binary) << bmp(2, 2, 24, "", rows24);
  Bitmap a(W(Path("a.bmp")).c_str());
  ASSERT_EQ(a.GetWidth(), 2u);
  EXPECT_EQ(PixelAt(a, 0, 0).GetValue(), Color(255, 0, 0).GetValue());
  EXPECT_EQ(PixelAt(a, 1, 1).GetValue(), Color(0, 0, 255).GetValue());
  EXPECT_NEAR(a.GetHorizontalResolution(), 96.0f, 0.1f);
  std::string table = std::string("\0\0\0\0\0\xFF\0\0", 8);  // 0 black, 1 green
  std::ofstream(Path("b.bmp"), std::ios::binary) << bmp(3, 1, 8, table, std::string("\1\0\1\0", 4));
  Bitmap b(W(Path("b.bmp")).c_str());
  ASSERT_EQ(b.GetWidth(), 3u);
  EXPECT_EQ(PixelAt(b, 0, 0).GetValue(), Color(0, 255, 0).GetValue());
  EXPECT_EQ(PixelAt(b, 1, 0).GetValue(), Color(0, 0, 0).GetValue());
  // Cut short: no picture.
  std::string whole = bmp(2, 2, 24, "", rows24);
  std::ofstream(Path("cut.bmp"), std::ios::binary) << whole.substr(0, whole.size() - 5);
  EXPECT_EQ(Bitmap(W(Path("cut.bmp")).c_str()).GetWidth(), 0u);
  INT w = -1, h = -1;
  EXPECT_EQ(ReadImageFileSize(W(Path("a.bmp")).c_str(), &w, &h), Ok);
  EXPECT_EQ(w, 2);
  EXPECT_NE(ReadImageFileSize(W(Path("cut.bmp")).c_str(), &w, &h), Ok);
  EXPECT_EQ(w, 0);
}

// Pixel counts at and above the limit, told from the PNG header alone (no pixel data is there
// to decode): a picture above it is refused before anything is decoded.
TEST_F(ImagingTest, RefusesPicturesOfMoreThanFortyMillionPixels) {
  Watchdog dog;
  VipsImage* small = Plain(2, 2, {1, 2, 3});
  void* buf = nullptr;
  size_t len = 0;
  ASSERT_EQ(vips_pngsave_buffer(small, &buf, &len, nullptr), 0);
  g_object_unref(small);
  const std::string png(static_cast<char*>(buf), len);
  g_free(buf);
  const struct {
    uint32_t w, h;
    Status status;
  } cases[] = {{8000, 5000, Ok}, {5000, 8000, Ok}, {8000, 5001, OutOfMemory}, {6325, 6325, OutOfMemory},
               {10000, 10000, OutOfMemory}};
  for (const auto& c : cases) {
    std::string claimed = png;
    for (int i = 0; i < 4; ++i) {
      claimed[16 + i] = static_cast<char>(c.w >> (24 - 8 * i));
      claimed[20 + i] = static_cast<char>(c.h >> (24 - 8 * i));
    }
    FixChunkCrc(claimed, 8);
    WriteBytes("claimed.png", claimed);
    const std::string name = std::to_string(c.w) + "x" + std::to_string(c.h);
    INT w = -1, h = -1;
    EXPECT_EQ(ReadImageFileSize(W(Path("claimed.png")).c_str(), &w, &h), c.status) << name;
    EXPECT_EQ(UINT(w), c.status == Ok ? c.w : 0u) << name;
    if (c.status == Ok) continue;
    Bitmap b(W(Path("claimed.png")).c_str());
    EXPECT_EQ(b.GetLastStatus(), OutOfMemory) << name;
    EXPECT_EQ(b.GetWidth(), 0u) << name;
  }
}

// Only a regular file of at most the upload limit is read: a device and a named pipe (either
// could be read for ever or block) and a longer file are refused without being read. The
// reads run in a child given a few seconds, so a read that never ends cannot hang the suite.
TEST_F(ImagingTest, ReadsOnlyRegularFilesUpToTheUploadLimit) {
  Watchdog dog;
  WriteVips(Plain(6, 4, {9, 8, 7}), "ok.png", ".png");
  ASSERT_EQ(::mkfifo(Path("pipe.png").c_str(), 0600), 0);
  {
    std::string head = ReadBytes("ok.png");
    std::ofstream out(Path("oversize.png"), std::ios::binary);
    out << head;
    out.seekp(static_cast<std::streamoff>(codecs::kMaxFileBytes));
    out.put('\0');  // one byte past the limit
  }
  const struct {
    std::string path;
    Status status;
    UINT w;
  } cases[] = {{Path("ok.png"), Ok, 6},
               {"/dev/zero", FileNotFound, 0},
               {Path("pipe.png"), FileNotFound, 0},
               {Path("oversize.png"), OutOfMemory, 0}};
  for (const auto& c : cases) {
    for (int decode = 0; decode < 2; ++decode) {
      auto answers = [&] {
        INT w = 0, h = 0;
        if (!decode) return ReadImageFileSize(W(c.path).c_str(), &w, &h) == c.status && UINT(w) == c.w;
        Bitmap b(W(c.path).c_str());
        return b.GetLastStatus() == c.status && b.GetWidth() == c.w;
      };
      if (c.status == Ok) {  // libvips's threads do not survive a fork: a real decode runs here
        EXPECT_TRUE(answers()) << c.path;
        continue;
      }
      pid_t child = ::fork();
      ASSERT_GE(child, 0);
      if (child == 0) {
        ::alarm(5);
        ::_exit(answers() ? 0 : 1);
      }
      int wait = 0;
      ASSERT_EQ(::waitpid(child, &wait, 0), child);
      EXPECT_TRUE(WIFEXITED(wait) && WEXITSTATUS(wait) == 0)
          << c.path << (decode ? " decoded: " : " measured: ")
          << (WIFEXITED(wait) ? "wrong answer" : "still reading after five seconds");
    }
  }
}

// A JPEG cut short anywhere in its scan is the damaged file it is, not a picture grey below
// the cut; the whole one decodes.
TEST_F(ImagingTest, RefusesAJpegCutShort) {
  Watchdog dog;
  VipsImage* noisy = nullptr;
  ASSERT_EQ(vips_gaussnoise(&noisy, 300, 200, nullptr), 0);
  void* buffer = nullptr;
  size_t length = 0;
  ASSERT_EQ(vips_jpegsave_buffer(noisy, &buffer, &length, "Q", 90, nullptr), 0);
  g_object_unref(noisy);
  const std::string jpeg(static_cast<char*>(buffer), length);
  g_free(buffer);
  const size_t scan = SegmentAt(jpeg, 0xDA);
  ASSERT_LT(scan, jpeg.size());
  EXPECT_EQ(Bitmap(jpeg.data(), jpeg.size()).GetLastStatus(), Ok);
  for (size_t cut : {scan + 200, scan + (jpeg.size() - scan) / 2, jpeg.size() - 100}) {
    Bitmap b(jpeg.data(), cut);
    EXPECT_EQ(b.GetLastStatus(), UnknownImageFormat) << "cut at " << cut << " of " << jpeg.size();
    EXPECT_EQ(b.GetWidth(), 0u);
    WriteBytes("cut.jpg", jpeg.substr(0, cut));
    EXPECT_EQ(Bitmap(W(Path("cut.jpg")).c_str()).GetLastStatus(), UnknownImageFormat) << cut;
  }
}

TEST_F(ImagingTest, DrawsAtNaturalSizeStretchedMirroredAndScaled) {
  Watchdog dog;
  Bitmap mark(4, 2);
  Graphics(&mark).Clear(Color(255, 0, 0));
  mark.SetResolution(192, 192);
  Bitmap canvas(10, 10);
  Graphics g(&canvas);
  g.Clear(Color(255, 255, 255));
  g.DrawImage(&mark, 0, 0);  // 192 dpi on 96: half size, 2 x 1
  EXPECT_EQ(PixelAt(canvas, 1, 0).GetR(), 255);
  EXPECT_EQ(PixelAt(canvas, 1, 0).GetG(), 0);
  EXPECT_EQ(PixelAt(canvas, 2, 0).GetValue(), Color::White);
  EXPECT_EQ(PixelAt(canvas, 0, 1).GetValue(), Color::White);

  // Mirror: a left column of black ends at the right.
  Bitmap src(10, 4);
  Graphics gs(&src);
  gs.Clear(Color(255, 255, 255));
  SolidBrush black(Color(0, 0, 0));
  gs.FillRectangle(&black, 0, 0, 2, 4);
  Bitmap out(10, 4);
  Graphics go(&out);
  Point pts[3] = {Point(10, 0), Point(0, 0), Point(10, 4)};
  ASSERT_EQ(go.DrawImage(&src, pts, 3, 0, 0, 10, 4, UnitPixel), Ok);
  EXPECT_EQ(PixelAt(out, 9, 2).GetR(), 0);
  EXPECT_EQ(PixelAt(out, 0, 2).GetR(), 255);

  // Scale transform: a 10 x 4 picture under 0.5 covers 5 x 2.
  Bitmap half(10, 10);
  Graphics gh(&half);
  gh.ScaleTransform(0.5f, 0.5f);
  gh.DrawImage(&src, RectF(0, 0, 10, 4), 0, 0, 10, 4, UnitPixel);
  EXPECT_EQ(PixelAt(half, 4, 1).GetA(), 255);
  EXPECT_EQ(PixelAt(half, 5, 1).GetA(), 0);
  EXPECT_EQ(PixelAt(half, 4, 2).GetA(), 0);
}

TEST_F(ImagingTest, HalfTransparentPixelsBlend) {
  Watchdog dog;
  Bitmap canvas(4, 4);
  Graphics g(&canvas);
  g.Clear(Color(255, 255, 255));
  SolidBrush half(Color(128, 0, 0, 0));
  g.FillRectangle(&half, 0, 0, 4, 4);
  Color c = PixelAt(canvas, 2, 2);
  EXPECT_EQ(c.GetA(), 255);
  EXPECT_NEAR(c.GetR(), 127, 1);
}

TEST_F(ImagingTest, JpegSavesDropTransparencyToBlack) {
  Watchdog dog;
  Bitmap canvas(16, 16);  // transparent
  Graphics g(&canvas);
  SolidBrush white(Color(255, 255, 255));
  g.FillRectangle(&white, 0, 0, 8, 16);
  CLSID jpeg;
  ASSERT_GE(GetEncoderClsid(u"image/jpeg", &jpeg), 0);
  LONG quality = 100;
  EncoderParameters params{1, {{EncoderQuality, 1, EncoderParameterValueTypeLong, &quality}}};
  ASSERT_EQ(canvas.Save(W(Path("out.png")).c_str(), &jpeg, &params), Ok);
  std::ifstream in(Path("out.png"), std::ios::binary);
  char head[3] = {};
  in.read(head, 3);
  EXPECT_EQ(std::memcmp(head, "\xFF\xD8\xFF", 3), 0);
  Bitmap back(W(Path("out.png")).c_str());
  EXPECT_GT(PixelAt(back, 2, 8).GetR(), 240);
  EXPECT_LT(PixelAt(back, 13, 8).GetR(), 15);
  // A folder that does not exist: the save fails.
  EXPECT_NE(canvas.Save(W(Path("no/such/x.jpg")).c_str(), &jpeg, &params), Ok);
}

TEST_F(ImagingTest, TextIsMeasuredAndDrawnWithChineseGlyphs) {
  Watchdog dog;
  Bitmap canvas(400, 100);
  Graphics g(&canvas);
  g.Clear(Color(255, 255, 255));
  Font font(u"Arial", 24, FontStyleRegular, UnitPixel);
  StringFormat format;
  format.SetAlignment(StringAlignmentCenter);
  format.SetLineAlignment(StringAlignmentCenter);
  RectF box;
  ASSERT_EQ(g.MeasureString(u"正品保障", -1, &font, RectF(0, 0, 400, 100), &format, &box), Ok);
  EXPECT_GT(box.Height, 24);
  EXPECT_LT(box.Height, 50);
  EXPECT_GT(box.Width, 80);  // four CJK glyphs, not four missing-glyph boxes of a Latin font
  RectF two;
  g.MeasureString(u"正品保障 正品保障 正品保障 正品保障", -1, &font, RectF(0, 0, 150, 100), &format, &two);
  EXPECT_GT(two.Height, box.Height * 1.5f);  // wrapped
  SolidBrush black(Color(0, 0, 0));
  ASSERT_EQ(g.DrawString(u"正品保障", -1, &font, RectF(0, 0, 400, 100), &format, &black), Ok);
  // Ink around the centre, none at the corners.
  int dark = 0;
  for (int x = 150; x < 250; ++x)
    for (int y = 35; y < 65; ++y) dark += PixelAt(canvas, x, y).GetR() < 100;
  EXPECT_GT(dark, 50);
  EXPECT_EQ(PixelAt(canvas, 5, 5).GetValue(), Color::White);
  EXPECT_EQ(PixelAt(canvas, 394, 94).GetValue(), Color::White);
}

TEST_F(ImagingTest, GifFramesDelaysAndLoopCount) {
  Watchdog dog;
  Bitmap first(6, 8), second(6, 8);
  Graphics(&first).Clear(Color(255, 0, 0));
  Graphics(&second).Clear(Color(0, 0, 255));
  int32_t delays[2] = {0, 24000};
  PropertyItem delay{PropertyTagFrameDelay, 8, PropertyTagTypeLong, delays};
  int16_t loop = 1;
  PropertyItem loops{PropertyTagLoopCount, 2, PropertyTagTypeShort, &loop};
  first.SetPropertyItem(&delay);
  first.SetPropertyItem(&loops);
  CLSID gif;
  ASSERT_GE(GetEncoderClsid(u"image/gif", &gif), 0);
  LONG flag = EncoderValueMultiFrame;
  EncoderParameters params{1, {{EncoderSaveFlag, 1, EncoderParameterValueTypeLong, &flag}}};
  ASSERT_EQ(first.Save(W(Path("a.gif")).c_str(), &gif, &params), Ok);
  flag = EncoderValueFrameDimensionTime;
  ASSERT_EQ(first.SaveAdd(&second, &params), Ok);
  flag = EncoderValueFlush;
  ASSERT_EQ(first.SaveAdd(&params), Ok);

  VipsImage* all = vips_image_new_from_file(Path("a.gif").c_str(), "n", -1, nullptr);
  ASSERT_NE(all, nullptr);
  EXPECT_EQ(vips_image_get_n_pages(all), 2);
  EXPECT_EQ(vips_image_get_page_height(all), 8);
  int* ms = nullptr;
  int n = 0;
  ASSERT_EQ(vips_image_get_array_int(all, "delay", &ms, &n), 0);
  ASSERT_EQ(n, 2);
  EXPECT_EQ(ms[0], 0);
  EXPECT_EQ(ms[1], 240000);
  g_object_unref(all);
  // The NETSCAPE2.0 block carries the count 1.
  std::ifstream in(Path("a.gif"), std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  size_t at = bytes.find("NETSCAPE2.0");
  ASSERT_NE(at, std::string::npos);
  EXPECT_EQ(bytes[at + 11], 3);
  EXPECT_EQ(bytes[at + 12], 1);
  EXPECT_EQ(static_cast<uint8_t>(bytes[at + 13]) | (static_cast<uint8_t>(bytes[at + 14]) << 8), 1);
}

// libvips' idle workers wait for their next task without a time limit: the timed wait libvips
// finds through the dynamic linker is the picture layer's, so no worker leaves its thread set
// while a task is being handed to it.
TEST(LibvipsIdleWorkersTest, TheTimedWaitLibvipsFindsWaitsForTheSemaphore) {
  Watchdog dog;
  using TimedDown = int (*)(VipsSemaphore*, gint64);
  auto found = reinterpret_cast<TimedDown>(dlsym(RTLD_DEFAULT, "vips_semaphore_down_timeout"));
  void* library = dlopen("libvips.so.42", RTLD_LAZY | RTLD_NOLOAD);
  ASSERT_NE(nullptr, library);
  ASSERT_NE(nullptr, found);
  EXPECT_NE(reinterpret_cast<void*>(found), dlsym(library, "vips_semaphore_down_timeout"));
  dlclose(library);

  VipsSemaphore idle;
  vips_semaphore_init(&idle, 0, const_cast<char*>("idle"));
  std::atomic<int> result{-2};
  std::thread worker([&] { result = found(&idle, 1000); });  // libvips' idle wait, 1 ms here
  usleep(QuietMs(200) * 1000);
  EXPECT_EQ(-2, result.load()) << "the wait ran out";
  vips_semaphore_up(&idle);  // a task comes
  worker.join();
  EXPECT_EQ(0, result.load());
  vips_semaphore_destroy(&idle);
}

}  // namespace
