#pragma once
// CBatchUpdateGoodsPostageView: the batch editor's postage tab (dialog 156). It gives every loaded
// item a delivery template (the buyer then pays as the template says), and it changes the
// fixed surface-mail, express or EMS fee of the items whose buyer pays a fixed fee.

#include "platform/ui/Controls.h"
#include "platform/ui/FormView.h"

class CBatchUpdateGoodsFrame;
class CGoodsInfo;

#define IDD_BATCH_UPDATE_GOODS_POSTAGE 156

class CBatchUpdateGoodsPostageView : public CFormView {
  DECLARE_DYNCREATE(CBatchUpdateGoodsPostageView)

 public:
  enum Id : int {
    kSellerPays = 1115,
    kBuyerPays = 1116,
    kByTemplate = 1117,
    kPostFee = 1118,
    kExpressFee = 1119,
    kEmsFee = 1120,
    kTemplates = 1121,
    kApplyTemplate = 1122,
    kFeeKinds = 1123,
    kNewFee = 1124,  // 1124 to 1128: new fee, add, subtract, multiply, divide
    kNewFeeEdit = 1129,  // 1129 to 1133, one beside each radio above
    kApplyFee = 1134,
  };
  // The payer operation of a template.
  enum { kTemplateOperation = 3 };

  CBatchUpdateGoodsPostageView();
  ~CBatchUpdateGoodsPostageView() override;

  void SetBatchFrame(CBatchUpdateGoodsFrame* frame) { m_pBatchFrame = frame; }
  void OnInitialUpdate() override;
  // Button 1122: every item gets the chosen delivery template.
  void OnApplyTemplate();
  // Button 1134: the fee of the selected tab's kind changes on the items with a fixed fee.
  void OnApplyFee();

  CBatchUpdateGoodsFrame* m_pBatchFrame = nullptr;
  int m_nOperation = 0;  // 3 for a template; 10 x fee kind + 1 to 5 for a fee
  CString m_strPostFee;
  CString m_strExpressFee;
  CString m_strEmsFee;
  CString m_strTemplateId;
  float m_fOperand = 0;
  CString m_strOperand;

  DECLARE_MESSAGE_MAP()

 protected:
  void DoDataExchange(CDataExchange*) override {}
  // The template ids the combo's entries carry are the view's to free.
  void OnDestroy();

  CComboBox m_wndTemplates;
  CTabCtrl m_wndFeeKinds;
};

// The template apply's callback: the buyer pays as the view's template says. TRUE.
BOOL ApplyPostageToGoods(CGoodsInfo* goods, void* view);
// The fee apply's callback: skips items the seller pays for and items with a delivery
// template; otherwise the fee of the view's kind is set or recomputed. TRUE when changed.
BOOL ApplyPostageFeeToGoods(CGoodsInfo* goods, void* view);
// TRUE when the fee apply would leave the item a fee below 0 (checked for every item first).
BOOL PostageFeeBelowZero(const CGoodsInfo& goods, void* view);
