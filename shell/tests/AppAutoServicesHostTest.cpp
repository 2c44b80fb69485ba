// The application's side of the automated services: the item lists' list-time commands open
// their dialogs, the host's upload of planned list times is the service's upload task of
// kind 0x800 over the marketplace items, and the item picker the tools ask for is the real one.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <functional>
#include <filesystem>
#include <mutex>
#include <vector>

#include "autoservices/UpdateGoodsListTimeBaseDlg.h"
#include "batch/SelectGoodsReportDlg.h"
#include "batch/SelectGoodsReportFrame.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/UiApp.h"
#include "platform/ui/UiTesting.h"
#include "platform/user/tests/UserTestSupport.h"
#include "publishing/UploadTaskFrame.h"
#include "service/TBService.h"
#include "shell/AppAutoServicesHost.h"
#include "shell/MerchoraApp.h"
#include "store/LocalDB.h"
#include "store/StoreHost.h"
#include "tests/support/TestWaits.h"

namespace app_auto_services_host_test {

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

constexpr UINT kRunScript = WM_APP + 72;

// The owner of a modal picker: a script posted to it runs inside the picker's loop.
class ScriptOwner : public CFrameWnd {
 public:
  std::function<void()> script;
  LRESULT OnRun(WPARAM, LPARAM) {
    if (script) script();
    return 0;
  }
  void PostNcDestroy() override {}
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(ScriptOwner, CFrameWnd)
  ON_MESSAGE(kRunScript, OnRun)
END_MESSAGE_MAP()

// The picker a modal loop of this thread shows, found by its caption.
CSelectGoodsReportDlg* ShownPicker(const char* caption) {
  struct Search {
    const char* caption;
    CSelectGoodsReportDlg* found;
  } search{caption, nullptr};
  ::EnumThreadWindows(
      ::GetCurrentThreadId(),
      [](HWND hwnd, LPARAM lParam) -> BOOL {
        auto* s = reinterpret_cast<Search*>(lParam);
        char text[256] = {};
        ::GetWindowTextA(hwnd, text, sizeof text);
        if (strcmp(text, s->caption) != 0) return TRUE;
        s->found = dynamic_cast<CSelectGoodsReportDlg*>(CWnd::FromHandlePermanent(hwnd));
        return s->found == nullptr;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

}  // namespace

// 32017 opens the records' dialog on the view's items, 32033 the task dialog on them as on
// sale; each runs modally and answers its result.
TEST_F(AppAutoServicesHostTest, TheListTimeCommandsOpenTheirDialogs) {
  Watchdog dog;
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
  Watchdog dog;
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
  EXPECT_FALSE(UiPumpUntil([&] { return window.load() != nullptr; }, QuietMs(200)));

  CTBHttpSettings settings;
  settings.threads = 1;
  CTBService service(settings);
  app.SetService(&service);
  GetAutoServicesHost()->StartTimedListingTask(Keys());
  ASSERT_TRUE(UiPumpUntil([&] { return window.load() != nullptr; }, kEventWaitMs));
  {
    std::lock_guard<std::mutex> lock(mutex);
    EXPECT_EQ(kinds, std::vector<DWORD>{0x800});
    EXPECT_EQ(listKinds, std::vector<int>{16});
  }
  HWND hwnd = window.load();
  PostMessage(hwnd, WM_CLOSE, 0, 0);
  EXPECT_TRUE(UiPumpUntil([&] { return !IsWindow(hwnd); }, kEventWaitMs));
  UiPumpFor(50);
}

// The tools' item picker: the seller's ticks come back on a save, nothing on a close, and the
// owner is usable again either way.
TEST_F(AppAutoServicesHostTest, TheToolsPickItemsInThePicker) {
  Watchdog dog;
  for (int i = 1; i <= 3; ++i) {
    CString sql;
    sql.Format("insert into items(num_iid,title,item_state,seller_cids) values(%d,'',8192,'');", 1000 + i);
    ASSERT_GE(db.UserExecDML(sql), 0);
  }
  // The report reads the account's database as after start-up.
  SetStoreLocalDB(&db);
  ScriptOwner owner;
  ASSERT_TRUE(owner.Create(nullptr, "owner", WS_OVERLAPPEDWINDOW, CRect(0, 0, 400, 300)));
  IItemListsHost& lists = app;
  const char* const caption = "选择宝贝测试";
  for (bool save : {true, false}) {
    SCOPED_TRACE(save ? "saved" : "closed");
    // Inside the picker's loop: its rows, 1002 and 1003 ticked, then a save or a close.
    owner.script = [&] {
      CSelectGoodsReportDlg* picker = nullptr;
      auto loaded = [&] {
        picker = ShownPicker(caption);
        CArray<CGoodsNumIID> all;
        return picker && picker->GetChildFrame() && picker->GetChildFrame()->GetAllItems(all) == 3;
      };
      const bool rows = UiPumpUntil(loaded, kEventWaitMs);
      EXPECT_TRUE(rows);
      if (!picker) return;
      CArray<CGoodsNumIID> tick;
      tick.Add(CGoodsNumIID(1002));
      tick.Add(CGoodsNumIID(1003));
      picker->GetChildFrame()->CheckItems(tick, 1);
      picker->SendMessage(save ? WM_COMMAND : WM_CLOSE, save ? ID_SELECTGOODS_SAVE : 0);
    };
    owner.PostMessage(kRunScript);
    CArray<CGoodsNumIID> chosen;
    EXPECT_EQ(lists.SelectGoods(&owner, "select * from items where item_state>=8192;", caption, chosen), save ? 1 : 0);
    ASSERT_EQ(chosen.GetSize(), save ? 2 : 0);
    if (save) EXPECT_EQ(chosen[0].GetValue() + chosen[1].GetValue(), 2005);
    EXPECT_TRUE(owner.IsWindowEnabled());
    EXPECT_EQ(ShownPicker(caption), nullptr);
  }
  owner.DestroyWindow();
  SetStoreLocalDB(nullptr);
}

}  // namespace app_auto_services_host_test
