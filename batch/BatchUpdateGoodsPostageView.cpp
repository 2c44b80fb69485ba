#include "batch/BatchUpdateGoodsPostageView.h"

#include <cmath>
#include <cstdlib>

#include "batch/BatchNumberOperations.h"
#include "batch/BatchUpdateGoodsFrame.h"
#include "foundation/CodePage.h"
#include "itemlists/ItemListsHost.h"
#include "platform/ui/MessageBox.h"
#include "store/GoodsInfo.h"

namespace {

using PostageView = CBatchUpdateGoodsPostageView;
constexpr DWORD kPostageViewRadio = BS_AUTORADIOBUTTON | WS_TABSTOP | WS_VISIBLE;
constexpr DWORD kPostageViewEdit = ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP | WS_VISIBLE;

// Dialog 156: who pays (the first two radios stay disabled: a template is what can be set),
// then the fee changes, one tab per fee kind.
const DialogItemTemplate kPostageViewItems[] = {
    {"Button", "运费承担", 0xFFFF, 4, 2, 330, 70, BS_GROUPBOX | WS_VISIBLE, 0},
    {"Button", "卖家承担", PostageView::kSellerPays, 12, 14, 60, 10, kPostageViewRadio | WS_GROUP | WS_DISABLED, 0},
    {"Button", "买家承担", PostageView::kBuyerPays, 12, 30, 60, 10, kPostageViewRadio | WS_DISABLED, 0},
    {"Button", "邮费模板", PostageView::kByTemplate, 12, 50, 60, 10, kPostageViewRadio, 0},
    {"Static", "平邮", 0xFFFF, 76, 30, 18, 10, SS_LEFT | WS_VISIBLE, 0},
    {"Edit", "", PostageView::kPostFee, 96, 28, 50, 13, kPostageViewEdit | WS_GROUP, 0},
    {"Static", "快递", 0xFFFF, 152, 30, 18, 10, SS_LEFT | WS_VISIBLE, 0},
    {"Edit", "", PostageView::kExpressFee, 172, 28, 50, 13, kPostageViewEdit, 0},
    {"Static", "EMS", 0xFFFF, 228, 30, 18, 10, SS_LEFT | WS_VISIBLE, 0},
    {"Edit", "", PostageView::kEmsFee, 248, 28, 50, 13, kPostageViewEdit, 0},
    {"ComboBox", "", PostageView::kTemplates, 76, 48, 150, 100, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP | WS_VISIBLE, 0},
    {"Button", "批量修改运费", PostageView::kApplyTemplate, 232, 47, 80, 15, BS_PUSHBUTTON | WS_TABSTOP | WS_VISIBLE, 0},
    {"Button", "运费价格", 0xFFFF, 4, 76, 330, 128, BS_GROUPBOX | WS_VISIBLE, 0},
    {"Static", "以下修改，仅对买家承担中指定了邮费的商品，对卖家承担和指定邮费模板的商品不进行修改", 0xFFFF, 12, 88, 316, 10,
     SS_LEFT | WS_VISIBLE, 0},
    {"SysTabControl32", "", PostageView::kFeeKinds, 12, 100, 316, 14, WS_TABSTOP | WS_VISIBLE, 0},
    {"Button", "新价格", PostageView::kNewFee, 20, 120, 56, 10, kPostageViewRadio | WS_GROUP, 0},
    {"Button", "原价加", PostageView::kNewFee + 1, 20, 136, 56, 10, kPostageViewRadio, 0},
    {"Button", "原价减", PostageView::kNewFee + 2, 20, 152, 56, 10, kPostageViewRadio, 0},
    {"Button", "原价乘", PostageView::kNewFee + 3, 20, 168, 56, 10, kPostageViewRadio, 0},
    {"Button", "原价除", PostageView::kNewFee + 4, 20, 184, 56, 10, kPostageViewRadio, 0},
    {"Edit", "", PostageView::kNewFeeEdit, 80, 118, 70, 13, kPostageViewEdit | WS_GROUP, 0},
    {"Edit", "", PostageView::kNewFeeEdit + 1, 80, 134, 70, 13, kPostageViewEdit, 0},
    {"Edit", "", PostageView::kNewFeeEdit + 2, 80, 150, 70, 13, kPostageViewEdit, 0},
    {"Edit", "", PostageView::kNewFeeEdit + 3, 80, 166, 70, 13, kPostageViewEdit, 0},
    {"Edit", "", PostageView::kNewFeeEdit + 4, 80, 182, 70, 13, kPostageViewEdit, 0},
    {"Button", "批量修改邮费价格", PostageView::kApplyFee, 232, 182, 90, 15, BS_PUSHBUTTON | WS_TABSTOP | WS_VISIBLE, 0},
};
const DialogTemplate kPostageViewTemplate = {IDD_BATCH_UPDATE_GOODS_POSTAGE, WS_CHILD | DS_SETFONT, 0, 0, 0, 340, 210,
                                             nullptr, "MS Shell Dlg", 9, kPostageViewItems,
                                             static_cast<int>(sizeof(kPostageViewItems) / sizeof(kPostageViewItems[0]))};
REGISTER_DIALOG_TEMPLATE(kPostageViewTemplate);

const char* const kPostageFeeKinds[3] = {"\t平邮价格\t", "\t快递价格\t", "\tEMS价格\t\t"};
const char* const kPostageFeeMissingText[5] = {"请输入新价格", "请输入增加值", "请输入减少值", "请输入乘数", "请输入除数"};

// A fee typed as a plain decimal number: digits with at most one point. It is stored as
// typed, so nothing else (a word, a blank, an exponent) may reach the marketplace.
bool IsPlainFeeNumber(const CString& text) {
  int digits = 0, points = 0;
  for (int i = 0; i < text.GetLength(); ++i) {
    const char c = text[i];
    if (c >= '0' && c <= '9')
      ++digits;
    else if (c == '.' && ++points == 1)
      continue;
    else
      return false;
  }
  return digits > 0;
}

// The item's fee field of a kind (0 surface mail, 1 express, 2 EMS).
CString& PostageFeeOf(CGoodsInfo& goods, int kind) {
  return kind == 0 ? goods.post_fee : kind == 1 ? goods.express_fee : goods.ems_fee;
}
const CString& PostageFeeOf(const CGoodsInfo& goods, int kind) { return PostageFeeOf(const_cast<CGoodsInfo&>(goods), kind); }

}  // namespace

IMPLEMENT_DYNCREATE(CBatchUpdateGoodsPostageView, CFormView)

BEGIN_MESSAGE_MAP(CBatchUpdateGoodsPostageView, CFormView)
  ON_BN_CLICKED(kApplyTemplate, OnApplyTemplate)
  ON_BN_CLICKED(kApplyFee, OnApplyFee)
  ON_WM_DESTROY()
END_MESSAGE_MAP()

CBatchUpdateGoodsPostageView::CBatchUpdateGoodsPostageView() : CFormView(IDD_BATCH_UPDATE_GOODS_POSTAGE) {}
CBatchUpdateGoodsPostageView::~CBatchUpdateGoodsPostageView() = default;

void CBatchUpdateGoodsPostageView::OnInitialUpdate() {
  CFormView::OnInitialUpdate();
  if (!m_wndTemplates.GetSafeHwnd()) m_wndTemplates.SubclassDlgItem(kTemplates, this);
  if (!m_wndFeeKinds.GetSafeHwnd()) m_wndFeeKinds.SubclassDlgItem(kFeeKinds, this);
  if (IItemListsHost* lists = GetItemListsHost()) lists->FillPostageCombo(&m_wndTemplates);
  CheckDlgButton(kByTemplate, BST_CHECKED);
  m_wndFeeKinds.DeleteAllItems();
  for (int kind = 0; kind < 3; ++kind) m_wndFeeKinds.InsertItem(kind, kPostageFeeKinds[kind]);
  m_wndFeeKinds.SetMinTabWidth(120);
  m_wndFeeKinds.SetCurSel(0);
}

void CBatchUpdateGoodsPostageView::OnApplyTemplate() {
  const int chosen = m_wndTemplates.GetSafeHwnd() ? m_wndTemplates.GetCurSel() : CB_ERR;
  if (chosen == CB_ERR) {
    AfxMessageBox("请选择邮费模板，邮费模板不能为空", MB_OK);
    return;
  }
  const DWORD_PTR data = m_wndTemplates.GetItemData(chosen);
  const char* idText = data && data != static_cast<DWORD_PTR>(CB_ERR) ? reinterpret_cast<const char*>(data) : "";
  const unsigned long long id = std::strtoull(idText, nullptr, 10);
  m_nOperation = kTemplateOperation;
  m_strTemplateId.Format("%I64d", static_cast<long long>(id));
  if (m_pBatchFrame) m_pBatchFrame->ApplyToAllGoods(ApplyPostageToGoods, this);
}

void CBatchUpdateGoodsPostageView::OnApplyFee() {
  const int kind = m_wndFeeKinds.GetSafeHwnd() ? m_wndFeeKinds.GetCurSel() : 0;
  int step = 0;
  CString operand;
  for (int k = 0; k < 5 && !step; ++k) {
    if (IsDlgButtonChecked(kNewFee + k) != BST_CHECKED) continue;
    GetDlgItemText(kNewFeeEdit + k, operand);
    // The new fee is stored as typed: only a plain number is taken.
    if (operand.IsEmpty() || (k == 0 && !IsPlainFeeNumber(operand))) {
      AfxMessageBox(kPostageFeeMissingText[k], MB_OK);
      return;
    }
    step = k + 1;
  }
  if (!step) {
    AfxMessageBox("请选择邮费更新方式", MB_OK);
    return;
  }
  const float value = DecimalTextToFloat(operand);
  if (step == kBatchDivide && value == 0) return;
  m_nOperation = 10 * (kind < 0 ? 0 : kind) + step;
  m_strOperand = operand;
  m_fOperand = value;
  // A fee below 0 is refused for every item before any changes, as the number tabs refuse theirs.
  if (RefuseGoodsBeyondRange(m_pBatchFrame, PostageFeeBelowZero, this, "修改后的邮费(不能小于0元)")) return;
  if (m_pBatchFrame) m_pBatchFrame->ApplyToAllGoods(ApplyPostageFeeToGoods, this);
}

void CBatchUpdateGoodsPostageView::OnDestroy() {
  if (m_wndTemplates.GetSafeHwnd()) {
    for (int i = 0; i < m_wndTemplates.GetCount(); ++i) {
      const DWORD_PTR data = m_wndTemplates.GetItemData(i);
      if (!data || data == static_cast<DWORD_PTR>(CB_ERR)) continue;
      char* text = reinterpret_cast<char*>(data);
      FreeString(text);
      m_wndTemplates.SetItemData(i, 0);
    }
  }
  CFormView::OnDestroy();
}

BOOL ApplyPostageToGoods(CGoodsInfo* goods, void* view) {
  auto* postage = static_cast<CBatchUpdateGoodsPostageView*>(view);
  if (!goods || !postage) return FALSE;
  goods->freight_payer = "buyer";
  goods->postage_id = postage->m_strTemplateId;
  goods->post_fee = "0.0";
  goods->express_fee = "0.0";
  goods->ems_fee = "0.0";
  return TRUE;
}

namespace {

// The item's fee of the view's kind after the view's operation; false when the operation
// leaves the item alone (the seller pays, a delivery template decides, an unknown step).
// below, when given, is set when the fee computed is below 0 or no number.
bool PostageFeeResult(const CGoodsInfo& goods, const CBatchUpdateGoodsPostageView& postage, CString* fee,
                      bool* below = nullptr) {
  if (goods.freight_payer != "buyer") return false;
  if (!goods.postage_id.IsEmpty() && std::strtoull(goods.postage_id, nullptr, 10) != 0) return false;
  const int kind = postage.m_nOperation / 10, step = postage.m_nOperation % 10;
  if (kind > 2) return false;
  if (step == kBatchNewValue) {
    *fee = postage.m_strOperand;
    return true;
  }
  const float old = DecimalTextToFloat(PostageFeeOf(goods, kind)), x = postage.m_fOperand;
  float result = old;
  switch (step) {
    case kBatchAdd: result = old + x; break;
    case kBatchSubtract: result = old - x; break;
    case kBatchMultiply: result = old * x; break;
    case kBatchDivide: result = old / x; break;
    default: return false;
  }
  // Judged on the text written: what rounds to 0.00 is a fee of 0, never "-0.00".
  const double fen = std::round(static_cast<double>(result) * 100);
  if (fen == 0) result = 0;
  if (below) *below = !std::isfinite(fen) || fen < 0;
  fee->Format("%.2f", static_cast<double>(result));
  return true;
}

}  // namespace

BOOL PostageFeeBelowZero(const CGoodsInfo& goods, void* view) {
  CString fee;
  bool below = false;
  return PostageFeeResult(goods, *static_cast<CBatchUpdateGoodsPostageView*>(view), &fee, &below) && below;
}

BOOL ApplyPostageFeeToGoods(CGoodsInfo* goods, void* view) {
  auto* postage = static_cast<CBatchUpdateGoodsPostageView*>(view);
  if (!goods || !postage) return FALSE;
  CString fee;
  if (!PostageFeeResult(*goods, *postage, &fee)) return FALSE;
  PostageFeeOf(*goods, postage->m_nOperation / 10) = fee;
  return TRUE;
}
