#pragma once
// What the item-list frame tests share: a fake application behind the item lists' and the
// store's host interfaces, a window standing in for the shop frame, the frame itself over a
// scratch user database, and helpers that show views, send the store's notices from a worker
// thread and wait for a report's rows.

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <map>
#include <thread>
#include <memory>
#include <string>
#include <vector>

#include "foundation/NotifyContext.h"
#include "foundation/XmlTree.h"
#include "itemlists/GoodsDetailPaneWnd.h"
#include "store/GoodsInfo.h"
#include "itemlists/GoodsFrame.h"
#include "itemlists/GoodsICONFrame.h"
#include "itemlists/GoodsICONView.h"
#include "itemlists/ScrollICONView.h"
#include "itemlists/GoodsReportCtrl.h"
#include "itemlists/GoodsReportFrame.h"
#include "itemlists/ItemListMessages.h"
#include "itemlists/ItemListsHost.h"
#include "itemlists/LocalGroupSelDlg.h"
#include "itemlists/tests/ReportFixture.h"
#include "platform/ui/UiApp.h"
#include "service/ServiceHost.h"
#include "tests/support/TestWaits.h"

namespace liststest {
// Each test file gets its own copy: the message maps below define functions, and the
// files of one test program are compiled in several batches.
namespace {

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

  // ---- item-list commands: each hand-over is recorded --------------------------------------
  struct Run {
    UINT command;
    int view;
    std::vector<LONGLONG> keys;
    std::string text;
  };
  static std::vector<LONGLONG> Values(const CArray<CGoodsNumIID>& keys) {
    std::vector<LONGLONG> out;
    for (INT_PTR i = 0; i < keys.GetSize(); ++i) out.push_back(keys[i].GetValue());
    return out;
  }
  int SpecialImageOperate() const override { return special; }
  int IsOnline() const override { return online; }
  int RunListCommand(UINT command, int view, const CArray<CGoodsNumIID>& keys, const char* text, CWnd*) override {
    runs.push_back({command, view, Values(keys), text ? text : ""});
    return 1;
  }
  int StartBatchOutputTask(int view, const CArray<CGoodsNumIID>& keys, const char* title, DWORD kind) override {
    runs.push_back({kind, view, Values(keys), title});
    return 1;
  }
  // The pane refuses while refuseRows is set; a granted row's context is kept to be freed.
  CNotifyContext* AddDownloadTask(const char* name, DWORD type) override {
    rows.push_back({name, type});
    if (refuseRows) return nullptr;
    contexts.push_back(std::make_unique<CNotifyContext>());
    return contexts.back().get();
  }
  int DownloadSelectedItems(const CArray<CGoodsNumIID>& keys, int view, int force, CNotifyContext*) override {
    runs.push_back({UINT(force), view, Values(keys), "download"});
    return 1;
  }
  int DelistAllOnsale(CNotifyContext* c) override {
    runs.push_back({0, 0, {}, "delist all " + std::to_string(c->m_bEnabled)});
    return 1;
  }
  int ListAllInventory(CNotifyContext* c) override {
    runs.push_back({0, 0, {}, "list all " + std::to_string(c->m_bEnabled)});
    return 1;
  }
  // Scores from the map (60 otherwise); a group naming failingId fails.
  DWORD GetItemDiagnoseList(const char* ids, HANDLE, tag_XMLElement** reply) override {
    diagnosed.push_back(ids);
    std::string xml = "<item_diagnose_list_get_response><result>";
    std::string list = std::string(ids) + ",";
    for (size_t from = 0, comma; (comma = list.find(',', from)) != std::string::npos; from = comma + 1) {
      std::string id = list.substr(from, comma - from);
      if (id == failingId) return 15;
      int score = scores.count(id) ? scores[id] : 60;
      xml += "<item_diagnose_dto><item_id>" + id + "</item_id><quality_score>" + std::to_string(score) +
             "</quality_score></item_diagnose_dto>";
    }
    xml += "</result></item_diagnose_list_get_response>";
    *reply = XML2Tree(xml.c_str(), int(xml.size()), 1);
    return 0;
  }
  void LoadLocalGroupTree(CTreeCtrl* tree, HTREEITEM parent) override {
    tree->SetItemData(tree->InsertItem("春季新品", parent), 77);
  }
  CString LookupCategoryName(DWORD cid) override { return cid == 50010850 ? "连衣裙" : ""; }
  INT_PTR RunAntiTheftDialog(CWnd*, CAntiTheftChoice& choice) override {
    choice = antiTheft;
    return IDOK;
  }
  INT_PTR RunItemSourceDlg(CWnd*, CItemSourceInfo& s) override {
    ++sourceDialogs;
    if (sourceAnswer == IDOK) s = source;
    return sourceAnswer;
  }

  int online = 1;
  int special = 0;
  std::vector<Run> runs;
  std::vector<std::pair<std::string, DWORD>> rows;
  bool refuseRows = false;
  std::vector<std::unique_ptr<CNotifyContext>> contexts;
  std::vector<std::string> diagnosed;
  std::map<std::string, int> scores;
  std::string failingId;
  CAntiTheftChoice antiTheft;
  INT_PTR sourceAnswer = IDCANCEL;
  CItemSourceInfo source;
  int sourceDialogs = 0;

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

// The command that shows each view's report.
UINT CommandOf(int view) {
  switch (view) {
    case 1: return 32859;
    case 8: return 32885;
    case 4080: return 32851;
    case 128: return 32854;
    case 256: return 32855;
    case 512: return 32856;
    case 1024: return 32857;
    case 2048: return 32858;
    case 8192: return 32860;
    case 0x4000: return 32883;
    default: return 32922;
  }
}

// Runs the call on a thread of its own, as the store's writers do, and waits for it.
template <class Call>
void OnWorker(Call call) {
  std::atomic<bool> done{false};
  std::thread worker([&] {
    call();
    done = true;
  });
  // The GUI thread keeps handling the messages the worker sends.
  UiPumpUntil([&] { return done.load(); }, kEventWaitMs);
  worker.join();
}

// The seller's account as the service names it: the folder the item picture folders lie in.
class AccountHost : public IServiceHost {
 public:
  CString SellerNick() const override { return "seller"; }
  CString SellerUserId() const override { return ""; }
  CString ShopType() const override { return "C"; }
  CString UserDataDir() const override { return dir.c_str(); }
  CWnd* MainFrame() const override { return nullptr; }
  bool IsExiting() const override { return false; }
  CString VerificationPageHost() const override { return ""; }
  CString AuthorizePageAddress() const override { return ""; }
  CString ContainerAddress() const override { return ""; }
  std::string dir;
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
    account.dir = items.dir.string();
    SetServiceHost(&account);
  }
  void TearDown() override {
    if (frame && ::IsWindow(frame->GetSafeHwnd())) frame->DestroyWindow();
    frame = nullptr;
    if (shop.m_hWnd) shop.DestroyWindow();
    SetServiceHost(nullptr);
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
  // The view's report shown through its command (titled by its number) and read to the end.
  CGoodsReportCtrl* ShowView(int view) {
    CString title;
    title.Format("视图%d", view);
    return Show(CommandOf(view), title, view);
  }
  void SendFromWorker(UINT message, WPARAM w, LPARAM l) {
    HWND target = frame->GetSafeHwnd();
    OnWorker([&] { ::SendMessage(target, message, w, l); });
  }
  // Rows are rebuilt once a burst is over: wait for that.
  void Settle() { UiPumpUntil([&] { return !reports->IsRepopulationPending(); }, kEventWaitMs); }
  // Waits until the report holds every row its query reads and its progress bar is gone; an
  // empty result once the worker has said so (the reload said "loading" first). Rows an earlier
  // load left look the same: a test that reads as many rows again waits for what tells them
  // apart.
  bool WaitLoaded(CGoodsReportCtrl* r) {
    int n = items.db.UserGetTable(r->GetQuery()).NumRows();
    return UiPumpUntil([&] {
      if (r->GetRows()->GetCount() != n || r->GetProgressCtrl()->IsWindowVisible()) return false;
      return n > 0 || r->GetQuery().IsEmpty() || CString(r->GetPaintManager()->m_strNoItems) == "没有找到符合条件的订单";
    }, kEventWaitMs);
  }
  // Waits until the report's loader has run every job queued before: it runs them in order,
  // and a job of a kind it does not know only gives the report the text of an empty one.
  bool WaitLoaderDone(CGoodsReportCtrl* r) {
    constexpr ULONG_PTR kMarkerJob = 0x7E57;
    r->SetStatusText(1);
    r->PostWork(kMarkerJob, 0, nullptr);
    return UiPumpUntil([&] { return CString(r->GetPaintManager()->m_strNoItems) == "空白表格"; }, kEventWaitMs);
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
  AccountHost account;
  ShopWindow shop;
  CGoodsFrame* frame = nullptr;
  CGoodsReportFrame* reports = nullptr;
};

}  // namespace
}  // namespace liststest
