#pragma once
// Stand-in of the description-template manager ("宝贝描述模板管理"): a frame with its title only, until its own work lands.

#include "platform/ui/FrameWnd.h"

class CGoodsDescModeManageFrame : public CFrameWnd {
 public:
  // Its owner destroys its window and deletes it.
  void PostNcDestroy() override {}
  DECLARE_DYNCREATE(CGoodsDescModeManageFrame)
};
