// The picture-link manager over a user database of 50,000 on-sale items with two links each
// (100,000 goodspic rows): the root node listed into the manager's item list (the query with
// each item's link count, the rows inserted by messages, the first screen painted), against
// one bare sqlite3 query with GROUP BY into a plain Qt table model in a tree view, first
// screen painted, in the same run. Best of three rounds each; prints both and "ratio bare /
// ours" (target at least 0.3).
#include <sqlite3.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "PlainTable.h"
#include "bench/BenchQuick.h"
#include "foundation/TextList.h"
#include "pictures/windows/GoodsMulPicManageFrame.h"
#include "platform/ui/Face.h"
#include "platform/ui/UiApp.h"
#include "platform/ui/UiTesting.h"
#include "platform/ui/UiText.h"
#include "store/LocalDB.h"
#include "store/StoreHost.h"

namespace {

// BENCH_ITEMS overrides both BenchSize figures. atoi turns text that is not a number into 0, which
// leaves the shop empty.
const int kItems = getenv("BENCH_ITEMS") ? atoi(getenv("BENCH_ITEMS")) : BenchSize(50000, 500);
const int kRounds = BenchSize(3, 1);

// Sends all rows as one batch in one transaction, so SQLite commits once and not per row. Titles
// go in as Base64, whose alphabet has no quote that could end the SQL string, and RunBare decodes
// them again. The state 8192 passes the query's item_state>=4096.
void FillShop(CLocalDB& db) {
  CString batch = "begin transaction;";
  CString row, title;
  for (int i = 0; i < kItems; ++i) {
    title.Format("春季新款连衣裙%d", i);
    row.Format(
        "insert into items(num_iid,title,item_state,seller_cids,pic_path) values(%lld,'%s',8192,',%d,','p%d.jpg');",
        560000000000LL + i, Base64EncodeString(title).GetString(), 100 + i % 40, i);
    batch += row;
    // Two links per item, at positions 1 and 2. Their num_iid is written as quoted text, which is
    // why the query in RunBare casts the item's number before comparing.
    for (int k = 1; k <= 2; ++k) {
      row.Format("insert into goodspic(num_iid,name,pic_url,type,position) values('%lld','图%d','http://img/%d_%d.jpg',1,%d);",
                 560000000000LL + i, k, i, k, k);
      batch += row;
    }
  }
  batch += "commit;";
  db.UserExecDML(batch);
}

// Opens a new manager frame for each round and lets its window and new size settle before the
// clock starts, so only the listing and its first paint are timed. The store's database must
// already be set.
double RunOurs(int* rows) {
  CGoodsMulPicManageFrame* frame = CGoodsMulPicManageFrame::Open(nullptr);
  UiPumpFor(100);
  frame->MoveWindow(0, 0, 1200, 800, TRUE);
  UiPumpFor(100);
  CListCtrl& list = frame->GetItemList();
  auto start = BenchClock::now();
  frame->ShowNodeItems(frame->GetTree().GetRootItem());
  auto* view = static_cast<QAbstractItemView*>(UiFind(list.m_hWnd)->face.data());
  // Runs the pending events and messages first, then repaint() draws at once; update() would only
  // queue a paint that the clock could miss.
  QCoreApplication::processEvents();
  UiPumpFor(1);
  view->viewport()->repaint();
  double ms = BenchMs(start);
  *rows = list.GetItemCount();
  frame->DestroyWindow();
  UiPumpFor(50);
  return ms;
}

// Reads the same file through a connection of its own; opening it and preparing the query count
// towards the time. It fills the model before any view is attached, so no view has to follow the
// single rows.
double RunBare(const std::string& path, int* rows) {
  auto start = BenchClock::now();
  sqlite3* db = nullptr;
  sqlite3_open(path.c_str(), &db);
  sqlite3_stmt* st = nullptr;
  // The left join keeps items without links, for which count(g.id) gives 0 because it skips nulls.
  // Grouping by i.id folds an item's two joined rows into one row with count 2.
  sqlite3_prepare_v2(db,
                     "select i.num_iid,i.title,i.pic_path,count(g.id) from items i left join goodspic g "
                     "on g.num_iid=cast(i.num_iid as text) where i.item_state>=4096 group by i.id;",
                     -1, &st, nullptr);
  auto* model = new PlainTableModel(5);
  int n = 0;
  while (sqlite3_step(st) == SQLITE_ROW) {
    std::vector<QString> row;
    row.push_back(QString::number(++n));
    row.push_back(QString::fromLatin1(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))));
    row.push_back(UiQString(Base64DecodeString(reinterpret_cast<const char*>(sqlite3_column_text(st, 1)))));
    // Shows 1 if pic_path has any text, judged by its first character. This needs a non-null
    // column, which FillShop ensures by giving each item a path.
    row.push_back(*sqlite3_column_text(st, 2) ? QStringLiteral("1") : QStringLiteral("0"));
    row.push_back(QString::number(sqlite3_column_int(st, 3)));
    model->rows.push_back(std::move(row));
  }
  sqlite3_finalize(st);
  sqlite3_close(db);
  QTreeView view;
  view.setRootIsDecorated(false);
  view.setUniformRowHeights(true);
  view.setModel(model);
  view.setGeometry(0, 0, 1190, 770);
  view.show();
  BenchShowFirstScreen(&view);
  double ms = BenchMs(start);
  *rows = n;
  // The view lives until the function returns, so it must let go of the model before the model is
  // deleted.
  view.setModel(nullptr);
  delete model;
  return ms;
}

}  // namespace

int main() {
  setvbuf(stdout, nullptr, _IOLBF, 0);
  UiTestInitialize();
  std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("bench_picture_links_" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  std::string path = (dir / "user.db").string();
  CLocalDB db;
  db.OpenUserDB(path.c_str());
  FillShop(db);
  // RunOurs gets no database argument, so the store's database is set before the rounds and
  // cleared again before it is closed.
  SetStoreLocalDB(&db);
  // Starts far above any real time, so the first round always replaces it. The two sides alternate
  // within each round, so a slow spell of the machine tends to touch both.
  double ours = 1e12, bare = 1e12;
  int ourRows = 0, bareRows = 0;
  for (int r = 0; r < kRounds; ++r) {
    ours = std::min(ours, RunOurs(&ourRows));
    bare = std::min(bare, RunBare(path, &bareRows));
  }
  SetStoreLocalDB(nullptr);
  db.CloseUserDB();
  std::filesystem::remove_all(dir);
  std::printf("picture-link manager, root node of %d items with %d links into its item list: %.0f ms (%d rows)\n",
              kItems, 2 * kItems, ours, ourRows);
  std::printf("bare GROUP BY query into a plain Qt table model: %.0f ms (%d rows)\n", bare, bareRows);
  // Above 1 means the manager was faster: 300 ms bare against 600 ms for the manager gives 0.50.
  std::printf("ratio %.2f (bare / ours, target >= 0.3)\n", bare / ours);
  return 0;
}
