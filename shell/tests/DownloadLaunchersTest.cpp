// The download, list-only and delete launchers against the fake marketplace: one task row per
// chosen state in the table's order, all or nothing, and one walk per row.
#include "service/tests/ItemDownloadFixture.h"

#include "batch/RemoveGoodsDlg.h"
#include "platform/shell/FileDialog.h"
#include "platform/ui/DateTimeCtrl.h"
#include "platform/ui/MessageBox.h"
#include "platform/user/tests/UserTestSupport.h"
#include "shell/MerchoraApp.h"
#include "platform/ui/UiApp.h"
#include "platform/ui/UiTesting.h"
#include "shell/DownloadTaskFrame.h"
#include "shell/DownloadTaskReportCtrl.h"
#include "shell/Launchers.h"
#include "shell/ShellCommandHost.h"
#include "shell/TaskReportRecord.h"
#include "tests/support/TestWaits.h"

namespace download_launchers_test {

namespace {

class LauncherHost : public IShellCommandHost {
 public:
  CWnd* MainWindow() override { return main; }
  CTBService* Service() override { return service; }
  CDownloadTaskFrame* TaskPane() override { return pane; }
  CWnd* main = nullptr;
  CTBService* service = nullptr;
  CDownloadTaskFrame* pane = nullptr;
};

// The main window as the launchers reach it: it keeps the completions it is sent.
class MainWindowSpy : public CWnd {
 public:
  std::vector<LPARAM> finished;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_TASK_FINISHED) finished.push_back(lParam);
    return CWnd::WindowProc(message, wParam, lParam);
  }
};

class DownloadLaunchers : public ItemDownloadTest {
 protected:
  static void SetUpTestSuite() { UiTestInitialize(); }
  void SetUp() override {
    ItemDownloadTest::SetUp();
    pane = new CDownloadTaskFrame;  // deletes itself with its window
    ASSERT_TRUE(pane->Create(nullptr, "任务", WS_OVERLAPPEDWINDOW, CRect(0, 0, 1100, 300)));
    host.pane = pane;
    host.service = &WalkService();
    SetShellCommandHost(&host);
    AnswerBoxesByHook();
  }
  void AnswerBoxesByHook() {
    UiSetMessageBoxHook([this](HWND, const CString& text, const CString& caption, UINT) {
      boxes.push_back(std::string(caption.GetString()) + ":" + text.GetString());
      return answer;
    });
  }
  void TearDown() override {
    // Every walk ends before the service and the pane go.
    EXPECT_TRUE(UiPumpUntil([&] { return RunningRows() == 0; }, kEventWaitMs));
    UiSetMessageBoxHook(nullptr);
    SetShellCommandHost(nullptr);
    pane->DestroyWindow();
    ItemDownloadTest::TearDown();
  }
  std::vector<std::string> RowNames() {
    std::vector<std::string> names;
    for (int id = 1; id < 40; ++id)
      if (CTaskReportRecord* t = pane->GetReport()->FindTask(id))
        names.push_back(t->GetCellText(CTaskReportRecord::kColumnName).GetString());
    return names;
  }
  int RunningRows() {
    int n = 0;
    for (int id = 1; id < 40; ++id)
      if (CTaskReportRecord* t = pane->GetReport()->FindTask(id)) n += t->IsRunning();
    return n;
  }
  int ListRequests() {
    return gateway.CountMethod("taobao.items.onsale.get") + gateway.CountMethod("taobao.items.inventory.get");
  }
  static COnlineStateChoice Choose(int states, int options = 0) {
    COnlineStateChoice c;
    c.states = states;
    c.options = options;
    return c;
  }

  LauncherHost host;
  CDownloadTaskFrame* pane = nullptr;
  std::vector<std::string> boxes;
  int answer = IDYES;
};

const int kAllStates = 0x80 | 0x100 | 0x200 | 0x400 | 0x800 | 0x2000;

TEST_F(DownloadLaunchers, SixStatesGiveSixRowsInTableOrderAndSixWalks) {
  Watchdog dog;
  ASSERT_EQ(1, RunOnlineStateCommand(OnlineStateCommand::ListOnly, Choose(kAllStates)));
  EXPECT_EQ((std::vector<std::string>{"下载 定时上架 中的商品", "下载 从未上架 中的商品",
                                      "下载 我下架的 中商品", "下载 全部卖完 中的商品",
                                      "下载 违规待处理 中的商品", "下载 所有线上出售 中商品"}),
            RowNames());
  ASSERT_TRUE(UiPumpUntil([&] { return RunningRows() == 0; }, kEventWaitMs));
  EXPECT_EQ(1, gateway.CountMethod("taobao.items.onsale.get"));
  std::vector<std::string> banners = ParamsOf("taobao.items.inventory.get", "banner");
  std::sort(banners.begin(), banners.end());
  EXPECT_EQ((std::vector<std::string>{"never_on_shelf", "off_shelf", "regular_shelved", "sold_out",
                                      "violation_off_shelf"}),
            banners);
  EXPECT_TRUE(boxes.empty());
}

// A state whose kind of row runs refuses the whole command: the rows just reserved go, the
// box tells why, nothing is asked of the marketplace. Download, list and delete rows of one
// state share their bit.
TEST_F(DownloadLaunchers, ABusyStateRefusesTheWholeCommand) {
  Watchdog dog;
  struct Case {
    DWORD running;
    OnlineStateCommand command;
    int states;
  };
  const Case cases[] = {
      {0x10000, OnlineStateCommand::Download, 0x100 | 0x200 | 0x2000},  // on sale runs
      {0x400, OnlineStateCommand::Download, 0x100},                     // a delete of 0x100 runs
      {0x400, OnlineStateCommand::Delete, 0x100},                       // a download of it runs
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.running));
    boxes.clear();
    CNotifyContext* running = pane->AddTask("running", c.running);
    ASSERT_NE(nullptr, running);
    AddRefContext(running);
    size_t rowsBefore = RowNames().size();
    EXPECT_EQ(0, RunOnlineStateCommand(c.command, Choose(c.states)));
    EXPECT_EQ(rowsBefore, RowNames().size());
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ("错误:系统已有下载任务正在进行，请等正在进行的下载任务结束后再进行该项下载", boxes.back());
    NotifyAndReleaseContext(running, WM_TASK_FINISHED);
  }
  // The refusal as a person sees it: the real box, closed with its button.
  UiSetMessageBoxHook(nullptr);
  CNotifyContext* running = pane->AddTask("running", 0x10000);
  ASSERT_NE(nullptr, running);
  AddRefContext(running);
  {
    UiTestBoxAnswerer person("launcher_download_refused", "确定");
    EXPECT_EQ(0, RunOnlineStateCommand(OnlineStateCommand::Download, Choose(0x100 | 0x200 | 0x2000)));
    EXPECT_EQ(std::vector<std::string>{"系统已有下载任务正在进行，请等正在进行的下载任务结束后再进行该项下载"},
              person.Texts());
  }
  NotifyAndReleaseContext(running, WM_TASK_FINISHED);
  EXPECT_EQ(0, ListRequests());
}

// Each row's end reaches the main window too, with the row's type bit: the stored items
// changed, and the main window has their counts made again.
TEST_F(DownloadLaunchers, EachRowsEndReachesTheMainWindow) {
  Watchdog dog;
  MainWindowSpy main;
  ASSERT_TRUE(main.CreateEx(0, AfxRegisterWndClass(0), "主窗口", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr));
  host.main = &main;
  ASSERT_EQ(1, RunOnlineStateCommand(OnlineStateCommand::Download, Choose(0x100 | 0x2000)));
  EXPECT_EQ((std::vector<std::string>{"下载 定时上架 的商品", "下载 所有线上出售 商品"}), RowNames());
  ASSERT_TRUE(UiPumpUntil([&] { return RunningRows() == 0 && main.finished.size() == 2; }, kEventWaitMs));
  std::sort(main.finished.begin(), main.finished.end());
  EXPECT_EQ((std::vector<LPARAM>{0x400, 0x10000}), main.finished);
  host.main = nullptr;
  main.DestroyWindow();
}

TEST_F(DownloadLaunchers, DeleteAsksFirstAndNoChangesNothing) {
  Watchdog dog;
  answer = IDNO;
  EXPECT_EQ(0, RunOnlineStateCommand(OnlineStateCommand::Delete, Choose(0x2000)));
  ASSERT_EQ(1u, boxes.size());
  EXPECT_EQ("操作提示:是否确认删除淘宝网上的宝贝？执行删除后，淘宝网上宝贝将无法找回。", boxes[0]);
  EXPECT_TRUE(RowNames().empty());
  // The same question as a person sees it, answered "否".
  UiSetMessageBoxHook(nullptr);
  {
    UiTestBoxAnswerer person("launcher_delete_question", "否");
    EXPECT_EQ(0, RunOnlineStateCommand(OnlineStateCommand::Delete, Choose(0x2000)));
    EXPECT_EQ(1u, person.Texts().size());
  }
  EXPECT_TRUE(RowNames().empty());
  AnswerBoxesByHook();
  answer = IDYES;
  EXPECT_EQ(1, RunOnlineStateCommand(OnlineStateCommand::Delete, Choose(0x2000)));
  EXPECT_EQ((std::vector<std::string>{"删除 所有线上出售 中商品"}), RowNames());
}

// Command 33119 as the seller gives it: the delete launcher reads the real dialog's states,
// keyword and time range, and lists the chosen states' items with them.
TEST_F(DownloadLaunchers, DeleteLauncherReadsTheRealDialog) {
  Watchdog dog;
  UiSetModalDialogHook([](CDialog* shown) {
    auto* dialog = dynamic_cast<CRemoveGoodsDlg*>(shown);
    ASSERT_NE(dialog, nullptr);
    CWFCTreeCtrl& tree = dialog->GetTree();
    // Everything but "我下架的" and "线上在售" unticked, as the seller's clicks leave it.
    for (HTREEITEM root = tree.GetRootItem(); root; root = tree.GetNextSiblingItem(root)) {
      const bool keep = tree.GetItemData(root) == 8192;
      tree.SetCheck(root, keep);
      dialog->SendMessage(WM_TREE_CHECKBOX_CLICKED, IDC_DOWNLOAD_STATE_TREE, reinterpret_cast<LPARAM>(root));
    }
    HTREEITEM delisted = tree.GetChildItem(tree.GetRootItem());
    tree.SetCheck(delisted, TRUE);
    dialog->SendMessage(WM_TREE_CHECKBOX_CLICKED, IDC_DOWNLOAD_STATE_TREE, reinterpret_cast<LPARAM>(delisted));
    dialog->SetDlgItemText(IDC_DOWNLOAD_KEYWORD, "dress");
    dialog->CheckDlgButton(IDC_DOWNLOAD_USE_DATES, BST_CHECKED);
    const SYSTEMTIME from{2026, 3, 0, 1, 8, 0, 0, 0}, to{2026, 4, 0, 30, 20, 30, 0, 0};
    for (int id : {IDC_DOWNLOAD_FROM_DATE, IDC_DOWNLOAD_FROM_TIME})
      dialog->GetDlgItem(id)->SendMessage(DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&from));
    for (int id : {IDC_DOWNLOAD_TO_DATE, IDC_DOWNLOAD_TO_TIME})
      dialog->GetDlgItem(id)->SendMessage(DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&to));
    dialog->SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
  });
  DeleteOnlineGoods();
  UiSetModalDialogHook(nullptr);
  EXPECT_EQ((std::vector<std::string>{"删除 我下架的 中商品", "删除 所有线上出售 中商品"}), RowNames());
  ASSERT_TRUE(UiPumpUntil([&] { return RunningRows() == 0; }, kEventWaitMs));
  EXPECT_EQ(std::vector<std::string>{"dress"}, ParamsOf("taobao.items.onsale.get", "q"));
  EXPECT_EQ(std::vector<std::string>{"off_shelf"}, ParamsOf("taobao.items.inventory.get", "banner"));
  EXPECT_EQ(std::vector<std::string>{"2026-03-01 08:00:00"}, ParamsOf("taobao.items.onsale.get", "start_modified"));
  EXPECT_EQ(std::vector<std::string>{"2026-04-30 20:30:00"}, ParamsOf("taobao.items.inventory.get", "end_modified"));
  // A cancelled dialog starts nothing.
  UiSetModalDialogHook([](CDialog* shown) { shown->SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0); });
  const size_t asked = boxes.size();
  DeleteOnlineGoods();
  UiSetModalDialogHook(nullptr);
  EXPECT_EQ(asked, boxes.size());
  EXPECT_EQ(2u, RowNames().size());
}

// Option 8 fetches every item in full; without it an unchanged item is only compared.
TEST_F(DownloadLaunchers, OptionEightGivesTheDetailWalk) {
  Watchdog dog;
  walks.Add(1, 700000000001LL, "2026-03-01 12:00:00", false);
  StoreItem(700000000001LL, "2026-03-01 12:00:00");
  ASSERT_EQ(1, RunOnlineStateCommand(OnlineStateCommand::Download, Choose(0x2000, 1)));
  ASSERT_TRUE(UiPumpUntil([&] { return RunningRows() == 0; }, kEventWaitMs));
  EXPECT_TRUE(DetailAsks().empty());
  ASSERT_EQ(1, RunOnlineStateCommand(OnlineStateCommand::Download, Choose(0x2000, 8)));
  ASSERT_TRUE(UiPumpUntil([&] { return RunningRows() == 0; }, kEventWaitMs));
  EXPECT_EQ(1, DetailAsks()["700000000001"]);
}

// Each chosen CSV file becomes a task row and an import job of the service worker, which
// ends the row.
TEST_F(DownloadLaunchers, ImportTwoFilesGivesTwoRowsThatEnd) {
  Watchdog dog;
  host.service->Start();
  SetFileChooserHook([](const FileChooserRequest&, FileChooserAnswer* answer) {
    answer->paths = {u"/data/csv/a.csv", u"/data/csv/b.csv"};
    return true;
  });
  CMerchoraApp app;
  app.ImportTaobaoCsv(1);
  SetFileChooserHook(nullptr);
  EXPECT_EQ((std::vector<std::string>{"导入CSV文件(新增为新商品)(/data/csv/a.csv)",
                                      "导入CSV文件(新增为新商品)(/data/csv/b.csv)"}),
            RowNames());
  EXPECT_TRUE(UiPumpUntil([&] { return RunningRows() == 0; }, kEventWaitMs));
  host.service->Stop();
}

}  // namespace

}  // namespace download_launchers_test
