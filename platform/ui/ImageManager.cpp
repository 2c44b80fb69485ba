/*
 * Keeps two stores: a process-wide map from resource id to toolbar template, and in each manager a
 * map of icons by command and width. Loading a toolbar finds its template, picks a picture for
 * each command from up to three sources, and files it through SetIcon, which stores a copy of its
 * own. GetImage then hands out those stored handles without giving up ownership. Each store has
 * its own mutex, and the two are never held together.
 */
#include "platform/ui/ImageManager.h"

#include <cstdlib>

#include "platform/ui/Dc.h"
#include "platform/ui/Geometry.h"

namespace {

std::mutex g_templatesLock;
// Built on first use, so registrar objects that run during static initialisation find a live map
// whatever the order of the source files. Callers hold g_templatesLock.
std::map<UINT, const ToolBarTemplate*>& ToolBarTemplates() {
  static std::map<UINT, const ToolBarTemplate*> templates;
  return templates;
}

}  // namespace

void AfxRegisterToolBarTemplate(const ToolBarTemplate* toolBar) {
  if (!toolBar) return;
  std::lock_guard<std::mutex> lock(g_templatesLock);
  // Only the pointer is kept, so the template must outlive its use here. A second registration
  // under the same id replaces the first.
  ToolBarTemplates()[toolBar->id] = toolBar;
}

const ToolBarTemplate* AfxFindToolBarTemplate(UINT nIDResource) {
  std::lock_guard<std::mutex> lock(g_templatesLock);
  auto it = ToolBarTemplates().find(nIDResource);
  return it == ToolBarTemplates().end() ? nullptr : it->second;
}

// A tile in one of a few calm colours chosen by the id, so neighbouring buttons differ.
HICON UiMakeCommandIcon(UINT nIDCommand, int size) {
  static const COLORREF kColours[] = {RGB(66, 133, 244), RGB(52, 168, 83), RGB(251, 140, 0), RGB(171, 71, 188),
                                      RGB(0, 150, 136),  RGB(229, 57, 53), RGB(121, 85, 72), RGB(63, 81, 181)};
  // The remainder picks one of eight colours: id 1001 gives 1, the second colour, and 1002 the
  // third.
  return ::CreateSolidIcon(size, size, kColours[nIDCommand % (sizeof(kColours) / sizeof(kColours[0]))]);
}

CXTPImageManager::CXTPImageManager() = default;

CXTPImageManager::~CXTPImageManager() { RemoveAll(); }

// Handles given out earlier by GetImage are dead after this.
void CXTPImageManager::RemoveAll() {
  std::lock_guard<std::mutex> lock(m_lock);
  for (auto& byCommand : m_icons) {
    for (auto& bySize : byCommand.second) ::DestroyIcon(bySize.second);
  }
  m_icons.clear();
}

BOOL CXTPImageManager::SetIcons(UINT nIDResource) {
  const ToolBarTemplate* t = AfxFindToolBarTemplate(nIDResource);
  if (!t) return FALSE;
  return SetIcons(t->id, t->items, t->count, CSize(t->cx, t->cy));
}

BOOL CXTPImageManager::SetIcons(UINT nIDBitmap, const UINT* ids, int nCount, CSize szIcon) {
  if (!ids || nCount < 0) return FALSE;
  int width = szIcon.cx > 0 ? szIcon.cx : 16;
  HIMAGELIST strip = nullptr;
  if (HBITMAP bitmap = ::LoadBitmap(nullptr, MAKEINTRESOURCE(nIDBitmap))) {
    strip = ::ImageList_Create(width, szIcon.cy > 0 ? szIcon.cy : width, ILC_COLOR32 | ILC_MASK, nCount, 1);
    // Grey pixels of the mask colour become transparent. If the bitmap cannot be added the strip
    // is dropped, and the loop below goes on with the other sources.
    if (::ImageList_AddMasked(strip, bitmap, RGB(192, 192, 192)) < 0) {
      ::ImageList_Destroy(strip);
      strip = nullptr;
    }
    ::DeleteObject(bitmap);
  }
  // Images of the strip go to the buttons in order; separators take no image.
  int image = 0;
  for (int i = 0; i < nCount; ++i) {
    if (!ids[i]) continue;
    // The program's own picture of the command (registered under the command's id) first,
    // then the strip's, then a tile.
    bool standard = ids[i] >= 32512 && ids[i] <= 32518;  // LoadIcon's own standard icons
    // With a null instance these ids name the system's stock icons, so a command that happens to
    // use one would show a stock picture; the load is skipped for them.
    HICON icon = standard ? nullptr : ::LoadIcon(nullptr, MAKEINTRESOURCE(ids[i]));
    if (!icon && strip && image < ::ImageList_GetImageCount(strip)) icon = ::ImageList_GetIcon(strip, image, ILD_NORMAL);
    if (!icon) icon = UiMakeCommandIcon(ids[i], width);
    // Advances even when the picture came from elsewhere, to stay in step with the strip: ids 100,
    // 0, 101 use images 0 and 1.
    ++image;
    SetIcon(icon, ids[i], width);
    ::DestroyIcon(icon);
  }
  if (strip) ::ImageList_Destroy(strip);
  return TRUE;
}

BOOL CXTPImageManager::SetIcon(HICON hIcon, UINT nIDCommand, int nWidth) {
  if (!hIcon || !nIDCommand) return FALSE;
  // A copy, so the caller keeps its icon: drawn into a list and taken out again.
  HIMAGELIST list = ::ImageList_Create(nWidth, nWidth, ILC_COLOR32 | ILC_MASK, 1, 1);
  int index = ::ImageList_AddIcon(list, hIcon);
  HICON copy = index >= 0 ? ::ImageList_GetIcon(list, index, ILD_NORMAL) : nullptr;
  ::ImageList_Destroy(list);
  if (!copy) return FALSE;
  std::lock_guard<std::mutex> lock(m_lock);
  // Indexing creates a null slot for a new command or width. An icon already there is destroyed,
  // which ends handles to it that GetImage returned.
  HICON& slot = m_icons[nIDCommand][nWidth];
  if (slot) ::DestroyIcon(slot);
  slot = copy;
  return TRUE;
}

HICON CXTPImageManager::GetImage(UINT nIDCommand, int nWidth) const {
  std::lock_guard<std::mutex> lock(m_lock);
  auto it = m_icons.find(nIDCommand);
  if (it == m_icons.end() || it->second.empty()) return nullptr;
  HICON best = nullptr;
  int bestDistance = 0;
  for (const auto& bySize : it->second) {
    int distance = std::abs(bySize.first - nWidth);
    // Widths are visited in ascending order and only a strictly smaller distance wins, so a tie
    // goes to the smaller icon: with 16 and 24 stored, asking for 20 returns 16.
    if (!best || distance < bestDistance) {
      best = bySize.second;
      bestDistance = distance;
    }
  }
  return best;
}
