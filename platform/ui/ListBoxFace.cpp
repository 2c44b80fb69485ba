// The list box over a QListWidget. Its entries, item data, selection and caret are kept on the
// owner's side; the user's selection is written there by the GUI side.
#include <QtCore/QSignalBlocker>
#include <QtWidgets/QListWidget>

#include <vector>

#include "platform/ui/ControlFaces.h"
#include "platform/ui/FaceInternal.h"
#include "platform/ui/UiText.h"

namespace {

struct ListEntry {
  QString text;
  LPARAM data = 0;
  bool selected = false;
};

struct ListState : ControlState {
  std::vector<ListEntry> entries;
  int current = -1;
};

ListState& State(UiWindow* w) { return UiControlState<ListState>(w); }

bool Multiple(LONG style) { return (style & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL)) != 0; }

// Shows the whole selection as the owner keeps it.
void ShowSelection(const UiRef& w) {
  std::vector<int> selected;
  int current;
  {
    std::lock_guard<std::mutex> lock(w->m);
    ListState& s = State(w.get());
    for (size_t i = 0; i < s.entries.size(); ++i) {
      if (s.entries[i].selected) selected.push_back(static_cast<int>(i));
    }
    current = s.current;
  }
  UiPostFace(w, [selected, current](QWidget* face) {
    auto* l = static_cast<QListWidget*>(face);
    QSignalBlocker block(l);
    l->clearSelection();
    if (current >= 0 && current < l->count()) l->setCurrentRow(current, QItemSelectionModel::NoUpdate);
    for (int i : selected) {
      if (QListWidgetItem* item = l->item(i)) item->setSelected(true);
    }
  });
}

bool InRange(const ListState& s, int i) { return i >= 0 && i < static_cast<int>(s.entries.size()); }

}  // namespace

QWidget* UiCreateListBoxWidget(HWND hwnd, QWidget* parent, LONG style) {
  auto* l = new QListWidget(parent);
  l->setSelectionMode(Multiple(style) ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
  QObject::connect(l, &QListWidget::itemSelectionChanged, [l, hwnd] {
    if (l->signalsBlocked()) return;
    std::vector<char> selected(static_cast<size_t>(l->count()), 0);
    for (QListWidgetItem* item : l->selectedItems()) selected[static_cast<size_t>(l->row(item))] = 1;
    int current = l->currentRow();
    UiUserChanged(hwnd, LBN_SELCHANGE, [&](UiWindow* w) {
      ListState& s = State(w);
      for (size_t i = 0; i < s.entries.size() && i < selected.size(); ++i) s.entries[i].selected = selected[i] != 0;
      s.current = current;
    });
  });
  QObject::connect(l, &QListWidget::itemDoubleClicked, [hwnd] { UiUserChanged(hwnd, LBN_DBLCLK); });
  return l;
}

LRESULT UiListBoxMessage(const UiRef& w, UINT message, WPARAM wParam, LPARAM lParam, bool* handled) {
  *handled = true;
  int i = static_cast<int>(wParam);
  switch (message) {
    case LB_ADDSTRING:
    case LB_INSERTSTRING: {
      QString text = UiQString(reinterpret_cast<LPCSTR>(lParam));
      int at;
      {
        std::lock_guard<std::mutex> lock(w->m);
        ListState& s = State(w.get());
        int n = static_cast<int>(s.entries.size());
        at = message == LB_ADDSTRING || i < 0 || i > n ? n : i;
        s.entries.insert(s.entries.begin() + at, ListEntry{text});
        if (s.current >= at) ++s.current;
      }
      UiPostFace(w, [text, at](QWidget* face) {
        QSignalBlocker block(face);
        static_cast<QListWidget*>(face)->insertItem(at, text);
      });
      return at;
    }
    case LB_DELETESTRING: {
      int left;
      {
        std::lock_guard<std::mutex> lock(w->m);
        ListState& s = State(w.get());
        if (!InRange(s, i)) return LB_ERR;
        s.entries.erase(s.entries.begin() + i);
        if (s.current == i) s.current = -1;
        else if (s.current > i) --s.current;
        left = static_cast<int>(s.entries.size());
      }
      UiPostFace(w, [i](QWidget* face) {
        QSignalBlocker block(face);
        delete static_cast<QListWidget*>(face)->takeItem(i);
      });
      return left;
    }
    case LB_RESETCONTENT: {
      {
        std::lock_guard<std::mutex> lock(w->m);
        State(w.get()).entries.clear();
        State(w.get()).current = -1;
      }
      UiPostFace(w, [](QWidget* face) {
        QSignalBlocker block(face);
        static_cast<QListWidget*>(face)->clear();
      });
      return 0;
    }
    case LB_GETCOUNT: {
      std::lock_guard<std::mutex> lock(w->m);
      return static_cast<LRESULT>(State(w.get()).entries.size());
    }
    case LB_GETCURSEL: {
      std::lock_guard<std::mutex> lock(w->m);
      return State(w.get()).current;
    }
    case LB_SETCURSEL: {
      LRESULT result;
      {
        std::lock_guard<std::mutex> lock(w->m);
        ListState& s = State(w.get());
        if (!InRange(s, i)) i = -1;
        for (ListEntry& e : s.entries) e.selected = false;
        if (i >= 0) s.entries[static_cast<size_t>(i)].selected = true;
        s.current = i;
        result = i < 0 ? LB_ERR : i;
      }
      ShowSelection(w);
      return result;
    }
    case LB_GETSEL: {
      std::lock_guard<std::mutex> lock(w->m);
      ListState& s = State(w.get());
      return InRange(s, i) ? (s.entries[static_cast<size_t>(i)].selected ? 1 : 0) : LB_ERR;
    }
    case LB_SETSEL: {
      int target = static_cast<int>(lParam);
      {
        std::lock_guard<std::mutex> lock(w->m);
        ListState& s = State(w.get());
        for (size_t k = 0; k < s.entries.size(); ++k) {
          if (target < 0 || static_cast<int>(k) == target) s.entries[k].selected = wParam != 0;
        }
      }
      ShowSelection(w);
      return 0;
    }
    case LB_GETSELCOUNT: {
      std::lock_guard<std::mutex> lock(w->m);
      int n = 0;
      for (const ListEntry& e : State(w.get()).entries) n += e.selected ? 1 : 0;
      return n;
    }
    case LB_GETTEXT:
    case LB_GETTEXTLEN: {
      CString text;
      {
        std::lock_guard<std::mutex> lock(w->m);
        ListState& s = State(w.get());
        if (!InRange(s, i)) return LB_ERR;
        text = UiGbk(s.entries[static_cast<size_t>(i)].text);
      }
      if (message == LB_GETTEXTLEN) return text.GetLength();
      return UiCopyText(text, reinterpret_cast<LPSTR>(lParam), text.GetLength() + 1);
    }
    case LB_SETITEMDATA:
    case LB_GETITEMDATA: {
      std::lock_guard<std::mutex> lock(w->m);
      ListState& s = State(w.get());
      if (!InRange(s, i)) return LB_ERR;
      if (message == LB_GETITEMDATA) return s.entries[static_cast<size_t>(i)].data;
      s.entries[static_cast<size_t>(i)].data = lParam;
      return 0;
    }
    case LB_FINDSTRINGEXACT: {
      QString text = UiQString(reinterpret_cast<LPCSTR>(lParam));
      std::lock_guard<std::mutex> lock(w->m);
      ListState& s = State(w.get());
      int n = static_cast<int>(s.entries.size());
      for (int k = 1; k <= n; ++k) {
        int at = (i + k + n) % n;
        if (s.entries[static_cast<size_t>(at)].text.compare(text, Qt::CaseInsensitive) == 0) return at;
      }
      return LB_ERR;
    }
    default: *handled = false; return 0;
  }
}
