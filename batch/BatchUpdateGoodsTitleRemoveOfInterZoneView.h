#pragma once
// CBatchUpdateGoodsTitleRemoveOfInterZoneView: the "   部分删除   " tab of the title and
// sell-point editor (dialog 229). In the edit target of every loaded item, the text between a
// start marker and the first end marker behind it is removed, each marker too when its box
// (1344, 1397) is ticked. After each 执行 the members hold the five options, the two delete
// flags and the markers (folded).

#include "batch/BatchUpdateGoodsTitleSearchView.h"

class CGoodsInfo;

#define IDD_BATCH_UPDATE_GOODS_TITLE_REMOVE_ZONE 229

class CBatchUpdateGoodsTitleRemoveOfInterZoneView : public CBatchUpdateGoodsTitleSearchView {
  DECLARE_DYNCREATE(CBatchUpdateGoodsTitleRemoveOfInterZoneView)

 public:
  enum Id : int {
    kConditionLabel = 1414,
    kDeleteStart = 1344,
    kDeleteEnd = 1397,
    kStartLabel = 1416,
    kStart = 1418,
    kEndLabel = 1417,
    kEnd = 1561,
  };

  CBatchUpdateGoodsTitleRemoveOfInterZoneView();

  void OnInitialUpdate() override;
  // Button 1003: both markers are needed.
  void OnApply();

  int m_nDeleteStart = 0;
  int m_nDeleteEnd = 0;
  CStringW m_strStart;
  CStringW m_strEnd;

  DECLARE_MESSAGE_MAP()

 protected:
  void OnSize(UINT nType, int cx, int cy);
};

BOOL ApplyTitleZoneRemove(CGoodsInfo* goods, void* view);
BOOL ApplySellPointZoneRemove(CGoodsInfo* goods, void* view);
