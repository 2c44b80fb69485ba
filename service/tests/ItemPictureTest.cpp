// Item and property pictures against the fake marketplace: uploads keep the picture rows,
// the item's main-picture columns and the picture files in step with the reply; deletes and
// joint replies; every step ends with exactly one release (12854).
#include "service/tests/ServiceFixture.h"

#include <filesystem>
#include <fstream>

#include "foundation/Md5.h"
#include "store/LocalDB.h"
#include "store/StoreHost.h"
#include "tests/fakes/FakePictureMethods.h"
#include "transport/TopResponse.h"

namespace item_picture_test {

namespace {

const std::string kBytes("\xff\xd8picture\x00" "bytes", 15);

class ItemPictureTest : public ServiceTest {
 protected:
  void SetUp() override {
    ServiceTest::SetUp();
    account = dir_ + "seller";
    host.dataDir = account.c_str();
    std::filesystem::create_directories(account + "/image");
    ASSERT_EQ(db.OpenSystemDB((dir_ + "tbsystem312.db").c_str()), 1);
    ASSERT_EQ(db.OpenUserDB((account + "/userm312.db").c_str()), 1);
    SetStoreLocalDB(&db);
    db.UserExecDML("insert into items(num_iid,item_state,edit_state,pic_path,picfilepath) "
                   "values(601,8192,0,'old','local.jpg');");
    picture = dir_ + "upload.jpg";
    std::ofstream(picture, std::ios::binary) << kBytes;
    Service();
  }
  void TearDown() override {
    service.reset();
    SetStoreLocalDB(nullptr);
    ServiceTest::TearDown();
  }
  std::string Text(const char* sql) {
    CppSQLite3Table t = db.UserGetTable(sql);
    return t.NumRows() > 0 ? std::string(t.GetStringField(0, "")) : std::string("<none>");
  }
  int Rows(const char* sql) { return db.UserGetTable(sql).NumRows(); }
  std::string File(const std::string& name) { return ReadWhole(account + "/image/" + name); }
  bool Exists(const std::string& name) { return std::filesystem::exists(account + "/image/" + name); }

  fakes::FakePictureMethods fake{gateway};
  CLocalDB db;
  std::string account, picture;
  TaskWindows w;
};

// Step messages go to the task window; the release reaches both windows.
const std::vector<std::string> kUploaded = {"notify 12849 0", "notify 12848 0", "notify 12854 4",
                                            "owner 12854 4"};

TEST_F(ItemPictureTest, UploadAtPositionZeroOrNoneAlsoReplacesTheMainPicture) {
  Watchdog dog;
  const std::string digest = fakes::Md5Hex(kBytes);
  for (const char* position : {"0", ""}) {
    SCOPED_TRACE(position);
    TaskWindows windows;
    db.UserExecDML("update items set pic_path='old',pic_md5='',picfilepath='local.jpg';");
    EXPECT_EQ(HTTP_QUEUED, service->UploadItemImage(601, "", position, 1, 0, picture.c_str(),
                                                    windows.MakeContext(), 0));
    ASSERT_TRUE(windows.WaitFor("owner 12854 4"));
    EXPECT_EQ(windows.Log(), kUploaded);
  }
  EXPECT_EQ(Text("select pic_path from items where num_iid=601"),
            "https://img.fake.example/bao/5002.jpg");
  EXPECT_EQ(Text("select pic_md5 from items where num_iid=601"), digest);
  EXPECT_EQ(Text("select picfilepath from items where num_iid=601"), "");
  EXPECT_EQ(File("601_0.jpg"), kBytes);
  EXPECT_EQ(File("601_img_5002.jpg"), kBytes);
  EXPECT_EQ(Text("select pic_md5||'|'||filepath||'|'||position from itemimg where id='5002'"),
            digest + "||0");
  EXPECT_EQ(fake.Uploaded("5001"), kBytes);
}

TEST_F(ItemPictureTest, UploadAtPositionTwoTouchesOnlyItsRowAndCopy) {
  Watchdog dog;
  service->UploadItemImage(601, "", "2", 0, 0, picture.c_str(), w.MakeContext(), 0);
  ASSERT_TRUE(w.WaitFor("owner 12854 4"));
  EXPECT_EQ(w.Log(), kUploaded);
  EXPECT_EQ(Text("select pic_path from items where num_iid=601"), "old");
  EXPECT_FALSE(Exists("601_0.jpg"));
  EXPECT_EQ(File("601_img_5001.jpg"), kBytes);
  EXPECT_EQ(Text("select url||'|'||position from itemimg where num_iid=601"),
            "https://img.fake.example/bao/5001.jpg|2");
}

TEST_F(ItemPictureTest, AMissingFilePostsNothingAndReleasesAtOnce) {
  Watchdog dog;
  std::string missing = dir_ + "none.jpg";
  EXPECT_EQ(int32_t(TOP_E_FAILED),
            service->UploadItemImage(601, "", "0", 1, 0, missing.c_str(), w.MakeContext(), 0));
  EXPECT_EQ(w.Log(), (std::vector<std::string>{"notify 12857 宝贝图片为空或文件不存在",
                                               "notify 12854 4", "owner 12854 4"}));
  EXPECT_EQ(gateway.CountMethod("taobao.item.img.upload"), 0);

  CString out;
  EXPECT_EQ(TOP_E_FAILED, service->UploadItemImageSync("601", "1", 0, missing.c_str(), nullptr, out));
  EXPECT_EQ(gateway.CountMethod("taobao.item.img.upload"), 0);
}

TEST_F(ItemPictureTest, PropertyPictureOfAMissingFileIsRefusedByTheMarketplace) {
  Watchdog dog;
  std::string missing = dir_ + "none.jpg";
  service->UploadPropImage(601, "1627207:28320", "", "", missing.c_str(), w.MakeContext(), 0);
  ASSERT_TRUE(w.WaitFor("owner 12854 4"));
  std::vector<std::string> log = w.Log();
  ASSERT_EQ(log.size(), 3u);
  EXPECT_EQ(log[0].rfind("notify 12857 ", 0), 0u);
  EXPECT_NE(log[0].find("isv.invalid-parameter:image"), std::string::npos) << log[0];
  EXPECT_EQ(gateway.CountMethod("taobao.item.propimg.upload"), 1);
  EXPECT_EQ(Rows("select * from itempropimg"), 0);
}

TEST_F(ItemPictureTest, PropertyPictureKeepsItsRowAndCopy) {
  Watchdog dog;
  service->UploadPropImage(601, "1627207:28320", "", "", picture.c_str(), w.MakeContext(), 0);
  ASSERT_TRUE(w.WaitFor("owner 12854 4"));
  EXPECT_EQ(w.Log(), kUploaded);
  EXPECT_EQ(Text("select properties||'|'||pic_md5 from itempropimg where id='5001'"),
            "1627207:28320|" + fakes::Md5Hex(kBytes));
  EXPECT_EQ(File("601_prop_5001.jpg"), kBytes);
  EXPECT_EQ(Text("select pic_path from items where num_iid=601"), "old");
}

// A reply without url or id counts as success and stores nothing; an id that is not a
// number names no file, so nothing is stored or copied for it either.
TEST_F(ItemPictureTest, RepliesWithoutAUsablePictureStoreNothing) {
  Watchdog dog;
  struct Case {
    bool bare;
    std::string id;
  } cases[] = {{true, ""}, {false, "../../escape"}, {false, "77'x"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    TaskWindows windows;
    fake.SetBareReplies(c.bare);
    fake.SetIdText(c.id);
    service->UploadItemImage(601, "", "0", 1, 0, picture.c_str(), windows.MakeContext(), 0);
    service->UploadPropImage(601, "1:2", "", "", picture.c_str(), windows.MakeContext(), 0);
    ASSERT_TRUE(windows.WaitFor("owner 12854 4", 2));
    EXPECT_EQ(windows.Count("notify 12848 0"), 2);
  }
  EXPECT_EQ(Rows("select * from itemimg"), 0);
  EXPECT_EQ(Rows("select * from itempropimg"), 0);
  EXPECT_EQ(Text("select pic_path from items where num_iid=601"), "old");
  EXPECT_TRUE(std::filesystem::is_empty(account + "/image"));
  EXPECT_FALSE(std::filesystem::exists(dir_ + "escape.jpg"));
}

TEST_F(ItemPictureTest, DeletesRemoveTheRowTheReplyNames) {
  Watchdog dog;
  db.UserExecDML("insert into itemimg(id,num_iid,url,position,state) values('88',601,'u',1,1);");
  db.UserExecDML("insert into itemimg(id,num_iid,url,position,state) values('89',601,'u',2,1);");
  db.UserExecDML("insert into itempropimg(id,num_iid,url,properties,state) values('90',601,'u','1:2',1);");
  service->DeleteItemImage(601, "88", w.MakeContext(), 0);
  service->DeletePropImage(601, "90", w.MakeContext(), 0);
  ASSERT_TRUE(w.WaitFor("owner 12854 4", 2));
  EXPECT_EQ(w.Count("notify 12849 0"), 2);
  EXPECT_EQ(Text("select group_concat(id) from itemimg"), "89");
  EXPECT_EQ(Rows("select * from itempropimg"), 0);

  // A reply without an id deletes nothing and still reports the step done.
  TaskWindows bare;
  fake.SetBareReplies(true);
  service->DeleteItemImage(601, "89", bare.MakeContext(), 0);
  ASSERT_TRUE(bare.WaitFor("owner 12854 4"));
  EXPECT_EQ(bare.Count("notify 12849 0"), 1);
  EXPECT_EQ(Rows("select * from itemimg"), 1);
}

TEST_F(ItemPictureTest, JointReplies) {
  Watchdog dog;
  auto sendJoint = [&](CNotifyContext* notify, const char* path) {
    auto* p = new CJointImgParam;
    p->num_iid = 601;
    p->position = 3;
    p->path = path;
    CTopRequest r;
    r.notify = notify;
    r.gateway = kGatewaySku;
    r.doneMessage = WM_UPLOAD_STEP_FINISHED;
    return service->SendTopRequest(
        r, [&] { return service->MakeJointImgRequest("601", "", "i1/p.jpg", 0, 0, 3, 0); }, p,
        CTBService::OnItemJointImg);
  };
  sendJoint(w.MakeContext(), picture.c_str());
  ASSERT_TRUE(w.WaitFor("owner 12854 4"));
  EXPECT_EQ(w.Log(), kUploaded);
  EXPECT_EQ(Text("select url||'|'||position from itemimg where id='5001'"), "i1/p.jpg|3");
  EXPECT_EQ(File("601_img_5001.jpg"), kBytes);

  // A successful reply without item_img fails the step with an empty reason.
  TaskWindows failed;
  fake.SetBareReplies(true);
  sendJoint(failed.MakeContext(), "");
  ASSERT_TRUE(failed.WaitFor("owner 12854 4"));
  EXPECT_EQ(failed.Log(), (std::vector<std::string>{"notify 12856 ", "notify 12854 4",
                                                    "owner 12854 4"}));
  EXPECT_EQ(Text("select edit_state from items where num_iid=601"), "14");
}

TEST_F(ItemPictureTest, SynchronousUploadGivesTheAddressOrTheReason) {
  Watchdog dog;
  CString out;
  EXPECT_EQ(0u, service->UploadItemImageSync("601", "1", 0, picture.c_str(), nullptr, out));
  EXPECT_STREQ(out, "https://img.fake.example/bao/5001.jpg");
  EXPECT_EQ(Rows("select * from itemimg"), 0);
  gateway.PushFault(fakes::GatewayFault::Error("15", "Remote service error", "isv.x", "bad picture"));
  EXPECT_NE(0u, service->UploadItemImageSync("601", "1", 0, picture.c_str(), nullptr, out));
  EXPECT_NE(std::string(out).find("isv.x"), std::string::npos) << out.GetString();
}

TEST_F(ItemPictureTest, APublishedItemBecomesAnOnlineItemWithTheLocalContent) {
  Watchdog dog;
  CGoodsInfo local;
  local.num_iid = 7;
  local.item_state = 1;
  local.title = "本地宝贝";
  local.desc = "<p>本地描述</p>";
  local.picfilepath = picture.c_str();
  ASSERT_GT(db.InsertItemAndNotify(&local, 0), 0);

  service->GetItemSeller("卖家", "600000000001", 7, w.MakeContext(), 0);
  ASSERT_TRUE(w.WaitFor("owner 12854 4"));
  EXPECT_EQ(w.Count("notify 12841 0"), 1);
  EXPECT_EQ(w.Count("notify 12849 0"), 1);
  CGoodsInfo online;
  ASSERT_EQ(db.GetItem(600000000001LL, 8192, &online), 1);
  EXPECT_EQ(online.edit_state, 3);
  EXPECT_STREQ(online.desc, "<p>本地描述</p>");
  EXPECT_STREQ(online.pic_md5, fakes::Md5Hex(kBytes).c_str());
  EXPECT_EQ(online.delivery_type, 100);
  EXPECT_EQ(File("600000000001_0.jpg"), kBytes);
  CGoodsInfo after;
  ASSERT_EQ(db.GetItem(7, 8, &after), 1);
  EXPECT_EQ(after.item_state, 8);

  // An item the marketplace does not know ends the step as failed.
  TaskWindows failed;
  service->GetItemSeller("卖家", "999", 7, failed.MakeContext(), 0);
  ASSERT_TRUE(failed.WaitFor("owner 12854 4"));
  EXPECT_EQ(failed.Log(), (std::vector<std::string>{"notify 12841 1", "notify 12857 中断传输",
                                                    "notify 12854 4", "owner 12854 4"}));
}

}  // namespace

}  // namespace item_picture_test
