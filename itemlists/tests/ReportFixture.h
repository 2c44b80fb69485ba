#pragma once
// What the item-report tests share: a frame holding one goods report on the GUI thread, item
// records of a realistic shop, and a scratch user database the report loads from.

#include <gtest/gtest.h>
#include <unistd.h>

#include <QtWidgets/QTreeView>

#include <filesystem>
#include <string>
#include <vector>

#include "itemlists/GoodsReportCtrl.h"
#include "itemlists/ItemListMessages.h"
#include "itemlists/ReportFields.h"
#include "itemlists/tests/ShopItems.h"
#include "platform/base/FileApi.h"
#include "platform/ui/Face.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/UiApp.h"
#include "platform/ui/UiTesting.h"
#include "store/GoodsInfo.h"
#include "store/LocalDB.h"
#include "store/StoreHost.h"
#include "tests/support/TestWaits.h"

namespace liststest {
// Each test file gets its own copy: the message maps below define functions, and the
// files of one test program are compiled in several batches.
namespace {

// Waits until the window's thread has handled all that was posted to the window: the input
// its face turned a click into, and what the face posted after it.
inline void WaitPostedHandled(HWND hwnd) {
  UiPumpUntil([hwnd] {
    MSG msg;
    return !::PeekMessage(&msg, hwnd, 0, 0, PM_NOREMOVE);
  }, kEventWaitMs);
}

// The frame the report lives in; it keeps the item notices it receives.
class ReportHost : public CFrameWnd {
 public:
  std::vector<std::pair<UINT, LONGLONG>> notices;
  std::vector<LPARAM> noticeViews;
  int commands59393 = 0;
  LRESULT OnItemNotice(UINT message, WPARAM wParam, LPARAM lParam) {
    notices.push_back({message, reinterpret_cast<CGoodsNumIID*>(wParam)->GetValue()});
    noticeViews.push_back(lParam);
    return 0;
  }
  LRESULT OnFocusItem(WPARAM w, LPARAM l) { return OnItemNotice(WM_GOODS_FOCUSITEM, w, l); }
  LRESULT OnOpenDetail(WPARAM w, LPARAM l) { return OnItemNotice(WM_GOODS_OPENDETAIL, w, l); }
  void On59393() { ++commands59393; }
  void PostNcDestroy() override {}
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(ReportHost, CFrameWnd)
  ON_MESSAGE(WM_GOODS_FOCUSITEM, OnFocusItem)
  ON_MESSAGE(WM_GOODS_OPENDETAIL, OnOpenDetail)
  ON_COMMAND(ID_REPORT_CONSUMED, On59393)
END_MESSAGE_MAP()

// A user database in a scratch folder, registered as the store's, holding the given items.
class ScratchItems {
 public:
  ScratchItems() {
    dir = std::filesystem::temp_directory_path() / ("lists_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    EXPECT_TRUE(db.OpenUserDB((dir / "user.db").string().c_str()));
    SetStoreLocalDB(&db);
  }
  ~ScratchItems() {
    SetStoreLocalDB(nullptr);
    db.CloseUserDB();
    std::filesystem::remove_all(dir);
  }
  void Insert(std::vector<CGoodsInfo> items) {
    CString batch = "begin transaction;";
    for (CGoodsInfo& g : items) batch += db.InsertItem(&g) + ";";
    batch += "commit;";
    EXPECT_GE(db.UserExecDML(batch), 0);
  }
  std::filesystem::path dir;
  CLocalDB db;
};

// A frame of 900 x 600 with the report of a view filling it, shown.
class ReportFixture : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { UiTestInitialize(); }
  void MakeReport(CGoodsReportCtrl& r, int view = 1, int checkColumn = 1, int local = 1) {
    ASSERT_TRUE(host.Create(nullptr, "宝贝列表", WS_OVERLAPPEDWINDOW, CRect(0, 0, 900, 600)));
    CRect client;
    host.GetClientRect(&client);
    ASSERT_TRUE(r.Create(WS_CHILD | WS_VISIBLE, client, &host, 100));
    int count = 0;
    const int* columns = DefaultReportColumns(view, &count);
    r.SetLocalView(local);
    r.SetNotifyWnd(&host);
    r.InitView(view, columns, count, checkColumn);
    host.ShowWindow(SW_SHOW);
    report = &r;
  }
  void TearDown() override {
    if (host.m_hWnd) host.DestroyWindow();
  }
  // Waits until the report's face shows the report's rows, so that real input finds them.
  bool WaitFaceShowsRows() {
    return UiPumpUntil([&] {
      UiFlushFaceCalls();
      UiRef window = UiFind(report->m_hWnd);
      auto* view = window ? qobject_cast<QTreeView*>(window->face.data()) : nullptr;
      return view && view->isVisible() && view->model()->rowCount() == report->GetRows()->GetCount();
    }, kEventWaitMs);
  }
  // Keys of the rows shown (group rows as 0), in order.
  std::vector<LONGLONG> ShownKeys() {
    std::vector<LONGLONG> keys;
    for (int i = 0; i < report->GetRows()->GetCount(); ++i) {
      auto* row = dynamic_cast<CBatchGoodsReportRecord*>(report->GetRows()->GetAt(i)->GetRecord());
      keys.push_back(row ? row->GetNumIid().GetValue() : 0);
    }
    return keys;
  }
  ReportHost host;
  CGoodsReportCtrl* report = nullptr;
};

}  // namespace
}  // namespace liststest
