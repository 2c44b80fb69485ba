#pragma once
// What the batch tools' tests share: the item lists' answers (the item picker scripted, the
// output tasks started), the batch host's main-picture tasks and picture files, online items
// stored with their categories and titles, and a tool dialog made modeless over the main
// window, listed by its timer and driven by button clicks, with its worker waited for while
// the test's thread serves the messages the worker sends.
#include "batch/tests/BatchFrameFixture.h"

#include <chrono>
#include <thread>

#include "foundation/FileUtil.h"
#include "itemlists/ItemListsHost.h"
#include "platform/user/WinUser.h"

namespace batchtest {
namespace {

constexpr int kOnline = 8192;

struct PickerAsk {
  std::string sql, caption;
};
struct OutputTask {
  std::string title;
  DWORD kind;
};

class ToolListsHost : public IItemListsHost {
 public:
  int NewLocalItemId() override { return 1; }
  CString MakePicturePathByNumIid(int state, const CGoodsNumIID& id) const override {
    return store ? store->MakePicturePath(state, id.ToString()) : CString();
  }
  void CopyItemPictures(const char*, int, const char*, int) override {}
  void CopyItemPropPictures(const char*, int, const char*, int) override {}
  CString ListsShopId() const override { return "1"; }
  CString ListsSellerType() const override { return "C"; }
  CString ItemPageBase() const override { return "https://item.example.com"; }
  CString EditPageBase() const override { return "https://edit.example.com"; }
  int OpenWebPage(const char*) override { return 0; }
  BOOL PutTextOnClipboard(HWND, const char*) override { return FALSE; }
  void OpenDescPictureMover(CGoodsNumIID, int, CWnd*) override {}
  HWND ShopFrameWnd() const override { return nullptr; }
  // The next answers of the picker, one list of items each; none left: cancelled.
  int SelectGoods(CWnd*, const char* sql, const char* caption, CArray<CGoodsNumIID>& chosen) override {
    asks.push_back({sql, caption});
    if (picks.empty()) return 0;
    for (LONGLONG id : picks.front()) chosen.Add(id);
    picks.erase(picks.begin());
    return 1;
  }
  int StartBatchOutputTask(int, const CArray<CGoodsNumIID>&, const char* title, DWORD kind) override {
    outputs.push_back({title, kind});
    return 0;
  }
  const BatchStoreHost* store = nullptr;  // the picture names' account folder
  std::vector<std::vector<LONGLONG>> picks;
  std::vector<PickerAsk> asks;
  std::vector<OutputTask> outputs;
};

struct MainImageTask {
  int itemState;
  std::vector<LONGLONG> keys;
  int selector;
};

class ToolBatchHost : public BatchTestHost {
 public:
  int StartMainImageTask(int itemState, const CArray<CGoodsNumIID>& keys, int selector) override {
    MainImageTask task{itemState, {}, selector};
    for (INT_PTR i = 0; i < keys.GetSize(); ++i) task.keys.push_back(keys[i].GetValue());
    tasks.push_back(task);
    return 0;
  }
  // The item's picture files as the application names them, in the store's account folder.
  CString MakePropPicturePath(int state, const char* numIid, int kind, const char* value) override {
    return store ? ItemRowPicturePath(store->accountDir, state, numIid, kind, value) : CString();
  }
  const BatchStoreHost* store = nullptr;
  CString folder;  // the online items' picture folder
  std::vector<MainImageTask> tasks;
};

class BatchToolTest : public BatchFrameTest {
 protected:
  void SetUp() override {
    BatchFrameTest::SetUp();
    tools.main = &main;
    tools.store = &store;
    lists.store = &store;
    CreateDirectoryIfMissing(store.accountDir);
    tools.folder = ItemPictureFolder(store.accountDir, kOnline);
    CreateDirectoryIfMissing(tools.folder);
    SetBatchHost(&tools);
    SetItemListsHost(&lists);
  }
  void TearDown() override {
    SetItemListsHost(nullptr);
    BatchFrameTest::TearDown();
  }

 public:
  // An online item of the shop with its category and title.
  void StoreOnline(int i, const char* cid, const char* title = nullptr) {
    CGoodsInfo g = liststest::ShopItem(i, kOnline);
    g.cid = cid;
    if (title) g.title = title;
    ASSERT_GE(db.UserExecDML(db.InsertItem(&g)), 0);
  }
  // Opens the dialog modeless over the main window and lets its timer list the rows.
  template <class Dialog>
  void OpenTool(Dialog& dialog, UINT templateId) {
    ASSERT_TRUE(dialog.Create(templateId, &main));
    ::SendMessage(dialog.m_hWnd, WM_TIMER, 4660, 0);
  }
  static void Click(CWnd& dialog, int id) {
    ::SendMessage(dialog.m_hWnd, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), LPARAM(::GetDlgItem(dialog.m_hWnd, id)));
  }
  // Serves this thread's messages until the condition holds (at most the tests' wait for an
  // event).
  static bool PumpUntil(const std::function<bool()>& done) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kEventWaitMs);
    while (std::chrono::steady_clock::now() < end) {
      MSG msg;
      while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessage(&msg);
      }
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
  }
  static std::string Text(CWnd& dialog, int id) {
    CString text;
    dialog.GetDlgItemText(id, text);
    return text.GetString();
  }
  std::vector<std::vector<std::string>> Rows(const char* sql) {
    std::vector<std::vector<std::string>> out;
    CppSQLite3Table t = db.UserGetTable(sql);
    for (int r = 0; r < t.NumRows(); ++r) {
      t.SetRow(r);
      std::vector<std::string> row;
      for (int c = 0; c < t.NumFields(); ++c) row.push_back(t.GetStringField(c, ""));
      out.push_back(row);
    }
    return out;
  }

  ToolBatchHost tools;
  ToolListsHost lists;
};

}  // namespace
}  // namespace batchtest
