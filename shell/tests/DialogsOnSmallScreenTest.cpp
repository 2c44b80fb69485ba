// The dialogs a seller meets in the day the offscreen check walks, opened on a small screen
// (1024 x 768, the work area the whole screen) over a window near the screen's bottom, as the
// batch editor or a task window may stand: each opens inside the work area, its buttons on the
// screen. Pictures of each as it opened.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "autoservices/AutoSpeedShelfDlg.h"
#include "autoservices/IntelligentGoodsListTimeDlg.h"
#include "csvexchange/ExportCSVDlg.h"
#include "csvexchange/ImportCSVDlg.h"
#include "foundation/tests/ScratchProgramDir.h"
#include "itemlists/DownloadGoodsDlg.h"
#include "pictures/ImageSize211Dlg.h"
#include "pictures/ImageUploadDlg.h"
#include "pictures/PictureCategorySelectDlg.h"
#include "platform/ui/Drawing.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/UiApp.h"
#include "platform/ui/UiTesting.h"
#include "platform/user/tests/UserTestSupport.h"
#include "publishing/PlugLieBianDlg.h"
#include "shell/LoginDialogs.h"
#include "shell/MerchoraApp.h"
#include "store/LocalDB.h"

namespace dialogs_on_small_screen_test {

namespace {

class Owner : public CFrameWnd {
 public:
  void PostNcDestroy() override {}
};


class DialogsOnSmallScreenTest : public ScratchProgramDirTest {
 protected:
  DialogsOnSmallScreenTest() : ScratchProgramDirTest("merchora_small_screen_") {}
  static void SetUpTestSuite() { UiTestInitialize(1024, 768); }
  void SetUp() override {
    ScratchProgramDirTest::SetUp();
    ASSERT_EQ(db.OpenSystemDB((dir_ + "tbsystem312.db").c_str()), 1);
    ASSERT_EQ(db.OpenUserDB((dir_ + "userm312.db").c_str()), 1);
    app.SetLocalDB(&db);
    UiSetMessageBoxHook([](HWND, const CString&, const CString&, UINT) { return IDOK; });
    ASSERT_TRUE(owner.Create(nullptr, "批量编辑宝贝", WS_OVERLAPPEDWINDOW, CRect(112, 300, 912, 768)));
    owner.ShowWindow(SW_SHOWNORMAL);
  }
  void TearDown() override {
    UiSetModalDialogHook(nullptr);
    UiSetMessageBoxHook(nullptr);
    owner.DestroyWindow();
    db.CloseUserDB();
    db.CloseSystemDB();
    ScratchProgramDirTest::TearDown();
  }
  CLocalDB db;
  CMerchoraApp app;
  Owner owner;
};

}  // namespace

TEST_F(DialogsOnSmallScreenTest, EachOpensInsideTheWorkArea) {
  Watchdog dog;
  RECT work{};
  ASSERT_TRUE(::SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0));
  ASSERT_EQ(UiTestRectText(work), "0,0-1024,768");
  const struct {
    const char* picture;
    std::function<std::unique_ptr<CDialog>(CWnd*)> make;
  } dialogs[] = {
      {"small_screen_1251", [](CWnd* o) { return std::make_unique<CAppAuthCodeLoginDlg>(o); }},
      {"small_screen_download", [](CWnd* o) { return std::make_unique<CDownloadGoodsDlg>(o); }},
      {"small_screen_custom_export", [](CWnd* o) { return std::make_unique<CExportCSVDlg>(o); }},
      {"small_screen_custom_import", [](CWnd* o) { return std::make_unique<CImportCSVDlg>(o); }},
      {"small_screen_picture_square", [](CWnd* o) { return std::make_unique<CImageSize211Dlg>(o); }},
      {"small_screen_picture_upload", [](CWnd* o) { return std::make_unique<CImageUploadDlg>(o); }},
      {"small_screen_picture_category", [](CWnd* o) { return std::make_unique<CPictureCategorySelectDlg>(o); }},
      {"small_screen_list_time_plan", [](CWnd* o) { return std::make_unique<CIntelligentGoodsListTimeDlg>(o); }},
      {"small_screen_fast_relist_settings", [](CWnd* o) { return std::make_unique<CAutoSpeedShelfDlg>(o); }},
      {"small_screen_fission", [](CWnd* o) { return std::make_unique<CPlugLieBianDlg>(o); }},
  };
  for (const auto& d : dialogs) {
    SCOPED_TRACE(d.picture);
    std::unique_ptr<CDialog> dialog = d.make(&owner);
    RECT shown{};
    std::string outside;
    UiSetModalDialogHook([&](CDialog* open) {
      ::GetWindowRect(open->m_hWnd, &shown);
      // Every visible control lies on the screen: a button below the screen cannot be pressed.
      for (HWND c = ::GetWindow(open->m_hWnd, GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT)) {
        RECT r{};
        ::GetWindowRect(c, &r);
        if (::IsWindowVisible(c) && r.right > r.left && !UiTestRectInside(r, work)) outside += " " + UiTestRectText(r);
      }
      UiTestSavePng(open->m_hWnd, d.picture);
      open->EndDialog(IDCANCEL);
    });
    dialog->DoModal();
    UiSetModalDialogHook(nullptr);
    EXPECT_TRUE(UiTestRectInside(shown, work)) << UiTestRectText(shown);
    EXPECT_GT(shown.right - shown.left, 0);
    EXPECT_EQ(outside, "");
  }
}

}  // namespace dialogs_on_small_screen_test
