// Painting: the owner paints its window's picture on its own thread (BeginPaint / GetDC
// over the picture) and posts it to the face; regions; and pictures of faces as PNG files.
#include <QtCore/QCoreApplication>
#include <QtGui/QPainter>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <mutex>
#include <set>
#include <vector>

#include "platform/kernel/Thread.h"
#include "platform/ui/ControlFaces.h"
#include "platform/ui/FaceInternal.h"
#include "platform/ui/GdiQt.h"
#include "platform/ui/PaintedFace.h"
#include "platform/ui/Window.h"

void UiScrollBarsRepaintIfMoved(HWND hwnd);

void UiInvalidate(UiWindow* w) {
  if (!w || w->kind != FaceKind::Painted) return;
  bool post = false;
  {
    std::lock_guard<std::mutex> lock(w->m);
    w->invalid = true;
    if (!w->paintPosted) post = w->paintPosted = true;
  }
  if (post) PostMessage(w->hwnd, WM_PAINT, 0, 0);
}

void UiPresentNonClient(const UiRef& w, const QImage& vbar, QPoint vpos, const QImage& hbar, QPoint hpos) {
  if (w->kind != FaceKind::Painted) return;
  UiPostFace(w, [vbar, vpos, hbar, hpos](QWidget* face) {
    static_cast<PaintedFace*>(face)->SetNonClient(vbar, vpos, hbar, hpos);
  });
}

// The face gets the picture itself, shared: the owner's next drawing into it copies it first
// (QImage copies on write), so an unchanged window costs no copy. A device context still open
// on the picture draws without that check, so then the face gets a copy of its own.
void UiPresent(const UiRef& w) {
  if (w->kind == FaceKind::Edit) {
    // What an edit's owner paints lies over the edit's own text.
    QImage picture = w->picture.copy();
    UiPostFace(w, [picture](QWidget* face) { UiSetEditOverlay(face, picture); });
    return;
  }
  if (w->kind != FaceKind::Painted) return;
  QImage picture = w->picture.paintingActive() ? w->picture.copy() : w->picture;
  UiPostFace(w, [picture](QWidget* face) { static_cast<PaintedFace*>(face)->SetPicture(picture); });
}

BOOL InvalidateRect(HWND hwnd, const RECT*, BOOL) {
  UiRef w = UiFind(hwnd);
  if (!w) return IsWindow(hwnd);
  if (w->kind == FaceKind::Painted) UiInvalidate(w.get());
  else UiPostFace(w, [](QWidget* face) { face->update(); });
  return TRUE;
}

BOOL UpdateWindow(HWND hwnd) {
  UiRef w = UiFind(hwnd);
  if (!w) return IsWindow(hwnd);
  bool invalid;
  {
    std::lock_guard<std::mutex> lock(w->m);
    invalid = w->invalid;
  }
  if (invalid) SendMessage(hwnd, WM_PAINT, 0, 0);
  return TRUE;
}

BOOL RedrawWindow(HWND hwnd, const RECT* rect, HRGN, UINT flags) {
  if (flags & RDW_INVALIDATE) InvalidateRect(hwnd, rect, (flags & RDW_ERASE) != 0);
  if (flags & RDW_UPDATENOW) UpdateWindow(hwnd);
  return IsWindow(hwnd);
}

namespace {

// Window pictures change size with every step of a frame's edge being dragged. Their memory
// is kept for the next picture instead of going back to the system each time: a fresh block
// costs a page fault for every page on its first fill, which dominated resizing. A block is
// given back by the last picture using it (the owner's or the face's, on either thread).
class PictureMemory {
 public:
  static QImage Make(QSize size) {
    const qsizetype stride = qsizetype(size.width()) * 4;
    const size_t need = size_t(stride) * size_t(size.height());
    void* block = Take(need);
    if (!block) return QImage(size, QImage::Format_ARGB32_Premultiplied);
    QImage picture(static_cast<uchar*>(Data(block)), size.width(), size.height(), stride,
                   QImage::Format_ARGB32_Premultiplied, &PictureMemory::Give, block);
    if (picture.isNull()) Give(block);
    return picture;
  }

 private:
  // Each block starts with its capacity; the picture's pixels follow, 64-byte aligned.
  static constexpr size_t kHeader = 64;
  // Pictures smaller than this come from the ordinary allocator (they are cheap already).
  static constexpr size_t kSmallest = 256 * 1024;
  // What is kept at most; blocks given back beyond it are freed.
  static constexpr size_t kMaxKept = 64u * 1024 * 1024;

  static void* Data(void* block) { return static_cast<char*>(block) + kHeader; }
  static size_t& Capacity(void* block) { return *static_cast<size_t*>(block); }

  static std::mutex& Lock() {
    static auto* lock = new std::mutex;
    return *lock;
  }
  static std::multimap<size_t, void*>& Kept() {
    static auto* kept = new std::multimap<size_t, void*>;  // lives for the process
    return *kept;
  }
  static size_t& KeptBytes() {
    static size_t bytes = 0;
    return bytes;
  }

  // A kept block of at least need bytes and at most twice that, or a new one with room for
  // a slightly larger picture (the next step of a growing frame).
  static void* Take(size_t need) {
    if (need < kSmallest) return nullptr;
    {
      std::lock_guard<std::mutex> lock(Lock());
      auto it = Kept().lower_bound(need);
      if (it != Kept().end() && it->first <= need * 2) {
        void* block = it->second;
        KeptBytes() -= it->first;
        Kept().erase(it);
        return block;
      }
    }
    size_t capacity = need + need / 4;
    void* block = std::aligned_alloc(kHeader, (kHeader + capacity + kHeader - 1) / kHeader * kHeader);
    if (block) Capacity(block) = capacity;
    return block;
  }

  static void Give(void* block) {
    std::unique_lock<std::mutex> lock(Lock());
    size_t capacity = Capacity(block);
    if (KeptBytes() + capacity > kMaxKept) {
      lock.unlock();
      std::free(block);
      return;
    }
    KeptBytes() += capacity;
    Kept().emplace(capacity, block);
  }
};

// Sizes the window's picture to its client area (at least one pixel each way); a new
// picture starts transparent, an unchanged size keeps what was drawn. With an erase colour
// every pixel is painted over, so a picture the face still shares is not copied first and a
// new one is filled once.
void FitPicture(UiWindow* w, const RECT& client, const QColor& erase = QColor()) {
  QSize size(std::max<LONG>(1, client.right), std::max<LONG>(1, client.bottom));
  bool sameSize = w->picture.size() == size;
  if (erase.isValid()) {
    if (!sameSize || !w->picture.isDetached()) w->picture = PictureMemory::Make(size);
    w->picture.fill(erase);
  } else if (!sameSize) {
    QImage picture = PictureMemory::Make(size);
    picture.fill(Qt::transparent);
    w->picture = picture;
  }
}

// The window class's background brush colour; invalid for a class without one (such windows
// keep what they drew before).
QColor ClassBackground(HWND hwnd) {
  WNDCLASS wc{};
  char name[128] = {0};
  GetClassName(hwnd, name, sizeof(name));
  if (!GetClassInfo(nullptr, name, &wc) || !wc.hbrBackground) return QColor();
  return UiBackgroundFor(wc.hbrBackground);
}

}  // namespace

HDC BeginPaint(HWND hwnd, LPPAINTSTRUCT ps) {
  UiRef w = UiFind(hwnd);
  if (!w || !ps) return nullptr;
  RECT client;
  GetClientRect(hwnd, &client);
  {
    std::lock_guard<std::mutex> lock(w->m);
    w->invalid = false;
    w->paintPosted = false;
  }
  // Erased with the class brush.
  FitPicture(w.get(), client, ClassBackground(hwnd));
  UiScrollBarsRepaintIfMoved(hwnd);
  *ps = PAINTSTRUCT{};
  ps->hdc = GdiDcForImage(&w->picture);
  ps->fErase = TRUE;
  ps->rcPaint = client;
  SelectObject(ps->hdc, reinterpret_cast<HGDIOBJ>(SendMessage(hwnd, WM_GETFONT, 0, 0)));
  return ps->hdc;
}

BOOL EndPaint(HWND hwnd, const PAINTSTRUCT* ps) {
  UiRef w = UiFind(hwnd);
  if (!w || !ps) return FALSE;
  DeleteDC(ps->hdc);
  UiPresent(w);
  return TRUE;
}

HDC GetDC(HWND hwnd) {
  UiRef w = UiFind(hwnd);
  if (!w) {
    // A device context for measuring only (GetDC(NULL) and faceless windows).
    return CreateCompatibleDC(nullptr);
  }
  RECT client;
  GetClientRect(hwnd, &client);
  FitPicture(w.get(), client);
  return GdiDcForImage(&w->picture);
}

int ReleaseDC(HWND hwnd, HDC dc) {
  if (!DeleteDC(dc)) return 0;
  if (UiRef w = UiFind(hwnd)) UiPresent(w);
  return 1;
}

int SetWindowRgn(HWND hwnd, HRGN region, BOOL redraw) {
  UiRef w = UiFind(hwnd);
  if (!w) return 0;
  QRegion r = GdiQRegion(region);
  bool has = region != nullptr;
  {
    std::lock_guard<std::mutex> lock(w->m);
    w->region = r;
    w->hasRegion = has;
  }
  if (region) DeleteObject(region);  // the window owns the region now
  UiPostFace(w, [r, has](QWidget* face) {
    if (has) face->setMask(r);
    else face->clearMask();
  });
  if (redraw) UiInvalidate(w.get());
  return 1;
}

int GetWindowRgn(HWND hwnd, HRGN out) {
  UiRef w = UiFind(hwnd);
  if (!w) return RGN_ERROR;
  QRegion r;
  {
    std::lock_guard<std::mutex> lock(w->m);
    if (!w->hasRegion) return RGN_ERROR;
    r = w->region;
  }
  HRGN copy = GdiRegionHandle(r);
  int kind = CombineRgn(out, copy, nullptr, RGN_COPY);
  DeleteObject(copy);
  return kind;
}

namespace {

// Paints that are due are done first, and each other thread that owns one of the windows
// answers one message: a paint it had in flight has then posted its picture, which the face
// calls show before the grab.
void SettleOwners(HWND hwnd) {
  std::vector<HWND> windows{hwnd};
  EnumChildWindows(hwnd, [](HWND child, LPARAM list) -> BOOL {
    reinterpret_cast<std::vector<HWND>*>(list)->push_back(child);
    return TRUE;
  }, reinterpret_cast<LPARAM>(&windows));
  std::set<DWORD> asked{GetCurrentThreadId()};
  for (HWND h : windows) {
    UpdateWindow(h);
    DWORD owner = GetWindowThreadProcessId(h, nullptr);
    if (!owner || !asked.insert(owner).second) continue;
    DWORD_PTR ignored = 0;
    SendMessageTimeout(h, WM_NULL, 0, 0, SMTO_NORMAL, 10000, &ignored);
  }
}

}  // namespace

BOOL UiSaveWindowPng(HWND hwnd, LPCSTR utf8Path) {
  UiRef w = UiFind(hwnd);
  if (!w || !utf8Path) return FALSE;
  SettleOwners(hwnd);
  bool ok = false;
  QString path = QString::fromUtf8(utf8Path);
  UiGuiWait([&] {
    QWidget* face = w->face;
    if (!face) return;
    // Layouts Qt has put off until its loop next runs (scroll bars that a filled view now
    // needs), so the picture shows what the seller sees a moment later.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QImage image = face->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    if (!face->mask().isEmpty()) {
      // Outside the window's region nothing of the window is seen.
      QRegion outside = QRegion(image.rect()).subtracted(face->mask());
      QPainter p(&image);
      p.setCompositionMode(QPainter::CompositionMode_Clear);
      for (const QRect& r : outside) p.fillRect(r, Qt::transparent);
    }
    ok = image.save(path, "PNG");
  });
  return ok ? TRUE : FALSE;
}
