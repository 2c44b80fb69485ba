// The classes of the batch editor's tabs that the program has. A view or sub-frame joins the
// editor by its line here; its caption and place are the editor's own (BatchUpdateGoodsFrame.cpp).
#include "batch/BatchEditTabs.h"

#include <cstring>

#include "batch/BatchUpdateGoodsAuctionPointView.h"
#include "batch/BatchUpdateGoodsNumView.h"
#include "batch/BatchUpdateGoodsPriceView.h"

namespace {

const BatchEditTabClass kBatchEditTabClasses[] = {
    BATCH_EDIT_VIEW(CBatchUpdateGoodsPriceView),
    BATCH_EDIT_VIEW(CBatchUpdateGoodsNumView),
    BATCH_EDIT_VIEW(CBatchUpdateGoodsAuctionPointView),
};

}  // namespace

const BatchEditTabClass* FindBatchEditTabClass(const char* className) {
  if (!className) return nullptr;
  for (const BatchEditTabClass& c : kBatchEditTabClasses)
    if (std::strcmp(c.runtimeClass->m_lpszClassName, className) == 0) return &c;
  return nullptr;
}
