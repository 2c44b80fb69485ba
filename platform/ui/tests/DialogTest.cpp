// Dialogs from templates, message maps and command routing, message boxes.
#include <gtest/gtest.h>

#include <QtCore/QTimer>
#include <QtGui/QWindow>
#include <QtGui/QFontMetrics>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>

#include <atomic>
#include <cstdlib>
#include <thread>
#include <vector>

#include "platform/kernel/Kernel.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/Face.h"
#include "platform/ui/FaceInternal.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/UiApp.h"
#include "platform/ui/UiTesting.h"
#include "platform/ui/UiText.h"
#include "platform/user/tests/UserTestSupport.h"
#include "tests/support/TestWaits.h"

namespace dialog_test {

namespace {

const DialogItemTemplate kItems[] = {
    {"Static", "名称：", 1001, 7, 9, 40, 8, SS_LEFT | WS_VISIBLE, 0},
    {"Edit", "", 1002, 50, 7, 120, 12, ES_AUTOHSCROLL | WS_VISIBLE | WS_TABSTOP | WS_BORDER, 0},
    {"Button", "显示全部", 1003, 7, 25, 80, 10, BS_AUTOCHECKBOX | WS_VISIBLE | WS_TABSTOP, 0},
    {"Button", "确定", IDOK, 66, 44, 50, 14, BS_DEFPUSHBUTTON | WS_VISIBLE | WS_TABSTOP, 0},
    {"Button", "取消", IDCANCEL, 120, 44, 50, 14, BS_PUSHBUTTON | WS_VISIBLE | WS_TABSTOP, 0},
};
const DialogTemplate kTemplate = {9001, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT, 0,
                                  0, 0, 177, 64, "商品名称", "MS Shell Dlg", 8, kItems, 5};
REGISTER_DIALOG_TEMPLATE(kTemplate);

class NameDialog : public CDialog {
 public:
  NameDialog() : CDialog(9001) {}
  int checkClicks = 0;
  int initCalls = 0;
  CString nameOnOk;
  // The dialog's window, published to other threads once it is set up.
  std::atomic<HWND> ready{nullptr};
  HANDLE readyEvent = CreateEvent(nullptr, TRUE, FALSE, nullptr);
  ~NameDialog() override { CloseHandle(readyEvent); }
  HWND WaitReady() {
    WaitForSingleObject(readyEvent, kEventWaitMs);
    return ready.load();
  }
  BOOL OnInitDialog() override {
    ++initCalls;
    SetDlgItemTextAndCheck();
    ready = m_hWnd;
    SetEvent(readyEvent);
    return TRUE;
  }
  void OnOK() override {
    GetDlgItem(1002)->GetWindowText(nameOnOk);
    CDialog::OnOK();
  }
  void OnShowAll() { ++checkClicks; }
  void SetDlgItemTextAndCheck() { GetDlgItem(1002)->SetWindowText("连衣裙"); }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(NameDialog, CDialog)
  ON_BN_CLICKED(1003, OnShowAll)
END_MESSAGE_MAP()

class DialogTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { UiTestInitialize(); }
};

TEST_F(DialogTest, TemplateUnitsFollowTheDialogFont) {
  Watchdog dog;
  NameDialog dlg;
  ASSERT_TRUE(dlg.Create(9001));
  HFONT font = reinterpret_cast<HFONT>(dlg.SendMessage(WM_GETFONT));
  SIZE base = GdiGetFontBaseUnits(font);
  ASSERT_GT(base.cx, 0);
  ASSERT_GT(base.cy, 0);
  RECT client;
  dlg.GetClientRect(&client);
  // 177 x 64 dialog units, rounded as MulDiv does.
  EXPECT_EQ(client.right, (177 * base.cx + 2) / 4);
  EXPECT_EQ(client.bottom, (64 * base.cy + 4) / 8);
  RECT ok;
  dlg.GetDlgItem(IDOK)->GetWindowRect(&ok);
  dlg.ScreenToClient(&ok);
  EXPECT_EQ(ok.left, (66 * base.cx + 2) / 4);
  EXPECT_EQ(ok.top, (44 * base.cy + 4) / 8);
  EXPECT_EQ(ok.right - ok.left, (50 * base.cx + 2) / 4);
  EXPECT_EQ(dlg.initCalls, 1);
  CString text;
  dlg.GetDlgItem(1002)->GetWindowText(text);
  EXPECT_EQ(text, CString("连衣裙"));
  dlg.ShowWindow(SW_SHOW);
  UiPumpFor(50);
  UiTestSavePng(dlg.m_hWnd, "dialog_from_template");
  dlg.DestroyWindow();
  EXPECT_FALSE(::IsWindow(dlg.m_hWnd));
}

TEST_F(DialogTest, PostedOkEndsModalDialogThroughDefaultHandler) {
  Watchdog dog;
  NameDialog dlg;
  // Once the dialog runs, a click on the check box is routed by the message map, then a
  // posted IDOK ends the dialog through OnOK.
  std::thread poster([&] {
    HWND hwnd = dlg.WaitReady();
    HWND check = ::GetDlgItem(hwnd, 1003);
    ::SendMessage(check, BM_CLICK, 0, 0);
    ::PostMessage(hwnd, WM_COMMAND, IDOK, 0);
  });
  INT_PTR result = dlg.DoModal();
  poster.join();
  EXPECT_EQ(result, IDOK);
  EXPECT_EQ(dlg.checkClicks, 1);
  EXPECT_EQ(dlg.nameOnOk, CString("连衣裙"));
  EXPECT_EQ(dlg.m_hWnd, nullptr);
}

TEST_F(DialogTest, CloseMeansCancel) {
  Watchdog dog;
  NameDialog dlg;
  std::thread closer([&] {
    ::PostMessage(dlg.WaitReady(), WM_CLOSE, 0, 0);
  });
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);
  closer.join();
}

TEST_F(DialogTest, MessageBoxFromWorkerAnsweredByHook) {
  Watchdog dog;
  std::atomic<DWORD> hookThread{0};
  UiSetMessageBoxHook([&](HWND, const CString& text, const CString& caption, UINT type) {
    hookThread = GetCurrentThreadId();
    EXPECT_EQ(text, CString("删除选中的商品吗？"));
    EXPECT_EQ(caption, CString("操作提示"));
    EXPECT_EQ(type & MB_TYPEMASK, static_cast<UINT>(MB_YESNO));
    return IDYES;
  });
  int answer = 0;
  DWORD worker = 0;
  std::thread t([&] {
    worker = GetCurrentThreadId();
    answer = MessageBox(nullptr, "删除选中的商品吗？", "操作提示", MB_YESNO | MB_ICONQUESTION);
  });
  t.join();
  UiSetMessageBoxHook(nullptr);
  EXPECT_EQ(answer, IDYES);
  EXPECT_EQ(hookThread.load(), worker);
}

// The program's own boxes carry the application's name: AfxMessageBox (a box without a
// caption says "错误", as Windows' does); a box with an empty caption shows the name too (the
// desktop would show the executable's), and is wide enough for its caption.
TEST_F(DialogTest, BoxesCarryTheProgramsCaption) {
  Watchdog dog;
  CString before = AfxGetAppName();
  AfxSetAppName("Zarvik网店管理软件");
  CWnd wnd;
  ASSERT_TRUE(wnd.CreateEx(0, AfxRegisterWndClass(0), "宝贝列表", WS_OVERLAPPEDWINDOW, CRect(0, 0, 300, 200), nullptr, 0));
  std::vector<CString> captions;
  UiSetMessageBoxHook([&](HWND, const CString&, const CString& caption, UINT) {
    captions.push_back(caption);
    return IDOK;
  });
  AfxMessageBox("请输入增加数量");
  wnd.MessageBox("请输入查找字符串");
  wnd.MessageBox("添加失败", "错误提示");
  ::MessageBox(nullptr, "下载失败", nullptr, MB_OK);
  UiSetMessageBoxHook(nullptr);
  EXPECT_EQ(captions, (std::vector<CString>{"Zarvik网店管理软件", "错误", "错误提示", "错误"}));

  for (const char* caption : {"", "Zarvik网店管理软件"}) {
    QString title;
    int width = 0, needed = 0;
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
      auto* box = UiTestShownBox();
      if (!box || !title.isEmpty()) return;
      title = box->windowTitle();
      width = box->width();
      QFont bold = box->font();
      bold.setBold(true);
      needed = QFontMetrics(bold).horizontalAdvance(title);
      box->buttons().first()->click();
    });
    closer.start(10);
    ::MessageBox(wnd.m_hWnd, "请输入", caption, MB_OK);
    EXPECT_EQ(title, QString::fromUtf8(u8"Zarvik网店管理软件")) << caption;
    EXPECT_GT(width, needed + 64) << caption;
  }
  wnd.DestroyWindow();
  AfxSetAppName(before);
}

TEST_F(DialogTest, RealMessageBoxFromWorkerShowsOnTheGuiThread) {
  Watchdog dog;
  // A person answers the box: the second button of a yes/no box, "否".
  QString seenText, seenTitle;
  bool answered = false;
  QTimer clicker;
  QObject::connect(&clicker, &QTimer::timeout, [&] {
    auto* box = UiTestShownBox();
    if (!box || answered) return;
    seenText = box->text();
    seenTitle = box->windowTitle();
    if (const char* dir = std::getenv("MERCHORA_PNG_DIR")) box->grab().save(QString::fromLocal8Bit(dir) + "/message_box.png");
    for (QAbstractButton* b : box->buttons()) {
      if (b->text() == QString::fromUtf8(u8"否(&N)")) {
        answered = true;
        b->click();
      }
    }
  });
  clicker.start(10);
  int answer = 0;
  std::atomic<bool> done{false};
  std::thread t([&] {
    answer = MessageBox(nullptr, "上传完成，是否查看结果？", "操作提示", MB_YESNO | MB_ICONQUESTION);
    done = true;
  });
  EXPECT_TRUE(UiPumpUntil([&] { return done.load(); }, kEventWaitMs));
  t.join();
  EXPECT_EQ(answer, IDNO);
  EXPECT_EQ(seenText, QString::fromUtf8(u8"上传完成，是否查看结果？"));
  EXPECT_EQ(seenTitle, QString::fromUtf8(u8"操作提示"));
}

// An owned window (a dialog made over a view of a frame, a box of a worker for that frame) is
// transient for its owner's top-level window, so the desktop keeps it above the frame that
// waits for it, and comes up on top of it.
TEST_F(DialogTest, OwnedWindowsAreTransientForTheirOwnersTopLevelWindow) {
  Watchdog dog;
  auto* frame = new CFrameWnd;  // deletes itself when its window goes
  ASSERT_TRUE(frame->Create(nullptr, "宝贝列表", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 600, 400)));
  CWnd view;
  ASSERT_TRUE(view.Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 200, 200), frame, 1));
  NameDialog dlg;
  ASSERT_TRUE(dlg.Create(9001, &view));
  dlg.ShowWindow(SW_SHOW);
  UiFlushFaceCalls();
  QWidget* frameFace = UiFind(frame->m_hWnd)->face;
  QWidget* dlgFace = UiFind(dlg.m_hWnd)->face;
  ASSERT_TRUE(frameFace && dlgFace);
  ASSERT_TRUE(dlgFace->windowHandle());
  EXPECT_EQ(dlgFace->windowHandle()->transientParent(), frameFace->windowHandle());
  std::vector<HWND> order = UiTopLevelsTopFirst();
  EXPECT_EQ(order.front(), dlg.m_hWnd);
  dlg.DestroyWindow();
  // A captionless popup (a balloon tip) stands where it is put: the desktop does not place it.
  CWnd tip;
  ASSERT_TRUE(tip.CreateEx(0, AfxRegisterWndClass(0), nullptr, WS_POPUP, CRect(300, 200, 400, 250), &view, 0));
  UiFlushFaceCalls();
  QWidget* tipFace = UiFind(tip.m_hWnd)->face;
  ASSERT_TRUE(tipFace);
  EXPECT_TRUE(tipFace->windowFlags() & Qt::X11BypassWindowManagerHint);
  EXPECT_EQ(tipFace->geometry(), QRect(300, 200, 100, 50));
  EXPECT_EQ(tipFace->windowHandle()->transientParent(), frameFace->windowHandle());
  tip.DestroyWindow();

  QWindow* boxParent = nullptr;
  bool seen = false;
  QTimer closer;
  QObject::connect(&closer, &QTimer::timeout, [&] {
    auto* box = UiTestShownBox();
    if (!box || seen) return;
    seen = true;
    boxParent = box->windowHandle() ? box->windowHandle()->transientParent() : nullptr;
    box->buttons().first()->click();
  });
  closer.start(10);
  std::atomic<bool> done{false};
  HWND owner = view.m_hWnd;
  std::thread t([&] {
    MessageBox(owner, "下载完成", "操作提示", MB_OK);
    done = true;
  });
  EXPECT_TRUE(UiPumpUntil([&] { return done.load(); }, kEventWaitMs));
  t.join();
  EXPECT_TRUE(seen);
  EXPECT_EQ(boxParent, frameFace->windowHandle());
  frame->DestroyWindow();
}

// A box shows its text as it is (a refused session's message comes from the network): markup
// is neither rendered nor made a link of any scheme.
TEST_F(DialogTest, MessageBoxTextIsPlainText) {
  Watchdog dog;
  Qt::TextFormat seenFormat = Qt::AutoText;
  QString seenText;
  QTimer closer;
  QObject::connect(&closer, &QTimer::timeout, [&] {
    // Every tick while the box is up: a click that came too early for it is given again.
    auto* box = UiTestShownBox();
    if (!box) return;
    seenFormat = box->textFormat();
    seenText = box->text();
    box->buttons().first()->click();
  });
  closer.start(10);
  std::atomic<bool> done{false};
  std::thread t([&] {
    MessageBox(nullptr, "<a href=\"file:///etc/passwd\">会话失效</a>", "错误提示", MB_OK | MB_ICONERROR);
    done = true;
  });
  EXPECT_TRUE(UiPumpUntil([&] { return done.load(); }, kEventWaitMs));
  t.join();
  EXPECT_EQ(Qt::PlainText, seenFormat);
  EXPECT_EQ(QString::fromUtf8(u8"<a href=\"file:///etc/passwd\">会话失效</a>"), seenText);
}

// A text of many lines (a question naming every file it would take) scrolls inside the box:
// the box stays about twenty lines high, and the whole text, last line included, is in it.
TEST_F(DialogTest, ALongTextScrollsInsideTheBox) {
  Watchdog dog;
  std::string body = "图片文件夹以外的本地路径：\n";
  for (int i = 0; i < 300; ++i) body += "/home/seller/p" + std::to_string(i) + ".jpg\n";
  body += "是否使用？";
  QString seenText;
  int boxHeight = 0, lineHeight = 0;
  bool scrolls = false;
  QTimer closer;
  QObject::connect(&closer, &QTimer::timeout, [&] {
    auto* box = UiTestShownBox();
    if (!box) return;
    seenText = box->text();
    auto* area = box->findChild<QScrollArea*>(QStringLiteral("merchora_msgbox_scroll"));
    scrolls = area && area->widget() && area->verticalScrollBar()->maximum() > 0;
    boxHeight = box->sizeHint().height();
    lineHeight = box->fontMetrics().lineSpacing();
    box->buttons().first()->click();
  });
  closer.start(10);
  std::atomic<bool> done{false};
  std::thread t([&] {
    MessageBox(nullptr, body.c_str(), "操作提示", MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2);
    done = true;
  });
  EXPECT_TRUE(UiPumpUntil([&] { return done.load(); }, kEventWaitMs));
  t.join();
  EXPECT_EQ(UiQString(CString(body.c_str())), seenText);
  EXPECT_TRUE(scrolls);
  EXPECT_GT(lineHeight, 0);
  EXPECT_LT(boxHeight, lineHeight * 40);
}

}  // namespace

}  // namespace dialog_test
