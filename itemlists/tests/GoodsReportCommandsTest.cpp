// The goods report's item commands: copy and paste as new local items, texts of the selected
// rows to the clipboard, the item's pages and the description-picture mover.

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "foundation/TextList.h"
#include "itemlists/ItemCopyBuffer.h"
#include "itemlists/tests/GoodsFrameFixture.h"
#include "platform/user/tests/UserTestSupport.h"
#include "tests/support/TestWaits.h"

namespace goods_report_commands_test {

using namespace liststest;

class GoodsReportCommandsTest : public GoodsFrameFixture {
 protected:
  void SetUp() override {
    GoodsFrameFixture::SetUp();
    g_copiedItems.RemoveAll();
    g_copyMode = 0;
    g_copySourceView = 0;
  }
  static void Select(CGoodsReportCtrl* r, const std::vector<int>& rows) {
    for (int i : rows) r->GetRows()->GetAt(i)->SetSelected(TRUE);
  }
  std::string SourceRows(const char* where) {
    CppSQLite3Table t = items.db.UserGetTable(
        (std::string("select num_iid,item_id,item_highest_price,item_lowest_price,shop_id,type,item_url from items_source ") +
         where + " order by num_iid;")
            .c_str());
    std::string out;
    for (int i = 0; i < t.NumRows(); ++i) {
      t.SetRow(i);
      for (int c = 0; c < 7; ++c) out += std::string(t.GetStringField(c, "")) + (c < 6 ? "|" : "\n");
    }
    return out;
  }
};

TEST_F(GoodsReportCommandsTest, PastingCopiedItemsMakesNewLocalItemsWithPicturesAndSources) {
  Watchdog dog;
  // Three warehouse items: one with its picture file, one whose file is found by its number,
  // one whose file is missing.
  std::string kept = (items.dir / "image" / "kept.jpg").string();
  std::ofstream(kept) << "jpeg-1";
  CGoodsInfo a = ShopItem(1, 256), b = ShopItem(2, 256), c = ShopItem(3, 256);
  a.picfilepath = kept.c_str();
  a.price = "29.90";
  b.picfilepath = "";
  std::ofstream(app.MakePicturePathByNumIid(256, b.num_iid).GetString()) << "jpeg-2";
  c.picfilepath = (items.dir / "image" / "gone.jpg").string().c_str();
  items.Insert({a, b, c});
  OpenFrame();
  CGoodsReportCtrl* local = Show(32859, "库存宝贝", 1);
  CGoodsReportCtrl* scheduled = Show(32855, "定时上架", 256);
  for (const CGoodsInfo* g : {&a, &b, &c}) scheduled->FindRecord(g->num_iid)->SetChecked(1);
  scheduled->SendMessage(WM_COMMAND, ID_REPORT_COPYCHECKED);
  ASSERT_EQ(g_copiedItems.GetSize(), 3);
  EXPECT_EQ(g_copyMode, 1);
  EXPECT_EQ(g_copySourceView, 256);
  EXPECT_EQ(scheduled->CanPaste(), 0);  // not a local view
  EXPECT_EQ(local->CanPaste(), 1);

  local->SendMessage(WM_COMMAND, ID_REPORT_PASTE);
  app.sellerType = "B";
  local->SendMessage(WM_COMMAND, ID_REPORT_PASTE);  // the buffer stays: three more
  UiPumpUntil([&] { return !reports->IsRepopulationPending(); }, kEventWaitMs);
  for (int n = 7001; n <= 7006; ++n) {
    SCOPED_TRACE(n);
    CGoodsInfo pasted;
    ASSERT_EQ(items.db.GetItem(n, 1, &pasted), 1);
    // Pasted in the order the keys were copied (the rows' order).
    LONGLONG copied = g_copiedItems[(n - 7001) % 3].GetValue();
    const CGoodsInfo& source = copied == a.num_iid ? a : copied == b.num_iid ? b : c;
    EXPECT_EQ(pasted.title, source.title);
    EXPECT_EQ(pasted.item_state, 1);
    EXPECT_EQ(pasted.edit_state, 9);
    EXPECT_EQ(pasted.img_num, 0);
    EXPECT_EQ(ShownRows(local, n), 1);  // the store's notice added the row
    if (&source == &c) {
      EXPECT_EQ(pasted.picfilepath, "");  // no path to a file that is not there
    } else {
      EXPECT_EQ(pasted.picfilepath, app.MakePicturePathByNumIid(1, n));
      std::ifstream in(pasted.picfilepath.GetString());
      std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      EXPECT_EQ(bytes, &source == &a ? "jpeg-1" : "jpeg-2");
    }
  }
  ASSERT_EQ(app.pictureCopies.size(), 6u);
  std::string ids = std::to_string(g_copiedItems[0].GetValue());
  EXPECT_EQ(app.pictureCopies[0], ids + ">7001:256>1");
  EXPECT_EQ(app.propCopies.size(), 6u);
  const CGoodsInfo& first = g_copiedItems[0] == a.num_iid ? a : g_copiedItems[0] == b.num_iid ? b : c;
  std::string fen = std::to_string(atoi(PriceToFen(first.price)));
  EXPECT_EQ(SourceRows("where num_iid in ('7001','7004')"),
            "7001|" + ids + "|" + fen + "|" + fen + "|57300123|淘宝|https://item.example.com/item.htm?id=" + ids + "\n" +
            "7004|" + ids + "|" + fen + "|" + fen + "|57300123|天猫|https://item.example.com/item.htm?id=" + ids + "\n");
  EXPECT_EQ(a.price, "29.90");
  EXPECT_EQ(PriceToFen(a.price), "2990");
  EXPECT_EQ(items.db.UserGetTable("select * from items_source;").NumRows(), 6);
}

// A copy to the local stock copies a main picture only when the account's picture folders
// vouch for it: a picture elsewhere (a record stored before the rule), a link among the
// pictures, or a folder link on the way keeps its path, so the upload still asks, and nothing
// of it lands in the account's folders.
TEST_F(GoodsReportCommandsTest, PastingCopiesNoPictureTheFoldersDoNotVouchFor) {
  Watchdog dog;
  const std::string secret = "\xFF\xD8\xFF the seller's id card";
  std::filesystem::create_directories(items.dir / "private");
  const std::string elsewhere = (items.dir / "private" / "id.jpg").string();
  std::ofstream(elsewhere, std::ios::binary) << secret;
  std::filesystem::create_symlink(elsewhere, items.dir / "image" / "link.jpg");
  std::filesystem::create_directory_symlink(items.dir / "private", items.dir / "image" / "more");
  const std::string paths[] = {elsewhere, (items.dir / "image" / "link.jpg").string(),
                               (items.dir / "image" / "more" / "id.jpg").string()};
  std::vector<CGoodsInfo> shop;
  for (int i = 0; i < 3; ++i) {
    shop.push_back(ShopItem(i + 1, 256));
    shop.back().picfilepath = paths[i].c_str();
  }
  items.Insert(shop);
  OpenFrame();
  CGoodsReportCtrl* local = Show(32859, "库存宝贝", 1);
  CGoodsReportCtrl* scheduled = Show(32855, "定时上架", 256);
  for (const CGoodsInfo& g : shop) scheduled->FindRecord(g.num_iid)->SetChecked(1);
  scheduled->SendMessage(WM_COMMAND, ID_REPORT_COPYCHECKED);
  local->SendMessage(WM_COMMAND, ID_REPORT_PASTE);
  UiPumpUntil([&] { return !reports->IsRepopulationPending(); }, kEventWaitMs);
  for (int n = 7001; n <= 7003; ++n) {
    CGoodsInfo pasted;
    ASSERT_EQ(items.db.GetItem(n, 1, &pasted), 1);
    const CGoodsInfo& source = *std::find_if(shop.begin(), shop.end(), [&](const CGoodsInfo& g) {
      return g.num_iid == g_copiedItems[n - 7001];
    });
    SCOPED_TRACE(source.picfilepath.GetString());
    EXPECT_EQ(pasted.picfilepath, source.picfilepath);
    EXPECT_FALSE(std::filesystem::exists(app.MakePicturePathByNumIid(1, n).GetString()));
  }
}

TEST_F(GoodsReportCommandsTest, CopiedTextsSkipGroupRowsAndKeepEmptyLines) {
  Watchdog dog;
  CGoodsInfo a = ShopItem(1, 256), b = ShopItem(2, 256), c = ShopItem(3, 256);
  b.outer_id = "";
  items.Insert({a, b, c});
  OpenFrame();
  CGoodsReportCtrl* r = Show(32855, "定时上架", 256);
  // Grouped by the nick: a group row first, then the three items.
  r->GetColumns()->GetGroupsOrder()->Add(r->GetColumns()->Find(4));
  r->Populate();
  ASSERT_EQ(r->GetRows()->GetCount(), 4);
  ASSERT_TRUE(r->GetRows()->GetAt(0)->IsGroupRow());
  Select(r, {0, 1, 2, 3});
  std::vector<std::string> keys;
  for (int i = 1; i <= 3; ++i) {
    auto* row = dynamic_cast<CBatchGoodsReportRecord*>(r->GetRows()->GetAt(i)->GetRecord());
    keys.push_back(std::to_string(row->GetNumIid().GetValue()));
  }
  r->SendMessage(WM_COMMAND, ID_REPORT_COPYID);
  r->SendMessage(WM_COMMAND, ID_REPORT_COPYOUTERID);
  r->SendMessage(WM_COMMAND, ID_REPORT_COPYLINK);
  ASSERT_EQ(app.clipboard.size(), 3u);
  EXPECT_EQ(app.clipboard[0], keys[0] + "\r\n" + keys[1] + "\r\n" + keys[2]);
  std::vector<std::string> outer;
  for (const std::string& k : keys) outer.push_back(k == std::to_string(b.num_iid) ? "" : "HZ-0000" + k.substr(k.size() - 1));
  EXPECT_EQ(app.clipboard[1], outer[0] + "\r\n" + outer[1] + "\r\n" + outer[2]);
  EXPECT_NE(app.clipboard[2].find("https://item.example.com/item.htm?id="), std::string::npos);
  // Nothing selected: nothing goes to the clipboard.
  r->Populate();
  for (int i = 0; i < r->GetRows()->GetCount(); ++i) r->GetRows()->GetAt(i)->SetSelected(FALSE);
  r->SendMessage(WM_COMMAND, ID_REPORT_COPYID);
  EXPECT_EQ(app.clipboard.size(), 3u);
}

TEST_F(GoodsReportCommandsTest, PagesOpenOnlyForItemsThatHaveThem) {
  Watchdog dog;
  CGoodsInfo online = ShopItem(1, 8192);
  CGoodsInfo local = ShopItem(2, 1);
  local.detail_url = "";
  items.Insert({online, local});
  OpenFrame();
  CGoodsReportCtrl* localReport = Show(32859, "库存宝贝", 1);
  Select(localReport, {0});
  localReport->SendMessage(WM_COMMAND, ID_REPORT_OPENPAGE);
  EXPECT_TRUE(app.opened.empty());
  CGoodsReportCtrl* onsale = Show(32860, "出售中", 8192);
  Select(onsale, {0});
  onsale->SendMessage(WM_COMMAND, ID_REPORT_OPENPAGE);
  onsale->SendMessage(WM_COMMAND, ID_REPORT_WEBEDIT);
  onsale->SendMessage(WM_COMMAND, ID_REPORT_MOVEDESCPICS);
  std::string id = std::to_string(online.num_iid);
  EXPECT_EQ(app.opened, (std::vector<std::string>{online.detail_url.GetString(),
                                                  "https://upload.example.com/sell/publish.htm?itemId=" + id}));
  ASSERT_EQ(app.movers.size(), 1u);
  EXPECT_EQ(app.movers[0], std::make_pair(online.num_iid.GetValue(), 8192));
  // The unused copy form marks the buffer with mode 2; an empty check list empties it.
  onsale->FindRecord(online.num_iid)->SetChecked(1);
  onsale->CopyCheckedAlt();
  EXPECT_EQ(g_copyMode, 2);
  onsale->SetCheckAllRecords(0);
  onsale->SendMessage(WM_COMMAND, ID_REPORT_COPYCHECKED);
  EXPECT_EQ(g_copyMode, 0);
  EXPECT_EQ(g_copiedItems.GetSize(), 0);
}

}  // namespace goods_report_commands_test
