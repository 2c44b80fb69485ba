// Fuzz target: any bytes as a seller's own CSV file for the custom import, and as the two
// configuration files of the custom export and import. The import loads the file, maps each
// header cell named as a field to that field (any other column to a field chosen by its
// position and the input's length) and runs in the mode, filters and key field the length
// picks, over a scratch account with a few listed and local items to match and a picture
// folder beside the file, which holds the same bytes as the list of cells an export left
// empty (EmptiedCells.h), read by a modify; downloads never leave the machine: an address gets a small picture
// or fails, by its length. After each run no temporary file is left, the SKU lists of
// every cell hold one entry per SKU, and every item's extended fields read; and NULs put
// anywhere in the file, in GBK, UTF-16LE or UTF-8, change no row or cell the reader hands the
// import (NulPlacement.h). The databases and the account's picture folders are made anew every
// few hundred inputs.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "csvexchange/CustomCsvCells.h"
#include "csvexchange/EmptiedCells.h"
#include "csvexchange/ExportCSVFieldReport.h"
#include "csvexchange/ImportCSVDlg.h"
#include "csvexchange/ImportCSVFieldGrid.h"
#include "csvexchange/fuzz/NulPlacement.h"
#include "csvexchange/tests/FakeCsvHost.h"
#include "foundation/FileUtil.h"
#include "foundation/fuzz/FuzzScratch.h"
#include "platform/ui/MessageBox.h"
#include "store/GoodsInfo.h"
#include "store/LocalDB.h"
#include "store/tests/ParsedExtendedFields.h"

namespace {

const char kListedIid[] = "0123456789abcdef0123456789abcdef";

void WriteFuzzFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc).write(bytes.data(), std::streamsize(bytes.size()));
}

// A picture by its first bytes, 2 KB long (the package folder takes files from 1 KB on).
std::string FuzzPicture() {
  std::string bytes = "\xFF\xD8\xFF\xE0";
  while (bytes.size() < 2048) bytes.push_back(char(bytes.size() * 31));
  return bytes;
}

bool FolderIsEmpty(const std::string& folder) {
  std::error_code ignored;
  return std::filesystem::is_empty(folder, ignored);
}

// The scratch account: its databases with items to match, the seller's data folder, a
// temporary folder and the picture folder of the CSV file; kept for the program's life.
struct CustomAccount {
  static constexpr int kFreshAfter = 300;
  std::string dir = FuzzScratchFolder();
  std::string csv = dir + "custom.csv";
  std::string temporary = dir + "tmp";
  CLocalDB db;
  csvtest::FakeCsvHost host;
  int uses = 0;

  CustomAccount() {
    mkdir(temporary.c_str(), 0700);
    setenv("TMPDIR", temporary.c_str(), 1);
    mkdir((dir + "custom").c_str(), 0700);
    WriteFuzzFile(dir + "custom/a.jpg", FuzzPicture());
    WriteFuzzFile(dir + "notes.txt", std::string(2048, 'n'));
    host.dataDir = dir + "seller";
    host.db = &db;
    host.loggedIn = true;
    SetCsvExchangeHost(&host);
    UiSetMessageBoxHook([](HWND, const CString&, const CString&, UINT) { return IDOK; });
    Open();
  }
  void Open() {
    mkdir(host.dataDir.c_str(), 0700);
    if (db.OpenSystemDB((dir + "tbsystem.db").c_str()) != 1 || db.OpenUserDB((dir + "user.db").c_str()) != 1) abort();
    for (int state : {8192, 1}) {
      CGoodsInfo g;
      g.num_iid = CGoodsNumIID(LONGLONG(state == 1 ? 6001 : 5001));
      g.item_state = state;
      g.title = state == 1 ? "local" : "listed";
      g.outer_id = state == 1 ? "LO-1" : "ON-1";
      db.UserExecDML(db.InsertItem(&g));
    }
    db.UserExecDML(CString("update items set iid='") + kListedIid + "' where num_iid=5001;");
  }
  void Next() {
    if (++uses % kFreshAfter) return;
    db.CloseUserDB();
    db.CloseSystemDB();
    unlink((dir + "tbsystem.db").c_str());
    unlink((dir + "user.db").c_str());
    std::error_code ignored;
    std::filesystem::remove_all(host.dataDir, ignored);
    Open();
  }
};

// The import dialog without its window: the run's settings set as the controls would set
// them, and downloads answered here.
class CustomCsvFuzzImport : public CImportCSVDlg {
 public:
  explicit CustomCsvFuzzImport(CustomAccount& account) : m_account(account) {}

  void Run(size_t choice) {
    Clear();
    if (!Load(m_account.csv.c_str())) return;
    MapHeader(choice);
    m_strCsvPath = m_account.csv.c_str();
    m_nMode = choice % 2 ? 1 : 2;
    m_nKeyField = int(choice / 2 % 3) + 1;
    m_bOnlineFilter = (choice / 6) % 2;
    m_bLocalFilter = (choice / 12) % 2;
    m_bModifyLocal = (choice / 24) % 2;
    ImportFile();
  }

  CString DownloadPictureToTemp(LPCSTR address) override {
    if (strlen(address) % 2) return CString();
    char path[MAX_PATH] = {};
    std::string temporary = m_account.temporary + "/download" + std::to_string(++m_downloads) + ".tmp";
    snprintf(path, sizeof path, "%s", temporary.c_str());
    WriteFuzzFile(path, FuzzPicture());
    return path;
  }

 private:
  // The header row as the dialog finds it; a cell named as a field maps to it, any other
  // column to a field picked by its position.
  void MapHeader(size_t choice) {
    m_mapping.clear();
    for (size_t r = 0; r < m_rows.size(); ++r) {
      const Row row = m_rows[r];
      if (!row.empty() && (row[0] == "version 1.00" || row[0] == "title")) continue;
      for (size_t i = 0; i < row.size() && i < 64; ++i) {
        int field = FindImportField(row[i]);
        m_mapping.push_back(field >= 0 ? field : int((i * 7 + choice) % kImportFieldCount));
      }
      break;
    }
  }

  CustomAccount& m_account;
  int m_downloads = 0;
};

// The SKU lists of a cell: no more entries than the cell has ends, a quantity for each, and
// a price spread over every entry.
void CheckSkuLists(const std::string& cell) {
  CCustomSkuLists lists = ParseCustomSkuCell(cell);
  size_t ends = size_t(std::count(cell.begin(), cell.end(), ';')) + 1;
  if (lists.count < 0 || size_t(lists.count) > ends) abort();
  if ((lists.count == 0) != lists.quantities.empty()) abort();
  if (lists.count > 0 &&
      SpreadOverSkuEntries(lists.quantities, "9").size() != 2 * size_t(CountSkuEntries(lists.quantities)))
    abort();
}

// The bytes as the two configuration files: nothing they hold may name a field outside the
// tables.
void LoadConfigurations(const std::string& path) {
  CImportCSVFieldGrid grid;
  grid.ResetItems();
  for (int i = 0; i < kImportFieldCount; ++i) grid.AddColumnItem(i, ImportFieldName(i));
  grid.LoadConfig(path.c_str());
  for (int i = 0; i < grid.GetColumnItemCount(); ++i)
    if (grid.GetColumnItem(i)->GetFieldIndex() < 0 || grid.GetColumnItem(i)->GetFieldIndex() >= kImportFieldCount) abort();
  CExportCSVFieldReport report;
  report.LoadFieldConfig(path.c_str());
  for (int i = 0; i < report.GetRecords()->GetCount(); ++i)
    if (report.RecordAt(i)->GetGoodsId() < 0 || report.RecordAt(i)->GetGoodsId() >= kExportFieldCount) abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static CustomAccount& account = *new CustomAccount;
  std::string bytes(reinterpret_cast<const char*>(data), size);
  WriteFuzzFile(account.csv, bytes);
  // Through the platform's files, as the import names it (a GBK name).
  WriteFileData(bytes.data(), DWORD(bytes.size()), (account.dir + "custom/" + CEmptiedCells::kFileName).c_str(), FALSE);
  {
    CustomCsvFuzzImport import(account);
    import.Run(size);
    for (size_t r = 0; r < import.m_rows.size(); ++r) {
      const CSVFile::Row row = import.m_rows[r];
      for (size_t i = 0; i < row.size() && i < 64; ++i) CheckSkuLists(row[i].GetString());
    }
  }
  // Downloads and other temporary files go when their row is done.
  if (!FolderIsEmpty(account.temporary)) abort();
  if (!storetest::StoredBlocksRead(account.db, "select expandiid from local_items union all select expandiid from items;"))
    abort();
  LoadConfigurations(account.csv);
  nul_placement::CheckNulsChangeNothing(bytes, account.dir);
  account.Next();
  return 0;
}
