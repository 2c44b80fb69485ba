#include "csvexchange/CustomCsvCells.h"

#include <algorithm>

namespace {

// Appends a part of an entry to its list; the cell's first entry is the last one met.
void AppendCustomSkuPart(std::string& list, const std::string& part, bool last) {
  list += part;
  if (!last) list += ',';
}

// Splits an entry at its first three ':' into the four lists.
void TakeCustomSkuEntry(CCustomSkuLists& lists, const std::string& entry, bool last) {
  std::string parts[3];
  size_t start = 0;
  for (std::string& part : parts) {
    size_t colon = std::min(entry.find(':', start), entry.size());
    part = start < entry.size() ? entry.substr(start, colon - start) : std::string();
    start = colon + 1;
  }
  AppendCustomSkuPart(lists.prices, parts[0], last);
  AppendCustomSkuPart(lists.quantities, parts[1].empty() ? std::string("0") : parts[1], last);
  AppendCustomSkuPart(lists.outerIds, parts[2], last);
  AppendCustomSkuPart(lists.properties, start < entry.size() ? entry.substr(start) : std::string(), last);
  ++lists.count;
}

}  // namespace

CCustomSkuLists ParseCustomSkuCell(const std::string& cell) {
  CCustomSkuLists lists;
  if (cell.empty()) return lists;
  // From the last character back: the last character ends the last entry; a ';' after
  // which four ':' were met (before the next ';') starts an entry.
  size_t end = cell.size() - 1;
  int colons = 0;
  for (size_t p = cell.size(); p-- > 0;) {
    char c = cell[p];
    if (c == ':') {
      ++colons;
    } else if (c == ';') {
      if (colons == 4) {
        TakeCustomSkuEntry(lists, cell.substr(p + 1, end - p - 1), false);
        end = p;
      }
      colons = 0;
    }
  }
  if (colons == 4) {
    TakeCustomSkuEntry(lists, cell.substr(0, end), true);
  } else if (lists.count > 0) {
    // Text before the first entry is no entry: the lists must not end with a separator.
    for (std::string* list : {&lists.prices, &lists.quantities, &lists.outerIds, &lists.properties}) list->pop_back();
  }
  return lists;
}

int CountSkuEntries(const std::string& list) { return int(std::count(list.begin(), list.end(), ',')) + 1; }

std::string SpreadOverSkuEntries(const std::string& list, const std::string& cell) {
  if (list.empty()) return list;
  std::string out;
  for (int n = CountSkuEntries(list); n > 0; --n) out += cell + ",";
  return out;
}

std::string ImageHostAddress(const std::string& text, const std::string& hostName) {
  size_t at = hostName.empty() ? std::string::npos : text.find(hostName);
  if (at == std::string::npos) return std::string();
  std::string address = "https://" + text.substr(at);
  size_t resized = address.find(".jpg_");
  return resized != std::string::npos && resized > 0 ? address.substr(0, resized + 4) : address;
}
