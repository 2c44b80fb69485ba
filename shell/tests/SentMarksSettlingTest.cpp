// The marks a killed run left are settled after the main window is up, in the background,
// with a line a mark in an output window and a cancel that ends the settling between marks.
#include "shell/tests/MainFrameServiceFixture.h"

#include "service/PublishSentMarks.h"
#include "shell/OutputFrame.h"
#include "shell/SentMarksSettling.h"

#include <cstdlib>
#include <string>

namespace mainframeservicetest {
namespace {

class SentMarksSettlingTest : public MainFrameServiceTest {
 protected:
  void LeaveMark(int64_t n) {
    CPublishSentMark mark;
    mark.numIid = CGoodsNumIID(n);
    mark.title = "上次没答复的宝贝";
    mark.sentTime = "2026-01-01 10:00:00";
    ASSERT_TRUE(publishsent::Mark(db, mark));
    ASSERT_TRUE(publishsent::RecordHeld(db, mark, {}));
  }
  int Marks() {
    CppSQLite3Table t = db.UserGetTable("select count(*) from publishsent;");
    return t.NumRows() > 0 ? t.GetIntField(0, 0) : -1;
  }
  std::string OutputText(HWND output) {
    auto* frame = static_cast<COutputFrame*>(CWnd::FromHandle(output));
    return frame ? std::string(frame->GetText()) : std::string();
  }
};

TEST_F(SentMarksSettlingTest, SettlesInTheBackgroundOnceTheMainWindowIsUp) {
  WithService();
  Open();
  ASSERT_TRUE(::IsWindowVisible(hwnd));
  CSentMarksSettling none;
  EXPECT_FALSE(none.Start(*app.GetService(), db)) << "no marks: no window, no thread";
  EXPECT_EQ(nullptr, none.OutputWindow());

  LeaveMark(9451);
  LeaveMark(9452);
  CSentMarksSettling settling;
  ASSERT_TRUE(settling.Start(*app.GetService(), db));
  ASSERT_TRUE(::IsWindow(settling.OutputWindow()));
  ASSERT_TRUE(UiPumpUntil([&] { return settling.Finished(); }, kEventWaitMs));
  UiPumpUntil([&] { return OutputText(settling.OutputWindow()).find("核对完成") != std::string::npos; }, kEventWaitMs);
  const std::string text = OutputText(settling.OutputWindow());
  EXPECT_NE(std::string::npos, text.find("宝贝 9451")) << text;
  EXPECT_NE(std::string::npos, text.find("宝贝 9452")) << text;
  EXPECT_EQ(2, settling.Settled());
  EXPECT_EQ(0, Marks()) << "nothing of them online: the marks go";
  ::DestroyWindow(settling.OutputWindow());
}

TEST_F(SentMarksSettlingTest, TheCancelLeavesTheMarksNotYetChecked) {
  WithService();
  Open();
  LeaveMark(9451);
  LeaveMark(9452);
  fakes::GatewayFault held = fakes::GatewayFault::Of(fakes::GatewayFault::Kind::Held);
  held.method = "taobao.items.onsale.get";
  gateway.PushFault(held);
  CSentMarksSettling settling;
  ASSERT_TRUE(settling.Start(*app.GetService(), db));
  ASSERT_TRUE(UiPumpUntil([&] { return gateway.HeldCount() > 0; }, kEventWaitMs));
  // The seller's cancel button, then the platform answers the read on the wire.
  ::SendMessage(settling.OutputWindow(), WM_COMMAND, IDC_OUTPUT_CANCEL, 0);
  gateway.ReleaseHeld();
  ASSERT_TRUE(UiPumpUntil([&] { return settling.Finished(); }, kEventWaitMs));
  EXPECT_EQ(2, Marks()) << "the marks stay for the items' own check";
  UiPumpUntil([&] { return OutputText(settling.OutputWindow()).find("核对已取消") != std::string::npos; },
              kEventWaitMs);
  EXPECT_NE(std::string::npos, OutputText(settling.OutputWindow()).find("核对已取消"));
  ::DestroyWindow(settling.OutputWindow());
}

// The window opens over the middle of the main window, not at the screen's corner over it.
TEST_F(SentMarksSettlingTest, TheWindowOpensCentredOverTheMainWindow) {
  WithService();
  Open();
  ::MoveWindow(hwnd, 200, 150, 1000, 700, TRUE);
  LeaveMark(9451);
  CSentMarksSettling settling;
  ASSERT_TRUE(settling.Start(*app.GetService(), db, hwnd));
  CRect main, output;
  ::GetWindowRect(hwnd, &main);
  ::GetWindowRect(settling.OutputWindow(), &output);
  EXPECT_LE(std::abs(output.CenterPoint().x - main.CenterPoint().x), 2) << UiTestRectText(output);
  EXPECT_LE(std::abs(output.CenterPoint().y - main.CenterPoint().y), 2) << UiTestRectText(output);
  UiPumpUntil([&] { return settling.Finished(); }, kEventWaitMs);
  ::DestroyWindow(settling.OutputWindow());
}

// A mark whose new item is known already is finished without a look at the lists (a renewal's
// old item deleted, a fission left for its pictures): it has its line all the same, naming
// the item and what was done.
TEST_F(SentMarksSettlingTest, AMarkWhoseItemIsKnownHasItsLineToo) {
  WithService();
  Open();
  struct Known {
    int kind;
    const char* source;
    const char* title;
    const char* item;
    const char* said;
  };
  const Known known[] = {
      {kSentRenewal, "680000000035", "轻薄保湿面霜 35号", "680000099001", "旧宝贝"},
      {kSentFission, "680000000036", "轻薄保湿面霜 36号", "680000099002", "只添加图片"},
  };
  for (const Known& k : known) {
    CPublishSentMark mark;
    mark.kind = k.kind;
    mark.source = k.source;
    mark.title = k.title;
    mark.sentTime = "2026-01-01 10:00:00";
    ASSERT_TRUE(publishsent::Mark(db, mark));
    ASSERT_TRUE(publishsent::RecordHeld(db, mark, {}));
    ASSERT_TRUE(publishsent::SetItemId(db, mark.numIid, k.item));
  }
  CSentMarksSettling settling;
  ASSERT_TRUE(settling.Start(*app.GetService(), db));
  ASSERT_TRUE(UiPumpUntil([&] { return settling.Finished(); }, kEventWaitMs));
  UiPumpUntil([&] { return OutputText(settling.OutputWindow()).find("核对完成") != std::string::npos; }, kEventWaitMs);
  const std::string text = OutputText(settling.OutputWindow());
  for (const Known& k : known) {
    const size_t line = text.find(k.source);
    ASSERT_NE(std::string::npos, line) << "no line names " << k.source << ":\n" << text;
    const std::string rest = text.substr(line, text.find('\n', line) - line);
    EXPECT_NE(std::string::npos, rest.find(k.item)) << rest;
    EXPECT_NE(std::string::npos, rest.find(k.said)) << rest;
  }
  ::DestroyWindow(settling.OutputWindow());
}

}  // namespace
}  // namespace mainframeservicetest
