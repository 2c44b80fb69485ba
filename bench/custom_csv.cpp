// Figures of the custom CSV exchange, each against bare work on the same data measured in the
// same run:
//  1. importing 10,000 rows through the import dialog in add mode with the online filter on
//     商家编码 (50,000 listed items in the store; every tenth row names one of them), against a
//     bare parse of the bytes (UTF-16LE converted in one call, a quote-aware TAB split) with one
//     prepared insert per row (target: ratio at least 0.05);
//  2. exporting the added items with 20 fields through the export dialog, against a bare write
//     of the same cells read with one query (target: ratio at least 0.05).

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "bench/BenchQuick.h"
#include "bench/BenchTime.h"
#include "bench/CsvBenchSupport.h"
#include "csvexchange/CsvExchangeHost.h"
#include "csvexchange/ExportCSVDlg.h"
#include "csvexchange/ImportCSVDlg.h"
#include "csvexchange/tests/FakeCsvHost.h"
#include "foundation/TextList.h"
#include "platform/base/CodePage.h"
#include "platform/base/FileApi.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/UiApp.h"
#include "platform/ui/UiTesting.h"
#include "store/LocalDB.h"

namespace fs = std::filesystem;

namespace {

const int kRows = BenchSize(10000, 200);
const int kListed = BenchSize(50000, 500);
const int kExportFields[20] = {0, 1, 7, 9, 24, 26, 29, 31, 32, 37, 38, 39, 40, 41, 42, 51, 53, 55, 57, 58};

const char* const kHeader[] = {"宝贝名称", "宝贝类目", "宝贝价格", "宝贝数量", "宝贝描述", "宝贝属性", "销售属性组合",
                               "商家编码", "宝贝卖点", "商品条形码", "品牌", "用户输入ID串"};

// The file of kRows rows; every tenth names a listed item by its outer id.
void MakeFile(const std::string& path) {
  std::string description;
  while (description.size() < 1000) description += "<p>纯棉修身连衣裙，夏季新款，透气舒适。</p>";
  std::string text;
  for (const char* h : kHeader) text += std::string(h) + "\t";
  text += "\r\n";
  for (int r = 0; r < kRows; ++r) {
    std::string n = std::to_string(r);
    std::string outer = r % 10 == 0 ? "ON-" + std::to_string(r * 5) : "NEW-" + n;
    std::string cells[] = {"女装连衣裙 夏季新款 " + n, "50010850", "128.50", "15", "\"" + description + "\"",
                           "20000:29534;1627207:28320;", "128.50:5:A" + n + ":1627207:28320;130.00:6::1627207:28321;",
                           outer, "卖点" + n, "6901234" + n, "牌子", ",20000"};
    for (const std::string& c : cells) text += c + "\t";
    text += "\r\n";
  }
  WriteBytes(path, "\xFF\xFE" + Utf16Le(text));
}

void StoreListedItems(CLocalDB& db) {
  CSQLite3DBEx& user = db.UserDB();
  CDBLockGuard lock(user);
  user.CppSQLite3DB::ExecDML("begin transaction;");
  CppSQLite3Statement insert =
      user.CompileStatement("insert into items(num_iid,title,outer_id,item_state,edit_state) values(?,?,?,8192,0);");
  for (int i = 0; i < kListed; ++i) {
    insert.Bind(1, 500000 + i);
    insert.Bind(2, Base64EncodeString(("listed " + std::to_string(i)).c_str()).GetString());
    insert.Bind(3, ("ON-" + std::to_string(i)).c_str());
    insert.ExecDML();
    insert.Reset();
  }
  user.CppSQLite3DB::ExecDML("commit;");
}

// The bare import: the file read whole, one conversion, a quote-aware split into cells and
// one prepared insert per row.
size_t BareImport(const std::string& path, CLocalDB& db) {
  std::ifstream in(path, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  size_t units = bytes.size() / 2 - 1;
  std::string text(units * 2, '\0');
  int n = WideCharToMultiByte(CP_ACP, 0, reinterpret_cast<const WCHAR*>(bytes.data() + 2), int(units), text.data(),
                              int(text.size()), nullptr, nullptr);
  CSQLite3DBEx& user = db.UserDB();
  CDBLockGuard lock(user);
  user.CppSQLite3DB::ExecDML("create table if not exists bare_items(title, cid, price, num, description, props, "
                             "skus, outer_id, sell_point, barcode, brand, input_pids);");
  CppSQLite3Statement insert = user.CompileStatement("insert into bare_items values(?,?,?,?,?,?,?,?,?,?,?,?);");
  std::vector<std::string> cells;
  std::string cell;
  bool quoted = false, header = true;
  size_t rows = 0;
  for (int i = 0; i < n; ++i) {
    char c = text[size_t(i)];
    if (c == '"') { quoted = !quoted; continue; }
    if (quoted || (c != '\t' && c != '\r' && c != '\n')) { cell += c; continue; }
    if (c == '\t') { cells.push_back(cell); cell.clear(); continue; }
    if (c == '\n') {
      if (!header && cells.size() >= 12) {
        for (int k = 0; k < 12; ++k) insert.Bind(k + 1, cells[size_t(k)].c_str());
        insert.ExecDML();
        insert.Reset();
        ++rows;
      }
      header = false;
      cells.clear();
      cell.clear();
    }
  }
  return rows;
}

// The bare export: the same items' fields read with one query and written as cells.
size_t BareExport(const std::string& path, CLocalDB& db) {
  CppSQLite3Table t = db.UserGetTable(
      "select title,cid,price,num,desc,props,postage_id,modified,sku_prices,input_pids,input_str,outer_id,"
      "property_alias,num_iid,expandiid,pic_path,stuff_status from local_items;");
  std::ofstream out(path, std::ios::binary);
  out.write("\xFF\xFE", 2);
  std::string line;
  for (int r = 0; r < t.NumRows(); ++r) {
    t.SetRow(r);
    line.clear();
    for (int k = 0; k < 17; ++k) line += std::string("\"") + t.GetStringField(k, "") + "\"\t";
    line += "200\t243\t\"\"\t\r\n";
    std::string units = Utf16Le(line);
    out.write(units.data(), std::streamsize(units.size()));
  }
  return size_t(t.NumRows());
}

}  // namespace

int main() {
  UiTestInitialize();
  fs::path base = fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
  std::string dir = (base / ("bench_custom_csv_" + std::to_string(getpid()))).string() + "/";
  fs::remove_all(dir);
  fs::create_directories(dir + "seller");
  SetModuleFileNameOverride((dir + "merchora").c_str());
  MakeFile(dir + "in.csv");

  CLocalDB db;
  if (db.OpenSystemDB((dir + "tbsystem.db").c_str()) != 1 || db.OpenUserDB((dir + "user.db").c_str()) != 1) {
    printf("cannot open the databases in %s\n", dir.c_str());
    return 1;
  }
  StoreListedItems(db);
  csvtest::FakeCsvHost host;
  host.db = &db;
  host.dataDir = dir + "seller";
  host.counter = 100000;  // the added items are numbered from 100001
  SetCsvExchangeHost(&host);

  double start = BenchNow();
  size_t bareRows = BareImport(dir + "in.csv", db);
  double bareImport = BenchNow() - start;

  double import = 0;
  {
    CImportCSVDlg dialog;
    dialog.Create(IDD_IMPORTCSVDLG, nullptr);
    dialog.SetDlgItemText(IDC_IMPORTCSV_PATH, (dir + "in.csv").c_str());
    start = BenchNow();
    dialog.LoadCsvFile();
    dialog.CheckDlgButton(IDC_IMPORTCSV_FILTER_ONLINE, BST_CHECKED);
    dialog.SendDlgItemMessage(IDC_IMPORTCSV_ADD_KEY, CB_SETCURSEL, 2, 0);
    dialog.SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    UiPumpUntil([&] { return dialog.GetRunState() == 0; }, 3600000);
    import = BenchNow() - start;
    dialog.DestroyWindow();
  }
  int added = host.counter - 100000;

  CArray<CGoodsNumIID> items;
  for (int i = 1; i <= added; ++i) items.Add(CGoodsNumIID(LONGLONG(100000 + i)));
  double exportTime = 0;
  {
    CExportCSVDlg dialog;
    dialog.SetItems(items, 4);
    dialog.Create(IDD_EXPORTCSVDLG, nullptr);
    CExportCSVFieldReport& report = dialog.GetFieldReport();
    report.SetAllChecks(0);
    for (int id : kExportFields) report.RecordAt(id)->SetChecked(TRUE);
    dialog.SetDlgItemText(IDC_EXPORTCSV_PATH, (dir + "out.csv").c_str());
    // The export's closing box (where the file went) is answered at once.
    UiSetMessageBoxHook([](HWND, const CString&, const CString&, UINT) { return IDOK; });
    start = BenchNow();
    dialog.SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    UiPumpUntil([&] { return dialog.GetRunState() == 0; }, 3600000);
    exportTime = BenchNow() - start;
    UiSetMessageBoxHook(nullptr);
    dialog.DestroyWindow();
  }
  start = BenchNow();
  size_t bareWritten = BareExport(dir + "bare.csv", db);
  double bareExport = BenchNow() - start;

  printf("custom csv: %d rows, %d listed items, %zu rows inserted bare, %d items added, %zu rows written bare\n",
         kRows, kListed, bareRows, added, bareWritten);
  printf("import (add, online filter on outer id) %.3f s, bare parse and insert %.3f s, target 0.05, "
         "ratio %.3f (bare / ours)\n",
         import, bareImport, bareImport / import);
  printf("export of 20 fields %.3f s, bare write %.3f s, target 0.05, ratio %.3f (bare / ours)\n", exportTime,
         bareExport, bareExport / exportTime);
  SetCsvExchangeHost(nullptr);
  db.CloseUserDB();
  db.CloseSystemDB();
  SetModuleFileNameOverride(nullptr);
  fs::remove_all(dir);
  return 0;
}
