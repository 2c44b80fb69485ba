// The tree control ("SysTreeView32") over a QTreeWidget: items with data, check-box state
// images toggled by a click on the state icon (TVS_CHECKBOXES may be switched off and on, the
// boxes going and coming back unticked), an image list beside the items, hit tests, expand and
// collapse, selection, label editing (TVS_EDITLABELS, switchable at run time; the editor is
// InPlaceEdit.h's), and the notifications NM_CLICK, NM_DBLCLK, NM_RCLICK, TVN_SELCHANGED,
// TVN_BEGINLABELEDIT and TVN_ENDLABELEDIT to the parent.
//
// The items live on the owner's side (TreeState): every read is answered there, hit tests
// and item rectangles included, from the geometry the face reports (row height, indentation,
// top row, where check boxes and texts start, each item's text width). The face mirrors the
// items under the same ids. HTREEITEM values are those ids; an id that names no item makes
// the call fail, never touches a deleted item.
#include <QtCore/QSignalBlocker>
#include <QtGui/QIcon>
#include <QtGui/QPixmap>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QStyle>
#include <QtWidgets/QStyleOptionViewItem>
#include <QtWidgets/QTreeWidget>

#include <algorithm>
#include <unordered_map>
#include <vector>

#include "platform/ui/ControlFaces.h"
#include "platform/ui/FaceInternal.h"
#include "platform/ui/GdiQt.h"
#include "platform/ui/InPlaceEdit.h"
#include "platform/ui/UiText.h"
#include "platform/ui/Window.h"

namespace {

using ItemId = quintptr;
// The id role ties a Qt item back to the owner's record, since signals deliver item pointers. The
// two image roles keep the picture numbers on the item, so that SetImageList can build the icons
// again from a new list.
constexpr int kIdRole = Qt::UserRole + 1;
constexpr int kImageRole = Qt::UserRole + 2;
constexpr int kSelectedImageRole = Qt::UserRole + 3;

// The owner's record of one item. A parent of 0 means a root, and children holds ids in display
// order, so an item's place on the screen follows from these lists and the expanded flags alone.
struct TreeItem {
  ItemId parent = 0;
  std::vector<ItemId> children;
  QString text;
  LPARAM param = 0;
  // 0 shows no check box, 1 an unticked one, 2 and above a ticked one; SetStateImage maps the
  // number to Qt's check state.
  int stateImage = 0;
  // Both picture numbers start at 0, the first picture, so an item inserted without TVIF_IMAGE
  // shows that picture once an image list is set.
  int image = 0;
  int selectedImage = 0;
  bool expanded = false;
  bool bold = false;
  int textWidth = 0;  // reported by the face
};

// The functions of the owner's side reach this state under the window's mutex w->m. Every id in
// items also stands in one ordering list, either roots or its parent's children, so inserting and
// deleting must change both places under the same lock.
struct TreeState : ControlState {
  std::unordered_map<ItemId, TreeItem> items;
  std::vector<ItemId> roots;
  ItemId caret = 0;
  // It lags behind caret between a change and its notification. NotifySelChanged compares the two,
  // which gives it the old item and stops a second message about the same selection.
  ItemId notified = 0;  // what the parent was last told was selected
  // Incremented before use, so the first item gets 0x101. The counter is not reset when the tree
  // is emptied, so an old handle does not come to name a newer item.
  ItemId nextId = 0x100;
  // The face's geometry.
  int rowHeight = 0;
  // A starting value until the face's first report; rowHeight has none, and its 0 means that no
  // geometry has arrived yet.
  int indent = 20;
  int top = 0;  // the first visible row, in the order of the visible items
  int viewWidth = 0;
  int viewHeight = 0;
  bool decorated = false;  // the roots have buttons (TVS_LINESATROOT)
  int checkLeft = 0, checkWidth = 0;  // from an item's left edge
  int textLeftChecked = 0, textLeftPlain = 0;
  HIMAGELIST images = nullptr;  // TVSIL_NORMAL
  // The owner's thread only.
  UiLabelEditor editor;
};

TreeState& TreeStateOf(UiWindow* w) { return UiControlState<TreeState>(w); }
ItemId Id(HTREEITEM h) { return reinterpret_cast<ItemId>(h); }
HTREEITEM Handle(ItemId id) { return reinterpret_cast<HTREEITEM>(id); }

// The lookup for ids that come from outside: indexing items directly would create an empty record
// for an unknown id. The pointer stays good while other items are added, and dies when this item
// is erased.
TreeItem* Find(TreeState& s, ItemId id) {
  auto it = s.items.find(id);
  return it == s.items.end() ? nullptr : &it->second;
}

// Parent 0 selects the roots. A parent that does not exist would be created by the indexing, so
// callers check it with Find or take it from a live item.
std::vector<ItemId>& Siblings(TreeState& s, ItemId parent) { return parent ? s.items[parent].children : s.roots; }

// Counts the steps up to a root: 0 for a root, 1 for its child, 2 for a grandchild.
int Depth(TreeState& s, ItemId id) {
  int depth = 0;
  for (TreeItem* i = Find(s, id); i && i->parent; i = Find(s, i->parent)) ++depth;
  return depth;
}

// The items a person can see by scrolling: children of expanded items, in order.
void Visible(TreeState& s, const std::vector<ItemId>& level, std::vector<ItemId>* out) {
  for (ItemId id : level) {
    out->push_back(id);
    TreeItem& item = s.items[id];
    if (item.expanded) Visible(s, item.children, out);
  }
}

// An item's index in this list is its row counted from the top of the whole tree, and s.top is an
// index into the same list. It is built anew on each call, so it costs time in proportion to the
// rows.
std::vector<ItemId> VisibleItems(TreeState& s) {
  std::vector<ItemId> out;
  Visible(s, s.roots, &out);
  return out;
}

// The state image goes into bits 12 to 15: image 2 gives 0x2000. The id must exist, because the
// indexing would otherwise add an empty item.
UINT StateOf(TreeState& s, ItemId id) {
  TreeItem& item = s.items[id];
  UINT state = INDEXTOSTATEIMAGEMASK(item.stateImage);
  if (s.caret == id) state |= TVIS_SELECTED;
  if (item.expanded) state |= TVIS_EXPANDED;
  if (item.bold) state |= TVIS_BOLD;
  return state;
}

// Erases the item and everything below it, children first. It leaves the id in its parent's list,
// so DeleteItem takes it out there beforehand.
void Forget(TreeState& s, ItemId id) {
  TreeItem* item = Find(s, id);
  if (!item) return;
  for (ItemId child : std::vector<ItemId>(item->children)) Forget(s, child);
  if (s.caret == id) s.caret = 0;
  s.items.erase(id);
}

// The item's row rectangle in client coordinates, and its left edge; false when hidden.
bool RowOf(TreeState& s, ItemId id, int* row) {
  // Hidden here means under a collapsed ancestor. An item merely scrolled out still gets a row: at
  // index 1 with top 3 the row is -2, two rows above the view.
  std::vector<ItemId> visible = VisibleItems(s);
  auto it = std::find(visible.begin(), visible.end(), id);
  if (it == visible.end()) return false;
  *row = static_cast<int>(it - visible.begin()) - s.top;
  return true;
}

// Root buttons shift every level by one step. With an indent of 20 and decorated roots, a root
// starts at 20 and its child at (1 + 1) * 20 = 40.
int ItemLeft(TreeState& s, ItemId id) { return (Depth(s, id) + (s.decorated ? 1 : 0)) * s.indent; }

HTREEITEM HitTest(TreeState& s, POINT p, UINT* flags) {
  *flags = 0;
  // The outside flags add up: the point (-5, -3) gives TVHT_TOLEFT and TVHT_ABOVE together. Any of
  // them ends the test without an item.
  if (p.x < 0) *flags |= TVHT_TOLEFT;
  if (p.x >= s.viewWidth) *flags |= TVHT_TORIGHT;
  if (p.y < 0) *flags |= TVHT_ABOVE;
  if (p.y >= s.viewHeight) *flags |= TVHT_BELOW;
  // A row height of 0 means the face has not reported yet; returning here also keeps the division
  // below from dividing by zero.
  if (*flags || s.rowHeight <= 0) return nullptr;
  std::vector<ItemId> visible = VisibleItems(s);
  // With top 3, a row height of 18 and y 40, the row is 3 + 40 / 18 = 5.
  int row = s.top + p.y / s.rowHeight;
  if (row >= static_cast<int>(visible.size())) {
    *flags = TVHT_NOWHERE;
    return nullptr;
  }
  ItemId id = visible[static_cast<size_t>(row)];
  TreeItem& item = s.items[id];
  int left = ItemLeft(s, id);
  int x = p.x - left;
  // A check box pushes the text to the right, so the label's start depends on whether this item
  // has one.
  int textLeft = item.stateImage > 0 ? s.textLeftChecked : s.textLeftPlain;
  // x counts from the item's left edge, and the button fills the one indent before it. With left
  // 40 and indent 20, a click at 25 gives x = -15 and hits the button if the item has children; a
  // click at 15 gives -25 and is plain indentation.
  if (x < 0) {
    *flags = !item.children.empty() && x >= -s.indent ? TVHT_ONITEMBUTTON : TVHT_ONITEMINDENT;
  } else if (item.stateImage > 0 && x >= s.checkLeft && x < s.checkLeft + s.checkWidth) {
    *flags = TVHT_ONITEMSTATEICON;
  } else if (x >= textLeft && x < textLeft + item.textWidth) {
    *flags = TVHT_ONITEMLABEL;
  } else {
    *flags = x >= textLeft + item.textWidth ? TVHT_ONITEMRIGHT : TVHT_ONITEMICON;
  }
  return Handle(id);
}

// Answers TVM_GETNEXTITEM from the lists alone; the caller holds the lock. An unknown id, a step
// past either end and an unknown code all give a null handle.
HTREEITEM Next(TreeState& s, UINT code, ItemId from) {
  TreeItem* item = Find(s, from);
  auto sibling = [&](int delta) -> ItemId {
    if (!item) return 0;
    std::vector<ItemId>& level = Siblings(s, item->parent);
    auto it = std::find(level.begin(), level.end(), from);
    long index = (it - level.begin()) + delta;
    return index < 0 || index >= static_cast<long>(level.size()) ? 0 : level[static_cast<size_t>(index)];
  };
  auto visibleStep = [&](int delta) -> ItemId {
    // An item under a collapsed ancestor is not in this list, so it has no next or previous
    // visible item.
    std::vector<ItemId> visible = VisibleItems(s);
    auto it = std::find(visible.begin(), visible.end(), from);
    if (it == visible.end()) return 0;
    long index = (it - visible.begin()) + delta;
    return index < 0 || index >= static_cast<long>(visible.size()) ? 0 : visible[static_cast<size_t>(index)];
  };
  switch (code) {
    case TVGN_ROOT: return Handle(s.roots.empty() ? 0 : s.roots.front());
    case TVGN_NEXT: return Handle(sibling(1));
    case TVGN_PREVIOUS: return Handle(sibling(-1));
    case TVGN_PARENT: return Handle(item ? item->parent : 0);
    case TVGN_CHILD:
      // Without a starting item, or from TVI_ROOT, the first child is the first root, which lets a
      // caller walk the whole tree with one loop.
      if (!from || Handle(from) == TVI_ROOT) return Handle(s.roots.empty() ? 0 : s.roots.front());
      return Handle(item && !item->children.empty() ? item->children.front() : 0);
    case TVGN_CARET: return Handle(s.caret);
    case TVGN_FIRSTVISIBLE: {
      std::vector<ItemId> visible = VisibleItems(s);
      return Handle(s.top >= 0 && s.top < static_cast<int>(visible.size()) ? visible[static_cast<size_t>(s.top)] : 0);
    }
    case TVGN_NEXTVISIBLE: return Handle(visibleStep(1));
    case TVGN_PREVIOUSVISIBLE: return Handle(visibleStep(-1));
    default: return nullptr;
  }
}

// --- the face ----------------------------------------------------------------------------

class TreeFace : public QTreeWidget {
 public:
  TreeFace(HWND hwnd, QWidget* parent, LONG style) : QTreeWidget(parent), m_hwnd(hwnd) {
    setHeaderHidden(true);
    setColumnCount(1);
    setRootIsDecorated((style & TVS_LINESATROOT) != 0);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // One height must hold for every row, because ReportGeometry measures a single row and the
    // owner multiplies and divides by it.
    setUniformRowHeights(true);
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);  // the scroll value is the top row
    header()->setStretchLastSection(true);
    // This stands for the user's own selection. The program's changes go through setCurrentItem
    // under a QSignalBlocker and so do not come back here as a user action.
    QObject::connect(this, &QTreeWidget::currentItemChanged, [this](QTreeWidgetItem* current) {
      if (signalsBlocked()) return;
      ItemId id = IdOf(current);
      UiUserChanged(m_hwnd, static_cast<UINT>(TVN_SELCHANGED), [id](UiWindow* w) { TreeStateOf(w).caret = id; });
    });
    // The user opened or closed an item (the program's TVM_EXPAND tells nobody, as on Windows).
    auto expanded = [this](QTreeWidgetItem* item) {
      if (signalsBlocked()) return;
      ItemId id = IdOf(item);
      bool open = item->isExpanded();
      // The owner's flag is changed before the event is posted, since NotifyExpanded reads the
      // flag to tell opening from closing.
      UiUserChanged(m_hwnd, kNoNotification, [id, open](UiWindow* w) {
        if (TreeItem* i = Find(TreeStateOf(w), id)) i->expanded = open;
      });
      // Posted separately because the parent must learn which item it was: the id travels in
      // lParam. Opening and closing both use this one code.
      PostMessage(m_hwnd, UIM_CONTROLEVENT, static_cast<WPARAM>(TVN_ITEMEXPANDED), static_cast<LPARAM>(id));
      ReportGeometry();
    };
    QObject::connect(this, &QTreeWidget::itemExpanded, expanded);
    QObject::connect(this, &QTreeWidget::itemCollapsed, expanded);
    // The scroll bar is an object of its own, so blocking the tree's signals does not silence it.
    // Scrolling by the program, as in scrollToItem, therefore updates the owner's top row too.
    QObject::connect(verticalScrollBar(), &QScrollBar::valueChanged, [this] { ReportGeometry(); });
  }

  // No item gives 0, which the owner reads as no selection.
  static ItemId IdOf(QTreeWidgetItem* item) { return item ? item->data(0, kIdRole).value<ItemId>() : 0; }
  QTreeWidgetItem* Item(ItemId id) const {
    auto it = m_items.find(id);
    return it == m_items.end() ? nullptr : it->second;
  }

  // The position was worked out in the owner's list, so it fits here as long as the face applies
  // changes in the order in which the owner made them. A parent the face does not know makes the
  // call do nothing.
  void Insert(ItemId parentId, int at, ItemId id, const TreeItem& tv) {
    QTreeWidgetItem* parent = parentId ? Item(parentId) : nullptr;
    if (parentId && !parent) return;
    auto* item = new QTreeWidgetItem;
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);  // checks change only by our click rule
    item->setData(0, kIdRole, QVariant::fromValue(id));
    item->setText(0, tv.text);
    SetStateImage(item, tv.stateImage);
    SetImages(item, tv.image, tv.selectedImage);
    QSignalBlocker block(this);
    if (parent) parent->insertChild(at, item);
    else insertTopLevelItem(at, item);
    m_items[id] = item;
    // Qt can expand an item only once it belongs to a tree, so this follows the insertion.
    if (tv.expanded) item->setExpanded(true);
    ReportTextWidth(id, tv.text);
  }
  void Delete(ItemId id) {
    QSignalBlocker block(this);
    // Id 0 empties the tree. clear() deletes the Qt items, so the map of pointers to them must go
    // with it.
    if (!id) {
      clear();
      m_items.clear();
      return;
    }
    if (QTreeWidgetItem* item = Item(id)) {
      // The map entries go first, because Forget reads the ids from the items, and deleting an
      // item also destroys its children.
      Forget(item);
      delete item;
    }
  }
  void SetText(ItemId id, const QString& text) {
    if (QTreeWidgetItem* item = Item(id)) item->setText(0, text);
    ReportTextWidth(id, text);
  }
  // The item's pictures from the image list: one for the item, another while it is selected.
  void SetImages(QTreeWidgetItem* item, int image, int selectedImage) {
    // The numbers are kept even when they name no picture yet; a list set later finds them here.
    item->setData(0, kImageRole, image);
    item->setData(0, kSelectedImageRole, selectedImage);
    auto picture = [this](int i) {
      return i >= 0 && i < static_cast<int>(m_images.size()) ? QPixmap::fromImage(m_images[static_cast<size_t>(i)]) : QPixmap();
    };
    QPixmap normal = picture(image), selected = picture(selectedImage);
    // A number outside the list gives a null picture. With neither picture the item gets an empty
    // icon, which also removes one left from an earlier list.
    if (normal.isNull() && selected.isNull()) {
      item->setIcon(0, QIcon());
      return;
    }
    QIcon icon(normal);
    if (!selected.isNull()) icon.addPixmap(selected, QIcon::Selected);
    item->setIcon(0, icon);
  }
  void SetImageList(std::vector<QImage> images) {
    m_images = std::move(images);
    QSize size = m_images.empty() ? QSize() : m_images.front().size();
    // The first picture sets the size for the whole tree; an empty list leaves the size as it was.
    if (!size.isEmpty()) setIconSize(size);
    for (auto& [id, item] : m_items)
      SetImages(item, item->data(0, kImageRole).toInt(), item->data(0, kSelectedImageRole).toInt());
    // Pictures stand between the check box and the text, so a changed list can move the text's
    // start that the owner's hit tests use.
    ReportGeometry();
  }
  static void SetStateImage(QTreeWidgetItem* item, int index) {
    // An invalid QVariant in the check role removes the box altogether, which differs from an
    // unticked box.
    if (index > 0) item->setData(0, Qt::CheckStateRole, index >= 2 ? Qt::Checked : Qt::Unchecked);
    else item->setData(0, Qt::CheckStateRole, QVariant());
  }
  // Puts the children of an item (0: the roots) in the owner's order.
  void Order(ItemId parentId, const std::vector<ItemId>& order) {
    QTreeWidgetItem* parent = parentId ? Item(parentId) : invisibleRootItem();
    if (!parent) return;
    QSignalBlocker block(this);
    // takeChildren detaches the items without deleting them, so the pointers in m_items still hold
    // and the loop can add each one back by its id.
    QList<QTreeWidgetItem*> taken = parent->takeChildren();
    for (ItemId id : order) {
      if (QTreeWidgetItem* item = Item(id)) parent->addChild(item);
    }
  }

  // Where rows, check boxes and texts are, for the owner's hit tests.
  void ReportGeometry() {
    QStyleOptionViewItem opt;
    initViewItemOption(&opt);
    // A made-up row that starts at x = 0. The style lays out its parts in it, so the left edges it
    // returns are offsets from an item's left edge, which is how HitTest and ItemRect use them.
    opt.rect = QRect(0, 0, 200, 20);
    opt.features |= QStyleOptionViewItem::HasDisplay;
    if (!m_images.empty()) {
      opt.features |= QStyleOptionViewItem::HasDecoration;
      opt.decorationSize = iconSize();
    }
    // The plain position has to be measured before the check indicator is added below, because the
    // same option then serves for the text beside a box.
    int textPlain = style()->subElementRect(QStyle::SE_ItemViewItemText, &opt, this).left();
    opt.features |= QStyleOptionViewItem::HasCheckIndicator;
    QRect check = style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &opt, this);
    int textChecked = style()->subElementRect(QStyle::SE_ItemViewItemText, &opt, this).left();
    // An empty tree has no row to measure, so the height is estimated from the font until a report
    // made with items replaces it.
    int height = topLevelItemCount() ? rowHeight(indexFromItem(topLevelItem(0))) : 0;
    if (height <= 0) height = fontMetrics().height() + 4;
    int top = verticalScrollBar()->value();
    QSize view = viewport()->size();
    bool decorated = rootIsDecorated();
    int indent = indentation();
    // The measurements are captured as values, so the function that updates the owner's state does
    // not touch the widget.
    UiUserChanged(m_hwnd, kNoNotification, [=](UiWindow* w) {
      TreeState& s = TreeStateOf(w);
      s.rowHeight = height;
      s.indent = indent;
      s.top = top;
      s.viewWidth = view.width();
      s.viewHeight = view.height();
      s.decorated = decorated;
      s.checkLeft = check.left();
      s.checkWidth = check.width();
      s.textLeftChecked = textChecked;
      s.textLeftPlain = textPlain;
    });
  }

 protected:
  void resizeEvent(QResizeEvent* e) override {
    QTreeWidget::resizeEvent(e);
    // HitTest rejects points outside the reported view, and full row rectangles take their width
    // from it, so a new size must reach the owner.
    ReportGeometry();
  }

 private:
  // Removes only the map entries of the item and everything below it; the caller deletes the Qt
  // items.
  void Forget(QTreeWidgetItem* item) {
    for (int i = 0; i < item->childCount(); ++i) Forget(item->child(i));
    m_items.erase(IdOf(item));
  }
  void ReportTextWidth(ItemId id, const QString& text) {
    // Six pixels are added to the measured text: a text 54 wide is reported as 60. Until the
    // report arrives the owner has width 0 for a new item, and a click on its text does not count
    // as on the label.
    int width = fontMetrics().horizontalAdvance(text) + 6;
    UiUserChanged(m_hwnd, kNoNotification, [id, width](UiWindow* w) {
      if (TreeItem* i = Find(TreeStateOf(w), id)) i->textWidth = width;
    });
  }

  HWND m_hwnd;
  // Pointers without ownership: the tree owns its items, so Insert and Delete must keep this map
  // in step with it.
  std::unordered_map<ItemId, QTreeWidgetItem*> m_items;
  std::vector<QImage> m_images;
};

// The functions passed here capture ids and copies instead of pointers into TreeState, and look
// the Qt item up when they run, since it may be gone by then.
void OnFace(const UiRef& w, std::function<void(TreeFace*)> fn) {
  UiPostFace(w, [fn = std::move(fn)](QWidget* face) { fn(static_cast<TreeFace*>(face)); });
}

// --- the owner's side ----------------------------------------------------------------------

// Tells the parent that the selection moved to the item now selected.
void NotifySelChanged(const UiRef& w, UINT action) {
  NMTREEVIEW nm{};
  nm.hdr = {w->hwnd, static_cast<UINT_PTR>(GetDlgCtrlID(w->hwnd)), TVN_SELCHANGED};
  nm.action = action;
  {
    std::lock_guard<std::mutex> lock(w->m);
    TreeState& s = TreeStateOf(w.get());
    // If A was reported and the caret is now B, the message carries A as old and B as new, and B
    // becomes the reported one. A further call finds them equal and sends nothing.
    if (s.caret == s.notified) return;
    nm.itemOld.hItem = Handle(s.notified);
    nm.itemOld.mask = TVIF_HANDLE | TVIF_PARAM;
    if (TreeItem* old = Find(s, s.notified)) nm.itemOld.lParam = old->param;
    nm.itemNew.hItem = Handle(s.caret);
    nm.itemNew.mask = TVIF_HANDLE | TVIF_PARAM | TVIF_STATE;
    if (TreeItem* now = Find(s, s.caret)) {
      nm.itemNew.lParam = now->param;
      nm.itemNew.state = StateOf(s, s.caret);
    }
    s.notified = s.caret;
  }
  // Sent after the lock is released: the parent's handler may send messages back to this tree, and
  // those lock the same mutex, which cannot be taken twice by one thread.
  UiSendNotify(w->hwnd, &nm.hdr);
}

HTREEITEM InsertItem(const UiRef& w, const TVINSERTSTRUCT* ins) {
  LONG style = UiStyleOf(w->hwnd);
  const TVITEM& tv = ins->item;
  TreeItem item;
  item.text = (tv.mask & TVIF_TEXT) ? UiQString(tv.pszText) : QString();
  item.param = (tv.mask & TVIF_PARAM) ? tv.lParam : 0;
  item.stateImage = (style & TVS_CHECKBOXES) ? 1 : 0;
  // A state image given by the caller overrides the unticked box from the style: state 0x2000
  // shifted by 12 is 2, a ticked box, and 0 means no box.
  if ((tv.mask & TVIF_STATE) && (tv.stateMask & TVIS_STATEIMAGEMASK)) item.stateImage = static_cast<int>((tv.state & TVIS_STATEIMAGEMASK) >> 12);
  if (tv.mask & TVIF_IMAGE) item.image = tv.iImage;
  if (tv.mask & TVIF_SELECTEDIMAGE) item.selectedImage = tv.iSelectedImage;
  item.expanded = (tv.mask & TVIF_STATE) && (tv.stateMask & TVIS_EXPANDED) && (tv.state & TVIS_EXPANDED);
  ItemId parent = ins->hParent == TVI_ROOT ? 0 : Id(ins->hParent);
  ItemId id;
  int at;
  {
    std::lock_guard<std::mutex> lock(w->m);
    TreeState& s = TreeStateOf(w.get());
    // The check must come before Siblings, which would create a record for an unknown parent.
    if (parent && !Find(s, parent)) return nullptr;
    std::vector<ItemId>& level = Siblings(s, parent);
    at = static_cast<int>(level.size());
    if (ins->hInsertAfter == TVI_FIRST) {
      at = 0;
    } else if (ins->hInsertAfter == TVI_SORT) {
      // Stops before the first text that is greater, ignoring case, so equal texts go after the
      // ones already there. Adding "BETA" to Alpha, beta, Gamma gives position 2. This relies on
      // the level being sorted already.
      for (at = 0; at < static_cast<int>(level.size()); ++at) {
        if (s.items[level[static_cast<size_t>(at)]].text.compare(item.text, Qt::CaseInsensitive) > 0) break;
      }
    } else if (ins->hInsertAfter && ins->hInsertAfter != TVI_LAST) {
      // If the item to insert after is not on this level, the position stays at the end.
      auto it = std::find(level.begin(), level.end(), Id(ins->hInsertAfter));
      if (it != level.end()) at = static_cast<int>(it - level.begin()) + 1;
    }
    id = ++s.nextId;
    item.parent = parent;
    level.insert(level.begin() + at, id);
    s.items[id] = item;
  }
  OnFace(w, [parent, at, id, item](TreeFace* t) { t->Insert(parent, at, id, item); });
  return Handle(id);
}

BOOL DeleteItem(const UiRef& w, HTREEITEM h) {
  // TVI_ROOT and a null handle both become id 0, and that deletes all items.
  ItemId id = h == TVI_ROOT ? 0 : Id(h);
  {
    std::lock_guard<std::mutex> lock(w->m);
    TreeState& s = TreeStateOf(w.get());
    if (!id) {
      s.items.clear();
      s.roots.clear();
      s.caret = s.notified = 0;
    } else {
      TreeItem* item = Find(s, id);
      if (!item) return FALSE;
      // The id leaves its parent's list before Forget erases the record, because the parent is
      // read from that record.
      std::erase(Siblings(s, item->parent), id);
      Forget(s, id);
      // If the item last reported is gone, the next message names no old item instead of a dead
      // handle. The deletion itself sends no selection message.
      if (!Find(s, s.notified)) s.notified = 0;
    }
  }
  OnFace(w, [id](TreeFace* t) { t->Delete(id); });
  return TRUE;
}

LRESULT GetItem(const UiRef& w, TVITEM* tv) {
  if (!tv) return FALSE;
  CString text;
  {
    std::lock_guard<std::mutex> lock(w->m);
    TreeState& s = TreeStateOf(w.get());
    ItemId id = Id(tv->hItem);
    TreeItem* item = Find(s, id);
    if (!item) return FALSE;
    if (tv->mask & TVIF_TEXT) text = UiGbk(item->text);
    if (tv->mask & TVIF_PARAM) tv->lParam = item->param;
    // A stateMask of 0 returns every state bit; otherwise only the requested bits come back.
    if (tv->mask & TVIF_STATE) tv->state = StateOf(s, id) & (tv->stateMask ? tv->stateMask : 0xFFFFFFFFu);
    if (tv->mask & TVIF_CHILDREN) tv->cChildren = item->children.empty() ? 0 : 1;
    if (tv->mask & TVIF_IMAGE) tv->iImage = item->image;
    if (tv->mask & TVIF_SELECTEDIMAGE) tv->iSelectedImage = item->selectedImage;
  }
  // The text was converted into a local string under the lock, so the caller's buffer is filled
  // after the lock is released. A null buffer is passed over.
  if ((tv->mask & TVIF_TEXT) && tv->pszText) UiCopyText(text, tv->pszText, tv->cchTextMax);
  return TRUE;
}

LRESULT SetItem(const UiRef& w, const TVITEM* tv) {
  if (!tv) return FALSE;
  ItemId id = Id(tv->hItem);
  bool selectionChanged = false;
  TreeItem now;
  {
    std::lock_guard<std::mutex> lock(w->m);
    TreeState& s = TreeStateOf(w.get());
    TreeItem* item = Find(s, id);
    if (!item) return FALSE;
    if (tv->mask & TVIF_TEXT) item->text = UiQString(tv->pszText);
    if (tv->mask & TVIF_PARAM) item->param = tv->lParam;
    if (tv->mask & TVIF_IMAGE) item->image = tv->iImage;
    if (tv->mask & TVIF_SELECTEDIMAGE) item->selectedImage = tv->iSelectedImage;
    if (tv->mask & TVIF_STATE) {
      if (tv->stateMask & TVIS_STATEIMAGEMASK) item->stateImage = static_cast<int>((tv->state & TVIS_STATEIMAGEMASK) >> 12);
      if (tv->stateMask & TVIS_EXPANDED) item->expanded = (tv->state & TVIS_EXPANDED) != 0;
      if (tv->stateMask & TVIS_BOLD) item->bold = (tv->state & TVIS_BOLD) != 0;
      // The state can select an item but not deselect it: clearing TVIS_SELECTED leaves the caret
      // where it is.
      if ((tv->stateMask & TVIS_SELECTED) && (tv->state & TVIS_SELECTED) && s.caret != id) {
        s.caret = id;
        selectionChanged = true;
      }
    }
    // The face gets a copy of the finished item, since it works later, without the lock, when the
    // record may have changed or gone.
    now = *item;
  }
  UINT mask = tv->mask;
  bool select = selectionChanged;
  OnFace(w, [id, now, mask, select](TreeFace* t) {
    QTreeWidgetItem* item = t->Item(id);
    if (!item) return;
    // Without the blocker, setExpanded and setCurrentItem below would come back as the user's own
    // actions and notify the parent again.
    QSignalBlocker block(t);
    if (mask & TVIF_TEXT) t->SetText(id, now.text);
    // Check box, expansion and font are applied whatever the mask says; the copy holds their
    // current values, so unchanged ones stay the same.
    TreeFace::SetStateImage(item, now.stateImage);
    if (mask & (TVIF_IMAGE | TVIF_SELECTEDIMAGE)) t->SetImages(item, now.image, now.selectedImage);
    item->setExpanded(now.expanded);
    QFont f = item->font(0);
    f.setBold(now.bold);
    item->setFont(0, f);
    if (select) t->setCurrentItem(item);
  });
  if (selectionChanged) NotifySelChanged(w, TVC_UNKNOWN);
  return TRUE;
}

BOOL Expand(const UiRef& w, HTREEITEM h, UINT code) {
  ItemId id = Id(h);
  bool open;
  {
    std::lock_guard<std::mutex> lock(w->m);
    TreeItem* item = Find(TreeStateOf(w.get()), id);
    if (!item) return FALSE;
    // Keeps the two low bits, which tell collapse, expand and toggle apart. Extra flags such as
    // TVE_COLLAPSERESET are dropped, so that request collapses the item and keeps its children.
    code &= TVE_TOGGLE;
    item->expanded = open = code == TVE_TOGGLE ? !item->expanded : code == TVE_EXPAND;
  }
  OnFace(w, [id, open](TreeFace* t) {
    QSignalBlocker block(t);
    if (QTreeWidgetItem* i = t->Item(id)) i->setExpanded(open);
    // Opening or closing rows can shift the scroll position, so the owner's top row is refreshed.
    t->ReportGeometry();
  });
  return TRUE;
}

BOOL SelectItem(const UiRef& w, UINT code, HTREEITEM h) {
  ItemId id = Id(h);
  bool changed = false;
  {
    std::lock_guard<std::mutex> lock(w->m);
    TreeState& s = TreeStateOf(w.get());
    // A null handle is allowed and clears the selection; an unknown id fails before anything
    // changes.
    if (id && !Find(s, id)) return FALSE;
    if (code == TVGN_CARET) {
      changed = s.caret != id;
      s.caret = id;
    }
  }
  OnFace(w, [id, code](TreeFace* t) {
    QSignalBlocker block(t);
    QTreeWidgetItem* i = t->Item(id);
    if (code == TVGN_CARET) {
      t->setCurrentItem(i);
      // With no item to select, the highlight is cleared as well as the current item.
      if (!i) t->clearSelection();
      else t->scrollToItem(i);
    } else if (code == TVGN_FIRSTVISIBLE && i) {
      t->scrollToItem(i, QAbstractItemView::PositionAtTop);
    }
  });
  if (changed) NotifySelChanged(w, TVC_UNKNOWN);
  return TRUE;
}

BOOL EnsureVisible(const UiRef& w, HTREEITEM h) {
  ItemId id = Id(h);
  {
    std::lock_guard<std::mutex> lock(w->m);
    TreeState& s = TreeStateOf(w.get());
    TreeItem* item = Find(s, id);
    if (!item) return FALSE;
    // The ancestors are opened in the owner's state too, not just on the face: VisibleItems leaves
    // out anything under a collapsed parent, and EditLabel asks for the row right after this call.
    // The item's own children stay as they are.
    for (TreeItem* p = Find(s, item->parent); p; p = Find(s, p->parent)) p->expanded = true;
  }
  OnFace(w, [id](TreeFace* t) {
    QTreeWidgetItem* i = t->Item(id);
    if (!i) return;
    QSignalBlocker block(t);
    for (QTreeWidgetItem* p = i->parent(); p; p = p->parent()) p->setExpanded(true);
    t->scrollToItem(i);
  });
  return TRUE;
}

BOOL SortChildren(const UiRef& w, HTREEITEM h) {
  ItemId parent = h == TVI_ROOT ? 0 : Id(h);
  std::vector<ItemId> order;
  {
    std::lock_guard<std::mutex> lock(w->m);
    TreeState& s = TreeStateOf(w.get());
    if (parent && !Find(s, parent)) return FALSE;
    std::vector<ItemId>& level = Siblings(s, parent);
    // A stable sort keeps items with equal texts in their present order. One level is sorted; the
    // children of its items stay untouched.
    std::stable_sort(level.begin(), level.end(),
                     [&](ItemId a, ItemId b) { return s.items[a].text.compare(s.items[b].text, Qt::CaseInsensitive) < 0; });
    order = level;
  }
  OnFace(w, [parent, order](TreeFace* t) { t->Order(parent, order); });
  return TRUE;
}

BOOL ItemRect(const UiRef& w, HTREEITEM h, BOOL textOnly, RECT* out) {
  std::lock_guard<std::mutex> lock(w->m);
  TreeState& s = TreeStateOf(w.get());
  ItemId id = Id(h);
  TreeItem* item = Find(s, id);
  int row = 0;
  // Fails for an unknown item, for one under a collapsed ancestor and before the first geometry
  // report. An item scrolled out of view succeeds: row -2 with height 18 gives a top of -36.
  if (!item || s.rowHeight <= 0 || !RowOf(s, id, &row)) return FALSE;
  int top = row * s.rowHeight;
  if (textOnly) {
    int left = ItemLeft(s, id) + (item->stateImage > 0 ? s.textLeftChecked : s.textLeftPlain);
    *out = {left, top, left + item->textWidth, top + s.rowHeight};
  } else {
    *out = {0, top, s.viewWidth, top + s.rowHeight};
  }
  return TRUE;
}

// The default click: a click on an item's state icon moves it to the next state image
// (unchecked <-> checked).
void ClickStateIcon(const UiRef& w, POINT pt) {
  ItemId id = 0;
  int image = 0;
  {
    std::lock_guard<std::mutex> lock(w->m);
    TreeState& s = TreeStateOf(w.get());
    UINT flags = 0;
    id = Id(HitTest(s, pt, &flags));
    TreeItem* item = Find(s, id);
    // A miss gives a null handle, so no item is found. Elsewhere on the row the click changes
    // nothing here.
    if (!item || flags != TVHT_ONITEMSTATEICON) return;
    // 1 becomes 2 and anything from 2 up becomes 1, so an item with state image 3 also goes to 1.
    image = item->stateImage = item->stateImage >= 2 ? 1 : 2;
  }
  OnFace(w, [id, image](TreeFace* t) {
    if (QTreeWidgetItem* i = t->Item(id)) TreeFace::SetStateImage(i, image);
  });
}

void NotifyExpanded(const UiRef& w, ItemId id) {
  NMTREEVIEW nm{};
  nm.hdr = {w->hwnd, static_cast<UINT_PTR>(GetDlgCtrlID(w->hwnd)), TVN_ITEMEXPANDED};
  nm.itemNew.hItem = Handle(id);
  nm.itemNew.mask = TVIF_HANDLE | TVIF_PARAM | TVIF_STATE;
  {
    std::lock_guard<std::mutex> lock(w->m);
    TreeState& s = TreeStateOf(w.get());
    TreeItem* item = Find(s, id);
    // The event was posted, so the item may have been deleted before it is handled; then nobody is
    // told.
    if (!item) return;
    nm.itemNew.state = StateOf(s, id);
    nm.itemNew.lParam = item->param;
  }
  nm.action = (nm.itemNew.state & TVIS_EXPANDED) ? TVE_EXPAND : TVE_COLLAPSE;
  UiSendNotify(w->hwnd, &nm.hdr);
}

template <class T, class F>
T Read(const UiRef& w, F fn) {
  // The lock ends when this returns, so fn should return a value or a handle, not a pointer or
  // reference into the state.
  std::lock_guard<std::mutex> lock(w->m);
  return fn(TreeStateOf(w.get()));
}

// TVM_SETIMAGELIST: the pictures are taken from the list as it is now.
LRESULT SetImageList(const UiRef& w, int type, HIMAGELIST list) {
  // Other list types are not kept: the call changes nothing and returns 0.
  if (type != TVSIL_NORMAL) return 0;
  HIMAGELIST old;
  {
    std::lock_guard<std::mutex> lock(w->m);
    TreeState& s = TreeStateOf(w.get());
    old = s.images;
    s.images = list;
  }
  std::vector<QImage> images = list ? GdiImageListImages(list) : std::vector<QImage>();
  OnFace(w, [images](TreeFace* t) { t->SetImageList(images); });
  // The previous handle goes back to the caller; the control does not destroy it.
  return reinterpret_cast<LRESULT>(old);
}

// TVS_CHECKBOXES switched: off, the boxes go; on, every item shows an unticked box.
void StyleChanged(const UiRef& w, const STYLESTRUCT* change) {
  bool before = (change->styleOld & TVS_CHECKBOXES) != 0, after = (change->styleNew & TVS_CHECKBOXES) != 0;
  // Without this test, a change of any other style bit would untick every box.
  if (before == after) return;
  std::vector<ItemId> ids;
  {
    std::lock_guard<std::mutex> lock(w->m);
    for (auto& [id, item] : TreeStateOf(w.get()).items) {
      item.stateImage = after ? 1 : 0;
      ids.push_back(id);
    }
  }
  int image = after ? 1 : 0;
  OnFace(w, [ids, image](TreeFace* t) {
    for (ItemId id : ids)
      if (QTreeWidgetItem* i = t->Item(id)) TreeFace::SetStateImage(i, image);
    t->ReportGeometry();
  });
}

// --- label editing (the owner's thread) ---------------------------------------------------

UiLabelEditor& TreeLabelEditorOf(const UiRef& w) {
  // The lock covers only the lookup. The reference is used after it is released, which works
  // because the editor belongs to the owner's thread.
  std::lock_guard<std::mutex> lock(w->m);
  return TreeStateOf(w.get()).editor;
}

BOOL NotifyLabel(const UiRef& w, UINT code, ItemId id, LPSTR text) {
  NMTVDISPINFO nm{};
  nm.hdr = {w->hwnd, static_cast<UINT_PTR>(GetDlgCtrlID(w->hwnd)), code};
  nm.item.mask = TVIF_HANDLE | TVIF_PARAM | TVIF_STATE | TVIF_TEXT;
  nm.item.hItem = Handle(id);
  nm.item.pszText = text;
  // The size includes the terminating zero: "abc" gives 4. A null text gives 0.
  nm.item.cchTextMax = text ? static_cast<int>(std::strlen(text)) + 1 : 0;
  {
    std::lock_guard<std::mutex> lock(w->m);
    TreeState& s = TreeStateOf(w.get());
    // After a deletion the edit ends for an item that is no longer there. The message still goes
    // out with its handle, but without data or state.
    if (TreeItem* item = Find(s, id)) {
      nm.item.lParam = item->param;
      nm.item.state = StateOf(s, id);
    }
  }
  return UiSendNotify(w->hwnd, &nm.hdr) ? TRUE : FALSE;
}

void EndTreeEdit(const UiRef& w, BOOL keep) {
  UiLabelEditor& editor = TreeLabelEditorOf(w);
  // The id is read before End and captured by both callbacks, so they do not depend on what the
  // editor still holds while it ends. The second one stores the text through SetItem, which
  // updates state and face together and fails harmlessly for a deleted item.
  ItemId id = static_cast<ItemId>(editor.Item());
  editor.End(
      w->hwnd, keep, [&w, id](LPSTR text) { return NotifyLabel(w, TVN_ENDLABELEDIT, id, text); },
      [&w, id](const CString& text) {
        TVITEM tv{};
        tv.mask = TVIF_TEXT;
        tv.hItem = Handle(id);
        tv.pszText = const_cast<LPSTR>(text.GetString());
        SetItem(w, &tv);
      });
}

// TVM_EDITLABEL: selects the item and edits its label in an editor over its text.
LRESULT EditLabel(const UiRef& w, HTREEITEM h) {
  UiLabelEditor& editor = TreeLabelEditorOf(w);
  // An edit already running is finished with its text before the new request is examined, so this
  // happens even if the request is then refused.
  if (editor.Running()) EndTreeEdit(w, TRUE);
  ItemId id = Id(h);
  if (!(UiStyleOf(w->hwnd) & TVS_EDITLABELS)) return 0;
  if (!Read<bool>(w, [id](TreeState& s) { return Find(s, id) != nullptr; })) return 0;
  // The ancestors must be open before the row is looked up below, since RowOf finds no row for a
  // hidden item.
  EnsureVisible(w, h);
  SelectItem(w, TVGN_CARET, h);
  CString text;
  RECT label{};
  {
    std::lock_guard<std::mutex> lock(w->m);
    TreeState& s = TreeStateOf(w.get());
    // Looked up again because SelectItem may have notified the parent, whose handler can delete
    // the item.
    TreeItem* item = Find(s, id);
    if (!item) return 0;
    text = UiGbk(item->text);
    int row = 0;
    // Before the first geometry report a height of 20 is assumed, so that the editor still gets a
    // usable rectangle.
    int height = s.rowHeight > 0 ? s.rowHeight : 20;
    int left = ItemLeft(s, id) + (item->stateImage > 0 ? s.textLeftChecked : s.textLeftPlain);
    int top = RowOf(s, id, &row) ? row * height : 0;
    // A label not yet measured by the face gets room for a few characters.
    label = {left, top, left + std::max(item->textWidth, 60), top + height};
  }
  HWND edit = editor.Begin(w->hwnd, static_cast<LPARAM>(id), text, label,
                           [&w, id](LPSTR t) { return NotifyLabel(w, TVN_BEGINLABELEDIT, id, t); });
  return reinterpret_cast<LRESULT>(edit);
}

// The edited item (or an ancestor) deleted: the edit ends without its text.
void ForgetEditedItem(const UiRef& w) {
  UiLabelEditor& editor = TreeLabelEditorOf(w);
  if (!editor.Running()) return;
  ItemId id = static_cast<ItemId>(editor.Item());
  // Runs after DeleteItem, so a missing id shows that the edited item went, whether named itself
  // or below a deleted ancestor.
  if (!Read<bool>(w, [id](TreeState& s) { return Find(s, id) != nullptr; })) EndTreeEdit(w, FALSE);
}


LRESULT TreeProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  UiRef w = UiFind(hwnd);
  if (!w) return UiDefWindowProc(hwnd, message, wParam, lParam);
  auto item = [](LPARAM l) { return reinterpret_cast<HTREEITEM>(l); };
  switch (message) {
    case TVM_INSERTITEM: {
      auto* ins = reinterpret_cast<TVINSERTSTRUCT*>(lParam);
      return ins ? reinterpret_cast<LRESULT>(InsertItem(w, ins)) : 0;
    }
    case TVM_DELETEITEM: {
      BOOL done = DeleteItem(w, item(lParam));
      ForgetEditedItem(w);
      return done;
    }
    case TVM_EXPAND: return Expand(w, item(lParam), static_cast<UINT>(wParam));
    case TVM_GETITEMRECT: {
      auto* r = reinterpret_cast<RECT*>(lParam);
      if (!r) return FALSE;
      // The message carries the item's handle in the first bytes of the same RECT that receives
      // the result. It is read and passed by value before ItemRect writes there. A nonzero wParam
      // asks for the text part alone.
      return ItemRect(w, *reinterpret_cast<HTREEITEM*>(lParam), static_cast<BOOL>(wParam), r);
    }
    case TVM_GETCOUNT: return Read<LRESULT>(w, [](TreeState& s) { return static_cast<LRESULT>(s.items.size()); });
    case TVM_GETINDENT: return Read<LRESULT>(w, [](TreeState& s) { return static_cast<LRESULT>(s.indent); });
    case TVM_SETIMAGELIST: return SetImageList(w, static_cast<int>(wParam), reinterpret_cast<HIMAGELIST>(lParam));
    case TVM_GETIMAGELIST:
      return wParam == TVSIL_NORMAL ? Read<LRESULT>(w, [](TreeState& s) { return reinterpret_cast<LRESULT>(s.images); }) : 0;
    case TVM_EDITLABEL: return EditLabel(w, item(lParam));
    case TVM_GETEDITCONTROL: return reinterpret_cast<LRESULT>(TreeLabelEditorOf(w).Edit());
    case TVM_ENDEDITLABELNOW: {
      // Read before the edit ends, because the answer says whether one was running. A nonzero
      // wParam drops the text.
      BOOL running = TreeLabelEditorOf(w).Running();
      EndTreeEdit(w, wParam ? FALSE : TRUE);
      return running;
    }
    case WM_STYLECHANGED:
      if (wParam == static_cast<WPARAM>(GWL_STYLE)) StyleChanged(w, reinterpret_cast<const STYLESTRUCT*>(lParam));
      // Breaks instead of returning, so the label editor and the default procedure see the style
      // change too.
      break;
    case TVM_GETNEXTITEM:
      return Read<LRESULT>(w, [&](TreeState& s) {
        return reinterpret_cast<LRESULT>(Next(s, static_cast<UINT>(wParam), Id(item(lParam))));
      });
    case TVM_SELECTITEM: return SelectItem(w, static_cast<UINT>(wParam), item(lParam));
    case TVM_GETITEM: return GetItem(w, reinterpret_cast<TVITEM*>(lParam));
    case TVM_SETITEM: return SetItem(w, reinterpret_cast<const TVITEM*>(lParam));
    case TVM_GETITEMSTATE:
      return Read<LRESULT>(w, [&](TreeState& s) -> LRESULT {
        ItemId id = Id(reinterpret_cast<HTREEITEM>(wParam));
        return Find(s, id) ? StateOf(s, id) & static_cast<UINT>(lParam) : 0;
      });
    case TVM_HITTEST: {
      auto* info = reinterpret_cast<TVHITTESTINFO*>(lParam);
      if (!info) return 0;
      info->hItem = Read<HTREEITEM>(w, [&](TreeState& s) { return HitTest(s, info->pt, &info->flags); });
      return reinterpret_cast<LRESULT>(info->hItem);
    }
    case TVM_ENSUREVISIBLE: return EnsureVisible(w, item(lParam));
    case TVM_SORTCHILDREN: return SortChildren(w, item(lParam));
    case WM_LBUTTONDOWN:
      // The casts to SHORT keep the sign: 0xFFFF becomes -1, which HitTest reports as left of the
      // control, and not 65535. The box changes on the press, so a parent that reads the state at
      // NM_CLICK, sent on release, sees the new one.
      ClickStateIcon(w, POINT{static_cast<SHORT>(LOWORD(lParam)), static_cast<SHORT>(HIWORD(lParam))});
      return 0;
    case WM_LBUTTONUP: UiNotifyParent(hwnd, NM_CLICK); return 0;
    // The second press of a double click arrives as this message and does not go through
    // ClickStateIcon, so it does not toggle the box.
    case WM_LBUTTONDBLCLK: UiNotifyParent(hwnd, NM_DBLCLK); return 0;
    case WM_RBUTTONUP: UiNotifyParent(hwnd, NM_RCLICK); return 0;
    default: break;
  }
  // Only messages that the switch has not returned from get here, so the editor does not see the
  // mouse messages handled above.
  if (TreeLabelEditorOf(w).OnControlMessage(message, wParam, lParam, [&w](BOOL keep) { EndTreeEdit(w, keep); })) return 0;
  if (message == UIM_CONTROLEVENT && static_cast<UINT>(wParam) == TVN_SELCHANGED) {
    // A change that comes from the face is reported as TVC_BYMOUSE, one made by the program as
    // TVC_UNKNOWN.
    NotifySelChanged(w, TVC_BYMOUSE);
    return 0;
  }
  if (message == UIM_CONTROLEVENT && static_cast<UINT>(wParam) == TVN_ITEMEXPANDED) {
    NotifyExpanded(w, static_cast<ItemId>(lParam));
    return 0;
  }
  return UiDefWindowProc(hwnd, message, wParam, lParam);
}

}  // namespace

QWidget* UiCreateTreeWidget(UiWindow* w, QWidget* parent, LONG style) {
  auto* tree = new TreeFace(w->hwnd, parent, style);
  // Gives the owner a row height and text positions from the start, without waiting for the first
  // resize or scroll.
  tree->ReportGeometry();
  return tree;
}

// CS_DBLCLKS is what makes a window class receive double-click messages, and NM_DBLCLK depends on
// them.
void UiRegisterTreeClass() { UiRegisterFaceClass(WC_TREEVIEW, FaceKind::Tree, TreeProc, CS_DBLCLKS); }
