#pragma once
// Stand-in of the picture-space manager ("宝贝图片空间管理"): a frame with its title only, until its own work lands.

#include "platform/ui/FrameWnd.h"

class CTaobaoPictureManageFrame : public CFrameWnd {
 public:
  DECLARE_DYNCREATE(CTaobaoPictureManageFrame)
};
