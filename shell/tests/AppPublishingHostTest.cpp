// The option dialogs of the upload tasks reached through the application: its list commands
// and its log-view launcher open the real dialogs, and what the seller enters there becomes
// the started task's parameters; a closed dialog starts nothing.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <mutex>

#include "batch/UpdateGoodsDeliveryTimeDlg.h"
#include "batch/UpdateGoodsParamDlg.h"
#include "batch/UpdateFieldsDlg.h"
#include "batch/UpdateInputParamDlg.h"
#include "batch/UpdateInputParamExDlg.h"
#include "batch/UploadAddItemSelectItemFieldDlg.h"
#include "pictures/PictureCategorySelectDlg.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/UiApp.h"
#include "platform/ui/UiTesting.h"
#include "platform/user/tests/UserTestSupport.h"
#include "publishing/UploadTaskFrame.h"
#include "publishing/UploadTaskOutputFrame.h"
#include "service/TBService.h"
#include "shell/AppPublishingHost.h"
#include "shell/MerchoraApp.h"
#include "store/GoodsInfo.h"
#include "store/LocalDB.h"
#include "tests/support/TestWaits.h"

namespace app_publishing_host_test {
namespace {

constexpr int kOnSale = 8192;

struct StartedTask {
  HWND window = nullptr;
  std::string param;
  int value = 0;
};

class AppPublishingHostTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { UiTestInitialize(); }
  void SetUp() override {
    dir = std::filesystem::temp_directory_path() /
          ("merchora_apphost_" + std::to_string(getpid()) + "_" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir / "seller");
    ASSERT_EQ(db.OpenSystemDB((dir / "tbsystem312.db").string().c_str()), 1);
    ASSERT_EQ(db.OpenUserDB((dir / "seller" / "userm312.db").string().c_str()), 1);
    app.SetUserDataDir((dir / "seller").string().c_str());
    app.SetLocalDB(&db);
    CTBHttpSettings settings;
    settings.threads = 1;
    service = std::make_unique<CTBService>(settings);
    app.SetService(service.get());
    RegisterAppPublishingHost(&app);
    UiSetMessageBoxHook([this](HWND, const CString& text, const CString&, UINT) {
      std::lock_guard<std::mutex> lock(mutex);
      boxes.push_back(text.GetString());
      return IDYES;
    });
    // The task's worker only reports what it was started with.
    SetUploadTaskRunner([this](CUploadTaskFrame* frame) {
      std::lock_guard<std::mutex> lock(mutex);
      tasks.push_back({frame->m_hWnd, frame->GetParamText().GetString(), frame->GetTaskValue()});
      return 0;
    });
  }
  void TearDown() override {
    for (const StartedTask& t : Tasks()) Close(t.window);
    UiSetModalDialogHook(nullptr);
    UiSetMessageBoxHook(nullptr);
    SetUploadTaskRunner(nullptr);
    RegisterAppPublishingHost(nullptr);
    app.SetService(nullptr);
    service.reset();
    db.CloseUserDB();
    db.CloseSystemDB();
    std::filesystem::remove_all(dir);
  }

 public:
  // The next option dialog is answered by the script; it is closed by its close box when
  // the script leaves it open.
  template <class Dialog>
  void Answer(const std::function<void(CDialog&)>& script) {
    UiSetModalDialogHook([script](CDialog* shown) {
      EXPECT_NE(dynamic_cast<Dialog*>(shown), nullptr) << typeid(*shown).name();
      if (dynamic_cast<Dialog*>(shown)) script(*shown);
      shown->PostMessage(WM_CLOSE);  // reaches only a dialog still open
    });
  }
  static void Click(CWnd& dialog, int id) {
    dialog.SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), LPARAM(::GetDlgItem(dialog.m_hWnd, id)));
  }
  std::vector<StartedTask> Tasks() {
    std::lock_guard<std::mutex> lock(mutex);
    return tasks;
  }
  // The command over one listed item; the task it started (given the time to start), or an
  // empty one.
  StartedTask Run(UINT command, DWORD wait = kEventWaitMs) {
    const size_t before = Tasks().size();
    CArray<CGoodsNumIID> keys;
    keys.Add(CGoodsNumIID(6001));
    app.RunListCommand(command, kOnSale, keys, nullptr, nullptr);
    UiSetModalDialogHook(nullptr);
    if (!UiPumpUntil([&] { return Tasks().size() > before; }, wait)) return StartedTask();
    return Tasks().back();
  }
  static void Close(HWND window) {
    if (!::IsWindow(window)) return;
    ::PostMessage(window, WM_CLOSE, 0, 0);
    EXPECT_TRUE(UiPumpUntil([&] { return !::IsWindow(window); }, kEventWaitMs));
  }

  std::filesystem::path dir;
  CLocalDB db;
  CMerchoraApp app;
  std::unique_ptr<CTBService> service;
  std::mutex mutex;
  std::vector<std::string> boxes;
  std::vector<StartedTask> tasks;
};

TEST_F(AppPublishingHostTest, ListCommandsTakeTheirParametersFromTheRealDialogs) {
  Watchdog dog;
  CGoodsInfo model;
  model.num_iid = 7001;
  model.item_state = kOnSale;
  model.title = "模板宝贝";
  ASSERT_EQ(db.UserExecDML(db.InsertItem(&model)), 1);

  Answer<CUpdateGoodsSpecialDlg>([](CDialog& d) {
    d.CheckDlgButton(CUpdateGoodsSpecialDlg::kOthers, BST_CHECKED);
    Click(d, IDOK);
  });
  EXPECT_EQ(0xE8830, Run(32062).value);

  Answer<CUploadAddItemSelectItemFieldDlg>([](CDialog& d) {
    d.SetDlgItemText(CUploadAddItemSelectItemFieldDlg::kNumIid, " 7001 ");
    Click(d, IDOK);
  });
  StartedTask copy = Run(32070);
  EXPECT_EQ(0x8114582, copy.value);
  EXPECT_EQ("0", copy.param);  // no picture-space folder was chosen

  Answer<CUpdateInputParamDlg>([](CDialog& d) {
    d.SetDlgItemText(CUpdateInputParamDlg::kProperties, "1627207:28341");
    d.SetDlgItemText(CUpdateInputParamDlg::kQuantity, " 7");
    Click(d, IDOK);
  });
  StartedTask quantity = Run(32060);
  EXPECT_EQ("1627207:28341", quantity.param);
  EXPECT_EQ(7, quantity.value);

  for (UINT unique : {BST_CHECKED, BST_UNCHECKED}) {
    Answer<CUpdateInputParamExDlg>([unique](CDialog& d) {
      d.SetDlgItemText(CUpdateInputParamExDlg::kOuterId, "OUT1");
      d.SetDlgItemText(CUpdateInputParamExDlg::kQuantity, "3");
      d.SetDlgItemText(CUpdateInputParamExDlg::kPrice, "9.90");
      d.CheckDlgButton(CUpdateInputParamExDlg::kUniqueOnly, unique);
      Click(d, IDOK);
    });
    EXPECT_EQ(unique == BST_CHECKED ? "OUT1;9.90;3;check" : "OUT1;9.90;3;none", Run(32063).param);
  }

  Answer<CUpdateGoodsDeliveryTimeDlg>([](CDialog& d) {
    d.CheckRadioButton(CUpdateGoodsDeliveryTimeDlg::kWithin24Hours, CUpdateGoodsDeliveryTimeDlg::kDays,
                       CUpdateGoodsDeliveryTimeDlg::kDays);
    d.SendDlgItemMessage(CUpdateGoodsDeliveryTimeDlg::kDaysCombo, CB_SETCURSEL, 2);
    Click(d, IDOK);
  });
  EXPECT_EQ("2:7", Run(32066).param);

  // Closed dialogs start nothing.
  const size_t started = Tasks().size();
  for (UINT command : {32062u, 32060u, 32063u, 32066u}) {
    UiSetModalDialogHook([](CDialog* shown) { shown->PostMessage(WM_CLOSE); });
    EXPECT_EQ(nullptr, Run(command, QuietMs(300)).window) << command;
  }
  EXPECT_EQ(started, Tasks().size());
  EXPECT_TRUE(boxes.empty());
}

// Uploading local items: dialog 262, then the picture-space folder when the description
// pictures move; the folder becomes the application's, and the log view starts with both.
TEST_F(AppPublishingHostTest, TheLocalItemsUploadRunsFromItsOptionsToItsLogView) {
  Watchdog dog;
  std::mutex frameLock;
  std::vector<CUploadTaskOutputFrame*> frames;
  SetUploadTaskOutputObserver([&](CUploadTaskOutputFrame* f) {
    std::lock_guard<std::mutex> lock(frameLock);
    frames.push_back(f);
  });
  auto launched = [&]() -> CUploadTaskOutputFrame* {
    std::lock_guard<std::mutex> lock(frameLock);
    return frames.empty() ? nullptr : frames.back();
  };
  IItemListsHost& lists = app;
  CArray<CGoodsNumIID> none;
  int asked = 0;
  UiSetModalDialogHook([&](CDialog* shown) {
    ++asked;
    if (dynamic_cast<CUpdateGoodsParamDlg*>(shown)) {
      shown->CheckDlgButton(CUpdateGoodsParamDlg::kMobileDetails, BST_UNCHECKED);
      Click(*shown, IDOK);
    } else if (dynamic_cast<CPictureCategorySelectDlg*>(shown)) {
      auto* tree = dynamic_cast<CTreeCtrl*>(shown->GetDlgItem(IDC_PICCAT_TREE));
      ASSERT_NE(tree, nullptr);
      tree->SelectItem(tree->GetRootItem());  // "默认分组"
      Click(*shown, IDOK);
    }
  });
  lists.StartBatchOutputTask(0, none, "上传本地宝贝", 0xF0000001);
  ASSERT_TRUE(UiPumpUntil([&] { return launched() != nullptr; }, kEventWaitMs));
  EXPECT_EQ(2, asked);
  EXPECT_EQ(launched()->GetLaunchText(), "<xml><uploadparam>31</uploadparam><piccategoryid>0</piccategoryid></xml>");
  EXPECT_EQ(app.GetPictureCategoryId(), "0");
  ASSERT_TRUE(UiPumpUntil([&] { return !launched()->IsRunning(); }, kEventWaitMs));
  Close(launched()->m_hWnd);

  // Closing the option dialog ends the launch.
  UiSetModalDialogHook([](CDialog* shown) { shown->PostMessage(WM_CLOSE); });
  lists.StartBatchOutputTask(0, none, "上传本地宝贝", 0xF0000001);
  EXPECT_FALSE(UiPumpUntil([&] {
    std::lock_guard<std::mutex> lock(frameLock);
    return frames.size() > 1;
  }, QuietMs(300)));
  UiSetModalDialogHook(nullptr);
  SetUploadTaskOutputObserver(nullptr);
}

}  // namespace
}  // namespace app_publishing_host_test
