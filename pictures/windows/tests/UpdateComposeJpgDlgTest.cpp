// The batch main-picture replacement (dialog 280) against the fake marketplace: rows loaded and
// matched by title, the upload pass row by row (what each row sends, in which order, and what
// it leaves on the marketplace and in the store), pictures dealt out from folders the seller
// picks, the check commands, the row numbers, the double click and a cancel during a pass.
#include "service/tests/AccountFixture.h"

#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>

#include "foundation/CodePage.h"
#include "foundation/TextList.h"
#include "pictures/GoodsImgSelectDlg.h"
#include "pictures/ImageHelper.h"
#include "pictures/ImgFolderTable.h"
#include "pictures/tests/FakePicturesHost.h"
#include "pictures/windows/UpdateComposeJpgDlg.h"
#include "platform/shell/FileDialog.h"
#include "platform/ui/Menu.h"
#include "platform/ui/UiApp.h"
#include "platform/ui/UiTesting.h"
#include "platform/user/tests/UserTestSupport.h"
#include "tests/fakes/FakePictureMethods.h"
#include "tests/support/TestWaits.h"

namespace update_compose_jpg_dlg_test {

namespace {

namespace fs = std::filesystem;

using Field = CGoodsImgReportRecord::Field;

// Where a request waits at the marketplace until the test opens it (or the wait for an event
// runs out): the row that sent it stays under way however slow the machine.
class Gate {
 public:
  void Pass() {
    std::unique_lock<std::mutex> lock(mutex_);
    reached_ = true;
    cv_.wait_for(lock, std::chrono::milliseconds(kEventWaitMs), [this] { return open_; });
  }
  bool Reached() {
    std::lock_guard<std::mutex> lock(mutex_);
    return reached_;
  }
  void Open() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      open_ = true;
    }
    cv_.notify_all();
  }

 private:
  std::mutex mutex_;
  std::condition_variable cv_;
  bool reached_ = false, open_ = false;
};

class UpdateComposeJpgDlgTest : public AccountTest {
 protected:
  static void SetUpTestSuite() { UiTestInitialize(); }
  void SetUp() override {
    AccountTest::SetUp();
    Service();
    host.service = service.get();
    SetPicturesHost(&host);
    SetFileChooserHook([this](const FileChooserRequest& r, FileChooserAnswer* a) {
      chooserTitles.push_back(r.title);
      if (chooserAnswers.empty()) return false;
      std::string answer = chooserAnswers.front();
      chooserAnswers.erase(chooserAnswers.begin());
      if (answer.empty()) return false;
      a->paths.push_back(std::u16string(ToWideString(CString(answer.c_str())).GetString()));
      return true;
    });
    // Templates "春款" (5) and products "连衣裙" (3), with three main pictures and a white one.
    CImgFolderTable::CreateIfMissing();
    ASSERT_EQ(db.SystemExecDML("insert into imgfolder(id,foldername,subname,folderpath,type) "
                               "values(5,'t','春款','/t',1),(3,'p','连衣裙','/p',0);"),
              2);
    for (const char* name : {"a", "b", "c"}) Picture("imagedata/p3/m5/" + std::string(name) + ".jpg");
    Picture("imagedata/p3/b/d.jpg");
  }
  void TearDown() override {
    uploadGate.Open();  // before the gateway stops, which waits for its requests
    UiSetModalDialogHook(nullptr);
    UiSetPopupMenuHook(nullptr);
    SetFileChooserHook(nullptr);
    SetPicturesHost(nullptr);
    AccountTest::TearDown();
  }

  // A small JPEG below the scratch folder; its path.
  std::string Picture(const std::string& relative) {
    std::string path = dir_ + relative;
    fs::create_directories(fs::path(path).parent_path());
    Gdiplus::Bitmap b(40, 40);
    Gdiplus::Graphics(&b).Clear(Gdiplus::Color(200, 80, 80));
    SaveBitmapAsJpegFile(&b, path.c_str());
    return path;
  }
  // An online item with its picture rows (id:position).
  void Item(long long number, const char* title, std::initializer_list<std::pair<const char*, int>> pictures = {}) {
    CString sql;
    sql.Format("insert into items(num_iid,title,item_state,edit_state) values(%lld,'%s',8192,1);", number,
               Base64EncodeString(title).GetString());
    ASSERT_EQ(db.UserExecDML(sql), 1);
    for (const auto& [id, position] : pictures) {
      sql.Format("insert into itemimg(id,num_iid,url,position,state) values('%s','%lld','http://img/%s.jpg',%d,1);",
                 id, number, id, position);
      ASSERT_EQ(db.UserExecDML(sql), 1);
    }
    numbers.push_back(number);
  }
  // The dialog with its rows loaded and matched.
  void Open() {
    dlg = std::make_unique<CUpdateComposeJpgDlg>();
    for (long long n : numbers) dlg->m_arrNumIids.Add(n);
    ASSERT_TRUE(dlg->Create(IDD_UPDATECOMPOSEJPG_DLG));
    ASSERT_TRUE(UiPumpUntil([&] { return Report().GetRows()->GetCount() == int(numbers.size()); }, kEventWaitMs));
    ASSERT_TRUE(UiPumpUntil([&] { return !ProgressShown(); }, kEventWaitMs));
  }
  CGoodsImgReport& Report() { return dlg->GetReport(); }
  CGoodsImgReportRecord* Row(int i) { return Report().GetRecordAt(i); }
  bool ProgressShown() {
    return (::GetWindowLong(::GetDlgItem(dlg->m_hWnd, IDC_COMPOSEJPG_PROGRESS), GWL_STYLE) & WS_VISIBLE) != 0;
  }
  // The row's result and picture names ("-" for none).
  std::string Shown(int i) {
    std::string out = Row(i)->GetField(Field::kResult).GetString();
    for (int p = Field::kPicture1; p <= Field::kPicture5; ++p) {
      std::string path = Row(i)->GetField(p).GetString();
      out += " " + (path.empty() ? std::string("-") : path.substr(path.find_last_of('/') + 1));
    }
    return out;
  }
  // Runs an upload pass; it has ended once the row given has its result and the bar is gone.
  void Upload(int lastRow) {
    std::string before = Row(lastRow)->GetField(Field::kResult).GetString();
    Click(IDC_COMPOSEJPG_UPLOAD);
    ASSERT_TRUE(UiPumpUntil(
        [&] { return Row(lastRow)->GetField(Field::kResult).GetString() != before && !ProgressShown(); }, kEventWaitMs));
  }
  void Click(int id) {
    dlg->SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(::GetDlgItem(dlg->m_hWnd, id)));
  }
  int EditState(long long number) {
    return UserCount(("select edit_state from items where num_iid=" + std::to_string(number)).c_str());
  }
  std::string PictureIds(long long number) {
    CppSQLite3Table t =
        db.UserGetTable(("select id from itemimg where num_iid='" + std::to_string(number) + "' order by id").c_str());
    std::string ids;
    for (int r = 0; r < t.NumRows(); ++r) {
      t.SetRow(r);
      ids += std::string(r ? "," : "") + t.GetStringField(0, "");
    }
    return ids;
  }
  // The item's picture uploads wait at uploadGate.
  void GateUploadsOf(long long number) {
    auto upload = gateway.Handler("taobao.item.img.upload");
    gateway.SetMethod("taobao.item.img.upload",
                      [this, upload, number](fakes::FakeGateway& g, const fakes::GatewayRequest& r) {
                        if (r.Param("num_iid") == std::to_string(number)) uploadGate.Pass();
                        return upload(g, r);
                      });
  }
  // The fake's requests of one item, in order.
  std::vector<std::string> CallsOf(long long number) {
    std::vector<std::string> out;
    std::string item = " " + std::to_string(number) + " ";
    for (const std::string& c : pictures.Calls())
      if (c.find(item) != std::string::npos) out.push_back(c.substr(0, c.find(' ')) + c.substr(c.find(item) + item.size() - 1));
    return out;
  }

  picture_test_host::FakePicturesHost host;
  fakes::FakePictureMethods pictures{gateway};
  std::vector<long long> numbers;
  std::unique_ptr<CUpdateComposeJpgDlg> dlg;
  std::vector<std::u16string> chooserTitles;
  std::vector<std::string> chooserAnswers;
  Gate uploadGate;
};

}  // namespace

TEST_F(UpdateComposeJpgDlgTest, EachTickedRowReplacesItsPicturesMainPictureFirst) {
  Watchdog dog;
  Item(1001, "春款连衣裙A", {{"901", 0}, {"902", 1}, {"903", 2}});
  Item(1002, "春款连衣裙B", {{"911", 0}, {"912", 1}});
  Item(1003, "春款连衣裙C", {{"921", 0}, {"922", 3}});
  Item(1004, "只换主图", {{"931", 0}, {"932", 1}});
  Item(1005, "春款连衣裙E", {{"951", 1}});
  Item(1006, "男鞋");
  Item(1007, "春款连衣裙G", {{"941", 0}, {"942", 1}, {"943", 2}});
  Open();
  const std::vector<std::string> matched = {
      "春款+连衣裙 a.jpg b.jpg c.jpg a.jpg d.jpg", "春款+连衣裙 b.jpg c.jpg a.jpg b.jpg d.jpg",
      "春款+连衣裙 c.jpg a.jpg b.jpg c.jpg d.jpg", "无+无 - - - - -",
      "春款+连衣裙 a.jpg b.jpg c.jpg a.jpg d.jpg", "无+无 - - - - -",
      "春款+连衣裙 b.jpg c.jpg a.jpg b.jpg d.jpg"};
  for (int i = 0; i < 7; ++i) EXPECT_EQ(Shown(i), matched[size_t(i)]) << i;
  EXPECT_EQ(Row(0)->GetField(Field::kNumIid), "1001");
  EXPECT_EQ(Row(0)->GetField(Field::kTitle), "春款连衣裙A");

  // Row 4 only its main picture; row 5 stays unticked; the rest ticked.
  Row(3)->SetField(Field::kPicture1, Picture("own/only.jpg").c_str());
  for (int i : {0, 1, 2, 3, 5, 6}) Row(i)->SetChecked(1);
  // Uploads 6 (1002's main picture) and 9 (1003's third) are refused, and the fifth delete
  // (1007's first).
  pictures.FailUpload(6, "isv.item-img-upload-fail", U8(u8"主图上传失败"));
  pictures.FailUpload(9, "isv.item-img-upload-fail", U8(u8"第三张上传失败"));
  pictures.FailDelete(5, "isv.item-img-delete-fail", U8(u8"图片删除失败"));
  Upload(6);

  struct Expect {
    long long number;
    const char* result;
    int editState;
    std::vector<std::string> calls;
    const char* pictureIds;  // left in the store
  } expects[] = {
      {1001, "上传成功", 13,
       {"upload 0 true", "delete 902", "delete 903", "upload 1 false", "upload 2 false", "upload 3 false",
        "upload 4 false"},
       "901"},
      {1002, "(15)Remote service error(isv.item-img-upload-fail)主图上传失败", 1, {"upload 0 true"}, "911,912"},
      {1003, "(15)Remote service error(isv.item-img-upload-fail)第三张上传失败", 14,
       {"upload 0 true", "delete 922", "upload 1 false", "upload 2 false"}, "921"},
      {1004, "上传成功", 13, {"upload 0 true", "delete 932"}, "931"},
      {1005, "春款+连衣裙", 1, {}, "951"},
      {1006, "无+无", 1, {}, ""},
      {1007, "(15)Remote service error(isv.item-img-delete-fail)图片删除失败", 14,
       {"upload 0 true", "delete 942", "delete 943"}, "941,942"},
  };
  for (size_t i = 0; i < std::size(expects); ++i) {
    const Expect& e = expects[i];
    SCOPED_TRACE(e.number);
    EXPECT_EQ(Row(int(i))->GetField(Field::kResult), e.result);
    EXPECT_EQ(EditState(e.number), e.editState);
    EXPECT_EQ(CallsOf(e.number), e.calls);
    EXPECT_EQ(PictureIds(e.number), e.pictureIds);
  }
  EXPECT_FALSE(UserValue("select edit_dt from items where num_iid=1001").empty());
  EXPECT_TRUE(UserValue("select edit_dt from items where num_iid=1002").empty());
  // The main picture went up first and as the main picture: the item's first upload.
  EXPECT_EQ(pictures.Calls().front(), "upload 1001 0 true");

  dlg->ShowWindow(SW_SHOW);
  UiPumpFor(100);
  UiTestSavePng(dlg->m_hWnd, "update_compose_jpg_dlg");
  bool pictured = false;
  UiSetPopupMenuHook([&](HMENU, HWND) -> UINT {
    pictured = true;
    UiTestSaveOpenMenuPng("update_compose_jpg_menu");
    return 0;
  });
  UiTestRightClick(Report().m_hWnd, POINT{200, 30});
  UiPumpUntil([&] { return pictured; }, kEventWaitMs);
  EXPECT_TRUE(pictured);
  UiTestRightClick(Report().m_hWnd, POINT{200, -8});  // the header: no menu
  pictured = false;
  UiPumpFor(QuietMs(100));
  EXPECT_FALSE(pictured);
  dlg->DestroyWindow();
}

// "勾选修改图片": the files of the chosen folders dealt out to the ticked rows in turn.
TEST_F(UpdateComposeJpgDlgTest, FolderPicturesAreDealtOutToTheTickedRows) {
  Watchdog dog;
  for (long long n : {2001, 2002, 2003, 2004}) Item(n, "男鞋");
  Open();
  for (int i = 1; i <= 6; ++i) Picture("main/f" + std::to_string(i) + ".jpg");
  Picture("white/w1.jpg");
  for (int i : {0, 2, 3}) Row(i)->SetChecked(1);
  chooserAnswers = {dir_ + "main", dir_ + "white"};
  Click(IDC_COMPOSEJPG_PICK_FOLDERS);
  EXPECT_EQ(chooserTitles, (std::vector<std::u16string>{u"请选择用于批量修改主图的图片文件夹",
                                                        u"请选择用于批量修改第五张白底主图的图片文件夹"}));
  EXPECT_EQ(Shown(0), "无+无 f1.jpg f2.jpg f3.jpg f4.jpg w1.jpg");
  EXPECT_EQ(Shown(1), "无+无 - - - - -");
  EXPECT_EQ(Shown(2), "无+无 f5.jpg f6.jpg f1.jpg f2.jpg w1.jpg");
  EXPECT_EQ(Shown(3), "无+无 f3.jpg f4.jpg f5.jpg f6.jpg w1.jpg");
  // The main folder cancelled: only the fifth pictures are dealt out again.
  Picture("white2/w2.jpg");
  chooserAnswers = {"", dir_ + "white2"};
  Click(IDC_COMPOSEJPG_PICK_FOLDERS);
  EXPECT_EQ(Shown(0), "无+无 f1.jpg f2.jpg f3.jpg f4.jpg w2.jpg");
  dlg->DestroyWindow();
}

// The six check commands (a selected group row reaches the rows below it), the row numbers
// below group rows, and the double click that corrects a row's pictures.
TEST_F(UpdateComposeJpgDlgTest, ChecksNumbersAndTheDoubleClick) {
  Watchdog dog;
  Item(3001, "春款连衣裙");
  Item(3002, "男鞋");
  Item(3003, "春款连衣裙");
  Item(3004, "童鞋");
  Open();
  CGoodsImgReport& r = Report();
  auto checks = [&] {
    std::string out;
    for (int i = 0; i < r.GetRecordCount(); ++i) out += Row(i)->IsChecked() ? "1" : "0";
    return out;
  };
  auto numbers = [&] {
    r.PrepareRows(0, r.GetRows()->GetCount());
    std::vector<std::string> out;
    for (int i = 0; i < r.GetRows()->GetCount(); ++i) {
      CXTPReportRow* row = r.GetRows()->GetAt(i);
      out.push_back(row->IsGroupRow() ? "group" : row->GetRecord()->GetItem(0)->GetCaption(nullptr).GetString());
    }
    return out;
  };
  EXPECT_EQ(numbers(), (std::vector<std::string>{"1", "2", "3", "4"}));
  // Grouped by the result: "无+无" (2) and "春款+连衣裙" (2).
  r.GetColumns()->GetGroupsOrder()->Add(r.GetColumns()->Find(3));
  r.Populate();
  EXPECT_EQ(numbers(), (std::vector<std::string>{"group", "1", "2", "group", "1", "2"}));
  CXTPReportRow* group = r.GetRows()->GetAt(0);
  ASSERT_TRUE(group->IsGroupRow());
  std::string first = group->GetChilds()->GetAt(0)->GetRecord() == Row(0) ? "1010" : "0101";
  std::string second = first == "1010" ? "0101" : "1010";
  struct Step {
    UINT command;
    std::string checks;
  } steps[] = {
      {ID_REPORT_CHECKSELECTED, first}, {ID_REPORT_INVERTALL, second}, {ID_REPORT_INVERTSELECTED, "1111"},
      {ID_REPORT_UNCHECKSELECTED, second}, {ID_REPORT_CHECKALL, "1111"}, {ID_REPORT_UNCHECKALL, "0000"},
  };
  r.SetFocusedRow(group);
  for (const Step& s : steps) {
    r.SendMessage(WM_COMMAND, s.command);
    EXPECT_EQ(checks(), s.checks) << s.command;
  }

  // A double click on a record row opens its pictures; after OK they are the row's.
  r.GetColumns()->GetGroupsOrder()->Clear();
  r.Populate();
  dlg->ShowWindow(SW_SHOW);
  UiPumpFor(100);
  std::string replaced = Picture("own/replaced.jpg");
  std::vector<std::string> opened;
  UiSetModalDialogHook([&](CDialog* shown) {
    auto* select = dynamic_cast<CGoodsImgSelectDlg*>(shown);
    ASSERT_NE(select, nullptr);
    for (int i = 0; i < 5; ++i) opened.push_back(select->m_arrPaths[i].GetString());
    select->m_arrPaths[1] = replaced.c_str();
    select->m_arrPaths[4] = "";
    UiPumpFor(300);
    UiTestSavePng(select->m_hWnd, "update_compose_jpg_select");
    select->SendMessage(WM_COMMAND, IDOK);
  });
  CXTPReportRow* hit = r.HitTest(CPoint(200, 5));
  ASSERT_NE(hit, nullptr);
  auto* record = dynamic_cast<CGoodsImgReportRecord*>(hit->GetRecord());
  ASSERT_NE(record, nullptr);
  std::vector<std::string> before;
  for (int p = Field::kPicture1; p <= Field::kPicture5; ++p) before.push_back(record->GetField(p).GetString());
  r.SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(200, 5));
  EXPECT_EQ(opened, before);
  EXPECT_EQ(record->GetField(Field::kPicture2), CString(replaced.c_str()));
  EXPECT_EQ(record->GetField(Field::kPicture5), "");
  EXPECT_EQ(record->GetField(Field::kPicture1), CString(before[0].c_str()));
  dlg->DestroyWindow();
}

// Closing during a pass ends it after the row under way; later rows send nothing.
TEST_F(UpdateComposeJpgDlgTest, ClosingDuringAPassEndsItAfterTheCurrentRow) {
  Watchdog dog;
  for (long long n : {4001, 4002, 4003, 4004}) Item(n, "春款连衣裙");
  Open();
  GateUploadsOf(4002);  // the second row stays under way
  for (int i = 0; i < 4; ++i) Row(i)->SetChecked(1);
  Click(IDC_COMPOSEJPG_UPLOAD);
  ASSERT_TRUE(UiPumpUntil([&] { return Row(0)->GetField(Field::kResult) == "上传成功"; }, kEventWaitMs));
  ASSERT_TRUE(UiPumpUntil([&] { return uploadGate.Reached(); }, kEventWaitMs));
  Click(IDC_COMPOSEJPG_CLOSE);  // returns once the worker has stopped
  uploadGate.Open();
  EXPECT_TRUE(CallsOf(4003).empty());
  EXPECT_TRUE(CallsOf(4004).empty());
  EXPECT_EQ(Row(3)->GetField(Field::kResult), "春款+连衣裙");
  dlg->DestroyWindow();
}

}  // namespace update_compose_jpg_dlg_test
// The files of a folder the seller picks ("勾选修改图片") are dealt out through the one folder
// walk and uploaded from their opening beneath that folder. A supplier's folder holding a
// regular file named "\..\private\id-card.jpg" (tar and zip archives made on Unix keep the
// backslashes) must not send private/id-card.jpg, beside the folder, as the online item's main
// picture: such a name is no entry of the folder.
namespace update_compose_jpg_dlg_test {

TEST_F(UpdateComposeJpgDlgTest, APickedFolderLendsNoFileBesideIt) {
  Watchdog dog;
  Item(3001, "男鞋", {{"961", 0}});
  Open();
  Picture("supplier/a.jpg");
  const std::string secret = dir_ + "private/id-card.jpg";
  fs::create_directories(dir_ + "private");
  Gdiplus::Bitmap b(64, 48);
  Gdiplus::Graphics(&b).Clear(Gdiplus::Color(10, 200, 10));
  ASSERT_TRUE(SaveBitmapAsJpegFile(&b, secret.c_str()));
  std::ofstream(dir_ + "supplier/\\..\\private\\id-card.jpg", std::ios::binary) << "not a picture";
  std::ifstream in(secret, std::ios::binary);
  const std::string secretBytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());

  Row(0)->SetChecked(1);
  chooserAnswers = {dir_ + "supplier", ""};
  Click(IDC_COMPOSEJPG_PICK_FOLDERS);
  pictures.SetNextId(7000);
  Upload(0);
  for (int i = 0; i < pictures.Uploads(); ++i)
    EXPECT_TRUE(pictures.Uploaded(std::to_string(7000 + i)) != secretBytes)
        << "upload " << i << " sent private/id-card.jpg, beside the chosen folder; row: " << Shown(0);
  dlg->DestroyWindow();
}

}  // namespace update_compose_jpg_dlg_test
