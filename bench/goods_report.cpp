// The warehouse goods report with a user database of 50,000 items of a real shop's shape
// (Base64 titles, extended-field XML, SKUs): Reload until the worker's last row, the first
// screen on the way, sorting by price and by title, an AND filter of two keywords and back,
// and scrolling through every row page by page. In the same run the baseline reads the same
// query with sqlite3 into a plain Qt table model shown in a QTreeView, sorts and filters it
// through a QSortFilterProxyModel and scrolls the same. Prints every step, the first-screen
// time, each sort and filter from the command to the repainted screen, the memory the rows
// take with its "memory ratio" to the plain model's, and "ratio" (plain / ours, total times;
// target at least 0.3).
#include <QtCore/QByteArray>
#include <QtCore/QSortFilterProxyModel>
#include <QtWidgets/QApplication>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QTreeView>

#include <malloc.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "PlainTable.h"
#include "ShopListBench.h"
#include "bench/BenchQuick.h"
#include "itemlists/GoodsReportCtrl.h"
#include "itemlists/ItemListMessages.h"
#include "itemlists/tests/ShopItems.h"
#include "platform/ui/Face.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/UiApp.h"
#include "platform/ui/UiTesting.h"
#include "platform/ui/UiText.h"
#include "store/GoodsInfo.h"
#include "store/LocalDB.h"
#include "store/StoreHost.h"

namespace {

const int kItems = BenchSize(50000, 700);
const char kQuery[] = "select * from items where item_state >= 16 and item_state <= 2048 order by num_iid";
const int kStates[] = {32, 64, 128, 256, 512, 1024, 2048};

// The heap in use, in KB: what the rows take is the growth while they are made.
long HeapKb() { return static_cast<long>(mallinfo2().uordblks / 1024); }

void Step(const char* who, const char* what, double ms) { std::printf("%-5s %-44s %8.0f ms\n", who, what, ms); }

// --- ours ------------------------------------------------------------------------------------

struct OursResult {
  double total = 0, firstScreen = 0;
  double sortPrice = 0, sortTitle = 0, filterOn = 0, filterOff = 0;  // command to repainted screen
  long rowsKb = 0;
  int pages = 0;
};

QTreeView* FaceOf(CWnd& wnd) { return static_cast<QTreeView*>(UiFind(wnd.m_hWnd)->face.data()); }

OursResult RunOurs() {
  OursResult result;
  CFrameWnd* frame = new CFrameWnd;
  frame->Create(nullptr, "宝贝列表", WS_OVERLAPPEDWINDOW, CRect(0, 0, 1200, 800));
  CRect client;
  frame->GetClientRect(&client);
  auto* report = new CGoodsReportCtrl;
  report->Create(WS_CHILD | WS_VISIBLE, client, frame, 100);
  int count = 0;
  const int* columns = DefaultReportColumns(4080, &count);
  report->InitView(4080, columns, count, 1);
  report->SetQuery(kQuery);
  frame->ShowWindow(SW_SHOW);
  UiPumpFor(50);
  QTreeView* view = FaceOf(*report);
  long before = HeapKb();

  auto start = BenchClock::now();
  auto t = start;
  report->Reload(0);
  BenchPumpUntil([&] { return report->GetRows()->GetCount() > 0; });
  BenchShowFirstScreen(view);
  result.firstScreen = BenchMs(start);
  BenchPumpUntil([&] { return report->GetRows()->GetCount() == kItems && !report->GetProgressCtrl()->IsWindowVisible(); });
  Step("ours", "Reload to the last row (0x498)", BenchMs(t));
  result.rowsKb = HeapKb() - before;

  // Each command as the seller gives it (a header click's sort, the filter window's text)
  // until the screen shows its rows again.
  t = BenchClock::now();
  report->SortByColumn(report->GetColumns()->Find(13 + 2));
  BenchShowFirstScreen(view);
  result.sortPrice = BenchMs(t);
  Step("ours", "sort by price", result.sortPrice);
  t = BenchClock::now();
  report->SortByColumn(report->GetColumns()->Find(0 + 2));
  BenchShowFirstScreen(view);
  result.sortTitle = BenchMs(t);
  Step("ours", "sort by title", result.sortTitle);

  CWnd* edit = report->GetFilterDlg()->GetDlgItem(IDC_FILTER_EDIT);
  t = BenchClock::now();
  edit->SetWindowText("连衣裙\r\n雪纺");
  BenchShowFirstScreen(view);
  result.filterOn = BenchMs(t);
  int filtered = report->GetRows()->GetCount();
  auto back = BenchClock::now();
  edit->SetWindowText("");
  BenchShowFirstScreen(view);
  result.filterOff = BenchMs(back);
  Step("ours", "AND filter of two keywords and back", BenchMs(t));

  t = BenchClock::now();
  result.pages = BenchScrollThrough(view);
  Step("ours", "scroll through page by page", BenchMs(t));
  result.total = BenchMs(start);
  std::printf("ours  %d rows, %d after the filter, %d pages\n", kItems, filtered, result.pages);
  frame->DestroyWindow();  // the frame deletes itself
  delete report;
  return result;
}

// --- plain -----------------------------------------------------------------------------------

// Accepts rows where every keyword occurs in some column.
class KeywordProxy : public QSortFilterProxyModel {
 public:
  QStringList keywords;
  void SetKeywords(const QStringList& k) {
    keywords = k;
    invalidateFilter();
  }
  bool filterAcceptsRow(int row, const QModelIndex& parent) const override {
    for (const QString& k : keywords) {
      bool found = false;
      for (int c = 0; c < sourceModel()->columnCount() && !found; ++c) {
        found = sourceModel()->index(row, c, parent).data().toString().contains(k);
      }
      if (!found) return false;
    }
    return true;
  }
};

double RunPlain(const std::string& dbPath, long* rowsKb) {
  long before = HeapKb();
  auto start = BenchClock::now();
  auto t = start;
  // The columns the warehouse report shows: title, number, price, start, end, state, edit time.
  auto* model = new PlainTableModel(7);
  sqlite3* db = nullptr;
  sqlite3_open(dbPath.c_str(), &db);
  sqlite3_stmt* s = nullptr;
  sqlite3_prepare_v2(db, "select title,num,price,list_time,delist_time,edit_state,edit_dt from items "
                         "where item_state >= 16 and item_state <= 2048 order by num_iid", -1, &s, nullptr);
  while (sqlite3_step(s) == SQLITE_ROW) {
    model->rows.push_back({BenchBase64Text(sqlite3_column_text(s, 0)), QString::number(sqlite3_column_int(s, 1)),
                           QString::number(sqlite3_column_double(s, 2), 'f', 2), BenchColumnText(s, 3),
                           BenchColumnText(s, 4), QString::number(sqlite3_column_int(s, 5)), BenchColumnText(s, 6)});
  }
  sqlite3_finalize(s);
  sqlite3_close(db);
  KeywordProxy proxy;
  proxy.setSourceModel(model);
  QTreeView view;
  view.setRootIsDecorated(false);
  view.setUniformRowHeights(true);
  view.setSelectionBehavior(QAbstractItemView::SelectRows);
  view.setSortingEnabled(false);
  view.setModel(&proxy);
  view.setGeometry(0, 0, 1190, 770);
  view.show();
  BenchShowFirstScreen(&view);
  Step("plain", "read the query and show it", BenchMs(t));
  *rowsKb = HeapKb() - before;

  t = BenchClock::now();
  proxy.sort(2);
  BenchShowFirstScreen(&view);
  Step("plain", "sort by price", BenchMs(t));
  t = BenchClock::now();
  proxy.sort(0);
  BenchShowFirstScreen(&view);
  Step("plain", "sort by title", BenchMs(t));
  t = BenchClock::now();
  proxy.SetKeywords({QStringLiteral("连衣裙"), QStringLiteral("雪纺")});
  BenchShowFirstScreen(&view);
  int filtered = proxy.rowCount();
  proxy.SetKeywords({});
  BenchShowFirstScreen(&view);
  Step("plain", "AND filter of two keywords and back", BenchMs(t));
  t = BenchClock::now();
  int pages = BenchScrollThrough(&view);
  Step("plain", "scroll through page by page", BenchMs(t));
  std::printf("plain %d rows, %d after the filter, %d pages\n", proxy.rowCount(), filtered, pages);
  double total = BenchMs(start);
  view.setModel(nullptr);
  delete model;
  return total;
}

}  // namespace

int main() {
  UiTestInitialize();
  std::filesystem::path dir = std::filesystem::temp_directory_path() / ("bench_goods_report_" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  std::string dbPath = (dir / "user.db").string();
  {
    CLocalDB db;
    db.OpenUserDB(dbPath.c_str());
    BenchFillStore(db, kItems, [](int i) { return BenchShopItem(i, kStates[i % 7]); });
    db.CloseUserDB();
  }
  CLocalDB db;
  db.OpenUserDB(dbPath.c_str());
  SetStoreLocalDB(&db);
  OursResult ours = RunOurs();
  SetStoreLocalDB(nullptr);
  long plainKb = 0;
  double plain = RunPlain(dbPath, &plainKb);
  db.CloseUserDB();
  std::filesystem::remove_all(dir);
  std::printf("ours  first screen of rows %.0f ms after Reload (target within 1000 ms)\n", ours.firstScreen);
  std::printf("ours  %d rows, command to repainted screen (target within 1000 ms each): sort by price %.0f ms, "
              "sort by title %.0f ms, filter %.0f ms, filter lifted %.0f ms\n",
              kItems, ours.sortPrice, ours.sortTitle, ours.filterOn, ours.filterOff);
  std::printf("memory the rows take: ours %ld KB, plain %ld KB\n", ours.rowsKb, plainKb);
  std::printf("memory ratio %.2f ours / plain (target at most 2)\n",
              plainKb > 0 ? static_cast<double>(ours.rowsKb) / static_cast<double>(plainKb) : 0.0);
  std::printf("total: ours %.0f ms, plain %.0f ms\n", ours.total, plain);
  std::printf("ratio %.2f (plain / ours, target >= 0.3)\n", plain / ours.total);
  return 0;
}
