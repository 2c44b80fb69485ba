#include "platform/ui/MessageBox.h"

#include <QtGui/QFontMetrics>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>

#include <algorithm>
#include <mutex>

#include "platform/ui/Face.h"
#include "platform/ui/FaceInternal.h"
#include "platform/ui/UiApp.h"
#include "platform/ui/WinApp.h"
#include "platform/ui/UiText.h"
#include "platform/ui/Window.h"

namespace {

std::mutex g_messageBoxMutex;
MessageBoxHook g_messageBoxHook;
// The program's name in captions, made on its first use: the application object that names
// the program is itself made before main, and may be made before this file's objects are.
CString& AppName() {
  static CString* name = new CString("Merchora");
  return *name;
}

struct ButtonDef {
  int id;
  const char* text;  // GBK
};

// The buttons of each MB_ type, in Windows' order, with their Chinese labels.
std::vector<ButtonDef> ButtonsFor(UINT type) {
  switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL: return {{IDOK, "确定"}, {IDCANCEL, "取消"}};
    case MB_ABORTRETRYIGNORE: return {{IDABORT, "中止(&A)"}, {IDRETRY, "重试(&R)"}, {IDIGNORE, "忽略(&I)"}};
    case MB_YESNOCANCEL: return {{IDYES, "是(&Y)"}, {IDNO, "否(&N)"}, {IDCANCEL, "取消"}};
    case MB_YESNO: return {{IDYES, "是(&Y)"}, {IDNO, "否(&N)"}};
    case MB_RETRYCANCEL: return {{IDRETRY, "重试(&R)"}, {IDCANCEL, "取消"}};
    default: return {{IDOK, "确定"}};
  }
}

// Room the desktop takes in a box's title bar beside the caption: its icon and buttons.
constexpr int kTitleBarAllowance = 100;

// Makes the box at least as wide as its caption needs, as Windows sizes a message box: a
// short text must not leave the caption cut to "…".
void FitCaption(QMessageBox* box, const QString& title) {
  QFont bold = box->font();
  bold.setBold(true);
  int width = QFontMetrics(bold).horizontalAdvance(title) + kTitleBarAllowance;
  if (auto* grid = qobject_cast<QGridLayout*>(box->layout()))
    grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Fixed), grid->rowCount(), 0, 1,
                  grid->columnCount());
}

// The lines a box shows of a longer text before it scrolls.
constexpr int kShownLines = 20;

// A text of more lines than kShownLines (a question that names every file it would take)
// scrolls inside the box, which thus stays within the screen with its buttons in reach; every
// line can be read, none is cut away.
void ScrollLongText(QMessageBox* box, const QString& body) {
  if (body.count(QLatin1Char('\n')) < kShownLines) return;
  auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
  auto* grid = qobject_cast<QGridLayout*>(box->layout());
  int index = label && grid ? grid->indexOf(label) : -1;
  if (index < 0) return;
  int row = 0, column = 0, rows = 0, columns = 0;
  grid->getItemPosition(index, &row, &column, &rows, &columns);
  grid->removeWidget(label);
  auto* area = new QScrollArea(box);
  area->setObjectName(QStringLiteral("merchora_msgbox_scroll"));
  area->setFrameShape(QFrame::NoFrame);
  area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  area->setWidgetResizable(true);
  label->setWordWrap(true);
  area->setWidget(label);
  area->setFixedHeight(label->fontMetrics().lineSpacing() * kShownLines);
  area->setMinimumWidth(std::min(label->sizeHint().width(), 640) + area->verticalScrollBar()->sizeHint().width());
  grid->addWidget(area, row, column, rows, columns);
}

QMessageBox::Icon IconFor(UINT type) {
  switch (type & MB_ICONMASK) {
    case MB_ICONHAND: return QMessageBox::Critical;
    case MB_ICONQUESTION: return QMessageBox::Question;
    case MB_ICONEXCLAMATION: return QMessageBox::Warning;
    case MB_ICONASTERISK: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
  }
}

}  // namespace

HWND UiBoxOwner(HWND owner) {
  if (owner && IsWindow(owner)) return GetAncestor(owner, GA_ROOT);
  // A box without an owner belongs to the window it was raised from, as MFC finds one: the
  // calling thread's active window (the batch editor whose button was pressed), else of the
  // main window and the windows it owns the one active last.
  if (HWND active = GetActiveWindow()) return active;
  CWnd* main = AfxGetMainWnd();
  if ((!main || !main->GetSafeHwnd()) && AfxGetApp()) main = AfxGetApp()->GetMainWnd();
  HWND h = main ? main->GetSafeHwnd() : nullptr;
  return h && IsWindowVisible(h) ? GetLastActivePopup(GetAncestor(h, GA_ROOT)) : nullptr;
}

void UiSetMessageBoxHook(MessageBoxHook hook) {
  std::lock_guard<std::mutex> lock(g_messageBoxMutex);
  g_messageBoxHook = std::move(hook);
}

void AfxSetAppName(LPCSTR name) {
  std::lock_guard<std::mutex> lock(g_messageBoxMutex);
  AppName() = name ? name : "";
}

LPCSTR AfxGetAppName() {
  std::lock_guard<std::mutex> lock(g_messageBoxMutex);
  return AppName().GetString();
}

int MessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
  CString body = text ? text : "";
  CString title = caption ? caption : "错误";
  MessageBoxHook hook;
  {
    std::lock_guard<std::mutex> lock(g_messageBoxMutex);
    hook = g_messageBoxHook;
  }
  if (hook) return hook(owner, body, title, type);

  std::vector<ButtonDef> buttons = ButtonsFor(type);
  int defaultIndex = static_cast<int>((type & MB_DEFMASK) >> 8);
  // Closing the box without a button answers as Esc would.
  int dismissed = (type & MB_TYPEMASK) == MB_OK ? IDOK : IDCANCEL;
  bool ownerEnabled = owner && IsWindowEnabled(owner);
  if (ownerEnabled) EnableWindow(owner, FALSE);
  // An empty caption would show the executable's name (the desktop's choice): the program's
  // own caption stands there instead.
  QString qtitle = UiQString(title.IsEmpty() ? CString(AfxGetAppName()) : title), qbody = UiQString(body);
  HWND boxOwner = UiBoxOwner(owner);
  UiQuestionStart start = UiNoteQuestionStart();
  UiRef over = UiFind(boxOwner);
  // The GUI side shows the box without blocking; this thread runs its own modal loop until
  // the answer comes back.
  int result = UiRunModalFace([=](std::function<void(int)> answer) {
    auto* box = new QMessageBox(IconFor(type), qtitle, qbody);
    // The text as it is, as Windows shows it: a refused session's message or a nick that
    // looks like HTML is neither rendered nor made a link.
    box->setTextFormat(Qt::PlainText);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::ApplicationModal);
    if (over) UiSetTransientOwner(box, over->face);
    for (size_t i = 0; i < buttons.size(); ++i) {
      QPushButton* b = box->addButton(UiQString(buttons[i].text), QMessageBox::AcceptRole);
      b->setProperty("merchoraId", buttons[i].id);
      if (static_cast<int>(i) == defaultIndex) box->setDefaultButton(b);
    }
    FitCaption(box, qtitle);
    ScrollLongText(box, qbody);
    // A button's click comes before the box finishes.
    QObject::connect(box, &QMessageBox::buttonClicked,
                     [answer](QAbstractButton* b) { answer(b->property("merchoraId").toInt()); });
    QObject::connect(box, &QMessageBox::finished, [answer, dismissed] { answer(dismissed); });
    box->show();
  }, dismissed);
  if (ownerEnabled) EnableWindow(owner, TRUE);
  // The box gone, its window is active again, as Windows activates the owner of a window
  // that closes: the desktop must not hand the keyboard (and the top) to another window. A
  // window activated while the box was up (a task window opened from another thread) stays
  // in front instead.
  UiActivateTopLevel(UiActiveAfterQuestion(start, nullptr, boxOwner, owner != nullptr));
  return result;
}

int MessageBoxDefaultAnswer(UINT type) {
  std::vector<ButtonDef> buttons = ButtonsFor(type);
  size_t index = static_cast<size_t>((type & MB_DEFMASK) >> 8);
  return buttons[index < buttons.size() ? index : 0].id;
}

int AfxMessageBox(LPCSTR text, UINT type, UINT) { return MessageBox(nullptr, text, AfxGetAppName(), type); }
