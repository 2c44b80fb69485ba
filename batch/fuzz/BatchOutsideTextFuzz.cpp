// Fuzz target: what the batch views read from outside. The input is a picture-link file's
// text, a file name, an item's mobile description and its shop-category list at once.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "batch/BatchPicUrlList.h"
#include "batch/BatchUpdateGoodsPicView.h"
#include "batch/BatchUpdateGoodsSellcatView.h"
#include "batch/BatchUpdateGoodsWirelessDescView.h"
#include "schema/WapDescReader.h"
#include "store/GoodsInfo.h"

namespace {

// The entries of a comma-separated list, trimmed of blanks, empty ones left out.
std::vector<std::string> ListEntries(const char* list) {
  std::vector<std::string> entries;
  std::stringstream in{std::string(list)};
  for (std::string entry; std::getline(in, entry, ',');) {
    const size_t first = entry.find_first_not_of(" \t");
    if (first != std::string::npos) entries.push_back(entry.substr(first, entry.find_last_not_of(" \t") - first + 1));
  }
  return entries;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const size_t bytes = std::strlen(text.c_str());

  // Entries are never empty, never longer than the limit, and only drop bytes.
  CStringArray entries;
  const int count = SplitPicUrlListText(text.c_str(), entries);
  size_t total = 0;
  for (INT_PTR i = 0; i < entries.GetSize(); ++i) {
    const int length = entries[i].GetLength();
    if (length == 0 || length > kPicUrlListEntryLimit) abort();
    total += static_cast<size_t>(length);
  }
  if (count != entries.GetSize() || total > bytes) abort();

  // A title is a tail of the name.
  const CString title = PictureFileTitle(text.c_str());
  if (static_cast<size_t>(title.GetLength()) > bytes) abort();

  // A picture added to a description that reads is there when it is read back; removing it
  // again takes it out. A description that does not read stays as it was.
  const char picture[] = "https://img.example.com/q.jpg?w=1&h=2<>";
  CBatchUpdateGoodsWirelessDescView view;
  view.m_strArgument = picture;
  CGoodsInfo goods;
  goods.wireless_desc = text.c_str();
  const CString before = goods.wireless_desc;
  if (AddWirelessDescPicture(&goods, &view)) {
    bool found = false;
    for (const TopSchema::WapDescBlock& block : TopSchema::ReadWapDesc(goods.wireless_desc))
      found = found || (block.picture && block.text == picture);
    if (!found) abort();
    if (!RemoveWirelessDescPicture(&goods, &view)) abort();
  } else if (goods.wireless_desc != before) {
    abort();
  }
  RemoveWirelessDescTexts(&goods, &view);
  RemoveWirelessDescPictures(&goods, &view);

  // A shop category added to the list is one whole entry of it; removed again, it is gone and
  // every other entry is there as it was.
  CBatchUpdateGoodsSellcatView sellcat;
  sellcat.m_strCats = "1007,";
  goods.seller_cids = text.c_str();
  std::vector<std::string> others = ListEntries(text.c_str());
  others.erase(std::remove(others.begin(), others.end(), "1007"), others.end());
  sellcat.m_nOperation = CBatchUpdateGoodsSellcatView::kAdd;
  ApplySellerCatsToGoods(&goods, &sellcat);
  const std::vector<std::string> added = ListEntries(goods.seller_cids);
  if (std::find(added.begin(), added.end(), "1007") == added.end()) abort();
  sellcat.m_nOperation = CBatchUpdateGoodsSellcatView::kRemove;
  ApplySellerCatsToGoods(&goods, &sellcat);
  if (ListEntries(goods.seller_cids) != others) abort();
  return 0;
}
