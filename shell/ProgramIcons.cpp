#include "shell/ProgramIcons.h"

#include <cstdint>
#include <mutex>
#include <vector>

#include "platform/ui/Gdi.h"

namespace {

void Put16(std::vector<uint8_t>& out, uint16_t v) {
  out.push_back(v & 0xFF);
  out.push_back(v >> 8);
}
void Put32(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back((v >> (8 * i)) & 0xFF);
}

// A 16 x 16 bottom-up 24-bit BMP: a rounded tile of the colour with a white bar, the bar's
// height telling the animation frames apart.
std::vector<uint8_t> IconBitmap(uint8_t r, uint8_t g, uint8_t b, int bar) {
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

}  // namespace

void RegisterProgramIcons() {
  static std::once_flag once;
  std::call_once(once, [] {
    struct Icon {
      unsigned id;
      uint8_t r, g, b;
      int bar;
    };
    const Icon icons[] = {{128, 230, 90, 0, 10}, {129, 230, 90, 0, 10}, {248, 230, 90, 0, 2}, {247, 230, 90, 0, 4},
                          {249, 230, 90, 0, 6},  {250, 230, 90, 0, 8},  {251, 230, 90, 0, 10},
                          // The navigation panes' tree nodes: groups, leaves, the period and
                          // state nodes and the toggle, told apart by colour.
                          {146, 240, 180, 40, 4}, {145, 70, 130, 220, 2}, {214, 60, 160, 90, 6},
                          {213, 150, 90, 200, 6}, {215, 40, 170, 190, 6}, {216, 210, 70, 70, 6},
                          {217, 120, 120, 120, 6}, {143, 90, 90, 90, 8}};
    for (const Icon& icon : icons) {
      std::vector<uint8_t> data = IconBitmap(icon.r, icon.g, icon.b, icon.bar);
      AfxRegisterImageResource(icon.id, data.data(), data.size());
    }
  });
}
