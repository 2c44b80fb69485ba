#pragma once
// Stand-in of the item detail window until the item editor lands: an empty frame with the
// caller's title, 800 x 600 and centred, on the calling thread.

#include "platform/ui/Wnd.h"
#include "store/GoodsInfo.h"

// NULL when the window cannot be made.
CWnd* OpenGoodsDetailFrameStandIn(const char* title, CGoodsInfo* item, CWnd* owner, int mode);
