#pragma once
// The application's answers to the automated services (IAutoServicesHost): the database
// manager, the main frame's status panes, the interface font, the item-list frame, the
// upload task of planned list times, the marketplace service and the item picker; and the
// item lists' two list-time commands.

#include "autoservices/AutoServicesHost.h"

class CMerchoraApp;
class CWnd;

class CAppAutoServicesHost : public IAutoServicesHost {
 public:
  explicit CAppAutoServicesHost(CMerchoraApp& app) : m_app(app) {}
  CLocalDB* LocalDB() const override;
  void SetPaneText(int paneId, const char* text) override;
  CFont* UiFont() const override;
  HWND GoodsFrameWnd() const override;
  int StartTimedListingTask(const CArray<CGoodsNumIID>& items) override;
  CTBService* Service() const override;
  int SelectGoods(CWnd* owner, const char* sql, const char* caption, CArray<CGoodsNumIID>& chosen) override;

 private:
  CMerchoraApp& m_app;
};

// Registers the application's host with the automated services (NULL: none).
void RegisterAppAutoServicesHost(CMerchoraApp* app);

// Commands 32017 (the checked items' list times, in their view's records) and 32033 (tasks
// of the even list-time service for on-sale items): the list-time dialog over the keys,
// modal; its result, 0 for another command.
int RunListTimeCommand(UINT command, int view, const CArray<CGoodsNumIID>& keys, CWnd* owner);
