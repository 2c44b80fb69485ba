/*
 * Runs one operation on the prices of the loaded items, in two passes. OnApply reads the checked
 * radio, its edit and the rounding combo and keeps them in the view's members. PriceBeyondRange
 * then works out the results on copies, and ApplyPriceToGoods writes them when no item is refused.
 * Both callbacks get the view as a void pointer and read those members, so these must be set
 * before either pass. ApplyPrices does the sums for both, which keeps the check and the change in
 * step.
 */
#include "batch/BatchUpdateGoodsPriceView.h"

#include "batch/BatchNumberOperations.h"
#include "batch/BatchUpdateGoodsFrame.h"
#include "platform/ui/Controls.h"
#include "platform/ui/MessageBox.h"
#include "store/GoodsInfo.h"

namespace {

using PriceView = CBatchUpdateGoodsPriceView;
constexpr DWORD kPriceViewRadio = BS_AUTORADIOBUTTON | WS_TABSTOP | WS_VISIBLE;
// The first edit adds WS_GROUP, which ends the group of radios listed before it.
constexpr DWORD kPriceViewEdit = ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP | WS_VISIBLE;

// Dialog 153. The six radios come first, as one group, so that checking one clears the others.
const DialogItemTemplate kPriceViewItems[] = {
    {"Button", "新价格", PriceView::kNewPrice, 12, 6, 56, 10, kPriceViewRadio | WS_GROUP, 0},
    {"Button", "原价加", PriceView::kAddPrice, 12, 20, 56, 10, kPriceViewRadio, 0},
    {"Button", "原价减", PriceView::kSubtractPrice, 12, 34, 56, 10, kPriceViewRadio, 0},
    {"Button", "原价乘", PriceView::kMultiplyPrice, 12, 48, 56, 10, kPriceViewRadio, 0},
    {"Button", "原价除", PriceView::kDividePrice, 12, 62, 56, 10, kPriceViewRadio, 0},
    {"Button", "根据宝贝详情中的价格修改商品销售属性中的价格", PriceView::kSkuPricesFromItem, 12, 78, 200, 10,
     kPriceViewRadio, 0},
    {"Edit", "", PriceView::kNewPriceEdit, 72, 4, 70, 13, kPriceViewEdit | WS_GROUP, 0},
    {"Edit", "", PriceView::kNewPriceEdit + 1, 72, 18, 70, 13, kPriceViewEdit, 0},
    {"Edit", "", PriceView::kNewPriceEdit + 2, 72, 32, 70, 13, kPriceViewEdit, 0},
    {"Edit", "", PriceView::kNewPriceEdit + 3, 72, 46, 70, 13, kPriceViewEdit, 0},
    {"Edit", "", PriceView::kNewPriceEdit + 4, 72, 60, 70, 13, kPriceViewEdit, 0},
    {"Static", "转换后的价格:", 0xFFFF, 170, 6, 54, 10, SS_LEFT | WS_VISIBLE, 0},
    {"ComboBox", "", PriceView::kRoundMode, 226, 4, 80, 80, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP | WS_VISIBLE,
     0},
    {"Button", "批量价格修改", PriceView::kApply, 170, 24, 80, 16, BS_PUSHBUTTON | WS_TABSTOP | WS_VISIBLE, 0},
    {"Static", "", PriceView::kNote, 170, 48, 150, 20, SS_LEFT | WS_VISIBLE, 0},
};

// The item count comes from the array's size, so a control added to kPriceViewItems needs no
// second edit here.
const DialogTemplate kPriceViewTemplate = {IDD_BATCH_UPDATE_GOODS_PRICE, WS_CHILD | DS_SETFONT, 0, 0, 0, 330, 92,
                                           nullptr, "MS Shell Dlg", 9, kPriceViewItems,
                                           static_cast<int>(sizeof(kPriceViewItems) / sizeof(kPriceViewItems[0]))};
REGISTER_DIALOG_TEMPLATE(kPriceViewTemplate);

// Index k ties four things together: the radio here, the edit kNewPriceEdit + k, the text
// kPriceMissingText[k] and the operation k + 1. For multiplying, k is 3: radio 1059, edit 1064,
// operation 4.
const int kPriceRadios[5] = {PriceView::kNewPrice, PriceView::kAddPrice, PriceView::kSubtractPrice,
                             PriceView::kMultiplyPrice, PriceView::kDividePrice};
const char* const kPriceMissingText[5] = {"请输入新价格", "请输入加价值", "请输入减价值", "请输入乘值", "请输入除值"};
// An entry's position is the rounding mode handed to the price functions, so reordering the names
// changes what each one does.
const char* const kRoundModeNames[] = {"四舍五入到分", "四舍五入到角", "四舍五入到元", "向上取整到元", "向下取整到元"};

}  // namespace

// The framework creates the view through its default constructor, so m_pBatchFrame starts null
// until SetBatchFrame is called.
IMPLEMENT_DYNCREATE(CBatchUpdateGoodsPriceView, CFormView)

BEGIN_MESSAGE_MAP(CBatchUpdateGoodsPriceView, CFormView)
  ON_BN_CLICKED(kApply, OnApply)
END_MESSAGE_MAP()

CBatchUpdateGoodsPriceView::CBatchUpdateGoodsPriceView() : CFormView(IDD_BATCH_UPDATE_GOODS_PRICE) {}
CBatchUpdateGoodsPriceView::~CBatchUpdateGoodsPriceView() = default;

void CBatchUpdateGoodsPriceView::OnInitialUpdate() {
  CFormView::OnInitialUpdate();
  SetDlgItemText(kNote, "(*当商品有销售属性时，销售属性中的价格也会批量修改)");
  // The combo is emptied before it is filled, so a repeated initial update doesn't double the
  // entries. Selecting entry 0 gives OnApply a valid mode even when the user never opens the list.
  HWND combo = ::GetDlgItem(m_hWnd, kRoundMode);
  ::SendMessage(combo, CB_RESETCONTENT, 0, 0);
  for (const char* name : kRoundModeNames) ::SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
  ::SendMessage(combo, CB_SETCURSEL, 0, 0);
}

void CBatchUpdateGoodsPriceView::OnApply() {
  const int roundMode = static_cast<int>(SendDlgItemMessage(kRoundMode, CB_GETCURSEL));
  int operation = 0;
  CString operand;
  // A nonzero operation ends the loop at the first checked radio. If it is still 0 afterwards,
  // either the sixth radio is checked or nothing is.
  for (int k = 0; k < 5 && !operation; ++k) {
    if (IsDlgButtonChecked(kPriceRadios[k]) != BST_CHECKED) continue;
    GetDlgItemText(kNewPriceEdit + k, operand);
    // Letters would count as 0 and zero every price: only a number is taken (0 typed is one).
    if (operand.IsEmpty() || !ReadLeadingDecimal(operand, nullptr)) {
      AfxMessageBox(kPriceMissingText[k], MB_OK);
      return;
    }
    operation = k + 1;
  }
  if (!operation) {
    if (IsDlgButtonChecked(kSkuPricesFromItem) != BST_CHECKED) {
      AfxMessageBox("请选择商品价格的修改方式", MB_OK);
      return;
    }
    operation = kBatchSkuPricesFromItem;
    // The SKU prices don't use this operand: ApplyPrices gives them the item's own price instead.
    operand = "0";
  }
  m_nRoundMode = roundMode;
  m_nOperation = operation;
  m_fOperand = DecimalTextToFloat(operand);
  // A divisor of 0 ends the click before any item is checked or changed.
  if (operation == kBatchDivide && m_fOperand == 0) return;
  // The whole batch is tested before the first write, so one bad result can't leave some items
  // changed and others not.
  if (RefuseGoodsBeyondRange(m_pBatchFrame, PriceBeyondRange, this, "修改后的价格(须大于0元，最高21474836.47元)"))
    return;
  if (m_pBatchFrame) m_pBatchFrame->ApplyToAllGoods(ApplyPriceToGoods, this);
}

namespace {

// The view's operation on an item's price and, with SKUs, on its SKU prices. outOfRange,
// when given, is set when a price is not one the marketplace takes or an item holds.
void ApplyPrices(const CBatchUpdateGoodsPriceView& view, int skuNum, CString& price, CString& skuPrices,
                 BOOL* outOfRange) {
  // Read before price is overwritten below, because the SKU step may need the old value. When 2 is
  // added to an item at 10 with an SKU at 8, the item becomes 12 and the SKU 10.
  const float p = DecimalTextToFloat(price);
  if (skuNum > 0) {
    // "Every SKU price to the item's price" takes the price as it was before this change.
    const float operand = view.m_nOperation == kBatchSkuPricesFromItem ? p : view.m_fOperand;
    ApplyPriceToSkuPrices(skuPrices, view.m_nOperation, operand, view.m_nRoundMode, outOfRange);
  }
  const float result = ApplyPriceOperation(p, view.m_nOperation, view.m_fOperand);
  // The flag is raised here but never lowered, so a good item price can't hide a bad SKU price
  // found above.
  if (outOfRange && !PriceInRange(result, view.m_nRoundMode)) *outOfRange = TRUE;
  price = FormatRoundedPrice(result, view.m_nRoundMode);
}

}  // namespace

BOOL PriceBeyondRange(const CGoodsInfo& goods, void* view) {
  // The results go into these copies, so the item itself stays as it was.
  CString price = goods.price, skuPrices = goods.sku_prices;
  BOOL beyond = FALSE;
  ApplyPrices(*static_cast<CBatchUpdateGoodsPriceView*>(view), goods.sku_num, price, skuPrices, &beyond);
  return beyond;
}

BOOL ApplyPriceToGoods(CGoodsInfo* goods, void* view) {
  auto* price = static_cast<CBatchUpdateGoodsPriceView*>(view);
  if (!goods || !price) return FALSE;
  ApplyPrices(*price, goods->sku_num, goods->price, goods->sku_prices, nullptr);
  return TRUE;
}
