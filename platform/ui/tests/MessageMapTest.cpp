// Message maps along the class chain, command routing, reflection of notifications to the
// control, command-update and pre-translation.
#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <thread>

#include "platform/ui/Controls.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/UiApp.h"
#include "platform/ui/UiTesting.h"
#include "platform/user/tests/UserTestSupport.h"
#include "tests/support/TestWaits.h"

namespace message_map_test {

namespace {

// Drives a frame with a button and a tree as children by commands, clicks and keys, and tells from
// counters which handler ran. Each map names its base class, so a lookup starts at DerivedFrame
// and goes on to BaseFrame and CFrameWnd, while a control's reflecting entries get its
// notification before the frame does. The fixture builds the windows anew for each test, the frame
// first because it is the controls' parent.
class EatingButton : public CButton {
 public:
  int clicks = 0;
  void OnReflectedClick() { ++clicks; }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(EatingButton, CButton)
  ON_CONTROL_REFLECT(BN_CLICKED, OnReflectedClick)
END_MESSAGE_MAP()

class PeekingTree : public CTreeCtrl {
 public:
  int seen = 0;
  // The _EX entry lets the result decide: FALSE passes the notification on, TRUE would end it
  // here. One double click therefore raises both seen and the frame's parentDblClks.
  BOOL OnDblClk(NMHDR*, LRESULT*) {
    ++seen;
    return FALSE;  // the parent hears about it too
  }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(PeekingTree, CTreeCtrl)
  ON_NOTIFY_REFLECT_EX(NM_DBLCLK, OnDblClk)
END_MESSAGE_MAP()

class BaseFrame : public CFrameWnd {
 public:
  int baseSave = 0;
  int rangeId = 0;
  int parentClicks = 0;
  int parentDblClks = 0;
  int keysSeen = 0;
  void OnSave() { ++baseSave; }
  void OnRange(UINT id) { rangeId = static_cast<int>(id); }
  void OnButton() { ++parentClicks; }
  void OnTreeDblClk(NMHDR* hdr, LRESULT*) { parentDblClks += hdr->code == NM_DBLCLK; }
  void OnUpdateSave(CCmdUI* ui) { ui->Enable(FALSE); }
  BOOL PreTranslateMessage(MSG* msg) override {
    if (msg->message == WM_KEYDOWN) ++keysSeen;
    return CFrameWnd::PreTranslateMessage(msg);
  }
  // The frame is a member of the fixture, so the self-deletion MFC's CFrameWnd does at this point
  // must not happen.
  void PostNcDestroy() override {}
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(BaseFrame, CFrameWnd)
  ON_COMMAND(100, OnSave)
  ON_COMMAND_RANGE(200, 209, OnRange)
  ON_BN_CLICKED(300, OnButton)
  ON_NOTIFY(NM_DBLCLK, 301, OnTreeDblClk)
  ON_UPDATE_COMMAND_UI(100, OnUpdateSave)
END_MESSAGE_MAP()

class DerivedFrame : public BaseFrame {
 public:
  int derivedSave = 0;
  // Hides BaseFrame::OnSave without overriding it. Which one runs for 100 is settled by the order
  // of the maps, not by a virtual call.
  void OnSave() { ++derivedSave; }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(DerivedFrame, BaseFrame)
  ON_COMMAND(100, OnSave)
END_MESSAGE_MAP()

class MessageMapTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { UiTestInitialize(); }
  void SetUp() override {
    ASSERT_TRUE(frame.Create(nullptr, "routing", WS_OVERLAPPEDWINDOW, CRect(0, 0, 300, 200)));
    // The ids 300 here and 301 below must match BaseFrame's ON_BN_CLICKED and ON_NOTIFY entries.
    ASSERT_TRUE(button.Create("button", WS_CHILD | WS_VISIBLE, CRect(0, 0, 80, 24), &frame, 300));
    ASSERT_TRUE(tree.Create(WS_CHILD | WS_VISIBLE, CRect(0, 30, 200, 150), &frame, 301));
  }
  void TearDown() override { frame.DestroyWindow(); }
  DerivedFrame frame;
  EatingButton button;
  PeekingTree tree;
};

TEST_F(MessageMapTest, DerivedEntriesComeFirstAndRangesPassTheId) {
  Watchdog dog;
  // The low word of wParam is the id; a zero high word and zero lParam make it a menu command.
  frame.SendMessage(WM_COMMAND, 100, 0);
  EXPECT_EQ(frame.derivedSave, 1);
  EXPECT_EQ(frame.baseSave, 0);
  frame.SendMessage(WM_COMMAND, 205, 0);
  EXPECT_EQ(frame.rangeId, 205);
  EXPECT_EQ(frame.SendMessage(WM_COMMAND, 999, 0), 0);  // nobody handles it
}

TEST_F(MessageMapTest, ReflectedNotificationsReachTheControlFirst) {
  Watchdog dog;
  button.SendMessage(BM_CLICK);
  EXPECT_EQ(button.clicks, 1);
  EXPECT_EQ(frame.parentClicks, 0);  // eaten by the control
  HTREEITEM item = tree.InsertItem("item");
  CRect r;
  ASSERT_TRUE(tree.GetItemRect(item, &r, TRUE));
  UiTestClick(tree.m_hWnd, r.CenterPoint(), TRUE);
  // Waits on the parent's counter because the parent hears last; by then the tree has already
  // counted its own.
  ASSERT_TRUE(UiPumpUntil([&] { return frame.parentDblClks == 1; }, kEventWaitMs));
  EXPECT_EQ(tree.seen, 1);
}

TEST_F(MessageMapTest, CommandUpdateAndPreTranslation) {
  Watchdog dog;
  CButton save;
  ASSERT_TRUE(save.Create("save", WS_CHILD | WS_VISIBLE, CRect(100, 0, 180, 24), &frame, 100));
  CButton orphan;
  ASSERT_TRUE(orphan.Create("orphan", WS_CHILD | WS_VISIBLE, CRect(200, 0, 280, 24), &frame, 400));
  // TRUE also disables controls whose id has no command handler. Id 100 has an update handler, 300
  // only a click handler and 400 neither.
  frame.UpdateDialogControls(&frame, TRUE);
  EXPECT_FALSE(save.IsWindowEnabled());    // its update handler disables it
  EXPECT_FALSE(orphan.IsWindowEnabled());  // no handler at all
  EXPECT_TRUE(button.IsWindowEnabled());   // a handler, no update handler
  // A key message for a child passes its parents' pre-translation before dispatch.
  ::PostMessage(button.m_hWnd, WM_KEYDOWN, VK_F5, 1);
  // The key was posted because only messages taken from the queue go through PreTranslateMessage;
  // a sent one would leave keysSeen at 0.
  EXPECT_TRUE(UiPumpUntil([&] { return frame.keysSeen == 1; }, kEventWaitMs));
}

// Asked on this thread and on another before and after: neither keeps the gone object.
TEST_F(MessageMapTest, DestroyedWindowDetachesAndIgnoresMessages) {
  Watchdog dog;
  HWND h = button.m_hWnd;
  CWnd* before = nullptr;
  // Starts as non-null, so the nullptr expected at the end can only come from the second lookup.
  CWnd* after = &button;
  std::mutex step;
  std::condition_variable turn;
  int stage = 0;
  std::thread other([&] {
    std::unique_lock<std::mutex> lock(step);
    before = CWnd::FromHandlePermanent(h);
    stage = 1;
    turn.notify_all();
    // Waiting releases the mutex, which lets the main thread set stage 2. The predicate covers a
    // notification given before the wait begins.
    turn.wait(lock, [&] { return stage == 2; });
    after = CWnd::FromHandlePermanent(h);
  });
  {
    std::unique_lock<std::mutex> lock(step);
    turn.wait(lock, [&] { return stage == 1; });
  }
  EXPECT_EQ(CWnd::FromHandlePermanent(h), &button);
  button.DestroyWindow();
  {
    std::lock_guard<std::mutex> lock(step);
    stage = 2;
  }
  turn.notify_all();
  other.join();
  EXPECT_EQ(before, &button);
  EXPECT_EQ(after, nullptr);
  EXPECT_EQ(button.m_hWnd, nullptr);
  EXPECT_EQ(CWnd::FromHandlePermanent(h), nullptr);
  EXPECT_EQ(::SendMessage(h, BM_CLICK, 0, 0), 0);
  EXPECT_EQ(button.clicks, 0);
}

}  // namespace

}  // namespace message_map_test
