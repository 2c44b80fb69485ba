// Publishing new items end to end: the launchers start the task window, its worker runs the
// items through the publish procedures against the fake marketplace, and the window, the
// local rows and the marketplace's records tell what happened. Replies as a table, a stop
// while submits are under way, and a close during submits.
#include "publishing/tests/PublishTaskFixture.h"

#include "foundation/CodePage.h"
#include "publishing/BatchTaskReportRecord.h"
#include "publishing/UploadTaskKinds.h"
#include "publishing/UploadTaskReportCtrl.h"
#include "store/ItemPicturePath.h"
#include "tests/fakes/FakePublishSubmit.h"
#include "transport/TransportContext.h"

namespace publish_task_test {

// Twenty items of both publishing kinds, with main pictures from every source, list and
// property pictures, mobile descriptions and awkward titles: each item is submitted once,
// with the record's values and the addresses the picture space issued, and ends uploaded.
TEST_F(PublishTaskTest, ItemsOfBothKindsArePublishedOnceEach) {
  Watchdog dog;
  SetTaskNum(4);
  for (DWORD kind : {DWORD(UPLOAD_TASK_PUBLISH_NEW), DWORD(UPLOAD_TASK_PUBLISH_NEW_EX)}) {
    SCOPED_TRACE(kind);
    int64_t first = kind == UPLOAD_TASK_PUBLISH_NEW ? 8101 : 8201;
    for (int i = 0; i < 10; ++i) {
      int64_t n = first + i;
      std::string title = "宝贝" + std::to_string(n) + " & <款" + std::to_string(i) + ">";
      std::string picPath, picFile;
      switch (i % 3) {
        case 0: picFile = Picture("m" + std::to_string(n) + ".jpg", 160, 120, i); break;
        case 1: picPath = publish.CdnFolder("2200001") + "own" + std::to_string(n) + ".jpg"; break;
        default:
          picPath = publish.AddCdnPicture("3300", "p" + std::to_string(n) + ".jpg", fakes::FakeJpeg(90, 120, i));
      }
      AddItem(n, title, picPath, picFile);
      db.SetItemWirelessDesc(std::to_string(n).c_str(), 1, "<wapDesc><txt>手机描述</txt></wapDesc>");
      for (int pos = 1; pos <= i % 3 + 1; ++pos)
        AddPictureRow(n, pos, Picture("l" + std::to_string(n) + "_" + std::to_string(pos) + ".jpg", 80, 80, pos));
      AddPropPictureRow(n, "1627207:28341", Picture("c" + std::to_string(n) + ".jpg", 60, 60));
    }
    HWND hwnd = Launch(kind, Numbers(first, 10));
    ASSERT_TRUE(WaitFinished(hwnd));
    for (int i = 0; i < 10; ++i) {
      int64_t n = first + i;
      SCOPED_TRACE(n);
      EXPECT_EQ("8", Local(n, "item_state"));
      EXPECT_EQ("", Local(n, "picfilepath"));
      std::string picPath = Local(n, "pic_path");
      EXPECT_EQ(0u, picPath.rfind(publish.CdnFolder("2200001"), 0)) << picPath;
      std::string marker = U8(u8"宝贝") + std::to_string(n) + " &amp; &lt;";
      ASSERT_EQ(1, SubmitsOf(marker));
      std::string itemParam;
      std::string source;
      for (const auto& s : publish.Accepted())
        if (s.params.at("schema").find(marker) != std::string::npos) {
          itemParam = s.params.at("schema");
          source = s.params.at("source_item_info");
        }
      EXPECT_NE(std::string::npos, source.find("https://detail.example/" + std::to_string(n)));
      EXPECT_NE(std::string::npos, itemParam.find("19.90"));
      // The main picture and then the list pictures, in order, each an address issued before.
      size_t at = itemParam.find(picPath);
      EXPECT_NE(std::string::npos, at);
      for (const std::string& row : PictureRows(n)) {
        std::string url = row.substr(row.find(':') + 1);
        url.pop_back();
        EXPECT_EQ(0u, url.rfind(publish.CdnFolder("2200001"), 0)) << row;
        size_t next = itemParam.find(url);
        EXPECT_TRUE(next != std::string::npos && next > at) << url;
        at = next;
      }
      EXPECT_EQ(ErrorLine(i), "");
    }
    UiTestSavePng(hwnd, kind == UPLOAD_TASK_PUBLISH_NEW ? "publish_task_kind1" : "publish_task_kind80000008");
    Close(hwnd);
  }
  EXPECT_EQ(20u, publish.Accepted().size());
}

// Replies of the marketplace, one item each, in a task that sends one item at a time.
TEST_F(PublishTaskTest, RepliesAsATable) {
  Watchdog dog;
  SetTaskNum(1);
  struct Case {
    std::string title;
    fakes::GatewayFault fault;
    int times;
    bool published;
  };
  auto of = [](fakes::GatewayFault::Kind kind) { return fakes::GatewayFault::Of(kind); };
  const std::vector<Case> cases = {
      {"瞬时后成功", fakes::GatewayFault::CallLimited(), 1, true},
      {"超出重试", fakes::GatewayFault::CallLimited(), 10, false},
      {"截断回复", of(fakes::GatewayFault::Kind::Truncated), 1, false},
      {"不是XML", of(fakes::GatewayFault::Kind::NotXml), 1, false},
      {"类目已满", fakes::FakePublishMethods::Code15("IC_QUANTITY_ITEM_CAT_TOO_LARGE"), 1, false},
      {"同类目其后", {}, 0, false},  // refused without a request: its category is full
      {"主图不是图片", {}, 0, false},
      {"多图不是图片", {}, 0, true},
      {"无权限", fakes::FakePublishMethods::Code15("IC_IC_CHECKSTEP_NO_PERMISSION"), 1, false},
      {"权限之后", {}, 0, false},
  };
  std::string notPicture = dir_ + "doc.txt";
  std::ofstream(notPicture) << "not a picture";
  const int64_t first = 8301;
  for (size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    int64_t n = first + int64_t(i);
    bool fileIsNoPicture = c.title == "主图不是图片";
    AddItem(n, c.title, "", fileIsNoPicture ? notPicture : Picture("m" + std::to_string(n) + ".jpg", 100, 100));
    if (c.title == "多图不是图片") AddPictureRow(n, 1, notPicture);
    if (c.title == "类目已满" || c.title == "同类目其后")
      db.UserExecDML(("update local_items set cid='50011' where num_iid='" + std::to_string(n) + "';").c_str());
    if (c.times) publish.RefuseWhen(AnsiToUtf8String(c.title.c_str()).GetString(), c.fault, c.times);
  }
  HWND hwnd = Launch(UPLOAD_TASK_PUBLISH_NEW, Numbers(first, int(cases.size())));
  ASSERT_TRUE(WaitFinished(hwnd));
  for (size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    int64_t n = first + int64_t(i);
    SCOPED_TRACE(c.title);
    std::string title = AnsiToUtf8String(c.title.c_str()).GetString();
    EXPECT_EQ(c.published ? 1 : 0, SubmitsOf(title));
    EXPECT_EQ(c.published ? "8" : "1", Local(n, "item_state"));
    // A blocker refuses before the record is read: the row shows it, the record stays.
    if (!c.published && c.title != "权限之后") {
      EXPECT_EQ("14", Local(n, "edit_state"));
      EXPECT_NE("", ErrorLine(int(i)));
      EXPECT_NE("", Base64DecodeString(Local(n, "errormemo").c_str()).GetString());
    }
  }
  // Refused without a request: the item after the full category's, and the one after the
  // permission refusal, whose text names the blocker.
  EXPECT_NE(std::string::npos, ErrorLine(5).find(kPublishCategoryFullText));
  EXPECT_NE(std::string::npos, ErrorLine(9).find(kPublishNoPermissionText));
  // The list picture that is no picture stayed as it was; nothing but pictures went up.
  EXPECT_EQ((std::vector<std::string>{"1::" + notPicture}), PictureRows(first + 7));
  for (const std::string& bytes : SpaceUploads()) EXPECT_NE("not a picture", bytes);
  Close(hwnd);
  // The reset lets the next task publish again.
  Svc().ClearBlockers();
  AddItem(8399, "重置之后", "", "");
  hwnd = Launch(UPLOAD_TASK_PUBLISH_NEW, Numbers(8399, 1));
  ASSERT_TRUE(WaitFinished(hwnd));
  EXPECT_EQ("8", Local(8399, "item_state"));
  Close(hwnd);
}

// A platform that asks for a face verification, and a session the platform no longer
// accepts: the item fails, the state follows, the session handler runs once.
TEST_F(PublishTaskTest, VerificationAndExpiredSession) {
  Watchdog dog;
  SetTaskNum(1);
  int sessionCalls = 0;
  CTransportContext::Get().SetSessionInvalidHandler([&](const CString&) { ++sessionCalls; });
  AddItem(8401, "要核验", "", "");
  AddItem(8402, "会话过期", "", "");
  AddItem(8403, "再会话过期", "", "");
  publish.RefuseWhen(U8(u8"要核验"), fakes::NeedsVerificationFault());
  publish.RefuseWhen(U8(u8"过期"), fakes::GatewayFault::Error("27", "Invalid session", "invalid-sessionkey"), 2);
  HWND hwnd = Launch(UPLOAD_TASK_PUBLISH_NEW, Numbers(8401, 1));
  ASSERT_TRUE(WaitFinished(hwnd));
  EXPECT_EQ(1, Svc().m_bNeedsVerification.load());
  EXPECT_EQ(0, Svc().IsVerified());
  Close(hwnd);
  Svc().ClearVerificationBlockers();
  Svc().SetVerified(1);
  hwnd = Launch(UPLOAD_TASK_PUBLISH_NEW, Numbers(8402, 2));
  ASSERT_TRUE(WaitFinished(hwnd));
  EXPECT_EQ("1", Local(8402, "item_state"));
  EXPECT_EQ("1", Local(8403, "item_state"));
  EXPECT_EQ(1, sessionCalls);
  Close(hwnd);
  CTransportContext::Get().SetSessionInvalidHandler(nullptr);
  CTransportContext::Get().ResetSessionInvalid();
}

// A stop while two submits are under way: the two are waited for and end uploaded, the
// items not yet started are untouched.
TEST_F(PublishTaskTest, StopMidwayWaitsForSubmitsUnderWay) {
  Watchdog dog;
  SetTaskNum(2);
  for (int i = 0; i < 6; ++i) AddItem(8501 + i, "停止" + std::to_string(i), "", Picture("s" + std::to_string(i) + ".jpg", 50, 50));
  publish.Hold(true);
  HWND hwnd = Launch(UPLOAD_TASK_PUBLISH_NEW, Numbers(8501, 6));
  ASSERT_TRUE(UiPumpUntil([&] { return publish.Received() == 2; }, kEventWaitMs));
  // Set before any slot frees: the runner starts nothing more, however late it wakes.
  SetEvent(frame.load()->GetStopEvent());
  publish.Hold(false);
  ASSERT_TRUE(UiPumpUntil([&] { return Local(8502, "item_state") == "8" && Local(8501, "item_state") == "8"; }, kEventWaitMs));
  UiPumpFor(QuietMs(300));
  for (int i = 2; i < 6; ++i) {
    EXPECT_EQ("1", Local(8501 + i, "item_state"));
    EXPECT_EQ("1", Local(8501 + i, "edit_state")) << Base64DecodeString(Local(8501 + i, "errormemo").c_str()).GetString();
  }
  EXPECT_EQ(2, publish.Received());
  Close(hwnd);
}

// Closing the window while submits are held: the window goes at once, the replies that come
// afterwards are still stored.
TEST_F(PublishTaskTest, CloseDuringSubmitsKeepsTheReplies) {
  Watchdog dog;
  SetTaskNum(2);
  for (int i = 0; i < 3; ++i) AddItem(8601 + i, "关闭" + std::to_string(i), "", "");
  publish.Hold(true);
  HWND hwnd = Launch(UPLOAD_TASK_PUBLISH_NEW, Numbers(8601, 3));
  ASSERT_TRUE(UiPumpUntil([&] { return publish.Received() == 2; }, kEventWaitMs));
  Close(hwnd);
  publish.Hold(false);
  ASSERT_TRUE(UiPumpUntil([&] { return Local(8601, "item_state") == "8" && Local(8602, "item_state") == "8"; }, kEventWaitMs));
  EXPECT_EQ("1", Local(8603, "item_state"));
}

// ---- the runner's choice of step by kind ----------------------------------------------------

namespace {

class RunnerTest : public PublishTaskTest {};

}  // namespace

// Each kind reaches its own procedure.
TEST_F(RunnerTest, KindsReachTheirProcedures) {
  Watchdog dog;
  struct Case {
    DWORD kind;
    const char* method;  // a request the step sends, or NULL: the item fails with the text
    const char* launchText;
    const char* failure = nullptr;
  };
  const std::vector<Case> cases = {
      {UPLOAD_TASK_ITEM_IMAGES, "taobao.item.img.upload", nullptr},
      {UPLOAD_TASK_MAIN_IMAGE, "taobao.item.joint.img", "4"},
      // A local item is no online item: the edit finds no record.
      {UPLOAD_TASK_NET_DATA, nullptr, nullptr, "读取该商品记录失败"},
      // The description alone: outside the fast groups, so through the item's edit schema.
      {UPLOAD_TASK_DESC, "alibaba.item.edit.schema.get", nullptr},
      {UPLOAD_TASK_UPDATE_FIELDS, "alibaba.item.edit.schema.get", "2"},
  };
  int64_t n = 8701;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    AddItem(n, "步骤", "", Picture("k" + std::to_string(n) + ".jpg", 40, 40));
    AddPictureRow(n, 1, publish.CdnFolder("2200001") + "x.jpg");
    gateway.ClearRequests();
    HWND hwnd = Start(c.kind, n, 1, c.launchText);
    ASSERT_TRUE(WaitFinished(hwnd));
    if (c.method)
      EXPECT_GE(gateway.CountMethod(c.method), 1);
    else
      EXPECT_NE(std::string::npos, ErrorLine(0).find(c.failure));
    Close(hwnd);
    ++n;
  }
}

// The publish kinds move the description pictures only when asked; a failed move ends the
// item before its procedure, once.
TEST_F(RunnerTest, DescriptionMovesBeforeAPublish) {
  Watchdog dog;
  AddItem(8801, "搬家", "", "");
  db.SetItemWirelessDesc("8801", 1, "<wapDesc><img>/tmp/a.jpg</img></wapDesc>");
  // Asked Yes: both passes run, each stores its rewritten text, the item is published.
  phost.mover = [](const std::string& which, CString& out) {
    out = which == "wapfit" ? "<wapDesc><img>https://img/a.jpg</img></wapDesc>" : "<p>moved pictures</p>";
    return 1;
  };
  window = nullptr;
  boxAnswer = IDYES;
  Svc().StartPublishNewItemsTask(1, Numbers(8801, 1));
  ASSERT_TRUE(UiPumpUntil([&] { return window.load() != nullptr; }, kEventWaitMs));
  HWND hwnd = window;
  ASSERT_TRUE(WaitFinished(hwnd));
  EXPECT_EQ(2u, phost.Moves().size());
  EXPECT_EQ("<p>moved pictures</p>", std::string(db.GetItemDesc(CGoodsNumIID(8801), 1).GetString()));
  EXPECT_EQ("8", Local(8801, "item_state"));
  Close(hwnd);
  // A failed move: no submit, the mover's reason shown, the item completed once.
  AddItem(8802, "搬家失败", "", "");
  phost.mover = [](const std::string&, CString&) { return -1; };
  window = nullptr;
  Svc().StartPublishNewItemsTask(1, Numbers(8802, 1));
  ASSERT_TRUE(UiPumpUntil([&] { return window.load() != nullptr; }, kEventWaitMs));
  hwnd = window;
  ASSERT_TRUE(WaitFinished(hwnd));
  EXPECT_EQ(1u, publish.Accepted().size());
  EXPECT_EQ(0, frame.load()->GetPendingCount());
  EXPECT_NE(std::string::npos, ErrorLine(0).find("图片搬家中断"));
  EXPECT_EQ("1", Local(8802, "item_state"));
  Close(hwnd);
}

// A template publish whose mask names the PC or mobile description never moves pictures.
TEST_F(RunnerTest, TemplateMaskWithDescriptionsMovesNothing) {
  Watchdog dog;
  AddItem(8811, "模板", "", "");
  // The template item's edit schema: a listed item of the fake shop.
  CGoodsInfo templ;
  templ.num_iid = CGoodsNumIID(9911);
  templ.item_state = 0x2000;
  templ.cid = kPublishCid;
  templ.title = "模板宝贝";
  ASSERT_GT(db.UserExecDML(db.InsertItem(&templ)), 0);
  schemas->SetEditSchema("9911", fakes::FakePublishMethods::OrdinaryShopSchema());
  phost.templateChoice = CTemplateFieldsChoice{"9911", 0x8000000 | 0x2000, "77"};
  phost.mover = [](const std::string&, CString&) { return 1; };
  window = nullptr;
  ASSERT_TRUE(StartUploadTask(UPLOAD_TASK_PUBLISH_FROM_TEMPLATE, "模板", 1, Numbers(8811, 1), nullptr, nullptr));
  ASSERT_TRUE(UiPumpUntil([&] { return window.load() != nullptr; }, kEventWaitMs));
  HWND hwnd = window;
  ASSERT_TRUE(WaitFinished(hwnd));
  EXPECT_TRUE(phost.Moves().empty());
  EXPECT_EQ("没有执行图片搬家", Column(0, CBatchTaskReportRecord::kColumnDescPictures));
  Close(hwnd);
}

// The picture check repairs both descriptions, one result per pass, one completion.
TEST_F(RunnerTest, DescriptionCheckReportsEachPass) {
  Watchdog dog;
  AddItem(8821, "检测", "", "");
  db.SetItemWirelessDesc("8821", 1, "<wapDesc><img>/tmp/a.jpg</img></wapDesc>");
  phost.mover = [](const std::string& which, CString& out) {
    out = which == "wapfit" ? "<wapDesc><txt>ok</txt></wapDesc>" : "<p>checked description</p>";
    return which == "wapfit" ? 1 : 0;
  };
  HWND hwnd = Start(UPLOAD_TASK_CHECK_DESC_IMAGES, 8821, 1);
  ASSERT_TRUE(WaitFinished(hwnd));
  EXPECT_EQ(2u, phost.Moves().size());
  EXPECT_EQ("宝贝描述中图片检测完成，没有需要处理的图片", Column(0, CBatchTaskReportRecord::kColumnDescPictures));
  EXPECT_EQ("<wapDesc><txt>ok</txt></wapDesc>", std::string(db.GetItemWirelessDesc(CGoodsNumIID(8821), 1).GetString()));
  EXPECT_EQ(0, frame.load()->GetPendingCount());
  EXPECT_EQ(0u, publish.Accepted().size());
  Close(hwnd);
}

// Two pictures: the swap always exchanges pictures 0 and 1, through copies.
TEST_F(RunnerTest, MainPictureSwapOfTwoPictures) {
  Watchdog dog;
  srand(7);
  for (int i = 0; i < 2; ++i) {
    std::string id = std::to_string(951 + i);
    db.SaveItemImage("8831", ("https://img.fake.example/bao/" + id + ".jpg").c_str(), nullptr, i, id.c_str());
    WritePicture(app.MakePropPicturePath(0x2000, "8831", kItemPictureRow, id.c_str()), 50, 50, i);
  }
  HWND hwnd = Start(UPLOAD_TASK_RANDOM_MAIN_IMAGE, 8831, 1, nullptr, 0x2000);
  ASSERT_TRUE(WaitFinished(hwnd));
  std::vector<std::string> sent;
  for (const auto& r : gateway.Requests())
    if (r.Param("method") == "taobao.item.img.upload") sent.push_back(r.Param("id"));
  std::sort(sent.begin(), sent.end());  // both go out at once
  EXPECT_EQ((std::vector<std::string>{"951", "952"}), sent);
  EXPECT_EQ(fakes::FakeJpeg(50, 50, 1), pictures.Uploaded("951"));
  EXPECT_EQ(fakes::FakeJpeg(50, 50, 0), pictures.Uploaded("952"));
  Close(hwnd);
}

}  // namespace publish_task_test
