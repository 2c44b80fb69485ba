/*
 * Draws the editor's toolbar pictures in code and registers them as one bitmap strip for each
 * toolbar resource. RegisterEditorIcons starts this once per process; RegisterStrip takes the
 * command ids from a toolbar's template, has Draw paint a picture for each, and copies the
 * pictures side by side in template order. Picture holds the pixels and the drawing steps, with
 * its letters taken from Font.
 */
#include "itemeditor/windows/EditorIcons.h"

#include <cstring>
#include <map>
#include <mutex>
#include <vector>

#include "platform/ui/Gdi.h"
#include "platform/ui/ImageManager.h"

namespace {

const int kW = 16, kH = 15;
const COLORREF kMask = RGB(192, 192, 192);

// A 5 x 7 pixel font for the letters and signs the pictures use (each row five bits, the
// leftmost the highest).
const std::map<char, std::vector<int>>& Font() {
  // Each entry needs seven rows, because Letter reads seven without checking. In 'A' the first
  // row, 14, is 01110 in bits, the three middle dots, and the fourth, 31, is the full crossbar.
  static const std::map<char, std::vector<int>> font = {
      {'A', {14, 17, 17, 31, 17, 17, 17}}, {'B', {30, 17, 17, 30, 17, 17, 30}}, {'C', {14, 17, 16, 16, 16, 17, 14}},
      {'F', {31, 16, 16, 30, 16, 16, 16}}, {'H', {17, 17, 17, 31, 17, 17, 17}}, {'I', {14, 4, 4, 4, 4, 4, 14}},
      {'R', {30, 17, 17, 30, 20, 18, 17}}, {'S', {15, 16, 16, 14, 1, 1, 30}},   {'U', {17, 17, 17, 17, 17, 17, 14}},
      {'X', {17, 17, 10, 4, 10, 17, 17}},  {'#', {10, 10, 31, 10, 31, 10, 10}}, {'&', {12, 18, 20, 8, 21, 18, 13}},
      {'+', {0, 4, 4, 31, 4, 4, 0}},       {'-', {0, 0, 0, 31, 0, 0, 0}},       {'<', {2, 4, 8, 16, 8, 4, 2}},
      {'>', {8, 4, 2, 1, 2, 4, 8}},        {'1', {4, 12, 4, 4, 4, 4, 14}},      {'M', {17, 27, 21, 21, 17, 17, 17}},
      {'P', {30, 17, 17, 30, 16, 16, 16}}, {'L', {16, 16, 16, 16, 16, 16, 31}}, {'W', {17, 17, 17, 21, 21, 27, 17}},
  };
  return font;
}

// One picture, stored row by row from the top: the dot at x 3, y 2 is element 2 * 16 + 3 = 35.
// Whatever is not drawn keeps the mask grey.
struct Picture {
  std::vector<COLORREF> px = std::vector<COLORREF>(kW * kH, kMask);
  // The other drawing methods all end here, so a shape may reach over the edge and is simply cut
  // off.
  void Dot(int x, int y, COLORREF c) {
    if (x >= 0 && x < kW && y >= 0 && y < kH) px[y * kW + x] = c;
  }
  // Both corners are included: 5,5 to 10,12 paints 6 by 8 dots.
  void Box(int x0, int y0, int x1, int y1, COLORREF c) {
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) Dot(x, y, c);
  }
  // The inside is left as it is, so a filled shape needs its Box first and the Frame after.
  void Frame(int x0, int y0, int x1, int y1, COLORREF c) {
    Box(x0, y0, x1, y0, c);
    Box(x0, y1, x1, y1, c);
    Box(x0, y0, x0, y1, c);
    Box(x1, y0, x1, y1, c);
  }
  void Letter(char ch, int x, int y, COLORREF c, bool slant = false) {
    auto it = Font().find(ch);
    if (it == Font().end()) return;
    for (int row = 0; row < 7; ++row) {
      // Slanting moves the top row two dots right, the next three rows one dot, and the last three
      // not at all.
      int shift = slant ? (6 - row) / 3 : 0;
      for (int col = 0; col < 5; ++col) {
        // 16 is the highest of the five bits, so column 0 is the leftmost dot.
        if (it->second[row] & (16 >> col)) Dot(x + col + shift, y + row, c);
      }
    }
  }
  // Draws bars one dot high at y 2, 5, 8 and so on, like lines of text. Align 0 starts them at x0,
  // 1 centres them and any other value sets them right with two dots free; x0 counts only for 0. A
  // bar 8 wide starts at 4 when centred and at 6 when set right.
  void Lines(int x0, const int* widths, int n, COLORREF c, int align) {
    for (int i = 0; i < n; ++i) {
      int w = widths[i], left = align == 0 ? x0 : align == 1 ? (kW - w) / 2 : kW - 2 - w;
      Box(left, 2 + i * 3, left + w - 1, 2 + i * 3, c);
    }
  }
};

const COLORREF kInk = RGB(30, 30, 30), kBlue = RGB(30, 80, 200), kRed = RGB(210, 30, 30), kGreen = RGB(40, 150, 60);

// Later shapes paint over earlier ones, so the order of the calls within a case matters.
Picture Draw(unsigned id) {
  Picture p;
  const int wide[] = {12, 8, 12, 8}, even[] = {12, 12, 12, 12};
  switch (id) {
    case 32925: p.Frame(2, 1, 9, 9, kInk); p.Box(6, 5, 13, 13, RGB(255, 255, 255)); p.Frame(6, 5, 13, 13, kBlue); break;
    case 32926: p.Letter('X', 5, 2, kRed); p.Frame(3, 10, 6, 13, kInk); p.Frame(9, 10, 12, 13, kInk); break;
    case 32927: p.Box(3, 2, 12, 13, RGB(200, 160, 90)); p.Box(5, 1, 10, 3, kInk); p.Box(5, 5, 10, 12, RGB(255, 255, 255)); break;
    case 33036: p.Letter('X', 5, 4, kRed); break;
    case 32929: p.Letter('<', 3, 4, kBlue); p.Box(7, 7, 12, 7, kBlue); break;
    case 32930: p.Letter('>', 8, 4, kBlue); p.Box(3, 7, 8, 7, kBlue); break;
    case 33034: p.Frame(1, 2, 14, 12, kInk); p.Box(2, 8, 13, 11, kGreen); p.Box(10, 4, 11, 5, RGB(240, 200, 0)); break;
    case 32935: p.Frame(1, 5, 7, 9, kBlue); p.Frame(8, 5, 14, 9, kBlue); p.Box(5, 7, 10, 7, kBlue); break;
    case 33037: p.Frame(1, 5, 6, 9, kBlue); p.Frame(9, 5, 14, 9, kBlue); p.Box(7, 3, 8, 11, kRed); break;
    case 33035: case 33009: p.Box(1, 7, 14, 8, kInk); break;
    case 33039: p.Letter('M', 5, 4, kBlue); p.Letter('<', 0, 4, kInk); break;
    case 32940: p.Letter('#', 5, 4, kInk); break;
    // The same letter drawn again one dot to the right thickens its strokes.
    case 32942: p.Letter('B', 5, 3, kInk); p.Letter('B', 6, 3, kInk); break;
    case 32943: p.Letter('I', 5, 3, kInk, true); break;
    case 32944: p.Letter('U', 5, 2, kInk); p.Box(4, 12, 11, 12, kInk); break;
    case 33038: p.Letter('S', 5, 3, kInk); p.Box(3, 6, 12, 6, kRed); break;
    case 33063: p.Letter('A', 5, 3, kBlue); break;
    case 32946: p.Letter('A', 5, 1, kInk); p.Box(2, 11, 13, 13, kRed); break;
    case 32947: p.Box(2, 1, 13, 13, RGB(255, 240, 80)); p.Letter('A', 5, 4, kInk); break;
    case 32948: p.Letter('1', 0, 4, kBlue); { const int w[] = {8, 8, 8, 8}; p.Lines(7, w, 4, kInk, 0); } break;
    // The loop covers only the square marks; their spacing of three rows matches that of Lines, so
    // each mark stands beside its bar.
    case 32949: for (int i = 0; i < 4; ++i) p.Box(1, 2 + i * 3, 2, 3 + i * 3, kBlue); { const int w[] = {9, 9, 9, 9}; p.Lines(5, w, 4, kInk, 0); } break;
    case 33041: p.Letter('<', 0, 4, kBlue); { const int w[] = {8, 8, 8, 8}; p.Lines(7, w, 4, kInk, 0); } break;
    case 33040: p.Letter('>', 0, 4, kBlue); { const int w[] = {8, 8, 8, 8}; p.Lines(7, w, 4, kInk, 0); } break;
    case 32952: p.Lines(2, wide, 4, kInk, 0); break;
    case 32953: p.Lines(2, wide, 4, kInk, 1); break;
    case 32954: p.Lines(2, wide, 4, kInk, 2); break;
    case 33060: p.Letter('A', 2, 3, kInk); p.Letter('+', 9, 3, kGreen); break;
    case 33061: p.Letter('A', 2, 3, kInk); p.Letter('-', 9, 3, kRed); break;
    case 33056: p.Lines(2, even, 3, kInk, 0); p.Letter('<', 8, 7, kBlue); break;
    case 33059: p.Letter('&', 5, 4, kBlue); break;
    case 57636: p.Frame(2, 2, 8, 8, kInk); p.Box(8, 8, 13, 13, kBlue); break;
    case 57641: p.Letter('R', 1, 4, kInk); p.Letter('>', 8, 4, kBlue); break;
    default: p.Letter('?', 5, 4, kInk); break;
  }
  return p;
}

void RegisterStrip(UINT resource) {
  const ToolBarTemplate* t = AfxFindToolBarTemplate(resource);
  if (!t) return;
  std::vector<Picture> pictures;
  for (int i = 0; i < t->count; ++i) {
    // Zero entries, the separators, get no picture, so the position in the strip counts only the
    // real buttons.
    if (t->items[i]) pictures.push_back(Draw(t->items[i]));
  }
  int width = kW * static_cast<int>(pictures.size());
  std::vector<COLORREF> strip(static_cast<size_t>(width) * kH);
  for (size_t n = 0; n < pictures.size(); ++n) {
    for (int y = 0; y < kH; ++y) {
      // Pictures are copied row by row, because a row of the strip runs across all of them. With
      // three pictures the strip is 48 wide, and row 2 of the second picture starts at 2 * 48 + 16
      // = 112.
      std::memcpy(&strip[y * width + n * kW], &pictures[n].px[y * kW], kW * sizeof(COLORREF));
    }
  }
  AfxRegisterBitmapPixels(resource, width, kH, strip.data());
}

}  // namespace

void RegisterEditorIcons() {
  // Repeated calls do nothing, and a call from another thread waits until the first has finished.
  static std::once_flag once;
  std::call_once(once, [] {
    for (UINT resource : {205u, 203u, 207u}) RegisterStrip(resource);
  });
}
