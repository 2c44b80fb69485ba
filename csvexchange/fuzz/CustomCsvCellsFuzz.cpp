// Fuzz target: the custom CSV import's cell texts (the SKU combination cell, its spreading of
// a price over the entries, and a picture text naming the image host without its scheme).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "csvexchange/CustomCsvCells.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string cell(reinterpret_cast<const char*>(data), size);
  CCustomSkuLists lists = ParseCustomSkuCell(cell);
  int separators = 0;
  for (char c : cell) separators += c == ';';
  // An entry ends at a ';' or the cell's end: never more entries than that.
  if (lists.count < 0 || lists.count > separators + 1) abort();
  if ((lists.count == 0) != lists.quantities.empty()) abort();
  if (!lists.quantities.empty()) {
    std::string spread = SpreadOverSkuEntries(lists.quantities, "9");
    if (int(spread.size()) != 2 * CountSkuEntries(lists.quantities)) abort();
  }
  std::string address = ImageHostAddress(cell, "img.mercdn.net");
  if (!address.empty() && address.compare(0, 8, "https://") != 0) abort();
  return 0;
}
