#include "pictures/PictureFit.h"

#include <vector>

#include "platform/ui/Drawing.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/UiMessages.h"
#include "platform/ui/Wnd.h"

PictureFit FitPictureIntoView(float w, float h, int viewWidth, int viewHeight) {
  float W = static_cast<float>(viewWidth), H = static_cast<float>(viewHeight);
  float sx = W >= w ? W / w : -(w / W);
  float sy = H >= h ? H / h : -(h / H);
  float s = 1.0f;
  if (sx > 0 && sy > 0)
    s = sx > sy ? sx : sy;
  else
    s = sx < sy ? sx : sy;
  int dw = static_cast<int>(s >= 0 ? w * s : w / s * -1.0f);
  int dh = static_cast<int>(s >= 0 ? h * s : h / s * -1.0f);
  return PictureFit{(viewWidth - dw) / 2, (viewHeight - dh) / 2, dw, dh};
}

void BlitBitmap(HDC dc, Gdiplus::Bitmap* bitmap, int x, int y) {
  if (!dc || !bitmap || bitmap->GetWidth() == 0) return;
  Gdiplus::BitmapData data;
  if (bitmap->LockBits(nullptr, Gdiplus::ImageLockModeRead, PixelFormat32bppARGB, &data) != Gdiplus::Ok) return;
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = static_cast<LONG>(data.Width);
  info.bmiHeader.biHeight = -static_cast<LONG>(data.Height);  // top-down
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  int w = static_cast<int>(data.Width), h = static_cast<int>(data.Height);
  StretchDIBits(dc, x, y, w, h, 0, 0, w, h, data.Scan0, &info, DIB_RGB_COLORS, SRCCOPY);
  bitmap->UnlockBits(&data);
}

void CreatePictureMenu(CMenu& menu) {
  if (menu.GetSafeHmenu()) return;
  menu.CreatePopupMenu();
  menu.AppendMenu(MF_STRING, ID_PICTURE_SAVEAS, "图片另存为...");
  menu.AppendMenu(MF_STRING, ID_PICTURE_PROPERTIES, "图片属性");
}

void TrackPictureMenu(CWnd* view, CMenu& menu, POINT point) {
  view->ClientToScreen(&point);
  if (menu.GetSafeHmenu()) menu.TrackPopupMenu(TPM_LEFTALIGN | TPM_LEFTBUTTON, point.x, point.y, view);
}

void GetClientSize(CWnd* wnd, int& width, int& height) {
  RECT client;
  wnd->GetClientRect(&client);
  width = client.right - client.left;
  height = client.bottom - client.top;
}

CString ChoosePictureFile(CWnd* owner, BOOL open, LPCSTR title, LPCSTR filters, LPCSTR defExt) {
  CFileDialog dialog(open, defExt, nullptr, 0, filters, owner);
  dialog.m_ofn.lpstrTitle = title;
  // A buffer for paths longer than Windows' 260 characters, so none is cut.
  std::vector<char> buffer(32768, '\0');
  dialog.m_ofn.lpstrFile = buffer.data();
  dialog.m_ofn.nMaxFile = static_cast<DWORD>(buffer.size());
  if (dialog.DoModal() != IDOK) return CString();
  return dialog.GetPathName();
}

CString PicturePropertiesText(int width, int height, const CString& path, DWORD bytes) {
  CString text;
  text.Format("宽:%d\r\n高:%d\r\n文件路径:%s\r\n文件大小:%.3fKB\t", width, height, path.GetString(), bytes / 1000.0);
  return text;
}
