#pragma once
// The application as the picture jobs and tools see it in tests: a service of the test's, the
// default picture category, a plain wait, a local item counter and the seller's shop.

#include "pictures/PicturesHost.h"
#include "platform/kernel/Kernel.h"

namespace picture_test_host {

class FakePicturesHost : public IPicturesHost {
 public:
  CTBService* Service() override { return service; }
  CString PictureCategoryId() const override { return "0"; }
  int WaitWithMessageLoop(HANDLE object, DWORD timeoutMs) override {
    return WaitForSingleObject(object, timeoutMs) == WAIT_OBJECT_0 ? 1 : 0;
  }
  int NewLocalItemId() override { return ++localItemId; }
  CString ShopId() const override { return shopId; }
  CString SellerType() const override { return sellerType; }
  CString ItemPagePrefix() const override { return itemPagePrefix; }
  CTBService* service = nullptr;
  int localItemId = 0;
  CString shopId = "6601", sellerType = "C", itemPagePrefix = "https://item.fake.example/item.htm?id=";
};

}  // namespace picture_test_host
