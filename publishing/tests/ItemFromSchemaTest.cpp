// Items built from another item's online schema, through the task windows against the fake
// marketplace: a local item published from a template item, online items renewed (the old
// copy deleted only after the new one was accepted), and the reasons on the row when an item
// stops before anything is sent.
#include "publishing/tests/PublishTaskFixture.h"

#include "foundation/CodePage.h"
#include "publishing/UploadTaskOperateWnd.h"
#include "tests/fakes/FakeEditMethods.h"
#include "tests/fakes/FakeItemWalkMethods.h"

#include <algorithm>
#include <functional>

namespace item_from_schema_test {

namespace {

// The parts of an online item's edit schema (UTF-8) the tests vary.
struct OnlineSchema {
  std::string title;
  std::string price;
  std::vector<std::string> images;
  std::vector<std::pair<std::string, std::string>> skus;  // id, price
  std::string outerId;
};

std::string Field(const std::string& id, const std::string& type, const std::string& inner) {
  return "<field id=\"" + id + "\" name=\"" + id + "\" type=\"" + type + "\">" + inner + "</field>";
}
std::string Value(const std::string& text) { return "<value>" + fakes::FakeGateway::XmlEscape(text) + "</value>"; }

// The shape of the ordinary shop's publish schema, with values.
std::string EditSchema(const OnlineSchema& s) {
  std::string imageFields, imageValues;
  for (int i = 0; i < 5; ++i) {
    std::string id = "images_" + std::to_string(i);
    imageFields += Field(id, "input", "");
    if (i < int(s.images.size())) imageValues += Field(id, "input", Value(s.images[i]));
  }
  std::string skuFields = Field("skuPrice", "input", "") + Field("skuId", "input", "") + Field("skuStock", "input", "");
  std::string skuValues;
  for (const auto& [id, price] : s.skus)
    skuValues += "<complex-values>" + Field("skuPrice", "input", Value(price)) + Field("skuId", "input", Value(id)) +
                 Field("skuStock", "input", Value("3")) + "</complex-values>";
  std::string fields = Field("title", "input", Value(s.title)) + Field("price", "input", Value(s.price)) +
                       Field("quantity", "input", Value("7")) +
                       Field("images", "complex", "<fields>" + imageFields + "</fields><complex-value>" + imageValues +
                                                      "</complex-value>") +
                       Field("sku", "multiComplex", "<fields>" + skuFields + "</fields>" + skuValues) +
                       Field("shopcat", "multiCheck", "<values><value>1101</value></values>") +
                       Field("desc", "input", Value("<p>old</p>")) +
                       Field("wirelessDesc", "input", Value("<wapDesc><txt>old</txt></wapDesc>")) +
                       Field("item_type", "singleCheck",
                             "<options><option displayName=\"a\" value=\"a\"/><option displayName=\"b\" value=\"b\"/>"
                             "</options>" + Value("a"));
  if (!s.outerId.empty()) fields += Field("outerId", "input", Value(s.outerId));
  return "<itemRule>" + fields + "</itemRule>";
}

class ItemFromSchemaTest : public PublishTaskTest {
 protected:
  void SetUp() override {
    PublishTaskTest::SetUp();
    fakes::AddItemWalkMethods(gateway, walks);
    app.shop.Set("57300123", U8(u8"小店").c_str());
  }
  // An online item (the items table) with its local descriptions.
  void AddOnline(int64_t number, const std::string& title, const char* cid = kPublishCid) {
    CGoodsInfo item;
    item.num_iid = CGoodsNumIID(number);
    item.item_state = 0x2000;
    item.cid = cid;
    item.title = title.c_str();
    item.price = "35.00";
    item.pic_path = "https://img.example.com/main.jpg";
    item.desc = "<p>线上描述</p>";
    ASSERT_GT(db.UserExecDML(db.InsertItem(&item)), 0);
  }
  std::string Online(int64_t number) {
    return UserValue(("select count(*) from items where num_iid='" + std::to_string(number) + "';").c_str());
  }
  // The accepted submit naming the text in its itemParam (empty params when none).
  fakes::FakePublishMethods::Submit SubmitOf(const std::string& text) {
    for (const auto& s : publish.Accepted())
      if (s.params.at("schema").find(text) != std::string::npos) return s;
    return {};
  }
  static int Count(const std::string& text, const std::string& part) {
    int n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
  }
  std::vector<std::string> Deletes() {
    std::lock_guard<std::mutex> lock(walks.mutex);
    std::vector<std::string> out;
    for (const std::string& op : walks.operations)
      if (op.rfind("alibaba.item.operate.delete", 0) == 0) out.push_back(op.substr(op.find(' ') + 1, op.rfind(' ') - op.find(' ') - 1));
    return out;
  }
  // Runs a template task of template 9911 on one local item; its window, finished.
  HWND RunTemplateTask(DWORD kind, int64_t number, DWORD mask) {
    phost.templateChoice = CTemplateFieldsChoice{"9911", mask, "77"};
    HWND hwnd = Start(kind, number, 1);
    EXPECT_TRUE(WaitFinished(hwnd));
    EXPECT_EQ(0, frame.load()->GetPendingCount());
    return hwnd;
  }

  fakes::FakeItemWalks walks;
};

}  // namespace

// The template's chosen groups go out with the record's other values: pictures chosen, the
// template's pictures are kept and no local picture goes up; not chosen, the record's main
// picture is uploaded and sent. SKUs without the price group take the record's price and
// lose their ids. The upstream source names the local item with the template's price.
TEST_F(ItemFromSchemaTest, TemplatePublishKeepsTheChosenGroups) {
  Watchdog dog;
  AddOnline(9911, "模板宝贝");
  db.SetItemDesc(CGoodsNumIID(9911), 0x2000, "<p>模板描述 A&amp;B</p>");
  OnlineSchema templ{U8(u8"模板标题"), "88.00", {"https://img.example.com/t0.jpg"}, {{"31", "90.00"}, {"32", "91.00"}}, ""};
  schemas->SetEditSchema("9911", EditSchema(templ));
  struct Case {
    int64_t number;
    DWORD mask;
    bool templatePictures;
  };
  const Case cases[] = {
      {8911, 0x1000 | 0x200 | 0x2000, true},
      {8912, 0x200, false},
      {8913, 0x100, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.number);
    std::string title = "本地宝贝" + std::to_string(c.number) + " & 一";
    AddItem(c.number, title, "", Picture("m" + std::to_string(c.number) + ".jpg", 120, 90));
    AddPictureRow(c.number, 1, Picture("l" + std::to_string(c.number) + ".jpg", 60, 60));
    size_t uploadsBefore = space.Uploads().size();
    HWND hwnd = RunTemplateTask(UPLOAD_TASK_PUBLISH_FROM_TEMPLATE, c.number, c.mask);
    std::string marker = U8(u8"本地宝贝") + std::to_string(c.number) + " &amp; ";
    fakes::FakePublishMethods::Submit submit = SubmitOf(marker);
    ASSERT_FALSE(submit.params.empty()) << ErrorLine(0);
    const std::string& param = submit.params.at("schema");
    EXPECT_EQ(kPublishCid, submit.params.at("cat_id"));
    EXPECT_EQ("taobao", submit.params.at("market"));
    EXPECT_EQ("8", Local(c.number, "item_state"));
    std::string source = submit.params.at("source_item_info");
    for (const std::string& part :
         {"\"item_id\":\"" + std::to_string(c.number) + "\"", std::string("\"item_highest_price\":8800"),
          std::string("\"shop_id\":\"57300123\""), std::string("\"type\":\"\\u6dd8\\u5b9d\""),
          "\"item_url\":\"https://item.example.com/item.htm?id=" + std::to_string(c.number) + "\""})
      EXPECT_NE(std::string::npos, source.find(part)) << part << " in " << source;
    if (c.templatePictures) {
      EXPECT_EQ(uploadsBefore, space.Uploads().size());
      EXPECT_NE(std::string::npos, param.find("t0.jpg"));
      EXPECT_NE(std::string::npos, param.find("88.00"));
      // The template's local description, escaped once on the wire.
      EXPECT_NE(std::string::npos, param.find("&lt;p&gt;" + U8(u8"模板描述") + " A&amp;amp;B"));
      EXPECT_EQ(std::string::npos, param.find("&amp;lt;"));
    } else {
      EXPECT_GT(space.Uploads().size(), uploadsBefore);
      EXPECT_EQ(std::string::npos, param.find("t0.jpg"));
      EXPECT_NE(std::string::npos, param.find(Local(c.number, "pic_path")));
      EXPECT_EQ(0u, Local(c.number, "pic_path").rfind(publish.CdnFolder("2200001"), 0));
    }
    if (c.mask == 0x100) {
      EXPECT_EQ(0, Count(param, "skuId"));
      EXPECT_EQ(2, Count(param, "<field id=\"skuPrice\" name=\"skuPrice\" type=\"input\"><value>19.90</value>"));
      EXPECT_EQ(std::string::npos, param.find("90.00"));
    }
    Close(hwnd);
  }
}

// A renewal sends the item's edit schema as a new item (no SKU ids, item type "b") and
// deletes the old item only once the new one was accepted, with either delete mode; a
// refused renewal keeps the old item.
TEST_F(ItemFromSchemaTest, RenewalDeletesTheOldItemOnlyAfterSuccess) {
  Watchdog dog;
  struct Case {
    int64_t number;
    int synch;
    bool refused;
  };
  const Case cases[] = {{7101, 1, false}, {7102, 0, false}, {7103, 1, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.number);
    std::string title = U8(u8"翻新") + std::to_string(c.number);
    AddOnline(c.number, "翻新宝贝");
    schemas->SetEditSchema(std::to_string(c.number),
                           EditSchema({title, "35.00", {"https://img.example.com/r.jpg"}, {{"41", "36.00"}}, ""}));
    if (c.refused) publish.RefuseWhen(title, fakes::FakePublishMethods::Code15("IC_REFUSED"));
    app.synchRemoveItem = c.synch;
    HWND hwnd = Start(UPLOAD_TASK_RENEW_ITEMS, c.number, 1, nullptr, 0x2000);
    ASSERT_TRUE(WaitFinished(hwnd));
    if (c.refused) {
      EXPECT_TRUE(Deletes().empty() || Deletes().back() != std::to_string(c.number));
      EXPECT_EQ("1", Online(c.number));
      EXPECT_NE("", ErrorLine(0));
    } else {
      ASSERT_TRUE(UiPumpUntil([&] { return Online(c.number) == "0"; }, kEventWaitMs));
      EXPECT_EQ(std::to_string(c.number), Deletes().back());
      fakes::FakePublishMethods::Submit submit = SubmitOf(title);
      ASSERT_FALSE(submit.params.empty());
      const std::string& param = submit.params.at("schema");
      EXPECT_EQ(std::string::npos, param.find("skuId"));
      EXPECT_NE(std::string::npos, param.find("<field id=\"item_type\" name=\"item_type\" type=\"singleCheck\"><value>b</value>"));
      EXPECT_NE(std::string::npos, submit.params.at("source_item_info").find("\"item_lowest_price\":3500"));
      EXPECT_EQ(kPublishCid, submit.params.at("cat_id"));
    }
    EXPECT_EQ(0, frame.load()->GetPendingCount());
    Close(hwnd);
  }
  EXPECT_EQ(2u, Deletes().size());
}

// The renewal window's bar counts the items done while the task runs, as their rows fill.
TEST_F(ItemFromSchemaTest, TheRenewalsBarCountsTheItemsDoneAsTheirRowsFill) {
  Watchdog dog;
  const int count = 4;
  for (int64_t n = 7501; n < 7501 + count; ++n) {
    AddOnline(n, "翻新宝贝");
    schemas->SetEditSchema(std::to_string(n), EditSchema({U8(u8"翻新") + std::to_string(n), "35.00",
                                                          {"https://img.example.com/r.jpg"}, {{"41", "36.00"}}, ""}));
  }
  // Two slots: the first two items end about together, and the bar must show them while the
  // other two still run.
  SetTaskNum(2);
  HWND hwnd = Start(UPLOAD_TASK_RENEW_ITEMS, 7501, count, nullptr, 0x2000);
  HWND bar = GetDlgItem(GetDlgItem(GetDlgItem(hwnd, AFX_IDW_PANE_FIRST), AFX_IDW_PANE_FIRST), IDC_UPLOAD_TASK_PROGRESS);
  int highest = 0;
  std::vector<std::string> apart;
  while (Title(hwnd).find("(任务完成)") == std::string::npos) {
    UiPumpFor(5);
    int done = 0;
    for (const std::string& result : ColumnsWhileRunning(hwnd, count, CBatchTaskReportRecord::kColumnResult))
      done += result.empty() ? 0 : 1;
    int pos = int(SendMessage(bar, PBM_GETPOS, 0, 0));
    // A row shows its result just before its item counts as done.
    if (pos < done - 1 || pos > done) apart.push_back(std::to_string(pos) + " of " + std::to_string(done));
    if (pos == 2) UiTestSavePng(hwnd, "renewal_task_bar");
    highest = std::max(highest, pos);
  }
  EXPECT_TRUE(apart.empty()) << testing::PrintToString(apart);
  EXPECT_GE(highest, count / 2);
  EXPECT_EQ(count, int(SendMessage(bar, PBM_GETPOS, 0, 0)));
  Close(hwnd);
}

// A category without a publish schema: a renewal still goes out, as its edit schema; a
// template publish into that category stops with the reason on its row.
TEST_F(ItemFromSchemaTest, WithoutPublishSchema) {
  Watchdog dog;
  fakes::GatewayFault missing = fakes::GatewayFault::Error("15", "Remote service error", "isv.category-invalid", "no schema");
  missing.method = "alibaba.item.publish.schema.distribute.get";
  missing.forever = true;
  gateway.PushFault(missing);
  AddOnline(7301, "无规则", "50030");
  schemas->SetEditSchema("7301", EditSchema({U8(u8"无规则翻新"), "12.00", {"https://img.example.com/n.jpg"}, {}, "EDIT-ONLY"}));
  HWND hwnd = Start(UPLOAD_TASK_RENEW_ITEMS, 7301, 1, nullptr, 0x2000);
  ASSERT_TRUE(WaitFinished(hwnd));
  ASSERT_TRUE(UiPumpUntil([&] { return Online(7301) == "0"; }, kEventWaitMs));
  fakes::FakePublishMethods::Submit submit = SubmitOf(U8(u8"无规则翻新"));
  ASSERT_FALSE(submit.params.empty());
  EXPECT_NE(std::string::npos, submit.params.at("schema").find("EDIT-ONLY"));
  EXPECT_EQ("50030", submit.params.at("cat_id"));
  Close(hwnd);

  AddOnline(9911, "模板宝贝", "50030");
  schemas->SetEditSchema("9911", EditSchema({U8(u8"模板"), "88.00", {}, {}, ""}));
  AddItem(8921, "无规则本地", "", "");
  size_t accepted = publish.Accepted().size();
  hwnd = RunTemplateTask(UPLOAD_TASK_PUBLISH_FROM_TEMPLATE, 8921, 0x1000);
  EXPECT_EQ(accepted, publish.Accepted().size());
  EXPECT_NE(std::string::npos, ErrorLine(0).find("读取商品发布规则出错"));
  EXPECT_EQ("中断传输", Column(0, CBatchTaskReportRecord::kColumnMainPicture));
  Close(hwnd);
}

// An item that stops before anything is sent shows why and "中断传输", and completes once.
TEST_F(ItemFromSchemaTest, StopsBeforeSendingSayWhy) {
  Watchdog dog;
  AddOnline(7402, "满类目", "50040");
  Svc().AddFullCategory("50040");
  AddOnline(7403, "无编辑规则");  // the fake knows no edit schema of it
  HWND hwnd = Start(UPLOAD_TASK_RENEW_ITEMS, 7401, 3, nullptr, 0x2000);
  ASSERT_TRUE(WaitFinished(hwnd));
  const char* reasons[] = {"读取该商品记录失败（7401)(0)", kPublishCategoryFullText, "获取宝贝编辑规则失败"};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_NE(std::string::npos, ErrorLine(i).find(reasons[i])) << ErrorLine(i);
    EXPECT_EQ("中断传输", Column(i, CBatchTaskReportRecord::kColumnMainPicture));
    EXPECT_EQ("上传错误", Column(i, CBatchTaskReportRecord::kColumnResult));
  }
  EXPECT_EQ(0, frame.load()->GetPendingCount());
  EXPECT_EQ(0, publish.Received());
  EXPECT_TRUE(Deletes().empty());
  Close(hwnd);
}

// ---- edits of online items from another item's schema ---------------------------------------

namespace {

using Sku = std::map<std::string, std::string>;

class EditFromSchemaTest : public ItemFromSchemaTest {
 protected:
  void SetUp() override {
    ItemFromSchemaTest::SetUp();
    edits = std::make_unique<fakes::FakeEditMethods>(gateway);
  }
  // A listed item of the fake marketplace, and its row in the items table with the local
  // description.
  void AddListed(int64_t number, const std::string& title, const std::string& price, const std::string& desc,
                 std::vector<Sku> skus, std::vector<std::string> pictures = {"https://img.example.com/own.jpg"}) {
    fakes::FakeOnlineItem item;
    item.numIid = std::to_string(number);
    item.title = title;
    item.price = price;
    item.quantity = "7";
    item.desc = "<p>online</p>";
    item.pictures = std::move(pictures);
    item.skus = std::move(skus);
    item.shopCats = {"2202"};
    edits->SetItem(item);
    AddOnline(number, "线上宝贝");
    db.SetItemDesc(CGoodsNumIID(number), 0x2000, desc.c_str());
  }
  fakes::FakeOnlineItem Listed(int64_t number) { return edits->Item(std::to_string(number)); }
  // The itemParam of the edits sent for the item, in order.
  std::vector<std::string> EditsOf(int64_t number) {
    std::vector<std::string> out;
    for (const auto& e : edits->Edits())
      if (e.params.at("item_id") == std::to_string(number)) out.push_back(e.params.at("schema"));
    return out;
  }

  std::unique_ptr<fakes::FakeEditMethods> edits;
};

}  // namespace

// Each chosen group of the template replaces the item's own at the marketplace; the others
// stay the item's. SKUs without the price group take the item's own price and no SKU id.
TEST_F(EditFromSchemaTest, CopyUpdateGroupsAsATable) {
  Watchdog dog;
  AddListed(9911, U8(u8"模板标题"), "88.00", "<p>模板描述 A&amp;B</p>",
            {{{"skuId", "31"}, {"skuPrice", "90.00"}, {"skuStock", "3"}},
             {{"skuId", "32"}, {"skuPrice", "91.00"}, {"skuStock", "4"}}},
            {"https://img.example.com/t0.jpg", "https://img.example.com/t1.jpg"});
  fakes::FakeOnlineItem templ = Listed(9911);
  templ.quantity = "66";
  templ.shopCats = {"1101"};
  edits->SetItem(templ);
  using Check = std::function<void(const fakes::FakeOnlineItem&)>;
  struct Case {
    DWORD mask;
    Check check;
  };
  const std::vector<std::string> own = {"https://img.example.com/own.jpg"};
  const std::vector<Case> cases = {
      {0x1000, [&](const fakes::FakeOnlineItem& i) {
         EXPECT_EQ(templ.pictures, i.pictures);
         EXPECT_EQ("35.00", i.price);
       }},
      {0x200, [&](const fakes::FakeOnlineItem& i) {
         EXPECT_EQ("88.00", i.price);
         EXPECT_EQ(own, i.pictures);
       }},
      {0x400, [&](const fakes::FakeOnlineItem& i) { EXPECT_EQ("66", i.quantity); }},
      {0x4000, [&](const fakes::FakeOnlineItem& i) { EXPECT_EQ(std::vector<std::string>{"1101"}, i.shopCats); }},
      {0x100, [&](const fakes::FakeOnlineItem& i) {
         EXPECT_EQ((std::vector<Sku>{{{"skuPrice", "35.00"}, {"skuStock", "3"}}, {{"skuPrice", "35.00"}, {"skuStock", "4"}}}),
                   i.skus);
       }},
      {0x100 | 0x200, [&](const fakes::FakeOnlineItem& i) {
         ASSERT_EQ(2u, i.skus.size());
         EXPECT_EQ("90.00", i.skus[0].at("skuPrice"));
         EXPECT_EQ("91.00", i.skus[1].at("skuPrice"));
       }},
      // The template's local description, as the seller wrote it (escaped once on the wire).
      {0x2000, [&](const fakes::FakeOnlineItem& i) { EXPECT_EQ(U8(u8"<p>模板描述 A&amp;B</p>"), i.desc); }},
  };
  int64_t number = 6101;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mask);
    AddListed(number, U8(u8"自己的标题"), "35.00", "<p>线上描述</p>", {{{"skuId", "51"}, {"skuPrice", "36.00"}, {"skuStock", "9"}}});
    phost.templateChoice = CTemplateFieldsChoice{"9911", c.mask, "77"};
    HWND hwnd = Start(UPLOAD_TASK_COPY_UPDATE, number, 1, nullptr, 0x2000);
    ASSERT_TRUE(WaitFinished(hwnd));
    std::vector<fakes::FakeEditMethods::Edit> sent = edits->Edits();
    ASSERT_EQ(1u, EditsOf(number).size()) << ErrorLine(0);
    EXPECT_EQ(kPublishCid, sent.back().params.at("cat_id"));
    fakes::FakeOnlineItem after = Listed(number);
    EXPECT_EQ(U8(u8"自己的标题"), after.title);
    c.check(after);
    EXPECT_EQ(0, frame.load()->GetPendingCount());
    EXPECT_EQ("", ErrorLine(0));
    Close(hwnd);
    ++number;
  }
}

// One online item's schema onto another, with and without deleting the source; in a Tmall
// shop nothing is fetched or sent.
TEST_F(EditFromSchemaTest, CopyFromSource) {
  Watchdog dog;
  for (int64_t n : {6201, 6202, 6203, 6204})
    AddListed(n, U8(u8"标题") + std::to_string(n), "35.00", "<p>源描述 & 说明</p>",
              {{{"skuId", std::to_string(n)}, {"skuPrice", "36.00"}, {"skuStock", "2"}}});
  EXPECT_EQ(1, Svc().CopyItemFromSource("6201", "6202", kPublishCid, 0, nullptr));
  fakes::FakeOnlineItem target = Listed(6202);
  EXPECT_EQ(U8(u8"标题6201"), target.title);
  EXPECT_EQ(U8(u8"<p>源描述 & 说明</p>"), target.desc);
  EXPECT_EQ((std::vector<Sku>{{{"skuPrice", "36.00"}, {"skuStock", "2"}}}), target.skus);
  EXPECT_EQ("1", Online(6201));
  EXPECT_TRUE(Deletes().empty());
  EXPECT_EQ(1, Svc().CopyItemFromSource("6203", "6204", kPublishCid, 1, nullptr));
  ASSERT_TRUE(UiPumpUntil([&] { return Online(6203) == "0"; }, kEventWaitMs));
  EXPECT_EQ((std::vector<std::string>{"6203"}), Deletes());
  // A source the marketplace does not know: nothing is sent.
  EXPECT_EQ(int32_t(0x80000000), Svc().CopyItemFromSource("404", "6202", kPublishCid, 1, nullptr));

  app.shopType = "B";
  gateway.ClearRequests();
  const CString images[5] = {"", "https://img.example.com/1.jpg", "", "", ""};
  EXPECT_EQ(0, Svc().CopyItemFromSource("6201", "6202", kPublishCid, 1, nullptr));
  EXPECT_EQ(0, Svc().UploadThreeToFourImages("6202", images, nullptr));
  EXPECT_TRUE(gateway.Requests().empty());
}

// The 3:4 pictures: only the places given are written, each address escaped once; the
// item's earlier 3:4 pictures go.
TEST_F(EditFromSchemaTest, ThreeToFourPictures) {
  Watchdog dog;
  AddListed(6301, U8(u8"三比四"), "35.00", "", {});
  fakes::FakeOnlineItem item = Listed(6301);
  item.threeToFour = {"https://img.example.com/old0.jpg", "https://img.example.com/old1.jpg"};
  edits->SetItem(item);
  const CString images[5] = {"", "https://img.example.com/a.jpg?x=1&y=2", "", "https://img.example.com/c.jpg", ""};
  EXPECT_EQ(1, Svc().UploadThreeToFourImages("6301", images, nullptr));
  EXPECT_EQ((std::vector<std::string>{"https://img.example.com/a.jpg?x=1&y=2", "https://img.example.com/c.jpg"}),
            Listed(6301).threeToFour);
  std::vector<std::string> sent = EditsOf(6301);
  ASSERT_EQ(1u, sent.size());
  EXPECT_NE(std::string::npos, sent[0].find("threeToFourImages_1"));
  EXPECT_NE(std::string::npos, sent[0].find("threeToFourImages_3"));
  for (const char* gone : {"threeToFourImages_0", "threeToFourImages_2", "threeToFourImages_4"})
    EXPECT_EQ(std::string::npos, sent[0].find(gone)) << gone;
}

}  // namespace item_from_schema_test
