#pragma once
// What the batch editor's tests share: the application as batch editing and the store see it
// (a main window that owns the editors, a goods frame that counts its reload messages, the
// item detail windows asked for, a message pump a test can step into), an in-memory user
// database with items of a shop, and an editor opened over them and driven by the messages a
// seller's actions send: the load timer, the bar's buttons, the report's notifications and the
// context menu's commands.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "batch/BatchHost.h"
#include "batch/BatchUpdateGoodsFrame.h"
#include "batch/BatchUpdateGoodsOperateWnd.h"
#include "batch/tests/PumpingBatchHost.h"
#include "foundation/tests/ScratchProgramDir.h"
#include "itemlists/GoodsReportCtrl.h"
#include "itemlists/tests/ShopItems.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/UiApp.h"
#include "platform/ui/UiTesting.h"
#include "service/ServiceHost.h"
#include "store/ItemPicturePath.h"
#include "store/LocalDB.h"
#include "store/StoreHost.h"
#include "tests/support/TestWaits.h"

namespace batchtest {
// Each test file gets its own copy: the message maps below define functions, and the files
// of one test program are compiled in several batches.
namespace {

constexpr int kBand = 1;  // the local items
constexpr UINT kReloadLists = 0x3337;

// The goods frame's stand-in: it keeps the bands it was told to reload.
class ReloadWindow : public CFrameWnd {
 public:
  std::vector<WPARAM> reloads;
  LRESULT OnReload(WPARAM band, LPARAM) {
    reloads.push_back(band);
    return 0;
  }
  void PostNcDestroy() override {}
  DECLARE_MESSAGE_MAP()
};
inline BEGIN_MESSAGE_MAP(ReloadWindow, CFrameWnd)
  ON_MESSAGE(kReloadLists, OnReload)
END_MESSAGE_MAP()

// The main window: kept by the test, never deleting itself.
class MainWindow : public CFrameWnd {
 public:
  void PostNcDestroy() override {}
};

// An item detail window asked for.
struct DetailAsk {
  std::string title, itemTitle, itemPrice;
  HWND owner;
  int mode;
};

class BatchTestHost : public PumpingBatchHost {
 public:
  CWnd* GetMainWnd() const override { return main; }
  void OpenGoodsDetailFrame(const char* title, const CGoodsInfo* item, CWnd* owner, int mode) override {
    details.push_back({title, item->title.GetString(), item->price.GetString(), owner ? owner->m_hWnd : nullptr, mode});
  }
  CWnd* main = nullptr;
  std::vector<DetailAsk> details;
};

// The store names an item's main picture in the account folder as the application does; the
// item lists' and the batch host's picture names in the tools' fixture come from this folder
// too, as in the program, where all of them name one file per item.
class BatchStoreHost : public IStoreHost {
 public:
  bool IsExiting() const override { return false; }
  HWND GetGoodsFrameWnd() const override { return goodsFrame; }
  CString MakePicturePath(int state, const char* numIid) const override {
    return ItemMainPicturePath(accountDir, state, numIid);
  }
  CString GetShopType() const override { return "C"; }
  HWND goodsFrame = nullptr;
  CString accountDir;  // empty: no picture has a name
};

// The seller's account as the application names it to the service: the folder the program's
// picture folders lie in, the store's account folder.
class BatchServiceHost : public IServiceHost {
 public:
  CString SellerNick() const override { return "seller"; }
  CString SellerUserId() const override { return ""; }
  CString ShopType() const override { return "C"; }
  CString UserDataDir() const override { return accountDir; }
  CWnd* MainFrame() const override { return nullptr; }
  bool IsExiting() const override { return false; }
  CString VerificationPageHost() const override { return ""; }
  CString AuthorizePageAddress() const override { return ""; }
  CString ContainerAddress() const override { return ""; }
  CString accountDir;
};

// A box shown: its caption, text and type.
struct ShownBox {
  std::string caption, text;
  UINT type;
};

class BatchFrameTest : public ScratchProgramDirTest {
 protected:
  BatchFrameTest() : ScratchProgramDirTest("merchora_batch_") {}
  static void SetUpTestSuite() { UiTestInitialize(); }
  void SetUp() override {
    ScratchProgramDirTest::SetUp();
    ASSERT_EQ(1, db.OpenUserDB(":memory:"));
    SetStoreLocalDB(&db);
    ASSERT_TRUE(main.Create(nullptr, "Merchora", WS_OVERLAPPEDWINDOW, CRect(0, 0, 1000, 700)));
    ASSERT_TRUE(goodsFrame.Create(nullptr, "goods", WS_OVERLAPPEDWINDOW, CRect(0, 0, 300, 200)));
    host.main = &main;
    store.goodsFrame = goodsFrame.m_hWnd;
    store.accountDir = (dir_ + "account").c_str();
    accountHost.accountDir = store.accountDir;
    SetServiceHost(&accountHost);
    previousStore = GetStoreHost();
    SetStoreHost(&store);
    SetBatchHost(&host);
    UiSetMessageBoxHook([this](HWND, const CString& text, const CString& caption, UINT type) {
      boxes.push_back({caption.GetString(), text.GetString(), type});
      return answer ? answer : MessageBoxDefaultAnswer(type);
    });
  }
  void TearDown() override {
    UiSetMessageBoxHook(nullptr);
    UiSetPopupMenuHook(nullptr);
    host.beforePump = nullptr;
    if (IsOpen()) {
      // Whatever it holds is discarded without a question.
      UiSetMessageBoxHook([](HWND, const CString&, const CString&, UINT) { return IDYES; });
      frame->DestroyWindow();
      UiSetMessageBoxHook(nullptr);
    }
    if (::IsWindow(goodsFrame.m_hWnd)) goodsFrame.DestroyWindow();
    if (::IsWindow(main.m_hWnd)) main.DestroyWindow();
    SetBatchHost(nullptr);
    SetServiceHost(nullptr);
    SetStoreHost(previousStore);
    SetStoreLocalDB(nullptr);
    db.CloseUserDB();
    ScratchProgramDirTest::TearDown();
  }

 public:
  // Items 0 .. count - 1 of the shop, stored in the band's table.
  void StoreShopItems(int count, int first = 0) {
    CString batch = "begin transaction;";
    for (int i = first; i < first + count; ++i) {
      CGoodsInfo g = liststest::ShopItem(i, kBand);
      batch += db.InsertItem(&g) + ";";
    }
    batch += "commit;";
    ASSERT_GE(db.UserExecDML(batch), 0);
  }
  static LONGLONG Key(int i) { return liststest::ShopItem(i).num_iid.GetValue(); }
  CGoodsInfo Stored(LONGLONG numIid) {
    CGoodsInfo g;
    EXPECT_EQ(1, db.GetItem(numIid, kBand, &g)) << numIid;
    return g;
  }
  // Opens an editor over the numbers and loads them as the timer would.
  CBatchUpdateGoodsFrame* Open(const std::vector<LONGLONG>& ids) {
    CArray<CGoodsNumIID> keys;
    for (LONGLONG id : ids) keys.Add(id);
    frame = OpenBatchUpdateGoodsFrame(keys, kBand);
    frameHwnd = frame ? frame->m_hWnd : nullptr;
    if (frame) ::SendMessage(frameHwnd, WM_TIMER, CBatchUpdateGoodsFrame::kLoadTimer, 0);
    return frame;
  }
  BOOL IsOpen() const { return frameHwnd && ::IsWindow(frameHwnd); }
  // The bar's button, as its click reaches the bar.
  void Click(UINT button) {
    CBatchUpdateGoodsOperateWnd* bar = frame->GetOperateWnd();
    ASSERT_NE(bar, nullptr);
    HWND control = ::GetDlgItem(bar->m_hWnd, static_cast<int>(button));
    ::SendMessage(bar->m_hWnd, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), reinterpret_cast<LPARAM>(control));
  }
  void Command(UINT id) { ::SendMessage(frameHwnd, WM_COMMAND, id, 0); }
  CXTPReportRow* RowOf(LONGLONG numIid) {
    CXTPReportRows* rows = frame->GetReport()->GetRows();
    for (int i = 0; i < rows->GetCount(); ++i) {
      auto* row = dynamic_cast<CBatchGoodsReportRecord*>(rows->GetAt(i)->GetRecord());
      if (row && row->GetNumIid() == numIid) return rows->GetAt(i);
    }
    return nullptr;
  }
  void Select(LONGLONG numIid) {
    CXTPReportRow* row = RowOf(numIid);
    ASSERT_NE(row, nullptr) << numIid;
    frame->GetReport()->SetFocusedRow(row);
  }
  // The report's notification about a row (NULL: below the rows); the frame's answer.
  LRESULT Notify(int code, CXTPReportRow* row, POINT at = POINT{40, 40}) {
    XTP_NM_REPORTRECORDITEM nm{};
    nm.hdr.hwndFrom = frame->GetReport()->m_hWnd;
    nm.hdr.idFrom = AFX_IDW_PANE_FIRST;
    nm.hdr.code = static_cast<UINT>(code);
    nm.pRow = row;
    nm.pItem = row && row->GetRecord() ? row->GetRecord()->GetItem(1) : nullptr;
    nm.pt = at;
    return ::SendMessage(frameHwnd, WM_NOTIFY, AFX_IDW_PANE_FIRST, reinterpret_cast<LPARAM>(&nm));
  }
  int RowCount() { return frame->GetReport()->GetRows()->GetCount(); }
  // The captions of the editor's tabs in order.
  std::vector<std::string> TabCaptions() {
    std::vector<std::string> captions;
    CXTPTabControl& tabs = frame->GetTabCtrl();
    for (int i = 0; i < tabs.GetItemCount(); ++i) captions.push_back(tabs.GetItem(i)->GetCaption().GetString());
    return captions;
  }
  // The window of the tab with the caption, NULL without one.
  CWnd* TabWindow(const char* caption) {
    CXTPTabControl& tabs = frame->GetTabCtrl();
    for (int i = 0; i < tabs.GetItemCount(); ++i)
      if (tabs.GetItem(i)->GetCaption() == caption) return reinterpret_cast<CWnd*>(tabs.GetItem(i)->GetData());
    return nullptr;
  }
  std::string BoxTexts() {
    std::string all;
    for (const ShownBox& b : boxes) all += (all.empty() ? "" : "|") + b.text;
    return all;
  }

  CLocalDB db;
  MainWindow main;
  ReloadWindow goodsFrame;
  BatchTestHost host;
  BatchStoreHost store;
  BatchServiceHost accountHost;
  IStoreHost* previousStore = nullptr;
  CBatchUpdateGoodsFrame* frame = nullptr;
  HWND frameHwnd = nullptr;
  std::vector<ShownBox> boxes;
  // The answer to every box; 0: the box's default button, as a seller who presses Enter.
  int answer = 0;
};

// Callbacks of the kind the editing views hand the frame.
inline BOOL MarkTitle(CGoodsInfo* goods, void* view) {
  goods->title += static_cast<const char*>(view);
  return TRUE;
}
inline BOOL ChangeNothing(CGoodsInfo*, void*) { return FALSE; }

}  // namespace
}  // namespace batchtest
