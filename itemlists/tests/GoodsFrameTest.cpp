// The item-list frame: tabs read only when first shown, deletes, the tabs' navigation groups
// and the switch to the thumbnails and back.

#include <algorithm>

#include "itemlists/tests/GoodsFrameFixture.h"
#include "platform/user/tests/UserTestSupport.h"
#include "tests/support/TestWaits.h"

namespace goods_frame_test {

using namespace liststest;

class GoodsFrameTest : public GoodsFrameFixture {};

TEST_F(GoodsFrameTest, ReportsReadOnlyWhenShownAndKeepOrReloadAsTheirViewAsks) {
  Watchdog dog;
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
  Watchdog dog;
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

TEST_F(GoodsFrameTest, DeleteCheckedItemsByView) {
  Watchdog dog;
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
  ASSERT_TRUE(UiPumpUntil([&] { return multi->FindRecord(second) && !multi->FindRecord(second)->IsChecked(); }, kEventWaitMs));
  ASSERT_TRUE(WaitLoaded(multi));
  // On a busy machine a reload may still be filling the list: wait for the row itself.
  ASSERT_TRUE(UiPumpUntil([&] { return multi->FindRecord(second) != nullptr; }, kEventWaitMs));
  multi->FindRecord(second)->SetChecked(1);
  reports->DeleteCheckedItems();
  Settle();
  EXPECT_EQ(items.db.CountItem(second, 256), 0);
  EXPECT_EQ(ShownRows(multi, second), 0);
  EXPECT_EQ(ShownRows(scheduled, second), 1);
  EXPECT_EQ(ShownRows(warehouse, second), 1);
}

TEST_F(GoodsFrameTest, ThumbnailsShowTheReportsCheckedItemsAndGiveTheirChecksBack) {
  Watchdog dog;
  std::vector<CGoodsInfo> shopItems;
  for (int i = 1; i <= 8; ++i) shopItems.push_back(ShopItem(i, 1));
  items.Insert(shopItems);
  OpenFrame();
  CGoodsReportCtrl* local = ShowView(1);
  for (int i : {2, 4, 6}) local->FindRecord(ShopItem(i).num_iid)->SetChecked(1);
  frame->SendMessage(WM_GOODS_SWITCH_MODE, 1, 0);
  CGoodsICONFrame* icons = frame->GetIconFrame();
  ASSERT_TRUE(UiPumpUntil([&] { return icons->GetClientView()->GetTileCount() == 8; }, kEventWaitMs));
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
  ASSERT_TRUE(UiPumpUntil([&] { return icons->GetClientView()->GetTileCount() == 3; }, kEventWaitMs));
  frame->ShowThumbnailsByQuery(1, "select * from local_items limit 5;", 0);
  UiPumpUntil([&] { return icons->GetClientView()->GetTileCount() != 3; }, QuietMs(50));
  EXPECT_EQ(icons->GetClientView()->GetTileCount(), 3);
  EXPECT_EQ(icons->GetTotal(), 3);
}

TEST_F(GoodsFrameTest, FrameWithTabsAndReportToolbarPicture) {
  Watchdog dog;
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
