/*
 * Lets the frame be created at run time from its class.
 */
#include "shell/standins/GoodsFrame.h"

IMPLEMENT_DYNCREATE(CGoodsFrame, CFrameWnd)
