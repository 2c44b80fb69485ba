#pragma once
// What the item-list frame tests share: a fake application behind the item lists' and the
// store's host interfaces, a window standing in for the shop frame, the frame itself over a
// scratch user database, and helpers that wait for a report's rows.

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>
#include <vector>

#include "itemlists/GoodsDetailPaneWnd.h"
#include "itemlists/GoodsFrame.h"
#include "itemlists/GoodsICONFrame.h"
#include "itemlists/GoodsICONView.h"
#include "itemlists/ScrollICONView.h"
#include "itemlists/GoodsReportCtrl.h"
#include "itemlists/GoodsReportFrame.h"
#include "itemlists/ItemListMessages.h"
#include "itemlists/ItemListsHost.h"
#include "itemlists/tests/ReportFixture.h"
#include "platform/ui/UiApp.h"

namespace liststest {

// The shop frame's stand-in: it keeps the navigation items the report tabs name.
class ShopWindow : public CFrameWnd {
 public:
  std::vector<WPARAM> shortcuts;
  LRESULT OnSelectShortcut(WPARAM w, LPARAM) {
    shortcuts.push_back(w);
    return 0;
  }
  void PostNcDestroy() override {}
  DECLARE_MESSAGE_MAP()
};
inline BEGIN_MESSAGE_MAP(ShopWindow, CFrameWnd)
  ON_MESSAGE(WM_GOODS_SELECT_SHORTCUT, OnSelectShortcut)
END_MESSAGE_MAP()

// The application as the item lists and the store see it.
class FakeApp : public IItemListsHost, public IStoreHost {
 public:
  explicit FakeApp(std::string pictureDir) : pictures(std::move(pictureDir)) {}
  int NewLocalItemId() override { return ++counter; }
  CString MakePicturePathByNumIid(int itemState, const CGoodsNumIID& numIid) const override {
    CString path;
    path.Format("%s/%s/%lld_0.jpg", pictures.c_str(), itemState <= 15 ? "local_image" : "image",
                static_cast<long long>(numIid.GetValue()));
    return path;
  }
  void CopyItemPictures(const char* s, int ss, const char* t, int ts) override {
    pictureCopies.push_back(std::string(s) + ">" + t + ":" + std::to_string(ss) + ">" + std::to_string(ts));
  }
  void CopyItemPropPictures(const char* s, int ss, const char* t, int ts) override {
    propCopies.push_back(std::string(s) + ">" + t + ":" + std::to_string(ss) + ">" + std::to_string(ts));
  }
  int RowLimit() const override { return rowLimit; }
  int ListUploadErrorsAsViolations() const override { return uploadErrorsAsViolations; }
  CString ListsShopId() const override { return "57300123"; }
  CString ListsSellerType() const override { return sellerType; }
  CString ItemPageBase() const override { return "https://item.example.com"; }
  CString EditPageBase() const override { return "https://upload.example.com"; }
  int OpenWebPage(const char* address) override {
    opened.push_back(address);
    return 33;
  }
  BOOL PutTextOnClipboard(HWND, const char* text) override {
    clipboard.push_back(text);
    return TRUE;
  }
  void OpenDescPictureMover(CGoodsNumIID numIid, int view, CWnd*) override { movers.push_back({numIid, view}); }
  HWND ShopFrameWnd() const override { return shop; }
  // IStoreHost
  bool IsExiting() const override { return false; }
  HWND GetGoodsFrameWnd() const override { return goodsFrame; }
  CString MakePicturePath(int itemState, const char* numIid) const override {
    CGoodsNumIID key;
    key.SetFromString(numIid);
    return MakePicturePathByNumIid(itemState, key);
  }
  CString GetShopType() const override { return sellerType; }
  // The detail pane's window, when a test gives one.
  IGoodsDetailPaneWnd* CreateGoodsDetailWindow() override { return makeDetail ? makeDetail() : nullptr; }
  void FillPostageCombo(CComboBox* combo) override { combo->AddString("江浙沪包邮"); }

  std::function<IGoodsDetailPaneWnd*()> makeDetail;
  std::string pictures;
  std::atomic<int> counter{7000};
  int rowLimit = 90000;
  int uploadErrorsAsViolations = 0;
  CString sellerType = "C";
  std::vector<std::string> pictureCopies, propCopies, opened, clipboard;
  std::vector<std::pair<LONGLONG, int>> movers;
  HWND shop = nullptr;
  HWND goodsFrame = nullptr;
};

// An item-list frame of 1000 x 700 over a scratch database, with the shop window beside it.
class GoodsFrameFixture : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { UiTestInitialize(); }
  void SetUp() override {
    std::filesystem::create_directories(items.dir / "local_image");
    std::filesystem::create_directories(items.dir / "image");
    ASSERT_TRUE(shop.Create(nullptr, "店铺", WS_OVERLAPPEDWINDOW, CRect(0, 0, 300, 200)));
    app.shop = shop.GetSafeHwnd();
    SetItemListsHost(&app);
    SetStoreHost(&app);
  }
  void TearDown() override {
    if (frame && ::IsWindow(frame->GetSafeHwnd())) frame->DestroyWindow();
    frame = nullptr;
    if (shop.m_hWnd) shop.DestroyWindow();
    SetStoreHost(nullptr);
    SetItemListsHost(nullptr);
  }
  void OpenFrame() {
    frame = static_cast<CGoodsFrame*>(CGoodsFrame::CreateObject());
    ASSERT_TRUE(frame->Create(nullptr, "宝贝列表", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 1000, 700)));
    app.goodsFrame = frame->GetSafeHwnd();
    reports = frame->GetReportFrame();
  }
  // The report of a view, shown through its command and read to the end.
  CGoodsReportCtrl* Show(UINT command, const char* title, int view) {
    frame->ShowView(command, title);
    CGoodsReportCtrl* r = reports->GetReportOfView(view);
    EXPECT_TRUE(WaitLoaded(r));
    return r;
  }
  // Waits until the report holds every row its query reads and its progress bar is gone.
  bool WaitLoaded(CGoodsReportCtrl* r) {
    int n = items.db.UserGetTable(r->GetQuery()).NumRows();
    bool done = UiPumpUntil([&] { return r->GetRows()->GetCount() == n && !r->GetProgressCtrl()->IsWindowVisible(); },
                            20000);
    UiPumpUntil([] { return false; }, 50);  // the checks the worker applies after the rows
    return done;
  }
  // How many rows of the report carry the key.
  static int Rows(CGoodsReportCtrl* r, LONGLONG key) {
    int n = 0;
    CXTPReportRecords* records = r->GetRecords();
    for (int i = 0; i < records->GetCount(); ++i) {
      auto* row = dynamic_cast<CBatchGoodsReportRecord*>(records->GetAt(i));
      if (row && row->GetNumIid().GetValue() == key) ++n;
    }
    return n;
  }
  static CString Cell(CGoodsReportCtrl* r, LONGLONG key, int column) {
    CBatchGoodsReportRecord* row = r->FindRecord(key);
    return row ? row->GetTextCell(column)->GetCaption(nullptr) : CString("<none>");
  }
  // Shown rows (after the repopulation) that carry the key.
  static int ShownRows(CGoodsReportCtrl* r, LONGLONG key) {
    int n = 0;
    for (int i = 0; i < r->GetRows()->GetCount(); ++i) {
      auto* row = dynamic_cast<CBatchGoodsReportRecord*>(r->GetRows()->GetAt(i)->GetRecord());
      if (row && row->GetNumIid().GetValue() == key) ++n;
    }
    return n;
  }

  ScratchItems items;
  FakeApp app{items.dir.string()};
  ShopWindow shop;
  CGoodsFrame* frame = nullptr;
  CGoodsReportFrame* reports = nullptr;
};

}  // namespace liststest
