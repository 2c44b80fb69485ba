#include "pictures/ImageView.h"

#include <memory>

#include "pictures/ImageHelper.h"
#include "pictures/PicViewFrame.h"
#include "pictures/PictureFit.h"
#include "platform/ui/MessageBox.h"

IMPLEMENT_DYNCREATE(CImageView, CView)

BEGIN_MESSAGE_MAP(CImageView, CView)
  ON_WM_LBUTTONDBLCLK()
  ON_WM_SIZE()
  ON_WM_RBUTTONUP()
  ON_COMMAND(ID_PICTURE_SAVEAS, OnSaveImageAs)
  ON_COMMAND(ID_PICTURE_PROPERTIES, OnImageProperties)
END_MESSAGE_MAP()

CImageView::CImageView() = default;

CImageView::~CImageView() { delete m_pBitmap; }

void CImageView::SetImageFile(LPCSTR path) {
  m_strImagePath = path ? path : "";
  if (m_pBitmap) {
    delete m_pBitmap;
    m_pBitmap = nullptr;
    m_bPopup = 0;
  }
  m_pBitmap = LoadImageFile(m_strImagePath);
  if (m_pBitmap && m_hWnd) {
    Invalidate(TRUE);
    UpdateWindow();
  }
}

void CImageView::OnInitialUpdate() {
  CView::OnInitialUpdate();
  GetClientSize(this, m_nClientWidth, m_nClientHeight);
  CreatePictureMenu(m_menu);
}

void CImageView::OnDraw(CDC* pDC) {
  if (!m_pBitmap || m_nClientWidth <= 0 || m_nClientHeight <= 0) return;
  int w = static_cast<int>(m_pBitmap->GetWidth()), h = static_cast<int>(m_pBitmap->GetHeight());
  // Drawn off screen at the view's size, then copied onto the device context.
  Gdiplus::Bitmap canvas(m_nClientWidth, m_nClientHeight);
  Gdiplus::Graphics g(&canvas);
  Gdiplus::SolidBrush white(Gdiplus::Color(255, 255, 255, 255));
  g.FillRectangle(&white, 0, 0, m_nClientWidth, m_nClientHeight);
  // A file that decoded to no pixels leaves the view white (nothing to fit).
  if (w > 0 && h > 0) {
    PictureFit fit = FitPictureIntoView(static_cast<float>(w), static_cast<float>(h), m_nClientWidth, m_nClientHeight);
    g.DrawImage(m_pBitmap, Gdiplus::Rect(fit.x, fit.y, fit.width, fit.height), 0, 0, w, h, Gdiplus::UnitPixel);
  }
  BlitBitmap(pDC->GetSafeHdc(), &canvas, 0, 0);
}

void CImageView::OnSize(UINT nType, int cx, int cy) {
  CView::OnSize(nType, cx, cy);
  m_nClientWidth = cx;
  m_nClientHeight = cy;
}

void CImageView::OnRButtonUp(UINT nFlags, CPoint point) {
  TrackPictureMenu(this, m_menu, point);
  CView::OnRButtonUp(nFlags, point);
}

void CImageView::OnLButtonDblClk(UINT nFlags, CPoint point) {
  if (m_bPopup == 0 && m_pBitmap) {
    CPicViewFrame::Open(this, RUNTIME_CLASS(CImageView),
        [this](CView* v) {
          auto* view = static_cast<CImageView*>(v);
          view->SetImageFile(m_strImagePath);
          view->m_bPopup = 1;
        },
        [](CView*) {});
  }
  CView::OnLButtonDblClk(nFlags, point);
}

void CImageView::OnSaveImageAs() {
  CString path = ChoosePictureFile(
      this, FALSE, "另存图片文件", "JPG文件(*.JPG)|*.JPG|BMP文件(*.BMP)|*.BMP|PNG文件(*.PNG)|*.PNG|所有文件(*.*)|*.*||", "JPG");
  if (!path.IsEmpty() && m_pBitmap) SaveBitmapAsJpegFile(m_pBitmap, path);
}

void CImageView::OnImageProperties() {
  int w = m_pBitmap ? static_cast<int>(m_pBitmap->GetWidth()) : 0;
  int h = m_pBitmap ? static_cast<int>(m_pBitmap->GetHeight()) : 0;
  MessageBox(PicturePropertiesText(w, h, m_strImagePath, GetFileSizeByPath(m_strImagePath)), "图片属性", MB_OK);
}
