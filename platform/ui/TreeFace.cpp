// The tree control ("SysTreeView32") over a QTreeWidget: items with data, check-box state
// images toggled by a click on the state icon, hit tests, expand and collapse, selection, and
// the notifications NM_CLICK, NM_DBLCLK, NM_RCLICK and TVN_SELCHANGED to the parent.
//
// HTREEITEM values are ids of this tree's items; an id that names no item makes the call fail,
// never touches a deleted item.
#include <QtCore/QSignalBlocker>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QStyle>
#include <QtWidgets/QStyleOptionViewItem>
#include <QtWidgets/QTreeWidget>

#include <cstring>
#include <unordered_map>

#include "platform/ui/ControlFaces.h"
#include "platform/ui/UiText.h"
#include "platform/ui/Window.h"

namespace {

constexpr int kIdRole = Qt::UserRole + 1;
constexpr int kParamRole = Qt::UserRole + 2;
constexpr int kStateImageRole = Qt::UserRole + 3;
constexpr int kImageRole = Qt::UserRole + 4;
constexpr int kSelectedImageRole = Qt::UserRole + 5;

class TreeFace : public QTreeWidget {
 public:
  TreeFace(HWND hwnd, QWidget* parent, LONG style) : QTreeWidget(parent) {
    setHeaderHidden(true);
    setColumnCount(1);
    setRootIsDecorated((style & TVS_LINESATROOT) != 0);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setUniformRowHeights(true);
    header()->setStretchLastSection(true);
    QObject::connect(this, &QTreeWidget::currentItemChanged, [this, hwnd] {
      if (!signalsBlocked()) PostMessage(hwnd, UIM_CONTROLEVENT, static_cast<WPARAM>(TVN_SELCHANGED), 0);
    });
    // The user opened or closed an item (the program's TVM_EXPAND tells nobody, as on Windows).
    auto expanded = [this, hwnd](QTreeWidgetItem* item) {
      if (!signalsBlocked()) {
        PostMessage(hwnd, UIM_CONTROLEVENT, static_cast<WPARAM>(TVN_ITEMEXPANDED), reinterpret_cast<LPARAM>(Handle(item)));
      }
    };
    QObject::connect(this, &QTreeWidget::itemExpanded, expanded);
    QObject::connect(this, &QTreeWidget::itemCollapsed, expanded);
  }

  QTreeWidgetItem* Item(HTREEITEM h) const {
    auto it = m_items.find(reinterpret_cast<quintptr>(h));
    return it == m_items.end() ? nullptr : it->second;
  }
  static HTREEITEM Handle(QTreeWidgetItem* item) {
    return item ? reinterpret_cast<HTREEITEM>(item->data(0, kIdRole).value<quintptr>()) : nullptr;
  }

  HTREEITEM Insert(HTREEITEM parentHandle, HTREEITEM after, const TVITEM& tv, const QString& text, LONG style) {
    QTreeWidgetItem* parent = parentHandle == TVI_ROOT || !parentHandle ? nullptr : Item(parentHandle);
    if (parentHandle && parentHandle != TVI_ROOT && !parent) return nullptr;
    auto* item = new QTreeWidgetItem;
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);  // checks change only by our click rule
    quintptr id = ++m_nextId;
    item->setData(0, kIdRole, QVariant::fromValue(id));
    item->setText(0, text);
    item->setData(0, kParamRole, QVariant::fromValue<qlonglong>((tv.mask & TVIF_PARAM) ? tv.lParam : 0));
    int stateImage = (style & TVS_CHECKBOXES) ? 1 : 0;
    if ((tv.mask & TVIF_STATE) && (tv.stateMask & TVIS_STATEIMAGEMASK)) stateImage = static_cast<int>((tv.state & TVIS_STATEIMAGEMASK) >> 12);
    SetStateImage(item, stateImage);
    if (tv.mask & TVIF_IMAGE) item->setData(0, kImageRole, tv.iImage);
    if (tv.mask & TVIF_SELECTEDIMAGE) item->setData(0, kSelectedImageRole, tv.iSelectedImage);
    int count = parent ? parent->childCount() : topLevelItemCount();
    int at = count;
    if (after == TVI_FIRST) {
      at = 0;
    } else if (after == TVI_SORT) {
      for (at = 0; at < count; ++at) {
        QTreeWidgetItem* sibling = parent ? parent->child(at) : topLevelItem(at);
        if (sibling->text(0).compare(text, Qt::CaseInsensitive) > 0) break;
      }
    } else if (after && after != TVI_LAST) {
      if (QTreeWidgetItem* prev = Item(after)) {
        int index = parent ? parent->indexOfChild(prev) : indexOfTopLevelItem(prev);
        if (index >= 0) at = index + 1;
      }
    }
    QSignalBlocker block(this);
    if (parent) parent->insertChild(at, item);
    else insertTopLevelItem(at, item);
    m_items[id] = item;
    if ((tv.mask & TVIF_STATE) && (tv.stateMask & TVIS_EXPANDED) && (tv.state & TVIS_EXPANDED)) item->setExpanded(true);
    return reinterpret_cast<HTREEITEM>(id);
  }

  void Forget(QTreeWidgetItem* item) {
    for (int i = 0; i < item->childCount(); ++i) Forget(item->child(i));
    m_items.erase(item->data(0, kIdRole).value<quintptr>());
  }

  BOOL Delete(HTREEITEM h) {
    QSignalBlocker block(this);
    if (h == TVI_ROOT || !h) {
      clear();
      m_items.clear();
      return TRUE;
    }
    QTreeWidgetItem* item = Item(h);
    if (!item) return FALSE;
    Forget(item);
    delete item;
    return TRUE;
  }

  static int StateImage(QTreeWidgetItem* item) { return item->data(0, kStateImageRole).toInt(); }
  static void SetStateImage(QTreeWidgetItem* item, int index) {
    item->setData(0, kStateImageRole, index);
    if (index > 0) item->setData(0, Qt::CheckStateRole, index >= 2 ? Qt::Checked : Qt::Unchecked);
    else item->setData(0, Qt::CheckStateRole, QVariant());
  }

  QStyleOptionViewItem OptionFor(QTreeWidgetItem* item) {
    QStyleOptionViewItem opt;
    initViewItemOption(&opt);
    QModelIndex index = indexFromItem(item);
    opt.rect = visualRect(index);
    opt.index = index;
    opt.text = item->text(0);
    opt.features |= QStyleOptionViewItem::HasDisplay;
    if (StateImage(item) > 0) {
      opt.features |= QStyleOptionViewItem::HasCheckIndicator;
      opt.checkState = StateImage(item) >= 2 ? Qt::Checked : Qt::Unchecked;
    }
    return opt;
  }

  QRect TextRect(QTreeWidgetItem* item) {
    QStyleOptionViewItem opt = OptionFor(item);
    QRect text = style()->subElementRect(QStyle::SE_ItemViewItemText, &opt, this);
    text.setWidth(std::min(text.width(), fontMetrics().horizontalAdvance(item->text(0)) + 6));
    return text;
  }

  HTREEITEM HitTest(POINT pt, UINT* flags) {
    QPoint p(pt.x, pt.y);
    QRect client = viewport()->rect();
    *flags = 0;
    if (p.x() < client.left()) *flags |= TVHT_TOLEFT;
    if (p.x() > client.right()) *flags |= TVHT_TORIGHT;
    if (p.y() < client.top()) *flags |= TVHT_ABOVE;
    if (p.y() > client.bottom()) *flags |= TVHT_BELOW;
    if (*flags) return nullptr;
    QTreeWidgetItem* item = itemAt(p);
    if (!item) {
      *flags = TVHT_NOWHERE;
      return nullptr;
    }
    QStyleOptionViewItem opt = OptionFor(item);
    if (p.x() < opt.rect.left()) {
      bool onButton = item->childCount() > 0 && p.x() >= opt.rect.left() - indentation();
      *flags = onButton ? TVHT_ONITEMBUTTON : TVHT_ONITEMINDENT;
    } else if (StateImage(item) > 0 &&
               style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &opt, this).contains(p)) {
      *flags = TVHT_ONITEMSTATEICON;
    } else {
      QRect text = TextRect(item);
      *flags = p.x() >= text.left() && p.x() <= text.right() ? TVHT_ONITEMLABEL
               : p.x() > text.right()                       ? TVHT_ONITEMRIGHT
                                                            : TVHT_ONITEMICON;
    }
    return Handle(item);
  }

  BOOL ItemRect(HTREEITEM h, BOOL textOnly, RECT* out) {
    QTreeWidgetItem* item = Item(h);
    if (!item) return FALSE;
    for (QTreeWidgetItem* p = item->parent(); p; p = p->parent()) {
      if (!p->isExpanded()) return FALSE;
    }
    QRect r = visualItemRect(item);
    if (r.isEmpty()) return FALSE;
    if (textOnly) r = TextRect(item);
    else r = QRect(0, r.top(), viewport()->width(), r.height());
    *out = {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
    return TRUE;
  }

  HTREEITEM Next(UINT code, HTREEITEM from) {
    QTreeWidgetItem* item = Item(from);
    auto sibling = [this](QTreeWidgetItem* i, int delta) -> QTreeWidgetItem* {
      if (!i) return nullptr;
      QTreeWidgetItem* parent = i->parent();
      int index = (parent ? parent->indexOfChild(i) : indexOfTopLevelItem(i)) + delta;
      int count = parent ? parent->childCount() : topLevelItemCount();
      if (index < 0 || index >= count) return nullptr;
      return parent ? parent->child(index) : topLevelItem(index);
    };
    switch (code) {
      case TVGN_ROOT: return Handle(topLevelItem(0));
      case TVGN_NEXT: return Handle(sibling(item, 1));
      case TVGN_PREVIOUS: return Handle(sibling(item, -1));
      case TVGN_PARENT: return Handle(item ? item->parent() : nullptr);
      case TVGN_CHILD:
        if (!from || from == TVI_ROOT) return Handle(topLevelItem(0));
        return Handle(item && item->childCount() ? item->child(0) : nullptr);
      case TVGN_CARET: return Handle(currentItem());
      case TVGN_FIRSTVISIBLE: return Handle(itemAt(0, 0));
      case TVGN_NEXTVISIBLE: return Handle(item ? itemBelow(item) : nullptr);
      case TVGN_PREVIOUSVISIBLE: return Handle(item ? itemAbove(item) : nullptr);
      default: return nullptr;
    }
  }

  UINT State(QTreeWidgetItem* item) {
    UINT state = INDEXTOSTATEIMAGEMASK(StateImage(item));
    if (item->isSelected() || currentItem() == item) state |= TVIS_SELECTED;
    if (item->isExpanded()) state |= TVIS_EXPANDED;
    if (item->font(0).bold()) state |= TVIS_BOLD;
    return state;
  }

  size_t Count() const { return m_items.size(); }

 private:
  std::unordered_map<quintptr, QTreeWidgetItem*> m_items;
  quintptr m_nextId = 0x100;
};

struct TreeState : ControlState {
  HTREEITEM selected = nullptr;  // what the parent was last told about
};

TreeFace* Face(UiWindow* w) { return static_cast<TreeFace*>(w->face.data()); }

template <class F>
auto OnTree(UiWindow* w, F fn) -> decltype(fn(static_cast<TreeFace*>(nullptr))) {
  decltype(fn(static_cast<TreeFace*>(nullptr))) result{};
  UiGuiWait([&] {
    if (w->face) result = fn(Face(w));
  });
  return result;
}

TreeState* State(UiWindow* w) {
  if (!w->control) w->control = std::make_unique<TreeState>();
  return static_cast<TreeState*>(w->control.get());
}

LRESULT SendNotify(HWND hwnd, NMHDR* hdr) {
  HWND parent = GetParent(hwnd);
  return parent ? SendMessage(parent, WM_NOTIFY, hdr->idFrom, reinterpret_cast<LPARAM>(hdr)) : 0;
}

LRESULT SimpleNotify(HWND hwnd, UINT code) {
  NMHDR hdr{hwnd, static_cast<UINT_PTR>(GetDlgCtrlID(hwnd)), code};
  return SendNotify(hwnd, &hdr);
}

// Tells the parent that the selection moved to the item now selected.
void NotifySelChanged(UiWindow* w, UINT action) {
  TreeState* s = State(w);
  NMTREEVIEW nm{};
  nm.hdr = {w->hwnd, static_cast<UINT_PTR>(GetDlgCtrlID(w->hwnd)), TVN_SELCHANGED};
  nm.action = action;
  nm.itemOld.hItem = s->selected;
  nm.itemOld.mask = TVIF_HANDLE | TVIF_PARAM;
  OnTree(w, [&](TreeFace* t) {
    QTreeWidgetItem* current = t->currentItem();
    nm.itemNew.hItem = TreeFace::Handle(current);
    nm.itemNew.mask = TVIF_HANDLE | TVIF_PARAM | TVIF_STATE;
    if (current) {
      nm.itemNew.lParam = static_cast<LPARAM>(current->data(0, kParamRole).toLongLong());
      nm.itemNew.state = t->State(current);
    }
    if (QTreeWidgetItem* old = t->Item(nm.itemOld.hItem)) nm.itemOld.lParam = static_cast<LPARAM>(old->data(0, kParamRole).toLongLong());
    return 0;
  });
  if (nm.itemNew.hItem == s->selected) return;
  s->selected = nm.itemNew.hItem;
  SendNotify(w->hwnd, &nm.hdr);
}

LRESULT GetItem(UiWindow* w, TVITEM* tv) {
  if (!tv) return FALSE;
  CString text;
  BOOL ok = OnTree(w, [&](TreeFace* t) -> BOOL {
    QTreeWidgetItem* item = t->Item(tv->hItem);
    if (!item) return FALSE;
    if (tv->mask & TVIF_TEXT) text = UiGbk(item->text(0));
    if (tv->mask & TVIF_PARAM) tv->lParam = static_cast<LPARAM>(item->data(0, kParamRole).toLongLong());
    if (tv->mask & TVIF_STATE) tv->state = t->State(item) & (tv->stateMask ? tv->stateMask : 0xFFFFFFFFu);
    if (tv->mask & TVIF_CHILDREN) tv->cChildren = item->childCount() > 0 ? 1 : 0;
    if (tv->mask & TVIF_IMAGE) tv->iImage = item->data(0, kImageRole).toInt();
    if (tv->mask & TVIF_SELECTEDIMAGE) tv->iSelectedImage = item->data(0, kSelectedImageRole).toInt();
    return TRUE;
  });
  if (ok && (tv->mask & TVIF_TEXT) && tv->pszText && tv->cchTextMax > 0) {
    int n = std::min(text.GetLength(), tv->cchTextMax - 1);
    std::memcpy(tv->pszText, text.GetString(), static_cast<size_t>(n));
    tv->pszText[n] = 0;
  }
  return ok;
}

LRESULT SetItem(UiWindow* w, const TVITEM* tv) {
  if (!tv) return FALSE;
  QString text = (tv->mask & TVIF_TEXT) ? UiQString(tv->pszText) : QString();
  bool selectionChanged = false;
  BOOL ok = OnTree(w, [&](TreeFace* t) -> BOOL {
    QTreeWidgetItem* item = t->Item(tv->hItem);
    if (!item) return FALSE;
    QSignalBlocker block(t);
    if (tv->mask & TVIF_TEXT) item->setText(0, text);
    if (tv->mask & TVIF_PARAM) item->setData(0, kParamRole, QVariant::fromValue<qlonglong>(tv->lParam));
    if (tv->mask & TVIF_IMAGE) item->setData(0, kImageRole, tv->iImage);
    if (tv->mask & TVIF_SELECTEDIMAGE) item->setData(0, kSelectedImageRole, tv->iSelectedImage);
    if (tv->mask & TVIF_STATE) {
      if (tv->stateMask & TVIS_STATEIMAGEMASK) TreeFace::SetStateImage(item, static_cast<int>((tv->state & TVIS_STATEIMAGEMASK) >> 12));
      if (tv->stateMask & TVIS_EXPANDED) item->setExpanded((tv->state & TVIS_EXPANDED) != 0);
      if (tv->stateMask & TVIS_BOLD) {
        QFont f = item->font(0);
        f.setBold((tv->state & TVIS_BOLD) != 0);
        item->setFont(0, f);
      }
      if ((tv->stateMask & TVIS_SELECTED) && (tv->state & TVIS_SELECTED) && t->currentItem() != item) {
        t->setCurrentItem(item);
        selectionChanged = true;
      }
    }
    return TRUE;
  });
  if (selectionChanged) NotifySelChanged(w, TVC_UNKNOWN);
  return ok;
}

LRESULT TreeProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  UiRef ref = UiFind(hwnd);
  UiWindow* w = ref.get();
  if (!w) return UiDefWindowProc(hwnd, message, wParam, lParam);
  auto item = [](LPARAM l) { return reinterpret_cast<HTREEITEM>(l); };
  switch (message) {
    case TVM_INSERTITEM: {
      auto* ins = reinterpret_cast<TVINSERTSTRUCT*>(lParam);
      if (!ins) return 0;
      QString text = (ins->item.mask & TVIF_TEXT) ? UiQString(ins->item.pszText) : QString();
      LONG style = static_cast<LONG>(GetWindowLongPtr(hwnd, GWL_STYLE));
      return reinterpret_cast<LRESULT>(
          OnTree(w, [&](TreeFace* t) { return t->Insert(ins->hParent, ins->hInsertAfter, ins->item, text, style); }));
    }
    case TVM_DELETEITEM: {
      BOOL ok = OnTree(w, [&](TreeFace* t) { return t->Delete(item(lParam)); });
      TreeState* s = State(w);
      if (ok && !OnTree(w, [&](TreeFace* t) { return t->Item(s->selected) != nullptr; })) s->selected = nullptr;
      return ok;
    }
    case TVM_EXPAND:
      return OnTree(w, [&](TreeFace* t) -> BOOL {
        QTreeWidgetItem* i = t->Item(item(lParam));
        if (!i) return FALSE;
        QSignalBlocker block(t);
        UINT code = static_cast<UINT>(wParam) & TVE_TOGGLE;
        i->setExpanded(code == TVE_TOGGLE ? !i->isExpanded() : code == TVE_EXPAND);
        return TRUE;
      });
    case TVM_GETITEMRECT: {
      auto* r = reinterpret_cast<RECT*>(lParam);
      if (!r) return FALSE;
      HTREEITEM h = *reinterpret_cast<HTREEITEM*>(lParam);
      return OnTree(w, [&](TreeFace* t) { return t->ItemRect(h, static_cast<BOOL>(wParam), r); });
    }
    case TVM_GETCOUNT: return static_cast<LRESULT>(OnTree(w, [](TreeFace* t) { return t->Count(); }));
    case TVM_GETINDENT: return OnTree(w, [](TreeFace* t) { return t->indentation(); });
    case TVM_SETIMAGELIST: return 0;
    case TVM_GETNEXTITEM:
      return reinterpret_cast<LRESULT>(OnTree(w, [&](TreeFace* t) { return t->Next(static_cast<UINT>(wParam), item(lParam)); }));
    case TVM_SELECTITEM: {
      UINT code = static_cast<UINT>(wParam);
      BOOL changed = FALSE;
      BOOL ok = OnTree(w, [&](TreeFace* t) -> BOOL {
        QTreeWidgetItem* i = t->Item(item(lParam));
        if (lParam && !i) return FALSE;
        QSignalBlocker block(t);
        if (code == TVGN_CARET) {
          changed = t->currentItem() != i;
          t->setCurrentItem(i);
          if (!i) t->clearSelection();
          else t->scrollToItem(i);
        } else if (code == TVGN_FIRSTVISIBLE && i) {
          t->scrollToItem(i, QAbstractItemView::PositionAtTop);
        }
        return TRUE;
      });
      if (changed) NotifySelChanged(w, TVC_UNKNOWN);
      return ok;
    }
    case TVM_GETITEM: return GetItem(w, reinterpret_cast<TVITEM*>(lParam));
    case TVM_SETITEM: return SetItem(w, reinterpret_cast<const TVITEM*>(lParam));
    case TVM_GETITEMSTATE:
      return OnTree(w, [&](TreeFace* t) -> UINT {
        QTreeWidgetItem* i = t->Item(reinterpret_cast<HTREEITEM>(wParam));
        return i ? t->State(i) & static_cast<UINT>(lParam) : 0;
      });
    case TVM_HITTEST: {
      auto* info = reinterpret_cast<TVHITTESTINFO*>(lParam);
      if (!info) return 0;
      info->hItem = OnTree(w, [&](TreeFace* t) { return t->HitTest(info->pt, &info->flags); });
      return reinterpret_cast<LRESULT>(info->hItem);
    }
    case TVM_ENSUREVISIBLE:
      return OnTree(w, [&](TreeFace* t) -> BOOL {
        QTreeWidgetItem* i = t->Item(item(lParam));
        if (!i) return FALSE;
        for (QTreeWidgetItem* p = i->parent(); p; p = p->parent()) p->setExpanded(true);
        t->scrollToItem(i);
        return TRUE;
      });
    case TVM_SORTCHILDREN:
      return OnTree(w, [&](TreeFace* t) -> BOOL {
        QTreeWidgetItem* i = t->Item(item(lParam));
        if (i) i->sortChildren(0, Qt::AscendingOrder);
        else t->sortItems(0, Qt::AscendingOrder);
        return TRUE;
      });
    case WM_LBUTTONDOWN: {
      // The default click: a click on an item's state icon moves it to the next state image
      // (unchecked <-> checked).
      POINT pt{static_cast<SHORT>(LOWORD(lParam)), static_cast<SHORT>(HIWORD(lParam))};
      OnTree(w, [&](TreeFace* t) {
        UINT flags = 0;
        QTreeWidgetItem* i = t->Item(t->HitTest(pt, &flags));
        if (i && flags == TVHT_ONITEMSTATEICON) TreeFace::SetStateImage(i, TreeFace::StateImage(i) >= 2 ? 1 : 2);
        return 0;
      });
      return 0;
    }
    case WM_LBUTTONUP: SimpleNotify(hwnd, NM_CLICK); return 0;
    case WM_LBUTTONDBLCLK: SimpleNotify(hwnd, NM_DBLCLK); return 0;
    case WM_RBUTTONUP: SimpleNotify(hwnd, NM_RCLICK); return 0;
    default: break;
  }
  if (message == UIM_CONTROLEVENT && static_cast<UINT>(wParam) == TVN_SELCHANGED) {
    NotifySelChanged(w, TVC_BYMOUSE);
    return 0;
  }
  if (message == UIM_CONTROLEVENT && static_cast<UINT>(wParam) == TVN_ITEMEXPANDED) {
    NMTREEVIEW nm{};
    nm.hdr = {hwnd, static_cast<UINT_PTR>(GetDlgCtrlID(hwnd)), TVN_ITEMEXPANDED};
    nm.itemNew.hItem = item(lParam);
    nm.itemNew.mask = TVIF_HANDLE | TVIF_PARAM | TVIF_STATE;
    bool known = OnTree(w, [&](TreeFace* t) {
      QTreeWidgetItem* i = t->Item(nm.itemNew.hItem);
      if (!i) return false;
      nm.itemNew.state = t->State(i);
      nm.itemNew.lParam = static_cast<LPARAM>(i->data(0, kParamRole).toLongLong());
      return true;
    });
    if (known) {
      nm.action = (nm.itemNew.state & TVIS_EXPANDED) ? TVE_EXPAND : TVE_COLLAPSE;
      SendNotify(hwnd, &nm.hdr);
    }
    return 0;
  }
  return UiDefWindowProc(hwnd, message, wParam, lParam);
}

}  // namespace

QWidget* UiCreateTreeWidget(UiWindow* w, QWidget* parent, LONG style) { return new TreeFace(w->hwnd, parent, style); }

void UiRegisterTreeClass() { UiRegisterFaceClass(WC_TREEVIEW, FaceKind::Tree, TreeProc, CS_DBLCLKS); }
