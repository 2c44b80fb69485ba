/*
 * Lets the frame be created at run time from its class.
 */
#include "shell/standins/GoodsDescModeManageFrame.h"

IMPLEMENT_DYNCREATE(CGoodsDescModeManageFrame, CFrameWnd)
