#pragma once
// The five views of the batch editor's category tab (CBatchUpdateGoodsCategroyFrame), all on
// dialog 160 whose only control is button 1055 "批量更新宝贝属性":
//  - edit: the values chosen in a category-only property editor go onto every item whose own
//    category knows them;
//  - copy: category, properties and SKUs of one item (listed, or fetched from the marketplace);
//  - replace: category, properties, SKUs, brand and material from a full property editor, the
//    custom names of the sale values with them;
//  - replace category: a new category, keeping the values it knows;
//  - special: re-match the properties, drop custom colours, drop sale properties, clean props.
// Items are changed through the local store's category-property model, so values a category
// does not know drop out.

#include <memory>

#include "platform/ui/Controls.h"
#include "platform/ui/FormView.h"
#include "store/GoodsCatProperty.h"
#include "store/GoodsInfo.h"

class CBatchUpdateGoodsFrame;
class CGoodsCategoryCaption;
class CGoodsProperty;

#define IDD_BATCH_UPDATE_GOODS_CATEGORY 160
#define IDC_BATCH_CATEGORY_APPLY 1055

class CBatchUpdateGoodsCategoryEditView : public CFormView {
  DECLARE_DYNCREATE(CBatchUpdateGoodsCategoryEditView)

 public:
  CBatchUpdateGoodsCategoryEditView();
  ~CBatchUpdateGoodsCategoryEditView() override;
  void SetBatchFrame(CBatchUpdateGoodsFrame* frame) { m_pBatchFrame = frame; }
  void OnInitialUpdate() override;
  void OnApply();

  CBatchUpdateGoodsFrame* m_pBatchFrame = nullptr;
  CGoodsProperty* m_pProperty = nullptr;
  CString m_strCid;
  // The chosen values, on the chosen category.
  std::unique_ptr<CGoodsCatProperty> m_chosen;

  DECLARE_MESSAGE_MAP()

 protected:
  void DoDataExchange(CDataExchange*) override {}
  void OnSize(UINT nType, int cx, int cy);
  void OnDestroy();
};

class CBatchUpdateGoodsCategoryCopyView : public CFormView {
  DECLARE_DYNCREATE(CBatchUpdateGoodsCategoryCopyView)

 public:
  enum { kIdEdit = 59748, kCopyPrice = 6404 };

  CBatchUpdateGoodsCategoryCopyView();
  ~CBatchUpdateGoodsCategoryCopyView() override;
  void SetBatchFrame(CBatchUpdateGoodsFrame* frame) { m_pBatchFrame = frame; }
  void OnInitialUpdate() override;
  void OnApply();
  void OnToggleCopyPrice();

  CBatchUpdateGoodsFrame* m_pBatchFrame = nullptr;
  CEdit m_wndId;
  CButton m_wndCopyPrice;
  CStatic m_wndLabel;
  // The item copied from; kept between applies.
  CGoodsInfo m_source;
  int m_nCopyPrice = 0;

  DECLARE_MESSAGE_MAP()

 protected:
  void DoDataExchange(CDataExchange*) override {}
  void OnSize(UINT nType, int cx, int cy);
};

class CBatchUpdateGoodsCategoryReplaceView : public CFormView {
  DECLARE_DYNCREATE(CBatchUpdateGoodsCategoryReplaceView)

 public:
  CBatchUpdateGoodsCategoryReplaceView();
  ~CBatchUpdateGoodsCategoryReplaceView() override;
  void SetBatchFrame(CBatchUpdateGoodsFrame* frame) { m_pBatchFrame = frame; }
  void OnInitialUpdate() override;
  void OnApply();

  CBatchUpdateGoodsFrame* m_pBatchFrame = nullptr;
  CGoodsProperty* m_pProperty = nullptr;
  CString m_strCid;
  CString m_strProps;
  // The custom names of the sale values as the items keep them: pid:vid:pname:vname entries.
  CString m_strPropertyAlias;
  int m_nSkuNum = 0;
  CString m_strSkuOuterIds;
  CString m_strSkuPrices;
  CString m_strSkuProperties;
  CString m_strSkuQuantities;
  CString m_strInputPids;
  CString m_strInputStr;
  CString m_strBrand;
  CString m_strMaterial;

  DECLARE_MESSAGE_MAP()

 protected:
  void DoDataExchange(CDataExchange*) override {}
  void OnSize(UINT nType, int cx, int cy);
  void OnDestroy();
};

class CBatchUpdateGoodsCategoryOnlyReplaceCatIDView : public CFormView {
  DECLARE_DYNCREATE(CBatchUpdateGoodsCategoryOnlyReplaceCatIDView)

 public:
  CBatchUpdateGoodsCategoryOnlyReplaceCatIDView();
  ~CBatchUpdateGoodsCategoryOnlyReplaceCatIDView() override;
  void SetBatchFrame(CBatchUpdateGoodsFrame* frame) { m_pBatchFrame = frame; }
  void OnInitialUpdate() override;
  void OnApply();

  CBatchUpdateGoodsFrame* m_pBatchFrame = nullptr;
  CGoodsCategoryCaption* m_pCaption = nullptr;
  unsigned m_nCid = 0;

  DECLARE_MESSAGE_MAP()

 protected:
  void DoDataExchange(CDataExchange*) override {}
  void OnSize(UINT nType, int cx, int cy);
  void OnDestroy();
};

class CBatchUpdateGoodsCategorySpecialView : public CFormView {
  DECLARE_DYNCREATE(CBatchUpdateGoodsCategorySpecialView)

 public:
  enum Command { kMatchProps = 3455, kDropCustomSaleProps = 3456, kDropSaleProps = 3457, kCheckProps = 3458 };
  enum Operation { kRematch = 3, kDropCustomColours = 4, kDropSale = 5, kCleanProps = 6 };

  CBatchUpdateGoodsCategorySpecialView();
  ~CBatchUpdateGoodsCategorySpecialView() override;
  void SetBatchFrame(CBatchUpdateGoodsFrame* frame) { m_pBatchFrame = frame; }
  void OnInitialUpdate() override;
  void OnMatchProps();
  void OnDropCustomSaleProps();
  void OnDropSaleProps();
  void OnCheckProps();

  CBatchUpdateGoodsFrame* m_pBatchFrame = nullptr;
  int m_nOperation = 0;
  CStatic m_labels[4];
  CButton m_buttons[4];

  DECLARE_MESSAGE_MAP()

 protected:
  void DoDataExchange(CDataExchange*) override {}
  void Run(int operation);
};

// The callbacks (TRUE when the item was changed).
BOOL ApplyCategoryEditToGoods(CGoodsInfo* goods, void* view);
BOOL ApplyCategoryCopyToGoods(CGoodsInfo* goods, void* view);
BOOL ApplyCategoryReplaceToGoods(CGoodsInfo* goods, void* view);
BOOL ApplyCategoryIdToGoods(CGoodsInfo* goods, void* view);
BOOL ApplyCategorySpecialToGoods(CGoodsInfo* goods, void* view);
