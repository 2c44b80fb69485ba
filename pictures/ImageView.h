// A view that shows one picture file scaled into it, drawn through the picture layer, with
// the menu "图片另存为..." (always JPEG) / "图片属性" and, on a double click, the picture in
// an 800 x 600 window of its own.
#pragma once

#include "platform/imaging/Gdiplus.h"
#include "platform/ui/Menu.h"
#include "platform/ui/View.h"

class CImageView : public CView {
 public:
  CImageView();
  ~CImageView() override;

  // Keeps the path and shows the file's picture (a file that does not load shows white).
  void SetImageFile(LPCSTR path);

  void OnInitialUpdate() override;
  void OnDraw(CDC* pDC) override;

  int m_bPopup = 0;  // 1 in the enlarged window: a double click opens nothing more
  CMenu m_menu;
  int m_nClientWidth = 0;
  int m_nClientHeight = 0;
  CString m_strImagePath;
  Gdiplus::Bitmap* m_pBitmap = nullptr;

  DECLARE_DYNCREATE(CImageView)
  DECLARE_MESSAGE_MAP()

 protected:
  void OnLButtonDblClk(UINT nFlags, CPoint point);
  void OnSize(UINT nType, int cx, int cy);
  void OnRButtonUp(UINT nFlags, CPoint point);
  void OnSaveImageAs();
  void OnImageProperties();
};
