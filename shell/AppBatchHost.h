#pragma once
// The application's answers to batch editing (IBatchHost): the main window as the editors'
// owner, the interface font, the item detail window, the message pump, the prefixing of
// picture addresses in descriptions, the shop-category tree, the description-picture mover,
// and for the batch tools the main-picture task and the items' local picture files.

#include "batch/BatchHost.h"

class CMerchoraApp;

class CAppBatchHost : public IBatchHost {
 public:
  explicit CAppBatchHost(CMerchoraApp& app) : m_app(app) {}
  CWnd* GetMainWnd() const override;
  CFont* GetNormalFont() const override;
  void OpenGoodsDetailFrame(const char* title, const CGoodsInfo* item, CWnd* owner, int mode) override;
  int PumpWindowMessages(HWND window) override;
  int PrefixCdnImageUrls(const char* html, const char* prefix, CString& out) override;
  void LoadShopCatTree(CTreeCtrl* tree, HTREEITEM parent) override;
  CString GetCheckedTreeIds(CTreeCtrl* tree) override;
  int RunMovePcDesc(HWND owner, const char* categoryId, const char* desc, CString& out) override;
  int StartMainImageTask(int itemState, const CArray<CGoodsNumIID>& keys, int selector) override;
  CString MakePropPicturePath(int itemState, const char* numIid, int kind, const char* value) override;
  int StartUpdateFieldsTask(int itemState, const CArray<CGoodsNumIID>& keys, DWORD fieldMask) override;
  int StartUploadDescTask(int listKind, const CArray<CGoodsNumIID>& keys, int descFlag) override;
  CString PictureCategoryId() const override;
  int RunMovePcDescFitted(HWND owner, const char* categoryId, const char* desc, CString& out) override;
  int RunMoveWapDescFitted(HWND owner, const char* categoryId, const char* desc, CString& out) override;

 private:
  CMerchoraApp& m_app;
};

// Registers the application's host with batch editing (NULL: none).
void RegisterAppBatchHost(CMerchoraApp* app);
