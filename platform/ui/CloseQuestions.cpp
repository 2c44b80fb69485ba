#include "platform/ui/CloseQuestions.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QEvent>
#include <QtGui/QGuiApplication>
#include <QtGui/QSessionManager>

#include <set>
#include <vector>

namespace {

struct Walk {
  std::set<HWND> seen;
  std::vector<HWND> order;
};

std::vector<HWND> OwnedBy(HWND owner) {
  struct Find {
    HWND owner;
    std::vector<HWND> found;
  } find{owner, {}};
  EnumWindows(
      [](HWND h, LPARAM lParam) -> BOOL {
        auto* f = reinterpret_cast<Find*>(lParam);
        if (GetWindow(h, GW_OWNER) == f->owner) f->found.push_back(h);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&find));
  return find.found;
}

// As DestroyWindow takes them: the owned windows first, then the window and its children.
void Collect(HWND hwnd, bool withOwned, Walk& walk) {
  if (!walk.seen.insert(hwnd).second) return;
  if (withOwned)
    for (HWND owned : OwnedBy(hwnd)) Collect(owned, true, walk);
  std::vector<HWND> children;
  EnumChildWindows(
      hwnd,
      [](HWND h, LPARAM lParam) -> BOOL {
        reinterpret_cast<std::vector<HWND>*>(lParam)->push_back(h);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&children));
  for (HWND child : children)
    if (walk.seen.insert(child).second) walk.order.push_back(child);
  walk.order.push_back(hwnd);
}

std::vector<HWND> UnownedTopLevelWindows() {
  std::vector<HWND> roots;
  EnumWindows(
      [](HWND h, LPARAM lParam) -> BOOL {
        if (!GetWindow(h, GW_OWNER)) reinterpret_cast<std::vector<HWND>*>(lParam)->push_back(h);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&roots));
  return roots;
}

// Qt hands the session manager's order to end on as the application's quit event.
class SessionEndFilter : public QObject {
 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == QCoreApplication::instance() && event->type() == QEvent::Quit) {
      UiEndSession(TRUE);
      return true;
    }
    return QObject::eventFilter(watched, event);
  }
};

}  // namespace

BOOL AfxQueryCloseWindow(HWND hwnd) {
  if (!IsWindow(hwnd)) return TRUE;
  Walk walk;
  Collect(hwnd, true, walk);
  for (HWND h : walk.order) {
    // A window that went meanwhile (with an earlier answer) has nothing left to ask.
    if (IsWindow(h) && !SendMessage(h, WM_QUERYCLOSE, 0, 0)) return FALSE;
  }
  return TRUE;
}

BOOL AfxQueryCloseEveryWindow() {
  for (HWND h : UnownedTopLevelWindows()) {
    if (!AfxQueryCloseWindow(h)) return FALSE;
  }
  return TRUE;
}

BOOL UiQueryEndSession() {
  for (HWND h : UnownedTopLevelWindows()) {
    if (IsWindow(h) && !SendMessage(h, WM_QUERYENDSESSION, 0, 0)) return FALSE;
  }
  return TRUE;
}

void UiEndSession(BOOL ending) {
  for (HWND h : UnownedTopLevelWindows()) {
    if (IsWindow(h)) SendMessage(h, WM_ENDSESSION, static_cast<WPARAM>(ending), 0);
  }
}

void UiInstallSessionEnd() {
  auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
  if (!app) return;
  QObject::connect(app, &QGuiApplication::commitDataRequest, [](QSessionManager& manager) {
    // Without leave to ask, nothing can be asked: the windows end with the session.
    if (!manager.allowsInteraction()) return;
    BOOL agreed = UiQueryEndSession();
    manager.release();
    if (!agreed) {
      manager.cancel();
      UiEndSession(FALSE);
    }
  });
  app->installEventFilter(new SessionEndFilter);
}
