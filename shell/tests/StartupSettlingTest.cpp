// A start after a run killed with a publish submit out: the main window comes up first, and
// the mark is checked online afterwards, in the background.
#include "shell/tests/StartupFixture.h"

#include "foundation/CodePage.h"
#include "service/PublishSentMarks.h"
#include "shell/SentMarksSettling.h"
#include "store/LocalDB.h"
#include "platform/user/tests/UserTestSupport.h"

namespace startuptest {
namespace {

class StartupSettlingTest : public StartupTest {};

TEST_F(StartupSettlingTest, TheMainWindowComesUpBeforeTheMarksAreChecked) {
  Watchdog dog;
  FirstStart();
  {
    CLocalDB db;
    ASSERT_TRUE(db.OpenUserDB((dir_ + AnsiToUtf8String(kNick).GetString() + "/userm312.db").c_str()));
    CPublishSentMark mark;
    mark.numIid = CGoodsNumIID(2);
    mark.title = "上次没答复的宝贝";
    mark.sentTime = "2026-01-01 10:00:00";
    ASSERT_TRUE(publishsent::Mark(db, mark));
    ASSERT_TRUE(publishsent::RecordHeld(db, mark, {}));
    db.CloseUserDB();
  }
  // The check's first list read is held on the wire: the start must not wait for it.
  fakes::GatewayFault held = fakes::GatewayFault::Of(fakes::GatewayFault::Kind::Held);
  held.method = "taobao.items.onsale.get";
  gateway.PushFault(held);
  ASSERT_TRUE(Start([&](HWND dialog, UINT) { Click(dialog, IDOK); }));
  ASSERT_NE(nullptr, app->GetMainFrame());
  EXPECT_TRUE(::IsWindowVisible(app->GetMainFrame()->m_hWnd));
  CSentMarksSettling* settling = app->SentMarksSettling();
  ASSERT_NE(nullptr, settling);
  EXPECT_TRUE(UiPumpUntil([&] { return gateway.HeldCount() > 0; }, kEventWaitMs)) << "checked after the window";
  EXPECT_FALSE(settling->Finished());
  gateway.ReleaseHeld();
  EXPECT_TRUE(UiPumpUntil([&] { return settling->Finished(); }, kEventWaitMs));
  if (::IsWindow(settling->OutputWindow())) ::DestroyWindow(settling->OutputWindow());
  Exit();
}

}  // namespace
}  // namespace startuptest
