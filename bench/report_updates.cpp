// An upload's task answers its items one by one: a worker sends each answered item to the
// window of the list, whose handler writes the item's row anew (BeginUpdate, the new values,
// EndUpdate, RedrawControl), as the on-sale list does for every item an upload answers. This
// measures a shown list of 33,334 rows answering all 33,334 items, the last one in the first
// row on the screen, against a list of 30 rows answering as many updates (its rows in turn):
// the time until the last answer shows in its row, the cost of one update, and the GUI
// thread's longest stall meanwhile (the longest gap between two ticks of a 1 ms timer of the
// GUI thread's own loop). The redraw is gathered on a timer of the report, so the handler's
// own time leaves most of an update's work out: "gui thread ratio" is all the GUI thread's
// processor time over the run (handlers, gathered redraws, layout and paint) per update at
// 33,334 rows over the same at 30 rows: 1.0 means the size of the list costs nothing per
// update.
#include <QtCore/QTimer>
#include <QtWidgets/QTreeView>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

#include <time.h>

#include "bench/BenchQuick.h"
#include "platform/ui/Face.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/ReportControl.h"
#include "platform/ui/UiApp.h"
#include "platform/ui/UiTesting.h"
#include "platform/ui/UiText.h"

namespace {

using Clock = std::chrono::steady_clock;
const int kRows = BenchSize(33334, 500);
const int kUpdates = kRows;
constexpr int kSmallRows = 30;
constexpr int kStateColumn = 5;
const UINT kAnswered = WM_APP + 0x51;
const char* const kTitles[] = {"新款碎花雪纺连衣裙", "轻薄保湿面霜", "纯棉短袖T恤", "真皮休闲男鞋"};

CString Text(const char* format, int n) {
  CString s;
  s.Format(format, n);
  return s;
}

CString Answer(int n) { return Text("上传成功 %d", n); }

// The list's window: a report of the on-sale list's kind (a check box and a title column
// frozen) whose rows are written anew as items are answered.
class ListFrame : public CFrameWnd {
 public:
  CXTPReportControl report;

  void Fill(int rows) {
    CRect client;
    GetClientRect(&client);
    report.Create(WS_CHILD | WS_VISIBLE, client, this, 100);
    report.GetReportHeader()->SetAutoColumnSizing(FALSE);
    const char* captions[] = {"选择", "宝贝标题", "价格", "数量", "商家编码", "状态", "修改时间", "类目"};
    for (int c = 0; c < 8; ++c) report.AddColumn(new CXTPReportColumn(c, captions[c], c == 1 ? 260 : 110));
    report.SetFreezeColumnsCount(2);
    for (int r = 0; r < rows; ++r) {
      auto* record = new CXTPReportRecord;
      auto* check = record->AddItem(new CXTPReportRecordItemText(""));
      check->HasCheckbox(TRUE);
      check->SetChecked(TRUE);
      CString title;
      title.Format("%s %d号", kTitles[r % 4], r);
      record->AddItem(new CXTPReportRecordItemText(title));
      record->AddItem(new CXTPReportRecordItemNumber(99 + r % 50, "%.2f"));
      record->AddItem(new CXTPReportRecordItemNumber(r % 300));
      record->AddItem(new CXTPReportRecordItemText(Text("SJ%06d", r)));
      record->AddItem(new CXTPReportRecordItemText("等待上传"));
      record->AddItem(new CXTPReportRecordItemText("2026-12-17 09:00:00"));
      record->AddItem(new CXTPReportRecordItemText("女装/连衣裙"));
      report.AddRecord(record);
    }
    report.Populate();
  }

  // One answered item: its row is written anew, as the list's UpdateItemRow does.
  LRESULT OnAnswered(WPARAM wParam, LPARAM lParam) {
    Clock::time_point start = Clock::now();
    CXTPReportRecord* record = report.GetRecords()->GetAt(static_cast<int>(wParam));
    if (!record) return 0;
    report.BeginUpdate();
    static_cast<CXTPReportRecordItemText*>(record->GetItem(kStateColumn))->SetValue(Answer(static_cast<int>(lParam)));
    static_cast<CXTPReportRecordItemText*>(record->GetItem(6))->SetValue(Text("2026-12-17 09:%02d:00", static_cast<int>(lParam) % 60));
    report.EndUpdate();
    report.RedrawControl();
    handling += Clock::now() - start;
    return 0;
  }
  Clock::duration handling{};  // the GUI thread's time in the answers
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(ListFrame, CFrameWnd)
  ON_MESSAGE(kAnswered, OnAnswered)
END_MESSAGE_MAP()

struct Figures {
  double lastRowMs = 0;     // until the last answer shows in the first row
  double perUpdateUs = 0;   // the GUI thread's time per answered item
  double perSendUs = 0;     // the worker's time per answered item (its round trip)
  double longestStallMs = 0;
  double longestCpuStallMs = 0;
  double guiCpuPerUpdateUs = 0;  // all the GUI thread's processor time over the run, per update
};

// The calling thread's processor time.
double ThreadCpuMs() {
  timespec t;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// A list of `rows` rows answering kUpdates items from a worker, the last in row 0.
Figures Run(int rows) {
  auto* frame = new ListFrame;
  frame->Create(nullptr, "线上出售中宝贝", WS_OVERLAPPEDWINDOW, CRect(0, 0, 1024, 768));
  frame->Fill(rows);
  frame->ShowWindow(SW_SHOW);
  UiPumpFor(200);
  auto* view = static_cast<QTreeView*>(UiFind(frame->report.m_hWnd)->face.data());
  const QString last = UiQString(Answer(kUpdates - 1));

  // The GUI thread's loop ticks a timer every millisecond; the longest gap is its stall, on the
  // wall clock (which a loaded machine lengthens) and in the GUI thread's own processor time
  // (the work it did without coming back to its loop).
  Clock::time_point lastTick = Clock::now();
  double lastCpu = ThreadCpuMs();
  double longest = 0, longestCpu = 0;
  QTimer ticker;
  ticker.setTimerType(Qt::PreciseTimer);
  QObject::connect(&ticker, &QTimer::timeout, [&] {
    Clock::time_point now = Clock::now();
    double cpu = ThreadCpuMs();
    longest = std::max(longest, std::chrono::duration<double, std::milli>(now - lastTick).count());
    longestCpu = std::max(longestCpu, cpu - lastCpu);
    lastTick = now;
    lastCpu = cpu;
  });

  std::atomic<bool> done{false};
  Clock::duration sending{};
  HWND target = frame->m_hWnd;
  const double cpuAtStart = ThreadCpuMs();
  Clock::time_point start = Clock::now();
  ticker.start(1);
  lastTick = Clock::now();
  lastCpu = ThreadCpuMs();
  std::thread worker([&] {
    Clock::time_point begin = Clock::now();
    // Answered from the bottom up, so the last answer is the first row's, in sight.
    for (int i = 0; i < kUpdates; ++i) SendMessageA(target, kAnswered, static_cast<WPARAM>((kUpdates - 1 - i) % rows), i);
    sending = Clock::now() - begin;
    done = true;
  });
  UiPumpUntil([&] { return done.load() && view->model()->index(0, kStateColumn).data().toString() == last; }, 1800000);
  Figures f;
  f.lastRowMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
  f.guiCpuPerUpdateUs = (ThreadCpuMs() - cpuAtStart) * 1000.0 / kUpdates;
  ticker.stop();
  worker.join();
  f.perUpdateUs = std::chrono::duration<double, std::micro>(frame->handling).count() / kUpdates;
  f.perSendUs = std::chrono::duration<double, std::micro>(sending).count() / kUpdates;
  f.longestStallMs = longest;
  f.longestCpuStallMs = longestCpu;
  frame->DestroyWindow();
  UiPumpFor(50);
  return f;
}

}  // namespace

// The round whose GUI thread time per update is the median of its size's rounds.
Figures Median(std::vector<Figures> rounds) {
  std::sort(rounds.begin(), rounds.end(),
            [](const Figures& a, const Figures& b) { return a.guiCpuPerUpdateUs < b.guiCpuPerUpdateUs; });
  return rounds[rounds.size() / 2];
}

int main() {
  UiTestInitialize(1024, 768);
  // The two sizes take turns, several rounds each, and each is judged by its median round: the
  // GUI thread's time per update is mostly waking for the worker's messages, which another
  // program's load on the machine makes dearer for a while, whichever size runs then.
  const int rounds = BenchSize(5, 1);
  std::vector<Figures> bigRounds, smallRounds;
  for (int r = 0; r < rounds; ++r) {
    bigRounds.push_back(Run(kRows));
    smallRounds.push_back(Run(kSmallRows));
  }
  Figures big = Median(bigRounds);
  Figures small = Median(smallRounds);
  for (auto [rows, f] : {std::pair<int, Figures>{kRows, big}, std::pair<int, Figures>{kSmallRows, small}}) {
    std::printf("report updates: %d rows answering %d items (median of %d rounds): last row shown after %.0f ms; "
                "per update %.1f us of the GUI thread's processor time (%.1f us in the handler), %.1f us the "
                "worker's round trip; longest GUI stall %.1f ms of its own work (target < 100), %.1f ms on the "
                "wall clock\n",
                rows, kUpdates, rounds, f.lastRowMs, f.guiCpuPerUpdateUs, f.perUpdateUs, f.perSendUs,
                f.longestCpuStallMs, f.longestStallMs);
  }
  std::printf("gui thread ratio %.2f (the GUI thread's whole processor time per update: %.1f us at %d rows / "
              "%.1f us at %d rows, target <= 1.5)\n",
              big.guiCpuPerUpdateUs / std::max(small.guiCpuPerUpdateUs, 0.001), big.guiCpuPerUpdateUs, kRows,
              small.guiCpuPerUpdateUs, kSmallRows);
  return 0;
}
