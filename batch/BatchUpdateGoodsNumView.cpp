#include "batch/BatchUpdateGoodsNumView.h"

#include "batch/BatchNumberOperations.h"
#include "batch/BatchUpdateGoodsFrame.h"
#include "store/GoodsInfo.h"

namespace {

using NumView = CBatchUpdateGoodsNumView;

const int kNumRadios[5] = {NumView::kNewNum, NumView::kNewNum + 1, NumView::kNewNum + 2, NumView::kNewNum + 3,
                           NumView::kNewNum + 4};
const int kNumEdits[5] = {NumView::kNewNumEdit, NumView::kNewNumEdit + 1, NumView::kNewNumEdit + 2,
                          NumView::kNewNumEdit + 3, NumView::kNewNumEdit + 4};

// Dialog 154.
const auto kNumViewItems = BatchIntViewItems(
    {{kNumRadios[0], kNumRadios[1], kNumRadios[2], kNumRadios[3], kNumRadios[4]},
     {"新数量", "原数量加", "原数量减", "原数量乘", "原数量除"},
     NumView::kNewNumEdit,
     NumView::kApply,
     "批量数量修改",
     NumView::kNote});
const DialogTemplate kNumViewTemplate = {IDD_BATCH_UPDATE_GOODS_NUM, WS_CHILD | DS_SETFONT, 0, 0, 0, 330, 80, nullptr,
                                         "MS Shell Dlg", 9, kNumViewItems.data(), kBatchIntViewItemCount};
REGISTER_DIALOG_TEMPLATE(kNumViewTemplate);

}  // namespace

IMPLEMENT_DYNCREATE(CBatchUpdateGoodsNumView, CFormView)

BEGIN_MESSAGE_MAP(CBatchUpdateGoodsNumView, CFormView)
  ON_BN_CLICKED(kApply, OnApply)
END_MESSAGE_MAP()

CBatchUpdateGoodsNumView::CBatchUpdateGoodsNumView() : CFormView(IDD_BATCH_UPDATE_GOODS_NUM) {}
CBatchUpdateGoodsNumView::~CBatchUpdateGoodsNumView() = default;

void CBatchUpdateGoodsNumView::OnInitialUpdate() {
  CFormView::OnInitialUpdate();
  SetDlgItemText(kNote, "(*当商品有销售属性时，销售属性中的数量也会批量修改)");
}

void CBatchUpdateGoodsNumView::OnApply() {
  LONGLONG operand = 0;
  const int operation = ReadIntOperation(this, kNumRadios, kNumEdits, "请选择商品数量的修改方式", &operand);
  if (!operation) return;
  m_nOperation = operation;
  m_nOperand = operand;
  if (RefuseGoodsBeyondRange(m_pBatchFrame, NumBeyondRange, this, "修改后的数量(0到2147483647件)")) return;
  if (m_pBatchFrame) m_pBatchFrame->ApplyToAllGoods(ApplyNumToGoods, this);
}

namespace {

// The view's operation on an item's quantity: on its SKU quantities when it has SKUs, the
// quantity then their sum. outOfRange is set when a quantity would be below 0 or beyond the
// 32-bit range (ApplyIntOperation, ApplyNumToSkuQuantities).
BOOL ApplyNum(const CBatchUpdateGoodsNumView& view, int skuNum, int& num, CString& skuQuantities, BOOL* outOfRange) {
  if (skuNum > 0) {
    num = ApplyNumToSkuQuantities(skuQuantities, view.m_nOperation, view.m_nOperand, outOfRange);
    return TRUE;
  }
  if (!ApplyIntOperation(num, view.m_nOperation, view.m_nOperand, &num, outOfRange)) return FALSE;
  if (outOfRange && num < 0) *outOfRange = TRUE;
  return TRUE;
}

}  // namespace

BOOL NumBeyondRange(const CGoodsInfo& goods, void* view) {
  int num = goods.num;
  CString skuQuantities = goods.sku_quantities;
  BOOL beyond = FALSE;
  ApplyNum(*static_cast<CBatchUpdateGoodsNumView*>(view), goods.sku_num, num, skuQuantities, &beyond);
  return beyond;
}

BOOL ApplyNumToGoods(CGoodsInfo* goods, void* view) {
  auto* num = static_cast<CBatchUpdateGoodsNumView*>(view);
  if (!goods || !num) return FALSE;
  return ApplyNum(*num, goods->sku_num, goods->num, goods->sku_quantities, nullptr);
}
