#pragma once
// The application's answers to the CSV exchange (ICsvExchangeHost): the database manager, the
// local item counter, the item picture files, the shop, the item page address, the exit flag,
// the item-list windows and the service's category schemas. The request to show the local items comes from the service
// worker; a small window of the user-interface thread carries it there.

#include "csvexchange/CsvExchangeHost.h"

class CMerchoraApp;

class CAppCsvExchangeHost : public ICsvExchangeHost {
 public:
  explicit CAppCsvExchangeHost(CMerchoraApp& app);
  ~CAppCsvExchangeHost() override;
  CLocalDB* LocalDB() const override;
  int NewLocalItemId() override;
  CString MakePicturePath(int itemState, const char* numIid) const override;
  CString MakePropPicturePath(int itemState, const char* numIid, int kind, const char* id) const override;
  CString ShopId() const override;
  CString SellerType() const override;
  CString ItemPagePrefix() const override;
  bool IsExiting() const override;
  HWND GoodsFrameWnd() const override;
  void ShowLocalGoods() override;
  bool IsLoggedIn() const override;
  int CheckCategory(const char* cid) override;
  int FetchCategorySchemaIfNeeded(const char* cid, const char* productId) override;

 private:
  static LRESULT RelayProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  CMerchoraApp& m_app;
  HWND m_relay = nullptr;  // belongs to the thread that registered the host
};

// Registers the application's host with the CSV exchange (NULL: none); call on the
// user-interface thread.
void RegisterAppCsvExchangeHost(CMerchoraApp* app);
