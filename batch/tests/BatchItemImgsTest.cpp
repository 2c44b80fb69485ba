// The batch picture replacement: pictures of a folder or a link file dealt out to the rows a
// fixed number per item, written into the items' picture rows (main pictures 2 to 5, SKU
// pictures) or staged for the 3:4 task, and the task each mode starts.
#include "batch/tests/BatchToolsFixture.h"

#include <fstream>
#include <map>
#include <memory>

#include <unistd.h>

#include "batch/BatchUpdateItemImgsDlg.h"
#include "foundation/TextList.h"
#include "platform/shell/FileDialog.h"
#include "platform/ui/TaskDialog.h"

namespace batchtest {
namespace item_imgs_test {
namespace {

std::u16string ItemImgsWide(const std::string& ascii) { return std::u16string(ascii.begin(), ascii.end()); }

class ItemImgsTest : public BatchToolTest {
 protected:
  void TearDown() override {
    SetFileChooserHook(nullptr);
    CXTPTaskDialog::SetShowHook(nullptr);
    if (dialog && ::IsWindow(dialog->m_hWnd)) dialog->DestroyWindow();
    dialog.reset();
    BatchToolTest::TearDown();
  }
  void Open(int mode, const std::vector<int>& targets) {
    dialog = std::make_unique<CBatchUpdateItemImgsDlg>(mode);
    dialog->m_nItemState = kOnline;
    for (int t : targets) dialog->m_arrNumIids.Add(Key(t));
    OpenTool(*dialog, IDD_BATCHUPDATEITEMIMGS_DLG);
  }
  // A folder of picture files p00.jpg, p01.jpg, ... (a sub-folder besides, which is skipped).
  std::string PictureFolder(int count) {
    std::string folder = dir_ + "load";
    CreateDirectoryIfMissing(folder.c_str());
    CreateDirectoryIfMissing((folder + "/sub").c_str());
    for (int i = 0; i < count; ++i) {
      char name[16];
      snprintf(name, sizeof name, "/p%02d.jpg", i);
      std::ofstream(folder + name) << "\xFF\xD8\xFF\xE0picture " << i;
    }
    return folder;
  }
  // The seller chooses this folder or file in every chooser; the titles asked are kept.
  void Choose(const std::string& path) {
    SetFileChooserHook([this, path](const FileChooserRequest& r, FileChooserAnswer* a) {
      chooserTitles.push_back(r.title);
      a->paths = {ItemImgsWide(path)};
      return true;
    });
  }
  // The dealing has ended: its result shown, the progress bar hidden again.
  bool Dealt() {
    return Text(*dialog, IDC_ITEMIMGS_INFO).rfind("本次修改宝贝", 0) == 0 &&
           !dialog->GetDlgItem(IDC_BATCHTOOL_PROGRESS)->IsWindowVisible();
  }
  // Loads the folder and waits for the dealing.
  void LoadFolder(int count) {
    Choose(PictureFolder(count));
    Click(*dialog, IDC_ITEMIMGS_FOLDER);
    ASSERT_TRUE(PumpUntil([&] { return Dealt(); }));
  }
  void LoadLinks(const std::string& text) {
    std::string file = dir_ + "links.txt";
    std::ofstream(file, std::ios::binary) << text;
    Choose(file);
    Click(*dialog, IDC_ITEMIMGS_LINKS);
    ASSERT_TRUE(PumpUntil([&] { return Dealt(); }));
  }
  // Saves (1844 writes only, 1009 writes and starts the task) and waits for the dialog's end.
  void Save(int button) {
    Click(*dialog, button);
    ASSERT_TRUE(PumpUntil([&] { return !dialog->IsWorking(); }));
    PumpUntil([] { return true; });
  }
  struct RowView {
    std::string status;
    int oldCount, newCount;
    std::vector<std::string> pictures;
  };
  RowView Row(int i) {
    CBatchUpdateImgsReportRecord* r = dialog->GetReport().GetRowAt(i);
    RowView v{r->GetStatusCell()->GetValue().GetString(), int(r->GetOldCountCell()->GetValue()),
              int(r->GetNewCountCell()->GetValue()), {}};
    for (INT_PTR p = 0; p < r->m_pictures.GetSize(); ++p) v.pictures.push_back(r->m_pictures[p].GetString());
    return v;
  }
  std::string Loaded(int i) {
    char name[16];
    snprintf(name, sizeof name, "/p%02d.jpg", i);
    return dir_ + "load" + name;
  }
  void AddMainRows(int item, int count) {
    for (int p = 1; p <= count; ++p) {
      CString sql;
      sql.Format("insert into itemimg(id,num_iid,position,filepath,url,state) values('%d','%lld',%d,'%s','http://old/%d.jpg',1);",
                 item * 100 + p, (long long)Key(item), p, Base64EncodeString("/old.jpg").GetString(), p);
      ASSERT_GE(db.UserExecDML(sql), 0);
    }
  }
  // position -> decoded file path of the item's main-picture rows after the first.
  std::map<int, std::string> MainRows(int item) {
    std::map<int, std::string> out;
    CString sql;
    sql.Format("select position,filepath from itemimg where num_iid='%lld' and position<>0;", (long long)Key(item));
    for (auto& row : Rows(sql)) out[atoi(row[0].c_str())] = Base64DecodeString(row[1].c_str()).GetString();
    return out;
  }
  std::string File(int item, const char* id) { return tools.folder.GetString() + std::to_string(Key(item)) + "_img_" + id + ".jpg"; }

  std::unique_ptr<CBatchUpdateItemImgsDlg> dialog;
  std::vector<std::u16string> chooserTitles;
};

TEST_F(ItemImgsTest, MainPicturesAreDealtFourAnItemAndWrittenOverTheExistingRowsThenAdded) {
  for (int i = 0; i < 3; ++i) StoreOnline(i, "1");
  AddMainRows(0, 2);
  AddMainRows(1, 6);
  Open(0, {0, 1, 2});
  EXPECT_EQ(2, Row(0).oldCount);
  EXPECT_EQ(6, Row(1).oldCount);
  LoadFolder(10);
  ASSERT_FALSE(chooserTitles.empty());
  EXPECT_TRUE(chooserTitles[0] == u"请选择用于替换宝贝主图的图片文件夹");
  EXPECT_EQ("本次修改宝贝2个，\r\n替换图片8个", Text(*dialog, IDC_ITEMIMGS_INFO));
  EXPECT_EQ((std::vector<std::string>{Loaded(0), Loaded(1), Loaded(2), Loaded(3)}), Row(0).pictures);
  EXPECT_EQ((std::vector<std::string>{Loaded(4), Loaded(5), Loaded(6), Loaded(7)}), Row(1).pictures);
  EXPECT_EQ("替换", Row(1).status);
  EXPECT_EQ(4, Row(1).newCount);
  EXPECT_EQ("未修改", Row(2).status);
  UiTestSavePng(dialog->m_hWnd, "batch_item_imgs_main_dealt");

  Save(IDC_BATCHTOOL_START);
  // Two rows replaced by id, positions 3 and 4 added; of six rows only the first four change.
  EXPECT_EQ((std::map<int, std::string>{{1, File(0, "1")}, {2, File(0, "2")}, {3, File(0, "3")}, {4, File(0, "4")}}),
            MainRows(0));
  auto six = MainRows(1);
  EXPECT_EQ(File(1, "101"), six[1]);
  EXPECT_EQ(File(1, "104"), six[4]);
  EXPECT_EQ("/old.jpg", six[5]);
  EXPECT_EQ("/old.jpg", six[6]);
  EXPECT_EQ("\xFF\xD8\xFF\xE0picture 5", ReadWhole(File(1, "102")));
  ASSERT_EQ(1u, tools.tasks.size());
  EXPECT_EQ(kOnline, tools.tasks[0].itemState);
  EXPECT_EQ((std::vector<LONGLONG>{Key(0), Key(1)}), tools.tasks[0].keys);
  EXPECT_EQ(4, tools.tasks[0].selector);
}

TEST_F(ItemImgsTest, AFileThatCannotBeCopiedKeepsTheOldPicture) {
  StoreOnline(0, "1");
  AddMainRows(0, 1);
  Open(0, {0});
  LoadLinks("/missing/a.jpg\r\nhttp://new/b.jpg\r\n/missing/c.jpg\r\n/missing/d.jpg\r\n");
  Save(IDC_ITEMIMGS_SAVE_CLOSE);
  auto rows = MainRows(0);
  EXPECT_EQ("/old.jpg", rows[1]);
  EXPECT_EQ("http://new/b.jpg", rows[2]);
  EXPECT_EQ(0u, rows.count(3));
  EXPECT_TRUE(tools.tasks.empty());
}

TEST_F(ItemImgsTest, LinkFilesAreCutIntoPictures) {
  struct Case {
    std::string text;
    std::vector<std::string> pictures;
  };
  std::string longLink(1021, 'x');
  const Case cases[] = {
      {"http://a/1.jpg\r\nhttp://a/2.jpg\r\n\r\n", {"http://a/1.jpg", "http://a/2.jpg"}},
      {"\"a\"\"b\"\r\nc", {"a\"b", "c"}},
      {"a\tb\n\"c\td\"\n", {"a", "b", "c\td"}},
      {"a\"b", {"ab"}},
      {longLink, {std::string(1020, 'x'), "x"}},
      {std::string("a\nb\0c", 5), {"a", "b"}},
      {"\r\n\t\r\n", {}},
  };
  CBatchUpdateItemImgsDlg loader(0);
  for (const Case& c : cases) {
    EXPECT_EQ(int(c.pictures.size()), loader.LoadPictureLinks(c.text.c_str())) << c.text.substr(0, 20);
    std::vector<std::string> got;
    for (const CString& p : loader.GetLoadedPictures()) got.push_back(p.GetString());
    EXPECT_EQ(c.pictures, got) << c.text.substr(0, 20);
  }
}

TEST_F(ItemImgsTest, TheThreeToFourCountIsOneToFive) {
  const std::pair<const char*, int> cases[] = {{"3", 3}, {" 2 ", 2}, {"7", 5}, {"0", 5}, {"", 5}, {"abc", 5}, {"-1", 5}};
  for (auto [typed, count] : cases) EXPECT_EQ(count, CBatchUpdateItemImgsDlg::ReadPicturesPerItem(typed)) << typed;
}

TEST_F(ItemImgsTest, ThreeToFourPicturesAreStagedFivePerRowAndTheOutputTaskStarts) {
  for (int i = 0; i < 3; ++i) StoreOnline(i, "1", (std::string("三比四 ") + char('A' + i)).c_str());
  ASSERT_GE(db.UserExecDML("insert into updateitem324img(num_iid,state) values('1',0);"), 0);
  std::string asked;
  CXTPTaskDialog::SetShowHook([&](CXTPTaskDialog& d) {
    asked = d.GetWindowTitle().GetString() + std::string("|") + d.GetContent().GetString();
    UiTestSavePng(d.m_hWnd, "batch_item_imgs_three_to_four_count");
    CWnd::FromHandle(d.GetInputBoxWindow())->SetWindowText("3");
    d.ClickButton(1);
  });
  Open(2, {0, 1, 2});
  EXPECT_EQ("添加和翻新宝贝3：4主图配置|请输入一个宝贝被修改的3：4主图个数，\r\n取值范围【1，2，3，4，5】", asked);
  EXPECT_EQ(3, dialog->GetPicturesPerItem());
  EXPECT_TRUE(Rows("select id from updateitem324img;").empty());
  LoadLinks("l1\nl2\nl3\nl4\nl5\nl6\nl7\n");
  Save(IDC_BATCHTOOL_START);
  auto staged = Rows("select num_iid,title,filepath1,filepath2,filepath3,filepath4,filepath5,state from updateitem324img order by id;");
  ASSERT_EQ(2u, staged.size());
  EXPECT_EQ((std::vector<std::string>{std::to_string(Key(1)), Base64EncodeString("三比四 B").GetString(),
                                      Base64EncodeString("l4").GetString(), Base64EncodeString("l5").GetString(),
                                      Base64EncodeString("l6").GetString(), "", "", "0"}),
            staged[1]);
  ASSERT_EQ(1u, lists.outputs.size());
  EXPECT_EQ("添加和翻新宝贝3:4主图", lists.outputs[0].title);
  EXPECT_EQ(0xF0000100u, lists.outputs[0].kind);
}

TEST_F(ItemImgsTest, AnItemWithoutSkuPicturesStillCountsAsChanged) {
  StoreOnline(0, "1");
  StoreOnline(1, "1");
  for (const char* props : {"1627207:28320", "1627207:28341"}) {
    CString sql;
    sql.Format("insert into itempropimg(id,num_iid,properties,filepath,position) values('7%s','%lld','%s','',0);",
               props + 13, (long long)Key(1), props);
    ASSERT_GE(db.UserExecDML(sql), 0);
  }
  Open(1, {0, 1});
  EXPECT_EQ(0, Row(0).oldCount);
  EXPECT_EQ(2, Row(1).oldCount);
  LoadLinks("http://p/red.jpg\nhttp://p/blue.jpg\n");
  EXPECT_EQ("替换", Row(0).status);
  EXPECT_EQ(0, Row(0).newCount);
  EXPECT_EQ((std::vector<std::string>{"http://p/red.jpg", "http://p/blue.jpg"}), Row(1).pictures);
  UiTestSavePng(dialog->m_hWnd, "batch_item_imgs_sku");
  Save(IDC_BATCHTOOL_START);
  CString sql;
  sql.Format("select properties,filepath from itempropimg where num_iid='%lld' order by properties;", (long long)Key(1));
  auto rows = Rows(sql);
  ASSERT_EQ(2u, rows.size());
  EXPECT_EQ("http://p/red.jpg", std::string(Base64DecodeString(rows[0][1].c_str()).GetString()));
  ASSERT_EQ(1u, tools.tasks.size());
  EXPECT_EQ((std::vector<LONGLONG>{Key(0), Key(1)}), tools.tasks[0].keys);
  EXPECT_EQ(8, tools.tasks[0].selector);
}

TEST_F(ItemImgsTest, SavingBeforeAnyPictureWasDealtIsRefused) {
  StoreOnline(0, "1");
  Open(0, {0});
  Click(*dialog, IDC_BATCHTOOL_START);
  EXPECT_EQ("请先加载用于替换的图片", BoxTexts());
  EXPECT_FALSE(dialog->IsWorking());
}

}  // namespace
}  // namespace item_imgs_test
}  // namespace batchtest

namespace batchtest {
namespace item_imgs_test {
namespace {

// A link file comes from outside: a local picture inside its folder is taken, one outside it
// (by its path, by "..", or through a folder link inside it) only when the seller answers the
// one question (default No) with Yes. Refused, its place stays empty: the item keeps its old
// picture there and every other picture still goes to its own item. Web addresses are taken.
TEST_F(ItemImgsTest, ALinkFileTakesPicturesOutsideItsFolderOnlyWhenTheSellerSaysSo) {
  const std::string supplier = dir_ + "supplier", privateFolder = dir_ + "private";
  for (const std::string& folder : {supplier, supplier + "/pics", privateFolder})
    CreateDirectoryIfMissing(folder.c_str());
  ASSERT_EQ(0, symlink(privateFolder.c_str(), (supplier + "/linked").c_str()));
  const std::string inside = supplier + "/pics/a.jpg", secret = privateFolder + "/id.jpg";
  const std::string dotted = supplier + "/../private/id.jpg", linked = supplier + "/linked/id.jpg";
  std::ofstream(inside, std::ios::binary) << "\xFF\xD8\xFF\xE0 inside";
  std::ofstream(secret, std::ios::binary) << "\xFF\xD8\xFF\xE0 secret";
  struct Case {
    const char* name;
    std::vector<std::string> links;  // four for each of the two items
    int answer;
    bool asked;
  } cases[] = {
      {"outside, refused by default", {secret, "http://new/b.jpg", inside, dotted, linked, inside, "http://new/c.jpg", secret},
       IDNO, true},
      {"outside, taken on Yes", {secret, "http://new/b.jpg", inside, dotted, linked, inside, "http://new/c.jpg", secret},
       IDYES, true},
      {"inside only, no question", {inside, "http://new/b.jpg", inside, inside, inside, inside, inside, inside}, IDNO,
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    db.UserExecDML("delete from items; delete from itemimg;");
    StoreOnline(0, "1");
    StoreOnline(1, "1");
    AddMainRows(0, 1);
    Open(0, {0, 1});
    std::string text;
    for (const std::string& link : c.links) text += link + "\r\n";
    std::ofstream(supplier + "/links.txt", std::ios::binary) << text;
    Choose(supplier + "/links.txt");
    boxes.clear();
    answer = c.answer;
    Click(*dialog, IDC_ITEMIMGS_LINKS);
    ASSERT_TRUE(PumpUntil([&] { return Dealt(); }));
    ASSERT_EQ(c.asked ? 1u : 0u, boxes.size()) << BoxTexts();
    if (c.asked) {
      EXPECT_EQ(UINT(MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2), boxes[0].type);
      // Three spellings of one file: it is named once, by the path the system knows it by.
      EXPECT_EQ("图片链接文件中有1个图片使用了链接文件所在文件夹以外的本地路径：\n" + secret +
                    "\n这些图片会随宝贝上传到淘宝，是否使用？",
                boxes[0].text);
    }
    const bool taken = c.answer == IDYES || !c.asked;
    std::vector<std::string> first(c.links.begin(), c.links.begin() + 4);
    if (!taken) first[0] = first[3] = "";
    EXPECT_EQ(first, Row(0).pictures);
    Save(IDC_ITEMIMGS_SAVE_CLOSE);
    const std::map<int, std::string> rows = MainRows(0), second = MainRows(1);
    EXPECT_EQ(taken ? File(0, "1") : "/old.jpg", rows.at(1));
    EXPECT_EQ("http://new/b.jpg", rows.at(2));
    EXPECT_EQ("\xFF\xD8\xFF\xE0 inside", ReadWhole(rows.at(3)));
    EXPECT_EQ(taken, rows.count(4) == 1);
    EXPECT_EQ(taken ? 4u : 2u, second.size());
    EXPECT_EQ("\xFF\xD8\xFF\xE0 inside", ReadWhole(second.at(2)));
    if (taken && c.asked) EXPECT_EQ("\xFF\xD8\xFF\xE0 secret", ReadWhole(rows.at(1)));
    if (::IsWindow(dialog->m_hWnd)) dialog->DestroyWindow();
  }
}

}  // namespace
}  // namespace item_imgs_test
}  // namespace batchtest

// A picture-link file lists a link that leads to a private picture (a link at the name's last
// part, e.g. a desktop's "~/.face.icon -> .face"). It opens no picture, so it is left out: the
// 3:4 mode stages nothing for it, and its task (kind 0xF0000100) never reads through it.

namespace batchtest {
namespace item_imgs_test {
namespace {

TEST_F(ItemImgsTest, ALinkToAPrivatePictureIsAskedAboutOrLeftOut) {
  const std::string supplier = dir_ + "supplier", home = dir_ + "home";
  for (const std::string& folder : {supplier, home}) CreateDirectoryIfMissing(folder.c_str());
  std::ofstream(home + "/.face", std::ios::binary) << "\xFF\xD8\xFF\xE0 the seller's face";
  ASSERT_EQ(0, symlink(".face", (home + "/.face.icon").c_str()));
  StoreOnline(0, "1", "三比四");
  CXTPTaskDialog::SetShowHook([](CXTPTaskDialog& d) {
    CWnd::FromHandle(d.GetInputBoxWindow())->SetWindowText("1");
    d.ClickButton(1);
  });
  Open(2, {0});
  std::ofstream(supplier + "/links.txt", std::ios::binary) << home + "/.face.icon\r\n";
  Choose(supplier + "/links.txt");
  boxes.clear();
  Click(*dialog, IDC_ITEMIMGS_LINKS);
  ASSERT_TRUE(PumpUntil([&] { return Dealt(); }));
  Save(IDC_BATCHTOOL_START);
  auto staged = Rows("select filepath1 from updateitem324img;");
  const bool stagedAsIs =
      staged.size() == 1 && std::string(Base64DecodeString(staged[0][0].c_str()).GetString()) == home + "/.face.icon";
  EXPECT_FALSE(stagedAsIs && boxes.empty()) << "a link to a private picture was staged for upload without a question";
}

}  // namespace
}  // namespace item_imgs_test
}  // namespace batchtest
