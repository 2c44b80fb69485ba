// The item lists' application as one without a shop: every member the lists require answers
// empty, so a test's host plays only what its test needs.
#pragma once

#include "itemlists/ItemListsHost.h"

class NeutralListsHost : public IItemListsHost {
 public:
  int NewLocalItemId() override { return 0; }
  CString MakePicturePathByNumIid(int, const CGoodsNumIID&) const override { return CString(); }
  void CopyItemPictures(const char*, int, const char*, int) override {}
  void CopyItemPropPictures(const char*, int, const char*, int) override {}
  CString ListsShopId() const override { return CString(); }
  CString ListsSellerType() const override { return CString(); }
  CString ItemPageBase() const override { return CString(); }
  CString EditPageBase() const override { return CString(); }
  int OpenWebPage(const char*) override { return 0; }
  BOOL PutTextOnClipboard(HWND, const char*) override { return FALSE; }
  void OpenDescPictureMover(CGoodsNumIID, int, CWnd*) override {}
  HWND ShopFrameWnd() const override { return nullptr; }
};
