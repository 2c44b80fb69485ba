#pragma once
// The application as the picture jobs and tools see it in tests: a service of the test's, the
// default picture category and a plain wait.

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
  CTBService* service = nullptr;
};

}  // namespace picture_test_host
