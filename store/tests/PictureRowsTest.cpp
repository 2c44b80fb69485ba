// Picture rows of items, the upload cache and the picture-space rows.

#include "store/tests/StoreFixture.h"

#include "foundation/TextList.h"

#include <thread>

namespace picture_rows_test {

using storetest::StoreFixture;

namespace {

// Each test works on its own user database, opened in SetUp. The save methods answer with a code:
// 2 for a row inserted, 1 for a row changed, 0 for nothing written and, for a property picture
// without its property, -1.
class PictureRowsTest : public StoreFixture {
protected:
    void SetUp() override
    {
        StoreFixture::SetUp();
        OpenAccount(db);
    }
    CLocalDB db;
};

TEST_F(PictureRowsTest, MainPictureUpserts)
{
    EXPECT_EQ(db.SaveItemImage("10", "http://i/a.jpg", nullptr, 0, "501"), 2);
    EXPECT_EQ(db.SaveItemImage("10", "http://i/a.jpg", nullptr, 0, "501"), 0);
    // Set to 1 by hand so that the 0 read back below can only come from the save.
    db.UserExecDML("update itemimg set state=1;");
    // A local file chosen for the position: the address is cleared, the row is to be uploaded.
    EXPECT_EQ(db.SaveItemImage("10", "", "/home/s/pic 1.jpg", 0, nullptr), 1);
    CppSQLite3Table t = db.UserGetTable("select url,filepath,state,id from itemimg;");
    ASSERT_EQ(t.NumRows(), 1);
    EXPECT_STREQ(t.GetStringField(0), "");
    // The path column holds Base64, so it is decoded before comparing.
    EXPECT_EQ(Base64DecodeString(t.GetStringField(1)), CString("/home/s/pic 1.jpg"));
    EXPECT_EQ(t.GetIntField(2), 0);
    // The null id passed with the local file leaves the stored 501 in place.
    EXPECT_STREQ(t.GetStringField(3), "501");
    // Repeating the same path must count as unchanged although the row stores it encoded.
    EXPECT_EQ(db.SaveItemImage("10", "", "/home/s/pic 1.jpg", 0, nullptr), 0);

    EXPECT_EQ(db.SaveLocalItemImage("3", nullptr, "/p/a.jpg", 4), 2);
    EXPECT_EQ(db.SaveLocalItemImage("3", nullptr, "/p/a.jpg", 4), 0);
    EXPECT_EQ(db.SaveLocalItemImage("3", "u", "/p/b.jpg", 4), 1);
    t = db.UserGetTable("select id,url from local_itemimg;");
    EXPECT_STREQ(t.GetStringField(0), "4");
    EXPECT_STREQ(t.GetStringField(1), "u");
}

TEST_F(PictureRowsTest, PropertyPictureUpserts)
{
    // A null or an empty property is refused before anything is written, which the zero row count
    // confirms.
    EXPECT_EQ(db.SaveItemPropImage("10", "http://i/p.jpg", nullptr, "9", nullptr), -1);
    EXPECT_EQ(db.SaveItemPropImage("10", "http://i/p.jpg", nullptr, "9", ""), -1);
    EXPECT_EQ(UserInt(db, "select count(*) from itempropimg;"), 0);
    EXPECT_EQ(db.SaveItemPropImage("10", "http://i/p.jpg", nullptr, 0, "9", "1627207:28320"), 2);
    // The address went from p.jpg to q.jpg, yet id 9 is unchanged and the result is 0. The same
    // address with id 10 gives 1.
    EXPECT_EQ(db.SaveItemPropImage("10", "http://i/q.jpg", nullptr, 0, "9", "1627207:28320"), 0);  // same id
    EXPECT_EQ(db.SaveItemPropImage("10", "http://i/q.jpg", nullptr, 0, "10", "1627207:28320"), 1);

    EXPECT_EQ(db.SaveLocalItemPropImage("3", nullptr, "/p/c.jpg", "1627207:1", "7"), 2);
    EXPECT_EQ(db.GetLocalPropImageId("3", "1627207:1"), CString("7"));
    EXPECT_EQ(db.SetItemImagePicMd5("3", 1, 1, "7", "d41d8"), 1);
    // This must name id 10, which the last save of item 10 passed in place of 9.
    EXPECT_EQ(db.SetItemImagePicMd5("10", 4096, 1, "10", "abcd"), 1);
}

// A write that failed is never reported with the code of a write that happened: the callers
// fetch or upload only on 1 or 2, and they read a failure as 0.
TEST_F(PictureRowsTest, FailedWriteIsReportedAsFailure)
{
    db.UserExecDML("create trigger no_img before insert on itemimg begin select raise(abort, 'disk full'); end;"
                   "create trigger no_prop before update on local_itempropimg begin select raise(abort, 'disk full'); end;"
                   "create trigger no_pic before insert on taobaopicture begin select raise(abort, 'disk full'); end;");
    EXPECT_EQ(db.SaveItemImage("10", "http://i/a.jpg", nullptr, 0, "1"), 0);
    // The trigger on this table fires on updates only, so this insert succeeds and gives the next
    // save a row to fail on.
    EXPECT_EQ(db.SaveLocalItemPropImage("3", nullptr, "/p/c.jpg", "1:2", "7"), 2);
    EXPECT_EQ(db.SaveLocalItemPropImage("3", nullptr, "/p/d.jpg", "1:2", "7"), 0);
    CTaobaoPictureInfo p;
    p.picture_id = "1";
    EXPECT_EQ(db.SaveTaobaoPicture(&p), 0);
    // raise(abort) undoes the statement but leaves an open transaction open, so a failing save has
    // to end its own.
    EXPECT_FALSE(db.UserDB().InTransaction());
    EXPECT_EQ(UserInt(db, "select count(*) from itemimg;"), 0);
    // One log entry for each of the three failed saves; the successful insert adds none.
    EXPECT_EQ(Logged().size(), 3u);
}

TEST_F(PictureRowsTest, ConcurrentUpsertsInsertOnce)
{
    std::vector<std::thread> threads;
    // Six threads share one connection object and make 90 saves per table, all for the same
    // picture. Odd and even threads pass different values, so inserts and updates compete. The
    // return codes depend on scheduling and are not checked.
    for (int i = 0; i < 6; ++i)
        threads.emplace_back([&, i] {
            for (int k = 0; k < 15; ++k) {
                db.SaveItemImage("20", (i % 2) ? "http://i/x.jpg" : "http://i/y.jpg", nullptr, 1, "5");
                db.SaveLocalItemPropImage("21", nullptr, (i % 2) ? "/a" : "/b", "1:2", "3");
            }
        });
    for (auto& t : threads)
        t.join();
    // If two threads could both find no row and then both insert, a second row could appear here.
    EXPECT_EQ(UserInt(db, "select count(*) from itemimg;"), 1);
    EXPECT_EQ(UserInt(db, "select count(*) from local_itempropimg;"), 1);
}

TEST_F(PictureRowsTest, UploadCacheLastsOneRun)
{
    CString url, md5;
    // The apostrophe in the path checks that quotes survive both storing and lookup.
    EXPECT_EQ(db.FindImgFileMap("/p/it's.jpg", url, md5), 0);
    db.AddImgFileMap("/p/it's.jpg", "https://img/x.jpg", "");
    ASSERT_EQ(db.FindImgFileMap("/p/it's.jpg", url, md5), 1);
    EXPECT_EQ(url, CString("https://img/x.jpg"));
    CLocalDB next;  // the next start
    ASSERT_EQ(next.OpenUserDB(PathOf("userm312.db").c_str()), 1);
    EXPECT_EQ(next.FindImgFileMap("/p/it's.jpg", url, md5), 0);
}

TEST_F(PictureRowsTest, PictureSpaceRows)
{
    CTaobaoPictureInfo p;
    p.picture_id = "9001";
    p.picture_category_id = "1";
    p.picture_path = "https://img/9001.jpg";
    p.title = "主图 'a'";
    p.modified = "2024-05-01 10:00:00";
    p.md5 = "m1";
    p.sizes = 1234;
    EXPECT_EQ(db.SaveTaobaoPicture(&p), 2);
    EXPECT_EQ(db.SaveTaobaoPicture(&p), 0);
    p.picture_category_id = "2";
    p.title = "new";
    p.md5 = "m2";
    p.modified = "2024-05-02 10:00:00";
    // Non-default values are planted so that the update's effect on these columns shows.
    db.UserExecDML("update taobaopicture set record_type=3, record_refcount=4, record_refiids='1,2';");
    EXPECT_EQ(db.SaveTaobaoPicture(&p), 1);
    CppSQLite3Table t =
        db.UserGetTable("select picture_category_id,title,md5,record_type,record_refcount,record_refiids,sizes "
                        "from taobaopicture;");
    ASSERT_EQ(t.NumRows(), 1);
    EXPECT_STREQ(t.GetStringField(0), "2");
    EXPECT_STREQ(t.GetStringField(1), "new");
    // The update passed m2, but the md5 from the insert stays, while category and title take their
    // new values.
    EXPECT_STREQ(t.GetStringField(2), "m1");
    // The planted 3, 4 and '1,2' are gone after the save, although the test never set those fields
    // on p.
    EXPECT_EQ(t.GetIntField(3), 0);
    EXPECT_EQ(t.GetIntField(4), 0);
    EXPECT_STREQ(t.GetStringField(5), "");
    EXPECT_EQ(t.GetIntField(6), 1234);
}

}  // namespace

}  // namespace picture_rows_test
