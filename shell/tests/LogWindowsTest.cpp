// The log windows that grow with their job keep every line until they clear themselves at
// their thousandth: none stops at an edit control's text limit, however long the lines.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "autoservices/ServiceLogCtrl.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/UiApp.h"
#include "platform/ui/UiTesting.h"
#include "platform/user/tests/UserTestSupport.h"
#include "shell/OutputFrame.h"

namespace log_windows_test {

namespace {

class LogWindowsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    UiTestInitialize();
    AfxInitRichEdit2();
  }
};

// A log window: a line in, the whole text out.
struct LogWindow {
  std::function<void(const char*)> add;
  std::function<std::string()> text;
  std::function<void()> close;
};

TEST_F(LogWindowsTest, AThousandLongLinesAreAllKept) {
  Watchdog dog;
  struct Case {
    const char* name;
    size_t lineLength;
    std::function<LogWindow()> open;
  } const cases[] = {
      {"a service frame's log", 600,
       [] {
         auto* parent = new CFrameWnd;  // deletes itself with its window
         EXPECT_TRUE(parent->Create(nullptr, "服务", WS_OVERLAPPEDWINDOW, CRect(0, 0, 640, 400)));
         auto log = std::make_shared<CServiceLogCtrl>();
         EXPECT_TRUE(log->Create(CRect(0, 0, 600, 360), parent, 1));
         return LogWindow{[log](const char* t) { log->AppendLine(t); },
                          [log] { return std::string(log->GetLogText()); },
                          [parent, log] { parent->DestroyWindow(); }};
       }},
      {"an output frame", 60,
       [] {
         auto* frame = new COutputFrame;  // deletes itself with its window
         EXPECT_TRUE(frame->Create(nullptr, "输出", WS_OVERLAPPEDWINDOW, CRect(0, 0, 640, 400)));
         return LogWindow{[frame](const char* t) { frame->AddLine(t); },
                          [frame] { return std::string(frame->GetText()); }, [frame] { frame->DestroyWindow(); }};
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LogWindow log = c.open();
    for (int i = 1; i <= 1000; ++i) {
      std::string line = "第" + std::to_string(i) + "行 ";
      line.resize(c.lineLength, 'x');
      log.add(line.c_str());
    }
    const std::string text = log.text();
    EXPECT_GT(text.size(), 1000 * c.lineLength);
    EXPECT_NE(text.find(" 第1行 "), std::string::npos);
    EXPECT_NE(text.find(" 第1000行 "), std::string::npos);
    log.close();
  }
}

}  // namespace

}  // namespace log_windows_test
