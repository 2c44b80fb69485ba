// What the CSV benchmarks share: the application as they see it (picture paths in a data
// folder, a counter of new local items from a first number, the database manager when one is
// given, no windows and no marketplace) and the writing of their files.
#pragma once

#include <fstream>
#include <string>
#include <vector>

#include "csvexchange/CsvExchangeHost.h"
#include "platform/base/CodePage.h"
#include "store/ItemPicturePath.h"

inline void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
}

// GBK text as UTF-16LE bytes (no byte-order mark).
inline std::string Utf16Le(const std::string& gbk) {
  std::vector<WCHAR> units(gbk.size() + 1);
  int n = MultiByteToWideChar(CP_ACP, 0, gbk.data(), int(gbk.size()), units.data(), int(units.size()));
  return std::string(reinterpret_cast<const char*>(units.data()), size_t(n) * 2);
}

class CsvBenchHost : public ICsvExchangeHost {
 public:
  explicit CsvBenchHost(std::string dataDir, CLocalDB* db = nullptr, int counter = 0)
      : m_dataDir(std::move(dataDir)), m_db(db), m_counter(counter) {}
  CLocalDB* LocalDB() const override { return m_db; }
  int NewLocalItemId() override { return ++m_counter; }
  CString MakePicturePath(int state, const char* numIid) const override {
    return ItemMainPicturePath(m_dataDir.c_str(), state, numIid);
  }
  CString MakePropPicturePath(int state, const char* numIid, int kind, const char* id) const override {
    return ItemRowPicturePath(m_dataDir.c_str(), state, numIid, kind, id);
  }
  CString ShopId() const override { return "57300"; }
  CString SellerType() const override { return "C"; }
  CString ItemPagePrefix() const override { return "https://item.example/item.htm?id="; }
  bool IsExiting() const override { return false; }
  HWND GoodsFrameWnd() const override { return nullptr; }
  void ShowLocalGoods() override {}
  bool IsLoggedIn() const override { return false; }
  int CheckCategory(const char*) override { return 1; }
  int FetchCategorySchemaIfNeeded(const char*, const char*) override { return 0; }
  int Counter() const { return m_counter; }

 private:
  std::string m_dataDir;
  CLocalDB* m_db;
  int m_counter;
};
