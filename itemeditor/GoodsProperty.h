#pragma once
// CGoodsProperty: the frame of an item's category-dependent values: the category caption on
// top, the category-property grid below it, and under that the sale-property grid beside the
// SKU table. The host pushes the item record's texts in and pulls them back; the frame keeps
// no record of its own. In category-only mode (the batch editor) the sale area stays hidden
// and every top-level property carries a check box.
#include "itemeditor/GoodsPropGrid.h"
#include "itemeditor/GoodsSaleList.h"
#include "itemeditor/GoodsSalePropGrid.h"
#include "platform/ui/CommandBars.h"
#include "platform/ui/SplitterWnd.h"

class CGoodsCategoryCaption;

class CGoodsProperty : public CXTPFrameWnd {
 public:
  CGoodsProperty() = default;
  ~CGoodsProperty() override;

  void SetCategoryOnly(int flag) { m_categoryOnly = flag; }
  // The batch views' name for the same flag.
  void SetGridOnlyMode(int flag) { SetCategoryOnly(flag); }
  int IsCategoryOnly() const { return m_categoryOnly; }

  void SetCategory(unsigned cid, LPCSTR inputCustomCpv, LPCSTR productId);
  unsigned GetCid() const { return m_cid; }
  CString GetProductId() const { return m_productId; }

  int SetPropertyAlias(LPCSTR propsName);
  void SetPropsString(LPCSTR props, LPCSTR propsName);
  CString GetPropsString();
  CString GetCatPropsString();
  void SetInputProps(LPCSTR inputPids, LPCSTR inputStr);
  int GetInputProps(CString& inputPids, CString& inputStr);
  int GetCatInputProps(CString& inputPids, CString& inputStr);
  void ApplySaleAliases(LPCSTR propertyAlias);
  CString GetPropertyAlias();

  void SetSkus(LPCSTR price, int skuNum, LPCSTR skuProperties, LPCSTR skuQuantities, LPCSTR skuPrices,
               LPCSTR skuOuterIds);
  void FillSkuTable(LPCSTR price, const CStringArray& keys, const CStringArray& prices,
                    const CStringArray& quantities, const CStringArray& outerIds);
  int GetSkus(CString& skuProperties, CString& skuPrices, CString& skuQuantities, CString& skuOuterIds);
  // The SKU keys of the last fill that found no row of the table (keys naming no sale value);
  // GetSkus cannot give them back, so a save must not go ahead while there are any.
  const CStringArray& GetUnplacedSkus() const { return m_unplacedSkus; }
  int GetSkuArrays(CStringArray& keys, CStringArray& prices, CStringArray& quantities, CStringArray& outerIds);
  int SetAllSkuPrices(LPCSTR price);
  int SetAllSkuQuantities(int quantity, int divide);
  CString GetBrandText();
  CString GetMaterialText();

  CGoodsCategoryCaption* GetCaption() const { return m_pCaption; }
  CGoodsPropGrid& GetPropGrid() { return m_propGrid; }
  CGoodsSalePropGrid& GetSaleGrid() { return m_saleGrid; }
  CGoodsSaleList& GetSkuList() { return m_skuList; }
  CXTPSplitterWnd& GetMiddleSplitter() { return m_middle; }
  // 1 while the sale grid and SKU table are shown.
  int IsSaleAreaShown() const { return m_saleAreaShown; }

  DECLARE_DYNCREATE(CGoodsProperty)
  DECLARE_MESSAGE_MAP()

 protected:
  BOOL OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext) override;
  void OnSize(UINT nType, int cx, int cy);

 private:
  CXTPSplitterWnd m_outer;
  CXTPSplitterWnd m_middle;
  CXTPSplitterWnd m_inner;
  CGoodsCategoryCaption* m_pCaption = nullptr;
  CGoodsPropGrid m_propGrid;
  CGoodsSalePropGrid m_saleGrid;
  CGoodsSaleList m_skuList;
  unsigned m_cid = 0;
  int m_categoryOnly = 0;
  CString m_productId;
  int m_saleAreaShown = 0;
  CStringArray m_unplacedSkus;

  void FillSkuRows(LPCSTR price, const CStringArray& keys, const CStringArray& prices, const CStringArray& quantities,
                   const CStringArray& outerIds);
};
