#pragma once
// The shell commands' host as the shop frame answers it: the application's main window,
// service and databases, the frame's task pane and goods frame.

#include "shell/ShellCommandHost.h"

class CShopManageFrame;

class CShopCommandHost : public IShellCommandHost {
 public:
  void Attach(CShopManageFrame* frame, CMerchoraApp* app) {
    m_frame = frame;
    m_app = app;
  }
  CWnd* MainWindow() override;
  CMerchoraApp* App() override { return m_app; }
  CTBService* Service() override;
  CDownloadTaskFrame* TaskPane() override;
  CLocalDB* LocalDB() override;
  int IsOnlineLogin() override;
  CString SellerNick() override;
  CString HelpAddress() override;
  CString HomeAddress() override;
  void ShowGoodsView(int viewId, const char* title) override;
  void SetGoodsQuery(int itemState, const char* sql) override;
  void ReloadGoodsView(int itemState) override;
  void ShowTaskPane() override;

 private:
  CShopManageFrame* m_frame = nullptr;
  CMerchoraApp* m_app = nullptr;
};
