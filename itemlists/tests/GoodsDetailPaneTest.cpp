// The item-list frame's detail pane with a stand-in detail window: closed until a double
// click opens it on an item, then following the focused row until it is closed or hidden;
// floated and docked only while open; the postage list refilled through the application; the
// window going with the frame.
#include "itemlists/tests/GoodsFrameFixture.h"

#include "platform/ui/Controls.h"
#include "platform/ui/FrameWnd.h"
#include "platform/user/tests/UserTestSupport.h"

namespace liststest {
namespace goods_detail_pane_test {
namespace {

class FakeDetailWnd : public CFrameWnd, public IGoodsDetailPaneWnd {
 public:
  explicit FakeDetailWnd(int* destroyed) : m_destroyed(destroyed) {}
  CWnd* GetDetailWnd() override { return this; }
  void SetOwnerFrame(CGoodsFrame* frame) override { owner = frame; }
  void ShowItem(CGoodsNumIID numIid, int itemState) override { shown.emplace_back(numIid.GetValue(), itemState); }
  CComboBox* GetPostageTemplateCombo() override { return postage.GetSafeHwnd() ? &postage : nullptr; }
  int OnCreateHook() {
    return postage.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST, CRect(0, 0, 100, 200), this, 1038) ? 0 : -1;
  }
  void PostNcDestroy() override {
    ++*m_destroyed;
    CFrameWnd::PostNcDestroy();
  }
  CGoodsFrame* owner = nullptr;
  std::vector<std::pair<LONGLONG, int>> shown;
  CComboBox postage;

 private:
  int* m_destroyed;
};

class DetailPaneTest : public GoodsFrameFixture {
 protected:
  void SetUp() override {
    GoodsFrameFixture::SetUp();
    app.makeDetail = [this] {
      detail = new FakeDetailWnd(&destroyed);
      return detail;
    };
    OpenFrame();
    ASSERT_NE(frame->GetDetailWindow(), nullptr);
    detail->OnCreateHook();
  }
  void Send(UINT message, LONGLONG key, int state, bool nullKey = false) {
    CGoodsNumIID k(key);
    frame->SendMessage(message, nullKey ? 0 : reinterpret_cast<WPARAM>(&k), state);
  }
  CXTPDockingPane* Pane() { return frame->GetDetailPane(); }
  FakeDetailWnd* detail = nullptr;
  int destroyed = 0;
};

TEST_F(DetailPaneTest, FollowsTheFocusOnlyWhileOpen) {
  Watchdog dog;
  EXPECT_EQ(detail->owner, frame);
  EXPECT_EQ(detail->GetDlgCtrlID(), ID_GOODS_DETAIL_WND);
  ASSERT_TRUE(Pane()->IsClosed());
  Send(WM_GOODS_FOCUSITEM, 520000000001LL, 1);
  EXPECT_TRUE(detail->shown.empty());
  Send(WM_GOODS_OPENDETAIL, 520000000002LL, 8192);
  EXPECT_FALSE(Pane()->IsClosed());
  EXPECT_EQ(Pane()->GetChild(), detail);
  Send(WM_GOODS_FOCUSITEM, 520000000003LL, 8192);
  using Shown = std::vector<std::pair<LONGLONG, int>>;
  EXPECT_EQ(detail->shown, (Shown{{520000000002LL, 8192}, {520000000003LL, 8192}}));
  frame->GetDockingPaneManager()->HidePane(Pane());
  Send(WM_GOODS_FOCUSITEM, 520000000004LL, 8192);
  frame->GetDockingPaneManager()->ShowPane(Pane());
  frame->GetDockingPaneManager()->ClosePane(Pane());
  Send(WM_GOODS_FOCUSITEM, 520000000005LL, 8192);
  EXPECT_EQ(detail->shown.size(), 2u);
  // The shop frame's new item: an empty form for a new local item.
  Send(WM_GOODS_OPENDETAIL, 0, 1, true);
  EXPECT_FALSE(Pane()->IsClosed());
  EXPECT_EQ(detail->shown.back(), (std::pair<LONGLONG, int>{0, 1}));
}

TEST_F(DetailPaneTest, FloatsAndDocksOnlyWhileOpen) {
  Watchdog dog;
  frame->FloatDetailPane(560, 240, 800, 600);  // closed: nothing
  EXPECT_TRUE(Pane()->IsClosed());
  EXPECT_FALSE(Pane()->IsFloating());
  Send(WM_GOODS_OPENDETAIL, 520000000002LL, 1);
  frame->DockDetailPane();  // docked already: stays
  EXPECT_FALSE(Pane()->IsFloating());
  EXPECT_EQ(Pane()->GetDirection(), xtpPaneDockBottom);
  frame->FloatDetailPane(560, 240, 800, 600);
  EXPECT_TRUE(Pane()->IsFloating());
  frame->DockDetailPane();
  EXPECT_FALSE(Pane()->IsFloating());
  EXPECT_FALSE(Pane()->IsClosed());
  EXPECT_EQ(Pane()->GetDirection(), xtpPaneDockBottom);
}

TEST_F(DetailPaneTest, PostageListAndTeardown) {
  Watchdog dog;
  frame->RefreshPostageTemplateCombo();
  EXPECT_EQ(detail->postage.GetCount(), 1);
  EXPECT_EQ(frame->GetPostageRefreshCount(), 1);
  frame->DestroyWindow();
  frame = nullptr;
  EXPECT_EQ(destroyed, 1);
}

}  // namespace
}  // namespace goods_detail_pane_test
}  // namespace liststest
