// CXTPResizeDialog: a dialog whose controls follow its edges when the seller resizes it.
// Each control is anchored by two points, one for its top-left and one for its bottom-right
// corner, given as fractions of the dialog's growth (0,0 keeps the distance to the top-left
// corner, 1,1 to the bottom-right). The dialog never becomes smaller than its template.
#pragma once

#include <vector>

#include "platform/ui/Dialog.h"

struct XTP_RESIZEPOINT {
  float x = 0;
  float y = 0;
  XTP_RESIZEPOINT() = default;
  XTP_RESIZEPOINT(float cx, float cy) : x(cx), y(cy) {}
};

extern const XTP_RESIZEPOINT XTP_ANCHOR_TOPLEFT;
extern const XTP_RESIZEPOINT XTP_ANCHOR_TOPRIGHT;
extern const XTP_RESIZEPOINT XTP_ANCHOR_BOTTOMLEFT;
extern const XTP_RESIZEPOINT XTP_ANCHOR_BOTTOMRIGHT;
#define SZ_TOP_LEFT XTP_ANCHOR_TOPLEFT
#define SZ_TOP_RIGHT XTP_ANCHOR_TOPRIGHT
#define SZ_BOTTOM_LEFT XTP_ANCHOR_BOTTOMLEFT
#define SZ_BOTTOM_RIGHT XTP_ANCHOR_BOTTOMRIGHT

class CXTPResizeDialog : public CDialog {
 public:
  CXTPResizeDialog() = default;
  explicit CXTPResizeDialog(UINT nIDTemplate, CWnd* pParentWnd = nullptr) : CDialog(nIDTemplate, pParentWnd) {}

  // Anchors a control of the dialog; the control's place now is its place at the dialog's
  // current size. FALSE when the dialog has no such control.
  BOOL SetResize(int nID, const XTP_RESIZEPOINT& topLeft, const XTP_RESIZEPOINT& bottomRight);
  // The smallest client size the dialog keeps (its size when first shown, by default).
  SIZE GetMinClientSize() const { return m_minClient; }

 protected:
  BOOL OnInitDialog() override;
  void OnSize(UINT nType, int cx, int cy);
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

  DECLARE_MESSAGE_MAP()

 private:
  struct Anchor {
    int id;
    XTP_RESIZEPOINT topLeft, bottomRight;
    RECT rect;   // at the reference size
  };
  std::vector<Anchor> m_anchors;
  SIZE m_reference{0, 0};   // client size the anchored rectangles were taken at
  SIZE m_minClient{0, 0};
};
