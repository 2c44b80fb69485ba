#pragma once
// What the shell commands (launchers, navigation panes, the table browser) reach of the
// running program: the main window, the marketplace service, the task pane, the databases,
// and the goods frame's item lists. The shop frame implements it and registers it when it is
// created; until then every question gets an empty answer and every request does nothing.

#include "platform/base/String.h"
#include "platform/base/WinTypes.h"

class CDownloadTaskFrame;
class CLocalDB;
class CMerchoraApp;
class CTBService;
class CWnd;

class IShellCommandHost {
 public:
  virtual ~IShellCommandHost() = default;
  // Owner of the commands' dialogs and progress windows (may be NULL).
  virtual CWnd* MainWindow() { return nullptr; }
  // The application object (its tree fillers and launchers).
  virtual CMerchoraApp* App() { return nullptr; }
  virtual CTBService* Service() { return nullptr; }
  virtual CDownloadTaskFrame* TaskPane() { return nullptr; }
  virtual CLocalDB* LocalDB() { return nullptr; }
  // 1 when the seller logged in with a live marketplace session.
  virtual int IsOnlineLogin() { return 0; }
  virtual CString SellerNick() { return CString(); }
  // [system] dbrowlimitnum of the settings file, as the application read it (its default
  // without an application).
  virtual int RowLimit();
  // The program file and the application's help and home addresses (settings).
  virtual CString ProgramFile();
  virtual CString HelpAddress() { return "http://www.merchora.net/bbs/"; }
  virtual CString HomeAddress() { return "http://www.merchora.net/"; }

  // ---- the goods frame (CShopManageFrame::ShowGoodsView, CGoodsReportCtrl::SetQuery) ----
  virtual void ShowGoodsView(int viewId, const char* title) {}
  // Stores the query of the report that shows the item state; its next reload runs it.
  virtual void SetGoodsQuery(int itemState, const char* sql) {}
  // Reloads the item list of the state when it is open.
  virtual void ReloadGoodsView(int itemState) {}
  virtual void ShowTaskPane() {}
};

// NULL unregisters; the commands then act on a host that answers nothing.
void SetShellCommandHost(IShellCommandHost* host);
IShellCommandHost& GetShellCommandHost();
