#include "batch/BatchUpdateGoodsDescSearchView.h"

#include "foundation/CodePage.h"

IMPLEMENT_DYNAMIC(CBatchUpdateGoodsDescSearchView, CBatchUpdateGoodsDescView)

BEGIN_MESSAGE_MAP(CBatchUpdateGoodsDescSearchView, CBatchUpdateGoodsDescView)
  ON_BN_CLICKED(kRegExp, OnRegExpClicked)
END_MESSAGE_MAP()

void CBatchUpdateGoodsDescSearchView::OnInitialUpdate() {
  CBatchUpdateGoodsDescView::OnInitialUpdate();
  CheckDlgButton(kIgnoreCase, BST_CHECKED);
  CheckDlgButton(kIgnoreNewline, BST_CHECKED);
  CheckDlgButton(kMatchAll, BST_CHECKED);
}

void CBatchUpdateGoodsDescSearchView::ReadSearchOptions() {
  m_nIgnoreCase = IsTicked(kIgnoreCase);
  m_nIgnoreWidth = IsTicked(kIgnoreWidth);
  m_nIgnoreSpace = IsTicked(kIgnoreSpace);
  m_nIgnoreNewline = IsTicked(kIgnoreNewline);
  m_nMatchAll = IsTicked(kMatchAll);
}

CStringW CBatchUpdateGoodsDescSearchView::SearchTextOf(const CString& typed, BOOL pattern) const {
  const CStringW wide = ToWideString(typed);
  return pattern ? wide : NormalizeBatchDescSearchText(wide, GetFolding());
}

void CBatchUpdateGoodsDescSearchView::OnRegExpClicked() { EnableIgnoreBoxes(!IsTicked(kRegExp)); }

void CBatchUpdateGoodsDescSearchView::EnableIgnoreBoxes(BOOL enable) {
  for (int id : {kIgnoreCase, kIgnoreWidth, kIgnoreSpace, kIgnoreNewline})
    if (CWnd* box = GetDlgItem(id)) box->EnableWindow(enable);
}

void CBatchUpdateGoodsDescSearchView::PlaceRow(const int* ids, int count, int y, int w) {
  for (int k = 0; k < count; ++k) PlaceControl(ids[k], 5 + k * w, y, w - 2, 15);
}
