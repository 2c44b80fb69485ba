#pragma once
// What the CSV exchange needs of the application above it, reached through an interface the
// application implements and registers at start-up (tests register fakes): the database
// manager, the local item counter, the item picture files, the seller's shop, the item page
// address, the exit flag, the item-list windows and the categories' publishing schemas.

#include "platform/base/String.h"
#include "platform/base/WinTypes.h"

class CLocalDB;

class ICsvExchangeHost {
 public:
  virtual ~ICsvExchangeHost() = default;
  // The account's database manager; NULL before login.
  virtual CLocalDB* LocalDB() const = 0;
  // CMerchoraApp::NewLocalItemId: the number of a new local item (interlocked increment).
  virtual int NewLocalItemId() = 0;
  // CMerchoraApp::MakePicturePathByNumIid: the main picture of an item of the state.
  virtual CString MakePicturePath(int itemState, const char* numIid) const = 0;
  // CMerchoraApp::MakePropPicturePath: kind 1 a property picture, else a row of the item's
  // picture list (the main picture for id 0). Empty for a number or id that is not all digits.
  virtual CString MakePropPicturePath(int itemState, const char* numIid, int kind, const char* id) const = 0;
  // The logged-in seller's shop id and seller type ("C..." an ordinary shop, else Tmall).
  virtual CString ShopId() const = 0;
  virtual CString SellerType() const = 0;
  // The item page address up to and including "id=": the item's number follows.
  virtual CString ItemPagePrefix() const = 0;
  // The application's exit flag.
  virtual bool IsExiting() const = 0;
  // The item-list frame (receives 0x3337); NULL when there is none.
  virtual HWND GoodsFrameWnd() const = 0;
  // CShopManageFrame::ShowLocalGoods, carried out on the user-interface thread (posted).
  virtual void ShowLocalGoods() = 0;
  // Whether a marketplace login has been completed in this run.
  virtual bool IsLoggedIn() const = 0;
  // CPropsAndPropValuesManageOfUsed::CheckCategory: 1 when the category needs no fetch now,
  // 0 when its publishing schema is to be fetched.
  virtual int CheckCategory(const char* cid) = 0;
  // CTBService::FetchCategorySchemaIfNeeded without a notify context (it runs on its own).
  virtual int FetchCategorySchemaIfNeeded(const char* cid, const char* productId) = 0;
};

// Registration, done once by the application before the first job; NULL unregisters.
void SetCsvExchangeHost(ICsvExchangeHost* host);
ICsvExchangeHost* GetCsvExchangeHost();
