#include "pictures/PictureArea.h"

#include "pictures/PictureFit.h"
#include "platform/ui/Dc.h"
#include "platform/ui/Gdi.h"

BEGIN_MESSAGE_MAP(CPictureArea, CWnd)
  ON_WM_PAINT()
END_MESSAGE_MAP()

BOOL CPictureArea::ReplaceDlgItem(CWnd* dialog, UINT id) {
  CWnd* placeholder = dialog ? dialog->GetDlgItem(static_cast<int>(id)) : nullptr;
  if (!placeholder) return FALSE;
  RECT rect;
  placeholder->GetWindowRect(&rect);
  dialog->ScreenToClient(&rect);
  placeholder->DestroyWindow();
  LPCSTR cls = AfxRegisterWndClass(0, nullptr, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  return Create(cls, "", WS_CHILD | WS_VISIBLE | WS_BORDER, rect, dialog, id);
}

void CPictureArea::ShowPicture(const Gdiplus::Bitmap* picture) {
  m_picture.reset();
  if (picture && picture->GetWidth() > 0)
    m_picture.reset(picture->Clone(0, 0, static_cast<int>(picture->GetWidth()), static_cast<int>(picture->GetHeight()),
                                   PixelFormat32bppARGB));
  if (m_hWnd) {
    Invalidate(TRUE);
    UpdateWindow();
  }
}

void CPictureArea::OnPaint() {
  CPaintDC dc(this);
  RECT client;
  GetClientRect(&client);
  int w = client.right - client.left, h = client.bottom - client.top;
  if (w <= 0 || h <= 0) return;
  Gdiplus::Bitmap canvas(w, h);
  Gdiplus::Graphics g(&canvas);
  g.Clear(Gdiplus::Color(255, 255, 255));
  if (m_picture) g.DrawImage(m_picture.get(), 0, 0, w, h);
  BlitBitmap(dc.GetSafeHdc(), &canvas, 0, 0);
}
