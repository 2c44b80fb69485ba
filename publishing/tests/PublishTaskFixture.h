#pragma once
// Upload tasks of the publishing procedures against the fake marketplace: the publishing host
// of the task windows, the real per-item runner, message boxes answered by the script, and
// helpers to start a kind, wait for "(任务完成)", read a row and close the window.
#include "publishing/tests/PublishFixture.h"
#include "publishing/tests/UploadTaskFixture.h"

#include "publishing/BatchTaskReportRecord.h"
#include "publishing/UploadTaskKinds.h"
#include "publishing/UploadTaskReportCtrl.h"

class PublishTaskTest : public PublishTest {
 protected:
  static void SetUpTestSuite() { UiTestInitialize(); }
  void SetUp() override {
    PublishTest::SetUp();
    phost.db = &db;
    phost.service = &Svc();
    phost.pictureChoice = CPictureCategoryChoice{"77", "上新"};
    SetPublishingHost(&phost);
    Svc().SetVerified(1);
    UiSetMessageBoxHook([this](HWND, const CString& text, const CString&, UINT) {
      std::lock_guard<std::mutex> lock(boxMutex);
      boxes.push_back(text.GetString());
      return boxAnswer.load();
    });
    SetUploadTaskRunner([this](CUploadTaskFrame* f) {
      frame = f;
      window = f->m_hWnd;
      return f->RunItemTasks();
    });
  }
  void TearDown() override {
    SetUploadTaskRunner(nullptr);
    UiSetMessageBoxHook(nullptr);
    SetPublishingHost(nullptr);
    PublishTest::TearDown();
  }
  void SetTaskNum(int n) {
    WritePrivateProfileString("system", "tasknum", std::to_string(n).c_str(), (dir_ + "tbsystem.ini").c_str());
  }
  static CArray<CGoodsNumIID> Numbers(int64_t first, int count) {
    CArray<CGoodsNumIID> items;
    for (int i = 0; i < count; ++i) items.Add(CGoodsNumIID(first + i));
    return items;
  }
  // Starts the kind on the items and waits for its window.
  HWND Launch(DWORD kind, const CArray<CGoodsNumIID>& items) {
    window = nullptr;
    boxAnswer = IDNO;  // no description move
    if (kind == UPLOAD_TASK_PUBLISH_NEW)
      Svc().StartPublishNewItemsTask(1, items);
    else
      Svc().StartPublishNewItemsExTask(1, items);
    EXPECT_TRUE(UiPumpUntil([&] { return window.load() != nullptr; }, kEventWaitMs));
    return window;
  }
  static std::string Title(HWND hwnd) {
    char text[512] = {0};
    GetWindowTextA(hwnd, text, sizeof text);
    return text;
  }
  bool WaitFinished(HWND hwnd) {
    return UiPumpUntil([&] { return Title(hwnd).find("(任务完成)") != std::string::npos; }, kEventWaitMs);
  }
  void Close(HWND hwnd) {
    boxAnswer = IDYES;
    PostMessage(hwnd, WM_CLOSE, 0, 0);
    EXPECT_TRUE(UiPumpUntil([&] { return !IsWindow(hwnd); }, kEventWaitMs));
    UiPumpFor(50);
  }
  std::string ErrorLine(int index) {
    CBatchTaskReportRecord* row = frame.load()->GetReport()->GetTaskRecord(index);
    return row ? row->GetErrorText().GetString() : "<no row>";
  }
  // The accepted submits naming the text in their itemParam.
  int SubmitsOf(const std::string& text) {
    int n = 0;
    for (const auto& s : publish.Accepted()) n += s.params.at("schema").find(text) != std::string::npos;
    return n;
  }

  // Starts any kind with its launch text and waits for its window.
  HWND Start(DWORD kind, int64_t first, int count, const char* launchText = nullptr, int listKind = 1) {
    window = nullptr;
    EXPECT_TRUE(StartUploadTask(kind, "任务", listKind, Numbers(first, count), nullptr, launchText));
    EXPECT_TRUE(UiPumpUntil([&] { return window.load() != nullptr; }, kEventWaitMs));
    return window;
  }
  std::string Column(int index, int column) {
    CBatchTaskReportRecord* row = frame.load()->GetReport()->GetTaskRecord(index);
    return row ? row->GetText(column).GetString() : "<no row>";
  }
  // The same read while the task runs: done on the window's own thread, which writes the
  // rows, through a message its subclassed procedure answers.
  std::vector<std::string> ColumnsWhileRunning(HWND hwnd, int count, int column) {
    struct Read {
      PublishTaskTest* test;
      int count, column;
      std::vector<std::string> texts;
    } read{this, count, column, {}};
    static std::atomic<WNDPROC> previous{nullptr};
    static constexpr UINT kReadRows = WM_APP + 0x3A71;
    WNDPROC proc = [](HWND h, UINT msg, WPARAM w, LPARAM l) -> LRESULT {
      if (msg != kReadRows) return CallWindowProc(previous.load(), h, msg, w, l);
      auto* r = reinterpret_cast<Read*>(l);
      for (int i = 0; i < r->count; ++i) r->texts.push_back(r->test->Column(i, r->column));
      return 1;
    };
    previous = reinterpret_cast<WNDPROC>(SetWindowLongPtr(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(proc)));
    SendMessage(hwnd, kReadRows, 0, reinterpret_cast<LPARAM>(&read));
    SetWindowLongPtr(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previous.load()));
    return read.texts;
  }

  TestPublishingHost phost;
  std::mutex boxMutex;
  std::vector<std::string> boxes;
  std::atomic<int> boxAnswer{IDNO};
  std::atomic<CUploadTaskFrame*> frame{nullptr};
  std::atomic<HWND> window{nullptr};
};

