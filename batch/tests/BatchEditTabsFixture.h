#pragma once
// What the tests of the batch editor's field and description tabs share: the application as
// those tabs see it (the postage templates, the shop-category tree and its ticked leaves, a
// description-picture mover that answers as each test says), an editor opened over a few
// shop items whose loaded records a test shapes directly, and the tab's buttons and choices
// driven by the messages a seller's clicks send.
#include <functional>
#include <string>
#include <vector>

#include "batch/tests/BatchFrameFixture.h"
#include "foundation/CodePage.h"
#include "itemlists/tests/NeutralListsHost.h"
#include "platform/ui/Controls.h"
#include "store/GoodsInfo.h"

namespace batchtest {
namespace {

// The shop's categories: 男装 (衬衫 12, T恤 5), 女装 (连衣裙 7 under 裙装 30), 配饰 112.
struct EditTabsShopCat {
  const char* name;
  DWORD_PTR id;
  int depth;
};
const EditTabsShopCat kEditTabsShopCats[] = {{"男装", 1, 0}, {"衬衫", 12, 1}, {"T恤", 5, 1}, {"女装", 2, 0},
                             {"裙装", 30, 1}, {"连衣裙", 7, 2}, {"配饰", 112, 0}};

class EditTabsBatchHost : public BatchTestHost {
 public:
  void LoadShopCatTree(CTreeCtrl* tree, HTREEITEM parent) override {
    if (parent == TVI_ROOT) tree->DeleteAllItems();
    HTREEITEM levels[3] = {TVI_ROOT, nullptr, nullptr};
    for (const EditTabsShopCat& cat : kEditTabsShopCats) {
      HTREEITEM item = tree->InsertItem(cat.name, levels[cat.depth]);
      tree->SetItemData(item, cat.id);
      if (cat.depth < 2) levels[cat.depth + 1] = item;
    }
  }
  // The ticked leaves in tree order, each behind a comma, then a final comma.
  CString GetCheckedTreeIds(CTreeCtrl* tree) override {
    CString ids;
    std::function<void(HTREEITEM)> walk = [&](HTREEITEM item) {
      for (; item; item = tree->GetNextSiblingItem(item)) {
        if (HTREEITEM child = tree->GetChildItem(item))
          walk(child);
        else if (tree->GetCheck(item))
          ids.AppendFormat(",%u", static_cast<unsigned>(tree->GetItemData(item)));
      }
    };
    walk(tree->GetRootItem());
    if (!ids.IsEmpty()) ids += ",";
    return ids;
  }
  int RunMovePcDesc(HWND owner, const char* categoryId, const char* desc, CString& out) override {
    moves.push_back(std::string(categoryId) + ":" + desc);
    return mover ? mover(owner, desc, out) : 0;
  }
  std::vector<std::string> moves;
  std::function<int(HWND, const char*, CString&)> mover;
};

// The postage templates: two, each entry's data a heap text with the template's id.
class EditTabsListsHost : public NeutralListsHost {
 public:
  void FillPostageCombo(CComboBox* combo) override {
    for (const auto& [name, id] : {std::pair{"江浙沪包邮", "9000000001"}, std::pair{"全国快递", "9000000002"}}) {
      const int at = combo->AddString(name);
      combo->SetItemData(at, reinterpret_cast<DWORD_PTR>(CloneString(id)));
    }
  }
};

class BatchEditTabsTest : public BatchFrameTest {
 protected:
  void SetUp() override {
    BatchFrameTest::SetUp();
    views.main = &main;
    SetBatchHost(&views);
    previousLists = GetItemListsHost();
    SetItemListsHost(&lists);
  }
  void TearDown() override {
    BatchFrameTest::TearDown();
    SetItemListsHost(previousLists);
  }

 public:
  // An editor over `count` shop items; each loaded record shaped by `shape`.
  void OpenItems(int count, const std::function<void(int, CGoodsInfo&)>& shape = nullptr) {
    StoreShopItems(count);
    std::vector<LONGLONG> ids;
    for (int i = 0; i < count; ++i) ids.push_back(Key(i));
    ASSERT_NE(Open(ids), nullptr);
    for (int i = 0; shape && i < count; ++i) shape(i, *frame->GetRecordAt(i));
  }
  // The tab's window, selected as a click on its tab would.
  template <class T>
  T* ShowTab(const char* caption) {
    CWnd* tab = TabWindow(caption);
    EXPECT_NE(tab, nullptr) << caption;
    if (!tab) return nullptr;
    frame->GetTabCtrl().SetCurSel(frame->GetTabCtrl().FindItem(tab->m_hWnd)->GetIndex());
    return dynamic_cast<T*>(tab);
  }
  static void Command(CWnd* view, int id, int code) {
    ::SendMessage(view->m_hWnd, WM_COMMAND, MAKEWPARAM(id, code), reinterpret_cast<LPARAM>(::GetDlgItem(view->m_hWnd, id)));
  }
  static void Click(CWnd* view, int id) { Command(view, id, BN_CLICKED); }
  // A radio or box ticked as a click leaves it, its click told.
  static void Tick(CWnd* view, int id, bool on = true) {
    view->CheckDlgButton(id, on ? BST_CHECKED : BST_UNCHECKED);
    Click(view, id);
  }
  static bool Enabled(CWnd* view, int id) { return ::IsWindowEnabled(::GetDlgItem(view->m_hWnd, id)); }
  std::vector<int> EditStates() {
    std::vector<int> states;
    for (INT_PTR i = 0; i < frame->GetRecordCount(); ++i) states.push_back(frame->GetRecordAt(i)->edit_state);
    return states;
  }
  CGoodsInfo& Record(int i) { return *frame->GetRecordAt(i); }

  EditTabsBatchHost views;
  EditTabsListsHost lists;
  IItemListsHost* previousLists = nullptr;
};

}  // namespace
}  // namespace batchtest
