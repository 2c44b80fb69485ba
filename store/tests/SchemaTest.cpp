// The tables of the three databases: what a fresh file receives, in one transaction, and what
// the start fix-ups change on reopen.

#include "store/tests/StoreFixture.h"

#include <sqlite3.h>

#include <string>

namespace schema_test {

using storetest::StoreFixture;

namespace {

// Opens the user and system databases on files in the test's scratch folder and checks the
// resulting schema, seed rows and repairs by querying them. Tests of reopening prepare the files
// through a CLocalDB in an inner scope; its destruction ends the first session before a second
// object opens the same paths. One test prepares its file through the raw SQLite API instead, to
// set up a state in which the opening must fail. The exact totals are tied to the schema, so
// adding a table, an index or a seed row means changing them here.
class SchemaTest : public StoreFixture {
protected:
    static int Count(CSQLite3DBEx& db, const char* sql)
    {
        CppSQLite3Table t = db.GetTable(sql);
        // A missing row or a NULL gives -1, which no count can equal.
        return t.NumRows() > 0 ? t.GetIntField(0, -1) : -1;
    }
    // Every row of every table, in a stable text form.
    static std::string Dump(CSQLite3DBEx& db)
    {
        std::string out;
        // Sorting by name makes two dumps comparable whatever order the objects were created in.
        // The sql column is NULL for indexes that SQLite makes itself, hence the empty default.
        CppSQLite3Table names = db.GetTable("select name, sql from sqlite_master order by name;");
        for (int r = 0; r < names.NumRows(); ++r) {
            names.SetRow(r);
            out += names.GetStringField(1, "");
            out += "\n";
            // rfind with position 0 is a prefix test: indexes and views add their definition but
            // no rows.
            if (std::string(names.GetStringField(1, "")).rfind("CREATE TABLE", 0) != 0)
                continue;
            CppSQLite3Table rows = db.GetTable(("select * from " + std::string(names.GetStringField(0)) + ";").c_str());
            for (int i = 0; i < rows.NumRows(); ++i) {
                rows.SetRow(i);
                for (int c = 0; c < rows.NumFields(); ++c)
                    out += std::string(rows.GetStringField(c, "<null>")) + "|";
                out += "\n";
            }
        }
        return out;
    }
};

TEST_F(SchemaTest, FreshUserDatabaseHasEveryTableIndexAndSeed)
{
    CLocalDB db;
    OpenAccount(db);
    CSQLite3DBEx& u = db.UserDB();
    EXPECT_EQ(Count(u, "select count(*) from sqlite_master where type='table';"), 37);
    // sqlite_master also lists the indexes that SQLite creates for unique and primary key
    // constraints, so a new constraint can change this number as well.
    EXPECT_EQ(Count(u, "select count(*) from sqlite_master where type='index';"), 22);
    int seeds = 0;
    // The seeds are checked as one sum over the seven tables; autoservice gives five of the 52.
    for (const char* t : {"userconfig", "plantime", "autotradescore", "autoshowcasegoods", "autoshelfconfig",
                          "autoupdatelisttime", "autoservice"})
        seeds += Count(u, ("select count(*) from " + std::string(t) + ";").c_str());
    EXPECT_EQ(seeds, 52);
    EXPECT_EQ(Count(u, "select count(*) from plantime where plantype=2 and ischeck=1;"), 7);
    EXPECT_EQ(Count(u, "select count(*) from plantime where starttime=64800;"), 0);
    CppSQLite3Table t = u.GetTable("select name from autoservice order by id;");
    ASSERT_EQ(t.NumRows(), 5);
    EXPECT_STREQ(t.GetStringField(0), "智能调整上架时间");
    t = u.GetTable("select scoretext from autotradescore;");
    EXPECT_STREQ(t.GetStringField(0), "多谢惠顾，欢迎下次光临");
    // The columns keep their declared types, the misspelt one and the untyped one included.
    t = u.GetTable("select type from pragma_table_info('taobaopicture') where name='record_type';");
    EXPECT_STREQ(t.GetStringField(0), "intger");
    t = u.GetTable("select count(*) from pragma_table_info('items');");
    EXPECT_EQ(t.GetIntField(0), 55);
}

TEST_F(SchemaTest, FreshSystemDatabase)
{
    CLocalDB db;
    ASSERT_EQ(db.OpenSystemDB(PathOf("tbsystem312.db").c_str()), 1);
    // The object itself is the system connection here, whereas the user database is reached
    // through UserDB().
    EXPECT_EQ(Count(db, "select count(*) from sqlite_master where type='table';"), 7);
    EXPECT_EQ(Count(db, "select count(*) from sqlite_master where type='index';"), 4);
    EXPECT_EQ(db.GetSysConfig("itemcatsmodified"), CString("1970-01-01 00:00:00"));
    EXPECT_EQ(Count(db, "select count(*) from sqlite_master where name='imgfolder';"), 0);
}

// A step that fails part-way leaves nothing behind: all tables come in one transaction.
TEST_F(SchemaTest, FailedOpenLeavesNoHalfSchema)
{
    std::string path = PathOf("userm312.db");
    sqlite3* raw = nullptr;
    sqlite3_open(path.c_str(), &raw);
    // A view under a table's name: the table test misses it and its create then fails.
    sqlite3_exec(raw, "create view tbpicturecategory as select 1;", nullptr, nullptr, nullptr);
    // The raw connection is closed first, so that it cannot hold a lock on the file while the
    // store opens it.
    sqlite3_close(raw);
    CLocalDB db;
    EXPECT_EQ(db.OpenUserDB(path.c_str()), 0);
    sqlite3_open(path.c_str(), &raw);
    char** res = nullptr;
    int rows = 0, cols = 0;
    sqlite3_get_table(raw, "select count(*) from sqlite_master;", &res, &rows, &cols, nullptr);
    // Cell 0 is the column name and cell 1 the value. The count of 1 is the view itself; a table
    // left over from the failed opening would raise it.
    EXPECT_STREQ(res[1], "1");
    sqlite3_free_table(res);
    sqlite3_close(raw);
}

TEST_F(SchemaTest, ReopenAppliesStartFixupsOnly)
{
    {
        CLocalDB db;
        OpenAccount(db);
        // The rows mix states that the next opening changes with states it must leave alone, so a
        // repair that reaches too far shows as well.
        db.UserExecDML("insert into items(num_iid,edit_state) values(1,2);"
                       "insert into items(num_iid,edit_state) values(2,3);"
                       "insert into items(num_iid,edit_state) values(3,8);"
                       "insert into local_items(num_iid,edit_state) values(1,9);"
                       "insert into local_items(num_iid,edit_state) values(2,8);"
                       "insert into tmp_items(num_iid,edit_state) values(5,3);"
                       "insert into taobaoimgfilemap(filenamesrc) values('/a.jpg');"
                       "insert into shopcat(cid,name) values('7','x');"
                       "delete from autoservice where servicetype=5;"
                       "drop table autotradescore;");
    }
    CLocalDB db;
    OpenAccount(db);
    CSQLite3DBEx& u = db.UserDB();
    // States 2 and 3 both become 1 and state 8 stays. The inner select fixes the order in which
    // group_concat sees the rows.
    CppSQLite3Table t = u.GetTable("select group_concat(edit_state) from (select edit_state from items order by num_iid);");
    EXPECT_STREQ(t.GetStringField(0), "1,1,8");
    t = u.GetTable("select group_concat(edit_state) from (select edit_state from local_items order by num_iid);");
    // Local items follow another rule: 9 becomes 10, and 8 stays.
    EXPECT_STREQ(t.GetStringField(0), "10,8");
    EXPECT_EQ(Count(u, "select count(*) from tmp_items;"), 0);
    EXPECT_EQ(Count(u, "select count(*) from taobaoimgfilemap;"), 0);
    EXPECT_EQ(Count(u, "select count(*) from shopcat;"), 1);
    // Seeds come with the creation of a table: the deleted fifth service does not return, while
    // the dropped score table comes back with its row.
    EXPECT_EQ(Count(u, "select count(*) from autoservice;"), 4);  // an existing table is left alone
    EXPECT_EQ(Count(u, "select count(*) from autotradescore;"), 1);  // a dropped one returns seeded
}

// Imports find items by title or outer id row after row, the picture-link manager counts an
// item's links: those look-ups use an index, also in a database made before the indexes existed.
TEST_F(SchemaTest, ItemMatchingColumnsAreIndexed)
{
    {
        CLocalDB db;
        OpenAccount(db);
        // Dropping the indexes imitates a file from before they existed; the second opening has to
        // create them again.
        db.UserExecDML("drop index index_items_title;drop index index_local_items_outer_id;drop index index_goodspic;");
    }
    CLocalDB db;
    OpenAccount(db);
    for (const char* sql : {"select num_iid from items where title='x' limit 1;",
                            "select num_iid from items where outer_id='x' limit 1;",
                            "select num_iid from local_items where title='x' and item_state<>8 limit 1;",
                            "select num_iid from local_items where outer_id='x' and item_state<>8 limit 1;",
                            "select id,pic_url from goodspic where num_iid='1';"}) {
        // Column 3 of the plan is its readable detail. One row means a single step, and "USING
        // INDEX" rules out a full scan. A covering index is worded differently, so changing the
        // selected columns can fail this test although an index is used.
        CppSQLite3Table plan = db.UserDB().GetTable((std::string("explain query plan ") + sql).c_str());
        ASSERT_EQ(plan.NumRows(), 1) << sql;
        EXPECT_NE(std::string(plan.GetStringField(3, "")).find("USING INDEX"), std::string::npos) << sql;
    }
}

// The sent-marks table of an earlier version gains the columns of new-item marks at the next
// open, once; its rows stay, read as marks of local items.
TEST_F(SchemaTest, AnEarlierMarkTableGainsItsColumnsAndKeepsItsRows)
{
    {
        CLocalDB db;
        OpenAccount(db);
        // Rebuilds the table in its earlier form, with four columns and one row.
        db.UserExecDML("drop table publishsent;"
                       "create table publishsent(num_iid integer primary key, title varchar(256), "
                       "outer_id varchar(64), senttime varchar(24));"
                       "insert into publishsent values(7,'dA==','o7','2024-05-01 10:00:00');");
    }
    // The first pass adds the columns. The second finds them present and must not add them again,
    // which SQLite would reject as duplicates.
    for (int open = 0; open < 2; ++open) {
        CLocalDB db;
        OpenAccount(db);
        CppSQLite3Table t = db.UserGetTable("select num_iid,title,outer_id,senttime,kind,source,itemid from publishsent;");
        ASSERT_EQ(t.NumRows(), 1);
        std::string row;
        for (int c = 0; c < t.NumFields(); ++c)
            row += std::string(t.GetStringField(c, "<null>")) + "|";
        // The old row reads as kind 0 with empty source and itemid; NULLs there would show as
        // "<null>".
        EXPECT_EQ(row, "7|dA==|o7|2024-05-01 10:00:00|0|||");
    }
}

TEST_F(SchemaTest, ReopenOfCompleteSystemDatabaseChangesNothing)
{
    std::string before;
    {
        CLocalDB db;
        ASSERT_EQ(db.OpenSystemDB(PathOf("tbsystem312.db").c_str()), 1);
        // A row of the test's own makes the comparison cover stored data besides the schema and
        // the seeds.
        db.SystemExecDML("insert into itemcate(cid,parent_cid,name) values('1','0','eA==');");
        before = Dump(db);
    }
    CLocalDB db;
    ASSERT_EQ(db.OpenSystemDB(PathOf("tbsystem312.db").c_str()), 1);
    EXPECT_EQ(Dump(db), before);
}

TEST_F(SchemaTest, LongTextsAreStoredWhole)
{
    CLocalDB db;
    OpenAccount(db);
    // The value is long enough to show a statement or field cut off at a buffer of a few thousand
    // bytes.
    std::string longText(5000, 'x');
    db.UserExecDML(("insert into items(num_iid,title) values(9,'" + longText + "');").c_str());
    CppSQLite3Table t = db.UserGetTable("select title from items where num_iid=9;");
    EXPECT_EQ(std::string(t.GetStringField(0)), longText);
}

}  // namespace

}  // namespace schema_test
