// The background reload of a goods report, its worker held at a gate where the order of
// events matters: only the newest of quick reloads runs, a reload stops a running load after
// its current row, checks survive a reload, rows appear in doubling steps with the top row
// kept, the status texts, the duplicate check and the key index.
#include <algorithm>
#include <atomic>

#include "itemlists/tests/ReportFixture.h"
#include "platform/ui/ReportFace.h"
#include "platform/ui/UiText.h"
#include "platform/user/tests/UserTestSupport.h"
#include "store/CppSQLite3.h"
#include "tests/support/TestWaits.h"

namespace goods_report_load_test {

namespace {

using liststest::ReportFixture;
using liststest::ReportHost;
using liststest::ScratchItems;
using liststest::ShopItem;

constexpr ULONG_PTR kGateJob = 999;

class GatedReport : public CGoodsReportCtrl {
 public:
  GatedReport() : gate(CreateEvent(nullptr, TRUE, TRUE, nullptr)) {}
  // The loader calls this class's members: it goes before they do.
  ~GatedReport() override {
    SetEvent(gate);
    StopLoader();
  }
  // The worker waits at the gate before its next job.
  void Hold() {
    ResetEvent(gate);
    PostWork(kGateJob, 0, nullptr);
  }
  void Release() { SetEvent(gate); }
  void OnWork(ULONG_PTR code, DWORD number, LPVOID pointer) override {
    if (code == kGateJob) {
      WaitForSingleObject(gate, kEventWaitMs);
      return;
    }
    CGoodsReportCtrl::OnWork(code, number, pointer);
  }
  std::unique_ptr<CGoodsQueryRows> RunQuery(const CString& sql) override {
    ++queries;
    return CGoodsReportCtrl::RunQuery(sql);
  }
  void Populate() override {
    if (loading) populatedAt.push_back(GetRecords()->GetCount()), topAtPopulate.push_back(GetTopRowIndex());
    CGoodsReportCtrl::Populate();
  }
  LRESULT OnBegin(WPARAM w, LPARAM l) {
    recordsAtBegin.push_back(GetRecords()->GetCount());
    loading = true;
    return OnLoadStart(w, l);
  }
  LRESULT OnEnd(WPARAM w, LPARAM l) {
    ++ends;
    LRESULT result = OnLoadEnd(w, l);
    loading = false;
    return result;
  }
  LRESULT OnRow(WPARAM w, LPARAM l) {
    ++batches;
    largestBatch = std::max(largestBatch, static_cast<int>(l));
    // A reload asked for while the worker waits to hand over the batch of this row.
    if (GetRecords()->GetCount() + 1 == reloadBeforeRow) {
      reloadBeforeRow = -1;
      Reload(0);
    }
    LRESULT result = OnRowAdded(w, l);
    progress.push_back(GetProgressCtrl()->GetPos());
    if (GetRecords()->GetCount() >= 17 && scrollAfter17) {
      scrollAfter17 = false;
      SetTopRow(5);
    }
    return result;
  }
  void SetProgressInterval(DWORD ms) { m_dwProgressInterval = ms; }
  HANDLE gate;
  std::atomic<int> queries{0};
  std::vector<int> recordsAtBegin, populatedAt, topAtPopulate, progress;
  int batches = 0;
  int largestBatch = 0;
  int ends = 0;
  int reloadBeforeRow = -1;
  bool loading = false;
  bool scrollAfter17 = false;
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(GatedReport, CGoodsReportCtrl)
  ON_MESSAGE(WM_GOODSREPORT_LOADBEGIN, OnBegin)
  ON_MESSAGE(WM_GOODSREPORT_LOADEND, OnEnd)
  ON_MESSAGE(WM_GOODSREPORT_ROWADDED, OnRow)
END_MESSAGE_MAP()

bool PumpUntil(const std::function<bool()>& done) { return UiPumpUntil(done, kEventWaitMs); }

std::vector<CGoodsInfo> Items(int from, int count) {
  std::vector<CGoodsInfo> items;
  for (int i = from; i < from + count; ++i) items.push_back(ShopItem(i));
  return items;
}

class GoodsReportLoadTest : public ReportFixture {
 protected:
  void SetUp() override {
    MakeReport(r);
    r.SetQuery("select * from local_items order by num_iid");
    g_rowsSinceRepopulate = 0;
  }
  void TearDown() override {
    r.Release();
    ReportFixture::TearDown();
  }
  void LoadAndWait(int keepChecked) {
    int ends = r.ends;
    r.Reload(keepChecked);
    ASSERT_TRUE(PumpUntil([&] { return r.ends > ends; }));
  }
  ScratchItems store;
  GatedReport r;
};

TEST_F(GoodsReportLoadTest, TwoQuickReloadsRunOneQuery) {
  Watchdog dog;
  store.Insert(Items(0, 5));
  r.Hold();
  r.Reload(0);
  r.Reload(0);
  EXPECT_STREQ(r.GetPaintManager()->m_strNoItems, "正在加载数据......");
  EXPECT_EQ(r.IsLoaded(), 1);
  r.Release();
  ASSERT_TRUE(PumpUntil([&] { return r.ends == 1; }));
  UiPumpUntil([&] { return r.queries.load() > 1; }, QuietMs(100));
  EXPECT_EQ(r.queries.load(), 1);
  EXPECT_EQ(r.recordsAtBegin.size(), 1u);
  EXPECT_EQ(r.GetRows()->GetCount(), 5);
}

TEST_F(GoodsReportLoadTest, AReloadDuringALoadStopsItAfterTheCurrentRow) {
  Watchdog dog;
  store.Insert(Items(0, 40));
  r.reloadBeforeRow = 9;  // the batch of rows 9 to 16
  r.Reload(0);
  ASSERT_TRUE(PumpUntil([&] { return r.ends >= 1; }));
  // The bar goes after the end message.
  PumpUntil([&] { return !r.GetProgressCtrl()->IsWindowVisible(); });
  UiPumpUntil([&] { return r.ends > 1 || r.queries.load() > 2; }, QuietMs(100));
  // The first load ended at its ninth row without 0x498; the second began afresh.
  EXPECT_EQ(r.recordsAtBegin, (std::vector<int>{0, 9}));
  EXPECT_EQ(r.ends, 1);
  EXPECT_EQ(r.queries.load(), 2);
  EXPECT_EQ(r.GetRows()->GetCount(), 40);
  EXPECT_FALSE(r.GetProgressCtrl()->IsWindowVisible());
}

TEST_F(GoodsReportLoadTest, ChecksSurviveAReloadOnlyWhenAsked) {
  Watchdog dog;
  store.Insert(Items(0, 10));
  LoadAndWait(0);
  r.FindRecord(ShopItem(2).num_iid)->SetChecked(1);
  r.FindRecord(ShopItem(5).num_iid)->SetChecked(1);
  store.Insert(Items(10, 3));  // rows added meanwhile
  LoadAndWait(1);
  ASSERT_EQ(r.GetRows()->GetCount(), 13);
  // The worker checks the kept keys again after the load's end message.
  CArray<CGoodsNumIID> checked;
  ASSERT_TRUE(PumpUntil([&] {
    checked.RemoveAll();
    return r.GetCheckedItems(checked) == 2;
  }));
  EXPECT_EQ(checked[0].GetValue(), ShopItem(2).num_iid.GetValue());
  EXPECT_EQ(checked[1].GetValue(), ShopItem(5).num_iid.GetValue());
  LoadAndWait(0);
  checked.RemoveAll();
  EXPECT_EQ(r.GetCheckedItems(checked), 0);
}

TEST_F(GoodsReportLoadTest, RowsAppearInDoublingStepsWithTheTopRowKept) {
  Watchdog dog;
  store.Insert(Items(0, 80));
  r.scrollAfter17 = true;
  LoadAndWait(0);
  EXPECT_EQ(r.populatedAt, (std::vector<int>{3, 8, 17, 34, 67, 80}));
  // Scrolled to row 5 once 17 rows were in: the repopulations after it kept that top row.
  EXPECT_EQ(r.topAtPopulate[3], 5);
  EXPECT_EQ(r.topAtPopulate[4], 5);
  EXPECT_EQ(r.topAtPopulate[5], 5);
}

// A load costs the worker a wait for the report's thread per doubling batch, not one a row;
// the bar moves with the rows taken, in whole hundredths, at most once an interval.
TEST_F(GoodsReportLoadTest, LongLoadsArriveInFewBatchesInOrderWithTheBarInHundredths) {
  Watchdog dog;
  store.Insert(Items(0, 600));
  r.SetProgressInterval(0);
  LoadAndWait(0);
  ASSERT_EQ(r.GetRows()->GetCount(), 600);
  EXPECT_LE(r.batches, 11);  // 1, 1, 2, 4, ... 256, then the 88 left
  EXPECT_EQ(r.largestBatch, 256);
  for (int i = 0; i < 600; ++i) {
    auto* row = static_cast<CBatchGoodsReportRecord*>(r.GetRows()->GetAt(i)->GetRecord());
    ASSERT_EQ(row->GetNumIid().GetValue(), ShopItem(i).num_iid.GetValue()) << i;
  }
  // Batches of rows 1, 2, 3-4, 5-8, ...: the bar at the hundredths (6 rows) reached.
  std::vector<int> expected;
  for (int taken : {1, 2, 4, 8, 16, 32, 64, 128, 256, 512, 600}) expected.push_back(taken - taken % 6);
  EXPECT_EQ(r.progress, expected);
  // An interval longer than the load: the bar stays where it began.
  r.SetProgressInterval(60000);
  r.progress.clear();
  LoadAndWait(0);
  EXPECT_EQ(r.progress, std::vector<int>(r.progress.size(), 0));
}

// Each row's record is made afresh: a row whose extended fields were never stored shows none,
// not those of the row read before it.
TEST_F(GoodsReportLoadTest, ARowWithoutExtendedFieldsShowsNoneOfTheRowBefore) {
  Watchdog dog;
  std::vector<CGoodsInfo> items = Items(0, 4);
  for (CGoodsInfo& g : items) {
    g.brand = "优品";
    g.material = "雪纺";
    g.sold_quantity = 12;
  }
  store.Insert(items);
  CString sql;
  // The third row: its record is the first row's, used again (two batches serve a load).
  sql.Format("update local_items set expandiid='' where num_iid=%lld;", ShopItem(2).num_iid.GetValue());
  ASSERT_EQ(store.db.UserExecDML(sql), 1);
  LoadAndWait(0);
  auto caption = [&](int item, int column) {
    return CString(r.FindRecord(ShopItem(item).num_iid)->GetCell(column)->GetCaption(nullptr));
  };
  for (int item : {0, 1, 3}) {
    EXPECT_EQ(caption(item, 39), "优品");
    EXPECT_EQ(caption(item, 40), "雪纺");
    EXPECT_EQ(caption(item, 34), "12");
  }
  EXPECT_EQ(caption(2, 39), "");
  EXPECT_EQ(caption(2, 40), "");
  EXPECT_EQ(caption(2, 34), "0");
}

TEST_F(GoodsReportLoadTest, StatusTextsOfEmptyQueriesAndResults) {
  Watchdog dog;
  r.SetQuery("");
  r.Reload(0);
  EXPECT_STREQ(r.GetPaintManager()->m_strNoItems, "空白表格");
  EXPECT_EQ(r.IsLoaded(), 1);
  r.SetQuery("select * from local_items where num_iid = -1");
  r.Reload(0);
  ASSERT_TRUE(PumpUntil([&] { return r.queries.load() == 1; }));
  EXPECT_TRUE(PumpUntil([&] { return CString(r.GetPaintManager()->m_strNoItems) == "没有找到符合条件的订单"; }));
  // What the seller sees says so too, not that the list still loads.
  EXPECT_TRUE(PumpUntil([&] { return UiGbk(UiReportShownEmptyText(r.m_hWnd)) == CString("没有找到符合条件的订单"); }))
      << UiGbk(UiReportShownEmptyText(r.m_hWnd)).GetString();
  // A query the database refuses reads as no rows.
  r.SetQuery("select * from no_such_table");
  r.Reload(0);
  ASSERT_TRUE(PumpUntil([&] { return r.queries.load() == 2; }));
  EXPECT_TRUE(PumpUntil([&] { return CString(r.GetPaintManager()->m_strNoItems) == "没有找到符合条件的订单"; }));
  EXPECT_EQ(r.GetRecords()->GetCount(), 0);
  // Rows that all go after a load (every local item published) leave the empty list's text.
  store.Insert(Items(0, 2));
  r.SetQuery("select * from local_items order by num_iid");
  LoadAndWait(0);
  ASSERT_EQ(r.GetRows()->GetCount(), 2);
  for (const CGoodsInfo& g : Items(0, 2)) r.RemoveItemRow(g.num_iid);
  EXPECT_EQ(r.GetRows()->GetCount(), 0);
  EXPECT_STREQ(r.GetPaintManager()->m_strNoItems, "没有找到符合条件的订单");
}

TEST_F(GoodsReportLoadTest, DuplicatesWithinGroupsAreChecked) {
  Watchdog dog;
  std::vector<CGoodsInfo> items = Items(0, 6);
  for (size_t i = 0; i < items.size(); ++i) items[i].outer_id = i < 3 ? "A-1" : (i < 5 ? "B-2" : "C-3");
  store.Insert(items);
  LoadAndWait(0);
  CXTPReportColumns* columns = r.GetColumns();
  columns->GetGroupsOrder()->Add(columns->Find(33 + 2));
  r.Populate();
  r.FindRecord(ShopItem(0).num_iid)->SetChecked(1);  // stays: nothing is unchecked
  EXPECT_EQ(r.CheckGroupDuplicates(), 1);
  CArray<CGoodsNumIID> checked;
  ASSERT_TRUE(PumpUntil([&] {
    checked.RemoveAll();
    return r.GetCheckedItems(checked) == 4;
  }));
  std::vector<LONGLONG> keys;
  for (INT_PTR i = 0; i < checked.GetSize(); ++i) keys.push_back(checked[i].GetValue() - ShopItem(0).num_iid.GetValue());
  EXPECT_EQ(keys, (std::vector<LONGLONG>{0, 1, 2, 4}));
}

TEST_F(GoodsReportLoadTest, TheKeyIndexAnswersWithTheNewestRow) {
  Watchdog dog;
  CGoodsInfo first = ShopItem(1), second = ShopItem(1);
  second.title = "同一宝贝的第二行";
  r.AddItemRow(&first);
  r.AddItemRow(&second);
  r.Populate();
  CBatchGoodsReportRecord* newest = r.FindRecord(first.num_iid);
  ASSERT_NE(newest, nullptr);
  EXPECT_STREQ(newest->GetCell(0)->GetCaption(nullptr), "同一宝贝的第二行");
  second.title = "改过的标题";
  r.UpdateItemRow(&second, 1);
  EXPECT_STREQ(newest->GetCell(0)->GetCaption(nullptr), "改过的标题");
  r.RemoveItemRow(first.num_iid);
  ASSERT_NE(r.FindRecord(first.num_iid), nullptr);
  EXPECT_STREQ(r.FindRecord(first.num_iid)->GetCell(0)->GetCaption(nullptr), first.title);
  r.RemoveItemRow(first.num_iid);
  EXPECT_EQ(r.FindRecord(first.num_iid), nullptr);
  EXPECT_EQ(r.GetRows()->GetCount(), 0);
  // An older row of a key going leaves the newest answering, then the oldest after it.
  CGoodsInfo oldest = ShopItem(3), middle = ShopItem(3), latest = ShopItem(3);
  middle.title = "中间一行";
  latest.title = "最新一行";
  for (CGoodsInfo* g : {&oldest, &middle, &latest}) r.AddItemRow(g);
  r.Populate();
  dynamic_cast<CBatchGoodsReportRecord*>(r.GetRecords()->GetAt(1))->SetChecked(1);
  EXPECT_EQ(r.RemoveCheckedRecords(), 1);
  EXPECT_STREQ(r.FindRecord(oldest.num_iid)->GetCell(0)->GetCaption(nullptr), "最新一行");
  r.RemoveItemRow(oldest.num_iid);
  EXPECT_STREQ(r.FindRecord(oldest.num_iid)->GetCell(0)->GetCaption(nullptr), oldest.title);
  r.RemoveItemRow(oldest.num_iid);
  EXPECT_EQ(r.FindRecord(oldest.num_iid), nullptr);
  EXPECT_EQ(r.GetRecords()->GetCount(), 0);
  // Re-checking a long key list goes through the index.
  for (int i = 0; i < 2000; ++i) {
    CGoodsInfo g = ShopItem(i);
    r.AddItemRow(&g);
  }
  r.Populate();
  CArray<CGoodsNumIID> keys;
  for (int i = 0; i < 2000; i += 2) keys.Add(ShopItem(i).num_iid);
  r.CheckItems(keys, 1);
  CArray<CGoodsNumIID> checked;
  EXPECT_EQ(r.GetCheckedItems(checked), 1000);
}

// The loader calls virtual members of the report and reads the window's handle: however the
// report goes in the middle of a long load, the loader has ended before any part of it goes.
TEST_F(GoodsReportLoadTest, AReportDestroyedInTheMiddleOfALoadStopsItsLoaderFirst) {
  Watchdog dog;
  store.Insert(Items(0, 5000));
  enum Way { kItsWindow, kItsFrame, kTheObject };
  for (Way way : {kItsWindow, kItsFrame, kTheObject}) {
    SCOPED_TRACE(way);
    ReportHost frame;
    ASSERT_TRUE(frame.Create(nullptr, "宝贝列表", WS_OVERLAPPEDWINDOW, CRect(0, 0, 400, 300)));
    auto* other = new GatedReport;
    ASSERT_TRUE(other->Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 400, 300), &frame, 101));
    other->InitView(1, nullptr, 0, 1);
    other->SetQuery("select * from local_items order by num_iid");
    other->Reload(0);
    ASSERT_TRUE(PumpUntil([&] { return other->GetRecords()->GetCount() >= 300; }));
    if (way == kItsWindow) other->DestroyWindow();
    if (way == kItsFrame) frame.DestroyWindow();
    if (way != kTheObject) {
      // The loader went with the window, before the end of the rows.
      EXPECT_FALSE(other->IsRunning());
      EXPECT_EQ(other->ends, 0);
      EXPECT_LT(other->GetRecords()->GetCount(), 5000);
    }
    delete other;
  }
}

TEST_F(GoodsReportLoadTest, LoadRowsNowFillsAtOnce) {
  Watchdog dog;
  store.Insert(Items(0, 12));
  CppSQLite3Table table = store.db.UserGetTable("select * from local_items");
  r.LoadRowsNow(table);
  EXPECT_EQ(r.GetRows()->GetCount(), 12);
  EXPECT_FALSE(r.GetProgressCtrl()->IsWindowVisible());
}

}  // namespace

}  // namespace goods_report_load_test
