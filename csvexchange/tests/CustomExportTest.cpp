// The custom CSV export: the column chooser's configuration (order, ticks, names with "&" and
// "<"), the loader's messages, the cells of every field over fixture items, the file's text
// form, the start's messages and a stop after the current item.
#include "csvexchange/tests/CustomCsvFixture.h"

#include <algorithm>
#include <atomic>

#include "foundation/TextList.h"
#include "platform/kernel/Kernel.h"
#include "platform/user/tests/UserTestSupport.h"

namespace custom_export_test {

using namespace customcsvtest;

namespace {

// The written file: its bytes start with FF FE; the text in GBK.
std::string ExportedText(const std::string& path) {
  std::string bytes = Read(path);
  if (bytes.size() < 2 || bytes.compare(0, 2, "\xFF\xFE") != 0) return "<no byte-order mark>";
  int units = int(bytes.size() - 2) / 2;
  std::string text(size_t(units) * 2 + 1, '\0');
  int n = WideCharToMultiByte(CP_ACP, 0, reinterpret_cast<const WCHAR*>(bytes.data() + 2), units, text.data(),
                              int(text.size()), nullptr, nullptr);
  text.resize(size_t(n));
  return text;
}

// The raw cells of a line (quotes kept; a TAB inside quotes stays in its cell).
std::vector<std::string> RawCells(const std::string& line) {
  std::vector<std::string> cells;
  std::string cell;
  bool quoted = false;
  for (char c : line) {
    if (c == '"') quoted = !quoted;
    if (c == '\t' && !quoted) {
      cells.push_back(cell);
      cell.clear();
    } else {
      cell += c;
    }
  }
  return cells;
}

class CustomExport : public CustomCsvTest {
 protected:
  std::string MainPicture(const CGoodsInfo& g, const std::string& bytes) {
    std::string path = host.MakePicturePath(g.item_state, g.num_iid.ToString()).GetString();
    CreateDirectoryPath(path.c_str());
    Put(path, bytes);
    return path;
  }
};

}  // namespace

// Two rows unticked, 宝贝价格 dragged to the top and names with Chinese, "&" and "<": the
// saved configuration loads back into another chooser as it was.
TEST_F(CustomExport, ConfigurationRoundTripKeepsOrderTicksAndNames) {
  Watchdog dog;
  ExportDialog first(Numbers({}), 1);
  CExportCSVFieldReport& report = first.Report();
  report.RecordAt(3)->SetChecked(FALSE);
  report.RecordAt(5)->SetChecked(FALSE);
  report.RecordAt(0)->SetExportName("标题&名称");
  report.RecordAt(7)->SetExportName("<价格>");
  report.RedrawControl();
  ASSERT_TRUE(UiPumpUntil([&] { return report.HitTest(CPoint(40, 5)) == report.GetRows()->GetAt(0); }, kEventWaitMs));
  UiTestDrag(report.m_hWnd, first.RowPoint(7), first.RowPoint(0, true));
  ASSERT_TRUE(UiPumpUntil([&] { return report.RecordAt(0)->GetGoodsId() == 7; }, kEventWaitMs));
  EXPECT_EQ(report.RecordAt(1)->GetGoodsId(), 0);
  report.SaveFieldConfig(Path("fields.xml").c_str());
  std::string saved = Read(Path("fields.xml"));
  EXPECT_EQ(saved.rfind(Utf8("<?xml version=\"1.0\" encoding=\"utf-8\"?><exportcsvfields><item><ischeck>1</ischeck>"
                             "<goodsid>7</goodsid><name>&lt;价格&gt;</name></item><item><ischeck>1</ischeck>"
                             "<goodsid>0</goodsid>"),
                        0),
            0u);
  EXPECT_NE(saved.find(Utf8("<name>标题&amp;名称</name>")), std::string::npos);

  ExportDialog second(Numbers({}), 1);
  second.Report().LoadFieldConfig(Path("fields.xml").c_str());
  EXPECT_EQ(second.Rows(), first.Rows());
  EXPECT_EQ(second.Report().GetRows()->GetCount(), 59);
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(CustomExport, LoaderTakesAnyCaseAndSaysWhyItRefuses) {
  Watchdog dog;
  ExportDialog export_(Numbers({}), 1);
  Put(Path("caps.xml"), Utf8("<?xml version=\"1.0\" encoding=\"utf-8\"?><EXPORTCSVFIELDS><ITEM><ISCHECK>0</ISCHECK>"
                             "<GOODSID>7</GOODSID><NAME>价</NAME></ITEM><item><goodsid>59</goodsid></item>"
                             "<item><goodsid>40</goodsid><ischeck>1</ischeck></item></EXPORTCSVFIELDS>"));
  export_.Report().LoadFieldConfig(Path("caps.xml").c_str());
  EXPECT_EQ(export_.Rows(), "7,0,价;40,1,;");

  Put(Path("empty.xml"), "");
  Put(Path("bad.xml"), Utf8("<exportcsvfields><item><name>a&b</name></item></exportcsvfields>"));
  Put(Path("other.xml"), Utf8("<importcsvfields><item><name>a</name><value>1</value></item></importcsvfields>"));
  for (const char* file : {"missing.xml", "empty.xml", "bad.xml", "other.xml"})
    export_.Report().LoadFieldConfig(Path(file).c_str());
  EXPECT_EQ(Boxes(), (std::vector<std::string>{"读取配置文件内容出错", "读取配置文件内容出错", "配置文件解析出错",
                                               "该文件不是自定义导出csv文件的配置文件"}));
  EXPECT_EQ(export_.Rows(), "7,0,价;40,1,;");
}

// Every field over fixture items: the package's cells where the two share a column, and the
// export's own where they differ.
TEST_F(CustomExport, CellsOfEveryField) {
  Watchdog dog;
  CGoodsInfo a = Record(11, 1, "连衣裙 \"夏季\"");
  a.cid = "50010850";
  a.stuff_status = "new";
  a.price = "128.50";
  a.global_stock_type = "1";
  a.global_stock_country = "美国";
  a.pic_path = "http://img.example/\"x\".jpg";
  a.pic_md5 = "../../evil";
  a.property_alias = "1627207:28320:颜色:红";
  a.outer_id = "OUT-1";
  StoreItem(a);
  std::string picture = Jpeg(2048, 1);
  std::string mainA = MainPicture(a, picture);
  CGoodsInfo b = Record(12, 1, "衬衫");
  b.stuff_status = "second";
  b.postage_id = "123";
  b.pic_md5 = "0123456789abcdef0123456789abcdef";
  StoreItem(b);
  std::string pictureB = Jpeg(1500, 2);
  b.picfilepath = (dir_ + "b.jpg").c_str();
  Put(b.picfilepath.GetString(), pictureB);
  db.UpdateItemAndNotify(&b, 0);
  CGoodsInfo c = Record(13, 1, "裤子");  // a picture file and no stored digest
  c.pic_path = "http://img.example/c.jpg";
  StoreItem(c);
  std::string pictureC = Jpeg(1200, 3);
  MainPicture(c, pictureC);
  CGoodsInfo none = Record(14, 1, "无图");  // no picture at all
  StoreItem(none);
  CGoodsInfo quoted = Record(15, 1, "");  // a country with a quote, written as it is
  quoted.global_stock_type = "2";
  quoted.global_stock_country = "美\"国";
  StoreItem(quoted);

  ExportDialog export_(Numbers({11, 12, 13, 14, 15}), 1);
  export_.Export(Path("out.csv"));
  std::string text = ExportedText(Path("out.csv"));
  size_t headerEnd = text.find('\n');
  ASSERT_NE(headerEnd, std::string::npos);
  std::vector<std::string> header = RawCells(text.substr(0, headerEnd + 1));
  ASSERT_EQ(header.size(), 59u);
  std::vector<std::vector<std::string>> rows;
  for (size_t at = headerEnd + 1; at < text.size();) {
    size_t end = text.find("\r\n", at);
    ASSERT_NE(end, std::string::npos);
    rows.push_back(RawCells(text.substr(at, end - at)));
    at = end + 2;
  }
  ASSERT_EQ(rows.size(), 5u);
  EXPECT_NE(text.find("\t美\"国\t"), std::string::npos);
  auto cell = [&](size_t row, const char* field) {
    for (size_t i = 0; i < header.size(); ++i)
      if (header[i] == field) return rows[row][i];
    return std::string("<no column>");
  };
  std::string digestA = GetFileMD5String(mainA.c_str()).GetString();
  std::string digestC = GetFileMD5String(host.MakePicturePath(1, "13")).GetString();
  struct Expect {
    size_t row;
    const char* field;
    std::string cell;
  };
  const Expect expected[] = {
      {0, "宝贝名称", "\"连衣裙 \"\"夏季\"\"\""},
      {0, "宝贝类目", "\"50010850\t\""},
      {0, "宝贝价格", "128.50"},
      {0, "新品", "243"},
      {1, "新品", "245"},
      {0, "上传状态", "200"},
      {0, "国家地区", "美国"},
      {0, "采购地", "1"},
      {0, "库存类型", "1"},
      {0, "邮费模版ID", "\"0\t\""},
      {1, "邮费模版ID", "\"123\t\""},
      {0, "宝贝图片", "\"" + mainA + "\""},
      {0, "新图片", "\"" + digestA + ".jpg\""},
      {1, "新图片", "\"0123456789abcdef0123456789abcdef.jpg\""},
      {2, "新图片", "\"" + digestC + ".jpg\""},
      {3, "新图片", ""},
      {0, "主图URL", "\"http://img.example/\"\"x\"\".jpg\""},
      {0, "销售属性别名", "\"1627207:28320:颜色:红\""},
      {0, "商家编码", "\"OUT-1\t\""},
      {0, "宝贝编号", "\"\t\""},
      {0, "视频", "\"\""},
      {0, "付款方式", ""}, {0, "支付宝", ""}, {0, "心情故事", ""}, {0, "团购价", ""},
      {0, "最小团购件数", ""}, {0, "图片状态", ""}, {0, "数字ID", ""},
  };
  for (const Expect& e : expected) EXPECT_EQ(cell(e.row, e.field), e.cell) << e.field << " of row " << e.row;
  // The pictures are in the folder beside the file, under their digests only.
  EXPECT_EQ(Read(Path("out/") + digestA + ".jpg"), picture);
  EXPECT_EQ(Read(Path("out/0123456789abcdef0123456789abcdef.jpg")), pictureB);
  EXPECT_FALSE(FileExists(Path("out/.jpg").c_str()));
  EXPECT_FALSE(FileExists((dir_ + "evil.jpg").c_str()));
}

// Only 宝贝名称: the header is the export name and a TAB, then a single LF; each row is one
// quoted title, its TAB and CR LF. A folder with a '.' keeps the file's stem.
TEST_F(CustomExport, OnlyTheTitleGivesOneQuotedCellPerRow) {
  Watchdog dog;
  CGoodsInfo a = Record(21, 8192, "说\"好\"的");
  StoreItem(a);
  ExportDialog export_(Numbers({21, 999}), 8192);
  export_.TickOnly({0});
  export_.Report().RecordAt(0)->SetExportName("name");
  mkdir((dir_ + "v1.2").c_str(), 0700);
  export_.Export(Path("v1.2/list"));
  EXPECT_EQ(Read(Path("v1.2/list")), "\xFF\xFE" + Utf16Le("name\t\n\"说\"\"好\"\"的\"\t\r\n"));
  EXPECT_EQ(GetFileAttributes(Path("v1").c_str()), INVALID_FILE_ATTRIBUTES);
}

// The buttons: no path, no ticked field (全选 then 反选), a file that cannot be created (silent),
// and a path chosen with "...".
TEST_F(CustomExport, StartTellsWhatIsMissing) {
  Watchdog dog;
  CGoodsInfo g = Record(1, 1, "裙");
  StoreItem(g);
  ExportDialog export_(Numbers({1}), 1);
  export_.Export("");
  Press(export_.dialog, IDC_EXPORTCSV_SELECTALL);
  Press(export_.dialog, IDC_EXPORTCSV_INVERT);
  export_.Export(Path("out.csv"));
  Press(export_.dialog, IDC_EXPORTCSV_INVERT);
  export_.Export(Path("no/such/folder/out.csv"));
  EXPECT_FALSE(FileExists(Path("out.csv").c_str()));
  {
    ChooserAnswer chooser(Path("chosen.csv"));
    Press(export_.dialog, IDC_EXPORTCSV_BROWSE);
  }
  Press(export_.dialog, IDOK);
  ASSERT_TRUE(UiPumpUntil([&] { return export_.dialog.GetRunState() == 0; }, kEventWaitMs));
  EXPECT_EQ(ExportedText(Path("chosen.csv")).substr(0, 9), "宝贝名称\t");
  EXPECT_EQ(Boxes(), (std::vector<std::string>{"导出csv文件保存路径不能为空", "导出商品的csv字段不能为空",
                                              "创建文件失败，没有导出：\n" + Path("no/such/folder/out.csv"),
                                              "导出完成，共导出1条宝贝记录到文件：\n" + Path("chosen.csv")}));
  EXPECT_EQ(Text(export_.dialog, IDOK), CString("开始导出"));
}

// "停止" pressed while the second item is written: the file holds the rows so far, the button
// reads "开始导出" again and the bar is hidden. The picture shows the export under way.
TEST_F(CustomExport, StopEndsAfterTheCurrentItem) {
  Watchdog dog;
  for (LONGLONG n : {31, 32, 33}) {
    CGoodsInfo g = Record(n, 1, "宝贝" + CString(std::to_string(n).c_str()));
    StoreItem(g);
  }
  ExportDialog export_(Numbers({31, 32, 33}), 1);
  export_.TickOnly({0, 7, 25});
  export_.Report().RecordAt(0)->SetExportName("标题");
  export_.Report().RecordAt(7)->SetExportName("售价");
  export_.Report().RecordAt(25)->SetExportName("图片");
  export_.Report().RedrawControl();
  // The worker waits in the second item's picture cell until the test has looked.
  HANDLE release = CreateEvent(nullptr, TRUE, FALSE, nullptr);
  std::atomic<int> calls{0};
  custom.onPicturePath = [&] {
    if (++calls == 2) WaitForSingleObject(release, kEventWaitMs);
  };
  export_.dialog.SetDlgItemText(IDC_EXPORTCSV_PATH, Path("out.csv").c_str());
  Press(export_.dialog, IDOK);
  ASSERT_TRUE(UiPumpUntil([&] { return calls.load() >= 2; }, kEventWaitMs));
  EXPECT_EQ(export_.dialog.GetRunState(), 2);
  EXPECT_EQ(Text(export_.dialog, IDOK), CString("停止"));
  EXPECT_TRUE(export_.dialog.GetDlgItem(IDC_EXPORTCSV_PROGRESS)->IsWindowVisible());
  UiTestSavePng(export_.dialog.m_hWnd, "custom_csv_export");
  Press(export_.dialog, IDOK);
  SetEvent(release);
  ASSERT_TRUE(UiPumpUntil([&] { return export_.dialog.GetRunState() == 0; }, kEventWaitMs));
  CloseHandle(release);
  std::string text = ExportedText(Path("out.csv"));
  EXPECT_EQ(text.substr(0, text.find('\n') + 1), "标题\t售价\t图片\t\n");
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 3);
  EXPECT_NE(text.find("\"宝贝32\""), std::string::npos);
  EXPECT_EQ(text.find("\"宝贝33\""), std::string::npos);
  EXPECT_EQ(Text(export_.dialog, IDOK), CString("开始导出"));
  EXPECT_FALSE(export_.dialog.GetDlgItem(IDC_EXPORTCSV_PROGRESS)->IsWindowVisible());
}

// Export names are the header's cells: a TAB or a line break is taken out, and a name with a
// comma or a quote is quoted, so the first one cannot make the comma the file's delimiter.
TEST_F(CustomExport, EachExportNameStaysOneHeaderCell) {
  Watchdog dog;
  CGoodsInfo a = Record(51, 1, "裙,子");
  a.price = "5.00";
  StoreItem(a);
  ExportDialog export_(Numbers({51}), 1);
  export_.TickOnly({0, 7});
  export_.Report().RecordAt(0)->SetExportName("名称,\"标题\"");
  export_.Report().RecordAt(7)->SetExportName("价\t格\r\n");
  export_.Export(Path("names.csv"));
  CSVFile csv;
  ASSERT_EQ(1, csv.Load(Path("names.csv").c_str()));
  EXPECT_EQ("名称,\"标题\"|价格|/裙,子|5.00|", Render(csv));
}

// A custom export of 销售属性别名 and 商家编码 imports back as a new item with the same alias.
TEST_F(CustomExport, SalePropertyAliasImportsBack) {
  Watchdog dog;
  CGoodsInfo a = Record(41, 1, "别名款");
  a.outer_id = "AL-1";
  a.property_alias = "1627207:28320:颜色:红\"色\"";
  StoreItem(a);
  {
    ExportDialog export_(Numbers({41}), 1);
    export_.TickOnly({0, 40, 41});
    export_.Export(Path("alias.csv"));
  }
  ImportDialog import;
  ASSERT_EQ(1, import.Load(Path("alias.csv")));
  import.AddMode(false, false);
  import.Run();
  CGoodsInfo back = Item(1001, 4);
  EXPECT_EQ(back.title, a.title);
  EXPECT_EQ(back.outer_id, a.outer_id);
  EXPECT_EQ(back.property_alias, a.property_alias);
}

// The export ends with a word: where the file went and how many item rows it holds (an item
// the store no longer has is no row).
TEST_F(CustomExport, TheEndSaysWhereTheFileWentAndHowManyRows) {
  Watchdog dog;
  for (LONGLONG n : {61, 62}) {
    CGoodsInfo g = Record(n, 1, "导出款");
    StoreItem(g);
  }
  {
    ExportDialog export_(Numbers({61, 62, 69}), 1);
    export_.TickOnly({0});
    export_.Export(Path("told.csv"));
  }
  EXPECT_EQ(Boxes(), std::vector<std::string>{"导出完成，共导出2条宝贝记录到文件：\n" + Path("told.csv")});
}

}  // namespace custom_export_test
