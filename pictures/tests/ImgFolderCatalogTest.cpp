// The picture folder catalog: keywords read from table imgfolder, the folders below
// "imagedata" handed out in rotation, the match texts; and the dialog that shows an item's
// five pictures (281).
#include "pictures/tests/PictureToolsFixture.h"

#include "pictures/GoodsImgSelectDlg.h"
#include "pictures/ImgFolderCatalog.h"
#include "pictures/ImgFolderTable.h"
#include "platform/user/tests/UserTestSupport.h"

namespace picture_tools_fixture {
namespace img_folder_catalog_test {

namespace {

class ImgFolderCatalogTest : public PictureToolsTest {
 protected:
  ImgFolderCatalogTest() : PictureToolsTest("img_folder_catalog_") {}

  void Row(int id, const char* keywords, int type) {
    CString sql;
    sql.Format("insert into imgfolder(id,foldername,subname,folderpath,type) values(%d,'f','%s','/f',%d);", id,
               keywords, type);
    ASSERT_EQ(db.SystemExecDML(sql), 1);
  }
  void Files(const std::string& folder, std::initializer_list<const char*> names) {
    Folder("imagedata/" + folder);
    for (const char* n : names) Write(Gbk("imagedata/" + folder + "/" + n), "x");
  }
  // The match text and the five entries, the entries by file name ("" for none).
  static std::string Pick(CImgFolderCatalog& catalog, const char* title) {
    CStringArray entries;
    std::string out = catalog.PickPictures(title, entries).GetString();
    for (int i = 0; i < entries.GetSize(); ++i) {
      std::string path = entries[i].GetString();
      out += " " + (path.empty() ? std::string("-") : path.substr(path.find_last_of('/') + 1));
    }
    return out;
  }
};

}  // namespace

TEST_F(ImgFolderCatalogTest, TitlesPickPicturesInRotation) {
  Watchdog dog;
  CImgFolderTable::CreateIfMissing();
  Row(5, ", 春款 , 新品,,", 1);
  Row(7, "新品", 1);  // read later: it comes first
  Row(3, "连衣裙", 0);
  Row(4, "衬衫", 0);
  Files("p3/m5", {"a.jpg", "b.jpg", "c.jpg", ".e.jpg"});
  Files("p3/b", {"d.jpg"});
  Files("p3/m7", {"x.jpg"});
  Files("p4/b", {"w.jpg"});
  Files("P3/M5", {"z.jpg"});  // a case the lookups never build
  CImgFolderCatalog catalog;
  EXPECT_TRUE(catalog.Load());
  ASSERT_EQ(catalog.TemplateEntries().size(), 2u);
  EXPECT_EQ(catalog.TemplateEntries()[0].id, 7);
  EXPECT_EQ(catalog.TemplateEntries()[1].keywords, (std::vector<CString>{"春款", "新品"}));
  EXPECT_EQ(catalog.TemplateEntries()[1].text, ", 春款 , 新品,,");
  EXPECT_EQ(catalog.Root(), CString((dir_ + "imagedata").c_str()));

  struct Case {
    const char* title;
    const char* picked;
  } cases[] = {
      {"2024春款连衣裙", "春款+连衣裙 a.jpg b.jpg c.jpg a.jpg d.jpg"},
      {"春款修身连衣裙", "春款+连衣裙 b.jpg c.jpg a.jpg b.jpg d.jpg"},
      {"新品春款连衣裙", "新品+连衣裙 x.jpg x.jpg x.jpg x.jpg d.jpg"},
      {"新品衬衫", "新品+衬衫 - - - - w.jpg"},
      {"连衣裙", "无+连衣裙 - - - - d.jpg"},
      {"男鞋", "无+无 - - - - -"},
      {"春款", "春款+无 - - - - -"},
  };
  for (const Case& c : cases) EXPECT_EQ(Pick(catalog, c.title), c.picked) << c.title;
}

TEST_F(ImgFolderCatalogTest, WithoutTableOrFoldersEveryTitleGetsNothing) {
  Watchdog dog;
  CImgFolderCatalog catalog;
  EXPECT_TRUE(catalog.Load());
  EXPECT_EQ(Pick(catalog, "春款连衣裙"), "无+无 - - - - -");
  std::unique_ptr<CImgFolderElement> none(CImgFolderCatalog::ListFolderFiles("/no/such/folder"));
  EXPECT_EQ(none->GetCount(), 0);
  EXPECT_TRUE(none->NextPicture().IsEmpty());
}

TEST_F(ImgFolderCatalogTest, TheSelectDialogShowsTheFivePicturesAndTakesAnother) {
  Watchdog dog;
  Folder("pics");
  CGoodsImgSelectDlg dlg;
  const Gdiplus::Color grounds[] = {Gdiplus::Color(230, 90, 90), Gdiplus::Color(90, 160, 230),
                                    Gdiplus::Color(240, 200, 80), Gdiplus::Color(120, 200, 120)};
  for (int i = 0; i < 4; ++i)
    dlg.m_arrPaths[i] = Picture(Gbk("pics/" + std::to_string(i) + ".jpg"), 120, 90 + 30 * i, grounds[i]).c_str();
  dlg.m_arrPaths[4] = Gbk("pics/missing.jpg").c_str();
  ASSERT_TRUE(dlg.Create(IDD_GOODSIMGSELECT_DLG));
  dlg.ShowWindow(SW_SHOW);
  // The pictures come with the timer, once the dialog is shown.
  EXPECT_TRUE(Text(dlg, kGoodsImgSlots[0].edit).empty());
  ASSERT_TRUE(UiPumpUntil([&] { return !Text(dlg, kGoodsImgSlots[0].edit).empty(); }, kEventWaitMs));
  for (int i = 0; i < 5; ++i) EXPECT_EQ(Text(dlg, kGoodsImgSlots[i].edit), dlg.m_arrPaths[i].GetString()) << i;
  std::string white = Picture(Gbk("pics/white.jpg"), 100, 100, Gdiplus::Color(255, 255, 255));
  chooserAnswers = {{white}, {}};
  Click(dlg, kGoodsImgSlots[4].browse);
  Click(dlg, kGoodsImgSlots[2].browse);  // cancelled: the slot keeps its picture
  EXPECT_EQ(chooserTitles, (std::vector<std::u16string>{u"选择图片文件", u"选择图片文件"}));
  EXPECT_EQ(dlg.m_arrPaths[4], CString(white.c_str()));
  EXPECT_EQ(Text(dlg, kGoodsImgSlots[4].edit), white);
  EXPECT_EQ(dlg.m_arrPaths[2], CString(Gbk("pics/2.jpg").c_str()));
  UiPumpFor(50);
  UiTestSavePng(dlg.m_hWnd, "goods_img_select_dlg");
  dlg.DestroyWindow();
}

}  // namespace img_folder_catalog_test
}  // namespace picture_tools_fixture
