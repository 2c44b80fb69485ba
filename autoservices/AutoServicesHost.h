#pragma once
// What the automated services need of the application above them, reached through an
// interface the application implements and registers at start-up (tests register fakes):
// the database manager, the main frame's status panes, the user-interface font, the item-list
// frame and the upload task of planned list times.

#include "foundation/GoodsNumIID.h"
#include "platform/base/Collections.h"
#include "platform/base/String.h"
#include "platform/base/WinTypes.h"

class CFont;
class CLocalDB;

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
};

// Registration, done once by the application before the first service frame is made; NULL
// unregisters.
void SetAutoServicesHost(IAutoServicesHost* host);
IAutoServicesHost* GetAutoServicesHost();
