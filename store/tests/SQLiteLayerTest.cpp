// The SQLite layer: exceptions, the getters with a default, the cursor's row counting and the
// move semantics of tables and cursors.

#include "store/CppSQLite3.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace s_q_lite_layer_test {

namespace {

// Runs the SQLite wrapper on an in-memory database, opened and filled anew for each test, so a
// test may change or close it freely. Table t holds five rows whose column b covers plain text, a
// negative number, NULL, a number beyond 32 bits and digits followed by a letter; many expected
// values rest on them. The later tests use SQLite's C API as the reference: the same text goes
// through the wrapper and through sqlite3_get_table or sqlite3_exec, and the cells must agree.
// Where a text changes data, a second connection receives it too, so that the two tables can be
// compared.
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
    // The message is built as name[code]: text. The table covers a code with a name, codes that
    // fall back to UNKNOWN_ERROR, the wrapper's own code 1000, and a null text, which must end the
    // message like an empty one. SQLITE_IOERR_SHORT_READ is an extended code, 10 + 2 * 256 = 522,
    // and is printed whole instead of being cut down to 10.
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
        // Reading the message from the copy checks the formatting and the copy constructor
        // together.
        CppSQLite3Exception copy(e);
        EXPECT_STREQ(copy.ErrorMessage(), c.expected);
    }
    CppSQLite3DB closed;
    try {
        closed.ExecDML("select 1;");
        // Without this a call that does not throw would leave the try block and pass unnoticed.
        FAIL();
    } catch (const CppSQLite3Exception& e) {
        EXPECT_STREQ(e.ErrorMessage(), "CPPSQLITE_ERROR[1000]: Database not open");
    }
    // Unlike ExecDML, beginning a transaction on a closed connection reports failure by its return
    // value.
    EXPECT_EQ(closed.BeginTransaction(), 1);
}

TEST_F(SQLiteLayerTest, TableGettersNeverThrow)
{
    CppSQLite3Table t = db.GetTable("select b, a from t order by a;");
    ASSERT_EQ(t.NumRows(), 5);
    // Column 0 is b and column 1 is a, as the select orders them. The default 77 stands for NULL
    // (row 2) and for the columns -1 and 2, which do not exist. A text that is no number does not
    // give the default: 'abc' reads as 0 and '12x' as 12. 4294967301 is 2^32 + 5 and must read as
    // -1, not as its low 32 bits, 5.
    struct {
        int row, col;
        int expected;
    } const ints[] = {{0, 0, 0}, {1, 0, -5}, {2, 0, 77}, {0, -1, 77}, {0, 2, 77}, {3, 0, -1}, {4, 0, 12}, {4, 1, 5}};
    for (const auto& c : ints) {
        t.SetRow(c.row);
        EXPECT_EQ(t.GetIntField(c.col, 77), c.expected) << c.row << "," << c.col;
    }
    // The loop left the table on row 4, so the look-ups by name read the '12x' row.
    EXPECT_EQ(t.GetIntFieldByName("zz", 9), 9);
    EXPECT_STREQ(t.GetStringFieldByName("b", "d"), "12x");
    t.SetRow(2);
    EXPECT_STREQ(t.GetStringField(0, "null"), "null");
    // Five rows make 0 to 4 valid; 5 is the first row past the end. Choosing a row throws where
    // reading a field falls back to its default.
    EXPECT_THROW(t.SetRow(5), CppSQLite3Exception);

    CppSQLite3Table moved;
    // Plain assignment takes the results away from its source. The emptied table then answers a
    // field look-up with -1 instead of throwing, and the target finds b at index 0.
    moved = t;
    EXPECT_EQ(t.NumRows(), 5);  // the counts stay, the results move
    EXPECT_EQ(t.FieldIndex("b"), -1);
    EXPECT_EQ(moved.FieldIndex("b"), 0);

    CppSQLite3Table none = db.GetTable("select b, a from t where 0;");
    EXPECT_EQ(none.NumRows(), 0);
    ASSERT_EQ(none.NumFields(), 2);  // a viewer of an empty table still shows its fields
    EXPECT_STREQ(none.FieldName(1), "a");

    // A table that has not received a result reports zero sizes, yet choosing a row in it throws
    // with a text of its own.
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
    // A new cursor already stands on the first row, so two steps bring it to the third.
    CppSQLite3Query q = db.ExecQuery("select a from t order by a;");
    q.NextRow();
    q.NextRow();  // on row 3
    // The result has five rows but 3 is expected here, so the count depends on where the cursor
    // stands. Counting also moves the cursor: a caller in the middle of a walk loses its place.
    EXPECT_EQ(q.CountRows(), 3);
    EXPECT_EQ(q.GetIntField(0), 1);  // back on the first row
    EXPECT_EQ(q.GetIntField(5, -3), -3);

    CppSQLite3Query none = db.ExecQuery("select a from t where a>99;");
    EXPECT_TRUE(none.Eof());
    EXPECT_EQ(none.CountRows(), 0);

    // A cursor without a statement looks finished and its getters give their default, but stepping
    // it is an error.
    CppSQLite3Query dflt;
    EXPECT_TRUE(dflt.Eof());
    EXPECT_THROW(dflt.NextRow(), CppSQLite3Exception);
    EXPECT_STREQ(dflt.GetStringField(0, "x"), "x");

    // Copying a cursor takes the statement over: the source reads as finished and the copy goes on
    // from the current row.
    CppSQLite3Query taken(q);
    EXPECT_TRUE(q.Eof());
    EXPECT_FALSE(taken.Eof());
    // A scalar query needs a row to read, so an empty result throws; count(*) yields a row even
    // when nothing matches.
    EXPECT_THROW(db.ExecScalar("select a from t where a>99;"), CppSQLite3Exception);
    EXPECT_EQ(db.ExecScalar("select count(*) from t;"), 5);
}

TEST_F(SQLiteLayerTest, CursorFindsFieldsByNameAlsoAfterATakeOver)
{
    // Two columns share the name b, a*2 at index 1 and a*3 at index 2. The loop below expects 2*a,
    // so a look-up that hit the later column would show on the first row.
    CppSQLite3Query q = db.ExecQuery("select a, a*2 as b, a*3 as b from t order by a;");
    EXPECT_EQ(q.FieldIndex("b"), 1);  // the first of equal names
    EXPECT_EQ(q.FieldIndex("zz"), -1);
    EXPECT_EQ(q.FieldIndex(nullptr), -1);
    CppSQLite3Query taken(q);
    for (; !taken.Eof(); taken.NextRow())
        EXPECT_EQ(taken.GetIntFieldByName("b"), 2 * taken.GetIntField(0));
    // A cursor that gave its statement away throws here, whereas a table that gave its results
    // away returns -1.
    EXPECT_THROW(q.FieldIndex("b"), CppSQLite3Exception);
}

TEST_F(SQLiteLayerTest, StatementsBindAndReuse)
{
    CppSQLite3Statement st = db.CompileStatement("insert into t values(?, ?);");
    // No reset is called between the passes. SQLite refuses to bind to a statement that has been
    // stepped and not reset, so ExecDML itself must leave the statement ready for the next Bind.
    for (int i = 10; i < 13; ++i) {
        st.Bind(1, i);
        // A bound text is taken as it is, so the quote stands single here; in the literal of the
        // counting query it must be doubled.
        st.Bind(2, "it's");
        EXPECT_EQ(st.ExecDML(), 1);
    }
    EXPECT_EQ(db.ExecScalar("select count(*) from t where b='it''s';"), 3);
    // Column a is not a primary key, so SQLite numbers the rows itself: five from the set-up and
    // three from the loop.
    EXPECT_EQ(db.LastRowId(), 8);
    EXPECT_TRUE(db.TableExists("t"));
    // The quote in the name must reach SQLite as data; pasted in raw it would break the query
    // instead of giving false.
    EXPECT_FALSE(db.TableExists("t'"));
    EXPECT_FALSE(db.ViewExists("t"));
}

// Texts of several statements run in order up to the first failure; inserts of literal
// values (run through cached statements) store exactly what SQLite's own parsing stores.
TEST_F(SQLiteLayerTest, ExecDMLRunsTextsLikeSqliteExec)
{
    // The four columns convert differently: a has no type and keeps what it is given, b turns
    // '-12' into a number, c turns 42 into '42', and d turns 2 into 2.0. A value bound with the
    // wrong type would therefore be stored differently.
    db.ExecDML("create table v(a, b integer, c text, d real);");
    const char* inserts =
        "insert into v values('it''s; fine', '-12', 42, 1.5);"
        "INSERT INTO v(a,b,c,d) VALUES (-7, NULL, '', 2);"
        "insert into v values(9223372036854775807, 99999999999999999999, '0012', -0);"
        "insert into v values(1,2,3,4),(5,6,7,8);"
        "insert into v select 'sel', 1, 2, 3;"
        "insert into v values('a', 1, 'x', 1) ;  insert into v values('b', 2, 'y', 2)";
    // The return value is the change count of the last statement alone: eight rows go in, but the
    // last insert adds one.
    EXPECT_EQ(db.ExecDML(inserts), 1);
    CppSQLite3Table t = db.GetTable("select quote(a), typeof(b), quote(b), quote(c), quote(d) from v order by rowid;");
    // 99999999999999999999 does not fit 64 bits and becomes a real, while 9223372036854775807 is
    // the largest integer that fits and must stay exact. '0012' must keep its zeros, and the
    // semicolon inside the first literal must not end the statement.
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
    // 'new' went in before the duplicate 'a' failed and stays, since no transaction surrounds the
    // text; 'z' comes after the failure and is not run.
    EXPECT_EQ(db.ExecScalar("select count(*) from v where a in ('new','z');"), 1);
    EXPECT_THROW(db.ExecDML("insert into nosuch values(1);"), CppSQLite3Exception);
    // A blank text is no error and gives 0, not the count of an earlier insert.
    EXPECT_EQ(db.ExecDML("  "), 0);
}

// The cells of a table as sqlite3_get_table lays them out, names first.
std::vector<std::string> Cells(CppSQLite3Table& t)
{
    std::vector<std::string> cells;
    for (int c = 0; c < t.NumFields(); ++c)
        cells.push_back(t.FieldName(c) ? t.FieldName(c) : "(null)");
    for (int r = 0; r < t.NumRows(); ++r) {
        t.SetRow(r);
        for (int c = 0; c < t.NumFields(); ++c)
            cells.push_back(t.FieldIsNull(c) ? "(null)" : t.GetStringField(c));
    }
    return cells;
}

// Gives the reference cells from SQLite's own parser, with names first and NULL written "(null)"
// as in Cells, so that the two lists compare directly.
std::vector<std::string> SqliteCells(sqlite3* db, const char* sql)
{
    char** results = nullptr;
    int rows = 0, cols = 0;
    EXPECT_EQ(sqlite3_get_table(db, sql, &results, &rows, &cols, nullptr), SQLITE_OK) << sql;
    std::vector<std::string> cells;
    // The names take one row more than the data: 2 rows of 3 columns give 9 cells.
    for (int i = 0; i < (rows + 1) * cols; ++i)
        cells.push_back(results[i] ? results[i] : "(null)");
    sqlite3_free_table(results);
    return cells;
}

// Walks the connection's list of statements not yet finalized, so statements kept for reuse are
// counted as well.
int PreparedStatements(sqlite3* db)
{
    int n = 0;
    for (sqlite3_stmt* st = sqlite3_next_stmt(db, nullptr); st; st = sqlite3_next_stmt(db, st))
        ++n;
    return n;
}

// Reads and writes whose literals are values compared or assigned run through statements
// kept by their shape; whatever the text, the rows and changes are those of SQLite's own
// parsing, and a literal anywhere else (a selected constant, a column number, a limit) keeps
// its meaning.
TEST_F(SQLiteLayerTest, ShapedStatementsReadAndWriteAsSqliteParsesThem)
{
    // num_iid holds text, so the number -3 is stored as '-3' and a comparison with the number 101
    // still finds '101'. The escaped bytes are not valid UTF-8 and must pass through unchanged.
    const char* seed =
        "create table p(num_iid varchar(32), position integer, url text, price real);"
        "insert into p values('101', 1, 'a', 1.5); insert into p values('101', 2, 'it''s', NULL);"
        "insert into p values('102', 1, '\xb1\xa6\xb1\xb4', 2); insert into p values(-3, 3, '', 0);";
    db.ExecDML(seed);
    const char* reads[] = {
        "select * from p where num_iid='101' order by position asc;",
        "select url,position from p where num_iid=101 and position>=2;",
        "select * from p where num_iid = '102' ;",
        "select * from p where url='it''s';",
        "select * from p where url='\xb1\xa6\xb1\xb4';",
        "select * from p where num_iid=-3;",
        "select * from p where num_iid='nothing';",
        "select 'x', 7 from p where position=1 order by 1;",
        "select num_iid from p order by 1 desc limit 2;",
        "select * from p where price=1.5;",
        "select count(*) from p where position in (1,2);",
        "select * from p where num_iid='101'; select * from p where position=3;",
        "select * from p where num_iid=null;",
        // A result column that compares is named as written ("position=1"), never as its shape.
        "select position=1, url = 'a' from p where num_iid='101';",
        "select position>=2,url from p;",
    };
    for (const char* sql : reads) {
        CppSQLite3Table t = db.GetTable(sql);
        EXPECT_EQ(Cells(t), SqliteCells(db.Handle(), sql)) << sql;
        CppSQLite3Query q = db.ExecQuery(sql);
        std::vector<std::string> row;
        // Of the cursor's result the first row is compared; the table above has already covered
        // the rest.
        if (!q.Eof())
            for (int c = 0; c < q.NumFields(); ++c)
                row.push_back(q.FieldIsNull(c) ? "(null)" : q.GetStringField(c));
        std::vector<std::string> expected = SqliteCells(db.Handle(), sql);
        for (int c = 0; c < q.NumFields() && size_t(c) < expected.size(); ++c)
            EXPECT_EQ(q.FieldName(c), expected[size_t(c)]) << sql;
        // The reference list starts with the names, so the first row begins NumFields cells in:
        // with two columns at index 2.
        if (!row.empty())
            EXPECT_TRUE(std::equal(row.begin(), row.end(), expected.begin() + q.NumFields())) << sql;
    }

    // The same writes on a twin connection that parses every text itself.
    CppSQLite3DB twin;
    twin.Open(":memory:");
    sqlite3_exec(twin.Handle(), seed, nullptr, nullptr, nullptr);
    // The writes build on one another, so their order matters. They leave two rows of item 101, at
    // positions 5 and 9, and the statements further down rely on position 9 matching one row.
    const char* writes[] = {
        "update p set url='http://x/1.jpg',position=5 where num_iid='101' and position=1;",
        "update p set url='q''uote' where num_iid=101;",
        "update p set price=2.5 where position=5;",
        "delete from p where num_iid='102' and position='1';",
        "update p set url='' where num_iid='none';",
        "delete from p where num_iid=-3; update p set position=9 where position=2;",
    };
    for (const char* sql : writes) {
        int changes = db.ExecDML(sql);
        sqlite3_exec(twin.Handle(), sql, nullptr, nullptr, nullptr);
        EXPECT_EQ(changes, sqlite3_changes(twin.Handle())) << sql;
        const char* all = "select quote(num_iid), quote(position), quote(url), quote(price) from p order by rowid;";
        EXPECT_EQ(SqliteCells(db.Handle(), all), SqliteCells(twin.Handle(), all)) << sql;
    }
    // A shape with more values than the connection binds runs as its text.
    int limit = sqlite3_limit(db.Handle(), SQLITE_LIMIT_VARIABLE_NUMBER, 1);
    // With the limit at one, the two compared values here cannot both be bound; the update below
    // has three.
    const char* many = "select url from p where num_iid='101' and position=9;";
    CppSQLite3Table t = db.GetTable(many);
    EXPECT_EQ(Cells(t), SqliteCells(db.Handle(), many));
    EXPECT_EQ(db.ExecDML("update p set price=3 where num_iid='101' and position=9;"), 1);
    sqlite3_limit(db.Handle(), SQLITE_LIMIT_VARIABLE_NUMBER, limit);

    // Transactions begun and ended by kept statements hold and drop as their texts say.
    db.ExecDML("begin immediate;");
    db.ExecDML("update p set url='kept' where position=9;");
    db.ExecDML("commit;");
    db.ExecDML("begin;");
    db.ExecDML("update p set url='dropped' where position=9;");
    EXPECT_TRUE(db.InTransaction());
    db.ExecDML("rollback;");
    EXPECT_FALSE(db.InTransaction());
    EXPECT_EQ(SqliteCells(db.Handle(), "select distinct url from p where position=9;"),
              (std::vector<std::string>{"url", "kept"}));
    try {
        // The error must still name the column from the caller's text, although the literals may
        // have been replaced before SQLite saw the statement.
        db.ExecDML("update p set nosuch='1' where num_iid='101';");
        FAIL();
    } catch (const CppSQLite3Exception& e) {
        EXPECT_NE(std::string(e.ErrorMessage()).find("no such column: nosuch"), std::string::npos);
    }
    EXPECT_THROW(db.GetTable("select nosuch from p where num_iid='101';"), CppSQLite3Exception);
}

// One statement serves every run of a shape, a cursor still open gets a statement of its
// own, a changed table is read as it now is, and a cursor may outlive the connection.
TEST_F(SQLiteLayerTest, ShapedStatementsAreKeptAndShared)
{
    // The set-up may have left kept statements behind, so the test measures growth: five texts
    // that differ in their number may add just one.
    int before = PreparedStatements(db.Handle());
    for (int i = 1; i <= 5; ++i)
        EXPECT_EQ(db.GetTable(("select b from t where a=" + std::to_string(i) + ";").c_str()).NumRows(), 1);
    EXPECT_EQ(PreparedStatements(db.Handle()), before + 1);

    // Both texts have the same shape and the first cursor is still open. Binding '2' to its
    // statement would pull the row away from under it.
    CppSQLite3Query first = db.ExecQuery("select b from t where a='1';");
    CppSQLite3Query second = db.ExecQuery("select b from t where a='2';");
    EXPECT_STREQ(first.GetStringField(0), "abc");
    EXPECT_STREQ(second.GetStringField(0), "-5");
    first.Finalize();
    second.Finalize();

    db.ExecDML("alter table t add column c text default 'new';");
    CppSQLite3Table t = db.GetTable("select * from t where a=1;");
    ASSERT_EQ(t.NumFields(), 3);
    EXPECT_STREQ(t.GetStringField(2), "new");

    // A cursor's values stay its own while other statements of the thread run meanwhile.
    CppSQLite3Query walk = db.ExecQuery("select a from t where b<>'-5';");
    std::vector<int> walked;
    for (; !walk.Eof(); walk.NextRow()) {
        walked.push_back(walk.GetIntField(0));
        // The same shape runs with a much longer value during the walk. If the walk's '-5' lay in
        // storage shared between runs, it would be overwritten here.
        db.GetTable(("select a from t where b<>'" + std::string(4096, 'x') + "';").c_str());
    }
    EXPECT_EQ(walked, (std::vector<int>{1, 4, 5}));
    walk.Finalize();

    // The connection is closed while the cursor stands on its row, and the row must stay readable.
    CppSQLite3Query open = db.ExecQuery("select * from t where a=2;");
    db.Close();
    EXPECT_STREQ(open.GetStringField(1), "-5");
}

}  // namespace

}  // namespace s_q_lite_layer_test
