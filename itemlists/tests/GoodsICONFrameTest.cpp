// The thumbnail view: pages below 32768 pixels, pictures read only in sight and once, the
// check-box click area, checks on every page, no gap for a missing item, zoom limits, and a
// picture of the frame with its tiles and pager.

#include "itemlists/tests/GoodsFrameFixture.h"
#include "foundation/CodePage.h"
#include "platform/imaging/Gdiplus.h"
#include "platform/user/tests/UserTestSupport.h"
#include "tests/support/TestWaits.h"

namespace goods_icon_frame_test {

using namespace liststest;
using namespace Gdiplus;

class GoodsICONFrameTest : public GoodsFrameFixture {
 protected:
  void TearDown() override {
    if (icons && ::IsWindow(icons->GetSafeHwnd())) icons->DestroyWindow();
    if (owner.m_hWnd) owner.DestroyWindow();
    GoodsFrameFixture::TearDown();
  }
  void OpenIcons(int width = 700, int height = 560) {
    icons = static_cast<CGoodsICONFrame*>(CGoodsICONFrame::CreateObject());
    ASSERT_TRUE(icons->Create(nullptr, "宝贝缩略图", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, width, height)));
  }
  // The client view at a size of its own, as a layout would leave it.
  void SizeView(int width, int height) { icons->GetClientView()->MoveWindow(0, 0, width, height, TRUE); }
  // A small JPEG of one colour with a darker band, as a shop's main picture would be.
  std::string Jpeg(const std::string& name, Color fill) {
    Bitmap b(80, 80);
    Graphics g(&b);
    g.Clear(fill);
    SolidBrush band(Color(60, 60, 60));
    g.FillRectangle(&band, 0, 60, 80, 20);
    CLSID jpeg;
    GetEncoderClsid(u"image/jpeg", &jpeg);
    std::string path = (items.dir / name).string();
    EXPECT_EQ(b.Save(ToWideString(CString(path.c_str())).GetString(), &jpeg), Ok);
    return path;
  }
  CArray<CGoodsNumIID> Keys(int first, int last) {
    CArray<CGoodsNumIID> keys;
    for (int i = first; i <= last; ++i) keys.Add(ShopItem(i).num_iid);
    return keys;
  }
  void InsertItems(int first, int last, int state = 1, const std::string& picture = "") {
    std::vector<CGoodsInfo> batch;
    for (int i = first; i <= last; ++i) {
      CGoodsInfo g = ShopItem(i, state);
      g.picfilepath = picture.c_str();
      batch.push_back(g);
    }
    items.Insert(batch);
  }
  bool WaitTiles(int n) { return UiPumpUntil([&] { return icons->GetClientView()->GetTileCount() == n; }, kEventWaitMs); }

  CGoodsICONFrame* icons = nullptr;
  ReportHost owner;
};

TEST_F(GoodsICONFrameTest, PagesStayBelow32768PixelsAndEverythingInSightIsPageZero) {
  Watchdog dog;
  struct Case {
    const char* name;
    int total;
    int zoom;  // 1 grows, 2 shrinks the tiles this many times (sign: -1 shrinks)
    int viewWidth, viewHeight;
    int perRow, pages, perPage;
  };
  const Case cases[] = {
      {"1000 items, 150 high, 5 a row", 1000, 0, 660, 400, 5, 1, 1090},
      {"1000 items, 60 x 90, 10 a row", 1000, -2, 650, 400, 10, 1, 3640},
      {"5000 items", 5000, 0, 660, 400, 5, 5, 1090},
      {"three items in sight", 3, 0, 660, 400, 5, 0, 1090},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OpenIcons();
    for (int z = 0; z < -c.zoom; ++z) icons->Zoom(2);
    CArray<CGoodsNumIID> keys;
    for (int i = 0; i < c.total; ++i) keys.Add(ShopItem(i).num_iid);
    icons->ShowItems(1, keys);
    SizeView(c.viewWidth, c.viewHeight);
    EXPECT_EQ(icons->ComputePages(1), 1);
    EXPECT_EQ(icons->GetPerRow(), c.perRow);
    EXPECT_EQ(icons->GetPages(), c.pages);
    EXPECT_EQ(icons->GetPerPage(), c.perPage);
    EXPECT_EQ(icons->GetPageList().GetCount(), c.pages);
    EXPECT_EQ(icons->ComputePages(0), 0);  // the same tiles a row: nothing to do
    icons->DestroyWindow();
    icons = nullptr;
  }
  // Everything in sight: no pager, "总0页".
  InsertItems(1, 3);
  OpenIcons();
  icons->ShowItems(1, Keys(1, 3));
  ASSERT_TRUE(WaitTiles(3));
  EXPECT_EQ(icons->GetInfoText(), "共3 总0页 当前显示3条");
  for (UINT pane : {ID_ICON_PANE_PREVIOUS, ID_ICON_PANE_PAGES, ID_ICON_PANE_NEXT, ID_ICON_PANE_PROGRESS})
    EXPECT_FALSE(icons->IsPaneShown(pane)) << pane;
}

TEST_F(GoodsICONFrameTest, PagerMovesThroughPagesAndChecksFollowOnEveryPageWithoutGaps) {
  Watchdog dog;
  InsertItems(1, 400);
  items.db.UserExecDML(("delete from local_items where num_iid='" + std::to_string(ShopItem(3).num_iid) + "';").c_str());
  OpenIcons();
  for (int z = 0; z < 6; ++z) icons->Zoom(1);  // 300 x 330: two a row, 198 a page
  CArray<CGoodsNumIID> checks;
  checks.Add(ShopItem(5).num_iid);
  checks.Add(ShopItem(250).num_iid);
  icons->SetCheckedKeys(checks);
  icons->ShowItems(1, Keys(1, 400));
  ASSERT_TRUE(WaitTiles(197));  // item 3 is gone and takes no place
  ASSERT_EQ(icons->GetPerRow(), 2);
  CScrollICONView* view = icons->GetClientView();
  EXPECT_EQ(view->GetTile(2)->GetKey(), ShopItem(4).num_iid);
  EXPECT_EQ(view->GetTile(2)->GetTileRect(), CRect(0, 330, 300, 660));
  EXPECT_EQ(icons->GetPages(), 3);
  EXPECT_FALSE(icons->IsPaneShown(ID_ICON_PANE_PREVIOUS));
  EXPECT_TRUE(icons->IsPaneShown(ID_ICON_PANE_PAGES));
  EXPECT_TRUE(icons->IsPaneShown(ID_ICON_PANE_NEXT));
  CArray<CGoodsNumIID> checked;
  int viewValue = 0;
  ASSERT_EQ(icons->GetCheckedItems(checked, viewValue), 1);
  EXPECT_EQ(checked[0], ShopItem(5).num_iid);
  EXPECT_EQ(viewValue, 1);
  // The next page, by the pager's button.
  icons->SendMessage(WM_COMMAND, MAKEWPARAM(ID_ICON_PANE_NEXT, BN_CLICKED), 0);
  ASSERT_TRUE(UiPumpUntil([&] { return icons->GetPage() == 1 && view->GetTileCount() == 198 && view->GetTile(0)->GetKey() == ShopItem(199).num_iid; }, kEventWaitMs));
  checked.RemoveAll();
  ASSERT_EQ(icons->GetCheckedItems(checked, viewValue), 1);
  EXPECT_EQ(checked[0], ShopItem(250).num_iid);
  EXPECT_TRUE(icons->IsPaneShown(ID_ICON_PANE_PREVIOUS));
  // The last page from the page list: four items, no "下一页".
  icons->GetPageList().SetCurSel(2);
  icons->SendMessage(WM_COMMAND, MAKEWPARAM(ID_ICON_PANE_PAGES, CBN_SELCHANGE),
                     reinterpret_cast<LPARAM>(icons->GetPageList().GetSafeHwnd()));
  ASSERT_TRUE(UiPumpUntil([&] { return icons->GetPage() == 2 && view->GetTileCount() == 4; }, kEventWaitMs));
  EXPECT_FALSE(icons->IsPaneShown(ID_ICON_PANE_NEXT));
  EXPECT_EQ(icons->GetInfoText(), "共400 总3页 当前显示4条");
}

TEST_F(GoodsICONFrameTest, OnlyTilesInSightReadTheirPictureAndOnlyOnce) {
  Watchdog dog;
  std::string red = Jpeg("red.jpg", Color(200, 40, 40));
  InsertItems(1, 30, 1, red);
  OpenIcons(700, 560);
  icons->SetQuery(1, "select * from local_items order by num_iid limit 100;", 1);
  ASSERT_TRUE(WaitTiles(30));
  CScrollICONView* view = icons->GetClientView();
  CRect client;
  view->GetClientRect(&client);
  int perRow = client.Width() / 120;
  int inSight = (client.Height() / 150 + 1) * perRow;
  ASSERT_LT(inSight, 30);
  for (int i = 0; i < 30; ++i) EXPECT_EQ(view->GetTile(i)->IsPictureLoaded(), i < inSight ? 1 : 0) << i;
  EXPECT_NE(view->GetTile(0)->m_pPicture, nullptr);
  // Dragging the thumb to the bottom reads the rest; back at the top the first row shows.
  view->SendMessage(WM_VSCROLL, MAKEWPARAM(SB_THUMBTRACK, 10000), 0);  // beyond the range: nothing
  EXPECT_EQ(view->GetTop(), 0);
  SCROLLINFO si{};
  si.cbSize = sizeof(si);
  view->GetScrollInfo(SB_VERT, &si, SIF_ALL);
  int bottom = si.nMax - static_cast<int>(si.nPage);
  view->SendMessage(WM_VSCROLL, MAKEWPARAM(SB_THUMBTRACK, bottom), 0);
  EXPECT_EQ(view->GetTop(), bottom);
  for (int i = 0; i < 30; ++i) EXPECT_EQ(view->GetTile(i)->IsPictureLoaded(), 1) << i;
  view->SendMessage(WM_VSCROLL, MAKEWPARAM(SB_THUMBTRACK, 0), 0);
  EXPECT_EQ(view->GetTop(), 0);
  CRect first;
  view->GetTile(0)->GetWindowRect(&first);
  view->ScreenToClient(&first);
  EXPECT_EQ(first.top, 0);
  // A file read once is not read again, even when it is gone.
  std::filesystem::remove(red);
  view->LoadVisiblePictures();
  EXPECT_NE(view->GetTile(0)->m_pPicture, nullptr);
  // Line steps of one tile height, never past the ends.
  view->SendMessage(WM_VSCROLL, SB_LINEUP, 0);
  EXPECT_EQ(view->GetTop(), 0);
  view->SendMessage(WM_VSCROLL, SB_LINEDOWN, 0);
  EXPECT_EQ(view->GetTop(), 150);
}

TEST_F(GoodsICONFrameTest, ClicksCheckOnlyInTheCheckBoxAndMakeOneTileCurrent) {
  Watchdog dog;
  InsertItems(1, 4);
  ASSERT_TRUE(owner.Create(nullptr, "宝贝列表", WS_OVERLAPPEDWINDOW, CRect(0, 0, 200, 200)));
  OpenIcons();
  icons->SetOwnerFrame(&owner);
  icons->ShowItems(1, Keys(1, 4));
  ASSERT_TRUE(WaitTiles(4));
  CScrollICONView* view = icons->GetClientView();
  CGoodsICONView* a = view->GetTile(0);
  CGoodsICONView* b = view->GetTile(1);
  CRect rc;
  a->GetClientRect(&rc);
  a->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(50, 20));  // on the picture: current only
  EXPECT_EQ(a->IsChecked(), 0);
  EXPECT_EQ(a->IsCurrent(), 1);
  a->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(5, rc.bottom - 50));  // in the check box
  EXPECT_EQ(a->IsChecked(), 1);
  b->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(20, rc.bottom - 50));  // beside it
  EXPECT_EQ(b->IsChecked(), 0);
  EXPECT_EQ(b->IsCurrent(), 1);
  EXPECT_EQ(a->IsCurrent(), 0);
  EXPECT_EQ(icons->GetCurrentKey(), ShopItem(2).num_iid);
  b->SendMessage(WM_LBUTTONDBLCLK, 0, MAKELPARAM(20, 20));
  // Each click and the double click reached the owner frame with the key and the state.
  ASSERT_EQ(owner.notices.size(), 4u);
  EXPECT_EQ(owner.notices[0], std::make_pair(UINT(WM_GOODS_FOCUSITEM), ShopItem(1).num_iid.GetValue()));
  EXPECT_EQ(owner.notices[3], std::make_pair(UINT(WM_GOODS_OPENDETAIL), ShopItem(2).num_iid.GetValue()));
  EXPECT_EQ(owner.noticeViews[3], 1);
  // Check all, turn over.
  icons->SendMessage(WM_COMMAND, ID_GOODSBAR_CHECKALL);
  CArray<CGoodsNumIID> checked;
  int viewValue = 0;
  EXPECT_EQ(icons->GetCheckedItems(checked, viewValue), 4);
  icons->SendMessage(WM_COMMAND, ID_GOODSBAR_INVERTALL);
  checked.RemoveAll();
  EXPECT_EQ(icons->GetCheckedItems(checked, viewValue), 0);
  // The back command asks the parent (none here) and a deleted check leaves the list.
  b->SetChecked(1);
  icons->SetOwnerFrame(nullptr);
  icons->DeleteCheckedItems();
  ASSERT_TRUE(WaitTiles(3));
  EXPECT_EQ(items.db.CountItem(ShopItem(2).num_iid, 1), 0);
  EXPECT_EQ(icons->GetTotal(), 3);
  // Declared helpers: the tile moves where it is told; ClearAndReturn empties the view.
  view->GetTile(0)->SetTileRect(CRect(10, 10, 130, 160));
  EXPECT_EQ(view->GetTile(0)->GetTileRect(), CRect(10, 10, 130, 160));
  icons->ClearAndReturn();
  EXPECT_EQ(view->GetTileCount(), 0);
  EXPECT_EQ(icons->GetInfoText(), "请刷新");
}

TEST_F(GoodsICONFrameTest, ZoomStopsAtSixtyPixels) {
  Watchdog dog;
  OpenIcons();
  const std::pair<int, CSize> steps[] = {{1, CSize(150, 180)}, {0, CSize(120, 150)}, {2, CSize(90, 120)},
                                         {2, CSize(60, 90)},   {2, CSize(60, 90)}};
  for (const auto& [mode, size] : steps) {
    icons->Zoom(mode);
    EXPECT_EQ(icons->GetTileSize(), size);
  }
}

TEST_F(GoodsICONFrameTest, ThumbnailFramePicture) {
  Watchdog dog;
  const std::string pictures[] = {Jpeg("a.jpg", Color(220, 80, 80)), Jpeg("b.jpg", Color(80, 160, 220)),
                                  Jpeg("c.jpg", Color(240, 200, 60)), Jpeg("d.jpg", Color(120, 200, 120))};
  std::vector<CGoodsInfo> batch;
  for (int i = 1; i <= 1400; ++i) {
    CGoodsInfo g = ShopItem(i, 1);
    g.picfilepath = i == 4 ? (items.dir / "missing.jpg").string().c_str() : pictures[i % 4].c_str();
    batch.push_back(g);
  }
  items.Insert(batch);
  OpenIcons(760, 600);
  icons->SetQuery(1, "select * from local_items order by num_iid limit 2000;", 1);
  ASSERT_TRUE(UiPumpUntil([&] { return icons->GetPerPage() > 0; }, kEventWaitMs));
  ASSERT_TRUE(WaitTiles(std::min(icons->GetPerPage(), 1400)));
  CScrollICONView* view = icons->GetClientView();
  view->GetTile(1)->SetChecked(1);
  CRect rc;
  view->GetTile(2)->GetClientRect(&rc);
  view->GetTile(2)->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(60, 40));
  EXPECT_EQ(view->GetTile(3)->m_pPicture, nullptr);  // "空图"
  EXPECT_EQ(view->GetTile(0)->GetPrice(), CString("￥") + ShopItem(1).price);
  EXPECT_EQ(view->GetTile(0)->GetLabel(), "在线出售");
  EXPECT_TRUE(icons->IsPaneShown(ID_ICON_PANE_NEXT));
  UiPumpUntil([] { return false; }, 200);
  UiTestSavePng(icons->GetSafeHwnd(), "goods_icon_frame");
}

}  // namespace goods_icon_frame_test
