#pragma once
// A frame that runs its own modal loop: shown, its owner disabled while it runs, ended with
// the code given to EndModalLoop.

#include "platform/ui/FrameWnd.h"

class CModalFrame : public CFrameWnd {
 public:
  CModalFrame() = default;

  // Shows the frame and runs until EndModalLoop; the code given there (-1 when the window
  // went first).
  int DoModal();
  BOOL IsModal() const { return m_bModal; }

  DECLARE_DYNCREATE(CModalFrame)

 private:
  BOOL m_bModal = FALSE;
};
