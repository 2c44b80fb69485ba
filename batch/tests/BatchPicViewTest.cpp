// The picture tab: the link-file reader as a table, the title a file name gives, dealing a
// folder's files and a file's links over the items, the other ways with their refusals, and
// keeping only the first main picture in the store. A picture of the tab previewing a JPEG.
#include "batch/tests/BatchFrameFixture.h"

#include <filesystem>
#include <fstream>

#include "batch/BatchPicUrlList.h"
#include "batch/BatchUpdateGoodsPicView.h"
#include "foundation/ChosenPictures.h"
#include "foundation/CodePage.h"
#include "pictures/ImageHelper.h"
#include "pictures/PicView.h"
#include "platform/ui/FileDialog.h"
#include "platform/user/tests/UserTestSupport.h"
#include "store/GoodsInfo.h"

namespace batchtest {
namespace batch_pic_view_test {
namespace {

using Pic = CBatchUpdateGoodsPicView;
const char* const kPicTab = "   图片   ";

TEST(BatchPicUrlList, EntriesAsASpreadsheetSavesThem) {
  Watchdog dog;
  const std::string longLine(1021, 'x');
  struct Case {
    const char* name;
    std::string text;
    std::vector<std::string> entries;
  } cases[] = {
      {"lines", "http://a/1.jpg\r\nhttp://a/2.jpg\r\n", {"http://a/1.jpg", "http://a/2.jpg"}},
      {"the last line without a break", "http://a/1.jpg\nhttp://a/2.jpg", {"http://a/1.jpg", "http://a/2.jpg"}},
      {"blank lines and runs of breaks", "\r\n\r\nhttp://a/1.jpg\r\r\n\n", {"http://a/1.jpg"}},
      {"a tab ends an entry", "http://a/1.jpg\thttp://a/2.jpg", {"http://a/1.jpg", "http://a/2.jpg"}},
      {"1021 characters as two entries", longLine, {std::string(1020, 'x'), "x"}},
      {"a quoted cell keeps its tab and break", "\"http://a/1.jpg\t2\r\n3\"\tnext", {"http://a/1.jpg\t2\r\n3", "next"}},
      {"doubled quotes", "\"say \"\"hi\"\"\"\n", {"say \"hi\""}},
      {"a lone quote inside stays", "\"a\"b\"\n", {"a\"b"}},
      {"a quote that is never closed", "\"open\r\nstill", {"open\r\nstill"}},
      {"a quote closed by the end", "\"http://a/1.jpg\"", {"http://a/1.jpg"}},
      {"a double-byte character that does not fit begins the next entry",
       std::string(1019, 'x') + "\xd6\xd0", {std::string(1019, 'x'), "\xd6\xd0"}},
      {"nothing but separators", "\t\r\n\t", {}},
  };
  for (const Case& c : cases) {
    CStringArray entries;
    EXPECT_EQ(SplitPicUrlListText(c.text.c_str(), entries), static_cast<int>(c.entries.size())) << c.name;
    std::vector<std::string> got;
    for (INT_PTR i = 0; i < entries.GetSize(); ++i) got.push_back(entries[i].GetString());
    EXPECT_EQ(got, c.entries) << c.name;
  }
}

TEST(BatchPicUrlList, TheTitleOfAFileName) {
  Watchdog dog;
  struct Case {
    const char *path, *title;
  } cases[] = {
      {"/home/seller/主图/夏装.新款.jpg", "夏装.新款"},
      {"C:\\主图\\连衣裙.JPG", "连衣裙"},
      {"/home/seller/主图/.jpg", ".jpg"},
      {"/home/seller/主图/无后缀", "无后缀"},
      // 乗 ends with the byte of a backslash, 表 with none: neither cuts the name.
      {"/home/seller/主图/乗风.png", "乗风"},
      {"/home/seller/主图/表乗.新.jpg", "表乗.新"},
  };
  for (const Case& c : cases) EXPECT_EQ(PictureFileTitle(c.path), CString(c.title)) << c.path;
}

class PicViewTest : public BatchFrameTest {
 public:
  void SetUp() override {
    BatchFrameTest::SetUp();
    SetFileChooserHook([this](const FileChooserRequest& r, FileChooserAnswer* a) {
      titles.push_back(r.title);
      if (chosen.empty()) return false;
      a->paths = {std::u16string(ToWideString(CString(chosen.c_str())).GetString())};
      return true;
    });
  }
  void TearDown() override {
    SetFileChooserHook(nullptr);
    BatchFrameTest::TearDown();
  }
  Pic* View() {
    auto* view = dynamic_cast<Pic*>(TabWindow(kPicTab));
    EXPECT_NE(view, nullptr);
    if (view) frame->GetTabCtrl().SetCurSel(frame->GetTabCtrl().FindItem(view->m_hWnd)->GetIndex());
    return view;
  }
  void Press(int button) {
    Pic* view = View();
    ASSERT_NE(view, nullptr);
    ::SendMessage(view->m_hWnd, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED),
                  reinterpret_cast<LPARAM>(::GetDlgItem(view->m_hWnd, button)));
  }
  // Checks the radio (0: none) and presses apply.
  void Apply(int radio) {
    Pic* view = View();
    ASSERT_NE(view, nullptr);
    for (int r : {Pic::kFolderRadio, Pic::kWebRadio, Pic::kLinkFileRadio, Pic::kClearRadio, Pic::kKeepFirstRadio,
                  Pic::kPictureRadio})
      view->CheckDlgButton(r, r == radio ? BST_CHECKED : BST_UNCHECKED);
    Press(Pic::kApply);
  }
  // A file below the scratch folder (GBK name), with the bytes.
  std::string File(const std::string& relative, const std::string& bytes = "x") {
    const std::string gbk = dir_ + relative;
    const std::string utf8 = AnsiToUtf8String(CString(gbk.c_str())).GetString();
    std::filesystem::create_directories(std::filesystem::path(utf8).parent_path());
    std::ofstream(utf8, std::ios::binary) << bytes;
    return gbk;
  }
  std::vector<int> States() {
    std::vector<int> states;
    for (INT_PTR i = 0; i < frame->GetRecordCount(); ++i) states.push_back(frame->GetRecordAt(i)->edit_state);
    return states;
  }
  std::vector<std::u16string> titles;
  std::string chosen;
};

// Three files over five items: the first three get a picture and the title its name gives, in
// the listing's order; a second apply goes on after them and finds nothing left.
TEST_F(PicViewTest, AFolderIsDealtOutOnceInListOrder) {
  Watchdog dog;
  StoreShopItems(5);
  ASSERT_NE(Open({Key(4), Key(3), Key(2), Key(1), Key(0)}), nullptr);
  File("主图/夏装.新款.jpg");
  File("主图/乗风.png");
  File("主图/.jpg");
  File("主图/子文件夹/不算.jpg");
  chosen = dir_ + "主图";
  Press(Pic::kChooseFolder);
  Pic* view = View();
  ASSERT_EQ(view->m_entries.GetSize(), 3);
  CString shown;
  view->GetDlgItemText(Pic::kFolderEdit, shown);
  EXPECT_EQ(std::string(shown.GetString()), chosen);
  Apply(Pic::kFolderRadio);
  for (int i = 0; i < 3; ++i) {
    const CGoodsInfo* g = frame->GetRecordAt(i);
    EXPECT_EQ(g->picfilepath, view->m_entries[i]) << i;
    EXPECT_TRUE(g->pic_path.IsEmpty()) << i;
    EXPECT_EQ(g->title, PictureFileTitle(view->m_entries[i])) << i;
  }
  std::vector<std::string> names;
  for (int i = 0; i < 3; ++i) names.push_back(frame->GetRecordAt(i)->title.GetString());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{".jpg", "乗风", "夏装.新款"}));
  EXPECT_EQ(States(), (std::vector<int>{8, 8, 8, 1, 1}));
  EXPECT_FALSE(frame->GetRecordAt(3)->pic_path.IsEmpty());
  Apply(Pic::kFolderRadio);
  EXPECT_EQ(States(), (std::vector<int>{8, 8, 8, 1, 1}));
  EXPECT_EQ(titles.front(), u"请选择要替换第一张主图和宝贝标题的图片文件夹");
}

TEST_F(PicViewTest, EachWayRefusesWithItsBoxOrApplies) {
  Watchdog dog;
  StoreShopItems(2);
  ASSERT_NE(Open({Key(0), Key(1)}), nullptr);
  frame->GetRecordAt(0)->picfilepath = "/home/seller/旧图.jpg";
  struct Case {
    const char* name;
    int radio;
    const char* web;  // typed into edit 1205
    const char* box;  // "" when none
    std::vector<int> states;
    const char *picPath0, *picFile0;
  } cases[] = {
      {"no way chosen", 0, "", "请选择图片的修改方式", {1, 1}, "https://img.example.com/0.jpg", "/home/seller/旧图.jpg"},
      {"no picture chosen", Pic::kPictureRadio, "", "请选择新图片", {1, 1}, "https://img.example.com/0.jpg",
       "/home/seller/旧图.jpg"},
      {"no folder loaded", Pic::kFolderRadio, "", "请选择图片文件夹，或者是文件夹中图片文件为空", {1, 1},
       "https://img.example.com/0.jpg", "/home/seller/旧图.jpg"},
      {"no address typed", Pic::kWebRadio, "", "请输入网上图片链接地址", {1, 1}, "https://img.example.com/0.jpg",
       "/home/seller/旧图.jpg"},
      {"clearing takes only a chosen picture", Pic::kClearRadio, "", "", {8, 1}, "", ""},
      {"one address for all", Pic::kWebRadio, "https://img.example.com/new.jpg?a=1&b=2", "", {8, 8}, "",
       "https://img.example.com/new.jpg?a=1&b=2"},
      {"no link file loaded: nothing dealt", Pic::kLinkFileRadio, "", "", {8, 8}, "",
       "https://img.example.com/new.jpg?a=1&b=2"},
  };
  for (const Case& c : cases) {
    boxes.clear();
    View()->SetDlgItemText(Pic::kWebEdit, c.web);
    Apply(c.radio);
    EXPECT_EQ(BoxTexts(), c.box) << c.name;
    EXPECT_EQ(States(), c.states) << c.name;
    EXPECT_EQ(frame->GetRecordAt(0)->pic_path, CString(c.picPath0)) << c.name;
    EXPECT_EQ(frame->GetRecordAt(0)->picfilepath, CString(c.picFile0)) << c.name;
  }
}

// Links from a text file (UTF-8 here) replace the web picture one per item; an unreadable file
// and one without links are told.
TEST_F(PicViewTest, ALinkFileIsDealtOut) {
  Watchdog dog;
  StoreShopItems(3);
  ASSERT_NE(Open({Key(0), Key(1), Key(2)}), nullptr);
  frame->GetRecordAt(0)->picfilepath = "/home/seller/旧图.jpg";
  struct Case {
    const char* name;
    std::string file;  // "" for a file that is not there
    const char* box;
    int entries;
  } cases[] = {
      {"missing", "", "打开指定文件失败", 0},
      {"only breaks", File("空.txt", "\r\n\r\n"), "读取文件中没有图片链接，请检查文件格式，每个图片链接一行", 0},
      {"two links", File("链接.txt", "\xEF\xBB\xBFhttps://img.example.com/1.jpg\r\n\"https://img.example.com/2.jpg\""),
       "", 2},
  };
  for (const Case& c : cases) {
    boxes.clear();
    chosen = c.file.empty() ? dir_ + "没有.txt" : c.file;
    Press(Pic::kChooseLinkFile);
    EXPECT_EQ(BoxTexts(), c.box) << c.name;
    EXPECT_EQ(View()->m_entries.GetSize(), c.entries) << c.name;
  }
  EXPECT_EQ(titles.back(), u"打开标题文件");
  Apply(Pic::kLinkFileRadio);
  EXPECT_EQ(States(), (std::vector<int>{8, 8, 1}));
  EXPECT_EQ(frame->GetRecordAt(0)->pic_path, CString("https://img.example.com/1.jpg"));
  EXPECT_TRUE(frame->GetRecordAt(0)->picfilepath.IsEmpty());
  EXPECT_EQ(frame->GetRecordAt(1)->pic_path, CString("https://img.example.com/2.jpg"));
}

// Keeping only the first main picture deletes the other rows in the store at once (and they
// stay deleted when the batch is cancelled); an item with only its first is left unmarked.
TEST_F(PicViewTest, KeepingTheFirstMainPictureDeletesRowsAtOnce) {
  Watchdog dog;
  StoreShopItems(2);
  for (int position : {0, 1, 2}) {
    CString sql;
    sql.Format("insert into local_itemimg(id,num_iid,url,position) values('%d','%lld','https://img.example.com/%d.jpg',%d);",
               position, Key(0), position, position);
    ASSERT_EQ(1, db.UserExecDML(sql));
  }
  CString sql;
  sql.Format("insert into local_itemimg(id,num_iid,url,position) values('9','%lld','https://img.example.com/9.jpg',0);",
             Key(1));
  ASSERT_EQ(1, db.UserExecDML(sql));
  ASSERT_NE(Open({Key(0), Key(1)}), nullptr);
  Apply(Pic::kKeepFirstRadio);
  EXPECT_EQ(States(), (std::vector<int>{8, 1}));
  EXPECT_EQ(frame->GetRecordAt(0)->img_num, 1);
  Apply(Pic::kKeepFirstRadio);  // nothing left to delete
  EXPECT_EQ(States(), (std::vector<int>{8, 1}));
  answer = IDYES;
  frame->DestroyWindow();
  ASSERT_FALSE(IsOpen());
  EXPECT_EQ(db.UserGetTable("select count(*) from local_itemimg;").GetIntField(0, -1), 2);
}

// One picture file for all, shown in the preview first; the items name its copy in the
// account's picture folders.
TEST_F(PicViewTest, OnePictureForAllIsPreviewed) {
  Watchdog dog;
  StoreShopItems(2);
  ASSERT_NE(Open({Key(0), Key(1)}), nullptr);
  chosen = dir_ + "新主图.jpg";
  Gdiplus::Bitmap picture(400, 400);
  Gdiplus::Graphics g(&picture);
  g.Clear(Gdiplus::Color(235, 228, 215));
  Gdiplus::SolidBrush red(Gdiplus::Color(255, 200, 40, 40));
  g.FillRectangle(&red, 100, 60, 200, 280);
  ASSERT_TRUE(SaveBitmapAsJpegFile(&picture, chosen.c_str()));
  Press(Pic::kChoosePicture);
  Pic* view = View();
  const CString kept = KeepChosenPicture(store.accountDir, chosen.c_str());
  EXPECT_EQ(kept.Find(ChosenPictureFolder(store.accountDir)), 0) << kept.GetString();
  EXPECT_EQ(view->m_strPicFile, kept);
  ASSERT_NE(view->m_pPicView, nullptr);
  EXPECT_EQ(view->m_pPicView->GetDlgCtrlID(), Pic::kPreview);
  Apply(Pic::kPictureRadio);
  EXPECT_EQ(States(), (std::vector<int>{8, 8}));
  EXPECT_EQ(frame->GetRecordAt(1)->picfilepath, kept);
  EXPECT_TRUE(frame->GetRecordAt(1)->pic_path.IsEmpty());
  UiPumpFor(150);
  UiTestSavePng(frameHwnd, "batch_picture_tab_preview");
}

}  // namespace
}  // namespace batch_pic_view_test
}  // namespace batchtest

// Goes at the end of batch/tests/BatchPicViewTest.cpp; it reopens that file's namespaces (it
// uses its PicViewTest fixture).
//
// A picture the seller picks in the batch editor (图片 > 重新选择商品图片 > 选择图片) is his choice
// in this program, as one inserted in the item editor is: the record names a copy in the
// account's picture folders, which an upload takes without asking. Today the record names the
// file where it lies (~/Pictures/...), the upload asks "…使用了软件图片文件夹以外的本地路径…是否使用"
// (default 否) and then refuses the item: "…不是在本软件中选择的图片，未上传"; after one 否
// every later upload of the run refuses it without asking. The 无线描述 tab's
// 添加一张本地图片 names its file the same way.
#include "foundation/ChosenPictures.h"

namespace batchtest {
namespace batch_pic_view_test {
namespace {

TEST_F(PicViewTest, APickedPictureIsTheSellersChoice) {
  StoreShopItems(1);
  ASSERT_NE(Open({Key(0)}), nullptr);
  chosen = dir_ + "主图A.jpg";  // outside the account folder, as ~/Pictures is
  Gdiplus::Bitmap picture(400, 400);
  ASSERT_TRUE(SaveBitmapAsJpegFile(&picture, chosen.c_str()));
  Press(Pic::kChoosePicture);
  Apply(Pic::kPictureRadio);
  const CString named = frame->GetRecordAt(0)->picfilepath;
  CPictureFile opened;
  EXPECT_EQ(OpenChosenPicture(store.accountDir, named, opened), LocalPictureStand::kTaken) << named.GetString();
}

}  // namespace
}  // namespace batch_pic_view_test
}  // namespace batchtest

namespace batchtest {
namespace batch_pic_view_test {
namespace {

// Every way the picture tab takes a picture file from the seller leaves the items naming files
// the upload takes without a question: the one picture picked, and the pictures of a folder he
// chose, dealt out; a file of that folder that is no picture keeps its path (the upload refuses
// it with its own reason).
TEST_F(PicViewTest, EachPickedPictureGoesUpWithoutAQuestion) {
  StoreShopItems(3);
  ASSERT_NE(Open({Key(0), Key(1), Key(2)}), nullptr);
  Gdiplus::Bitmap red(300, 300), blue(320, 320);
  Gdiplus::Graphics(&blue).Clear(Gdiplus::Color(20, 40, 200));
  File("主图/说明.txt");
  ASSERT_TRUE(SaveBitmapAsJpegFile(&red, (dir_ + "主图/红.jpg").c_str()));
  ASSERT_TRUE(SaveBitmapAsJpegFile(&blue, (dir_ + "主图/蓝.jpg").c_str()));
  chosen = dir_ + "主图";
  Press(Pic::kChooseFolder);
  Apply(Pic::kFolderRadio);
  chosen = dir_ + "主图/蓝.jpg";
  Press(Pic::kChoosePicture);
  ASSERT_EQ(BoxTexts(), "");
  Pic* view = View();
  COutsidePictures upload(store.accountDir);
  const CString named[] = {frame->GetRecordAt(0)->picfilepath, frame->GetRecordAt(1)->picfilepath, view->m_strPicFile};
  for (const CString& path : named) {
    SCOPED_TRACE(path.GetString());
    CPictureFile opened;
    EXPECT_EQ(OpenChosenPicture(store.accountDir, path, opened), LocalPictureStand::kTaken);
    upload.Note(path);
  }
  EXPECT_TRUE(upload.IsEmpty()) << upload.Question("待上传的宝贝").GetString();
  EXPECT_EQ(frame->GetRecordAt(2)->picfilepath, CString((dir_ + "主图/说明.txt").c_str()));
  EXPECT_EQ(frame->GetRecordAt(0)->title, CString("红"));
}

}  // namespace
}  // namespace batch_pic_view_test
}  // namespace batchtest
// A supplier's folder holds a regular file whose name, on this system, holds backslashes:
// "..\私人\身份证.jpg" (tar and zip archives made on Unix keep such a name as it is). Read
// through the program's paths that name is ../私人/身份证.jpg beside the chosen folder: the
// folder picker leaves it out, and each picture it keeps is copied from its opening beneath the
// folder, so no item names a copy of the private picture (which every upload takes without a
// question) nor takes its title.
#include "foundation/ChosenPictures.h"

namespace batchtest {
namespace batch_pic_view_test {
namespace {

TEST_F(PicViewTest, ANameWithBackslashesLendsNoFileBesideTheFolder) {
  StoreShopItems(2);
  ASSERT_NE(Open({Key(0), Key(1)}), nullptr);
  Gdiplus::Bitmap secret(200, 120), own(300, 300);
  Gdiplus::Graphics(&secret).Clear(Gdiplus::Color(200, 30, 30));
  File("私人/placeholder");
  File("供货商/..\\私人\\身份证.jpg", "not a picture");
  ASSERT_TRUE(SaveBitmapAsJpegFile(&secret, (dir_ + "私人/身份证.jpg").c_str()));
  ASSERT_TRUE(SaveBitmapAsJpegFile(&own, (dir_ + "供货商/连衣裙.jpg").c_str()));
  chosen = dir_ + "供货商";
  Press(Pic::kChooseFolder);
  Apply(Pic::kFolderRadio);

  CPictureFile outside;
  ASSERT_TRUE(outside.Open((dir_ + "私人/身份证.jpg").c_str()));
  for (int i = 0; i < 2; ++i) {
    const CGoodsInfo* g = frame->GetRecordAt(i);
    CPictureFile named;
    if (!named.Open(g->picfilepath)) continue;
    std::string a, b;
    ASSERT_TRUE(named.ReadAll(a));
    ASSERT_TRUE(outside.ReadAll(b));
    EXPECT_TRUE(a != b) << "item " << i << " (titled " << g->title.GetString() << ") names "
                    << g->picfilepath.GetString() << ", a copy of the private picture beside the folder";
  }
}

}  // namespace
}  // namespace batch_pic_view_test
}  // namespace batchtest
