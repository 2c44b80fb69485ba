#pragma once
// CBatchUpdateGoodsNumView: the batch editor's quantity tab (dialog 154). One integer operation
// on every loaded item's quantity, or on its SKU quantities when it has SKUs.

#include "platform/ui/FormView.h"

class CBatchUpdateGoodsFrame;
class CGoodsInfo;

#define IDD_BATCH_UPDATE_GOODS_NUM 154

class CBatchUpdateGoodsNumView : public CFormView {
  DECLARE_DYNCREATE(CBatchUpdateGoodsNumView)

 public:
  enum Id : int {
    kNewNum = 1104,  // 1104 to 1108: new, add, subtract, multiply, divide
    kNewNumEdit = 1109,  // 1109 to 1113, one beside each radio
    kApply = 1114,
    kNote = 1647,
  };

  CBatchUpdateGoodsNumView();
  ~CBatchUpdateGoodsNumView() override;

  void SetBatchFrame(CBatchUpdateGoodsFrame* frame) { m_pBatchFrame = frame; }
  void OnInitialUpdate() override;
  // Button 1114: checks the choice, keeps the operation and applies it to every item.
  void OnApply();

  CBatchUpdateGoodsFrame* m_pBatchFrame = nullptr;
  int m_nOperation = 0;  // 1 to 5
  LONGLONG m_nOperand = 0;

  DECLARE_MESSAGE_MAP()

 protected:
  void DoDataExchange(CDataExchange*) override {}
};

// The quantity view's callback: with SKUs, the operation on each SKU quantity (one whose result
// would be below 0 stays as it is) and the quantity becomes their sum; without, on the
// quantity. Results saturate at the 32-bit range. FALSE only for an unknown operation.
BOOL ApplyNumToGoods(CGoodsInfo* goods, void* view);
// TRUE when the callback's result, a SKU quantity or their sum, is below 0 (none the
// marketplace takes) or lies beyond the 32-bit range an item's quantity holds.
BOOL NumBeyondRange(const CGoodsInfo& goods, void* view);
