// The folder chooser of each local picture tool says what the tool does to the folder's
// pictures: the 1:1 and 3:4 tools pad them, only the watermark tools watermark them.
#include "pictures/tests/PictureToolsFixture.h"

#include <memory>

#include "pictures/ImageMarkWaterDlg.h"
#include "pictures/ImageSize211Dlg.h"
#include "pictures/ImageSize234Dlg.h"
#include "pictures/MarkWaterImgDirDlg.h"
#include "platform/user/tests/UserTestSupport.h"

namespace picture_tools_fixture {
namespace picture_folder_title_test {

class PictureFolderTitleTest : public PictureToolsTest {
 protected:
  PictureFolderTitleTest() : PictureToolsTest("merchora-folder-title-") {}
};

TEST_F(PictureFolderTitleTest, EachToolsFolderChooserNamesItsWork) {
  Watchdog dog;
  const struct {
    int tool;
    int button;
    const char16_t* title;
  } cases[] = {
      {0, IDC_TOOL_ADD_FOLDER, u"请选择要变更为1：1的图片文件夹"},
      {1, IDC_TOOL_ADD_FOLDER, u"请选择要变更为3：4的图片文件夹"},
      {2, IDC_TOOL_ADD_FOLDER, u"请选择要加水印的图片文件夹"},
      {3, IDC_TOOL_ADD_DIR, u"请选择要加水印的图片文件夹"},
  };
  for (const auto& c : cases) {
    std::unique_ptr<CDialog> dlg;
    UINT id = IDD_IMAGESIZE_DLG;
    if (c.tool == 0) dlg = std::make_unique<CImageSize211Dlg>();
    if (c.tool == 1) dlg = std::make_unique<CImageSize234Dlg>();
    if (c.tool == 2) dlg = std::make_unique<CImageMarkWaterDlg>(), id = IDD_IMAGEMARKWATER_DLG;
    if (c.tool == 3) dlg = std::make_unique<CMarkWaterImgDirDlg>(), id = IDD_MARKWATERIMGDIR_DLG;
    ASSERT_TRUE(dlg->Create(id));
    chooserTitles.clear();
    Click(*dlg, c.button);  // cancelled: nothing added
    EXPECT_EQ(chooserTitles, std::vector<std::u16string>{c.title}) << c.tool;
    dlg->DestroyWindow();
  }
}

}  // namespace picture_folder_title_test
}  // namespace picture_tools_fixture
