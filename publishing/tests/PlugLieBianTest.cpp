// Item fission: the dialog's prototype number and titles, the staging of rows and pictures
// (the pictures once per prototype), a prototype fetched from the marketplace when it is not
// stored, and the fission task against the fake marketplace: one new item per staged title,
// the staged pictures joined to it, nothing local marked by the replies.
#include "publishing/tests/PublishTaskFixture.h"

#include "platform/user/tests/UserTestSupport.h"
#include "publishing/PlugLieBianDlg.h"
#include "platform/shell/FileDialog.h"

#include <fstream>

namespace plug_lie_bian_test {

namespace {

const int64_t kPrototype = 9911;

std::string FissionField(const std::string& id, const std::string& type, const std::string& inner) {
  return "<field id=\"" + id + "\" name=\"" + id + "\" type=\"" + type + "\">" + inner + "</field>";
}
std::string FissionValue(const std::string& text) {
  return "<value>" + fakes::FakeGateway::XmlEscape(text) + "</value>";
}

// The prototype's edit schema: a title, a price and three pictures.
std::string PrototypeSchema() {
  std::string fields, values;
  for (int i = 0; i < 5; ++i) fields += FissionField("images_" + std::to_string(i), "input", "");
  for (int i = 0; i < 3; ++i)
    values += FissionField("images_" + std::to_string(i), "input",
                           FissionValue("https://img.example.com/proto" + std::to_string(i) + ".jpg"));
  return "<itemRule>" + FissionField("title", "input", FissionValue(U8(u8"原形宝贝"))) +
         FissionField("price", "input", FissionValue("45.00")) +
         FissionField("images", "complex", "<fields>" + fields + "</fields><complex-value>" + values + "</complex-value>") +
         "</itemRule>";
}

// The picture-category picker, counted.
class CountingPublishingHost : public TestPublishingHost {
 public:
  BOOL SelectPictureCategory(CPictureCategoryChoice& choice) override {
    ++asked;
    return TestPublishingHost::SelectPictureCategory(choice);
  }
  int asked = 0;
};

class PlugLieBianTest : public PublishTaskTest {
 protected:
  void SetUp() override {
    PublishTaskTest::SetUp();
    counting.db = &db;
    counting.service = &Svc();
    counting.pictureChoice = CPictureCategoryChoice{"77", "上新"};
    SetPublishingHost(&counting);
    // The task's rows are run only where a test asks for it.
    SetUploadTaskRunner([this](CUploadTaskFrame* f) {
      frame = f;
      window = f->m_hWnd;
      return runFission ? f->RunFissionTasks() : 0;
    });
    ASSERT_TRUE(dialog.Create(IDD_PLUGLIEBIANDLG, nullptr));
  }
  void TearDown() override {
    SetFileChooserHook(nullptr);
    if (::IsWindow(dialog.m_hWnd)) dialog.DestroyWindow();
    if (window.load() && ::IsWindow(window.load())) Close(window);
    PublishTaskTest::TearDown();
  }
  // The prototype among the on-sale items with two main and one property picture on the
  // marketplace's picture host.
  void StorePrototype() {
    CGoodsInfo item;
    item.num_iid = CGoodsNumIID(kPrototype);
    item.item_state = 0x2000;
    item.cid = kPublishCid;
    item.title = "原形宝贝";
    item.price = "45.00";
    item.pic_path = (publish.CdnFolder("2200001") + "m0.jpg").c_str();
    ASSERT_GT(db.UserExecDML(db.InsertItem(&item)), 0);
    std::string number = std::to_string(kPrototype);
    for (int p = 0; p < 2; ++p)
      ASSERT_GE(db.SaveItemImage(number.c_str(), (publish.CdnFolder("2200001") + "m" + std::to_string(p) + ".jpg").c_str(),
                                 "", p, std::to_string(50 + p).c_str()),
                0);
    ASSERT_GE(db.SaveItemPropImage(number.c_str(), (publish.CdnFolder("2200001") + "red.jpg").c_str(), "", "60",
                                   "1627207:28320"),
              0);
    schemas->SetEditSchema(number, PrototypeSchema());
  }
  void Type(int id, const char* text) { dialog.SetDlgItemText(id, text); }
  void Press(int id) {
    ::SendMessage(dialog.m_hWnd, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), LPARAM(::GetDlgItem(dialog.m_hWnd, id)));
  }
  std::vector<std::string> Titles() {
    std::vector<std::string> out;
    for (int i = 0; i < dialog.GetTitleList().GetCount(); ++i) {
      CString text;
      dialog.GetTitleList().GetText(i, text);
      out.push_back(text.GetString());
    }
    return out;
  }
  // Starts with the prototype and titles.
  void Begin(const char* prototype, const std::vector<const char*>& titles) {
    window = nullptr;
    Type(IDC_PLUGLIEBIAN_PROTOTYPE, prototype);
    dialog.GetTitleList().ResetContent();
    for (const char* t : titles) dialog.GetTitleList().AddString(t);
    dialog.OnStart();
  }
  // The same, and the task's window once it opened.
  HWND StartWith(const char* prototype, const std::vector<const char*>& titles) {
    Begin(prototype, titles);
    EXPECT_TRUE(UiPumpUntil([&] { return window.load() != nullptr; }, kEventWaitMs));
    return window;
  }
  std::vector<std::string> Joints(const char* method, const std::string& numIid) {
    std::vector<std::string> out;
    for (const auto& r : gateway.Requests())
      if (r.Param("method") == method && r.Param("num_iid") == numIid) out.push_back(r.Param("pic_path"));
    return out;
  }

  CountingPublishingHost counting;
  CPlugLieBianDlg dialog;
  bool runFission = false;
};

}  // namespace

TEST_F(PlugLieBianTest, TitleFilesGiveOneTitlePerLineAndPiece) {
  Watchdog dog;
  std::u16string text = u"\xFEFF春装新款\r\n夏装;秋装\r\n\"冬装;加厚\"\r\n\r\n";
  std::string path = dir_ + "titles.txt";
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(text.data()), std::streamsize(text.size() * 2));
  std::u16string title;
  SetFileChooserHook([&](const FileChooserRequest& r, FileChooserAnswer* a) {
    title = r.title;
    a->paths = {std::u16string(path.begin(), path.end())};
    return true;
  });
  Press(IDC_PLUGLIEBIAN_IMPORT);
  EXPECT_TRUE(title == u"读取裂变标题文件");
  EXPECT_EQ((std::vector<std::string>{"春装新款", "夏装", "秋装", "冬装;加厚"}), Titles());

  // Add, delete the selected (the first too), clear; the refusals.
  Type(IDC_PLUGLIEBIAN_NEW_TITLE, "");
  Press(IDC_PLUGLIEBIAN_ADD);
  Type(IDC_PLUGLIEBIAN_NEW_TITLE, "手工标题");
  Press(IDC_PLUGLIEBIAN_ADD);
  dialog.GetTitleList().SetCurSel(-1);
  Press(IDC_PLUGLIEBIAN_DELETE);
  dialog.GetTitleList().SetCurSel(0);
  Press(IDC_PLUGLIEBIAN_DELETE);
  EXPECT_EQ((std::vector<std::string>{"夏装", "秋装", "冬装;加厚", "手工标题"}), Titles());
  EXPECT_EQ((std::vector<std::string>{"请输入添加的标题内容", "请选择要删除的标题"}), boxes);
  Type(IDC_PLUGLIEBIAN_PROTOTYPE, "https://item.taobao.com/item.htm?id=9911");
  UiTestSavePng(dialog.m_hWnd, "fission_dialog");
  Press(IDC_PLUGLIEBIAN_CLEAR);
  EXPECT_TRUE(Titles().empty());
}

TEST_F(PlugLieBianTest, ThePrototypeIsANumberOrTheNumberOfAnItemAddress) {
  Watchdog dog;
  const char* kBad =
      "输入的宝贝网址不正确，请输入正确的宝贝网址，例如：\r\nhttps://item.taobao.com/item.htm?id=宝贝编号";
  struct Case {
    const char* typed;
    const char* number;
    const char* box;
  };
  const Case cases[] = {
      {"", "", "输入原形宝贝网址或编号"},
      {"123456", "123456", nullptr},
      {"https://item.taobao.com/item.htm?spm=a1&id=889900", "889900", nullptr},
      {"http://item.taobao.com/item.htm?id=42&x=1", "42", nullptr},
      {"'123'", "", kBad},
      {"123' or '1'='1", "", kBad},
      {"https://item.taobao.com/item.htm?x=1", "", kBad},
  };
  for (const Case& c : cases) {
    boxes.clear();
    Type(IDC_PLUGLIEBIAN_PROTOTYPE, c.typed);
    EXPECT_EQ(c.number, std::string(dialog.ParsePrototypeItemId().GetString())) << c.typed;
    EXPECT_EQ(c.box ? std::vector<std::string>{c.box} : std::vector<std::string>{}, boxes) << c.typed;
  }
  boxes.clear();
  Type(IDC_PLUGLIEBIAN_PROTOTYPE, "9911");
  dialog.OnStart();
  EXPECT_EQ((std::vector<std::string>{"请导入或者添加用于裂变的宝贝标题"}), boxes);
}

TEST_F(PlugLieBianTest, PicturesAreStagedOncePerPrototypeAndTheRowsBecomeTheTask) {
  Watchdog dog;
  StorePrototype();
  HWND hwnd = StartWith("9911", {"裂变一号", "", "裂变二号"});
  ASSERT_NE(hwnd, nullptr);
  EXPECT_EQ(1, counting.asked);
  auto staged = db.UserGetTable("select id,num_iid,title from plugliebianitemstmp order by id;");
  ASSERT_EQ(2, staged.NumRows());
  const CArray<CGoodsNumIID>& items = frame.load()->GetItems();
  ASSERT_EQ(2, int(items.GetSize()));
  for (int r = 0; r < 2; ++r) {
    staged.SetRow(r);
    EXPECT_EQ(atoll(staged.GetStringField(0, "")), items[r].GetValue());
    EXPECT_EQ("9911", std::string(staged.GetStringField(1, "")));
  }
  EXPECT_EQ(std::string("裂变二号"), Base64DecodeString(staged.GetStringField(2, "")).GetString());
  auto pictures = db.UserGetTable("select type,url,position,properties,picid from plugliebianitemimgstmp order by type,position;");
  ASSERT_EQ(3, pictures.NumRows());
  pictures.SetRow(2);
  EXPECT_EQ("1|i1/2200001/red.jpg|0|1627207:28320|60",
            std::string(pictures.GetStringField(0, "")) + "|" + pictures.GetStringField(1, "") + "|" +
                pictures.GetStringField(2, "") + "|" + pictures.GetStringField(3, "") + "|" + pictures.GetStringField(4, ""));
  Close(hwnd);

  // The same prototype again: its pictures stay staged and no category is asked.
  ASSERT_TRUE(::IsWindow(dialog.m_hWnd) || dialog.Create(IDD_PLUGLIEBIANDLG, nullptr));
  hwnd = StartWith("9911", {"裂变三号"});
  ASSERT_NE(hwnd, nullptr);
  EXPECT_EQ(1, counting.asked);
  EXPECT_EQ("3", UserValue("select count(*) from plugliebianitemimgstmp;"));
  Close(hwnd);
}

TEST_F(PlugLieBianTest, APrototypeNotStoredIsFetchedFromTheMarketplace) {
  Watchdog dog;
  fakes::FakeItem online;
  online.numIid = 7788;
  online.title = U8(u8"网上的原形");
  online.cid = atoll(kPublishCid);
  gateway.Shop().AddItem(online);
  HWND hwnd = StartWith("7788", {"标题"});
  ASSERT_NE(hwnd, nullptr);
  EXPECT_EQ("1", UserValue("select count(*) from items where num_iid='7788';"));
  Close(hwnd);

  ASSERT_TRUE(::IsWindow(dialog.m_hWnd) || dialog.Create(IDD_PLUGLIEBIANDLG, nullptr));
  boxes.clear();
  Begin("7799", {"标题"});
  EXPECT_FALSE(UiPumpUntil([&] { return window.load() != nullptr; }, QuietMs(300)));
  EXPECT_EQ((std::vector<std::string>{"网上读取宝贝信息失败，请先将用于裂变的宝贝下载到本地"}), boxes);
}

TEST_F(PlugLieBianTest, TheFissionTaskPublishesOneItemPerTitleAndJoinsTheStagedPictures) {
  Watchdog dog;
  runFission = true;
  StorePrototype();
  // A local item numbered like the first staging row.
  AddItem(1, "本地一号", "", "");
  db.UserExecDML("delete from plugliebianitemstmp;");
  publish.RefuseWhen(U8(u8"裂变丙"), fakes::FakePublishMethods::Code15("IC_REFUSED"));
  HWND hwnd = StartWith("9911", {"裂变甲", "裂变乙", "裂变丙"});
  ASSERT_NE(hwnd, nullptr);
  ASSERT_TRUE(WaitFinished(hwnd));
  UiTestSavePng(hwnd, "fission_task_finished");
  auto accepted = publish.Accepted();
  ASSERT_EQ(2u, accepted.size());
  for (size_t i = 0; i < accepted.size(); ++i) {
    const std::string& param = accepted[i].params.at("schema");
    std::string title = i == 0 ? U8(u8"裂变甲") : U8(u8"裂变乙");
    EXPECT_NE(std::string::npos, param.find("<value>" + title + "</value>")) << param;
    EXPECT_NE(std::string::npos, param.find("proto0.jpg"));
    EXPECT_EQ(std::string::npos, param.find("proto1.jpg"));
    // The prototype's main pictures and its property picture, joined from the staged rows.
    EXPECT_EQ((std::vector<std::string>{"i1/2200001/m0.jpg", "i1/2200001/m1.jpg"}),
              Joints("taobao.item.joint.img", accepted[i].itemId));
    EXPECT_EQ((std::vector<std::string>{"i1/2200001/red.jpg"}), Joints("taobao.item.joint.propimg", accepted[i].itemId));
  }
  EXPECT_EQ("上传成功", Column(0, CBatchTaskReportRecord::kColumnResult));
  EXPECT_NE("", ErrorLine(2));
  EXPECT_EQ("1", Local(1, "item_state"));
  EXPECT_EQ("1", Local(1, "edit_state"));
}

TEST_F(PlugLieBianTest, ARefusedJointShowsItsError) {
  Watchdog dog;
  runFission = true;
  StorePrototype();
  fakes::GatewayFault refused = fakes::GatewayFault::Error("15", "Remote service error", "isv.item-joint-error", "joint refused");
  refused.method = "taobao.item.joint.img";
  gateway.PushFault(refused);
  HWND hwnd = StartWith("9911", {"裂变丁"});
  ASSERT_NE(hwnd, nullptr);
  ASSERT_TRUE(WaitFinished(hwnd));
  EXPECT_NE(std::string::npos, ErrorLine(0).find("joint refused")) << ErrorLine(0);
}

}  // namespace plug_lie_bian_test
