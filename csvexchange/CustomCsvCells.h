#pragma once
// Texts of the custom CSV import's cells that need more than a copy: the SKU combination
// cell, the item price and quantity spread over the SKUs, and a picture text that names the
// marketplace's image host without its scheme. Plain byte strings (GBK), so that the fuzz
// target builds them alone.

#include <string>

// The SKU lists of a 销售属性组合 cell: entries "price:quantity:outer id:pid:vid;" with
// further "pid:vid;" pairs, listed in the reverse of their order in the cell, joined by ','.
struct CCustomSkuLists {
  std::string prices, quantities, outerIds, properties;
  int count = 0;
};
CCustomSkuLists ParseCustomSkuCell(const std::string& cell);

// The cell followed by ',' once for each entry of the list (its ',' plus one); the list as
// it was when it is empty.
std::string SpreadOverSkuEntries(const std::string& list, const std::string& cell);
// The number of entries of a non-empty list.
int CountSkuEntries(const std::string& list);

// A picture text holding the image host's name: "https://" and the text from the name on,
// cut right after ".jpg" where a ".jpg_" suffix of a resized copy follows; empty when the
// text does not hold the name.
std::string ImageHostAddress(const std::string& text, const std::string& hostName);
