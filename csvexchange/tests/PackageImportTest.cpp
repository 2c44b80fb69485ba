// The package import: a round trip through the export, overwriting listed items, failed and
// short rows, the task row's messages, and the pictures a package names.
#include "csvexchange/tests/PackageFixture.h"

#include <map>

#include "csvexchange/CsvPackageFormat.h"
#include "foundation/NotifyContext.h"
#include "foundation/ProgramLog.h"
#include "foundation/TextList.h"

namespace package_import_test {

using namespace csvtest;

namespace {

class PackageImport : public CsvTest {
 protected:
  void SetUp() override {
    CsvTest::SetUp();
    host.goodsFrame = goods.hwnd();
  }
  // Runs the import the way the service job does: one reference on a task row's context.
  void Import(const std::string& path, int mode, HANDLE cancel = nullptr) {
    auto* context = new CNotifyContext;
    context->m_hNotifyWnd = task.hwnd();
    context->m_wParam = 7;
    context->m_lParam = 4;
    AddRefContext(context);
    Exchange().ImportCsvPackage(path.c_str(), mode, context, cancel);
  }
  void Export(int kind, std::initializer_list<LONGLONG> numbers, const std::string& path) {
    ASSERT_EQ(1, Exchange().ExportCsvPackage(kind, Numbers(numbers), path.c_str(), nullptr, nullptr));
  }
  CGoodsInfo Item(LONGLONG number, int state) {
    CGoodsInfo g;
    EXPECT_EQ(1, db.GetItem(CGoodsNumIID(number), state, &g)) << number;
    return g;
  }
  // A package written by hand: the header lines and one line per row of (column, cell).
  void WritePackage(const std::string& path, const std::vector<std::map<int, std::string>>& rows,
                    const std::string& extra = "") {
    std::string text = std::string("version 1.00\r\n") + kPackageKeyRow + kPackageLabelRow;
    for (const auto& row : rows) {
      for (int c = 0; c < kPackageColumnCount; ++c) {
        auto it = row.find(c);
        text += (it == row.end() ? std::string() : it->second) + "\t";
      }
      text += "\r\n";
    }
    Put(path, "\xFF\xFE" + Utf16Le(text + extra));
  }

  LogWindow task;
  LogWindow goods;
};

CGoodsInfo FullItem() {
  CGoodsInfo g;
  g.num_iid = 11;
  g.item_state = 1;
  g.title = "连衣裙 \"夏季\"\t新款";
  g.cid = "50010850";
  g.seller_cids = ",12,";
  g.stuff_status = "new";
  g.location_state = "浙江";
  g.location_city = "杭州";
  g.type = "fixed";
  g.price = "128.50";
  g.num = 15;
  g.valid_thru = "7";
  g.freight_payer = "seller";
  g.post_fee = "10.00";
  g.ems_fee = "20.00";
  g.express_fee = "15.00";
  g.has_invoice = "true";
  g.has_warranty = "false";
  g.auto_repost = "true";
  g.approve_status = "onsale";
  g.has_showcase = "false";
  g.desc = "<p>好 \"看\"</p>\t尾";
  g.props = "20000:29534;1627207:28320;";
  g.postage_id = "123";
  g.has_discount = "true";
  g.modified = "2026-01-02 03:04:05";
  g.auction_point = "5";
  g.sku_num = 2;
  g.sku_prices = "10.00,12.50";
  g.sku_quantities = "5,0";
  g.sku_outer_ids = "A1,B\"2";
  g.sku_properties = "1627207:28320;20509:28314,1627207:28321;20509:28315";
  g.input_pids = "20000";
  g.input_str = "品牌X";
  g.outer_id = "OUT\"1";
  g.property_alias = "1627207:28320:红";
  g.sell_promise = 1;
  g.item_size = "0.5";
  g.item_weight = "1.2";
  g.sub_stock = 1;
  g.barcode = "69\"0";
  g.newprepay = 1;
  g.sell_point = "卖点";
  g.wireless_desc = "<wapdesc>手机</wapdesc>";
  g.brand = "牌";
  g.qualification = "资质";
  g.input_custom_cpv = "cpv";
  return g;
}

}  // namespace

// Export then import as new: the same items (but the documented lossy values), pictures with
// the same bytes, a source row each, and the task row and item list told.
TEST_F(PackageImport, RoundTripAddsNewLocalItems) {
  CGoodsInfo a = FullItem();
  StoreItem(a);
  StoreMainPicture(a, Jpeg(2048, 1), "http://img.example/0.jpg");
  CString second = host.MakePropPicturePath(1, "11", 0, "1");
  Put(second.GetString(), Jpeg(1500, 2));
  db.SaveLocalItemImage("11", "", second, 1);
  CString prop = host.MakePropPicturePath(1, "11", 1, "7");
  Put(prop.GetString(), Jpeg(1700, 3));
  db.SaveLocalItemPropImage("11", "", prop, "1627207:28320", "7");
  AddSource("11");

  CGoodsInfo b;
  b.num_iid = 12;
  b.item_state = 1;
  b.title = "次";
  b.stuff_status = "second";
  b.type = "auction";
  b.freight_payer = "other";
  b.approve_status = "instock";
  b.list_time = "2020-01-01 00:00:00";
  b.price = "12.345";
  b.wireless_desc = "&lt;b&gt;";
  StoreItem(b);

  std::string path = Path("round.csv");
  Export(1, {11, 12}, path);
  Import(path, 1);

  EXPECT_EQ((std::vector<std::string>{"12931 7 2", "12932 7 0", "12932 7 0", "12934 7 4"}), task.Log());
  EXPECT_EQ((std::vector<std::string>{"13111 1 0"}), goods.Log());
  EXPECT_EQ(1, host.showLocal.load());

  CGoodsInfo ra = Item(1001, 4);
  EXPECT_EQ(4, ra.item_state);
  EXPECT_EQ(9, ra.edit_state);
  const std::pair<const char*, CString CGoodsInfo::*> texts[] = {
      {"title", &CGoodsInfo::title}, {"cid", &CGoodsInfo::cid}, {"seller_cids", &CGoodsInfo::seller_cids},
      {"stuff_status", &CGoodsInfo::stuff_status}, {"location_state", &CGoodsInfo::location_state},
      {"location_city", &CGoodsInfo::location_city}, {"type", &CGoodsInfo::type}, {"price", &CGoodsInfo::price},
      {"valid_thru", &CGoodsInfo::valid_thru}, {"freight_payer", &CGoodsInfo::freight_payer},
      {"post_fee", &CGoodsInfo::post_fee}, {"ems_fee", &CGoodsInfo::ems_fee},
      {"express_fee", &CGoodsInfo::express_fee}, {"has_invoice", &CGoodsInfo::has_invoice},
      {"has_warranty", &CGoodsInfo::has_warranty}, {"auto_repost", &CGoodsInfo::auto_repost},
      {"approve_status", &CGoodsInfo::approve_status}, {"has_showcase", &CGoodsInfo::has_showcase},
      {"desc", &CGoodsInfo::desc}, {"props", &CGoodsInfo::props}, {"postage_id", &CGoodsInfo::postage_id},
      {"has_discount", &CGoodsInfo::has_discount}, {"modified", &CGoodsInfo::modified},
      {"auction_point", &CGoodsInfo::auction_point}, {"sku_prices", &CGoodsInfo::sku_prices},
      {"sku_quantities", &CGoodsInfo::sku_quantities}, {"sku_outer_ids", &CGoodsInfo::sku_outer_ids},
      {"sku_properties", &CGoodsInfo::sku_properties}, {"input_pids", &CGoodsInfo::input_pids},
      {"input_str", &CGoodsInfo::input_str}, {"outer_id", &CGoodsInfo::outer_id},
      {"property_alias", &CGoodsInfo::property_alias}, {"item_size", &CGoodsInfo::item_size},
      {"item_weight", &CGoodsInfo::item_weight}, {"barcode", &CGoodsInfo::barcode},
      {"sell_point", &CGoodsInfo::sell_point}, {"wireless_desc", &CGoodsInfo::wireless_desc},
      {"brand", &CGoodsInfo::brand}, {"qualification", &CGoodsInfo::qualification},
      {"input_custom_cpv", &CGoodsInfo::input_custom_cpv},
  };
  for (const auto& t : texts) EXPECT_STREQ(a.*t.second, ra.*t.second) << t.first;
  const std::pair<const char*, int CGoodsInfo::*> numbers[] = {
      {"num", &CGoodsInfo::num}, {"sku_num", &CGoodsInfo::sku_num}, {"sell_promise", &CGoodsInfo::sell_promise},
      {"sub_stock", &CGoodsInfo::sub_stock}, {"newprepay", &CGoodsInfo::newprepay},
  };
  for (const auto& n : numbers) EXPECT_EQ(a.*n.second, ra.*n.second) << n.first;

  // Pictures: the same bytes in the new item's files, rows for both positions and the property.
  std::string main = host.MakePicturePath(4, "1001").GetString();
  EXPECT_TRUE(Jpeg(2048, 1) == Read(main));
  EXPECT_STREQ(main.c_str(), ra.picfilepath);
  EXPECT_STREQ(GetFileMD5String(main.c_str()), ra.pic_md5);
  EXPECT_TRUE(Jpeg(1500, 2) == Read(host.MakePropPicturePath(4, "1001", 0, "1").GetString()));
  EXPECT_EQ(2, UserInt("select count(*) from local_itemimg where num_iid='1001';"));
  EXPECT_EQ("1627207:28320", UserText("select properties from local_itempropimg where num_iid='1001';"));
  CString propCopy = Base64DecodeString(UserText("select filepath from local_itempropimg where num_iid='1001';").c_str());
  EXPECT_TRUE(Jpeg(1700, 3) == Read(propCopy.GetString()));

  CItemSourceInfo sa, sb;
  ASSERT_EQ(1, db.GetItemSource("1001", &sa));
  EXPECT_STREQ("555", sa.item_id);
  EXPECT_EQ(1999, sa.item_highest_price);
  EXPECT_EQ(1500, sa.item_lowest_price);
  EXPECT_STREQ("天猫", sa.type);
  EXPECT_STREQ("https://item.example/item.htm?id=555", sa.item_url);
  ASSERT_EQ(1, db.GetItemSource("1002", &sb));  // also an empty source gets its row
  EXPECT_STREQ("", sb.shop_id);
  EXPECT_EQ(1235, sb.item_highest_price) << "an empty price cell falls back to the price in fen";

  // The values a round trip changes, as the format documents them.
  CGoodsInfo rb = Item(1002, 4);
  const struct {
    const char* field;
    CString got;
    const char* expected;
  } lossy[] = {
      {"stuff_status", rb.stuff_status, "new"},    {"type", rb.type, "auction"},
      {"freight_payer", rb.freight_payer, "buyer"}, {"approve_status", rb.approve_status, "instock"},
      {"list_time", rb.list_time, ""},              {"price", rb.price, "12.34"},
      {"wireless_desc", rb.wireless_desc, "<b>"},   {"postage_id", rb.postage_id, "0"},
  };
  for (const auto& l : lossy) EXPECT_STREQ(l.expected, l.got) << l.field;
}

// Overwrite: title and price come from the package; type, props and extended fields stay.
TEST_F(PackageImport, OverwriteChangesOnlyThePackagesColumns) {
  CGoodsInfo g;
  g.num_iid = 9001;
  g.item_state = 4096;
  g.title = "旧标题";
  g.price = "1.00";
  g.type = "fixed";
  g.props = "p:1;";
  g.brand = "B0";
  g.pic_path = "http://img.example/listed.jpg";
  StoreItem(g);
  std::string path = Path("over.csv");
  Export(4096, {9001}, path);
  g.title = "改过";
  g.price = "2.00";
  g.type = "auction";
  g.props = "p:2;";
  g.brand = "B1";
  ASSERT_GT(db.UpdateItemAndNotify(&g, 0), 0);

  Import(path, 0);
  EXPECT_EQ((std::vector<std::string>{"12931 7 1", "12932 7 0", "12934 7 4"}), task.Log());
  EXPECT_EQ((std::vector<std::string>{"13111 4096 0"}), goods.Log());
  CGoodsInfo r = Item(9001, 4096);
  EXPECT_STREQ("旧标题", r.title);
  EXPECT_STREQ("1.00", r.price);
  EXPECT_STREQ("auction", r.type);
  EXPECT_STREQ("p:2;", r.props);
  EXPECT_STREQ("B1", r.brand);
  EXPECT_STREQ("http://img.example/listed.jpg", r.pic_path);  // the package's empty 宝贝图片
  EXPECT_EQ(8, r.edit_state);
  EXPECT_EQ(4096, r.item_state);
}

// Rows that cannot be stored are counted failed and store nothing: local items' package over
// listed items, rows of ten cells or fewer; a header-only file counts 0.
TEST_F(PackageImport, FailedShortAndEmptyPackages) {
  CGoodsInfo g = FullItem();
  StoreItem(g);
  StoreMainPicture(g, Jpeg(2048, 1));
  std::string local = Path("local.csv");
  Export(1, {11}, local);
  Import(local, 0);
  EXPECT_EQ((std::vector<std::string>{"12931 7 1", "12932 7 1", "12934 7 4"}), task.Log());
  EXPECT_TRUE(goods.Log().empty());
  EXPECT_EQ(0, UserInt("select count(*) from itemimg;"));

  LogWindow other;
  host.goodsFrame = other.hwnd();
  WritePackage(Path("short.csv"), {{{kColTitle, "好"}, {kColPrice, "1"}}}, "a\tb\tc\r\n");
  Import(Path("short.csv"), 1);
  WritePackage(Path("empty.csv"), {});
  Import(Path("empty.csv"), 1);
  EXPECT_EQ((std::vector<std::string>{"12931 7 1", "12932 7 1", "12934 7 4",    // local package
                                      "12931 7 2", "12932 7 0", "12932 7 1", "12934 7 4",  // short row
                                      "12931 7 0", "12934 7 4"}),                // header only
            task.Log());
  EXPECT_EQ(1, UserInt("select count(*) from local_items where item_state=4;"));
}

// A SKU cell that does not read as whole SKUs fails its row, named in the log, and nothing of
// the row is stored; outer ids holding ':' come back as written.
TEST_F(PackageImport, ARowWhoseSkusAreNotWholeFails) {
  std::string log = Path("import.log");
  CProgramLog::Open(log.c_str(), 300);
  WritePackage(Path("skus.csv"), {{{kColTitle, "整"}, {kColSkuProps, "\"1.00:1:A:2:1:10;2.00:2:B:1:11;\""}},
                                  {{kColTitle, "乱"}, {kColSkuProps, "\"1.00:1:A:1:10;x;2.00:2:B:1:11;\""}}});
  Import(Path("skus.csv"), 1);
  CProgramLog::Close();
  EXPECT_EQ((std::vector<std::string>{"12931 7 2", "12932 7 0", "12932 7 1", "12934 7 4"}), task.Log());
  EXPECT_EQ(1, UserInt("select count(*) from local_items;"));
  CGoodsInfo stored = Item(1001, 4);
  EXPECT_EQ(2, stored.sku_num);
  EXPECT_STREQ("A:2,B", stored.sku_outer_ids);
  EXPECT_STREQ("1:10,1:11", stored.sku_properties);
  EXPECT_NE(std::string::npos, Read(log).find("\"乱\"的销售属性组合不能读成完整的SKU")) << Read(log);
}

// A package another program wrote with a line break or a TAB bare inside a cell: neither part
// of the cut row, nor the widened one, becomes an item; the rows around them do.
TEST_F(PackageImport, ARowThatDoesNotFitTheHeaderIsNoItem) {
  std::string log = Path("import.log");
  CProgramLog::Open(log.c_str(), 300);
  WritePackage(Path("cut.csv"), {{{kColTitle, "前"}},
                                 {{kColTitle, "断"}, {kColBarcode, "6901234\r\n567890"}, {kColOuterId, "CUT"}},
                                 {{kColTitle, "宽"}, {kColBarcode, "6901234\t567890"}},
                                 {{kColTitle, "后"}}});
  Import(Path("cut.csv"), 1);
  CProgramLog::Close();
  EXPECT_EQ(2, UserInt("select count(*) from local_items;"));
  EXPECT_EQ(0, UserInt("select count(*) from local_items where outer_id<>'';"));
  EXPECT_NE(std::string::npos, Read(log).find("列数与表头不符")) << Read(log);
}

// While the program closes the item list hears nothing and the local view is not shown.
TEST_F(PackageImport, NoReloadWhileExiting) {
  WritePackage(Path("p.csv"), {{{kColTitle, "好"}}});
  host.exiting = true;
  Import(Path("p.csv"), 1);
  EXPECT_EQ("12934 7 4", task.Log().back());
  EXPECT_TRUE(goods.Log().empty());
  EXPECT_EQ(0, host.showLocal.load());
}

// The pictures a package names: extensions and names in any case, small files, web
// addresses, names, paths and links that would leave the folder (or could: any link) and
// files that are no pictures.
TEST_F(PackageImport, PackagePictures) {
  const std::string hexA(32, 'a'), hexB(32, 'b'), hexC(32, 'c'), hexE(32, 'e');
  std::string folder = Path("pkg/");
  mkdir(folder.c_str(), 0700);
  Put(folder + std::string(32, 'A') + ".TBI", Jpeg(1100, 1));
  Put(folder + hexB + ".jpg", Jpeg(1200, 2));
  Put(folder + hexC + ".tbi", Jpeg(500, 3));
  Put(Path("outside.tbi"), Jpeg(1300, 4));
  Put(Path("notpic.txt"), std::string(2000, 't'));
  symlink(Path("notpic.txt").c_str(), (folder + hexE + ".tbi").c_str());
  Put(Path("photo.jpg"), Jpeg(1400, 5));
  // Someone else's package naming a picture of the seller's disk: by its path in the picture
  // cell or the picture-path column, or through a link of the package folder.
  const std::string hexF(32, 'f'), hexD(32, 'd');
  symlink(Path("photo.jpg").c_str(), (folder + hexF + ".jpg").c_str());
  symlink((folder + hexB + ".jpg").c_str(), (folder + hexD + ".jpg").c_str());
  Put(folder + "inside.jpg", Jpeg(1500, 6));
  const struct {
    const char* name;
    int column;
    std::string cell;
    std::string fileBytes;  // empty: no main picture file
    std::string picfilepath;
  } cases[] = {
      {"upper-case .TBI", kColPicture, hexA + ":1:0:|;", Jpeg(1100, 1), "<copy>"},
      {".jpg for .tbi", kColPicture, hexB + ":1:0:|;", Jpeg(1200, 2), "<copy>"},
      {"500 bytes, web", kColPicture, hexC + ":1:0:|http://img.example/c.jpg;", "", "http://img.example/c.jpg"},
      {"leaves the folder", kColPicture, "../outside:1:0:|;", "", ""},
      {"local non-picture", kColPicture, hexA.substr(0, 8) + ":1:0:|" + Path("notpic.txt") + ";", "", ""},
      {"symlink to text", kColPicture, hexE + ":1:0:|;", "", ""},
      {"absolute path outside", kColPicture, hexA.substr(0, 8) + ":1:0:|" + Path("photo.jpg") + ";", "", ""},
      {"picture path outside", kColPicPath, Path("photo.jpg"), "", ""},
      {"link out of the folder", kColPicture, hexF + ":1:0:|;", "", ""},
      // A link is never followed: it could be swapped to lead anywhere after the checks.
      {"link within the folder", kColPicture, hexD + ":1:0:|;", "", ""},
      {"picture path inside", kColPicPath, folder + "inside.jpg", Jpeg(1500, 6), "<copy>"},
      {"picture path, no picture", kColPicPath, Path("notpic.txt"), "", ""},
      {"web cell", kColPicture, "http://img.example/x.jpg;", "", "http://img.example/x.jpg"},
  };
  std::vector<std::map<int, std::string>> rows;
  for (const auto& c : cases) rows.push_back({{kColTitle, c.name}, {c.column, c.cell}});
  WritePackage(Path("pkg.csv"), rows);
  Import(Path("pkg.csv"), 1);
  for (size_t i = 0; i < std::size(cases); ++i) {
    const auto& c = cases[i];
    std::string number = std::to_string(1001 + i);
    std::string main = host.MakePicturePath(4, number.c_str()).GetString();
    EXPECT_TRUE(c.fileBytes == Read(main)) << c.name;
    CGoodsInfo g = Item(1001 + LONGLONG(i), 4);
    EXPECT_STREQ(c.name, g.title);
    EXPECT_STREQ(c.picfilepath == "<copy>" ? main.c_str() : c.picfilepath.c_str(), g.picfilepath) << c.name;
  }
  EXPECT_EQ("http://img.example/c.jpg", UserText("select url from local_itemimg where num_iid='1003';"));
  EXPECT_EQ("", UserText("select filepath from local_itemimg where num_iid='1003';"));
}

// A description of a package made anywhere keeps no picture naming a file of this machine
// (the mover would upload it to the public picture space): such pictures are dropped, the
// rest of the description and the marketplace's pictures stay.
TEST_F(PackageImport, DescriptionsKeepNoLocalPicture) {
  WritePackage(Path("pkg.csv"),
               {{{kColTitle, "desc"},
                 {kColDesc, "<p>x</p><img src=\"file:///home/seller/Pictures/id-card.jpg\"><img src=\"https://img.example/a.jpg\">"},
                 {kColWirelessDesc, "<wapDesc><img>/home/seller/b.jpg</img><txt>t</txt></wapDesc>"}}});
  Import(Path("pkg.csv"), 1);
  CGoodsInfo g = Item(1001, 4);
  EXPECT_EQ(-1, g.desc.Find("file:")) << g.desc.GetString();
  EXPECT_NE(-1, g.desc.Find("<p>x</p>")) << g.desc.GetString();
  EXPECT_NE(-1, g.desc.Find("https://img.example/a.jpg")) << g.desc.GetString();
  EXPECT_STREQ("<wapDesc><txt>t</txt></wapDesc>", g.wireless_desc);
}

// Finding a package picture's file: its own extension, another name, the five probed
// extensions in any case, and the minimum size of a resolved picture.
TEST_F(PackageImport, PictureFileLookup) {
  std::string f = Path("pics/");
  mkdir(f.c_str(), 0700);
  Put(f + "a.jpg", Jpeg(1100, 1));
  Put(f + "b.dat", Jpeg(1100, 2));
  Put(f + "c.GIF", Jpeg(1100, 3));
  Put(f + "d.bmp", Jpeg(600, 4));
  Put(f + "e.png", "");
  mkdir((f + "dir.v1").c_str(), 0700);
  const struct {
    std::string path;
    int code;
    std::string resolved;
  } cases[] = {
      {f + "a.jpg", 11, f + "a.jpg"}, {f + "b.dat", 12, f + "b.dat"}, {f + "a", 2, f + "a.jpg"},
      {f + "C", 3, f + "c.GIF"},      {f + "d", 5, ""},               // under 1024 bytes
      {f + "e", 0, ""},               {f + "dir.v1/x", 0, ""},        // a '.' of a folder is no extension
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.code, CCsvExchangeDB::FindPackagePictureExtension(c.path.c_str())) << c.path;
    EXPECT_STREQ(c.resolved.c_str(), CCsvExchangeDB::ResolvePackagePicture(c.path.c_str())) << c.path;
  }
  EXPECT_EQ(1100u, CCsvExchangeDB::GetPictureFileSize((f + "a.jpg").c_str()));
  EXPECT_EQ(0u, CCsvExchangeDB::GetPictureFileSize((f + "none").c_str()));
}

// The task row's cancel: the rows not begun are not read and the row ends as finished.
TEST_F(PackageImport, CancelEndsBeforeTheNextRow) {
  WritePackage(Path("c.csv"), {{{kColTitle, "一"}}, {{kColTitle, "二"}}});
  HANDLE cancel = CreateEventA(nullptr, TRUE, TRUE, nullptr);
  Import(Path("c.csv"), 1, cancel);
  EXPECT_EQ((std::vector<std::string>{"12931 7 2", "12934 7 4"}), task.Log());
  EXPECT_EQ(0, UserInt("select count(*) from local_items;"));
  CloseHandle(cancel);
}

}  // namespace package_import_test

// A package travels as an archive, and unzip, tar and the desktops' archive tools restore the
// links it holds. When the package's picture folder ("goods/" beside "goods.csv") is itself
// such a link, judging "a file of the package's own folder" on where the link leads would
// copy a picture of the seller's home into the item unasked. The folder is a part of
// the way below the package's own folder: its link is refused like any other.

namespace package_import_test {
namespace {

TEST_F(PackageImport, APictureFolderThatIsALinkLendsNoOtherFolder) {
  // Stands for the seller's home, and the supplier's archive extracted beside it.
  for (const char* folder : {"home", "home/Desktop", "Downloads", "Downloads/supplier"})
    mkdir(Path(folder).c_str(), 0700);
  Put(Path("home/idcard.jpg"), Jpeg(1600, 7));
  Put(Path("home/Desktop/idcard.jpg"), Jpeg(1600, 7));
  ASSERT_EQ(0, symlink("../../home", Path("Downloads/supplier/goods").c_str()));
  // A name of the picture cell (the folder's own files) and a path of the picture-path column
  // (any file below the folder).
  WritePackage(Path("Downloads/supplier/goods.csv"),
               {{{kColTitle, "连衣裙"}, {kColPicture, "idcard:1:0:|;"}},
                {{kColTitle, "半身裙"}, {kColPicPath, Path("Downloads/supplier/goods/Desktop/idcard.jpg")}}});
  Import(Path("Downloads/supplier/goods.csv"), 1);
  for (LONGLONG number : {1001, 1002}) {
    CGoodsInfo g = Item(number, 4);
    EXPECT_FALSE(Jpeg(1600, 7) == Read(g.picfilepath.GetString()))
        << "item " << number << ": a picture of the seller's home became the item's picture unasked";
  }
}

}  // namespace
}  // namespace package_import_test
