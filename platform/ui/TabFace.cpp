// The tab control: the tabs along the top and the frame of the page below them (the pages
// themselves are sibling windows, as on Windows). Its tabs and selection are the owner's: a
// tab the user picks is only asked for (TCN_SELCHANGING to the parent, which may keep the
// old one), and shown once the owner has changed the selection.
#include <QtCore/QSignalBlocker>
#include <QtGui/QFontMetrics>
#include <QtGui/QPainter>
#include <QtWidgets/QTabBar>
#include <QtWidgets/QToolButton>

#include <algorithm>
#include <atomic>
#include <vector>

#include "platform/ui/ControlFaces.h"
#include "platform/ui/FaceInternal.h"
#include "platform/ui/GdiQt.h"
#include "platform/ui/UiApp.h"
#include "platform/ui/UiText.h"

namespace {

std::atomic<int> g_barHeight{0};

// Windows' widths: a fixed-width tab is 96 pixels until told otherwise, no tab is narrower
// than the minimum (54 pixels unless set).
constexpr int kDefaultFixedWidth = 96;
constexpr int kDefaultMinWidth = 54;

// A tab character in a caption moves on to the next stop, eight average characters apart,
// as the caption's text is drawn with tabs expanded. The average is Windows' of a font, that
// of its Latin letters: a CJK font's own average is a full-width character's, which made the
// three fee kinds of the postage form wider than their control.
int TabStop(const QFontMetrics& fm) {
  int letters = fm.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
  return std::max(1, (letters / 26 + 1) / 2 * 8);
}

QString ExpandTabs(const QString& text, const QFontMetrics& fm) {
  if (!text.contains(QChar('\t'))) return text;
  int stop = TabStop(fm);
  QString out;
  for (QChar c : text) {
    if (c != QChar('\t')) {
      out += c;
      continue;
    }
    int target = (fm.horizontalAdvance(out) / stop + 1) * stop;
    do out += QChar(' ');
    while (fm.horizontalAdvance(out) < target);
  }
  return out;
}

class TabBar : public QTabBar {
 public:
  using QTabBar::QTabBar;
  int fixedWidth = 0;  // 0: tabs as wide as their captions
  int minWidth = kDefaultMinWidth;

 protected:
  QSize tabSizeHint(int index) const override { return Fit(QTabBar::tabSizeHint(index)); }
  QSize minimumTabSizeHint(int index) const override { return Fit(QTabBar::minimumTabSizeHint(index)); }

 private:
  QSize Fit(QSize size) const {
    size.setWidth(fixedWidth > 0 ? fixedWidth : std::max(size.width(), minWidth));
    return size;
  }
};

class TabFace : public QWidget {
 public:
  TabFace(HWND hwnd, QWidget* parent) : QWidget(parent), m_bar(new TabBar(this)), m_close(new QToolButton(this)) {
    m_bar->setDrawBase(false);
    m_bar->setExpanding(false);
    m_bar->setUsesScrollButtons(true);
    // The user's pick is a request: the bar goes back to the owner's tab until it answers.
    QObject::connect(m_bar, &QTabBar::currentChanged, [this, hwnd](int index) {
      if (m_bar->signalsBlocked()) return;
      ShowCurrent(m_current);
      PostMessage(hwnd, UIM_CONTROLEVENT, static_cast<WPARAM>(TCN_SELCHANGING), index);
    });
    m_close->setText(QStringLiteral("\u00D7"));
    m_close->setAutoRaise(true);
    m_close->hide();
    QObject::connect(m_close, &QToolButton::clicked, [hwnd] { PostMessage(hwnd, UIM_CONTROLEVENT, kTabNavigateEvent, 2); });
    // The bar's scroll arrows get their direction when it lays them out: asked at the click.
    for (QToolButton* arrow : m_bar->findChildren<QToolButton*>()) {
      QObject::connect(arrow, &QToolButton::clicked, [hwnd, arrow] {
        LPARAM id = arrow->arrowType() == Qt::RightArrow || arrow->arrowType() == Qt::DownArrow ? 1 : 0;
        PostMessage(hwnd, UIM_CONTROLEVENT, kTabNavigateEvent, id);
      });
    }
  }
  TabBar* Bar() const { return m_bar; }
  // The same height the owner's side gives the tabs (TCM_ADJUSTRECT), with or without tabs.
  int BarHeight() const { return UiTabBarHeight(); }

  void ShowCurrent(int index) {
    m_current = index;
    QSignalBlocker block(m_bar);
    m_bar->setCurrentIndex(index);
  }
  void SetText(int i, const QString& text) {
    QSignalBlocker block(m_bar);
    m_bar->setTabText(i, ExpandTabs(text, m_bar->fontMetrics()));
  }
  // The owner's rule: the first tab becomes the selected one, a tab before it moves it on.
  void InsertTab(int at, const QString& text) {
    {
      QSignalBlocker block(m_bar);
      m_bar->insertTab(at, ExpandTabs(text, m_bar->fontMetrics()));
    }
    ShowCurrent(m_current < 0 ? 0 : m_current >= at ? m_current + 1 : m_current);
  }
  void SetWidths(int fixedWidth, int minWidth) {
    QSignalBlocker block(m_bar);
    m_bar->fixedWidth = fixedWidth;
    m_bar->minWidth = minWidth;
    // Qt measures a tab when its text changes: the same texts again take the new widths.
    for (int k = 0; k < m_bar->count(); ++k) m_bar->setTabText(k, m_bar->tabText(k));
  }
  void ShowButtons(WPARAM buttons) {
    m_bar->setUsesScrollButtons((buttons & kTabScrollButtons) != 0);
    m_close->setVisible((buttons & kTabCloseButton) != 0);
    Layout();
  }

  struct Tab {
    QString text;
    LPARAM data = 0;
  };
  struct TabState : ControlState {
    std::vector<Tab> tabs;
    int current = -1;
    int fixedWidth = kDefaultFixedWidth;
    int minWidth = kDefaultMinWidth;
  };
  static TabState& State(UiWindow* w) { return UiControlState<TabState>(w); }

 protected:
  void resizeEvent(QResizeEvent*) override { Layout(); }
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    QRect page(0, BarHeight() - 1, width() - 1, height() - BarHeight());
    p.fillRect(page, GdiColor(GetSysColor(COLOR_WINDOW)));
    p.setPen(GdiColor(GetSysColor(COLOR_BTNSHADOW)));
    p.drawRect(page);
  }

 private:
  void Layout() {
    int h = BarHeight();
    int closeWidth = m_close->isVisible() ? h : 0;
    m_bar->setGeometry(0, 0, width() - closeWidth, h);
    m_close->setGeometry(width() - closeWidth, 0, closeWidth, h);
  }

  TabBar* m_bar;
  QToolButton* m_close;
  int m_current = -1;
};

using TabState = TabFace::TabState;

TabState& State(UiWindow* w) { return TabFace::State(w); }

void OnFace(const UiRef& w, std::function<void(TabFace*)> fn) {
  UiPostFace(w, [fn = std::move(fn)](QWidget* face) { fn(static_cast<TabFace*>(face)); });
}

bool InRange(const TabState& s, int i) { return i >= 0 && i < static_cast<int>(s.tabs.size()); }

// The selection the owner keeps, and the bar showing it; false for a tab that is not there.
bool Select(const UiRef& w, int i, int* before) {
  {
    std::lock_guard<std::mutex> lock(w->m);
    TabState& s = State(w.get());
    if (!InRange(s, i)) return false;
    *before = s.current;
    s.current = i;
  }
  OnFace(w, [i](TabFace* face) { face->ShowCurrent(i); });
  return true;
}

// Shows the widths the owner keeps (fixed only with TCS_FIXEDWIDTH).
void ShowWidths(const UiRef& w) {
  int fixed, min;
  {
    std::lock_guard<std::mutex> lock(w->m);
    fixed = (UiStyleOf(w->hwnd) & TCS_FIXEDWIDTH) ? State(w.get()).fixedWidth : 0;
    min = State(w.get()).minWidth;
  }
  OnFace(w, [fixed, min](TabFace* face) { face->SetWidths(fixed, min); });
}

// The user picked tab i: the parent may keep the old one by answering TRUE.
void UserPicked(const UiRef& w, int i) {
  {
    std::lock_guard<std::mutex> lock(w->m);
    TabState& s = State(w.get());
    if (!InRange(s, i) || s.current == i) return;
  }
  int before;
  if (UiNotifyParent(w->hwnd, TCN_SELCHANGING) || !Select(w, i, &before)) return;
  UiNotifyParent(w->hwnd, TCN_SELCHANGE);
}

}  // namespace

QWidget* UiCreateTabWidget(HWND hwnd, QWidget* parent) {
  auto* face = new TabFace(hwnd, parent);
  if (UiStyleOf(hwnd) & TCS_FIXEDWIDTH) face->SetWidths(kDefaultFixedWidth, kDefaultMinWidth);
  return face;
}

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
    case UIM_CONTROLEVENT:
      // Navigation buttons mean nothing to a plain tab control (the bar scrolls itself).
      if (static_cast<UINT>(wParam) == static_cast<UINT>(TCN_SELCHANGING)) UserPicked(w, static_cast<int>(lParam));
      return 0;
    case UIM_TABBUTTONS: OnFace(w, [wParam](TabFace* face) { face->ShowButtons(wParam); }); return 0;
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
      OnFace(w, [at, text](TabFace* face) { face->InsertTab(at, text); });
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
      return Select(w, i, &before) ? before : -1;
    }
    case TCM_DELETEITEM: {
      int current;
      {
        std::lock_guard<std::mutex> lock(w->m);
        TabState& s = State(w.get());
        if (!InRange(s, i)) return FALSE;
        s.tabs.erase(s.tabs.begin() + i);
        if (s.current == i) s.current = s.tabs.empty() ? -1 : std::min(i, static_cast<int>(s.tabs.size()) - 1);
        else if (s.current > i) --s.current;
        current = s.current;
      }
      OnFace(w, [i, current](TabFace* face) {
        {
          QSignalBlocker block(face->Bar());
          face->Bar()->removeTab(i);
        }
        face->ShowCurrent(current);
      });
      return TRUE;
    }
    case TCM_DELETEALLITEMS: {
      {
        std::lock_guard<std::mutex> lock(w->m);
        State(w.get()).tabs.clear();
        State(w.get()).current = -1;
      }
      OnFace(w, [](TabFace* face) {
        QSignalBlocker block(face->Bar());
        while (face->Bar()->count()) face->Bar()->removeTab(0);
        face->ShowCurrent(-1);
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
        OnFace(w, [i, shown](TabFace* face) {
          QSignalBlocker block(face->Bar());
          face->SetText(i, shown);
        });
      }
      return TRUE;
    }
    case TCM_SETITEMSIZE:
    case TCM_SETMINTABWIDTH: {
      // The old value comes back (with the bar's height for the item size); the fixed width
      // counts only for fixed-width tabs, a negative minimum is the default one.
      LRESULT old;
      {
        std::lock_guard<std::mutex> lock(w->m);
        TabState& s = State(w.get());
        if (message == TCM_SETITEMSIZE) {
          old = MAKELONG(s.fixedWidth, UiTabBarHeight());
          if (LOWORD(lParam) > 0) s.fixedWidth = LOWORD(lParam);
        } else {
          old = s.minWidth;
          s.minWidth = static_cast<int>(lParam) < 0 ? kDefaultMinWidth : static_cast<int>(lParam);
        }
      }
      ShowWidths(w);
      return old;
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
