/*
 * Changes the rebate ratio of the loaded items by one integer operation. OnApply reads the chosen
 * radio and its operand, stores them in the view, has the items checked through
 * AuctionPointBeyondRange and only then applies ApplyAuctionPointToGoods. Both callbacks compute
 * with ApplyIntOperation from the same members, so the check and the change work on the same
 * numbers.
 */
#include "batch/BatchUpdateGoodsAuctionPointView.h"

#include "batch/BatchNumberOperations.h"
#include "batch/BatchUpdateGoodsFrame.h"
#include "store/GoodsInfo.h"

namespace {

using PointView = CBatchUpdateGoodsAuctionPointView;

// Each radio pairs with the edit at the same index. The radio ids skip 1702, so they are listed
// rather than counted up from the first.
const int kPointRadios[5] = {PointView::kNewPoint, PointView::kAddPoint, PointView::kSubtractPoint,
                             PointView::kMultiplyPoint, PointView::kDividePoint};
const int kPointEdits[5] = {PointView::kNewPointEdit, PointView::kNewPointEdit + 1, PointView::kNewPointEdit + 2,
                            PointView::kNewPointEdit + 3, PointView::kNewPointEdit + 4};

// Dialog 1231; its note line stays empty.
const auto kPointViewItems = BatchIntViewItems(
    {{kPointRadios[0], kPointRadios[1], kPointRadios[2], kPointRadios[3], kPointRadios[4]},
     {"新返点比例", "原返点比例加", "原返点比例减", "原返点比例乘", "原返点比例除"},
     PointView::kNewPointEdit,
     PointView::kApply,
     "批量返点比例修改",
     PointView::kNote});
const DialogTemplate kPointViewTemplate = {IDD_BATCH_UPDATE_GOODS_AUCTIONPOINT, WS_CHILD | DS_SETFONT, 0, 0, 0, 330,
                                           80, nullptr, "MS Shell Dlg", 9, kPointViewItems.data(),
                                           kBatchIntViewItemCount};
REGISTER_DIALOG_TEMPLATE(kPointViewTemplate);

}  // namespace

IMPLEMENT_DYNCREATE(CBatchUpdateGoodsAuctionPointView, CFormView)

BEGIN_MESSAGE_MAP(CBatchUpdateGoodsAuctionPointView, CFormView)
  ON_BN_CLICKED(kApply, OnApply)
END_MESSAGE_MAP()

CBatchUpdateGoodsAuctionPointView::CBatchUpdateGoodsAuctionPointView() : CFormView(IDD_BATCH_UPDATE_GOODS_AUCTIONPOINT) {}
CBatchUpdateGoodsAuctionPointView::~CBatchUpdateGoodsAuctionPointView() = default;

void CBatchUpdateGoodsAuctionPointView::OnApply() {
  LONGLONG operand = 0;
  const int operation = ReadIntOperation(this, kPointRadios, kPointEdits, "请选择商品返点比例的修改方式", &operand);
  // Without a usable choice the members keep their former values.
  if (!operation) return;
  // Stored before the range check, because its callback reads them from the view.
  m_nOperation = operation;
  m_nOperand = operand;
  if (RefuseGoodsBeyondRange(m_pBatchFrame, AuctionPointBeyondRange, this, "修改后的返点比例(不能小于0)")) return;
  if (m_pBatchFrame) m_pBatchFrame->ApplyToAllGoods(ApplyAuctionPointToGoods, this);
}

// A ratio below 0 is none the marketplace takes; beyond the 32-bit range none an item holds.
BOOL AuctionPointBeyondRange(const CGoodsInfo& goods, void* view) {
  auto* point = static_cast<CBatchUpdateGoodsAuctionPointView*>(view);
  BOOL beyond = FALSE;
  int result = 0;
  ApplyIntOperation(IntegerTextToInt(goods.auction_point), point->m_nOperation, point->m_nOperand, &result, &beyond);
  // For a ratio of 5, subtracting 8 gives -3 and is refused, while subtracting 5 gives 0 and
  // passes.
  return beyond || result < 0;
}

BOOL ApplyAuctionPointToGoods(CGoodsInfo* goods, void* view) {
  auto* point = static_cast<CBatchUpdateGoodsAuctionPointView*>(view);
  int result = 0;
  if (!goods || !point ||
      !ApplyIntOperation(IntegerTextToInt(goods->auction_point), point->m_nOperation, point->m_nOperand, &result))
    return FALSE;
  // An empty ratio reads as 0, so adding 3 to it writes "3".
  goods->auction_point.Format("%d", result);
  return TRUE;
}
