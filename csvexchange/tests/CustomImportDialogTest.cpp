// The custom CSV import's dialog: the header row found after the package's first rows in every
// encoding, names preselected only when exact (or the custom export's own), gaps for empty
// header cells, the messages of loading and starting, a header too wide to map, and the
// mapping's configuration file.
#include "csvexchange/tests/CustomCsvFixture.h"
#include "platform/user/tests/UserTestSupport.h"

namespace custom_import_dialog_test {

using namespace customcsvtest;

namespace {

class CustomImportDialog : public CustomCsvTest {
 protected:
  // "caption=field" of every mapping row, in grid order, and the mapping's entries.
  static std::string Rows(ImportDialog& import) {
    std::string out;
    CImportCSVFieldGrid& grid = import.dialog.GetGrid();
    for (int i = 0; i < grid.GetColumnItemCount(); ++i) {
      CImportCSVFieldGridItem* item = grid.GetColumnItem(i);
      out += std::to_string(item->GetColumnIndex()) + ":" + item->GetCaption().GetString() + "=" +
             item->GetValue().GetString() + ";";
    }
    return out;
  }
  static std::vector<int> Mapping(ImportDialog& import) {
    std::vector<int> mapping;
    import.dialog.GetGrid().GetMapping(mapping);
    return mapping;
  }
};

}  // namespace

TEST_F(CustomImportDialog, HeaderRowComesAfterThePackageRowsInEveryEncoding) {
  Watchdog dog;
  CsvRows rows = {{"version 1.00"}, {"title", "cid"}, {"宝贝名称", "", "宝贝价格", "价格", "邮费模版ID"}, {"裙", "x", "1", "2", "7"}};
  for (Encoding encoding : {Encoding::Utf16Le, Encoding::Utf8, Encoding::Gbk}) {
    WriteCsv(Path("in.csv"), rows, encoding);
    ImportDialog import;
    ChooserAnswer chooser(Path("in.csv"));
    Press(import.dialog, IDC_IMPORTCSV_BROWSE);
    EXPECT_EQ(chooser.titles, std::vector<std::u16string>{u"打开csv文件"});
    EXPECT_TRUE(import.dialog.GetDlgItem(IDOK)->IsWindowEnabled());
    EXPECT_EQ(Text(import.dialog, IDC_IMPORTCSV_PATH), CString(Path("in.csv").c_str()));
    EXPECT_EQ(Rows(import), "0:宝贝名称=宝贝名称;2:宝贝价格=宝贝价格;3:价格=不导入该字段;4:邮费模版ID=邮费模板ID;");
    EXPECT_EQ(Mapping(import), (std::vector<int>{1, 0, 3, 0, 13}));
  }
  EXPECT_TRUE(Boxes().empty());
}

// A value picked in the drop-down list maps the column; a text that is no target maps nothing.
TEST_F(CustomImportDialog, PickedValuesSetTheFieldIndex) {
  Watchdog dog;
  WriteCsv(Path("in.csv"), {{"标题", "编码"}, {"裙", "A"}});
  ImportDialog import;
  ASSERT_EQ(1, import.Load(Path("in.csv")));
  CImportCSVFieldGrid& grid = import.dialog.GetGrid();
  grid.FindColumnItem("标题")->OnValueChanged("宝贝名称");
  grid.FindColumnItem("编码")->OnValueChanged("商家编码");
  EXPECT_EQ(Mapping(import), (std::vector<int>{1, 19}));
  grid.FindColumnItem("编码")->OnValueChanged("编码");
  EXPECT_EQ(Mapping(import), (std::vector<int>{1, 0}));
}

TEST_F(CustomImportDialog, LoadingAndStartingTellWhatIsMissing) {
  Watchdog dog;
  Put(Path("empty.csv"), "");
  Put(Path("breaks.csv"), "\r\n\r\n");
  WriteCsv(Path("titles.csv"), {{"宝贝名称", "宝贝价格"}, {"裙", "1"}});
  struct Case {
    const char* file;  // loaded first (NULL: nothing typed into the path box)
    int mode;          // 1 add, 2 modify
    bool filter;       // add mode: the online filter
    int key;
    const char* box;   // the message, or NULL when the run starts
  };
  const Case cases[] = {
      {nullptr, 1, false, 1, "请输入导入CSV文件的路径"},
      {"empty.csv", 1, false, 1, "导入CSV文件出错，请检查你的CSV文件是否合法"},
      {"breaks.csv", 1, false, 1, "导入的csv文件不合法"},  // read as one empty header cell
      {"titles.csv", 1, false, 3, nullptr},  // no filter: no key column needed
      {"titles.csv", 1, true, 1, "导入的关键内容无效，请检查你的文件格式"},
      {"titles.csv", 2, false, 3, "导入的关键内容无效，请检查你的文件格式"},
      {"titles.csv", 2, false, 2, nullptr},
  };
  for (const Case& c : cases) {
    boxes.clear();
    ImportDialog import;
    int loaded = c.file ? import.Load(Path(c.file)) : import.LoadTyped("");
    if (c.mode == 1) import.AddMode(c.filter, false, c.key);
    else import.ModifyMode(c.key, false);
    std::vector<std::string> log = import.Run();
    std::vector<std::string> expected;
    if (!loaded && c.box) expected.push_back(c.box);
    if (!loaded) expected.push_back("导入的csv文件不合法");  // nothing is mapped
    if (loaded && c.box) expected.push_back(c.box);
    std::vector<std::string> shown = Boxes();
    // The reader tells of a file it cannot map before the dialog does.
    if (shown.size() > expected.size()) shown.erase(shown.begin());
    EXPECT_EQ(shown, expected) << (c.file ? c.file : "(none)");
    EXPECT_EQ(!log.empty(), c.box == nullptr) << (c.file ? c.file : "(none)");
  }
}

// A header naming more columns than a seller maps is refused with a message and maps nothing,
// however wide; empty cells beside the names do not count.
TEST_F(CustomImportDialog, HeaderTooWideToMapIsRefused) {
  Watchdog dog;
  const struct {
    size_t named, empty;
    int loaded;
  } cases[] = {{1000, 20000, 1}, {1001, 0, 0}, {30000, 0, 0}};
  for (const auto& c : cases) {
    boxes.clear();
    CsvRows rows(2);
    for (size_t i = 0; i < c.named; ++i) rows[0].push_back("列" + std::to_string(i));
    rows[0].resize(c.named + c.empty);
    rows[1] = {"x"};
    WriteCsv(Path("wide.csv"), rows, Encoding::Gbk);
    ImportDialog import;
    EXPECT_EQ(c.loaded, import.Load(Path("wide.csv"))) << c.named;
    EXPECT_EQ(size_t(c.loaded ? c.named : 0), size_t(import.dialog.GetGrid().GetColumnItemCount())) << c.named;
    EXPECT_EQ(Boxes(), c.loaded ? std::vector<std::string>{}
                                : std::vector<std::string>{"导入CSV文件的表头列数超过1000列，不能导入，请检查你的CSV文件是否合法"})
        << c.named;
  }
}

// The mapping saved and loaded again; names with "&" and "<" survive; a file of another kind,
// an unknown name and a value outside the table change nothing.
TEST_F(CustomImportDialog, ConfigurationRoundTrip) {
  Watchdog dog;
  WriteCsv(Path("in.csv"), {{"尺码&颜色", "<备注>", "标题"}, {"M", "x", "裙"}});
  ImportDialog import;
  ASSERT_EQ(1, import.Load(Path("in.csv")));
  CImportCSVFieldGrid& grid = import.dialog.GetGrid();
  grid.FindColumnItem("尺码&颜色")->SetFieldIndex(15);
  grid.FindColumnItem("<备注>")->SetFieldIndex(21);
  grid.FindColumnItem("标题")->SetFieldIndex(1);
  {
    ChooserAnswer chooser(Path("map.xml"));
    Press(import.dialog, IDC_IMPORTCSV_SAVECONFIG);
    EXPECT_EQ(chooser.titles, std::vector<std::u16string>{u"保存自定义导入csv文件配置"});
  }
  EXPECT_EQ(Read(Path("map.xml")),
            Utf8("<?xml version=\"1.0\" encoding=\"utf-8\" ?><importcsvfields><item><name>尺码&amp;颜色</name>"
                 "<value>15</value></item><item><name>&lt;备注&gt;</name><value>21</value></item>"
                 "<item><name>标题</name><value>1</value></item></importcsvfields>"));

  ASSERT_EQ(1, import.Load(Path("in.csv")));
  EXPECT_EQ(Mapping(import), (std::vector<int>{0, 0, 0}));
  {
    ChooserAnswer chooser(Path("map.xml"));
    Press(import.dialog, IDC_IMPORTCSV_LOADCONFIG);
    EXPECT_EQ(chooser.titles, std::vector<std::u16string>{u"读取自定义导入csv文件配置"});
  }
  EXPECT_EQ(Mapping(import), (std::vector<int>{15, 21, 1}));

  Put(Path("other.xml"),
      Utf8("<?xml version=\"1.0\"?><exportcsvfields><item><name>标题</name><value>2</value></item></exportcsvfields>"));
  Put(Path("odd.xml"), Utf8("<importcsvfields><item><name>没有这列</name><value>3</value></item>"
                            "<item><name>标题</name><value>40</value></item></importcsvfields>"));
  Put(Path("broken.xml"), Utf8("<importcsvfields><item><name>尺码&颜色</name></item></importcsvfields>"));
  grid.LoadConfig(Path("other.xml").c_str());
  grid.LoadConfig(Path("odd.xml").c_str());
  grid.LoadConfig(Path("broken.xml").c_str());
  grid.LoadConfig(Path("missing.xml").c_str());
  EXPECT_EQ(Mapping(import), (std::vector<int>{15, 21, 1}));
  EXPECT_EQ(Boxes(), (std::vector<std::string>{"该文件不是自定义导入csv文件的配置文件", "配置文件解析出错",
                                               "读取配置文件内容出错"}));
  // Nothing is written without a mapping row.
  ImportDialog empty;
  empty.dialog.GetGrid().SaveConfig(Path("none.xml").c_str());
  EXPECT_FALSE(FileExists(Path("none.xml").c_str()));
}

// The dialog as the seller sees it after a run: the mapping and the run's log.
TEST_F(CustomImportDialog, PictureAfterARun) {
  Watchdog dog;
  WriteCsv(Path("in.csv"), {{"宝贝名称", "宝贝价格", "商家编码", "备注"}, {"夏季连衣裙", "128", "A-1", "x"},
                            {"纯棉T恤", "59", "A-2", "y"}});
  ImportDialog import;
  ASSERT_EQ(1, import.Load(Path("in.csv")));
  import.AddMode(false, false);
  EXPECT_EQ(import.Run().size(), 4u);
  UiTestSavePng(import.dialog.m_hWnd, "custom_csv_import");
}

}  // namespace custom_import_dialog_test
