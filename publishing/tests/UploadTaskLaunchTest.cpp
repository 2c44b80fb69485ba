// The launchers and StartUploadTask against the fake marketplace: what stops a launch before
// any thread starts (question, weekly meter, face-verification probe, cancelled dialog,
// missing template item) and what a dialog completes of the task.
#include "publishing/tests/UploadTaskFixture.h"
#include "service/tests/AccountFixture.h"

#include "platform/ui/TaskDialog.h"
#include "publishing/UploadTaskKinds.h"
#include "tests/fakes/FakePublishSubmit.h"
#include "transport/windows/PlatformVerification.h"

namespace upload_task_launch_test {

namespace {

class LaunchTest : public AccountTest {
 protected:
  static void SetUpTestSuite() { UiTestInitialize(); }
  void SetUp() override {
    AccountTest::SetUp();
    fakes::AddPublishDistributeSubmit(gateway);
    phost.db = &db;
    phost.service = &Service();
    SetPublishingHost(&phost);
    UiSetMessageBoxHook([this](HWND, const CString& text, const CString&, UINT) {
      std::lock_guard<std::mutex> lock(boxMutex);
      boxes.push_back(text.GetString());
      return boxAnswer.load();
    });
    // The probe's dialogs: the countdown goes on, the seller gives up the publish task.
    CXTPTaskDialog::SetShowHook([](CXTPTaskDialog& d) {
      d.ClickButton(d.GetWindowTitle() == "检测平台是否需要人脸检验" ? 1 : kProbeCancelButton);
    });
  }
  void TearDown() override {
    CXTPTaskDialog::SetShowHook(nullptr);
    UiSetMessageBoxHook(nullptr);
    SetPublishingHost(nullptr);
    AccountTest::TearDown();
  }
  static CArray<CGoodsNumIID> Items(int n) {
    CArray<CGoodsNumIID> items;
    for (int i = 0; i < n; ++i) items.Add(CGoodsNumIID(3001 + i));
    return items;
  }
  std::vector<std::string> Boxes() {
    std::lock_guard<std::mutex> lock(boxMutex);
    return boxes;
  }
  // No task window came up (given time to come).
  static bool NoTask(ScriptedItems& items) {
    UiPumpFor(QuietMs(300));
    return items.Window() == nullptr;
  }
  // Waits for the task window, then closes it.
  CUploadTaskFrame* WaitTask(ScriptedItems& items) {
    EXPECT_TRUE(UiPumpUntil([&] { return items.RunnerDone(); }, kEventWaitMs));
    return items.Frame();
  }
  void Close(ScriptedItems& items) {
    HWND hwnd = items.Window();
    boxAnswer = IDYES;
    PostMessage(hwnd, WM_CLOSE, 0, 0);
    EXPECT_TRUE(UiPumpUntil([&] { return !IsWindow(hwnd); }, kEventWaitMs));
    UiPumpFor(50);
  }
  static std::string Title(HWND hwnd) {
    char text[512] = {0};
    GetWindowTextA(hwnd, text, sizeof text);
    return text;
  }

  TestPublishingHost phost;
  std::mutex boxMutex;
  std::vector<std::string> boxes;
  std::atomic<int> boxAnswer{IDYES};
};

TEST_F(LaunchTest, DeleteAnsweredNoStartsNothing) {
  Watchdog dog;
  ScriptedItems items;
  boxAnswer = IDNO;
  EXPECT_EQ(service->StartDeleteOnlineTask(0x2000, Items(3)), 0);
  EXPECT_EQ(Boxes(), std::vector<std::string>{"确认删除淘宝网上商品？当前勾选了 3 个宝贝"});
  EXPECT_TRUE(NoTask(items));

  boxAnswer = IDYES;
  EXPECT_EQ(service->StartDeleteOnlineTask(0x2000, Items(3)), 0);
  CUploadTaskFrame* frame = WaitTask(items);
  EXPECT_EQ(frame->GetTaskKind(), DWORD(UPLOAD_TASK_DELETE_ONLINE));
  EXPECT_EQ(frame->GetListKind(), 0x2000);
  ASSERT_TRUE(UiPumpUntil([&] { return Title(items.Window()).find("(任务完成)") != std::string::npos; }, kEventWaitMs));
  EXPECT_EQ(Title(items.Window()), "【演示卖家】删除淘宝网上商品(任务完成)");
  Close(items);
}

TEST_F(LaunchTest, PublishingStopsAtADeclinedMeterOrAFailedProbe) {
  Watchdog dog;
  ScriptedItems items;
  // The meter is on and has nothing left: its own box, 0, nothing asked of the platform.
  account.uploadItemLimited = 1;
  EXPECT_EQ(service->StartPublishNewItemsTask(1, Items(2)), 0);
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_NE(Boxes()[0].find("请你合理安排上传数量"), std::string::npos);
  EXPECT_EQ(gateway.CountMethod(fakes::kPublishDistributeSubmit), 0);

  // The platform wants a face verification and the seller gives up: 0x80000000.
  account.uploadItemLimited = 0;
  gateway.PushFault(fakes::NeedsVerificationFault());
  EXPECT_EQ(service->StartPublishNewItemsExTask(1, Items(2)), int(0x80000000));
  gateway.PushFault(fakes::NeedsVerificationFault());
  EXPECT_EQ(service->StartRenewItemsTask(1, Items(2)), int(0x80000000));
  EXPECT_TRUE(NoTask(items));
  EXPECT_EQ(Boxes().size(), 1u);
}

// Probe passed, the picture category chosen and the move question answered Yes: the
// category is the task's parameter text and the application's upload category, the task
// value is 1. Without a category choice the launch ends silently.
TEST_F(LaunchTest, PublishTaskTakesThePictureCategoryAndTheMoveAnswer) {
  Watchdog dog;
  ScriptedItems items;
  EXPECT_EQ(service->StartPublishNewItemsTask(1, Items(2)), 0);  // no category chosen
  EXPECT_TRUE(NoTask(items));
  EXPECT_TRUE(Boxes().empty());

  phost.pictureChoice = CPictureCategoryChoice{"8801", "夏装"};
  EXPECT_EQ(service->StartPublishNewItemsTask(1, Items(2)), 0);
  CUploadTaskFrame* frame = WaitTask(items);
  EXPECT_EQ(std::string(frame->GetParamText()), "8801");
  EXPECT_EQ(std::string(phost.pictureCategory), "8801");
  EXPECT_EQ(frame->GetTaskValue(), 1);
  EXPECT_EQ(frame->GetColumnMask(), 15);
  EXPECT_EQ(Boxes(), std::vector<std::string>{"宝贝PC描述和手机描述中图片，是否执行图片搬家？"});
  Close(items);
}

TEST_F(LaunchTest, AMissingTemplateItemEndsTheLaunchWithOneBox) {
  Watchdog dog;
  ScriptedItems items;
  phost.templateChoice = CTemplateFieldsChoice{"99999999", 0x1000 | 0x400, "77"};
  EXPECT_FALSE(StartUploadTask(UPLOAD_TASK_COPY_UPDATE, "复制更新宝贝", 1, Items(1), nullptr, nullptr));
  EXPECT_EQ(Boxes(), std::vector<std::string>{"指定的线上宝贝ID不存在"});
  EXPECT_TRUE(NoTask(items));
}

// A template item the store lacks is fetched from the marketplace; once stored the task starts.
TEST_F(LaunchTest, ATemplateItemFetchedFromTheMarketplaceStartsTheTask) {
  Watchdog dog;
  fakes::FakeItem online;
  online.numIid = 77001;
  online.title = "template";
  gateway.Shop().AddItem(online);
  ScriptedItems items;
  phost.templateChoice = CTemplateFieldsChoice{"77001", 0x1000 | 0x400, "77"};
  EXPECT_TRUE(StartUploadTask(UPLOAD_TASK_COPY_UPDATE, "复制更新宝贝", 1, Items(1), nullptr, nullptr));
  EXPECT_TRUE(Boxes().empty());
  WaitTask(items);
  Close(items);
}

TEST_F(LaunchTest, FieldMaskKindsTagTheTitleAndKeepTheMask) {
  Watchdog dog;
  {
    ScriptedItems items;
    EXPECT_EQ(service->StartUpdateFieldsTask(1, Items(1), 0x1 | 0x800 | 0x20), 0);
    CUploadTaskFrame* frame = WaitTask(items);
    EXPECT_EQ(frame->GetTaskValue(), 0x821);
    EXPECT_EQ(std::string(frame->GetLaunchText()), "2081");
    ASSERT_TRUE(UiPumpUntil([&] { return Title(items.Window()).find("(任务完成)") != std::string::npos; }, kEventWaitMs));
    EXPECT_EQ(Title(items.Window()), "【演示卖家】上传部分宝贝信息([标题][商家编码][其他])(任务完成)");
    Close(items);
  }
  {
    ScriptedItems items;
    // Dialog 1238 cancelled.
    EXPECT_EQ(service->StartUpdateSelectedFieldsTask(1, Items(1)), int(0x80000000));
    EXPECT_TRUE(NoTask(items));
  }
}

TEST_F(LaunchTest, OptionDialogsCompleteTheParameterText) {
  Watchdog dog;
  struct Case {
    DWORD kind;
    std::function<void()> script;
    const char* param;
    int value;
  } cases[] = {
      {UPLOAD_TASK_SKU_QUANTITY, [&] { phost.skuChoice = CSkuQuantityChoice{"1627207:28341", "25"}; }, "1627207:28341", 25},
      {UPLOAD_TASK_SKU_QUANTITY_PRICE,
       [&] { phost.skuPriceChoice = CSkuQuantityPriceChoice{"A01", "8", "19.90", TRUE}; }, "A01;19.90;8;check", 0},
      {UPLOAD_TASK_DELIVERY_TIME, [&] { phost.deliveryChoice = CDeliveryTimeChoice{2, 5}; }, "2:5", 0},
      {UPLOAD_TASK_MAIN_VIDEO, [] {}, "0", 0},
  };
  for (const Case& c : cases) {
    ScriptedItems items;
    bool hasDialog = c.kind != UPLOAD_TASK_MAIN_VIDEO;
    // An unregistered dialog counts as cancelled.
    if (hasDialog) EXPECT_FALSE(StartUploadTask(c.kind, "t", 1, Items(1), nullptr, "")) << std::hex << c.kind;
    c.script();
    EXPECT_TRUE(StartUploadTask(c.kind, "t", 1, Items(1), nullptr, ""));
    CUploadTaskFrame* frame = WaitTask(items);
    EXPECT_EQ(std::string(frame->GetParamText()), c.param) << std::hex << c.kind;
    EXPECT_EQ(frame->GetTaskValue(), c.value);
    Close(items);
  }
  // The main-picture launcher names the selector in its title and value.
  ScriptedItems items;
  EXPECT_EQ(service->StartMainImageTask(1, Items(1), 8), 0);
  CUploadTaskFrame* frame = WaitTask(items);
  EXPECT_EQ(frame->GetTaskValue(), 8);
  EXPECT_EQ(Title(items.Window()).rfind("【演示卖家】修改宝贝SKU图片", 0), 0u);
  Close(items);
}

}  // namespace

}  // namespace upload_task_launch_test
