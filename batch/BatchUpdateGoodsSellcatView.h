#pragma once
// CBatchUpdateGoodsSellcatView: the batch editor's tab " 店铺内分类 " (dialog 150). It changes the
// shop categories (the seller's own) of every loaded item: a new list from the ticked leaves
// of the category tree, one category added, or one removed.

#include "platform/ui/Controls.h"
#include "platform/ui/FormView.h"

class CBatchUpdateGoodsFrame;
class CGoodsInfo;

#define IDD_BATCH_UPDATE_GOODS_SELLCAT 150

class CBatchUpdateGoodsSellcatView : public CFormView {
  DECLARE_DYNCREATE(CBatchUpdateGoodsSellcatView)

 public:
  enum Id : int { kSetCats = 1067, kAddCat = 1068, kRemoveCat = 1069, kTree = 1070, kAddCombo = 1071, kRemoveCombo = 1072, kApply = 1073 };
  enum Operation : int { kSet = 1, kAdd = 2, kRemove = 3 };

  CBatchUpdateGoodsSellcatView();
  ~CBatchUpdateGoodsSellcatView() override;

  void SetBatchFrame(CBatchUpdateGoodsFrame* frame) { m_pBatchFrame = frame; }
  void OnInitialUpdate() override;
  // Button 1073: checks the choice, keeps the operation and applies it to every item.
  void OnApply();

  CTreeCtrl& GetTree() { return m_wndTree; }

  CBatchUpdateGoodsFrame* m_pBatchFrame = nullptr;
  int m_nOperation = 0;
  CString m_strCats;  // ",id,id," for a new list; "id," for one category

  DECLARE_MESSAGE_MAP()

 protected:
  void DoDataExchange(CDataExchange*) override {}
  void OnSize(UINT nType, int cx, int cy);
  // Both combos get the tree's leaves in tree order, a deeper one under its path of names.
  void FillLeafCombos();

  CTreeCtrl m_wndTree;
};

// The shop-category view's callback. TRUE for every item.
BOOL ApplySellerCatsToGoods(CGoodsInfo* goods, void* view);
