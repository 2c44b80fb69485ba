// Dialog 1273 (new local items from picture files) on the account's databases and the fake
// marketplace: the rows a folder gives, items without a template, a local template (its
// source row kept only with an address longer than 10 characters), an online template from
// the store or the marketplace as the new items' source, a wrong number asked again, and a
// picture that cannot be copied.
#include "service/tests/AccountFixture.h"

#include <filesystem>
#include <fstream>

#include "foundation/CodePage.h"
#include "foundation/TextList.h"
#include "pictures/ImageBuildGoodsDlg.h"
#include "pictures/tests/FakePicturesHost.h"
#include "platform/shell/FileDialog.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/TaskDialog.h"
#include "platform/ui/UiApp.h"
#include "platform/ui/UiTesting.h"
#include "platform/user/tests/UserTestSupport.h"
#include "tests/support/TestWaits.h"

namespace image_build_goods_dlg_test {

namespace {

namespace fs = std::filesystem;

// One answer of the template step: the number typed, the radio chosen and the button.
struct TemplateAnswer {
  const char* input;
  int radio;
  int button;
};

class ImageBuildGoodsDlgTest : public AccountTest {
 protected:
  static void SetUpTestSuite() { UiTestInitialize(); }
  void SetUp() override {
    AccountTest::SetUp();
    Service();
    host.service = service.get();
    SetPicturesHost(&host);
    fs::create_directories(dir_ + "pics");
    UiSetMessageBoxHook([this](HWND, const CString& text, const CString&, UINT) {
      boxes.push_back(text.GetString());
      return IDOK;
    });
    SetFileChooserHook([this](const FileChooserRequest& r, FileChooserAnswer* a) {
      chooserTitles.push_back(r.title);
      for (const std::string& path : chooserAnswer)
        a->paths.push_back(std::u16string(ToWideString(CString(path.c_str())).GetString()));
      return !chooserAnswer.empty();
    });
    CXTPTaskDialog::SetShowHook([this](CXTPTaskDialog& d) {
      shown.push_back(&d);
      if (answered >= answers.size()) {  // more steps than the test expected: skip
        ADD_FAILURE() << "template step " << answered + 1;
        d.ClickButton(IDC_TEMPLATE_SKIP);
        return;
      }
      const TemplateAnswer& a = answers[answered++];
      if (*picture) UiTestSavePng(d.m_hWnd, picture), picture = "";
      d.SetInputBoxText(a.input);
      d.ClickRadioButton(a.radio);
      d.ClickButton(a.button);
    });
  }
  void TearDown() override {
    CXTPTaskDialog::SetShowHook(nullptr);
    SetFileChooserHook(nullptr);
    UiSetMessageBoxHook(nullptr);
    SetPicturesHost(nullptr);
    AccountTest::TearDown();
  }

  std::string File(const std::string& name, const std::string& bytes) {
    std::string path = dir_ + "pics/" + name;
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }
  // The bytes of a file named in the program's GBK.
  static std::string Read(const std::string& path) {
    std::ifstream in(AnsiToUtf8String(CString(path.c_str())).GetString(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // A local (1) or online (16) template item.
  void Template(long long number, int itemState, const char* price) {
    CGoodsInfo g;
    g.num_iid = number;
    g.item_state = itemState;
    g.title = "模板宝贝";
    g.price = price;
    g.cid = "50010850";
    g.pic_md5 = "0123456789abcdef0123456789abcdef";
    g.picfilepath = "/elsewhere/template.jpg";
    g.pic_path = "https://img.fake.example/template.jpg";
    g.img_num = 3;
    g.delivery_type = 2;
    g.delivery_time = "3";
    ASSERT_GT(db.InsertItemAndNotify(&g, 0), 0);
  }
  // Opens the dialog, adds the files, answers the template step and runs.
  void Run(CImageBuildGoodsDlg& dlg, const std::vector<std::string>& files) {
    ASSERT_TRUE(dlg.Create(IDD_IMAGEBUILDGOODSDLG));
    for (const std::string& f : files) dlg.AddFile(f.c_str());
    dlg.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_BUILD_START, BN_CLICKED));
    ASSERT_TRUE(UiPumpUntil([&] { return dlg.GetRunState() == CPictureBatchDlg::kFinished; }, kEventWaitMs));
  }
  std::string Cell(CImageBuildGoodsDlg& dlg, int row, int column) {
    return dlg.GetFileList().GetItemText(row, column).GetString();
  }
  std::string Local(int number, const char* column) {
    return UserValue(("select " + std::string(column) + " from local_items where num_iid='" + std::to_string(number) + "';").c_str());
  }

  picture_test_host::FakePicturesHost host;
  std::vector<std::string> boxes;
  std::vector<std::u16string> chooserTitles;
  std::vector<std::string> chooserAnswer;
  std::vector<TemplateAnswer> answers;
  size_t answered = 0;
  std::vector<CXTPTaskDialog*> shown;
  const char* picture = "";
};

TEST_F(ImageBuildGoodsDlgTest, WithoutTemplateEveryFileOfTheFolderBecomesALocalItem) {
  Watchdog dog;
  File("a.jpg", "AAAA");
  File("b.PNG", "BBBB");
  File(".jpg", "DOT");
  answers = {{"", IDC_TEMPLATE_ONLINE, IDC_TEMPLATE_SKIP}};
  picture = "image_build_goods_template";
  CImageBuildGoodsDlg dlg;
  ASSERT_TRUE(dlg.Create(IDD_IMAGEBUILDGOODSDLG));
  CString caption;
  dlg.GetWindowText(caption);
  EXPECT_EQ(caption, "图片批量生成淘宝信息保存到本地库存");
  chooserAnswer = {dir_ + "pics"};
  dlg.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_BATCH_ADD_FOLDER, BN_CLICKED));
  EXPECT_EQ(chooserTitles, std::vector<std::u16string>{u"请选择要生成宝贝的图片文件夹"});
  ASSERT_EQ(dlg.GetFileList().GetItemCount(), 3);
  // The folder's order; a name whose only '.' comes first keeps it.
  const char* titles[] = {".jpg", "a", "b"};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(Cell(dlg, i, 0), std::to_string(i + 1));
    EXPECT_EQ(Cell(dlg, i, 2), titles[i]);
  }
  dlg.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_BUILD_START, BN_CLICKED));
  ASSERT_TRUE(UiPumpUntil([&] { return dlg.GetRunState() == CPictureBatchDlg::kFinished; }, kEventWaitMs));

  // The template step as the seller saw it.
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(dlg.m_bTemplate, FALSE);
  EXPECT_EQ(dlg.m_nBuilt, 3);
  CString text;
  dlg.GetDlgItemText(IDC_BUILD_START, text);
  EXPECT_EQ(text, "完成创建");
  const char* bytes[] = {"DOT", "AAAA", "BBBB"};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    int number = i + 1;  // consecutive local numbers
    EXPECT_EQ(Cell(dlg, i, 3), "创建成功");
    EXPECT_EQ(Base64DecodeString(Local(number, "title").c_str()), CString(titles[i]));
    EXPECT_EQ(Local(number, "item_state"), "1");
    EXPECT_EQ(Local(number, "edit_state"), "9");
    std::string copy = std::string(account.dataDir.GetString()) + "/local_image/" + std::to_string(number) + "_0.jpg";
    EXPECT_EQ(Local(number, "picfilepath"), copy);
    EXPECT_EQ(Read(copy), bytes[i]);
    EXPECT_EQ(Local(number, "pic_md5"), fakes::Md5Hex(bytes[i]));
  }
  EXPECT_EQ(UserCount("select count(*) from items_source;"), 0);
  dlg.ShowWindow(SW_SHOW);
  UiPumpFor(50);
  UiTestSavePng(dlg.m_hWnd, "image_build_goods_after_run");
  dlg.DestroyWindow();
}

// A local template: its fields go to every new item (but its pictures, counts and delivery),
// its source row only when the address is longer than 10 characters. A picture that cannot be
// copied leaves the item without a picture file, not naming one that does not exist.
TEST_F(ImageBuildGoodsDlgTest, LocalTemplateCopiesItsFieldsAndItsLongSource) {
  Watchdog dog;
  Template(9001, 1, "12.30");
  std::string picture = File("p.jpg", "PPPP");
  for (const char* url : {"http://a/1", "http://a/12"}) {
    SCOPED_TRACE(url);
    db.UserExecDML("delete from items_source;");
    CItemSourceInfo source;
    source.num_iid = "9001";
    source.item_id = "778";
    source.item_url = url;
    source.type = "天猫";
    source.item_highest_price = 500;
    ASSERT_EQ(db.AddItemSource(&source), 1);
    boxes.clear();
    answered = 0;
    shown.clear();
    // A number that is no local item is asked again.
    answers = {{" 12345 ", IDC_TEMPLATE_LOCAL, IDC_TEMPLATE_NEXT}, {" 9001 ", IDC_TEMPLATE_LOCAL, IDC_TEMPLATE_NEXT}};
    int first = host.localItemId + 1;
    CImageBuildGoodsDlg dlg;
    Run(dlg, {picture, dir_ + "pics/missing.jpg"});
    EXPECT_EQ(boxes, std::vector<std::string>{"本地仓库中读取指定宝贝信息失败，请输入有效的本地仓库宝贝ID"});
    EXPECT_EQ(shown.size(), 2u);
    EXPECT_EQ(dlg.m_nBuilt, 2);
    for (int number : {first, first + 1}) {
      SCOPED_TRACE(number);
      EXPECT_EQ(Local(number, "price"), "12.30");
      EXPECT_EQ(Local(number, "cid"), "50010850");
      EXPECT_EQ(Local(number, "pic_path"), "");
      EXPECT_EQ(Local(number, "img_num"), "0");
      CGoodsInfo made;
      ASSERT_EQ(db.GetItem(number, 1, &made), 1);
      EXPECT_EQ(made.delivery_type, 0);
      EXPECT_EQ(made.delivery_time, "");
    }
    EXPECT_EQ(Local(first, "pic_md5"), fakes::Md5Hex("PPPP"));
    EXPECT_EQ(Local(first + 1, "picfilepath"), "");
    EXPECT_EQ(Local(first + 1, "pic_md5"), "");
    EXPECT_EQ(Cell(dlg, 1, 3), "创建成功");
    bool kept = strlen(url) > 10;
    EXPECT_EQ(UserCount("select count(*) from items_source;"), kept ? 3 : 1);
    if (kept) {
      EXPECT_EQ(UserValue(("select item_url||'|'||type||'|'||item_id||'|'||item_highest_price from items_source where num_iid=" +
                           std::to_string(first + 1) + ";").c_str()),
                "http://a/12|天猫|778|500");
    }
    dlg.DestroyWindow();
  }
}

// An online template is the new items' source: from the store's online items, else fetched
// from the marketplace; the type follows the seller's shop.
TEST_F(ImageBuildGoodsDlgTest, OnlineTemplateIsTheSourceOfEveryNewItem) {
  Watchdog dog;
  Template(5001, 16, "25.50");
  fakes::FakeItem online;
  online.numIid = 5002;
  online.title = U8(u8"线上宝贝");
  online.price = "7.05";
  gateway.Shop().AddItem(online);
  std::string picture = File("p.jpg", "PPPP");
  struct Case {
    const char* number;
    const char* sellerType;
    const char* expected;
  } cases[] = {
      {"5001", "C", "5001|淘宝|2550|2550|6601|https://item.fake.example/item.htm?id=5001"},
      {"5002", "B", "5002|天猫|705|705|6601|https://item.fake.example/item.htm?id=5002"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.number);
    host.sellerType = c.sellerType;
    answered = 0;
    answers = {{c.number, IDC_TEMPLATE_ONLINE, IDC_TEMPLATE_NEXT}};
    CImageBuildGoodsDlg dlg;
    Run(dlg, {picture});
    EXPECT_EQ(boxes, std::vector<std::string>{});
    std::string number = std::to_string(host.localItemId);
    EXPECT_EQ(UserValue(("select item_id||'|'||type||'|'||item_highest_price||'|'||item_lowest_price||'|'||shop_id||'|'||"
                         "item_url from items_source where num_iid=" + number + ";").c_str()),
              c.expected);
    dlg.DestroyWindow();
  }
  // A number found neither in the store nor on the marketplace is asked again; skipping then
  // runs without a template.
  answered = 0;
  answers = {{"5999", IDC_TEMPLATE_ONLINE, IDC_TEMPLATE_NEXT}, {"", IDC_TEMPLATE_ONLINE, IDC_TEMPLATE_SKIP}};
  CImageBuildGoodsDlg dlg;
  Run(dlg, {picture});
  EXPECT_EQ(boxes, std::vector<std::string>{"从网上下载指定宝贝信息失败，请输入有效的线上宝贝ID"});
  EXPECT_EQ(dlg.m_bTemplate, FALSE);
  EXPECT_EQ(Local(host.localItemId, "price"), "");
  dlg.DestroyWindow();
}

}  // namespace

}  // namespace image_build_goods_dlg_test

namespace image_build_goods_dlg_test {
namespace {

TEST_F(ImageBuildGoodsDlgTest, AFolderLendsNoFileItsLinksLeadTo) {
  Watchdog dog;
  File("a.jpg", "AAAA");
  fs::create_directories(dir_ + "private");
  const std::string secret = "the seller's id card";
  std::ofstream(dir_ + "private/id-card.jpg", std::ios::binary) << secret;
  fs::create_symlink("../private/id-card.jpg", dir_ + "pics/b.jpg");
  answers = {{"", IDC_TEMPLATE_ONLINE, IDC_TEMPLATE_SKIP}};
  CImageBuildGoodsDlg dlg;
  ASSERT_TRUE(dlg.Create(IDD_IMAGEBUILDGOODSDLG));
  chooserAnswer = {dir_ + "pics"};
  dlg.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_BATCH_ADD_FOLDER, BN_CLICKED));
  dlg.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_BUILD_START, BN_CLICKED));
  ASSERT_TRUE(UiPumpUntil([&] { return dlg.GetRunState() == CPictureBatchDlg::kFinished; }, kEventWaitMs));
  dlg.DestroyWindow();
  for (int number = 1; number <= 2; ++number) {
    const std::string picture = Local(number, "picfilepath");
    if (!picture.empty()) EXPECT_NE(Read(picture), secret) << "item " << number << "'s main picture " << picture;
  }
}

}  // namespace
}  // namespace image_build_goods_dlg_test
