// The description picture mover against the fake marketplace: which rows it lists and which
// of them move, "检测重图" across windows, one file name on two sites, hostile file names,
// backgrounds, the start button's refusals, a cancel in the middle of a move, and the save and
// the one edit after a move.
#include "service/tests/AccountFixture.h"

#include <filesystem>
#include <fstream>

#include "foundation/ChosenPictures.h"
#include "foundation/HtmlDocument.h"
#include "pictures/PictureCategorySelectDlg.h"
#include "pictures/tests/FakePicturesHost.h"
#include "pictures/windows/GoodsDescImageManageFrame.h"
#include "pictures/windows/GoodsDescImageOperateWnd.h"
#include "platform/net/NetDestinationGuard.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/NcHitTest.h"
#include "platform/ui/UiApp.h"
#include "platform/ui/UiTesting.h"
#include "platform/ui/web/HtmlBrowse.h"
#include "platform/ui/web/HtmlTesting.h"
#include "platform/user/tests/UserTestSupport.h"
#include "tests/fakes/FakeEditMethods.h"
#include "tests/fakes/FakePictureHost.h"
#include "tests/fakes/FakePictureSpaceMethods.h"
#include "tests/fakes/FakePublishMethods.h"
#include "tests/support/TestWaits.h"

namespace goods_desc_image_manage_frame_test {

namespace {

namespace fs = std::filesystem;

// The application as the mover sees it; the worker's n-th call for the service (each download
// and each upload makes one) waits until the test lets it go.
class PausingHost : public picture_test_host::FakePicturesHost {
 public:
  PausingHost() : reached(CreateEvent(nullptr, TRUE, FALSE, nullptr)), go(CreateEvent(nullptr, TRUE, FALSE, nullptr)) {}
  ~PausingHost() override {
    CloseHandle(reached);
    CloseHandle(go);
  }
  CTBService* Service() override {
    if (GetCurrentThreadId() != uiThread && ++workerCalls == pauseAt) {
      SetEvent(reached);
      WaitForSingleObject(go, kEventWaitMs);
    }
    return service;
  }
  DWORD uiThread = GetCurrentThreadId();
  std::atomic<int> workerCalls{0};
  int pauseAt = 0;
  HANDLE reached, go;
};

class GoodsDescImageManageFrameTest : public AccountTest {
 protected:
  static void SetUpTestSuite() { UiTestInitialize(); }
  void SetUp() override {
    AccountTest::SetUp();
    // The fake servers serve the pictures on this machine, which outside addresses may reach
    // only so.
    SetOutsideFetchesMayUseLoopback(true);
    Service();
    pictures.service = service.get();
    SetPicturesHost(&pictures);
    space.SetPictureFolder(publish.CdnFolder("2200001"));
    WritePrivateProfileString("system", "desccdnmark1", publish.CdnMarker().c_str(), (dir_ + "tbsystem.ini").c_str());
    UiSetModalDialogHook([this](CDialog* dialog) {
      auto* picker = dynamic_cast<CPictureCategorySelectDlg*>(dialog);
      if (!picker) return;
      picker->m_strCategoryId = categoryAnswer.c_str();
      picker->EndDialog(categoryAnswer.empty() ? IDCANCEL : IDOK);
    });
    UiSetMessageBoxHook([this](HWND, const CString& text, const CString& caption, UINT) {
      boxes.push_back(std::string(caption.GetString()) + ":" + text.GetString());
      return IDOK;
    });
    fs::create_directories(dir_ + "seller/chosen_image");  // the seller's own pictures
    for (const char* name : {"a", "b", "c"}) {
      std::string bytes = fakes::FakePictureHost::MakeJpeg(20 + name[0] - 'a', 20);
      std::ofstream(dir_ + "seller/chosen_image/" + name + ".jpg", std::ios::binary) << bytes;
      localBytes.push_back(bytes);
    }
    account.dataDir = (dir_ + "seller").c_str();  // ASCII, so the test can list it
    tmpImage = dir_ + "seller/tmp_image";
  }
  void TearDown() override {
    UiSetModalDialogHook(nullptr);
    UiSetMessageBoxHook(nullptr);
    SetPicturesHost(nullptr);
    SetOutsideFetchesMayUseLoopback(false);
    AccountTest::TearDown();
  }

  std::string Local(const char* name) { return dir_ + "seller/chosen_image/" + name + ".jpg"; }
  std::string Uploaded(int n) { return publish.CdnFolder("2200001") + std::to_string(8001 + n) + ".jpg"; }
  // A listed item (or a local one, state 1) with the description, also known to the
  // marketplace's edit methods.
  void Item(long long number, const std::string& desc, int state = 8192) {
    CGoodsInfo g;
    g.num_iid = number;
    g.item_state = state;
    g.title = "描述搬家";
    g.desc = desc.c_str();
    ASSERT_GT(db.UserExecDML(db.InsertItem(&g)), 0);
    fakes::FakeOnlineItem online;
    online.numIid = std::to_string(number);
    edits.SetItem(online);
  }
  CGoodsDescImageManageFrame* Open(long long number, int state = 8192) {
    auto* frame = static_cast<CGoodsDescImageManageFrame*>(CGoodsDescImageManageFrame::CreateObject());
    frame->SetItem(CGoodsNumIID(number), state);
    EXPECT_TRUE(frame->Create(nullptr, "描述图片搬家", WS_OVERLAPPEDWINDOW, CRect(0, 0, 800, 600), nullptr));
    frame->ShowWindow(SW_SHOWNORMAL);
    return frame;
  }
  // A button of the bar, pressed.
  static void Press(CGoodsDescImageManageFrame* frame, UINT id) {
    CGoodsDescImageOperateWnd* bar = frame->GetOperateWnd();
    ::SendMessage(bar->m_hWnd, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(::GetDlgItem(bar->m_hWnd, id)));
  }
  static void Tick(CGoodsDescImageManageFrame* frame, std::initializer_list<int> rows) {
    for (int row : rows) frame->GetListCtrl()->SetCheck(row, TRUE);
  }
  // The row chosen in the list shows its picture in the preview.
  static void Preview(CGoodsDescImageManageFrame* frame, int row) {
    frame->GetListCtrl()->SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    CMyHtmlView* view = frame->GetPreview()->GetView();
    EXPECT_TRUE(UiPumpUntil([&] { return view->GetShownPictureCount() == 1; }, kEventWaitMs));
  }
  static std::string ButtonText(CGoodsDescImageManageFrame* frame) {
    CString text;
    frame->GetOperateWnd()->m_wndStart.GetWindowText(text);
    return text.GetString();
  }
  // Starts the move and waits until the window says it is done.
  void Move(CGoodsDescImageManageFrame* frame) {
    Press(frame, IDC_DESCIMAGE_START);
    EXPECT_TRUE(UiPumpUntil([&] { return ButtonText(frame) == "完成图片搬家"; }, kEventWaitMs));
  }
  // Column 0, then column 1, of every row.
  static std::vector<std::string> Rows(CGoodsDescImageManageFrame* frame) {
    std::vector<std::string> out;
    CListCtrl* list = frame->GetListCtrl();
    for (int i = 0; i < list->GetItemCount(); ++i)
      out.push_back(std::string(list->GetItemText(i, 0)) + " " + list->GetItemText(i, 1).GetString());
    return out;
  }
  static void Close(CGoodsDescImageManageFrame* frame) {
    HWND hwnd = frame->m_hWnd;
    Press(frame, IDC_DESCIMAGE_START);
    EXPECT_TRUE(UiPumpUntil([&] { return !::IsWindow(hwnd); }, kEventWaitMs));
  }
  std::string Desc(long long number, int state = 8192) { return db.GetItemDesc(number, state).GetString(); }
  // The value of the attribute of each element carrying it, in document order.
  static std::vector<std::string> Values(const std::string& html, const char* attribute) {
    CHtmlDocument doc;
    std::vector<std::string> out;
    if (!doc.LoadHtmlText(html.c_str())) return out;
    CHtmlElementCollection all = doc.GetAll();
    for (LONG i = 0; i < all.GetLength(); ++i) {
      CString value = all.Item(i).GetAttribute(attribute);
      if (!value.IsEmpty()) out.push_back(value.GetString());
    }
    return out;
  }
  std::vector<std::string> UploadedBytes() {
    std::vector<std::string> out;
    for (const auto& u : space.Uploads()) out.push_back(u.bytes);
    return out;
  }
  int EditsSent() {
    return gateway.CountMethod("alibaba.item.edit.fastupdate") + gateway.CountMethod("alibaba.item.edit.submit");
  }

  fakes::FakePictureSpaceMethods space{gateway};
  fakes::FakePublishMethods publish{gateway};
  fakes::FakePictureHost web{gateway, 1000};
  fakes::FakeEditMethods edits{gateway};
  PausingHost pictures;
  std::string categoryAnswer = "101";
  std::vector<std::string> boxes;
  std::vector<std::string> localBytes;
  std::string tmpImage;
};

TEST(DescImagePreviewHtml, EscapesTheAddressOnce) {
  Watchdog dog;
  EXPECT_EQ(CString("<IMG align=absMiddle src=\"http://h.example/a b.jpg\">"),
            DescImagePreviewHtml("http://h.example/a b.jpg"));
  EXPECT_EQ(CString("<IMG align=absMiddle src=\"http://h.example/a.jpg?x=1&amp;y=&quot;&gt;&lt;b&gt;\">"),
            DescImagePreviewHtml("http://h.example/a.jpg?x=1&y=\"><b>"));
}

// Only ticked rows move; ticked foreign pictures that fail are removed (two in a row both),
// another seller's that fails stays, unticked ones and backgrounds stay; the description is
// saved as a local change and the item edited once. An unticked local picture the seller chose
// goes up when the description is sent, since no description leaves naming a file of this
// machine, and the stored description names its picture-space address.
TEST_F(GoodsDescImageManageFrameTest, OnlyTickedPicturesMoveAndTheItemIsEditedOnce) {
  Watchdog dog;
  std::string own = publish.AddCdnPicture("2200001", "own.jpg", web.JpegBytes());
  std::string other = publish.AddCdnPicture("777", "o.jpg", web.JpegBytes());
  std::string gone = publish.AddMissingCdnPicture("777", "gone.jpg");
  std::string missing = web.MissingAddress(), missing2 = web.MissingAddress() + "?v=2";
  std::string html = "<p>x</p><img src=\"" + own + "\"><img src=\"" + Local("a") + "\"><img src=\"" + other +
                     "\"><img src=\"" + missing + "\"><img src=\"" + missing2 + "\"><img src=\"" + gone +
                     "\"><img src=\"" + web.HtmlAddress() + "\"><img src=\"" + Local("b") + "\"><table background=\"" +
                     gone + "\"><tr><td>cell</td></tr></table><div background=\"" + Local("c") + "\">inside</div>";
  Item(5001, html);
  CGoodsDescImageManageFrame* frame = Open(5001);
  EXPECT_EQ((std::vector<std::string>{Local("a") + " 本地图片", other + " 网络图片", missing + " 网络图片",
                                      missing2 + " 网络图片", gone + " 网络图片", web.HtmlAddress() + " 网络图片",
                                      Local("b") + " 本地图片", gone + " 网络图片", Local("c") + " 本地图片"}),
            Rows(frame));
  Tick(frame, {0, 1, 2, 3, 4, 7, 8});
  Preview(frame, 0);  // a local file
  Move(frame);
  EXPECT_EQ((std::vector<std::string>{Local("a") + " 上传成功", other + " 上传成功", missing + " 网络图片",
                                      missing2 + " 网络图片", gone + " 网络图片", web.HtmlAddress() + " 网络图片",
                                      Local("b") + " 本地图片", gone + " 网络图片", Local("c") + " 上传成功"}),
            Rows(frame));
  EXPECT_EQ(9, frame->GetOperateWnd()->m_wndProgress.GetPos());
  std::string saved = Desc(5001);
  EXPECT_EQ((std::vector<std::string>{own, Uploaded(0), Uploaded(1), gone, web.HtmlAddress(), Uploaded(3)}),
            Values(saved, "src"));
  EXPECT_EQ((std::vector<std::string>{gone, Uploaded(2)}), Values(saved, "background"));
  EXPECT_NE(std::string::npos, saved.find("cell"));
  EXPECT_NE(std::string::npos, saved.find("inside"));
  EXPECT_EQ((std::vector<std::string>{localBytes[0], web.JpegBytes(), localBytes[2], localBytes[1]}), UploadedBytes());
  EXPECT_EQ("101", space.Uploads()[0].categoryId);
  EXPECT_EQ(1, EditsSent());
  EXPECT_EQ(std::string::npos, edits.Item("5001").desc.find("chosen_image"));
  EXPECT_NE(std::string::npos, edits.Item("5001").desc.find(Uploaded(1)));
  EXPECT_TRUE(fs::is_empty(tmpImage));
  UiTestSavePng(frame->m_hWnd, "desc_image_mover_done");
  Close(frame);

  // Opened from the local list: saved there with edit_state 8; the edit finds no listed item.
  Item(5002, "<img src=\"" + Local("a") + "\">", 1);
  frame = Open(5002, 1);
  Press(frame, IDC_DESCIMAGE_SELECT_ALL);
  Move(frame);
  Close(frame);
  EXPECT_EQ((std::vector<std::string>{Uploaded(0)}), Values(Desc(5002, 1), "src"));
  EXPECT_EQ("8", UserValue("select edit_state from local_items where num_iid='5002';"));
}

// With "检测重图" a picture moved in one window is not uploaded again in the next; unchecked,
// it is.
TEST_F(GoodsDescImageManageFrameTest, DuplicateCheckAcrossWindowsUploadsOnce) {
  Watchdog dog;
  for (long long number : {5101, 5102, 5103}) Item(number, "<img src=\"" + web.JpegAddress() + "\">");
  struct {
    long long number;
    bool uncheck;
    const char* status;
    size_t uploads;
  } runs[] = {{5101, false, "上传成功", 1}, {5102, false, "修改成功", 1}, {5103, true, "上传成功", 2}};
  for (const auto& run : runs) {
    CGoodsDescImageManageFrame* frame = Open(run.number);
    Press(frame, IDC_DESCIMAGE_SELECT_ALL);
    if (run.uncheck) Press(frame, IDC_DESCIMAGE_DUPLICATE_CHECK);
    EXPECT_EQ(run.uncheck ? BST_UNCHECKED : BST_CHECKED, frame->GetOperateWnd()->m_wndDuplicateCheck.GetCheck());
    Move(frame);
    EXPECT_EQ((std::vector<std::string>{web.JpegAddress() + " " + run.status}), Rows(frame)) << run.number;
    Close(frame);
    EXPECT_EQ(run.uploads, space.Uploads().size()) << run.number;
  }
  EXPECT_EQ((std::vector<std::string>{Uploaded(0)}), Values(Desc(5102), "src"));
}

// Two sites' "same.jpg" each go up with their own bytes; names that climb out of the folder
// ("..%2F", "..\") are downloaded into files of their own inside tmp_image, gone afterwards.
TEST_F(GoodsDescImageManageFrameTest, DownloadsEachHaveTheirOwnFileInTmpImage) {
  Watchdog dog;
  std::string climbing = gateway.BaseUrl() + "/pics/..%2F..%2Fevil.jpg";
  std::string backslashed = gateway.BaseUrl() + "/pics/..%5C..%5Cevil.jpg";
  gateway.SetResource("/evil.jpg", 200, "image/jpeg", web.JpegBytes());
  gateway.SetResource("/pics/..%5C..%5Cevil.jpg", 200, "image/jpeg", web.JpegBytes());
  gateway.SetResource("/pics/..\\..\\evil.jpg", 200, "image/jpeg", web.JpegBytes());
  Item(5201, "<img src=\"" + web.SameNameAddress(0) + "\"><img src=\"" + web.SameNameAddress(1) + "\"><img src=\"" +
                 climbing + "\"><img src=\"" + backslashed + "\">");
  CGoodsDescImageManageFrame* frame = Open(5201);
  Press(frame, IDC_DESCIMAGE_SELECT_ALL);
  Move(frame);
  Close(frame);
  std::vector<std::string> sources = Values(Desc(5201), "src");
  ASSERT_GE(sources.size(), 2u);
  EXPECT_EQ(Uploaded(0), sources[0]);
  EXPECT_EQ(Uploaded(1), sources[1]);
  ASSERT_GE(space.Uploads().size(), 2u);
  EXPECT_EQ(web.SameNameBytes(0), space.Uploads()[0].bytes);
  EXPECT_EQ(web.SameNameBytes(1), space.Uploads()[1].bytes);
  EXPECT_TRUE(fs::is_empty(tmpImage));
  for (const auto& entry : fs::recursive_directory_iterator(dir_))
    EXPECT_NE("evil.jpg", entry.path().filename().string()) << entry.path();
}

// Nothing ticked, the picker cancelled: nothing starts. The bar above the list cannot be
// dragged.
TEST_F(GoodsDescImageManageFrameTest, StartNeedsTickedRowsAndACategory) {
  Watchdog dog;
  Item(5301, "");
  Item(5302, "<img src=\"" + Local("a") + "\">");
  CGoodsDescImageManageFrame* empty = Open(5301);
  EXPECT_EQ(0, empty->GetListCtrl()->GetItemCount());
  Press(empty, IDC_DESCIMAGE_START);
  empty->DestroyWindow();
  CGoodsDescImageManageFrame* frame = Open(5302);
  Press(frame, IDC_DESCIMAGE_SELECT_ALL);
  Press(frame, IDC_DESCIMAGE_INVERT);
  Press(frame, IDC_DESCIMAGE_START);
  EXPECT_EQ((std::vector<std::string>(2, "提示:请勾选要上传到图片空间的图片记录")), boxes);
  Press(frame, IDC_DESCIMAGE_INVERT);
  categoryAnswer = "";
  Press(frame, IDC_DESCIMAGE_START);
  EXPECT_EQ(0, frame->GetMoveState());
  EXPECT_EQ("开始图片搬家", ButtonText(frame));
  EXPECT_TRUE(frame->GetOperateWnd()->m_wndHint.IsWindowVisible());
  EXPECT_FALSE(frame->GetOperateWnd()->m_wndProgress.IsWindowVisible());
  EXPECT_EQ(HTNOWHERE, ::SendMessage(::GetDlgItem(frame->m_hWnd, 0xE900), WM_NCHITTEST, 0, 0));
  frame->DestroyWindow();
  EXPECT_EQ(0u, space.Uploads().size());
}

// The seller cancels while the second picture is on its way: the button says "关闭", the
// first picture stays uploaded, nothing is saved or edited, and the next press closes.
TEST_F(GoodsDescImageManageFrameTest, CancelInTheMiddleSavesNothing) {
  Watchdog dog;
  std::string html = "<img src=\"" + Local("a") + "\"><img src=\"" + web.SameNameAddress(0) +
                     "\"><img src=\"" + web.SameNameAddress(1) + "\">";
  Item(5401, html);
  CGoodsDescImageManageFrame* frame = Open(5401);
  Press(frame, IDC_DESCIMAGE_SELECT_ALL);
  pictures.pauseAt = 2;  // the download of the second picture
  Press(frame, IDC_DESCIMAGE_START);
  EXPECT_EQ("取消图片搬家", ButtonText(frame));
  ASSERT_TRUE(UiPumpUntil([&] { return WaitForSingleObject(pictures.reached, 0) == WAIT_OBJECT_0; }, kEventWaitMs));
  EXPECT_EQ(2, frame->GetOperateWnd()->m_wndProgress.GetPos());
  EXPECT_FALSE(frame->GetOperateWnd()->m_wndHint.IsWindowVisible());
  EXPECT_EQ(Local("a") + " 上传成功", Rows(frame)[0]);
  Preview(frame, 0);
  UiTestSaveWindowWithHtmlViewPng(frame->m_hWnd, *frame->GetPreview()->GetView(), "desc_image_mover_mid_move");
  Press(frame, IDC_DESCIMAGE_START);
  EXPECT_EQ("关闭", ButtonText(frame));
  EXPECT_EQ(2, frame->GetMoveState());
  SetEvent(pictures.go);
  Close(frame);
  EXPECT_EQ(html, Desc(5401));
  EXPECT_EQ(1u, space.Uploads().size());
  EXPECT_EQ(0, EditsSent());
}

// A ticked local picture the seller did not choose in this program (one outside the account's
// picture folders) is named in one question when the move starts, No by default: with No it
// stays in the description as it was and nothing of it goes up; with Yes it goes up.
TEST_F(GoodsDescImageManageFrameTest, TickedPicturesTheSellerDidNotChooseAreAskedAboutFirst) {
  Watchdog dog;
  fs::create_directories(dir_ + "home");
  std::string secret = dir_ + "home/id.jpg", secretBytes = fakes::FakePictureHost::MakeJpeg(31, 17);
  std::ofstream(secret, std::ios::binary) << secretBytes;
  int answer = IDNO;
  std::vector<UINT> types;
  UiSetMessageBoxHook([&](HWND, const CString& text, const CString&, UINT type) {
    boxes.push_back(text.GetString());
    types.push_back(type);
    return answer;
  });
  std::string html = "<img src=\"" + secret + "\"><img src=\"" + Local("a") + "\">";
  const struct {
    int answer;
    long long number;
    std::vector<std::string> sources;
    std::vector<std::string> uploaded;  // from the first case on
  } cases[] = {
      {IDNO, 5501, {secret, Uploaded(0)}, {localBytes[0]}},
      {IDYES, 5502, {Uploaded(1), Uploaded(0)}, {localBytes[0], secretBytes}},
  };
  for (const auto& c : cases) {
    ForgetOutsidePictureAnswers();
    boxes.clear();
    types.clear();
    answer = c.answer;
    Item(c.number, html);
    CGoodsDescImageManageFrame* frame = Open(c.number);
    Press(frame, IDC_DESCIMAGE_SELECT_ALL);
    Move(frame);
    ASSERT_EQ(1u, boxes.size());
    EXPECT_EQ("勾选的图片中有1个图片使用了软件图片文件夹以外的本地路径：\n" + secret +
                  "\n这些图片会上传到淘宝，是否使用？",
              boxes[0]);
    EXPECT_EQ(UINT(MB_YESNO | MB_DEFBUTTON2), types[0] & (MB_TYPEMASK | MB_DEFMASK));
    EXPECT_EQ(c.sources, Values(Desc(c.number), "src"));
    EXPECT_EQ(c.uploaded, UploadedBytes());
    Close(frame);
  }
  ForgetOutsidePictureAnswers();
}

}  // namespace

}  // namespace goods_desc_image_manage_frame_test
