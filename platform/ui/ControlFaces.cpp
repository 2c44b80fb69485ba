// The common controls' window procedures and their Qt widgets: static, button, edit, combo
// box, list box, progress bar and tab control (the tree is in TreeFace.cpp).
//
// A control's procedure runs on its owner's thread. What it shows is set on the widget
// through UiFaceCall; what the user does to the widget comes back as a private event message
// posted to the control, whose procedure then notifies the parent (WM_COMMAND / WM_NOTIFY)
// on the owner's thread, as Windows' controls do.
#include <QtCore/QEvent>
#include <QtCore/QSignalBlocker>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QAbstractScrollArea>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QTabBar>

#include <cstring>

#include "platform/ui/ControlFaces.h"
#include "platform/ui/ReportFace.h"
#include "platform/ui/GdiQt.h"
#include "platform/ui/UiText.h"
#include "platform/ui/Window.h"

namespace {

// Windows' "&" marks a mnemonic in button and static texts; Qt's buttons read it the same
// way, labels need it spelled out.
QString LabelText(const QString& text) {
  QString out;
  for (int i = 0; i < text.size(); ++i) {
    if (text[i] == QChar('&') && i + 1 < text.size()) ++i;
    out += text[i];
  }
  return out;
}

// Filters a control widget's mouse input into posted mouse messages of the control.
class InputForwarder : public QObject {
 public:
  InputForwarder(QObject* parent, HWND hwnd, QWidget* client) : QObject(parent), m_hwnd(hwnd), m_client(client) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    UINT message = 0;
    switch (event->type()) {
      case QEvent::KeyPress: {
        // The keys a dialog acts on (Esc cancels, Enter takes the default button) reach the
        // control's thread as key messages, where the dialog's pre-translation sees them.
        int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Escape) PostMessage(m_hwnd, WM_KEYDOWN, VK_ESCAPE, 1);
        if (key == Qt::Key_Return || key == Qt::Key_Enter) PostMessage(m_hwnd, WM_KEYDOWN, VK_RETURN, 1);
        return false;
      }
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

// --- widgets -------------------------------------------------------------------------------

QWidget* CreateButton(HWND hwnd, QWidget* parent, LONG style) {
  switch (style & BS_TYPEMASK) {
    case BS_CHECKBOX:
    case BS_AUTOCHECKBOX:
    case BS_3STATE:
    case BS_AUTO3STATE: {
      auto* b = new QCheckBox(parent);
      b->setTristate((style & BS_TYPEMASK) == BS_3STATE || (style & BS_TYPEMASK) == BS_AUTO3STATE);
      QObject::connect(b, &QCheckBox::clicked, [hwnd] { PostMessage(hwnd, UIM_CONTROLEVENT, BN_CLICKED, 0); });
      return b;
    }
    case BS_RADIOBUTTON:
    case BS_AUTORADIOBUTTON: {
      auto* b = new QRadioButton(parent);
      b->setAutoExclusive(false);  // the dialog's radio groups are the program's business
      QObject::connect(b, &QRadioButton::clicked, [hwnd] { PostMessage(hwnd, UIM_CONTROLEVENT, BN_CLICKED, 0); });
      return b;
    }
    case BS_GROUPBOX: return new QGroupBox(parent);
    default: {
      auto* b = new QPushButton(parent);
      b->setDefault((style & BS_TYPEMASK) == BS_DEFPUSHBUTTON);
      b->setAutoDefault(false);
      QObject::connect(b, &QPushButton::clicked, [hwnd] { PostMessage(hwnd, UIM_CONTROLEVENT, BN_CLICKED, 0); });
      return b;
    }
  }
}

QWidget* CreateEdit(HWND hwnd, QWidget* parent, LONG style) {
  if (style & ES_MULTILINE) {
    auto* e = new QPlainTextEdit(parent);
    e->setReadOnly(style & ES_READONLY);
    e->setLineWrapMode((style & WS_HSCROLL) ? QPlainTextEdit::NoWrap : QPlainTextEdit::WidgetWidth);
    QObject::connect(e, &QPlainTextEdit::textChanged, [e, hwnd] {
      if (!e->signalsBlocked()) PostMessage(hwnd, UIM_CONTROLEVENT, EN_CHANGE, 0);
    });
    return e;
  }
  auto* e = new QLineEdit(parent);
  e->setReadOnly(style & ES_READONLY);
  if (style & ES_PASSWORD) e->setEchoMode(QLineEdit::Password);
  if (style & ES_CENTER) e->setAlignment(Qt::AlignHCenter);
  if (style & ES_RIGHT) e->setAlignment(Qt::AlignRight);
  QObject::connect(e, &QLineEdit::textEdited, [hwnd] { PostMessage(hwnd, UIM_CONTROLEVENT, EN_CHANGE, 0); });
  return e;
}

QWidget* CreateCombo(HWND hwnd, QWidget* parent, LONG style) {
  auto* c = new QComboBox(parent);
  c->setEditable((style & 3) == CBS_DROPDOWN || (style & 3) == CBS_SIMPLE);
  QObject::connect(c, QOverload<int>::of(&QComboBox::activated),
                   [hwnd] { PostMessage(hwnd, UIM_CONTROLEVENT, CBN_SELCHANGE, 0); });
  return c;
}

QWidget* CreateList(HWND hwnd, QWidget* parent, LONG style) {
  auto* l = new QListWidget(parent);
  l->setSelectionMode((style & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL)) ? QAbstractItemView::ExtendedSelection
                                                                     : QAbstractItemView::SingleSelection);
  QObject::connect(l, &QListWidget::itemSelectionChanged, [l, hwnd] {
    if (!l->signalsBlocked()) PostMessage(hwnd, UIM_CONTROLEVENT, LBN_SELCHANGE, 0);
  });
  QObject::connect(l, &QListWidget::itemDoubleClicked, [hwnd] { PostMessage(hwnd, UIM_CONTROLEVENT, LBN_DBLCLK, 0); });
  return l;
}

QWidget* CreateProgress(QWidget* parent, LONG style) {
  auto* p = new QProgressBar(parent);
  p->setTextVisible(false);
  p->setRange(0, 100);
  p->setValue(0);
  if (style & PBS_VERTICAL) p->setOrientation(Qt::Vertical);
  return p;
}

// The tab control: the tabs along the top and the frame of the page below them (the pages
// themselves are sibling windows, as on Windows).
class TabFace : public QWidget {
 public:
  TabFace(HWND hwnd, QWidget* parent) : QWidget(parent), m_bar(new QTabBar(this)) {
    m_bar->setDrawBase(false);
    m_bar->setExpanding(false);
    QObject::connect(m_bar, &QTabBar::currentChanged, [this, hwnd] {
      if (!m_bar->signalsBlocked()) PostMessage(hwnd, UIM_CONTROLEVENT, static_cast<WPARAM>(TCN_SELCHANGE), 0);
    });
  }
  QTabBar* Bar() const { return m_bar; }
  int BarHeight() const { return m_bar->sizeHint().height(); }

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

// --- owner-side state ----------------------------------------------------------------------

struct ProgressState : ControlState {
  int low = 0;
  int high = 100;
  int pos = 0;
  int step = 10;
};

template <class T>
T* Widget(UiWindow* w) {
  return static_cast<T*>(w->face);
}

// Runs fn(widget) on the GUI thread and returns its result.
template <class T, class F>
auto OnWidget(UiWindow* w, F fn) -> decltype(fn(static_cast<T*>(nullptr))) {
  using R = decltype(fn(static_cast<T*>(nullptr)));
  R result{};
  UiFaceCall([&] {
    if (w->face) result = fn(Widget<T>(w));
  });
  return result;
}

void Notify(HWND hwnd, UINT code) {
  HWND parent = GetParent(hwnd);
  if (parent) SendMessage(parent, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(hwnd), code), reinterpret_cast<LPARAM>(hwnd));
}

LRESULT NotifyParent(HWND hwnd, UINT code) {
  NMHDR hdr{hwnd, static_cast<UINT_PTR>(GetDlgCtrlID(hwnd)), code};
  HWND parent = GetParent(hwnd);
  return parent ? SendMessage(parent, WM_NOTIFY, hdr.idFrom, reinterpret_cast<LPARAM>(&hdr)) : 0;
}

// Copies GBK text into a caller's buffer the way WM_GETTEXT does; returns the length copied.
LRESULT CopyOut(const CString& text, LPSTR buffer, int capacity) {
  if (!buffer || capacity <= 0) return 0;
  int n = std::min(text.GetLength(), capacity - 1);
  std::memcpy(buffer, text.GetString(), static_cast<size_t>(n));
  buffer[n] = 0;
  return n;
}

QString FromWindowsLines(const QString& s) {
  QString t = s;
  t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  return t;
}

CString ToWindowsLines(const QString& s) {
  QString t = s;
  t.replace(QChar('\n'), QStringLiteral("\r\n"));
  return UiGbk(t);
}

// The text the control's widget holds now.
CString WidgetText(UiWindow* w) {
  return OnWidget<QWidget>(w, [&](QWidget* widget) -> CString {
    if (auto* e = qobject_cast<QLineEdit*>(widget)) return UiGbk(e->text());
    if (auto* e = qobject_cast<QPlainTextEdit*>(widget)) return ToWindowsLines(e->toPlainText());
    if (auto* c = qobject_cast<QComboBox*>(widget)) return UiGbk(c->currentText());
    return CString();
  });
}

LRESULT ProgressProc(UiWindow* w, UINT message, WPARAM wParam, LPARAM lParam, bool* handled) {
  if (!w->control) w->control = std::make_unique<ProgressState>();
  auto* s = static_cast<ProgressState*>(w->control.get());
  *handled = true;
  int before = s->pos;
  LRESULT result = 0;
  switch (message) {
    case PBM_SETRANGE:
      result = MAKELONG(s->low, s->high);
      s->low = LOWORD(lParam);
      s->high = HIWORD(lParam);
      break;
    case PBM_SETRANGE32:
      result = MAKELONG(s->low, s->high);
      s->low = static_cast<int>(wParam);
      s->high = static_cast<int>(lParam);
      break;
    case PBM_GETRANGE:
      if (lParam) *reinterpret_cast<PBRANGE*>(lParam) = {s->low, s->high};
      return wParam ? s->low : s->high;
    case PBM_SETPOS: s->pos = static_cast<int>(wParam); result = before; break;
    case PBM_DELTAPOS: s->pos += static_cast<int>(wParam); result = before; break;
    case PBM_SETSTEP: result = s->step; s->step = static_cast<int>(wParam); return result;
    case PBM_STEPIT:
      s->pos += s->step;
      // Past the end the bar starts over from the beginning, as Windows' does.
      if (s->pos > s->high && s->high > s->low) s->pos = (s->pos - s->low) % (s->high - s->low) + s->low;
      result = before;
      break;
    case PBM_GETPOS: return s->pos;
    default: *handled = false; return 0;
  }
  if (s->high < s->low) std::swap(s->low, s->high);
  s->pos = std::clamp(s->pos, s->low, s->high);
  int low = s->low, high = s->high, pos = s->pos;
  UiFaceCall([&] {
    if (auto* bar = Widget<QProgressBar>(w)) {
      bar->setRange(low, high);
      bar->setValue(pos);
    }
  });
  return result;
}

LRESULT ButtonProc(UiWindow* w, UINT message, WPARAM wParam, LPARAM, bool* handled) {
  *handled = true;
  switch (message) {
    case BM_GETCHECK:
      return OnWidget<QWidget>(w, [](QWidget* widget) -> LRESULT {
        auto* b = qobject_cast<QAbstractButton*>(widget);
        if (!b) return BST_UNCHECKED;
        if (auto* c = qobject_cast<QCheckBox*>(b)) {
          return c->checkState() == Qt::Checked ? BST_CHECKED
                 : c->checkState() == Qt::PartiallyChecked ? BST_INDETERMINATE : BST_UNCHECKED;
        }
        return b->isChecked() ? BST_CHECKED : BST_UNCHECKED;
      });
    case BM_SETCHECK:
      UiFaceCall([&] {
        if (auto* c = qobject_cast<QCheckBox*>(w->face)) {
          c->setCheckState(wParam == BST_CHECKED ? Qt::Checked : wParam == BST_INDETERMINATE ? Qt::PartiallyChecked : Qt::Unchecked);
        } else if (auto* b = qobject_cast<QAbstractButton*>(w->face)) {
          b->setCheckable(true);
          b->setChecked(wParam == BST_CHECKED);
        }
      });
      return 0;
    case BM_CLICK:
      UiFaceCall([&] {
        if (auto* b = qobject_cast<QAbstractButton*>(w->face)) {
          QSignalBlocker block(b);
          if (b->isCheckable()) b->toggle();
        }
      });
      Notify(w->hwnd, BN_CLICKED);
      return 0;
    default: *handled = false; return 0;
  }
}

LRESULT EditProc(UiWindow* w, UINT message, WPARAM wParam, LPARAM lParam, bool* handled) {
  *handled = true;
  switch (message) {
    case WM_GETTEXT: return CopyOut(WidgetText(w), reinterpret_cast<LPSTR>(lParam), static_cast<int>(wParam));
    case WM_GETTEXTLENGTH: return WidgetText(w).GetLength();
    case EM_SETREADONLY:
      UiFaceCall([&] {
        if (auto* e = qobject_cast<QLineEdit*>(w->face)) e->setReadOnly(wParam != 0);
        if (auto* e = qobject_cast<QPlainTextEdit*>(w->face)) e->setReadOnly(wParam != 0);
      });
      return TRUE;
    case EM_LIMITTEXT:
      UiFaceCall([&] {
        if (auto* e = qobject_cast<QLineEdit*>(w->face)) e->setMaxLength(wParam ? static_cast<int>(wParam) : 32767);
      });
      return 0;
    case EM_SETSEL:
      UiFaceCall([&] {
        int from = static_cast<int>(wParam), to = static_cast<int>(lParam);
        if (auto* e = qobject_cast<QLineEdit*>(w->face)) {
          if (from < 0) e->deselect();
          else e->setSelection(from, (to < 0 ? e->text().size() : to) - from);
        }
      });
      return 0;
    case EM_REPLACESEL: {
      QString text = FromWindowsLines(UiQString(reinterpret_cast<LPCSTR>(lParam)));
      UiFaceCall([&] {
        if (auto* e = qobject_cast<QLineEdit*>(w->face)) e->insert(text);
        if (auto* e = qobject_cast<QPlainTextEdit*>(w->face)) e->insertPlainText(text);
      });
      return 0;
    }
    case EM_GETLINECOUNT:
      return OnWidget<QWidget>(w, [](QWidget* widget) -> LRESULT {
        if (auto* e = qobject_cast<QPlainTextEdit*>(widget)) return e->document()->blockCount();
        return 1;
      });
    default: *handled = false; return 0;
  }
}

LRESULT ComboProc(UiWindow* w, UINT message, WPARAM wParam, LPARAM lParam, bool* handled) {
  *handled = true;
  auto text = [&] { return UiQString(reinterpret_cast<LPCSTR>(lParam)); };
  switch (message) {
    case WM_GETTEXT: return CopyOut(WidgetText(w), reinterpret_cast<LPSTR>(lParam), static_cast<int>(wParam));
    case WM_GETTEXTLENGTH: return WidgetText(w).GetLength();
    case CB_ADDSTRING:
    case CB_INSERTSTRING: {
      QString s = text();
      return OnWidget<QComboBox>(w, [&](QComboBox* c) -> LRESULT {
        QSignalBlocker block(c);
        int at = message == CB_ADDSTRING || static_cast<int>(wParam) < 0 ? c->count() : static_cast<int>(wParam);
        c->insertItem(at, s);
        if (c->count() == 1 && !c->isEditable()) c->setCurrentIndex(-1);
        return at;
      });
    }
    case CB_DELETESTRING:
      return OnWidget<QComboBox>(w, [&](QComboBox* c) -> LRESULT {
        if (static_cast<int>(wParam) >= c->count()) return CB_ERR;
        QSignalBlocker block(c);
        c->removeItem(static_cast<int>(wParam));
        return c->count();
      });
    case CB_RESETCONTENT:
      UiFaceCall([&] {
        QSignalBlocker block(w->face);
        Widget<QComboBox>(w)->clear();
      });
      return 0;
    case CB_GETCOUNT: return OnWidget<QComboBox>(w, [](QComboBox* c) -> LRESULT { return c->count(); });
    case CB_GETCURSEL: return OnWidget<QComboBox>(w, [](QComboBox* c) -> LRESULT { return c->currentIndex(); });
    case CB_SETCURSEL:
      return OnWidget<QComboBox>(w, [&](QComboBox* c) -> LRESULT {
        QSignalBlocker block(c);
        int i = static_cast<int>(wParam);
        if (i >= c->count()) i = -1;
        c->setCurrentIndex(i);
        return i < 0 ? CB_ERR : i;
      });
    case CB_GETLBTEXT:
    case CB_GETLBTEXTLEN: {
      CString item = OnWidget<QComboBox>(w, [&](QComboBox* c) -> CString { return UiGbk(c->itemText(static_cast<int>(wParam))); });
      if (message == CB_GETLBTEXTLEN) return item.GetLength();
      std::memcpy(reinterpret_cast<char*>(lParam), item.GetString(), static_cast<size_t>(item.GetLength()) + 1);
      return item.GetLength();
    }
    case CB_SETITEMDATA:
      UiFaceCall([&] { Widget<QComboBox>(w)->setItemData(static_cast<int>(wParam), QVariant::fromValue<qlonglong>(lParam)); });
      return 0;
    case CB_GETITEMDATA:
      return OnWidget<QComboBox>(w, [&](QComboBox* c) -> LRESULT {
        return static_cast<LRESULT>(c->itemData(static_cast<int>(wParam)).toLongLong());
      });
    case CB_FINDSTRINGEXACT:
    case CB_FINDSTRING:
    case CB_SELECTSTRING: {
      QString s = text();
      return OnWidget<QComboBox>(w, [&](QComboBox* c) -> LRESULT {
        for (int i = static_cast<int>(wParam) + 1; i < c->count(); ++i) {
          bool match = message == CB_FINDSTRINGEXACT ? c->itemText(i).compare(s, Qt::CaseInsensitive) == 0
                                                     : c->itemText(i).startsWith(s, Qt::CaseInsensitive);
          if (!match) continue;
          if (message == CB_SELECTSTRING) {
            QSignalBlocker block(c);
            c->setCurrentIndex(i);
          }
          return i;
        }
        return CB_ERR;
      });
    }
    default: *handled = false; return 0;
  }
}

LRESULT ListProc(UiWindow* w, UINT message, WPARAM wParam, LPARAM lParam, bool* handled) {
  *handled = true;
  switch (message) {
    case LB_ADDSTRING:
    case LB_INSERTSTRING: {
      QString s = UiQString(reinterpret_cast<LPCSTR>(lParam));
      return OnWidget<QListWidget>(w, [&](QListWidget* l) -> LRESULT {
        int at = message == LB_ADDSTRING || static_cast<int>(wParam) < 0 ? l->count() : static_cast<int>(wParam);
        l->insertItem(at, s);
        return at;
      });
    }
    case LB_DELETESTRING:
      return OnWidget<QListWidget>(w, [&](QListWidget* l) -> LRESULT {
        QSignalBlocker block(l);
        delete l->takeItem(static_cast<int>(wParam));
        return l->count();
      });
    case LB_RESETCONTENT:
      UiFaceCall([&] {
        QSignalBlocker block(w->face);
        Widget<QListWidget>(w)->clear();
      });
      return 0;
    case LB_GETCOUNT: return OnWidget<QListWidget>(w, [](QListWidget* l) -> LRESULT { return l->count(); });
    case LB_GETCURSEL: return OnWidget<QListWidget>(w, [](QListWidget* l) -> LRESULT { return l->currentRow(); });
    case LB_SETCURSEL:
      return OnWidget<QListWidget>(w, [&](QListWidget* l) -> LRESULT {
        QSignalBlocker block(l);
        int i = static_cast<int>(wParam);
        l->setCurrentRow(i < l->count() ? i : -1);
        return i < l->count() ? i : LB_ERR;
      });
    case LB_GETSEL:
      return OnWidget<QListWidget>(w, [&](QListWidget* l) -> LRESULT {
        QListWidgetItem* item = l->item(static_cast<int>(wParam));
        return item ? (item->isSelected() ? 1 : 0) : LB_ERR;
      });
    case LB_SETSEL:
      UiFaceCall([&] {
        auto* l = Widget<QListWidget>(w);
        QSignalBlocker block(l);
        int i = static_cast<int>(lParam);
        for (int k = 0; k < l->count(); ++k) {
          if (i < 0 || k == i) l->item(k)->setSelected(wParam != 0);
        }
      });
      return 0;
    case LB_GETSELCOUNT:
      return OnWidget<QListWidget>(w, [](QListWidget* l) -> LRESULT { return l->selectedItems().size(); });
    case LB_GETTEXT:
    case LB_GETTEXTLEN: {
      CString item = OnWidget<QListWidget>(w, [&](QListWidget* l) -> CString {
        QListWidgetItem* it = l->item(static_cast<int>(wParam));
        return it ? UiGbk(it->text()) : CString();
      });
      if (message == LB_GETTEXTLEN) return item.GetLength();
      std::memcpy(reinterpret_cast<char*>(lParam), item.GetString(), static_cast<size_t>(item.GetLength()) + 1);
      return item.GetLength();
    }
    case LB_SETITEMDATA:
      UiFaceCall([&] {
        if (QListWidgetItem* it = Widget<QListWidget>(w)->item(static_cast<int>(wParam))) {
          it->setData(Qt::UserRole, QVariant::fromValue<qlonglong>(lParam));
        }
      });
      return 0;
    case LB_GETITEMDATA:
      return OnWidget<QListWidget>(w, [&](QListWidget* l) -> LRESULT {
        QListWidgetItem* it = l->item(static_cast<int>(wParam));
        return it ? static_cast<LRESULT>(it->data(Qt::UserRole).toLongLong()) : LB_ERR;
      });
    case LB_FINDSTRINGEXACT: {
      QString s = UiQString(reinterpret_cast<LPCSTR>(lParam));
      return OnWidget<QListWidget>(w, [&](QListWidget* l) -> LRESULT {
        for (int i = static_cast<int>(wParam) + 1; i < l->count(); ++i) {
          if (l->item(i)->text().compare(s, Qt::CaseInsensitive) == 0) return i;
        }
        return LB_ERR;
      });
    }
    default: *handled = false; return 0;
  }
}

LRESULT TabProc(UiWindow* w, UINT message, WPARAM wParam, LPARAM lParam, bool* handled) {
  *handled = true;
  auto bar = [&] { return static_cast<TabFace*>(w->face)->Bar(); };
  switch (message) {
    case TCM_INSERTITEM: {
      auto* item = reinterpret_cast<TCITEM*>(lParam);
      QString text = item && (item->mask & TCIF_TEXT) ? UiQString(item->pszText) : QString();
      qlonglong data = item && (item->mask & TCIF_PARAM) ? item->lParam : 0;
      return OnWidget<TabFace>(w, [&](TabFace*) -> LRESULT {
        QSignalBlocker block(bar());
        int at = bar()->insertTab(static_cast<int>(wParam), text);
        bar()->setTabData(at, data);
        return at;
      });
    }
    case TCM_GETITEMCOUNT: return OnWidget<TabFace>(w, [&](TabFace*) -> LRESULT { return bar()->count(); });
    case TCM_GETCURSEL: return OnWidget<TabFace>(w, [&](TabFace*) -> LRESULT { return bar()->currentIndex(); });
    case TCM_SETCURSEL:
      return OnWidget<TabFace>(w, [&](TabFace*) -> LRESULT {
        int before = bar()->currentIndex();
        if (static_cast<int>(wParam) >= bar()->count()) return -1;
        QSignalBlocker block(bar());
        bar()->setCurrentIndex(static_cast<int>(wParam));
        return before;
      });
    case TCM_DELETEITEM:
      return OnWidget<TabFace>(w, [&](TabFace*) -> LRESULT {
        QSignalBlocker block(bar());
        bar()->removeTab(static_cast<int>(wParam));
        return TRUE;
      });
    case TCM_DELETEALLITEMS:
      UiFaceCall([&] {
        QSignalBlocker block(bar());
        while (bar()->count()) bar()->removeTab(0);
      });
      return TRUE;
    case TCM_GETITEM:
    case TCM_SETITEM: {
      auto* item = reinterpret_cast<TCITEM*>(lParam);
      if (!item) return FALSE;
      int i = static_cast<int>(wParam);
      if (message == TCM_SETITEM) {
        QString text = (item->mask & TCIF_TEXT) ? UiQString(item->pszText) : QString();
        UiFaceCall([&] {
          if (item->mask & TCIF_TEXT) bar()->setTabText(i, text);
          if (item->mask & TCIF_PARAM) bar()->setTabData(i, QVariant::fromValue<qlonglong>(item->lParam));
        });
        return TRUE;
      }
      CString text;
      UiFaceCall([&] {
        text = UiGbk(bar()->tabText(i));
        if (item->mask & TCIF_PARAM) item->lParam = static_cast<LPARAM>(bar()->tabData(i).toLongLong());
      });
      if ((item->mask & TCIF_TEXT) && item->pszText) CopyOut(text, item->pszText, item->cchTextMax);
      return TRUE;
    }
    case TCM_ADJUSTRECT: {
      auto* r = reinterpret_cast<RECT*>(lParam);
      int bh = OnWidget<TabFace>(w, [](TabFace* t) { return t->BarHeight(); });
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

LRESULT CALLBACK_ControlProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  UiWindow* w = UiFind(hwnd);
  if (!w) return UiDefWindowProc(hwnd, message, wParam, lParam);
  if (message == UIM_CONTROLEVENT) {
    UINT code = static_cast<UINT>(wParam);
    if (w->kind == FaceKind::Tab) NotifyParent(hwnd, code);
    else Notify(hwnd, code);
    return 0;
  }
  bool handled = false;
  LRESULT result = 0;
  switch (w->kind) {
    case FaceKind::Progress: result = ProgressProc(w, message, wParam, lParam, &handled); break;
    case FaceKind::Button: result = ButtonProc(w, message, wParam, lParam, &handled); break;
    case FaceKind::Edit: result = EditProc(w, message, wParam, lParam, &handled); break;
    case FaceKind::ComboBox: result = ComboProc(w, message, wParam, lParam, &handled); break;
    case FaceKind::ListBox: result = ListProc(w, message, wParam, lParam, &handled); break;
    case FaceKind::Tab: result = TabProc(w, message, wParam, lParam, &handled); break;
    case FaceKind::Static:
      if (message == STM_SETICON) {
        QImage image = GdiIconImage(reinterpret_cast<HICON>(wParam));
        UiFaceCall([&] { Widget<QLabel>(w)->setPixmap(QPixmap::fromImage(image)); });
        handled = true;
      }
      break;
    default: break;
  }
  if (handled) return result;
  if (w->kind == FaceKind::Edit && (message == WM_SETFOCUS || message == WM_KILLFOCUS)) {
    Notify(hwnd, message == WM_SETFOCUS ? EN_SETFOCUS : EN_KILLFOCUS);
  }
  result = UiDefWindowProc(hwnd, message, wParam, lParam);
  if (message == WM_SETTEXT && w->kind == FaceKind::Edit) Notify(hwnd, EN_CHANGE);
  return result;
}

}  // namespace

const UINT UIM_CONTROLEVENT = WM_USER + 0x3BF1;

QWidget* UiCreateControlWidget(UiWindow* w, QWidget* parent, LONG style) {
  HWND hwnd = w->hwnd;
  switch (w->kind) {
    case FaceKind::Static: {
      auto* l = new QLabel(parent);
      l->setAlignment((style & 3) == SS_CENTER ? Qt::AlignHCenter | Qt::AlignTop
                      : (style & 3) == SS_RIGHT ? Qt::AlignRight | Qt::AlignTop
                                                : Qt::AlignLeft | Qt::AlignTop);
      if (style & SS_CENTERIMAGE) l->setAlignment((l->alignment() & ~Qt::AlignTop) | Qt::AlignVCenter);
      l->setWordWrap(true);
      return l;
    }
    case FaceKind::Button: return CreateButton(hwnd, parent, style);
    case FaceKind::Edit: return CreateEdit(hwnd, parent, style);
    case FaceKind::ComboBox: return CreateCombo(hwnd, parent, style);
    case FaceKind::ListBox: return CreateList(hwnd, parent, style);
    case FaceKind::Progress: return CreateProgress(parent, style);
    case FaceKind::Tree: return UiCreateTreeWidget(w, parent, style);
    case FaceKind::Tab: return new TabFace(hwnd, parent);
    case FaceKind::Report: return UiCreateReportWidget(w, parent);
    default: return new QWidget(parent);
  }
}

void UiApplyControlText(UiWindow* w, const QString& text) {
  QWidget* face = w->face;
  if (auto* l = qobject_cast<QLabel*>(face)) l->setText(LabelText(text));
  else if (auto* b = qobject_cast<QAbstractButton*>(face)) b->setText(text);
  else if (auto* g = qobject_cast<QGroupBox*>(face)) g->setTitle(LabelText(text));
  else if (auto* e = qobject_cast<QLineEdit*>(face)) e->setText(text);
  else if (auto* e = qobject_cast<QPlainTextEdit*>(face)) {
    QSignalBlocker block(e);
    e->setPlainText(FromWindowsLines(text));
  } else if (auto* c = qobject_cast<QComboBox*>(face)) {
    if (c->isEditable()) c->setEditText(text);
  }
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
