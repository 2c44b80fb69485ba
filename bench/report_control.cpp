// Fills a report control with 100,000 records of 45 columns, populates it, shows the first
// screen and scrolls through every row page by page; then does the same with a plain Qt
// table model over the same texts in the same kind of view. Prints both times, their ratio
// (plain / report: 1.0 means as fast as the plain model) and the time until the report's
// first screen of rows was visible. Then 50,000 records grouped by two columns with a preview
// line each, against a plain two-level Qt tree model: "grouped preview ratio".
#include <QtCore/QAbstractItemModel>
#include <QtCore/QAbstractTableModel>
#include <QtWidgets/QApplication>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QTreeView>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <cstdio>
#include <vector>

#include "bench/BenchQuick.h"
#include "platform/ui/Face.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/ReportControl.h"
#include "platform/ui/UiTesting.h"
#include "platform/ui/UiText.h"
#include "PlainTable.h"

namespace {

const int kRows = BenchSize(100000, 1000);
constexpr int kColumns = 45;
bool IsNumberColumn(int c) { return c % 5 == 3; }

CString CellText(int row, int c) {
  CString s;
  if (c == 1) s.Format("宝贝标题 %06d 夏季新款连衣裙", row);
  else s.Format("值%d-%d", c, row % 977);
  return s;
}

int g_pages = 0;

void Configure(QTreeView* view) {
  view->setRootIsDecorated(false);
  view->setUniformRowHeights(true);
  view->setSelectionBehavior(QAbstractItemView::SelectRows);
  view->header()->setStretchLastSection(false);
}

// A frame filled by a report of the given columns, each of the width (as the plain view's).
CFrameWnd* MakeReportFrame(CXTPReportControl& report, int columns, int width) {
  CFrameWnd* frame = new CFrameWnd;
  frame->Create(nullptr, "report", WS_OVERLAPPEDWINDOW, CRect(0, 0, 1200, 800));
  CRect client;
  frame->GetClientRect(&client);
  report.Create(WS_CHILD | WS_VISIBLE, client, frame, 100);
  report.GetReportHeader()->SetAutoColumnSizing(FALSE);
  for (int c = 0; c < columns; ++c) {
    CString caption;
    caption.Format("列%d", c);
    report.AddColumn(new CXTPReportColumn(c, caption, width));
  }
  return frame;
}

// Shows the populated report, paints its first screen (the time since start then goes to
// firstScreenMs when given) and scrolls through it; the time since start.
double ShowAndScroll(CFrameWnd* frame, CXTPReportControl& report, BenchClock::time_point start, double* firstScreenMs) {
  frame->ShowWindow(SW_SHOW);
  auto* view = static_cast<QTreeView*>(UiFind(report.m_hWnd)->face.data());
  BenchShowFirstScreen(view);
  if (firstScreenMs) *firstScreenMs = BenchMs(start);
  g_pages = BenchScrollThrough(view);
  double total = BenchMs(start);
  frame->DestroyWindow();
  return total;
}

double RunReport(double* firstScreenMs) {
  auto start = BenchClock::now();
  CXTPReportControl report;
  CFrameWnd* frame = MakeReportFrame(report, kColumns, 100);
  report.BeginUpdate();
  for (int r = 0; r < kRows; ++r) {
    auto* record = new CXTPReportRecord;
    for (int c = 0; c < kColumns; ++c) {
      if (IsNumberColumn(c)) record->AddItem(new CXTPReportRecordItemNumber(r * 0.5 + c));
      else record->AddItem(new CXTPReportRecordItemText(CellText(r, c)));
    }
    report.AddRecord(record);
  }
  report.EndUpdate();
  report.Populate();
  return ShowAndScroll(frame, report, start, firstScreenMs);
}

// Shows the model, every branch expanded, in a plain view of the report's size with columns
// of the width, and scrolls through it; the time since start.
double ShowPlainAndScroll(QAbstractItemModel* model, int columns, int width, BenchClock::time_point start) {
  QTreeView view;
  Configure(&view);
  view.setModel(model);
  view.expandAll();
  view.setGeometry(0, 0, 1190, 770);
  for (int c = 0; c < columns; ++c) view.header()->resizeSection(c, width);
  view.show();
  BenchShowFirstScreen(&view);
  g_pages = BenchScrollThrough(&view);
  return BenchMs(start);
}

double RunPlain() {
  auto start = BenchClock::now();
  auto* model = new PlainTableModel(kColumns);
  model->rows.resize(kRows);
  for (int r = 0; r < kRows; ++r) {
    auto& row = model->rows[static_cast<size_t>(r)];
    row.reserve(kColumns);
    for (int c = 0; c < kColumns; ++c) {
      if (IsNumberColumn(c)) row.push_back(QString::number(r * 0.5 + c, 'f', 0));
      else row.push_back(UiQString(CellText(r, c)));
    }
  }
  double total = ShowPlainAndScroll(model, kColumns, 100, start);
  delete model;
  return total;
}

// --- grouped with previews -------------------------------------------------------------------

const int kGroupedRows = BenchSize(50000, 500);
constexpr int kGroupedColumns = 5;
const char* const kCategories[] = {"女装", "男装", "童装", "鞋靴", "箱包", "配饰", "内衣", "运动", "家居", "美妆"};
const char* const kBrands[] = {"耐克", "阿迪达斯", "李宁", "安踏", "特步"};

CString GroupedText(int row, int c) {
  CString s;
  switch (c) {
    case 0: s.Format("%d", row); break;
    case 1: s.Format("宝贝标题 %06d 夏季新款", row); break;
    case 2: s = kCategories[row % 10]; break;
    case 3: s = kBrands[(row / 10) % 5]; break;
    default: s.Format("%d.00", 10 + row % 900); break;
  }
  return s;
}

CString PreviewText(int row) {
  CString s;
  s.Format("【错误原因】：第%d个宝贝的图片上传失败", row);
  return s;
}

double RunGroupedReport() {
  auto start = BenchClock::now();
  CXTPReportControl report;
  CFrameWnd* frame = MakeReportFrame(report, kGroupedColumns, 150);
  report.EnablePreviewMode(TRUE);
  report.BeginUpdate();
  for (int r = 0; r < kGroupedRows; ++r) {
    auto* record = new CXTPReportRecord;
    for (int c = 0; c < kGroupedColumns; ++c) record->AddItem(new CXTPReportRecordItemText(GroupedText(r, c)));
    record->SetPreviewItem(new CXTPReportRecordItemPreview(PreviewText(r)));
    report.AddRecord(record);
  }
  report.EndUpdate();
  report.GetColumns()->GetGroupsOrder()->Add(report.GetColumns()->Find(2));
  report.GetColumns()->GetGroupsOrder()->Add(report.GetColumns()->Find(3));
  report.Populate();
  return ShowAndScroll(frame, report, start, nullptr);
}

// Two levels of groups over the records, as a plain tree model: a node per group and record.
class PlainTreeModel : public QAbstractItemModel {
 public:
  struct Node {
    Node* parent = nullptr;
    int row = 0;
    std::vector<QString> texts;
    std::vector<Node*> children;
  };
  Node root;
  ~PlainTreeModel() override { Free(&root); }
  static void Free(Node* n) {
    for (Node* c : n->children) {
      Free(c);
      delete c;
    }
  }
  Node* Add(Node* parent, std::vector<QString> texts) {
    auto* n = new Node;
    n->parent = parent;
    n->row = static_cast<int>(parent->children.size());
    n->texts = std::move(texts);
    parent->children.push_back(n);
    return n;
  }
  Node* NodeOf(const QModelIndex& i) const { return i.isValid() ? static_cast<Node*>(i.internalPointer()) : const_cast<Node*>(&root); }
  QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override {
    Node* p = NodeOf(parent);
    if (row < 0 || row >= static_cast<int>(p->children.size())) return QModelIndex();
    return createIndex(row, column, p->children[static_cast<size_t>(row)]);
  }
  QModelIndex parent(const QModelIndex& child) const override {
    Node* n = NodeOf(child);
    if (!child.isValid() || n->parent == &root) return QModelIndex();
    return createIndex(n->parent->row, 0, n->parent);
  }
  int rowCount(const QModelIndex& parent = QModelIndex()) const override {
    return parent.column() > 0 ? 0 : static_cast<int>(NodeOf(parent)->children.size());
  }
  int columnCount(const QModelIndex& = QModelIndex()) const override { return kGroupedColumns; }
  QVariant data(const QModelIndex& i, int role) const override {
    if (role != Qt::DisplayRole) return QVariant();
    Node* n = NodeOf(i);
    return i.column() < static_cast<int>(n->texts.size()) ? n->texts[static_cast<size_t>(i.column())] : QVariant();
  }
};

double RunPlainTree() {
  auto start = BenchClock::now();
  auto* model = new PlainTreeModel;
  // The same order the report shows: by category, then brand, records in their order.
  std::vector<int> order(kGroupedRows);
  for (int r = 0; r < kGroupedRows; ++r) order[static_cast<size_t>(r)] = r;
  std::stable_sort(order.begin(), order.end(), [](int a, int b) {
    int c = std::strcmp(GroupedText(a, 2), GroupedText(b, 2));
    return c != 0 ? c < 0 : std::strcmp(GroupedText(a, 3), GroupedText(b, 3)) < 0;
  });
  PlainTreeModel::Node* category = nullptr;
  PlainTreeModel::Node* brand = nullptr;
  for (int r : order) {
    QString c = UiQString(GroupedText(r, 2)), b = UiQString(GroupedText(r, 3));
    if (!category || category->texts[0] != c) {
      category = model->Add(&model->root, {c});
      brand = nullptr;
    }
    if (!brand || brand->texts[0] != b) brand = model->Add(category, {b});
    std::vector<QString> texts;
    for (int col = 0; col < kGroupedColumns; ++col) texts.push_back(UiQString(GroupedText(r, col)));
    model->Add(brand, std::move(texts));
  }
  double total = ShowPlainAndScroll(model, kGroupedColumns, 150, start);
  delete model;
  return total;
}

}  // namespace

int main() {
  UiTestInitialize();
  double firstScreen = 0;
  double report = RunReport(&firstScreen);
  double plain = RunPlain();
  std::printf("report control: %d records x %d columns, populate + first screen %.0f ms, + scrolling through %.0f ms\n",
              kRows, kColumns, firstScreen, report);
  std::printf("plain Qt table model, same data and view: %.0f ms (%d pages each)\n", plain, g_pages);
  std::printf("ratio %.2f (plain / report, target >= 0.5)\n", plain / report);
  double grouped = RunGroupedReport();
  int groupedPages = g_pages;
  double plainTree = RunPlainTree();
  std::printf("report control: %d records grouped by two columns with previews, populated and scrolled: %.0f ms (%d pages)\n",
              kGroupedRows, grouped, groupedPages);
  std::printf("plain two-level Qt tree model, same texts: %.0f ms (%d pages)\n", plainTree, g_pages);
  std::printf("grouped preview ratio %.2f (plain / report, target >= 0.4)\n", plainTree / grouped);
  return 0;
}
