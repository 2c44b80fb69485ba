// The item picker over items on sale of a shop with nested categories: the query a category's
// double click runs and the rows it gives, ticks kept across the thumbnails and back, what a
// save returns in either mode, the modal run over an owner window (its results, the owner
// disabled meanwhile), the bar's commands and the item detail window.
#include "batch/tests/BatchFrameFixture.h"

#include <functional>
#include <set>

#include "batch/SelectGoodsReportDlg.h"
#include "batch/SelectGoodsReportFrame.h"
#include "itemlists/GoodsICONFrame.h"
#include "itemlists/ItemListMessages.h"
#include "itemlists/ScrollICONView.h"
#include "itemlists/GoodsICONView.h"
#include "platform/user/tests/UserTestSupport.h"

namespace batchtest {
namespace select_goods_report_test {
namespace {

constexpr int kOnSale = 8192;
constexpr UINT kRunScript = WM_APP + 71;
const char kOffered[] = "select * from items where item_state>=8192;";

// The shop's categories: 女装 (10) holds 连衣裙 (12) and 半身裙 (512); 男装 (123) stands alone.
struct Category {
  const char* cid;
  const char* parent;
  const char* name;
};
const Category kCategories[] = {
    {"10", "0", "女装"}, {"12", "10", "连衣裙"}, {"512", "10", "半身裙"}, {"123", "0", "男装"}};

// Items on sale by their shop categories; the last one has none.
const char* const kItemCategories[] = {",12,", ",123,", ",512,", ",123,12,", ""};

// The shop-category tree as the application fills it (names kept plain here).
class PickerHost : public BatchTestHost {
 public:
  void LoadShopCatTree(CTreeCtrl* tree, HTREEITEM parent) override { Level(tree, parent, "0"); }
  CLocalDB* db = nullptr;

 private:
  void Level(CTreeCtrl* tree, HTREEITEM parent, const char* parentCid) {
    CString sql;
    sql.Format("select cid,name from shopcat where parent_cid='%s' order by cid+0;", parentCid);
    CppSQLite3Table t = db->UserGetTable(sql);
    for (int row = 0; row < t.NumRows(); ++row) {
      t.SetRow(row);
      CString cid = t.GetStringField(0, "");
      HTREEITEM item = tree->InsertItem(TVIF_TEXT | TVIF_PARAM, t.GetStringField(1, ""), 0, 0, 0, 0,
                                        LPARAM(atoll(cid)), parent, TVI_LAST);
      Level(tree, item, cid);
      tree->Expand(item, TVE_EXPAND);
    }
  }
};

// The owner of a modal picker: a script posted to it runs inside the picker's loop.
class ScriptWindow : public CFrameWnd {
 public:
  std::function<void()> script;
  LRESULT OnRun(WPARAM, LPARAM) {
    if (script) script();
    return 0;
  }
  void PostNcDestroy() override {}
  DECLARE_MESSAGE_MAP()
};
inline BEGIN_MESSAGE_MAP(ScriptWindow, CFrameWnd)
  ON_MESSAGE(kRunScript, OnRun)
END_MESSAGE_MAP()

// A picker whose loop an exception ends, or whose window cannot be made.
class FailingPicker : public CSelectGoodsReportDlg {
 public:
  bool throwInLoop = false;
  bool refuseWindow = false;
  BOOL ContinueModal() override {
    if (throwInLoop) throw std::runtime_error("broken");
    return CSelectGoodsReportDlg::ContinueModal();
  }
  BOOL PreCreateWindow(CREATESTRUCT& cs) override {
    return refuseWindow ? FALSE : CSelectGoodsReportDlg::PreCreateWindow(cs);
  }
};

using Keys = std::set<long long>;

class SelectGoodsReportTest : public BatchFrameTest {
 protected:
  void SetUp() override {
    BatchFrameTest::SetUp();
    picker.db = &db;
    picker.main = &main;
    SetBatchHost(&picker);
    for (const Category& c : kCategories) {
      CString sql;
      sql.Format("insert into shopcat(cid,parent_cid,name,is_parent) values('%s','%s','%s',%d);", c.cid, c.parent,
                 c.name, c.parent[0] == '0' ? 1 : 0);
      ASSERT_GE(db.UserExecDML(sql), 0);
    }
    for (int i = 0; i < int(std::size(kItemCategories)); ++i) {
      CGoodsInfo g = liststest::ShopItem(i, kOnSale);
      g.seller_cids = kItemCategories[i];
      ASSERT_GE(db.UserExecDML(db.InsertItem(&g)), 0);
    }
    ASSERT_TRUE(owner.Create(nullptr, "owner", WS_OVERLAPPEDWINDOW, CRect(0, 0, 400, 300)));
  }
  void TearDown() override {
    if (::IsWindow(owner.m_hWnd)) owner.DestroyWindow();
    BatchFrameTest::TearDown();
  }

  static long long Item(int i) { return liststest::ShopItem(i).num_iid.GetValue(); }
  static Keys KeysOf(const CArray<CGoodsNumIID>& keys) {
    Keys out;
    for (INT_PTR i = 0; i < keys.GetSize(); ++i) out.insert(keys[i].GetValue());
    return out;
  }
  static CArray<CGoodsNumIID> Array(const Keys& keys) {
    CArray<CGoodsNumIID> out;
    for (long long k : keys) out.Add(CGoodsNumIID(k));
    return out;
  }
  // The picker made without its loop, over the offered items, its rows loaded.
  void Open(CSelectGoodsReportDlg& dlg, const char* query = kOffered) {
    dlg.SetQuery(query);
    ASSERT_TRUE(dlg.Create(nullptr, "选择宝贝", WS_POPUP | WS_CAPTION | WS_THICKFRAME, CRect(0, 0, 800, 600), &owner));
    ASSERT_TRUE(WaitRows(dlg, Keys{Item(0), Item(1), Item(2), Item(3), Item(4)}));
  }
  static Keys Rows(CSelectGoodsReportDlg& dlg) {
    CArray<CGoodsNumIID> all;
    dlg.GetChildFrame()->GetAllItems(all);
    return KeysOf(all);
  }
  static bool WaitRows(CSelectGoodsReportDlg& dlg, const Keys& rows) {
    return UiPumpUntil([&] { return Rows(dlg) == rows; }, kEventWaitMs);
  }
  static Keys Ticked(CSelectGoodsReportDlg& dlg) {
    CArray<CGoodsNumIID> checked;
    dlg.GetChildFrame()->GetCheckedItems(checked);
    return KeysOf(checked);
  }
  static HTREEITEM Node(CTreeCtrl& tree, HTREEITEM from, const char* text) {
    for (HTREEITEM n = from; n; n = tree.GetNextSiblingItem(n)) {
      if (tree.GetItemText(n) == text) return n;
      if (HTREEITEM inner = Node(tree, tree.GetChildItem(n), text)) return inner;
    }
    return nullptr;
  }
  // A double click on the node, as the tree tells its parent, the splitter.
  static void DoubleClick(CSelectGoodsReportFrame& frame, HTREEITEM node) {
    frame.GetTree().SelectItem(node);
    NMHDR hdr{frame.GetTree().m_hWnd, UINT_PTR(frame.GetTree().GetDlgCtrlID()), UINT(NM_DBLCLK)};
    frame.GetSplitter().SendMessage(WM_NOTIFY, hdr.idFrom, reinterpret_cast<LPARAM>(&hdr));
  }
  // Shown in the picker (which itself stays hidden).
  static bool Shown(CWnd& wnd) { return (wnd.GetStyle() & WS_VISIBLE) != 0; }
  static bool WaitTiles(CGoodsICONFrame& icons, int n) {
    return UiPumpUntil([&] { return icons.GetClientView()->GetTileCount() == n; }, kEventWaitMs);
  }
  static Keys TickedTiles(CGoodsICONFrame& icons) {
    CArray<CGoodsNumIID> keys;
    int view = 0;
    icons.GetCheckedItems(keys, view);
    return KeysOf(keys);
  }
  // Runs the picker modally; the script runs inside its loop.
  int RunModal(CSelectGoodsReportDlg& dlg, std::function<void()> script) {
    owner.script = std::move(script);
    owner.PostMessage(kRunScript);
    return dlg.DoModal("选择宝贝", &owner);
  }

  PickerHost picker;
  ScriptWindow owner;
};

TEST_F(SelectGoodsReportTest, QueryComposition) {
  Watchdog dog;
  const struct {
    const char* base;
    const char* joined;
  } joins[] = {
      {"select * from items", "select * from items where seller_cids='';"},
      {"select * from items where item_state>=8192", "select * from items where item_state>=8192 and seller_cids='';"},
      {"SELECT * FROM items WHERE num>0", "SELECT * FROM items WHERE num>0 and seller_cids='';"},
      {"select * from itemswhere_x", "select * from itemswhere_x where seller_cids='';"},
  };
  for (const auto& j : joins) EXPECT_EQ(std::string(JoinSelectGoodsCondition(j.base, "seller_cids=''")), j.joined);
  EXPECT_EQ(std::string(SellerCidsContain(12)), "(','||seller_cids||',') like '%,12,%'");

  // The caller's query: blanks and one ";" go; the root then lists every offered item.
  const struct {
    const char* query;
    const char* base;
  } bases[] = {
      {"  select * from items where item_state>=8192;  ", "select * from items where item_state>=8192"},
      {"select * from items where item_state>=8192 ;", "select * from items where item_state>=8192"},
      {"select * from items where item_state>=8192", "select * from items where item_state>=8192"},
  };
  for (const auto& b : bases) {
    CSelectGoodsReportDlg dlg;
    Open(dlg, b.query);
    CSelectGoodsReportFrame& frame = *dlg.GetChildFrame();
    EXPECT_EQ(std::string(frame.GetBaseQuery()), b.base) << b.query;
    CTreeCtrl& tree = frame.GetTree();
    EXPECT_EQ(std::string(frame.CategoryQuery(tree.GetRootItem())), std::string(b.base) + ";");
    EXPECT_EQ(std::string(frame.CategoryQuery(nullptr)), "");
    dlg.DestroyWindow();
  }
}

// A category's double click narrows the list: a parent to its sub-categories' items, a leaf
// to its own (the whole id: 12 finds neither 123 nor 512), "未分组宝贝" to items without one.
TEST_F(SelectGoodsReportTest, TheCategoryFilter) {
  Watchdog dog;
  CSelectGoodsReportDlg dlg;
  Open(dlg);
  CSelectGoodsReportFrame& frame = *dlg.GetChildFrame();
  CTreeCtrl& tree = frame.GetTree();
  HTREEITEM root = tree.GetRootItem();
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(std::string(tree.GetItemText(root)), "店内分类显示");
  EXPECT_EQ(std::string(tree.GetItemText(tree.GetNextSiblingItem(tree.GetChildItem(root)))), "男装");
  int cx = 0, cxMin = 0;
  frame.GetSplitter().GetColumnInfo(0, cx, cxMin);
  EXPECT_EQ(cxMin, CSelectGoodsReportFrame::kTreeMinWidth);

  const struct {
    const char* node;
    Keys rows;
  } cases[] = {
      {"连衣裙", {Item(0), Item(3)}},
      {"男装", {Item(1), Item(3)}},
      {"女装", {Item(0), Item(2), Item(3)}},
      {"未分组宝贝", {Item(4)}},
      {"店内分类显示", {Item(0), Item(1), Item(2), Item(3), Item(4)}},
      {"半身裙", {Item(2)}},
  };
  for (const auto& c : cases) {
    HTREEITEM node = Node(tree, root, c.node);
    ASSERT_NE(node, nullptr) << c.node;
    DoubleClick(frame, node);
    EXPECT_TRUE(WaitRows(dlg, c.rows)) << c.node << " " << frame.GetReport()->GetQuery().GetString();
  }
  EXPECT_EQ(std::string(frame.GetReport()->GetQuery()),
            "select * from items where item_state>=8192 and (','||seller_cids||',') like '%,512,%';");
  HTREEITEM women = Node(tree, root, "女装");
  EXPECT_EQ(std::string(frame.CategoryQuery(women)),
            "select * from items where item_state>=8192 and ((','||seller_cids||',') like '%,12,%' or "
            "(','||seller_cids||',') like '%,512,%');");
}

// Without the tree its column takes no room and nothing filters.
TEST_F(SelectGoodsReportTest, WithoutTheTree) {
  Watchdog dog;
  CSelectGoodsReportDlg dlg;
  dlg.SetShowTree(FALSE);
  Open(dlg);
  int cx = -1, cxMin = -1;
  dlg.GetChildFrame()->GetSplitter().GetColumnInfo(0, cx, cxMin);
  EXPECT_EQ(cx, 0);
  EXPECT_EQ(dlg.GetChildFrame()->GetTree().GetCount(), 0u);
}

// Ticks go to the thumbnails and come back as the thumbnails have them; a save takes them
// from the mode on show.
TEST_F(SelectGoodsReportTest, TicksAcrossTheThumbnailsAndSaving) {
  Watchdog dog;
  CSelectGoodsReportDlg dlg;
  Open(dlg);
  EXPECT_EQ(dlg.GetViewMode(), 1);
  CSelectGoodsReportFrame& frame = *dlg.GetChildFrame();
  frame.CheckItems(Array({Item(0), Item(2)}), 1);

  frame.SendMessage(WM_COMMAND, ID_SELECTGOODS_THUMBNAILS);
  EXPECT_EQ(dlg.GetViewMode(), 2);
  EXPECT_FALSE(Shown(frame));
  CGoodsICONFrame& icons = *dlg.GetIconFrame();
  EXPECT_TRUE(Shown(icons));
  ASSERT_TRUE(WaitTiles(icons, 5));
  EXPECT_EQ(icons.GetView(), kOnSale);
  EXPECT_EQ(TickedTiles(icons), (Keys{Item(0), Item(2)}));

  // In the thumbnails 2 goes and 4 comes; a save there returns what the thumbnails hold.
  CScrollICONView& view = *icons.GetClientView();
  for (int i = 0; i < view.GetTileCount(); ++i) {
    CGoodsICONView* tile = view.GetTile(i);
    if (tile->GetKey() == Item(2)) tile->SetChecked(0);
    if (tile->GetKey() == Item(4)) tile->SetChecked(1);
  }
  dlg.SendMessage(WM_COMMAND, ID_SELECTGOODS_SAVE);
  EXPECT_EQ(KeysOf(dlg.GetSelectedItems()), (Keys{Item(0), Item(4)}));

  // Back to the list (the thumbnails' return command): exactly those rows are ticked.
  icons.SendMessage(WM_COMMAND, ID_ICON_BACK_TO_REPORT);
  EXPECT_EQ(dlg.GetViewMode(), 1);
  EXPECT_TRUE(Shown(frame));
  EXPECT_FALSE(Shown(icons));
  EXPECT_EQ(Ticked(dlg), (Keys{Item(0), Item(4)}));
  frame.CheckItems(Array({Item(1)}), 0);
  dlg.SendMessage(WM_COMMAND, ID_SELECTGOODS_SAVE);
  EXPECT_EQ(KeysOf(dlg.GetSelectedItems()), (Keys{Item(0), Item(1), Item(4)}));
}

// The modal run: its results, the owner disabled while it runs and enabled after, the
// window gone. Items in the list before the run start ticked.
TEST_F(SelectGoodsReportTest, DoModalResults) {
  Watchdog dog;
  struct Case {
    const char* name;
    std::function<void(CSelectGoodsReportDlg&)> act;
    int result;
    Keys chosen;
  };
  const Case cases[] = {
      {"save with ticks", [](CSelectGoodsReportDlg& d) {
         d.GetChildFrame()->CheckItems(Array({Item(3)}), 0);
         d.SendMessage(WM_COMMAND, ID_SELECTGOODS_SAVE);
       }, 1, {Item(1), Item(3)}},
      {"save with nothing ticked", [](CSelectGoodsReportDlg& d) {
         d.GetChildFrame()->CheckItems(CArray<CGoodsNumIID>(), 1);
         d.SendMessage(WM_COMMAND, ID_SELECTGOODS_SAVE);
       }, 1, {}},
      {"closed", [](CSelectGoodsReportDlg& d) { d.SendMessage(WM_CLOSE); }, 0, {Item(1)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CSelectGoodsReportDlg dlg;
    dlg.SetQuery(kOffered);
    dlg.GetSelectedItems().Add(CGoodsNumIID(Item(1)));
    bool ownerDisabled = false;
    Keys tickedAtStart;
    HWND during = nullptr;
    int result = RunModal(dlg, [&] {
      during = dlg.m_hWnd;
      ownerDisabled = !owner.IsWindowEnabled();
      if (WaitRows(dlg, Keys{Item(0), Item(1), Item(2), Item(3), Item(4)})) tickedAtStart = Ticked(dlg);
      c.act(dlg);
    });
    EXPECT_EQ(result, c.result);
    EXPECT_TRUE(ownerDisabled);
    EXPECT_TRUE(owner.IsWindowEnabled());
    EXPECT_FALSE(::IsWindow(during));
    EXPECT_EQ(tickedAtStart, Keys{Item(1)});
    EXPECT_EQ(KeysOf(dlg.GetSelectedItems()), c.chosen);
  }

  FailingPicker broken;
  broken.throwInLoop = true;
  EXPECT_EQ(broken.DoModal("选择宝贝", &owner), -1);
  EXPECT_TRUE(owner.IsWindowEnabled());
  EXPECT_EQ(broken.m_hWnd, nullptr);

  FailingPicker refused;
  refused.refuseWindow = true;
  EXPECT_EQ(refused.DoModal("选择宝贝", &owner), 0);
  EXPECT_TRUE(owner.IsWindowEnabled());

  // An owner disabled before stays disabled.
  owner.EnableWindow(FALSE);
  CSelectGoodsReportDlg closed;
  closed.SetQuery(kOffered);
  EXPECT_EQ(RunModal(closed, [&] { closed.SendMessage(WM_CLOSE); }), 0);
  EXPECT_FALSE(owner.IsWindowEnabled());
  owner.EnableWindow(TRUE);
}

// The bar's commands reach the report and show its state; a double click on a row opens the
// item's detail over the picker, read from the marketplace items whatever state it names.
TEST_F(SelectGoodsReportTest, TheBarAndTheDetailWindow) {
  Watchdog dog;
  CSelectGoodsReportDlg dlg;
  Open(dlg);
  CSelectGoodsReportFrame& frame = *dlg.GetChildFrame();
  ASSERT_NE(frame.GetToolBar(), nullptr);
  EXPECT_NE(frame.GetToolBar()->GetControls()->FindControl(ID_SELECTGOODS_MENU), nullptr);
  EXPECT_FALSE(frame.GetReport()->IsGroupByVisible());
  frame.SendMessage(WM_COMMAND, ID_REPORT_GROUPBOX);
  EXPECT_TRUE(frame.GetReport()->IsGroupByVisible());
  frame.SendMessage(WM_COMMAND, ID_REPORT_CHECKALL);
  EXPECT_EQ(Ticked(dlg).size(), 5u);

  CGoodsNumIID key(Item(3));
  dlg.SendMessage(WM_GOODS_OPENDETAIL, reinterpret_cast<WPARAM>(&key), 1);
  ASSERT_EQ(picker.details.size(), 1u);
  EXPECT_EQ(picker.details[0].title, "宝贝明细");
  EXPECT_EQ(picker.details[0].itemTitle, std::string(liststest::ShopItem(3).title));
  EXPECT_EQ(picker.details[0].owner, dlg.m_hWnd);
  CGoodsNumIID unknown(1);
  dlg.SendMessage(WM_GOODS_OPENDETAIL, reinterpret_cast<WPARAM>(&unknown), kOnSale);
  EXPECT_EQ(picker.details.size(), 1u);
}

TEST_F(SelectGoodsReportTest, Pictures) {
  Watchdog dog;
  CSelectGoodsReportDlg dlg;
  Open(dlg);
  dlg.CenterWindow();
  dlg.ShowWindow(SW_SHOW);
  CSelectGoodsReportFrame& frame = *dlg.GetChildFrame();
  frame.CheckItems(Array({Item(0), Item(3)}), 1);
  UiPumpFor(200);
  UiTestSavePng(dlg.m_hWnd, "item_picker");
  dlg.SendMessage(WM_GOODS_SWITCH_MODE, 1);
  ASSERT_TRUE(WaitTiles(*dlg.GetIconFrame(), 5));
  UiPumpFor(200);
  UiTestSavePng(dlg.m_hWnd, "item_picker_thumbnails");
}

}  // namespace
}  // namespace select_goods_report_test
}  // namespace batchtest
