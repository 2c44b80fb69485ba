// The item detail window open on an online item while a download stores a newer version of
// it. A save writes the fields the seller changed, on whichever page, and keeps the
// download's in every other column; a field both changed is named in one question whose
// answer decides (asked again only when a download changes it again meanwhile); 保存并更新到淘宝
// hands the service the item as stored; a description the editor cannot read back is never
// stored as a guess; a version reloaded from the marketplace is stored by a save.
#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "foundation/TextList.h"
#include "itemeditor/windows/HtmlEditFrame.h"
#include "itemeditor/windows/tests/DetailFixture.h"
#include "tests/fakes/FakeItemWalkMethods.h"
#include "tests/fakes/FakeUtf8.h"

namespace detailtest {
namespace goods_detail_save_changes_test {
namespace {

constexpr int kOnline = 8192;

// The marketplace's newer version: fields of every kind a page shows changed.
void Newer(CGoodsInfo& g) {
  g.title = "连衣裙 网上的新标题";
  g.price = "60.00";
  g.num = 12;
  g.desc = "<p>网上的新描述</p>";
  g.props = "20000:3271;20608:103";
  g.seller_cids = ",34,";
  g.location_city = "宁波";
  g.has_showcase = "false";
  g.sell_point = "网上的新卖点";
  g.item_weight = "0.40";
  g.modified = "2026-03-02 10:00:00";
  g.img_num = 3;
}

// A dress in two colours: its SKUs, and the marketplace's newer quantities and prices.
void TwoColours(CGoodsInfo& g) {
  g.props = "20000:3271;20608:102;1627207:28326;1627207:28338;20509:28315";
  g.sku_num = 2;
  g.sku_properties = "1627207:28326;20509:28315,1627207:28338;20509:28315";
  g.sku_quantities = "3,4";
  g.sku_prices = "99.00,89.00";
  g.sku_outer_ids = "HZ-1,HZ-2";
  g.num = 7;
  g.price = "89.00";
}
void NewerSkus(CGoodsInfo& g) {
  g.sku_quantities = "1,2";
  g.sku_prices = "109.00,99.00";
  g.num = 3;
  g.price = "99.00";
}

// The editor's host with the record the service would read when the update starts.
class UploadHost : public DetailHost {
 public:
  int StartNetDataUpdate(const char* numIid) override {
    uploaded = CGoodsInfo();
    db->GetItem(CGoodsNumIID(std::stoll(numIid)), kOnline, &uploaded);
    return DetailHost::StartNetDataUpdate(numIid);
  }
  CLocalDB* db = nullptr;
  CGoodsInfo uploaded;
};

class SaveChangesTest : public DetailTest {
 protected:
  void SetUp() override {
    DetailTest::SetUp();
    upload.service = service.get();
    upload.db = &db;
    SetItemEditorHost(&upload);
    UiSetMessageBoxHook([this](HWND, const CString& text, const CString&, UINT type) {
      boxes.push_back(text.GetString());
      if (duringBox) std::exchange(duringBox, nullptr)();
      if (!(type & MB_YESNO)) return IDOK;
      return boxes.size() <= answers.size() ? answers[boxes.size() - 1] : IDNO;
    });
  }
  void TearDown() override {
    UiSetMessageBoxHook(nullptr);
    DetailTest::TearDown();
  }

 public:
  // The window open on a stored dress (changed as given), then a download of the newer
  // version as the service stores it; the row as the download left it.
  std::map<std::string, std::string> OpenThenDownload(LONGLONG number, const std::function<void(CGoodsInfo&)>& item,
                                                      const std::function<void(CGoodsInfo&)>& newer) {
    CGoodsInfo g = Dress(number, kOnline);
    if (item) item(g);
    Store(g);
    CGoodsInfo opened = Stored(number, kOnline);
    CloseWindow();
    OpenWindow(1, &opened);
    Download(number, newer);
    return Row(number);
  }
  void Download(LONGLONG number, const std::function<void(CGoodsInfo&)>& newer) {
    CGoodsInfo g = Stored(number, kOnline);
    newer(g);
    ASSERT_GT(db.SaveDownloadedItem(&g, 1, nullptr), 0);
  }
  // Every column of the item's row.
  std::map<std::string, std::string> Row(LONGLONG number) {
    std::map<std::string, std::string> out;
    CString sql;
    sql.Format("select * from items where num_iid='%lld';", static_cast<long long>(number));
    CppSQLite3Table t = db.UserGetTable(sql);
    for (int col = 0; t.NumRows() == 1 && col < t.NumFields(); ++col) out[t.FieldName(col)] = t.GetStringField(col, "");
    return out;
  }
  // The row equals the download's but in the columns the seller's save wrote.
  void ExpectDownloadKeptBut(const std::map<std::string, std::string>& downloaded, LONGLONG number,
                             std::vector<std::string> written) {
    std::map<std::string, std::string> saved = Row(number);
    written.insert(written.end(), {"edit_state", "edit_dt"});
    for (const auto& [column, value] : downloaded) {
      bool isWritten = std::find(written.begin(), written.end(), column) != written.end();
      if (!isWritten) EXPECT_EQ(saved[column], value) << column;
    }
    EXPECT_EQ(saved["edit_state"], "8");
  }
  // The fields a question names, as the line it lists them on.
  static std::string Named(const std::string& question) {
    size_t from = question.find("：\r\n");
    size_t to = question.find("\r\n\r\n");
    return from == std::string::npos || to == std::string::npos ? question : question.substr(from + 4, to - from - 4);
  }
  void DesignView() {
    SelectTab(kTabDescription);
    window->GetDescriptionPage()->SendMessage(WM_COMMAND, CHtmlEditFrame::kEditorButton);
    ASSERT_EQ(window->GetDescriptionPage()->GetMode(), CHtmlEditFrame::kModeDesign);
  }

  UploadHost upload;
  std::vector<std::string> boxes;
  std::vector<int> answers;
  std::function<void()> duringBox;  // runs while the first box is open
};

// One case a field (or two) of one page: the seller's values are stored, every other column
// keeps the download's, and a field the download changed too is asked about once.
TEST_F(SaveChangesTest, EachPagesChangeIsStoredBesideTheDownload) {
  struct Case {
    const char* name;
    std::function<void(SaveChangesTest&)> edit;
    int answer;         // to the question; 0: none is asked
    const char* named;  // the fields it names
    std::vector<std::string> written;
    std::function<void(const CGoodsInfo&)> stored;
    std::function<void(CGoodsInfo&)> item = nullptr;  // the dress as stored before
  } cases[] = {
      {"the outer id, which the download left", [](SaveChangesTest& t) { t.SetText(V::kOuterId, "SELLER-2"); }, 0, "",
       {"outer_id"}, [](const CGoodsInfo& g) { EXPECT_EQ(g.outer_id, CString("SELLER-2")); }},
      {"the title both changed, 是", [](SaveChangesTest& t) { t.SetText(V::kTitle, "卖家改的标题"); }, IDYES,
       "宝贝名称", {"title"}, [](const CGoodsInfo& g) { EXPECT_EQ(g.title, CString("卖家改的标题")); }},
      {"the title both changed, 否, beside the outer id",
       [](SaveChangesTest& t) {
         t.SetText(V::kTitle, "卖家改的标题");
         t.SetText(V::kOuterId, "SELLER-3");
       },
       IDNO, "宝贝名称", {"outer_id"},
       [](const CGoodsInfo& g) {
         EXPECT_EQ(g.title, CString("连衣裙 网上的新标题"));
         EXPECT_EQ(g.outer_id, CString("SELLER-3"));
       }},
      {"quantity and price both changed", [](SaveChangesTest& t) {
         t.SetText(V::kNum, "5");
         t.SetText(V::kPrice, "55.00");
       },
       IDYES, "数量、价格", {"num", "price"},
       [](const CGoodsInfo& g) {
         EXPECT_EQ(g.num, 5);
         EXPECT_EQ(g.price, CString("55.00"));
       }},
      {"quantity and price set to what the download stored", [](SaveChangesTest& t) {
         t.SetText(V::kNum, "12");
         t.SetText(V::kPrice, "60.00");
       },
       0, "", {}, nullptr},
      {"the barcode, in the block of fields whose selling point the download changed",
       [](SaveChangesTest& t) { t.SetText(V::kBarcode, "6900000000001"); }, 0, "", {"expandiid"},
       [](const CGoodsInfo& g) {
         EXPECT_EQ(g.barcode, CString("6900000000001"));
         EXPECT_EQ(g.sell_point, CString("网上的新卖点"));
         EXPECT_EQ(g.item_weight, CString("0.40"));
       }},
      {"the description typed, which the download changed too",
       [](SaveChangesTest& t) {
         t.SelectTab(kTabDescription);
         t.window->GetDescriptionPage()->InsertHtml("<p>卖家补充</p>");
       },
       IDYES, "商品描述", {"desc"},
       [](const CGoodsInfo& g) { EXPECT_EQ(g.desc, CString("<p>卖家补充</p><p>碎花连衣裙，<b>春季新品</b></p>")); }},
      {"every page shown, only the outer id changed",
       [](SaveChangesTest& t) {
         for (int tab : {kTabProperties, kTabDescription, kTabPreview, kTabWireless, kTabPictures, kTabBaseInfo})
           t.SelectTab(tab);
         t.SetText(V::kOuterId, "SELLER-4");
       },
       0, "", {"outer_id"}, nullptr},
      {"the description shown in the design view, which writes it its own way, not edited",
       [](SaveChangesTest& t) {
         t.DesignView();
         ASSERT_EQ(t.window->GetDescriptionPage()->GetHtml(), CString("<p>碎花连衣裙<br></p>"));
         t.SetText(V::kOuterId, "SELLER-5");
       },
       0, "", {"outer_id"}, nullptr, [](CGoodsInfo& g) { g.desc = "<P>碎花连衣裙<BR/>"; }},
  };
  LONGLONG number = 680000000100LL;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto downloaded = OpenThenDownload(++number, c.item, Newer);
    boxes.clear();
    answers = {c.answer};
    c.edit(*this);
    Command(Bar::kSave);
    EXPECT_EQ(Status(), CString("修改宝贝信息成功"));
    ASSERT_EQ(boxes.size(), c.answer ? 1u : 0u);
    if (c.answer) EXPECT_EQ(Named(boxes[0]), c.named);
    ExpectDownloadKeptBut(downloaded, number, c.written);
    if (c.stored) c.stored(Stored(number, kOnline));
  }
}

// The SKUs are merged one by one, keyed by their properties: the seller's change × the
// download's change of a dress in two colours (红色 3 at 99.00, 深蓝 4 at 89.00) → what is
// stored, and the one question, asked only where both changed the same field of a SKU (or
// one removed a SKU the other changed). The quantity and price follow the merged lists.
TEST_F(SaveChangesTest, SkusAreMergedOneByOne) {
  const char* const red = "1627207:28326;20509:28315";
  const char* const navy = "1627207:28338;20509:28315";
  const char* const white = "1627207:28320;20509:28315";
  using Page = std::function<void(CGoodsProperty&)>;
  using Item = std::function<void(CGoodsInfo&)>;
  auto row = [](CGoodsProperty& p, const char* key) {
    int r = p.GetSkuList().FindRowByKey(key);
    EXPECT_GE(r, 0) << key;
    return r;
  };
  // The sale grid's check box of a colour, as the seller clicks it.
  auto toggleColour = [](CGoodsProperty& p, const char* vid) {
    CGoodsSalePropGridItem* colour = p.GetSaleGrid().FindProperty("1627207");
    CSalePropGridItemCheckBox* value = colour ? colour->FindValue(vid) : nullptr;
    ASSERT_NE(value, nullptr) << vid;
    value->m_checked = !value->m_checked;
    colour->OnValueChecked(value);
  };
  auto lists = [](const char* keys, const char* quantities, const char* prices) {
    return [keys = std::string(keys), quantities, prices](CGoodsInfo& g) {
      g.sku_properties = keys.c_str();
      g.sku_quantities = quantities;
      g.sku_prices = prices;
      g.sku_num = 1 + static_cast<int>(std::count(keys.begin(), keys.end(), ','));
      // Each colour keeps its outer id.
      g.sku_outer_ids = keys.c_str();
      g.sku_outer_ids.Replace("1627207:28326;20509:28315", "HZ-1");
      g.sku_outer_ids.Replace("1627207:28338;20509:28315", "HZ-2");
      g.sku_outer_ids.Replace("1627207:28320;20509:28315", "HZ-3");
      g.num = SumCommaList(g.sku_quantities);
      g.price = MinPositivePrice(g.sku_prices);
    };
  };
  const std::string redNavy = std::string(red) + "," + navy;
  struct Case {
    const char* name;
    Page seller;
    Item download;
    int answer;         // to the question; 0: none is asked
    const char* named;  // what it names
    std::string keys;
    const char* quantities;
    const char* prices;
  } cases[] = {
      {"different SKUs", [&](CGoodsProperty& p) { p.GetSkuList().SetRowQuantity(row(p, red), "9"); },
       lists(redNavy.c_str(), "3,2", "99.00,95.00"), 0, "", redNavy, "9,2", "99.00,95.00"},
      {"the same SKU, his price, its quantity", [&](CGoodsProperty& p) { p.GetSkuList().SetRowPrice(row(p, red), "109.00"); },
       lists(redNavy.c_str(), "1,4", "99.00,89.00"), 0, "", redNavy, "1,4", "109.00,89.00"},
      {"the same SKU's quantity, 是", [&](CGoodsProperty& p) { p.GetSkuList().SetRowQuantity(row(p, red), "9"); },
       lists(redNavy.c_str(), "1,2", "99.00,89.00"), IDYES, "SKU（红色，M）", redNavy, "9,2", "99.00,89.00"},
      {"the same SKU's quantity, 否", [&](CGoodsProperty& p) { p.GetSkuList().SetRowQuantity(row(p, red), "9"); },
       lists(redNavy.c_str(), "1,2", "99.00,89.00"), IDNO, "SKU（红色，M）", redNavy, "1,2", "99.00,89.00"},
      {"the same SKU set to what the download stored", [&](CGoodsProperty& p) { p.GetSkuList().SetRowQuantity(row(p, red), "1"); },
       lists(redNavy.c_str(), "1,4", "99.00,89.00"), 0, "", redNavy, "1,4", "99.00,89.00"},
      {"prices only against quantities only", [&](CGoodsProperty& p) { p.SetAllSkuPrices("79.00"); },
       lists(redNavy.c_str(), "1,2", "99.00,89.00"), 0, "", redNavy, "1,2", "79.00,79.00"},
      {"quantities only against prices only", [&](CGoodsProperty& p) { p.SetAllSkuQuantities(6, 0); },
       lists(redNavy.c_str(), "3,4", "109.00,99.00"), 0, "", redNavy, "6,6", "109.00,99.00"},
      {"he adds a colour, it sells one",
       [&](CGoodsProperty& p) {
         toggleColour(p, "28320");
         p.GetSkuList().SetRowQuantity(row(p, white), "5");
         p.GetSkuList().SetRowPrice(row(p, white), "69.00");
       },
       lists(redNavy.c_str(), "3,3", "99.00,89.00"), 0, "", redNavy + "," + white, "3,3,5", "99.00,89.00,69.00"},
      {"it adds a colour, he changes one", [&](CGoodsProperty& p) { p.GetSkuList().SetRowQuantity(row(p, red), "9"); },
       lists((redNavy + "," + white).c_str(), "3,4,6", "99.00,89.00,69.00"), 0, "", redNavy + "," + white, "9,4,6",
       "99.00,89.00,69.00"},
      {"he removes a colour, it sells the other", [&](CGoodsProperty& p) { toggleColour(p, "28338"); },
       lists(redNavy.c_str(), "1,4", "99.00,89.00"), 0, "", red, "1", "99.00"},
      {"he removes the colour it sold, 是", [&](CGoodsProperty& p) { toggleColour(p, "28338"); },
       lists(redNavy.c_str(), "3,2", "99.00,89.00"), IDYES, "SKU（深蓝，M）", red, "3", "99.00"},
      {"he removes the colour it sold, 否", [&](CGoodsProperty& p) { toggleColour(p, "28338"); },
       lists(redNavy.c_str(), "3,2", "99.00,89.00"), IDNO, "SKU（深蓝，M）", redNavy, "3,2", "99.00,89.00"},
      {"it removes the colour he repriced, 是", [&](CGoodsProperty& p) { p.GetSkuList().SetRowPrice(row(p, navy), "79.00"); },
       lists(red, "3", "99.00"), IDYES, "SKU（深蓝，M）", redNavy, "3,4", "99.00,79.00"},
      {"it removes the colour he repriced, 否", [&](CGoodsProperty& p) { p.GetSkuList().SetRowPrice(row(p, navy), "79.00"); },
       lists(red, "3", "99.00"), IDNO, "SKU（深蓝，M）", red, "3", "99.00"},
  };
  LONGLONG number = 680000000200LL;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OpenThenDownload(++number, TwoColours, c.download);
    boxes.clear();
    answers = {c.answer};
    SetText(V::kOuterId, "SELLER-6");
    SelectTab(kTabProperties);
    CGoodsProperty* page = window->GetPropertyPage();
    ASSERT_EQ(page->GetSkuList().GetItemCount(), 2);
    c.seller(*page);
    Command(Bar::kSave);
    EXPECT_EQ(Status(), CString("修改宝贝信息成功"));
    ASSERT_EQ(boxes.size(), c.answer ? 1u : 0u);
    if (c.answer) EXPECT_EQ(Named(boxes[0]), c.named);
    const CGoodsInfo saved = Stored(number, kOnline);
    EXPECT_EQ(saved.outer_id, CString("SELLER-6"));
    EXPECT_EQ(saved.sku_properties, CString(c.keys.c_str()));
    EXPECT_EQ(saved.sku_quantities, CString(c.quantities));
    EXPECT_EQ(saved.sku_prices, CString(c.prices));
    EXPECT_EQ(saved.sku_num, static_cast<int>(std::count(c.keys.begin(), c.keys.end(), ',')) + 1);
    EXPECT_EQ(saved.num, SumCommaList(CString(c.quantities)));
    EXPECT_EQ(saved.price, MinPositivePrice(CString(c.prices)));
  }
}

// After a save the window shows the item as stored: a value the seller declined with 否 is no
// longer shown on any page (the base page, the SKU table, the description), and the next
// 保存并更新到淘宝 with nothing touched asks nothing and sends what was stored.
TEST_F(SaveChangesTest, AfterASaveTheWindowShowsTheItemAsStored) {
  const LONGLONG number = 680000000450LL;
  OpenThenDownload(number, TwoColours, [](CGoodsInfo& g) {
    Newer(g);
    NewerSkus(g);
  });
  SetText(V::kTitle, "卖家改的标题");
  SetText(V::kOuterId, "SELLER-10");
  SelectTab(kTabDescription);
  ASSERT_TRUE(window->GetDescriptionPage()->InsertHtml("<p>卖家补充</p>"));
  SelectTab(kTabProperties);
  CGoodsSaleList& skus = window->GetPropertyPage()->GetSkuList();
  skus.SetRowQuantity(skus.FindRowByKey("1627207:28326;20509:28315"), "9");
  answers = {IDNO};
  Command(Bar::kSave);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(Named(boxes[0]), "宝贝名称、商品描述、SKU（红色，M）");
  const int red = skus.FindRowByKey("1627207:28326;20509:28315");
  ASSERT_GE(red, 0);
  EXPECT_EQ(skus.GetItemText(red, skus.GetQuantityColumn()), CString("1"));
  SelectTab(kTabDescription);
  EXPECT_EQ(window->GetDescHtml(), CString("<p>网上的新描述</p>"));
  SelectTab(kTabBaseInfo);
  EXPECT_EQ(Text(V::kTitle), CString("连衣裙 网上的新标题"));
  EXPECT_EQ(Text(V::kOuterId), CString("SELLER-10"));
  EXPECT_EQ(Text(V::kNum), CString("3"));
  EXPECT_EQ(Text(V::kPrice), CString("99.00"));

  boxes.clear();
  Command(Bar::kUpdateOnline);
  EXPECT_TRUE(boxes.empty());
  EXPECT_EQ(upload.uploaded.title, CString("连衣裙 网上的新标题"));
  EXPECT_EQ(upload.uploaded.outer_id, CString("SELLER-10"));
  EXPECT_EQ(upload.uploaded.sku_quantities, CString("1,2"));
  EXPECT_EQ(upload.uploaded.desc, CString("<p>网上的新描述</p>"));
}

// A download while the seller is asked: a field of his it changed is asked about anew, and
// the first answer still holds for the fields it named.
TEST_F(SaveChangesTest, AFieldChangedAgainWhileAskedIsAskedAgain) {
  const LONGLONG number = 680000000300LL;
  OpenThenDownload(number, nullptr, [](CGoodsInfo& g) { g.title = "连衣裙 网上的新标题"; });
  SetText(V::kTitle, "卖家改的标题");
  SetText(V::kPrice, "55.00");
  answers = {IDYES, IDNO};
  duringBox = [&] { Download(number, [](CGoodsInfo& g) { g.price = "70.00"; }); };
  Command(Bar::kSave);
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(Named(boxes[0]), "宝贝名称");
  EXPECT_EQ(Named(boxes[1]), "价格");
  const CGoodsInfo saved = Stored(number, kOnline);
  EXPECT_EQ(saved.title, CString("卖家改的标题"));
  EXPECT_EQ(saved.price, CString("70.00"));
  EXPECT_EQ(Status(), CString("修改宝贝信息成功"));
}

// 保存并更新到淘宝 stores first: the service reads the download's values wherever the seller
// changed nothing, and kept ones where he said 否.
TEST_F(SaveChangesTest, UpdateOnlineHandsTheServiceTheItemAsStored) {
  for (int answer : {IDYES, IDNO}) {
    SCOPED_TRACE(answer == IDYES ? "是" : "否");
    const LONGLONG number = answer == IDYES ? 680000000400LL : 680000000401LL;
    OpenThenDownload(number, nullptr, Newer);
    answers = {answer};
    SetText(V::kOuterId, "SELLER-7");
    SetText(V::kPrice, "55.00");
    Command(Bar::kUpdateOnline);
    EXPECT_EQ(Status(), CString("修改淘宝网上宝贝信息成功"));
    ASSERT_EQ(upload.updates.back(), std::to_string(number));
    EXPECT_EQ(upload.uploaded.outer_id, CString("SELLER-7"));
    EXPECT_EQ(upload.uploaded.price, CString(answer == IDYES ? "55.00" : "60.00"));
    EXPECT_EQ(upload.uploaded.title, CString("连衣裙 网上的新标题"));
    EXPECT_EQ(upload.uploaded.num, 12);
    EXPECT_EQ(upload.uploaded.desc, CString("<p>网上的新描述</p>"));
  }
}

// The design view does not answer the save's read (its engine timed out): a description the
// seller did not edit counts as unchanged and the rest is saved (and sent); one he edited
// stops the save with a box, and nothing is stored or sent.
TEST_F(SaveChangesTest, ADescriptionTheEditorCannotReadIsNeverStoredAsAGuess) {
  struct Case {
    const char* name;
    bool edited;
    UINT command;
  } cases[] = {
      {"not edited, saved", false, Bar::kSave},
      {"not edited, saved and sent", false, Bar::kUpdateOnline},
      {"edited, saved", true, Bar::kSave},
      {"edited, saved and sent", true, Bar::kUpdateOnline},
  };
  LONGLONG number = 680000000500LL;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto downloaded = OpenThenDownload(++number, nullptr, Newer);
    boxes.clear();
    upload.updates.clear();
    DesignView();
    if (c.edited) ASSERT_TRUE(window->GetDescriptionPage()->InsertHtml("<p>卖家补充</p>"));
    window->GetDescriptionPage()->FailDesignReadsForTest(TRUE);
    SelectTab(kTabBaseInfo);
    SetText(V::kOuterId, "SELLER-8");
    Command(c.command);
    window->GetDescriptionPage()->FailDesignReadsForTest(FALSE);
    if (c.edited) {
      ASSERT_EQ(boxes.size(), 1u);
      EXPECT_NE(boxes[0].find("商品描述"), std::string::npos);
      EXPECT_EQ(Row(number), downloaded);
      EXPECT_TRUE(upload.updates.empty());
      continue;
    }
    EXPECT_TRUE(boxes.empty());
    ExpectDownloadKeptBut(downloaded, number, {"outer_id"});
    EXPECT_EQ(Stored(number, kOnline).desc, CString("<p>网上的新描述</p>"));
    if (c.command == Bar::kUpdateOnline) EXPECT_EQ(upload.uploaded.desc, CString("<p>网上的新描述</p>"));
  }
}

// A reload shows the marketplace's version without storing it; a save then stores it as the
// window's changes, beside the seller's own.
TEST_F(SaveChangesTest, AReloadedVersionIsStoredBySave) {
  const LONGLONG number = 680000000600LL;
  fakes::FakeItemWalks walks;
  fakes::AddItemWalkMethods(gateway, walks);
  walks.Add(1, number, "2026-02-01 10:00:00", false);
  walks.items[0].title = fakes::U8(u8"网上改过的连衣裙");
  const CGoodsInfo g = Dress(number, kOnline);
  Store(g);
  CGoodsInfo opened = Stored(number, kOnline);
  OpenWindow(1, &opened);
  Command(Bar::kReload);
  ASSERT_EQ(Stored(number, kOnline).title, g.title);
  SetText(V::kOuterId, "SELLER-9");
  Command(Bar::kSave);
  EXPECT_TRUE(boxes.empty());
  const CGoodsInfo saved = Stored(number, kOnline);
  EXPECT_EQ(saved.title, CString("网上改过的连衣裙"));
  EXPECT_EQ(saved.outer_id, CString("SELLER-9"));
}

}  // namespace
}  // namespace goods_detail_save_changes_test
}  // namespace detailtest

// Goes at the end of itemeditor/windows/tests/GoodsDetailSaveChangesTest.cpp, inside its
// namespaces, which it reopens (it uses that file's SaveChangesTest fixture).
//
// A 否 to the question keeps the download's value. The window still shows the seller's value
// afterwards (it never shows what was kept), so the next 保存 or 保存并更新到淘宝, with nothing
// changed in the window since, must not store and send the value he just declined: today it
// does, without a question (price 55.00 went online over the marketplace's 60.00).
namespace detailtest {
namespace goods_detail_save_changes_test {
namespace {

TEST_F(SaveChangesTest, ANoHoldsForTheNextSave) {
  const LONGLONG number = 680000000400LL;
  OpenThenDownload(number, nullptr, Newer);  // the marketplace's price 60.00 stored
  SetText(V::kPrice, "55.00");
  answers = {IDNO, IDNO};
  Command(Bar::kSave);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(Named(boxes[0]), "价格");
  ASSERT_EQ(Stored(number, kOnline).price, CString("60.00"));

  Command(Bar::kUpdateOnline);  // 保存并更新到淘宝, the window as it was
  EXPECT_EQ(Stored(number, kOnline).price, CString("60.00"));
  EXPECT_EQ(upload.uploaded.price, CString("60.00"));
}

}  // namespace
}  // namespace goods_detail_save_changes_test
}  // namespace detailtest
