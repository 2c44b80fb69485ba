#include "itemeditor/GoodsProperty.h"

#include "foundation/ProgramLog.h"
#include "itemeditor/GoodsCategoryCaption.h"

IMPLEMENT_DYNCREATE(CGoodsProperty, CXTPFrameWnd)

BEGIN_MESSAGE_MAP(CGoodsProperty, CXTPFrameWnd)
  ON_WM_SIZE()
END_MESSAGE_MAP()

namespace {

constexpr int kCaptionHeight = 30;

// The entries of a comma list into indexes 0..n-1; an empty entry still uses its index,
// surplus entries are ignored.
void SplitCommaList(LPCSTR text, CStringArray& out) {
  if (!text) return;
  const char* p = text;
  for (INT_PTR i = 0; i < out.GetSize() && *p; ++i) {
    const char* comma = strchr(p, ',');
    size_t len = comma ? static_cast<size_t>(comma - p) : strlen(p);
    out[i] = CString(p, static_cast<int>(len));
    if (!comma) break;
    p = comma + 1;
  }
}

// The ';'-separated pieces of a text, empty pieces skipped.
void SplitPieces(const CString& text, CStringArray& out) {
  int start = 0;
  while (start <= text.GetLength()) {
    int end = text.Find(';', start);
    if (end < 0) end = text.GetLength();
    if (end > start) out.Add(text.Mid(start, end - start));
    start = end + 1;
  }
}

void AddDistinct(CStringArray& list, const CString& text) {
  for (INT_PTR i = 0; i < list.GetSize(); ++i)
    if (list[i] == text) return;
  list.Add(text);
}

}  // namespace

CGoodsProperty::~CGoodsProperty() {
  if (m_pCaption) {
    if (m_pCaption->GetSafeHwnd()) m_pCaption->DestroyWindow();
    delete m_pCaption;
    m_pCaption = nullptr;
  }
}

BOOL CGoodsProperty::OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext) {
  if (!m_outer.CreateStatic(this, 2, 1, WS_CHILD | WS_VISIBLE, AFX_IDW_PANE_FIRST)) return FALSE;
  m_outer.ModifyStyle(0, WS_CLIPSIBLINGS | WS_CLIPCHILDREN);
  CRect empty(0, 0, 0, 0);
  m_pCaption = static_cast<CGoodsCategoryCaption*>(CGoodsCategoryCaption::CreateObject());
  m_pCaption->SetOwnerFrame(this);
  m_pCaption->Create("STATIC", nullptr, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, empty, &m_outer,
                     m_outer.IdFromRowCol(0, 0));
  m_middle.CreateStatic(&m_outer, 2, 1, WS_CHILD | WS_VISIBLE, m_outer.IdFromRowCol(1, 0));
  // The caption strip keeps its height: its bar can be neither seen nor dragged.
  m_outer.SetRowInfo(0, 25, 0);
  m_outer.SetSplitterStyle(XT_SPLIT_NOFULLDRAG | XT_SPLIT_NOBORDER | XT_SPLIT_NOSIZE);
  m_propGrid.Create(empty, &m_middle, m_middle.IdFromRowCol(0, 0));
  m_inner.CreateStatic(&m_middle, 1, 2, WS_CHILD | WS_VISIBLE, m_middle.IdFromRowCol(1, 0));
  m_middle.SetRowInfo(0, 120, 50);
  m_saleGrid.Create(empty, &m_inner, m_inner.IdFromRowCol(0, 0));
  m_skuList.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | LVS_EDITLABELS | LVS_REPORT, empty, &m_inner,
                   m_inner.IdFromRowCol(0, 1));
  m_saleGrid.SetSkuList(&m_skuList);
  m_inner.SetColumnInfo(0, 250, 50);
  // The sale area stays hidden until a category is loaded in full mode.
  m_middle.HideRow(1);
  m_saleAreaShown = 0;
  return CXTPFrameWnd::OnCreateClient(lpcs, pContext);
}

void CGoodsProperty::OnSize(UINT nType, int cx, int cy) {
  CXTPFrameWnd::OnSize(nType, cx, cy);
  if (nType == 1 /* SIZE_MINIMIZED */ || cx <= 0 || cy <= kCaptionHeight) return;
  if (m_middle.GetSafeHwnd()) {
    m_middle.SetRowInfo(0, (cy - kCaptionHeight) / 2, 10);
    m_middle.RecalcLayout();
  }
  if (m_inner.GetSafeHwnd()) {
    m_inner.SetColumnInfo(0, cx / 2, 10);
    m_inner.RecalcLayout();
  }
}

void CGoodsProperty::SetCategory(unsigned cid, LPCSTR inputCustomCpv, LPCSTR productId) {
  m_productId = productId ? productId : "";
  m_cid = cid;
  m_unplacedSkus.RemoveAll();
  if (m_pCaption) m_pCaption->ShowCategory(cid);
  m_propGrid.LoadCategoryProps(cid, m_categoryOnly == 1 ? 1 : 0);
  m_propGrid.Refresh();
  if (m_categoryOnly) return;
  m_saleGrid.LoadSaleProps(cid, inputCustomCpv);
  if (!m_saleAreaShown && m_middle.GetSafeHwnd()) {
    m_middle.ShowRow();
    m_saleAreaShown = 1;
  }
}

int CGoodsProperty::SetPropertyAlias(LPCSTR propsName) { return m_saleGrid.SetValueNames(propsName); }

void CGoodsProperty::SetPropsString(LPCSTR props, LPCSTR propsName) { m_propGrid.SetPropValues(props, propsName); }

CString CGoodsProperty::GetPropsString() {
  CString category = m_propGrid.GetProps();
  CString sale = m_saleGrid.GetSaleProps();
  if (category.IsEmpty()) return sale;
  if (!sale.IsEmpty()) category += sale + ";";
  return category;
}

CString CGoodsProperty::GetCatPropsString() { return m_propGrid.GetCheckedProps(); }

void CGoodsProperty::SetInputProps(LPCSTR inputPids, LPCSTR inputStr) { m_propGrid.SetInputValues(inputPids, inputStr); }

int CGoodsProperty::GetInputProps(CString& inputPids, CString& inputStr) {
  return m_propGrid.GetInputProps(inputPids, inputStr);
}

int CGoodsProperty::GetCatInputProps(CString& inputPids, CString& inputStr) {
  return m_propGrid.GetCheckedInputProps(inputPids, inputStr);
}

void CGoodsProperty::ApplySaleAliases(LPCSTR propertyAlias) {
  CStringArray pieces;
  SplitPieces(propertyAlias ? propertyAlias : "", pieces);
  for (INT_PTR i = 0; i < pieces.GetSize(); ++i) m_saleGrid.ApplyAliasEntry(pieces[i]);
}

CString CGoodsProperty::GetPropertyAlias() { return m_saleGrid.GetPropertyAlias(); }

void CGoodsProperty::SetSkus(LPCSTR price, int skuNum, LPCSTR skuProperties, LPCSTR skuQuantities, LPCSTR skuPrices,
                             LPCSTR skuOuterIds) {
  // Rows the seller adds start at this item's price, SKUs or none.
  m_skuList.SetDefaultPrice(price && *price ? price : "0.00");
  if (skuNum <= 0) return;
  CStringArray keys, prices, quantities, outerIds;
  for (CStringArray* a : {&keys, &prices, &quantities, &outerIds}) a->SetSize(skuNum);
  SplitCommaList(skuProperties, keys);
  SplitCommaList(skuQuantities, quantities);
  SplitCommaList(skuPrices, prices);
  SplitCommaList(skuOuterIds, outerIds);
  FillSkuTable(price, keys, prices, quantities, outerIds);
}

void CGoodsProperty::FillSkuTable(LPCSTR price, const CStringArray& keys, const CStringArray& prices,
                                  const CStringArray& quantities, const CStringArray& outerIds) {
  INT_PTR n = keys.GetSize();
  if (prices.GetSize() != n || quantities.GetSize() != n || outerIds.GetSize() != n) return;
  m_unplacedSkus.RemoveAll();
  // The table tells its watcher once it holds the item's SKUs, not at every row on the way.
  m_skuList.HoldChangeNotify();
  FillSkuRows(price, keys, prices, quantities, outerIds);
  m_skuList.ReleaseChangeNotify();
}

void CGoodsProperty::FillSkuRows(LPCSTR price, const CStringArray& keys, const CStringArray& prices,
                                 const CStringArray& quantities, const CStringArray& outerIds) {
  const INT_PTR n = keys.GetSize();
  CStringArray tokens, pids;
  for (INT_PTR i = 0; i < n; ++i) {
    CStringArray pieces;
    SplitPieces(keys[i], pieces);
    for (INT_PTR j = 0; j < pieces.GetSize(); ++j) {
      AddDistinct(tokens, pieces[j]);
      int colon = pieces[j].Find(':');
      if (i == 0 && colon > 0) pids.Add(pieces[j].Left(colon));
    }
  }
  m_skuList.ClearAll();
  m_skuList.SetSaleColumns(pids);
  for (INT_PTR i = 0; i < tokens.GetSize(); ++i) {
    const CString& token = tokens[i];
    int colon = token.Find(':', 1);
    if (token.GetLength() > 0 && token[0] == '$' && colon > 0)
      m_skuList.AddColumnIfMissing(token.Left(colon), token.Mid(colon + 1));
  }
  // A sale property of the keys that the catalogue does not list (or that the first key
  // leaves out) gets its column too: without one its SKUs would have no rows.
  for (INT_PTR i = 0; i < tokens.GetSize(); ++i) {
    const CString& token = tokens[i];
    int colon = token.Find(':');
    if (colon < 1 || token[0] == '$' || m_skuList.FindColumn(token.Left(colon))) continue;
    m_skuList.AddColumn(token.Left(colon), m_saleGrid.PropertyNameOf(token.Left(colon), token.Mid(colon + 1)));
  }
  for (INT_PTR i = 0; i < tokens.GetSize(); ++i) m_saleGrid.SelectSaleValue(tokens[i]);
  m_saleGrid.Refresh();
  for (INT_PTR i = 0; i < m_skuList.GetColumnRecordCount(); ++i)
    m_propGrid.DropKeptProperty(m_skuList.GetColumnRecord(i)->m_pid);
  m_skuList.SetDefaultPrice(price && *price ? price : "0.00");
  for (INT_PTR i = 0; i < n; ++i) {
    if (keys[i].IsEmpty()) continue;  // a short list's missing entries name no SKU
    int row = m_skuList.FindRowByKey(keys[i]);
    if (row < 0) {
      // Kept aside: the page refuses to save what would lose it.
      CProgramLog::Error("SKU key \"%s\" of category %u matches no row of the SKU table", keys[i].GetString(), m_cid);
      m_unplacedSkus.Add(keys[i]);
      continue;
    }
    m_skuList.SetRowPrice(row, prices[i]);
    m_skuList.SetRowQuantity(row, quantities[i]);
    m_skuList.SetRowOuterId(row, outerIds[i]);
  }
}

int CGoodsProperty::GetSkus(CString& skuProperties, CString& skuPrices, CString& skuQuantities,
                            CString& skuOuterIds) {
  CStringArray keys, prices, quantities, outerIds;
  int rows = m_skuList.GetSkus(keys, prices, quantities, outerIds);
  for (int i = 0; i < rows; ++i) {
    if (i) {
      skuProperties += ",";
      skuPrices += ",";
      skuQuantities += ",";
      skuOuterIds += ",";
    }
    skuProperties += keys[i];
    skuPrices += prices[i];
    skuQuantities += quantities[i];
    skuOuterIds += outerIds[i];
  }
  return rows;
}

int CGoodsProperty::GetSkuArrays(CStringArray& keys, CStringArray& prices, CStringArray& quantities,
                                 CStringArray& outerIds) {
  return m_skuList.GetSkus(keys, prices, quantities, outerIds);
}

int CGoodsProperty::SetAllSkuPrices(LPCSTR price) { return m_skuList.SetAllPrices(price); }

int CGoodsProperty::SetAllSkuQuantities(int quantity, int divide) {
  return m_skuList.SetAllQuantities(quantity, divide);
}

CString CGoodsProperty::GetBrandText() { return m_propGrid.GetBrandText(); }

CString CGoodsProperty::GetMaterialText() { return m_propGrid.GetMaterialText(); }
