#include "shell/standins/GoodsDetailFrame.h"

#include "platform/ui/FrameWnd.h"

CWnd* OpenGoodsDetailFrameStandIn(const char* title, CGoodsInfo*, CWnd* owner, int) {
  auto* frame = new CFrameWnd;
  // A frame that fails to come up deletes itself with its window.
  if (!frame->Create(nullptr, title, WS_OVERLAPPEDWINDOW, CRect(0, 0, 800, 600), owner)) return nullptr;
  frame->CenterWindow();
  frame->ShowWindow(SW_SHOW);
  return frame;
}
