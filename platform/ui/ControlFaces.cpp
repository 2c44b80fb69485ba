// The common controls' shared window procedure, their widgets' input forwarding, and the
// helpers every control face uses (notifications, text copy-out, user changes).
#include "platform/ui/ControlFaces.h"

#include <QtCore/QEvent>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QAbstractScrollArea>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>

#include <cstring>

#include "platform/ui/FaceInternal.h"
#include "platform/ui/GdiQt.h"
#include "platform/ui/ReportFace.h"
#include "platform/ui/UiText.h"
#include "platform/ui/Window.h"

namespace {

// Windows' "&" marks a mnemonic in static texts; labels need it spelled out.
QString LabelText(const QString& text) {
  QString out;
  for (int i = 0; i < text.size(); ++i) {
    if (text[i] == QChar('&') && i + 1 < text.size()) ++i;
    out += text[i];
  }
  return out;
}

// Filters a control widget's input into posted mouse and key messages of the control. The
// widget still handles the input itself (an edit types, a list selects).
class InputForwarder : public QObject {
 public:
  InputForwarder(QObject* parent, HWND hwnd, QWidget* client) : QObject(parent), m_hwnd(hwnd), m_client(client) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    UINT message = 0;
    switch (event->type()) {
      case QEvent::KeyPress:
      case QEvent::KeyRelease:
        // Only the widget itself (not its viewport as well) reports keys.
        if (watched == parent()) UiPostKey(m_hwnd, static_cast<QKeyEvent*>(event), event->type() == QEvent::KeyPress);
        return false;
      case QEvent::MouseButtonPress: message = WM_LBUTTONDOWN; break;
      case QEvent::MouseButtonRelease: message = WM_LBUTTONUP; break;
      case QEvent::MouseButtonDblClick: message = WM_LBUTTONDBLCLK; break;
      case QEvent::MouseMove: message = WM_MOUSEMOVE; break;
      default: return false;
    }
    auto* e = static_cast<QMouseEvent*>(event);
    if (e->button() == Qt::RightButton) {
      message = message == WM_LBUTTONDOWN ? WM_RBUTTONDOWN : message == WM_LBUTTONUP ? WM_RBUTTONUP : WM_RBUTTONDBLCLK;
    }
    // Client coordinates of the control: those of its viewport for scrolling widgets.
    QPoint pos = static_cast<QWidget*>(watched)->mapTo(m_client->window(), e->position().toPoint());
    pos = m_client->mapFrom(m_client->window(), pos);
    UiPostMouse(m_hwnd, message, pos, e->buttons(), e->modifiers());
    return false;
  }

 private:
  HWND m_hwnd;
  QWidget* m_client;
};

ControlMessageProc ProcFor(FaceKind kind) {
  switch (kind) {
    case FaceKind::Progress: return UiProgressMessage;
    case FaceKind::Button: return UiButtonMessage;
    case FaceKind::Edit: return UiEditMessage;
    case FaceKind::ComboBox: return UiComboMessage;
    case FaceKind::ListBox: return UiListBoxMessage;
    case FaceKind::Tab: return UiTabMessage;
    default: return nullptr;
  }
}

LRESULT StaticMessage(const UiRef& w, UINT message, WPARAM wParam, bool* handled) {
  if (message != STM_SETICON) return 0;
  QImage image = GdiIconImage(reinterpret_cast<HICON>(wParam));
  UiPostFace(w, [image](QWidget* face) {
    if (auto* label = qobject_cast<QLabel*>(face)) label->setPixmap(QPixmap::fromImage(image));
  });
  *handled = true;
  return 0;
}

LRESULT CALLBACK_ControlProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  UiRef w = UiFind(hwnd);
  if (!w) return UiDefWindowProc(hwnd, message, wParam, lParam);
  // A control kind may answer what the user did itself (UIM_CONTROLEVENT); the others
  // pass the code on to the parent.
  bool handled = false;
  LRESULT result = 0;
  if (ControlMessageProc proc = ProcFor(w->kind)) result = proc(w, message, wParam, lParam, &handled);
  else if (w->kind == FaceKind::Static) result = StaticMessage(w, message, wParam, &handled);
  if (handled) return result;
  if (message == UIM_CONTROLEVENT) {
    UiNotifyCommand(hwnd, static_cast<UINT>(wParam));
    return 0;
  }
  if (w->kind == FaceKind::Edit && (message == WM_SETFOCUS || message == WM_KILLFOCUS)) {
    UiNotifyCommand(hwnd, message == WM_SETFOCUS ? EN_SETFOCUS : EN_KILLFOCUS);
  }
  return UiDefFaceProc(w, message, wParam, lParam);
}

}  // namespace

void UiNotifyCommand(HWND hwnd, UINT code) {
  HWND parent = GetParent(hwnd);
  if (parent) SendMessage(parent, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(hwnd), code), reinterpret_cast<LPARAM>(hwnd));
}

LRESULT UiNotifyParent(HWND hwnd, UINT code) {
  NMHDR hdr{hwnd, static_cast<UINT_PTR>(GetDlgCtrlID(hwnd)), code};
  return UiSendNotify(hwnd, &hdr);
}

LRESULT UiSendNotify(HWND hwnd, NMHDR* hdr) {
  HWND parent = GetParent(hwnd);
  return parent ? SendMessage(parent, WM_NOTIFY, hdr->idFrom, reinterpret_cast<LPARAM>(hdr)) : 0;
}

LRESULT UiCopyText(const CString& text, LPSTR buffer, int capacity) {
  if (!buffer || capacity <= 0) return 0;
  int n = std::min(text.GetLength(), capacity - 1);
  std::memcpy(buffer, text.GetString(), static_cast<size_t>(n));
  buffer[n] = 0;
  return n;
}

void UiUserChanged(HWND hwnd, UINT code, const std::function<void(UiWindow*)>& update) {
  if (update) {
    UiRef w = UiFind(hwnd);
    if (!w) return;
    std::lock_guard<std::mutex> lock(w->m);
    update(w.get());
  }
  if (code != kNoNotification) PostMessage(hwnd, UIM_CONTROLEVENT, code, 0);
}

QString UiFromWindowsLines(const QString& s) {
  if (!s.contains(u'\r')) return s;  // most texts are one line: no search for pairs then
  QString t = s;
  t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  return t;
}

CString UiToWindowsLines(const QString& s) {
  if (!s.contains(u'\n')) return UiGbk(s);
  QString t = s;
  t.replace(QChar('\n'), QStringLiteral("\r\n"));
  return UiGbk(t);
}

QWidget* UiCreateControlWidget(const UiRef& w, QWidget* parent, LONG style) {
  HWND hwnd = w->hwnd;
  switch (w->kind) {
    case FaceKind::Static: {
      auto* l = new QLabel(parent);
      // A static shows its text as it is, as Windows does: a nick or a server's message that
      // looks like HTML is neither rendered nor made a link.
      l->setTextFormat(Qt::PlainText);
      l->setAlignment((style & 3) == SS_CENTER ? Qt::AlignHCenter | Qt::AlignTop
                      : (style & 3) == SS_RIGHT ? Qt::AlignRight | Qt::AlignTop
                                                : Qt::AlignLeft | Qt::AlignTop);
      if (style & SS_CENTERIMAGE) l->setAlignment((l->alignment() & ~Qt::AlignTop) | Qt::AlignVCenter);
      l->setWordWrap(true);
      return l;
    }
    case FaceKind::Button: return UiCreateButtonWidget(hwnd, parent, style);
    case FaceKind::Edit: return UiCreateEditWidget(hwnd, parent, style);
    case FaceKind::ComboBox: return UiCreateComboWidget(hwnd, parent, style);
    case FaceKind::ListBox: return UiCreateListBoxWidget(hwnd, parent, style);
    case FaceKind::Progress: return UiCreateProgressWidget(parent, style);
    case FaceKind::Tree: return UiCreateTreeWidget(w.get(), parent, style);
    case FaceKind::Tab: return UiCreateTabWidget(hwnd, parent);
    case FaceKind::Report: return UiCreateReportWidget(w.get(), parent);
    default: return new QWidget(parent);
  }
}

void UiApplyControlText(UiWindow*, QWidget* face, const QString& text) {
  if (auto* l = qobject_cast<QLabel*>(face)) l->setText(LabelText(text));
  else if (auto* g = qobject_cast<QGroupBox*>(face)) g->setTitle(LabelText(text));
  else if (!UiApplyButtonText(face, text)) UiApplyEditText(face, text);
}

void UiForwardInput(QWidget* widget, HWND hwnd) {
  QWidget* client = widget;
  if (auto* area = qobject_cast<QAbstractScrollArea*>(widget)) client = area->viewport();
  auto* forwarder = new InputForwarder(widget, hwnd, client);
  widget->setMouseTracking(true);
  widget->installEventFilter(forwarder);
  if (client != widget) {
    client->setMouseTracking(true);
    client->installEventFilter(forwarder);
  }
}

void UiRegisterControlClasses() {
  UiTabBarHeight();  // measured once here, on the GUI thread
  UiRegisterFaceClass("Static", FaceKind::Static, CALLBACK_ControlProc);
  UiRegisterFaceClass("Button", FaceKind::Button, CALLBACK_ControlProc);
  UiRegisterFaceClass("Edit", FaceKind::Edit, CALLBACK_ControlProc);
  UiRegisterFaceClass("ComboBox", FaceKind::ComboBox, CALLBACK_ControlProc);
  UiRegisterFaceClass("ListBox", FaceKind::ListBox, CALLBACK_ControlProc);
  UiRegisterFaceClass(PROGRESS_CLASS, FaceKind::Progress, CALLBACK_ControlProc);
  UiRegisterFaceClass(WC_TABCONTROL, FaceKind::Tab, CALLBACK_ControlProc);
  UiRegisterTreeClass();
  UiRegisterReportClass();
}
