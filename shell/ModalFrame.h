#pragma once
// A frame that runs its own modal loop: its owner is disabled while it runs, and the loop
// ends with the code given to EndModalLoop (or when the frame's window goes).

#include "platform/ui/FrameWnd.h"

class CModalFrame : public CFrameWnd {
 public:
  CModalFrame() = default;

  // Shows the frame, disables the owner, runs until EndModalLoop; the code (IDCANCEL when the
  // window went without one). The owner is enabled again afterwards.
  int RunModalLoop(CWnd* owner = nullptr);
  void EndModalLoop(int code);
  BOOL IsModal() const { return m_bModal; }

  DECLARE_DYNCREATE(CModalFrame)

 private:
  BOOL m_bModal = FALSE;
  BOOL m_bEnded = FALSE;
  int m_nCode = IDCANCEL;
};
