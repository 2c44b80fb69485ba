// The item-list frame with the warehouse report and its banner reports (128, 256, 512) loaded
// from a user database of 50,000 items (not timed). A worker then does what a download does
// to the store: 2,000 moves of items between banners and 500 new items, each written and
// announced to the frame (0x3335 with the previous state, 0x3334); timed until the last change
// is in the rows. Baseline in the same run: plain Qt table models of the same rows, one per
// loaded report, in QTreeViews, taking the same changes from a worker by blocking queued
// calls. Prints both, "ratio" (plain / ours; target at least 0.2) and the time to the first
// thumbnail page of the 50,000 items (target 2 s).
#include <QtCore/QHash>
#include <QtCore/QMetaObject>
#include <QtWidgets/QApplication>
#include <QtWidgets/QTreeView>

#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "PlainTable.h"
#include "ShopListBench.h"
#include "bench/BenchQuick.h"
#include "itemlists/GoodsFrame.h"
#include "itemlists/GoodsICONFrame.h"
#include "itemlists/GoodsReportCtrl.h"
#include "itemlists/GoodsReportFrame.h"
#include "itemlists/ItemListMessages.h"
#include "itemlists/ScrollICONView.h"
#include "itemlists/tests/ShopItems.h"
#include "platform/ui/UiApp.h"
#include "platform/ui/UiTesting.h"
#include "platform/ui/UiText.h"
#include "store/GoodsInfo.h"
#include "store/LocalDB.h"
#include "store/StoreHost.h"

namespace {

// 50,000 items; BENCH_ITEMS may ask for fewer on a slow build.
const int kItems = getenv("BENCH_ITEMS") ? atoi(getenv("BENCH_ITEMS")) : BenchSize(50000, 500);
const int kMoves = BenchSize(2000, 50);
const int kInserts = BenchSize(500, 20);
const int kBanners[] = {128, 256, 512};

CGoodsInfo WarehouseItem(int i, int state) {
  CGoodsInfo g = liststest::ShopItem(i, state);
  g.num_iid = 560000000000LL + i;
  return g;
}

// Move k takes item k * 7 (mod the items) to the next banner.
struct Change {
  int item;
  int from, to;  // from 0: a new item
};

std::vector<Change> MakeChanges(std::vector<int>& states) {
  std::vector<Change> changes;
  for (int k = 0; k < kMoves; ++k) {
    int item = (k * 7919) % kItems;
    int from = states[static_cast<size_t>(item)];
    int to = from == 128 ? 256 : from == 256 ? 512 : 128;
    states[static_cast<size_t>(item)] = to;
    changes.push_back({item, from, to});
  }
  for (int k = 0; k < kInserts; ++k) changes.push_back({kItems + k, 0, kBanners[k % 3]});
  return changes;
}

void Step(const char* who, const char* what, double ms) { std::printf("%-5s %-50s %8.0f ms\n", who, what, ms); }

// --- ours ------------------------------------------------------------------------------------

double RunOurs(CLocalDB& db, const std::vector<Change>& changes, const std::map<int, int>& finalCounts,
               double* thumbnailMs) {
  BenchStoreHost host;
  SetStoreHost(&host);
  auto* frame = static_cast<CGoodsFrame*>(CGoodsFrame::CreateObject());
  frame->Create(nullptr, "宝贝列表", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 1200, 800));
  host.frame = frame->GetSafeHwnd();
  CGoodsReportFrame* reports = frame->GetReportFrame();
  auto t = BenchClock::now();
  for (UINT command : {32854u, 32855u, 32856u}) frame->ShowView(command, "banner");
  frame->ShowView(32851, "线上仓库");
  CGoodsReportCtrl* warehouse = reports->GetReportOfView(4080);
  BenchPumpUntil([&] {
    for (int v : kBanners) {
      CGoodsReportCtrl* r = reports->GetReportOfView(v);
      if (r->GetProgressCtrl()->IsWindowVisible() || r->GetRows()->GetCount() == 0) return false;
    }
    return warehouse->GetRows()->GetCount() == kItems && !warehouse->GetProgressCtrl()->IsWindowVisible();
  });
  UiPumpFor(100);
  Step("ours", "load the warehouse and three banners (not timed)", BenchMs(t));

  auto start = BenchClock::now();
  std::atomic<bool> done{false};
  std::thread worker([&] {
    for (const Change& c : changes) {
      CGoodsInfo g = WarehouseItem(c.item, c.to);
      if (c.from) db.UpdateDownloadedItem(&g, c.from, nullptr);
      else db.InsertDownloadedItem(&g, nullptr);
    }
    done = true;
  });
  // The frame stays responsive: the GUI thread keeps pumping while the notices come.
  BenchPumpUntil([&] { return done.load(); });
  worker.join();
  BenchPumpUntil([&] {
    if (warehouse->GetRows()->GetCount() != kItems + kInserts) return false;
    for (int v : kBanners) {
      if (reports->GetReportOfView(v)->GetRows()->GetCount() != finalCounts.at(v)) return false;
    }
    return true;
  });
  double ms = BenchMs(start);
  Step("ours", "2,000 moves and 500 inserts until the rows show them", ms);

  // The first thumbnail page of the warehouse's items.
  t = BenchClock::now();
  frame->SendMessage(WM_GOODS_SWITCH_MODE, 1, 0);
  CGoodsICONFrame* icons = frame->GetIconFrame();
  BenchPumpUntil([&] { return icons->GetPerPage() > 0 && icons->GetClientView()->GetTileCount() == std::min(icons->GetPerPage(), kItems + kInserts); });
  *thumbnailMs = BenchMs(t);
  std::printf("ours  first thumbnail page: %d tiles of %d items, %d pages\n", icons->GetClientView()->GetTileCount(),
              icons->GetTotal(), icons->GetPages());
  frame->DestroyWindow();
  SetStoreHost(nullptr);
  return ms;
}

// --- plain -----------------------------------------------------------------------------------

// A plain model of one report's rows with an index of its keys.
class KeyedModel : public PlainTableModel {
 public:
  KeyedModel() : PlainTableModel(4) {}
  QHash<int, int> rowOf;
  void Add(int item, const CGoodsInfo& g) {
    int at = static_cast<int>(rows.size());
    beginInsertRows(QModelIndex(), at, at);
    rows.push_back({UiQString(g.title), QString::number(g.num), UiQString(g.price), QString::number(g.item_state)});
    rowOf.insert(item, at);
    endInsertRows();
  }
  void Remove(int item) {
    auto it = rowOf.find(item);
    if (it == rowOf.end()) return;
    int at = it.value();
    beginRemoveRows(QModelIndex(), at, at);
    rows.erase(rows.begin() + at);
    rowOf.erase(it);
    endRemoveRows();
    for (auto r = rowOf.begin(); r != rowOf.end(); ++r) {
      if (r.value() > at) --r.value();
    }
  }
  void Update(int item, const CGoodsInfo& g) {
    auto it = rowOf.find(item);
    if (it == rowOf.end()) return;
    rows[static_cast<size_t>(it.value())][3] = QString::number(g.item_state);
    Q_EMIT dataChanged(index(it.value(), 0), index(it.value(), 3));
  }
};

double RunPlain(const std::vector<int>& initialStates, const std::vector<Change>& changes) {
  std::map<int, KeyedModel*> models;
  std::vector<QTreeView*> views;
  for (int v : {4080, 128, 256, 512}) {
    models[v] = new KeyedModel;
    auto* view = new QTreeView;
    view->setUniformRowHeights(true);
    view->setRootIsDecorated(false);
    view->setModel(models[v]);
    view->setGeometry(0, 0, 1190, 770);
    view->show();
    views.push_back(view);
  }
  for (int i = 0; i < kItems; ++i) {
    CGoodsInfo g = WarehouseItem(i, initialStates[static_cast<size_t>(i)]);
    models[4080]->Add(i, g);
    models[g.item_state]->Add(i, g);
  }
  QCoreApplication::processEvents();
  QObject receiver;  // lives on the GUI thread: the worker's calls run there
  auto start = BenchClock::now();
  std::atomic<bool> done{false};
  std::thread worker([&] {
    for (const Change& c : changes) {
      CGoodsInfo g = WarehouseItem(c.item, c.to);
      QMetaObject::invokeMethod(
          &receiver,
          [&, c, g] {
            if (c.from) {
              models[c.from]->Remove(c.item);
              models[4080]->Update(c.item, g);
            } else {
              models[4080]->Add(c.item, g);
            }
            models[c.to]->Add(c.item, g);
          },
          Qt::BlockingQueuedConnection);
    }
    done = true;
  });
  while (!done.load()) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  worker.join();
  for (QTreeView* view : views) view->viewport()->repaint();
  double ms = BenchMs(start);
  Step("plain", "2,000 moves and 500 inserts until the rows show them", ms);
  for (QTreeView* view : views) delete view;
  for (auto& m : models) delete m.second;
  return ms;
}

}  // namespace

int main() {
  setvbuf(stdout, nullptr, _IOLBF, 0);
  UiTestInitialize();
  std::filesystem::path dir = std::filesystem::temp_directory_path() / ("bench_item_lists_" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  std::string dbPath = (dir / "user.db").string();
  std::vector<int> states;
  for (int i = 0; i < kItems; ++i) states.push_back(kBanners[i % 3]);
  const std::vector<int> initial = states;
  CLocalDB db;
  db.OpenUserDB(dbPath.c_str());
  CString batch = "begin transaction;";
  for (int i = 0; i < kItems; ++i) {
    CGoodsInfo g = WarehouseItem(i, states[static_cast<size_t>(i)]);
    batch += db.InsertItem(&g) + ";";
  }
  batch += "commit;";
  db.UserExecDML(batch);
  std::vector<Change> changes = MakeChanges(states);
  std::map<int, int> finalCounts;
  for (int s : states) ++finalCounts[s];
  for (int k = 0; k < kInserts; ++k) ++finalCounts[kBanners[k % 3]];
  SetStoreLocalDB(&db);
  double thumbnails = 0;
  double ours = RunOurs(db, changes, finalCounts, &thumbnails);
  SetStoreLocalDB(nullptr);
  double plain = RunPlain(initial, changes);
  db.CloseUserDB();
  std::filesystem::remove_all(dir);
  std::printf("ratio %.2f (plain / ours, target >= 0.2)\n", plain / ours);
  std::printf("first thumbnail page of %d items: %.0f ms (target 2000 ms)\n", kItems + kInserts, thumbnails);
  return 0;
}
