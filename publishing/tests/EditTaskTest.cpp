// Editing online items end to end: the task windows' workers run the items through the edit
// procedures against the fake marketplace's stored items, and the fake's items, the local
// records and the task rows tell what happened.
#include "publishing/tests/PublishTaskFixture.h"

#include <functional>

#include "foundation/CodePage.h"
#include "foundation/ChosenPictures.h"
#include "pictures/DescImageManager.h"
#include "pictures/PicturesHost.h"
#include "pictures/tests/FakePicturesHost.h"
#include "schema/ItemParamBuilder.h"
#include "tests/fakes/FakeEditMethods.h"

namespace edit_task_test {

namespace {

const int kOnline = 16;
const char kSchemaGet[] = "alibaba.item.edit.schema.get";
const char kSubmit[] = "alibaba.item.edit.submit";
const char kFastUpdate[] = "alibaba.item.edit.fastupdate";

class EditTaskTest : public PublishTaskTest {
 protected:
  void SetUp() override {
    PublishTaskTest::SetUp();
    edits = std::make_unique<fakes::FakeEditMethods>(gateway);  // after the schema fake it replaces
    // The category's property catalogue comes from its publishing schema, fetched by the
    // fills through the store when they first need it.
    schemas->SetSchema("taobao", kPublishCid, fakes::FakeSchemaMethods::TaobaoSample());
    SetStoreService(&Svc());
    UiSetMessageBoxHook([](HWND, const CString&, const CString&, UINT) { return IDYES; });
  }
  void TearDown() override {
    SetStoreService(nullptr);
    PublishTaskTest::TearDown();
    edits.reset();
  }

  // An online item: the local record with the seller's changes, the fake's copy as it was.
  CGoodsInfo AddOnline(int64_t number, const std::string& title, const std::string& picFile = "", bool tmall = false) {
    CGoodsInfo item;
    item.num_iid = CGoodsNumIID(number);
    item.item_state = kOnline;
    item.edit_state = 1;
    item.cid = kPublishCid;
    item.title = title.c_str();
    item.desc = ("<p>描述 " + std::to_string(number) + " &amp; <b>粗体</b></p>").c_str();
    item.postage_id = "31";
    item.price = (std::to_string(number % 100) + ".50").c_str();
    item.num = int(number % 7) + 1;
    item.outer_id = ("OUT-" + std::to_string(number)).c_str();
    item.pic_path = ("https://img.fake.example/bao/" + std::to_string(number) + ".jpg").c_str();
    item.picfilepath = picFile.c_str();
    item.seller_cids = "1001,1002,";
    item.props = "20000:3271;1627207:28341;1627207:28332";
    item.sku_num = 2;
    item.sku_properties = "1627207:28341,1627207:28332";
    item.sku_prices = ("1" + std::to_string(number % 10) + ".00,2" + std::to_string(number % 10) + ".00").c_str();
    item.sku_quantities = "3,4";
    item.sku_outer_ids = ("S" + std::to_string(number) + "a,S" + std::to_string(number) + "b").c_str();
    EXPECT_GT(db.UserExecDML(db.InsertItem(&item)), 0);
    fakes::FakeOnlineItem online;
    online.numIid = std::to_string(number);
    online.tmall = tmall;
    online.title = U8(u8"旧标题");
    online.price = "1.00";
    online.pictures = {"https://img.fake.example/bao/old.jpg"};
    edits->SetItem(online);
    return item;
  }
  HWND Start(DWORD kind, int64_t first, int count, const char* launchText = nullptr) {
    window = nullptr;
    EXPECT_TRUE(StartUploadTask(kind, "编辑", kOnline, Numbers(first, count), nullptr, launchText));
    EXPECT_TRUE(UiPumpUntil([&] { return window.load() != nullptr; }, kEventWaitMs));
    return window;
  }
  // Runs the kind over the items to its end: every item completed exactly once.
  void Run(DWORD kind, int64_t first, int count, const char* launchText = nullptr) {
    HWND hwnd = Start(kind, first, count, launchText);
    ASSERT_TRUE(UiPumpUntil([&] { return Title(hwnd).find("(任务完成)") != std::string::npos; }, kEventWaitMs));
    EXPECT_EQ(0, frame.load()->GetPendingCount());
    for (int i = 0; i < count; ++i) {
      CBatchTaskReportRecord* row = frame.load()->GetReport()->GetTaskRecord(i);
      rows.push_back(
          {row->GetErrorText().GetString(), row->GetText(CBatchTaskReportRecord::kColumnMainPicture).GetString()});
    }
    PostMessage(hwnd, WM_CLOSE, 0, 0);
    EXPECT_TRUE(UiPumpUntil([&] { return !IsWindow(hwnd); }, kEventWaitMs));
  }
  std::string Online(int64_t number, const char* column) {
    return UserValue(
        ("select " + std::string(column) + " from items where num_iid='" + std::to_string(number) + "';").c_str());
  }
  int Count(const char* method) { return gateway.CountMethod(method); }
  void SetTaskNum(int n) {
    WritePrivateProfileString("system", "tasknum", std::to_string(n).c_str(), (dir_ + "tbsystem.ini").c_str());
  }
  std::string Utf8(const CString& text) { return AnsiToUtf8String(text).GetString(); }
  // The k-th piece of a comma list.
  static std::string Piece(const CString& list, size_t k) {
    std::string s = list.GetString();
    for (size_t i = 0; i < k; ++i) s = s.substr(s.find(',') + 1);
    return s.substr(0, s.find(','));
  }

  struct Row {
    std::string error, mainPicture;
  };
  std::vector<Row> rows;
  std::unique_ptr<fakes::FakeEditMethods> edits;
};

}  // namespace

// Ten changed items through the full edit, the schema edit and the selected fields (fast and
// schema masks): the marketplace's items end equal to the records, each record updated.
TEST_F(EditTaskTest, ChangedItemsReachTheMarketplace) {
  Watchdog dog;
  struct Pass {
    DWORD kind;
    const char* mask;
    const char* method;
  };
  const Pass passes[] = {
      {UPLOAD_TASK_NET_DATA, nullptr, kSubmit},
      {UPLOAD_TASK_NET_DATA_EX, nullptr, kSubmit},
      {UPLOAD_TASK_SELECTED_FIELDS, "24065", kFastUpdate},  // 0x5E01
      {UPLOAD_TASK_SELECTED_FIELDS, "32643", kSubmit},      // 0x7F83
  };
  int64_t first = 7101;
  for (const Pass& pass : passes) {
    SCOPED_TRACE(pass.kind);
    std::vector<CGoodsInfo> records;
    for (int i = 0; i < 10; ++i)
      records.push_back(
          AddOnline(first + i, "新款" + std::to_string(first + i) + " & 特价<" + std::to_string(i) + ">"));
    gateway.ClearRequests();
    rows.clear();
    Run(pass.kind, first, 10, pass.mask);
    for (int i = 0; i < 10; ++i) {
      const CGoodsInfo& r = records[size_t(i)];
      fakes::FakeOnlineItem online = edits->Item(std::to_string(first + i));
      SCOPED_TRACE(online.numIid);
      EXPECT_EQ(Utf8(r.title), online.title);
      EXPECT_EQ(std::string(r.price.GetString()), online.price);
      EXPECT_EQ(std::to_string(r.num), online.quantity);
      EXPECT_EQ(std::string(r.outer_id.GetString()), online.outerId);
      if (pass.method != kFastUpdate)  // the fast mask leaves the description out
        EXPECT_EQ(Utf8(r.desc), online.desc);
      EXPECT_EQ(std::string(r.pic_path.GetString()), online.pictures.at(0));
      EXPECT_EQ((std::vector<std::string>{"1001", "1002"}), online.shopCats);
      if (pass.method != kFastUpdate) {
        ASSERT_EQ(2u, online.skus.size());
        for (size_t k = 0; k < 2; ++k) {
          EXPECT_EQ(Piece(r.sku_prices, k), online.skus[k]["skuPrice"]);
          EXPECT_EQ(Piece(r.sku_quantities, k), online.skus[k]["skuStock"]);
          EXPECT_EQ(Piece(r.sku_outer_ids, k), online.skus[k]["skuOuterId"]);
        }
      }
      EXPECT_EQ("2", Online(first + i, "edit_state"));
      EXPECT_EQ("", rows[size_t(i)].error);
    }
    EXPECT_EQ(10, Count(pass.method));
    first += 100;
  }
}

// Which path a partial update takes, by the shop's seller type and the mask.
TEST_F(EditTaskTest, PartialUpdateRouting) {
  Watchdog dog;
  struct Case {
    const char* shop;
    const char* mask;
    bool fast;
  };
  const Case cases[] = {
      {"C", "513", true},  {"C", "24065", true},  {"C", "514", false},  // 0x201, 0x5E01, 0x202
      {"B", "513", false}, {"B", "24065", false}, {"B", "514", false},
  };
  int64_t n = 7201;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.shop) + " " + c.mask);
    app.shopType = c.shop;
    TopSchema::CSchemaHost::SetSellerType(c.shop);
    AddOnline(n, "分流", "", c.shop[0] == 'B');
    gateway.ClearRequests();
    Run(UPLOAD_TASK_UPDATE_FIELDS, n, 1, c.mask);
    EXPECT_EQ(c.fast ? 0 : 1, Count(kSchemaGet));
    EXPECT_EQ(c.fast ? 1 : 0, Count(kFastUpdate));
    EXPECT_EQ(c.fast ? 0 : 1, Count(kSubmit));
    EXPECT_EQ("2", Online(n, "edit_state")) << rows.back().error;
    ++n;
  }
}

// The main picture: an address goes out as it is and nothing is written for it; a local file
// goes up as a padded copy, its address replaces it in the row and the seller's file stays.
TEST_F(EditTaskTest, MainPictureFromAnAddressOrAFile) {
  Watchdog dog;
  std::string address = "https://img.fake.example/bao/given.jpg";
  AddOnline(7301, "地址主图", address);
  std::string file = Picture("wide.jpg", 160, 90, 3);
  std::string bytes = fakes::FakeJpeg(160, 90, 3);
  AddOnline(7302, "本地主图", file);
  Run(UPLOAD_TASK_NET_DATA, 7301, 2);
  EXPECT_EQ(address, edits->Item("7301").pictures.at(0));
  EXPECT_EQ(address, Online(7301, "picfilepath"));
  std::string uploaded = Online(7302, "pic_path");
  EXPECT_EQ(uploaded, edits->Item("7302").pictures.at(0));
  EXPECT_EQ("", Online(7302, "picfilepath"));
  EXPECT_EQ(1, Count("taobao.item.img.upload"));
  std::string sent;
  for (const auto& r : gateway.Requests())
    if (r.Param("method") == "taobao.item.img.upload") sent = r.files.begin()->second;
  int w = 0, h = 0;
  std::string copy = dir_ + "sent.jpg";
  std::ofstream(copy, std::ios::binary) << sent;
  GetImageDimensions(copy.c_str(), w, h);
  EXPECT_EQ(w, h);  // padded to a square
  std::ifstream in(Utf8Path(file.c_str()), std::ios::binary);
  EXPECT_EQ(bytes, std::string(std::istreambuf_iterator<char>(in), {}));
}

// A main picture that cannot go up ends the item before its edit, once; a partial update
// without the picture bit touches no picture.
TEST_F(EditTaskTest, FailedMainPictureAndMasksWithoutPictures) {
  Watchdog dog;
  std::string notPicture = dir_ + "note.txt";
  std::ofstream(notPicture) << "no picture";
  AddOnline(7401, "坏主图", notPicture);
  Run(UPLOAD_TASK_NET_DATA, 7401, 1);
  EXPECT_NE(std::string::npos, rows[0].error.find("不是图片文件"));
  EXPECT_EQ("中断传输", rows[0].mainPicture);
  EXPECT_EQ("14", Online(7401, "edit_state"));
  EXPECT_EQ(0, Count(kSubmit));
  EXPECT_EQ(0, Count("taobao.item.img.upload"));

  AddOnline(7402, "无图位", Picture("p.jpg", 50, 50));
  db.SaveItemImage("7402", "", Picture("list.jpg", 60, 60).c_str(), 1, "");
  gateway.ClearRequests();
  rows.clear();
  Run(UPLOAD_TASK_UPDATE_FIELDS, 7402, 1, "513");
  EXPECT_EQ(1, Count(kFastUpdate));
  EXPECT_EQ(0, Count("taobao.item.img.upload"));
  EXPECT_EQ(0, Count("taobao.picture.upload"));
  EXPECT_EQ("2", Online(7402, "edit_state"));
}

// An edit schema that is empty or no XML fails the item openly.
TEST_F(EditTaskTest, UnusableEditSchemaFailsTheItem) {
  Watchdog dog;
  AddOnline(7501, "空规则");
  AddOnline(7502, "坏规则");
  edits->PushEmptySchema();
  edits->PushBrokenSchema();
  SetTaskNum(1);
  Run(UPLOAD_TASK_NET_DATA_EX, 7501, 2);
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    EXPECT_NE(std::string::npos, rows[size_t(i)].error.find("获取宝贝编辑规则失败"));
    EXPECT_EQ("14", Online(7501 + i, "edit_state"));
  }
  EXPECT_EQ(0, Count(kSubmit));
}

// With one transport thread the schema replies upload pictures, fetch the category and send
// their edits without waiting on that thread.
TEST_F(EditTaskTest, OnePoolThreadDoesNotDeadlock) {
  Watchdog dog;
  CTBHttpSettings s = SettingsForGateway(gateway.Port());
  s.threads = 1;
  s.requestTimeout = kEventWaitMs;
  s.sessionTimeout = kEventWaitMs;
  service = std::make_unique<CTBService>(s);
  requests = std::make_unique<FakeSchemaRequests>(*service);
  TopSchema::CSchemaHost::SetProductSchemaRequests(requests.get());
  phost.service = service.get();
  SetStoreService(service.get());
  for (int i = 0; i < 3; ++i) {
    AddOnline(7601 + i, "单线程" + std::to_string(i), Picture("one" + std::to_string(i) + ".jpg", 70, 40, i));
    db.SaveItemImage(std::to_string(7601 + i).c_str(), "", Picture("l" + std::to_string(i) + ".jpg", 60, 60).c_str(), 1,
                     "");
  }
  Run(UPLOAD_TASK_NET_DATA_EX, 7601, 3);
  for (int i = 0; i < 3; ++i) EXPECT_EQ("2", Online(7601 + i, "edit_state")) << rows[size_t(i)].error;
  // The fills fetched the category's catalogue on the way.
  EXPECT_EQ(1, Count("alibaba.item.publish.schema.distribute.get"));
}

// The video, the delivery time and the run-here net-data update, each sent once.
TEST_F(EditTaskTest, VideoDeliveryTimeAndRunHereUpdate) {
  Watchdog dog;
  AddOnline(7701, "视频");
  TaskWindows row;
  Svc().UpdateMainVideo("7701", "v-88", row.MakeContext(), 1);
  ASSERT_TRUE(row.WaitFor("owner 12854 4"));
  EXPECT_EQ("v-88", edits->Item("7701").video);
  EXPECT_EQ("0", edits->Item("7701").videoType);
  const std::tuple<CDeliveryTimeChoice, const char*, const char*> deliveries[] = {{CDeliveryTimeChoice{2, 5}, "2", "5"},
                                                                                  {CDeliveryTimeChoice{3, 9}, "3", ""}};
  for (const auto& [choice, type, time] : deliveries) {
    AddOnline(7702 + choice.type, "发货");
    phost.deliveryChoice = choice;
    Run(UPLOAD_TASK_DELIVERY_TIME, 7702 + choice.type, 1);
    EXPECT_EQ(type, edits->Item(std::to_string(7702 + choice.type)).deliveryTimeType);
    EXPECT_EQ(time, edits->Item(std::to_string(7702 + choice.type)).deliveryTime);
  }
  AddOnline(7711, "当场更新");
  EXPECT_EQ(1, Svc().StartNetDataUpdateRunHere("7711", nullptr));
  EXPECT_EQ(U8(u8"当场更新"), edits->Item("7711").title);
}

// The PC description's pictures moved into the picture space: the rewritten description goes
// out by the fast method; nothing to move sends nothing.
TEST_F(EditTaskTest, DescriptionMoveThenEdit) {
  Watchdog dog;
  phost.pictureChoice = CPictureCategoryChoice{"77", "上新"};
  phost.mover = [](const std::string&, CString& out) {
    out = "<p>moved &amp; <img src=\"https://img.fake.example/space/1.jpg\"></p>";
    return 1;
  };
  AddOnline(7801, "搬家");
  Run(UPLOAD_TASK_PICTURE_SPACE_DESC, 7801, 1);
  EXPECT_EQ("<p>moved &amp; <img src=\"https://img.fake.example/space/1.jpg\"></p>", edits->Item("7801").desc);
  EXPECT_EQ(1, Count(kFastUpdate));
  EXPECT_EQ("2", Online(7801, "edit_state"));
  phost.mover = [](const std::string&, CString&) { return 0; };
  AddOnline(7802, "无需搬家");
  gateway.ClearRequests();
  Run(UPLOAD_TASK_PICTURE_SPACE_DESC, 7802, 1);
  EXPECT_EQ(0, Count(kFastUpdate));
  // A picture the mover did not take fails the item with its reason: the description stays
  // as the seller wrote it, stored and online.
  phost.mover = [](const std::string&, CString&) { return -1; };
  phost.moverError = "上传图片失败，宝贝详情中/home/a.jpg不是在本软件中选择的图片，未上传";
  CGoodsInfo kept = AddOnline(7803, "未选择的图片");
  rows.clear();
  Run(UPLOAD_TASK_PICTURE_SPACE_DESC, 7803, 1);
  EXPECT_EQ(0, Count(kFastUpdate));
  EXPECT_EQ(kept.desc, db.GetItemDesc(CGoodsNumIID(7803), kOnline));
  ASSERT_EQ(1u, rows.size());
  EXPECT_NE(std::string::npos, rows[0].error.find("不是在本软件中选择的图片")) << rows[0].error;
}

}  // namespace edit_task_test

namespace edit_task_test {

// A listed item without SKUs that the seller set to 0 (he stopped selling it) reaches the
// marketplace as 0 by every road that sends its quantity (the full edit, the schema edit,
// the selected fields by the fast update and by the schema), never as the 999 a new item
// takes; below 0 it is refused before anything is sent, the task row naming the field.
TEST_F(EditTaskTest, AListedItemsQuantityGoesAsTheSellerSetIt) {
  Watchdog dog;
  struct Case {
    DWORD kind;
    int num;
    const char* error;  // "" reaches the marketplace
    const char* mask = nullptr;
  } const cases[] = {
      {UPLOAD_TASK_NET_DATA, 0, ""},
      {UPLOAD_TASK_NET_DATA_EX, 0, ""},
      {UPLOAD_TASK_SELECTED_FIELDS, 0, "", "24065"},  // 0x5E01, the fast update
      {UPLOAD_TASK_SELECTED_FIELDS, 0, "", "32643"},  // 0x7F83, the schema
      {UPLOAD_TASK_NET_DATA, -67, "【宝贝数量】不能小于0"},
      {UPLOAD_TASK_NET_DATA_EX, -67, "【宝贝数量】不能小于0"},
      {UPLOAD_TASK_SELECTED_FIELDS, -67, "【宝贝数量】不能小于0", "24065"},
      {UPLOAD_TASK_SELECTED_FIELDS, -67, "【宝贝数量】不能小于0", "32643"},
  };
  int64_t number = 7801;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.num);
    SCOPED_TRACE(c.kind);
    const std::string key = std::to_string(number);
    AddOnline(number, "停售");
    db.UserExecDML(("update items set num=" + std::to_string(c.num) +
                    ", props='20000:3271', sku_num=0, sku_properties='', sku_prices='', sku_quantities='', "
                    "sku_outer_ids='' where num_iid=" + key + ";")
                       .c_str());
    const std::string before = edits->Item(key).quantity;
    gateway.ClearRequests();
    rows.clear();
    Run(c.kind, number, 1, c.mask);
    EXPECT_EQ(*c.error ? before : std::to_string(c.num), edits->Item(key).quantity);
    EXPECT_EQ(std::string(*c.error ? "【错误原因】：" : "") + c.error, rows.at(0).error);
    if (*c.error) {
      EXPECT_EQ(0, Count(kSubmit));
      EXPECT_EQ(0, Count(kFastUpdate));
    }
    ++number;
  }
}

}  // namespace edit_task_test

namespace edit_task_test {

// A description with a picture the seller inserted in the editor (kept in chosen_image/ and
// named there by its file address) reaches the marketplace with its picture-space address on
// every road that sends a description, and the stored description says the same: the sync
// save, both edit tasks and the check-and-repair task. A picture he did not choose fails the
// item with the reason; nothing naming a file of this machine is sent.
TEST_F(EditTaskTest, NoDescriptionLeavesWithALocalAddress) {
  Watchdog dog;
  picture_test_host::FakePicturesHost pictureHost;
  pictureHost.service = &Svc();
  SetPicturesHost(&pictureHost);
  // The task's movers are the application's, as the shell's host hands them over.
  phost.mover = [&](const std::string& which, CString& out) {
    std::string logged = phost.Moves().back();
    std::string text = logged.substr(logged.find(' ') + 1);
    int moved = which == "pcfit" ? g_descImageManager.RunMovePcDescFitted(nullptr, "0", text.c_str(), out)
                : which == "pc"  ? g_descImageManager.RunMovePcDesc(nullptr, "0", text.c_str(), out)
                                 : 0;
    if (moved == -1) phost.moverError = g_descImageManager.GetLastErrorText();
    return moved;
  };
  const CString chosen = app.dataDir + "/chosen_image/5f3a.jpg";
  WritePicture(chosen, 60, 40, 7);
  const std::string desc = "<p>插入的图片</p><img src=\"file://" + std::string(chosen.GetString()) + "\">";
  const std::string folder = publish.CdnFolder("2200001");
  const struct {
    const char* road;
    std::function<void(int64_t)> send;
  } roads[] = {
      {"sync save", [&](int64_t n) { Svc().StartNetDataUpdateRunHere(std::to_string(n).c_str(), nullptr); }},
      {"edit task", [&](int64_t n) { Run(UPLOAD_TASK_NET_DATA, n, 1); }},
      {"schema edit task", [&](int64_t n) { Run(UPLOAD_TASK_NET_DATA_EX, n, 1); }},
      {"check and repair", [&](int64_t n) { Run(UPLOAD_TASK_CHECK_DESC_IMAGES, n, 1); }},
  };
  int64_t number = 7901;
  for (const auto& r : roads) {
    AddOnline(number, r.road);
    db.SetItemDesc(CGoodsNumIID(number), kOnline, desc.c_str());
    r.send(number);
    const std::string sent = edits->Item(std::to_string(number)).desc;
    EXPECT_NE(std::string::npos, sent.find("<img src=\"" + folder)) << r.road << ": " << sent;
    EXPECT_EQ(std::string::npos, sent.find("chosen_image")) << r.road << ": " << sent;
    EXPECT_EQ(std::string::npos, std::string(db.GetItemDesc(CGoodsNumIID(number), kOnline).GetString()).find("file:"))
        << r.road;
    ++number;
  }

  // A picture of the seller's disk that he never chose in this program; where a task asks
  // about it, the seller keeps the default No.
  ForgetOutsidePictureAnswers();
  UiSetMessageBoxHook([](HWND, const CString&, const CString&, UINT) { return IDNO; });
  const std::string secret = dir_ + "private-id.jpg";
  WritePicture(secret.c_str(), 40, 30, 9);
  const std::string outside = "<p>外来的描述</p><img src=\"file://" + secret + "\">";
  for (const auto& r : roads) {
    AddOnline(number, r.road);
    db.SetItemDesc(CGoodsNumIID(number), kOnline, outside.c_str());
    r.send(number);
    EXPECT_EQ(std::string::npos, edits->Item(std::to_string(number)).desc.find("private-id")) << r.road;
    EXPECT_EQ(outside, std::string(db.GetItemDesc(CGoodsNumIID(number), kOnline).GetString())) << r.road;
    // The reason on the task's row; the sync save, which has none, marks the item failed.
    if (r.road == std::string("sync save"))
      EXPECT_EQ("14", Online(number, "edit_state"));
    else
      EXPECT_NE(std::string::npos, rows.back().error.find("不是在本软件中选择的图片")) << r.road << rows.back().error;
    ++number;
  }
  for (const auto& upload : space.Uploads()) EXPECT_EQ(std::string::npos, upload.title.find("private-id"));
  SetPicturesHost(nullptr);
}

// The batch editor's 无线描述 > 添加一张本地图片 keeps a copy in chosen_image/ and writes its path
// into the mobile description (<wapDesc><img>path</img></wapDesc>). Both edit tasks move that
// picture into the picture space before the submit: no request names the file of this machine.

TEST_F(EditTaskTest, NoMobileDescriptionLeavesWithALocalPath) {
  Watchdog dog;
  const CString chosen = app.dataDir + "/chosen_image/4ed6.jpg";
  WritePicture(chosen, 60, 40, 7);
  const std::string wap = "<wapDesc><img>" + std::string(chosen.GetString()) + "</img></wapDesc>";
  const struct {
    const char* road;
    DWORD kind;
  } roads[] = {{"edit task", UPLOAD_TASK_NET_DATA}, {"schema edit task", UPLOAD_TASK_NET_DATA_EX}};
  int64_t number = 7951;
  for (const auto& r : roads) {
    AddOnline(number, r.road);
    db.SetItemWirelessDesc(std::to_string(number).c_str(), kOnline, wap.c_str());
    gateway.ClearRequests();
    Run(r.kind, number, 1);
    for (const auto& request : gateway.Requests())
      for (const auto& [name, value] : request.params)
        EXPECT_EQ(std::string::npos, value.find("chosen_image"))
            << r.road << ": " << request.Param("method") << " sends " << name;
    ++number;
  }
}

// The mobile description on every edit road that sends it (the sync save, both edit tasks, the
// selected-fields task with its mobile description bit): a picture the seller chose goes up
// first, the stored mobile description names its picture-space address and so does what is
// sent; one he never chose fails the item with the reason, is sent nowhere, and stays in his
// text as he wrote it.
TEST_F(EditTaskTest, AMobileDescriptionsLocalPictureIsMovedOrFailsTheItem) {
  Watchdog dog;
  picture_test_host::FakePicturesHost pictureHost;
  pictureHost.service = &Svc();
  SetPicturesHost(&pictureHost);
  const CString chosen = app.dataDir + "/chosen_image/6a1c.jpg";
  WritePicture(chosen, 60, 40, 5);
  const std::string folder = publish.CdnFolder("2200001");
  const std::string mask = std::to_string(ITEMFIELD_WIRELESS_DESC);
  const struct {
    const char* road;
    std::function<void(int64_t)> send;
  } roads[] = {
      {"sync save", [&](int64_t n) { Svc().StartNetDataUpdateRunHere(std::to_string(n).c_str(), nullptr); }},
      {"edit task", [&](int64_t n) { Run(UPLOAD_TASK_NET_DATA, n, 1); }},
      {"schema edit task", [&](int64_t n) { Run(UPLOAD_TASK_NET_DATA_EX, n, 1); }},
      {"selected fields", [&](int64_t n) { Run(UPLOAD_TASK_UPDATE_FIELDS, n, 1, mask.c_str()); }},
  };
  // Whether any request names the text.
  auto sent = [&](const std::string& text) {
    for (const auto& request : gateway.Requests())
      for (const auto& [name, value] : request.params)
        if (value.find(text) != std::string::npos) return true;
    return false;
  };
  // The file in both spellings the editors write: a bare path and a file: address.
  const std::string spellings[] = {std::string(chosen.GetString()), "file://" + std::string(chosen.GetString())};
  int64_t number = 7971;
  for (const auto& r : roads) {
    for (const std::string& address : spellings) {
      SCOPED_TRACE(std::string(r.road) + " " + address);
      AddOnline(number, r.road);
      db.SetItemWirelessDesc(std::to_string(number).c_str(), kOnline,
                             ("<wapDesc><txt>手机</txt><img>" + address + "</img></wapDesc>").c_str());
      gateway.ClearRequests();
      r.send(number);
      const std::string stored = db.GetItemWirelessDesc(CGoodsNumIID(number), kOnline).GetString();
      EXPECT_NE(std::string::npos, stored.find(folder)) << stored;
      EXPECT_EQ(std::string::npos, stored.find("chosen_image")) << stored;
      EXPECT_NE(std::string::npos, stored.find("<txt>手机</txt>")) << "the seller's text kept as written";
      EXPECT_FALSE(sent("chosen_image"));
      EXPECT_TRUE(sent(folder.substr(folder.find("//") + 2))) << "the moved picture never reached the marketplace";
      ++number;
    }
  }

  ForgetOutsidePictureAnswers();
  UiSetMessageBoxHook([](HWND, const CString&, const CString&, UINT) { return IDNO; });
  const std::string secret = dir_ + "private-wap.jpg";
  WritePicture(secret.c_str(), 40, 30, 9);
  const std::string outside = "<wapDesc><img>" + secret + "</img></wapDesc>";
  for (const auto& r : roads) {
    SCOPED_TRACE(r.road);
    AddOnline(number, r.road);
    db.SetItemWirelessDesc(std::to_string(number).c_str(), kOnline, outside.c_str());
    gateway.ClearRequests();
    r.send(number);
    EXPECT_FALSE(sent("private-wap"));
    EXPECT_EQ(0, Count(kSubmit) + Count(kFastUpdate));
    EXPECT_EQ(outside, std::string(db.GetItemWirelessDesc(CGoodsNumIID(number), kOnline).GetString()));
    if (r.road == std::string("sync save"))
      EXPECT_EQ("14", Online(number, "edit_state"));
    else
      EXPECT_NE(std::string::npos, rows.back().error.find("不是在本软件中选择的图片")) << rows.back().error;
    ++number;
  }
  for (const auto& upload : space.Uploads()) EXPECT_EQ(std::string::npos, upload.title.find("private-wap"));
  SetPicturesHost(nullptr);
}

// The mobile description on both publish tasks: a picture the seller chose for it goes up
// before the submit, which names its picture-space address, and the local item keeps the moved
// text; one he never chose fails the item with the reason before anything is sent.
TEST_F(EditTaskTest, APublishedMobileDescriptionsLocalPictureGoesUpOrFailsTheItem) {
  Watchdog dog;
  picture_test_host::FakePicturesHost pictureHost;
  pictureHost.service = &Svc();
  SetPicturesHost(&pictureHost);
  // The schema road publishes with the publishing schema of an ordinary shop.
  schemas->SetSchema("taobao", kPublishCid, fakes::FakePublishMethods::OrdinaryShopSchema());
  const CString chosen = app.dataDir + "/chosen_image/7b2e.jpg";
  WritePicture(chosen, 60, 40, 3);
  ForgetOutsidePictureAnswers();
  UiSetMessageBoxHook([](HWND, const CString&, const CString&, UINT) { return IDNO; });
  const std::string secret = dir_ + "private-wap.jpg";
  WritePicture(secret.c_str(), 40, 30, 9);
  const std::string folder = publish.CdnFolder("2200001");
  const std::string outside = "<wapDesc><img>" + secret + "</img></wapDesc>";
  const int kLocalState = 1;
  int64_t number = 7981;
  for (DWORD kind : {UPLOAD_TASK_PUBLISH_NEW, UPLOAD_TASK_PUBLISH_NEW_EX}) {
    SCOPED_TRACE(kind);
    AddItem(number, "无线描述甲" + std::to_string(number), "", Picture("m.jpg", 80, 80));
    db.SetItemWirelessDesc(std::to_string(number).c_str(), kLocalState,
                           ("<wapDesc><img>" + std::string(chosen.GetString()) + "</img></wapDesc>").c_str());
    AddItem(number + 1, "无线描述乙" + std::to_string(number), "", Picture("n.jpg", 80, 80));
    db.SetItemWirelessDesc(std::to_string(number + 1).c_str(), kLocalState, outside.c_str());
    const size_t before = publish.Accepted().size();
    HWND hwnd = Launch(kind, Numbers(number, 2));
    ASSERT_TRUE(WaitFinished(hwnd));
    const std::string failure = ErrorLine(1);
    Close(hwnd);
    ASSERT_EQ(before + 1, publish.Accepted().size()) << "one item sent, the other failed";
    const std::string schema = publish.Accepted().back().params.at("schema");
    EXPECT_EQ(std::string::npos, schema.find("chosen_image")) << schema;
    EXPECT_EQ(std::string::npos, schema.find("private-wap")) << schema;
    EXPECT_NE(std::string::npos, schema.find(folder.substr(folder.find("//") + 2))) << schema;
    const std::string stored = db.GetItemWirelessDesc(CGoodsNumIID(number), kLocalState).GetString();
    EXPECT_NE(std::string::npos, stored.find(folder)) << stored;
    EXPECT_NE(std::string::npos, failure.find("不是在本软件中选择的图片")) << failure;
    EXPECT_EQ(outside, std::string(db.GetItemWirelessDesc(CGoodsNumIID(number + 1), kLocalState).GetString()));
    number += 2;
  }
  for (const auto& upload : space.Uploads()) EXPECT_EQ(std::string::npos, upload.title.find("private-wap"));
  SetPicturesHost(nullptr);
}

// 检测并修复宝贝描述图片 started from the on-sale list hands the task the list's view as its kind
// (GOODS_VIEW_ONSALE, 8192): the items are on the marketplace, so the moved description is sent
// as well as stored.

TEST_F(EditTaskTest, CheckAndRepairFromTheOnSaleListSendsWhatItMoved) {
  Watchdog dog;
  picture_test_host::FakePicturesHost pictureHost;
  pictureHost.service = &Svc();
  SetPicturesHost(&pictureHost);
  phost.mover = [&](const std::string& which, CString& out) {
    std::string logged = phost.Moves().back();
    std::string text = logged.substr(logged.find(' ') + 1);
    int moved = which == "pcfit" ? g_descImageManager.RunMovePcDescFitted(nullptr, "0", text.c_str(), out)
                : which == "pc"  ? g_descImageManager.RunMovePcDesc(nullptr, "0", text.c_str(), out)
                                 : 0;
    if (moved == -1) phost.moverError = g_descImageManager.GetLastErrorText();
    return moved;
  };
  const CString chosen = app.dataDir + "/chosen_image/5f3b.jpg";
  WritePicture(chosen, 60, 40, 7);
  const int64_t number = 7961;
  AddOnline(number, "检测并修复");
  db.SetItemDesc(CGoodsNumIID(number), kOnline,
                 ("<p>插入的图片</p><img src=\"file://" + std::string(chosen.GetString()) + "\">").c_str());
  const int kOnSaleView = 8192;  // GOODS_VIEW_ONSALE, what the on-sale list's command passes
  window = nullptr;
  ASSERT_TRUE(StartUploadTask(UPLOAD_TASK_CHECK_DESC_IMAGES, "检测宝贝描述图片规格并修复", kOnSaleView,
                              Numbers(number, 1), nullptr, nullptr));
  ASSERT_TRUE(UiPumpUntil([&] { return window.load() != nullptr; }, kEventWaitMs));
  HWND hwnd = window;
  ASSERT_TRUE(UiPumpUntil([&] { return Title(hwnd).find("(任务完成)") != std::string::npos; }, kEventWaitMs));
  PostMessage(hwnd, WM_CLOSE, 0, 0);
  EXPECT_TRUE(UiPumpUntil([&] { return !IsWindow(hwnd); }, kEventWaitMs));
  EXPECT_NE(std::string::npos, std::string(db.GetItemDesc(CGoodsNumIID(number), kOnline).GetString())
                                   .find(publish.CdnFolder("2200001")));  // moved locally: holds today
  const std::string sent = edits->Item(std::to_string(number)).desc;
  EXPECT_NE(std::string::npos, sent.find("<img src=\"" + publish.CdnFolder("2200001"))) << "online: " << sent;
  SetPicturesHost(nullptr);
}

}  // namespace edit_task_test
