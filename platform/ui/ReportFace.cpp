// The report control's face: a Qt tree view (flat rows, group rows spanning the columns) over
// a model that asks for the captions of the rows it shows only. A report of the GUI thread is
// read directly; a report of another thread hands over the captions of the rows the view asks
// for, which the model keeps until the rows change.
#include <QtCore/QAbstractTableModel>
#include <QtCore/QSignalBlocker>
#include <QtCore/QTimer>
#include <QtGui/QFontMetrics>
#include <QtGui/QPainter>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QStyledItemDelegate>
#include <QtWidgets/QTreeView>

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "platform/ui/ControlFaces.h"
#include "platform/ui/GdiQt.h"
#include "platform/ui/ReportFace.h"
#include "platform/ui/UiApp.h"
#include "platform/ui/UiText.h"

namespace {

class ReportModel : public QAbstractTableModel {
 public:
  ReportModel(HWND hwnd, CXTPReportControl* direct, QObject* parent)
      : QAbstractTableModel(parent), m_hwnd(hwnd), m_report(direct) {}

  void Reset(const ReportLayout& layout) {
    beginResetModel();
    m_layout = layout;
    m_directCells.clear();
    m_cache.clear();
    m_fresh.clear();
    m_requested.clear();
    endResetModel();
  }
  // The same rows and columns with new contents: no reset, so the view keeps its selection
  // and scroll position.
  bool SameShape(const ReportLayout& layout) const {
    return layout.headers.size() == m_layout.headers.size() && layout.groupRow == m_layout.groupRow &&
           layout.previewLines == m_layout.previewLines && layout.depth == m_layout.depth;
  }
  // The rows from `first` to `last` are those in sight (Refresh).
  void Update(const ReportLayout& layout, int first, int last) {
    m_layout = layout;
    Refresh(first, last);
    if (columnCount() > 0) emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
  }
  void RemoveRow(int row, const ReportLayout& layout) {
    if (row < 0 || row >= rowCount()) return;
    beginRemoveRows(QModelIndex(), row, row);
    m_layout = layout;
    std::unordered_map<int, ReportRowCells> kept;
    for (auto& [r, cells] : m_cache) {
      if (r != row) kept.emplace(r > row ? r - 1 : r, std::move(cells));
    }
    m_cache.swap(kept);
    m_fresh.clear();
    m_requested.clear();
    m_directCells.clear();
    endRemoveRows();
  }
  void Detach() {
    beginResetModel();
    m_report = nullptr;
    m_layout = ReportLayout();
    m_directCells.clear();
    m_cache.clear();
    m_fresh.clear();
    endResetModel();
  }
  // Every row may read differently now: the rows are asked for again, and the change is told
  // for the rows from `first` to `last`, those in sight, which are all a view draws (the caller
  // has the views repaint). Told for every row, each view would measure every row of a report
  // of tens of thousands against its viewport. The rows in sight keep the cells handed over
  // until the fresh ones come: the report's thread answers when it gets to the fetch, and a
  // thread whose workers report many rows a second would otherwise leave them blank most of
  // the time. The rest goes, so what is kept stays the size of a screen.
  void Refresh(int first, int last) {
    m_directCells.clear();
    first = std::max(first, 0);
    last = std::min(last, rowCount() - 1);
    std::unordered_map<int, ReportRowCells> kept;
    for (int r = first; r <= last; ++r) {
      auto it = m_cache.find(r);
      if (it != m_cache.end()) kept.emplace(r, std::move(it->second));
    }
    m_cache.swap(kept);
    m_fresh.clear();
    m_requested.clear();
    if (first <= last && columnCount() > 0) emit dataChanged(index(first, 0), index(last, columnCount() - 1));
  }
  void Store(int first, std::vector<ReportRowCells>& rows) {
    for (size_t i = 0; i < rows.size(); ++i) {
      int r = first + static_cast<int>(i);
      m_cache[r] = std::move(rows[i]);
      m_fresh.insert(r);
      m_requested.erase(r);
    }
    if (!rows.empty()) emit dataChanged(index(first, 0), index(first + static_cast<int>(rows.size()) - 1, columnCount() - 1));
  }
  bool Direct() const { return m_report != nullptr; }
  CXTPReportControl* Report() const { return m_report; }
  const ReportLayout& Layout() const { return m_layout; }
  bool IsGroupRow(int row) const {
    return row >= 0 && row < static_cast<int>(m_layout.groupRow.size()) && m_layout.groupRow[static_cast<size_t>(row)];
  }
  int PreviewLines(int row) const {
    return row >= 0 && row < static_cast<int>(m_layout.previewLines.size()) ? m_layout.previewLines[static_cast<size_t>(row)] : 0;
  }
  // The record part of a row, and one line of preview text.
  void SetHeights(int row, int line) {
    m_rowHeight = row;
    m_lineHeight = line;
  }
  int RowHeight() const { return m_rowHeight; }
  int LineHeight() const { return m_lineHeight; }
  int HeightOf(int row) const {
    int lines = PreviewLines(row);
    return m_rowHeight + (lines ? lines * m_lineHeight + 4 : 0);
  }
  // The picture of a self-drawn cell (null for the others and for rows not at hand).
  QImage Picture(int row, int column) const {
    const ReportCell* cell = IsGroupRow(row) ? nullptr : Cell(row, column);
    return cell ? cell->picture : QImage();
  }
  QString Preview(int row) const {
    if (!PreviewLines(row)) return QString();
    if (m_report) return UiReportPreview(m_report, row);
    auto it = m_cache.find(row);
    return it == m_cache.end() ? QString() : it->second.preview;
  }
  // An editor opened over the rows as they are now.
  void EditorOpened() { m_editGeneration = m_layout.generation; }
  // Forgets the rows handed over, so they are asked for again (new column widths).
  void ForgetFetched() {
    if (m_report) return;
    m_cache.clear();
    m_fresh.clear();
    m_requested.clear();
  }
  // Asks the report's thread for rows not yet at hand.
  void Request(int top, int count) {
    if (Direct()) return;
    int missing = -1;
    for (int r = top; r < top + count && r < rowCount(); ++r) {
      if (!IsGroupRow(r) && !m_fresh.count(r) && !m_requested.count(r)) {
        missing = r;
        break;
      }
    }
    if (missing < 0) return;
    for (int r = top; r < top + count; ++r) m_requested.insert({r, true});
    PostMessage(m_hwnd, UIM_REPORTFETCH, static_cast<WPARAM>(top), count);
  }

  int rowCount(const QModelIndex& parent = QModelIndex()) const override {
    return parent.isValid() ? 0 : static_cast<int>(m_layout.groupRow.size());
  }
  int columnCount(const QModelIndex& parent = QModelIndex()) const override {
    return parent.isValid() ? 0 : static_cast<int>(m_layout.headers.size());
  }
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
    if (orientation != Qt::Horizontal || section < 0 || section >= columnCount()) return QVariant();
    if (role == Qt::DisplayRole) return m_layout.headers[static_cast<size_t>(section)];
    return QVariant();
  }
  QVariant data(const QModelIndex& index, int role) const override {
    int row = index.row();
    int column = index.column();
    if (role == Qt::SizeHintRole) return QSize(0, HeightOf(row));
    if (IsGroupRow(row)) {
      if (role == Qt::DisplayRole && column == 0) return m_layout.groupCaptions.at(static_cast<size_t>(row));
      if (role == Qt::FontRole) {
        QFont f = GdiQFont(nullptr);
        f.setBold(true);
        return f;
      }
      return QVariant();
    }
    switch (role) {
      case Qt::TextAlignmentRole: {
        if (column >= static_cast<int>(m_layout.alignments.size())) return QVariant();
        int a = m_layout.alignments[static_cast<size_t>(column)];
        return static_cast<int>(Qt::AlignVCenter | ((a & DT_RIGHT) ? Qt::AlignRight : (a & DT_CENTER) ? Qt::AlignHCenter : Qt::AlignLeft));
      }
      case Qt::DisplayRole:
      case Qt::EditRole:
      case Qt::ForegroundRole:
      case Qt::DecorationRole:
      case Qt::CheckStateRole: break;
      default: return QVariant();
    }
    const ReportCell* cell = Cell(row, column);
    if (!cell) return QVariant();
    if (role == Qt::DisplayRole) return cell->picture.isNull() ? QVariant(cell->text) : QVariant();
    if (role == Qt::EditRole) return cell->text;
    if (role == Qt::ForegroundRole) return cell->color != XTP_REPORT_COLOR_DEFAULT ? QVariant(GdiColor(cell->color)) : QVariant();
    if (role == Qt::DecorationRole) {
      if (cell->icon < 0 || cell->icon >= static_cast<int>(m_layout.icons.size())) return QVariant();
      return m_layout.icons[static_cast<size_t>(cell->icon)];
    }
    if (cell->check < 0) return QVariant();
    return cell->check ? Qt::Checked : Qt::Unchecked;
  }
  // Forgets the cells read directly, so the next paint reads what DrawRows wrote.
  void ForgetDirectCells() { m_directCells.clear(); }
  Qt::ItemFlags flags(const QModelIndex& index) const override {
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (!m_layout.editing || IsGroupRow(index.row())) return flags;
    const ReportCell* cell = Cell(index.row(), index.column());
    return cell && cell->editable ? flags | Qt::ItemIsEditable : flags;
  }
  // The seller's text goes to the owner, whose item takes it; the cell shows what the item
  // then says.
  bool setData(const QModelIndex& index, const QVariant& value, int role) override {
    if (role != Qt::EditRole || !index.isValid()) return false;
    UiRef w = UiFind(m_hwnd);
    if (!w) return false;
    {
      std::lock_guard<std::mutex> lock(w->m);
      UiControlState<ReportState>(w.get()).edits.push_back(
          ReportEdit{index.row(), index.column(), value.toString(), m_editGeneration});
    }
    PostMessage(m_hwnd, UIM_REPORTEVENT, kReportEdited, 0);
    return true;
  }

 private:
  const ReportCell* Cell(int row, int column) const {
    if (m_report) {
      // The report lives on this thread: read the cell as it is now (once per paint).
      long long key = (static_cast<long long>(row) << 16) | column;
      auto it = m_directCells.find(key);
      if (it == m_directCells.end()) {
        ReportCell cell;
        UiReportCell(m_report, row, column, &cell);
        it = m_directCells.emplace(key, std::move(cell)).first;
      }
      return &it->second;
    }
    auto it = m_cache.find(row);
    if (it == m_cache.end() || column >= static_cast<int>(it->second.texts.size())) return nullptr;
    size_t c = static_cast<size_t>(column);
    const ReportRowCells& cells = it->second;
    m_fetched = ReportCell{cells.texts[c], cells.colors[c], cells.checks[c], cells.icons[c],
                           c < cells.pictures.size() ? cells.pictures[c] : QImage(),
                           c < cells.editable.size() && cells.editable[c]};
    return &m_fetched;
  }

  HWND m_hwnd;
  CXTPReportControl* m_report;
  ReportLayout m_layout;
  std::unordered_map<int, ReportRowCells> m_cache;
  std::unordered_set<int> m_fresh;  // rows handed over since the last Refresh
  std::unordered_map<int, bool> m_requested;
  mutable std::unordered_map<long long, ReportCell> m_directCells;
  mutable ReportCell m_fetched;
  int m_rowHeight = 20;
  int m_lineHeight = 14;
  int m_editGeneration = -1;
};

// The group-by box: the grouped columns in order, each a label the seller may drag out of
// the box to group by it no more; the hint while nothing is grouped.
class GroupByBox : public QWidget {
 public:
  GroupByBox(HWND hwnd, QWidget* parent) : QWidget(parent), m_hwnd(hwnd) { setAutoFillBackground(true); }
  void Set(const std::vector<QString>& columns, const QString& hint) {
    m_columns = columns;
    m_hint = hint;
    update();
  }
  QRect ItemRect(int i) const {
    QFontMetrics metrics(GdiQFont(nullptr));
    int x = 6;
    for (int k = 0; k < i; ++k) x += metrics.horizontalAdvance(m_columns[static_cast<size_t>(k)]) + 16 + 12;
    int width = metrics.horizontalAdvance(m_columns[static_cast<size_t>(i)]) + 16;
    return QRect(x, 4, width, height() - 8);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setFont(GdiQFont(nullptr));
    if (m_columns.empty()) {
      p.setPen(GdiColor(GetSysColor(COLOR_GRAYTEXT)));
      p.drawText(rect().adjusted(6, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, m_hint);
      return;
    }
    for (int i = 0; i < static_cast<int>(m_columns.size()); ++i) {
      QRect r = ItemRect(i);
      p.fillRect(r, GdiColor(GetSysColor(COLOR_BTNFACE)));
      p.setPen(GdiColor(GetSysColor(COLOR_BTNSHADOW)));
      p.drawRect(r.adjusted(0, 0, -1, -1));
      p.setPen(GdiColor(GetSysColor(COLOR_WINDOWTEXT)));
      p.drawText(r, Qt::AlignCenter, m_columns[static_cast<size_t>(i)]);
      if (i > 0) p.drawLine(r.left() - 10, r.center().y(), r.left() - 2, r.center().y());
    }
  }
  void mousePressEvent(QMouseEvent* e) override {
    m_pressed = e->position().toPoint();
    m_item = -1;
    for (int i = 0; i < static_cast<int>(m_columns.size()); ++i) {
      if (ItemRect(i).contains(m_pressed)) m_item = i;
    }
  }
  void mouseReleaseEvent(QMouseEvent* e) override {
    QPoint at = e->position().toPoint();
    if (m_item >= 0 && (at - m_pressed).manhattanLength() > 8 && !rect().contains(at)) {
      PostMessage(m_hwnd, UIM_REPORTEVENT, kReportUngroup, m_item);
    }
    m_item = -1;
  }

 private:
  HWND m_hwnd;
  std::vector<QString> m_columns;
  QString m_hint;
  QPoint m_pressed;
  int m_item = -1;
};

// The header: a section dragged into the group-by box groups by its column, one dragged well
// away from the header hides its column; other drags move the section as usual.
class ReportHeader : public QHeaderView {
 public:
  ReportHeader(HWND hwnd, QWidget* parent) : QHeaderView(Qt::Horizontal, parent), m_hwnd(hwnd) {}
  bool m_groupBox = false;
  int m_groupBoxHeight = 0;

 protected:
  void mousePressEvent(QMouseEvent* e) override {
    m_pressed = e->position().toPoint();
    m_section = logicalIndexAt(m_pressed);
    QHeaderView::mousePressEvent(e);
  }
  void mouseReleaseEvent(QMouseEvent* e) override {
    QPoint at = e->position().toPoint();
    bool dragged = m_section >= 0 && (at - m_pressed).manhattanLength() > 8;
    bool intoGroupBox = dragged && m_groupBox && at.y() < 0 && at.y() >= -m_groupBoxHeight;
    bool outOfHeader = dragged && !intoGroupBox && (at.y() < -height() - m_groupBoxHeight || at.y() > 2 * height());
    if (intoGroupBox || outOfHeader) {
      // Finish the drag where it began (the header moves a section to where the last move
      // pointed), so the section stays where it was.
      QMouseEvent move(QEvent::MouseMove, QPointF(m_pressed), e->globalPosition(), Qt::NoButton, Qt::LeftButton,
                       e->modifiers());
      QHeaderView::mouseMoveEvent(&move);
      QMouseEvent back(e->type(), QPointF(m_pressed), e->globalPosition(), e->button(), e->buttons(), e->modifiers());
      QHeaderView::mouseReleaseEvent(&back);
      PostMessage(m_hwnd, UIM_REPORTEVENT, intoGroupBox ? kReportGroupBy : kReportHide, m_section);
      m_section = -1;
      return;
    }
    m_section = -1;
    QHeaderView::mouseReleaseEvent(e);
  }

 private:
  HWND m_hwnd;
  QPoint m_pressed;
  int m_section = -1;
};

// The view of the frozen columns leaves a group row's caption to the main view, which writes
// it beside them (under them it would be cut off); it paints only the row's background.
class FrozenGroupDelegate : public QStyledItemDelegate {
 public:
  FrozenGroupDelegate(ReportModel* model, QObject* parent) : QStyledItemDelegate(parent), m_model(model) {}
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    if (!m_model->IsGroupRow(index.row())) {
      QStyledItemDelegate::paint(painter, option, index);
      return;
    }
    bool selected = option.state & QStyle::State_Selected;
    painter->fillRect(option.rect, selected ? option.palette.color(QPalette::Highlight) : QColor(235, 235, 235));
  }

 private:
  ReportModel* m_model;
};

class ReportView;

// The view of the frozen leading columns, over the main view's left edge; its presses are
// handled as the main view's are (ReportView::Press).
class FrozenView : public QTreeView {
 public:
  FrozenView(ReportView* main, QWidget* parent) : QTreeView(parent), m_main(main) {}

 protected:
  void mousePressEvent(QMouseEvent* e) override;
  void mouseDoubleClickEvent(QMouseEvent* e) override;

 private:
  ReportView* m_main;
};

class ReportView : public QTreeView {
 public:
  using QTreeView::edit;
  ReportView(HWND hwnd, CXTPReportControl* direct, QWidget* parent)
      : QTreeView(parent), m_hwnd(hwnd), m_model(new ReportModel(hwnd, direct, this)),
        m_header(new ReportHeader(hwnd, this)), m_groupBox(new GroupByBox(hwnd, this)) {
    setHeader(m_header);
    setModel(m_model);
    // Cells and header in the report's font, the one the program measures its columns with:
    // the desktop's default font is wider and cut a date-time that fits its column.
    setFont(GdiQFont(nullptr));
    QFontMetrics metrics(GdiQFont(nullptr));
    m_model->SetHeights(std::max(20, metrics.height() + 6), metrics.height());
    m_groupBox->hide();
    QPalette palette = m_groupBox->palette();
    palette.setColor(QPalette::Window, GdiColor(GetSysColor(COLOR_BTNSHADOW)).lighter(140));
    m_groupBox->setPalette(palette);
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    header()->setStretchLastSection(false);
    // The columns are as wide as the program makes them: Qt's own minimum follows the widest
    // glyph of the font (some 40 pixels of a CJK font), wider than a check-box column.
    header()->setMinimumSectionSize(kMinColumnWidth);
    header()->setSectionsMovable(true);
    header()->setSectionsClickable(true);
    header()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    QObject::connect(header(), &QHeaderView::sectionClicked,
                     [this](int section) { PostMessage(m_hwnd, UIM_REPORTEVENT, kReportSort, section); });
    QObject::connect(header(), &QHeaderView::sectionMoved, [this](int, int from, int to) { OnMoved(from, to); });
    QObject::connect(header(), &QHeaderView::sectionResized, [this](int section, int, int size) {
      if (!m_applying) PostMessage(m_hwnd, UIM_REPORTEVENT, kReportResized, MAKELPARAM(section, size));
    });
    QObject::connect(selectionModel(), &QItemSelectionModel::selectionChanged,
                     [this](const QItemSelection& on, const QItemSelection& off) { OnSelection(on, off); });
    QObject::connect(selectionModel(), &QItemSelectionModel::currentRowChanged, [this] {
      if (!m_applying) TellGeometry();
    });
    QObject::connect(verticalScrollBar(), &QScrollBar::valueChanged, [this] { TellGeometry(); });
    QObject::connect(horizontalScrollBar(), &QScrollBar::valueChanged, [this] { TellGeometry(); });
    QObject::connect(header(), &QHeaderView::sectionResized, [this] {
      TellGeometry();
      // Self-drawn cells of another thread's report are drawn again at the new widths.
      if (m_model->Direct() || m_refetchPending) return;
      m_refetchPending = true;
      QTimer::singleShot(0, this, [this] {
        m_refetchPending = false;
        m_model->ForgetFetched();
        viewport()->update();
      });
    });
    QObject::connect(header(), &QHeaderView::sectionMoved, [this] { TellGeometry(); });
  }

  // What the user selected goes to the owner's side, row by row of the ranges that changed.
  void OnSelection(const QItemSelection& on, const QItemSelection& off) {
    if (m_applying) return;
    int focused = currentIndex().isValid() ? currentIndex().row() : -1;
    WithState([&](ReportState& s) {
      auto mark = [&s](const QItemSelection& ranges, char value) {
        for (const QItemSelectionRange& r : ranges) {
          for (int row = r.top(); row <= r.bottom() && row < static_cast<int>(s.selected.size()); ++row) {
            char& flag = s.selected[static_cast<size_t>(row)];
            if (flag != value) s.selectedCount += value ? 1 : -1;
            flag = value;
          }
        }
      };
      mark(off, 0);
      mark(on, 1);
      s.focused = focused;
    });
    PostMessage(m_hwnd, UIM_REPORTEVENT, kReportSelChanged, 0);
  }

  // The geometry the owner's hit tests and reads need: the top row, the row height, the
  // sections' places and order, the focused row.
  void TellGeometry() {
    int top = VisibleRows().first;
    int height = m_model->RowHeight();
    // Where the rows in sight are (their heights differ when previews show).
    std::vector<std::pair<int, int>> rowTops;
    if (m_model->rowCount() > 0 && m_model->columnCount() > 0) {
      int y = visualRect(m_model->index(top, 0)).y();
      for (int r = top; r < m_model->rowCount() && y < viewport()->height(); ++r) {
        int h = std::max(1, m_model->HeightOf(r));
        rowTops.emplace_back(y, h);
        y += h;
      }
    }
    int headerHeight = header()->isHidden() ? 0 : header()->height();
    int groupBoxHeight = m_groupBox->isHidden() ? 0 : kGroupBoxHeight;
    std::vector<int> order;
    std::vector<std::pair<int, int>> spans, frozenSpans;
    for (int visual = 0; visual < header()->count(); ++visual) order.push_back(header()->logicalIndex(visual));
    for (int logical = 0; logical < header()->count(); ++logical) {
      spans.emplace_back(header()->sectionViewportPosition(logical), header()->sectionSize(logical));
    }
    int frozenWidth = 0;
    if (m_frozen && m_frozen->isVisible()) {
      for (int c = 0; c < m_frozenCount; ++c) {
        frozenSpans.emplace_back(frozenWidth, header()->sectionSize(c));
        frozenWidth += header()->sectionSize(c);
      }
    }
    int focused = currentIndex().isValid() ? currentIndex().row() : -1;
    WithState([&](ReportState& s) {
      ReportGeometry& g = s.geometry;
      g.topRow = top;
      g.rowHeight = height;
      g.spans = std::move(spans);
      g.frozenSpans = std::move(frozenSpans);
      g.frozenWidth = frozenWidth;
      g.rowTops = std::move(rowTops);
      g.headerHeight = headerHeight;
      g.groupBoxHeight = groupBoxHeight;
      s.sectionOrder = std::move(order);
      if (!m_applying) s.focused = focused;
    });
  }

  void WithState(const std::function<void(ReportState&)>& fn) {
    UiRef w = UiFind(m_hwnd);
    if (!w) return;
    std::lock_guard<std::mutex> lock(w->m);
    fn(UiControlState<ReportState>(w.get()));
  }

  // Selects the rows (sorted) as the owner has them, merging runs into ranges.
  void ShowSelection(const std::vector<int>& rows, int focused) {
    QItemSelection selection;
    for (size_t i = 0; i < rows.size();) {
      size_t j = i;
      while (j + 1 < rows.size() && rows[j + 1] == rows[j] + 1) ++j;
      selection.select(m_model->index(rows[i], 0), m_model->index(rows[j], std::max(0, m_model->columnCount() - 1)));
      i = j + 1;
    }
    bool applying = m_applying;
    m_applying = true;
    selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    if (focused >= 0 && focused < m_model->rowCount())
      selectionModel()->setCurrentIndex(m_model->index(focused, 0), QItemSelectionModel::NoUpdate);
    m_applying = applying;
  }
  // A press on either view selects the row under the pointer. The other view of the same
  // rows shares the selection and must not scroll to the new current row meanwhile: the views
  // scroll together, and the press would then select the row that moved under the pointer.
  // The pressed view brings a cut row into sight later, as Qt does (after the time of a double
  // click). The owner hears of the press with the rows as they lay when it came.
  void Press(QTreeView* pressed, QMouseEvent* e, const std::function<void()>& handle) {
    QPoint at = e->position().toPoint();
    WithState([&](ReportState& s) {
      s.pressed = s.geometry;
      s.pressedAt = POINT{at.x(), at.y()};
    });
    QTreeView* other = pressed == this ? m_frozen : static_cast<QTreeView*>(this);
    bool scrolls = other && other->hasAutoScroll();
    if (other) other->setAutoScroll(false);
    handle();
    if (other) other->setAutoScroll(scrolls);
  }
  ReportModel* Model() const { return m_model; }
  // The first and last rows the viewport shows (the last row when it is not filled).
  std::pair<int, int> RowsInSight() const {
    QModelIndex top = indexAt(QPoint(0, 0));
    QModelIndex bottom = indexAt(QPoint(0, viewport()->height() - 1));
    return {top.isValid() ? top.row() : 0, bottom.isValid() ? bottom.row() : m_model->rowCount() - 1};
  }
  // The rows drawn again by this view and by the frozen columns' view over it.
  void RepaintRows() {
    viewport()->update();
    if (m_frozen) m_frozen->viewport()->update();
  }

  // A new layout with the owner's selection and top row: the model changes in place when its
  // shape stays, else it is reset and the selection and scroll position are put back.
  void Apply(const ReportLayout& layout, const std::vector<int>& selected, int focused, int top) {
    if (m_model->SameShape(layout) && m_model->rowCount() > 0) {
      m_applying = true;
      auto [first, last] = RowsInSight();
      m_model->Update(layout, first, last);
      ShowGroupBox(layout);
      setEditTriggers(layout.editing ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                                     : QAbstractItemView::NoEditTriggers);
      {
        QSignalBlocker block(header());
        header()->setSectionsMovable(layout.reorder);
        header()->setVisible(layout.header);
        ApplyWidths();
      }
      m_applying = false;
      RepaintRows();
      return;
    }
    Apply(layout);
    m_applying = true;
    ShowSelection(selected, focused);
    if (top > 0 && top < m_model->rowCount()) scrollTo(m_model->index(top, 0), QAbstractItemView::PositionAtTop);
    m_applying = false;
    TellGeometry();
  }
  // The group-by box as the layout has it; showing or hiding it moves the header and the
  // rows, whichever way the layout came (a new shape or the same rows).
  void ShowGroupBox(const ReportLayout& layout) {
    m_groupBox->Set(layout.groupColumns, layout.groupBoxText);
    m_header->m_groupBox = layout.groupBox;
    m_header->m_groupBoxHeight = kGroupBoxHeight;
    if (m_groupBox->isHidden() == !layout.groupBox) return;
    m_groupBox->setVisible(layout.groupBox);
    updateGeometries();
    TellGeometry();
  }
  void RemoveRow(int row, const ReportLayout& layout) {
    m_applying = true;
    m_model->RemoveRow(row, layout);
    m_applying = false;
    viewport()->update();
    TellGeometry();
  }

  void Apply(const ReportLayout& layout) {
    m_applying = true;
    ShowGroupBox(layout);
    setUniformRowHeights(!layout.anyPreview);
    setEditTriggers(layout.editing ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                                   : QAbstractItemView::NoEditTriggers);
    updateGeometries();
    {
      QSignalBlocker block(header());
      // A model reset puts the sections back in model order; the report keeps the order.
      m_model->Reset(layout);
      header()->setSectionsMovable(layout.reorder);
      header()->setVisible(layout.header);
      ApplyWidths();
    }
    for (int r = 0; r < static_cast<int>(layout.groupRow.size()); ++r) {
      if (layout.groupRow[static_cast<size_t>(r)]) setFirstColumnSpanned(r, QModelIndex(), true);
    }
    SetupFrozen(layout);
    m_applying = false;
    viewport()->update();
  }

  // The frozen leading columns: a second view over the same model and selection, laid over
  // the left edge, that scrolls with the rows but not sideways.
  void SetupFrozen(const ReportLayout& layout) {
    int count = std::min(layout.frozen, static_cast<int>(layout.headers.size()));
    if (count <= 0) {
      if (m_frozen) m_frozen->hide();
      return;
    }
    if (!m_frozen) {
      m_frozen = new FrozenView(this, this);
      m_frozen->setModel(m_model);
      m_frozen->setSelectionModel(selectionModel());
      m_frozen->setFocusPolicy(Qt::NoFocus);
      m_frozen->setItemDelegate(new FrozenGroupDelegate(m_model, m_frozen));
      m_frozen->setRootIsDecorated(false);
      m_frozen->setItemsExpandable(false);
      m_frozen->setUniformRowHeights(true);
      m_frozen->setAllColumnsShowFocus(true);
      m_frozen->setSelectionBehavior(QAbstractItemView::SelectRows);
      m_frozen->setSelectionMode(selectionMode());
      m_frozen->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
      m_frozen->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
      m_frozen->setFrameShape(QFrame::NoFrame);
      m_frozen->header()->setSectionsMovable(false);
      m_frozen->header()->setStretchLastSection(false);
      m_frozen->header()->setMinimumSectionSize(kMinColumnWidth);
      m_frozen->header()->setDefaultAlignment(header()->defaultAlignment());
      QObject::connect(m_frozen->verticalScrollBar(), &QScrollBar::valueChanged, verticalScrollBar(), &QScrollBar::setValue);
      QObject::connect(verticalScrollBar(), &QScrollBar::valueChanged, m_frozen->verticalScrollBar(), &QScrollBar::setValue);
      QObject::connect(m_frozen->header(), &QHeaderView::sectionClicked,
                       [this](int section) { PostMessage(m_hwnd, UIM_REPORTEVENT, kReportSort, section); });
      QObject::connect(header(), &QHeaderView::sectionResized, [this](int section, int, int size) {
        if (m_frozen && section < m_frozenCount) {
          m_frozen->header()->resizeSection(section, size);
          PlaceFrozen();
        }
      });
      UiForwardInput(m_frozen, m_hwnd);
    }
    m_frozenCount = count;
    for (int c = 0; c < static_cast<int>(layout.headers.size()); ++c) {
      m_frozen->setColumnHidden(c, c >= count);
      if (c < count) m_frozen->header()->resizeSection(c, layout.widths[static_cast<size_t>(c)]);
    }
    for (int r = 0; r < static_cast<int>(layout.groupRow.size()); ++r) {
      if (layout.groupRow[static_cast<size_t>(r)]) m_frozen->setFirstColumnSpanned(r, QModelIndex(), true);
    }
    m_frozen->show();
    PlaceFrozen();
  }
  void PlaceFrozen() {
    if (!m_frozen || m_frozen->isHidden()) return;
    int width = 0;
    for (int c = 0; c < m_frozenCount; ++c) width += header()->sectionSize(c);
    QRect vg = viewport()->geometry();
    int headerHeight = header()->isHidden() ? 0 : header()->height();
    m_frozen->setGeometry(vg.left(), vg.top() - headerHeight, width, vg.height() + headerHeight);
    m_frozen->verticalScrollBar()->setValue(verticalScrollBar()->value());
    m_frozen->raise();
  }
  // The frozen view answers for points over it.
  QTreeView* ViewAt(const QPoint& viewportPoint) {
    if (m_frozen && m_frozen->isVisible() && viewportPoint.x() < m_frozen->width()) return m_frozen;
    return this;
  }
  int Freeze() const { return m_model->Layout().frozen; }
  // The columns' widths; with auto sizing the auto-size columns share what the fixed ones
  // leave of the visible width, in proportion to their own widths.
  void ApplyWidths() {
    const ReportLayout& layout = m_model->Layout();
    size_t n = layout.widths.size();
    std::vector<int> widths(layout.widths);
    if (layout.autoSizing) {
      int fixed = 0, shared = 0;
      for (size_t i = 0; i < n; ++i) (layout.autoSize[i] ? shared : fixed) += layout.widths[i];
      int room = viewport()->width() - fixed;
      if (shared > 0 && room > 0) {
        int given = 0, last = -1;
        for (size_t i = 0; i < n; ++i) {
          if (!layout.autoSize[i]) continue;
          widths[i] = static_cast<int>(static_cast<long long>(layout.widths[i]) * room / shared);
          given += widths[i];
          last = static_cast<int>(i);
        }
        if (last >= 0) widths[static_cast<size_t>(last)] += room - given;  // no pixel left over
      }
    }
    bool applying = m_applying;
    m_applying = true;
    for (size_t i = 0; i < n; ++i) header()->resizeSection(static_cast<int>(i), widths[i]);
    m_applying = applying;
    setHorizontalScrollBarPolicy(layout.autoSizing ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
  }
  // Rows [top, top + count) are about to be seen.
  std::pair<int, int> VisibleRows() const {
    QModelIndex top = indexAt(QPoint(0, 0));
    if (!top.isValid()) return {0, 0};
    int height = std::max(1, rowHeight(top));
    int count = viewport()->height() / height + 2;
    return {top.row(), std::min(count, m_model->rowCount() - top.row())};
  }
  bool m_applying = false;
  static constexpr int kGroupBoxHeight = 28;
  static constexpr int kMinColumnWidth = 4;

 protected:
  // The group-by box takes a strip above the header.
  void updateGeometries() override {
    QTreeView::updateGeometries();
    PlaceFrozen();
    if (!m_groupBox || m_groupBox->isHidden()) return;
    int headerHeight = header()->isHidden() ? 0 : header()->sizeHint().height();
    setViewportMargins(0, headerHeight + kGroupBoxHeight, 0, 0);
    QRect vg = viewport()->geometry();
    header()->setGeometry(vg.left(), vg.top() - headerHeight, vg.width(), headerHeight);
    m_groupBox->setGeometry(vg.left(), vg.top() - headerHeight - kGroupBoxHeight, vg.width(), kGroupBoxHeight);
    PlaceFrozen();
  }
  void resizeEvent(QResizeEvent* e) override {
    QTreeView::resizeEvent(e);
    if (m_model->Layout().autoSizing) ApplyWidths();
    PlaceFrozen();
    TellGeometry();
  }
  void paintEvent(QPaintEvent* e) override {
    if (m_model->rowCount() == 0) {
      QPainter p(viewport());
      p.setFont(GdiQFont(nullptr));
      p.setPen(GdiColor(GetSysColor(COLOR_GRAYTEXT)));
      p.drawText(viewport()->rect().adjusted(0, 10, 0, 0), Qt::AlignHCenter | Qt::AlignTop, m_model->Layout().noItems);
      return;
    }
    auto [top, count] = VisibleRows();
    m_model->ForgetDirectCells();
    if (m_model->Direct()) m_model->Report()->PrepareRows(top, count);
    else m_model->Request(top, count);
    QTreeView::paintEvent(e);
  }
  static QPen GridPen(int style) {
    QPen pen(QColor(208, 208, 208));
    if (style == xtpReportGridSmallDots || style == xtpReportGridLargeDots) pen.setStyle(Qt::DotLine);
    if (style == xtpReportGridDashes) pen.setStyle(Qt::DashLine);
    return pen;
  }
  bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override {
    if (!QTreeView::edit(index, trigger, event)) return false;
    m_model->EditorOpened();
    return true;
  }
  void mousePressEvent(QMouseEvent* e) override {
    Press(this, e, [&] { QTreeView::mousePressEvent(e); });
  }
  void mouseDoubleClickEvent(QMouseEvent* e) override {
    Press(this, e, [&] { QTreeView::mouseDoubleClickEvent(e); });
  }
  void mouseMoveEvent(QMouseEvent* e) override {
    // While the owner drags records, a held button selects no range.
    if (m_model->Layout().dragRows && (e->buttons() & Qt::LeftButton)) return;
    QTreeView::mouseMoveEvent(e);
  }
  bool Selected(int row) const { return selectionModel()->isRowSelected(row, QModelIndex()); }
  // A group row: its band, the collapse/expand button at its depth, the bold caption.
  void DrawGroupRow(QPainter* painter, const QStyleOptionViewItem& option, int row) const {
    const ReportLayout& layout = m_model->Layout();
    QRect r(0, option.rect.y(), viewport()->width(), option.rect.height());
    bool selected = Selected(row);
    painter->fillRect(r, selected ? palette().color(QPalette::Highlight) : QColor(235, 235, 235));
    int x = layout.depth[static_cast<size_t>(row)] * kReportIndent;
    QRect button(x + 4, r.center().y() - 4, 9, 9);
    painter->setPen(selected ? palette().color(QPalette::HighlightedText) : QColor(96, 96, 96));
    painter->drawRect(button);
    painter->drawLine(button.left() + 2, button.center().y(), button.right() - 2, button.center().y());
    if (!layout.expanded[static_cast<size_t>(row)])
      painter->drawLine(button.center().x(), button.top() + 2, button.center().x(), button.bottom() - 2);
    QFont font = GdiQFont(nullptr);
    font.setBold(true);
    painter->setFont(font);
    painter->setPen(selected ? palette().color(QPalette::HighlightedText) : GdiColor(GetSysColor(COLOR_WINDOWTEXT)));
    int textLeft = x + kReportIndent + 4;
    if (m_frozen && m_frozen->isVisible()) textLeft = std::max(textLeft, m_frozen->width() + x + 4);
    painter->drawText(r.adjusted(textLeft, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                      layout.groupCaptions[static_cast<size_t>(row)]);
    painter->setPen(QColor(120, 150, 200));
    painter->drawLine(r.left() + x, r.bottom(), r.right(), r.bottom());
  }
  // The pictures of the row's self-drawn cells over their cells.
  void DrawPictures(QPainter* painter, const QRect& rowRect, int row) const {
    for (int section = 0; section < header()->count(); ++section) {
      if (header()->isSectionHidden(section)) continue;
      QImage picture = m_model->Picture(row, section);
      if (picture.isNull()) continue;
      QPoint at(header()->sectionViewportPosition(section), rowRect.y());
      painter->drawImage(at, picture);
    }
  }
  // The preview lines under the record part of the row.
  void DrawPreview(QPainter* painter, const QStyleOptionViewItem& option, int row) const {
    QRect r(0, option.rect.y() + m_model->RowHeight(), viewport()->width(), option.rect.height() - m_model->RowHeight());
    bool selected = Selected(row);
    if (selected) painter->fillRect(r, palette().color(QPalette::Highlight));
    painter->setFont(GdiQFont(nullptr));
    painter->setPen(selected ? palette().color(QPalette::HighlightedText) : QColor(0, 0, 160));
    painter->drawText(r.adjusted(kReportIndent + 8, 0, -4, -2), Qt::AlignLeft | Qt::AlignTop, m_model->Preview(row));
  }
  void drawRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    int row = index.row();
    if (m_model->IsGroupRow(row)) {
      DrawGroupRow(painter, option, row);
      return;
    }
    QStyleOptionViewItem top = option;
    bool preview = m_model->PreviewLines(row) > 0;
    if (preview) top.rect.setHeight(m_model->RowHeight());
    QTreeView::drawRow(painter, top, index);
    DrawPictures(painter, top.rect, row);
    if (preview) DrawPreview(painter, option, row);
    const ReportLayout& layout = m_model->Layout();
    if (!layout.horizontalGrid && !layout.verticalGrid) return;
    painter->save();
    if (layout.horizontalGrid) {
      painter->setPen(GridPen(layout.horizontalGrid));
      painter->drawLine(option.rect.bottomLeft(), option.rect.bottomRight());
    }
    if (layout.verticalGrid && !m_model->IsGroupRow(index.row())) {
      painter->setPen(GridPen(layout.verticalGrid));
      for (int section = 0; section < header()->count(); ++section) {
        int x = header()->sectionViewportPosition(section) + header()->sectionSize(section) - 1;
        painter->drawLine(x, option.rect.top(), x, option.rect.bottom());
      }
    }
    painter->restore();
  }

 private:
  void OnMoved(int from, int to) {
    if (m_applying) return;
    // Frozen leading columns keep their places, and nothing moves in among them.
    if (from < Freeze() || to < Freeze()) {
      QSignalBlocker block(header());
      header()->moveSection(to, from);
      return;
    }
    PostMessage(m_hwnd, UIM_REPORTEVENT, kReportMoved, MAKELPARAM(from, to));
  }

  HWND m_hwnd;
  ReportModel* m_model;
  ReportHeader* m_header;
  GroupByBox* m_groupBox;
  bool m_refetchPending = false;
  QTreeView* m_frozen = nullptr;
  int m_frozenCount = 0;
};

void FrozenView::mousePressEvent(QMouseEvent* e) {
  m_main->Press(this, e, [&] { QTreeView::mousePressEvent(e); });
}

void FrozenView::mouseDoubleClickEvent(QMouseEvent* e) {
  m_main->Press(this, e, [&] { QTreeView::mouseDoubleClickEvent(e); });
}

LRESULT ReportClassProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return UiDefWindowProc(hwnd, message, wParam, lParam);
}

}  // namespace


QWidget* UiCreateReportWidget(UiWindow* w, QWidget* parent) {
  auto* report = dynamic_cast<CXTPReportControl*>(CWnd::FromHandlePermanent(w->hwnd));
  bool direct = report && w->threadId == UiGuiThreadId();
  return new ReportView(w->hwnd, direct ? report : nullptr, parent);
}

void UiRegisterReportClass() {
  UiRegisterFaceClass(XTPREPORTCTRL_CLASSNAME, FaceKind::Report, ReportClassProc, CS_DBLCLKS);
}

namespace {

// Runs fn with the report's owner-side state, under the record's lock; false without a record.
template <class F>
bool WithState(const UiRef& w, F fn) {
  if (!w) return false;
  std::lock_guard<std::mutex> lock(w->m);
  fn(UiControlState<ReportState>(w.get()));
  return true;
}

std::vector<int> SelectedRows(const ReportState& s) {
  std::vector<int> rows;
  rows.reserve(static_cast<size_t>(s.selectedCount));
  for (size_t i = 0; i < s.selected.size(); ++i) {
    if (s.selected[i]) rows.push_back(static_cast<int>(i));
  }
  return rows;
}

void PostView(const UiRef& w, std::function<void(ReportView*)> fn) {
  UiPostFace(w, [fn = std::move(fn)](QWidget* face) { fn(static_cast<ReportView*>(face)); });
}

}  // namespace

void UiReportApplyLayout(HWND hwnd, const ReportLayout& layout) {
  UiRef w = UiFind(hwnd);
  std::vector<int> selected;
  int focused = -1, top = 0;
  bool found = WithState(w, [&](ReportState& s) {
    size_t rows = layout.groupRow.size();
    if (s.selected.size() > rows) {
      for (size_t i = rows; i < s.selected.size(); ++i) s.selectedCount -= s.selected[i] ? 1 : 0;
    }
    s.selected.resize(rows, 0);
    if (s.focused >= static_cast<int>(rows)) s.focused = -1;
    selected = SelectedRows(s);
    focused = s.focused;
    top = s.geometry.topRow;
  });
  if (!found) return;
  PostView(w, [layout, selected = std::move(selected), focused, top](ReportView* v) { v->Apply(layout, selected, focused, top); });
}

void UiReportRemoveRow(HWND hwnd, int row, const ReportLayout& layout) {
  UiRef w = UiFind(hwnd);
  bool found = WithState(w, [&](ReportState& s) {
    if (row < 0 || row >= static_cast<int>(s.selected.size())) return;
    s.selectedCount -= s.selected[static_cast<size_t>(row)] ? 1 : 0;
    s.selected.erase(s.selected.begin() + row);
    if (s.focused == row) s.focused = -1;
    else if (s.focused > row) --s.focused;
  });
  if (found) PostView(w, [row, layout](ReportView* v) { v->RemoveRow(row, layout); });
}

QString UiReportShownEmptyText(HWND hwnd) {
  UiRef w = UiFind(hwnd);
  auto* view = w ? qobject_cast<QTreeView*>(w->face.data()) : nullptr;
  if (!view || view->model()->rowCount() > 0) return QString();
  return static_cast<ReportView*>(view)->Model()->Layout().noItems;
}

void UiReportRefresh(HWND hwnd) {
  PostView(UiFind(hwnd), [](ReportView* v) {
    auto [first, last] = v->RowsInSight();
    v->Model()->Refresh(first, last);
    v->RepaintRows();
  });
}

void UiReportDetach(HWND hwnd) {
  PostView(UiFind(hwnd), [](ReportView* v) { v->Model()->Detach(); });
}

void UiReportStore(HWND hwnd, int first, std::vector<ReportRowCells> rows) {
  auto shared = std::make_shared<std::vector<ReportRowCells>>(std::move(rows));
  PostView(UiFind(hwnd), [first, shared](ReportView* v) { v->Model()->Store(first, *shared); });
}

std::vector<int> UiReportSelection(HWND hwnd, int* focused) {
  std::vector<int> rows;
  if (focused) *focused = -1;
  WithState(UiFind(hwnd), [&](ReportState& s) {
    rows = SelectedRows(s);
    if (focused) *focused = s.focused;
  });
  return rows;
}

bool UiReportIsSelected(HWND hwnd, int row) {
  bool selected = false;
  WithState(UiFind(hwnd), [&](ReportState& s) {
    selected = row >= 0 && row < static_cast<int>(s.selected.size()) && s.selected[static_cast<size_t>(row)];
  });
  return selected;
}

void UiReportSetSelection(HWND hwnd, const std::vector<int>& rows, int focused) {
  UiRef w = UiFind(hwnd);
  bool found = WithState(w, [&](ReportState& s) {
    std::fill(s.selected.begin(), s.selected.end(), 0);
    s.selectedCount = 0;
    for (int r : rows) {
      if (r < 0) continue;
      if (static_cast<size_t>(r) >= s.selected.size()) s.selected.resize(static_cast<size_t>(r) + 1, 0);
      if (!s.selected[static_cast<size_t>(r)]) ++s.selectedCount;
      s.selected[static_cast<size_t>(r)] = 1;
    }
    s.focused = focused;
  });
  if (found) PostView(w, [rows, focused](ReportView* v) { v->ShowSelection(rows, focused); });
}

void UiReportSelect(HWND hwnd, int row, bool select, bool focus) {
  UiRef w = UiFind(hwnd);
  bool found = WithState(w, [&](ReportState& s) {
    if (row < 0 || row >= static_cast<int>(s.selected.size())) return;
    // Focusing a row with selection selects it alone, as a click does.
    if (focus && select) {
      std::fill(s.selected.begin(), s.selected.end(), 0);
      s.selectedCount = 0;
    }
    char& flag = s.selected[static_cast<size_t>(row)];
    if (static_cast<bool>(flag) != select) s.selectedCount += select ? 1 : -1;
    flag = select ? 1 : 0;
    if (focus) s.focused = row;
  });
  if (!found) return;
  PostView(w, [row, select, focus](ReportView* v) {
    v->m_applying = true;
    QModelIndex index = v->model()->index(row, 0);
    auto flags = QItemSelectionModel::Rows | (select ? QItemSelectionModel::Select : QItemSelectionModel::Deselect);
    if (focus) v->selectionModel()->setCurrentIndex(index, flags | (select ? QItemSelectionModel::Clear : QItemSelectionModel::NoUpdate));
    else v->selectionModel()->select(index, flags);
    v->m_applying = false;
  });
}

int UiReportTopRow(HWND hwnd, int setTop) {
  UiRef w = UiFind(hwnd);
  int top = -1;
  WithState(w, [&](ReportState& s) {
    if (setTop >= 0 && setTop < static_cast<int>(s.selected.size())) s.geometry.topRow = setTop;
    top = s.geometry.topRow;
  });
  if (setTop >= 0) {
    PostView(w, [setTop](ReportView* v) {
      if (setTop < v->model()->rowCount()) v->scrollTo(v->model()->index(setTop, 0), QAbstractItemView::PositionAtTop);
    });
  }
  return top;
}

void UiReportEnsureVisible(HWND hwnd, int row) {
  PostView(UiFind(hwnd), [row](ReportView* v) { v->scrollTo(v->model()->index(row, 0)); });
}

// Computed from the geometry the face last reported: the rows in sight with their heights
// (or rows of one height from the top row before the face said where they are), sections
// where the header has them (the frozen columns over the left edge), the header and the
// group-by box above the rows (negative y).
int UiReportHitArea(HWND hwnd, POINT pt, int* row, int* column, RECT* cell, bool atPress) {
  int area = 0;
  *row = -1;
  if (column) *column = -1;
  WithState(UiFind(hwnd), [&](ReportState& s) {
    bool pressed = atPress && pt.x == s.pressedAt.x && pt.y == s.pressedAt.y;
    const ReportGeometry& g = pressed ? s.pressed : s.geometry;
    const auto& spans = pt.x < g.frozenWidth ? g.frozenSpans : g.spans;
    auto columnAt = [&](int top, int height) {
      for (size_t c = 0; c < spans.size(); ++c) {
        auto [x, width] = spans[c];
        if (width <= 0 || pt.x < x || pt.x >= x + width) continue;
        if (column) *column = static_cast<int>(c);
        if (cell) *cell = {x, top, x + width, top + height};
        return;
      }
    };
    if (pt.y < 0) {
      if (pt.y >= -g.headerHeight) {
        area = 1;
        columnAt(-g.headerHeight, g.headerHeight);
      } else if (pt.y >= -(g.headerHeight + g.groupBoxHeight)) {
        area = 2;
      }
      return;
    }
    if (pt.x < 0 || g.rowHeight <= 0) return;
    int r = -1, top = 0;
    if (g.rowTops.empty()) {
      r = g.topRow + pt.y / g.rowHeight;
      top = (r - g.topRow) * g.rowHeight;
    } else {
      for (size_t k = 0; k < g.rowTops.size(); ++k) {
        if (pt.y < g.rowTops[k].first || pt.y >= g.rowTops[k].first + g.rowTops[k].second) continue;
        r = g.topRow + static_cast<int>(k);
        top = g.rowTops[k].first;
        break;
      }
    }
    if (r < 0 || r >= static_cast<int>(s.selected.size())) return;
    *row = r;
    area = pt.y - top < g.rowHeight ? 3 : 4;
    columnAt(top, g.rowHeight);
  });
  return area;
}

int UiReportHitTest(HWND hwnd, POINT pt, int* column, RECT* cell) {
  int row = -1;
  int area = UiReportHitArea(hwnd, pt, &row, column, cell);
  return area == 3 || area == 4 ? row : -1;
}

SIZE UiReportCellSize(HWND hwnd, int column) {
  SIZE size{0, 0};
  WithState(UiFind(hwnd), [&](ReportState& s) {
    const ReportGeometry& g = s.geometry;
    if (column >= 0 && column < static_cast<int>(g.spans.size())) size.cx = g.spans[static_cast<size_t>(column)].second;
    size.cy = g.rowHeight > 0 ? g.rowHeight : 20;
  });
  return size;
}

std::vector<ReportEdit> UiReportTakeEdits(HWND hwnd) {
  std::vector<ReportEdit> edits;
  WithState(UiFind(hwnd), [&](ReportState& s) { edits.swap(s.edits); });
  return edits;
}

void UiReportEdit(HWND hwnd, int row, int column) {
  PostView(UiFind(hwnd), [row, column](ReportView* v) {
    QModelIndex index = v->model()->index(row, column);
    if (!index.isValid()) return;
    v->scrollTo(index);
    v->edit(index);
  });
}

void UiReportSetMultipleSelection(HWND hwnd, bool multiple) {
  PostView(UiFind(hwnd), [multiple](ReportView* v) {
    v->setSelectionMode(multiple ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
  });
}

std::vector<int> UiReportSectionOrder(HWND hwnd) {
  std::vector<int> order;
  WithState(UiFind(hwnd), [&](ReportState& s) { order = s.sectionOrder; });
  return order;
}
