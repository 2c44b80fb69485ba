// The item-list frame: tabs read only when first shown, the store's notices from other
// threads, the reload relations, deletes, the tabs' navigation groups and the switch to the
// thumbnails and back.

#include <algorithm>
#include <atomic>
#include <thread>

#include "itemlists/tests/GoodsFrameFixture.h"

namespace goods_frame_test {

using namespace liststest;

namespace {

// The command that shows each view's report.
UINT CommandOf(int view) {
  switch (view) {
    case 1: return 32859;
    case 8: return 32885;
    case 4080: return 32851;
    case 128: return 32854;
    case 256: return 32855;
    case 512: return 32856;
    case 1024: return 32857;
    case 2048: return 32858;
    case 8192: return 32860;
    case 0x4000: return 32883;
    default: return 32922;
  }
}

// Runs the call on a thread of its own, as the store's writers do, and waits for it.
template <class Call>
void OnWorker(Call call) {
  std::atomic<bool> done{false};
  std::thread worker([&] {
    call();
    done = true;
  });
  // The GUI thread keeps handling the messages the worker sends.
  UiPumpUntil([&] { return done.load(); }, 20000);
  worker.join();
}

}  // namespace

class GoodsFrameTest : public GoodsFrameFixture {
 protected:
  CGoodsReportCtrl* ShowView(int view) {
    CString title;
    title.Format("视图%d", view);
    return Show(CommandOf(view), title, view);
  }
  void SendFromWorker(UINT message, WPARAM w, LPARAM l) {
    HWND target = frame->GetSafeHwnd();
    OnWorker([&] { ::SendMessage(target, message, w, l); });
  }
  // Rows are rebuilt once a burst is over: wait for that.
  void Settle() {
    UiPumpUntil([&] { return !reports->IsRepopulationPending(); }, 5000);
    UiPumpUntil([] { return false; }, 30);
  }
};

TEST_F(GoodsFrameTest, ReportsReadOnlyWhenShownAndKeepOrReloadAsTheirViewAsks) {
  items.Insert({ShopItem(1, 1), ShopItem(2, 1), ShopItem(3, 2), ShopItem(11, 128), ShopItem(12, 128)});
  OpenFrame();
  for (int i = 0; i < CGoodsReportFrame::kViewCount; ++i) {
    CGoodsReportCtrl* r = reports->GetReportOfView(CGoodsReportFrame::ViewAt(i));
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->IsLoaded(), 0);
    EXPECT_EQ(r->GetRecords()->GetCount(), 0);
  }
  EXPECT_EQ(frame->GetCurrentView(), 0);
  CGoodsReportCtrl* local = Show(32859, "库存宝贝", 1);
  EXPECT_EQ(local->GetRows()->GetCount(), 3);
  EXPECT_EQ(frame->GetCurrentView(), 1);
  EXPECT_TRUE(shop.shortcuts.empty());  // a view shown by the program tells nobody
  EXPECT_EQ(reports->GetReportOfView(128)->IsLoaded(), 0);

  // View 128 shown twice keeps its rows and checks, and reads nothing new.
  CGoodsReportCtrl* delisted = Show(32854, "我下架的", 128);
  delisted->FindRecord(ShopItem(11).num_iid)->SetChecked(1);
  items.Insert({ShopItem(13, 128)});
  frame->ShowView(32854, "我下架的宝贝");
  Settle();
  EXPECT_EQ(delisted->GetRows()->GetCount(), 2);
  EXPECT_EQ(delisted->FindRecord(ShopItem(11).num_iid)->IsChecked(), 1);
  EXPECT_EQ(reports->GetTabControl().GetSelectedItem()->GetCaption(), "我下架的宝贝");
  CArray<CGoodsNumIID> keys;
  int view = 0;
  EXPECT_EQ(frame->GetCheckedItems(keys, view), 1);
  EXPECT_EQ(view, 128);

  // View 8 reloads on every showing with the query its caller set last.
  CGoodsReportCtrl* uploaded = reports->GetReportOfView(8);
  uploaded->SetQuery("select * from local_items where item_state=2 limit 100;");
  Show(32885, "查询结果", 8);
  EXPECT_EQ(uploaded->GetRows()->GetCount(), 1);
  uploaded->SetQuery("select * from local_items where item_state<8 limit 100;");
  Show(32885, "查询结果", 8);
  EXPECT_EQ(uploaded->GetRows()->GetCount(), 3);

  // A closed tab empties its report; showing the view again reads it anew.
  frame->ShowView(32854, "我下架的宝贝");
  int tabs = reports->GetTabControl().GetItemCount();
  reports->GetTabControl().OnNavigateButtonClick(xtpTabNavigateButtonClose);
  EXPECT_EQ(reports->GetTabControl().GetItemCount(), tabs - 1);
  EXPECT_EQ(delisted->IsLoaded(), 0);
  EXPECT_EQ(delisted->GetRecords()->GetCount(), 0);
  Show(32854, "我下架的宝贝", 128);
  EXPECT_EQ(delisted->GetRows()->GetCount(), 3);

  // ClearAllReports empties every tab's report.
  frame->ClearAllReports();
  EXPECT_EQ(local->IsLoaded(), 0);
  EXPECT_EQ(local->GetRecords()->GetCount(), 0);
}

TEST_F(GoodsFrameTest, ItemStatesMapToReportsAndTabsToNavigationGroups) {
  OpenFrame();
  const std::pair<int, int> states[] = {{0, 1},       {4, 1},         {7, 1},          {8, 8},     {16, 4080},
                                        {4080, 4080}, {128, 128},     {2048, 2048},    {32, -1},   {4096, -1},
                                        {8192, 8192}, {0x4000, 0x4000}, {0x10000, 0x10000}, {0x20000, -1}};
  for (const auto& [state, view] : states) {
    SCOPED_TRACE(state);
    CGoodsReportCtrl* r = frame->GetReportCtrl(state);
    EXPECT_EQ(r ? r->GetView() : -1, view);
  }
  const std::pair<UINT, UINT> shortcuts[] = {{32834, 32847}, {32884, 32847}, {32835, 32848}, {32838, 32848},
                                             {32842, 32848}, {32843, 32849}, {32882, 32849}, {32844, 32846},
                                             {32922, 0},     {32833, 0}};
  for (const auto& [report, item] : shortcuts) EXPECT_EQ(CTabControlOfGoodsReportFrame::ShortcutOfReport(report), item);
  // A tab the seller picks tells the shop frame; the multi-function tab tells nothing.
  frame->ShowView(32859, "库存宝贝");
  frame->ShowView(32860, "出售中");
  frame->ShowView(32922, "多功能");
  CTabControlOfGoodsReportFrame& tabs = reports->GetTabControl();
  tabs.SetCurSel(0);
  tabs.SetCurSel(1);
  tabs.SetCurSel(2);
  EXPECT_EQ(shop.shortcuts, (std::vector<WPARAM>{32847, 32849}));
  EXPECT_EQ(frame->GetCurrentView(), 0x10000);
}

// One notice per case, sent from a worker thread with a record the worker frees as soon as it
// is released; the reports of the listed views were shown (loaded) before.
TEST_F(GoodsFrameTest, NoticesFromAWorkerChangeOnlyLoadedReports) {
  struct Case {
    const char* name;
    int previous;  // -1: an insert; otherwise the item was stored with this state first
    int state;
    std::vector<int> loaded;
    std::vector<std::pair<int, int>> rows;  // view, rows of the item afterwards
  };
  const Case cases[] = {
      {"128 to 256", 128, 256, {128, 256, 4080}, {{128, 0}, {256, 1}, {4080, 1}}},
      {"128 to 256, warehouse only", 128, 256, {4080}, {{4080, 1}, {128, 0}, {256, 0}}},
      {"512 to 8192", 512, 8192, {512, 4080, 8192, 0x4000}, {{512, 0}, {4080, 0}, {8192, 1}, {0x4000, 0}}},
      {"on sale, previous 0", 0, 8192, {8192, 0x4000}, {{8192, 1}, {0x4000, 1}}},
      {"1024 to 128", 1024, 128, {1024, 4080, 128}, {{1024, 0}, {4080, 1}, {128, 1}}},
      {"local 1 to 8", 1, 8, {1, 8}, {{1, 0}, {8, 1}}},
      {"insert 256", -1, 256, {256, 4080, 128}, {{256, 1}, {4080, 1}, {128, 0}}},
      {"insert local", -1, 2, {1, 8}, {{1, 1}, {8, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    items.db.UserExecDML("delete from items; delete from local_items;");
    items.Insert({ShopItem(1, 256), ShopItem(2, 1)});
    const LONGLONG key = ShopItem(50).num_iid;
    if (c.previous >= 0) items.Insert({ShopItem(50, c.previous ? c.previous : c.state)});
    OpenFrame();
    for (int v : c.loaded) ShowView(v);
    CGoodsReportCtrl* before = c.previous > 0 ? reports->GetReportCtrl(c.previous) : nullptr;
    if (before && before->IsLoaded()) {
      EXPECT_EQ(Rows(before, key), 1);
    }
    auto* sent = new CGoodsInfo(ShopItem(50, c.state));
    sent->title = "真丝围巾 改版";
    HWND target = frame->GetSafeHwnd();
    UINT message = c.previous < 0 ? WM_GOODS_INSERTED : WM_GOODS_UPDATED;
    LPARAM previous = c.previous < 0 ? 0 : c.previous;
    OnWorker([&] {
      ::SendMessage(target, message, reinterpret_cast<WPARAM>(sent), previous);
      delete sent;  // released: the frame works on its own copy
    });
    Settle();
    for (const auto& [view, count] : c.rows) {
      SCOPED_TRACE(view);
      CGoodsReportCtrl* r = reports->GetReportOfView(view);
      EXPECT_EQ(Rows(r, key), count);
      EXPECT_EQ(ShownRows(r, key), count);
      if (count) {
        EXPECT_EQ(Cell(r, key, 0), "真丝围巾 改版");
      }
    }
    frame->DestroyWindow();
    frame = nullptr;
  }
}

TEST_F(GoodsFrameTest, UploadErrorsMarkTheStateReportAndTheWarehouse) {
  struct Case {
    int state, editState;
    const char* text;
    COLORREF color;
    std::vector<std::pair<int, bool>> marked;
  };
  const Case cases[] = {
      {256, 14, "上传失败", 0x5F5F5F, {{256, true}, {4080, true}, {1024, false}}},
      {1024, 15, "被降权或被屏蔽", 0x808080, {{1024, true}, {4080, false}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.state);
    items.db.UserExecDML("delete from items;");
    const LONGLONG key = ShopItem(60).num_iid;
    items.Insert({ShopItem(60, c.state), ShopItem(61, 256), ShopItem(62, 1024)});
    OpenFrame();
    for (const auto& entry : c.marked) ShowView(entry.first);
    auto* notice = new CGoodsErrorNotify;
    notice->num_iid = key;
    notice->item_state = c.state;
    notice->edit_state = c.editState;
    auto* text = new std::string("宝贝标题包含违禁词");
    HWND target = frame->GetSafeHwnd();
    OnWorker([&] {
      ::SendMessage(target, WM_GOODS_UPLOAD_ERROR, reinterpret_cast<WPARAM>(notice), reinterpret_cast<LPARAM>(text->c_str()));
      delete notice;
      delete text;
    });
    for (const auto& [view, marked] : c.marked) {
      SCOPED_TRACE(view);
      CGoodsReportCtrl* r = reports->GetReportOfView(view);
      EXPECT_EQ(Cell(r, key, 32) == "宝贝标题包含违禁词", marked);
      EXPECT_EQ(Cell(r, key, 30) == c.text, marked);
    }
    frame->DestroyWindow();
    frame = nullptr;
  }
}

TEST_F(GoodsFrameTest, ColumnsNoticeReadsTheItemBeforeReleasingItsSender) {
  CGoodsInfo item = ShopItem(70, 8192);
  items.Insert({item});
  OpenFrame();
  CGoodsReportCtrl* onsale = ShowView(8192);
  HWND target = frame->GetSafeHwnd();
  OnWorker([&] {
    CGoodsInfo write = item;
    write.title = "第一次修改的标题";
    items.db.UserExecDML(items.db.UpdateItem(&write));
    ::SendMessage(target, WM_GOODS_COLUMNS_UPDATED, reinterpret_cast<WPARAM>(&write.num_iid), 8192);
    // Released only after the frame read the row: this later write is not what it shows.
    write.title = "第二次修改的标题";
    items.db.UserExecDML(items.db.UpdateItem(&write));
  });
  Settle();
  EXPECT_EQ(Cell(onsale, item.num_iid, 0), "第一次修改的标题");
  // Null records and unknown items change nothing.
  frame->SendMessage(WM_GOODS_INSERTED, 0, 0);
  frame->SendMessage(WM_GOODS_UPDATED, 0, 0);
  CGoodsNumIID unknown = 99;
  frame->SendMessage(WM_GOODS_COLUMNS_UPDATED, reinterpret_cast<WPARAM>(&unknown), 8192);
  EXPECT_EQ(onsale->GetRows()->GetCount(), 1);
}

// 0x3337 reloads the view's report and its related reports, each only when loaded. Every
// report is loaded, then new items reach the database without notices: a reloaded report shows
// its new item.
TEST_F(GoodsFrameTest, ReloadViewsReloadsTheViewAndItsRelatedReports) {
  struct Case {
    int view;
    std::vector<int> reloaded;
  };
  const Case cases[] = {
      {2, {1, 8}},           {8, {8, 1}},         {16, {4080, 128, 256, 512}}, {256, {256, 4080}},
      {8192, {8192, 0x4000}}, {0x4000, {0x4000, 8192}}, {4096, {0x4000}},      {99, {}},
  };
  const int watched[] = {1, 8, 4080, 128, 256, 512, 8192, 0x4000};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.view);
    items.db.UserExecDML("delete from items; delete from local_items;");
    items.Insert({ShopItem(1, 1), ShopItem(2, 8), ShopItem(3, 128), ShopItem(4, 256), ShopItem(5, 512), ShopItem(6, 8192)});
    OpenFrame();
    for (int v : watched) ShowView(v);
    items.Insert({ShopItem(101, 1), ShopItem(102, 8), ShopItem(103, 128), ShopItem(104, 256), ShopItem(105, 512),
                  ShopItem(106, 8192)});
    SendFromWorker(WM_GOODS_RELOAD_VIEWS, static_cast<WPARAM>(c.view), 0);
    for (int v : c.reloaded) EXPECT_TRUE(WaitLoaded(reports->GetReportOfView(v))) << v;
    Settle();
    for (int v : watched) {
      SCOPED_TRACE(v);
      CGoodsReportCtrl* r = reports->GetReportOfView(v);
      bool reloaded = std::find(c.reloaded.begin(), c.reloaded.end(), v) != c.reloaded.end();
      EXPECT_EQ(r->GetRows()->GetCount() == items.db.UserGetTable(r->GetQuery()).NumRows(), reloaded);
    }
    frame->DestroyWindow();
    frame = nullptr;
  }
}

TEST_F(GoodsFrameTest, ReloadKeepsTheChecksOfTheViewOnlyAndTheMultiFunctionListLosesThem) {
  items.Insert({ShopItem(1, 8192), ShopItem(2, 8192)});
  OpenFrame();
  CGoodsReportCtrl* onsale = ShowView(8192);
  CGoodsReportCtrl* filtered = ShowView(0x4000);
  CGoodsReportCtrl* multi = reports->GetReportOfView(0x10000);
  multi->SetQuery("select * from items limit 10;");
  ShowView(0x10000);
  for (CGoodsReportCtrl* r : {onsale, filtered, multi}) r->FindRecord(ShopItem(1).num_iid)->SetChecked(1);
  SendFromWorker(WM_GOODS_RELOAD_VIEWS, 8192, 0);
  SendFromWorker(WM_GOODS_RELOAD_VIEWS, 0x10000, 0);
  for (CGoodsReportCtrl* r : {onsale, filtered, multi}) WaitLoaded(r);
  UiPumpUntil([] { return false; }, 300);
  CArray<CGoodsNumIID> checked;
  EXPECT_EQ(onsale->GetCheckedItems(checked), 1);
  checked.RemoveAll();
  EXPECT_EQ(filtered->GetCheckedItems(checked), 0);
  EXPECT_EQ(multi->GetCheckedItems(checked), 0);
}

TEST_F(GoodsFrameTest, DeleteCheckedItemsByView) {
  items.Insert({ShopItem(1, 256), ShopItem(2, 256), ShopItem(3, 256), ShopItem(4, 8192)});
  OpenFrame();
  CGoodsReportCtrl* warehouse = ShowView(4080);
  CGoodsReportCtrl* multi = reports->GetReportOfView(0x10000);
  multi->SetQuery("select * from items limit 10;");
  ShowView(0x10000);
  CGoodsReportCtrl* scheduled = ShowView(256);
  // From view 256: the database, its own rows, the warehouse and the multi-function list.
  const LONGLONG first = ShopItem(1).num_iid;
  scheduled->FindRecord(first)->SetChecked(1);
  reports->DeleteCheckedItems();
  Settle();
  EXPECT_EQ(items.db.CountItem(first, 256), 0);
  for (CGoodsReportCtrl* r : {scheduled, warehouse, multi}) EXPECT_EQ(ShownRows(r, first), 0);
  // From the multi-function list: the database and that list only; other views keep stale rows.
  const LONGLONG second = ShopItem(2).num_iid;
  // Showing the multi-function list reloads it without its checks: a check given to a row
  // of the old load would go with it. The mark set here shows when the new rows are in.
  multi->FindRecord(second)->SetChecked(1);
  frame->ShowView(32922, "多功能");
  Show(32922, "多功能", 0x10000);
  ASSERT_TRUE(UiPumpUntil([&] { return multi->FindRecord(second) && !multi->FindRecord(second)->IsChecked(); }, 20000));
  ASSERT_TRUE(WaitLoaded(multi));
  // On a busy machine a reload may still be filling the list: wait for the row itself.
  ASSERT_TRUE(UiPumpUntil([&] { return multi->FindRecord(second) != nullptr; }, 20000));
  multi->FindRecord(second)->SetChecked(1);
  reports->DeleteCheckedItems();
  Settle();
  EXPECT_EQ(items.db.CountItem(second, 256), 0);
  EXPECT_EQ(ShownRows(multi, second), 0);
  EXPECT_EQ(ShownRows(scheduled, second), 1);
  EXPECT_EQ(ShownRows(warehouse, second), 1);
}

TEST_F(GoodsFrameTest, ThumbnailsShowTheReportsCheckedItemsAndGiveTheirChecksBack) {
  std::vector<CGoodsInfo> shopItems;
  for (int i = 1; i <= 8; ++i) shopItems.push_back(ShopItem(i, 1));
  items.Insert(shopItems);
  OpenFrame();
  CGoodsReportCtrl* local = ShowView(1);
  for (int i : {2, 4, 6}) local->FindRecord(ShopItem(i).num_iid)->SetChecked(1);
  frame->SendMessage(WM_GOODS_SWITCH_MODE, 1, 0);
  CGoodsICONFrame* icons = frame->GetIconFrame();
  ASSERT_TRUE(UiPumpUntil([&] { return icons->GetClientView()->GetTileCount() == 8; }, 10000));
  UiPumpUntil([] { return false; }, 50);
  EXPECT_TRUE(icons->IsWindowVisible());
  EXPECT_FALSE(reports->IsWindowVisible());
  EXPECT_EQ(frame->GetCurrentView(), 0);
  CArray<CGoodsNumIID> keys;
  int view = 0;
  EXPECT_EQ(frame->GetCheckedItems(keys, view), 3);
  EXPECT_EQ(view, 1);
  icons->GetClientView()->GetTile(6)->SetChecked(1);  // the seventh item
  frame->SendMessage(WM_GOODS_SWITCH_MODE, 0, 0);
  EXPECT_TRUE(reports->IsWindowVisible());
  keys.RemoveAll();
  ASSERT_EQ(local->GetCheckedItems(keys), 4);
  std::vector<LONGLONG> got(keys.GetData(), keys.GetData() + keys.GetSize());
  std::sort(got.begin(), got.end());
  EXPECT_EQ(got, (std::vector<LONGLONG>{ShopItem(2).num_iid, ShopItem(4).num_iid, ShopItem(6).num_iid,
                                        ShopItem(7).num_iid}));
  // The thumbnails of a query; the same view again without force keeps what is shown.
  frame->ShowThumbnailsByQuery(1, "select * from local_items order by num_iid limit 3;", 1);
  EXPECT_FALSE(reports->IsWindowVisible());
  ASSERT_TRUE(UiPumpUntil([&] { return icons->GetClientView()->GetTileCount() == 3; }, 10000));
  frame->ShowThumbnailsByQuery(1, "select * from local_items limit 5;", 0);
  UiPumpUntil([] { return false; }, 50);
  EXPECT_EQ(icons->GetClientView()->GetTileCount(), 3);
  EXPECT_EQ(icons->GetTotal(), 3);
}

TEST_F(GoodsFrameTest, FrameWithTabsAndReportToolbarPicture) {
  std::vector<CGoodsInfo> shopItems;
  for (int i = 1; i <= 12; ++i) shopItems.push_back(ShopItem(i, i % 3 ? 1 : 2));
  items.Insert(shopItems);
  OpenFrame();
  ShowView(8192);
  CGoodsReportCtrl* local = Show(32859, "库存宝贝", 1);
  local->FindRecord(ShopItem(2).num_iid)->SetChecked(1);
  local->FindRecord(ShopItem(5).num_iid)->SetChecked(1);
  UiPumpUntil([] { return false; }, 200);
  CXTPToolBar* bar = reports->GetReportToolBar();
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->GetControls()->FindControl(ID_GOODSBAR_THUMBNAILS)->GetStyle(), xtpButtonIconAndCaption);
  EXPECT_EQ(bar->GetControls()->FindControl(ID_GOODSBAR_GROUPBOX)->GetCaption(), "分组");
  EXPECT_EQ(bar->GetControls()->FindControl(ID_GOODSBAR_PASTE)->GetTooltip(), "在当前报表中粘贴宝贝");
  UiTestSavePng(frame->GetSafeHwnd(), "goods_frame_tabs");
}

}  // namespace goods_frame_test
