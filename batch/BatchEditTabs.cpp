// The classes of the batch editor's tabs that the program has. A view or sub-frame joins the
// editor by its line here; its caption and place are the editor's own (BatchUpdateGoodsFrame.cpp).
#include "batch/BatchEditTabs.h"

#include <cstring>

#include "batch/BatchUpdateGoodsApprovestatusView.h"
#include "batch/BatchUpdateGoodsAuctionPointView.h"
#include "batch/BatchUpdateGoodsBaseInfoView.h"
#include "batch/BatchUpdateGoodsCategroyFrame.h"
#include "batch/BatchUpdateGoodsDescFrame.h"
#include "batch/BatchUpdateGoodsDescPicView.h"
#include "batch/BatchUpdateGoodsNumView.h"
#include "batch/BatchUpdateGoodsOuteridView.h"
#include "batch/BatchUpdateGoodsPicView.h"
#include "batch/BatchUpdateGoodsPostageView.h"
#include "batch/BatchUpdateGoodsPriceView.h"
#include "batch/BatchUpdateGoodsSellcatView.h"
#include "batch/BatchUpdateGoodsTitleFrame.h"
#include "batch/BatchUpdateGoodsWirelessDescView.h"

namespace {

// A row compiles only for a class that has runtime class information and a SetBatchFrame member.
// The two moded rows also name the member that takes the mode; the other rows hold a null setMode,
// so test it before calling. CBatchUpdateGoodsCategroyFrame is listed without a setter and takes
// no mode through this table.
const BatchEditTabClass kBatchEditTabClasses[] = {
    BATCH_EDIT_MODED_FRAME(CBatchUpdateGoodsTitleFrame, SetEditTarget),
    BATCH_EDIT_VIEW(CBatchUpdateGoodsPriceView),
    BATCH_EDIT_VIEW(CBatchUpdateGoodsNumView),
    BATCH_EDIT_VIEW(CBatchUpdateGoodsAuctionPointView),
    BATCH_EDIT_VIEW(CBatchUpdateGoodsCategroyFrame),
    BATCH_EDIT_VIEW(CBatchUpdateGoodsSellcatView),
    BATCH_EDIT_VIEW(CBatchUpdateGoodsPicView),
    BATCH_EDIT_VIEW(CBatchUpdateGoodsPostageView),
    BATCH_EDIT_VIEW(CBatchUpdateGoodsApprovestatusView),
    BATCH_EDIT_MODED_FRAME(CBatchUpdateGoodsDescFrame, SetDescMode),
    BATCH_EDIT_VIEW(CBatchUpdateGoodsDescPicView),
    BATCH_EDIT_VIEW(CBatchUpdateGoodsWirelessDescView),
    BATCH_EDIT_VIEW(CBatchUpdateGoodsOuteridView),
    BATCH_EDIT_VIEW(CBatchUpdateGoodsBaseInfoView),
};

}  // namespace

// The result points into the static table, so it stays valid and must not be freed.
const BatchEditTabClass* FindBatchEditTabClass(const char* className) {
  if (!className) return nullptr;
  // The name must match the runtime class name exactly, letter case included:
  // "CBatchUpdateGoodsPriceView" finds the second row, while a null or unlisted name gives null.
  for (const BatchEditTabClass& c : kBatchEditTabClasses)
    if (std::strcmp(c.runtimeClass->m_lpszClassName, className) == 0) return &c;
  return nullptr;
}
