#pragma once
// What the automated services need of the application above them, reached through an
// interface the application implements and registers at start-up (tests register fakes):
// the database manager, the main frame's status panes, the user-interface font, the item-list
// frame, the upload task of planned list times, the marketplace service the services' cycles
// call and the item picker.

#include "foundation/GoodsNumIID.h"
#include "platform/base/Collections.h"
#include "platform/base/String.h"
#include "platform/base/WinTypes.h"

class CFont;
class CLocalDB;
class CTBService;
class CWnd;

class IAutoServicesHost {
 public:
  virtual ~IAutoServicesHost() = default;
  // The account's database manager; NULL before login.
  virtual CLocalDB* LocalDB() const = 0;
  // CMainFrame::SetPaneText: the text in the main frame's status pane of the id; any thread.
  virtual void SetPaneText(int paneId, const char* text) = 0;
  // The application's user-interface font ("宋体", 12 pixels); NULL when there is none.
  virtual CFont* UiFont() const = 0;
  // The item-list frame (CGoodsFrame), which reloads its views on 13111; NULL when none.
  virtual HWND GoodsFrameWnd() const = 0;
  // CTBService::StartTimedListingTask: the upload task that sends the items' planned list
  // times to the marketplace. The launcher's result; 0 when no service is there.
  virtual int StartTimedListingTask(const CArray<CGoodsNumIID>& items) = 0;
  // The application's marketplace service, which the services' cycles call synchronously on
  // their workers; NULL when there is none (every call of a cycle then counts as failed).
  virtual CTBService* Service() const { return nullptr; }
  // The item picker over the query (whole rows of table items), with the caption, owned by
  // the owner: 1 when the seller confirmed, the chosen items in `chosen`; 0 when there is no
  // picker.
  virtual int SelectGoods(CWnd* owner, const char* sql, const char* caption, CArray<CGoodsNumIID>& chosen) {
    (void)owner, (void)sql, (void)caption, (void)chosen;
    return 0;
  }
};

// Registration, done once by the application before the first service frame is made; NULL
// unregisters.
void SetAutoServicesHost(IAutoServicesHost* host);
IAutoServicesHost* GetAutoServicesHost();
