#pragma once
// The strip above a service frame's log: the run state and the buttons that start or pause
// the service, clear the log and open the service's settings, in the application's
// user-interface font.

#include "platform/ui/Controls.h"

class CAutoServiceFrame;

#define IDC_AUTOSERVICE_STATE 1124
#define IDC_AUTOSERVICE_START_STOP 1125
#define IDC_AUTOSERVICE_CLEAR_LOG 1126
#define IDC_AUTOSERVICE_CONFIG 1127

class CAutoServiceFrameOperateWnd : public CWnd {
 public:
  // A "STATIC" child of the parent (the splitter's top pane) serving the frame.
  BOOL Create(CAutoServiceFrame* frame, CWnd* parent, UINT id);
  void SetStateText(const char* text) { m_wndState.SetWindowText(text); }
  void SetStartStopText(const char* text) { m_wndStartStop.SetWindowText(text); }

  DECLARE_MESSAGE_MAP()

 protected:
  int OnCreate(LPCREATESTRUCT lpCreateStruct);
  // Pauses a running service, starts a stopped one.
  void OnStartStop();
  void OnClearLog();
  void OnConfig();

 private:
  CAutoServiceFrame* m_pFrame = nullptr;
  CStatic m_wndState;
  CButton m_wndStartStop;
  CButton m_wndClearLog;
  CButton m_wndConfig;
};
