// The task window on its own thread: items under the in-flight limit, completion, stop and
// close, the rows it fills, the double click, the item list's reload after deletes, and no
// deadlock when the window closes while workers and pool threads talk to it.
#include "publishing/tests/UploadTaskFixture.h"

#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QTreeView>

#include <chrono>
#include <cstdio>

#include "pictures/DescImageManager.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/Face.h"

#include "publishing/BatchTaskReportRecord.h"
#include "publishing/UploadTaskKinds.h"
#include "publishing/UploadTaskOperateWnd.h"
#include "publishing/UploadTaskReportCtrl.h"

namespace upload_task_frame_test {

namespace {

const char* kSucceededText = "ignored lParam";

void ReportSuccess(CNotifyContext* context, int) {
  CNotifyContext::SendNotify(context, WM_UPLOAD_ITEM_SUCCEEDED, LPARAM(kSucceededText));
}

CBatchTaskReportRecord* Row(ScriptedItems& items, int index) {
  return items.Frame()->GetReport()->GetTaskRecord(index);
}

}  // namespace

TEST_F(UploadTaskTest, OneSlotRunsItemsStrictlyOneAfterAnother) {
  Watchdog dog;
  SetTaskNum(1);
  ScriptedItems items;
  items.step = ReportSuccess;
  HWND hwnd = Start(items, UPLOAD_TASK_NET_DATA, 4, 1, "上传网络数据");
  ASSERT_TRUE(UiPumpUntil([&] { return Finished(hwnd); }, kEventWaitMs));
  EXPECT_EQ(Title(hwnd), "【演示卖家】上传网络数据(任务完成)");
  std::vector<std::string> expected;
  for (int i = 0; i < 4; ++i) {
    expected.push_back("start " + std::to_string(i));
    expected.push_back("end " + std::to_string(i));
  }
  EXPECT_EQ(items.Events(), expected);
  EXPECT_EQ(items.MaxInFlight(), 1);
  // A success shows the kind's result text, never the sender's lParam.
  EXPECT_EQ(std::string(Row(items, 2)->GetText(CBatchTaskReportRecord::kColumnResult)), "上传成功");
  EXPECT_EQ(std::string(Title(OperateBar(hwnd))), "        任务结束");
  EXPECT_FALSE(items.Frame()->IsRunning());
  // A completion more than the slots taken changes nothing.
  EXPECT_EQ(SendMessage(hwnd, WM_UPLOAD_STEP_FINISHED, 0, UPLOAD_TASK_NET_DATA), 0);
  EXPECT_EQ(Title(hwnd), "【演示卖家】上传网络数据(任务完成)");
  EXPECT_EQ(items.Frame()->GetPendingCount(), 0);
  // A step for an index without a row, and a task-pane message, change nothing.
  EXPECT_EQ(SendMessage(hwnd, WM_UPLOAD_ITEM_FAILED, 99, LPARAM("无此行")), 0);
  EXPECT_EQ(SendMessage(hwnd, WM_TASK_TOTAL, 0, 5), 0);
  EXPECT_EQ(std::string(Row(items, 3)->GetErrorText()), "");
  // A finished task closes without a question.
  CloseTask(hwnd);
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(UploadTaskTest, ThreeSlotsNeverHaveMoreThanThreeItemsInFlight) {
  Watchdog dog;
  SetTaskNum(3);
  ScriptedItems items;
  items.step = [](CNotifyContext* context, int i) {
    Sleep(DWORD(5 + (i * 7) % 20));
    ReportSuccess(context, i);
  };
  // The first three wait at the gate: the slots are all taken and a fourth item must wait
  // for one, however slowly the machine runs.
  items.CloseGate();
  HWND hwnd = Start(items, UPLOAD_TASK_NET_DATA, 10);
  ASSERT_TRUE(UiPumpUntil([&] { return items.Started() == 3; }, kEventWaitMs));
  UiPumpFor(QuietMs(200));
  EXPECT_EQ(items.Started(), 3);
  items.OpenGate();
  ASSERT_TRUE(UiPumpUntil([&] { return Finished(hwnd); }, kEventWaitMs));
  EXPECT_EQ(items.Started(), 10);
  EXPECT_EQ(items.MaxInFlight(), 3);
  CloseTask(hwnd);
}

// Stopped with items in flight: nothing new starts, those in flight end and report, and every
// one of them saw the stop through its own cancel event, still valid after the window went.
TEST_F(UploadTaskTest, StopLetsItemsInFlightEndAndStartsNoNewOne) {
  Watchdog dog;
  SetTaskNum(3);
  ScriptedItems items;
  std::atomic<int> sawStop{0};
  items.step = [&](CNotifyContext* context, int i) {
    if (WaitForSingleObject(context->m_hCancelEvent, 0) == WAIT_OBJECT_0) ++sawStop;
    ReportSuccess(context, i);
  };
  items.CloseGate();
  HWND hwnd = Start(items, UPLOAD_TASK_NET_DATA, 10);
  ASSERT_TRUE(UiPumpUntil([&] { return items.Started() == 3; }, kEventWaitMs));
  HWND bar = OperateBar(hwnd);
  PostMessage(bar, WM_COMMAND, MAKEWPARAM(IDC_UPLOAD_TASK_STOP, BN_CLICKED), LPARAM(GetDlgItem(bar, IDC_UPLOAD_TASK_STOP)));
  // The runner may see the stop before the window has shown it.
  ASSERT_TRUE(UiPumpUntil([&] { return items.RunnerDone() && Title(bar) == "        任务中止"; }, kEventWaitMs));
  EXPECT_EQ(Title(bar), "        任务中止");
  items.OpenGate();
  items.JoinPool();
  UiPumpFor(QuietMs(100));
  EXPECT_EQ(items.Started(), 3);
  EXPECT_EQ(sawStop.load(), 3);
  EXPECT_EQ(items.Frame()->GetPendingCount(), 7);
  EXPECT_EQ(std::string(Row(items, 0)->GetText(CBatchTaskReportRecord::kColumnResult)), "上传成功");
  EXPECT_EQ(std::string(Row(items, 3)->GetText(CBatchTaskReportRecord::kColumnTime)), "进行中...");
  EXPECT_EQ(Title(hwnd), "【演示卖家】上传网络数据");
  // The worker has returned: closing asks nothing.
  CloseTask(hwnd);
  EXPECT_TRUE(Boxes().empty());
}

// Running means the worker has not returned: with one slot it waits for the second item's.
TEST_F(UploadTaskTest, ClosingARunningTaskAsksAndNoKeepsIt) {
  Watchdog dog;
  SetTaskNum(1);
  ScriptedItems items;
  items.CloseGate();
  HWND hwnd = Start(items, UPLOAD_TASK_NET_DATA, 2);
  ASSERT_TRUE(UiPumpUntil([&] { return items.Started() == 1; }, kEventWaitMs));
  boxAnswer = IDNO;
  PostMessage(hwnd, WM_CLOSE, 0, 0);
  ASSERT_TRUE(UiPumpUntil([&] { return !Boxes().empty(); }, kEventWaitMs));
  UiPumpFor(QuietMs(100));
  EXPECT_TRUE(IsWindow(hwnd));
  EXPECT_EQ(Boxes()[0], "是否停止上传操作？");
  EXPECT_EQ(boxCaptions[0], "操作提示");
  items.OpenGate();
  ASSERT_TRUE(UiPumpUntil([&] { return Finished(hwnd); }, kEventWaitMs));
  CloseTask(hwnd);
  EXPECT_EQ(Boxes().size(), 1u);
}

// The window closes while the worker sits in SendMessage to it, pool threads send to it, and
// one pool thread is stuck sending to a busy window of another thread: nothing hangs, later
// sends find no window, and each item's cancel event is still a valid, signalled event.
TEST_F(UploadTaskTest, ClosingWhileEveryoneSendsToTheWindowDoesNotDeadlock) {
  Watchdog dog;
  SetTaskNum(4);
  std::mutex busyMutex;
  std::condition_variable busyCv;
  bool busyOpen = false;
  // Who is sending when the window closes: the pool threads in their loops, the one stuck in
  // the busy window, and the worker.
  std::atomic<int> sending{0};
  std::atomic<bool> stuck{false}, workerSending{false};
  WindowThread mainWindow([&](HWND, UINT msg, WPARAM, LPARAM) -> LRESULT {
    if (msg != WM_USER + 5) return -2;
    stuck = true;
    std::unique_lock<std::mutex> lock(busyMutex);
    busyCv.wait(lock, [&] { return busyOpen; });
    return 1;
  });
  ScriptedItems items;
  std::atomic<int> validAfterClose{0};
  std::atomic<bool> closed{false};
  items.step = [&](CNotifyContext* context, int i) {
    if (i == 0) SendMessage(mainWindow.hwnd(), WM_USER + 5, 0, 0);  // stuck until the test lets go
    for (bool first = true; !closed; first = false) {
      CNotifyContext::SendNotify(context, WM_UPLOAD_RESULT_TEXT, LPARAM("正在上传"));
      if (first) ++sending;
    }
    EXPECT_EQ(CNotifyContext::SendNotify(context, WM_UPLOAD_RESULT_TEXT, LPARAM("迟到")), 0);
    if (WaitForSingleObject(context->m_hCancelEvent, 0) == WAIT_OBJECT_0) ++validAfterClose;
  };
  // The worker keeps sending until the stop arrives.
  items.afterItems = [&](CUploadTaskFrame* frame) {
    while (WaitForSingleObject(frame->GetStopEvent(), 0) != WAIT_OBJECT_0) {
      SendMessage(frame->m_hWnd, WM_UPLOAD_RESULT_TEXT, 0, LPARAM("等待"));
      workerSending = true;
    }
  };
  HWND hwnd = Start(items, UPLOAD_TASK_NET_DATA, 4);
  ASSERT_TRUE(UiPumpUntil([&] { return sending == 3 && stuck && workerSending; }, kEventWaitMs));
  CloseTask(hwnd);
  EXPECT_EQ(Boxes(), std::vector<std::string>{"是否停止上传操作？"});
  EXPECT_TRUE(items.RunnerDone());
  closed = true;
  {
    std::lock_guard<std::mutex> lock(busyMutex);
    busyOpen = true;
  }
  busyCv.notify_all();
  items.JoinPool();
  EXPECT_EQ(validAfterClose.load(), 4);
}

// The program's exit ends every task window: a running task counts while it runs; the end
// asks nothing, stops the worker while it sends to the window and an item is still in flight,
// and returns once the task's thread has ended.
TEST_F(UploadTaskTest, TheExitEndsEveryTaskWindowUnaskedAndWaitsForItsThread) {
  Watchdog dog;
  SetTaskNum(2);
  ScriptedItems items;
  items.CloseGate();
  std::atomic<bool> workerSending{false};
  items.afterItems = [&](CUploadTaskFrame* frame) {
    while (WaitForSingleObject(frame->GetStopEvent(), 0) != WAIT_OBJECT_0) {
      SendMessage(frame->m_hWnd, WM_UPLOAD_RESULT_TEXT, 0, LPARAM("等待"));
      workerSending = true;
    }
  };
  HWND hwnd = Start(items, UPLOAD_TASK_NET_DATA, 2);
  ASSERT_TRUE(UiPumpUntil([&] { return items.Started() == 2 && workerSending; }, kEventWaitMs));
  EXPECT_EQ(CUploadTaskFrameBase::CountRunningTasks(), 1);
  CUploadTaskFrameBase::EndEveryTask();
  EXPECT_FALSE(IsWindow(hwnd));
  EXPECT_TRUE(items.RunnerDone());
  EXPECT_TRUE(Boxes().empty());
  EXPECT_EQ(CUploadTaskFrameBase::CountRunningTasks(), 0);
  items.OpenGate();
  items.JoinPool();
}

TEST_F(UploadTaskTest, OnlyAFinishedDeleteTaskTellsTheItemListToReload) {
  Watchdog dog;
  std::mutex logMutex;
  std::vector<std::pair<WPARAM, DWORD>> reloads;
  DWORD taskThread = 0;
  WindowThread goods([&](HWND, UINT msg, WPARAM wp, LPARAM) -> LRESULT {
    if (msg != WM_GOODS_LIST_RELOAD) return -2;
    std::lock_guard<std::mutex> lock(logMutex);
    reloads.push_back({wp, GetCurrentThreadId()});
    return 0;
  });
  host.goodsFrame = goods.hwnd();
  auto reloaded = [&] {
    std::lock_guard<std::mutex> lock(logMutex);
    return !reloads.empty();
  };
  for (DWORD kind : {UPLOAD_TASK_DELIST, UPLOAD_TASK_DELETE_ONLINE}) {
    ScriptedItems items;
    items.step = ReportSuccess;
    HWND hwnd = Start(items, kind, 2, 0x2000, FindUploadTaskKind(kind)->title);
    ASSERT_TRUE(UiPumpUntil([&] { return Finished(hwnd); }, kEventWaitMs));
    taskThread = GetWindowThreadProcessId(hwnd, nullptr);
    // The reload is posted to the list's thread as the task finishes.
    if (kind == UPLOAD_TASK_DELETE_ONLINE)
      EXPECT_TRUE(UiPumpUntil(reloaded, kEventWaitMs));
    else
      EXPECT_FALSE(UiPumpUntil(reloaded, QuietMs(100)));
    CloseTask(hwnd);
  }
  std::lock_guard<std::mutex> lock(logMutex);
  ASSERT_EQ(reloads.size(), 1u);
  EXPECT_EQ(reloads[0].first, WPARAM(0x2000));
  EXPECT_NE(reloads[0].second, taskThread);
}

TEST_F(UploadTaskTest, AMinimizedWindowIsRestoredWhenTheLastItemCompletes) {
  Watchdog dog;
  ScriptedItems items;
  items.CloseGate();
  HWND hwnd = Start(items, UPLOAD_TASK_NET_DATA, 2);
  ASSERT_TRUE(UiPumpUntil([&] { return items.Started() == 2; }, kEventWaitMs));
  ShowWindow(hwnd, SW_MINIMIZE);
  ASSERT_TRUE(IsIconic(hwnd));
  items.OpenGate();
  // The window is restored right after its title says so.
  ASSERT_TRUE(UiPumpUntil([&] { return Finished(hwnd) && !IsIconic(hwnd); }, kEventWaitMs));
  EXPECT_FALSE(IsIconic(hwnd));
  EXPECT_TRUE(IsWindowVisible(hwnd));
  CloseTask(hwnd);
}

// Rows: the decoded title of a stored item, the missing-item text, and a double click that
// opens the item's detail window on the task's own thread.
TEST_F(UploadTaskTest, RowsNameTheItemsAndADoubleClickOpensTheDetailWindow) {
  Watchdog dog;
  AddLocalItem(1001, "春季新款 T恤 & <短袖>");
  ScriptedItems items;
  items.CloseGate();
  HWND hwnd = Start(items, UPLOAD_TASK_NET_DATA, 2, 1);
  ASSERT_TRUE(UiPumpUntil([&] { return items.Started() == 2; }, kEventWaitMs));
  EXPECT_EQ(std::string(Row(items, 0)->GetText(CBatchTaskReportRecord::kColumnName)), "春季新款 T恤 & <短袖>");
  EXPECT_EQ(std::string(Row(items, 0)->GetText(CBatchTaskReportRecord::kColumnNumber)), "0");
  EXPECT_EQ(std::string(Row(items, 1)->GetText(CBatchTaskReportRecord::kColumnName)),
            "本地未找到编号1002宝贝，请你同步下载店内宝贝");
  EXPECT_EQ(Row(items, 1)->GetNumIid().GetValue(), 1002);
  // Columns 3-6 follow the kind's mask (7: all but the description pictures).
  CXTPReportColumns* columns = items.Frame()->GetReport()->GetColumns();
  EXPECT_TRUE(columns->GetAt(3)->IsVisible());
  EXPECT_TRUE(columns->GetAt(4)->IsVisible());
  EXPECT_TRUE(columns->GetAt(5)->IsVisible());
  EXPECT_FALSE(columns->GetAt(6)->IsVisible());

  HWND report = ReportWnd(hwnd);
  ASSERT_TRUE(UiPumpUntil([&] { return IsWindowVisible(report); }, kEventWaitMs));
  UiTestClick(report, POINT{120, 10}, TRUE);  // the first row
  ASSERT_TRUE(UiPumpUntil([&] { return !host.Details().empty(); }, kEventWaitMs));
  TestPublishingHost::DetailCall call = host.Details()[0];
  EXPECT_EQ(call.title, "商品详细信息(春季新款 T恤 & <短袖>)");
  EXPECT_EQ(call.threadId, GetWindowThreadProcessId(hwnd, nullptr));
  EXPECT_EQ(call.owner, hwnd);
  EXPECT_EQ(call.mode, 1);
  items.OpenGate();
  ASSERT_TRUE(UiPumpUntil([&] { return Finished(hwnd); }, kEventWaitMs));
  CloseTask(hwnd);
}

// The fission task lists the staged copies, each standing for the prototype item; without a
// marketplace service its rows stay pending.
TEST_F(UploadTaskTest, FissionRowsComeFromTheStagedTable) {
  Watchdog dog;
  const char* titles[] = {"裂变一号", "裂变二号", "裂变三号"};
  for (int i = 0; i < 3; ++i) {
    CString sql;
    sql.Format("insert into plugliebianitemstmp(id,num_iid,title) values(%d,'%d','%s');", 10 - i, 7000 + i,
               Base64EncodeString(titles[i]).GetString());
    ASSERT_GT(db.UserExecDML(sql), 0);
  }
  std::atomic<CUploadTaskFrame*> made{nullptr};
  UiTestThread thread([&] {
    made = CreateUploadTaskFrame(UPLOAD_TASK_FISSION, "上传裂变宝贝", 16, Items(1, 7000), nullptr, "", 0, nullptr);
  });
  ASSERT_TRUE(UiPumpUntil([&] { return made.load() != nullptr; }, kEventWaitMs));
  CUploadTaskFrame* frame = made;
  HWND hwnd = frame->m_hWnd;
  // The rows are filled by one timer message of the task's own thread: once it has begun (the
  // count is set first), a message sent after it is handled after it, so the rows are there.
  ASSERT_TRUE(UiPumpUntil([&] { return frame->GetPendingCount() == 3; }, kEventWaitMs));
  ::SendMessage(hwnd, WM_NULL, 0, 0);
  ASSERT_EQ(3, frame->GetReport()->GetRecords()->GetCount());
  // Ordered by id: the third staged row first, every row the prototype (the first row's item).
  CBatchTaskReportRecord* first = frame->GetReport()->GetTaskRecord(0);
  EXPECT_EQ(std::string(first->GetText(CBatchTaskReportRecord::kColumnName)), "裂变三号");
  EXPECT_EQ(frame->GetReport()->GetTaskRecord(2)->GetNumIid().GetValue(), 7002);
  EXPECT_EQ(first->GetNumIid().GetValue(), 7002);
  EXPECT_EQ(frame->GetPendingCount(), 3);
  CloseTask(hwnd);
}

// Pictures for review: a running task of 30 items (done rows, rows in progress, one row with
// a two-line error), the same task finished, and a stopped one.
TEST_F(UploadTaskTest, TaskWindowPictures) {
  Watchdog dog;
  for (int i = 0; i < 30; ++i) {
    CString title;
    title.Format("2025夏季新款纯棉短袖T恤 男女同款 第%d款", i + 1);
    AddLocalItem(1001 + i, title);
  }
  std::mutex laterMutex;
  std::condition_variable laterCv;
  bool laterOpen = false;
  ScriptedItems items;
  std::atomic<int> early{0};
  items.step = [&](CNotifyContext* context, int i) {
    if (i >= 12) {
      std::unique_lock<std::mutex> lock(laterMutex);
      laterCv.wait(lock, [&] { return laterOpen; });
    }
    if (i == 4) {
      CNotifyContext::SendNotify(context, WM_UPLOAD_ITEM_FAILED, LPARAM("【宝贝类目】未设置"));
      CNotifyContext::SendNotify(context, WM_UPLOAD_ITEM_FAILED, LPARAM("宝贝图片上传失败：图片空间剩余空间不足"));
      CNotifyContext::SendNotify(context, WM_UPLOAD_SYNC_RESULT, 1);
    } else {
      ReportSuccess(context, i);
      CNotifyContext::SendNotify(context, WM_UPLOAD_SYNC_RESULT, 0);
    }
    if (i < 12) ++early;
  };
  HWND hwnd = Start(items, UPLOAD_TASK_NET_DATA, 30, 1, "上传网络数据");
  ASSERT_TRUE(UiPumpUntil([&] { return early == 12 && items.Frame()->GetPendingCount() == 18; }, kEventWaitMs));
  UiTestSavePng(hwnd, "upload_task_running");
  {
    std::lock_guard<std::mutex> lock(laterMutex);
    laterOpen = true;
  }
  laterCv.notify_all();
  ASSERT_TRUE(UiPumpUntil([&] { return Finished(hwnd); }, kEventWaitMs));
  EXPECT_EQ(std::string(Row(items, 4)->GetErrorText()), "【错误原因】：【宝贝类目】未设置\r\n宝贝图片上传失败：图片空间剩余空间不足");
  UiTestSavePng(hwnd, "upload_task_finished");
  CloseTask(hwnd);

  ScriptedItems third;
  third.step = ReportSuccess;
  third.CloseGate();
  SetTaskNum(2);
  HWND hwnd3 = Start(third, UPLOAD_TASK_DELIST, 5, 0x2000, "下架商品");
  ASSERT_TRUE(UiPumpUntil([&] { return third.Started() == 2; }, kEventWaitMs));
  HWND bar = OperateBar(hwnd3);
  PostMessage(bar, WM_COMMAND, MAKEWPARAM(IDC_UPLOAD_TASK_STOP, BN_CLICKED), LPARAM(GetDlgItem(bar, IDC_UPLOAD_TASK_STOP)));
  ASSERT_TRUE(UiPumpUntil([&] { return third.RunnerDone() && Title(bar) == "        任务中止"; }, kEventWaitMs));
  third.OpenGate();
  third.JoinPool();
  UiTestSavePng(hwnd3, "upload_task_stopped");
  EXPECT_EQ(Title(bar), "        任务中止");
  CloseTask(hwnd3);
}

}  // namespace upload_task_frame_test

namespace upload_task_frame_test {

// A renewal deletes each old item once its copy is online: when the task ends, the item list
// reloads the task's list so that the old rows go at once, not at the next start.
TEST_F(UploadTaskTest, AFinishedRenewTaskTellsTheItemListToReload) {
  Watchdog dog;
  std::mutex logMutex;
  std::vector<WPARAM> reloads;
  WindowThread goods([&](HWND, UINT msg, WPARAM wp, LPARAM) -> LRESULT {
    if (msg != WM_GOODS_LIST_RELOAD) return -2;
    std::lock_guard<std::mutex> lock(logMutex);
    reloads.push_back(wp);
    return 0;
  });
  host.goodsFrame = goods.hwnd();
  ScriptedItems items;
  items.step = ReportSuccess;
  HWND hwnd = Start(items, UPLOAD_TASK_RENEW_ITEMS, 2, 0x2000, FindUploadTaskKind(UPLOAD_TASK_RENEW_ITEMS)->title);
  ASSERT_TRUE(UiPumpUntil([&] { return Finished(hwnd); }, kEventWaitMs));
  EXPECT_TRUE(UiPumpUntil(
      [&] {
        std::lock_guard<std::mutex> lock(logMutex);
        return !reloads.empty();
      },
      kEventWaitMs));
  CloseTask(hwnd);
  std::lock_guard<std::mutex> lock(logMutex);
  EXPECT_EQ(reloads, std::vector<WPARAM>{WPARAM(0x2000)});
}

}  // namespace upload_task_frame_test

// A large upload as the seller runs it: every worker makes its item's first mobile description
// and reports its row several times. The conversion opens no window, the rows in sight show
// their texts while the workers report, and the stop question, the real box, shows at once;
// its 是 ends the task at once: the window goes and the worker starts no further item.
namespace upload_task_frame_test {

namespace {

QMessageBox* StopQuestion() {
  for (QWidget* w : QApplication::topLevelWidgets()) {
    auto* box = qobject_cast<QMessageBox*>(w);
    if (box && box->isVisible() && box->text() == QString::fromUtf8(u8"是否停止上传操作？")) return box;
  }
  return nullptr;
}

long long MsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

TEST_F(UploadTaskTest, StopQuestionAnswersAtOnceWhileWorkersConvertAndReport) {
  Watchdog dog;
  SetTaskNum(16);
  std::atomic<int> dialogs{0}, converted{0};
  UiSetModalDialogHook([&](CDialog*) { ++dialogs; });
  UiSetMessageBoxHook(nullptr);  // the seller answers the box itself
  TBGoodsDescImageManage::CDescWapDescConverter converter;
  ScriptedItems items;
  items.step = [&](CNotifyContext* context, int i) {
    std::string html = "<p>宝贝描述" + std::to_string(i) + "</p><img src=\"https://img.example.com/" +
                       std::to_string(i) + ".jpg\">";
    if (converter.RunHtmlToWapDesc(html, "").find("<txt>") != std::string::npos) ++converted;
    for (int k = 0; k < 5; ++k) CNotifyContext::SendNotify(context, WM_UPLOAD_RESULT_TEXT, LPARAM("正在上传"));
    ReportSuccess(context, i);
  };
  HWND hwnd = Start(items, UPLOAD_TASK_NET_DATA, 3000);
  ASSERT_TRUE(UiPumpUntil([&] { return converted > 100; }, kEventWaitMs));
  auto* view = static_cast<QTreeView*>(UiFind(ReportWnd(hwnd))->face.data());
  int blank = 0;
  for (int sample = 0; sample < 20; ++sample) {
    UiPumpFor(15);
    view->viewport()->repaint();
    if (view->model()->index(0, 1).data().toString().isEmpty()) ++blank;
  }
  EXPECT_EQ(0, blank) << "samples of 20 with the first row blank";

  auto asked = std::chrono::steady_clock::now();
  PostMessage(hwnd, WM_CLOSE, 0, 0);
  QMessageBox* box = nullptr;
  ASSERT_TRUE(UiPumpUntil([&] { return (box = StopQuestion()) != nullptr; }, kEventWaitMs));
  long long shownMs = MsSince(asked);
  QAbstractButton* yes = nullptr;
  for (QAbstractButton* b : box->buttons())
    if (b->text().startsWith(QString::fromUtf8(u8"是"))) yes = b;
  ASSERT_NE(yes, nullptr);
  auto answered = std::chrono::steady_clock::now();
  yes->click();
  ASSERT_TRUE(UiPumpUntil([&] { return !IsWindow(hwnd) && items.RunnerDone(); }, kEventWaitMs));
  long long closedMs = MsSince(answered);
  int started = items.Started();
  UiPumpFor(QuietMs(200));
  EXPECT_EQ(items.Started(), started);
  EXPECT_LT(started, 3000);
  EXPECT_EQ(0, dialogs.load());
  // Under the sanitizers on a busy machine both take a few hundred milliseconds at most; a
  // question held up by the workers' boxes took seconds to show and minutes to take its answer.
  EXPECT_LT(shownMs, 5000);
  EXPECT_LT(closedMs, 5000);
  std::printf("stop question with 16 workers converting: shown after %lld ms, closed %lld ms after 是 (%d items started)\n",
              shownMs, closedMs, started);
  UiSetModalDialogHook(nullptr);
}

}  // namespace upload_task_frame_test

