// An item's picture rows gathered while its pictures go up and written in one commit.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <filesystem>
#include <string>

#include "service/PictureRowWrites.h"
#include "service/tests/ServiceFixture.h"
#include "store/LocalDB.h"

namespace picture_row_writes_test {

namespace {

namespace fs = std::filesystem;

// Gives the code under test the fixture's database through the service host. The pointer is
// borrowed: the fixture opens and closes the database.
class RowsHost : public FakeServiceHost {
 public:
  CLocalDB* LocalDB() const override { return db; }
  CLocalDB* db = nullptr;
};

class PictureRowWritesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes running at the same time out of each other's folder.
    dir_ = fs::temp_directory_path() / ("picture_rows_" + std::to_string(::getpid()));
    fs::create_directories(dir_);
    ASSERT_EQ(db_.OpenUserDB((dir_ / "user.db").string().c_str()), 1);
    for (int pos = 1; pos <= 3; ++pos)
      db_.UserExecDML(("insert into local_itemimg(num_iid,position,url) values('5'," + std::to_string(pos) +
                       ",'old');").c_str());
    host_.db = &db_;
    SetServiceHost(&host_);
    // Installed after the three inserts, so their commits are not counted and `commits_` is still
    // 0 when a test begins.
    sqlite3_commit_hook(db_.UserDB().Handle(), &PictureRowWritesTest::CountCommit, &commits_);
  }
  void TearDown() override {
    // The host is taken away before its database closes, and the folder is removed only once the
    // file in it is closed.
    SetServiceHost(nullptr);
    db_.CloseUserDB();
    fs::remove_all(dir_);
  }
  static int CountCommit(void* count) {
    ++*static_cast<int*>(count);
    // Zero lets the commit proceed; any other value would make SQLite turn it into a rollback.
    return 0;
  }
  static CString SetUrl(int pos, const char* url) {
    CString sql;
    // The address is placed between the quotes as it is, so it must not contain a single quote.
    sql.Format("update local_itemimg set url='%s' where num_iid='5' and position=%d;", url, pos);
    return sql;
  }
  std::string Urls() {
    CppSQLite3Table t = db_.UserGetTable("select url from local_itemimg where num_iid='5' order by position;");
    std::string out;
    for (int r = 0; r < t.NumRows(); ++r) {
      t.SetRow(r);
      // Every row ends with a semicolon, in position order, so the untouched table reads
      // "old;old;old;".
      out += std::string(t.GetStringField(0, "")) + ";";
    }
    return out;
  }

  fs::path dir_;
  CLocalDB db_;
  RowsHost host_;
  int commits_ = 0;
};

// A statement that fails loses nothing of the others; an inner gathering of the same thread
// (UploadItemPictures inside a publish procedure's) hands its rows to the outer one.
TEST_F(PictureRowWritesTest, GatheredRowsGoInOneCommitWhenTheOuterGatheringEnds) {
  {
    CPictureRowWrites item;
    CPictureRowWrites::Write(SetUrl(1, "a"));
    CPictureRowWrites::Write("update no_such_table set url='x';");
    {
      CPictureRowWrites pictures;
      CPictureRowWrites::Write(SetUrl(3, "c"));
    }
    // The inner gathering has ended by now, yet the table is unchanged and nothing was committed:
    // its row waits with the outer one.
    EXPECT_EQ(Urls(), "old;old;old;");
    EXPECT_EQ(commits_, 0);
  }
  // Positions 1 and 3 were written although the statement between them failed; position 2 was
  // never addressed.
  EXPECT_EQ(Urls(), "a;old;c;");
  EXPECT_EQ(commits_, 1);
}

TEST_F(PictureRowWritesTest, WithoutAGatheringARowIsWrittenAtOnce) {
  // No gathering is open on this thread, so the row is in the table when the call returns, with a
  // commit of its own.
  CPictureRowWrites::Write(SetUrl(2, "b"));
  EXPECT_EQ(Urls(), "old;b;old;");
  EXPECT_EQ(commits_, 1);
}

}  // namespace

}  // namespace picture_row_writes_test
