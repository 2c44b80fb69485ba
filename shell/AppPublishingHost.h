#pragma once
// The application's answers to the upload tasks (IPublishingHost): the seller's nick, the
// upload picture category, the databases, the service, the item list and the item detail
// window, and the picture-space category picker. The other option dialogs of the task kinds
// are not part of the program yet: they answer as cancelled.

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

  // The picture-space category of a task launch: dialog 259.
  BOOL SelectPictureCategory(CPictureCategoryChoice& choice) override;

 private:
  CMerchoraApp& m_app;
};

// Registers the application's host with the upload tasks (NULL: none).
void RegisterAppPublishingHost(CMerchoraApp* app);
