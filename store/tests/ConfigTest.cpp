// Configuration rows, next numbers, the account rows of the system database, single-value
// item lookups and the change test of listed items.

#include "store/tests/StoreFixture.h"

#include "foundation/TextList.h"

#include <sqlite3.h>

#include <ctime>

namespace config_test {

using storetest::StoreFixture;

namespace {

// Each test runs on its own account database, opened in SetUp, and checks CLocalDB by writing rows
// with raw SQL and reading them through its calls, or by writing through its calls and reading
// back. Expected values therefore depend on what the same test wrote earlier, so the order of
// statements inside a test matters.
class ConfigTest : public StoreFixture {
protected:
    void SetUp() override
    {
        StoreFixture::SetUp();
        OpenAccount(db);
    }
    // SQLite's running total of rows inserted, updated or deleted on this connection. It only
    // grows, so a single reading means little; compare two.
    int UserChanges() { return sqlite3_total_changes(db.UserDB().Handle()); }

    CLocalDB db;
};

TEST_F(ConfigTest, NextNumbers)
{
    // Both tables are still empty here, so these are the starting numbers: 1 for items and 100 for
    // groups.
    EXPECT_EQ(db.NextLocalNumIid(), 1);
    EXPECT_EQ(db.NextLocalGroupId(), 100);
    for (int i = 1; i <= 7; ++i) {
        CString sql;
        sql.Format("insert into local_items(num_iid) values(%d);", i);
        db.UserExecDML(sql);
    }
    db.UserExecDML("insert into localgroup(cid) values(230);");
    // Both results are one above the highest stored number, 7 and 230, although the rows came in
    // by raw SQL.
    EXPECT_EQ(db.NextLocalNumIid(), 8);
    EXPECT_EQ(db.NextLocalGroupId(), 231);
    EXPECT_EQ(db.SetLocalItemsCounter(9), 1);
}

TEST_F(ConfigTest, UserConfigInsertsOnceAndWritesOnlyChanges)
{
    // A name with no row reads as an empty string, not as an error.
    EXPECT_EQ(db.GetUserConfig("taobao_shop_title"), CString(""));
    db.SetUserConfig("taobao_shop_title", "Tom's 小店");
    // Taken after the first write, so the insert itself is not counted.
    int changes = UserChanges();
    db.SetUserConfig("taobao_shop_title", "Tom's 小店");
    // SQLite counts an update even when it stores the same value, so an equal total means that no
    // write was issued at all.
    EXPECT_EQ(UserChanges(), changes);
    EXPECT_EQ(db.GetUserConfig("taobao_shop_title"), CString("Tom's 小店"));
    // The integer column stays 0 for a text that is not a number.
    EXPECT_EQ(UserInt(db, "select ivalue from userconfig where name='taobao_shop_title';"), 0);
    db.SetUserConfig("taobao_shop_title", "new");
    EXPECT_EQ(db.GetUserConfig("taobao_shop_title"), CString("new"));
    // The test never sets this name, yet it already reads 1.
    EXPECT_EQ(db.GetUserConfig("local_items_table_num_iid"), CString("1"));

    // The quotes in name and value would end the SQL literal early if they were not escaped.
    db.SetSysConfig("o'k", "v'1");
    EXPECT_EQ(db.GetSysConfig("o'k"), CString("v'1"));
}

TEST_F(ConfigTest, LoginTimeAndAccountRows)
{
    // Read before the call, so it is a lower bound for the time the call returns.
    uint32_t now = static_cast<uint32_t>(time(nullptr));
    // With no earlier login the result is the current time itself; later calls return the seconds
    // since the previous login.
    int first = db.UpdateLoginTime();
    EXPECT_GE(static_cast<uint32_t>(first), now);
    EXPECT_LE(static_cast<uint32_t>(first), now + 2);
    // Moves the stored login back a minute instead of waiting: a login stored at 1000 becomes 940,
    // and a call at 1001 returns 61.
    db.SystemExecDML("update sysconfig set value=value-60 where name='logintime';");
    int second = db.UpdateLoginTime();
    EXPECT_GE(second, 60);
    EXPECT_LE(second, 62);
    CppSQLite3Table t = db.SystemGetTable("select count(*) from sysconfig where name='logintime';");
    // The second login rewrote the row of the first instead of adding another.
    EXPECT_EQ(t.GetIntField(0), 1);

    db.SaveUserRecord("a'b", "1");
    // Same name again: the row is replaced, so one record remains and holds the later value.
    db.SaveUserRecord("a'b", "2");
    t = db.GetRecentUsers();
    ASSERT_EQ(t.NumRows(), 1);
    EXPECT_STREQ(t.GetStringField(1), "2");

    db.SaveAppKey("a'b", "12345", "the-secret");
    t = db.SystemGetTable("select appkey,appsecret from appkey;");
    EXPECT_STREQ(t.GetStringField(0), "12345");
    // Checks only that the secret does not appear in the column as plain text; the form it is
    // stored in is left open.
    EXPECT_EQ(std::string(t.GetStringField(1)).find("the-secret"), std::string::npos);
}

TEST_F(ConfigTest, CategoryPropsTest)
{
    EXPECT_EQ(db.HasCategoryProps("50010"), 0);
    // A row in either table is enough: this category has only a value, the next one only a
    // property.
    db.SystemExecDML("insert into propvalue(cid,pid,vid) values('50010','1','2');");
    EXPECT_EQ(db.HasCategoryProps("50010"), 1);
    db.SystemExecDML("insert into itemprop(cid,pid) values('50011','1');");
    EXPECT_EQ(db.HasCategoryProps("50011"), 1);
    // Pasted unescaped into the query, this text would make the condition true for every row and
    // the result 1.
    EXPECT_EQ(db.HasCategoryProps("5' or '1'='1"), 0);
}

TEST_F(ConfigTest, ItemLookups)
{
    CString sql;
    // Title, description and the iid column are stored as Base64. In this table iid holds the
    // wireless description, while in tmp_items below it holds a plain identifier.
    sql.Format("insert into local_items(num_iid,title,desc,iid,num,sku_quantities,item_state) "
               "values(5,'%s','%s','%s',5,'2,3,4',1);",
               Base64EncodeString("标题").GetString(), Base64EncodeString("<p>desc</p>").GetString(),
               Base64EncodeString("<wapDesc/>").GetString());
    ASSERT_EQ(db.UserExecDML(sql), 1);
    // The number is 2 to the 32nd, whose low 32 bits are all zero, so any cut to 32 bits would
    // turn it into item 0.
    db.UserExecDML("insert into items(num_iid,title,num,sku_quantities) values(4294967296,'',5,'0,0');");
    db.UserExecDML("insert into tmp_items(num_iid,iid) values(77,'abc''d');");

    EXPECT_EQ(db.CountItem(5, 1), 1);
    // The state selects the table: item 5 exists only in local_items, which state 16 does not
    // search.
    EXPECT_EQ(db.CountItem(5, 16), 0);
    // The SKU quantities win over num: 2+3+4 = 9, not 5.
    EXPECT_EQ(db.GetItemQuantity(5, 1), 9);
    // The SKU quantities add up to 0 here, so num is used instead.
    EXPECT_EQ(db.GetItemQuantity(4294967296LL, 16), 5);
    EXPECT_EQ(db.GetItemQuantity(6, 1), 0);
    EXPECT_EQ(db.GetItemTitle(5, 0), CString("标题"));
    EXPECT_EQ(db.GetItemTitle(4294967296LL, 4080), CString(""));
    EXPECT_EQ(db.GetItemTitle("5", 1), CString("标题"));
    EXPECT_EQ(db.GetItemTitle("5' or '1", 1), CString(""));
    EXPECT_EQ(db.GetItemDesc(5, 8), CString("<p>desc</p>"));
    EXPECT_EQ(db.GetItemWirelessDesc(5, 8), CString("<wapDesc/>"));
    EXPECT_EQ(db.GetNumIidByIid("abc'd", 0x20000).GetValue(), 77);
    EXPECT_EQ(db.GetNumIidByIid("x' or '1'='1", 0x20000).GetValue(), 0);
    EXPECT_TRUE(CGoodsNumIID(4294967296LL).IsValid());

    db.SetItemDesc(5, 1, "new 'desc'");
    EXPECT_EQ(db.GetItemDesc(5, 1), CString("new 'desc'"));
    EXPECT_EQ(db.SetItemWirelessDesc("5", 1, "<wap>2</wap>"), 1);
    EXPECT_EQ(db.GetItemWirelessDesc(5, 1), CString("<wap>2</wap>"));
    // The number text comes from the caller: anything but a decimal integer is refused.
    EXPECT_EQ(db.SetItemWirelessDesc("5 or 1=1", 1, "x"), -1);
    EXPECT_EQ(db.SetItemWirelessDesc("", 1, "x"), -1);
    // The refused calls wrote nothing: the text is still the one from the last accepted write.
    EXPECT_EQ(db.GetItemWirelessDesc(5, 1), CString("<wap>2</wap>"));
}

// The change test that decides what a downloaded item list refreshes.
TEST_F(ConfigTest, ItemChangeFlags)
{
    // Item 100 fills every compared column. Item 101 leaves the edit state out and has an empty
    // picture hash.
    db.UserExecDML("insert into items(num_iid,modified,approve_status,list_time,delist_time,pic_path,has_showcase,"
                   "item_state,pic_md5,edit_state) values(100,'2024-05-01 10:00:00','onsale','2024-05-01 09:00:00',"
                   "'2024-05-08 09:00:00','http://img/1.jpg','false',4096,'abc',1);"
                   "insert into items(num_iid,modified,pic_path,item_state,pic_md5) values(101,'2024-05-01 10:00:00',"
                   "'http://img/2.jpg',32,'');");
    struct Case {
        const char* what;
        long long num;
        int state;
        // A null text in this or the following fields is not compared; an empty one is, and counts
        // as different.
        const char* modified;
        const char* approve;
        const char* list;
        const char* delist;
        const char* showcase;
        const char* pic;
        // 0x100 means the item was found, 0x01 a different modified time, 0x20 the picture, 0x40
        // the state; the four other texts together give 0x1E. A different time skips those texts
        // and the state but not the picture: 0x121 is 0x100+0x01+0x20.
        int flags;
        // The state argument is also an output: where only the state differs, 32 goes in and the
        // stored 4096 comes out.
        int stateAfter;
    } const cases[] = {
        {"not stored", 99, 4096, "2024-05-01 10:00:00", nullptr, nullptr, nullptr, nullptr, nullptr, 0, 4096},
        {"same", 100, 4096, "2024-05-01 10:00:00", "onsale", "2024-05-01 09:00:00", "2024-05-08 09:00:00", "false",
         "http://img/1.jpg", 0x100, 4096},
        {"60 s apart is the same", 100, 4096, "2024-05-01 10:01:00", nullptr, nullptr, nullptr, nullptr, nullptr, 0x100,
         4096},
        {"61 s stops early", 100, 4096, "2024-05-01 10:01:01", "instock", nullptr, nullptr, nullptr, nullptr, 0x101,
         4096},
        {"61 s with picture", 100, 8192, "2024-05-01 09:58:59", nullptr, nullptr, nullptr, nullptr, "http://img/9.jpg",
         0x121, 8192},
        {"empty modified", 100, 4096, "", nullptr, nullptr, nullptr, nullptr, nullptr, 0x101, 4096},
        {"every text differs", 100, 4096, nullptr, "instock", "x", "y", "true", nullptr, 0x11E, 4096},
        {"state differs", 100, 32, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0x140, 4096},
        {"picture never fetched", 101, 32, nullptr, nullptr, nullptr, nullptr, nullptr, "http://img/2.jpg", 0x120, 32},
        {"local table searched", 100, 1, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0, 1},
    };
    for (const Case& c : cases) {
        int state = c.state;
        // A value no row holds, so it shows whether the call wrote to it; it must survive when the
        // item is not found.
        int edit = -7;
        int flags = db.GetItemChangeFlags(state, c.num, nullptr, c.modified, c.approve, c.list, c.delist, c.showcase,
                                          c.pic, edit);
        EXPECT_EQ(flags, c.flags) << c.what;
        EXPECT_EQ(state, c.stateAfter) << c.what;
        EXPECT_EQ(edit, flags ? (c.num == 100 ? 1 : 0) : -7) << c.what;
    }
}

}  // namespace

}  // namespace config_test
