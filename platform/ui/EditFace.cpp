// The edit control over a QLineEdit (or a QPlainTextEdit for ES_MULTILINE). The text and the
// selection are kept on the owner's side; the user's typing updates them from the GUI side.
#include <QtCore/QSignalBlocker>
#include <QtGui/QRegularExpressionValidator>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>

#include <algorithm>

#include "platform/ui/ControlFaces.h"
#include "platform/ui/FaceInternal.h"
#include "platform/ui/UiText.h"
#include "platform/ui/Window.h"

namespace {

struct EditState : ControlState {
  QString text;  // Qt's line ends
  int selStart = 0;
  int selEnd = 0;
  bool notifyChange = true;  // a rich edit tells EN_CHANGE only with ENM_CHANGE in its mask
};

EditState& State(UiWindow* w) { return UiControlState<EditState>(w); }

void NotifyChange(const UiRef& w) {
  {
    std::lock_guard<std::mutex> lock(w->m);
    if (!State(w.get()).notifyChange) return;
  }
  UiNotifyCommand(w->hwnd, EN_CHANGE);
}

// The widget's text and selection as the user left them.
void ReportEdit(HWND hwnd, QWidget* face, UINT code) {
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
    EditState& s = State(w);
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

}  // namespace

QWidget* UiCreateEditWidget(HWND hwnd, QWidget* parent, LONG style) {
  if (style & ES_MULTILINE) {
    auto* e = new QPlainTextEdit(parent);
    e->setReadOnly(style & ES_READONLY);
    e->setLineWrapMode((style & WS_HSCROLL) ? QPlainTextEdit::NoWrap : QPlainTextEdit::WidgetWidth);
    QObject::connect(e, &QPlainTextEdit::textChanged, [e, hwnd] {
      if (!e->signalsBlocked()) ReportEdit(hwnd, e, EN_CHANGE);
    });
    QObject::connect(e, &QPlainTextEdit::cursorPositionChanged, [e, hwnd] {
      if (!e->signalsBlocked()) ReportEdit(hwnd, e, kNoNotification);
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
  QObject::connect(e, &QLineEdit::textEdited, [e, hwnd] { ReportEdit(hwnd, e, EN_CHANGE); });
  QObject::connect(e, &QLineEdit::cursorPositionChanged, [e, hwnd] {
    if (!e->signalsBlocked()) ReportEdit(hwnd, e, kNoNotification);
  });
  return e;
}

bool UiApplyEditText(QWidget* face, const QString& text) {
  QSignalBlocker block(face);
  if (auto* e = qobject_cast<QLineEdit*>(face)) e->setText(text);
  else if (auto* e = qobject_cast<QPlainTextEdit*>(face)) e->setPlainText(UiFromWindowsLines(text));
  else return false;
  return true;
}

void UiEditNotifyChanges(HWND hwnd, bool on) {
  if (UiRef w = UiFind(hwnd)) {
    std::lock_guard<std::mutex> lock(w->m);
    State(w.get()).notifyChange = on;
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
        State(w.get()).text = UiFromWindowsLines(UiQString(cs->lpszName));
      }
      *handled = false;
      return 0;
    }
    case WM_SETTEXT: {
      QString text = UiFromWindowsLines(UiQString(reinterpret_cast<LPCSTR>(lParam)));
      {
        std::lock_guard<std::mutex> lock(w->m);
        EditState& s = State(w.get());
        s.text = text;
        s.selStart = s.selEnd = 0;
      }
      LRESULT r = UiDefWindowProc(w->hwnd, message, wParam, lParam);
      NotifyChange(w);
      return r;
    }
    case WM_GETTEXT:
    case WM_GETTEXTLENGTH: {
      CString text;
      {
        std::lock_guard<std::mutex> lock(w->m);
        text = UiToWindowsLines(State(w.get()).text);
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
      int limit = wParam ? static_cast<int>(wParam) : 32767;
      UiPostFace(w, [limit](QWidget* face) {
        if (auto* e = qobject_cast<QLineEdit*>(face)) e->setMaxLength(limit);
      });
      return 0;
    }
    case EM_SETSEL: {
      int start, end;
      {
        std::lock_guard<std::mutex> lock(w->m);
        EditState& s = State(w.get());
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
      EditState& s = State(w.get());
      if (wParam) *reinterpret_cast<DWORD*>(wParam) = static_cast<DWORD>(s.selStart);
      if (lParam) *reinterpret_cast<DWORD*>(lParam) = static_cast<DWORD>(s.selEnd);
      return MAKELONG(s.selStart, s.selEnd);
    }
    case EM_REPLACESEL: {
      QString insert = UiFromWindowsLines(UiQString(reinterpret_cast<LPCSTR>(lParam)));
      int start, end;
      {
        std::lock_guard<std::mutex> lock(w->m);
        EditState& s = State(w.get());
        start = s.selStart;
        end = s.selEnd;
        s.text.replace(start, end - start, insert);
        s.selStart = s.selEnd = start + static_cast<int>(insert.size());
      }
      // The widget mirrors the text: the same replacement there keeps its scroll position.
      UiPostFace(w, [insert, start, end](QWidget* face) {
        QSignalBlocker block(face);
        ShowSelection(face, start, end);
        if (auto* e = qobject_cast<QLineEdit*>(face)) e->insert(insert);
        if (auto* e = qobject_cast<QPlainTextEdit*>(face)) e->insertPlainText(insert);
      });
      NotifyChange(w);
      return 0;
    }
    case EM_GETLINECOUNT: {
      std::lock_guard<std::mutex> lock(w->m);
      return static_cast<LRESULT>(State(w.get()).text.count(QChar('\n')) + 1);
    }
    default: *handled = false; return 0;
  }
}
