// A view that shows one picture file through an OLE picture made from the file's bytes,
// scaled into it; "图片另存为..." writes those bytes unchanged, "图片属性" tells the size,
// and a double click shows the same picture object in an 800 x 600 window of its own.
// Derived views draw on top after CPicView::OnDraw and give OnSize the height they keep for
// the picture.
#pragma once

#include "platform/ui/Menu.h"
#include "platform/ui/OlePicture.h"
#include "platform/ui/View.h"

class CPicView : public CView {
 public:
  CPicView();
  ~CPicView() override;

  // Keeps the path, drops the held picture and loads the file's; repaints in every case.
  void LoadFile(LPCSTR path);
  void ReleasePicture();
  // Holds the given picture (another reference to it) as the enlarged window's view does.
  void AttachPicture(IPicture* picture);
  void DrawPicture(CDC* pDC);

  void OnInitialUpdate() override;
  void OnDraw(CDC* pDC) override;

  int m_bPopup = 0;
  CMenu m_menu;
  int m_nClientWidth = 0;
  int m_nClientHeight = 0;
  DWORD m_dwFileSize = 0;
  CString m_strFilePath;
  IPicture* m_pPicture = nullptr;

  DECLARE_DYNCREATE(CPicView)
  DECLARE_MESSAGE_MAP()

 protected:
  void OnLButtonDblClk(UINT nFlags, CPoint point);
  void OnSize(UINT nType, int cx, int cy);
  void OnRButtonUp(UINT nFlags, CPoint point);
  void OnSavePictureAs();
  void OnPictureProperties();
};
