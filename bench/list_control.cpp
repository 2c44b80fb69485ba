// Fills a list view ("SysListView32", report view) with 50,000 rows of 5 columns by messages
// on the list's own thread (LVM_INSERTITEM, then LVM_SETITEMTEXT for each further column),
// shows the first screen and scrolls through every row page by page; then does the same with
// a minimal Qt table model over the same texts in a QTreeView. Prints both times and their
// ratio (plain / list: 1.0 means as fast as the plain model).
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QTreeView>

#include <cstdio>

#include "bench/BenchQuick.h"
#include "platform/ui/Face.h"
#include "platform/ui/ListCtrl.h"
#include "platform/ui/UiTesting.h"
#include "platform/ui/UiText.h"
#include "PlainTable.h"

namespace {

const int kRows = BenchSize(50000, 500);
constexpr int kColumns = 5;

CString CellText(int row, int c) {
  CString s;
  switch (c) {
    case 0: s.Format("颜色%d", row % 17); break;
    case 1: s.Format("尺码%d", row % 7); break;
    case 2: s.Format("%d.%02d", 10 + row % 500, row % 100); break;
    case 3: s.Format("%d", row % 1000); break;
    default: s.Format("SKU-%06d", row); break;
  }
  return s;
}

// Lets the list's own messages (its paint after the changes) run.
void Drain() {
  QCoreApplication::processEvents();
  MSG msg;
  while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
}

double RunList(int* pages) {
  auto start = BenchClock::now();
  HWND parent = CreateWindowEx(0, AfxRegisterWndClass(0), "list", WS_POPUP | WS_VISIBLE, 0, 0, 1200, 800, nullptr,
                               nullptr, nullptr, nullptr);
  CListCtrl list;
  list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT, CRect(0, 0, 1190, 770), CWnd::FromHandle(parent), 100);
  for (int c = 0; c < kColumns; ++c) {
    CString caption;
    caption.Format("列%d", c);
    list.InsertColumn(c, caption, LVCFMT_LEFT, 150);
  }
  for (int r = 0; r < kRows; ++r) {
    CString first = CellText(r, 0);
    LVITEM item{};
    item.mask = LVIF_TEXT;
    item.iItem = r;
    item.pszText = first.GetBuffer();
    ::SendMessage(list.m_hWnd, LVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&item));
    for (int c = 1; c < kColumns; ++c) {
      CString text = CellText(r, c);
      LVITEM sub{};
      sub.iSubItem = c;
      sub.pszText = text.GetBuffer();
      ::SendMessage(list.m_hWnd, LVM_SETITEMTEXT, static_cast<WPARAM>(r), reinterpret_cast<LPARAM>(&sub));
    }
  }
  auto* view = static_cast<QAbstractItemView*>(UiFind(list.m_hWnd)->face.data());
  Drain();
  view->viewport()->repaint();
  *pages = BenchScrollThrough(view);
  Drain();
  double total = BenchMs(start);
  DestroyWindow(parent);
  return total;
}

double RunPlain(int* pages) {
  auto start = BenchClock::now();
  auto* model = new PlainTableModel(kColumns);
  model->rows.resize(kRows);
  for (int r = 0; r < kRows; ++r) {
    auto& row = model->rows[static_cast<size_t>(r)];
    for (int c = 0; c < kColumns; ++c) row.push_back(UiQString(CellText(r, c)));
  }
  double total = BenchRunPlainTree(start, model, 150, [](QTreeView* view) {
    view->setRootIsDecorated(false);
    view->setUniformRowHeights(true);
  }, pages);
  delete model;
  return total;
}

}  // namespace

int main() {
  UiTestInitialize();
  int listPages = 0, plainPages = 0;
  double list = RunList(&listPages);
  double plain = RunPlain(&plainPages);
  std::printf("list view: %d rows x %d columns inserted by messages, scrolled through %d pages: %.0f ms\n", kRows,
              kColumns, listPages, list);
  std::printf("plain Qt table model in a tree view, same texts: %.0f ms (%d pages)\n", plain, plainPages);
  std::printf("ratio %.2f (plain / list, target >= 0.3)\n", plain / list);
  return 0;
}
