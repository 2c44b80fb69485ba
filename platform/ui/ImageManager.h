// Toolbar resources and the command bars' image store.
//
// A toolbar resource is data in the code: its id, the size of its button images and the
// command ids of its buttons in order (0 is a separator). Its pictures are the image
// resource registered under the same id (a strip of images, one per command, in order, the
// mask colour RGB(192, 192, 192) transparent); without one each command gets an icon of
// its own made from its id, so every button still has a picture.
//
// CXTPImageManager keeps icons by command id and size (16 and 24 pixels, the size nearest
// the one asked for answers); toolbars, menus and the shortcut bar draw from it.
#pragma once

#include <map>
#include <mutex>

#include "platform/base/WinTypes.h"
#include "platform/ui/Gdi.h"
#include "platform/ui/Geometry.h"

struct ToolBarTemplate {
  UINT id;
  int cx, cy;  // image size
  const UINT* items;
  int count;
};
void AfxRegisterToolBarTemplate(const ToolBarTemplate* toolBar);
// The resource with the id, or NULL.
const ToolBarTemplate* AfxFindToolBarTemplate(UINT nIDResource);
struct ToolBarTemplateRegistrar {
  explicit ToolBarTemplateRegistrar(const ToolBarTemplate* t) { AfxRegisterToolBarTemplate(t); }
};
#define REGISTER_TOOLBAR_TEMPLATE(t) static const ToolBarTemplateRegistrar t##Registrar(&(t))

class CXTPImageManager {
 public:
  CXTPImageManager();
  ~CXTPImageManager();
  CXTPImageManager(const CXTPImageManager&) = delete;
  CXTPImageManager& operator=(const CXTPImageManager&) = delete;

  // Loads the icons of a toolbar resource under its commands' ids. FALSE for an unknown id.
  BOOL SetIcons(UINT nIDResource);
  // Icons for the ids from the image strip registered under nIDBitmap (or made from the ids).
  BOOL SetIcons(UINT nIDBitmap, const UINT* ids, int nCount, CSize szIcon);
  // Takes a copy of the icon for the command at its size.
  BOOL SetIcon(HICON hIcon, UINT nIDCommand, int nWidth = 16);
  // The icon of the command nearest the width, NULL when the command has none. The manager
  // keeps it.
  HICON GetImage(UINT nIDCommand, int nWidth = 16) const;
  BOOL Lookup(UINT nIDCommand) const { return GetImage(nIDCommand) != nullptr; }
  void RemoveAll();

 private:
  mutable std::mutex m_lock;
  std::map<UINT, std::map<int, HICON>> m_icons;  // command -> width -> icon
};

// An icon made from a command id (a coloured tile), for toolbars without pictures.
HICON UiMakeCommandIcon(UINT nIDCommand, int size);
