#pragma once
// CBatchUpdateGoodsTitleInsertOfInterZoneView: the "   部分添加   " tab of the title and
// sell-point editor (dialog 227). A text is added before (radio 1423) or after (1424) every
// match of a text or regular expression in the edit target of every loaded item. After each
// 执行 the members hold the options, the position (the id of the checked radio), the search
// text (folded for the plain search) and the text to add as typed.

#include "batch/BatchUpdateGoodsTitleSearchView.h"

class CGoodsInfo;

#define IDD_BATCH_UPDATE_GOODS_TITLE_INSERT_ZONE 227

class CBatchUpdateGoodsTitleInsertOfInterZoneView : public CBatchUpdateGoodsTitleSearchView {
  DECLARE_DYNCREATE(CBatchUpdateGoodsTitleInsertOfInterZoneView)

 public:
  enum Id : int {
    kConditionLabel = 1414,
    kBeforeMatch = 1423,
    kAfterMatch = 1424,
    kFindLabel = 1416,
    kFind = 1049,
    kInsertLabel = 1413,
    kInsert = 1573,
  };

  CBatchUpdateGoodsTitleInsertOfInterZoneView();

  void OnInitialUpdate() override;
  // Button 1003: a search text, a text to add and a position are needed.
  void OnApply();

  int m_nPosition = kBeforeMatch;
  CStringW m_strFind;
  CStringW m_strInsert;

  DECLARE_MESSAGE_MAP()

 protected:
  void OnSize(UINT nType, int cx, int cy);
};

BOOL ApplyTitleZoneInsert(CGoodsInfo* goods, void* view);
BOOL ApplySellPointZoneInsert(CGoodsInfo* goods, void* view);
