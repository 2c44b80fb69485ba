#pragma once
// The application's answers to the upload tasks (IPublishingHost): the seller's nick, the
// upload picture category, the databases, the service, the item list and the item detail
// window, the picture-space category picker and the option dialogs of the task kinds.

#include "publishing/PublishingHost.h"

class CMerchoraApp;

class CAppPublishingHost : public IPublishingHost {
 public:
  explicit CAppPublishingHost(CMerchoraApp& app) : m_app(app) {}
  CString SellerNick() const override;
  void SetPictureCategoryId(const char* id) override;
  CLocalDB* LocalDB() const override;
  CTBService* Service() const override;
  HWND GoodsFrameWnd() const override;
  void OpenGoodsDetailFrame(const char* title, CGoodsInfo* item, HWND owner, int mode) override;
  int RunMovePcDesc(HWND owner, const char* categoryId, const char* desc, CString& out,
                    const char* item) override;
  int RunMovePcDescFitted(HWND owner, const char* categoryId, const char* desc, CString& out,
                          const char* item) override;
  int RunMoveWapDescFitted(HWND owner, const char* categoryId, const char* desc, CString& out,
                           const char* item) override;
  CString MoverErrorText() const override;

  // The picture-space category of a task launch: dialog 259.
  BOOL SelectPictureCategory(CPictureCategoryChoice& choice) override;
  // The option dialogs of the task kinds: 1238, 1268, 277, 1266, 283 and 262.
  BOOL SelectUpdateFields(DWORD& fieldMask) override;
  BOOL SelectTemplateFields(CTemplateFieldsChoice& choice) override;
  BOOL InputSkuQuantity(CSkuQuantityChoice& choice) override;
  BOOL InputSkuQuantityPrice(CSkuQuantityPriceChoice& choice) override;
  BOOL SelectDeliveryTime(CDeliveryTimeChoice& choice) override;
  BOOL SelectUpdateGoodsParams(DWORD& optionMask) override;

 private:
  CMerchoraApp& m_app;
};

// Registers the application's host with the upload tasks (NULL: none).
void RegisterAppPublishingHost(CMerchoraApp* app);
