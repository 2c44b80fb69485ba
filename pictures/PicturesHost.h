#pragma once
// What the picture jobs need of the layers above them, reached through an interface the
// application implements and registers at start-up: the marketplace service object and the
// application's pumping wait. The seller's user id and data folder come from the service's
// own host (service/ServiceHost.h).

#include "platform/base/String.h"
#include "platform/base/WinTypes.h"

class CFont;
class CTBService;
class CWnd;

class IPicturesHost {
 public:
  virtual ~IPicturesHost() = default;
  // The program's marketplace service; NULL before login.
  virtual CTBService* Service() = 0;
  // The application's upload picture category (where text blocks of the mobile description
  // go as pictures).
  virtual CString PictureCategoryId() const = 0;
  // CMerchoraApp's WaitWithMessageLoop: 1 when the object is signalled or a WM_CLOSE or
  // WM_QUIT arrived, 0 on time-out.
  virtual int WaitWithMessageLoop(HANDLE object, DWORD timeoutMs) = 0;
  // The application's main window, which owns the picture tools opened without a parent
  // (they are modal to it); NULL when there is none.
  virtual CWnd* MainWindow() { return nullptr; }
  // The application's normal font, which the picture windows set on their controls; NULL
  // for the controls' own.
  virtual CFont* NormalFont() { return nullptr; }
};

// Registration, done once by the application before the first job starts; NULL unregisters.
void SetPicturesHost(IPicturesHost* host);
IPicturesHost* GetPicturesHost();
// The registered host's main window, or NULL.
CWnd* GetPicturesMainWindow();
