/*
 * Backs the five category views of the batch editor, which edit chosen values, copy another item's
 * properties, replace category and properties, replace only the category, or run special repairs.
 * A press of a button first stores the user's choice in members of the view, then hands the frame
 * a callback together with the view, and the frame's ApplyToAllGoods runs that callback on items.
 * The callback reads the stored choice back from the view and rewrites the item's fields, so the
 * members must be complete before the frame is called. Three of the callbacks work through a
 * category model: load the category, lay the item on it, then write the result back.
 */
#include "batch/BatchUpdateGoodsCategoryViews.h"

#include <cstdlib>

#include "batch/BatchHost.h"
#include "batch/BatchUpdateGoodsFrame.h"
#include "itemeditor/GoodsCategoryCaption.h"
#include "itemeditor/GoodsProperty.h"
#include "itemeditor/ItemEditorHost.h"
#include "platform/ui/MessageBox.h"
#include "service/TBService.h"
#include "store/LocalDB.h"
#include "store/PropsString.h"

namespace {

// Dialog 160, shared by the five views.
const DialogItemTemplate kCategoryViewItems[] = {
    {"Button", "批量更新宝贝属性", IDC_BATCH_CATEGORY_APPLY, 110, 24, 80, 14, BS_PUSHBUTTON | WS_TABSTOP | WS_VISIBLE,
     0},
};
// The final 1 is the number of entries in kCategoryViewItems and has to follow that array.
const DialogTemplate kCategoryViewTemplate = {IDD_BATCH_UPDATE_GOODS_CATEGORY, WS_CHILD | DS_SETFONT, 0, 0, 0, 200, 40,
                                              nullptr, "MS Shell Dlg", 9, kCategoryViewItems, 1};
REGISTER_DIALOG_TEMPLATE(kCategoryViewTemplate);

// Shown by the edit, replace and category-only views when their category reads as 0.
const char kCategoryMissingText[] = "请选择商品分类，并配置分类属性";
constexpr DWORD kCategoryEditorStyle = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
// The colour property, whose custom values the special view drops.
const char kCategoryColourPid[] = "1627207";

// Text without leading digits gives 0, the value the apply handlers treat as no category; "5012"
// gives 5012.
unsigned CategoryIdOf(const CString& cid) { return static_cast<unsigned>(std::strtoul(cid, nullptr, 10)); }

CString CategoryIdText(unsigned cid) {
  CString text;
  text.Format("%u", cid);
  return text;
}

// The apply button at the bottom right; the embedded editor or caption above it.
void LayOutCategoryView(CWnd* view, CWnd* embedded, int cx, int cy) {
  // In a client area of 800 by 600 the button lands at 640,575 and the embedded window takes 800
  // by 570. Both are tested because a size message can come before OnInitialUpdate has made the
  // embedded window.
  if (CWnd* apply = view->GetDlgItem(IDC_BATCH_CATEGORY_APPLY)) apply->MoveWindow(cx - 160, cy - 25, 120, 20, TRUE);
  if (embedded && embedded->GetSafeHwnd()) embedded->MoveWindow(0, 0, cx, cy - 30, TRUE);
}

// A gridOnly of 1 comes from the edit view and 0 from the replace view. The mode is set before the
// window is created. On failure the result is null, which the callers store and their apply
// handlers read as no category.
CGoodsProperty* CreateCategoryEditor(CWnd* view, int gridOnly) {
  auto* editor = static_cast<CGoodsProperty*>(RUNTIME_CLASS(CGoodsProperty)->CreateObject());
  editor->SetGridOnlyMode(gridOnly);
  CRect client;
  view->GetClientRect(&client);
  // The same 30 pixels that LayOutCategoryView leaves free for the apply button.
  client.bottom -= 30;
  // The editor deletes itself with its window, also when the window cannot be made.
  if (!editor->Create(nullptr, nullptr, kCategoryEditorStyle, client, view)) return nullptr;
  return editor;
}

// Takes the pointer by reference so that the view's own member becomes null. There is no delete
// here, because the editor deletes itself with its window.
void DestroyCategoryEditor(CGoodsProperty*& editor) {
  if (editor && editor->GetSafeHwnd()) editor->DestroyWindow();
  editor = nullptr;
}

// The item's props, typed values and custom-value entries laid onto a model of its category,
// so that what the category does not know drops out. FALSE when the category does not load.
BOOL LoadItemOntoCategory(CGoodsCatProperty& model, unsigned cid, const CGoodsInfo& goods) {
  // The item is only read here; a caller that wants the result kept must follow with
  // StoreCategoryModel.
  if (!model.LoadCategory(cid)) return FALSE;
  model.ApplyPropsString(goods.props);
  model.ApplyInputProps(goods.input_pids, goods.input_str);
  model.ApplyPropertyAlias(goods.input_custom_cpv);
  return TRUE;
}

// Writes back three fields only. The SKU lists, property_alias and input_custom_cpv are left for
// each caller to settle.
void StoreCategoryModel(CGoodsInfo& goods, const CGoodsCatProperty& model) {
  goods.props = model.GetPropsString();
  goods.input_pids = model.GetInputPids();
  goods.input_str = model.GetInputStr();
}

// The editor's sale aliases (pid:vid:alias) as an item keeps them (pid:vid:pname:vname), the
// property named from the category's catalogue (its pid when the catalogue lacks it).
CString SaleAliasesAsPropertyNames(unsigned cid, const CString& aliases) {
  // With property 20 named "Colour" in the catalogue, "20:5:Navy" becomes "20:5:Colour:Navy";
  // without a name for it, the result is "20:5:20:Navy".
  if (aliases.IsEmpty()) return CString();
  CGoodsCatProperty model;
  // A category that fails to load does not end the conversion: each property then falls back to
  // its pid as the name.
  const BOOL loaded = model.LoadCategory(cid);
  CString names;
  ForEachPropsTriple(aliases, [&](int, const char*, const CStringParser& parts) {
    CGoodsCatPropNode* node = loaded ? model.FindNode(parts.GetField(0)) : nullptr;
    const CString pname = node && !node->GetName().IsEmpty() ? node->GetName() : CString(parts.GetField(0));
    if (!names.IsEmpty()) names += ";";
    names += CString(parts.GetField(0)) + ":" + parts.GetField(1) + ":" + pname + ":" + parts.GetField(2);
  });
  return names;
}

}  // namespace

// ---- edit chosen values ----------------------------------------------------------------------

IMPLEMENT_DYNCREATE(CBatchUpdateGoodsCategoryEditView, CFormView)

BEGIN_MESSAGE_MAP(CBatchUpdateGoodsCategoryEditView, CFormView)
  ON_WM_SIZE()
  ON_WM_DESTROY()
  ON_BN_CLICKED(IDC_BATCH_CATEGORY_APPLY, OnApply)
END_MESSAGE_MAP()

CBatchUpdateGoodsCategoryEditView::CBatchUpdateGoodsCategoryEditView() : CFormView(IDD_BATCH_UPDATE_GOODS_CATEGORY) {}
CBatchUpdateGoodsCategoryEditView::~CBatchUpdateGoodsCategoryEditView() = default;

void CBatchUpdateGoodsCategoryEditView::OnInitialUpdate() {
  CFormView::OnInitialUpdate();
  // The test keeps a repeated initial update from making a second editor over the first.
  if (!m_pProperty) m_pProperty = CreateCategoryEditor(this, 1);
}

void CBatchUpdateGoodsCategoryEditView::OnSize(UINT nType, int cx, int cy) {
  CFormView::OnSize(nType, cx, cy);
  LayOutCategoryView(this, m_pProperty, cx, cy);
}

void CBatchUpdateGoodsCategoryEditView::OnDestroy() {
  // Done while the view still has its window; afterwards the member is null, so nothing can reach
  // the editor object that has deleted itself.
  DestroyCategoryEditor(m_pProperty);
  CFormView::OnDestroy();
}

// Turns the editor's content into a model of the chosen values, which ApplyCategoryEditToGoods
// then merges into each item it is given. The items keep their own category.
void CBatchUpdateGoodsCategoryEditView::OnApply() {
  const unsigned cid = m_pProperty ? m_pProperty->GetCid() : 0;
  if (!cid) {
    AfxMessageBox(kCategoryMissingText, MB_OK);
    return;
  }
  m_strCid = CategoryIdText(cid);
  const CString props = m_pProperty->GetCatPropsString();
  CString inputPids, inputStr;
  m_pProperty->GetCatInputProps(inputPids, inputStr);
  CStringArray pids, vids;
  // With no property values chosen the press ends without a message, and the frame is not called.
  if (SplitPropsString(props, pids, vids) <= 0) return;
  // Built in a local and moved to m_chosen only once it is filled, so the callback never meets a
  // half-built model.
  auto chosen = std::make_unique<CGoodsCatProperty>();
  if (!chosen->LoadCategory(cid)) return;
  chosen->SelectValues(pids, vids);
  chosen->ApplyInputProps(inputPids, inputStr);
  m_chosen = std::move(chosen);
  // The view travels as a void pointer, and the callback casts it straight back to this exact
  // class. The frame must therefore be given a callback written for the same view.
  if (m_pBatchFrame) m_pBatchFrame->ApplyToAllGoods(ApplyCategoryEditToGoods, this);
}

// Lays the chosen values over the item's own. A null argument, no chosen model or a category that
// does not load returns FALSE before any field is written.
BOOL ApplyCategoryEditToGoods(CGoodsInfo* goods, void* view) {
  auto* edit = static_cast<CBatchUpdateGoodsCategoryEditView*>(view);
  if (!goods || !edit || !edit->m_chosen) return FALSE;
  CGoodsCatProperty& chosen = *edit->m_chosen;
  CGoodsCatProperty model;
  // The model is of the item's own category, which need not be the one shown in the editor.
  if (!model.LoadCategory(CategoryIdOf(goods->cid))) return FALSE;
  model.ApplyPropsString(goods->props);
  // Comes after the item's own props are applied, so that the chosen selections are laid over them
  // and not the other way round. The typed values below follow the same order.
  model.CopySelections(chosen, 0);
  model.ApplyInputProps(goods->input_pids, goods->input_str);
  model.MergeInputProps(chosen);
  StoreCategoryModel(*goods, model);
  goods->property_alias.Empty();
  // The filter runs on the model after both merges, and takes the item's former entries as its
  // input.
  goods->input_custom_cpv = model.FilterPropertyAlias(chosen, goods->input_custom_cpv);
  return TRUE;
}

// ---- copy another item's -----------------------------------------------------------------------

IMPLEMENT_DYNCREATE(CBatchUpdateGoodsCategoryCopyView, CFormView)

BEGIN_MESSAGE_MAP(CBatchUpdateGoodsCategoryCopyView, CFormView)
  ON_WM_SIZE()
  ON_BN_CLICKED(IDC_BATCH_CATEGORY_APPLY, OnApply)
  ON_BN_CLICKED(kCopyPrice, OnToggleCopyPrice)
END_MESSAGE_MAP()

CBatchUpdateGoodsCategoryCopyView::CBatchUpdateGoodsCategoryCopyView() : CFormView(IDD_BATCH_UPDATE_GOODS_CATEGORY) {}
CBatchUpdateGoodsCategoryCopyView::~CBatchUpdateGoodsCategoryCopyView() = default;

void CBatchUpdateGoodsCategoryCopyView::OnInitialUpdate() {
  CFormView::OnInitialUpdate();
  // The controls are members, and creating one that already has a window is an error in MFC, so a
  // repeated initial update stops here.
  if (m_wndId.GetSafeHwnd()) return;
  CFont* font = GetBatchHost().GetNormalFont();
  m_wndLabel.Create("输入要复制的宝贝ID", WS_CHILD | WS_VISIBLE, CRect(20, 20, 400, 40), this);
  m_wndId.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL | WS_TABSTOP, CRect(20, 42, 300, 75), this, kIdEdit);
  m_wndCopyPrice.Create("复制价格", WS_CHILD | WS_VISIBLE | BS_CHECKBOX | WS_TABSTOP, CRect(20, 77, 300, 100), this,
                        kCopyPrice);
  if (font) {
    m_wndLabel.SetFont(font);
    m_wndCopyPrice.SetFont(font);
  }
}

void CBatchUpdateGoodsCategoryCopyView::OnSize(UINT nType, int cx, int cy) {
  CFormView::OnSize(nType, cx, cy);
  // Only the button moves with the window; the label, the edit box and the check box keep the
  // places they were created at.
  LayOutCategoryView(this, nullptr, cx, cy);
}

// A BS_CHECKBOX button does not change its own mark when clicked, so this does it. With
// BS_AUTOCHECKBOX the two changes would cancel each other out.
void CBatchUpdateGoodsCategoryCopyView::OnToggleCopyPrice() {
  m_wndCopyPrice.SetCheck(m_wndCopyPrice.GetCheck() == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED);
}

void CBatchUpdateGoodsCategoryCopyView::OnApply() {
  CString text;
  m_wndId.GetWindowText(text);
  if (text.IsEmpty()) {
    AfxMessageBox("请输入要复制的宝贝ID", MB_OK);
    return;
  }
  // Parsing stops at the first character that is no digit, so "123abc" looks up 123. Text with no
  // leading number gives 0, which is looked up like any other ID.
  const CGoodsNumIID numIid(std::strtoll(text, nullptr, 10));
  BOOL found = FALSE;
  // The local database is asked first, and the service only when that finds nothing. Their results
  // read differently: GetItem reports success with a value above 0, GetItemDetail with exactly 0.
  if (CLocalDB* db = GetStoreLocalDB()) found = db->GetItem(numIid, 8192, &m_source) > 0;
  if (!found) {
    IItemEditorHost* editorHost = GetItemEditorHost();
    CTBService* service = editorHost ? editorHost->GetService() : nullptr;
    found = service && service->GetItemDetail(numIid, &m_source, nullptr) == 0;
  }
  if (!found) {
    AfxMessageBox("查询本地数据库中没有指定的宝贝ID，请输入有效的宝贝ID", MB_OK);
    return;
  }
  // The tick is read once per press, so all items of a run are treated alike.
  m_nCopyPrice = m_wndCopyPrice.GetCheck() == BST_CHECKED ? 1 : 0;
  if (m_pBatchFrame) m_pBatchFrame->ApplyToAllGoods(ApplyCategoryCopyToGoods, this);
}

// Overwrites the item's category, properties and SKUs with those of m_source, which OnApply has
// filled beforehand. The item's own price field stays as it is, whether or not the SKU prices are
// copied.
BOOL ApplyCategoryCopyToGoods(CGoodsInfo* goods, void* view) {
  auto* copy = static_cast<CBatchUpdateGoodsCategoryCopyView*>(view);
  if (!goods || !copy) return FALSE;
  const CGoodsInfo& source = copy->m_source;
  goods->cid = source.cid;
  goods->props = source.props;
  goods->property_alias = source.property_alias;
  // The count and the SKU lists belong together: the price list built below also gets exactly
  // sku_num entries.
  goods->sku_num = source.sku_num;
  goods->sku_properties = source.sku_properties;
  goods->sku_quantities = source.sku_quantities;
  goods->sku_outer_ids = source.sku_outer_ids;
  goods->input_pids = source.input_pids;
  goods->input_str = source.input_str;
  goods->brand = source.brand;
  goods->material = source.material;
  goods->input_custom_cpv = source.input_custom_cpv;
  if (copy->m_nCopyPrice) {
    goods->sku_prices = source.sku_prices;
  } else {
    // Every SKU at the item's own price.
    CString prices;
    // The price is the target item's, the count the source's: a price of 9.90 and three SKUs give
    // "9.90,9.90,9.90", and no SKUs give an empty list.
    for (int i = 0; i < source.sku_num; ++i) prices += (i ? "," : "") + goods->price;
    goods->sku_prices = prices;
  }
  return TRUE;
}

// ---- replace category and properties -----------------------------------------------------------

IMPLEMENT_DYNCREATE(CBatchUpdateGoodsCategoryReplaceView, CFormView)

BEGIN_MESSAGE_MAP(CBatchUpdateGoodsCategoryReplaceView, CFormView)
  ON_WM_SIZE()
  ON_WM_DESTROY()
  ON_BN_CLICKED(IDC_BATCH_CATEGORY_APPLY, OnApply)
END_MESSAGE_MAP()

CBatchUpdateGoodsCategoryReplaceView::CBatchUpdateGoodsCategoryReplaceView()
    : CFormView(IDD_BATCH_UPDATE_GOODS_CATEGORY) {}
CBatchUpdateGoodsCategoryReplaceView::~CBatchUpdateGoodsCategoryReplaceView() = default;

void CBatchUpdateGoodsCategoryReplaceView::OnInitialUpdate() {
  CFormView::OnInitialUpdate();
  if (!m_pProperty) m_pProperty = CreateCategoryEditor(this, 0);
}

void CBatchUpdateGoodsCategoryReplaceView::OnSize(UINT nType, int cx, int cy) {
  CFormView::OnSize(nType, cx, cy);
  LayOutCategoryView(this, m_pProperty, cx, cy);
}

void CBatchUpdateGoodsCategoryReplaceView::OnDestroy() {
  DestroyCategoryEditor(m_pProperty);
  CFormView::OnDestroy();
}

// Reads the whole editor into members once; the callback then copies the same values to each item
// without touching the editor again.
void CBatchUpdateGoodsCategoryReplaceView::OnApply() {
  const unsigned cid = m_pProperty ? m_pProperty->GetCid() : 0;
  if (!cid) {
    AfxMessageBox(kCategoryMissingText, MB_OK);
    return;
  }
  m_strCid = CategoryIdText(cid);
  m_strProps = m_pProperty->GetPropsString();
  m_strBrand = m_pProperty->GetBrandText();
  m_strMaterial = m_pProperty->GetMaterialText();
  m_strPropertyAlias = SaleAliasesAsPropertyNames(cid, m_pProperty->GetPropertyAlias());
  // The members outlive a press, so the previous press's lists are emptied before GetSkus and
  // GetInputProps fill them again.
  for (CString* list : {&m_strSkuProperties, &m_strSkuPrices, &m_strSkuQuantities, &m_strSkuOuterIds, &m_strInputPids,
                        &m_strInputStr})
    list->Empty();
  // The order of arguments here is properties, prices, quantities, outer ids. PruneSkus, used
  // further down, takes quantities before prices, so a call should not be copied from one to the
  // other.
  m_nSkuNum = m_pProperty->GetSkus(m_strSkuProperties, m_strSkuPrices, m_strSkuQuantities, m_strSkuOuterIds);
  m_pProperty->GetInputProps(m_strInputPids, m_strInputStr);
  if (m_pBatchFrame) m_pBatchFrame->ApplyToAllGoods(ApplyCategoryReplaceToGoods, this);
}

// Nothing of the item's former category data is merged in: each field below is overwritten, even
// when the editor's value is empty.
BOOL ApplyCategoryReplaceToGoods(CGoodsInfo* goods, void* view) {
  auto* replace = static_cast<CBatchUpdateGoodsCategoryReplaceView*>(view);
  if (!goods || !replace) return FALSE;
  goods->cid = replace->m_strCid;
  goods->props = replace->m_strProps;
  goods->sku_num = replace->m_nSkuNum;
  goods->sku_properties = replace->m_strSkuProperties;
  goods->sku_prices = replace->m_strSkuPrices;
  goods->sku_quantities = replace->m_strSkuQuantities;
  goods->sku_outer_ids = replace->m_strSkuOuterIds;
  goods->input_pids = replace->m_strInputPids;
  goods->input_str = replace->m_strInputStr;
  goods->brand = replace->m_strBrand;
  goods->material = replace->m_strMaterial;
  // The custom names of the new sale values go with them, where the item keeps its names.
  goods->property_alias = replace->m_strPropertyAlias;
  // The former custom entries go because the props they belonged to have just been replaced.
  goods->input_custom_cpv.Empty();
  return TRUE;
}

// ---- replace only the category -----------------------------------------------------------------

IMPLEMENT_DYNCREATE(CBatchUpdateGoodsCategoryOnlyReplaceCatIDView, CFormView)

BEGIN_MESSAGE_MAP(CBatchUpdateGoodsCategoryOnlyReplaceCatIDView, CFormView)
  ON_WM_SIZE()
  ON_WM_DESTROY()
  ON_BN_CLICKED(IDC_BATCH_CATEGORY_APPLY, OnApply)
END_MESSAGE_MAP()

CBatchUpdateGoodsCategoryOnlyReplaceCatIDView::CBatchUpdateGoodsCategoryOnlyReplaceCatIDView()
    : CFormView(IDD_BATCH_UPDATE_GOODS_CATEGORY) {}
// Unlike the property editor, the caption object does not go with its window. OnDestroy removes
// only the window, and the object is deleted here.
CBatchUpdateGoodsCategoryOnlyReplaceCatIDView::~CBatchUpdateGoodsCategoryOnlyReplaceCatIDView() { delete m_pCaption; }

void CBatchUpdateGoodsCategoryOnlyReplaceCatIDView::OnInitialUpdate() {
  CFormView::OnInitialUpdate();
  if (m_pCaption) return;
  auto* caption = static_cast<CGoodsCategoryCaption*>(RUNTIME_CLASS(CGoodsCategoryCaption)->CreateObject());
  if (!caption->Create("STATIC", nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 680, 30), this, 0xFFFF)) {
    // The member is still unset at this point, so the destructor would not free this object.
    delete caption;
    return;
  }
  // Set only after the window exists; if creation fails it stays null, and OnApply shows its
  // message.
  m_pCaption = caption;
}

void CBatchUpdateGoodsCategoryOnlyReplaceCatIDView::OnSize(UINT nType, int cx, int cy) {
  CFormView::OnSize(nType, cx, cy);
  LayOutCategoryView(this, nullptr, cx, cy);
}

void CBatchUpdateGoodsCategoryOnlyReplaceCatIDView::OnDestroy() {
  // The pointer is kept, not cleared, since the destructor still needs it.
  if (m_pCaption && m_pCaption->GetSafeHwnd()) m_pCaption->DestroyWindow();
  CFormView::OnDestroy();
}

void CBatchUpdateGoodsCategoryOnlyReplaceCatIDView::OnApply() {
  const unsigned cid = m_pCaption ? m_pCaption->GetSelectedCid() : 0;
  if (!cid) {
    AfxMessageBox(kCategoryMissingText, MB_OK);
    return;
  }
  m_nCid = cid;
  if (m_pBatchFrame) m_pBatchFrame->ApplyToAllGoods(ApplyCategoryIdToGoods, this);
}

// Reads the item's present values onto the new category's model and stores what the model gives
// back. If the new category does not load, the item is returned untouched.
BOOL ApplyCategoryIdToGoods(CGoodsInfo* goods, void* view) {
  auto* only = static_cast<CBatchUpdateGoodsCategoryOnlyReplaceCatIDView*>(view);
  if (!goods || !only) return FALSE;
  CGoodsCatProperty model;
  if (!LoadItemOntoCategory(model, only->m_nCid, *goods)) return FALSE;
  StoreCategoryModel(*goods, model);
  goods->property_alias.Empty();
  // The id is written only after the load has succeeded, so an item never gets the new category
  // with its old props.
  goods->cid = CategoryIdText(only->m_nCid);
  return TRUE;
}

// ---- special repairs ---------------------------------------------------------------------------

namespace {

// The special view's rows: label and its rectangle, button and its rectangle, command.
const struct {
  // Rectangles are left, top, right, bottom, with the rows 50 pixels apart. A further row also
  // needs the loop limit in OnInitialUpdate raised and a message map entry for its command.
  const char* label;
  RECT labelRect;
  const char* button;
  RECT buttonRect;
  int command;
} kCategorySpecialRows[] = {
    {"根据淘宝最新的类目属性匹配宝贝属性信息", {20, 10, 800, 30}, "匹配类目属性内容", {20, 30, 180, 52},
     CBatchUpdateGoodsCategorySpecialView::kMatchProps},
    {"删除宝贝销售属性自定义销售属性，【该功能针对自定义属性处理】", {20, 60, 800, 80}, "删除自定义销售属性",
     {20, 80, 180, 102}, CBatchUpdateGoodsCategorySpecialView::kDropCustomSaleProps},
    {"删除宝贝销售属性", {20, 110, 500, 130}, "删除销售属性", {20, 130, 180, 152},
     CBatchUpdateGoodsCategorySpecialView::kDropSaleProps},
    {"检测类目属性格式是否合规，不合规内容并更新", {20, 160, 500, 180}, "检测类目属性内容", {20, 180, 180, 202},
     CBatchUpdateGoodsCategorySpecialView::kCheckProps},
};

}  // namespace

// This view handles no size message: its controls sit at fixed places.
IMPLEMENT_DYNCREATE(CBatchUpdateGoodsCategorySpecialView, CFormView)

BEGIN_MESSAGE_MAP(CBatchUpdateGoodsCategorySpecialView, CFormView)
  ON_BN_CLICKED(kMatchProps, OnMatchProps)
  ON_BN_CLICKED(kDropCustomSaleProps, OnDropCustomSaleProps)
  ON_BN_CLICKED(kDropSaleProps, OnDropSaleProps)
  ON_BN_CLICKED(kCheckProps, OnCheckProps)
END_MESSAGE_MAP()

CBatchUpdateGoodsCategorySpecialView::CBatchUpdateGoodsCategorySpecialView()
    : CFormView(IDD_BATCH_UPDATE_GOODS_CATEGORY) {}
CBatchUpdateGoodsCategorySpecialView::~CBatchUpdateGoodsCategorySpecialView() = default;

void CBatchUpdateGoodsCategorySpecialView::OnInitialUpdate() {
  CFormView::OnInitialUpdate();
  // The shared dialog brings the apply button along, but this view has a button for each row and
  // no handler for that one.
  if (CWnd* apply = GetDlgItem(IDC_BATCH_CATEGORY_APPLY)) apply->ShowWindow(SW_HIDE);
  if (m_buttons[0].GetSafeHwnd()) return;
  CFont* font = GetBatchHost().GetNormalFont();
  for (int i = 0; i < 4; ++i) {
    const auto& row = kCategorySpecialRows[i];
    m_labels[i].Create(row.label, WS_CHILD | WS_VISIBLE, row.labelRect, this);
    m_buttons[i].Create(row.button, WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON | WS_TABSTOP, row.buttonRect, this,
                        static_cast<UINT>(row.command));
    if (font) {
      m_labels[i].SetFont(font);
      m_buttons[i].SetFont(font);
    }
  }
}

void CBatchUpdateGoodsCategorySpecialView::OnMatchProps() { Run(kRematch); }
// Only the colour property's custom values are dropped; those of other sale properties are not
// asked for.
void CBatchUpdateGoodsCategorySpecialView::OnDropCustomSaleProps() { Run(kDropCustomColours); }
void CBatchUpdateGoodsCategorySpecialView::OnDropSaleProps() { Run(kDropSale); }
void CBatchUpdateGoodsCategorySpecialView::OnCheckProps() { Run(kCleanProps); }

// The operation is stored before the frame is called because the callback receives nothing but the
// view, and reads it from there.
void CBatchUpdateGoodsCategorySpecialView::Run(int operation) {
  m_nOperation = operation;
  if (m_pBatchFrame) m_pBatchFrame->ApplyToAllGoods(ApplyCategorySpecialToGoods, this);
}

BOOL ApplyCategorySpecialToGoods(CGoodsInfo* goods, void* view) {
  auto* special = static_cast<CBatchUpdateGoodsCategorySpecialView*>(view);
  if (!goods || !special) return FALSE;
  const int operation = special->m_nOperation;
  // Works on the props text alone, so it needs no category to load, and it passes on whether the
  // text was changed.
  if (operation == CBatchUpdateGoodsCategorySpecialView::kCleanProps) return CleanPropsString(goods->props) ? TRUE : FALSE;
  if (operation < CBatchUpdateGoodsCategorySpecialView::kRematch ||
      operation > CBatchUpdateGoodsCategorySpecialView::kDropSale)
    return FALSE;
  CGoodsCatProperty model;
  // Loading the item onto its category and storing it again is the whole of kRematch, which is why
  // it has no branch below. The other two operations include that same rematch.
  if (!LoadItemOntoCategory(model, CategoryIdOf(goods->cid), *goods)) return FALSE;
  if (operation == CBatchUpdateGoodsCategorySpecialView::kDropCustomColours) {
    // The SKUs are pruned only when a custom colour was really dropped. The returned count
    // replaces sku_num so that it keeps step with the lists.
    if (model.DropSaleInputProps(kCategoryColourPid) > 0)
      goods->sku_num = model.PruneSkus(goods->sku_num, goods->sku_properties, goods->sku_quantities, goods->sku_prices,
                                       goods->sku_outer_ids, kCategoryColourPid);
  } else if (operation == CBatchUpdateGoodsCategorySpecialView::kDropSale) {
    // An item with no sale value selected keeps its SKUs. Otherwise the lists and the count are
    // cleared together, so that neither outlives the other.
    if (model.ClearSaleSelections() > 0) {
      goods->sku_properties.Empty();
      goods->sku_prices.Empty();
      goods->sku_quantities.Empty();
      goods->sku_outer_ids.Empty();
      goods->sku_num = 0;
    }
  }
  StoreCategoryModel(*goods, model);
  // A rematch keeps the custom entries, while both dropping operations clear them, even when they
  // found nothing to drop.
  if (operation != CBatchUpdateGoodsCategorySpecialView::kRematch) goods->input_custom_cpv.Empty();
  return TRUE;
}
