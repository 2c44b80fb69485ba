// The item-list frame's reload relations: a view's reload reloads its related reports, each
// only when loaded, and only the view's own report keeps its checks.

#include <algorithm>

#include "itemlists/tests/GoodsFrameFixture.h"
#include "platform/user/tests/UserTestSupport.h"
#include "tests/support/TestWaits.h"

namespace goods_frame_reload_test {

using namespace liststest;

class GoodsFrameReloadTest : public GoodsFrameFixture {};

// 0x3337 reloads the view's report and its related reports, each only when loaded. Every
// report is loaded, then new items reach the database without notices: a reloaded report shows
// its new item.
TEST_F(GoodsFrameReloadTest, ReloadViewsReloadsTheViewAndItsRelatedReports) {
  Watchdog dog;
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

TEST_F(GoodsFrameReloadTest, ReloadKeepsTheChecksOfTheViewOnlyAndTheMultiFunctionListLosesThem) {
  Watchdog dog;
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
  for (CGoodsReportCtrl* r : {onsale, filtered, multi}) ASSERT_TRUE(WaitLoaderDone(r));
  CArray<CGoodsNumIID> checked;
  EXPECT_EQ(onsale->GetCheckedItems(checked), 1);
  checked.RemoveAll();
  EXPECT_EQ(filtered->GetCheckedItems(checked), 0);
  EXPECT_EQ(multi->GetCheckedItems(checked), 0);
}

}  // namespace goods_frame_reload_test
