// Figures of the seller CSV package, each against a bare parse of the same bytes measured in
// the same run (the bytes converted from UTF-16LE to GBK in memory in one call and split by a
// minimal quote-aware TAB splitter):
//  1. importing 20,000 realistic rows (Chinese title, ~3 KB description, two SKUs, one main
//     picture of a few KB) as new local items (target: ratio at least 0.05);
//  2. exporting those items to a package with their pictures (target: ratio at least 0.05);
//  3. the memory the import takes at its peak against the package's file size (target: at
//     most 3), and the same for a CSV file of 64 MB of two-byte cells read by the reader.

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "bench/BenchQuick.h"
#include "bench/BenchTime.h"
#include "bench/CsvBenchSupport.h"
#include "csvexchange/CSVFile.h"
#include "csvexchange/CsvExchangeDB.h"
#include "csvexchange/CsvExchangeHost.h"
#include "csvexchange/CsvPackageFormat.h"
#include "csvexchange/tests/FakeCsvHost.h"
#include "foundation/TextList.h"
#include "platform/base/CodePage.h"
#include "store/LocalDB.h"

namespace fs = std::filesystem;

namespace {

const int kRows = BenchSize(20000, 200);

// A picture of a few KB that differs per row.
std::string Picture(int row) {
  std::string bytes = "\xFF\xD8\xFF\xE0";
  for (int i = 0; i < 3000; ++i) bytes.push_back(char((i * 131 + row * 17) & 0xFF));
  return bytes + "\xFF\xD9";
}

// The package of kRows rows and its picture folder.
void MakePackage(const std::string& csv, const std::string& folder) {
  fs::create_directories(folder);
  std::string description;
  while (description.size() < 3000) description += "<p>纯棉修身连衣裙，夏季新款，透气舒适，\"热卖\"款式。</p>";
  std::string text = std::string("version 1.00\r\n") + kPackageKeyRow + kPackageLabelRow;
  for (int r = 0; r < kRows; ++r) {
    std::string picture = Picture(r);
    std::string md5 = GetMD5String(CString(std::to_string(r).c_str())).GetString();
    WriteBytes(folder + md5 + ".tbi", picture);
    std::vector<std::string> cells(kPackageColumnCount);
    cells[kColTitle] = "\"女装连衣裙 夏季新款 " + std::to_string(r) + "\"";
    cells[kColCid] = "\"50010850\t\"";
    cells[kColPrice] = "128.50";
    cells[kColNum] = "15";
    cells[kColDesc] = "\"" + description + "\"";
    cells[kColProps] = "\"20000:29534;1627207:28320;\"";
    cells[kColPicture] = "\"" + md5 + ":1:0:|;\"";
    cells[kColSkuProps] = "\"128.50:5:A" + std::to_string(r) + ":1627207:28320;20509:28314;130.00:6::1627207:28321;20509:28315;\"";
    cells[kColOuterId] = "\"OUT" + std::to_string(r) + "\t\"";
    cells[kColShopId] = "\"77\"";
    for (const std::string& cell : cells) text += cell + "\t";
    text += "\r\n";
  }
  WriteBytes(csv, "\xFF\xFE" + Utf16Le(text));
}

// The bare parse: the file read whole, one conversion of it, then a quote-aware TAB split.
size_t BareParse(const std::string& path) {
  FILE* file = fopen(path.c_str(), "rb");
  if (!file) return 0;
  fseek(file, 0, SEEK_END);
  size_t size = size_t(ftell(file));
  fseek(file, 0, SEEK_SET);
  std::unique_ptr<char[]> bytes(new char[size]);
  size_t got = fread(bytes.get(), 1, size, file);
  fclose(file);
  size_t units = got / 2 - 1;
  std::unique_ptr<char[]> text(new char[units * 2]);
  int n = WideCharToMultiByte(CP_ACP, 0, reinterpret_cast<const WCHAR*>(bytes.get() + 2), int(units), text.get(),
                              int(units * 2), nullptr, nullptr);
  size_t cells = 0;
  bool quoted = false;
  for (int i = 0; i < n; ++i) {
    char c = text[size_t(i)];
    if (c == '"') quoted = !quoted;
    else if (!quoted && (c == '\t' || c == '\n')) ++cells;
  }
  return cells;
}

// The resident memory now and at its peak since the last reset, in bytes (Linux keeps the
// peak in VmHWM; writing 5 to clear_refs starts it anew).
size_t StatusBytes(const char* field) {
  FILE* f = fopen("/proc/self/status", "r");
  if (!f) return 0;
  char line[256];
  size_t kb = 0;
  while (fgets(line, sizeof line, f))
    if (strncmp(line, field, strlen(field)) == 0) kb = size_t(strtoull(line + strlen(field), nullptr, 10));
  fclose(f);
  return kb * 1024;
}
void ResetPeak() {
  if (FILE* f = fopen("/proc/self/clear_refs", "w")) {
    fputs("5", f);
    fclose(f);
  }
}

// The growth of the resident memory at its peak while run() runs.
template <class F>
size_t PeakGrowth(F run) {
  ResetPeak();
  size_t before = StatusBytes("VmRSS:");
  run();
  size_t peak = StatusBytes("VmHWM:");
  return peak > before ? peak - before : 0;
}

double Megabytes(size_t bytes) { return double(bytes) / (1024.0 * 1024.0); }

}  // namespace

int main() {
  fs::path base = fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
  std::string dir = (base / ("bench_csv_" + std::to_string(getpid()))).string() + "/";
  fs::remove_all(dir);
  fs::create_directories(dir + "seller");
  MakePackage(dir + "in.csv", dir + "in/");

  CLocalDB db;
  if (db.OpenSystemDB((dir + "tbsystem.db").c_str()) != 1 || db.OpenUserDB((dir + "user.db").c_str()) != 1) {
    printf("cannot open the databases in %s\n", dir.c_str());
    return 1;
  }
  csvtest::FakeCsvHost host;
  host.dataDir = dir + "seller";
  host.counter = 0;  // the items are numbered 1 to kRows
  SetCsvExchangeHost(&host);
  CCsvExchangeDB exchange(db, host);

  double start = BenchNow();
  size_t bareCells = BareParse(dir + "in.csv");
  double bareImport = BenchNow() - start;
  start = BenchNow();
  size_t importPeak = PeakGrowth([&] { exchange.ImportCsvPackage((dir + "in.csv").c_str(), 1, nullptr, nullptr); });
  double import = BenchNow() - start;
  size_t packageBytes = size_t(fs::file_size(dir + "in.csv"));
  int stored = 0;
  CppSQLite3Table t = db.UserGetTable("select count(*) from local_items;");
  if (t.NumRows() > 0) stored = t.GetIntField(0, 0);

  CArray<CGoodsNumIID> items;
  for (int i = 1; i <= kRows; ++i) items.Add(CGoodsNumIID(i));
  start = BenchNow();
  exchange.ExportCsvPackage(4, items, (dir + "out.csv").c_str(), nullptr, nullptr);
  double exportTime = BenchNow() - start;
  start = BenchNow();
  size_t exportCells = BareParse(dir + "out.csv");
  double bareExport = BenchNow() - start;

  printf("package: %d rows, %zu cells read bare, %d items stored, %zu cells written\n", kRows, bareCells, stored,
         exportCells);
  printf("import (add as new) %.3f s, bare parse %.3f s, target 0.05, ratio %.3f (bare / ours)\n", import,
         bareImport, bareImport / import);
  printf("export with pictures %.3f s, bare parse %.3f s, target 0.05, ratio %.3f (bare / ours)\n", exportTime,
         bareExport, bareExport / exportTime);
  printf("import memory: package %.1f MB, peak %.1f MB above the start, target at most 3, ratio %.3f (peak / file)\n",
         Megabytes(packageBytes), Megabytes(importPeak), double(importPeak) / double(packageBytes));

  // A file of two-byte cells: the most cells a file of its size can hold.
  const size_t tinyBytes = size_t(64) << 20;
  {
    std::string tiny = "a,b\n";
    tiny.reserve(tinyBytes + 4);
    while (tiny.size() < tinyBytes) tiny += "1,";
    WriteBytes(dir + "tiny.csv", tiny);
  }
  size_t tinyRows = 0;
  size_t tinyPeak = PeakGrowth([&] {
    CSVFile csv;
    csv.FindHeaderRow((dir + "tiny.csv").c_str());
    tinyRows = csv.m_rows.size();
  });
  printf("reader memory: %zu rows of two-byte cells in %.1f MB, peak %.1f MB, target at most 3, ratio %.3f (peak / file)\n",
         tinyRows, Megabytes(tinyBytes), Megabytes(tinyPeak), double(tinyPeak) / double(tinyBytes));
  SetCsvExchangeHost(nullptr);
  db.CloseUserDB();
  db.CloseSystemDB();
  fs::remove_all(dir);
  return 0;
}
