// The big shop's items on sale in the real item-list frame: a user database of 50,000 items of a
// real shop's shape, two in three on sale (33,334), as the demo's big shop holds them. Timed as
// the seller waits: the click on 线上出售中宝贝 (the frame's ShowView and operation menu, as the
// navigation pane's click calls them) until the list is whole on the repainted screen (every
// row in, the progress bar gone), with the first screen of rows on the way; then the first
// sort by title, from the command to the repainted screen. Each is the best of three rounds in
// a fresh frame. The plain model in the same run: sqlite3 read into a Qt table model shown in
// a QTreeView (goods_report's first screen, for the on-sale query and columns), sorted by
// title through a QSortFilterProxyModel. One line per figure with "ratio" and plain / ours.
#include <QtCore/QSortFilterProxyModel>
#include <QtWidgets/QApplication>
#include <QtWidgets/QTreeView>

#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>

#include "PlainTable.h"
#include "ShopListBench.h"
#include "bench/BenchQuick.h"
#include "itemlists/GoodsFrame.h"
#include "itemlists/GoodsReportCtrl.h"
#include "itemlists/GoodsReportFrame.h"
#include "platform/ui/Face.h"
#include "platform/ui/UiApp.h"
#include "platform/ui/UiTesting.h"
#include "store/StoreHost.h"

namespace {

const int kItems = BenchSize(50000, 500);
const int kRounds = BenchSize(3, 1);
constexpr UINT kOnSaleCommand = 32860;
const int kWarehouse[] = {128, 256, 512};

// Two in three on sale; the others in the warehouse's banners.
int StateOf(int i) { return i % 3 == 2 ? kWarehouse[i % 9 / 3] : 8192; }

// An item of the big shop: its sales, material and SKU ids, and a short description, as the
// demo's items have them.
CGoodsInfo OnSaleShopItem(int i) {
  CGoodsInfo g = BenchShopItem(i, StateOf(i));
  g.material = i % 2 ? "雪纺" : "纯棉";
  g.sold_quantity = i % 40;
  g.sku_ids.Format("%d1,%d2", 3100 + i, 3100 + i);
  g.desc.Format("<p>%s，店铺实拍，支持七天无理由退换。</p>", g.title.GetString());
  return g;
}

QAbstractItemView* FaceOf(CWnd& wnd) { return static_cast<QAbstractItemView*>(UiFind(wnd.m_hWnd)->face.data()); }

struct Times {
  double firstScreen = 1e9, whole = 1e9, sortTitle = 1e9;
  void Keep(const Times& round) {
    firstScreen = std::min(firstScreen, round.firstScreen);
    whole = std::min(whole, round.whole);
    sortTitle = std::min(sortTitle, round.sortTitle);
  }
};

// --- ours ------------------------------------------------------------------------------------

Times RunOurs(int onSale) {
  BenchStoreHost host;
  SetStoreHost(&host);
  auto* frame = static_cast<CGoodsFrame*>(CGoodsFrame::CreateObject());
  frame->Create(nullptr, "宝贝列表", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 1200, 800));
  host.frame = frame->GetSafeHwnd();
  UiPumpFor(200);
  CGoodsReportCtrl* report = frame->GetReportFrame()->GetReportOfView(8192);
  Times times;
  auto start = BenchClock::now();
  frame->ShowView(kOnSaleCommand, "线上出售中宝贝");
  frame->SetOperationMenu(frame->GetCurrentView());
  BenchPumpUntil([&] { return report->GetRows()->GetCount() > 0; });
  BenchShowFirstScreen(FaceOf(*report));
  times.firstScreen = BenchMs(start);
  BenchPumpUntil([&] { return report->GetRows()->GetCount() == onSale && !report->GetProgressCtrl()->IsWindowVisible(); });
  BenchShowFirstScreen(FaceOf(*report));
  times.whole = BenchMs(start);
  UiPumpFor(100);
  auto sort = BenchClock::now();
  report->SortByColumn(report->GetColumns()->Find(0 + 2));  // the title
  BenchShowFirstScreen(FaceOf(*report));
  times.sortTitle = BenchMs(sort);
  frame->DestroyWindow();
  SetStoreHost(nullptr);
  return times;
}

// --- plain -----------------------------------------------------------------------------------

// The on-sale report's default columns: title, number, price, showcase, delist time, type,
// edit state, edit time.
Times RunPlain(const std::string& dbPath) {
  Times times;
  auto start = BenchClock::now();
  auto* model = new PlainTableModel(8);
  sqlite3* db = nullptr;
  sqlite3_open(dbPath.c_str(), &db);
  sqlite3_stmt* s = nullptr;
  sqlite3_prepare_v2(db, "select title,num,price,has_showcase,delist_time,type,edit_state,edit_dt from items "
                         "where item_state>=8192", -1, &s, nullptr);
  while (sqlite3_step(s) == SQLITE_ROW) {
    model->rows.push_back({BenchBase64Text(sqlite3_column_text(s, 0)), QString::number(sqlite3_column_int(s, 1)),
                           QString::number(sqlite3_column_double(s, 2), 'f', 2), BenchColumnText(s, 3),
                           BenchColumnText(s, 4), BenchColumnText(s, 5), QString::number(sqlite3_column_int(s, 6)),
                           BenchColumnText(s, 7)});
  }
  sqlite3_finalize(s);
  sqlite3_close(db);
  QSortFilterProxyModel proxy;
  proxy.setSourceModel(model);
  QTreeView view;
  view.setRootIsDecorated(false);
  view.setUniformRowHeights(true);
  view.setSelectionBehavior(QAbstractItemView::SelectRows);
  view.setModel(&proxy);
  view.setGeometry(0, 0, 1190, 770);
  view.show();
  BenchShowFirstScreen(&view);
  times.firstScreen = times.whole = BenchMs(start);
  auto sort = BenchClock::now();
  proxy.sort(0);
  BenchShowFirstScreen(&view);
  times.sortTitle = BenchMs(sort);
  view.setModel(nullptr);
  delete model;
  return times;
}

void Ratio(const char* what, double plain, double ours) {
  std::printf("%s: ours %.0f ms, plain %.0f ms; ratio %.2f plain / ours (target: ours within 1000 ms)\n", what, ours,
              plain, plain / ours);
}

}  // namespace

int main() {
  setvbuf(stdout, nullptr, _IOLBF, 0);
  UiTestInitialize();
  std::filesystem::path dir = std::filesystem::temp_directory_path() / ("bench_onsale_list_" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  std::string dbPath = (dir / "user.db").string();
  CLocalDB db;
  db.OpenUserDB(dbPath.c_str());
  BenchFillStore(db, kItems, OnSaleShopItem);
  int onSale = db.UserGetTable("select count(*) from items where item_state>=8192;").GetIntField(0, 0);
  SetStoreLocalDB(&db);
  Times ours, plain;
  for (int round = 0; round < kRounds; ++round) {
    Times t = RunOurs(onSale);
    std::printf("ours  round %d: first screen %.0f ms, whole list %.0f ms, first sort by title %.0f ms\n", round + 1,
                t.firstScreen, t.whole, t.sortTitle);
    ours.Keep(t);
  }
  SetStoreLocalDB(nullptr);
  db.CloseUserDB();
  for (int round = 0; round < kRounds; ++round) plain.Keep(RunPlain(dbPath));
  std::filesystem::remove_all(dir);
  std::printf("%d items, %d on sale; ours' first screen of rows %.0f ms after the click\n", kItems, onSale,
              ours.firstScreen);
  Ratio("click on the items on sale (32860) to the whole list repainted", plain.whole, ours.whole);
  Ratio("first sort by title to the repainted screen", plain.sortTitle, ours.sortTitle);
  return 0;
}
