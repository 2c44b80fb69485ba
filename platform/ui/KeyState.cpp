// GetKeyState for the modifier keys, from Qt's input.
//
// As on Windows the answer is the keyboard's state as of the input the program last saw, not
// a fresh look at the hardware. Every input event that Qt delivers on the GUI thread carries
// the modifiers held; an application-wide filter keeps the latest of them where any thread
// can read it without waiting for the GUI thread.
#include <QtCore/QObject>
#include <QtGui/QGuiApplication>
#include <QtGui/QInputEvent>
#include <QtWidgets/QApplication>

#include <atomic>

#include "platform/ui/UiMessages.h"

namespace {

std::atomic<int> g_modifiers{0};

class ModifierWatch : public QObject {
 protected:
  bool eventFilter(QObject*, QEvent* e) override {
    switch (e->type()) {
      case QEvent::KeyPress:
      case QEvent::KeyRelease:
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseButtonDblClick:
      case QEvent::MouseMove:
      case QEvent::Wheel:
        g_modifiers = static_cast<int>(static_cast<QInputEvent*>(e)->modifiers());
        break;
      default:
        break;
    }
    return false;
  }
};

}  // namespace

SHORT GetKeyState(int nVirtKey) {
  Qt::KeyboardModifier modifier;
  switch (nVirtKey) {
    case VK_CONTROL: modifier = Qt::ControlModifier; break;
    case VK_SHIFT: modifier = Qt::ShiftModifier; break;
    case VK_MENU: modifier = Qt::AltModifier; break;
    default: return 0;
  }
  return (g_modifiers.load() & modifier) ? static_cast<SHORT>(0x8000) : 0;
}

// Called by AfxUiInitialize on the GUI thread.
void UiInstallKeyState() {
  g_modifiers = static_cast<int>(QGuiApplication::keyboardModifiers());
  qApp->installEventFilter(new ModifierWatch);  // lives as long as the application
}
