#pragma once
// CBatchUpdateGoodsTitleSearchView: the title and sell-point views that search the edit target
// (find and replace, zone replace, insert at matches, remove, zone remove). They share the
// matching options, each a check box read afresh at every 执行 (1 ticked): ignore case (1326,
// on at first), ignore full and half width (1419), ignore blanks (1361), ignore line breaks
// (1374, on), all matches (1386, on) and, where the view has box 1349, a regular expression
// instead of a plain text. While 1349 is ticked the four ignore boxes are greyed; their
// ticks are kept and stored, and have no effect.
//
// A searched text is compared in UTF-16, so a match never starts or ends inside a double-byte
// character: letters a-z folded to upper case, then the width folded, then the blanks and line
// breaks the options ignore passed over.

#include "batch/BatchDescScan.h"
#include "batch/BatchUpdateGoodsTitleTabView.h"
#include "platform/base/String.h"

// The option boxes of a search view's template in one row at y (dialog units), box 1386 with
// its caption; the views with regular expressions add BATCH_TITLE_REGEXP_BOX behind them.
#define BATCH_TITLE_OPTION_BOXES(y, matchAllCaption)                                                           \
  {"Button", "忽略大小写", CBatchUpdateGoodsTitleSearchView::kIgnoreCase, 7, y, 54, 10,                         \
   CBatchUpdateGoodsTitleTabView::kBoxStyle | WS_GROUP, 0},                                                      \
      {"Button", "忽略全半角", CBatchUpdateGoodsTitleSearchView::kIgnoreWidth, 63, y, 54, 10,                   \
       CBatchUpdateGoodsTitleTabView::kBoxStyle, 0},                                                             \
      {"Button", "忽略空格符", CBatchUpdateGoodsTitleSearchView::kIgnoreSpace, 119, y, 54, 10,                  \
       CBatchUpdateGoodsTitleTabView::kBoxStyle, 0},                                                             \
      {"Button", "忽略换行符", CBatchUpdateGoodsTitleSearchView::kIgnoreNewline, 175, y, 54, 10,                \
       CBatchUpdateGoodsTitleTabView::kBoxStyle, 0},                                                             \
      {"Button", matchAllCaption, CBatchUpdateGoodsTitleSearchView::kMatchAll, 231, y, 74, 10,                   \
       CBatchUpdateGoodsTitleTabView::kBoxStyle, 0}
#define BATCH_TITLE_REGEXP_BOX(y)                                                                              \
  {"Button", "使用正则表达式", CBatchUpdateGoodsTitleSearchView::kRegExp, 307, y, 70, 10,                       \
   CBatchUpdateGoodsTitleTabView::kBoxStyle, 0}

class CBatchUpdateGoodsTitleSearchView : public CBatchUpdateGoodsTitleTabView {
  DECLARE_DYNAMIC(CBatchUpdateGoodsTitleSearchView)

 public:
  enum Id : int {
    kIgnoreCase = 1326,
    kIgnoreWidth = 1419,
    kIgnoreSpace = 1361,
    kIgnoreNewline = 1374,
    kMatchAll = 1386,
    kRegExp = 1349,
    kApply = 1003,
  };

  using CBatchUpdateGoodsTitleTabView::CBatchUpdateGoodsTitleTabView;

  // How the plain and zone searches compare, as the boxes stood at the last 执行.
  BatchDescFolding GetFolding() const {
    return {m_nIgnoreCase, m_nIgnoreWidth, m_nIgnoreSpace, m_nIgnoreNewline, 1};
  }
  // Box 1349 clicked: the four ignore boxes greyed while it is ticked.
  void OnUseRegex();

  int m_nIgnoreCase = 1;
  int m_nIgnoreWidth = 0;
  int m_nIgnoreSpace = 0;
  int m_nIgnoreNewline = 1;
  int m_nMatchAll = 1;
  int m_nRegExp = 0;

  DECLARE_MESSAGE_MAP()

 protected:
  // The boxes as a new view has them.
  void SetDefaultOptions();
  // Every box into its option (the regular expression only where the view has box 1349).
  void StoreOptions();
  // A typed text in UTF-16, folded for the plain search unless it is a regular expression.
  CStringW ToSearchText(const CString& typed) const;
  // The option boxes in one row at y from the left margin, `count` of them (1349 last), each
  // `divisor`-th of the width but at most `most` pixels wide.
  void PlaceOptionRow(int y, int cx, int count, int divisor, int most);
  // Button 1003, 120 by 20 pixels, 125 from the right edge and 25 from the bottom.
  void PlaceApplyButton(int cx, int cy);
};
