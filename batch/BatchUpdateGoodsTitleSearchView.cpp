/*
 * Moves the matching options between the check boxes and the members that a search reads.
 * StoreOptions has to run before ToSearchText, which takes the regular-expression flag and the
 * folding from the members, not from the boxes. The placing helpers lay out the option row and the
 * button in pixels.
 */
#include "batch/BatchUpdateGoodsTitleSearchView.h"

#include <algorithm>

#include "foundation/CodePage.h"
#include "platform/ui/Wnd.h"

namespace {

using TitleSearchView = CBatchUpdateGoodsTitleSearchView;

// The option boxes in the order of their row; the last is there only in the views that search
// for regular expressions.
const int kTitleSearchOptionIds[] = {TitleSearchView::kIgnoreCase,     TitleSearchView::kIgnoreWidth, TitleSearchView::kIgnoreSpace,
                                     TitleSearchView::kIgnoreNewline, TitleSearchView::kMatchAll,    TitleSearchView::kRegExp};
// The boxes that the regular expression makes pointless.
const int kTitleSearchFoldingIds[] = {TitleSearchView::kIgnoreCase, TitleSearchView::kIgnoreWidth, TitleSearchView::kIgnoreSpace,
                                      TitleSearchView::kIgnoreNewline};

}  // namespace

IMPLEMENT_DYNAMIC(CBatchUpdateGoodsTitleSearchView, CBatchUpdateGoodsTitleTabView)

BEGIN_MESSAGE_MAP(CBatchUpdateGoodsTitleSearchView, CBatchUpdateGoodsTitleTabView)
  ON_BN_CLICKED(kRegExp, OnUseRegex)
END_MESSAGE_MAP()

void CBatchUpdateGoodsTitleSearchView::OnUseRegex() {
  // Enabling is separate from ticking, so a greyed box still reports its tick to StoreOptions.
  const BOOL plain = IsDlgButtonChecked(kRegExp) != BST_CHECKED;
  for (int id : kTitleSearchFoldingIds)
    if (CWnd* box = GetDlgItem(id)) box->EnableWindow(plain);
}

void CBatchUpdateGoodsTitleSearchView::SetDefaultOptions() {
  CheckDlgButton(kIgnoreCase, BST_CHECKED);
  CheckDlgButton(kIgnoreWidth, BST_UNCHECKED);
  CheckDlgButton(kIgnoreSpace, BST_UNCHECKED);
  CheckDlgButton(kIgnoreNewline, BST_CHECKED);
  CheckDlgButton(kMatchAll, BST_CHECKED);
  if (GetDlgItem(kRegExp)) CheckDlgButton(kRegExp, BST_UNCHECKED);
  // CheckDlgButton sends no click notification, so the greying is brought into line with the
  // cleared box 1349 by hand.
  OnUseRegex();
}

void CBatchUpdateGoodsTitleSearchView::StoreOptions() {
  auto ticked = [this](int id) { return IsDlgButtonChecked(id) == BST_CHECKED ? 1 : 0; };
  m_nIgnoreCase = ticked(kIgnoreCase);
  m_nIgnoreWidth = ticked(kIgnoreWidth);
  m_nIgnoreSpace = ticked(kIgnoreSpace);
  m_nIgnoreNewline = ticked(kIgnoreNewline);
  m_nMatchAll = ticked(kMatchAll);
  m_nRegExp = GetDlgItem(kRegExp) ? ticked(kRegExp) : 0;
}

CStringW CBatchUpdateGoodsTitleSearchView::ToSearchText(const CString& typed) const {
  const CStringW text = ToWideString(typed);
  // A pattern must stay as typed: folding to upper case would turn \d into \D, which matches the
  // opposite characters.
  return m_nRegExp ? text : NormalizeBatchDescSearchText(text, GetFolding());
}

void CBatchUpdateGoodsTitleSearchView::PlaceOptionRow(int y, int cx, int count, int divisor, int most) {
  // With cx 800, divisor 6 and most 120 the width is min(133, 120) = 120. The sixth box then
  // starts at 10 + 5 * 120 = 610 and gets max(120, 180) = 180 pixels.
  const int width = std::min(cx / divisor, most);
  // The last box (the longest caption, "使用正则表达式") may take the rest of the row.
  for (int k = 0; k < count; ++k) {
    const int x = 10 + k * width;
    Place(kTitleSearchOptionIds[k], x, y, k + 1 == count ? std::max(width, cx - 10 - x) : width, 20);
  }
}

void CBatchUpdateGoodsTitleSearchView::PlaceApplyButton(int cx, int cy) { Place(kApply, cx - 125, cy - 25, 120, 20); }
