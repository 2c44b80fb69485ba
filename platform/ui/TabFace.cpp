// The tab control: the tabs along the top and the frame of the page below them (the pages
// themselves are sibling windows, as on Windows). Its tabs and selection are the owner's.
#include <QtCore/QSignalBlocker>
#include <QtGui/QPainter>
#include <QtWidgets/QTabBar>

#include <atomic>
#include <vector>

#include "platform/ui/ControlFaces.h"
#include "platform/ui/GdiQt.h"
#include "platform/ui/UiApp.h"
#include "platform/ui/UiText.h"

namespace {

std::atomic<int> g_barHeight{0};

class TabFace : public QWidget {
 public:
  TabFace(HWND hwnd, QWidget* parent) : QWidget(parent), m_bar(new QTabBar(this)) {
    m_bar->setDrawBase(false);
    m_bar->setExpanding(false);
    QObject::connect(m_bar, &QTabBar::currentChanged, [this, hwnd](int index) {
      if (m_bar->signalsBlocked()) return;
      UiUserChanged(hwnd, static_cast<UINT>(TCN_SELCHANGE), [index](UiWindow* w) { State(w).current = index; });
    });
  }
  QTabBar* Bar() const { return m_bar; }
  int BarHeight() const { return m_bar->sizeHint().height(); }

  struct Tab {
    QString text;
    LPARAM data = 0;
  };
  struct TabState : ControlState {
    std::vector<Tab> tabs;
    int current = -1;
  };
  static TabState& State(UiWindow* w) { return UiControlState<TabState>(w); }

 protected:
  void resizeEvent(QResizeEvent*) override { m_bar->setGeometry(0, 0, width(), BarHeight()); }
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    QRect page(0, BarHeight() - 1, width() - 1, height() - BarHeight());
    p.fillRect(page, GdiColor(GetSysColor(COLOR_WINDOW)));
    p.setPen(GdiColor(GetSysColor(COLOR_BTNSHADOW)));
    p.drawRect(page);
  }

 private:
  QTabBar* m_bar;
};

using TabState = TabFace::TabState;

TabState& State(UiWindow* w) { return TabFace::State(w); }

// Runs fn on the face's tab bar with its signals blocked.
void OnBar(const UiRef& w, std::function<void(QTabBar*)> fn) {
  UiPostFace(w, [fn = std::move(fn)](QWidget* face) {
    QTabBar* bar = static_cast<TabFace*>(face)->Bar();
    QSignalBlocker block(bar);
    fn(bar);
  });
}

bool InRange(const TabState& s, int i) { return i >= 0 && i < static_cast<int>(s.tabs.size()); }

}  // namespace

QWidget* UiCreateTabWidget(HWND hwnd, QWidget* parent) { return new TabFace(hwnd, parent); }

int UiTabBarHeight() {
  if (!g_barHeight && UiIsGuiThread()) {
    QTabBar bar;
    bar.addTab(QStringLiteral("Tab"));
    g_barHeight = bar.sizeHint().height();
  }
  return g_barHeight ? g_barHeight.load() : 24;
}

LRESULT UiTabMessage(const UiRef& w, UINT message, WPARAM wParam, LPARAM lParam, bool* handled) {
  *handled = true;
  int i = static_cast<int>(wParam);
  switch (message) {
    case TCM_INSERTITEM: {
      auto* item = reinterpret_cast<TCITEM*>(lParam);
      QString text = item && (item->mask & TCIF_TEXT) ? UiQString(item->pszText) : QString();
      LPARAM data = item && (item->mask & TCIF_PARAM) ? item->lParam : 0;
      int at;
      {
        std::lock_guard<std::mutex> lock(w->m);
        TabState& s = State(w.get());
        int n = static_cast<int>(s.tabs.size());
        at = i < 0 || i > n ? n : i;
        s.tabs.insert(s.tabs.begin() + at, TabFace::Tab{text, data});
        // The first tab is selected, as QTabBar (and Windows) do.
        if (s.current < 0) s.current = 0;
        else if (s.current >= at) ++s.current;
      }
      OnBar(w, [at, text](QTabBar* bar) { bar->insertTab(at, text); });
      return at;
    }
    case TCM_GETITEMCOUNT: {
      std::lock_guard<std::mutex> lock(w->m);
      return static_cast<LRESULT>(State(w.get()).tabs.size());
    }
    case TCM_GETCURSEL: {
      std::lock_guard<std::mutex> lock(w->m);
      return State(w.get()).current;
    }
    case TCM_SETCURSEL: {
      int before;
      {
        std::lock_guard<std::mutex> lock(w->m);
        TabState& s = State(w.get());
        if (!InRange(s, i)) return -1;
        before = s.current;
        s.current = i;
      }
      OnBar(w, [i](QTabBar* bar) { bar->setCurrentIndex(i); });
      return before;
    }
    case TCM_DELETEITEM: {
      {
        std::lock_guard<std::mutex> lock(w->m);
        TabState& s = State(w.get());
        if (!InRange(s, i)) return FALSE;
        s.tabs.erase(s.tabs.begin() + i);
        if (s.current == i) s.current = s.tabs.empty() ? -1 : std::min(i, static_cast<int>(s.tabs.size()) - 1);
        else if (s.current > i) --s.current;
      }
      OnBar(w, [i](QTabBar* bar) { bar->removeTab(i); });
      return TRUE;
    }
    case TCM_DELETEALLITEMS: {
      {
        std::lock_guard<std::mutex> lock(w->m);
        State(w.get()).tabs.clear();
        State(w.get()).current = -1;
      }
      OnBar(w, [](QTabBar* bar) {
        while (bar->count()) bar->removeTab(0);
      });
      return TRUE;
    }
    case TCM_GETITEM:
    case TCM_SETITEM: {
      auto* item = reinterpret_cast<TCITEM*>(lParam);
      if (!item) return FALSE;
      CString text;
      {
        std::lock_guard<std::mutex> lock(w->m);
        TabState& s = State(w.get());
        if (!InRange(s, i)) return FALSE;
        TabFace::Tab& tab = s.tabs[static_cast<size_t>(i)];
        if (message == TCM_GETITEM) {
          if (item->mask & TCIF_PARAM) item->lParam = tab.data;
          text = UiGbk(tab.text);
        } else {
          if (item->mask & TCIF_TEXT) tab.text = UiQString(item->pszText);
          if (item->mask & TCIF_PARAM) tab.data = item->lParam;
        }
      }
      if (message == TCM_GETITEM) {
        if ((item->mask & TCIF_TEXT) && item->pszText) UiCopyText(text, item->pszText, item->cchTextMax);
      } else if (item->mask & TCIF_TEXT) {
        QString shown = UiQString(item->pszText);
        OnBar(w, [i, shown](QTabBar* bar) { bar->setTabText(i, shown); });
      }
      return TRUE;
    }
    case TCM_ADJUSTRECT: {
      auto* r = reinterpret_cast<RECT*>(lParam);
      int bh = UiTabBarHeight();
      if (r) {
        // wParam FALSE: the display area of a window rectangle; TRUE: the reverse.
        int sign = wParam ? -1 : 1;
        r->left += sign * 2, r->right -= sign * 2, r->top += sign * bh, r->bottom -= sign * 2;
      }
      return 0;
    }
    default: *handled = false; return 0;
  }
}
