// Frames of the MDI kind and the toolkit's frames with command bars. No MDI child window is
// ever opened in this program: an MDI frame is a frame whose client area is the MDI client
// window (unless OnCreateClient makes something else there). The command bars of the
// toolkit's frames are attached by the command-bar pieces.
#pragma once

#include "platform/ui/FrameWnd.h"

class CMDIFrameWnd : public CFrameWnd {
 public:
  CMDIFrameWnd();
  HWND m_hWndMDIClient = nullptr;

  BOOL OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext) override;
  // The MDI client window, as the pane the frame lays out.
  virtual BOOL CreateClient(LPCREATESTRUCT lpCreateStruct, CMenu* pWindowMenu);
  // No MDI child is ever active.
  CFrameWnd* GetActiveFrame() { return this; }

  DECLARE_DYNCREATE(CMDIFrameWnd)
};

// The toolkit's frames with command bars (CXTPFrameWnd, CXTPMDIFrameWnd).
#include "platform/ui/CommandBars.h"
