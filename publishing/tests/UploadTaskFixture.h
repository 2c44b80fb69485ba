#pragma once
// Upload tasks under test: a scripted application host (nick, databases, item list, option
// dialogs, detail window), a scripted per-item runner that takes slots with
// WaitForFreeSlot, makes one context per item with NewItemContext and hands it to a fake pool
// thread that reports the item's steps and releases it, and the account's user database in a
// scratch program folder.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "foundation/NotifyContext.h"
#include "foundation/TextList.h"
#include "foundation/tests/ScratchProgramDir.h"
#include "platform/base/Profile.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/UiApp.h"
#include "platform/ui/UiTesting.h"
#include "platform/user/tests/UserTestSupport.h"
#include "publishing/PublishingHost.h"
#include "publishing/UploadTaskFrame.h"
#include "publishing/UploadTaskLaunch.h"
#include "service/ServiceMessages.h"
#include "store/LocalDB.h"
#include "store/StoreHost.h"

class TestPublishingHost : public IPublishingHost {
 public:
  struct DetailCall {
    std::string title;
    DWORD threadId;
    HWND owner;
    int mode;
  };

  CString SellerNick() const override { return "演示卖家"; }
  void SetPictureCategoryId(const char* id) override { pictureCategory = id; }
  CLocalDB* LocalDB() const override { return db; }
  CTBService* Service() const override { return service; }
  HWND GoodsFrameWnd() const override { return goodsFrame; }
  void OpenGoodsDetailFrame(const char* title, CGoodsInfo*, HWND owner, int mode) override {
    std::lock_guard<std::mutex> lock(mutex);
    details.push_back({title, GetCurrentThreadId(), owner, mode});
  }
  BOOL SelectPictureCategory(CPictureCategoryChoice& choice) override { return Answer(pictureChoice, choice); }
  BOOL SelectUpdateFields(DWORD& mask) override { return Answer(fieldsChoice, mask); }
  BOOL SelectTemplateFields(CTemplateFieldsChoice& choice) override { return Answer(templateChoice, choice); }
  BOOL InputSkuQuantity(CSkuQuantityChoice& choice) override { return Answer(skuChoice, choice); }
  BOOL InputSkuQuantityPrice(CSkuQuantityPriceChoice& choice) override { return Answer(skuPriceChoice, choice); }
  BOOL SelectDeliveryTime(CDeliveryTimeChoice& choice) override { return Answer(deliveryChoice, choice); }
  // The description movers: each call is logged as "<mover> <description>" and answered by
  // the script (none: nothing to move).
  int RunMovePcDesc(HWND, const char*, const char* desc, CString& out, const char*) override {
    return Move("pc", desc, out);
  }
  int RunMovePcDescFitted(HWND, const char*, const char* desc, CString& out, const char*) override {
    return Move("pcfit", desc, out);
  }
  int RunMoveWapDescFitted(HWND, const char*, const char* desc, CString& out, const char*) override {
    return Move("wapfit", desc, out);
  }
  CString MoverErrorText() const override { return moverError; }
  std::vector<std::string> Moves() {
    std::lock_guard<std::mutex> lock(mutex);
    return moves;
  }

  std::vector<DetailCall> Details() {
    std::lock_guard<std::mutex> lock(mutex);
    return details;
  }

  CLocalDB* db = nullptr;
  CTBService* service = nullptr;
  HWND goodsFrame = nullptr;
  CString pictureCategory;
  // A dialog without a scripted answer counts as cancelled.
  std::optional<CPictureCategoryChoice> pictureChoice;
  std::optional<DWORD> fieldsChoice;
  std::optional<CTemplateFieldsChoice> templateChoice;
  std::optional<CSkuQuantityChoice> skuChoice;
  std::optional<CSkuQuantityPriceChoice> skuPriceChoice;
  std::optional<CDeliveryTimeChoice> deliveryChoice;
  std::function<int(const std::string& mover, CString& out)> mover;
  CString moverError = "图片搬家中断";

 private:
  int Move(const char* which, const char* desc, CString& out) {
    {
      std::lock_guard<std::mutex> lock(mutex);
      moves.push_back(std::string(which) + " " + (desc ? desc : ""));
    }
    return mover ? mover(which, out) : 0;
  }
  std::vector<std::string> moves;
  template <class T>
  static BOOL Answer(const std::optional<T>& scripted, T& out) {
    if (!scripted) return FALSE;
    out = *scripted;
    return TRUE;
  }
  std::mutex mutex;
  std::vector<DetailCall> details;
};

// The runner the worker calls, with its fake pool. Items wait at a gate (open by default)
// before their step runs on their pool thread.
class ScriptedItems {
 public:
  ScriptedItems() {
    SetUploadTaskRunner([this](CUploadTaskFrame* frame) { return Run(frame); });
  }
  ~ScriptedItems() {
    OpenGate();
    JoinPool();
    SetUploadTaskRunner(nullptr);
  }

  int Run(CUploadTaskFrame* frame) {
    m_frame = frame;
    m_window = frame->m_hWnd;
    if (beforeItems) beforeItems(frame);
    for (int i = 0; i < int(frame->GetItems().GetSize()); ++i) {
      if (!frame->WaitForFreeSlot()) break;
      CNotifyContext* context = frame->NewItemContext(i);
      int now = ++m_inFlight;
      int seen = m_maxInFlight.load();
      while (now > seen && !m_maxInFlight.compare_exchange_weak(seen, now)) {
      }
      Add("start " + std::to_string(i));
      std::lock_guard<std::mutex> lock(m_poolMutex);
      m_pool.emplace_back([this, context, i] {
        WaitGate();
        if (step) step(context, i);
        Add("end " + std::to_string(i));
        --m_inFlight;
        NotifyAndReleaseContext(context, WM_UPLOAD_STEP_FINISHED);
      });
    }
    if (afterItems) afterItems(frame);
    m_runnerDone = true;
    return 0;
  }

  void CloseGate() {
    std::lock_guard<std::mutex> lock(m_gateMutex);
    m_gateOpen = false;
  }
  void OpenGate() {
    {
      std::lock_guard<std::mutex> lock(m_gateMutex);
      m_gateOpen = true;
    }
    m_gateCv.notify_all();
  }
  void JoinPool() {
    std::vector<std::thread> pool;
    {
      std::lock_guard<std::mutex> lock(m_poolMutex);
      pool.swap(m_pool);
    }
    for (std::thread& t : pool) t.join();
  }
  std::vector<std::string> Events() {
    std::lock_guard<std::mutex> lock(m_eventMutex);
    return m_events;
  }
  int Started() {
    auto events = Events();
    return int(std::count_if(events.begin(), events.end(), [](const std::string& e) { return e.rfind("start", 0) == 0; }));
  }

  HWND Window() const { return m_window.load(); }
  CUploadTaskFrame* Frame() const { return m_frame.load(); }
  int MaxInFlight() const { return m_maxInFlight.load(); }
  bool RunnerDone() const { return m_runnerDone.load(); }

  // What the pool does for an item before its release (default: nothing, only the release).
  std::function<void(CNotifyContext*, int)> step;
  std::function<void(CUploadTaskFrame*)> beforeItems, afterItems;

 private:
  void Add(const std::string& event) {
    std::lock_guard<std::mutex> lock(m_eventMutex);
    m_events.push_back(event);
  }
  void WaitGate() {
    std::unique_lock<std::mutex> lock(m_gateMutex);
    m_gateCv.wait(lock, [this] { return m_gateOpen; });
  }

  std::atomic<CUploadTaskFrame*> m_frame{nullptr};
  std::atomic<HWND> m_window{nullptr};
  std::atomic<int> m_inFlight{0}, m_maxInFlight{0};
  std::atomic<bool> m_runnerDone{false};
  std::mutex m_poolMutex, m_eventMutex, m_gateMutex;
  std::condition_variable m_gateCv;
  bool m_gateOpen = true;
  std::vector<std::thread> m_pool;
  std::vector<std::string> m_events;
};

class UploadTaskTest : public ScratchProgramDirTest {
 protected:
  UploadTaskTest() : ScratchProgramDirTest("merchora_publish_") {}
  static void SetUpTestSuite() { UiTestInitialize(); }

  void SetUp() override {
    ScratchProgramDirTest::SetUp();
    ASSERT_EQ(db.OpenUserDB((dir_ + "userm312.db").c_str()), 1);
    host.db = &db;
    SetPublishingHost(&host);
    SetStoreLocalDB(&db);
    UiSetMessageBoxHook([this](HWND, const CString& text, const CString& caption, UINT) {
      std::lock_guard<std::mutex> lock(boxMutex);
      boxes.push_back(std::string(text.GetString()));
      boxCaptions.push_back(std::string(caption.GetString()));
      return boxAnswer.load();
    });
  }
  void TearDown() override {
    UiSetMessageBoxHook(nullptr);
    SetPublishingHost(nullptr);
    SetStoreLocalDB(nullptr);
    db.CloseUserDB();
    ScratchProgramDirTest::TearDown();
  }

  void SetTaskNum(int n) {
    WritePrivateProfileString("system", "tasknum", std::to_string(n).c_str(), (dir_ + "tbsystem.ini").c_str());
  }
  static CArray<CGoodsNumIID> Items(int n, LONGLONG first = 1001) {
    CArray<CGoodsNumIID> items;
    for (int i = 0; i < n; ++i) items.Add(CGoodsNumIID(first + i));
    return items;
  }
  // A local item with its Base64 title.
  void AddLocalItem(LONGLONG numIid, const char* title) {
    CString sql;
    sql.Format("insert into local_items(num_iid,title) values('%lld','%s');", numIid,
               Base64EncodeString(title).GetString());
    ASSERT_GT(db.UserExecDML(sql), 0) << sql.GetString();
  }
  // Starts the task and waits until the runner holds its window.
  HWND Start(ScriptedItems& items, DWORD kind, int count, int listKind = 1, const char* title = "上传网络数据") {
    EXPECT_TRUE(StartUploadTask(kind, title, listKind, Items(count), nullptr, nullptr));
    EXPECT_TRUE(UiPumpUntil([&] { return items.Window() != nullptr; }, kEventWaitMs));
    return items.Window();
  }
  static std::string Title(HWND hwnd) {
    char text[512] = {0};
    GetWindowTextA(hwnd, text, sizeof text);
    return text;
  }
  static bool Finished(HWND hwnd) { return Title(hwnd).find("(任务完成)") != std::string::npos; }
  // The operate bar (row 0 of the splitter) and its own text.
  static HWND OperateBar(HWND frame) { return GetDlgItem(GetDlgItem(frame, AFX_IDW_PANE_FIRST), AFX_IDW_PANE_FIRST); }
  static HWND ReportWnd(HWND frame) {
    return GetDlgItem(GetDlgItem(frame, AFX_IDW_PANE_FIRST), AFX_IDW_PANE_FIRST + 16);
  }
  // Closes the window (answering Yes when asked) and waits until it is gone.
  void CloseTask(HWND hwnd) {
    boxAnswer = IDYES;
    PostMessage(hwnd, WM_CLOSE, 0, 0);
    EXPECT_TRUE(UiPumpUntil([&] { return !IsWindow(hwnd); }, kEventWaitMs));
    UiPumpFor(50);
  }
  std::vector<std::string> Boxes() {
    std::lock_guard<std::mutex> lock(boxMutex);
    return boxes;
  }

  CLocalDB db;
  TestPublishingHost host;
  std::mutex boxMutex;
  std::vector<std::string> boxes, boxCaptions;
  std::atomic<int> boxAnswer{IDYES};
};
