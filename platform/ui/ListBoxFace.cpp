// The list box over a QListWidget. Its entries, item data, selection and caret are kept on the
// owner's side (ControlEntries.h); the user's selection is written there by the GUI side.
#include <QtCore/QSignalBlocker>
#include <QtWidgets/QListWidget>

#include <vector>

#include "platform/ui/ControlEntries.h"
#include "platform/ui/ControlFaces.h"
#include "platform/ui/FaceInternal.h"
#include "platform/ui/UiText.h"

namespace {

// ShowSelection and the message handler below hold w->m for as long as they use the returned
// reference.
UiEntryList& LbState(UiWindow* w) { return UiControlState<UiEntryList>(w); }

bool Multiple(LONG style) { return (style & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL)) != 0; }

// The initialisers are positional, so their order must follow the fields of UiEntryMessages.
const UiEntryMessages kListBoxMessages{LB_ADDSTRING,   LB_INSERTSTRING, LB_DELETESTRING,   LB_RESETCONTENT, LB_GETCOUNT,
                                LB_GETCURSEL,   LB_GETTEXT,      LB_GETTEXTLEN,     LB_GETITEMDATA,  LB_SETITEMDATA,
                                LB_FINDSTRINGEXACT, LB_FINDSTRING, LB_ERR,
                                [](LONG style) { return (style & LBS_SORT) != 0; }, LbState};

const UiEntryFace kListBoxFace{
    [](QWidget* face, int at, const QString& text) { static_cast<QListWidget*>(face)->insertItem(at, text); },
    [](QWidget* face, int at) { delete static_cast<QListWidget*>(face)->takeItem(at); },
    [](QWidget* face) { static_cast<QListWidget*>(face)->clear(); }};

// Shows the whole selection as the owner keeps it.
void ShowSelection(const UiRef& w) {
  // The selection is copied under the lock, and the posted function works from the copy alone, so
  // the widget is updated without touching the owner's entries.
  std::vector<int> selected;
  int current;
  {
    std::lock_guard<std::mutex> lock(w->m);
    UiEntryList& s = LbState(w.get());
    for (size_t i = 0; i < s.entries.size(); ++i) {
      if (s.entries[i].selected) selected.push_back(static_cast<int>(i));
    }
    current = s.current;
  }
  UiPostFace(w, [selected, current](QWidget* face) {
    auto* l = static_cast<QListWidget*>(face);
    // Without the block, clearing and reselecting would fire itemSelectionChanged, and the
    // program's own change would come back as LBN_SELCHANGE from the user.
    QSignalBlocker block(l);
    l->clearSelection();
    // NoUpdate moves the caret without altering the selection, which the loop below then sets item
    // by item.
    if (current >= 0 && current < l->count()) l->setCurrentRow(current, QItemSelectionModel::NoUpdate);
    for (int i : selected) {
      if (QListWidgetItem* item = l->item(i)) item->setSelected(true);
    }
  });
}

}  // namespace

QWidget* UiCreateListBoxWidget(HWND hwnd, QWidget* parent, LONG style) {
  auto* l = new QListWidget(parent);
  l->setSelectionMode(Multiple(style) ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
  QObject::connect(l, &QListWidget::itemSelectionChanged, [l, hwnd] {
    if (l->signalsBlocked()) return;
    // One flag for each row, taken from the widget before the owner's state is touched: four rows
    // with 1 and 3 selected give 0, 1, 0, 1.
    std::vector<char> selected(static_cast<size_t>(l->count()), 0);
    for (QListWidgetItem* item : l->selectedItems()) selected[static_cast<size_t>(l->row(item))] = 1;
    int current = l->currentRow();
    UiUserChanged(hwnd, LBN_SELCHANGE, [&](UiWindow* w) {
      UiEntryList& s = LbState(w);
      // Stops at the shorter of the two lists, since the widget and the owner's entries may differ
      // in length at this moment.
      for (size_t i = 0; i < s.entries.size() && i < selected.size(); ++i) s.entries[i].selected = selected[i] != 0;
      s.current = current;
    });
  });
  QObject::connect(l, &QListWidget::itemDoubleClicked, [hwnd] { UiUserChanged(hwnd, LBN_DBLCLK); });
  return l;
}

// Messages common to entry lists go to UiEntryMessage first; the switch answers those about
// selection. Handled stays true unless neither knows the message.
LRESULT UiListBoxMessage(const UiRef& w, UINT message, WPARAM wParam, LPARAM lParam, bool* handled) {
  *handled = true;
  LRESULT result = 0;
  if (UiEntryMessage(w, kListBoxMessages, kListBoxFace, message, wParam, lParam, &result)) return result;
  int i = static_cast<int>(wParam);
  switch (message) {
    case LB_SETCURSEL: {
      {
        std::lock_guard<std::mutex> lock(w->m);
        result = LbState(w.get()).Select(i) < 0 ? LB_ERR : i;
      }
      // Called after the inner block has released w->m, because ShowSelection locks the same mutex
      // and std::mutex cannot be locked twice by one thread.
      ShowSelection(w);
      return result;
    }
    case LB_SELECTSTRING: {
      {
        std::lock_guard<std::mutex> lock(w->m);
        UiEntryList& s = LbState(w.get());
        int found = s.Find(i, CString(reinterpret_cast<LPCSTR>(lParam)), false);
        // When nothing matches, the old selection stays and the widget is not refreshed.
        if (found < 0) return LB_ERR;
        result = s.Select(found);
      }
      ShowSelection(w);
      return result;
    }
    case LB_GETSEL: {
      std::lock_guard<std::mutex> lock(w->m);
      UiEntryList& s = LbState(w.get());
      // An index out of range gives LB_ERR, which keeps it distinct from 0 for an entry that is
      // not selected.
      return s.InRange(i) ? (s.entries[static_cast<size_t>(i)].selected ? 1 : 0) : LB_ERR;
    }
    case LB_SETSEL: {
      int target = static_cast<int>(lParam);
      {
        std::lock_guard<std::mutex> lock(w->m);
        UiEntryList& s = LbState(w.get());
        for (size_t k = 0; k < s.entries.size(); ++k) {
          // A negative target applies to every entry; otherwise only the one named changes and the
          // rest keep their state. With lParam 2 and wParam TRUE, entry 2 is added to the
          // selection.
          if (target < 0 || static_cast<int>(k) == target) s.entries[k].selected = wParam != 0;
        }
      }
      ShowSelection(w);
      return 0;
    }
    case LB_GETSELCOUNT: {
      std::lock_guard<std::mutex> lock(w->m);
      int n = 0;
      for (const UiEntry& e : LbState(w.get()).entries) n += e.selected ? 1 : 0;
      return n;
    }
    default: *handled = false; return 0;
  }
}
