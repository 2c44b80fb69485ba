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
  void ShowItem(CGoodsNumIID numIid, int itemState) override {
    shown.emplace_back(numIid.GetValue(), itemState);
    current = numIid;
  }
  BOOL LeaveItem(CGoodsNumIID, int) override { return leave; }
  CGoodsNumIID GetShownItem() override { return current; }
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
  CGoodsNumIID current;
  BOOL leave = TRUE;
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
  // A window that may not leave its item (the seller stays with his changes) keeps it.
  detail->leave = FALSE;
  Send(WM_GOODS_FOCUSITEM, 520000000006LL, 8192);
  Send(WM_GOODS_OPENDETAIL, 520000000007LL, 8192);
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

// Where a window stands in the frame's client area.
CRect PlaceInFrame(CWnd* frame, CWnd* wnd) {
  CRect r;
  wnd->GetWindowRect(&r);
  frame->ScreenToClient(&r);
  return r;
}

// Whatever changes the frame's layout, the list reaches down to the docked pane: no band
// opens between them, none is covered.
TEST_F(DetailPaneTest, TheListTakesWhatTheSplitterGives) {
  Watchdog dog;
  Send(WM_GOODS_OPENDETAIL, 520000000002LL, 1);
  CWnd* group = CWnd::FromHandle(::GetParent(detail->GetSafeHwnd()));
  ASSERT_NE(group->GetSafeHwnd(), frame->GetSafeHwnd());
  auto expectFilled = [&](const char* step) {
    SCOPED_TRACE(step);
    CRect list = PlaceInFrame(frame, reports);
    CRect pane = PlaceInFrame(frame, group);
    EXPECT_EQ(list.bottom, pane.top);
    EXPECT_EQ(PlaceInFrame(frame, frame->GetIconFrame()), list);
    return list.Height();
  };
  int before = expectFilled("opened");
  for (int drag : {60, 160, -100}) {
    CRect pane = PlaceInFrame(frame, group);
    // Pressed in the middle of the splitter's edge, above the caption, and dragged.
    const LPARAM from = MAKELPARAM(200, 2), to = MAKELPARAM(200, static_cast<WORD>(static_cast<short>(2 + drag)));
    group->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, from);
    group->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, to);
    group->SendMessage(WM_LBUTTONUP, 0, to);
    EXPECT_EQ(PlaceInFrame(frame, group).top, pane.top + drag);
    int after = expectFilled("dragged");
    EXPECT_EQ(after, before + drag);
    before = after;
  }
  frame->ShowToolbar(kGoodsToolbarMulti, FALSE);
  expectFilled("toolbar hidden");
  frame->FloatDetailPane(560, 240, 800, 600);
  CRect client;
  frame->GetClientRect(&client);
  EXPECT_EQ(PlaceInFrame(frame, reports).bottom, client.bottom);
  // The frame closed with the pane floating: the detail window goes with the floating window
  // first, and the frame touches it no more.
  frame->DestroyWindow();
  frame = nullptr;
  EXPECT_EQ(destroyed, 1);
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
