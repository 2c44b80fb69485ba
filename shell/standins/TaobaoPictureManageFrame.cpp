#include "shell/standins/TaobaoPictureManageFrame.h"

IMPLEMENT_DYNCREATE(CTaobaoPictureManageFrame, CFrameWnd)
