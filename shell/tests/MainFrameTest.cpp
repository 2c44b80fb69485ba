// The main window as the program start makes it: title and place, status panes, tray, and the
// ways out (the exit command with its question, WM_CLOSE with and without a tray).
#include <gtest/gtest.h>

#include <vector>

#include "platform/ui/MessageBox.h"
#include "platform/ui/UiApp.h"
#include "platform/ui/UiTesting.h"
#include "shell/MainFrame.h"
#include "shell/MerchoraApp.h"

namespace {

// A main frame whose tray the test decides (offscreen there is none).
class TestMainFrame : public CMainFrame {
 public:
  using CMainFrame::CMainFrame;
  bool tray = true;

 protected:
  BOOL HasTray() const override { return tray; }
};

class MainFrameTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { UiTestInitialize(); }
  void SetUp() override {
    app.SetSeller("演示卖家", "2200001", "C");
    app.m_supportQQGroup = "12345678";
    app.m_supportEmail = "support@example.com";
    UiSetMessageBoxHook([this](HWND, const CString& text, const CString& caption, UINT) {
      boxes.push_back(caption + "|" + text);
      return answer;
    });
  }
  void TearDown() override {
    UiSetMessageBoxHook(nullptr);
    if (hwnd && ::IsWindow(hwnd)) ::DestroyWindow(hwnd);
  }
  TestMainFrame* Open() {
    auto* frame = new TestMainFrame(app);  // deletes itself with its window
    EXPECT_TRUE(frame->LoadFrame(IDR_MAINFRAME, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE));
    hwnd = frame->GetSafeHwnd();
    frame->ShowWindow(SW_SHOW);
    frame->UpdateWindow();
    return frame;
  }
  bool Gone() { return UiPumpUntil([&] { return !::IsWindow(hwnd); }, 10000); }

  CMerchoraApp app;
  HWND hwnd = nullptr;
  std::vector<CString> boxes;
  int answer = IDYES;
};

TEST_F(MainFrameTest, OpensCentredWithItsTitlePanesAndTray) {
  TestMainFrame* frame = Open();
  CString title;
  frame->GetWindowText(title);
  EXPECT_EQ(title, "Zarvik网店管理软件-3.8.1.0");
  CRect r;
  frame->GetWindowRect(&r);
  int w = ::GetSystemMetrics(SM_CXFULLSCREEN), h = ::GetSystemMetrics(SM_CYFULLSCREEN);
  EXPECT_EQ(r.Width(), w * 2 / 3);
  EXPECT_EQ(r.Height(), h * 3 / 4);
  EXPECT_EQ(r.left, (w - w * 2 / 3) / 2);
  EXPECT_EQ(frame->GetPaneText(ID_PANE_RATING), "自动评价未启动");
  EXPECT_EQ(frame->GetPaneText(ID_PANE_FAST_RELIST), "自动急速上下架未启动");
  ASSERT_TRUE(UiPumpUntil([&] { return frame->GetPaneText(ID_PANE_NOTICE) != " "; }, 10000));
  EXPECT_EQ(frame->GetPaneText(ID_PANE_NOTICE),
            "客服联系 旺旺:Zarvik软件 QQ群:12345678  邮箱:support@example.com  ");
  EXPECT_EQ(frame->GetTrayIcon().GetTooltipText(), "Zarvik网店管理软件(演示卖家)");
  EXPECT_TRUE(frame->GetTrayIcon().IsIconVisible());
}

TEST_F(MainFrameTest, CloseHidesInTheTrayAndShowsAgain) {
  TestMainFrame* frame = Open();
  frame->SendMessage(WM_CLOSE);
  EXPECT_TRUE(frame->IsHiddenInTray());
  EXPECT_FALSE(frame->IsWindowVisible());
  frame->SendMessage(WM_CLOSE);
  EXPECT_FALSE(frame->IsHiddenInTray());
  EXPECT_TRUE(frame->IsWindowVisible());
  EXPECT_FALSE(app.IsExiting());
  EXPECT_TRUE(boxes.empty());
}

TEST_F(MainFrameTest, WithoutATrayCloseTakesTheExitRoad) {
  TestMainFrame* frame = Open();
  frame->tray = false;
  frame->PostMessage(WM_CLOSE);
  EXPECT_TRUE(Gone());
  EXPECT_TRUE(app.IsExiting());
  EXPECT_TRUE(boxes.empty());  // nothing in flight: no question
}

TEST_F(MainFrameTest, ExitWithNothingInFlightAsksNothing) {
  TestMainFrame* frame = Open();
  frame->PostMessage(WM_COMMAND, ID_APP_EXIT_LOGIN);
  EXPECT_TRUE(Gone());
  EXPECT_TRUE(app.IsExiting());
  EXPECT_TRUE(boxes.empty());
}

}  // namespace
