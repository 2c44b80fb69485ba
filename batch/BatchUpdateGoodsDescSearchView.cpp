/*
 * Holds the search options that several description tabs share and prepares their search texts. A
 * derived view calls ReadSearchOptions first and SearchTextOf second, because the folding comes
 * from the members the first one fills.
 */
#include "batch/BatchUpdateGoodsDescSearchView.h"

#include <algorithm>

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
  // Folding a pattern could change its meaning: lower-casing would turn \S into \s, and dropping
  // spaces would remove characters it is meant to match.
  return pattern ? wide : NormalizeBatchDescSearchText(wide, GetFolding());
}

void CBatchUpdateGoodsDescSearchView::OnRegExpClicked() { EnableIgnoreBoxes(!IsTicked(kRegExp)); }

void CBatchUpdateGoodsDescSearchView::EnableIgnoreBoxes(BOOL enable) {
  // Not each derived template need hold all four boxes, so an absent one is skipped.
  for (int id : {kIgnoreCase, kIgnoreWidth, kIgnoreSpace, kIgnoreNewline})
    if (CWnd* box = GetDlgItem(id)) box->EnableWindow(enable);
}

void CBatchUpdateGoodsDescSearchView::PlaceRow(const int* ids, int count, int y, int w) {
  CRect client;
  GetClientRect(&client);
  // The last box (the longest caption, "使用正则表达式") may take the rest of the row.
  for (int k = 0; k < count; ++k) {
    // With w 100 the third control (k = 2) starts at 205 and is 98 wide, which leaves a gap of two
    // pixels before the next.
    const int x = 5 + k * w;
    PlaceControl(ids[k], x, y, k + 1 == count ? std::max(w - 2, client.Width() - 5 - x) : w - 2, 15);
  }
}
