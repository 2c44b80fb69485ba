// What the view benchmarks share: the clock, scrolling a view through its rows, and the
// minimal Qt table model over prepared texts that the controls are measured against.
#pragma once

#include <QtCore/QAbstractTableModel>
#include <QtCore/QCoreApplication>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QTreeView>

#include <algorithm>
#include <chrono>
#include <functional>
#include <vector>

using BenchClock = std::chrono::steady_clock;

inline double BenchMs(BenchClock::time_point from) {
  return std::chrono::duration<double, std::milli>(BenchClock::now() - from).count();
}

// Scrolls the view through all its rows a page at a time, painting each page; the number of
// pages.
inline int BenchScrollThrough(QAbstractItemView* view) {
  QScrollBar* bar = view->verticalScrollBar();
  int page = std::max(1, bar->pageStep());
  int pages = 0;
  for (int v = 0; v <= bar->maximum(); v += page) {
    bar->setValue(v);
    view->viewport()->repaint();
    ++pages;
  }
  return pages;
}

// The view lays itself out (scroll bars, sections) and paints its first screen.
inline void BenchShowFirstScreen(QAbstractItemView* view) {
  QCoreApplication::processEvents();
  view->viewport()->repaint();
}

// Rows of ready texts, headed "列0", "列1", ...
class PlainTableModel : public QAbstractTableModel {
 public:
  explicit PlainTableModel(int columns) : m_columns(columns) {}
  std::vector<std::vector<QString>> rows;
  int rowCount(const QModelIndex& = QModelIndex()) const override { return static_cast<int>(rows.size()); }
  int columnCount(const QModelIndex& = QModelIndex()) const override { return m_columns; }
  QVariant data(const QModelIndex& i, int role) const override {
    if (role != Qt::DisplayRole) return QVariant();
    return rows[static_cast<size_t>(i.row())][static_cast<size_t>(i.column())];
  }
  QVariant headerData(int s, Qt::Orientation o, int role) const override {
    return o == Qt::Horizontal && role == Qt::DisplayRole ? QVariant(QStringLiteral("列%1").arg(s)) : QVariant();
  }

 private:
  int m_columns;
};

// Shows the model in a tree view of the benchmarks' size (columns `columnWidth` wide, the view
// set up by `configure`), paints its first screen and scrolls through it: the milliseconds
// since `start`; the pages in *pages.
inline double BenchRunPlainTree(BenchClock::time_point start, QAbstractItemModel* model, int columnWidth,
                                const std::function<void(QTreeView*)>& configure, int* pages) {
  QTreeView view;
  configure(&view);
  view.setModel(model);
  view.setGeometry(0, 0, 1190, 770);
  for (int c = 0; c < model->columnCount(); ++c) view.header()->resizeSection(c, columnWidth);
  view.show();
  BenchShowFirstScreen(&view);
  *pages = BenchScrollThrough(&view);
  return BenchMs(start);
}
