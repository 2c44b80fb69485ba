// Publishing one local item and the picture steps, against the fake marketplace: what goes
// up and what the rows say afterwards, the main picture's roads (local file, own picture,
// another seller's, a missing one, a file that is no picture), failures before the submit,
// and the 1:1 and anti-theft picture tasks.
#include "publishing/tests/PublishFixture.h"

#include "publishing/PictureWatermark.h"
#include "service/PublishSentMarks.h"
#include "store/ItemPicturePath.h"

#include <atomic>
#include <chrono>
#include <thread>

namespace publish_item_test {

namespace {

const int64_t kItem = 7001;

class PublishItemTest : public PublishTest {
 protected:
  // One procedure as the runner calls it: the runner's own reference held meanwhile; true
  // once the item's completion came (exactly once is checked by the caller).
  template <class Call>
  bool Run(Call call, DWORD kind = 1) {
    std::string done = "owner 12854 " + std::to_string(kind);
    int before = w.Count(done);
    CNotifyContext* c = w.MakeContext(nullptr, kind);
    AddRefContext(c);
    call(c);
    NotifyAndReleaseContext(c, WM_UPLOAD_STEP_FINISHED);
    return w.WaitFor(done, before + 1);
  }
  bool Publish(int64_t number, bool withSchema = false) {
    return Run([&](CNotifyContext* c) {
      std::string n = std::to_string(number);
      if (withSchema)
        Svc().PublishItemWithSchema(n.c_str(), c, 0);
      else
        Svc().PublishItem(n.c_str(), c, 0);
    });
  }
  std::string Param(const char* name) {
    auto accepted = publish.Accepted();
    return accepted.empty() ? "<none>" : accepted.back().params[name];
  }
  std::string Logged() {
    std::string out;
    for (const std::string& line : w.Log()) out += line + "\n";
    return out;
  }
  TaskWindows w;
};

}  // namespace

// The whole road of one item: its main picture padded as a copy and sent, its first five
// list pictures but the main one sent, another seller's property picture dropped, the
// submit naming the new addresses, and the item marked uploaded.
TEST_F(PublishItemTest, LocalPicturesGoUpBeforeTheSubmit) {
  Watchdog dog;
  std::string main = Picture("main.jpg", 300, 200);
  std::string mainBytes = ReadFileToString(main.c_str());
  AddItem(kItem, "标题 & <新品>", "", main);
  for (int pos = 0; pos < 7; ++pos)
    AddPictureRow(kItem, pos, Picture("list" + std::to_string(pos) + ".jpg", 100, 100, pos));
  AddPropPictureRow(kItem, "1627207:28341", Picture("black.jpg", 80, 80));
  AddPropPictureRow(kItem, "1627207:28332", publish.AddCdnPicture("3300", "white.jpg", fakes::FakeJpeg(60, 60)));

  ASSERT_TRUE(Publish(kItem));
  EXPECT_EQ(1, w.Count("owner 12854 1"));
  ASSERT_EQ(1u, publish.Accepted().size()) << Logged();
  // The seller's file is as it was; the copy that went up is square.
  EXPECT_EQ(mainBytes, ReadFileToString(main.c_str()));
  std::vector<std::string> uploads = SpaceUploads();
  ASSERT_EQ(6u, uploads.size());  // main, positions 1-4, one property picture
  // Square pictures go up as they are, under their own names; only the main one was copied.
  std::vector<fakes::FakePictureSpaceMethods::Upload> sent = space.Uploads();
  EXPECT_NE("main.jpg", sent[0].inputTitle);
  for (int pos = 1; pos <= 4; ++pos) EXPECT_EQ("list" + std::to_string(pos) + ".jpg", sent[size_t(pos)].inputTitle);
  EXPECT_EQ("black.jpg", sent[5].inputTitle);
  std::string folder = publish.CdnFolder("2200001");
  std::string picPath = Local(kItem, "pic_path");
  EXPECT_EQ(0u, picPath.rfind(folder, 0)) << picPath;
  EXPECT_EQ("", Local(kItem, "picfilepath"));
  EXPECT_EQ("8", Local(kItem, "item_state"));
  // Rows 1-4 name their new addresses; 0, 5 and 6 were not looked at.
  std::vector<std::string> rows = PictureRows(kItem);
  ASSERT_EQ(7u, rows.size());
  for (int pos : {0, 5, 6}) EXPECT_NE(std::string::npos, rows[pos].find("list" + std::to_string(pos))) << rows[pos];
  std::string itemParam = Param("schema");
  for (int pos = 1; pos <= 4; ++pos) {
    std::string prefix = std::to_string(pos) + ":" + folder;
    EXPECT_EQ(0u, rows[pos].rfind(prefix, 0)) << rows[pos];
    std::string url = rows[pos].substr(std::to_string(pos).size() + 1);
    url.pop_back();  // the empty file path after ':'
    EXPECT_NE(std::string::npos, itemParam.find(url)) << url;
  }
  EXPECT_NE(std::string::npos, itemParam.find(picPath));
  EXPECT_NE(std::string::npos, itemParam.find(U8(u8"标题 &amp; &lt;新品&gt;")));
  EXPECT_EQ(1u, PictureRows(kItem, "local_itempropimg").size());  // the other seller's row went
  EXPECT_NE(std::string::npos, Param("source_item_info").find("https://detail.example/7001"));
  EXPECT_EQ("taobao", Param("market"));
  EXPECT_EQ(kPublishCid, Param("cat_id"));
}

// Where the main picture comes from decides what is fetched and sent.
TEST_F(PublishItemTest, MainPictureRoads) {
  Watchdog dog;
  std::string own = publish.CdnFolder("2200001") + "own.jpg";
  std::string foreign = publish.AddCdnPicture("3300", "theirs.jpg", fakes::FakeJpeg(200, 300));
  std::string missing = publish.AddMissingCdnPicture("3300", "gone.jpg");
  std::string notPicture = dir_ + "secret.key";
  std::ofstream(notPicture) << "-----BEGIN PRIVATE KEY-----";
  struct Case {
    std::string picPath, picFile;
    int uploads;
    bool submitted;
    bool newAddress;  // pic_path replaced by an upload
  };
  const std::vector<Case> cases = {
      {own, "", 0, true, false},
      {"", own, 0, true, false},
      {foreign, "", 1, true, true},
      {missing, "", 0, true, false},
      {"", notPicture, 0, false, false},
  };
  int64_t number = kItem;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.picPath + "|" + c.picFile);
    ++number;
    AddItem(number, "T", c.picPath, c.picFile);
    size_t before = space.Uploads().size(), accepted = publish.Accepted().size();
    ASSERT_TRUE(Run([&](CNotifyContext* ctx) { Svc().PublishItem(std::to_string(number).c_str(), ctx, 0); }));
    EXPECT_EQ(c.uploads, int(space.Uploads().size() - before));
    EXPECT_EQ(c.submitted, publish.Accepted().size() == accepted + 1) << Logged();
    std::string picPath = Local(number, "pic_path");
    if (c.newAddress)
      EXPECT_EQ(0u, picPath.rfind(publish.CdnFolder("2200001"), 0));
    else
      EXPECT_EQ(c.picPath, picPath);
    if (!c.submitted) {
      EXPECT_EQ("14", Local(number, "edit_state"));
      EXPECT_EQ("1", Local(number, "item_state"));
    }
  }
  // The other seller's picture was fetched into the item's own local picture.
  CString local = app.MakePicturePathByNumIid(1, CGoodsNumIID(kItem + 3));
  EXPECT_TRUE(FileExists(local));

  // Item data names another seller's picture on this machine: without the setting that
  // allows loopback it is not fetched, so nothing of this machine goes up.
  SetOutsideFetchesMayUseLoopback(false);
  ++number;
  AddItem(number, "T", foreign, "");
  size_t before = space.Uploads().size();
  ASSERT_TRUE(Run([&](CNotifyContext* ctx) { Svc().PublishItem(std::to_string(number).c_str(), ctx, 0); }));
  EXPECT_EQ(before, space.Uploads().size());
  EXPECT_FALSE(FileExists(app.MakePicturePathByNumIid(1, CGoodsNumIID(number))));
}

// Failures before the submit: one 12856 with the reason, the item marked failed, "中断传输"
// for the itemParam road only, one completion, no request.
TEST_F(PublishItemTest, FailuresBeforeTheSubmit) {
  Watchdog dog;
  AddItem(kItem, "T", "", "", false);
  for (bool withSchema : {false, true}) {
    SCOPED_TRACE(withSchema);
    w.Mark("---");
    ASSERT_TRUE(Publish(kItem, withSchema));
    EXPECT_EQ(withSchema ? 2 : 1, w.Count("owner 12854 1"));
    EXPECT_EQ(withSchema ? 2 : 1, w.Count("notify 12856 " + std::string(kPublishNoSourceText)));
    EXPECT_EQ(1, w.Count("notify 12857 中断传输"));
  }
  EXPECT_EQ("14", Local(kItem, "edit_state"));
  EXPECT_EQ(0, publish.Received());
}

// A category found full refuses its next item before any request; the reset lets it go.
TEST_F(PublishItemTest, FullCategoryRefusesTheNextItemWithoutARequest) {
  Watchdog dog;
  AddItem(kItem, "满类目", "", "");
  AddItem(kItem + 1, "T", "", "");
  publish.RefuseWhen(U8(u8"满类目"), fakes::FakePublishMethods::Code15("IC_QUANTITY_ITEM_CAT_TOO_LARGE"));
  ASSERT_TRUE(Publish(kItem));
  EXPECT_EQ(1, Svc().IsFullCategory(kPublishCid));
  ASSERT_TRUE(Run([&](CNotifyContext* c) { Svc().PublishItem("7002", c, 0); }));
  EXPECT_EQ(1, publish.Received());
  EXPECT_EQ(1, w.Count("notify 12856 " + std::string(kPublishCategoryFullText)));
  Svc().ClearBlockers();
  ASSERT_TRUE(Run([&](CNotifyContext* c) { Svc().PublishItem("7002", c, 0); }));
  EXPECT_EQ("8", Local(kItem + 1, "item_state"));
}

// The shop's lists are read for the item's title while its pictures go up, on both roads:
// the three list reads come while the main picture's answer is still held. A publish that
// stops at its pictures, at that look or at its mark (stored beside the pictures too) sends
// nothing and leaves no mark.
TEST_F(PublishItemTest, TheLookIsReadBesideThePictures) {
  Watchdog dog;
  auto lists = [&] {
    return gateway.CountMethod("taobao.items.onsale.get") + gateway.CountMethod("taobao.items.inventory.get");
  };
  auto onPicture = [](fakes::GatewayFault fault) {
    fault.method = "taobao.picture.upload";
    return fault;
  };
  auto marked = [&](int64_t n) {
    CPublishSentMark mark;
    return publishsent::Find(db, CGoodsNumIID(n), mark);
  };
  for (bool withSchema : {false, true}) {
    SCOPED_TRACE(withSchema);
    const int64_t n = kItem + (withSchema ? 10 : 0);
    AddItem(n, "看店与传图", "", Picture("main.jpg", 120, 120));
    gateway.ClearRequests();
    gateway.PushFault(onPicture(fakes::GatewayFault::Of(fakes::GatewayFault::Kind::Held)));
    std::atomic<bool> readWhileHeld{false};
    std::thread release([&] {
      for (uint32_t waited = 0; waited < kEventWaitMs && !readWhileHeld; waited += 5) {
        readWhileHeld = gateway.HeldCount() == 1 && lists() == 3;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      }
      gateway.ReleaseHeld();
    });
    const size_t accepted = publish.Accepted().size();
    EXPECT_TRUE(Publish(n, withSchema));
    release.join();
    EXPECT_TRUE(readWhileHeld) << "the lists were read after the pictures";
    EXPECT_EQ(accepted + 1, publish.Accepted().size()) << Logged();
    EXPECT_EQ("8", Local(n, "item_state"));
    EXPECT_FALSE(marked(n));

    // The main picture refused: the item stops there.
    AddItem(n + 1, "看店与传图", "", Picture("main2.jpg", 120, 120));
    gateway.PushFault(onPicture(fakes::GatewayFault::Error("40", "Missing required arguments", "isv.missing-parameter")));
    const int received = publish.Received();
    EXPECT_TRUE(Publish(n + 1, withSchema));
    EXPECT_EQ(received, publish.Received());
    EXPECT_FALSE(marked(n + 1));
    EXPECT_NE("8", Local(n + 1, "item_state"));

    // The look refused while the pictures went up: they are up, the item is not sent.
    AddItem(n + 2, "看店与传图", "", Picture("main3.jpg", 120, 120));
    fakes::GatewayFault unread = fakes::GatewayFault::Error("40", "Missing required arguments", "isv.missing-parameter");
    unread.method = "taobao.items.onsale.get";
    gateway.PushFault(unread);
    const size_t uploads = space.Uploads().size();
    w.Mark("--- look refused");
    EXPECT_TRUE(Publish(n + 2, withSchema));
    EXPECT_EQ(uploads + 1, space.Uploads().size());
    EXPECT_EQ(received, publish.Received());
    EXPECT_FALSE(marked(n + 2));
    const std::string log = Logged();
    EXPECT_NE(std::string::npos, log.find("读取店里的同名宝贝失败，宝贝未发送：", log.rfind("--- look refused")))
        << log;

    // The mark cannot be stored: the item is not sent, and its row says why.
    AddItem(n + 3, "看店与传图", "", Picture("main4.jpg", 120, 120));
    ASSERT_GE(db.UserExecDML("create trigger no_marks before insert on publishsent "
                             "begin select raise(abort,'refused'); end;"), 0);
    w.Mark("--- mark refused");
    EXPECT_TRUE(Publish(n + 3, withSchema));
    ASSERT_GE(db.UserExecDML("drop trigger no_marks;"), 0);
    EXPECT_EQ(received, publish.Received());
    EXPECT_FALSE(marked(n + 3));
    EXPECT_NE("8", Local(n + 3, "item_state"));
    const std::string after = Logged();
    EXPECT_NE(std::string::npos, after.find("记录发布状态失败，宝贝未发送：", after.rfind("--- mark refused"))) << after;
  }
}

// A queued submit takes its look behind its sync: the publishing thread goes on to its next
// item while the shop's lists are still read, and the submit leaves once they are (its mark
// then says what they held).
TEST_F(PublishItemTest, AQueuedSubmitDoesNotHoldItsThreadForTheLook) {
  Watchdog dog;
  for (bool withSchema : {false, true}) {
    SCOPED_TRACE(withSchema);
    const int64_t n = kItem + (withSchema ? 20 : 0);
    AddItem(n, "看店不挡下一件", "", Picture("next.jpg", 120, 120));
    fakes::GatewayFault held = fakes::GatewayFault::Of(fakes::GatewayFault::Kind::Held);
    held.method = "taobao.items.inventory.get";
    gateway.PushFault(held);
    const int received = publish.Received();
    std::atomic<bool> returned{false}, returnedWhileRead{false};
    std::thread release([&] {
      // Once the look is held, the thread has its item's pictures and schema to finish, well
      // within the lists' own time-out.
      for (uint32_t waited = 0; waited < kEventWaitMs && gateway.HeldCount() == 0; waited += 5)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      for (uint32_t waited = 0; waited < 10000 && !returned; waited += 5)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      returnedWhileRead = returned && gateway.HeldCount() == 1 && publish.Received() == received;
      gateway.ReleaseHeld();
    });
    EXPECT_TRUE(Run([&](CNotifyContext* c) {
      const std::string item = std::to_string(n);
      if (withSchema)
        Svc().PublishItemWithSchema(item.c_str(), c, 0);
      else
        Svc().PublishItem(item.c_str(), c, 0);
      returned = true;
    }));
    release.join();
    EXPECT_TRUE(returnedWhileRead) << "the publishing thread waited for the look";
    EXPECT_EQ(received + 1, publish.Received()) << Logged();
    EXPECT_EQ("8", Local(n, "item_state"));
    CPublishSentMark mark;
    EXPECT_FALSE(publishsent::Find(db, CGoodsNumIID(n), mark));
  }
}

// The schema road: the category's publish schema filled with the record passes the
// marketplace's check of ids, types and required fields.
TEST_F(PublishItemTest, SchemaRoadSubmitsTheFilledPublishSchema) {
  Watchdog dog;
  AddItem(kItem, "按规则发布", "", Picture("main.jpg", 120, 120));
  AddPictureRow(kItem, 1, Picture("one.jpg", 90, 90));
  ASSERT_TRUE(Publish(kItem, true));
  ASSERT_EQ(1u, publish.Accepted().size()) << Logged();
  std::string itemParam = Param("schema");
  EXPECT_NE(std::string::npos, itemParam.find(U8(u8"按规则发布")));
  EXPECT_NE(std::string::npos, itemParam.find(Local(kItem, "pic_path")));
  EXPECT_EQ("8", Local(kItem, "item_state"));
  EXPECT_EQ(1, gateway.CountMethod("alibaba.item.publish.schema.distribute.get"));
}

// ---- the 1:1 and anti-theft picture tasks ------------------------------------------------

namespace {

class PictureTaskTest : public PublishItemTest {
 protected:
  // An online item with its downloaded pictures (ids 901...) of the sizes given.
  void AddOnlinePictures(const std::vector<std::pair<int, int>>& sizes) {
    for (size_t i = 0; i < sizes.size(); ++i) {
      std::string id = std::to_string(901 + i);
      ASSERT_GE(db.SaveItemImage("7001", ("https://img.fake.example/bao/" + id + ".jpg").c_str(), nullptr, int(i),
                                 id.c_str()),
                0);
      WritePicture(app.MakePropPicturePath(8192, "7001", kItemPictureRow, id.c_str()), sizes[i].first, sizes[i].second,
                   int(i));
    }
  }
  std::vector<std::string> Requests(const char* method) {
    std::vector<std::string> out;
    for (const auto& r : gateway.Requests())
      if (r.Param("method") == method) out.push_back(r.Param("id") + "|" + r.Param("position") + "|" + r.Param("is_major"));
    return out;
  }
};

}  // namespace

TEST_F(PictureTaskTest, SquareMainPictures) {
  Watchdog dog;
  AddOnlinePictures({{100, 100}, {90, 120}, {200, 100}});
  // Picture 3 is made square and joined, but the joint fails: picture 3 stays.
  auto jointFault = fakes::GatewayFault::Error("15", "Remote service error", "isv.item-joint-error", "no");
  jointFault.method = "taobao.item.joint.img";
  gateway.PushFault(jointFault);
  ASSERT_TRUE(Run([&](CNotifyContext* c) { Svc().MakeSquareMainImage(CGoodsNumIID(kItem), "77", c); }, 0x200));
  EXPECT_EQ(1u, space.Uploads().size());  // square and 3:4 pictures are left alone
  EXPECT_TRUE(Requests("taobao.item.img.delete").empty());
  EXPECT_EQ(1, w.Count("notify 12848 0"));
  EXPECT_EQ(1, w.Count("owner 12854 512"));
}

TEST_F(PictureTaskTest, AllSquarePicturesUploadNothingAndStillSucceed) {
  Watchdog dog;
  AddOnlinePictures({{100, 100}, {120, 120}});
  ASSERT_TRUE(Run([&](CNotifyContext* c) { Svc().MakeSquareMainImage(CGoodsNumIID(kItem), "77", c); }, 0x200));
  EXPECT_TRUE(space.Uploads().empty());
  EXPECT_EQ(1, w.Count("notify 12848 0"));
}

TEST_F(PictureTaskTest, AntiTheftPicturesReplaceTheItemsPictures) {
  Watchdog dog;
  std::string mark = Picture("mark.png", 40, 40, 3);
  CAntiTheftImageOptions options;
  options.buildimgtype = 1;
  options.waterfilepath = mark.c_str();
  // One picture: sent without an id and joined as the main picture.
  AddOnlinePictures({{100, 100}});
  ASSERT_TRUE(Run([&](CNotifyContext* c) { Svc().MakeAntiTheftImages(CGoodsNumIID(kItem), options, c); }, 1));
  EXPECT_EQ((std::vector<std::string>{"||false"}), Requests("taobao.item.img.upload"));
  EXPECT_EQ((std::vector<std::string>{"901|0|true"}), Requests("taobao.item.joint.img"));
  // Three pictures: 1 and 3 composed; the new main picture takes the place of picture 2.
  gateway.ClearRequests();
  AddOnlinePictures({{100, 100}, {100, 100}, {100, 100}});
  ASSERT_TRUE(Run([&](CNotifyContext* c) { Svc().MakeAntiTheftImages(CGoodsNumIID(kItem), options, c); }, 1));
  EXPECT_EQ((std::vector<std::string>{"902||false", "903||false"}), Requests("taobao.item.img.upload"));
  EXPECT_EQ((std::vector<std::string>{"901|0|true"}), Requests("taobao.item.joint.img"));
}

// The routines nothing calls yet, each on its main road.
TEST_F(PictureTaskTest, RoutinesNothingCallsYet) {
  Watchdog dog;
  AddItem(kItem, "T", "", Picture("main.jpg", 70, 70));
  // The main picture from an address is joined as the major picture; from a file, uploaded.
  std::string own = publish.CdnFolder("2200001") + "x.jpg";
  ASSERT_TRUE(Run([&](CNotifyContext* c) { Svc().SetItemMainImage(CGoodsNumIID(kItem), own.c_str(), c, 1); }));
  EXPECT_EQ((std::vector<std::string>{"|0|true"}), Requests("taobao.item.joint.img"));
  std::string file = Picture("new.jpg", 60, 60);
  ASSERT_TRUE(Run([&](CNotifyContext* c) { Svc().SetItemMainImage(CGoodsNumIID(kItem), file.c_str(), c, 1); }));
  EXPECT_EQ(1u, Requests("taobao.item.img.upload").size());
  // The published item stored under its new number; the local item counts as uploaded.
  ASSERT_TRUE(Run([&](CNotifyContext* c) {
    EXPECT_EQ(1, Svc().StorePublishedItem("demo", CGoodsNumIID(600001), CGoodsNumIID(kItem), c));
    EXPECT_EQ(1, Svc().StoreOnlineItemCopy("demo", CGoodsNumIID(600002), CGoodsNumIID(600001), c));
  }));
  EXPECT_EQ(std::string("T"),
            Base64DecodeString(UserValue("select title from items where num_iid='600002';").c_str()).GetString());
  EXPECT_EQ("8", Local(kItem, "item_state"));
  // The staged fission pictures joined to the target: the main one as major.
  db.UserExecDML(("insert into plugliebianitemimgstmp(num_iid,type,url,position,properties) values"
                  "('7001',0,'" + publish.CdnFolder("2200001") + "f0.jpg',0,''),"
                  "('7001',1,'" + publish.CdnFolder("2200001") + "f1.jpg',0,'1627207:28341');").c_str());
  gateway.ClearRequests();
  ASSERT_TRUE(Run([&](CNotifyContext* c) { Svc().JointFissionImages(CGoodsNumIID(kItem), CGoodsNumIID(600001), c, 1); }));
  EXPECT_EQ((std::vector<std::string>{"|0|true"}), Requests("taobao.item.joint.img"));
  EXPECT_EQ(1u, Requests("taobao.item.joint.propimg").size());
  // The submit without source: its own method, the same reply (no such method here: failed).
  CPublishSubmitParams params;
  params.market = "taobao";
  params.cat_id = kPublishCid;
  params.schema = "<itemParam/>";
  ASSERT_TRUE(Run([&](CNotifyContext* c) { Svc().SubmitPublish(params, "7001", c, 0); }));
  EXPECT_EQ(1, gateway.CountMethod("alibaba.item.publish.submit"));
  EXPECT_EQ("", LastOf("alibaba.item.publish.submit").Param("source_item_info"));
  EXPECT_EQ("14", Local(kItem, "edit_state"));
}

// The watermark of a file: padded first when asked, the watermark laid over it; off when its
// picture does not load.
TEST_F(PictureTaskTest, FileWatermarkAndPadding) {
  std::string ini = dir_ + "markwater.ini";
  std::string mark = Picture("mark.jpg", 10, 10, 5);
  WritePrivateProfileString("water", "filename", mark.c_str(), ini.c_str());
  CPictureWatermark watermark;
  watermark.Load(ini.c_str());
  ASSERT_TRUE(watermark.IsOn());
  std::string file = Picture("photo.jpg", 80, 40);
  std::string before = ReadFileToString(file.c_str());
  EXPECT_EQ(1, watermark.Apply(file.c_str(), TRUE, FALSE));
  int w = 0, h = 0;
  GetImageDimensions(file.c_str(), w, h);
  EXPECT_EQ(80, w);
  EXPECT_EQ(80, h);  // padded to a square first
  EXPECT_NE(before, ReadFileToString(file.c_str()));
  WritePrivateProfileString("water", "filename", (dir_ + "none.jpg").c_str(), ini.c_str());
  watermark.Load(ini.c_str());
  EXPECT_FALSE(watermark.IsOn());
  EXPECT_EQ(0, watermark.Apply(file.c_str(), FALSE, FALSE));
}

}  // namespace publish_item_test
