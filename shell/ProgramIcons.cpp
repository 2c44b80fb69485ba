#include "shell/ProgramIcons.h"

#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/FileUtil.h"
#include "platform/ui/ImageManager.h"
#include "platform/ui/Gdi.h"

namespace {

// One table: what each icon means, as the theme's names (best first), and the tile drawn
// when the theme has none of them (its colour, and the height of its white bar, which tells
// the tray animation's frames apart).
struct ProgramIcon {
  unsigned id;
  int size;
  const char* names;  // nullptr: always drawn
  uint8_t r, g, b;
  int bar;
};

const ProgramIcon kIcons[] = {
    // The program itself (a parcel: the seller's goods) in the frame and the tray; the tray's
    // animation frames stay drawn, their bars moving.
    {128, 32, "package-x-generic", 230, 90, 0, 10},
    {129, 16, "package-x-generic", 230, 90, 0, 10},
    {248, 16, nullptr, 230, 90, 0, 2},
    {247, 16, nullptr, 230, 90, 0, 4},
    {249, 16, nullptr, 230, 90, 0, 6},
    {250, 16, nullptr, 230, 90, 0, 8},
    {251, 16, nullptr, 230, 90, 0, 10},
    // The navigation panes' tree nodes: groups, items, the period and state nodes, the toggle.
    {146, 16, "folder", 240, 180, 40, 4},
    {145, 16, "text-x-generic", 70, 130, 220, 2},
    {214, 16, "folder-saved-search", 60, 160, 90, 6},
    {213, 16, "x-office-calendar", 150, 90, 200, 6},
    {215, 16, "emblem-shared", 40, 170, 190, 6},
    {216, 16, "emblem-unreadable", 210, 70, 70, 6},
    {217, 16, "emblem-readonly", 120, 120, 120, 6},
    {143, 16, "folder-open", 90, 90, 90, 8},
    // The ribbon's commands: new item, download, import, task pane, automatic management,
    // the view/tools/market/help drop-downs, face check, reset, settings, about.
    {32990, 16, "document-new x-office-document", 70, 130, 220, 8},
    {32991, 16, "folder-download go-down", 60, 160, 90, 8},
    {32993, 16, "x-office-spreadsheet", 60, 160, 90, 6},
    {32992, 16, "view-list", 120, 120, 120, 6},
    {33043, 16, "emblem-synchronizing", 40, 170, 190, 6},
    {33087, 16, "view-grid", 120, 120, 120, 4},
    {33153, 16, "avatar-default", 150, 90, 200, 6},
    {33077, 16, "edit-clear-all", 210, 70, 70, 4},
    {33076, 16, "emblem-system preferences-system", 90, 90, 90, 6},
    {57664, 16, "help-about", 70, 130, 220, 4},
    {33150, 16, "view-more-horizontal view-more", 120, 120, 120, 2},
    // The item list frame's toolbar: check all, invert all, check and invert the selected,
    // copy, paste, refresh, group, search, columns, thumbnails.
    {32812, 16, "object-select emblem-ok", 52, 168, 83, 6},
    {32813, 16, "edit-select-all", 52, 168, 83, 4},
    {32792, 16, "emblem-ok emblem-default", 0, 150, 136, 6},
    {32811, 16, "edit-select", 0, 150, 136, 4},
    {32822, 16, "edit-copy", 70, 130, 220, 6},
    {32823, 16, "edit-paste", 70, 130, 220, 4},
    {32815, 16, "view-refresh", 60, 160, 90, 6},
    {32817, 16, "view-list-bullet", 150, 90, 200, 6},
    {32818, 16, "edit-find system-search", 240, 140, 20, 6},
    {32821, 16, "view-more view-more-horizontal", 120, 120, 120, 6},
    {32957, 16, "view-app-grid view-grid", 63, 81, 181, 6},
    // The thumbnail frame's toolbar: the zoom steps, refresh, back to the list.
    {32964, 16, "zoom-original", 120, 120, 120, 4},
    {32965, 16, "zoom-in", 120, 120, 120, 6},
    {32966, 16, "zoom-out", 120, 120, 120, 8},
    {32967, 16, "view-refresh", 60, 160, 90, 6},
    {32979, 16, "view-list", 63, 81, 181, 6},
    // The item list frame's multi-function bar: export, delete, batch edit, upload, its menu.
    {33044, 16, "x-office-spreadsheet document-save-as", 60, 160, 90, 6},
    {33052, 16, "edit-delete user-trash", 229, 57, 53, 6},
    {33053, 16, "document-edit", 70, 130, 220, 6},
    {33103, 16, "send-to go-up", 251, 140, 0, 6},
    {33022, 16, "open-menu view-more", 120, 120, 120, 6},
    // The description editor's bars: clipboard, undo, links and pictures, text format,
    // lists, alignment, the source view's tools, find and replace.
    {32925, 16, "edit-copy", 70, 130, 220, 6},
    {32926, 16, "edit-cut", 70, 130, 220, 4},
    {32927, 16, "edit-paste", 70, 130, 220, 8},
    {32928, 16, "edit-clear", 210, 70, 70, 4},
    {32929, 16, "edit-undo", 120, 120, 120, 4},
    {32930, 16, "edit-redo", 120, 120, 120, 6},
    {32935, 16, "insert-link", 0, 150, 136, 6},
    {32940, 16, "accessories-calculator format-text-plaintext", 120, 120, 120, 8},
    {32942, 16, "format-text-bold", 40, 40, 40, 6},
    {32943, 16, "format-text-italic", 40, 40, 40, 4},
    {32944, 16, "format-text-underline", 40, 40, 40, 8},
    {32946, 16, "color-select", 229, 57, 53, 6},
    {32947, 16, "preferences-color color-select", 251, 140, 0, 6},
    {32948, 16, "view-list-ordered", 63, 81, 181, 6},
    {32949, 16, "view-list-bullet", 63, 81, 181, 4},
    {32952, 16, "format-justify-left", 120, 120, 120, 4},
    {32953, 16, "format-justify-center", 120, 120, 120, 6},
    {32954, 16, "format-justify-right", 120, 120, 120, 8},
    {32955, 16, "font-select", 40, 40, 40, 4},
    {32956, 16, "font-x-generic", 40, 40, 40, 6},
    {33009, 16, "insert-object", 120, 120, 120, 2},
    {33025, 16, "insert-link", 0, 150, 136, 4},
    {33034, 16, "insert-image image-x-generic", 52, 168, 83, 6},
    {33035, 16, "insert-object", 120, 120, 120, 2},
    {33036, 16, "edit-delete", 229, 57, 53, 6},
    {33037, 16, "list-remove", 0, 150, 136, 2},
    {33038, 16, "format-text-strikethrough", 40, 40, 40, 2},
    {33039, 16, "go-jump", 251, 140, 0, 4},
    {33040, 16, "format-indent-more", 120, 120, 120, 6},
    {33041, 16, "format-indent-less", 120, 120, 120, 4},
    {33054, 16, "text-html text-x-script", 63, 81, 181, 6},
    {33055, 16, "document-edit", 70, 130, 220, 6},
    {33056, 16, "format-justify-fill", 120, 120, 120, 8},
    {33059, 16, "format-text-rich", 150, 90, 200, 6},
    {33060, 16, "zoom-in", 120, 120, 120, 6},
    {33061, 16, "zoom-out", 120, 120, 120, 8},
    {33063, 16, "font-select", 40, 40, 40, 8},
    {33085, 16, "text-x-generic-template x-office-document-template", 70, 130, 220, 4},
    {33086, 16, "insert-text", 70, 130, 220, 2},
    {57636, 16, "edit-find", 240, 140, 20, 6},
    {57641, 16, "edit-find-replace", 240, 140, 20, 4},
    // The recommendation template manager's bar: delete, edit.
    {1124, 16, "edit-delete", 229, 57, 53, 6},
    {1125, 16, "document-edit", 70, 130, 220, 6},
    // The shortcut bar's sections: local stock, the online warehouse, on sale, the system.
    {32847, 24, "drive-harddisk", 70, 80, 180, 6},
    {32848, 24, "folder-remote", 60, 160, 90, 6},
    {32849, 24, "folder-publicshare", 70, 140, 240, 6},
    {32850, 24, "computer", 240, 140, 20, 6},
};

const char* const kThemes[] = {"Adwaita", "hicolor"};
const char* const kContexts[] = {"places", "mimetypes", "devices", "emblems", "status", "apps",
                                 "actions", "categories", "legacy", "ui"};

void Put16(std::vector<uint8_t>& out, uint16_t v) {
  out.push_back(v & 0xFF);
  out.push_back(v >> 8);
}
void Put32(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back((v >> (8 * i)) & 0xFF);
}

// A 16 x 16 bottom-up 24-bit BMP: a rounded tile of the colour with a white bar.
std::vector<uint8_t> DrawnIcon(uint8_t r, uint8_t g, uint8_t b, int bar) {
  const int size = 16, rowBytes = size * 3;
  std::vector<uint8_t> out;
  out.push_back('B');
  out.push_back('M');
  Put32(out, 54 + rowBytes * size);
  Put32(out, 0);
  Put32(out, 54);
  Put32(out, 40);
  Put32(out, size);
  Put32(out, size);
  Put16(out, 1);
  Put16(out, 24);
  Put32(out, 0);
  Put32(out, rowBytes * size);
  Put32(out, 2835);
  Put32(out, 2835);
  Put32(out, 0);
  Put32(out, 0);
  for (int y = 0; y < size; ++y) {  // bottom row first
    for (int x = 0; x < size; ++x) {
      bool corner = (x == 0 || x == size - 1) && (y == 0 || y == size - 1);
      bool white = x >= 4 && x <= 11 && y >= 3 && y < 3 + bar;
      uint8_t pr = corner ? 192 : white ? 255 : r, pg = corner ? 192 : white ? 255 : g, pb = corner ? 192 : white ? 255 : b;
      out.push_back(pb);
      out.push_back(pg);
      out.push_back(pr);
    }
  }
  return out;
}

std::vector<std::string> IconRoots() {
  const char* dirs = getenv("XDG_DATA_DIRS");
  std::string list = dirs && *dirs ? dirs : "/usr/local/share:/usr/share";
  std::vector<std::string> roots;
  std::stringstream in(list);
  for (std::string dir; std::getline(in, dir, ':');)
    if (!dir.empty() && dir[0] == '/') roots.push_back(dir + (dir.back() == '/' ? "" : "/") + "icons/");
  return roots;
}

// The file of one spelling of a name: the exact size first, then the larger and smaller ones.
std::string FindFile(const std::vector<std::string>& roots, const std::string& file, int size) {
  static const int kSizes[] = {16, 22, 24, 32, 48, 64, 96};
  std::vector<int> sizes{size};
  for (int s : kSizes) if (s > size) sizes.push_back(s);
  for (int i = int(sizeof kSizes / sizeof kSizes[0]) - 1; i >= 0; --i) if (kSizes[i] < size) sizes.push_back(kSizes[i]);
  for (const std::string& root : roots)
    for (const char* theme : kThemes)
      for (int s : sizes)
        for (const char* context : kContexts) {
          std::string path = root + theme + "/" + std::to_string(s) + "x" + std::to_string(s) + "/" + context + "/" + file;
          if (FileExists(path.c_str())) return path;
        }
  return std::string();
}

}  // namespace

const char* FindThemeIconFile(const char* names, int size) {
  static thread_local std::string found;
  found.clear();
  if (!names) return found.c_str();
  std::vector<std::string> roots = IconRoots();
  for (const char* tail : {".png", "-symbolic.symbolic.png"}) {
    std::stringstream in(names);
    for (std::string name; in >> name;) {
      found = FindFile(roots, name + tail, size);
      if (!found.empty()) return found.c_str();
    }
  }
  return found.c_str();
}

void RegisterProgramIcons() {
  static std::once_flag once;
  std::call_once(once, [] {
    for (const ProgramIcon& icon : kIcons) {
      std::string file = FindThemeIconFile(icon.names, icon.size);
      std::string data = file.empty() ? std::string() : ReadFileToString(file.c_str());
      if (!data.empty() && AfxRegisterImageResource(icon.id, data.data(), data.size())) continue;
      std::vector<uint8_t> drawn = DrawnIcon(icon.r, icon.g, icon.b, icon.bar);
      AfxRegisterImageResource(icon.id, drawn.data(), drawn.size());
    }
  });
}

void SetProgramCommandIcons(CXTPImageManager* images) {
  if (!images) return;
  RegisterProgramIcons();
  for (const ProgramIcon& icon : kIcons) {
    if (icon.id < 32768) continue;  // resources, not commands
    if (HICON h = LoadIcon(nullptr, MAKEINTRESOURCE(icon.id))) {
      for (int width : {16, 24}) images->SetIcon(h, icon.id, width);
      DestroyIcon(h);
    }
  }
}

bool HasThemedProgramIcon(unsigned id) {
  for (const ProgramIcon& icon : kIcons) {
    if (icon.id == id) return icon.names && *FindThemeIconFile(icon.names, icon.size);
  }
  return false;
}
