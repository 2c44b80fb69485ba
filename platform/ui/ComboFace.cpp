// The combo box over a QComboBox. Its entries, item data, selection and edit text are kept on
// the owner's side. As on Windows, the height a combo box is created or moved with is that
// of its dropped list; the closed box is as high as its font needs.
#include <QtCore/QSignalBlocker>
#include <QtWidgets/QComboBox>

#include <cstdlib>
#include <vector>

#include "platform/ui/ControlFaces.h"
#include "platform/ui/FaceInternal.h"
#include "platform/ui/UiText.h"
#include "platform/ui/Window.h"

namespace {

struct ComboEntry {
  QString text;
  LPARAM data = 0;
};

struct ComboState : ControlState {
  std::vector<ComboEntry> entries;
  int current = -1;
  QString editText;  // the edit part of an editable combo box
  int listHeight = 0;
};

ComboState& State(UiWindow* w) { return UiControlState<ComboState>(w); }

bool Editable(LONG style) { return (style & 3) == CBS_DROPDOWN || (style & 3) == CBS_SIMPLE; }

// The closed height for the font: its text height and the edit frame around it.
int ClosedHeight(HFONT font) {
  int text = 13;  // the default GUI font's cell
  LOGFONT lf{};
  if (font && GetObject(font, sizeof(lf), &lf) && lf.lfHeight) {
    // A negative height is the character height, a positive one the cell height.
    text = lf.lfHeight < 0 ? (-lf.lfHeight * 6 + 2) / 5 : lf.lfHeight;
  }
  return text + 8;
}

CString TextOf(UiWindow* w, LONG style) {
  ComboState& s = State(w);
  if (Editable(style)) return UiGbk(s.editText);
  if (s.current < 0 || s.current >= static_cast<int>(s.entries.size())) return CString();
  return UiGbk(s.entries[static_cast<size_t>(s.current)].text);
}

int Find(const ComboState& s, int start, const QString& text, bool exact) {
  int n = static_cast<int>(s.entries.size());
  for (int k = 1; k <= n; ++k) {
    int i = (start + k + n) % n;  // from the entry after start, wrapping as Windows does
    const QString& entry = s.entries[static_cast<size_t>(i)].text;
    bool match = exact ? entry.compare(text, Qt::CaseInsensitive) == 0 : entry.startsWith(text, Qt::CaseInsensitive);
    if (match) return i;
  }
  return CB_ERR;
}

void ShowCurrent(const UiRef& w, int current) {
  UiPostFace(w, [current](QWidget* face) {
    auto* c = static_cast<QComboBox*>(face);
    QSignalBlocker block(c);
    c->setCurrentIndex(current);
  });
}

}  // namespace

QWidget* UiCreateComboWidget(HWND hwnd, QWidget* parent, LONG style) {
  auto* c = new QComboBox(parent);
  c->setEditable(Editable(style));
  QObject::connect(c, QOverload<int>::of(&QComboBox::activated), [hwnd, c](int index) {
    QString text = c->currentText();
    UiUserChanged(hwnd, CBN_SELCHANGE, [index, text](UiWindow* w) {
      State(w).current = index;
      State(w).editText = text;
    });
  });
  QObject::connect(c, &QComboBox::editTextChanged, [hwnd, c](const QString& text) {
    if (!c->signalsBlocked()) UiUserChanged(hwnd, CBN_EDITCHANGE, [text](UiWindow* w) { State(w).editText = text; });
  });
  return c;
}

int UiComboWindowHeight(UiWindow* w, LONG style, int requested) {
  if ((style & 3) == CBS_SIMPLE) return requested;
  std::lock_guard<std::mutex> lock(w->m);
  State(w).listHeight = requested;
  return ClosedHeight(w->font);
}

LRESULT UiComboMessage(const UiRef& w, UINT message, WPARAM wParam, LPARAM lParam, bool* handled) {
  *handled = true;
  HWND hwnd = w->hwnd;
  LONG style = UiStyleOf(hwnd);
  int i = static_cast<int>(wParam);
  switch (message) {
    case WM_SETFONT: {
      UiDefWindowProc(hwnd, message, wParam, lParam);
      if ((style & 3) == CBS_SIMPLE) return 0;
      RECT r;
      {
        std::lock_guard<std::mutex> lock(w->m);
        r = w->rect;
        w->rect.bottom = r.top + ClosedHeight(w->font);
      }
      UiPlaceFace(w);
      return 0;
    }
    case WM_SETTEXT: {
      QString text = UiQString(reinterpret_cast<LPCSTR>(lParam));
      {
        std::lock_guard<std::mutex> lock(w->m);
        State(w.get()).editText = text;
      }
      return UiDefWindowProc(hwnd, message, wParam, lParam);
    }
    case WM_GETTEXT:
    case WM_GETTEXTLENGTH: {
      CString text;
      {
        std::lock_guard<std::mutex> lock(w->m);
        text = TextOf(w.get(), style);
      }
      if (message == WM_GETTEXTLENGTH) return text.GetLength();
      return UiCopyText(text, reinterpret_cast<LPSTR>(lParam), i);
    }
    case CB_ADDSTRING:
    case CB_INSERTSTRING: {
      QString text = UiQString(reinterpret_cast<LPCSTR>(lParam));
      int at;
      {
        std::lock_guard<std::mutex> lock(w->m);
        ComboState& s = State(w.get());
        int n = static_cast<int>(s.entries.size());
        at = message == CB_ADDSTRING || i < 0 || i > n ? n : i;
        s.entries.insert(s.entries.begin() + at, ComboEntry{text, 0});
        if (s.current >= at) ++s.current;
      }
      UiPostFace(w, [text, at](QWidget* face) {
        auto* c = static_cast<QComboBox*>(face);
        QSignalBlocker block(c);
        int current = c->currentIndex();
        c->insertItem(at, text);
        // A closed list shows nothing until something is chosen, as on Windows.
        if (current < 0 && !c->isEditable()) c->setCurrentIndex(-1);
      });
      return at;
    }
    case CB_DELETESTRING: {
      int left;
      {
        std::lock_guard<std::mutex> lock(w->m);
        ComboState& s = State(w.get());
        if (i < 0 || i >= static_cast<int>(s.entries.size())) return CB_ERR;
        s.entries.erase(s.entries.begin() + i);
        if (s.current == i) s.current = -1;
        else if (s.current > i) --s.current;
        left = static_cast<int>(s.entries.size());
      }
      UiPostFace(w, [i](QWidget* face) {
        QSignalBlocker block(face);
        static_cast<QComboBox*>(face)->removeItem(i);
      });
      return left;
    }
    case CB_RESETCONTENT: {
      {
        std::lock_guard<std::mutex> lock(w->m);
        State(w.get()).entries.clear();
        State(w.get()).current = -1;
      }
      UiPostFace(w, [](QWidget* face) {
        QSignalBlocker block(face);
        static_cast<QComboBox*>(face)->clear();
      });
      return 0;
    }
    case CB_GETCOUNT: {
      std::lock_guard<std::mutex> lock(w->m);
      return static_cast<LRESULT>(State(w.get()).entries.size());
    }
    case CB_GETCURSEL: {
      std::lock_guard<std::mutex> lock(w->m);
      return State(w.get()).current;
    }
    case CB_SETCURSEL: {
      {
        std::lock_guard<std::mutex> lock(w->m);
        ComboState& s = State(w.get());
        if (i < 0 || i >= static_cast<int>(s.entries.size())) i = -1;
        s.current = i;
        if (i >= 0) s.editText = s.entries[static_cast<size_t>(i)].text;
      }
      ShowCurrent(w, i);
      return i < 0 ? CB_ERR : i;
    }
    case CB_GETLBTEXT:
    case CB_GETLBTEXTLEN: {
      CString text;
      {
        std::lock_guard<std::mutex> lock(w->m);
        ComboState& s = State(w.get());
        if (i < 0 || i >= static_cast<int>(s.entries.size())) return CB_ERR;
        text = UiGbk(s.entries[static_cast<size_t>(i)].text);
      }
      if (message == CB_GETLBTEXTLEN) return text.GetLength();
      // The caller's buffer holds the entry's length plus one, as Windows assumes.
      return UiCopyText(text, reinterpret_cast<LPSTR>(lParam), text.GetLength() + 1);
    }
    case CB_SETITEMDATA:
    case CB_GETITEMDATA: {
      std::lock_guard<std::mutex> lock(w->m);
      ComboState& s = State(w.get());
      if (i < 0 || i >= static_cast<int>(s.entries.size())) return CB_ERR;
      if (message == CB_GETITEMDATA) return s.entries[static_cast<size_t>(i)].data;
      s.entries[static_cast<size_t>(i)].data = lParam;
      return 0;
    }
    case CB_FINDSTRINGEXACT:
    case CB_FINDSTRING:
    case CB_SELECTSTRING: {
      QString text = UiQString(reinterpret_cast<LPCSTR>(lParam));
      int found;
      {
        std::lock_guard<std::mutex> lock(w->m);
        ComboState& s = State(w.get());
        found = s.entries.empty() ? CB_ERR : Find(s, i, text, message == CB_FINDSTRINGEXACT);
        if (found >= 0 && message == CB_SELECTSTRING) {
          s.current = found;
          s.editText = s.entries[static_cast<size_t>(found)].text;
        }
      }
      if (found >= 0 && message == CB_SELECTSTRING) ShowCurrent(w, found);
      return found;
    }
    default: *handled = false; return 0;
  }
}
