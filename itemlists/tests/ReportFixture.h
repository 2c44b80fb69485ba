#pragma once
// What the item-report tests share: a frame holding one goods report on the GUI thread, item
// records of a realistic shop, and a scratch user database the report loads from.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "itemlists/GoodsReportCtrl.h"
#include "itemlists/ItemListMessages.h"
#include "itemlists/ReportFields.h"
#include "platform/base/FileApi.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/UiApp.h"
#include "platform/ui/UiTesting.h"
#include "store/GoodsInfo.h"
#include "store/LocalDB.h"
#include "store/StoreHost.h"

namespace liststest {

// The frame the report lives in; it keeps the item notices it receives.
class ReportHost : public CFrameWnd {
 public:
  std::vector<std::pair<UINT, LONGLONG>> notices;
  std::vector<LPARAM> noticeViews;
  int commands59393 = 0;
  LRESULT OnItemNotice(UINT message, WPARAM wParam, LPARAM lParam) {
    notices.push_back({message, reinterpret_cast<CGoodsNumIID*>(wParam)->GetValue()});
    noticeViews.push_back(lParam);
    return 0;
  }
  LRESULT OnFocusItem(WPARAM w, LPARAM l) { return OnItemNotice(WM_GOODS_FOCUSITEM, w, l); }
  LRESULT OnOpenDetail(WPARAM w, LPARAM l) { return OnItemNotice(WM_GOODS_OPENDETAIL, w, l); }
  void On59393() { ++commands59393; }
  void PostNcDestroy() override {}
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(ReportHost, CFrameWnd)
  ON_MESSAGE(WM_GOODS_FOCUSITEM, OnFocusItem)
  ON_MESSAGE(WM_GOODS_OPENDETAIL, OnOpenDetail)
  ON_COMMAND(ID_REPORT_CONSUMED, On59393)
END_MESSAGE_MAP()

inline const char* const kTitles[] = {"夏季新款雪纺连衣裙女韩版修身显瘦", "纯棉短袖T恤男宽松百搭", "复古牛仔半身裙高腰A字",
                                      "真丝印花衬衫女长袖", "加绒加厚卫衣男连帽", "小白鞋女百搭平底板鞋",
                                      "羊毛针织开衫外套", "儿童防晒衣轻薄透气", "运动休闲裤男束脚",
                                      "红色蕾丝连衣裙晚礼服"};
inline const char* const kCities[][2] = {{"杭州", "浙江"}, {"广州", "广东"}, {"上海", "上海"}, {"泉州", "福建"}};

// The i-th item of a shop: a title, price, stock and states that vary with i.
inline CGoodsInfo ShopItem(int i, int itemState = 1) {
  CGoodsInfo g;
  g.num_iid = 520000000000LL + i;
  g.title.Format("%s %04d", kTitles[i % 10], i);
  g.nick = "优品女装旗舰店";
  g.type = i % 7 == 0 ? "auction" : "fixed";
  g.cid = "50010850";
  g.num = 10 + (i * 37) % 500;
  g.price.Format("%d.%02d", 29 + (i * 13) % 400, (i * 7) % 100);
  g.stuff_status = "new";
  g.location_city = kCities[i % 4][0];
  g.location_state = kCities[i % 4][1];
  g.has_showcase = i % 3 == 0 ? "true" : "false";
  g.approve_status = i % 2 ? "onsale" : "instock";
  g.list_time.Format("2026-0%d-%02d 10:%02d:00", 1 + i % 9, 1 + i % 28, i % 60);
  g.delist_time.Format("2026-1%d-%02d 10:%02d:00", i % 3, 1 + i % 28, i % 60);
  g.modified = g.list_time;
  g.edit_dt.Format("2026-12-%02d 09:%02d:%02d", 1 + i % 14, i % 60, (i * 7) % 60);
  g.item_state = itemState;
  g.edit_state = (i % 5 == 0) ? 8 : (i % 5 == 1 ? 9 : 10);
  g.outer_id.Format("HZ-%05d", i);
  g.img_num = 1 + i % 5;
  g.sku_num = i % 4;
  g.detail_url.Format("https://item.example.com/item.htm?id=%lld", static_cast<long long>(g.num_iid.GetValue()));
  g.pic_path.Format("https://img.example.com/%d.jpg", i);
  return g;
}

// A user database in a scratch folder, registered as the store's, holding the given items.
class ScratchItems {
 public:
  ScratchItems() {
    dir = std::filesystem::temp_directory_path() / ("lists_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    EXPECT_TRUE(db.OpenUserDB((dir / "user.db").string().c_str()));
    SetStoreLocalDB(&db);
  }
  ~ScratchItems() {
    SetStoreLocalDB(nullptr);
    db.CloseUserDB();
    std::filesystem::remove_all(dir);
  }
  void Insert(std::vector<CGoodsInfo> items) {
    CString batch = "begin transaction;";
    for (CGoodsInfo& g : items) batch += db.InsertItem(&g) + ";";
    batch += "commit;";
    EXPECT_GE(db.UserExecDML(batch), 0);
  }
  std::filesystem::path dir;
  CLocalDB db;
};

// A frame of 900 x 600 with the report of a view filling it, shown.
class ReportFixture : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { UiTestInitialize(); }
  void MakeReport(CGoodsReportCtrl& r, int view = 1, int checkColumn = 1, int local = 1) {
    ASSERT_TRUE(host.Create(nullptr, "宝贝列表", WS_OVERLAPPEDWINDOW, CRect(0, 0, 900, 600)));
    CRect client;
    host.GetClientRect(&client);
    ASSERT_TRUE(r.Create(WS_CHILD | WS_VISIBLE, client, &host, 100));
    int count = 0;
    const int* columns = DefaultReportColumns(view, &count);
    r.SetLocalView(local);
    r.SetNotifyWnd(&host);
    r.InitView(view, columns, count, checkColumn);
    host.ShowWindow(SW_SHOW);
    report = &r;
  }
  void TearDown() override {
    if (host.m_hWnd) host.DestroyWindow();
  }
  // Keys of the rows shown (group rows as 0), in order.
  std::vector<LONGLONG> ShownKeys() {
    std::vector<LONGLONG> keys;
    for (int i = 0; i < report->GetRows()->GetCount(); ++i) {
      auto* row = dynamic_cast<CBatchGoodsReportRecord*>(report->GetRows()->GetAt(i)->GetRecord());
      keys.push_back(row ? row->GetNumIid().GetValue() : 0);
    }
    return keys;
  }
  ReportHost host;
  CGoodsReportCtrl* report = nullptr;
};

}  // namespace liststest
