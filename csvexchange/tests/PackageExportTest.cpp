// The package export and the picture exports: file layout, cell encodings, source columns,
// the picture fallback, progress and cancel, link lists and refused outputs.
#include "csvexchange/tests/PackageFixture.h"

#include "csvexchange/CsvPackageFormat.h"
#include "foundation/ProgramLog.h"
#include "foundation/TextList.h"
#include "foundation/windows/ProgressFrame.h"
#include "platform/kernel/Kernel.h"

namespace package_export_test {

using namespace csvtest;

namespace {

// The package text in GBK (the byte-order mark checked and dropped).
std::string PackageText(const std::string& path) {
  std::string bytes = Read(path);
  if (bytes.compare(0, 2, "\xFF\xFE") != 0) return "<no BOM>";
  std::vector<WCHAR> units(bytes.size() / 2);
  memcpy(units.data(), bytes.data() + 2, bytes.size() - 2);
  std::string out(bytes.size() * 2, '\0');
  int n = WideCharToMultiByte(CP_ACP, 0, units.data(), int(units.size() - 1), out.data(), int(out.size()), nullptr,
                              nullptr);
  out.resize(size_t(n));
  return out;
}

class PackageExport : public CsvTest {
 protected:
  CGoodsInfo LocalItem(LONGLONG number, const char* title) {
    CGoodsInfo g;
    g.num_iid = number;
    g.item_state = 1;
    g.title = title;
    g.cid = "50010850";
    g.price = "12.30";
    g.type = "fixed";
    g.approve_status = "onsale";
    g.item_size = "10x20";
    g.item_weight = "1.5";
    g.barcode = "6901234";
    return g;
  }
  // Stores the item and exports it alone to the path with the program log open; the log.
  std::string ExportLogged(CGoodsInfo& g, const std::string& path) {
    std::string log = Path("export.log");
    CProgramLog::Open(log.c_str(), 300);
    StoreItem(g);
    EXPECT_EQ(1, Exchange().ExportCsvPackage(1, Numbers({g.num_iid.GetValue()}), path.c_str(), nullptr, nullptr));
    CProgramLog::Close();
    return Read(log);
  }
  // The export's rows read back with the reader (header rows included).
  CSVFile& Reread(const std::string& path) {
    csv.Clear();
    EXPECT_EQ(1, csv.Load(path.c_str()));
    return csv;
  }
  CSVFile csv;
};

}  // namespace

// Three local items, one with a source: the byte-order mark, three header lines, three rows;
// bare D cells stay bare unless they hold a quote; only the sourced row fills 57-62.
TEST_F(PackageExport, LayoutCellsAndSourceColumns) {
  CGoodsInfo a = LocalItem(11, "连衣裙 \"夏\"");
  a.barcode = "69\"01";
  CGoodsInfo b = LocalItem(12, "衬衫");
  b.global_stock_type = "1";
  b.global_stock_country = "日本";
  CGoodsInfo c = LocalItem(13, "裤子");
  c.approve_status = "instock";
  c.list_time = "2099-01-01 10:00:00";
  for (CGoodsInfo* g : {&a, &b, &c}) StoreItem(*g);
  AddSource("12");

  LogWindow progress;
  std::string path = Path("out.csv");
  ASSERT_EQ(1, Exchange().ExportCsvPackage(1, Numbers({11, 12, 13}), path.c_str(), progress.hwnd(), nullptr));
  EXPECT_EQ((std::vector<std::string>{"1030 0 3", "1028 1 0", "1026 0 0", "1029 0 0", "1029 0 0", "1029 0 0",
                                      "2025 0 0"}),
            progress.Log());
  std::string text = PackageText(path);
  std::string head = std::string("version 1.00\r\n") + kPackageKeyRow + kPackageLabelRow;
  ASSERT_EQ(head, text.substr(0, head.size()));
  EXPECT_NE(std::string::npos, text.find("\tbulk:10x20\t1.5\t0\t\"69\"\"01\"\t"));  // a's D cells
  EXPECT_NE(std::string::npos, text.find("\tbulk:10x20\t1.5\t0\t6901234\t"));      // b's stay bare
  CSVFile& rows = Reread(path);
  ASSERT_EQ(6u, rows.m_rows.size());
  const CSVFile::Row& ra = rows.m_rows[3];
  const CSVFile::Row& rb = rows.m_rows[4];
  const CSVFile::Row& rc = rows.m_rows[5];
  ASSERT_EQ(64u, rb.size());  // each cell ends with its TAB: an empty one closes the row
  EXPECT_STREQ("连衣裙 \"夏\"", ra[kColTitle]);
  EXPECT_STREQ("50010850\t", ra[kColCid]);
  EXPECT_STREQ("\t", ra[kColNumIid]);  // local items carry no number
  EXPECT_STREQ("海外", rb[kColLocationState]);
  EXPECT_STREQ("日本", rb[kColLocationCity]);
  EXPECT_STREQ("1", rb[kColBuyAreaType]);
  EXPECT_STREQ("1", rb[kColGlobalStockType]);
  EXPECT_STREQ("-1", ra[kColGlobalStockType]);
  EXPECT_STREQ("0", ra[kColApproveStatus]);
  EXPECT_STREQ("-2", rc[kColApproveStatus]);
  EXPECT_STREQ("2099-01-01 10:00:00", rc[kColListTime]);
  const char* expected[] = {"77", "天猫", "https://item.example/item.htm?id=555", "555", "1999", "1500"};
  for (int k = 0; k < 6; ++k) {
    EXPECT_STREQ(expected[k], rb[kColShopId + k]) << k;
    EXPECT_STREQ("", ra[kColShopId + k]) << k;
    EXPECT_STREQ("", rc[kColShopId + k]) << k;
  }
}

// A marketplace item builds 57-62 from the shop: 淘宝 or 天猫 by the seller type, the item
// page, the number, the price in fen.
TEST_F(PackageExport, MarketplaceSourceColumns) {
  CGoodsInfo g = LocalItem(880001, "在售");
  g.item_state = 4096;
  g.price = "12.345";
  g.approve_status = "onsale";
  g.list_time = "2020-01-01 00:00:00";
  StoreItem(g);
  for (const char* type : {"C", "B"}) {
    host.sellerType = type;
    std::string path = Path(std::string("m") + type + ".csv");
    ASSERT_EQ(1, Exchange().ExportCsvPackage(4096, Numbers({880001}), path.c_str(), nullptr, nullptr));
    const CSVFile::Row& r = Reread(path).m_rows[3];
    EXPECT_STREQ("57300", r[kColShopId]);
    EXPECT_STREQ(type[0] == 'C' ? "淘宝" : "天猫", r[kColSourceType]);
    EXPECT_STREQ("https://item.example/item.htm?id=880001", r[kColItemUrl]);
    EXPECT_STREQ("880001", r[kColItemId]);
    EXPECT_STREQ("1235", r[kColHighestPrice]);
    EXPECT_STREQ("1235", r[kColLowestPrice]);
    EXPECT_STREQ("880001\t", r[kColNumIid]);
    EXPECT_STREQ("-1010", r[kColApproveStatus]);
    EXPECT_STREQ("", r[kColListTime]);
  }
}

// An outer id the SKU cell cannot carry (':' or ';') is left out of the package and named in
// the log with its item; the other SKUs are written whole.
TEST_F(PackageExport, OuterIdsTheSkuCellCannotCarryAreLeftOutAndLogged) {
  CGoodsInfo g = LocalItem(31, "有SKU");
  g.sku_num = 3;
  g.sku_prices = "1.00,2.00,3.00";
  g.sku_quantities = "1,2,3";
  g.sku_outer_ids = "OK1,A:2,B;3";
  g.sku_properties = "1627207:10,1627207:11,1627207:12";
  std::string path = Path("sku.csv");
  std::string logged = ExportLogged(g, path);
  EXPECT_STREQ("1.00:1:OK1:1627207:10;2.00:2::1627207:11;3.00:3::1627207:12;", Reread(path).m_rows[3][kColSkuProps]);
  for (const char* id : {"\"A:2\"", "\"B;3\""})
    EXPECT_NE(std::string::npos, logged.find(std::string("宝贝31(有SKU)的SKU商家编码") + id)) << logged;
}

// Every cell keeps to its own row: a TAB or a line break is taken out of the cells written
// bare, each named in the log with its item and column, and a bare value that would open
// quotes is quoted; quoted cells double their quotes, so one before a TAB or a line break
// ends nothing early.
TEST_F(PackageExport, CellsStayInTheirRow) {
  CGoodsInfo g = LocalItem(61, "条码款");
  g.barcode = "6901234\t567890";
  g.item_weight = "1.5\r\n";
  g.item_size = "1\n2";
  g.price = "\"9.90";
  g.cid = "50\"\t10";
  g.seller_cids = ",1\"\r\n2,";
  g.props = "p:\"1";
  g.input_pids = "2\"\t";
  g.postage_id = "7\"";
  std::string path = Path("cells.csv");
  std::string logged = ExportLogged(g, path);
  CSVFile& rows = Reread(path);
  ASSERT_EQ(4u, rows.m_rows.size());
  const CSVFile::Row& r = rows.m_rows[3];
  EXPECT_EQ(64u, r.size());
  const struct {
    int column;
    const char* cell;
  } expected[] = {
      {kColBarcode, "6901234567890"}, {kColItemWeight, "1.5"},        {kColItemSize, "bulk:12"},
      {kColPrice, "\"9.90"},          {kColCid, "50\"\t10\t"},         {kColSellerCids, ",1\"\r\n2,"},
      {kColProps, "p:\"1;"},          {kColInputPids, ",2\"\t"},       {kColPostageId, "7\"\t"},
      {kColOuterId, "\t"},            {kColSubtitle, ""},
  };
  for (const auto& e : expected) EXPECT_STREQ(e.cell, r[e.column]) << PackageColumnAt(e.column).label;
  for (const char* label : {"商品条形码", "物流重量", "物流体积"})
    EXPECT_NE(std::string::npos, logged.find(std::string("宝贝61(条码款)的") + label + "含有TAB或换行")) << label;
  EXPECT_EQ(std::string::npos, logged.find("宝贝价格")) << logged;
}

// Picture rows whose files cannot be copied fall back to the item's own main picture file:
// one entry ending ":1:0:;" and one .tbi named by its MD5.
TEST_F(PackageExport, PictureFallbackAndRows) {
  CGoodsInfo g = LocalItem(21, "图");
  std::string main = Jpeg(2048, 1);
  std::string mainPath = Path("main.jpg");
  Put(mainPath, main);
  g.picfilepath = mainPath.c_str();
  StoreItem(g);
  db.SaveLocalItemImage("21", "", "/gone/x.jpg", 1);  // its file is missing
  std::string path = Path("pics.csv");
  ASSERT_EQ(1, Exchange().ExportCsvPackage(1, Numbers({21}), path.c_str(), nullptr, nullptr));
  std::string md5 = GetFileMD5String(mainPath.c_str()).GetString();
  EXPECT_STREQ((md5 + ":1:0:;").c_str(), Reread(path).m_rows[3][kColPicture]);
  EXPECT_TRUE(main == Read(Path("pics/" + md5 + ".tbi")));

  // With its rows' files in place the cell lists the main and property pictures.
  CGoodsInfo h = LocalItem(22, "图二");
  StoreItem(h);
  std::string first = StoreMainPicture(h, Jpeg(1500, 2), "http://img.example/0.jpg");
  CString second = host.MakePropPicturePath(1, "22", 0, "1");
  Put(second.GetString(), Jpeg(1600, 3));
  db.SaveLocalItemImage("22", "http://img.example/1.jpg", second, 1);
  CString prop = host.MakePropPicturePath(1, "22", 1, "7");
  Put(prop.GetString(), Jpeg(1700, 4));
  db.SaveLocalItemPropImage("22", "", prop, "1627207:28320", "7");
  ASSERT_EQ(1, Exchange().ExportCsvPackage(1, Numbers({22}), path.c_str(), nullptr, nullptr));
  std::string m0 = GetFileMD5String(first.c_str()).GetString();
  std::string m1 = GetFileMD5String(second).GetString();
  std::string m2 = GetFileMD5String(prop).GetString();
  EXPECT_EQ(m0 + ":1:0:|http://img.example/0.jpg;" + m1 + ":1:1:|http://img.example/1.jpg;" + m2 +
                ":2:0:1627207:28320|;",
            Reread(path).m_rows[3][kColPicture].GetString());
  EXPECT_TRUE(Jpeg(1700, 4) == Read(Path("pics/" + m2 + ".tbi")));
}

// Cancel during the export: the item in hand is finished, the package stays valid, 2025 ends it.
TEST_F(PackageExport, CancelLeavesAShorterValidPackage) {
  for (LONGLONG n : {31, 32, 33}) {
    CGoodsInfo g = LocalItem(n, "取消");
    StoreItem(g);
  }
  HANDLE cancel = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  LogWindow progress([cancel](UINT msg) {
    if (msg == PBM_STEPIT) SetEvent(cancel);
  });
  std::string path = Path("cancel.csv");
  ASSERT_EQ(1, Exchange().ExportCsvPackage(1, Numbers({31, 32, 33}), path.c_str(), progress.hwnd(), cancel));
  EXPECT_EQ("2025 0 0", progress.Log().back());
  CSVFile& rows = Reread(path);
  EXPECT_EQ(4u, rows.m_rows.size());
  EXPECT_EQ(1, rows.FindHeaderRow(path.c_str()));
  CloseHandle(cancel);
}

// Link lists: GBK lines with CR LF, trimmed, no header; an item without rows still steps.
TEST_F(PackageExport, PictureLinkLists) {
  db.SaveItemImage("41", " http://img.example/中/0.jpg ", "", 0, "0");
  db.SaveItemImage("41", "http://img.example/1.jpg", "", 1, "9");
  db.SaveItemPropImage("41", "http://img.example/p.jpg", "", "3", "1:2");
  LogWindow progress;
  ASSERT_EQ(1, Exchange().ExportMainPictureLinks(4096, Numbers({41, 42}), Path("main.txt").c_str(),
                                                   progress.hwnd(), nullptr));
  EXPECT_EQ("http://img.example/中/0.jpg\r\nhttp://img.example/1.jpg\r\n", Read(Path("main.txt")));
  std::vector<std::string> log = progress.Log();
  EXPECT_EQ(2, int(std::count(log.begin(), log.end(), std::string("1029 0 0"))));
  ASSERT_EQ(1, Exchange().ExportPropPictureLinks(4096, Numbers({41}), Path("prop.txt").c_str(), nullptr, nullptr));
  EXPECT_EQ("http://img.example/p.jpg\r\n", Read(Path("prop.txt")));
}

// An output nobody can create: "创建文件失败", result 0, no file and no progress message.
TEST_F(PackageExport, UncreatableOutput) {
  mkdir(Path("locked").c_str(), 0555);
  Put(Path("plain"), "x");
  // A read-only folder stops everyone but root; a file in place of a folder stops root too.
  std::string folder = geteuid() == 0 ? Path("plain") : Path("locked");
  LogWindow progress;
  EXPECT_EQ(0, Exchange().ExportCsvPackage(1, Numbers({1}), (folder + "/p.csv").c_str(), progress.hwnd(), nullptr));
  EXPECT_EQ(0, Exchange().ExportMainPictureLinks(1, Numbers({1}), (folder + "/l.txt").c_str(), progress.hwnd(),
                                                   nullptr));
  EXPECT_EQ((std::vector<std::string>{"创建文件失败", "创建文件失败"}), Boxes());
  EXPECT_TRUE(progress.Log().empty());
  EXPECT_EQ("", Read(folder + "/p.csv"));
}

// Main picture files under the items' titles; names Windows refuses give no file.
TEST_F(PackageExport, MainPictureFilesUnderTitles) {
  const char* titles[] = {"裙子", "a/b", "..", "x:y", "裙子"};
  for (int i = 0; i < 5; ++i) {
    CGoodsInfo g = LocalItem(51 + i, titles[i]);
    StoreItem(g);
    StoreMainPicture(g, Jpeg(1100, i));
  }
  mkdir(Path("out").c_str(), 0700);
  ASSERT_EQ(1, Exchange().ExportMainPictureFiles(1, Numbers({51, 52, 53, 54, 55}), Path("out").c_str(), nullptr,
                                                   nullptr));
  EXPECT_TRUE(Jpeg(1100, 4) == Read(Path("out/裙子.jpg")));  // the later item of the title wins
  int files = 0;
  WIN32_FIND_DATA found;
  HANDLE find = FindFirstFile(Path("out/*").c_str(), &found);
  for (BOOL more = find != INVALID_HANDLE_VALUE; more; more = FindNextFile(find, &found))
    files += (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ? 0 : 1;
  if (find != INVALID_HANDLE_VALUE) FindClose(find);
  EXPECT_EQ(1, files);
  EXPECT_EQ("", Read(Path("a/b.jpg")));
}

}  // namespace package_export_test
