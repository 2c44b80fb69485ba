#include "batch/BatchUpdateGoodsOuteridView.h"

#include "batch/BatchDescScan.h"
#include "batch/BatchOuterIdText.h"
#include "batch/BatchUpdateGoodsFrame.h"
#include "platform/ui/MessageBox.h"
#include "store/GoodsInfo.h"

namespace {

using OuteridView = CBatchUpdateGoodsOuteridView;
constexpr DWORD kOuteridViewRadio = BS_AUTORADIOBUTTON | WS_TABSTOP | WS_VISIBLE;
constexpr DWORD kOuteridViewEdit = ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP | WS_VISIBLE;

// Dialog 159. The four radios come first, as one group.
const DialogItemTemplate kOuteridViewItems[] = {
    {"Button", "增加前缀", OuteridView::kPrefix, 12, 8, 60, 10, kOuteridViewRadio | WS_GROUP, 0},
    {"Button", "增加后缀", OuteridView::kSuffix, 12, 24, 60, 10, kOuteridViewRadio, 0},
    {"Button", "查找并替换", OuteridView::kReplace, 12, 40, 60, 10, kOuteridViewRadio, 0},
    {"Button", "全部更换为", OuteridView::kSetAll, 12, 72, 60, 10, kOuteridViewRadio, 0},
    {"Edit", "", OuteridView::kPrefixEdit, 76, 6, 120, 13, kOuteridViewEdit | WS_GROUP, 0},
    {"Edit", "", OuteridView::kSuffixEdit, 76, 22, 120, 13, kOuteridViewEdit, 0},
    {"Static", "查找", 0xFFFF, 76, 40, 20, 10, SS_LEFT | WS_VISIBLE, 0},
    {"Edit", "", OuteridView::kFindEdit, 98, 38, 98, 13, kOuteridViewEdit, 0},
    {"Static", "替换为", 0xFFFF, 200, 40, 26, 10, SS_LEFT | WS_VISIBLE, 0},
    {"Edit", "", OuteridView::kReplaceEdit, 228, 38, 98, 13, kOuteridViewEdit, 0},
    {"Button", "使用正则表达式", OuteridView::kRegExp, 98, 55, 90, 10, BS_AUTOCHECKBOX | WS_TABSTOP | WS_VISIBLE, 0},
    {"Edit", "", OuteridView::kSetAllEdit, 76, 70, 120, 13, kOuteridViewEdit, 0},
    {"Button", "批量修改销售属性中商家编码", OuteridView::kSkuOuterIds, 12, 92, 140, 10,
     BS_AUTOCHECKBOX | WS_TABSTOP | WS_VISIBLE, 0},
    {"Button", "批量商家编码修改", OuteridView::kApply, 230, 88, 96, 16, BS_PUSHBUTTON | WS_TABSTOP | WS_VISIBLE, 0},
};
const DialogTemplate kOuteridViewTemplate = {IDD_BATCH_UPDATE_GOODS_OUTERID, WS_CHILD | DS_SETFONT, 0, 0, 0, 340, 112,
                                             nullptr, "MS Shell Dlg", 9, kOuteridViewItems,
                                             static_cast<int>(sizeof(kOuteridViewItems) / sizeof(kOuteridViewItems[0]))};
REGISTER_DIALOG_TEMPLATE(kOuteridViewTemplate);

// One outer id under the view's operation; TRUE when it changed (a replacement that found
// nothing leaves it as it was).
BOOL ApplyOuteridOperation(const OuteridView& view, const CAtlRegExp<>* pattern, CString& outerId) {
  switch (view.m_nOperation) {
    case OuteridView::kAddPrefix:
      outerId = view.m_strText + outerId;
      return TRUE;
    case OuteridView::kAddSuffix:
      outerId += view.m_strText;
      return TRUE;
    case OuteridView::kReplaceText:
      return pattern ? ReplaceGbkPattern(outerId, *pattern, view.m_strReplace)
                     : ReplaceGbkText(outerId, view.m_strText, view.m_strReplace);
    case OuteridView::kSetValue:
      outerId = view.m_strText;
      return TRUE;
    default:
      return FALSE;
  }
}

}  // namespace

IMPLEMENT_DYNCREATE(CBatchUpdateGoodsOuteridView, CFormView)

BEGIN_MESSAGE_MAP(CBatchUpdateGoodsOuteridView, CFormView)
  ON_BN_CLICKED(kApply, OnApply)
END_MESSAGE_MAP()

CBatchUpdateGoodsOuteridView::CBatchUpdateGoodsOuteridView() : CFormView(IDD_BATCH_UPDATE_GOODS_OUTERID) {}
CBatchUpdateGoodsOuteridView::~CBatchUpdateGoodsOuteridView() = default;

void CBatchUpdateGoodsOuteridView::OnApply() {
  m_nRegExp = 0;
  m_nSku = IsDlgButtonChecked(kSkuOuterIds) == BST_CHECKED ? 1 : 0;
  CString text, replace;
  int operation = 0, regExp = 0;
  if (IsDlgButtonChecked(kPrefix) == BST_CHECKED) {
    GetDlgItemText(kPrefixEdit, text);
    if (text.IsEmpty()) {
      AfxMessageBox("请输入前缀字符串", MB_OK);
      return;
    }
    operation = kAddPrefix;
  } else if (IsDlgButtonChecked(kSuffix) == BST_CHECKED) {
    GetDlgItemText(kSuffixEdit, text);
    if (text.IsEmpty()) {
      AfxMessageBox("请输入后缀字符串", MB_OK);
      return;
    }
    operation = kAddSuffix;
  } else if (IsDlgButtonChecked(kReplace) == BST_CHECKED) {
    GetDlgItemText(kFindEdit, text);
    if (text.IsEmpty()) {
      AfxMessageBox("请输入需要替换的字符串", MB_OK);
      return;
    }
    GetDlgItemText(kReplaceEdit, replace);
    regExp = IsDlgButtonChecked(kRegExp) == BST_CHECKED ? 1 : 0;
    operation = kReplaceText;
  } else if (IsDlgButtonChecked(kSetAll) == BST_CHECKED) {
    GetDlgItemText(kSetAllEdit, text);
    operation = kSetValue;
  } else {
    AfxMessageBox("请选择商家编码的修改方式", MB_OK);
    return;
  }
  m_nOperation = operation;
  m_nRegExp = regExp;
  m_strText = text;
  m_strReplace = replace;
  if (m_pBatchFrame) m_pBatchFrame->ApplyToAllGoods(ApplyOuterIdToGoods, this);
}

BOOL ApplyOuterIdToGoods(CGoodsInfo* goods, void* view) {
  auto* outerid = static_cast<CBatchUpdateGoodsOuteridView*>(view);
  if (!goods || !outerid) return FALSE;
  const BOOL replacing = outerid->m_nOperation == CBatchUpdateGoodsOuteridView::kReplaceText;
  CAtlRegExp<> pattern;
  const BOOL usePattern = replacing && outerid->m_nRegExp;
  if (usePattern) {
    const REParseError parsed = pattern.Parse(outerid->m_strText, TRUE);
    if (parsed == REPARSE_ERROR_TOO_COMPLEX) NoteBatchPatternGaveUp();
    if (parsed != REPARSE_ERROR_OK) return FALSE;
  }

  CStringArray skuOuterIds, skuProperties;
  INT_PTR skuCount = 0;
  if (outerid->m_nSku) {
    SplitBatchCommaList(goods->sku_outer_ids, skuOuterIds);
    SplitBatchCommaList(goods->sku_properties, skuProperties);
    skuCount = skuProperties.GetSize();
    skuOuterIds.SetSize(skuCount);  // padded with empty entries, or cut to one per SKU
  }
  BOOL changed = ApplyOuteridOperation(*outerid, usePattern ? &pattern : nullptr, goods->outer_id);
  for (INT_PTR i = 0; i < skuCount; ++i)
    if (ApplyOuteridOperation(*outerid, usePattern ? &pattern : nullptr, skuOuterIds[i])) changed = TRUE;
  if (skuCount > 0) {
    CString joined;
    for (INT_PTR i = 0; i < skuCount; ++i) {
      if (i) joined += ",";
      joined += skuOuterIds[i];
    }
    goods->sku_outer_ids = joined;
  }
  return replacing ? changed : TRUE;
}
