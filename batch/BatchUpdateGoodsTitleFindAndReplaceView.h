#pragma once
// CBatchUpdateGoodsTitleFindAndReplaceView: the "   替换   " tab of the title and sell-point
// editor (dialog 225). Every match of a text (or of a regular expression) in the edit target
// of every loaded item is replaced by a new text. After each 执行 the members hold what the
// callbacks read: the options, the search text (folded for the plain search) and the
// replacement as typed, both in UTF-16.

#include "batch/BatchUpdateGoodsTitleSearchView.h"

class CGoodsInfo;

#define IDD_BATCH_UPDATE_GOODS_TITLE_FIND_AND_REPLACE 225

class CBatchUpdateGoodsTitleFindAndReplaceView : public CBatchUpdateGoodsTitleSearchView {
  DECLARE_DYNCREATE(CBatchUpdateGoodsTitleFindAndReplaceView)

 public:
  enum Id : int {
    kFindLabel = 1412,
    kFind = 1542,
    kReplaceLabel = 1413,
    kReplace = 1560,
  };

  CBatchUpdateGoodsTitleFindAndReplaceView();

  void OnInitialUpdate() override;
  // Button 1003: the search text must not be empty; the replacement may be.
  void OnApply();

  CStringW m_strFind;
  CStringW m_strReplace;

  DECLARE_MESSAGE_MAP()

 protected:
  void OnSize(UINT nType, int cx, int cy);
};

// The callbacks: TRUE when the title (the sell point) had a match.
BOOL ApplyTitleFindReplace(CGoodsInfo* goods, void* view);
BOOL ApplySellPointFindReplace(CGoodsInfo* goods, void* view);
