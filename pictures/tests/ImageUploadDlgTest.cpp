// Dialog 1272 (local pictures into the picture space) against the fake marketplace: the
// category chosen first, each row's result and address, a missing file, the export's bytes
// (quotes in a name doubled; nothing uploaded gives the header only), and a press of the
// start button during the run, after which the remaining files still go but a transient
// refusal is no longer repeated.
#include "service/tests/AccountFixture.h"

#include <filesystem>
#include <fstream>

#include "foundation/CodePage.h"
#include "pictures/ImageHelper.h"
#include "pictures/ImageUploadDlg.h"
#include "pictures/PictureCategorySelectDlg.h"
#include "pictures/tests/FakePicturesHost.h"
#include "platform/shell/FileDialog.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/UiApp.h"
#include "platform/ui/UiTesting.h"
#include "platform/user/tests/UserTestSupport.h"
#include "tests/fakes/FakePictureSpaceMethods.h"
#include "tests/support/TestWaits.h"

namespace image_upload_dlg_test {

namespace {

namespace fs = std::filesystem;

class ImageUploadDlgTest : public AccountTest {
 protected:
  static void SetUpTestSuite() { UiTestInitialize(); }
  void SetUp() override {
    AccountTest::SetUp();
    Service();
    host.service = service.get();
    SetPicturesHost(&host);
    space.SetCategories({{"104", U8(u8"冬季"), "0"}});
    fs::create_directories(dir_ + "pics");
    UiSetMessageBoxHook([this](HWND, const CString& text, const CString&, UINT) {
      boxes.push_back(text.GetString());
      return IDOK;
    });
    // The category picker: cancelled while `category` is empty, else confirmed with it.
    UiSetModalDialogHook([this](CDialog* d) {
      auto* picker = dynamic_cast<CPictureCategorySelectDlg*>(d);
      if (!picker) return;
      ++pickers;
      picker->m_strCategoryId = category.c_str();
      picker->EndDialog(category.empty() ? IDCANCEL : IDOK);
    });
  }
  void TearDown() override {
    UiSetModalDialogHook(nullptr);
    UiSetMessageBoxHook(nullptr);
    SetFileChooserHook(nullptr);
    SetPicturesHost(nullptr);
    AccountTest::TearDown();
  }

  // A small JPEG in the pictures folder; its path.
  std::string Picture(const std::string& name) {
    std::string path = dir_ + "pics/" + name;
    Gdiplus::Bitmap b(30, 30);
    Gdiplus::Graphics(&b).Clear(Gdiplus::Color(90, 160, 200));
    SaveBitmapAsJpegFile(&b, path.c_str());
    return path;
  }
  void Open(CImageUploadDlg& dlg, const std::vector<std::string>& files) {
    ASSERT_TRUE(dlg.Create(IDD_IMAGEUPLOADDLG));
    for (const std::string& f : files) dlg.AddFile(f.c_str());
  }
  static void Start(CImageUploadDlg& dlg) { dlg.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_UPLOAD_START, BN_CLICKED)); }
  static bool Finished(CImageUploadDlg& dlg) {
    return UiPumpUntil([&] { return dlg.GetRunState() == CPictureBatchDlg::kFinished; }, kEventWaitMs);
  }
  static std::string Cell(CImageUploadDlg& dlg, int row, int column) {
    return dlg.GetFileList().GetItemText(row, column).GetString();
  }
  static std::string Utf16Le(const std::string& gbk) {
    CStringW wide = ToWideString(CString(gbk.c_str()));
    std::string bytes;
    for (int i = 0; i < wide.GetLength(); ++i) {
      bytes += static_cast<char>(wide[i] & 0xFF);
      bytes += static_cast<char>((wide[i] >> 8) & 0xFF);
    }
    return bytes;
  }
  static std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  picture_test_host::FakePicturesHost host;
  fakes::FakePictureSpaceMethods space{gateway};
  std::vector<std::string> boxes;
  std::string category = "104";
  int pickers = 0;
};

const char kHeader[] = "图片路径\t文件名称\t图片链接\t\n";

TEST_F(ImageUploadDlgTest, EachFileGetsItsAddressOrItsReasonAndTheExportListsTheUploaded) {
  Watchdog dog;
  std::string first = Picture("q\"1.jpg"), third = Picture("c.d.jpg");
  std::string missing = dir_ + "pics/missing.jpg";
  CImageUploadDlg dlg;
  Open(dlg, {first, missing, third});
  CString caption;
  dlg.GetWindowText(caption);
  EXPECT_EQ(caption, "本地图片批量上传到淘宝图片空间");

  // A cancelled picker starts nothing.
  category.clear();
  Start(dlg);
  EXPECT_EQ(dlg.GetRunState(), CPictureBatchDlg::kIdle);
  EXPECT_TRUE(space.Uploads().empty());

  // The first upload meets the platform's call limit once (nothing was made) and is repeated.
  category = "104";
  gateway.PushFault([] {
    auto f = fakes::GatewayFault::CallLimited();
    f.method = "taobao.picture.upload";
    return f;
  }());
  Start(dlg);
  ASSERT_TRUE(Finished(dlg));
  EXPECT_EQ(pickers, 2);
  CString text;
  dlg.GetDlgItemText(IDC_UPLOAD_START, text);
  EXPECT_EQ(text, "完成上传");
  ASSERT_EQ(space.Uploads().size(), 2u);
  EXPECT_EQ(space.Uploads()[0].categoryId, "104");
  EXPECT_EQ(Cell(dlg, 0, 3), "上传成功");
  EXPECT_EQ(Cell(dlg, 1, 3), missing + "文件不存在");
  EXPECT_EQ(Cell(dlg, 2, 3), "上传成功");
  EXPECT_EQ(Cell(dlg, 1, 4), "");
  for (int row = 0; row < 3; ++row) EXPECT_EQ(Cell(dlg, row, 2).size(), 19u) << row;
  std::string url1 = Cell(dlg, 0, 4), url3 = Cell(dlg, 2, 4);
  EXPECT_EQ(url1.rfind("https://img.fake.example/space/", 0), 0u) << url1;
  EXPECT_NE(url1, url3);

  // The export: rows 1 and 3, a quote inside a cell doubled.
  std::string quotedFirst = first;
  quotedFirst.replace(quotedFirst.find('"'), 1, "\"\"");
  std::string expected = "\xFF\xFE" + Utf16Le(std::string(kHeader) + "\"" + quotedFirst + "\"\t\"q\"\"1\"\t\"" + url1 +
                                               "\"\t\n\"" + third + "\"\t\"c.d\"\t\"" + url3 + "\"\t\n");
  SetFileChooserHook([&](const FileChooserRequest& r, FileChooserAnswer* a) {
    EXPECT_EQ(r.title, u"导出csv文件");
    a->paths.push_back(std::u16string(ToWideString(CString((dir_ + "links.csv").c_str())).GetString()));
    return true;
  });
  dlg.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_UPLOAD_EXPORT, BN_CLICKED));
  EXPECT_EQ(boxes, std::vector<std::string>{"导出文件完成!"});
  EXPECT_EQ(Read(dir_ + "links.csv"), expected);
  dlg.ShowWindow(SW_SHOW);
  UiPumpFor(50);
  UiTestSavePng(dlg.m_hWnd, "image_upload_after_run");
  dlg.DestroyWindow();

  // Nothing uploaded: the byte-order mark and the header only.
  CImageUploadDlg idle;
  Open(idle, {first});
  EXPECT_EQ(idle.WriteExport((dir_ + "none.csv").c_str()), 1);
  EXPECT_EQ(Read(dir_ + "none.csv"), "\xFF\xFE" + Utf16Le(kHeader));
  EXPECT_EQ(idle.WriteExport((dir_ + "no/such/folder.csv").c_str()), -1);
  idle.DestroyWindow();
}

TEST_F(ImageUploadDlgTest, StartDuringTheRunStopsOnlyTheRepetitions) {
  Watchdog dog;
  std::vector<std::string> files = {Picture("a.jpg"), Picture("b.jpg"), Picture("c.jpg")};
  // The first upload stays on its way until the second press; the second meets the platform's
  // call limit, which would repeat it but for the press.
  auto held = fakes::GatewayFault::Of(fakes::GatewayFault::Kind::Held);
  held.method = "taobao.picture.upload";
  auto busy = fakes::GatewayFault::CallLimited();
  busy.method = "taobao.picture.upload";
  gateway.PushFault(held);
  gateway.PushFault(busy);
  CImageUploadDlg dlg;
  Open(dlg, files);
  Start(dlg);
  ASSERT_TRUE(UiPumpUntil([&] { return dlg.GetRunState() == CPictureBatchDlg::kRunning; }, kEventWaitMs));
  ASSERT_TRUE(UiPumpUntil([&] { return gateway.HeldCount() == 1; }, kEventWaitMs));
  Start(dlg);  // during the run: the event, not the end
  gateway.ReleaseHeld();
  ASSERT_TRUE(Finished(dlg));
  EXPECT_EQ(Cell(dlg, 0, 3), "上传成功");
  EXPECT_NE(Cell(dlg, 1, 3), "上传成功");
  EXPECT_FALSE(Cell(dlg, 1, 3).empty());
  EXPECT_EQ(Cell(dlg, 2, 3), "上传成功");
  EXPECT_EQ(space.Uploads().size(), 2u);
  EXPECT_EQ(Sent("taobao.picture.upload").size(), 3u);  // the busy one was not repeated
  dlg.DestroyWindow();
}

}  // namespace

}  // namespace image_upload_dlg_test

namespace image_upload_dlg_test {
namespace {

TEST_F(ImageUploadDlgTest, AFolderLendsNoFileItsLinksLeadTo) {
  Watchdog dog;
  fs::create_directories(dir_ + "pics/supplier");
  fs::create_directories(dir_ + "private");
  // The seller's own picture: a JPEG with bytes of its own after its end.
  const std::string secret = Read(Picture("supplier/a.jpg")) + "seller's id card";
  std::ofstream(dir_ + "private/id-card.jpg", std::ios::binary) << secret;
  fs::create_symlink("../../private/id-card.jpg", dir_ + "pics/supplier/b.jpg");

  CImageUploadDlg dlg;
  Open(dlg, {});
  dlg.AddFolder((dir_ + "pics/supplier").c_str());
  Start(dlg);
  ASSERT_TRUE(Finished(dlg));
  dlg.DestroyWindow();

  ASSERT_FALSE(space.Uploads().empty());
  for (const auto& upload : space.Uploads())
    EXPECT_FALSE(upload.bytes == secret) << "the private picture went up as " << upload.title;
}

}  // namespace
}  // namespace image_upload_dlg_test
