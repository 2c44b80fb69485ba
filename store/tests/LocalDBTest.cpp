// The database manager: results and logging of failures, transactions left open by a failed
// text, atomic upserts, masked logging of the login database, and the login database itself.

#include "store/tests/StoreFixture.h"

#include "foundation/ProgramLog.h"

#include <sqlite3.h>

#include <atomic>
#include <cstdio>
#include <thread>
#include <vector>

namespace local_d_b_test {

using storetest::OtherThread;
using storetest::ReadFile;
using storetest::StoreFixture;

namespace {

// Has no database member: each test creates its own CLocalDB, since some prepare the file first or
// open it more than once.
class LocalDBTest : public StoreFixture {};

TEST_F(LocalDBTest, EmptyTextAndUnchangedRows)
{
    CLocalDB db;
    OpenAccount(db);
    // The results form a scale used throughout: -1 for no text, 0 for a statement that changed no
    // row, -2 for one that failed. The first two are not logged.
    EXPECT_EQ(db.UserExecDML(""), -1);
    EXPECT_EQ(db.UserExecDML(nullptr), -1);
    EXPECT_EQ(db.UserExecDML("update items set num=1 where num_iid=42;"), 0);
    EXPECT_TRUE(Logged().empty());
}

TEST_F(LocalDBTest, FailuresGiveEmptyResultsAndLogTheTextUnchanged)
{
    CLocalDB db;
    OpenAccount(db);
    // The table name is misspelt on purpose. The percent signs would be altered if the text were
    // used as a format string on its way to the log.
    CppSQLite3Table t = db.UserGetTable("select * from itmes where title like '%50%';");
    EXPECT_EQ(t.NumRows(), 0);
    EXPECT_EQ(t.NumFields(), 0);
    EXPECT_EQ(t.Status(), -100);
    // With no row to read from, the caller's default comes back.
    EXPECT_EQ(t.GetStringField(0, "dflt"), std::string("dflt"));
    EXPECT_EQ(db.UserExecDML("insert into nosuch values(1);"), -2);
    CppSQLite3Query q = db.UserExecQuery("selec 1;");
    EXPECT_TRUE(q.Eof());
    auto logged = Logged();
    ASSERT_EQ(logged.size(), 3u);
    EXPECT_EQ(logged[0], "select * from itmes where title like '%50%';");
    EXPECT_EQ(logged[1], "insert into nosuch values(1);");
    EXPECT_EQ(logged[2], "selec 1;");
}

// The program log gets the failing text as it is, once, "%" signs included.
TEST_F(LocalDBTest, FailingTextReachesTheProgramLogUnchanged)
{
    std::string logPath = PathOf("test.log");
    CProgramLog::Open(logPath.c_str(), 300);
    {
        CLocalDB db;
        OpenAccount(db);
        db.UserGetTable("select * from itmes where title like '%d%s%n';");
    }
    // Closed before the file is read, so that what was logged is on disk.
    CProgramLog::Close();
    std::string log = ReadFile(logPath);
    // The search for a second copy starts at first + 20. The table name stands at offsets 14 to 18
    // of the text, so a later hit would mean that the statement was logged twice.
    size_t first = log.find("select * from itmes where title like '%d%s%n';");
    ASSERT_NE(first, std::string::npos) << log;
    EXPECT_EQ(log.find("itmes", first + 20), std::string::npos);
}

TEST_F(LocalDBTest, SystemReadNotBlockedByUserConnection)
{
    CLocalDB db;
    OpenAccount(db);
    // Held by this thread until the reader has finished. If system reads needed the same lock, the
    // join below would not return.
    db.UserDB().Lock();  // another thread is inside a user-database statement
    std::atomic<int> rows{-1};
    std::thread reader([&] { rows = db.SystemGetTable("select * from sysconfig;").NumRows(); });
    reader.join();
    db.UserDB().Unlock();
    EXPECT_EQ(rows, 1);
}

// A text that began a transaction and failed before its commit must not leave the connection
// inside it: later writes of any thread would never be committed.
TEST_F(LocalDBTest, FailedTextDoesNotLeaveTransactionOpen)
{
    CLocalDB db;
    OpenAccount(db);
    // The third statement fails, so the commit is not reached, although the begin and the first
    // insert have already run.
    EXPECT_EQ(db.UserExecDML("begin transaction;"
                             "insert into userconfig(name,value,ivalue) values('a','1',0);"
                             "insert into nosuch values(1);"
                             "commit;"),
              -2);
    EXPECT_FALSE(db.UserDB().InTransaction());
    // Written from another thread, because a transaction left open would take in this row too and
    // keep it from being committed.
    std::thread([&] { db.UserExecDML("insert into userconfig(name,value,ivalue) values('b','2',0);"); }).join();

    // A second connection sees committed data and nothing else. No row would mean that 'b' is
    // stuck in an open transaction, two rows that 'a' survived the failed batch.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(PathOf("userm312.db").c_str(), &other), SQLITE_OK);
    char** res = nullptr;
    int rows = 0, cols = 0;
    ASSERT_EQ(sqlite3_get_table(other, "select name from userconfig where name in ('a','b');", &res, &rows, &cols,
                                nullptr),
              SQLITE_OK);
    ASSERT_EQ(rows, 1);  // the failed batch is gone, the later write is committed
    // sqlite3_get_table puts the column names first, so with one column res[0] is the heading and
    // res[1] the first value.
    EXPECT_STREQ(res[1], "b");
    sqlite3_free_table(res);
    sqlite3_close(other);
}

// A transaction belongs to the thread that began it: another thread's statement waits for
// its end, neither runs inside it nor rolls it back.
TEST_F(LocalDBTest, AnotherThreadsFailureLeavesTheTransactionToItsThread)
{
    CLocalDB db;
    OpenAccount(db);
    ASSERT_GE(db.UserExecDML("begin transaction;"), 0);
    CGoodsInfo first;
    first.num_iid = 111;
    first.item_state = 4096;
    EXPECT_EQ(db.SaveDownloadedItem(&first, 1, nullptr), 1);
    int failed = 0;
    // Runs while the transaction is open. failed is read after Join, when the other thread is done
    // with it.
    OtherThread other([&] { failed = db.UserExecDML("insert into nosuchtable values(1);"); });
    // The statement is expected to be still waiting after this pause; finishing early would mean
    // that it did not wait for the transaction.
    EXPECT_FALSE(other.FinishedWithin(QuietMs(300))) << "another thread's statement ran inside the transaction";
    // Saved after the other thread has queued up, to show that the transaction still works for its
    // own thread. Both items must be there after the commit.
    CGoodsInfo second;
    second.num_iid = 222;
    second.item_state = 4096;
    EXPECT_EQ(db.SaveDownloadedItem(&second, 1, nullptr), 1);
    EXPECT_GE(db.UserExecDML("commit;"), 0);
    other.Join();
    EXPECT_EQ(failed, -2);
    EXPECT_EQ(db.CountItem(111, 4096), 1);
    EXPECT_EQ(db.CountItem(222, 4096), 1);
}

TEST_F(LocalDBTest, AnotherThreadsWriteIsNotRolledBackWithTheTransaction)
{
    CLocalDB db;
    OpenAccount(db);
    ASSERT_GE(db.UserExecDML("begin transaction;"), 0);
    int inserted = 0;
    OtherThread other([&] {
        CGoodsInfo g;
        g.num_iid = 333;
        g.item_state = 4096;
        inserted = db.InsertItemAndNotify(&g, 0);
    });
    EXPECT_FALSE(other.FinishedWithin(QuietMs(300))) << "another thread's write ran inside the transaction";
    // Had the other thread's insert slipped into this transaction, the rollback would have removed
    // item 333 although its caller was told 1.
    EXPECT_GE(db.UserExecDML("rollback;"), 0);
    other.Join();
    EXPECT_EQ(inserted, 1);
    EXPECT_EQ(db.CountItem(333, 4096), 1);
}

// A thread's own failure inside its transaction leaves the transaction to it; a failed text
// that began one rolls it back.
TEST_F(LocalDBTest, OwnFailureInsideTheTransactionLeavesItOpen)
{
    CLocalDB db;
    OpenAccount(db);
    // This text succeeds without a commit, so the transaction stays open for the texts that
    // follow.
    ASSERT_GE(db.UserExecDML("begin transaction; insert into userconfig(name,value,ivalue) values('a','1',0);"), 0);
    // This failing text did not begin the transaction, so it must not end it. A count of 2 at the
    // end shows that 'a', written before the failure, was kept.
    EXPECT_EQ(db.UserExecDML("insert into nosuch values(1);"), -2);
    EXPECT_TRUE(db.UserDB().InTransaction());
    EXPECT_GE(db.UserExecDML("insert into userconfig(name,value,ivalue) values('b','2',0); commit;"), 0);
    EXPECT_EQ(UserInt(db, "select count(*) from userconfig where name in ('a','b');"), 2);
}

// The download batches of two threads at once: begin, items, commit each.
TEST_F(LocalDBTest, TwoThreadsBatchesOfItemsAllCommitted)
{
    CLocalDB db;
    OpenAccount(db);
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 2; ++t)
        threads.emplace_back([&, t] {
            for (int batch = 0; batch < 5; ++batch) {
                // Each thread's begin has to wait for the other's commit; two overlapping begins
                // on the shared connection would fail and be counted.
                if (db.UserExecDML("begin transaction;") < 0)
                    ++failures;
                for (int i = 0; i < 40; ++i) {
                    CGoodsInfo g;
                    // The ids cannot meet: thread 1, batch 2, item 5 gives 2000205, while thread 0
                    // stays below 2000000. Two threads with 5 batches of 40 items make the 400
                    // rows expected below.
                    g.num_iid = 1000000 * (t + 1) + batch * 100 + i;
                    g.item_state = 4096;
                    if (db.SaveDownloadedItem(&g, 1, nullptr) != 1)
                        ++failures;
                }
                if (db.UserExecDML("commit;") < 0)
                    ++failures;
            }
        });
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(failures.load(), 0);
    EXPECT_EQ(UserInt(db, "select count(*) from items;"), 400);
    EXPECT_FALSE(db.UserDB().InTransaction());
    EXPECT_TRUE(Logged().empty());
}

TEST_F(LocalDBTest, ConcurrentUpsertsStoreOneRow)
{
    CLocalDB db;
    OpenAccount(db);
    std::vector<std::thread> threads;
    for (int i = 0; i < 8; ++i)
        threads.emplace_back([&, i] {
            // The threads write different values under the same name, in the user and in the
            // system database. If looking for the name and inserting it were separate steps, two
            // threads could both insert.
            for (int k = 0; k < 20; ++k) {
                db.SetUserConfig("taobao_shop_title", i % 2 ? "A" : "B");
                db.SetSysConfig("lastcat", i % 2 ? "1" : "2");
            }
        });
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(UserInt(db, "select count(*) from userconfig where name='taobao_shop_title';"), 1);
    CppSQLite3Table t = db.SystemGetTable("select count(*) from sysconfig where name='lastcat';");
    // The default -1 keeps a failed query apart from a real count.
    EXPECT_EQ(t.GetIntField(0, -1), 1);
    EXPECT_TRUE(Logged().empty());
}

TEST_F(LocalDBTest, FileThatIsNotADatabaseFailsAndCanBeMovedAside)
{
    std::string path = PathOf("userm312.db");
    FILE* f = fopen(path.c_str(), "wb");
    fputs("this is not a database file, just text that fills more than a header.........................", f);
    fclose(f);
    CLocalDB db;
    EXPECT_EQ(db.OpenUserDB(path.c_str()), 0);
    EXPECT_FALSE(db.UserDB().IsOpen());
    // Windows refuses to rename a file that is still open in the usual way, so this also shows
    // that the failed open let go of it. The next open then creates a new database with its
    // starting rows.
    ASSERT_EQ(rename(path.c_str(), (path + "_1").c_str()), 0);
    EXPECT_EQ(db.OpenUserDB(path.c_str()), 1);
    EXPECT_EQ(UserInt(db, "select count(*) from autoservice;"), 5);
}

// The user database keeps a write-ahead log while it is open (commits do not wait for the
// disk); the system database keeps its rollback journal; a closed user database leaves no log
// and is back in rollback-journal mode.
TEST_F(LocalDBTest, OnlyTheUserDatabaseKeepsAWriteAheadLog)
{
    {
        CLocalDB db;
        OpenAccount(db);
        EXPECT_STREQ(db.UserGetTable("PRAGMA journal_mode;").GetStringField(0), "wal");
        EXPECT_EQ(UserInt(db, "PRAGMA synchronous;"), 1);  // NORMAL
        EXPECT_STREQ(db.SystemGetTable("PRAGMA journal_mode;").GetStringField(0), "delete");
        // The log file appears with a write, so one is made before looking for it.
        db.UserExecDML("insert into userconfig(name,value) values('wal_probe','1');");
        EXPECT_TRUE(std::filesystem::exists(PathOf("userm312.db-wal")));
        db.CloseUserDB();
        EXPECT_FALSE(std::filesystem::exists(PathOf("userm312.db-wal")));
    }
    // At rest the file is in rollback-journal mode again (header bytes 18 and 19).
    std::string header = ReadFile(PathOf("userm312.db")).substr(0, 20);
    // These bytes are the write and read versions of the SQLite file format: 1 stands for the
    // rollback journal, 2 for the write-ahead log.
    EXPECT_EQ(1, header[18]);
    EXPECT_EQ(1, header[19]);
    CLocalDB db;
    OpenAccount(db);
    // The row was written through the log; finding it after the log is gone shows that closing
    // moved it into the main file.
    EXPECT_EQ(UserInt(db, "select count(*) from userconfig where name='wal_probe';"), 1);
}

// ---- login database -------------------------------------------------------------------

const char* kSession = "6102a8f7c1e5d3b9e0aa91SESSIONKEY";
// Both texts are searched for in the file and in the log, so they are long enough not to turn up
// there by chance.
const char* kRefresh = "6102f00dREFRESHTOKEN77c1e5d3b9e0";

TEST_F(LocalDBTest, LoginDatabaseIsCipheredAndKeepsLogins)
{
    std::string path = PathOf("tblogin.db");
    {
        CLocalDB db;
        ASSERT_EQ(db.OpenLoginDB(path.c_str()), 1);
        db.SaveUserLogin("tb'shop", "1001", kSession, kRefresh);
        db.SaveUserLogin("tb'shop", "1002", kSession, kRefresh);  // updates, adds none
        db.SaveUserLogin("other", "2001", "s2", "r2");
        db.CloseLoginDB();
        // After closing, reads give an empty result and writes give -2, the same answers as for a
        // failing statement.
        EXPECT_EQ(db.LoginGetTable("select * from userlogin;").NumRows(), 0);
        EXPECT_EQ(db.LoginExecDML("delete from userlogin;"), -2);
    }
    std::string file = ReadFile(path);
    // An unciphered SQLite file starts with this text.
    EXPECT_NE(file.compare(0, 15, "SQLite format 3"), 0);
    EXPECT_EQ(file.find(kSession), std::string::npos);
    EXPECT_EQ(file.find("tb'shop"), std::string::npos);

    CLocalDB db;
    ASSERT_EQ(db.OpenLoginDB(path.c_str()), 1);
    CppSQLite3Table t = db.LoginGetTable("select username,userid,session from userlogin order by username;");
    ASSERT_EQ(t.NumRows(), 2);
    // Sorted by name, "other" is row 0 and "tb'shop" row 1. Its userid must be the 1002 of the
    // second save.
    t.SetRow(1);
    EXPECT_STREQ(t.GetStringField(0), "tb'shop");
    EXPECT_STREQ(t.GetStringField(1), "1002");
    EXPECT_STREQ(t.GetStringField(2), kSession);
}

TEST_F(LocalDBTest, WrongKeyFailsOpenAndFileCanBeMovedAside)
{
    std::string path = PathOf("tblogin.db");
    {
        CLocalDB db;
        ASSERT_EQ(db.OpenLoginDB(path.c_str()), 1);
        db.SaveUserLogin("seller", "1", kSession, kRefresh);
    }
    CLocalDB db;
    // Must be set before the open, which is where the key is tried.
    db.SetLoginDBKey("someone.else@zarvik.com");
    EXPECT_EQ(db.OpenLoginDB(path.c_str()), 0);
    EXPECT_FALSE(db.LoginDB().IsOpen());
    ASSERT_EQ(rename(path.c_str(), (path + "_1").c_str()), 0);
    // With the old file out of the way, a new and empty database is created under the other key.
    EXPECT_EQ(db.OpenLoginDB(path.c_str()), 1);
    EXPECT_EQ(db.LoginGetTable("select * from userlogin;").NumRows(), 0);
    db.CloseLoginDB();

    // The moved file still opens under its own key; a plain open finds no database.
    CLocalDB back;
    // back sets no key of its own, like the object that wrote the file.
    EXPECT_EQ(back.OpenLoginDB((path + "_1").c_str()), 1);
    sqlite3* plain = nullptr;
    // sqlite3_open does not read the file yet, so the refusal shows up at the first statement.
    sqlite3_open((path + "_1").c_str(), &plain);
    EXPECT_EQ(sqlite3_exec(plain, "select * from userlogin;", nullptr, nullptr, nullptr), SQLITE_NOTADB);
    sqlite3_close(plain);
}

TEST_F(LocalDBTest, LoginFileWrittenWithoutKeyFailsOpen)
{
    std::string path = PathOf("tblogin.db");
    sqlite3* plain = nullptr;
    sqlite3_open(path.c_str(), &plain);
    // A valid database with a userlogin table, so the open is refused because the file is not
    // ciphered and not because the table is absent.
    sqlite3_exec(plain, "create table userlogin(id integer primary key); insert into userlogin values(1);", nullptr,
                 nullptr, nullptr);
    sqlite3_close(plain);
    CLocalDB db;
    EXPECT_EQ(db.OpenLoginDB(path.c_str()), 0);
    EXPECT_FALSE(db.LoginDB().IsOpen());
}

TEST_F(LocalDBTest, FailingLoginStatementIsLoggedWithoutItsSecrets)
{
    CLocalDB db;
    ASSERT_EQ(db.OpenLoginDB(PathOf("tblogin.db").c_str()), 1);
    // Without its table the save below fails, and its statement carries both tokens.
    db.LoginExecDML("drop table userlogin;");
    db.SaveUserLogin("seller", "1001", kSession, kRefresh);
    auto logged = Logged();
    // An empty log would let the loop below pass without checking anything.
    ASSERT_FALSE(logged.empty());
    for (const auto& line : logged) {
        EXPECT_EQ(line.find(kSession), std::string::npos) << line;
        EXPECT_EQ(line.find(kRefresh), std::string::npos) << line;
    }
    // Masking must leave the table name, so that the entry still tells which statement failed.
    EXPECT_NE(logged[0].find("userlogin"), std::string::npos);
}

TEST_F(LocalDBTest, LoginType)
{
    CLocalDB db;
    ASSERT_EQ(db.OpenLoginDB(PathOf("tblogin.db").c_str()), 1);
    EXPECT_EQ(db.GetLoginType(), 2);
    db.SetLoginType(0);
    // 2 is the answer while nothing is stored. Setting 0 stores nothing, whereas setting 2 writes
    // a row although it equals that default, and 5 then changes the same row.
    EXPECT_EQ(db.LoginGetTable("select * from sysconfig;").NumRows(), 0);
    db.SetLoginType(2);
    EXPECT_EQ(db.LoginGetTable("select * from sysconfig;").NumRows(), 1);
    db.SetLoginType(5);
    EXPECT_EQ(db.GetLoginType(), 5);
    EXPECT_EQ(db.LoginGetTable("select * from sysconfig;").NumRows(), 1);
}

TEST_F(LocalDBTest, TouchUserLoginSetsTheTime)
{
    CLocalDB db;
    ASSERT_EQ(db.OpenLoginDB(PathOf("tblogin.db").c_str()), 1);
    db.SaveUserLogin("seller", "1", "s", "r");
    // An old time is written directly, so the change shows without waiting for the clock to move
    // on.
    db.LoginExecDML("update userlogin set login_lasttime='2000-01-01 00:00:00';");
    db.TouchUserLogin("seller");
    CppSQLite3Table t = db.LoginGetTable("select login_lasttime from userlogin;");
    EXPECT_STRNE(t.GetStringField(0), "2000-01-01 00:00:00");
    // 19 is the length of a full date and time in the form used above: 10 characters, a space and
    // 8 more.
    EXPECT_EQ(strlen(t.GetStringField(0)), 19u);
}

}  // namespace

}  // namespace local_d_b_test
