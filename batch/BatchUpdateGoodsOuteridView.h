#pragma once
// CBatchUpdateGoodsOuteridView: the batch editor's merchant-code tab (dialog 159). One operation
// on every loaded item's outer id and, when asked, on its SKU outer ids: a prefix, a suffix, a
// text or a regular expression replaced, or a new value.

#include "platform/ui/FormView.h"

class CBatchUpdateGoodsFrame;
class CGoodsInfo;

#define IDD_BATCH_UPDATE_GOODS_OUTERID 159

class CBatchUpdateGoodsOuteridView : public CFormView {
  DECLARE_DYNCREATE(CBatchUpdateGoodsOuteridView)

 public:
  enum Id : int {
    kPrefix = 1043,
    kSuffix = 1044,
    kReplace = 1045,
    kSetAll = 1046,
    kPrefixEdit = 1047,
    kSuffixEdit = 1048,
    kFindEdit = 1049,
    kReplaceEdit = 1050,
    kSetAllEdit = 1051,
    kSkuOuterIds = 1309,
    kRegExp = 1349,
    kApply = 1161,
  };
  // The operations.
  enum Operation : int { kAddPrefix = 1, kAddSuffix = 2, kReplaceText = 3, kSetValue = 4 };

  CBatchUpdateGoodsOuteridView();
  ~CBatchUpdateGoodsOuteridView() override;

  void SetBatchFrame(CBatchUpdateGoodsFrame* frame) { m_pBatchFrame = frame; }
  // Button 1161: checks the choice, keeps the operation and applies it to every item.
  void OnApply();

  CBatchUpdateGoodsFrame* m_pBatchFrame = nullptr;
  int m_nOperation = 0;
  int m_nRegExp = 0;
  CString m_strText;     // the prefix, the suffix, the searched text or the new value
  CString m_strReplace;  // the replacement
  int m_nSku = 0;        // the SKU outer ids too

  DECLARE_MESSAGE_MAP()

 protected:
  void DoDataExchange(CDataExchange*) override {}
};

// The merchant-code view's callback: the view's operation on the item's outer id and, with
// the SKU flag, on one SKU outer id per SKU property entry. TRUE for a prefix, a suffix or a
// new value; for a replacement, TRUE when something was replaced.
BOOL ApplyOuterIdToGoods(CGoodsInfo* goods, void* view);
