#pragma once
// CBatchUpdateGoodsDescInsertOfInterZoneView: the description tab that adds a text before or after
// each match of a text or a regular expression.
// After each 执行 the members hold the options and texts of that run (1 for a ticked box), which
// InsertDescAtMatches (and its wireless form) reads for every loaded item; the description mode
// says whether the PC or the wireless description is edited (0 or 1, from the description sub-
// frame).

#include "batch/BatchUpdateGoodsDescSearchView.h"
#include "platform/base/String.h"

#define IDD_BATCH_UPDATE_GOODS_DESC_INSERT_ZONE 223

class CBatchUpdateGoodsDescInsertOfInterZoneView : public CBatchUpdateGoodsDescSearchView {
  DECLARE_DYNCREATE(CBatchUpdateGoodsDescInsertOfInterZoneView)

 public:
  // The position radio buttons (their control ids) the operation tests, and the texts.
  enum Id : int {
    kBeforeMatch = 1423,
    kAfterMatch = 1424,
    kFindLabel = 1416,
    kFind = 1049,
    kInsertLabel = 1413,
    kInsert = 1573,
  };

  CBatchUpdateGoodsDescInsertOfInterZoneView() : CBatchUpdateGoodsDescSearchView(IDD_BATCH_UPDATE_GOODS_DESC_INSERT_ZONE) {}

  void OnInitialUpdate() override;
  void OnExecute() override;

  int m_nRegExp = 0;
  int m_nPosition = 0;  // kBeforeMatch or kAfterMatch
  CStringW m_strFind;   // normalised for the search unless m_nRegExp
  CStringW m_strInsert;

 protected:
  void LayoutControls(int cx, int cy) override;
};
