// Fuzz target: any bytes as a seller's CSV file. The reader loads them in whatever encoding
// they show and hands out every row and cell; NULs change nothing (the rows and cells are
// those of the text without them, wherever NULs are put, in GBK, UTF-16LE and UTF-8:
// NulPlacement.h); a UTF-8 conversion in
// chunks gives exactly what converting the whole text at once gives; a SKU cell that reads as
// whole SKUs writes back as the same SKUs; and the package import runs over them (in both
// modes, by the input's length) on a scratch account's databases, which are made anew every
// few hundred inputs. The items it adds keep extended fields that read, and export again as
// one row each, as wide as the header.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "csvexchange/CSVFile.h"
#include "csvexchange/CsvExchangeDB.h"
#include "csvexchange/CsvExchangeHost.h"
#include "csvexchange/CsvPackageFormat.h"
#include "csvexchange/fuzz/NulPlacement.h"
#include "csvexchange/tests/FakeCsvHost.h"
#include "foundation/fuzz/FuzzScratch.h"
#include "platform/base/CodePage.h"
#include "platform/ui/MessageBox.h"
#include "store/GoodsInfo.h"
#include "store/LocalDB.h"
#include "store/tests/ParsedExtendedFields.h"

namespace {

// The scratch account: a folder, its databases and the host, made once and kept for the
// program's life; the databases are made anew every kFreshAfter inputs so they stay small.
struct Account {
  static constexpr int kFreshAfter = 300;
  std::string dir = FuzzScratchFolder();
  CLocalDB db;
  csvtest::FakeCsvHost host;
  int uses = 0;

  Account() {
    mkdir((dir + "seller").c_str(), 0700);
    host.dataDir = dir + "seller";
    host.db = &db;
    SetCsvExchangeHost(&host);
    UiSetMessageBoxHook([](HWND, const CString&, const CString&, UINT) { return IDOK; });
    Open();
  }
  void Open() {
    if (db.OpenSystemDB((dir + "tbsystem.db").c_str()) != 1 || db.OpenUserDB((dir + "user.db").c_str()) != 1) abort();
  }
  void Next() {
    if (++uses % kFreshAfter) return;
    db.CloseUserDB();
    db.CloseSystemDB();
    unlink((dir + "tbsystem.db").c_str());
    unlink((dir + "user.db").c_str());
    Open();
  }
};

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The text from `from` on (its NULs left out) converted from UTF-8 at once.
std::string WholeConversion(const std::string& withNuls, size_t from) {
  std::string bytes;
  for (char c : withNuls)
    if (c != '\0') bytes += c;
  if (from >= bytes.size()) return std::string();
  int count = int(bytes.size() - from);
  std::vector<WCHAR> units(size_t(count) + 1);
  int n = MultiByteToWideChar(CP_UTF8, 0, bytes.data() + from, count, units.data(), int(units.size()));
  std::string out(size_t(n > 0 ? n : 0) * 2 + 1, '\0');
  int m = n > 0 ? WideCharToMultiByte(CP_ACP, 0, units.data(), n, out.data(), int(out.size()), nullptr, nullptr) : 0;
  out.resize(size_t(m > 0 ? m : 0));
  return out;
}

void CheckChunkedConversion(const std::string& path, const std::string& bytes, const std::string& target) {
  for (int bom = 0; bom <= 1; ++bom) {
    if (bytes.size() - size_t(std::count(bytes.begin(), bytes.end(), '\0')) <= size_t(bom * 3)) continue;
    unlink(target.c_str());
    if (!CSVFile::ConvertUtf8ToAnsi(path.c_str(), target.c_str(), bom)) abort();
    if (ReadAll(target) != WholeConversion(bytes, size_t(bom * 3))) abort();
  }
}

bool SameSkus(const CGoodsInfo& a, const CGoodsInfo& b) {
  return a.sku_num == b.sku_num && a.sku_prices == b.sku_prices && a.sku_quantities == b.sku_quantities &&
         a.sku_outer_ids == b.sku_outer_ids && a.sku_properties == b.sku_properties;
}

void CheckSkuCell(const CString& cell) {
  CGoodsInfo read;
  if (!ParseSkuCell(cell, read)) {
    if (read.sku_num != 0) abort();  // a refused cell sets no SKU
    return;
  }
  CGoodsInfo again;
  if (!ParseSkuCell(BuildSkuCell(read), again) || !SameSkus(read, again)) abort();
  CString dropped;
  bool unreadable = false;
  CString exported = SkuCellForExport(read, &dropped, &unreadable);
  CGoodsInfo back;
  if (!ParseSkuCell(exported, back) || (!unreadable && back.sku_num != read.sku_num)) abort();
}

void WalkRows(const CSVFile& csv) {
  for (size_t r = 0; r < csv.m_rows.size() && r < 4000; ++r) {
    CSVFile::Row row = csv.m_rows[r];
    size_t n = row.size();
    if (n == 0 || !row.HasCells(n) || row.HasCells(n + 1)) abort();
    for (size_t i = 0; i < n && i < 100; ++i) CheckSkuCell(row[i]);
    if (!row[n].IsEmpty()) abort();
  }
}

// The items the import added (numbers above `before`) exported again: one row per item, each
// as wide as the header, whatever their values hold.
void CheckExportKeepsRows(Account& account, CCsvExchangeDB& exchange, int before) {
  CString sql;
  sql.Format("select num_iid from local_items where item_state=4 and cast(num_iid as integer)>%d;", before);
  CppSQLite3Table t = account.db.UserGetTable(sql);
  CArray<CGoodsNumIID> items;
  for (int r = 0; r < t.NumRows(); ++r) {
    t.SetRow(r);
    items.Add(CGoodsNumIID(LONGLONG(t.GetIntField(0, 0))));
  }
  if (items.IsEmpty()) return;
  sql.Replace("select num_iid", "select expandiid");
  if (!storetest::StoredBlocksRead(account.db, sql)) abort();
  const std::string path = account.dir + "again.csv";
  if (!exchange.ExportCsvPackage(4, items, path.c_str(), nullptr, nullptr)) abort();
  CSVFile csv;
  if (!csv.FindHeaderRow(path.c_str()) || csv.m_nHeaderRow != 2) abort();
  if (csv.m_rows.size() != size_t(3 + items.GetSize())) abort();
  for (size_t r = 3; r < csv.m_rows.size(); ++r)
    if (csv.DiffersFromHeader(csv.m_rows[r])) abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Account& account = *new Account;
  const std::string path = account.dir + "package.csv";
  std::string bytes(reinterpret_cast<const char*>(data), size);
  std::ofstream(path, std::ios::binary | std::ios::trunc).write(bytes.data(), std::streamsize(size));

  CSVFile csv;
  if (csv.Load(path.c_str())) WalkRows(csv);
  nul_placement::CheckNulsChangeNothing(bytes, account.dir);
  CheckChunkedConversion(path, bytes, account.dir + "converted.txt");

  CCsvExchangeDB exchange(account.db, account.host);
  int before = account.host.counter;
  exchange.ImportCsvPackage(path.c_str(), int(size % 2), nullptr, nullptr);
  CheckExportKeepsRows(account, exchange, before);
  account.Next();
  return 0;
}
