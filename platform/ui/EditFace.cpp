// The edit control over a QLineEdit (or a QPlainTextEdit for ES_MULTILINE). The text, the
// selection, the text limit, the margins, the first visible line and the one-step undo
// buffer are kept on the owner's side; the user's typing updates them from the GUI side.
// A multi-line edit shows what its owner painted into the window's picture over its text
// (an edit view's line numbers in its left margin): the picture is transparent elsewhere.
#include <QtCore/QPointer>
#include <QtCore/QSignalBlocker>
#include <QtCore/QTimer>
#include <QtGui/QPainter>
#include <QtGui/QTextDocument>
#include <QtWidgets/QScrollBar>
#include <QtGui/QRegularExpressionValidator>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>

#include <algorithm>
#include <cstring>

#include "platform/ui/ControlFaces.h"
#include "platform/ui/FaceInternal.h"
#include "platform/ui/UiText.h"
#include "platform/ui/Window.h"
#include "platform/shell/Clipboard.h"
#include "platform/shell/GlobalMemory.h"

namespace {

constexpr int kDefaultLimit = 30000;  // Windows' limit until EM_LIMITTEXT

struct EditState : ControlState {
  QString text;  // Qt's line ends
  int selStart = 0;
  int selEnd = 0;
  bool notifyChange = true;  // a rich edit tells EN_CHANGE only with ENM_CHANGE in its mask
  int limit = kDefaultLimit;
  int leftMargin = 0, rightMargin = 0;
  int firstLine = 0;
  // Windows' single undo step: the text before the last change, and undoing swaps them.
  bool canUndo = false;
  QString undoText;
  int undoSelStart = 0, undoSelEnd = 0;
  bool typing = false;  // the last change was the person's typing, which adds to one step
  // The text as the program reads it (Windows' line ends, GBK) and the text it was made of:
  // a text read again, unchanged, is not converted again.
  QString readOf;
  CString read;
  bool readKnown = false;
};

// The multi-line widget: margins around the text, and the owner's picture above it.
class EditWidget : public QPlainTextEdit {
 public:
  using QPlainTextEdit::QPlainTextEdit;
  using QPlainTextEdit::setViewportMargins;
  int limit = kDefaultLimit;
};

class EditOverlay : public QWidget {
 public:
  explicit EditOverlay(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setObjectName("uiEditOverlay");
  }
  QImage picture;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.drawImage(0, 0, picture);
  }
};

EditState& EdState(UiWindow* w) { return UiControlState<EditState>(w); }

void NotifyChange(const UiRef& w) {
  {
    std::lock_guard<std::mutex> lock(w->m);
    if (!EdState(w.get()).notifyChange) return;
  }
  UiNotifyCommand(w->hwnd, EN_CHANGE);
}

// The widget's text and selection as the user left them.
void NotifyEdit(HWND hwnd, QWidget* face, UINT code) {
  QString text;
  int start = 0, end = 0;
  if (auto* e = qobject_cast<QLineEdit*>(face)) {
    text = e->text();
    start = e->hasSelectedText() ? e->selectionStart() : e->cursorPosition();
    end = e->hasSelectedText() ? e->selectionEnd() : start;
  } else if (auto* e = qobject_cast<QPlainTextEdit*>(face)) {
    text = e->toPlainText();
    start = e->textCursor().selectionStart();
    end = e->textCursor().selectionEnd();
  }
  UiUserChanged(hwnd, code, [&](UiWindow* w) {
    EditState& s = EdState(w);
    // The cursor's report may bring the typed text first: whichever report brings it first
    // keeps the text before it as the undo step.
    if (s.text != text && !s.typing) {
      s.undoText = s.text;
      s.undoSelStart = s.selStart;
      s.undoSelEnd = s.selEnd;
      s.canUndo = true;
      s.typing = true;
    }
    s.text = text;
    s.selStart = start;
    s.selEnd = end;
  });
}

void ShowSelection(QWidget* face, int start, int end) {
  if (auto* e = qobject_cast<QLineEdit*>(face)) {
    e->setSelection(start, end - start);
  } else if (auto* e = qobject_cast<QPlainTextEdit*>(face)) {
    QTextCursor c = e->textCursor();
    c.setPosition(start);
    c.setPosition(end, QTextCursor::KeepAnchor);
    e->setTextCursor(c);
  }
}

// The widget lays a new text out lazily, and its scroll range follows only then: a scroll
// asked for meanwhile waits for the range (a few tries).
void ScrollToLine(EditWidget* e, int line, int tries) {
  QScrollBar* bar = e->verticalScrollBar();
  if (bar->maximum() < line && tries > 0) {
    QPointer<EditWidget> guard(e);
    QTimer::singleShot(10, e, [guard, line, tries] {
      if (guard) ScrollToLine(guard, line, tries - 1);
    });
    return;
  }
  // Not blocked: the view scrolls on the bar's signal (its report to the owner repeats the line).
  bar->setValue(line);
}

}  // namespace

QWidget* UiCreateEditWidget(HWND hwnd, QWidget* parent, LONG style) {
  if (style & ES_MULTILINE) {
    auto* e = new EditWidget(parent);
    e->setReadOnly(style & ES_READONLY);
    e->setLineWrapMode((style & WS_HSCROLL) ? QPlainTextEdit::NoWrap : QPlainTextEdit::WidgetWidth);
    if (!(style & WS_VSCROLL)) e->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    if (!(style & WS_HSCROLL)) e->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QObject::connect(e, &QPlainTextEdit::textChanged, [e, hwnd] {
      if (e->signalsBlocked()) return;
      // Typing beyond the text limit is refused, as on Windows.
      int over = static_cast<int>(e->document()->characterCount()) - 1 - e->limit;
      if (over > 0) {
        QSignalBlocker block(e);
        QTextCursor c = e->textCursor();
        c.movePosition(QTextCursor::Left, QTextCursor::KeepAnchor, over);
        c.removeSelectedText();
      }
      NotifyEdit(hwnd, e, EN_CHANGE);
    });
    QObject::connect(e->verticalScrollBar(), &QScrollBar::valueChanged, [hwnd](int value) {
      UiUserChanged(hwnd, kNoNotification, [value](UiWindow* w) { EdState(w).firstLine = value; });
      PostMessage(hwnd, WM_PAINT, 0, 0);  // the owner's picture follows the lines
    });
    QObject::connect(e, &QPlainTextEdit::cursorPositionChanged, [e, hwnd] {
      if (!e->signalsBlocked()) NotifyEdit(hwnd, e, kNoNotification);
    });
    return e;
  }
  auto* e = new QLineEdit(parent);
  e->setReadOnly(style & ES_READONLY);
  // ES_NUMBER: the seller types digits only; the program may still set any text.
  if (style & ES_NUMBER) e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), e));
  if (style & ES_PASSWORD) e->setEchoMode(QLineEdit::Password);
  if (style & ES_CENTER) e->setAlignment(Qt::AlignHCenter);
  if (style & ES_RIGHT) e->setAlignment(Qt::AlignRight);
  QObject::connect(e, &QLineEdit::textEdited, [e, hwnd] { NotifyEdit(hwnd, e, EN_CHANGE); });
  QObject::connect(e, &QLineEdit::cursorPositionChanged, [e, hwnd] {
    if (!e->signalsBlocked()) NotifyEdit(hwnd, e, kNoNotification);
  });
  return e;
}

bool UiApplyEditText(QWidget* face, const QString& text) {
  QSignalBlocker block(face);
  if (auto* e = qobject_cast<QLineEdit*>(face)) {
    // The same text again (a view showing the next item, whose field is alike) ends as setting
    // it would: caret at the end, no selection, not modified; with nothing to undo that is all a
    // new text changes, and the line is not laid out and painted anew.
    if (e->text() == text && !e->isUndoAvailable() && !e->isRedoAvailable()) {
      e->setCursorPosition(static_cast<int>(text.size()));
      e->deselect();
      e->setModified(false);
    } else {
      e->setText(text);
    }
  } else if (auto* e = qobject_cast<QPlainTextEdit*>(face)) {
    QString lines = UiFromWindowsLines(text);
    // The same for a box of several lines: caret and view at the start, not modified.
    QTextDocument* document = e->document();
    if (document->toPlainText() == lines && !document->isUndoAvailable() && !document->isRedoAvailable()) {
      // Moving a caret that is at the start already would still scroll to it and tell the
      // cursor's watchers: a box at its start stays as it is.
      const QTextCursor caret = e->textCursor();
      const bool atStart = caret.position() == 0 && !caret.hasSelection() && e->verticalScrollBar()->value() == 0 &&
                           e->horizontalScrollBar()->value() == 0;
      if (!atStart) e->moveCursor(QTextCursor::Start);
      document->setModified(false);
    } else {
      e->setPlainText(lines);
    }
  } else {
    return false;
  }
  return true;
}

void UiSetEditOverlay(QWidget* face, const QImage& picture) {
  auto* e = dynamic_cast<EditWidget*>(face);
  if (!e) return;
  auto* overlay = e->findChild<EditOverlay*>("uiEditOverlay", Qt::FindDirectChildrenOnly);
  if (!overlay) overlay = new EditOverlay(e);
  int frame = e->frameWidth();
  overlay->picture = picture;
  overlay->setGeometry(frame, frame, picture.width(), picture.height());
  overlay->raise();
  overlay->show();
  overlay->update();
}

void UiEditNotifyChanges(HWND hwnd, bool on) {
  if (UiRef w = UiFind(hwnd)) {
    std::lock_guard<std::mutex> lock(w->m);
    EdState(w.get()).notifyChange = on;
  }
}

LRESULT UiEditMessage(const UiRef& w, UINT message, WPARAM wParam, LPARAM lParam, bool* handled) {
  *handled = true;
  switch (message) {
    case UIM_CONTROLEVENT:
      if (wParam == EN_CHANGE) NotifyChange(w);
      else UiNotifyCommand(w->hwnd, static_cast<UINT>(wParam));
      return 0;
    case WM_CREATE: {
      // The title it was created with is the edit's first text, as on Windows.
      auto* cs = reinterpret_cast<const CREATESTRUCT*>(lParam);
      if (cs && cs->lpszName && *cs->lpszName) {
        std::lock_guard<std::mutex> lock(w->m);
        EdState(w.get()).text = UiFromWindowsLines(UiQString(cs->lpszName));
      }
      *handled = false;
      return 0;
    }
    case WM_SETTEXT: {
      // Converted once: the state keeps Qt's line ends, the face is given the text as sent.
      QString sent = UiQString(reinterpret_cast<LPCSTR>(lParam));
      QString text = UiFromWindowsLines(sent);
      {
        std::lock_guard<std::mutex> lock(w->m);
        EditState& s = EdState(w.get());
        s.text = text;
        s.selStart = s.selEnd = 0;
        s.firstLine = 0;
        s.canUndo = s.typing = false;  // a new text empties the undo buffer, as on Windows
        s.undoText.clear();
      }
      // The default procedure's work, with the text converted already.
      LRESULT r = DefWindowProc(w->hwnd, message, wParam, lParam);
      UiSetFaceText(w, sent);
      NotifyChange(w);
      return r;
    }
    case WM_GETTEXT:
    case WM_GETTEXTLENGTH: {
      CString text;
      {
        std::lock_guard<std::mutex> lock(w->m);
        EditState& s = EdState(w.get());
        if (!s.readKnown || s.readOf != s.text) {
          s.read = UiToWindowsLines(s.text);
          s.readOf = s.text;
          s.readKnown = true;
        }
        text = s.read;
      }
      if (message == WM_GETTEXTLENGTH) return text.GetLength();
      return UiCopyText(text, reinterpret_cast<LPSTR>(lParam), static_cast<int>(wParam));
    }
    case EM_SETREADONLY: {
      LONG style = UiStyleOf(w->hwnd);
      SetWindowLongPtr(w->hwnd, GWL_STYLE, wParam ? (style | ES_READONLY) : (style & ~ES_READONLY));
      bool on = wParam != 0;
      UiPostFace(w, [on](QWidget* face) {
        if (auto* e = qobject_cast<QLineEdit*>(face)) e->setReadOnly(on);
        if (auto* e = qobject_cast<QPlainTextEdit*>(face)) e->setReadOnly(on);
      });
      return TRUE;
    }
    case EM_LIMITTEXT: {
      int limit = wParam ? static_cast<int>(std::min<WPARAM>(wParam, 0x7FFFFFFE)) : 0x7FFFFFFE;
      {
        std::lock_guard<std::mutex> lock(w->m);
        EdState(w.get()).limit = limit;
      }
      UiPostFace(w, [limit](QWidget* face) {
        if (auto* e = qobject_cast<QLineEdit*>(face)) e->setMaxLength(limit);
        if (auto* e = dynamic_cast<EditWidget*>(face)) e->limit = limit;
      });
      return 0;
    }
    case EM_GETLIMITTEXT: {
      std::lock_guard<std::mutex> lock(w->m);
      return EdState(w.get()).limit;
    }
    case EM_SETMARGINS: {
      int left, right;
      {
        std::lock_guard<std::mutex> lock(w->m);
        EditState& s = EdState(w.get());
        if (wParam & EC_LEFTMARGIN) s.leftMargin = LOWORD(lParam);
        if (wParam & EC_RIGHTMARGIN) s.rightMargin = HIWORD(lParam);
        left = s.leftMargin;
        right = s.rightMargin;
      }
      UiPostFace(w, [left, right](QWidget* face) {
        if (auto* e = dynamic_cast<EditWidget*>(face)) e->setViewportMargins(left, 0, right, 0);
        else if (auto* e = qobject_cast<QLineEdit*>(face)) e->setTextMargins(left, 0, right, 0);
      });
      return 0;
    }
    case EM_GETMARGINS: {
      std::lock_guard<std::mutex> lock(w->m);
      return MAKELONG(EdState(w.get()).leftMargin, EdState(w.get()).rightMargin);
    }
    case EM_GETFIRSTVISIBLELINE: {
      std::lock_guard<std::mutex> lock(w->m);
      return EdState(w.get()).firstLine;
    }
    case EM_LINESCROLL: {
      int first;
      {
        std::lock_guard<std::mutex> lock(w->m);
        EditState& s = EdState(w.get());
        int lines = static_cast<int>(s.text.count(QChar('\n')));
        s.firstLine = first = std::clamp(s.firstLine + static_cast<int>(lParam), 0, lines);
      }
      UiPostFace(w, [first](QWidget* face) {
        if (auto* e = dynamic_cast<EditWidget*>(face)) ScrollToLine(e, first, 200);
      });
      PostMessage(w->hwnd, WM_PAINT, 0, 0);
      return TRUE;
    }
    case EM_LINEINDEX: {
      std::lock_guard<std::mutex> lock(w->m);
      EditState& s = EdState(w.get());
      int line = static_cast<int>(wParam);
      if (line < 0) line = static_cast<int>(s.text.left(s.selStart).count(QChar('\n')));
      int at = 0;
      for (int i = 0; i < line; ++i) {
        at = static_cast<int>(s.text.indexOf(QChar('\n'), at));
        if (at < 0) return -1;
        ++at;
      }
      return UiToWindowsLines(s.text.left(at)).GetLength();
    }
    case EM_CANUNDO: {
      std::lock_guard<std::mutex> lock(w->m);
      return EdState(w.get()).canUndo ? TRUE : FALSE;
    }
    case EM_EMPTYUNDOBUFFER: {
      std::lock_guard<std::mutex> lock(w->m);
      EditState& s = EdState(w.get());
      s.canUndo = s.typing = false;
      s.undoText.clear();
      return 0;
    }
    case WM_UNDO:
    case EM_UNDO: {
      QString text;
      int start, end;
      {
        std::lock_guard<std::mutex> lock(w->m);
        EditState& s = EdState(w.get());
        if (!s.canUndo) return FALSE;
        // Undoing again redoes: the step swaps the two texts.
        std::swap(s.text, s.undoText);
        std::swap(s.selStart, s.undoSelStart);
        std::swap(s.selEnd, s.undoSelEnd);
        s.typing = false;
        text = s.text;
        start = s.selStart;
        end = s.selEnd;
      }
      UiPostFace(w, [text, start, end](QWidget* face) {
        QSignalBlocker block(face);
        if (auto* e = qobject_cast<QLineEdit*>(face)) e->setText(text);
        if (auto* e = qobject_cast<QPlainTextEdit*>(face)) e->setPlainText(text);
        ShowSelection(face, start, end);
      });
      NotifyChange(w);
      return TRUE;
    }
    case WM_COPY:
    case WM_CUT: {
      QString selected;
      {
        std::lock_guard<std::mutex> lock(w->m);
        EditState& s = EdState(w.get());
        selected = s.text.mid(s.selStart, s.selEnd - s.selStart);
      }
      if (selected.isEmpty()) return 0;
      CString gbk = UiToWindowsLines(selected);
      if (OpenClipboard(w->hwnd)) {
        EmptyClipboard();
        HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, gbk.GetLength() + 1);
        if (char* data = block ? static_cast<char*>(GlobalLock(block)) : nullptr) {
          memcpy(data, gbk.GetString(), gbk.GetLength() + 1);
          GlobalUnlock(block);
          if (!SetClipboardData(CF_TEXT, block)) GlobalFree(block);
        }
        CloseClipboard();
      }
      if (message == WM_CUT) SendMessage(w->hwnd, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(""));
      return 0;
    }
    case WM_PASTE: {
      CString text;
      if (OpenClipboard(w->hwnd)) {
        if (HANDLE block = GetClipboardData(CF_TEXT)) {
          if (const char* data = static_cast<const char*>(GlobalLock(block))) {
            text = data;
            GlobalUnlock(block);
          }
        }
        CloseClipboard();
      }
      if (!text.IsEmpty()) SendMessage(w->hwnd, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(text.GetString()));
      return 0;
    }
    case WM_CLEAR:
      SendMessage(w->hwnd, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(""));
      return 0;
    case WM_PAINT: {
      // The widget draws the text itself; the owner may paint over it afterwards.
      std::lock_guard<std::mutex> lock(w->m);
      w->invalid = false;
      w->paintPosted = false;
      return 0;
    }
    case EM_SETSEL: {
      int start, end;
      {
        std::lock_guard<std::mutex> lock(w->m);
        EditState& s = EdState(w.get());
        int n = static_cast<int>(s.text.size());
        int from = static_cast<int>(wParam), to = static_cast<int>(lParam);
        // -1 as start removes the selection; -1 as end selects to the end.
        if (from < 0) from = to = s.selStart;
        if (to < 0 || to > n) to = n;
        from = std::clamp(from, 0, n);
        s.selStart = start = std::min(from, to);
        s.selEnd = end = std::max(from, to);
      }
      UiPostFace(w, [start, end](QWidget* face) {
        QSignalBlocker block(face);
        ShowSelection(face, start, end);
      });
      return 0;
    }
    case EM_GETSEL: {
      std::lock_guard<std::mutex> lock(w->m);
      EditState& s = EdState(w.get());
      if (wParam) *reinterpret_cast<DWORD*>(wParam) = static_cast<DWORD>(s.selStart);
      if (lParam) *reinterpret_cast<DWORD*>(lParam) = static_cast<DWORD>(s.selEnd);
      return MAKELONG(s.selStart, s.selEnd);
    }
    case EM_REPLACESEL: {
      QString insert = UiFromWindowsLines(UiQString(reinterpret_cast<LPCSTR>(lParam)));
      int start, end;
      {
        std::lock_guard<std::mutex> lock(w->m);
        EditState& s = EdState(w.get());
        start = s.selStart;
        end = s.selEnd;
        // The limit cuts what is inserted; wParam TRUE makes the change one undo step.
        int room = s.limit - static_cast<int>(s.text.size()) + (end - start);
        if (static_cast<int>(insert.size()) > std::max(room, 0)) insert.truncate(std::max(room, 0));
        if (wParam) {
          s.undoText = s.text;
          s.undoSelStart = start;
          s.undoSelEnd = end;
          s.canUndo = true;
        }
        s.typing = false;
        s.text.replace(start, end - start, insert);
        s.selStart = s.selEnd = start + static_cast<int>(insert.size());
      }
      // The widget mirrors the text: the same replacement there keeps its scroll position.
      UiPostFace(w, [insert, start, end](QWidget* face) {
        QSignalBlocker block(face);
        ShowSelection(face, start, end);
        if (auto* e = qobject_cast<QLineEdit*>(face)) e->insert(insert);
        if (auto* e = qobject_cast<QPlainTextEdit*>(face)) {
          if (insert.isEmpty()) e->textCursor().removeSelectedText();
          else e->insertPlainText(insert);
        }
      });
      NotifyChange(w);
      return 0;
    }
    case EM_GETLINECOUNT: {
      std::lock_guard<std::mutex> lock(w->m);
      return static_cast<LRESULT>(EdState(w.get()).text.count(QChar('\n')) + 1);
    }
    default: *handled = false; return 0;
  }
}
