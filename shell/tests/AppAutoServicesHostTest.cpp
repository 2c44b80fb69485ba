// The application's side of the automated services: the item lists' list-time commands open
// their dialogs, and the host's upload of planned list times is the service's upload task of
// kind 0x800 over the marketplace items.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <mutex>
#include <vector>

#include "autoservices/UpdateGoodsListTimeBaseDlg.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/UiApp.h"
#include "platform/ui/UiTesting.h"
#include "publishing/UploadTaskFrame.h"
#include "service/TBService.h"
#include "shell/AppAutoServicesHost.h"
#include "shell/MerchoraApp.h"
#include "store/LocalDB.h"

namespace {

class AppAutoServicesHostTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { UiTestInitialize(); }
  void SetUp() override {
    dir = std::filesystem::temp_directory_path() / ("merchora_autoservices_" + std::to_string(getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    ASSERT_EQ(db.OpenUserDB((dir / "userm312.db").string().c_str()), 1);
    app.SetLocalDB(&db);
    RegisterAppAutoServicesHost(&app);
  }
  void TearDown() override {
    UiSetModalDialogHook(nullptr);
    UiSetMessageBoxHook(nullptr);
    SetUploadTaskRunner(nullptr);
    RegisterAppAutoServicesHost(nullptr);
    app.SetService(nullptr);
    db.CloseUserDB();
    std::filesystem::remove_all(dir);
  }
  static CArray<CGoodsNumIID> Keys() {
    CArray<CGoodsNumIID> keys;
    keys.Add(CGoodsNumIID(1001));
    keys.Add(CGoodsNumIID(1002));
    return keys;
  }

  std::filesystem::path dir;
  CLocalDB db;
  CMerchoraApp app;
};

}  // namespace

// 32017 opens the records' dialog on the view's items, 32033 the task dialog on them as on
// sale; each runs modally and answers its result.
TEST_F(AppAutoServicesHostTest, TheListTimeCommandsOpenTheirDialogs) {
  ASSERT_EQ(GetAutoServicesHost()->LocalDB(), &db);
  struct Seen {
    std::string caption;
    int planType, itemState;
    INT_PTR items;
  };
  std::vector<Seen> seen;
  UiSetModalDialogHook([&](CDialog* d) {
    auto* dlg = static_cast<CUpdateGoodsListTimeBaseDlg*>(d);
    char caption[256] = {};
    ::GetWindowTextA(d->m_hWnd, caption, sizeof caption);
    seen.push_back({caption, dlg->GetPlanType(), dlg->GetItemState(), dlg->GetItems().GetSize()});
    d->SendMessage(WM_COMMAND, IDCANCEL);
  });
  IItemListsHost& lists = app;
  EXPECT_EQ(lists.RunListCommand(32017, 128, Keys(), nullptr, nullptr), IDCANCEL);
  EXPECT_EQ(lists.RunListCommand(32033, 8192, Keys(), nullptr, nullptr), IDCANCEL);
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].caption, "批量均匀上架计划");
  EXPECT_EQ(seen[0].planType, 2);
  EXPECT_EQ(seen[0].itemState, 128);
  EXPECT_EQ(seen[0].items, 2);
  EXPECT_EQ(seen[1].caption, "批量添加线上在售宝贝均匀调整上架时间任务");
  EXPECT_EQ(seen[1].planType, 3);
  EXPECT_EQ(seen[1].itemState, 8192);
}

// Without a service nothing starts; with one, the upload task of kind 0x800 runs over the
// marketplace items.
TEST_F(AppAutoServicesHostTest, TheListTimeUploadIsTheTimedListingTask) {
  std::mutex mutex;
  std::vector<DWORD> kinds;
  std::vector<int> listKinds;
  std::atomic<HWND> window{nullptr};
  SetUploadTaskRunner([&](CUploadTaskFrame* frame) {
    std::lock_guard<std::mutex> lock(mutex);
    kinds.push_back(frame->GetTaskKind());
    listKinds.push_back(frame->GetListKind());
    window = frame->m_hWnd;
    return 0;
  });
  UiSetMessageBoxHook([](HWND, const CString&, const CString&, UINT) { return IDYES; });
  EXPECT_EQ(GetAutoServicesHost()->StartTimedListingTask(Keys()), 0);
  UiPumpFor(200);
  EXPECT_EQ(window.load(), nullptr);

  CTBHttpSettings settings;
  settings.threads = 1;
  CTBService service(settings);
  app.SetService(&service);
  GetAutoServicesHost()->StartTimedListingTask(Keys());
  ASSERT_TRUE(UiPumpUntil([&] { return window.load() != nullptr; }, 20000));
  {
    std::lock_guard<std::mutex> lock(mutex);
    EXPECT_EQ(kinds, std::vector<DWORD>{0x800});
    EXPECT_EQ(listKinds, std::vector<int>{16});
  }
  HWND hwnd = window.load();
  PostMessage(hwnd, WM_CLOSE, 0, 0);
  EXPECT_TRUE(UiPumpUntil([&] { return !IsWindow(hwnd); }, 20000));
  UiPumpFor(50);
}
