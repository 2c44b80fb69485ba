// The catalogue synchronisation against the fake marketplace: what each download leaves in
// the account's databases, what the task row hears, and that a failed or empty reply, or a
// batch the database refuses, never loses what was stored.
#include "service/tests/AccountFixture.h"

#include "foundation/TextList.h"
#include "foundation/TimeText.h"
#include "service/CatalogueSync.h"
#include "tests/fakes/FakeServiceMethods.h"
#include "transport/TopResponse.h"

#include <algorithm>
#include <thread>

namespace catalogue_sync_test {

namespace {

using fakes::GatewayFault;

// The task protocol lines of a window without the completion and the test's marker.
std::vector<std::string> Progress(TaskWindows& row, const std::string& window = "notify") {
  std::vector<std::string> out;
  // rfind with position 0 can match only at the start of the line, so this is a prefix test. The
  // lines keep their order in the log, so a test comparing the result with a list also checks the
  // order in which they were posted.
  for (const std::string& l : row.Of(window))
    if (l.rfind("12930 ", 0) == 0 || l.rfind("12931 ", 0) == 0 || l.rfind("12936 ", 0) == 0) out.push_back(l);
  return out;
}

// Adds up the completion lines of both windows. The tests expect 2 after a single download, one
// line for the notify window and one for the owner; the sum alone does not tell which window a
// missing or repeated line belongs to.
int Completions(TaskWindows& row) {
  auto notify = row.Of("notify"), owner = row.Of("owner");
  return int(std::count(notify.begin(), notify.end(), "12934 4") + std::count(owner.begin(), owner.end(), "12934 4"));
}

// The positions a download of n children posts: every hundredth and once more at the end.
std::vector<std::string> Positions(int n, int step = 100) {
  std::vector<std::string> out;
  // The loop includes n itself, so a total that is a multiple of step ends with the same line
  // twice: 250 gives 100, 200, 250, while 4500 gives 100 up to 4500 and then 4500 again. The exact
  // comparisons in the tests rely on that repeated last line.
  for (int i = step; i <= n; i += step) out.push_back("12930 " + std::to_string(i));
  out.push_back("12930 " + std::to_string(n));
  return out;
}

// Shared helpers for the download tests. Run hands a sender a new context and blocks until the row
// has ended, so the database checks that follow it see the finished download and not one still
// storing rows.
class CatalogueSyncTest : public AccountTest {
 protected:
  // Runs one download to its end on a fresh task row.
  template <class Send>
  void Run(TaskWindows& row, Send&& send) {
    CNotifyContext* c = row.MakeContext();
    send(c);
    // A failed ASSERT returns from Run only. The calling test goes on, so clean-up written after a
    // Run call is still reached.
    ASSERT_TRUE(row.WaitEnded());
  }
  // Names in itemcate are held as Base64, so they are decoded before they are compared with
  // readable text. This also lets a name with a quote in it be checked as it was sent.
  std::string CategoryName(const char* cid) {
    CString sql;
    sql.Format("select name from itemcate where cid='%s';", cid);
    return Base64DecodeString(SystemValue(sql).c_str()).GetString();
  }
  // The time from which the next category download asks for changes. In these tests 1970-01-01
  // 00:00:00 stands for no full download completed yet.
  std::string Stamp() { return SystemValue("select value from sysconfig where name='itemcatsmodified';"); }
};

}  // namespace

TEST_F(CatalogueSyncTest, AreasReportTheTotalFirstThenEveryHundredAndTheEnd) {
  CTBService& s = Service();
  catalogue.MakeAreas(250);
  // One name tests two things: the quote has to get through the insert statement, and the ending 省
  // has to be dropped, which leaves O'Brien in the row for 110007.
  catalogue.areas[7].name = U8(u8"O'Brien省");
  // A row the marketplace does not send. The final count of exactly 250, not 251, shows that the
  // download replaced the table and did not add to it.
  db.SystemExecDML("insert into areas (area_id,area_name) values ('1','old');");
  TaskWindows row;
  Run(row, [&](CNotifyContext* c) { EXPECT_EQ(s.DownloadAreas(c), HTTP_QUEUED); });
  std::vector<std::string> expected = {"12931 250"};
  for (const std::string& p : Positions(250)) expected.push_back(p);
  EXPECT_EQ(Progress(row), expected);
  EXPECT_EQ(Completions(row), 2);
  EXPECT_EQ(SystemCount("select count(*) from areas;"), 250);
  EXPECT_EQ(SystemValue("select area_name from areas where area_id='110000';"), "地区0");
  EXPECT_EQ(SystemValue("select area_name from areas where area_id='110007';"), "O'Brien");
  EXPECT_EQ(SystemValue("select zip from areas where area_id='110001';"), "100001");
  EXPECT_EQ(LastOf("taobao.areas.get").Param("fields"), "id,type,name,parent_id,zip");
}

TEST(AreaNames, OnlyTheFirstSuffixThatEndsTheNameAloneIsDropped) {
  const char* cases[][2] = {
      {"浙江省", "浙江"},          {"北京市", "北京"},         {"长沙县", "长沙"},
      {"广西壮族自治区", "广西壮族"}, {"省直辖县", "省直辖"},     {"沙市市", "沙市市"},
      {"市中区", "市中区"},        {"澳门", "澳门"},           {"县", ""},
      // The bytes of the last character also occur across the first two: not a second 市.
      {"仁心市", "仁心"},
  };
  // 省直辖县 loses only 县, because its 省 does not end the name. 沙市市 stays whole because 市 also occurs
  // before the end. For 仁心市 the match must respect character borders: in GBK 仁心 is C8 CA D0 C4,
  // and the middle bytes CA D0 are the code of 市. A name that is nothing but a suffix becomes
  // empty.
  for (const auto& c : cases) EXPECT_EQ(ShortenAreaName(c[0]), c[1]) << c[0];
}

TEST_F(CatalogueSyncTest, AFullCategoryDownloadWritesBatchesOf2000AndStampsTheServerTime) {
  CTBService& s = Service();
  // The platform's clock runs an hour ahead: the requests carry its time and the stamp too.
  fakes::SetServerClock(gateway, 3600);
  // The offset lives in the one context shared by the whole process, so it has to be put back to 0
  // before the test ends, or later tests would work with a clock an hour ahead.
  CTransportContext::Get().serverTimeOffset = 3600;
  db.SystemExecDML("insert into itemcate (cid,parent_cid,name,status) values ('1','0','','normal');");
  catalogue.MakeItemCats(4500);
  TaskWindows row;
  // Taken before and after the download to bracket the stamp, both with the hour added. A stamp
  // written from this machine's own clock would lie about 3600 seconds below the lower bound and
  // fail. The extra second on each side allows for times held in whole seconds.
  int64_t before = GetTimeAfter(3600);
  Run(row, [&](CNotifyContext* c) { EXPECT_EQ(s.GetItemCats(nullptr, c), HTTP_QUEUED); });
  int64_t after = GetTimeAfter(3600);
  CTransportContext::Get().serverTimeOffset = 0;
  fakes::SetServerClock(gateway, 0);
  // Null as the start time makes the request fall back to the stored stamp, which still has its
  // initial value here, so the whole tree is asked for.
  EXPECT_EQ(LastOf("taobao.itemcats.get").Param("datetime"), "1970-01-01 00:00:00");
  EXPECT_EQ(LastOf("taobao.itemcats.get").Param("fields"), "cid,parent_cid,name,is_parent,status,sort_order");
  std::vector<std::string> expected = {"12931 4500"};
  for (const std::string& p : Positions(4500)) expected.push_back(p);
  EXPECT_EQ(Progress(row), expected);
  EXPECT_EQ(SystemCount("select count(*) from itemcate;"), 4500);  // the old row went with the first batch
  // Ids count from 50000001 while names count from cat0, so the last of the 4500 entries is
  // 50004500 with the name cat4499. Finding it shows that the short third batch of 500 was written
  // too.
  EXPECT_EQ(CategoryName("50004500"), "cat4499");
  int64_t stamp = ParseTimeString(Stamp().c_str());
  EXPECT_GE(stamp, before - 1);
  EXPECT_LE(stamp, after + 1);
}

// A refused batch stops the download: what earlier batches stored stays, the task row shows
// why, and the stamp stays old so the next start asks again.
TEST_F(CatalogueSyncTest, ABatchTheDatabaseRefusesStopsTheDownloadWithItsReason) {
  CTBService& s = Service();
  // The refused id is the 2501st entry, in the middle of the second batch, which covers 2001 to
  // 4000. The 500 entries before it in that batch are accepted one by one but must vanish with it,
  // so exactly 2000 rows remain.
  db.SystemExecDML("create trigger refuse before insert on itemcate when new.cid='50002501' "
                   "begin select raise(abort, 'refused'); end;");
  catalogue.MakeItemCats(4500);
  TaskWindows row;
  Run(row, [&](CNotifyContext* c) { s.GetItemCats("", c); });
  EXPECT_EQ(SystemCount("select count(*) from itemcate;"), 2000);
  EXPECT_EQ(Stamp(), "1970-01-01 00:00:00");
  std::vector<std::string> progress = Progress(row);
  ASSERT_FALSE(progress.empty());
  EXPECT_EQ(progress.back(), "12936 保存到本地数据库失败");
  EXPECT_EQ(std::count(progress.begin(), progress.end(), "12930 4500"), 0);
  EXPECT_EQ(Completions(row), 2);
}

TEST_F(CatalogueSyncTest, AFailedOrEmptyFullDownloadKeepsTheStoredTree) {
  CTBService& s = Service();
  catalogue.MakeItemCats(3);
  {
    TaskWindows row;
    Run(row, [&](CNotifyContext* c) { s.GetItemCats(nullptr, c); });
  }
  std::string stamp = Stamp();
  // Proves that a good download does move the stamp. Without this the last check of the test would
  // also pass if the stamp were never written at all.
  ASSERT_NE(stamp, "1970-01-01 00:00:00");
  // Set back so that the next two downloads ask for the full tree again, and so that either of
  // them moving the stamp would show at the end.
  db.SystemExecDML("update sysconfig set value='1970-01-01 00:00:00' where name='itemcatsmodified';");

  gateway.PushFault(GatewayFault::Error("15", "Remote service error", "isv.category-busy", "busy"));
  TaskWindows failed;
  Run(failed, [&](CNotifyContext* c) { s.GetItemCats(nullptr, c); });
  // The reason is built from the four parts of the error reply as (code)message(sub code)sub
  // message. It is the only progress line: no total is posted for a failed request.
  EXPECT_EQ(Progress(failed), std::vector<std::string>{"12936 (15)Remote service error(isv.category-busy)busy"});
  EXPECT_EQ(SystemCount("select count(*) from itemcate;"), 3);

  catalogue.itemCats.clear();
  TaskWindows empty;
  Run(empty, [&](CNotifyContext* c) { s.GetItemCats(nullptr, c); });
  EXPECT_TRUE(Progress(empty).empty());
  EXPECT_EQ(SystemCount("select count(*) from itemcate;"), 3);
  EXPECT_EQ(Stamp(), "1970-01-01 00:00:00");
}

// What changed since the stamp: a category already stored keeps its one row and its schema
// stamps, a "deleted" one is only marked, a new one is added, and quotes stay as they were.
TEST_F(CatalogueSyncTest, AnIncrementalDownloadUpdatesStoredCategoriesInPlace) {
  CTBService& s = Service();
  catalogue.MakeItemCats(3, "2026-01-01 00:00:00");
  {
    TaskWindows row;
    Run(row, [&](CNotifyContext* c) { s.GetItemCats(nullptr, c); });
  }
  // These stamps are not part of the category reply. They survive only if the row is updated in
  // place; deleting and inserting it again would lose them.
  db.SystemExecDML("update itemcate set prop_modified='2026-02-01 08:00:00', value_modified='2026-02-01 08:00:00' "
                   "where cid='50000001';");
  {
    // The lock covers all the edits and is released at the end of the block, before the download
    // starts, so it is not held while the fake marketplace answers.
    std::lock_guard<std::mutex> lock(catalogue.mutex);
    catalogue.itemCats[0].name = U8(u8"女装'连衣裙");
    catalogue.itemCats[0].isParent = true;
    catalogue.itemCats[0].modified = "2026-03-01 00:00:00";
    catalogue.itemCats[1].status = "deleted";
    catalogue.itemCats[1].modified = "2026-03-01 00:00:00";
    fakes::FakeItemCat added;
    added.cid = "50000099";
    added.parentCid = "50000001";
    added.name = "x'y";
    added.modified = "2026-03-01 00:00:00";
    catalogue.itemCats.push_back(added);
  }
  TaskWindows row;
  Run(row, [&](CNotifyContext* c) { s.GetItemCats("2026-02-15 00:00:00", c); });
  EXPECT_EQ(LastOf("taobao.itemcats.get").Param("datetime"), "2026-02-15 00:00:00");
  // Only entries modified after 2026-02-15 are sent: 50000001, 50000002 and the new 50000099.
  // 50000003 still dates from January and is left out, yet its row must stay, which makes four
  // rows from a reply of three.
  EXPECT_EQ(Progress(row).front(), "12931 3");
  EXPECT_EQ(SystemCount("select count(*) from itemcate;"), 4);
  EXPECT_EQ(SystemCount("select count(*) from itemcate where cid='50000001';"), 1);
  EXPECT_EQ(CategoryName("50000001"), "女装'连衣裙");
  EXPECT_EQ(SystemValue("select is_parent||status||prop_modified||value_modified from itemcate where cid='50000001';"),
            "1normal2026-02-01 08:00:002026-02-01 08:00:00");
  EXPECT_EQ(SystemValue("select status||name from itemcate where cid='50000002';"),
            "deleted" + std::string(Base64EncodeString("cat1").GetString()));
  EXPECT_EQ(CategoryName("50000099"), "x'y");
  EXPECT_EQ(SystemValue("select parent_cid from itemcate where cid='50000099';"), "50000001");
}

TEST_F(CatalogueSyncTest, DeliveryTemplatesReplaceThePostageTableUnlessTheListIsEmpty) {
  CTBService& s = Service();
  db.UserExecDML("insert into postage(id,name,memo) values ('1','','kept');");
  TaskWindows empty;
  Run(empty, [&](CNotifyContext* c) { s.GetDeliveryTemplates(c); });
  // An empty list counts as nothing to store, so the row put in by hand is still there. The second
  // download brings two templates, and then that row has to go.
  EXPECT_EQ(UserValue("select memo from postage;"), "kept");

  catalogue.templates = {{"701", U8(u8"江浙沪包邮"), "2026-01-01 10:00:00", "2026-02-01 10:00:00"},
                         {"702", "O'Hara", "2026-01-02 10:00:00", "2026-02-02 10:00:00"}};
  TaskWindows row;
  Run(row, [&](CNotifyContext* c) { s.GetDeliveryTemplates(c); });
  // Templates post every position, unlike areas and categories with their steps of a hundred, and
  // the last position is not repeated at the end.
  EXPECT_EQ(Progress(row), (std::vector<std::string>{"12931 2", "12930 1", "12930 2"}));
  EXPECT_EQ(UserCount("select count(*) from postage;"), 2);
  EXPECT_EQ(Base64DecodeString(UserValue("select name from postage where id='701';").c_str()), "江浙沪包邮");
  EXPECT_EQ(Base64DecodeString(UserValue("select name from postage where id='702';").c_str()), "O'Hara");
  EXPECT_EQ(UserValue("select created||modified from postage where id='702';"), "2026-01-02 10:00:002026-02-02 10:00:00");
  EXPECT_EQ(LastOf("taobao.delivery.templates.get").Param("fields"), "template_id,template_name,created,modified,assumer");
}

TEST_F(CatalogueSyncTest, ShopCategoriesMarkTheTopLevelOnesAsParents) {
  CTBService& s = Service();
  catalogue.sellerCats = {{"101", "0", U8(u8"新品")}, {"102", "101", U8(u8"春装")}};
  TaskWindows row;
  Run(row, [&](CNotifyContext* c) { s.GetSellerCats("demo_seller", c); });
  EXPECT_EQ(LastOf("taobao.sellercats.list.get").Param("nick"), "demo_seller");
  // is_parent is worked out from the parent id: 101 has parent 0 and gets 1, while 102 lies under
  // 101 and gets 0.
  EXPECT_EQ(UserValue("select group_concat(cid||':'||is_parent, ',') from shopcat;"), "101:1,102:0");
  s.LoadShopCats();
  EXPECT_EQ(s.LookupName("102"), "春装");
  // LookupId is given the id here and answers with the category's name, just as LookupName does.
  EXPECT_EQ(s.LookupId("101"), "新品");
}

TEST_F(CatalogueSyncTest, ASellerWithoutAShopAsksForNoShopCategories) {
  CTBService& s = Service();
  account.seller.has_shop = 0;
  TaskWindows row;
  CNotifyContext* c = row.MakeContext();
  EXPECT_EQ(s.GetSellerCats("demo_seller", c), 0);
  ASSERT_TRUE(row.WaitEnded());
  EXPECT_EQ(gateway.CountMethod("taobao.sellercats.list.get"), 0);
  // Both windows hear the completion although no request was sent. A row waiting for this download
  // would otherwise never end.
  EXPECT_EQ(Completions(row), 2);
}

// The shop's id and title are written on a pool thread while the user-interface thread reads
// them: a reader always gets a whole pair, never one shop's id with another's title.
TEST_F(CatalogueSyncTest, TheShopReplySetsIdAndTitleTogether) {
  CTBService& s = Service();
  catalogue.shopTitle = U8(u8"演示小店");
  std::atomic<bool> done{false};
  std::atomic<int> mixed{0};
  std::thread reader([&] {
    while (!done) {
      CString id, title;
      account.shop.Get(id, title);
      // Counts a pair with just one half empty, which is what a reader would catch if id and title
      // were written to an empty shop in two separate steps.
      if (id.IsEmpty() != title.IsEmpty()) ++mixed;
    }
  });
  TaskWindows row;
  CNotifyContext* c = row.MakeContext();
  s.GetShopSeller(c);
  ASSERT_TRUE(row.WaitEnded());
  done = true;
  reader.join();
  EXPECT_EQ(mixed.load(), 0);
  EXPECT_EQ(account.shop.Id(), "65530001");
  EXPECT_EQ(account.shop.Title(), "演示小店");
  EXPECT_EQ(db.GetUserConfig("taobao_shop_id"), "65530001");
  EXPECT_EQ(db.GetUserConfig("taobao_shop_title"), "演示小店");
  EXPECT_EQ(LastOf("taobao.shop.seller.get").Param("fields"), "sid,title");

  // No shop in the reply, or a failed request: nothing changes and no error is shown.
  catalogue.hasShop = false;
  TaskWindows noShop;
  Run(noShop, [&](CNotifyContext* c2) { s.GetShopSeller(c2); });
  gateway.PushFault(GatewayFault::Error("15", "Remote service error", "isv.shop-busy"));
  TaskWindows failed;
  Run(failed, [&](CNotifyContext* c2) { s.GetShopSeller(c2); });
  // A failed shop request stays silent, whereas a failed category download posts its reason as a
  // 12936 line.
  EXPECT_TRUE(Progress(failed).empty());
  EXPECT_EQ(account.shop.Id(), "65530001");
  EXPECT_EQ(db.GetUserConfig("taobao_shop_title"), "演示小店");
}

TEST_F(CatalogueSyncTest, CategorySchemaAskedForTheSellersMarket) {
  CTBService& s = Service();
  struct Case {
    const char* type;
    const char* spu;
    const char* market;
    const char* sentSpu;
  } const cases[] = {{"C", nullptr, "taobao", ""}, {"C", "3311", "taobao", "3311"},
                     {"B", nullptr, "tmall", "0"}, {"B", "", "tmall", "0"}, {"B", "77", "tmall", "77"}};
  for (const Case& k : cases) {
    host.shopType = account.shopType = k.type;
    TaskWindows row;
    // The 0x10 given here comes back as the 16 in the completion line, so both the wait and the
    // check below look for 12934 16 and not the usual 12934 4.
    CNotifyContext* c = row.MakeContext(nullptr, 0x10);
    EXPECT_EQ(s.FetchCategorySchemaIfNeeded("50011999", k.spu, nullptr, nullptr, c, 1), 0);
    ASSERT_TRUE(row.WaitEnded("owner 12934 16"));
    fakes::GatewayRequest r = LastOf("alibaba.item.publish.schema.distribute.get");
    EXPECT_EQ(r.Param("market"), k.market) << k.type << " " << (k.spu ? k.spu : "null");
    EXPECT_EQ(r.Param("cat_id"), "50011999");
    // For a B shop a null or an empty spu is sent as 0, while for a C shop a null one stays empty.
    // A given number goes through unchanged for both.
    EXPECT_EQ(r.Param("spu_id"), k.sentSpu);
    EXPECT_EQ(r.Param("item_type"), "b");
    EXPECT_EQ(row.Of("owner"), std::vector<std::string>{"12934 16"});
  }
}

// The senders nothing issues yet, one light case each.
TEST_F(CatalogueSyncTest, PropertiesValuesIdentityTimeAndAftersale) {
  CTBService& s = Service();
  // The property and value downloads stamp their category's row, so the row has to exist first;
  // the check for one row with both stamps filled depends on it.
  db.SystemExecDML("insert into itemcate (cid,parent_cid,name,status) values ('50010850','0','','normal');");
  // Fetching twice has to leave the same 2 properties and 3 values; rows that were merely added
  // would give 4 and 6.
  for (int round = 0; round < 2; ++round) {  // a second fetch replaces the rows
    TaskWindows props, values;
    Run(props, [&](CNotifyContext* c) { s.GetItemProps("50010850", 1, nullptr, c, 1); });
    Run(values, [&](CNotifyContext* c) { s.GetItemPropValues("50010850", 1, "1627207:28341", nullptr, c, 1); });
  }
  EXPECT_EQ(SystemCount("select count(*) from itemprop where cid='50010850';"), 2);
  EXPECT_EQ(Base64DecodeString(SystemValue("select name from itemprop where pid='20000';").c_str()), "品牌");
  EXPECT_EQ(SystemValue("select is_key_prop||must||is_sale_prop from itemprop where pid='20000';"), "110");
  EXPECT_EQ(SystemCount("select count(*) from propvalue where cid='50010850';"), 3);
  EXPECT_EQ(SystemValue("select prop_name from propvalue where vid='28342';"), "颜色");
  EXPECT_EQ(LastOf("taobao.itempropvalues.get").Param("pvs"), "1627207:28341");
  EXPECT_EQ(LastOf("taobao.itemprops.get").Param("type"), "1");
  EXPECT_EQ(SystemCount("select count(*) from itemcate where prop_modified<>'' and value_modified<>'';"), 1);

  TaskWindows both;
  Run(both, [&](CNotifyContext* c) { s.GetItemPropsWithValues("50012000", "0", 2, nullptr, c, 0); });
  EXPECT_EQ(SystemCount("select count(*) from itemprop where cid='50012000';"), 2);
  EXPECT_EQ(SystemValue("select group_concat(pid||'/'||vid, ',') from propvalue where cid='50012000';"),
            "20000/200001,20000/200002,20001/200011,20001/200012");
  // A property's own fields, though its values come first in the reply and carry the same names.
  EXPECT_EQ(SystemValue("select group_concat(pid||'/'||sort_order||'/'||status, ',') from itemprop "
                        "where cid='50012000';"),
            "20000/0/normal,20001/1/normal");
  // The values carry orders 1 and 2 within each property, while the properties themselves have 0
  // and 1, so fields read from the wrong level would show up in one of the two checks.
  EXPECT_EQ(SystemValue("select group_concat(sort_order, ',') from propvalue where cid='50012000';"), "1,2,1,2");
  EXPECT_NE(LastOf("taobao.itemprops.get").Param("fields").find("prop_values"), std::string::npos);

  TaskWindows identity, time, aftersale;
  Run(identity, [&](CNotifyContext* c) { s.GetSellerIdentity(c); });
  EXPECT_EQ(account.sessionState, 2);
  fakes::SetServerClock(gateway, 120);
  Run(time, [&](CNotifyContext* c) { s.GetServerTimeAsync(c); });
  int32_t offset = CTransportContext::Get().serverTimeOffset;
  // The reply gives whole seconds. If this machine's clock passes a second border between the
  // marketplace's reading and the comparison, the difference comes out as 119 and not 120.
  EXPECT_TRUE(offset == 120 || offset == 119) << offset;
  CTransportContext::Get().serverTimeOffset = 0;
  Run(aftersale, [&](CNotifyContext* c) { s.GetAftersale(c); });
  EXPECT_EQ(Completions(aftersale), 2);
  EXPECT_EQ(LastOf("taobao.aftersale.get").Param("session"), "");
}

}  // namespace catalogue_sync_test
