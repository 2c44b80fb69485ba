// Dialog 1271 as "本地图片变更为3：4": pads picture files in place onto white 3:4 canvases.
// A picture of 3:4 already is always passed over, a square one with the option 1321
// ("跳过图片1：1") ticked.
#pragma once

#include "pictures/ImageSize211Dlg.h"

class CImageSize234Dlg : public CImageSize211Dlg {
 public:
  explicit CImageSize234Dlg(CWnd* pParent = nullptr);

 protected:
  CString SkipReason(int w, int h) const override;
  int PadInto(LPCSTR source, LPCSTR output, BOOL png) const override;
};
