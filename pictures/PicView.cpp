#include "pictures/PicView.h"

#include "pictures/PicViewFrame.h"
#include "pictures/PictureFit.h"
#include "platform/base/FileApi.h"
#include "platform/base/HandleTable.h"
#include "platform/shell/GlobalMemory.h"
#include "platform/ui/Drawing.h"
#include "platform/ui/MessageBox.h"

IMPLEMENT_DYNCREATE(CPicView, CView)

BEGIN_MESSAGE_MAP(CPicView, CView)
  ON_WM_LBUTTONDBLCLK()
  ON_WM_SIZE()
  ON_WM_RBUTTONUP()
  ON_COMMAND(ID_PICTURE_SAVEAS, OnSavePictureAs)
  ON_COMMAND(ID_PICTURE_PROPERTIES, OnPictureProperties)
END_MESSAGE_MAP()

namespace {

// The picture made from the file's bytes, which it keeps; null when the file is no picture.
IPicture* LoadPictureFile(LPCSTR path, DWORD* fileSize) {
  HANDLE file = CreateFile(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return nullptr;
  *fileSize = 0;
  DWORD size = GetFileSize(file, nullptr);
  if (size == 0 || size == INVALID_FILE_SIZE) {
    CloseHandle(file);
    return nullptr;
  }
  *fileSize = size;
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, size);
  DWORD read = 0;
  BOOL ok = block && ReadFile(file, GlobalLock(block), size, &read, nullptr);
  CloseHandle(file);
  IStream* stream = nullptr;
  if (!ok || FAILED(CreateStreamOnHGlobal(block, TRUE, &stream))) {
    if (block) GlobalFree(block);
    return nullptr;
  }
  IPicture* picture = nullptr;
  OleLoadPicture(stream, static_cast<LONG>(read), FALSE, IID_IPicture, reinterpret_cast<LPVOID*>(&picture));
  stream->Release();
  return picture;
}

}  // namespace

CPicView::CPicView() = default;

CPicView::~CPicView() { ReleasePicture(); }

void CPicView::LoadFile(LPCSTR path) {
  m_strFilePath = path ? path : "";
  ReleasePicture();
  if (!m_strFilePath.IsEmpty()) m_pPicture = LoadPictureFile(m_strFilePath, &m_dwFileSize);
  if (m_hWnd) {
    Invalidate(TRUE);
    UpdateWindow();
  }
}

void CPicView::ReleasePicture() {
  if (!m_pPicture) return;
  m_pPicture->Release();
  m_pPicture = nullptr;
  m_dwFileSize = 0;
  m_bPopup = 0;
}

void CPicView::AttachPicture(IPicture* picture) {
  ReleasePicture();
  m_pPicture = picture;
  if (m_pPicture) m_pPicture->AddRef();
  m_bPopup = 1;
}

void CPicView::DrawPicture(CDC* pDC) {
  if (!m_pPicture) return;
  OLE_XSIZE_HIMETRIC w = 0;
  OLE_YSIZE_HIMETRIC h = 0;
  m_pPicture->get_Width(&w);
  m_pPicture->get_Height(&h);
  // HIMETRIC against pixels, as the view has always compared them: nearly every picture is
  // fitted into the view whole.
  PictureFit fit = FitPictureIntoView(static_cast<float>(w), static_cast<float>(h), m_nClientWidth, m_nClientHeight);
  m_pPicture->Render(pDC->GetSafeHdc(), fit.x, fit.y, fit.width, fit.height, 0, h, w, -h, nullptr);
}

void CPicView::OnInitialUpdate() {
  CView::OnInitialUpdate();
  GetClientSize(this, m_nClientWidth, m_nClientHeight);
  CreatePictureMenu(m_menu);
}

void CPicView::OnDraw(CDC* pDC) { DrawPicture(pDC); }

void CPicView::OnSize(UINT nType, int cx, int cy) {
  CView::OnSize(nType, cx, cy);
  m_nClientWidth = cx;
  m_nClientHeight = cy;
}

void CPicView::OnRButtonUp(UINT nFlags, CPoint point) {
  TrackPictureMenu(this, m_menu, point);
  CView::OnRButtonUp(nFlags, point);
}

void CPicView::OnLButtonDblClk(UINT nFlags, CPoint point) {
  if (m_bPopup == 0 && m_pPicture) {
    CPicViewFrame::Open(this, RUNTIME_CLASS(CPicView),
        [this](CView* v) { static_cast<CPicView*>(v)->AttachPicture(m_pPicture); },
        [this](CView* v) {
          auto* view = static_cast<CPicView*>(v);
          view->m_dwFileSize = m_dwFileSize;
          view->m_strFilePath = m_strFilePath;
        });
  }
  CView::OnLButtonDblClk(nFlags, point);
}

void CPicView::OnSavePictureAs() {
  CString path = ChoosePictureFile(this, FALSE, "另存图片文件", "JPG文件(*.JPG)|*.JPG|BMP文件(*.BMP)|*.BMP|所有文件(*.*)|*.*||", "JPG");
  if (path.IsEmpty() || !m_pPicture) return;
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, m_dwFileSize);
  IStream* stream = nullptr;
  if (!block || FAILED(CreateStreamOnHGlobal(block, TRUE, &stream))) {
    if (block) GlobalFree(block);
    return;
  }
  LONG bytes = 0;
  m_pPicture->SaveAsFile(stream, TRUE, &bytes);
  HANDLE file = CreateFile(path, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file != INVALID_HANDLE_VALUE) {
    DWORD written = 0;
    WriteFile(file, GlobalLock(block), static_cast<DWORD>(bytes), &written, nullptr);
    CloseHandle(file);
  }
  stream->Release();
}

void CPicView::OnPictureProperties() {
  int w = 0, h = 0;
  if (m_pPicture) {
    OLE_XSIZE_HIMETRIC hw = 0;
    OLE_YSIZE_HIMETRIC hh = 0;
    m_pPicture->get_Width(&hw);
    m_pPicture->get_Height(&hh);
    int dpiX = GetDeviceCaps(nullptr, LOGPIXELSX), dpiY = GetDeviceCaps(nullptr, LOGPIXELSY);
    w = static_cast<int>((static_cast<int64_t>(hw) * dpiX + 1270) / 2540);
    h = static_cast<int>((static_cast<int64_t>(hh) * dpiY + 1270) / 2540);
  }
  MessageBox(PicturePropertiesText(w, h, m_strFilePath, m_dwFileSize), "图片属性", MB_OK);
}
