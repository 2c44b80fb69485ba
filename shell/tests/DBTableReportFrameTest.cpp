// The table browser on an account's two databases: each table read from its own database,
// roots doing nothing, an empty table's columns, names quoted as identifiers.
#include <gtest/gtest.h>

#include "foundation/tests/ScratchProgramDir.h"
#include "platform/ui/UiTesting.h"
#include "platform/user/tests/UserTestSupport.h"
#include "shell/DBTableReportFrame.h"
#include "store/LocalDB.h"
#include "store/windows/DBTableReportCtrl.h"

namespace d_b_table_report_frame_test {

namespace {

class TableBrowser : public ScratchProgramDirTest {
 protected:
  TableBrowser() : ScratchProgramDirTest("merchora_tables_") {}
  static void SetUpTestSuite() { UiTestInitialize(); }
  void SetUp() override {
    ScratchProgramDirTest::SetUp();
    ASSERT_EQ(1, db.OpenSystemDB((dir_ + "tbsystem312.db").c_str()));
    ASSERT_EQ(1, db.OpenUserDB((dir_ + "userm312.db").c_str()));
    ASSERT_EQ(1, db.OpenLoginDB((dir_ + "tblogin.db").c_str()));
    db.SystemExecDML("create table same(a, b); insert into same values(1, 'sys');");
    db.UserExecDML("create table same(a, b); insert into same values(1, 'u1'); insert into same values(2, 'u2');");
    db.UserExecDML("create table \"we\"\"ird\"(x); insert into \"we\"\"ird\" values(7);");
    db.UserExecDML("create table empty(p, q, r);");
    frame = static_cast<CDBTableReportFrame*>(CDBTableReportFrame::CreateObject());
    frame->SetLocalDB(&db);
    ASSERT_TRUE(frame->Create(nullptr, "数据库表查看", WS_OVERLAPPEDWINDOW, CRect(0, 0, 800, 600)));
    frame->ShowWindow(SW_SHOW);
  }
  void TearDown() override {
    frame->DestroyWindow();
    db.CloseLoginDB();
    db.CloseUserDB();
    db.CloseSystemDB();
    ScratchProgramDirTest::TearDown();
  }
  HTREEITEM Table(const char* root, const char* name) {
    CTreeCtrl& tree = frame->GetTree();
    for (HTREEITEM r = tree.GetRootItem(); r; r = tree.GetNextSiblingItem(r)) {
      if (tree.GetItemText(r) != root) continue;
      for (HTREEITEM t = tree.GetChildItem(r); t; t = tree.GetNextSiblingItem(t))
        if (tree.GetItemText(t) == name) return t;
    }
    return nullptr;
  }
  void DoubleClick(HTREEITEM item) {
    frame->GetTree().SelectItem(item);
    NMHDR h{frame->GetTree().m_hWnd, AFX_IDW_PANE_FIRST, UINT(NM_DBLCLK)};
    frame->SendMessage(WM_NOTIFY, AFX_IDW_PANE_FIRST, LPARAM(&h));
  }
  int Rows() { return frame->GetReport()->GetRecords()->GetCount(); }
  int Columns() { return frame->GetReport()->GetColumns()->GetCount(); }

  CLocalDB db;
  CDBTableReportFrame* frame = nullptr;
};

TEST_F(TableBrowser, EachTableIsReadFromItsOwnDatabase) {
  Watchdog dog;
  CTreeCtrl& tree = frame->GetTree();
  std::vector<std::string> roots;
  for (HTREEITEM r = tree.GetRootItem(); r; r = tree.GetNextSiblingItem(r)) roots.push_back(tree.GetItemText(r).GetString());
  EXPECT_EQ((std::vector<std::string>{"system", "user"}), roots);  // no login database

  DoubleClick(Table("user", "same"));
  EXPECT_EQ(2, Rows());
  DoubleClick(Table("system", "same"));
  EXPECT_EQ(1, Rows());
  DoubleClick(tree.GetRootItem());  // a root leaves the report as it is
  EXPECT_EQ(1, Rows());
  DoubleClick(Table("user", "we\"ird"));
  EXPECT_EQ(1, Rows());
  DoubleClick(Table("user", "empty"));
  EXPECT_EQ(0, Rows());
  EXPECT_EQ(4, Columns());  // "序号" and the three fields
  DoubleClick(Table("user", "same"));
  UiTestSavePng(frame->m_hWnd, "table_browser");
}

TEST(TableQuery, NamesAreQuotedIdentifiers) {
  Watchdog dog;
  EXPECT_EQ("select * from \"items\";", std::string(CDBTableReportFrame::MakeTableQuery("items").GetString()));
  EXPECT_EQ("select * from \"a\"\"; drop table b; --\";",
            std::string(CDBTableReportFrame::MakeTableQuery("a\"; drop table b; --").GetString()));
}

}  // namespace

}  // namespace d_b_table_report_frame_test
