// The anti-theft options dialog (271) and the watermark test dialog (273), driven by
// messages, their boxes answered by the hook and their file choosers by the chooser hook.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "foundation/CodePage.h"
#include "pictures/BuildImgTestDlg.h"
#include "pictures/BuildItemGifParamDlg.h"
#include "pictures/ImageHelper.h"
#include "platform/base/FileApi.h"
#include "platform/base/Profile.h"
#include "platform/shell/FileDialog.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/UiApp.h"
#include "platform/ui/UiTesting.h"
#include "platform/user/tests/UserTestSupport.h"

namespace watermark_dialogs_test {

using namespace Gdiplus;

namespace {

namespace fs = std::filesystem;

// Gives each test a scratch folder named after the process id and replaces the two things that
// would wait for a user. The box hook records text and caption and answers OK. The chooser hook
// records the title and hands out the queued answers in order.
class WatermarkDialogsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { UiTestInitialize(); }
  void SetUp() override {
    m_dir = fs::temp_directory_path() / ("watermark_dialogs_" + std::to_string(::getpid()));
    fs::create_directories(m_dir);
    // The settings file is expected beside the module, so this override puts it in the scratch
    // folder, where Ini() looks for it.
    SetModuleFileNameOverride((m_dir / "merchora").string().c_str());
    UiSetMessageBoxHook([this](HWND, const CString& text, const CString& caption, UINT) {
      m_boxes.push_back(text.GetString());
      m_captions.push_back(caption.GetString());
      return IDOK;
    });
    SetFileChooserHook([this](const FileChooserRequest& r, FileChooserAnswer* a) {
      m_chooserTitles.push_back(r.title);
      // An empty queue plays the user cancelling. The title is recorded before this, so cancelled
      // choosers count in m_chooserTitles too.
      if (m_chooserAnswers.empty()) return false;
      std::string gbk = m_chooserAnswers.front();
      m_chooserAnswers.erase(m_chooserAnswers.begin());
      // The tests hold paths as GBK bytes while the chooser answers in UTF-16, hence the step
      // through the wide string.
      CStringW wide = ToWideString(CString(gbk.c_str()));
      a->paths = {std::u16string(wide.GetString())};
      return true;
    });
  }
  void TearDown() override {
    // Both hooks capture this fixture, so they must be gone before it is.
    UiSetMessageBoxHook(nullptr);
    SetFileChooserHook(nullptr);
    SetModuleFileNameOverride(nullptr);
    fs::remove_all(m_dir);
  }
  std::string Ini() const { return (m_dir / "tbplugbuildimg.ini").string(); }
  std::string Read(const char* key) const {
    char value[4096] = {};
    GetPrivateProfileString("param", key, "<none>", value, sizeof value, Ini().c_str());
    return value;
  }
  // Sends what a real button sends its parent: the id in the low word, BN_CLICKED in the high
  // word, the control's handle in lParam. SendMessage returns only after the handler has run, so
  // results can be checked at once.
  static void Click(CWnd& dlg, int id) {
    dlg.SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(::GetDlgItem(dlg.m_hWnd, id)));
  }
  // Reads the control's own style bit. IsWindowVisible would also ask the parent, and would say no
  // for every control while the dialog itself is still hidden.
  static bool Visible(CWnd& dlg, int id) {
    return (::GetWindowLong(::GetDlgItem(dlg.m_hWnd, id), GWL_STYLE) & WS_VISIBLE) != 0;
  }
  // A path below the scratch folder; the relative part is a literal, so GBK already.
  std::string Gbk(const std::string& gbkRelative) const { return m_dir.string() + "/" + gbkRelative; }
  // The standard library takes UTF-8 names here, so the GBK path is converted first; Photo and
  // Mark pass GBK on as it is.
  void MakeFolder(const std::string& gbkRelative) const { fs::create_directories(Utf8(Gbk(gbkRelative))); }
  static std::string Utf8(const std::string& gbk) { return AnsiToUtf8String(CString(gbk.c_str())).GetString(); }
  // A product-like picture: a soft gradient with a darker "product" in the middle.
  std::string Photo(const std::string& gbkPath, int w, int h) {
    Bitmap b(w, h);
    Graphics g(&b);
    g.Clear(Color(235, 228, 215));
    SolidBrush shade(Color(255, 200, 190, 175));
    // Eight bands rise from the bottom to the middle. With h = 600 the first starts at 600 - 37 =
    // 563 and the last at 600 - 300 = 300, each 18 high.
    for (int i = 0; i < 8; ++i) g.FillRectangle(&shade, 0, h - (i + 1) * h / 16, w, h / 32);
    SolidBrush body(Color(255, 150, 60, 40)), lid(Color(255, 90, 30, 20));
    g.FillRectangle(&body, w / 3, h / 3, w / 3, h / 2);
    // The lid overhangs the body by 10 on either side: for 600 x 600 the body spans x 200 to 400,
    // the lid 190 to 410.
    g.FillRectangle(&lid, w / 3 - 10, h / 3 - 20, w / 3 + 20, 24);
    SaveBitmapAsJpegFile(&b, gbkPath.c_str());
    return gbkPath;
  }
  // A transparent mark with "正品保障" in red.
  std::string Mark(const std::string& gbkPath, int w, int h) {
    // A new bitmap starts fully transparent and is deliberately not cleared, so only the letters
    // cover the photo.
    Bitmap b(w, h);
    Graphics g(&b);
    SolidBrush red(Color(200, 220, 30, 30));
    Font font(u"Arial", 40, FontStyleBold, UnitPixel);
    StringFormat format;
    format.SetAlignment(StringAlignmentCenter);
    format.SetLineAlignment(StringAlignmentCenter);
    g.DrawString(u"正品保障", -1, &font, RectF(0, 0, static_cast<REAL>(w), static_cast<REAL>(h)), &format, &red);
    CLSID png;
    GetEncoderClsid(u"image/png", &png);
    EXPECT_EQ(b.Save(ToWideString(CString(gbkPath.c_str())).GetString(), &png), Ok);
    return gbkPath;
  }

  fs::path m_dir;
  // The two lists grow together: m_captions[i] belongs to m_boxes[i].
  std::vector<std::string> m_boxes, m_captions;
  std::vector<std::u16string> m_chooserTitles;
  std::vector<std::string> m_chooserAnswers;
};

TEST_F(WatermarkDialogsTest, ParamDialogDefaultsValidationAndSettings) {
  Watchdog dog;
  CBuildItemGifParamDlg dlg;
  // With no settings file yet, the constructor falls back to type 1, which shows below as main
  // pictures ticked and property pictures unticked.
  EXPECT_EQ(dlg.m_nBuildImgType, 1);
  EXPECT_FALSE(dlg.m_bImgReverse);
  EXPECT_TRUE(dlg.m_strWaterFilePath.IsEmpty());
  ASSERT_TRUE(dlg.Create(IDD_BUILDITEMGIFPARAMDLG));
  EXPECT_EQ(dlg.IsDlgButtonChecked(IDC_GIF_MAIN_PICTURES), static_cast<UINT>(BST_CHECKED));
  EXPECT_EQ(dlg.IsDlgButtonChecked(IDC_GIF_PROPERTY_PICTURES), static_cast<UINT>(BST_UNCHECKED));
  EXPECT_EQ(dlg.IsDlgButtonChecked(IDC_GIF_MIRROR), static_cast<UINT>(BST_UNCHECKED));
  EXPECT_EQ(dlg.IsDlgButtonChecked(IDC_GIF_TWO_PICTURES), static_cast<UINT>(BST_UNCHECKED));
  for (int id : {IDC_GIF_TWO_PICTURES, IDC_GIF_SECOND_IS_SOURCE, IDC_GIF_SECOND_IS_FILE, IDC_GIF_SECOND_EDIT,
                 IDC_GIF_SECOND_BROWSE, IDC_GIF_TWO_PICTURES_FRAME})
    EXPECT_FALSE(Visible(dlg, id)) << id;
  EXPECT_TRUE(Visible(dlg, IDC_GIF_MARK_EDIT));

  // Nothing chosen, then no watermark: the two messages in turn, nothing written.
  dlg.CheckDlgButton(IDC_GIF_MAIN_PICTURES, BST_UNCHECKED);
  // The watermark is missing here as well, but the kind of picture is checked first.
  Click(dlg, IDOK);
  dlg.CheckDlgButton(IDC_GIF_PROPERTY_PICTURES, BST_CHECKED);
  Click(dlg, IDOK);
  ASSERT_EQ(m_boxes.size(), 2u);
  EXPECT_EQ(m_boxes[0], "请至少选择一种图片处理操作（主图、颜色图片)");
  EXPECT_EQ(m_boxes[1], "请输入水印图片");
  EXPECT_EQ(m_captions[0], m_captions[1]);  // no title of its own: the system's
  EXPECT_FALSE(fs::exists(Ini()));

  // A watermark chosen through the chooser, its path longer than 260 characters.
  std::string longFolder = std::string(150, 'a') + "/" + std::string(150, 'b');
  // Each name has 150 letters, so no single name is too long, yet the relative folder alone is 150
  // + 1 + 150 = 301 characters.
  fs::create_directories(m_dir / longFolder);
  std::string mark = Gbk(longFolder + "/水印.png");
  // Only the folder exists, not the picture: the dialog is expected to store the path without
  // opening it.
  m_chooserAnswers = {mark};
  Click(dlg, IDC_GIF_MARK_BROWSE);
  ASSERT_EQ(m_chooserTitles.size(), 1u);
  EXPECT_EQ(m_chooserTitles[0], u"选择图片文件");
  dlg.CheckDlgButton(IDC_GIF_MIRROR, BST_CHECKED);
  Click(dlg, IDOK);
  EXPECT_EQ(m_boxes.size(), 2u);
  // Only property pictures are ticked by now, which is stored as 2.
  EXPECT_EQ(Read("buildimgtype"), "2");
  EXPECT_EQ(Read("imgreverse"), "1");
  EXPECT_EQ(Read("mulimg"), "0");
  EXPECT_EQ(Read("brotherimgtype"), "0");
  EXPECT_EQ(Read("waterfilepath"), mark);
  EXPECT_EQ(Read("mulfilepath"), "");
  EXPECT_EQ(dlg.m_strWaterFilePath, CString(mark.c_str()));
  EXPECT_FALSE(dlg.m_bMulImg);
  // The next dialog starts from what was stored.
  CBuildItemGifParamDlg again;
  // No window is created for this one: the constructor alone must have read the settings.
  EXPECT_EQ(again.m_nBuildImgType, 2);
  EXPECT_TRUE(again.m_bImgReverse);
  EXPECT_FALSE(again.m_bMulImg);
}

TEST_F(WatermarkDialogsTest, ParamDialogPicture) {
  Watchdog dog;
  MakeFolder("水印图片");
  // The settings have to be in place before the dialog is constructed, since that is when they are
  // read.
  WritePrivateProfileString("param", "buildimgtype", "3", Ini().c_str());
  WritePrivateProfileString("param", "waterfilepath", Gbk("水印图片/正品保障水印.png").c_str(), Ini().c_str());
  CBuildItemGifParamDlg dlg;
  ASSERT_TRUE(dlg.Create(IDD_BUILDITEMGIFPARAMDLG));
  dlg.ShowWindow(SW_SHOW);
  UiPumpFor(100);
  UiTestSavePng(dlg.m_hWnd, "build_item_gif_param_dlg");
  CString shown;
  dlg.GetDlgItemText(IDC_GIF_MARK_EDIT, shown);
  EXPECT_EQ(std::string(shown.GetString()), Gbk("水印图片/正品保障水印.png"));
  dlg.DestroyWindow();
}

TEST_F(WatermarkDialogsTest, TestDialogMessagesPreviewAndSave) {
  Watchdog dog;
  MakeFolder("宝贝");
  std::string photo = Photo(Gbk("宝贝/茶壶.jpg"), 600, 600);
  std::string mark = Mark(Gbk("宝贝/正品保障.png"), 600, 600);
  CBuildImgTestDlg dlg;
  ASSERT_TRUE(dlg.Create(IDD_BUILDIMGTESTDLG));
  // Missing paths: the source is asked for first.
  for (int id : {IDC_TEST_PREVIEW, IDC_TEST_SAVE, IDC_TEST_SHOW_SOURCE, IDC_TEST_SHOW_MARK}) Click(dlg, id);
  // Preview, save and show source all stop at the missing source; only show mark goes straight to
  // the watermark.
  std::vector<std::string> want = {"请选择原图", "请选择原图", "请选择原图", "请选择水印图片"};
  EXPECT_EQ(m_boxes, want);
  // Taken in order: the source browse gets the photo, the later mark browse gets the mark.
  m_chooserAnswers = {photo, mark};
  Click(dlg, IDC_TEST_SOURCE_BROWSE);
  m_boxes.clear();
  Click(dlg, IDC_TEST_PREVIEW);
  EXPECT_EQ(m_boxes, std::vector<std::string>{"请选择水印图片"});
  Click(dlg, IDC_TEST_MARK_BROWSE);
  CString text;
  dlg.GetDlgItemText(IDC_TEST_MARK_EDIT, text);
  EXPECT_EQ(std::string(text.GetString()), mark);
  Click(dlg, IDC_TEST_PREVIEW);
  dlg.ShowWindow(SW_SHOW);
  UiPumpFor(150);
  UiTestSavePng(dlg.m_hWnd, "build_img_test_dlg_preview");

  // Save: cancelled writes nothing; chosen writes the composition as JPEG.
  std::string out = Gbk("宝贝/合成.png");
  // Both queued answers are used up, so this chooser is cancelled.
  Click(dlg, IDC_TEST_SAVE);
  EXPECT_FALSE(fs::exists(Utf8(out)));
  m_chooserAnswers = {out};
  dlg.CheckDlgButton(IDC_TEST_MIRROR, BST_CHECKED);
  Click(dlg, IDC_TEST_SAVE);
  EXPECT_EQ(m_chooserTitles.back(), u"保存图片文件");
  int w = 0, h = 0;
  GetImageDimensions(out.c_str(), w, h);
  EXPECT_EQ(w, 600);
  EXPECT_EQ(h, 600);
  std::ifstream saved(Utf8(out), std::ios::binary);
  char head[3] = {};
  saved.read(head, 3);
  // These are the opening bytes of a JPEG, although the chosen name ends in .png: the name does
  // not decide the format.
  EXPECT_EQ(std::string(head, 3), "\xFF\xD8\xFF");
  // The one box left is the request for a watermark from the first preview after the list was
  // cleared.
  EXPECT_EQ(m_boxes.size(), 1u);  // no message after saving
  dlg.DestroyWindow();
}

}  // namespace

}  // namespace watermark_dialogs_test
