#pragma once
// The application as the CSV exchange sees it, for the tests, the benchmark and the fuzz
// target: the store's database manager, a local item counter, the item picture paths under a
// data folder, a fixed shop, and the flags and windows a test sets.

#include <atomic>
#include <string>

#include "csvexchange/CsvExchangeHost.h"
#include "store/ItemPicturePath.h"

namespace csvtest {

class FakeCsvHost : public ICsvExchangeHost {
 public:
  CLocalDB* LocalDB() const override { return db; }
  int NewLocalItemId() override { return ++counter; }
  CString MakePicturePath(int itemState, const char* numIid) const override {
    return ItemMainPicturePath(dataDir.c_str(), itemState, numIid);
  }
  CString MakePropPicturePath(int itemState, const char* numIid, int kind, const char* id) const override {
    return ItemRowPicturePath(dataDir.c_str(), itemState, numIid, kind, id);
  }
  CString ShopId() const override { return "57300"; }
  CString SellerType() const override { return sellerType; }
  CString ItemPagePrefix() const override { return "https://item.example/item.htm?id="; }
  bool IsExiting() const override { return exiting; }
  HWND GoodsFrameWnd() const override { return goodsFrame; }
  void ShowLocalGoods() override { ++showLocal; }

  CLocalDB* db = nullptr;
  std::atomic<int> counter{1000};
  std::string dataDir;
  CString sellerType = "C";
  std::atomic<bool> exiting{false};
  HWND goodsFrame = nullptr;
  std::atomic<int> showLocal{0};
};

}  // namespace csvtest
