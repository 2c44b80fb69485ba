// The code dialog's address for a seller without a browser, and the started program: its exit
// while a writer holds a transaction, the picture jobs and schema seams it registers, and a
// session refused after the login.
#include <dlfcn.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <thread>

#include "foundation/ChosenPictures.h"
#include "foundation/FileUtil.h"
#include "pictures/DescImageManager.h"
#include "pictures/PictureCategorySelectDlg.h"
#include "pictures/PicturesHost.h"
#include "platform/user/tests/UserTestSupport.h"
#include "publishing/PublishingHost.h"
#include "schema/SchemaHost.h"
#include "service/TBService.h"
#include "shell/ClipboardText.h"
#include "shell/tests/StartupFixture.h"
#include "tests/fakes/FakePictureSpaceMethods.h"

namespace started_program_test {

using namespace startuptest;

namespace {

class AuthorisationAddressTest : public StartupTest {};
class StartedProgramTest : public StartupTest {};

TEST_F(AuthorisationAddressTest, TheManualAddressIsOfferedToCopy) {
  Watchdog dog;
  std::string code = Code();
  CString offered;
  CXTPTaskDialog::SetShowHook([&](CXTPTaskDialog& dialog) {
    offered = dialog.GetInputBoxText();
    UiTestSavePng(dialog.m_hWnd, "login_manual_address");
    dialog.ClickButton(1);
  });
  ASSERT_TRUE(Start([&](HWND dialog, UINT) {
    Click(dialog, IDC_AUTH_MANUAL_LINK, STN_CLICKED);
    EnterCode(dialog, code);
  }));
  EXPECT_EQ(app->MakeAuthCodeAddress(), offered);
  EXPECT_EQ(offered, GetClipboardText(nullptr));
  EXPECT_NE(-1, offered.Find("client_id=24816001"));
}

// "获取淘宝授权码" where no browser comes up: the seller is told so and gets the address to
// copy, at once when there is no opener, as soon as the opener gives up otherwise.
TEST_F(AuthorisationAddressTest, WithoutABrowserTheAddressIsOfferedToCopy) {
  Watchdog dog;
  std::string code = Code();
  std::vector<CString> instructions;
  CString offered;
  CXTPTaskDialog::SetShowHook([&](CXTPTaskDialog& dialog) {
    instructions.push_back(dialog.GetMainInstruction());
    offered = dialog.GetInputBoxText();
    if (instructions.size() == 1) UiTestSavePng(dialog.m_hWnd, "login_no_browser");
    dialog.ClickButton(2);
  });
  ASSERT_TRUE(Start([&](HWND dialog, UINT) {
    Click(dialog, IDC_AUTH_GET_CODE);  // the opener ("true") opens it
    EXPECT_FALSE(UiPumpUntil([&] { return !instructions.empty(); }, QuietMs(300)));
    SetShellOpenProgram("/no/such/opener");
    Click(dialog, IDC_AUTH_GET_CODE);
    EXPECT_EQ(1u, instructions.size());
    SetShellOpenProgram("false");  // starts, then fails as xdg-open does without a browser
    Click(dialog, IDC_AUTH_GET_CODE);
    EXPECT_TRUE(UiPumpUntil([&] { return instructions.size() == 2; }, kEventWaitMs));
    EnterCode(dialog, code);
  }));
  SetShellOpenProgram("true");
  ASSERT_EQ(2u, instructions.size());
  for (const CString& text : instructions) EXPECT_NE(-1, text.Find("没有找到可以打开淘宝授权页面的浏览器")) << text;
  EXPECT_EQ(app->MakeAuthCodeAddress(), offered);
}

// The exit waits for a transaction another thread holds, so no journal is left behind.
TEST_F(StartedProgramTest, ExitLeavesNoJournalWhileAWriterHeldATransaction) {
  Watchdog dog;
  std::string code = Code();
  ASSERT_TRUE(Start([&](HWND dialog, UINT) { EnterCode(dialog, code); }));
  CLocalDB& db = app->GetLocalDB();
  std::atomic<bool> begun{false};
  std::thread writer([&] {
    db.UserDB().BeginTransaction();
    for (int i = 0; i < 200; ++i) db.UserExecDML("insert into local_items(num_iid) values(900);");
    begun = true;
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    db.UserDB().Commit();
  });
  while (!begun) std::this_thread::yield();
  std::string account = dir_ + demo->Seed().nick;
  Exit();
  writer.join();
  EXPECT_FALSE(fs::exists(account + "/userm312.db-journal"));
}

// The picture jobs, the schema library's text-picture and mobile-description seams and the
// task launch's category picker reach the running program: its service, its upload category
// and the fake's picture space. The program's end takes the seams back.
TEST_F(StartedProgramTest, ThePictureJobsAndTheirSchemaSeamsAreRegistered) {
  Watchdog dog;
  fakes::FakePictureSpaceMethods space(gateway);
  std::string code = Code();
  ASSERT_TRUE(Start([&](HWND dialog, UINT) { EnterCode(dialog, code); }));
  IPicturesHost* host = GetPicturesHost();
  ASSERT_NE(nullptr, host);
  EXPECT_EQ(app->GetService(), host->Service());
  app->SetPictureCategoryId("102");
  EXPECT_EQ(CString("102"), host->PictureCategoryId());
  HANDLE done = CreateEvent(nullptr, TRUE, TRUE, nullptr);
  EXPECT_EQ(1, host->WaitWithMessageLoop(done, kEventWaitMs));
  CloseHandle(done);
  // A description job runs through it: the picture goes up into the application's category.
  // The seller's own picture: a copy the editor kept in the account's picture folder.
  CString chosen = ChosenPictureFolder(app->GetUserDataDir());
  CreateDirectoryPath(chosen);
  std::string picture = (chosen + "desc1.jpg").GetString(), jpeg = fakes::DemoJpeg(1);
  WriteFileData(jpeg.data(), DWORD(jpeg.size()), picture.c_str(), FALSE);
  CString moved;
  ASSERT_EQ(1, g_descImageManager.RunMovePcDesc(nullptr, host->PictureCategoryId(),
                                                ("<img src=\"" + picture + "\">").c_str(), moved));
  EXPECT_NE(-1, moved.Find("https://img.fake.example/space/8001.jpg")) << moved.GetString();

  TopSchema::CTextImageUploader* uploader = TopSchema::CSchemaHost::GetTextImageUploader();
  ASSERT_NE(nullptr, uploader);
  std::string link;
  ASSERT_EQ(1, uploader->UploadTextAsImage("free shipping", link));
  ASSERT_EQ(2u, space.Uploads().size());
  EXPECT_EQ("102", space.Uploads()[0].categoryId);
  EXPECT_EQ("102", space.Uploads()[1].categoryId);
  EXPECT_EQ("https://img.fake.example/space/8002.jpg", link);

  TopSchema::CWapDescConverter* converter = TopSchema::CSchemaHost::GetWapDescConverter();
  ASSERT_NE(nullptr, converter);
  EXPECT_EQ("<wapDesc><txt>hello</txt></wapDesc>", converter->RunHtmlToWapDesc("<p>hello</p>", ""));
  EXPECT_EQ("<wapDesc><img>https://img.fake.example/main.jpg</img></wapDesc>",
            converter->RunHtmlToWapDesc("<p> </p>", "https://img.fake.example/main.jpg"));

  // A task launch asks for the category with the picker: the third top-level row is chosen;
  // the close box chooses nothing.
  UiSetModalDialogHook([](CDialog* dialog) {
    HWND tree = ::GetDlgItem(dialog->m_hWnd, IDC_PICCAT_TREE);
    LPARAM row = ::SendMessage(tree, TVM_GETNEXTITEM, TVGN_ROOT, 0);
    for (int i = 0; i < 2; ++i) row = ::SendMessage(tree, TVM_GETNEXTITEM, TVGN_NEXT, row);
    ::SendMessage(tree, TVM_SELECTITEM, TVGN_CARET, row);
    dialog->SendMessage(WM_COMMAND, IDOK);
  });
  CPictureCategoryChoice choice;
  EXPECT_TRUE(GetPublishingHost().SelectPictureCategory(choice));
  EXPECT_EQ(CString("102"), choice.id);
  EXPECT_EQ(CString("详情"), choice.name);
  UiSetModalDialogHook([](CDialog* dialog) { dialog->SendMessage(WM_CLOSE); });
  EXPECT_FALSE(GetPublishingHost().SelectPictureCategory(choice));
  UiSetModalDialogHook(nullptr);

  Exit();
  EXPECT_EQ(nullptr, GetPicturesHost());
  EXPECT_EQ(nullptr, TopSchema::CSchemaHost::GetTextImageUploader());
  EXPECT_EQ(nullptr, TopSchema::CSchemaHost::GetWapDescConverter());
}

// The program's picture jobs share libvips with whatever else runs in the process; its idle
// workers wait for their next task without a time limit (platform/imaging/VipsIdleWait.cpp),
// so a task is never handed to one that is leaving: libvips finds the program's wait.
TEST(StartedProgramPicturesTest, LibvipsFindsTheProgramsIdleWait) {
  Watchdog dog;
  void* library = dlopen("libvips.so.42", RTLD_LAZY | RTLD_NOLOAD);
  ASSERT_NE(nullptr, library);
  void* found = dlsym(RTLD_DEFAULT, "vips_semaphore_down_timeout");
  EXPECT_NE(nullptr, found);
  EXPECT_NE(dlsym(library, "vips_semaphore_down_timeout"), found);
  dlclose(library);
}

// After the login the refusal ends the program: before the main frame by ending the start-up,
// with it by closing it without the in-flight question. Which one depends on when the shop
// reply comes back; both end with the box and no main frame left.
TEST_F(StartedProgramTest, ASessionRefusedAfterTheLoginEndsTheProgram) {
  Watchdog dog;
  demo->Auth().SetTokens("6100a-session-the-gateway-refuses", "6102refresh");
  std::string code = Code();
  BOOL started = Start([&](HWND dialog, UINT) { EnterCode(dialog, code); });
  if (started) {
    HWND frame = app->GetMainFrame()->m_hWnd;
    EXPECT_TRUE(UiPumpUntil([&] { return !::IsWindow(frame); }, kEventWaitMs));
    EXPECT_TRUE(app->IsExiting());
    app->SetMainFrame(nullptr);
  }
  EXPECT_TRUE(BoxSaid("session"));
  EXPECT_FALSE(BoxSaid("网络业务正在处理")) << "no question";
}

}  // namespace

}  // namespace started_program_test
