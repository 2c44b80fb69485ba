#pragma once
// CBatchUpdateGoodsAuctionPointView: the batch editor's rebate-ratio tab (dialog 1231). One
// integer operation on every loaded item's rebate ratio (auction_point).

#include "platform/ui/FormView.h"

class CBatchUpdateGoodsFrame;
class CGoodsInfo;

#define IDD_BATCH_UPDATE_GOODS_AUCTIONPOINT 1231

class CBatchUpdateGoodsAuctionPointView : public CFormView {
  DECLARE_DYNCREATE(CBatchUpdateGoodsAuctionPointView)

 public:
  enum Id : int {
    kNewPoint = 1698,
    kAddPoint = 1699,
    kSubtractPoint = 1700,
    kMultiplyPoint = 1701,
    kDividePoint = 1703,
    kNewPointEdit = 1704,  // 1704 to 1708, one beside each radio
    kApply = 1709,
    kNote = 1647,
  };

  CBatchUpdateGoodsAuctionPointView();
  ~CBatchUpdateGoodsAuctionPointView() override;

  void SetBatchFrame(CBatchUpdateGoodsFrame* frame) { m_pBatchFrame = frame; }
  // Button 1709: checks the choice, keeps the operation and applies it to every item.
  void OnApply();

  CBatchUpdateGoodsFrame* m_pBatchFrame = nullptr;
  int m_nOperation = 0;  // 1 to 5
  LONGLONG m_nOperand = 0;

  DECLARE_MESSAGE_MAP()

 protected:
  void DoDataExchange(CDataExchange*) override {}
};

// The rebate-ratio view's callback: the operation on the integer of auction_point (0 when
// empty), written in decimal and saturating at the 32-bit range. FALSE only for an unknown
// operation.
BOOL ApplyAuctionPointToGoods(CGoodsInfo* goods, void* view);
// TRUE when the callback's result is below 0 or lies beyond the 32-bit range it is read in.
BOOL AuctionPointBeyondRange(const CGoodsInfo& goods, void* view);
