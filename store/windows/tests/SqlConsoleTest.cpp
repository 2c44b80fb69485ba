// The SQL console and the table viewer: what a typed text is taken for, one statement at a
// time, the outcome messages, the HTML page of a query with every name and value escaped,
// and the row numbers of the table viewer.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <vector>

#include "platform/ui/FrameWnd.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/UiApp.h"
#include "platform/ui/UiTesting.h"
#include "platform/ui/web/HtmlBrowse.h"
#include "platform/ui/web/HtmlTesting.h"
#include "platform/user/tests/UserTestSupport.h"
#include "store/LocalDB.h"
#include "store/windows/DBTableReportCtrl.h"
#include "store/windows/QueryDBDlg.h"
#include "store/windows/SqlConsoleText.h"
#include "tests/support/TestWaits.h"

namespace sql_console_test {

namespace {

// The six-character rule is tried from several sides. The text "selectx" still counts as a query
// because its seventh character is not looked at, while "sel" is too short to match a keyword and
// is refused. A text of blanks is Refused and not Empty, so the test for emptiness must see the
// text before leading blanks are taken off.
TEST(SqlConsoleTextTest, ClassificationByTheFirstSixCharacters) {
  Watchdog dog;
  struct Case {
    const char* text;
    SqlConsoleKind kind;
  } cases[] = {
      {"", SqlConsoleKind::Empty},
      {"   ", SqlConsoleKind::Refused},  // blanks are not empty
      {"  \n\tSELECT * FROM notes", SqlConsoleKind::Query},
      {"selectx * from notes", SqlConsoleKind::Query},  // only six characters count
      {"Insert into notes values(1)", SqlConsoleKind::Change},
      {"delete from notes", SqlConsoleKind::Change},
      {"UPDATE notes set id=1", SqlConsoleKind::Change},
      {"drop table notes", SqlConsoleKind::Refused},
      {"sel", SqlConsoleKind::Refused},
      {"with x as (select 1) select * from x", SqlConsoleKind::Refused},
  };
  for (const Case& c : cases) {
    CString statement;
    EXPECT_EQ(c.kind, ClassifySqlConsoleText(c.text, &statement)) << c.text;
  }
  // The second argument receives the text without its leading blanks and tabs, which is the form
  // the console goes on to use.
  CString statement;
  ClassifySqlConsoleText("  \tselect 1", &statement);
  EXPECT_EQ(CString("select 1"), statement);
}

class SqlConsoleTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { UiTestInitialize(); }
  // The process number in the directory name keeps test processes that run at the same time off
  // one another's databases. The three rows are chosen for the page test: an ampersand in an
  // address, a script tag next to a NULL, and both kinds of quotes. The doubled quote in the third
  // row is SQL's way to write one quote inside a literal.
  void SetUp() override {
    dir = std::filesystem::temp_directory_path() / ("sqlconsole_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    ASSERT_EQ(1, db.OpenSystemDB((dir / "tbsystem312.db").c_str()));
    ASSERT_EQ(1, db.OpenUserDB((dir / "userm312.db").c_str()));
    ASSERT_GE(db.UserExecDML("create table notes(id integer, title text, addr text);"), 0);
    db.UserExecDML("insert into notes values(1,'夏季连衣裙','https://shop.example/a?x=1&y=2');");
    db.UserExecDML("insert into notes values(2,'<script>alert(1)</script>',NULL);");
    db.UserExecDML("insert into notes values(3,'\"引号\" & ''单引号''','<b>粗</b>');");
    // Message boxes are recorded and answered with IDOK at once, so a test never waits for a
    // person to close one. Only the button bits are compared, so an icon flag in the type does not
    // matter.
    UiSetMessageBoxHook([this](HWND, const CString& text, const CString& caption, UINT type) {
      told.push_back({text, caption});
      EXPECT_EQ(static_cast<UINT>(MB_OK), type & MB_TYPEMASK);
      return IDOK;
    });
  }
  // The hook holds a pointer to this fixture, so it has to go before the fixture does.
  void TearDown() override {
    UiSetMessageBoxHook(nullptr);
    std::filesystem::remove_all(dir);
  }
  // Types the text into the open console and runs it.
  void Run(CQueryDBDlg& dlg, const char* text) {
    // SendMessage returns after the command has been handled, so the boxes raised by the statement
    // are already in "told" when Run returns.
    dlg.GetDlgItem(IDC_SQL_TEXT)->SetWindowText(text);
    dlg.SendMessage(WM_COMMAND, IDOK, 0);
  }
  // Gives -1 when there is no row or the field is NULL, which cannot be mistaken for a true count
  // of 0.
  int Count(const char* sql) {
    CppSQLite3Table t = db.UserGetTable(sql);
    return t.NumRows() > 0 ? t.GetIntField(0, -1) : -1;
  }

  std::filesystem::path dir;
  CLocalDB db;
  // The text and caption of each box, in the order they appeared.
  std::vector<std::pair<CString, CString>> told;
};

TEST_F(SqlConsoleTest, OnlyOneStatementRuns) {
  Watchdog dog;
  using N = SqlStatementCount;
  // Blanks, further semicolons and comments after the first statement do not make it Several, but
  // other text does, even text that is no SQL. When the first statement itself cannot be prepared
  // the answer is Unreadable, whatever follows it, and a lone comment holds no statement to
  // prepare.
  struct Case {
    const char* text;
    N count;
  } cases[] = {
      {"update notes set id=9; drop table notes", N::Several},
      {"select * from notes; select 1", N::Several},
      {"select * from notes;", N::One},
      {"select * from notes ; ;  -- the rows\n", N::One},
      {"update notes set id=9 /* all */", N::One},
      {"select * from notes; garbage", N::Several},
      {"update nosuchtable set a=1; drop table notes", N::Unreadable},
      {"-- only a comment", N::Unreadable},
  };
  for (const Case& c : cases) {
    CString first;
    EXPECT_EQ(c.count, CountSqlStatements(db.UserDB().Handle(), c.text, &first)) << c.text;
  }
  // The statement handed back keeps its own semicolon and loses the blanks behind it.
  CString first;
  CountSqlStatements(db.UserDB().Handle(), "select 1;  ", &first);
  EXPECT_EQ(CString("select 1;"), first);

  CQueryDBDlg dlg(nullptr, &db);
  ASSERT_TRUE(dlg.Create(IDD_QUERY_DB));
  Run(dlg, "update notes set id=9; drop table notes");
  ASSERT_EQ(1u, told.size());
  EXPECT_EQ(CString("一次只能执行一条SQL语句"), told[0].first);
  Run(dlg, "update nosuchtable set a=1; drop table notes");
  // The list is not cleared between the two runs, so the second message is entry 1.
  ASSERT_EQ(2u, told.size());
  EXPECT_EQ(CString("SQL语句执行错误"), told[1].first);
  // Three rows and no id of 9 show that neither counting nor the refused runs executed the update
  // or the drop.
  EXPECT_EQ(3, Count("select count(*) from notes;"));
  EXPECT_EQ(0, Count("select count(*) from notes where id=9;"));
  dlg.DestroyWindow();
}

TEST_F(SqlConsoleTest, OutcomesOfChangesAndRefusals) {
  Watchdog dog;
  // This name is the caption expected for the cases below that do not carry the title "提示".
  AfxSetAppName("Merchora");
  CQueryDBDlg dlg(nullptr, &db);
  ASSERT_TRUE(dlg.Create(IDD_QUERY_DB));
  // No row has the id 77, so the first update is valid but changes nothing and gets a message of
  // its own, apart from the one for a real change and the one for an error.
  struct Case {
    const char* text;
    const char* message;
    const char* title;
  } cases[] = {
      {"", "请输入要执行的SQL语句", "提示"},
      {"   ", "输入SQL语句不合法", "Merchora"},
      {"drop table notes", "输入SQL语句不合法", "Merchora"},
      {"update notes set title='x' where id=77", "SQL语句执行成功，没有记录被修改", "提示"},
      {"  UPDATE notes set addr='y' where id=1", "SQL语句执行成功", "Merchora"},
      {"update nosuchtable set a=1", "SQL语句执行错误", "提示"},
      {"select * from notes where id=77", "读取数据集为空", "提示"},
      {"selectx * from notes", "读取数据集为空", "提示"},
  };
  for (const Case& c : cases) {
    // Clearing first lets the size check below prove that the case raised exactly one box.
    told.clear();
    Run(dlg, c.text);
    ASSERT_EQ(1u, told.size()) << c.text;
    EXPECT_EQ(CString(c.message), told[0].first) << c.text;
    EXPECT_EQ(CString(c.title), told[0].second) << c.text;
    EXPECT_TRUE(::IsWindow(dlg.m_hWnd));
  }
  EXPECT_EQ(3, Count("select count(*) from notes;"));
  EXPECT_EQ(1, Count("select count(*) from notes where addr='y';"));
  dlg.DestroyWindow();
}

TEST_F(SqlConsoleTest, QueryPageNumbersRowsAndEscapesNamesAndValues) {
  Watchdog dog;
  // The alias puts markup into a column name, so that the header row is tested for escaping as
  // well as the values.
  CppSQLite3Query q = db.UserExecQuery("select id, title as \"<i>标题</i>\", addr from notes order by id;");
  CString page = BuildHtmlTableFromQuery(q);
  // The span is 4 for three selected fields, because the page adds a column of row numbers in
  // front.
  EXPECT_NE(-1, page.Find("<tr><td td colspan=4>一共搜到 3 条符合条件的数据</td></tr>"));
  EXPECT_NE(-1, page.Find("<tr><td>序号</td><td>id</td><td>&lt;i&gt;标题&lt;/i&gt;</td><td>addr</td></tr>"));
  // Row numbers on the page start at 0, unlike those of the table viewer, which start at 1.
  EXPECT_NE(-1, page.Find("<tr><td>0</td><td>1</td><td>夏季连衣裙</td><td>https://shop.example/a?x=1&amp;y=2</td></tr>"));
  // The NULL address gives an empty cell.
  EXPECT_NE(-1, page.Find("<tr><td>1</td><td>2</td><td>&lt;script&gt;alert(1)&lt;/script&gt;</td><td></td></tr>"));
  EXPECT_NE(-1, page.Find("<td>&quot;引号&quot; &amp; &apos;单引号&apos;</td><td>&lt;b&gt;粗&lt;/b&gt;</td>"));
  EXPECT_EQ(-1, page.Find("<script>"));
  EXPECT_EQ(-1, page.Find("<b>"));
}

TEST_F(SqlConsoleTest, QueryOpensItsResultWindowAndTheConsoleStaysOpen) {
  Watchdog dog;
  CQueryDBDlg dlg(nullptr, &db);
  ASSERT_TRUE(dlg.Create(IDD_QUERY_DB));
  dlg.ShowWindow(SW_SHOW);
  Run(dlg, "select id, title, addr from notes order by id;");
  EXPECT_TRUE(told.empty());
  CHtmlBrowse* result = dlg.GetLastResultFrame();
  ASSERT_NE(nullptr, result);
  RECT r;
  result->GetWindowRect(&r);
  EXPECT_EQ(800, r.right - r.left);
  EXPECT_EQ(600, r.bottom - r.top);
  EXPECT_EQ(dlg.m_hWnd, ::GetWindow(result->m_hWnd, GW_OWNER));
  // The page loads while messages are pumped, so the text is read only after the document reports
  // that it is complete. The wait is bounded by kEventWaitMs.
  ASSERT_TRUE(UiPumpUntil([&] { return result->GetView()->IsDocumentComplete() == TRUE; }, kEventWaitMs));
  // The engine read the values as text: the markup in them shows as written.
  CString text = result->GetView()->GetDocumentPlainText();
  EXPECT_NE(-1, text.Find("<script>alert(1)</script>"));
  EXPECT_NE(-1, text.Find("一共搜到 3 条符合条件的数据"));
  UiTestSavePng(dlg.m_hWnd, "sql_console");
  UiTestSaveHtmlViewPng(*result->GetView(), "sql_console_result");
  EXPECT_TRUE(::IsWindow(dlg.m_hWnd));
  result->DestroyWindow();
  dlg.DestroyWindow();
}

// A frame that can live on the stack. CFrameWnd deletes itself in PostNcDestroy, and the empty
// override prevents that for an object that was not made with new.
class ReportHost : public CFrameWnd {
 public:
  CDBTableReportCtrl report;
  void PostNcDestroy() override {}
};

TEST_F(SqlConsoleTest, TableViewerNumbersRowsFromOneWhateverTheSorting) {
  Watchdog dog;
  ReportHost host;
  RECT r{0, 0, 760, 300};
  ASSERT_TRUE(host.Create(nullptr, "notes", WS_OVERLAPPEDWINDOW, r));
  RECT client;
  host.GetClientRect(&client);
  ASSERT_TRUE(host.report.Create(WS_CHILD | WS_VISIBLE | WS_BORDER, client, &host, 100));
  host.ShowWindow(SW_SHOW);
  // The same control is filled twice, first without rows and then with three. The count of 4
  // columns after the second call shows that the old columns were replaced and not added to.
  CppSQLite3Table empty = db.UserGetTable("select * from notes where id=77;");
  host.report.ShowTable(empty);
  // A table without rows shows a header of "序号" and the field columns only.
  ASSERT_EQ(4, host.report.GetColumns()->GetCount());
  EXPECT_EQ(CString("序号"), host.report.GetColumns()->GetAt(0)->GetCaption());
  EXPECT_EQ(CString("title"), host.report.GetColumns()->GetAt(2)->GetCaption());
  EXPECT_EQ(0, host.report.GetRows()->GetCount());

  CppSQLite3Table table = db.UserGetTable("select * from notes;");
  host.report.ShowTable(table);
  ASSERT_EQ(4, host.report.GetColumns()->GetCount());
  EXPECT_EQ(CString("addr"), host.report.GetColumns()->GetAt(3)->GetCaption());
  EXPECT_EQ(250, host.report.GetColumns()->GetAt(1)->GetWidth());
  ASSERT_EQ(3, host.report.GetRows()->GetCount());
  // The first call sorts by id upwards and the second turns the order round, so the rows no longer
  // stand in the order they were inserted.
  host.report.SortByColumn(host.report.GetColumns()->Find(1));
  host.report.SortByColumn(host.report.GetColumns()->Find(1));  // descending by id
  host.report.PrepareRows(0, host.report.GetRows()->GetCount());
  std::vector<std::pair<CString, CString>> shown;
  for (int i = 0; i < host.report.GetRows()->GetCount(); ++i) {
    CXTPReportRecord* rec = host.report.GetRows()->GetAt(i)->GetRecord();
    shown.push_back({rec->GetItem(0)->GetCaption(nullptr), rec->GetItem(1)->GetCaption(nullptr)});
  }
  // Each pair is the row number and the id. Number 1 beside id 3 shows that the numbers follow the
  // position on the screen and not the record.
  EXPECT_EQ((std::vector<std::pair<CString, CString>>{{"1", "3"}, {"2", "2"}, {"3", "1"}}), shown);
  UiTestSavePng(host.m_hWnd, "sql_table_viewer");
  host.DestroyWindow();
}

}  // namespace

}  // namespace sql_console_test
