// The list view's report view over a QTableView. The rows live on the owner's side
// (ListViewState); the face's model keeps only the number of rows and columns it was told
// of and reads the texts it shows from that state under the record's lock.
//
// Custom drawing runs on the owner's thread: after a change (or the seller's scrolling) the
// list paints, asking its parent with NM_CUSTOMDRAW about the rows on screen, into a picture
// through the GDI surface; the cells the parent drew itself and the colours it asked for go
// to the face, whose delegate shows them in place of its own drawing.
#include <QtCore/QAbstractTableModel>
#include <QtCore/QSignalBlocker>
#include <QtGui/QPainter>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QStyledItemDelegate>
#include <QtWidgets/QTableView>

#include <algorithm>
#include <map>
#include <vector>

#include "platform/ui/ControlFaces.h"
#include "platform/ui/FaceInternal.h"
#include "platform/ui/GdiQt.h"
#include "platform/ui/InPlaceEdit.h"
#include "platform/ui/ListCtrl.h"
#include "platform/ui/UiText.h"
#include "platform/ui/Window.h"

namespace {

// A column inserted without LVCF_WIDTH keeps the width of 80 given here. The owner's copy is the
// one hit tests and rectangles use; the model holds a second copy for the header and the alignment
// of cells.
struct LvColumn {
  QString text;
  int width = 80;
  int fmt = LVCFMT_LEFT;
};

// Index 0 of texts is the row's label, the part that label editing changes. The vector may be
// shorter than the column list, so readers check its size before they index it.
struct LvRow {
  std::vector<QString> texts;  // per column; missing ones are empty
  LPARAM data = 0;
  UINT state = 0;  // LVIS_ bits and the state image
};

// What the parent's custom drawing made of one cell: its own picture, or colours for the
// default drawing (invalid: the default).
struct CellPaint {
  QImage picture;
  QColor text, back;
};
using CellPaints = std::map<std::pair<int, int>, CellPaint>;  // (row, column)

// Both threads use this state, so the record's mutex guards it. The owner writes columns, rows and
// styles; the face writes back what only it can measure, namely the top row, row height, view size
// and widths dragged in the header. Hit tests and cell rectangles are worked out from these
// numbers without asking the GUI thread.
struct ListViewState : ControlState {
  std::vector<LvColumn> columns;
  std::vector<LvRow> rows;
  DWORD exStyle = 0;
  int top = 0;
  int rowHeight = 20;
  int viewWidth = 0;
  int viewHeight = 0;
  // The owner's thread only.
  UiLabelEditor editor;
  // Set while a WM_PAINT is waiting in the queue, so that a burst of changes leads to one paint.
  bool paintPosted = false;
  bool customDrawn = false;  // the face shows cells of the parent's drawing
  bool pressed = false;      // the left button went down on a row and is still held
  bool dragSent = false;
  POINT pressPoint{};
  int pressItem = -1;
};

// Hands out a reference into the shared record, so a caller holds the record's mutex for as long
// as it uses the fields. The label editor is the exception, because only the owner's thread
// touches it.
ListViewState& LvState(UiWindow* w) { return UiControlState<ListViewState>(w); }

// What the face posts to the list as UIM_CONTROLEVENT (wParam), with the row in lParam.
enum : WPARAM { kUserSelect = 1, kUserDeselect = 2, kUserFocus = 3, kUserCheck = 4, kUserUncheck = 5, kUserScrolled = 6 };

// The state image number sits in bits 12 to 15: image 1 gives 0x1000 for an empty box and image 2
// gives 0x2000 for a ticked one. A row with neither has no box state yet.
constexpr UINT kUnchecked = INDEXTOSTATEIMAGEMASK(1);
constexpr UINT kChecked = INDEXTOSTATEIMAGEMASK(2);

// Row numbers come from callers and from posted events, and rows may have been deleted since the
// number was taken, so it is tested under the same lock as the access that follows.
bool InRange(const ListViewState& s, int row) { return row >= 0 && row < static_cast<int>(s.rows.size()); }

// Only the two low bits choose the alignment; other format bits are ignored, and the unused value
// 3 falls back to left.
Qt::Alignment AlignmentOf(int fmt) {
  switch (fmt & 3) {
    case LVCFMT_RIGHT: return Qt::AlignRight | Qt::AlignVCenter;
    case LVCFMT_CENTER: return Qt::AlignHCenter | Qt::AlignVCenter;
    default: return Qt::AlignLeft | Qt::AlignVCenter;
  }
}

// Row and column counts change only when a posted change arrives, while texts and check states are
// read live from the owner's rows. The two can differ for a moment: after the owner deletes one of
// ten rows, the view may still ask for row 9 until RemoveRows runs, and data answers that with an
// empty value.
class ListModel : public QAbstractTableModel {
 public:
  explicit ListModel(const UiRef& w) : m_w(w) {}

  // A valid parent means the view asks for children of a cell. The table is flat, so the answer is
  // 0.
  int rowCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : m_rows; }
  int columnCount(const QModelIndex& parent) const override {
    return parent.isValid() ? 0 : static_cast<int>(m_columns.size());
  }
  QVariant headerData(int section, Qt::Orientation o, int role) const override {
    if (o != Qt::Horizontal || section < 0 || section >= static_cast<int>(m_columns.size())) return QVariant();
    if (role == Qt::DisplayRole) return m_columns[static_cast<size_t>(section)].text;
    if (role == Qt::TextAlignmentRole) return QVariant::fromValue(AlignmentOf(m_columns[static_cast<size_t>(section)].fmt));
    return QVariant();
  }
  QVariant data(const QModelIndex& index, int role) const override {
    int row = index.row(), column = index.column();
    // Alignment comes from the model's own column copy, so it is answered before the lock is
    // taken.
    if (role == Qt::TextAlignmentRole && column < static_cast<int>(m_columns.size()))
      return QVariant::fromValue(AlignmentOf(m_columns[static_cast<size_t>(column)].fmt));
    if (role != Qt::DisplayRole && role != Qt::CheckStateRole) return QVariant();
    std::lock_guard<std::mutex> lock(m_w->m);
    ListViewState& s = LvState(m_w.get());
    if (!InRange(s, row)) return QVariant();
    const LvRow& r = s.rows[static_cast<size_t>(row)];
    if (role == Qt::CheckStateRole) {
      // An invalid value tells the view to draw no box at all, which is how the boxes stay off
      // until LVS_EX_CHECKBOXES is set, although flags marks column 0 as checkable.
      if (column != 0 || !(s.exStyle & LVS_EX_CHECKBOXES)) return QVariant();
      return (r.state & LVIS_STATEIMAGEMASK) == kChecked ? Qt::Checked : Qt::Unchecked;
    }
    // A row with fewer texts than columns shows blanks in the rest.
    return static_cast<size_t>(column) < r.texts.size() ? r.texts[static_cast<size_t>(column)] : QString();
  }
  Qt::ItemFlags flags(const QModelIndex& index) const override {
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (index.column() == 0) f |= Qt::ItemIsUserCheckable;
    return f;
  }
  // The seller ticked a box: the owner changes the state and tells the parent.
  bool setData(const QModelIndex& index, const QVariant& value, int role) override {
    if (role != Qt::CheckStateRole || index.column() != 0) return false;
    bool on = value.toInt() == Qt::Checked;
    // The model stores nothing itself. The tick shows once the owner has handled the event in
    // ChangeState and PostRowChanged has made the view read the row again.
    PostMessage(m_w->hwnd, UIM_CONTROLEVENT, on ? kUserCheck : kUserUncheck, index.row());
    return true;
  }

  void InsertRows(int at, int count) {
    // Qt takes an inclusive range, so one row at 3 is announced as 3 to 3. The count must change
    // between the begin and end calls, since the view compares its layout across them.
    beginInsertRows(QModelIndex(), at, at + count - 1);
    m_rows += count;
    endInsertRows();
  }
  void RemoveRows(int at, int count) {
    // Clearing an empty list arrives here with count 0, which would announce the range 0 to -1;
    // such a call is dropped, as is a range that reaches past the known rows.
    if (count <= 0 || at < 0 || at + count > m_rows) return;
    beginRemoveRows(QModelIndex(), at, at + count - 1);
    m_rows -= count;
    endRemoveRows();
  }
  void Reset(int rows, std::vector<LvColumn> columns) {
    beginResetModel();
    m_rows = rows;
    m_columns = std::move(columns);
    endResetModel();
  }
  void RowChanged(int row) {
    // A negative row stands for all rows, matching the item -1 that ChangeState accepts.
    if (row < 0) {
      if (m_rows > 0) emit dataChanged(index(0, 0), index(m_rows - 1, columnCount(QModelIndex()) - 1));
      return;
    }
    if (row < m_rows) emit dataChanged(index(row, 0), index(row, columnCount(QModelIndex()) - 1));
  }
  const std::vector<LvColumn>& Columns() const { return m_columns; }

 private:
  UiRef m_w;
  int m_rows = 0;
  std::vector<LvColumn> m_columns;
};

// Draws the cells the parent's custom drawing took over: its picture, or the default drawing
// in its colours.
class CellDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  void SetPaints(CellPaints paints) { m_paints = std::move(paints); }
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    // Most lists have no cells drawn by the parent, so an empty map skips the search.
    auto it = m_paints.empty() ? m_paints.end() : m_paints.find({index.row(), index.column()});
    if (it == m_paints.end()) return QStyledItemDelegate::paint(painter, option, index);
    const CellPaint& cell = it->second;
    if (!cell.picture.isNull()) {
      // The picture replaces the cell completely, including the selection highlight, so the parent
      // has to draw the selected look itself.
      painter->drawImage(option.rect.topLeft(), cell.picture);
      return;
    }
    QStyleOptionViewItem o(option);
    if (cell.back.isValid()) painter->fillRect(o.rect, cell.back);
    if (cell.text.isValid()) {
      // Both palette roles get the colour, otherwise the text would switch back to the default
      // colour as soon as the row is selected.
      o.palette.setColor(QPalette::Text, cell.text);
      o.palette.setColor(QPalette::HighlightedText, cell.text);
    }
    QStyledItemDelegate::paint(painter, o, index);
  }

 private:
  CellPaints m_paints;
};

class ListFace : public QTableView {
 public:
  ListFace(const UiRef& w, QWidget* parent, LONG style) : QTableView(parent), m_hwnd(w->hwnd), m_model(new ListModel(w)) {
    // The model has to be set first: setModel creates the selection model that the connections
    // below attach to.
    setModel(m_model);
    m_cells = new CellDelegate(this);
    setItemDelegate(m_cells);
    verticalHeader()->hide();
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setSectionsClickable(!(style & LVS_NOSORTHEADER));
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode((style & LVS_SINGLESEL) ? QAbstractItemView::SingleSelection : QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setShowGrid(false);
    setWordWrap(false);
    // Scrolling by whole items makes the scroll bar's value a row number, which the valueChanged
    // handler stores directly as the top row.
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    int rowHeight = fontMetrics().height() + 6;
    verticalHeader()->setDefaultSectionSize(rowHeight);
    verticalHeader()->setMinimumSectionSize(rowHeight);
    HWND hwnd = m_hwnd;
    // The height depends on the face's font, so it is measured here and handed to the owner's
    // state, where HitTest and CellRect divide and multiply by it.
    UiUserChanged(hwnd, 0, [rowHeight](UiWindow* rec) { LvState(rec).rowHeight = rowHeight; });
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this](const QItemSelection& selected, const QItemSelection& deselected) {
              // While the face applies the owner's state, the signals it causes are not the user's
              // doing. Posting them back would send the owner its own change again.
              if (m_applying) return;
              // Rows are selected whole, so a row of four columns yields four indexes; taking
              // column 0 alone posts one event for it. Deselected rows go first, so moving from
              // row 2 to row 5 reports 2 as dropped before 5 is taken.
              for (const QModelIndex& i : deselected.indexes())
                if (i.column() == 0) PostMessage(m_hwnd, UIM_CONTROLEVENT, kUserDeselect, i.row());
              for (const QModelIndex& i : selected.indexes())
                if (i.column() == 0) PostMessage(m_hwnd, UIM_CONTROLEVENT, kUserSelect, i.row());
            });
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex& now) {
      if (!m_applying && now.isValid()) PostMessage(m_hwnd, UIM_CONTROLEVENT, kUserFocus, now.row());
    });
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [hwnd](int top) {
      UiUserChanged(hwnd, kUserScrolled, [top](UiWindow* rec) { LvState(rec).top = top; });
    });
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this](int section, int, int width) {
      if (m_applying) return;
      // The new width is stored for hit tests, and the scrolled code makes the list paint again,
      // because pictures cut for the old width no longer fit.
      UiUserChanged(m_hwnd, kUserScrolled, [section, width](UiWindow* rec) {
        ListViewState& s = LvState(rec);
        if (section < static_cast<int>(s.columns.size())) s.columns[static_cast<size_t>(section)].width = width;
      });
    });
  }

  ListModel* Model() const { return m_model; }

  void ShowCellPaints(CellPaints paints) {
    // The new set replaces the old one entirely, so a cell missing from it returns to the default
    // drawing.
    m_cells->SetPaints(std::move(paints));
    viewport()->update();
  }

  void ShowColumns(int rows, std::vector<LvColumn> columns) {
    // Resizing a section emits sectionResized, which the guard keeps from being taken for a drag
    // in the header.
    m_applying = true;
    // The columns are passed as a copy, since their widths are still read in the next line.
    m_model->Reset(rows, columns);
    for (size_t c = 0; c < columns.size(); ++c) horizontalHeader()->resizeSection(static_cast<int>(c), columns[c].width);
    m_applying = false;
  }

  // The selection and focus as the owner keeps them.
  void ShowSelection(const std::vector<int>& selected, int focused) {
    // The owner's list replaces whatever the view had selected. Rows beyond the model's count are
    // left out, and NoUpdate moves the focus without touching the selection just made. A focused
    // value of -1 leaves the current row where it was.
    m_applying = true;
    QItemSelection all;
    int last = m_model->columnCount(QModelIndex()) - 1;
    for (int r : selected)
      if (r < m_model->rowCount(QModelIndex()) && last >= 0) all.select(m_model->index(r, 0), m_model->index(r, last));
    selectionModel()->select(all, QItemSelectionModel::ClearAndSelect);
    if (focused >= 0 && focused < m_model->rowCount(QModelIndex()))
      selectionModel()->setCurrentIndex(m_model->index(focused, 0), QItemSelectionModel::NoUpdate);
    m_applying = false;
  }

 protected:
  void resizeEvent(QResizeEvent* e) override {
    QTableView::resizeEvent(e);
    // The viewport leaves out the header and scroll bars, so its size is the client area in which
    // the owner counts rows and custom drawing makes its picture.
    QSize view = viewport()->size();
    UiUserChanged(m_hwnd, kUserScrolled, [view](UiWindow* rec) {
      LvState(rec).viewWidth = view.width();
      LvState(rec).viewHeight = view.height();
    });
  }

 private:
  HWND m_hwnd;
  ListModel* m_model;
  CellDelegate* m_cells;
  bool m_applying = false;
};

// The list paints once after changes (on its own thread): its parent's custom drawing.
void Repaint(const UiRef& w) {
  {
    std::lock_guard<std::mutex> lock(w->m);
    ListViewState& s = LvState(w.get());
    // Inserting a hundred rows before the queue is read posts one WM_PAINT. CustomDraw clears the
    // flag when it starts, which lets later changes post the next.
    if (s.paintPosted) return;
    s.paintPosted = true;
  }
  PostMessage(w->hwnd, WM_PAINT, 0, 0);
}

// Every change the face is told of is one the list paints again (owner's thread).
void OnFace(const UiRef& w, std::function<void(ListFace*)> fn) {
  // The function runs later on the GUI thread, so callers capture copies of numbers and vectors,
  // not references into the state.
  UiPostFace(w, [fn = std::move(fn)](QWidget* face) { fn(static_cast<ListFace*>(face)); });
  Repaint(w);
}

// Sends the complete selection and not the difference, so the face ends up right whatever the user
// has clicked in the meantime.
void PostSelection(const UiRef& w) {
  std::vector<int> selected;
  int focused = -1;
  {
    std::lock_guard<std::mutex> lock(w->m);
    ListViewState& s = LvState(w.get());
    for (size_t i = 0; i < s.rows.size(); ++i) {
      if (s.rows[i].state & LVIS_SELECTED) selected.push_back(static_cast<int>(i));
      if (s.rows[i].state & LVIS_FOCUSED) focused = static_cast<int>(i);
    }
  }
  OnFace(w, [selected, focused](ListFace* f) { f->ShowSelection(selected, focused); });
}

// Columns and row count are read under one lock so that the reset model gets a matching pair.
void PostColumns(const UiRef& w) {
  std::vector<LvColumn> columns;
  int rows;
  {
    std::lock_guard<std::mutex> lock(w->m);
    columns = LvState(w.get()).columns;
    rows = static_cast<int>(LvState(w.get()).rows.size());
  }
  OnFace(w, [rows, columns](ListFace* f) { f->ShowColumns(rows, columns); });
}

void PostRowChanged(const UiRef& w, int row) {
  OnFace(w, [row](ListFace* f) { f->Model()->RowChanged(row); });
}

// The parent runs its handler before this returns, and that handler may well ask the list for
// texts or states. Those messages take the record's mutex, so the caller must not hold it here. A
// list without a parent sends nothing.
void SendItemChanged(HWND hwnd, int item, UINT oldState, UINT newState, LPARAM data) {
  NMLISTVIEW nm{};
  nm.hdr = {hwnd, static_cast<UINT_PTR>(GetDlgCtrlID(hwnd)), LVN_ITEMCHANGED};
  nm.iItem = item;
  nm.uOldState = oldState;
  nm.uNewState = newState;
  nm.uChanged = LVIF_STATE;
  nm.lParam = data;
  if (HWND parent = GetParent(hwnd)) SendMessage(parent, WM_NOTIFY, nm.hdr.idFrom, reinterpret_cast<LPARAM>(&nm));
}

// Changes the state bits of `mask` of one row (or all, item -1) and tells the parent of each
// row that changed. With LVS_SINGLESEL a newly selected row takes the selection alone, and
// one row at most has the focus.
void ChangeState(const UiRef& w, int item, UINT state, UINT mask) {
  struct Change {
    int row;
    UINT before, after;
    LPARAM data;
  };
  std::vector<Change> changes;
  bool single = (UiStyleOf(w->hwnd) & LVS_SINGLESEL) != 0;
  {
    std::lock_guard<std::mutex> lock(w->m);
    ListViewState& s = LvState(w.get());
    // Bits outside the mask survive: state 0x1001 with bits 0x2000 and mask 0xF000 becomes 0x2001,
    // so ticking a box keeps the focus. A row whose state stays the same is not recorded, so
    // setting it twice notifies once.
    auto set = [&](int r, UINT bits, UINT m) {
      LvRow& row = s.rows[static_cast<size_t>(r)];
      UINT after = (row.state & ~m) | (bits & m);
      if (after != row.state) changes.push_back({r, row.state, after, row.data});
      row.state = after;
    };
    bool taking = (mask & state & LVIS_SELECTED) && single && item >= 0;
    bool focusing = (mask & state & LVIS_FOCUSED) && item >= 0;
    // The other rows give up selection or focus before the target takes it, and the notifications
    // follow the same order.
    for (int r = 0; r < static_cast<int>(s.rows.size()); ++r) {
      if (r == item) continue;
      if (taking && (s.rows[static_cast<size_t>(r)].state & LVIS_SELECTED)) set(r, 0, LVIS_SELECTED);
      if (focusing && (s.rows[static_cast<size_t>(r)].state & LVIS_FOCUSED)) set(r, 0, LVIS_FOCUSED);
    }
    if (item < 0) {
      for (int r = 0; r < static_cast<int>(s.rows.size()); ++r) set(r, state, mask);
    } else if (InRange(s, item)) {
      set(item, state, mask);
    }
  }
  // Notifications wait until the lock is released and work on copied values, so the parent may
  // query or even delete rows while it handles them.
  for (const Change& c : changes) SendItemChanged(w->hwnd, c.row, c.before, c.after, c.data);
  // PostSelection reads the rows afresh after the notifications, so a selection the parent changed
  // in its handler is included.
  if (mask & (LVIS_SELECTED | LVIS_FOCUSED)) PostSelection(w);
  if (mask & LVIS_STATEIMAGEMASK) PostRowChanged(w, item);
}

// Adds the column to the list and shifts the texts of existing rows to keep them under their
// headings. The position is clamped, so asking for 10 in a list of three columns appends at 3, and
// the index really used is returned.
LRESULT InsertColumn(const UiRef& w, int at, const LVCOLUMN* col) {
  if (!col) return -1;
  LvColumn c;
  if (col->mask & LVCF_TEXT) c.text = UiQString(col->pszText);
  if (col->mask & LVCF_WIDTH) c.width = col->cx;
  if (col->mask & LVCF_FMT) c.fmt = col->fmt;
  {
    std::lock_guard<std::mutex> lock(w->m);
    ListViewState& s = LvState(w.get());
    at = std::clamp(at, 0, static_cast<int>(s.columns.size()));
    s.columns.insert(s.columns.begin() + at, c);
    // With texts A, B and a new column at 1, the row becomes A, blank, B. A row too short to reach
    // the new column needs nothing, because missing texts already read as blank.
    for (LvRow& r : s.rows)
      if (static_cast<size_t>(at) <= r.texts.size()) r.texts.insert(r.texts.begin() + at, QString());
  }
  PostColumns(w);
  return at;
}

void RowsMoved(const UiRef& w, int at, int delta);

// Stores the row, tells the face, moves a running label edit, and applies an initial state last.
// The returned index is the clamped one, so a very large iItem appends.
LRESULT InsertItem(const UiRef& w, const LVITEM* item) {
  if (!item) return -1;
  LvRow row;
  if (item->mask & LVIF_TEXT) row.texts.push_back(UiQString(item->pszText));
  if (item->mask & LVIF_PARAM) row.data = item->lParam;
  int at;
  {
    std::lock_guard<std::mutex> lock(w->m);
    ListViewState& s = LvState(w.get());
    // At least one slot is kept, so a row has a label even before the first column exists.
    row.texts.resize(std::max<size_t>(1, s.columns.size()));
    if (s.exStyle & LVS_EX_CHECKBOXES) row.state = kUnchecked;
    at = std::clamp(item->iItem, 0, static_cast<int>(s.rows.size()));
    s.rows.insert(s.rows.begin() + at, std::move(row));
  }
  // The face must know of the row before ChangeState posts a selection containing it;
  // ShowSelection drops rows beyond the model's count.
  OnFace(w, [at](ListFace* f) { f->Model()->InsertRows(at, 1); });
  RowsMoved(w, at, 1);
  // Going through ChangeState gives an initial selection the single-selection rule and the
  // parent's notification, just as a later change would.
  if ((item->mask & LVIF_STATE) && item->stateMask) ChangeState(w, at, item->state, item->stateMask);
  return at;
}

LRESULT SetItemText(const UiRef& w, int row, const LVITEM* item) {
  if (!item) return FALSE;
  QString text = UiQString(item->pszText);
  {
    std::lock_guard<std::mutex> lock(w->m);
    ListViewState& s = LvState(w.get());
    // Sub-item 0 is accepted in a list without columns, matching the one slot InsertItem keeps;
    // any other must name an existing column.
    if (!InRange(s, row) || item->iSubItem < 0 || item->iSubItem >= std::max<int>(1, static_cast<int>(s.columns.size())))
      return FALSE;
    std::vector<QString>& texts = s.rows[static_cast<size_t>(row)].texts;
    if (texts.size() <= static_cast<size_t>(item->iSubItem)) texts.resize(static_cast<size_t>(item->iSubItem) + 1);
    texts[static_cast<size_t>(item->iSubItem)] = text;
  }
  PostRowChanged(w, row);
  return TRUE;
}

// An unknown row returns 0 and leaves the caller's buffer as it was, while a sub-item without text
// copies an empty string. The text is taken out under the lock and written to the caller's buffer
// after it.
LRESULT GetItemText(const UiRef& w, int row, LVITEM* item) {
  if (!item) return 0;
  CString text;
  {
    std::lock_guard<std::mutex> lock(w->m);
    ListViewState& s = LvState(w.get());
    if (!InRange(s, row)) return 0;
    const std::vector<QString>& texts = s.rows[static_cast<size_t>(row)].texts;
    if (item->iSubItem >= 0 && static_cast<size_t>(item->iSubItem) < texts.size())
      text = UiGbk(texts[static_cast<size_t>(item->iSubItem)]);
  }
  return UiCopyText(text, item->pszText, item->cchTextMax);
}

// The rectangle of a row's cell (column -1: the whole row) in client coordinates.
bool CellRect(const ListViewState& s, int row, int column, RECT* r) {
  if (!InRange(s, row) || column >= static_cast<int>(std::max<size_t>(1, s.columns.size()))) return false;
  // With widths 100, 60 and 80, column 1 adds the first width to left and stops with width 60,
  // giving 100 to 160. For the whole row, left stays 0 and the widths add up to 240.
  int left = 0, width = 0;
  for (int c = 0; c < static_cast<int>(s.columns.size()); ++c) {
    if (column >= 0 && c == column) {
      width = s.columns[static_cast<size_t>(c)].width;
      break;
    }
    left += column >= 0 ? s.columns[static_cast<size_t>(c)].width : 0;
    if (column < 0) width += s.columns[static_cast<size_t>(c)].width;
  }
  if (column < 0) left = 0;
  // Rows count from the top one shown: row 5 with top 3 and height 20 spans 40 to 60. A row
  // scrolled off above gets a negative top, yet the call still succeeds.
  int top = (row - s.top) * s.rowHeight;
  *r = RECT{left, top, left + width, top + s.rowHeight};
  return true;
}

int HitTest(const ListViewState& s, LVHITTESTINFO* info) {
  // The result starts as a miss, so each early return leaves a complete answer in the structure.
  info->iItem = -1;
  info->iSubItem = -1;
  info->flags = LVHT_NOWHERE;
  if (info->pt.y < 0) {
    info->flags = LVHT_ABOVE;
    return -1;
  }
  // With top 3 and height 20, y 45 lies two rows down and gives row 5. The lower bound of 1
  // prevents a division by zero.
  int row = s.top + info->pt.y / std::max(1, s.rowHeight);
  if (row >= static_cast<int>(s.rows.size())) {
    info->flags = LVHT_NOWHERE;
    return -1;
  }
  int x = 0;
  for (int c = 0; c < static_cast<int>(s.columns.size()); ++c) {
    int width = s.columns[static_cast<size_t>(c)].width;
    // Each column owns its left edge but not its right one: with widths 100 and 60, x 100 belongs
    // to column 1. A point to the right of the last column is a miss, even level with a row.
    if (info->pt.x >= x && info->pt.x < x + width) {
      info->iItem = row;
      info->iSubItem = c;
      info->flags = LVHT_ONITEMLABEL;
      return row;
    }
    x += width;
  }
  return -1;
}

void SendClick(HWND hwnd, UINT code, LPARAM point) {
  UiRef w = UiFind(hwnd);
  if (!w) return;
  LVHITTESTINFO info{};
  // The halves are read as signed shorts, so 0xFFFF means -1, a point just outside the client
  // area, and not 65535.
  info.pt = POINT{static_cast<short>(LOWORD(point)), static_cast<short>(HIWORD(point))};
  {
    std::lock_guard<std::mutex> lock(w->m);
    HitTest(LvState(w.get()), &info);
  }
  NMITEMACTIVATE nm{};
  nm.hdr = {hwnd, static_cast<UINT_PTR>(GetDlgCtrlID(hwnd)), code};
  // A click beside the rows is still reported, with -1 for item and sub-item, so the parent can
  // tell it from a click on a row.
  nm.iItem = info.iItem;
  nm.iSubItem = info.iSubItem;
  nm.ptAction = info.pt;
  if (HWND parent = GetParent(hwnd)) SendMessage(parent, WM_NOTIFY, nm.hdr.idFrom, reinterpret_cast<LPARAM>(&nm));
}

// --- custom drawing (the owner's thread) ----------------------------------------------------

struct PaintView {
  int top = 0, rows = 0, rowHeight = 20, width = 0, height = 0;
  std::vector<int> widths;
  HFONT font = nullptr;
};

PaintView ViewOf(const UiRef& w) {
  PaintView v;
  std::lock_guard<std::mutex> lock(w->m);
  ListViewState& s = LvState(w.get());
  v.top = s.top;
  v.rowHeight = std::max(1, s.rowHeight);
  v.width = s.viewWidth;
  v.height = s.viewHeight;
  for (const LvColumn& c : s.columns) v.widths.push_back(c.width);
  // One more row than fits whole is counted, for the one cut off at the bottom: height 110 with
  // rows of 20 gives 6. The clamp then limits this to what exists, so 8 rows with top 5 leave 3.
  int shown = v.height / v.rowHeight + 1;
  v.rows = std::clamp(static_cast<int>(s.rows.size()) - v.top, 0, shown);
  v.font = w->font;
  return v;
}

// An invalid QColor is how the delegate is told to keep its own colour, so both "no colour" values
// map to it.
QColor ColourOf(COLORREF c) { return c == CLR_DEFAULT || c == CLR_NONE ? QColor() : GdiColor(c); }

// One NM_CUSTOMDRAW question; the colours stay in `cd` for the answer.
DWORD AskParent(HWND hwnd, NMLVCUSTOMDRAW* cd, DWORD stage, const RECT& rc, int subItem) {
  cd->nmcd.dwDrawStage = stage;
  cd->nmcd.rc = rc;
  cd->iSubItem = subItem;
  // Colours are reset before each question, so what the parent chose for one cell does not carry
  // over to the next.
  cd->clrText = CLR_DEFAULT;
  cd->clrTextBk = CLR_DEFAULT;
  return static_cast<DWORD>(UiSendNotify(hwnd, &cd->nmcd.hdr));
}

// The cell `rc` after the parent's answer: its own picture (CDRF_SKIPDEFAULT), or colours.
void TakeCell(CellPaints* out, const QImage& canvas, int row, int column, const RECT& rc, DWORD answer,
              const NMLVCUSTOMDRAW& cd) {
  CellPaint cell;
  // A skipped default wins when both answer bits are set, because the parent's drawing already
  // contains its colours.
  if (answer & CDRF_SKIPDEFAULT) {
    // The area is copied out, so the picture no longer depends on the shared canvas.
    cell.picture = canvas.copy(QRect(rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top));
  } else if (answer & CDRF_NEWFONT) {
    cell.text = ColourOf(cd.clrText);
    cell.back = ColourOf(cd.clrTextBk);
    // Default colours for both need no entry, which keeps the map empty for a parent that changes
    // nothing.
    if (!cell.text.isValid() && !cell.back.isValid()) return;
  } else {
    return;
  }
  (*out)[{row, column}] = std::move(cell);
}

// Paints the rows on screen with the parent: CDDS_PREPAINT for the list, then, as the parent
// asks, each row (CDDS_ITEMPREPAINT) and each of its cells (with CDDS_SUBITEM). What the parent
// draws lands in a picture of the client area in client coordinates.
void CustomDraw(const UiRef& w) {
  HWND hwnd = w->hwnd;
  {
    std::lock_guard<std::mutex> lock(w->m);
    // Cleared before the parent is asked: a change its handler makes to the list can then post
    // another paint, where a flag still set would swallow it.
    LvState(w.get()).paintPosted = false;
  }
  PaintView v = ViewOf(w);
  // Before the first resize the view is 0 by 0, and an image of that size is null and cannot be
  // drawn on.
  QImage canvas(std::max(1, v.width), std::max(1, v.height), QImage::Format_ARGB32_Premultiplied);
  canvas.fill(Qt::white);
  HDC dc = GdiDcForImage(&canvas);
  if (v.font) SelectObject(dc, v.font);
  NMLVCUSTOMDRAW cd{};
  cd.nmcd.hdr = {hwnd, static_cast<UINT_PTR>(GetDlgCtrlID(hwnd)), NM_CUSTOMDRAW};
  cd.nmcd.hdc = dc;
  CellPaints cells;
  DWORD listAnswer = AskParent(hwnd, &cd, CDDS_PREPAINT, RECT{0, 0, v.width, v.height}, 0);
  // Unless the parent answers the first question with CDRF_NOTIFYITEMDRAW, no row is asked about
  // and the map stays empty.
  for (int i = 0; (listAnswer & CDRF_NOTIFYITEMDRAW) && i < v.rows; ++i) {
    int row = v.top + i;
    // Rectangles count from the top of the view while the item number counts from the start of the
    // list: with top 3 and height 20, i = 2 asks about row 5 at 40 to 60.
    RECT rowRect{0, i * v.rowHeight, 0, (i + 1) * v.rowHeight};
    for (int width : v.widths) rowRect.right += width;
    {
      std::lock_guard<std::mutex> lock(w->m);
      ListViewState& s = LvState(w.get());
      // The lock is free during each question, so the parent may have deleted rows since the view
      // was copied; the loop ends once the row is gone.
      if (!InRange(s, row)) break;
      const LvRow& r = s.rows[static_cast<size_t>(row)];
      cd.nmcd.uItemState = ((r.state & LVIS_SELECTED) ? CDIS_SELECTED : 0) | ((r.state & LVIS_FOCUSED) ? CDIS_FOCUS : 0);
      cd.nmcd.lItemlParam = r.data;
    }
    cd.nmcd.dwItemSpec = static_cast<DWORD_PTR>(row);
    DWORD rowAnswer = AskParent(hwnd, &cd, CDDS_ITEMPREPAINT, rowRect, 0);
    NMLVCUSTOMDRAW rowColours = cd;
    RECT cell = rowRect;
    cell.right = cell.left;
    // The delegate paints cell by cell, so even an answer for the whole row is split: widths 100
    // and 60 cut it at 0 to 100 and 100 to 160. With CDRF_NOTIFYSUBITEMDRAW each cell is asked
    // about instead and follows its own answer.
    for (int c = 0; c < static_cast<int>(v.widths.size()); ++c) {
      cell.left = cell.right;
      cell.right += v.widths[static_cast<size_t>(c)];
      if (rowAnswer & CDRF_NOTIFYSUBITEMDRAW) {
        DWORD answer = AskParent(hwnd, &cd, CDDS_ITEMPREPAINT | CDDS_SUBITEM, cell, c);
        TakeCell(&cells, canvas, row, c, cell, answer, cd);
      } else {
        TakeCell(&cells, canvas, row, c, cell, rowAnswer, rowColours);
      }
    }
  }
  // The DC draws into the canvas, so it is released while the canvas still exists.
  DeleteDC(dc);
  bool drawn = !cells.empty();
  {
    std::lock_guard<std::mutex> lock(w->m);
    ListViewState& s = LvState(w.get());
    // When the parent stops drawing, one empty map is still sent so that the face drops the old
    // cells; after that, paints without custom cells post nothing.
    if (!drawn && !s.customDrawn) return;  // nothing to tell the face
    s.customDrawn = drawn;
  }
  UiPostFace(w, [cells = std::move(cells)](QWidget* face) mutable {
    static_cast<ListFace*>(face)->ShowCellPaints(std::move(cells));
  });
}

// --- label editing (the owner's thread) ---------------------------------------------------

UiLabelEditor& ListLabelEditorOf(const UiRef& w) {
  std::lock_guard<std::mutex> lock(w->m);
  return LvState(w.get()).editor;
}

BOOL NotifyLabel(HWND hwnd, UINT code, int row, LPSTR text) {
  NMLVDISPINFO nm{};
  nm.hdr = {hwnd, static_cast<UINT_PTR>(GetDlgCtrlID(hwnd)), code};
  nm.item.mask = LVIF_TEXT | LVIF_PARAM;
  nm.item.iItem = row;
  nm.item.pszText = text;
  // The size includes the terminator, so "abc" gives 4; without a text it is 0.
  nm.item.cchTextMax = text ? static_cast<int>(std::strlen(text)) + 1 : 0;
  if (UiRef w = UiFind(hwnd)) {
    // The row's data is read in a scope of its own, so the lock is gone before the parent is
    // asked. A row that no longer exists leaves lParam at 0.
    std::lock_guard<std::mutex> lock(w->m);
    ListViewState& s = LvState(w.get());
    if (InRange(s, row)) nm.item.lParam = s.rows[static_cast<size_t>(row)].data;
  }
  return UiSendNotify(hwnd, &nm.hdr) ? TRUE : FALSE;
}

void EndListEdit(const UiRef& w, BOOL keep) {
  UiLabelEditor& editor = ListLabelEditorOf(w);
  // The row is taken once and captured by both callbacks, so the parent hears of the same row that
  // receives the text.
  int row = static_cast<int>(editor.Item());
  HWND hwnd = w->hwnd;
  editor.End(
      hwnd, keep, [hwnd, row](LPSTR text) { return NotifyLabel(hwnd, LVN_ENDLABELEDIT, row, text); },
      [w, row](const CString& text) {
        LVITEM item{};
        item.pszText = const_cast<LPSTR>(text.GetString());
        // The zeroed item names sub-item 0, so the text becomes the label, and SetItemText also
        // refreshes the face.
        SetItemText(w, row, &item);
      });
}

// LVM_EDITLABEL: the row's label in an editor over its first cell; -1 ends a running edit.
LRESULT EditLabel(const UiRef& w, int row) {
  UiLabelEditor& editor = ListLabelEditorOf(w);
  // Starting on another row keeps the text of the running edit, while row -1 discards it. Only one
  // editor runs at a time, so the old one has to end first.
  if (editor.Running()) EndListEdit(w, row >= 0);
  if (row < 0 || !(UiStyleOf(w->hwnd) & LVS_EDITLABELS)) return 0;
  CString text;
  RECT label{};
  {
    std::lock_guard<std::mutex> lock(w->m);
    ListViewState& s = LvState(w.get());
    // The lock ends with this block, because Begin asks the parent through NotifyLabel, which
    // takes it again.
    if (!InRange(s, row) || !CellRect(s, row, 0, &label)) return 0;
    const std::vector<QString>& texts = s.rows[static_cast<size_t>(row)].texts;
    if (!texts.empty()) text = UiGbk(texts[0]);
  }
  HWND hwnd = w->hwnd;
  HWND edit = editor.Begin(hwnd, row, text, label,
                           [hwnd, row](LPSTR t) { return NotifyLabel(hwnd, LVN_BEGINLABELEDIT, row, t); });
  return reinterpret_cast<LRESULT>(edit);
}

// Rows inserted or deleted before the edited one move it; the edited row deleted ends the
// edit without its text.
void RowsMoved(const UiRef& w, int at, int delta) {
  UiLabelEditor& editor = ListLabelEditorOf(w);
  if (!editor.Running()) return;
  int row = static_cast<int>(editor.Item());
  // A negative delta removes the rows from at up to, but not including, at - delta. Deleting row 2
  // (delta -1) ends an edit of row 2 and moves one of row 4 to 3; inserting at 2 moves an edit of
  // row 2 to 3.
  if (delta < 0 && row >= at && row < at - delta) EndListEdit(w, FALSE);
  else if (row >= at) editor.Retarget(row + delta);
}

// --- drag start (the owner's thread) ------------------------------------------------------

void TrackPress(const UiRef& w, UINT message, WPARAM keys, LPARAM point) {
  POINT pt{static_cast<short>(LOWORD(point)), static_cast<short>(HIWORD(point))};
  NMLISTVIEW nm{};
  {
    std::lock_guard<std::mutex> lock(w->m);
    ListViewState& s = LvState(w.get());
    // The press is only remembered here; a press beside the rows leaves pressed false, so moving
    // on from it starts no drag.
    if (message == WM_LBUTTONDOWN) {
      LVHITTESTINFO info{};
      info.pt = pt;
      s.pressItem = HitTest(s, &info);
      s.pressed = s.pressItem >= 0;
      s.pressPoint = pt;
      s.dragSent = false;
      return;
    }
    // A move without the left button also clears the press, which covers a release that went to
    // another window.
    if (message == WM_LBUTTONUP || !(keys & MK_LBUTTON)) {
      s.pressed = false;
      return;
    }
    // A move with the button held beyond the drag distance starts a drag once.
    if (!s.pressed || s.dragSent || (std::abs(pt.x - s.pressPoint.x) <= 4 && std::abs(pt.y - s.pressPoint.y) <= 4))
      return;
    // Set before the parent is told, so further moves during the same press, or while its handler
    // runs, send nothing more. From a press at 10,10 a move to 14,14 is still a click; 15 in
    // either direction is a drag.
    s.dragSent = true;
    // The drag is reported with the row and point of the press, not where the pointer is now,
    // since that is what the user took hold of.
    nm.iItem = s.pressItem;
    nm.ptAction = s.pressPoint;
    if (InRange(s, s.pressItem)) nm.lParam = s.rows[static_cast<size_t>(s.pressItem)].data;
  }
  nm.hdr = {w->hwnd, static_cast<UINT_PTR>(GetDlgCtrlID(w->hwnd)), LVN_BEGINDRAG};
  UiSendNotify(w->hwnd, &nm.hdr);
}

// User actions take the same ChangeState path as the program's own calls, so the parent hears of
// both alike. Scrolling and resizing have already stored their numbers and need only a new paint.
void OnUserEvent(const UiRef& w, WPARAM code, int row) {
  switch (code) {
    case kUserSelect: ChangeState(w, row, LVIS_SELECTED, LVIS_SELECTED); break;
    case kUserDeselect: ChangeState(w, row, 0, LVIS_SELECTED); break;
    case kUserFocus: ChangeState(w, row, LVIS_FOCUSED, LVIS_FOCUSED); break;
    case kUserCheck: ChangeState(w, row, kChecked, LVIS_STATEIMAGEMASK); break;
    case kUserUncheck: ChangeState(w, row, kUnchecked, LVIS_STATEIMAGEMASK); break;
    case kUserScrolled: Repaint(w); break;
    default: break;
  }
}

// Runs on the owner's thread for each message to the list. Clearing handled in the default case
// lets ListProc carry on with editing, clicks and default processing. Reading wParam as an int
// restores -1, which LVM_GETNEXTITEM and LVM_EDITLABEL depend on.
LRESULT ListMessage(const UiRef& w, UINT message, WPARAM wParam, LPARAM lParam, bool* handled) {
  *handled = true;
  int i = static_cast<int>(wParam);
  switch (message) {
    case LVM_INSERTCOLUMN: return InsertColumn(w, i, reinterpret_cast<const LVCOLUMN*>(lParam));
    case LVM_DELETECOLUMN: {
      {
        std::lock_guard<std::mutex> lock(w->m);
        ListViewState& s = LvState(w.get());
        if (i < 0 || i >= static_cast<int>(s.columns.size())) return FALSE;
        s.columns.erase(s.columns.begin() + i);
        // Each row loses the text of the deleted column, so later texts move left together with
        // their headings; rows too short to have one stay as they are.
        for (LvRow& r : s.rows)
          if (static_cast<size_t>(i) < r.texts.size()) r.texts.erase(r.texts.begin() + i);
      }
      PostColumns(w);
      return TRUE;
    }
    case LVM_GETCOLUMNWIDTH:
    case LVM_SETCOLUMNWIDTH: {
      int width = static_cast<int>(lParam);
      {
        std::lock_guard<std::mutex> lock(w->m);
        ListViewState& s = LvState(w.get());
        if (i < 0 || i >= static_cast<int>(s.columns.size())) return 0;
        // Reading shares the range check with setting and returns before anything is stored or
        // posted.
        if (message == LVM_GETCOLUMNWIDTH) return s.columns[static_cast<size_t>(i)].width;
        if (width < 0) width = 80;  // LVSCW_AUTOSIZE: the default width
        s.columns[static_cast<size_t>(i)].width = width;
      }
      OnFace(w, [i, width](ListFace* f) { f->horizontalHeader()->resizeSection(i, width); });
      return TRUE;
    }
    case LVM_GETCOLUMN: {
      auto* col = reinterpret_cast<LVCOLUMN*>(lParam);
      std::lock_guard<std::mutex> lock(w->m);
      ListViewState& s = LvState(w.get());
      // An index past the last column fails, and CListCtrl::GetColumnCount counts by probing until
      // it does.
      if (!col || i < 0 || i >= static_cast<int>(s.columns.size())) return FALSE;
      const LvColumn& c = s.columns[static_cast<size_t>(i)];
      if (col->mask & LVCF_WIDTH) col->cx = c.width;
      if (col->mask & LVCF_FMT) col->fmt = c.fmt;
      if (col->mask & LVCF_TEXT) UiCopyText(UiGbk(c.text), col->pszText, col->cchTextMax);
      return TRUE;
    }
    case LVM_INSERTITEM: return InsertItem(w, reinterpret_cast<const LVITEM*>(lParam));
    case LVM_DELETEITEM: {
      {
        std::lock_guard<std::mutex> lock(w->m);
        ListViewState& s = LvState(w.get());
        if (!InRange(s, i)) return FALSE;
        s.rows.erase(s.rows.begin() + i);
      }
      OnFace(w, [i](ListFace* f) { f->Model()->RemoveRows(i, 1); });
      // An edit on this row is ended, and one further down follows its row up by one.
      RowsMoved(w, i, -1);
      return TRUE;
    }
    case LVM_DELETEALLITEMS: {
      int n;
      {
        std::lock_guard<std::mutex> lock(w->m);
        // The count is taken before clearing, since the face and the label editor both need to
        // know how many rows went.
        n = static_cast<int>(LvState(w.get()).rows.size());
        LvState(w.get()).rows.clear();
        LvState(w.get()).top = 0;
      }
      OnFace(w, [n](ListFace* f) { f->Model()->RemoveRows(0, n); });
      // At least one row is reported as removed, so that delta stays negative even for an empty
      // list and is not read as an insertion.
      RowsMoved(w, 0, -std::max(n, 1));
      return TRUE;
    }
    case LVM_GETITEMCOUNT: {
      std::lock_guard<std::mutex> lock(w->m);
      return static_cast<LRESULT>(LvState(w.get()).rows.size());
    }
    case LVM_SETITEMTEXT: return SetItemText(w, i, reinterpret_cast<const LVITEM*>(lParam));
    case LVM_GETITEMTEXT: return GetItemText(w, i, reinterpret_cast<LVITEM*>(lParam));
    case LVM_SETITEM: {
      auto* item = reinterpret_cast<const LVITEM*>(lParam);
      if (!item) return FALSE;
      // SetItemText takes the lock itself, so it runs before the locked block below; std::mutex
      // cannot be locked twice by one thread.
      if (item->mask & LVIF_TEXT) SetItemText(w, item->iItem, item);
      if (item->mask & LVIF_PARAM) {
        std::lock_guard<std::mutex> lock(w->m);
        ListViewState& s = LvState(w.get());
        if (!InRange(s, item->iItem)) return FALSE;
        s.rows[static_cast<size_t>(item->iItem)].data = item->lParam;
      }
      if (item->mask & LVIF_STATE) ChangeState(w, item->iItem, item->state, item->stateMask);
      return TRUE;
    }
    case LVM_GETITEM: {
      auto* item = reinterpret_cast<LVITEM*>(lParam);
      if (!item) return FALSE;
      // Same order as in LVM_SETITEM: the text is fetched first, because GetItemText locks the
      // record on its own.
      if (item->mask & LVIF_TEXT) GetItemText(w, item->iItem, item);
      std::lock_guard<std::mutex> lock(w->m);
      ListViewState& s = LvState(w.get());
      if (!InRange(s, item->iItem)) return FALSE;
      if (item->mask & LVIF_PARAM) item->lParam = s.rows[static_cast<size_t>(item->iItem)].data;
      // Only the bits named in stateMask are returned; a mask of 0 gives 0.
      if (item->mask & LVIF_STATE) item->state = s.rows[static_cast<size_t>(item->iItem)].state & item->stateMask;
      return TRUE;
    }
    case LVM_SETITEMSTATE: {
      auto* item = reinterpret_cast<const LVITEM*>(lParam);
      if (!item) return FALSE;
      ChangeState(w, i, item->state, item->stateMask);
      return TRUE;
    }
    case LVM_GETITEMSTATE: {
      std::lock_guard<std::mutex> lock(w->m);
      ListViewState& s = LvState(w.get());
      return InRange(s, i) ? s.rows[static_cast<size_t>(i)].state & static_cast<UINT>(lParam) : 0;
    }
    case LVM_GETSELECTEDCOUNT: {
      std::lock_guard<std::mutex> lock(w->m);
      int n = 0;
      for (const LvRow& r : LvState(w.get()).rows) n += (r.state & LVIS_SELECTED) ? 1 : 0;
      return n;
    }
    case LVM_GETNEXTITEM: {
      UINT flags = static_cast<UINT>(lParam);
      std::lock_guard<std::mutex> lock(w->m);
      ListViewState& s = LvState(w.get());
      // The search starts after the given row, so -1 begins at row 0 and passing back each result
      // walks the list. When both flags are set, a row must be selected and focused to match.
      for (int r = i + 1; r < static_cast<int>(s.rows.size()); ++r) {
        UINT st = s.rows[static_cast<size_t>(r)].state;
        if ((flags & LVNI_SELECTED) && !(st & LVIS_SELECTED)) continue;
        if ((flags & LVNI_FOCUSED) && !(st & LVIS_FOCUSED)) continue;
        return r;
      }
      return -1;
    }
    case LVM_SETEXTENDEDLISTVIEWSTYLE: {
      DWORD old, now;
      {
        std::lock_guard<std::mutex> lock(w->m);
        ListViewState& s = LvState(w.get());
        old = s.exStyle;
        // A mask of 0 replaces the whole style. Otherwise only the masked bits change: old 0x20
        // with mask 0x4 and value 0x4 gives 0x24, keeping full-row selection.
        DWORD mask = wParam ? static_cast<DWORD>(wParam) : 0xFFFFFFFFu;
        s.exStyle = (old & ~mask) | (static_cast<DWORD>(lParam) & mask);
        now = s.exStyle;
        // Check boxes appear unticked on every row.
        if ((now & LVS_EX_CHECKBOXES) && !(old & LVS_EX_CHECKBOXES))
          for (LvRow& r : s.rows) r.state = (r.state & ~LVIS_STATEIMAGEMASK) | kUnchecked;
      }
      OnFace(w, [now](ListFace* f) {
        f->setShowGrid((now & LVS_EX_GRIDLINES) != 0);
        f->Model()->RowChanged(-1);
      });
      return old;
    }
    case LVM_GETEXTENDEDLISTVIEWSTYLE: {
      std::lock_guard<std::mutex> lock(w->m);
      return LvState(w.get()).exStyle;
    }
    case LVM_GETITEMRECT:
    case LVM_GETSUBITEMRECT: {
      auto* r = reinterpret_cast<RECT*>(lParam);
      if (!r) return FALSE;
      // The sub-item arrives in top and the area in left, so both are read before CellRect
      // overwrites the rectangle.
      int column = message == LVM_GETITEMRECT ? -1 : r->top;
      if (column == 0 && r->left == LVIR_BOUNDS) column = -1;  // sub-item 0's bounds: the whole row
      std::lock_guard<std::mutex> lock(w->m);
      return CellRect(LvState(w.get()), i, column, r) ? TRUE : FALSE;
    }
    case LVM_HITTEST:
    case LVM_SUBITEMHITTEST: {
      auto* info = reinterpret_cast<LVHITTESTINFO*>(lParam);
      if (!info) return -1;
      std::lock_guard<std::mutex> lock(w->m);
      return HitTest(LvState(w.get()), info);
    }
    case LVM_GETTOPINDEX: {
      std::lock_guard<std::mutex> lock(w->m);
      return LvState(w.get()).top;
    }
    case LVM_GETCOUNTPERPAGE: {
      std::lock_guard<std::mutex> lock(w->m);
      ListViewState& s = LvState(w.get());
      // Counts only rows that fit whole: height 110 with rows of 20 gives 5, one less than ViewOf
      // paints.
      return s.viewHeight / std::max(1, s.rowHeight);
    }
    case LVM_ENSUREVISIBLE: {
      OnFace(w, [i](ListFace* f) {
        // The range is checked on the face against the model's own count, which is the one that
        // scrollTo's index has to fit.
        if (i >= 0 && i < f->Model()->rowCount(QModelIndex())) f->scrollTo(f->Model()->index(i, 0));
      });
      return TRUE;
    }
    case UIM_CONTROLEVENT: OnUserEvent(w, wParam, static_cast<int>(lParam)); return 0;
    case LVM_EDITLABEL: return EditLabel(w, i);
    case LVM_GETEDITCONTROL: return reinterpret_cast<LRESULT>(ListLabelEditorOf(w).Edit());
    case LVM_CANCELEDITLABEL: EndListEdit(w, FALSE); return 0;
    // The paint ends here and is not passed on to UiDefWindowProc.
    case WM_PAINT: CustomDraw(w); return 0;
    default: *handled = false; return 0;
  }
}

// The order matters: list messages are answered first, then the label editor may take a message
// meant for it, and only what remains is tracked as a press. Mouse messages then reach the click
// notifications and the default procedure as well.
LRESULT ListProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  UiRef w = UiFind(hwnd);
  if (w) {
    bool handled = false;
    LRESULT r = ListMessage(w, message, wParam, lParam, &handled);
    if (handled) return r;
    // The editor gets a way to end the edit instead of doing so itself, because only EndListEdit
    // knows the row and how to notify the parent.
    if (ListLabelEditorOf(w).OnControlMessage(message, wParam, lParam, [&w](BOOL keep) { EndListEdit(w, keep); })) return 0;
    if (message == WM_LBUTTONDOWN || message == WM_LBUTTONUP || message == WM_MOUSEMOVE) TrackPress(w, message, wParam, lParam);
  }
  switch (message) {
    case WM_LBUTTONDOWN: SetFocus(hwnd); break;
    case WM_LBUTTONUP: SendClick(hwnd, NM_CLICK, lParam); break;
    case WM_LBUTTONDBLCLK: SendClick(hwnd, NM_DBLCLK, lParam); break;
    case WM_RBUTTONUP: SendClick(hwnd, NM_RCLICK, lParam); break;
    default: break;
  }
  return UiDefWindowProc(hwnd, message, wParam, lParam);
}

QWidget* MakeListFace(UiWindow* w, QWidget* parent, LONG style) {
  UiRef ref = UiFind(w->hwnd);
  // Without a record for the window there is no state to show, so no face is made.
  return ref ? new ListFace(ref, parent, style) : nullptr;
}

}  // namespace

// Ties the class name to its procedure and face, so it has to run before a list is created.
// CS_DBLCLKS is what makes Windows-style double-click messages arrive, on which NM_DBLCLK depends.
void UiRegisterListViewClass() { UiRegisterFaceFactory(WC_LISTVIEW, ListProc, MakeListFace, CS_DBLCLKS); }
