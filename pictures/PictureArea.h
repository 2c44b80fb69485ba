// A white area of a dialog that shows a picture stretched over it and keeps it, so the
// picture comes back whenever the dialog repaints.
#pragma once

#include <memory>

#include "platform/imaging/Gdiplus.h"
#include "platform/ui/Wnd.h"

class CPictureArea : public CWnd {
 public:
  // Takes the place of the dialog's placeholder control of the id (same rectangle and id).
  BOOL ReplaceDlgItem(CWnd* dialog, UINT id);
  // Shows the picture (null or 0 x 0: white only); the area keeps its own copy.
  void ShowPicture(const Gdiplus::Bitmap* picture);

  DECLARE_MESSAGE_MAP()

 protected:
  void OnPaint();

 private:
  std::unique_ptr<Gdiplus::Bitmap> m_picture;
};
