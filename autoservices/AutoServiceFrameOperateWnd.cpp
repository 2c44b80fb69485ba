/*
 * Shows a service's run state and turns button clicks into calls on the frame it serves. OnCreate
 * builds the label and the buttons, and the frame changes their texts as the service starts and
 * halts. The strip keeps no run state itself: a click on the start button asks the frame.
 */
#include "autoservices/AutoServiceFrameOperateWnd.h"

#include "autoservices/AutoServiceFrame.h"
#include "autoservices/AutoServicesHost.h"

BEGIN_MESSAGE_MAP(CAutoServiceFrameOperateWnd, CWnd)
  ON_WM_CREATE()
  ON_BN_CLICKED(IDC_AUTOSERVICE_START_STOP, OnStartStop)
  ON_BN_CLICKED(IDC_AUTOSERVICE_CLEAR_LOG, OnClearLog)
  ON_BN_CLICKED(IDC_AUTOSERVICE_CONFIG, OnConfig)
END_MESSAGE_MAP()

BOOL CAutoServiceFrameOperateWnd::Create(CAutoServiceFrame* frame, CWnd* parent, UINT id) {
  m_pFrame = frame;
  return CWnd::Create("STATIC", "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), parent, id);
}

int CAutoServiceFrameOperateWnd::OnCreate(LPCREATESTRUCT lpCreateStruct) {
  if (CWnd::OnCreate(lpCreateStruct) == -1) return -1;
  const DWORD style = WS_CHILD | WS_VISIBLE;
  // One control that cannot be made fails the whole strip, and through OnCreateClient the frame's
  // window.
  if (!m_wndState.Create("服务状态：尚未启动", style, CRect(10, 5, 160, 25), this, IDC_AUTOSERVICE_STATE) ||
      !m_wndStartStop.Create("启动服务", style, CRect(160, 0, 240, 25), this, IDC_AUTOSERVICE_START_STOP) ||
      !m_wndClearLog.Create("清除日志", style, CRect(300, 0, 380, 25), this, IDC_AUTOSERVICE_CLEAR_LOG) ||
      !m_wndConfig.Create("服务管理", style, CRect(400, 0, 480, 25), this, IDC_AUTOSERVICE_CONFIG))
    return -1;
  IAutoServicesHost* host = GetAutoServicesHost();
  // Without a host or a font the controls keep their default font.
  if (CFont* font = host ? host->UiFont() : nullptr)
    for (CWnd* control : {static_cast<CWnd*>(&m_wndState), static_cast<CWnd*>(&m_wndStartStop),
                          static_cast<CWnd*>(&m_wndClearLog), static_cast<CWnd*>(&m_wndConfig)})
      control->SetFont(font);
  return 0;
}

// The caption is left to the frame, so a refused start still shows "启动服务".
void CAutoServiceFrameOperateWnd::OnStartStop() {
  if (!m_pFrame) return;
  if (m_pFrame->IsServiceRunning())
    m_pFrame->HaltService(FALSE);
  else
    m_pFrame->StartService();
}

void CAutoServiceFrameOperateWnd::OnClearLog() {
  if (m_pFrame) m_pFrame->GetLog().ClearLog();
}

void CAutoServiceFrameOperateWnd::OnConfig() {
  if (m_pFrame) m_pFrame->ShowConfigDialog();
}
