#pragma once
// What the tests of the picture tools share: a scratch program folder with the account's
// system database registered as the program's, small pictures made there, the message boxes
// and file choosers answered by hooks, and dialogs driven by their buttons.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "foundation/CodePage.h"
#include "foundation/tests/ScratchProgramDir.h"
#include "pictures/ImageHelper.h"
#include "platform/shell/FileDialog.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/UiApp.h"
#include "platform/ui/UiTesting.h"
#include "platform/ui/Wnd.h"
#include "store/LocalDB.h"
#include "store/StoreHost.h"
#include "tests/support/TestWaits.h"

namespace picture_tools_fixture {

class PictureToolsTest : public ScratchProgramDirTest {
 protected:
  explicit PictureToolsTest(const char* prefix) : ScratchProgramDirTest(prefix) {}
  static void SetUpTestSuite() { UiTestInitialize(); }
  void SetUp() override {
    ScratchProgramDirTest::SetUp();
    ASSERT_EQ(db.OpenSystemDB((dir_ + "tbsystem312.db").c_str()), 1);
    SetStoreLocalDB(&db);
    UiSetMessageBoxHook([this](HWND, const CString& text, const CString&, UINT) {
      boxes.push_back(text.GetString());
      return IDOK;
    });
    SetFileChooserHook([this](const FileChooserRequest& r, FileChooserAnswer* a) {
      chooserTitles.push_back(r.title);
      if (chooserAnswers.empty()) return false;
      std::vector<std::string> answer = chooserAnswers.front();
      chooserAnswers.erase(chooserAnswers.begin());
      for (const std::string& gbk : answer) {
        CStringW wide = ToWideString(CString(gbk.c_str()));
        a->paths.push_back(std::u16string(wide.GetString()));
      }
      return !answer.empty();
    });
  }
  void TearDown() override {
    UiSetModalDialogHook(nullptr);
    UiSetMessageBoxHook(nullptr);
    SetFileChooserHook(nullptr);
    SetStoreLocalDB(nullptr);
    db.CloseSystemDB();
    ScratchProgramDirTest::TearDown();
  }

  // A path below the scratch folder (the relative part is a literal, so GBK already).
  std::string Gbk(const std::string& relative) const { return dir_ + relative; }
  static std::string Utf8(const std::string& gbk) { return AnsiToUtf8String(CString(gbk.c_str())).GetString(); }
  static std::string Bytes(const std::string& gbk) { return ReadWhole(Utf8(gbk)); }
  static bool Exists(const std::string& gbk) { return std::filesystem::exists(Utf8(gbk)); }
  static void Write(const std::string& gbk, const std::string& bytes) {
    std::ofstream(Utf8(gbk), std::ios::binary) << bytes;
  }
  void Folder(const std::string& relative) const { std::filesystem::create_directories(Utf8(Gbk(relative))); }
  // A picture of w x h in the colour with a darker block in its middle; PNG by the name's
  // extension, else JPEG.
  static std::string Picture(const std::string& gbk, int w, int h,
                             Gdiplus::Color ground = Gdiplus::Color(235, 228, 215)) {
    Gdiplus::Bitmap b(w, h);
    Gdiplus::Graphics g(&b);
    g.Clear(ground);
    Gdiplus::SolidBrush body(Gdiplus::Color(255, ground.GetR() / 2, ground.GetG() / 2, ground.GetB() / 2));
    g.FillRectangle(&body, w / 4, h / 4, w / 2, h / 2);
    if (gbk.size() > 4 && gbk.compare(gbk.size() - 4, 4, ".png") == 0) {
      Gdiplus::CLSID png;
      Gdiplus::GetEncoderClsid(u"image/png", &png);
      EXPECT_EQ(b.Save(ToWideString(CString(gbk.c_str())).GetString(), &png), Gdiplus::Ok);
    } else {
      SaveBitmapAsJpegFile(&b, gbk.c_str());
    }
    return gbk;
  }
  static std::string Size(const std::string& gbk) {
    int w = 0, h = 0;
    GetImageDimensions(gbk.c_str(), w, h);
    return std::to_string(w) + "x" + std::to_string(h);
  }
  // The names in a folder below the scratch folder, sorted.
  std::vector<std::string> Names(const std::string& relative) const {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(Utf8(Gbk(relative))))
      names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  static void Click(CWnd& dlg, int id) {
    dlg.SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(::GetDlgItem(dlg.m_hWnd, id)));
  }
  static std::string Text(CWnd& dlg, int id) {
    CString text;
    dlg.GetDlgItemText(id, text);
    return text.GetString();
  }

  CLocalDB db;
  std::vector<std::string> boxes;
  std::vector<std::u16string> chooserTitles;
  // One answer per chooser shown, in order (an empty one cancels).
  std::vector<std::vector<std::string>> chooserAnswers;
};

}  // namespace picture_tools_fixture
