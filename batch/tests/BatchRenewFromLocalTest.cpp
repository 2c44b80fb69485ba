// Renewing listed items from local items: rows of the listed items and the staging of the
// local ones; matching by category, by force, a pass that ends once every local item is
// settled and a second run that goes on; the parts mask and the columns it writes; the main
// picture and the description jobs of a copy; local items deleted before the upload task;
// the dialog's ends without a match, without local items and without a part.
#include "batch/tests/BatchToolsFixture.h"

#include <sqlite3.h>

#include <algorithm>
#include <fstream>
#include <thread>

#include "batch/BatchUpdateGoodsDlg.h"
#include "foundation/FileUtil.h"
#include "foundation/TextList.h"
#include "store/UserSqlParams.h"

namespace batchtest {
namespace renew_from_local_test {
namespace {

constexpr int kLocal = 1;

struct UpdateTask {
  int itemState;
  std::vector<LONGLONG> keys;
  DWORD mask;
  size_t localItemsLeft;  // local items still stored when the task started
  size_t reloadsBefore;   // reload notices the item lists had by then
};
struct FittedRun {
  std::string kind, category, desc;
  HWND owner;
  bool onWorker;
};

class RenewBatchHost : public ToolBatchHost {
 public:
  int StartUpdateFieldsTask(int itemState, const CArray<CGoodsNumIID>& keys, DWORD mask) override {
    UpdateTask task{itemState, {}, mask, size_t(db->UserGetTable("select id from local_items;").NumRows()),
                    reloads->size()};
    for (INT_PTR i = 0; i < keys.GetSize(); ++i) task.keys.push_back(keys[i].GetValue());
    tasks.push_back(task);
    return 1;
  }
  CString PictureCategoryId() const override { return "777"; }
  int RunMovePcDescFitted(HWND owner, const char* category, const char* desc, CString& out) override {
    return Run("pc", owner, category, desc, out);
  }
  int RunMoveWapDescFitted(HWND owner, const char* category, const char* desc, CString& out) override {
    return Run("wap", owner, category, desc, out);
  }
  int Run(const char* kind, HWND owner, const char* category, const char* desc, CString& out) {
    runs.push_back({kind, category, desc, owner, std::this_thread::get_id() != uiThread});
    if (!moveTexts) return 0;
    out = CString("moved ") + kind;
    return 1;
  }
  bool moveTexts = true;
  CLocalDB* db = nullptr;
  std::vector<WPARAM>* reloads = nullptr;
  std::thread::id uiThread = std::this_thread::get_id();
  std::vector<UpdateTask> tasks;
  std::vector<FittedRun> runs;
};

class RenewListsHost : public ToolListsHost {
 public:
  void CopyItemPictures(const char* from, int fromState, const char* to, int toState) override {
    copies.push_back(std::string("main ") + from + " " + std::to_string(fromState) + " " + to + " " +
                     std::to_string(toState));
  }
  void CopyItemPropPictures(const char* from, int fromState, const char* to, int toState) override {
    copies.push_back(std::string("prop ") + from + " " + std::to_string(fromState) + " " + to + " " +
                     std::to_string(toState));
  }
  CString folder;  // the listed items' picture folder
  std::vector<std::string> copies;
};

class RenewTest : public BatchToolTest {
 protected:
  void SetUp() override {
    BatchToolTest::SetUp();
    renewHost.main = &main;
    renewHost.db = &db;
    renewHost.reloads = &goodsFrame.reloads;
    renewLists.store = &store;
    renewLists.folder = tools.folder;
    SetBatchHost(&renewHost);
    SetItemListsHost(&renewLists);
    dialog = std::make_unique<CBatchUpdateGoodsDlg>();
  }
  void TearDown() override {
    if (dialog && ::IsWindow(dialog->m_hWnd)) dialog->DestroyWindow();
    dialog.reset();
    BatchToolTest::TearDown();
  }
  // A local item of the warehouse with its category and title.
  CGoodsInfo StoreLocal(int i, const char* cid, const char* title = nullptr) {
    CGoodsInfo g = liststest::ShopItem(i, kLocal);
    g.cid = cid;
    if (title) g.title = title;
    EXPECT_GE(db.UserExecDML(db.InsertItem(&g)), 0);
    return g;
  }
  void Open(const std::vector<int>& listed) {
    for (int i : listed) dialog->m_arrNumIids.Add(Key(i));
    dialog->m_nItemState = kOnline;
    OpenTool(*dialog, IDD_BATCHUPDATEGOODS_DLG);
    dialog->ShowWindow(SW_SHOW);  // saving hides it: the dialog's end
  }
  void Match(bool force = false) {
    dialog->CheckDlgButton(IDC_RENEW_FORCE, force ? BST_CHECKED : BST_UNCHECKED);
    Click(*dialog, IDC_RENEW_MATCH);
    ASSERT_TRUE(PumpUntil([&] { return !dialog->IsWorking(); }));
  }
  void Save() {
    Click(*dialog, IDC_BATCHTOOL_START);
    ASSERT_TRUE(PumpUntil([&] { return !dialog->IsWorking() && !dialog->IsWindowVisible(); }));
  }
  void TickParts(const std::vector<int>& boxes) {
    for (int id : {IDC_RENEW_TITLE, IDC_RENEW_MAIN_PICTURES, IDC_RENEW_PRICE, IDC_RENEW_QUANTITY, IDC_RENEW_DESC,
                   IDC_RENEW_PUBLISH_MODE, IDC_RENEW_PROPS, IDC_RENEW_SKU, IDC_RENEW_ALL})
      dialog->CheckDlgButton(id, std::find(boxes.begin(), boxes.end(), id) != boxes.end() ? BST_CHECKED : BST_UNCHECKED);
  }
  std::vector<std::string> Column(int column) {
    std::vector<std::string> cells;
    for (int i = 0; dialog->GetRowAt(i); ++i) cells.push_back(dialog->GetRowAt(i)->GetTextCell(column)->GetValue().GetString());
    return cells;
  }
  CGoodsInfo Listed(int i) {
    CGoodsInfo g;
    EXPECT_EQ(1, db.GetItem(Key(i), kOnline, &g));
    return g;
  }

  RenewBatchHost renewHost;
  RenewListsHost renewLists;
  std::unique_ptr<CBatchUpdateGoodsDlg> dialog;
};

// Each case stores listed items (a null category: no row; "-": stored with an empty title)
// and local items, runs matching once or twice (force per run) and reads the states and 1738.
TEST_F(RenewTest, MatchingPairsByCategoryThenByForceAndEndsWhenTheLocalItemsAreSettled) {
  const char kDress[] = "50'1";  // a quote in a category id stays a value
  struct Case {
    const char* name;
    std::vector<const char*> listed;
    std::vector<const char*> local;
    std::vector<bool> runs;  // force on each run
    std::vector<std::string> states;
    const char* result;
  } cases[] = {
      {"the first row of the category takes it", {kDress, kDress}, {kDress}, {false}, {"匹配成功", "未匹配"},
       "本次匹配成功：1\r\n线上宝贝：2，匹配成功：1\r\n本地仓库宝贝：1，匹配成功：1"},
      {"by force the next free one of any category", {kDress, kDress}, {kDress, "2"}, {true},
       {"匹配成功", "强制匹配"}, "本次匹配成功：2\r\n线上宝贝：2，匹配成功：2\r\n本地仓库宝贝：2，匹配成功：2"},
      // The items without row or title count as settled: the first match ends the pass.
      {"rowless items are settled", {kDress, nullptr, "-", "2"}, {kDress, "2"}, {false}, {"匹配成功", "未匹配"},
       "本次匹配成功：1\r\n线上宝贝：2，匹配成功：3\r\n本地仓库宝贝：2，匹配成功：3"},
      // The second run keeps the first match and goes on with the free local items.
      {"a second run goes on", {kDress, kDress, "3"}, {kDress, "9"}, {false, true},
       {"匹配成功", "强制匹配", "未匹配"}, "本次匹配成功：1\r\n线上宝贝：3，匹配成功：2\r\n本地仓库宝贝：2，匹配成功：2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    db.UserExecDML("delete from items; delete from local_items;");
    dialog = std::make_unique<CBatchUpdateGoodsDlg>();
    std::vector<int> listed;
    for (size_t i = 0; i < c.listed.size(); ++i) {
      listed.push_back(int(i));
      if (!c.listed[i]) continue;
      bool titled = std::string(c.listed[i]) != "-";
      StoreOnline(int(i), titled ? c.listed[i] : kDress, titled ? nullptr : "");
    }
    for (size_t i = 0; i < c.local.size(); ++i) StoreLocal(100 + int(i), c.local[i], ("本地 " + std::to_string(i)).c_str());
    Open(listed);
    EXPECT_EQ(int(c.local.size()), dialog->GetLocalCount());
    EXPECT_EQ("本地宝贝" + std::to_string(c.local.size()) + "个，等待匹配宝贝" + std::to_string(c.listed.size()) + "个",
              Text(*dialog, IDC_RENEW_LOCAL_COUNT));
    for (bool force : c.runs) Match(force);
    EXPECT_EQ(c.states, Column(CBatchUpdateReportRecord::kMatchState));
    EXPECT_EQ(c.result, Text(*dialog, IDC_RENEW_RESULT));
    EXPECT_EQ("匹配信息", Text(*dialog, IDC_RENEW_MATCH));
  }
  // The last case: the paired local items' titles and numbers, the staging states.
  EXPECT_EQ((std::vector<std::string>{"本地 0", "本地 1", ""}), Column(CBatchUpdateReportRecord::kNewTitle));
  EXPECT_EQ(std::to_string(Key(101)), dialog->GetRowAt(1)->GetSourceNumIid().GetString());
  EXPECT_EQ(19u, Column(CBatchUpdateReportRecord::kMatchTime)[0].size());
  EXPECT_EQ((std::vector<std::vector<std::string>>{{"1"}, {"2"}}),
            Rows("select state from updategoodsitemstmp order by id;"));
  UiTestSavePng(dialog->m_hWnd, "batch_renew_from_local_matched");
}

// The boxes give the mask, the mask the columns written and the task's fields.
TEST_F(RenewTest, TheTickedPartsAreCopiedAndSentWithTheirMask) {
  struct Case {
    const char* name;
    std::vector<int> boxes;
    DWORD mask;
    bool title, price, num, outerId, sellerCids;
  } cases[] = {
      {"the defaults", {IDC_RENEW_TITLE, IDC_RENEW_MAIN_PICTURES, IDC_RENEW_PRICE}, 0x1201, true, true, false, false,
       false},
      {"SKUs", {IDC_RENEW_SKU}, 0x180, false, true, true, false, false},
      {"everything", {IDC_RENEW_ALL, IDC_RENEW_TITLE}, 0xFFFFFFFF, true, true, true, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    db.UserExecDML("delete from items; delete from local_items;");
    renewHost.tasks.clear();
    dialog = std::make_unique<CBatchUpdateGoodsDlg>();
    StoreOnline(0, "7");
    CGoodsInfo local = StoreLocal(200, "7", "本地标题");
    CString sellerCids = "9,10";
    UserExecWithParams(&db, "update local_items set seller_cids=?1;", {sellerCids});
    Open({0});
    Match();
    // Defaults: title, main pictures, price; "全部修改" disables the single boxes.
    EXPECT_EQ(DWORD(0x1201), dialog->GetPartsMask());
    TickParts(c.boxes);
    Click(*dialog, IDC_RENEW_ALL);
    EXPECT_EQ(c.mask != 0xFFFFFFFF, ::IsWindowEnabled(::GetDlgItem(dialog->m_hWnd, IDC_RENEW_PRICE)) != FALSE);
    dialog->CheckDlgButton(IDC_RENEW_DELETE_LOCAL, BST_UNCHECKED);
    CGoodsInfo before = Listed(0);
    Save();
    ASSERT_EQ(1u, renewHost.tasks.size());
    EXPECT_EQ(c.mask, renewHost.tasks[0].mask);
    EXPECT_EQ(kOnline, renewHost.tasks[0].itemState);
    EXPECT_EQ((std::vector<LONGLONG>{Key(0)}), renewHost.tasks[0].keys);
    CGoodsInfo after = Listed(0);
    EXPECT_EQ((c.title ? CString("本地标题") : before.title), after.title);
    EXPECT_EQ((c.price ? local.price : before.price), after.price);
    EXPECT_EQ((c.num ? local.num : before.num), after.num);
    EXPECT_EQ((c.outerId ? local.outer_id : before.outer_id), after.outer_id);
    EXPECT_EQ((c.sellerCids ? sellerCids : before.seller_cids), after.seller_cids);
    EXPECT_EQ(2, after.edit_state);  // "淘宝(更新)"
    EXPECT_EQ(Key(0), after.num_iid.GetValue());
    EXPECT_EQ(1u, Rows("select id from local_items;").size());
  }
  EXPECT_EQ("4294967295", std::to_string(unsigned(renewHost.tasks[0].mask)));
  // The columns of the mask, in the parts' order.
  EXPECT_EQ(CString("price,num,sku_num,sku_outer_ids,sku_prices,sku_properties,sku_quantities,expandiid,"
                    "props,property_alias,input_pids,input_str,expandiid,propimg_num,"),
            CBatchUpdateGoodsDlg::MaskColumns(0x180));
}

// The main picture is copied to the listed item's path (none left named when the copy fails),
// the picture rows follow, and both descriptions go through their fitted jobs on the worker
// with the dialog as owner; the moved texts replace the local item's too.
TEST_F(RenewTest, AMainPictureAndTheDescriptionsGoThroughTheirJobs) {
  // The local item's picture, in the account's folder of local item pictures.
  CreateDirectoryIfMissing(ItemPictureFolder(store.accountDir, kLocal));
  std::string picture = (ItemPictureFolder(store.accountDir, kLocal) + "local.jpg").GetString();
  std::ofstream(picture, std::ios::binary) << "\xFF\xD8\xFFjpeg";
  for (bool pictureFolder : {true, false}) {
    SCOPED_TRACE(pictureFolder ? "copied" : "copy failed");
    db.UserExecDML("delete from items; delete from local_items;");
    renewHost.runs.clear();
    renewLists.copies.clear();
    // The store's account folder names every picture file, the listed item's too.
    if (!pictureFolder) store.accountDir = (dir_ + "missing").c_str();
    dialog = std::make_unique<CBatchUpdateGoodsDlg>();
    StoreOnline(0, "7");
    StoreLocal(300, "7");
    UserExecWithParams(&db, "update local_items set picfilepath=?1;", {picture.c_str()});
    db.SetItemDesc(Key(300), kLocal, "<p>描述</p>");
    db.SetItemWirelessDesc(std::to_string(Key(300)).c_str(), kLocal,
                           "<wapDesc><txt>手机描述</txt></wapDesc>");
    Open({0});
    Match();
    TickParts({IDC_RENEW_MAIN_PICTURES, IDC_RENEW_DESC, IDC_RENEW_SKU});
    dialog->CheckDlgButton(IDC_RENEW_DELETE_LOCAL, BST_UNCHECKED);
    HWND owner = dialog->m_hWnd;
    Save();
    CGoodsInfo after = Listed(0);
    CString expected = renewLists.MakePicturePathByNumIid(kOnline, Key(0));
    EXPECT_EQ(pictureFolder ? expected : CString(), after.picfilepath);
    if (pictureFolder) EXPECT_TRUE(FileExists(expected));
    EXPECT_EQ(CString(), after.pic_path);
    EXPECT_EQ(0, after.img_num);
    EXPECT_EQ(CString("moved pc"), after.desc);
    EXPECT_EQ(CString("moved wap"), after.wireless_desc);
    CGoodsInfo local;
    ASSERT_EQ(1, db.GetItem(Key(300), kLocal, &local));
    EXPECT_EQ(CString("moved pc"), local.desc);
    ASSERT_EQ(2u, renewHost.runs.size());
    EXPECT_EQ("wap", renewHost.runs[0].kind);
    EXPECT_EQ("pc", renewHost.runs[1].kind);
    for (const FittedRun& run : renewHost.runs) {
      EXPECT_EQ(owner, run.owner);
      EXPECT_TRUE(run.onWorker);
      EXPECT_EQ("777", run.category);
    }
    std::string from = std::to_string(Key(300)), to = std::to_string(Key(0));
    EXPECT_EQ((std::vector<std::string>{"main " + from + " 1 " + to + " 8192", "prop " + from + " 1 " + to + " 8192"}),
              renewLists.copies);
  }
}

// With 1314 the matched local items and their picture rows go before the task starts, and the
// item lists (another window, told from the worker) reload the local warehouse.
TEST_F(RenewTest, LocalItemsAreDeletedBeforeTheTaskAndTheListsReload) {
  StoreOnline(0, "7");
  StoreOnline(1, "8");
  StoreLocal(400, "7");
  StoreLocal(401, "5");
  db.SaveLocalItemImage(std::to_string(Key(400)).c_str(), "https://img.example.com/a.jpg", "", 0);
  ASSERT_EQ(1u, Rows("select id from local_itemimg;").size());
  Open({0, 1});
  Match();
  EXPECT_EQ(BST_CHECKED, dialog->IsDlgButtonChecked(IDC_RENEW_DELETE_LOCAL));
  Save();
  ASSERT_EQ(1u, renewHost.tasks.size());
  EXPECT_EQ(1u, renewHost.tasks[0].localItemsLeft);  // the unmatched one stays
  EXPECT_EQ(1u, renewHost.tasks[0].reloadsBefore);
  EXPECT_EQ((std::vector<WPARAM>{1}), goodsFrame.reloads);
  EXPECT_EQ((std::vector<std::vector<std::string>>{{std::to_string(Key(401))}}), Rows("select num_iid from local_items;"));
  EXPECT_TRUE(Rows("select id from local_itemimg;").empty());
}

// A copy the disk has no room for is told, with the folder whose disk is full: that listed
// item keeps its texts, picture rows and picture file and is not uploaded, and its local item
// stays; the copies that fit are renewed as usual.
TEST_F(RenewTest, ACopyThatIsNotStoredIsToldAndNeitherUploadedNorItsLocalItemDeleted) {
  std::string picture = dir_ + "local.jpg";
  std::ofstream(picture, std::ios::binary) << "new";
  for (int i = 0; i < 3; ++i) {
    StoreOnline(i, "7", ("线上 " + std::to_string(i)).c_str());
    StoreLocal(100 + i, "7", ("本地 " + std::to_string(i)).c_str());
  }
  db.SetItemDesc(Key(101), kLocal, ("<p>" + std::string(300000, 'd') + "</p>").c_str());
  UserExecWithParams(&db, "update local_items set picfilepath=?1;", {picture.c_str()});
  db.SaveItemImage(std::to_string(Key(1)).c_str(), "https://img.example.com/old.jpg", "", 1, "");
  std::string listedFile = renewLists.MakePicturePathByNumIid(kOnline, Key(1)).GetString();
  CreateDirectoryIfMissing(renewLists.folder);
  std::ofstream(listedFile, std::ios::binary) << "old";
  renewHost.moveTexts = false;
  Open({0, 1, 2});
  Match();
  TickParts({IDC_RENEW_TITLE, IDC_RENEW_MAIN_PICTURES, IDC_RENEW_DESC});
  // Room for the short copies, not for the long description.
  db.UserExecDML("vacuum;");
  int pages = std::stoi(Rows("PRAGMA page_count;")[0][0]);
  db.UserExecDML(("PRAGMA max_page_count=" + std::to_string(pages + 8) + ";").c_str());
  Save();
  db.UserExecDML("PRAGMA max_page_count=1073741823;");

  ASSERT_EQ(1u, renewHost.tasks.size());
  EXPECT_EQ((std::vector<LONGLONG>{Key(0), Key(2)}), renewHost.tasks[0].keys);
  EXPECT_EQ(CString("本地 0"), Listed(0).title);
  EXPECT_EQ(CString("线上 1"), Listed(1).title);
  EXPECT_EQ(CString("本地 2"), Listed(2).title);
  EXPECT_EQ((std::vector<std::vector<std::string>>{{std::to_string(Key(101))}}), Rows("select num_iid from local_items;"));
  EXPECT_EQ(1u, Rows(("select id from itemimg where num_iid='" + std::to_string(Key(1)) + "';").c_str()).size());
  std::ifstream kept(listedFile, std::ios::binary);
  EXPECT_EQ("old", std::string(std::istreambuf_iterator<char>(kept), {}));
  EXPECT_FALSE(FileExists((listedFile + ".renew").c_str()));
  std::string from0 = std::to_string(Key(100)), from2 = std::to_string(Key(102));
  EXPECT_EQ((std::vector<std::string>{"main " + from0 + " 1 " + std::to_string(Key(0)) + " 8192",
                                      "main " + from2 + " 1 " + std::to_string(Key(2)) + " 8192"}),
            renewLists.copies);
  ASSERT_EQ(1u, boxes.size());
  EXPECT_NE(std::string::npos, boxes[0].text.find("有 1 个宝贝的翻新没有保存到数据库")) << boxes[0].text;
  EXPECT_NE(std::string::npos, boxes[0].text.find("\r\n线上 1\r\n")) << boxes[0].text;
  // The store's words for a full disk, naming the database's folder.
  EXPECT_NE(std::string::npos, boxes[0].text.find(db.StoreFailureText(SQLITE_FULL).GetString())) << boxes[0].text;
  EXPECT_EQ("ok", Rows("PRAGMA integrity_check;")[0][0]);
}

// The report: five columns after the row number, no check column, and a menu of the field
// chooser, group box and search commands only.
TEST_F(RenewTest, TheReportHasTheRenewColumnsAndItsThreeCommands) {
  Open({});
  CBatchUpdateReportCtrl* report = dialog->GetReport();
  std::vector<std::string> captions;
  for (int i = 0; i < report->GetColumns()->GetCount(); ++i)
    captions.push_back(report->GetColumns()->GetAt(i)->GetCaption().GetString());
  EXPECT_EQ((std::vector<std::string>{"", "标题", "类目", "匹配状态", "匹配时间", "新标题"}), captions);
  std::vector<UINT> commands;
  for (UINT i = 0; i < report->GetMenu().GetMenuItemCount(); ++i) commands.push_back(report->GetMenu().GetMenuItemID(int(i)));
  EXPECT_EQ((std::vector<UINT>{32776, 32777, 32778}), commands);
}

// The worker reads and writes the rows only through messages this thread serves: until it
// pumps, the run waits. The button then stops it, and closing waits for it.
TEST_F(RenewTest, AStopAndACloseDuringMatching) {
  StoreOnline(0, "7");
  StoreLocal(600, "7");
  Open({0});
  Click(*dialog, IDC_RENEW_MATCH);
  EXPECT_TRUE(dialog->IsWorking());
  EXPECT_EQ("停止匹配", Text(*dialog, IDC_RENEW_MATCH));
  Click(*dialog, IDC_RENEW_MATCH);  // a stop request
  ASSERT_TRUE(PumpUntil([&] { return !dialog->IsWorking(); }));
  EXPECT_EQ((std::vector<std::string>{"未匹配"}), Column(CBatchUpdateReportRecord::kMatchState));
  EXPECT_EQ("匹配信息", Text(*dialog, IDC_RENEW_MATCH));
  EXPECT_EQ((std::vector<std::vector<std::string>>{{"0"}}), Rows("select state from updategoodsitemstmp;"));

  Click(*dialog, IDC_RENEW_MATCH);
  EXPECT_TRUE(dialog->IsWorking());
  dialog->DestroyWindow();
  EXPECT_FALSE(dialog->IsWorking());
}

// The dialog's other ends: no matched row (no task, the dialog closes), no local item (hint,
// both buttons off), no part ticked (told, nothing written, the dialog stays).
TEST_F(RenewTest, NoMatchNoLocalItemAndNoPart) {
  StoreOnline(0, "7");
  StoreLocal(500, "5");
  Open({0});
  TickParts({});
  Click(*dialog, IDC_BATCHTOOL_START);
  ASSERT_EQ(1u, boxes.size());
  EXPECT_EQ("请勾选翻新宝贝内容", boxes[0].text);
  EXPECT_FALSE(dialog->IsWorking());
  EXPECT_TRUE(dialog->IsWindowVisible());
  TickParts({IDC_RENEW_TITLE});
  Save();
  EXPECT_TRUE(renewHost.tasks.empty());
  EXPECT_EQ(1u, Rows("select id from local_items;").size());

  db.UserExecDML("delete from local_items;");
  dialog = std::make_unique<CBatchUpdateGoodsDlg>();
  Open({0});
  EXPECT_EQ("【请先导入淘宝数据到本地仓库】", Text(*dialog, IDC_RENEW_LOCAL_COUNT));
  EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(dialog->m_hWnd, IDC_RENEW_MATCH)));
  EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(dialog->m_hWnd, IDC_BATCHTOOL_START)));
}

}  // namespace
}  // namespace renew_from_local_test
}  // namespace batchtest

namespace batchtest {
namespace renew_from_local_test {
namespace {

// The store, the item lists and the batch host name one main-picture file per item, as in the
// program. A renewal with the main-picture part replaces the listed item's old picture rows
// and files, and its new main picture (the local item's, from the local item's own file) is
// on disk under the name its record holds, whether or not the local item is deleted after.
TEST_F(RenewTest, TheRenewedMainPictureStaysOnDiskUnderTheNameTheRecordHolds) {
  for (bool deleteLocal : {true, false}) {
    SCOPED_TRACE(deleteLocal ? "local item deleted" : "local item kept");
    db.UserExecDML("delete from items; delete from local_items; delete from itemimg;");
    dialog = std::make_unique<CBatchUpdateGoodsDlg>();
    StoreOnline(0, "7");
    StoreLocal(300, "7");
    const CString localFile = store.MakePicturePath(kLocal, std::to_string(Key(300)).c_str());
    const CString listedFile = store.MakePicturePath(kOnline, std::to_string(Key(0)).c_str());
    CreateDirectoryIfMissing(ItemPictureFolder(store.accountDir, kLocal));
    std::ofstream(localFile.GetString(), std::ios::binary) << "\xFF\xD8\xFF new";
    std::ofstream(listedFile.GetString(), std::ios::binary) << "\xFF\xD8\xFF old";
    const CString oldRow = tools.MakePropPicturePath(kOnline, std::to_string(Key(0)).c_str(), 0, "2");
    std::ofstream(oldRow.GetString(), std::ios::binary) << "\xFF\xD8\xFF old second";
    db.SaveItemImage(std::to_string(Key(0)).c_str(), "https://img.example.com/old.jpg", oldRow, 2, "2");
    UserExecWithParams(&db, "update local_items set picfilepath=?1;", {localFile});
    Open({0});
    Match();
    TickParts({IDC_RENEW_MAIN_PICTURES});
    dialog->CheckDlgButton(IDC_RENEW_DELETE_LOCAL, deleteLocal ? BST_CHECKED : BST_UNCHECKED);
    Save();
    ASSERT_EQ(1u, renewHost.tasks.size());
    renewHost.tasks.clear();
    EXPECT_EQ(listedFile, Listed(0).picfilepath);
    EXPECT_EQ("\xFF\xD8\xFF new", ReadWhole(listedFile.GetString()));
    EXPECT_FALSE(FileExists(oldRow));
    EXPECT_TRUE(Rows(("select id from itemimg where num_iid='" + std::to_string(Key(0)) + "';").c_str()).empty());
    EXPECT_EQ(!deleteLocal, FileExists(localFile));
  }
}

}  // namespace
}  // namespace renew_from_local_test
}  // namespace batchtest

#include <sys/stat.h>
#include <unistd.h>

namespace batchtest {
namespace renew_from_local_test {
namespace {

TEST_F(RenewTest, ARecordsOutsidePictureIsNotCopiedIntoThePictureFolder) {
  const std::string secret = "\xFF\xD8\xFF the seller's id card";
  mkdir((dir_ + "private").c_str(), 0700);
  mkdir((dir_ + "supplier").c_str(), 0700);
  std::ofstream(dir_ + "private/id-card.jpg", std::ios::binary) << secret;
  ASSERT_EQ(0, symlink("../private/id-card.jpg", (dir_ + "supplier/b.jpg").c_str()));
  for (const std::string& named : {dir_ + "private/id-card.jpg", dir_ + "supplier/b.jpg"}) {
    SCOPED_TRACE(named);
    db.UserExecDML("delete from items; delete from local_items; delete from itemimg;");
    dialog = std::make_unique<CBatchUpdateGoodsDlg>();
    StoreOnline(0, "7");
    StoreLocal(300, "7");
    UserExecWithParams(&db, "update local_items set picfilepath=?1;", {named.c_str()});
    Open({0});
    Match();
    TickParts({IDC_RENEW_MAIN_PICTURES});
    dialog->CheckDlgButton(IDC_RENEW_DELETE_LOCAL, BST_UNCHECKED);
    Save();
    renewHost.tasks.clear();
    const CString listed = Listed(0).picfilepath;
    if (!listed.IsEmpty() && FileExists(listed))
      EXPECT_NE(secret, ReadWhole(listed.GetString())) << "copied into the account's picture folder as " << listed;
  }
}

}  // namespace
}  // namespace renew_from_local_test
}  // namespace batchtest
