// The task dialog (texts changed while shown, command links, timer with reset, clicks made by
// the program) and the resizable dialog's anchored controls.
#include <gtest/gtest.h>

#include <QtGui/QKeyEvent>
#include <QtWidgets/QApplication>

#include <vector>

#include "platform/base/SystemTime.h"
#include "platform/ui/Face.h"
#include "platform/ui/ResizeDialog.h"
#include "platform/ui/TaskDialog.h"
#include "platform/ui/UiApp.h"
#include "platform/ui/UiTesting.h"
#include "platform/user/tests/UserTestSupport.h"

namespace task_dialog_test {

namespace {

class TaskDialogTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { UiTestInitialize(); }
  void TearDown() override { CXTPTaskDialog::SetShowHook(nullptr); }
};

// Counts down on the timer, resetting it every second, and clicks its own button at zero.
class CountdownDialog : public CXTPTaskDialog {
 public:
  int counter = 0;
  std::vector<CString> contents;
  std::vector<DWORD> resetsAt;
  int constructed = 0, created = 0, destroyed = 0;

 protected:
  void OnDialogConstructed() override {
    ++constructed;
    counter = 3;
    EnableCallbackTimer(TRUE);
  }
  void OnCreated() override { ++created; }
  void OnDestroyed() override { ++destroyed; }
  void OnTimer(DWORD ms, BOOL& reset) override {
    if (ms <= 300) return;
    resetsAt.push_back(ms);
    reset = TRUE;
    CString text;
    text.Format("...%d...", counter);
    SetContent(text);
    contents.push_back(GetContent());
    if (--counter <= 0) ClickButton(7);
  }
};

TEST_F(TaskDialogTest, TimerWithResetChangesContentAndClicksItsButton) {
  Watchdog dog;
  CountdownDialog dlg;
  dlg.SetWindowTitle("检测");
  dlg.SetMainInstruction("请耐心等待...");
  dlg.SetContent("...4...");
  dlg.SetMainIcon(TD_WARNING_ICON);
  dlg.AddButton("开始检测", 7);
  dlg.SetUseCommandLinks(TRUE);
  dlg.SetWidth(430);
  DWORD start = GetTickCount();
  EXPECT_EQ(dlg.DoModal(), 7);
  DWORD elapsed = GetTickCount() - start;
  EXPECT_EQ((std::vector<CString>{"...3...", "...2...", "...1..."}), dlg.contents);
  // Each report counts from the reset of the one before, so the reported spans follow one
  // another and add up to no more than the dialog's whole time; counted without the resets
  // they would overlap and exceed it, however slowly the timer came.
  DWORD sum = 0;
  for (DWORD ms : dlg.resetsAt) {
    EXPECT_GT(ms, 300u);
    sum += ms;
  }
  EXPECT_LE(sum, elapsed);
  EXPECT_EQ(1, dlg.constructed);
  EXPECT_EQ(1, dlg.created);
  EXPECT_EQ(1, dlg.destroyed);
  EXPECT_EQ(nullptr, dlg.m_hWnd);
}

TEST_F(TaskDialogTest, CommandLinksStackAtTheGivenWidthAndCloseWithTheirIds) {
  Watchdog dog;
  CXTPTaskDialog dlg;
  dlg.SetWindowTitle("账号风险监测");
  dlg.SetMainInstruction("亲爱的商家：demo");
  dlg.SetContent("请您联系您店铺的主账号主体完成人脸核验");
  dlg.SetFooter("请使用手机扫码");
  dlg.SetMainIcon(TD_WARNING_ICON);
  dlg.SetFooterIcon(TD_INFORMATION_ICON);
  dlg.SetUseCommandLinks(TRUE);
  dlg.AddButton("去人脸核验", 30583);
  dlg.AddButton("取消发布任务", 34952);
  dlg.SetWidth(430);
  bool seen = false;
  CXTPTaskDialog::SetShowHook([&](CXTPTaskDialog& d) {
    seen = true;
    RECT client;
    d.GetClientRect(&client);
    EXPECT_EQ(430, client.right);
    RECT a, b;
    ::GetWindowRect(d.GetButtonWindow(30583), &a);
    ::GetWindowRect(d.GetButtonWindow(34952), &b);
    EXPECT_EQ(a.left, b.left);
    EXPECT_GT(b.top, a.bottom - 1);
    // The content grows while shown; the buttons move down with it.
    d.SetContent("第一行\n第二行\n第三行\n第四行");
    RECT a2;
    ::GetWindowRect(d.GetButtonWindow(30583), &a2);
    EXPECT_GT(a2.top, a.top);
    UiTestSavePng(d.m_hWnd, "task_dialog_command_links");
    d.ClickButton(34952);
  });
  EXPECT_EQ(dlg.DoModal(), 34952);
  EXPECT_TRUE(seen);
}

TEST_F(TaskDialogTest, ClosingTheWindowGivesCancelAndButtonsMayRefuseToClose) {
  Watchdog dog;
  class Refusing : public CXTPTaskDialog {
   public:
    int clicks = 0;
   protected:
    void OnButtonClicked(int id, BOOL& close) override {
      if (id == 5 && ++clicks == 1) close = FALSE;
    }
  } dlg;
  dlg.AddButton("确定", 5);
  CXTPTaskDialog::SetShowHook([](CXTPTaskDialog& d) {
    d.ClickButton(5);
    EXPECT_TRUE(::IsWindowVisible(d.m_hWnd));
    ::PostMessage(d.m_hWnd, WM_CLOSE, 0, 0);
  });
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);
  EXPECT_EQ(1, dlg.clicks);
}

// The input box and radio buttons of the program's template dialog: the seller types into
// the box and picks the second radio; both are read after the dialog closed.
TEST_F(TaskDialogTest, InputBoxAndRadioButtonsAreReadAfterTheDialogClosed) {
  Watchdog dog;
  struct Case {
    const char* name;
    int defaultRadio;
    BOOL noDefault;
    int shownFirst;
  };
  const Case cases[] = {
      {"first radio by default", 0, FALSE, 4660},
      {"named default", 4661, FALSE, 4661},
      {"none chosen", 0, TRUE, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    class Picking : public CXTPTaskDialog {
     public:
      std::vector<int> clicked;
     protected:
      void OnRadioButtonClicked(int id) override { clicked.push_back(id); }
    } dlg;
    dlg.SetWindowTitle("设置宝贝模板");
    dlg.SetContent("输入本地仓库或者线上宝贝ID作为模版生成新宝贝【可以取消】");
    dlg.SetMainIcon(TD_INFORMATION_ICON);
    dlg.ShowInputBox();
    dlg.SetInputBoxText("5");
    dlg.AddRadioButton("输入线上宝贝ID", 4660);
    dlg.AddRadioButton("输入本地仓库宝贝ID", 4661);
    if (c.defaultRadio) dlg.SetDefaultRadioButton(c.defaultRadio);
    dlg.NoDefaultRadioButton(c.noDefault);
    dlg.AddButton("配置模版，下一步", 1);
    dlg.AddButton("跳过配置", 2);
    dlg.SetWidth(200, TRUE);
    CXTPTaskDialog::SetShowHook([&](CXTPTaskDialog& d) {
      EXPECT_EQ(c.shownFirst, d.GetSelectedRadioButtonId());
      for (int id : {4660, 4661}) {
        EXPECT_EQ(id == c.shownFirst ? BST_CHECKED : BST_UNCHECKED,
                  ::SendMessage(d.GetButtonWindow(id), BM_GETCHECK, 0, 0));
      }
      // 200 dialog units of the dialog's font, not 200 pixels.
      RECT units{0, 0, 200, 0};
      d.MapDialogRect(&units);
      RECT client;
      d.GetClientRect(&client);
      EXPECT_EQ(units.right, client.right);
      EXPECT_GT(client.right, 200);
      // The seller types at the end of the box's text.
      CString shown;
      CWnd::FromHandle(d.GetInputBoxWindow())->GetWindowText(shown);
      EXPECT_EQ(CString("5"), shown);
      UiFlushFaceCalls();
      QWidget* face = UiFind(d.GetInputBoxWindow())->face;
      for (auto [key, text] : {std::pair{Qt::Key_End, QString()}, std::pair{Qt::Key_8, QString("8")}}) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
        QApplication::sendEvent(face, &press);
      }
      d.ClickRadioButton(4661);
      EXPECT_EQ(BST_CHECKED, ::SendMessage(d.GetButtonWindow(4661), BM_GETCHECK, 0, 0));
      EXPECT_EQ(BST_UNCHECKED, ::SendMessage(d.GetButtonWindow(4660), BM_GETCHECK, 0, 0));
      if (c.defaultRadio == 0 && !c.noDefault) UiTestSavePng(d.m_hWnd, "task_dialog_input_radios");
      d.ClickButton(1);
    });
    EXPECT_EQ(1, dlg.DoModal());
    EXPECT_EQ(CString("58"), dlg.GetInputBoxText());
    EXPECT_EQ(4661, dlg.GetSelectedRadioButtonId());
    EXPECT_EQ(std::vector<int>{4661}, dlg.clicked);
  }
}

const DialogItemTemplate kResizeItems[] = {
    {"Edit", "", 1178, 7, 7, 100, 50, ES_MULTILINE | WS_VISIBLE | WS_BORDER, 0},
    {"Button", "执行", IDOK, 60, 62, 50, 14, BS_DEFPUSHBUTTON | WS_VISIBLE, 0},
};
const DialogTemplate kResizeTemplate = {9102, WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | DS_SETFONT, 0,
                                        0, 0, 117, 83, "缩放", "MS Shell Dlg", 8, kResizeItems, 2};
REGISTER_DIALOG_TEMPLATE(kResizeTemplate);

class AnchoredDialog : public CXTPResizeDialog {
 public:
  AnchoredDialog() : CXTPResizeDialog(9102) {}
  BOOL OnInitDialog() override {
    CXTPResizeDialog::OnInitDialog();
    SetResize(1178, SZ_TOP_LEFT, SZ_BOTTOM_RIGHT);
    SetResize(IDOK, SZ_BOTTOM_RIGHT, SZ_BOTTOM_RIGHT);
    return TRUE;
  }
};

RECT ChildRect(CWnd& dlg, int id) {
  RECT r;
  dlg.GetDlgItem(id)->GetWindowRect(&r);
  dlg.ScreenToClient(&r);
  return r;
}

TEST_F(TaskDialogTest, ResizeDialogMovesAnchoredControlsAndKeepsItsSmallestSize) {
  Watchdog dog;
  AnchoredDialog dlg;
  ASSERT_TRUE(dlg.Create(9102));
  RECT client, edit0 = ChildRect(dlg, 1178), ok0 = ChildRect(dlg, IDOK);
  dlg.GetClientRect(&client);
  RECT win;
  dlg.GetWindowRect(&win);
  dlg.MoveWindow(win.left, win.top, win.right - win.left + 100, win.bottom - win.top + 40);
  RECT edit = ChildRect(dlg, 1178), ok = ChildRect(dlg, IDOK);
  EXPECT_EQ(edit0.left, edit.left);
  EXPECT_EQ(edit0.top, edit.top);
  EXPECT_EQ(edit0.right + 100, edit.right);
  EXPECT_EQ(edit0.bottom + 40, edit.bottom);
  EXPECT_EQ(ok0.left + 100, ok.left);
  EXPECT_EQ(ok0.top + 40, ok.top);
  EXPECT_EQ(ok0.right - ok0.left, ok.right - ok.left);
  // Smaller than the template: held at the template's size.
  dlg.MoveWindow(win.left, win.top, 50, 50);
  RECT now;
  dlg.GetClientRect(&now);
  EXPECT_EQ(client.right, now.right);
  EXPECT_EQ(client.bottom, now.bottom);
  EXPECT_EQ(ok0.left, ChildRect(dlg, IDOK).left);
  dlg.DestroyWindow();
}

}  // namespace

}  // namespace task_dialog_test
