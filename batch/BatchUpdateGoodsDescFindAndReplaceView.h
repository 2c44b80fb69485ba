#pragma once
// CBatchUpdateGoodsDescFindAndReplaceView: the description tab that replaces a text, or the matches
// of a regular expression, in every loaded item's description.
// After each 执行 the members hold the options and texts of that run (1 for a ticked box), which
// ReplaceDescText (and its wireless form) reads for every loaded item.

#include "batch/BatchUpdateGoodsDescSearchView.h"
#include "platform/base/String.h"

#define IDD_BATCH_UPDATE_GOODS_DESC_FIND_AND_REPLACE 218

class CBatchUpdateGoodsDescFindAndReplaceView : public CBatchUpdateGoodsDescSearchView {
  DECLARE_DYNCREATE(CBatchUpdateGoodsDescFindAndReplaceView)

 public:
  enum Id : int { kFindLabel = 1412, kFind = 1542, kReplaceLabel = 1413, kReplace = 1560 };

  CBatchUpdateGoodsDescFindAndReplaceView() : CBatchUpdateGoodsDescSearchView(IDD_BATCH_UPDATE_GOODS_DESC_FIND_AND_REPLACE) {}

  void OnInitialUpdate() override;
  void OnExecute() override;

  int m_nRegExp = 0;
  CStringW m_strFind;     // normalised for the search unless m_nRegExp (the pattern as typed)
  CStringW m_strReplace;  // taken literally

 protected:
  void LayoutControls(int cx, int cy) override;
};
