#pragma once
// CBatchUpdateGoodsPriceView: the batch editor's price tab (dialog 153). One operation on every
// loaded item's price and SKU prices: a new price, adding, subtracting, multiplying or dividing,
// or setting every SKU price to the item's price; the results are rounded as the combo says.

#include "platform/ui/FormView.h"

class CBatchUpdateGoodsFrame;
class CGoodsInfo;

#define IDD_BATCH_UPDATE_GOODS_PRICE 153

class CBatchUpdateGoodsPriceView : public CFormView {
  DECLARE_DYNCREATE(CBatchUpdateGoodsPriceView)

 public:
  enum Id : int {
    kNewPrice = 1056,
    kAddPrice = 1057,
    kSubtractPrice = 1058,
    kMultiplyPrice = 1059,
    kDividePrice = 1060,
    kNewPriceEdit = 1061,  // 1061 to 1065, one beside each radio above
    kApply = 1066,
    kSkuPricesFromItem = 1208,
    kRoundMode = 1497,
    kNote = 1647,
  };

  CBatchUpdateGoodsPriceView();
  ~CBatchUpdateGoodsPriceView() override;

  void SetBatchFrame(CBatchUpdateGoodsFrame* frame) { m_pBatchFrame = frame; }
  void OnInitialUpdate() override;
  // Button 1066: checks the choice, keeps the operation and applies it to every item.
  void OnApply();

  // What the callback reads: the frame, the operation (1 to 6), the operand, the rounding mode
  // (0 to 4, the combo's selection).
  CBatchUpdateGoodsFrame* m_pBatchFrame = nullptr;
  int m_nOperation = 0;
  float m_fOperand = 0;
  int m_nRoundMode = 0;

  DECLARE_MESSAGE_MAP()

 protected:
  void DoDataExchange(CDataExchange*) override {}
};

// The price view's callback: the view's operation on the item's price and, for an item with
// SKUs, on its SKU prices. TRUE.
BOOL ApplyPriceToGoods(CGoodsInfo* goods, void* view);
// TRUE when the callback's price or an SKU price is not above 0 (none the marketplace takes)
// or beyond what an item holds; the view then applies nothing.
BOOL PriceBeyondRange(const CGoodsInfo& goods, void* view);
