// The item detail window docked in an item-list frame: opened on a row and following the
// focus, saving an on-sale item refreshes its row in the loaded filtered on-sale report, and
// the layout buttons float and dock the pane. Pictures of the frame with the pane docked and
// floating, and of the standalone window on each page.
#include "itemeditor/windows/tests/DetailFixture.h"

#include "itemeditor/GoodsColorPicView.h"
#include "itemeditor/GoodsMulPicView.h"
#include "itemeditor/windows/GoodsDetailWirelessFrame.h"
#include "itemeditor/windows/HtmlEditFrame.h"
#include "foundation/TimeText.h"
#include "platform/imaging/Gdiplus.h"
#include "platform/ui/CloseQuestions.h"
#include "platform/user/tests/UserTestSupport.h"
#include "tests/support/TestWaits.h"

namespace detailtest {
namespace goods_detail_docked_test {
namespace {

class DockedTest : public DetailTest {
 protected:
  void TearDown() override {
    if (frame && ::IsWindow(frameHwnd)) frame->DestroyWindow();
    DetailTest::TearDown();
  }
  void OpenFrame() {
    frame = static_cast<CGoodsFrame*>(CGoodsFrame::CreateObject());
    ASSERT_TRUE(frame->Create(nullptr, "宝贝列表", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 1100, 760)));
    frameHwnd = frame->GetSafeHwnd();
    docked = dynamic_cast<CGoodsDetailFrame*>(frame->GetDetailWindow());
    ASSERT_NE(docked, nullptr);
    app->FillPostageCombo(docked->GetPostageTemplateCombo());
  }
  CGoodsReportCtrl* ShowOnSaleFiltered(int rows) {
    frame->ShowView(32883, "出售中的宝贝");
    CGoodsReportCtrl* r = frame->GetReportFrame()->GetReportOfView(0x4000);
    EXPECT_TRUE(UiPumpUntil([&] { return r && r->IsLoaded() && r->GetRows()->GetCount() == rows; }, kEventWaitMs));
    return r;
  }
  void Open(UINT message, LONGLONG key, int state) {
    CGoodsNumIID k(key);
    frame->SendMessage(message, reinterpret_cast<WPARAM>(&k), state);
  }
  CString DockedTitle() {
    CString t;
    docked->GetBaseInfoPage()->GetDlgItemText(V::kTitle, t);
    return t;
  }
  CGoodsFrame* frame = nullptr;
  HWND frameHwnd = nullptr;
  CGoodsDetailFrame* docked = nullptr;
};

TEST_F(DockedTest, FollowsTheListAndRefreshesTheOnSaleRow) {
  Watchdog dog;
  for (int i = 0; i < 3; ++i) {
    CGoodsInfo g = Dress(560000000100LL + i, 8192);
    g.title.Format("%s %d", Dress(0, 0).title.GetString(), i);
    Store(g);
  }
  // The store tells no frame here: the row changes only through the window's own refresh.
  app->goodsFrame = nullptr;
  OpenFrame();
  CGoodsReportCtrl* onsale = ShowOnSaleFiltered(3);
  Open(WM_GOODS_FOCUSITEM, 560000000100LL, 8192);
  EXPECT_EQ(DockedTitle(), CString(""));
  Open(WM_GOODS_OPENDETAIL, 560000000100LL, 8192);
  EXPECT_EQ(DockedTitle(), Stored(560000000100LL, 8192).title);
  Open(WM_GOODS_FOCUSITEM, 560000000101LL, 8192);
  EXPECT_EQ(DockedTitle(), Stored(560000000101LL, 8192).title);
  docked->GetBaseInfoPage()->SetDlgItemText(V::kTitle, "出售中改过的标题");
  ::SendMessage(docked->GetOperateBar()->GetSafeHwnd(), WM_COMMAND, MAKEWPARAM(Bar::kSave, BN_CLICKED), 0);
  EXPECT_EQ(docked->GetOperateBar()->GetStatusText(), CString("修改宝贝信息成功"));
  CBatchGoodsReportRecord* row = onsale->FindRecord(560000000101LL);
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->GetTextCell(0)->GetCaption(nullptr), CString("出售中改过的标题"));
  // An item the store does not have shows the empty form.
  Open(WM_GOODS_FOCUSITEM, 560000000199LL, 8192);
  EXPECT_EQ(DockedTitle(), CString(""));
  EXPECT_EQ(docked->GetTabCtrl().GetLoadedPages(), kPageAll);
}

// A row change asks before the pane walks away from fields the seller changed: 是 stores them
// and shows the new row, 否 drops them and shows it, 取消 stays on the item, its edits kept and
// the list's focus back on its row. A pane with nothing changed (pages visited, SKUs shown, the
// empty form of an item the store lacks) walks without a question.
TEST_F(DockedTest, WalkingAwayFromChangedFieldsAsksFirst) {
  Watchdog dog;
  const LONGLONG a = 560000000130LL, b = a + 1, c = a + 2, missing = a + 9;
  for (LONGLONG key : {a, b, c}) {
    CGoodsInfo g = Dress(key, 8192);
    g.title.Format("%s %d", Dress(0, 0).title.GetString(), static_cast<int>(key - a));
    if (key == a) {
      g.props = "20000:3271;1627207:28326;20509:28315";
      g.sku_num = 1;
      g.sku_properties = "1627207:28326;20509:28315";
      g.sku_quantities = "20";
      g.sku_prices = "112.03";
    }
    Store(g);
  }
  OpenFrame();
  CGoodsReportCtrl* report = ShowOnSaleFiltered(3);
  // As a click does: the report's focus moves to the row, and the report tells the frame.
  auto click = [&](LONGLONG key) {
    CXTPReportRow* row = report->GetRows()->Find(report->FindRecord(key));
    if (row) report->SetFocusedRow(row);
    Open(WM_GOODS_FOCUSITEM, key, GOODS_VIEW_ONSALE_FILTERED);
  };
  auto focused = [&]() -> LONGLONG {
    CXTPReportRow* row = report->GetFocusedRow();
    auto* record = row ? dynamic_cast<CBatchGoodsReportRecord*>(row->GetRecord()) : nullptr;
    return record ? record->GetNumIid().GetValue() : 0;
  };
  auto visit = [&](int tab) {
    docked->GetTabCtrl().SetCurSel(tab);
    UiPumpFor(30);
  };
  {
    UiTestBoxAnswerer boxes(nullptr, "取消");
    Open(WM_GOODS_OPENDETAIL, a, GOODS_VIEW_ONSALE_FILTERED);
    visit(kTabProperties);
    visit(kTabWireless);
    visit(kTabBaseInfo);
    click(b);
    EXPECT_EQ(DockedTitle(), Stored(b, 8192).title);
    click(missing);
    EXPECT_EQ(DockedTitle(), CString(""));
    click(c);
    EXPECT_EQ(boxes.Texts().size(), 0u);
  }
  struct Case {
    const char* name;
    const char* button;
    LONGLONG shown;  // after the click on c
    bool stored;
  } cases[] = {
      {"stay", "取消", b, false},
      {"discard", "否", c, false},
      {"save", "是", c, true},
  };
  const CString before = Stored(b, 8192).title;
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    Open(WM_GOODS_OPENDETAIL, b, GOODS_VIEW_ONSALE_FILTERED);
    docked->GetBaseInfoPage()->SetDlgItemText(V::kTitle, before + "XYZ");
    {
      UiTestBoxAnswerer boxes(k.shown == b ? "detail_pane_walk_question" : nullptr, k.button);
      click(c);
      ASSERT_EQ(boxes.Texts().size(), 1u);
      EXPECT_NE(boxes.Texts()[0].find("是否保存对宝贝的修改"), std::string::npos) << boxes.Texts()[0];
    }
    EXPECT_EQ(Stored(b, 8192).title, k.stored ? before + "XYZ" : before);
    EXPECT_EQ(DockedTitle(), k.shown == b ? before + "XYZ" : Stored(c, 8192).title);
    if (k.shown == b) {
      EXPECT_EQ(focused(), b);
      // Back on its own row nothing walks away: no question, the edits stay.
      UiTestBoxAnswerer boxes(nullptr, "取消");
      click(b);
      EXPECT_EQ(boxes.Texts().size(), 0u);
      EXPECT_EQ(DockedTitle(), before + "XYZ");
    }
  }
  // The empty form of a new item, typed in, asks too.
  click(missing);
  docked->GetBaseInfoPage()->SetDlgItemText(V::kTitle, "新宝贝");
  UiTestBoxAnswerer boxes(nullptr, "否");
  click(a);
  EXPECT_EQ(boxes.Texts().size(), 1u);
  EXPECT_EQ(DockedTitle(), Stored(a, 8192).title);
}

// Whatever takes the pane asks about its changed fields first: the close of the frame that
// holds it and the desktop's session end. 取消 keeps the frame and the edits; 是 stores them
// and lets the close go on.
TEST_F(DockedTest, ClosingTheFrameOverChangedFieldsAsksFirst) {
  Watchdog dog;
  const LONGLONG key = 560000000150LL;
  Store(Dress(key, 8192));
  OpenFrame();
  ShowOnSaleFiltered(1);
  Open(WM_GOODS_OPENDETAIL, key, GOODS_VIEW_ONSALE_FILTERED);
  const CString before = Stored(key, 8192).title;
  docked->GetBaseInfoPage()->SetDlgItemText(V::kTitle, before + "XYZ");
  for (bool sessionEnd : {false, true}) {
    SCOPED_TRACE(sessionEnd ? "the session's end" : "the frame's close");
    UiTestBoxAnswerer boxes(nullptr, "取消");
    if (sessionEnd) EXPECT_FALSE(UiQueryEndSession());
    else frame->SendMessage(WM_CLOSE);
    ASSERT_EQ(boxes.Texts().size(), 1u);
    EXPECT_NE(boxes.Texts()[0].find("是否保存对宝贝的修改"), std::string::npos) << boxes.Texts()[0];
    EXPECT_TRUE(::IsWindow(frameHwnd));
    EXPECT_EQ(DockedTitle(), before + "XYZ");
  }
  UiTestBoxAnswerer boxes(nullptr, "是");
  frame->SendMessage(WM_CLOSE);
  EXPECT_EQ(boxes.Texts().size(), 1u);
  EXPECT_FALSE(::IsWindow(frameHwnd));
  EXPECT_EQ(Stored(key, 8192).title, before + "XYZ");
}

TEST_F(DockedTest, LayoutButtonsFloatAndDockThePane) {
  Watchdog dog;
  CGoodsInfo g = Dress(560000000110LL, 8192);
  Store(g);
  for (int i = 1; i < 6; ++i) Store(Dress(560000000110LL + i, 8192));
  OpenFrame();
  ShowOnSaleFiltered(6);
  CXTPDockingPane* pane = frame->GetDetailPane();
  ::SendMessage(docked->GetOperateBar()->GetSafeHwnd(), WM_COMMAND, MAKEWPARAM(Bar::kCenter, BN_CLICKED), 0);
  EXPECT_TRUE(pane->IsClosed());  // a closed pane stays closed
  Open(WM_GOODS_OPENDETAIL, 560000000110LL, 8192);
  UiPumpFor(300);
  UiTestSavePng(frameHwnd, "detail_pane_docked");
  ::SendMessage(docked->GetOperateBar()->GetSafeHwnd(), WM_COMMAND, MAKEWPARAM(Bar::kDock, BN_CLICKED), 0);
  EXPECT_FALSE(pane->IsFloating());
  ::SendMessage(docked->GetOperateBar()->GetSafeHwnd(), WM_COMMAND, MAKEWPARAM(Bar::kCenter, BN_CLICKED), 0);
  EXPECT_TRUE(pane->IsFloating());
  CRect r = pane->GetPaneRect();
  UiPumpFor(300);
  UiTestSavePng(docked->GetSafeHwnd(), "detail_pane_floating");
  EXPECT_EQ(r.Width() > 0, true);
  ::SendMessage(docked->GetOperateBar()->GetSafeHwnd(), WM_COMMAND, MAKEWPARAM(Bar::kFullScreen, BN_CLICKED), 0);
  EXPECT_TRUE(pane->IsFloating());
  ::SendMessage(docked->GetOperateBar()->GetSafeHwnd(), WM_COMMAND, MAKEWPARAM(Bar::kDock, BN_CLICKED), 0);
  EXPECT_FALSE(pane->IsFloating());
  EXPECT_FALSE(pane->IsClosed());
}

// A JPEG of the given size and colour, written through the picture layer.
void WriteJpeg(const CString& path, int w, int h, Gdiplus::Color color) {
  Gdiplus::Bitmap bitmap(w, h);
  Gdiplus::Graphics g(&bitmap);
  Gdiplus::SolidBrush brush(color);
  g.FillRectangle(&brush, 0, 0, w, h);
  Gdiplus::SolidBrush white(Gdiplus::Color(255, 255, 255, 255));
  g.FillRectangle(&white, w / 4, h / 5, w / 2, h / 8);
  Gdiplus::CLSID jpeg{};
  ASSERT_GE(Gdiplus::GetEncoderClsid(u"image/jpeg", &jpeg), 0);
  std::u16string wide(path.GetString(), path.GetString() + path.GetLength());  // an ASCII path
  ASSERT_EQ(bitmap.Save(wide.c_str(), &jpeg, nullptr), Gdiplus::Ok);
}

TEST_F(DockedTest, PicturesOfEachPage) {
  Watchdog dog;
  CGoodsInfo g = Dress(560000000120LL, 8192);
  g.list_time = GetFutureTimeString(3 * 86400);
  g.errormemo = "上传失败：宝贝标题包含违禁词“最”，请修改后重新上传";
  g.picfilepath = app->MakePicturePathByNumIid(8192, g.num_iid);
  g.wireless_desc = "<wapDesc><txt>春季新款碎花连衣裙，显瘦收腰</txt></wapDesc>";
  g.sku_num = 2;
  g.sku_properties = "1627207:28326;20509:28315,1627207:28320;20509:28315";
  g.sku_quantities = "20,30";
  g.sku_prices = "129.00,129.00";
  g.props = "20000:3271;20608:102;1627207:28326;1627207:28320;20509:28315";
  WriteJpeg(g.picfilepath, 400, 400, Gdiplus::Color(255, 214, 90, 120));
  Store(g);
  // Three main pictures and a colour picture on the pictures page.
  const Gdiplus::Color colours[] = {Gdiplus::Color(255, 214, 90, 120), Gdiplus::Color(255, 90, 150, 214),
                                    Gdiplus::Color(255, 120, 190, 100), Gdiplus::Color(255, 150, 40, 60)};
  for (int i = 0; i < 4; ++i) {
    CString file;
    file.Format("%spictures/image/560000000120_%s_%d.jpg", dir_.c_str(), i < 3 ? "img" : "prop", i + 1);
    WriteJpeg(file, 300, 300, colours[i]);
    CString sql;
    sql.Format(i < 3 ? "insert into itemimg(id,num_iid,filepath,position,pic_md5,url) values('%d','560000000120','%s',%d,'','');"
                     : "insert into itempropimg(id,num_iid,filepath,position,pic_md5,properties,url) "
                       "values('%d','560000000120','%s',%d,'','1627207:28326','');",
               i + 1, Base64EncodeString(file).GetString(), i < 3 ? i : 0);
    ASSERT_EQ(db.UserExecDML(sql), 1) << sql.GetString();
  }
  OpenWindow(1, &g);
  window->SetWindowText("商品详细信息(2026春季新款碎花连衣裙女中长款)");
  const char* const names[] = {"detail_base", "detail_properties", "detail_description",
                               "detail_preview", "detail_wireless", "detail_pictures"};
  for (int tab = 0; tab < 6; ++tab) {
    SelectTab(tab);
    UiPumpFor(tab == kTabPreview || tab == kTabDescription || tab == kTabWireless ? 1500 : 300);
    UiTestSavePng(window->GetSafeHwnd(), names[tab]);
  }
  EXPECT_EQ(window->GetTabCtrl().GetLoadedPages(), 0x3F);
  CGoodsInfo out = Collect();
  EXPECT_EQ(out.num, 50);
  EXPECT_EQ(out.seller_cids, CString(",12,34,"));
}

}  // namespace
}  // namespace goods_detail_docked_test
}  // namespace detailtest
