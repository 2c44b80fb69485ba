// The combo box over a QComboBox. Its entries, item data, selection and edit text are kept on
// the owner's side (ControlEntries.h). As on Windows, the height a combo box is created or
// moved with is that of its dropped list; the closed box is as high as its font needs.
//
// The list opens only after the owner has heard CBN_DROPDOWN (and filled the list if it
// wants to): the widget asks, the owner notifies its parent and then opens it. A pick in the
// open list tells CBN_SELENDOK, CBN_CLOSEUP, then CBN_SELCHANGE, a list closed without a pick
// CBN_SELENDCANCEL and CBN_CLOSEUP, a pick by key in the closed box CBN_SELENDOK and
// CBN_SELCHANGE, in Windows' order.
#include <QtCore/QSignalBlocker>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>

#include <algorithm>

#include "platform/ui/ControlEntries.h"
#include "platform/ui/ControlFaces.h"
#include "platform/ui/FaceInternal.h"
#include "platform/ui/UiText.h"
#include "platform/ui/Window.h"

namespace {

struct ComboState : UiEntryList {
  QString editText;  // the edit part of an editable combo box
  int listHeight = 0;
  int droppedWidth = 0;     // the list's minimum width (0: the box's)
  bool dropped = false;     // the owner told CBN_DROPDOWN and opened the list
  bool picked = false;      // the user picked an entry in the open list
  bool selChanged = false;  // ... and it was another one than before
  // The entry text last put into the edit part, as given and as shown: a form that chooses
  // the same entries for each record it shows converts each once.
  CString chosenGbk;
  QString chosenText;
  bool chosenKnown = false;
};

ComboState& CbState(UiWindow* w) { return UiControlState<ComboState>(w); }
UiEntryList& Entries(UiWindow* w) { return CbState(w); }

bool Editable(LONG style) { return (style & 3) == CBS_DROPDOWN || (style & 3) == CBS_SIMPLE; }

const UiEntryMessages kComboMessages{CB_ADDSTRING,   CB_INSERTSTRING, CB_DELETESTRING,   CB_RESETCONTENT, CB_GETCOUNT,
                                CB_GETCURSEL,   CB_GETLBTEXT,    CB_GETLBTEXTLEN,   CB_GETITEMDATA,  CB_SETITEMDATA,
                                CB_FINDSTRINGEXACT, CB_FINDSTRING, CB_ERR,
                                [](LONG style) { return (style & CBS_SORT) != 0; }, Entries};

const UiEntryFace kComboFace{
    [](QWidget* face, int at, const QString& text) {
      auto* c = static_cast<QComboBox*>(face);
      int current = c->currentIndex();
      QString edited = c->currentText();
      c->insertItem(at, text);
      // Nothing is chosen until something is (Qt would choose the first entry), and the edit
      // part keeps its text, as on Windows.
      if (current < 0) {
        c->setCurrentIndex(-1);
        if (c->isEditable()) c->setEditText(edited);
      }
    },
    [](QWidget* face, int at) { static_cast<QComboBox*>(face)->removeItem(at); },
    [](QWidget* face) { static_cast<QComboBox*>(face)->clear(); }};

class ComboFace : public QComboBox {
 public:
  ComboFace(HWND hwnd, QWidget* parent) : QComboBox(parent), m_hwnd(hwnd) {}

  // The owner has told its parent: the list opens now.
  void OpenList() {
    m_opening = true;
    QComboBox::showPopup();
    m_opening = false;
  }

  void showPopup() override {
    if (m_opening) QComboBox::showPopup();
    else UiUserChanged(m_hwnd, CBN_DROPDOWN);
  }

  void hidePopup() override {
    QComboBox::hidePopup();
    // Qt closes the list before it reports the pick: the close-up goes after it.
    HWND hwnd = m_hwnd;
    QMetaObject::invokeMethod(this, [hwnd] { UiUserChanged(hwnd, CBN_CLOSEUP); }, Qt::QueuedConnection);
  }

 private:
  HWND m_hwnd;
  bool m_opening = false;
};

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
  ComboState& s = CbState(w);
  return Editable(style) ? UiGbk(s.editText) : s.TextOf(s.current);
}

void ShowCurrent(const UiRef& w, int current) {
  UiPostFace(w, [current](QWidget* face) {
    auto* c = static_cast<QComboBox*>(face);
    QSignalBlocker block(c);
    c->setCurrentIndex(current);
  });
}

// Makes i the current entry (out of range: none) with its text in the edit part.
int Choose(UiWindow* w, int i) {
  ComboState& s = CbState(w);
  i = s.Select(i);
  if (i < 0) return i;
  CString text = s.TextOf(i);
  if (!s.chosenKnown || text != s.chosenGbk) {
    s.chosenText = UiQString(text);
    s.chosenGbk = text;
    s.chosenKnown = true;
  }
  s.editText = s.chosenText;
  return i;
}

// Choose for *i (which becomes the entry chosen): true when the box shows that already, the
// same entry with the same edit text, so its face needs no change.
bool ChooseAgain(UiWindow* w, int* i) {
  ComboState& s = CbState(w);
  int before = s.current;
  QString beforeText = s.editText;
  *i = Choose(w, *i);
  return *i == before && s.editText == beforeText;
}

int BoxWidth(UiWindow* w) { return w->rect.right - w->rect.left; }

// What the user did, told to the parent in Windows' order (owner's thread).
void UserEvent(const UiRef& w, UINT code) {
  HWND hwnd = w->hwnd;
  bool tellCancel = false, tellChange = false;
  {
    std::lock_guard<std::mutex> lock(w->m);
    ComboState& s = CbState(w.get());
    switch (code) {
      case CBN_DROPDOWN:
        s.dropped = true;
        s.picked = s.selChanged = false;
        break;
      case CBN_SELENDOK:
        if (s.dropped) s.picked = true;
        else tellChange = s.selChanged;
        break;
      case CBN_CLOSEUP:
        if (!s.dropped) return;  // the list was not open (Qt hides it on other occasions too)
        tellCancel = !s.picked;
        tellChange = s.picked && s.selChanged;
        s.dropped = s.picked = s.selChanged = false;
        break;
      default: break;
    }
  }
  if (tellCancel) UiNotifyCommand(hwnd, CBN_SELENDCANCEL);
  UiNotifyCommand(hwnd, code);
  if (code == CBN_DROPDOWN) {
    UiPostFace(w, [](QWidget* face) { static_cast<ComboFace*>(face)->OpenList(); });
  }
  if (tellChange) UiNotifyCommand(hwnd, CBN_SELCHANGE);
}

}  // namespace

QWidget* UiCreateComboWidget(HWND hwnd, QWidget* parent, LONG style) {
  auto* c = new ComboFace(hwnd, parent);
  c->setEditable(Editable(style));
  // Windows' box completes nothing of what is typed and adds no entry on Enter: the list is
  // the program's alone, and the face's must stay the same as the program's.
  c->setInsertPolicy(QComboBox::NoInsert);
  if (c->isEditable()) c->setCompleter(nullptr);
  QObject::connect(c, QOverload<int>::of(&QComboBox::activated), [hwnd, c](int index) {
    QString text = c->currentText();
    UiUserChanged(hwnd, CBN_SELENDOK, [index, text](UiWindow* w) {
      ComboState& s = CbState(w);
      s.selChanged = s.current != index;
      s.Select(index);
      s.editText = text;
    });
  });
  // Only what the user types is an edit change (not the text a pick puts there).
  if (QLineEdit* edit = c->lineEdit()) {
    QObject::connect(edit, &QLineEdit::textEdited, [hwnd](const QString& text) {
      UiUserChanged(hwnd, CBN_EDITCHANGE, [text](UiWindow* w) { CbState(w).editText = text; });
    });
  }
  return c;
}

int UiComboWindowHeight(UiWindow* w, LONG style, int requested) {
  if ((style & 3) == CBS_SIMPLE) return requested;
  std::lock_guard<std::mutex> lock(w->m);
  CbState(w).listHeight = requested;
  return ClosedHeight(w->font);
}

LRESULT UiComboMessage(const UiRef& w, UINT message, WPARAM wParam, LPARAM lParam, bool* handled) {
  *handled = true;
  HWND hwnd = w->hwnd;
  LONG style = UiStyleOf(hwnd);
  int i = static_cast<int>(wParam);
  LRESULT result = 0;
  if (message != UIM_CONTROLEVENT) {
    {
      std::lock_guard<std::mutex> lock(w->m);
      CbState(w.get());  // the combo's own state, before the shared entry handling
    }
    if (UiEntryMessage(w, kComboMessages, kComboFace, message, wParam, lParam, &result)) return result;
  }
  switch (message) {
    case UIM_CONTROLEVENT: UserEvent(w, static_cast<UINT>(wParam)); return 0;
    case WM_SETFONT: {
      UiDefWindowProc(hwnd, message, wParam, lParam);
      if ((style & 3) == CBS_SIMPLE) return 0;
      {
        std::lock_guard<std::mutex> lock(w->m);
        w->rect.bottom = w->rect.top + ClosedHeight(w->font);
      }
      UiPlaceFace(w);
      return 0;
    }
    case WM_SETTEXT: {
      QString text = UiQString(reinterpret_cast<LPCSTR>(lParam));
      bool same;
      {
        std::lock_guard<std::mutex> lock(w->m);
        QString& editText = CbState(w.get()).editText;
        same = editText == text;
        editText = text;
      }
      // The edit part of an editable box shows the text the program gives it (a form showing
      // the next record often gives the text it shows already: nothing changes then).
      if (Editable(style) && !same) {
        UiPostFace(w, [text](QWidget* face) {
          auto* c = static_cast<QComboBox*>(face);
          QSignalBlocker block(c);
          c->setEditText(text);
        });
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
    case CB_SETCURSEL: {
      bool same;
      {
        std::lock_guard<std::mutex> lock(w->m);
        same = ChooseAgain(w.get(), &i);
      }
      if (!same) ShowCurrent(w, i);
      return i < 0 ? CB_ERR : i;
    }
    case CB_SELECTSTRING: {
      int found;
      bool same = true;
      {
        std::lock_guard<std::mutex> lock(w->m);
        found = CbState(w.get()).Find(i, CString(reinterpret_cast<LPCSTR>(lParam)), false);
        if (found >= 0) same = ChooseAgain(w.get(), &found);
      }
      if (!same) ShowCurrent(w, found);
      return found < 0 ? CB_ERR : found;
    }
    case CB_SETDROPPEDWIDTH: {
      int width;
      {
        std::lock_guard<std::mutex> lock(w->m);
        CbState(w.get()).droppedWidth = std::max(0, i);
        width = std::max(i, BoxWidth(w.get()));
      }
      UiPostFace(w, [width](QWidget* face) { static_cast<QComboBox*>(face)->view()->setMinimumWidth(width); });
      return width;
    }
    case CB_GETDROPPEDWIDTH: {
      std::lock_guard<std::mutex> lock(w->m);
      return std::max(CbState(w.get()).droppedWidth, BoxWidth(w.get()));
    }
    case CB_GETDROPPEDSTATE: {
      std::lock_guard<std::mutex> lock(w->m);
      return CbState(w.get()).dropped ? TRUE : FALSE;
    }
    case CB_SHOWDROPDOWN: {
      // The program opens the list as the user would (its parent hears CBN_DROPDOWN first).
      bool dropped;
      {
        std::lock_guard<std::mutex> lock(w->m);
        dropped = CbState(w.get()).dropped;
      }
      if (wParam && !dropped) UserEvent(w, CBN_DROPDOWN);
      else if (!wParam && dropped) UiPostFace(w, [](QWidget* face) { static_cast<QComboBox*>(face)->hidePopup(); });
      return TRUE;
    }
    default: *handled = false; return 0;
  }
}
