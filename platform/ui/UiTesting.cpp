/*
 * Puts the program's windows on a screen of a chosen size and works them from inside the process
 * with Qt mouse events. UiTestInitialize has to run first, because the thread that calls it
 * becomes the GUI thread. Clicks, moves and drags share one path: InputWidget finds the widget and
 * point for a window, then SendMouse delivers the event before it returns. UiTestBoxAnswerer polls
 * from a timer while a box holds up its caller, and UiTestThread gives windows a second thread
 * with its own message loop.
 */
#include "platform/ui/UiTesting.h"

#include <QtCore/QByteArray>
#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtGui/QMouseEvent>
#include <QtGui/QWindow>
#include <QtWidgets/QAbstractScrollArea>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QPushButton>

#include <cstdlib>
#include <string>

#include "platform/ui/Face.h"
#include "platform/ui/UiApp.h"
#include "platform/ui/UiText.h"
#include "platform/ui/Window.h"

void UiTestInitialize(int screenWidth, int screenHeight) {
  if (UiGuiThreadId()) return;
  QByteArray platform = qgetenv("QT_QPA_PLATFORM");
  // A platform named as anything but plain "offscreen" keeps its own screens, and the size given
  // is not used.
  if (platform.isEmpty() || platform == "offscreen") {
    // The off-screen platform's default screen is 800 x 600; the program's windows are laid
    // out for a desktop screen.
    QString config = QDir::temp().filePath(QStringLiteral("merchora-offscreen-%1.json").arg(QCoreApplication::applicationPid()));
    QFile file(config);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
      file.write(QStringLiteral(R"({"synchronousWindowSystemEvents": false, "windowFrameMargins": false,
                    "screens": [{"name": "screen0", "x": 0, "y": 0, "width": %1, "height": %2,
                                 "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})")
                     .arg(screenWidth)
                     .arg(screenHeight)
                     .toUtf8());
      file.close();
      // Has to be set before AfxUiInitialize starts the platform. If the file could not be opened,
      // the start goes on without the size.
      qputenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + config).toUtf8());
    }
    AfxUiInitialize(nullptr, nullptr);
    // Read once, when the platform started; others look at the variable as it was.
    QFile::remove(config);
    qputenv("QT_QPA_PLATFORM", platform.isEmpty() ? QByteArray("offscreen") : platform);
    return;
  }
  AfxUiInitialize(nullptr, nullptr);
}

std::string UiTestRectText(const RECT& r) {
  return std::to_string(r.left) + "," + std::to_string(r.top) + "-" + std::to_string(r.right) + "," +
         std::to_string(r.bottom);
}

// Edges may coincide: 0,0-1920,1080 lies inside an area of 0,0-1920,1080.
bool UiTestRectInside(const RECT& r, const RECT& area) {
  return r.left >= area.left && r.top >= area.top && r.right <= area.right && r.bottom <= area.bottom;
}

BOOL UiTestSavePng(HWND hWnd, LPCSTR name) {
  const char* dir = std::getenv("MERCHORA_PNG_DIR");
  if (!dir || !*dir || !name) return FALSE;
  QDir().mkpath(QString::fromLocal8Bit(dir));
  std::string path = std::string(dir) + "/" + name + ".png";
  return UiSaveWindowPng(hWnd, path.c_str());
}

QMessageBox* UiTestShownBox(const QString* text) {
  for (QWidget* top : QApplication::topLevelWidgets()) {
    auto* box = qobject_cast<QMessageBox*>(top);
    if (box && box->isVisible() && (!text || box->text() == *text)) return box;
  }
  return nullptr;
}

bool UiTestActiveOnScreen(HWND hWnd) {
  UiFlushFaceCalls();
  UiRef w = UiFind(hWnd);
  QWidget* face = w ? w->face.data() : nullptr;
  // Both sides have to agree: the platform's foreground handle here, Qt's active window below.
  if (!face || ::GetForegroundWindow() != hWnd) return false;
  QWindow* window = face->window()->windowHandle();
  return window && window->isActive() && QApplication::activeWindow() == face->window();
}

// The timer's lambda keeps a plain pointer to this; the timer is a member, so it ends with the
// state.
struct UiTestBoxAnswerer::State {
  QTimer timer;
  std::vector<std::string> texts;
  std::vector<std::string> titles;
  QPointer<QMessageBox> answering;  // the box answered last, until it goes
};

UiTestBoxAnswerer::UiTestBoxAnswerer(LPCSTR picture, LPCSTR button) : m_state(std::make_unique<State>()) {
  State* state = m_state.get();
  QString prefix = UiQString(button);
  std::string name = picture ? picture : "";
  // Boxes run their own modal loop on the GUI thread; the timer fires inside it.
  QObject::connect(&state->timer, &QTimer::timeout, [state, prefix, name] {
    QMessageBox* box = UiTestShownBox();
    // A clicked box may still be visible at the next tick and must not be recorded twice. The
    // QPointer turns null when the box is deleted, so a new box at the same address counts as new.
    if (!box || box == state->answering) return;
    // No text stored yet means the first box, so the picture comes before the push below.
    if (state->texts.empty() && !name.empty()) {
      if (const char* dir = std::getenv("MERCHORA_PNG_DIR"); dir && *dir) {
        QDir().mkpath(QString::fromLocal8Bit(dir));
        box->grab().save(QString::fromLocal8Bit(dir) + "/" + QString::fromStdString(name) + ".png");
      }
    }
    state->texts.push_back(UiGbk(box->text()).GetString());
    state->titles.push_back(UiGbk(box->windowTitle()).GetString());
    // Marked before the click, since click() runs the button's handlers at once. A box with no
    // matching button is recorded once and stays open.
    state->answering = box;
    for (QAbstractButton* b : box->buttons())
      if (b->text().startsWith(prefix)) {
        b->click();
        return;
      }
  });
  state->timer.start(10);
}

UiTestBoxAnswerer::~UiTestBoxAnswerer() = default;

const std::vector<std::string>& UiTestBoxAnswerer::Texts() const { return m_state->texts; }

const std::vector<std::string>& UiTestBoxAnswerer::Titles() const { return m_state->titles; }

namespace {

// The widget that receives the window's client-area input, and the point in it.
QWidget* InputWidget(HWND hWnd, POINT client, QPoint* at) {
  UiFlushFaceCalls();  // faces that other threads' windows are still waiting for
  UiRef w = UiFind(hWnd);
  if (!w || !w->face) return nullptr;
  QWidget* target = w->face;
  if (auto* area = qobject_cast<QAbstractScrollArea*>(target)) target = area->viewport();
  // A scroll area's viewport takes client points as they are; another face needs the client origin
  // added. With an origin of (3, 20), client (10, 5) becomes (13, 25).
  POINT origin = UiClientOrigin(hWnd);
  *at = target == w->face ? QPoint(client.x + origin.x, client.y + origin.y) : QPoint(client.x, client.y);
  return target;
}

// `button` is the one that changed and `buttons` those held after the event: a left press has left
// in both, its release has no buttons held, and a drag's move has only `buttons`.
void SendMouse(QWidget* target, QEvent::Type type, const QPoint& at, Qt::MouseButton button, Qt::MouseButtons buttons) {
  QPointF global = target->mapToGlobal(QPointF(at));
  QMouseEvent event(type, QPointF(at), global, button, buttons, Qt::NoModifier);
  QApplication::sendEvent(target, &event);
}

// The same at a point of the screen (the widget may have moved under the pointer).
void SendMouseAtScreen(QWidget* target, QEvent::Type type, const QPoint& global, Qt::MouseButton button,
                       Qt::MouseButtons buttons) {
  SendMouse(target, type, target->mapFromGlobal(global), button, buttons);
}

// A press and release of the button at the point; with `twice`, the double click after it.
void Click(HWND hWnd, POINT client, Qt::MouseButton button, bool twice) {
  QPoint at;
  QWidget* target = InputWidget(hWnd, client, &at);
  if (!target) return;
  SendMouse(target, QEvent::MouseButtonPress, at, button, button);
  SendMouse(target, QEvent::MouseButtonRelease, at, button, Qt::NoButton);
  if (twice) {
    SendMouse(target, QEvent::MouseButtonDblClick, at, button, button);
    SendMouse(target, QEvent::MouseButtonRelease, at, button, Qt::NoButton);
  }
}

}  // namespace

void UiTestClick(HWND hWnd, POINT client, BOOL doubleClick) { Click(hWnd, client, Qt::LeftButton, doubleClick != FALSE); }

void UiTestRightClick(HWND hWnd, POINT client) { Click(hWnd, client, Qt::RightButton, false); }

void UiTestMouseMove(HWND hWnd, POINT client) {
  QPoint at;
  QWidget* target = InputWidget(hWnd, client, &at);
  if (!target) return;
  SendMouse(target, QEvent::MouseMove, at, Qt::NoButton, Qt::NoButton);
}

void UiTestDrag(HWND hWnd, POINT from, POINT to) {
  QPoint at;
  QWidget* target = InputWidget(hWnd, from, &at);
  if (!target) return;
  // The pointer moves on the screen, as a person's does, whatever the drag moves.
  QPoint start = target->mapToGlobal(at);
  QPoint end = start + QPoint(to.x - from.x, to.y - from.y);
  SendMouse(target, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
  constexpr int kSteps = 4;
  for (int i = 1; i <= kSteps; ++i) {
    // Multiplying before dividing makes the last step land exactly on the end: an offset of (40,
    // 20) gives (10, 5), (20, 10), (30, 15), (40, 20).
    QPoint step = start + (end - start) * i / kSteps;
    SendMouseAtScreen(target, QEvent::MouseMove, step, Qt::NoButton, Qt::LeftButton);
  }
  SendMouseAtScreen(target, QEvent::MouseButtonRelease, end, Qt::LeftButton, Qt::NoButton);
}

UiTestThread::UiTestThread(std::function<void()> start, std::function<void()> end) {
  m_thread = std::thread([this, start = std::move(start), end = std::move(end)] {
    start();
    MSG msg;
    // Only m_stop ends this loop, and it is looked at when the queue is empty; a WM_QUIT is taken
    // like another message. Stop() posts nothing, so the 20 ms limit on the wait is what gets the
    // flag noticed.
    while (!m_stop) {
      while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessage(&msg);
      }
      MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
    }
    if (end) end();
  });
}

UiTestThread::~UiTestThread() { Stop(); }

void UiTestThread::Stop() {
  // The flag goes first, or the join would wait for ever. A second call finds nothing to join, so
  // the destructor may follow an explicit Stop(). Not for the thread itself, which cannot join
  // itself.
  m_stop = true;
  if (m_thread.joinable()) m_thread.join();
}
