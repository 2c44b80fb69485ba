// The picture folder builder (dialog 278) with its keyword dialog (279) and its generation:
// registering, editing and deleting folders in table imgfolder, and the tree of pictures it
// writes below "imagedata/" with and without "buildimg.ini".
#include "pictures/tests/PictureToolsFixture.h"

#include "pictures/ImgFolderBuilder.h"
#include "pictures/ImgFolderTable.h"
#include "pictures/InputEditUpdateDlg.h"
#include "platform/base/Profile.h"
#include "platform/user/tests/UserTestSupport.h"

namespace picture_tools_fixture {
namespace img_folder_builder_test {

namespace {

class ImgFolderBuilderTest : public PictureToolsTest {
 protected:
  ImgFolderBuilderTest() : PictureToolsTest("img_folder_builder_") {}

  // The list's rows as "id|name|type|keywords|path".
  static std::vector<std::string> Rows(CImgFolderBuilder& builder) {
    std::vector<std::string> rows;
    CListCtrl& list = builder.GetFolderList();
    for (int i = 0; i < list.GetItemCount(); ++i) {
      std::string row;
      for (int c = 0; c < 5; ++c) row += std::string(c ? "|" : "") + list.GetItemText(i, c).GetString();
      rows.push_back(row);
      EXPECT_EQ(std::to_string(list.GetItemData(i)), list.GetItemText(i, 0).GetString());
    }
    return rows;
  }
  std::vector<std::string> TableRows() {
    std::vector<std::string> rows;
    for (const ImgFolderRow& r : CImgFolderTable::ReadRows())
      rows.push_back(std::to_string(r.id) + "|" + r.foldername.GetString() + "|" + r.subname.GetString() + "|" +
                     r.folderpath.GetString() + "|" + std::to_string(r.type));
    return rows;
  }
  static void Select(CImgFolderBuilder& builder, int row) {
    builder.GetFolderList().SetItemState(row, LVIS_SELECTED, LVIS_SELECTED);
  }
  // A row with the id given, as an earlier session of the builder would have left it.
  void Register(int id, const std::string& relative, int type) {
    CImgFolderTable::CreateIfMissing();
    std::string name = relative.substr(relative.find_last_of('/') + 1);
    CString sql;
    sql.Format("insert into imgfolder(id,foldername,subname,folderpath,type) values(%d,'%s','%s','%s',%d);", id,
               name.c_str(), name.c_str(), Gbk(relative).c_str(), type);
    ASSERT_EQ(db.SystemExecDML(sql), 1);
  }
  // Runs the generation through button 1772; the progress dialog is pictured when named.
  void Compose(const char* picture) {
    CImgFolderBuilder builder;
    ASSERT_TRUE(builder.Create(IDD_IMGFOLDERBUILDER_DLG));
    bool shown = false;
    UiSetModalDialogHook([&](CDialog* work) {
      shown = true;
      if (!picture) return;
      UiPumpUntil([&] { return !Text(*work, IDC_PROGRESS_STATUS).empty(); }, kEventWaitMs);
      UiTestSavePng(work->m_hWnd, picture);
    });
    Click(builder, IDC_IMGFOLDER_COMPOSE);
    UiSetModalDialogHook(nullptr);
    EXPECT_TRUE(shown);
    builder.DestroyWindow();
  }
  static Gdiplus::Color PixelOf(const std::string& gbk, int x, int y) {
    std::unique_ptr<Gdiplus::Bitmap> b(LoadImageFile(gbk.c_str()));
    Gdiplus::Color c;
    b->GetPixel(x, y, &c);
    return c;
  }
  static bool Reddish(const Gdiplus::Color& c) { return c.GetR() > 100 && c.GetG() < 60 && c.GetB() < 60; }
};

}  // namespace

TEST_F(ImgFolderBuilderTest, FoldersAreRegisteredEditedAndDeleted) {
  Watchdog dog;
  Folder("模板/it's");
  Folder("产品/红");
  CImgFolderBuilder builder;
  ASSERT_TRUE(builder.Create(IDD_IMGFOLDERBUILDER_DLG));
  EXPECT_TRUE(Rows(builder).empty());
  chooserAnswers = {{Gbk("模板/it's")}, {Gbk("产品/红")}, {}};
  Click(builder, IDC_IMGFOLDER_ADD_TEMPLATE);
  Click(builder, IDC_IMGFOLDER_ADD_PRODUCT);
  Click(builder, IDC_IMGFOLDER_ADD_PRODUCT);  // cancelled
  EXPECT_EQ(chooserTitles,
            (std::vector<std::u16string>{u"请选择模板的图片文件夹", u"请选择产品的图片文件夹", u"请选择产品的图片文件夹"}));
  // The quote stays in the name; the newest row comes first.
  std::vector<std::string> want = {"2|红|产品|红|" + Gbk("产品/红"), "1|it's|模板|it's|" + Gbk("模板/it's")};
  EXPECT_EQ(Rows(builder), want);
  EXPECT_EQ(TableRows(), (std::vector<std::string>{"1|it's|it's|" + Gbk("模板/it's") + "|1",
                                                   "2|红|红|" + Gbk("产品/红") + "|0"}));

  // Keywords: blank refused, the rest kept without the white space around it.
  std::vector<std::string> labels;
  UiSetModalDialogHook([&](CDialog* shown) {
    auto* input = dynamic_cast<CInputEditUpdateDlg*>(shown);
    ASSERT_NE(input, nullptr);
    labels.push_back(Text(*input, IDC_KEYWORD_LABEL));
    EXPECT_EQ(Text(*input, IDC_KEYWORD_EDIT), "红");
    input->SetDlgItemText(IDC_KEYWORD_EDIT, " \t ");
    Click(*input, IDOK);
    EXPECT_TRUE(input->IsWindowVisible());
    input->SetDlgItemText(IDC_KEYWORD_EDIT, "  红色 , 裙子  ");
    Click(*input, IDOK);
  });
  Click(builder, IDC_IMGFOLDER_KEYWORDS);  // nothing selected: nothing happens
  Select(builder, 0);
  Click(builder, IDC_IMGFOLDER_KEYWORDS);
  UiSetModalDialogHook(nullptr);
  EXPECT_EQ(labels, std::vector<std::string>{"编号：2\r\n文件夹：红\r\n"});
  EXPECT_EQ(boxes, std::vector<std::string>{"请输入关键词"});
  EXPECT_EQ(builder.GetFolderList().GetItemText(0, 3), "红色 , 裙子");
  ImgFolderRow row;
  ASSERT_TRUE(CImgFolderTable::ReadRow(2, row));
  EXPECT_EQ(row.subname, "红色 , 裙子");

  builder.ShowWindow(SW_SHOW);
  UiPumpFor(50);
  UiTestSavePng(builder.m_hWnd, "img_folder_builder");
  // Delete: asks for a selection first, then removes row and record without asking.
  Select(builder, 0);
  builder.GetFolderList().SetItemState(0, 0, LVIS_SELECTED);
  Click(builder, IDC_IMGFOLDER_DELETE);
  EXPECT_EQ(boxes.back(), "请选择要删除的记录");
  Select(builder, 1);
  Click(builder, IDC_IMGFOLDER_DELETE);
  EXPECT_EQ(Rows(builder).size(), 1u);
  EXPECT_EQ(TableRows().size(), 1u);
  EXPECT_EQ(TableRows()[0].substr(0, 2), "2|");
  builder.DestroyWindow();
}

TEST_F(ImgFolderBuilderTest, TheKeywordDialogPicture) {
  Watchdog dog;
  CInputEditUpdateDlg input;
  input.m_strLabel = "编号：7\r\n文件夹：夏季连衣裙\r\n";
  input.m_strKeywords = "连衣裙,雪纺";
  ASSERT_TRUE(input.Create(IDD_INPUTEDITUPDATE_DLG));
  input.ShowWindow(SW_SHOW);
  UiPumpFor(50);
  UiTestSavePng(input.m_hWnd, "input_edit_update_dlg");
  EXPECT_EQ(Text(input, IDC_KEYWORD_EDIT), "连衣裙,雪纺");
  input.DestroyWindow();
}

// Template folder 5 (bg.png, frame.jpg) and product folders 3 and 4 (red.jpg, blue.jpg).
TEST_F(ImgFolderBuilderTest, TheGenerationWritesTheTreeBelowImagedata) {
  Watchdog dog;
  Folder("p/red");
  Folder("p/blue");
  Folder("t/bg");
  Picture(Gbk("p/red/red.jpg"), 40, 40, Gdiplus::Color(220, 20, 20));
  Picture(Gbk("p/blue/blue.jpg"), 30, 20, Gdiplus::Color(20, 20, 220));
  Picture(Gbk("t/bg/bg.png"), 100, 100, Gdiplus::Color(240, 240, 240));
  Picture(Gbk("t/bg/frame.jpg"), 120, 80, Gdiplus::Color(240, 240, 240));
  Register(3, "p/red", 0);
  Register(4, "p/blue", 0);

  // No template: the padded pictures only.
  Compose(nullptr);
  EXPECT_EQ(Names("imagedata"), (std::vector<std::string>{"p3", "p4"}));
  EXPECT_EQ(Names("imagedata/p3"), std::vector<std::string>{"b"});
  EXPECT_EQ(Size(Gbk("imagedata/p3/b/0_red.jpg")), "40x40");
  EXPECT_EQ(Size(Gbk("imagedata/p4/b/0_blue.jpg")), "30x30");

  // The box of "buildimg.ini": the product fitted into (10, 10, 20 x 20).
  Register(5, "t/bg", 1);
  std::string ini = Gbk("buildimg.ini");
  for (const char* key : {"x", "y", "width", "height"})
    WritePrivateProfileString("system", key, *key == 'x' || *key == 'y' ? "10" : "20", ini.c_str());
  Compose("img_folder_builder_work");
  EXPECT_EQ(Names("imagedata/p3"), (std::vector<std::string>{"b", "m5"}));
  EXPECT_EQ(Names("imagedata/p3/m5"), (std::vector<std::string>{"bg_red.jpg", "frame_red.jpg"}));
  EXPECT_EQ(Names("imagedata/p4/m5"), (std::vector<std::string>{"bg_blue.jpg", "frame_blue.jpg"}));
  std::string bgRed = Gbk("imagedata/p3/m5/bg_red.jpg");
  EXPECT_EQ(Size(bgRed), "100x100");
  EXPECT_EQ(Size(Gbk("imagedata/p3/m5/frame_red.jpg")), "120x80");
  EXPECT_FALSE(Reddish(PixelOf(bgRed, 5, 5)));
  EXPECT_TRUE(Reddish(PixelOf(bgRed, 12, 12)));
  EXPECT_FALSE(Reddish(PixelOf(bgRed, 50, 50)));

  // Without the file the box is (0, 0, 380, 380): the product covers the whole template.
  ASSERT_TRUE(std::filesystem::remove(Utf8(ini)));
  Compose(nullptr);
  EXPECT_TRUE(Reddish(PixelOf(bgRed, 90, 90)));
}

// The builder composes the files of the folders the seller registered, never one a link among
// them leads to: a link to a picture elsewhere and a link to a folder elsewhere make nothing.
TEST_F(ImgFolderBuilderTest, ALinkInARegisteredFolderMakesNothing) {
  Watchdog dog;
  Folder("p/red");
  Folder("mine/more");
  Picture(Gbk("p/red/red.jpg"), 40, 40, Gdiplus::Color(220, 20, 20));
  Picture(Gbk("mine/photo.jpg"), 30, 20, Gdiplus::Color(20, 20, 220));
  Picture(Gbk("mine/more/deep.jpg"), 30, 20, Gdiplus::Color(20, 20, 220));
  std::filesystem::create_symlink("../../mine/photo.jpg", Utf8(Gbk("p/red/photo.jpg")));
  std::filesystem::create_directory_symlink("../../mine/more", Utf8(Gbk("p/red/more")));
  Register(3, "p/red", 0);
  Compose(nullptr);
  EXPECT_EQ(Names("imagedata/p3/b"), std::vector<std::string>{"0_red.jpg"});
}

}  // namespace img_folder_builder_test
}  // namespace picture_tools_fixture
