// The output window and the modal frame that nothing opens yet: the output clears itself
// after 1000 lines and its cancel button sets its event; the modal frame's loop ends with the
// code it was given.
#include <gtest/gtest.h>

#include "platform/kernel/Kernel.h"
#include "platform/ui/UiApp.h"
#include "platform/ui/UiTesting.h"
#include "platform/user/tests/UserTestSupport.h"
#include "shell/ModalFrame.h"
#include "shell/OutputFrame.h"

namespace output_frame_test {

namespace {

class OutputFrameTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { UiTestInitialize(); }
};

TEST_F(OutputFrameTest, ClearsAfterAThousandLinesAndCancels) {
  Watchdog dog;
  auto* frame = new COutputFrame;  // deletes itself with its window
  ASSERT_TRUE(frame->Create(nullptr, "输出", WS_OVERLAPPEDWINDOW, CRect(0, 0, 640, 400)));
  frame->ShowWindow(SW_SHOW);
  for (int i = 1; i <= 1001; ++i) {
    CString line;
    line.Format("第%d个宝贝下载完成", i);
    frame->AddLine(line);
  }
  EXPECT_EQ(frame->GetLineCount(), 1);
  std::string text(frame->GetText());
  EXPECT_NE(text.find(" 第1001个宝贝下载完成"), std::string::npos);
  EXPECT_EQ(text.find("第1000个"), std::string::npos);
  ASSERT_GE(text.size(), 24u);
  EXPECT_EQ(text[4], '-');
  EXPECT_EQ(text[19], ' ');
  EXPECT_EQ(text[23], ' ');  // "YYYY-MM-DD HH:MM:SS mmm "
  for (int i = 0; i < 5; ++i) frame->AddLine("更新宝贝图片");
  UiTestSavePng(frame->m_hWnd, "output_frame_lines");

  EXPECT_EQ(WaitForSingleObject(frame->GetCancelEvent(), 0), WAIT_TIMEOUT);
  frame->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_OUTPUT_CANCEL, BN_CLICKED), 0);
  EXPECT_EQ(WaitForSingleObject(frame->GetCancelEvent(), 0), WAIT_OBJECT_0);
  frame->DestroyWindow();
}

const UINT WM_END_WITH = WM_APP + 0x31;

class EndingFrame : public CModalFrame {
 public:
  LRESULT OnEnd(WPARAM code, LPARAM) {
    EndModalLoop(int(code));
    return 0;
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(EndingFrame, CModalFrame)
  ON_MESSAGE(WM_END_WITH, OnEnd)
END_MESSAGE_MAP()

TEST_F(OutputFrameTest, ModalFrameEndsWithItsCode) {
  Watchdog dog;
  auto* owner = new CFrameWnd;
  ASSERT_TRUE(owner->Create(nullptr, "owner"));
  auto* frame = new EndingFrame;
  ASSERT_TRUE(frame->Create(nullptr, "modal", WS_OVERLAPPEDWINDOW, CRect(0, 0, 200, 100), owner));
  frame->PostMessage(WM_END_WITH, 7, 0);
  EXPECT_EQ(frame->DoModal(), 7);
  EXPECT_TRUE(owner->IsWindowEnabled());
  EXPECT_FALSE(frame->IsModal());
  frame->DestroyWindow();
  owner->DestroyWindow();
}

}  // namespace

}  // namespace output_frame_test
