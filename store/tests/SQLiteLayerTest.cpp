// The SQLite layer: exceptions, the getters with a default, the cursor's row counting and the
// move semantics of tables and cursors.

#include "store/CppSQLite3.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class SQLiteLayerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        db.Open(":memory:");
        db.ExecDML("create table t(a integer, b text);"
                   "insert into t values(1,'abc'); insert into t values(2,'-5'); insert into t values(3,NULL);"
                   "insert into t values(4,'4294967301'); insert into t values(5,'12x');");
    }
    CppSQLite3DB db;
};

TEST_F(SQLiteLayerTest, ExceptionTexts)
{
    struct {
        int code;
        const char* text;
        const char* expected;
    } const cases[] = {
        {1, "near x", "SQLITE_ERROR[1]: near x"},
        {26, "not a db", "UNKNOWN_ERROR[26]: not a db"},
        {SQLITE_IOERR_SHORT_READ, nullptr, "UNKNOWN_ERROR[522]: "},
        {1000, "Database not open", "CPPSQLITE_ERROR[1000]: Database not open"},
        {101, "", "SQLITE_DONE[101]: "},
    };
    for (const auto& c : cases) {
        CppSQLite3Exception e(c.code, c.text);
        CppSQLite3Exception copy(e);
        EXPECT_STREQ(copy.ErrorMessage(), c.expected);
    }
    CppSQLite3DB closed;
    try {
        closed.ExecDML("select 1;");
        FAIL();
    } catch (const CppSQLite3Exception& e) {
        EXPECT_STREQ(e.ErrorMessage(), "CPPSQLITE_ERROR[1000]: Database not open");
    }
    EXPECT_EQ(closed.BeginTransaction(), 1);
}

TEST_F(SQLiteLayerTest, TableGettersNeverThrow)
{
    CppSQLite3Table t = db.GetTable("select b, a from t order by a;");
    ASSERT_EQ(t.NumRows(), 5);
    struct {
        int row, col;
        int expected;
    } const ints[] = {{0, 0, 0}, {1, 0, -5}, {2, 0, 77}, {0, -1, 77}, {0, 2, 77}, {3, 0, -1}, {4, 0, 12}, {4, 1, 5}};
    for (const auto& c : ints) {
        t.SetRow(c.row);
        EXPECT_EQ(t.GetIntField(c.col, 77), c.expected) << c.row << "," << c.col;
    }
    EXPECT_EQ(t.GetIntFieldByName("zz", 9), 9);
    EXPECT_STREQ(t.GetStringFieldByName("b", "d"), "12x");
    t.SetRow(2);
    EXPECT_STREQ(t.GetStringField(0, "null"), "null");
    EXPECT_THROW(t.SetRow(5), CppSQLite3Exception);

    CppSQLite3Table moved;
    moved = t;
    EXPECT_EQ(t.NumRows(), 5);  // the counts stay, the results move
    EXPECT_EQ(t.FieldIndex("b"), -1);
    EXPECT_EQ(moved.FieldIndex("b"), 0);

    CppSQLite3Table none = db.GetTable("select b, a from t where 0;");
    EXPECT_EQ(none.NumRows(), 0);
    ASSERT_EQ(none.NumFields(), 2);  // a viewer of an empty table still shows its fields
    EXPECT_STREQ(none.FieldName(1), "a");

    CppSQLite3Table empty;
    EXPECT_EQ(empty.NumRows(), 0);
    EXPECT_EQ(empty.NumFields(), 0);
    try {
        empty.SetRow(0);
        FAIL();
    } catch (const CppSQLite3Exception& e) {
        EXPECT_STREQ(e.ErrorMessage(), "CPPSQLITE_ERROR[1000]: Null Results pointer");
    }
}

TEST_F(SQLiteLayerTest, CursorCountsRowsAndRewinds)
{
    CppSQLite3Query q = db.ExecQuery("select a from t order by a;");
    q.NextRow();
    q.NextRow();  // on row 3
    EXPECT_EQ(q.CountRows(), 3);
    EXPECT_EQ(q.GetIntField(0), 1);  // back on the first row
    EXPECT_EQ(q.GetIntField(5, -3), -3);

    CppSQLite3Query none = db.ExecQuery("select a from t where a>99;");
    EXPECT_TRUE(none.Eof());
    EXPECT_EQ(none.CountRows(), 0);

    CppSQLite3Query dflt;
    EXPECT_TRUE(dflt.Eof());
    EXPECT_THROW(dflt.NextRow(), CppSQLite3Exception);
    EXPECT_STREQ(dflt.GetStringField(0, "x"), "x");

    CppSQLite3Query taken(q);
    EXPECT_TRUE(q.Eof());
    EXPECT_FALSE(taken.Eof());
    EXPECT_THROW(db.ExecScalar("select a from t where a>99;"), CppSQLite3Exception);
    EXPECT_EQ(db.ExecScalar("select count(*) from t;"), 5);
}

TEST_F(SQLiteLayerTest, CursorFindsFieldsByNameAlsoAfterATakeOver)
{
    CppSQLite3Query q = db.ExecQuery("select a, a*2 as b, a*3 as b from t order by a;");
    EXPECT_EQ(q.FieldIndex("b"), 1);  // the first of equal names
    EXPECT_EQ(q.FieldIndex("zz"), -1);
    EXPECT_EQ(q.FieldIndex(nullptr), -1);
    CppSQLite3Query taken(q);
    for (; !taken.Eof(); taken.NextRow())
        EXPECT_EQ(taken.GetIntFieldByName("b"), 2 * taken.GetIntField(0));
    EXPECT_THROW(q.FieldIndex("b"), CppSQLite3Exception);
}

TEST_F(SQLiteLayerTest, StatementsBindAndReuse)
{
    CppSQLite3Statement st = db.CompileStatement("insert into t values(?, ?);");
    for (int i = 10; i < 13; ++i) {
        st.Bind(1, i);
        st.Bind(2, "it's");
        EXPECT_EQ(st.ExecDML(), 1);
    }
    EXPECT_EQ(db.ExecScalar("select count(*) from t where b='it''s';"), 3);
    EXPECT_EQ(db.LastRowId(), 8);
    EXPECT_TRUE(db.TableExists("t"));
    EXPECT_FALSE(db.TableExists("t'"));
    EXPECT_FALSE(db.ViewExists("t"));
}

// Texts of several statements run in order up to the first failure; inserts of literal
// values (run through cached statements) store exactly what SQLite's own parsing stores.
TEST_F(SQLiteLayerTest, ExecDMLRunsTextsLikeSqliteExec)
{
    db.ExecDML("create table v(a, b integer, c text, d real);");
    const char* inserts =
        "insert into v values('it''s; fine', '-12', 42, 1.5);"
        "INSERT INTO v(a,b,c,d) VALUES (-7, NULL, '', 2);"
        "insert into v values(9223372036854775807, 99999999999999999999, '0012', -0);"
        "insert into v values(1,2,3,4),(5,6,7,8);"
        "insert into v select 'sel', 1, 2, 3;"
        "insert into v values('a', 1, 'x', 1) ;  insert into v values('b', 2, 'y', 2)";
    EXPECT_EQ(db.ExecDML(inserts), 1);
    CppSQLite3Table t = db.GetTable("select quote(a), typeof(b), quote(b), quote(c), quote(d) from v order by rowid;");
    const char* expected[][5] = {
        {"'it''s; fine'", "integer", "-12", "'42'", "1.5"},
        {"-7", "null", "NULL", "''", "2.0"},
        {"9223372036854775807", "real", "1.0e+20", "'0012'", "0.0"},
        {"1", "integer", "2", "'3'", "4.0"},
        {"5", "integer", "6", "'7'", "8.0"},
        {"'sel'", "integer", "1", "'2'", "3.0"},
        {"'a'", "integer", "1", "'x'", "1.0"},
        {"'b'", "integer", "2", "'y'", "2.0"},
    };
    ASSERT_EQ(t.NumRows(), 8);
    for (int r = 0; r < 8; ++r) {
        t.SetRow(r);
        for (int c = 0; c < 5; ++c)
            EXPECT_STREQ(t.GetStringField(c), expected[r][c]) << r << "," << c;
    }

    db.ExecDML("create unique index v_a on v(a);");
    try {
        db.ExecDML("insert into v values('new',0,'',0); insert into v values('a',0,'',0); insert into v values('z',0,'',0);");
        FAIL();
    } catch (const CppSQLite3Exception& e) {
        EXPECT_EQ(e.ErrorCode(), SQLITE_CONSTRAINT);
        EXPECT_NE(std::string(e.ErrorMessage()).find("UNIQUE constraint failed"), std::string::npos);
    }
    EXPECT_EQ(db.ExecScalar("select count(*) from v where a in ('new','z');"), 1);
    EXPECT_THROW(db.ExecDML("insert into nosuch values(1);"), CppSQLite3Exception);
    EXPECT_EQ(db.ExecDML("  "), 0);
}

}  // namespace
